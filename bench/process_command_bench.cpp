// The main window's process command on a 24-megapixel disc scene beside the command-line
// masking tool mattecore_mask, on the same image and strokes:
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" mattecore_bench_process_command [--scene=6000x4000]
//
// Each side runs in a child process of its own, so that each has its own peak memory, with a
// fresh home folder: the tool with the image, the stroke image and an output; the window as
// this program started again with --window-child, which runs the program's main body with the
// image as its file argument, stores the strokes as the pencils leave them, presses the process
// button and reports when the run's result is in the window. The manual time is the masking
// run (for the window: from the button to the window's state after the run); the counters are
// the child's wall time from start to exit, the time until the image was open, the kernel's
// peak resident size of the child and the hard-part IoU of the mask against the known alpha.
#include "ChildProcess.h"
#include "DiscScene.h"

#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/workspace/WorkSpace.h"
#include "engine/CalcThread.h"
#include "engine/DataUtils.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

const char* const kChildFlag = "--window-child";

// Stroke images index their palette by stroke code: 0 none, 1 drop (pure red), 2 keep (pure
// blue), 3 transition (pure green), the colours mattecore_mask reads.
const QVector<QRgb> kStrokePalette = {0xFF000000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u};

// ---- the window's side ----------------------------------------------------------------------

std::vector<std::uint8_t> strokeCodes(const QString& path)
{
    QImage image(path);
    if (image.format() != QImage::Format_Indexed8)
        return {};
    std::vector<std::uint8_t> codes(std::size_t(image.width()) * std::size_t(image.height()), 0);
    const QVector<QRgb> table = image.colorTable();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int index = line[x];
            const int code = index < table.size() ? int(kStrokePalette.indexOf(table[index])) : -1;
            codes[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] = std::uint8_t(code < 0 ? 0 : code);
        }
    }
    return codes;
}

// Runs the program on the image, the process command on the strokes; writes the mask as a grey
// image and prints "open", "process command" and "run ok".
int windowChild(const QString& image, const QString& strokes, const QString& maskOut)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    const std::vector<std::uint8_t> codes = strokeCodes(strokes);
    if (codes.empty()) {
        std::fprintf(stderr, "cannot read the stroke image %s\n", qPrintable(strokes));
        return 1;
    }
    QByteArray program("mattecore"), file = image.toLocal8Bit();
    char* args[] = {program.data(), file.data(), nullptr};
    int count = 2;
    bool ok = false;
    const int code = Tavno::runMattecore(count, args, [&](TavnoApplication&, PluginUI& window) {
        QTimer::singleShot(0, &window, [&] {
            const QString name = QFileInfo(image).fileName();
            if (!QTest::qWaitFor([&] { return window.currentFileName == name; }, 600000)) {
                std::fprintf(stderr, "the image did not open\n");
                window.close();
                return;
            }
            const double openMs = double(sinceStart.nsecsElapsed()) / 1e6;
            window.btnAuto->click();
            const Tavno::Detail::SizeT<int> size = window.workSpace.GetDocument()->GetSize();
            if (std::size_t(size.width) * std::size_t(size.height) != codes.size()) {
                std::fprintf(stderr, "the stroke image does not fit the image\n");
                window.close();
                return;
            }
            // As the pencils leave the strokes: the stroke channel and one history step.
            const Tavno::Detail::RectT<int> whole(0, 0, size.width, size.height);
            DS::setData(*window.dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), whole, codes.data(),
                        unsigned(size.width));
            window.workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
            window.dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(whole));
            window.workSpace.Commit();
            QCoreApplication::processEvents();

            QElapsedTimer run;
            run.start();
            window.btnRun->click();
            const bool ended = QTest::qWaitFor(
                [&] { return !window.calcThread->isRunning() && window.btnUndo->isEnabled() && window.btnRun->isEnabled(); },
                3600000);
            const double runMs = double(run.nsecsElapsed()) / 1e6;
            ok = ended && window.calcThread->result.load() && !window.calcThread->isCancel();
            std::printf("  %-22s %10.1f ms\n", "open", openMs);
            std::printf("  %-22s %10.1f ms\n", "process command", runMs);
            std::printf("run %s\n", ok ? "ok" : "failed");
            std::fflush(stdout);
            if (ok) {
                const DS::DataChannel& mask =
                    *window.workSpace.GetDocument()->GetLayer(window.dataUtils.idForeground)->Mask();
                QImage grey(mask.width(), mask.height(), QImage::Format_Grayscale8);
                for (int y = 0; y < grey.height(); ++y)
                    DS::getData(mask, Tavno::Detail::RectT<int>(0, y, mask.width(), y + 1), grey.scanLine(y),
                                unsigned(mask.width()));
                ok = grey.save(maskOut, "PNG");
            }
            // Nothing to ask on closing: the result is written above.
            window.workSpace.ClearChangedStatus(window.currentFileName);
            window.close();
        });
    });
    return code == 0 && ok ? 0 : 2;
}

// ---- the benchmark side ---------------------------------------------------------------------

struct Setup {
    QString folder;
    QString image, strokes;
    QString self, tool;
    std::unique_ptr<RunTest::DiscScene> scene;
};

Setup& setup()
{
    static Setup s;
    return s;
}

