// Opening a PSD file of 50 text layers over 10 fonts as text: the format's LoadData with text
// kept (every style run's font is searched for over every installed face) beside psd-tools
// reading every layer's text and EngineData from the same file, in the same run. Four of the
// fonts are installed only under other names, so their search walks every face and falls back
// to the derived family. Both run on one thread: the reader is sequential.
#include "colour/ProcessingCMM.h"
#include "core/tasks/TaskScheduler.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/Snapshots.h"
#include "document/TextLayer.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/psd/FileFormatPSD.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

namespace FF = Tavno::Document::FileFormat;
namespace Doc = Tavno::Document;
namespace DS = Tavno::DataStorage;

namespace {

// The directory is created on the first call and removed when statics are destroyed after main
// returns, so the file in it outlasts both benchmarks.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Builds the 50-layer document, saves it as a PSD and returns its path. The static initialiser
// runs once, so both benchmarks read the same file, and a failed save leaves an empty path that is
// not retried. Callers ask for it before their timing loop, which keeps the building out of the
// figures. Fonts and text documents need the QApplication made in main.
const QString& TextFile()
{
    static const QString path = [] {
        const char* families[] = {"DejaVu Sans",  "DejaVu Serif",   "DejaVu Sans Mono", "Liberation Sans",
                                  "Liberation Serif", "Liberation Mono", "Grid Sans",     "Old Book Serif",
                                  "Line Text",    "Mono Text"};
        Doc::shared_ptr<Doc::DocumentData> d(new Doc::DocumentData);
        const Tavno::Detail::SizeT<int> size(800, 600);
        d->SetChannelSet(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        d->SetChannelType(DS::CT_UInt8);
        d->SetSize(size);
        for (int i = 0; i < 50; ++i) {
            Doc::TextLayer::HolderPtr holder(new Doc::TextLayer::sDataHolder);
            // Each family serves five layers: the first goes to layers 0, 10, 20, 30 and 40.
            holder->document->setDefaultFont(QFont(QString::fromLatin1(families[i % 10]), 14));
            holder->document->setPlainText(QStringLiteral("Layer %1 of the bench\nsecond line, bold part").arg(i));
            QTextCursor c(holder->document);
            // Going to the end and then back to the start of the word with the anchor kept selects
            // just "part". Merging changes only the weight there, so every layer holds two style
            // runs of one family.
            c.movePosition(QTextCursor::End);
            c.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(75);
            c.mergeCharFormat(bold);
            holder->SetDPI({72.0, 72.0});
            holder->plane = DS::PixelPlane(d->GetChannelSet(), DS::CT_UInt8, size);
            holder->UpdateRasterPlane(Tavno::Detail::tRegion<int>(), size, QAbstractTextDocumentLayout::PaintContext());
            // Held as a Layer pointer for internalAddLayer; the static cast back is valid because
            // the object was created as a TextLayer just here.
            Doc::shared_ptr<Doc::Layer> made(new Doc::TextLayer);
            static_cast<Doc::TextLayer*>(made.get())->SetDataHolder(holder);
            made->SetName(QStringLiteral("text %1").arg(i));
            // Five columns 150 apart and ten rows 55 apart: layer 7 lands at (300, 55), and layer
            // 49 at (600, 495), still inside the 800 x 600 canvas.
            made->SetOffset({(i % 5) * 150, (i / 5) * 55});
            d->internalAddLayer(made, 0, 0, Doc::IM_Above);
        }
        Doc::snapshots_t states;
        states.snapshots.push_back(Doc::SnapshotInfo(d, QString()));
        FF::FileFormatManager registry(false, true, false, false, false);
        registry.SetLoadingCapabilities(FF::LoadCapabilityFlags(FF::KeepTextLayers));
        const QString file = Folder().filePath(QStringLiteral("text50.psd"));
        // No pixels are set on this plane: the save options take a merged image, but the
        // benchmarks are after the text.
        DS::PixelPlane merged(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, size);
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(file, states, merged);
        if (!options || !registry.Save(options, nullptr))
            return QString();
        return file;
    }();
    return path;
}

void BM_LoadData_TextLayers_Ours(benchmark::State& state)
{
    const QString& path = TextFile();
    if (path.isEmpty()) {
        state.SkipWithError("no file");
        return;
    }
    Tavno::Tasks::ScopedThreadCount one(1);
    FF::FileFormatPSD format;
    format.loadCapabilities = FF::LoadCapabilityFlags(FF::KeepTextLayers);
    int texts = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        Doc::snapshots_t states;
        if (!format.LoadData(&file, states, nullptr)) {
            state.SkipWithError("LoadData failed");
            return;
        }
        // Reset on each pass, so the counter reports the layers of one load and not the sum of
        // three. A value below 50 means some layers did not come back as text.
        texts = 0;
        for (const auto& layer : states.snapshots[0].document->GetRootGroup()->Children())
            texts += layer->LayerType() == Doc::LT_Text ? 1 : 0;
    }
    state.counters["text_layers"] = texts;
}

// Each iteration starts a new interpreter, so start-up and imports are part of the time. The
// child's work shows in the wall-clock column; the CPU column covers this thread only.
void BM_PsdTools_TextAndEngineData(benchmark::State& state)
{
    const QString& path = TextFile();
    // Naming the attributes is enough to make psd-tools evaluate them. The exit code is 0 only for
    // exactly 50 type layers, so a run that read less text fails instead of looking fast.
    const QString script = QStringLiteral("import sys\nfrom psd_tools import PSDImage\n"
                                          "n = 0\n"
                                          "for layer in PSDImage.open(sys.argv[1]).descendants():\n"
                                          "    if layer.kind == 'type':\n"
                                          "        layer.text; layer.engine_dict; layer.resource_dict\n"
                                          "        n += 1\n"
                                          "sys.exit(0 if n == 50 else 1)\n");
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
        // The wait, at most ten minutes, also fails if the program could not start. The exit code
        // means something only after a normal exit, hence the order.
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError("psd-tools failed");
            return;
        }
    }
}

BENCHMARK(BM_LoadData_TextLayers_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PsdTools_TextAndEngineData)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is constructed, which picks its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TAVNO"));
    QCoreApplication::setApplicationName(QStringLiteral("Mattecore"));
    QTemporaryDir store;
    // Sends user-scope native settings to a temporary directory that lasts until main returns. It
    // affects only QSettings objects created later, so it comes before the colour management
    // set-up and the benchmarks.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    Tavno::CMM::initPixelColourManagement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
