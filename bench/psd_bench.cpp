// PSD reading and writing on a 24-megapixel RGB photograph saved by ImageMagick with ten layers
// and PackBits rows, each beside its peers doing the same work in the same run.
// The merged image:
//   the format's LoadPlane (merged image only, layers skipped)         in this process
//   mattecore_convert --psd, loading through the registry              as a process
//   ImageMagick's convert 'f.psd[0]' to a raw RGB file                 as a process
//   psd-tools' PSDImage.open(f).topil() (Debian's python3)             as a process
// The layered document, read and written whole:
//   the format's LoadData (the layer tree with every layer's pixels)   in this process
//   a layered save of that document through the registry              in this process
//   mattecore_convert --psd f.psd out.psd (LoadData, merged image, save) as a process
//   ImageMagick's convert f.psd out.psd (every layer read and written)  as a process
//   psd-tools: open, every layer's topil(), save                        as a process
// The readers and writers run on the calling thread; the process figures include starting the
// process. A one-layer file loaded and saved back on 1, 8 and 16 threads (run it with
// MATTECORE_BENCH_LOAD=half beside a competing load). Peak memory: this process's resident peak after our work; each process's own
// resident peak as /usr/bin/time reports it.
#include "ChildProcess.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/psd/FileFormatPSD.h"

#include "BenchImages.h"
#include "CompetingLoad.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace FF = Tavno::Document::FileFormat;
using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kLayers = 10;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void Setup()
{
    static int argc = 1;
    static char name[] = "psd_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        auto* a = new QCoreApplication(argc, argv);
        static QTemporaryDir store;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    (void)app;
}

bool Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}


// The photograph as a binary PPM for ImageMagick to build the files from; empty when it cannot
// be written.
const QString& PhotoFile()
{
    static const QString photo = [] {
        Setup();
        const QString path = Folder().filePath(QStringLiteral("photo.ppm"));
        const std::vector<std::uint8_t> pixels = BenchImages::photoRgb8(kWidth, kHeight);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(QByteArray("P6\n") + QByteArray::number(kWidth) + ' ' + QByteArray::number(kHeight) + "\n255\n");
        f.write(reinterpret_cast<const char*>(pixels.data()), qint64(pixels.size()));
        return path;
    }();
    return photo;
}

// The photograph as the composite, then ten 1200 x 800 layers cut from it at offsets.
const QString& PsdFile()
{
    static const QString path = [] {
        const QString photo = PhotoFile();
        if (photo.isEmpty())
            return QString();
        QStringList args{photo, QStringLiteral("-depth"), QStringLiteral("8")};
        for (int k = 0; k < kLayers; ++k) {
            const int x = 400 * k, y = 300 * k;
            args << QStringLiteral("(") << photo << QStringLiteral("-crop")
                 << QStringLiteral("1200x800+%1+%2").arg(x).arg(y) << QStringLiteral("-repage")
                 << QStringLiteral("+%1+%2").arg(x).arg(y) << QStringLiteral(")");
        }
        const QString target = Folder().filePath(QStringLiteral("layers.psd"));
        args << QStringLiteral("-compress") << QStringLiteral("RLE") << target;
        return Run(QStringLiteral("convert"), args) ? target : QString();
    }();
    return path;
}

// The photograph as a PSD of one layer (ImageMagick writes the layer beside the composite).
const QString& OneLayerFile()
{
    static const QString path = [] {
        const QString photo = PhotoFile();
        if (photo.isEmpty())
            return QString();
        const QString target = Folder().filePath(QStringLiteral("one_layer.psd"));
        return Run(QStringLiteral("convert"), {photo, photo, QStringLiteral("-depth"), QStringLiteral("8"),
                                                QStringLiteral("-compress"), QStringLiteral("RLE"), target})
                   ? target
                   : QString();
    }();
    return path;
}

// A one-layer PSD loaded whole and saved back through the registry, on the thread count of
// the argument: with MATTECORE_BENCH_LOAD=half, more threads than free cores must not make it
// slower than as many as there are free cores.
void BM_RoundTripOneLayer_Ours(benchmark::State& state)
{
    const QString& path = OneLayerFile();
    if (path.isEmpty()) {
        state.SkipWithError("convert could not make the file");
        return;
    }
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    FF::FileFormatManager registry(false, true, false, false, false);
    registry.SetSilentMode(true);
    const QString out = Folder().filePath(QStringLiteral("ours_one_layer.psd"));
    for (auto _ : state) {
        Tavno::Document::snapshots_t states;
        PixelPlane merged;
        Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta;
        if (!registry.LoadData(path, states, nullptr) || !registry.LoadPlane(path, merged, meta, nullptr, nullptr)) {
            state.SkipWithError("load failed");
            break;
        }
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(out, states, merged);
        if (!options || !registry.Save(options, nullptr))
            state.SkipWithError("save failed");
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.counters["load"] = BenchLoad::CompetingLoad::requested();
}

void BM_LoadPlane_Ours(benchmark::State& state)
{
    const QString& path = PsdFile();
    if (path.isEmpty()) {
        state.SkipWithError("convert could not make the file");
        return;
    }
    FF::FileFormatPSD format;
    for (auto _ : state) {
        QFile file(path);
        PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        if (!format.LoadPlane(&file, plane, profile, meta, nullptr, nullptr) || plane.width() != kWidth)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(plane);
    }
    state.counters["threads"] = 1;
    state.counters["peak_MiB"] = BenchMemory::peakMiB();
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_Registry_MattecoreConvert(benchmark::State& state)
{
    const QString& path = PsdFile();
    const QString out = Folder().filePath(QStringLiteral("ours.bmp"));
    double peak = 0;
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral(MATTECORE_CONVERT), {QStringLiteral("--psd"), path, out})) < 0)
            state.SkipWithError("mattecore_convert failed");
    state.counters["peak_MiB"] = peak;
}