// Hard-part IoU of a result image: its alpha, or its grey value when it has no alpha.
double hardIoU(const QString& path)
{
    const RunTest::DiscScene& scene = *setup().scene;
    QImage image(path);
    if (image.isNull() || image.width() != scene.width || image.height() != scene.height)
        return -1.0;
    const bool hasAlpha = image.hasAlphaChannel();
    image = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint8_t> alpha(scene.alpha.size());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            alpha[std::size_t(y) * std::size_t(scene.width) + std::size_t(x)] =
                std::uint8_t(hasAlpha ? qAlpha(line[x]) : qGray(line[x]));
    }
    return scene.hardIoU(alpha);
}

void report(benchmark::State& state, const BenchChild::Outcome& o, double runMs, double openMs, const QString& out)
{
    state.SetIterationTime(runMs > 0 ? runMs / 1000.0 : 0.0);
    state.counters["wall_ms"] = o.wallMs;
    state.counters["open_ms"] = openMs;
    state.counters["peak_MiB"] = o.peakMiB;
    state.counters["hard_IoU"] = o.ok ? hardIoU(out) : -1.0;
    if (!o.ok || runMs <= 0) {
        std::fprintf(stderr, "%s", qPrintable(o.output));
        state.SkipWithError("the run failed");
    }
}

// The window: open, strokes, process command.
void BM_WindowProcessCommand(benchmark::State& state)
{
    const Setup& s = setup();
    const QString out = s.folder + QStringLiteral("/window-mask.png");
    for (auto _ : state) {
        const BenchChild::Outcome o = BenchChild::run(
            s.self, {QString::fromLatin1(kChildFlag), s.image, s.strokes, out}, s.folder + QStringLiteral("/window.log"));
        report(state, o, BenchChild::stageMs(o.output, QStringLiteral("process command")),
               BenchChild::stageMs(o.output, QStringLiteral("open")), out);
    }
}

// The peer: the command-line masking tool on the same files.
void BM_PeerMaskTool(benchmark::State& state)
{
    const Setup& s = setup();
    const QString out = s.folder + QStringLiteral("/tool-result.png");
    for (auto _ : state) {
        const BenchChild::Outcome o =
            BenchChild::run(s.tool, {s.image, s.strokes, out}, s.folder + QStringLiteral("/tool.log"));
        const double decode = BenchChild::stageMs(o.output, QStringLiteral("decode"));
        const double lab = BenchChild::stageMs(o.output, QStringLiteral("Lab plane (load)"));
        report(state, o, BenchChild::stageMs(o.output, QStringLiteral("masking run")),
               decode >= 0 && lab >= 0 ? decode + lab : -1.0, out);
    }
}

BENCHMARK(BM_WindowProcessCommand)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PeerMaskTool)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

bool writeScene(int width, int height)
{
    Setup& s = setup();
    s.scene = std::make_unique<RunTest::DiscScene>(width, height);
    const RunTest::DiscScene& scene = *s.scene;
    QImage picture(width, height, QImage::Format_RGB32);
    QImage strokes(width, height, QImage::Format_Indexed8);
    strokes.setColorTable(kStrokePalette);
    for (int y = 0; y < height; ++y) {
        QRgb* p = reinterpret_cast<QRgb*>(picture.scanLine(y));
        uchar* k = strokes.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            p[x] = scene.pixels[i];
            k[x] = scene.strokes[i];
        }
    }
    s.image = s.folder + QStringLiteral("/disc.png");
    s.strokes = s.folder + QStringLiteral("/disc-strokes.png");
    return picture.save(s.image, "PNG") && strokes.save(s.strokes, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0)
        return windowChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));

    int width = 6000, height = 4000;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scene=", 8) == 0 && std::sscanf(argv[i] + 8, "%dx%d", &width, &height) == 2)
            continue;
        rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (width < 64 || height < 64 || width > 20000 || height > 20000) {
        std::fprintf(stderr, "--scene takes WIDTHxHEIGHT, 64 to 20000 each\n");
        return 1;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "the window needs an X display: run inside xvfb-run\n");
        return 1;
    }

    QTemporaryDir temporary;
    Setup& s = setup();
    s.folder = temporary.path();
    s.self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    s.tool = QFileInfo(s.self).absolutePath() + QStringLiteral("/mattecore_mask");
    if (!QFileInfo(s.tool).isExecutable()) {
        std::fprintf(stderr, "mattecore_mask not found beside this program\n");
        return 1;
    }
    // Both children start from an empty home: no stored window state or tool settings.
    for (const char* sub : {"home", "data", "config"})
        QDir().mkpath(s.folder + QLatin1Char('/') + QLatin1String(sub));
    ::setenv("HOME", QFile::encodeName(s.folder + QStringLiteral("/home")).constData(), 1);
    ::setenv("XDG_DATA_HOME", QFile::encodeName(s.folder + QStringLiteral("/data")).constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(s.folder + QStringLiteral("/config")).constData(), 1);
    if (!writeScene(width, height)) {
        std::fprintf(stderr, "cannot write the scene into %s\n", qPrintable(s.folder));
        return 1;
    }
    benchmark::AddCustomContext("scene", std::to_string(width) + "x" + std::to_string(height));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