void BM_ImageMagick_Convert(benchmark::State& state)
{
    const QString& path = PsdFile();
    const QString out = Folder().filePath(QStringLiteral("magick.rgb"));
    double peak = 0;
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral("convert"), {path + QStringLiteral("[0]"), QStringLiteral("-depth"),
                                                            QStringLiteral("8"), QStringLiteral("rgb:") + out})) < 0)
            state.SkipWithError("convert failed");
    state.counters["peak_MiB"] = peak;
}

void BM_PsdTools_Topil(benchmark::State& state)
{
    const QString& path = PsdFile();
    const QString script = QStringLiteral("import sys\nfrom psd_tools import PSDImage\n"
                                          "PSDImage.open(sys.argv[1]).topil().tobytes()\n");
    double peak = 0;
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path})) < 0)
            state.SkipWithError("psd-tools failed");
    state.counters["peak_MiB"] = peak;
}

void BM_LoadData_Ours(benchmark::State& state)
{
    const QString& path = PsdFile();
    if (path.isEmpty()) {
        state.SkipWithError("convert could not make the file");
        return;
    }
    FF::FileFormatPSD format;
    for (auto _ : state) {
        QFile file(path);
        Tavno::Document::snapshots_t states;
        if (!format.LoadData(&file, states, nullptr) || states.snapshots.empty() ||
            states.snapshots[0].document->GetRootGroup()->Children().size() < std::size_t(kLayers))
            state.SkipWithError("layered load failed");
        benchmark::DoNotOptimize(states);
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.counters["peak_MiB"] = BenchMemory::peakMiB();
}

// The loaded document and its merged image saved as a layered PSD through the registry.
void BM_SaveLayered_Ours(benchmark::State& state)
{
    const QString& path = PsdFile();
    FF::FileFormatManager registry(false, true, false, false, false);
    registry.SetSilentMode(true);
    Tavno::Document::snapshots_t states;
    PixelPlane merged;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta;
    if (path.isEmpty() || !registry.LoadData(path, states, nullptr) ||
        !registry.LoadPlane(path, merged, meta, nullptr, nullptr)) {
        state.SkipWithError("load failed");
        return;
    }
    const QString out = Folder().filePath(QStringLiteral("ours_layered.psd"));
    for (auto _ : state) {
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(out, states, merged);
        if (!options || !registry.Save(options, nullptr))
            state.SkipWithError("save failed");
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.counters["peak_MiB"] = BenchMemory::peakMiB();
    state.counters["bytes"] = double(QFile(out).size());
}

void BM_Layered_MattecoreConvert(benchmark::State& state)
{
    const QString& path = PsdFile();
    const QString out = Folder().filePath(QStringLiteral("convert_layered.psd"));
    double peak = 0;
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral(MATTECORE_CONVERT), {QStringLiteral("--psd"), path, out})) < 0)
            state.SkipWithError("mattecore_convert failed");
    state.counters["peak_MiB"] = peak;
}

void BM_Layered_ImageMagick_Convert(benchmark::State& state)
{
    const QString& path = PsdFile();
    const QString out = Folder().filePath(QStringLiteral("magick_layered.psd"));
    double peak = 0;
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral("convert"), {path, out})) < 0)
            state.SkipWithError("convert failed");
    state.counters["peak_MiB"] = peak;
}

void BM_Layered_PsdTools(benchmark::State& state)
{
    const QString& path = PsdFile();
    const QString out = Folder().filePath(QStringLiteral("psdtools_layered.psd"));
    const QString script = QStringLiteral("import sys\nfrom psd_tools import PSDImage\n"
                                          "p = PSDImage.open(sys.argv[1])\n"
                                          "for layer in p.descendants():\n"
                                          "    image = layer.topil()\n"
                                          "    image is None or image.tobytes()\n"
                                          "p.save(sys.argv[2])\n");
    double peak = 0;
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path, out})) < 0)
            state.SkipWithError("psd-tools failed");
    state.counters["peak_MiB"] = peak;
}

} // namespace

BENCHMARK(BM_RoundTripOneLayer_Ours)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_LoadPlane_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Registry_MattecoreConvert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImageMagick_Convert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PsdTools_Topil)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadData_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLayered_Ours)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Layered_MattecoreConvert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Layered_ImageMagick_Convert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Layered_PsdTools)->Unit(benchmark::kMillisecond)->Iterations(2);
