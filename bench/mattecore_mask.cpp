// A masking run from the command line, as the program does it, with the time of each stage of
// the engine and the peak memory:
//
//   mattecore_mask [--energyLambda=0.5] [--eliminateHoles=1] [--alphaBlur=2]
//                  [--alphaContrast=0] [--gamma=1.0] [--threads=N] image strokes output.png
//   mattecore_mask [options] --scene=WIDTHxHEIGHT
//   mattecore_mask [options] --runs=N ...
//
// The stroke image has the image's size: pure red marks drop strokes, pure blue keep strokes,
// pure green transition strokes, any other pixel no stroke. The image becomes the three-layer
// document in a work space, the strokes are stored in it as a history step, both steps are
// prepared and given the options, and the calculation thread runs in its masking mode while
// this thread answers its messages. The Foreground layer is written with its mask as alpha.
// Both images are read, and the result written, by the program's own readers and PNG writer
// through the format registry, as the program loads and saves.
// --threads sets the task scheduler's thread count (default: MATTECORE_THREADS, else every core).
// --scene builds a picture of that size in place of the files, straight into tiles (a soft disc
// over a gradient, drop strokes along the border and around the disc, keep strokes across it),
// so that pictures far larger than a decoded image could be held are run; nothing is written.
// --runs=N runs the process command N times on the one document, as the window does when the
// user processes again: each run after the last one's commit, its transaction kept in the
// history. Each run's own peak is given (the kernel's high-water mark, reset before the run),
// with what the tile store and the heap hold after it, so that growth from run to run shows.
// The engine's messages go to standard error.
// Exit code 0 when the run succeeded, 1 for a usage or file error, 2 when the run failed.
#include "colour/ProcessingCMM.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/swap/SwapFile.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileDataAllocator.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/Snapshots.h"
#include "document/workspace/WorkSpace.h"
#include "engine/CalcThread.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"
#include "engine/common/EngineStages.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include "LoadedDocument.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sys/resource.h>
#include <string>
#include <thread>
#include <vector>

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Clock = std::chrono::steady_clock;

namespace {

using BenchMemory::heapInUseMiB;
using BenchMemory::peakMiB;
using BenchMemory::residentMiB;

// The resident high-water mark since the process began or since the last resetPeak.
double highWaterMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Starts the high-water mark afresh at the resident size (Linux: "5" to clear_refs).
bool resetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

// Megabytes of tile memory: the chunks in use, and the freed ones that still hold their pages.
double tileChunksMiB()
{
    return double(DS::TileDataAllocator::chunkCount());
}
double tileKeptMiB()
{
    return double(DS::TileDataAllocator::keptCount());
}

// Heap memory freed and not handed back to the system: the allocator's arenas keep it.
double heapFreeMiB()
{
#ifdef BENCH_MEMORY_SANITIZED
    return 0.0;
#else
    const struct mallinfo2 m = mallinfo2();
    return double(m.fordblks) / (1024.0 * 1024.0);
#endif
}

// The processor time of the whole process so far, every thread's, in milliseconds.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The page faults and kernel time of the whole process so far: fresh pages are cleared by the
// kernel at their first touch, which a stage's processor time alone does not tell apart.
struct KernelUse {
    long faults = 0;
    double sysMs = 0.0;
};

KernelUse kernelUse()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {u.ru_minflt + u.ru_majflt, double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) * 1e-3};
}

// Records when each stage of the engine begins (on the thread that runs it; read after the
// run has ended), with the process's processor time then: a stage's processor time over its
// wall time tells how many cores it kept busy, so the stages left on one thread stand out.
class StageClock : public Tavno::IEngineStageObserver {
public:
    // The heap's figures lock every arena of the allocator: while the release thread hands freed
    // heap back, they wait for it, which the engine's stages do not. The mark's own time is
    // counted in neither stage.
    void stageBegins(const char* name) override
    {
        const Clock::time_point at = Clock::now();
        const double cpuMs = processCpuMs();
        Mark mark{name, at, cpuMs, kernelUse(), residentMiB(), highWaterMiB(), tileChunksMiB(), tileKeptMiB(),
                  heapInUseMiB(), heapFreeMiB(), {}, 0.0};
        mark.taken = Clock::now();
        mark.cpuTakenMs = processCpuMs();
        marks.push_back(std::move(mark));
    }
    struct Mark {
        std::string name;
        Clock::time_point at;
        double cpuMs;
        KernelUse kernel;
        double residentMiB; // at the stage's start
        double peakMiB;     // so far (since the run's start with --runs)
        double tilesMiB;    // tile chunks in use
        double keptMiB;     // freed tile chunks that keep their pages
        double heapMiB;     // heap in use
        double heapFreeMiB; // heap freed, kept by the allocator
        Clock::time_point taken; // once the figures above were taken
        double cpuTakenMs;
    };
    std::vector<Mark> marks;
};

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Prints the stages of one group with their times and the group's total.
void printStages(const StageClock& clock, const char* prefix, const char* title)
{
    const auto& m = clock.marks;
    double total = 0.0;
    bool any = false;
    for (std::size_t i = 0; i + 1 < m.size(); ++i) {
        // An end mark closes its group; the time after it belongs to no stage.
        const std::string& name = m[i].name;
        const bool endMark = name.size() >= 4 && name.compare(name.size() - 4, 4, ".end") == 0;
        if (name.rfind(prefix, 0) != 0 || endMark)
            continue;
        const double ms = msBetween(m[i].taken, m[i + 1].at);
        const double cores = ms > 0.0 ? (m[i + 1].cpuMs - m[i].cpuTakenMs) / ms : 0.0;
        std::printf("  %-22s %10.1f ms  %5.1f cores  %8ld faults  %7.1f ms kernel  %6.0f MiB %6.0f peak"
                    "  %5.0f+%-4.0f tiles %5.0f+%-5.0f heap\n",
                    m[i].name.c_str(), ms, cores, m[i + 1].kernel.faults - m[i].kernel.faults,
                    m[i + 1].kernel.sysMs - m[i].kernel.sysMs, m[i + 1].residentMiB, m[i + 1].peakMiB,
                    m[i + 1].tilesMiB, m[i + 1].keptMiB, m[i + 1].heapMiB, m[i + 1].heapFreeMiB);
        total += ms;
        any = true;
    }
    if (any)
        std::printf("  %-22s %10.1f ms\n", title, total);
}

// The main window's side of the message handshake. Printed as the message arrives: a run that
// ran out of memory is cancelled and does not wait for the answer, and a print queued behind the
// thread's end would come after the tool has ended.
class MessagePrinter : public QObject {
public:
    explicit MessagePrinter(CalcThread& thread)
    {
        QObject::connect(&thread, &CalcThread::errorMsg, this,
                         [](CalcThread* t, QString text, QString title, bool, bool) {
                             std::fprintf(stderr, "%s: %s\n", title.isEmpty() ? "Error" : qPrintable(title),
                                          qPrintable(text));
                             t->errorReply(0x4000);
                         },
                         Qt::DirectConnection);
    }
};

// The image as the program's reader of its format gives it.
bool readImage(const FF::FileFormatManager& registry, const QString& path, DS::PixelPlane& plane)
{
    Doc::shared_ptr<Doc::MetaData> meta;
    if (!registry.LoadPlane(path, plane, meta, nullptr, nullptr) || plane.width() <= 0) {
        std::fprintf(stderr, "Cannot read %s: %s\n", qPrintable(path), qPrintable(registry.LastError()));
        return false;
    }
    return true;
}

// Stroke codes from the stroke image: opaque pure red 1 (drop), pure blue 2 (keep), pure
// green 3 (transition), anything else 0. A grey image has no stroke.
std::vector<std::uint8_t> strokeCodes(const DS::PixelPlane& strokes)
{
    const int w = strokes.width(), h = strokes.height();
    std::vector<std::uint8_t> codes(std::size_t(w) * std::size_t(h), 0);
    if (strokes.channelSet(DS::CF_Color).colorSpace() != DS::CS_RGB)
        return codes;
    // A missing alpha reads as opaque. Bands of a tile row each, side by side.
    const DS::Channel rgba[] = {DS::Red, DS::Green, DS::Blue, DS::Alpha, DS::ChannelListEnd};
    const DS::PixelFormat format(rgba, DS::CT_UInt8);
    constexpr int kBand = 64;
    Tavno::Tasks::parallelForEach((h + kBand - 1) / kBand, [&](std::int64_t band) {
        const int y0 = int(band) * kBand, y1 = std::min(h, y0 + kBand);
        std::vector<std::uint8_t> pixels(std::size_t(w) * 4 * std::size_t(y1 - y0));
        DS::getData(strokes, RectT<int>(0, y0, w, y1), pixels.data(), unsigned(w * 4), format);
        for (std::size_t i = 0; i < std::size_t(w) * std::size_t(y1 - y0); ++i) {
            const std::uint8_t* p = pixels.data() + i * 4;
            std::uint8_t code = 0;
            if (p[3] == 255) {
                if (p[0] == 255 && p[1] == 0 && p[2] == 0)
                    code = 1;
                else if (p[0] == 0 && p[1] == 0 && p[2] == 255)
                    code = 2;
                else if (p[0] == 0 && p[1] == 255 && p[2] == 0)
                    code = 3;
            }
            codes[std::size_t(y0) * std::size_t(w) + i] = code;
        }
    });
    return codes;
}

// The synthetic scene of --scene, 64 rows at a time: the picture into an RGB plane, and the
// stroke codes handed to `strokes` band by band.
struct Scene {
    int width = 0, height = 0;
    double cx() const { return width * 0.5; }
    double cy() const { return height * 0.5; }
    double radius() const { return std::min(width, height) * 0.3; }

    DS::PixelPlane picture() const
    {
        DS::PixelPlane plane(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8, {width, height});
        std::vector<std::uint8_t> r, g, b;
        for (int y0 = 0; y0 < height; y0 += 64) {
            const int rows = std::min(64, height - y0);
            r.assign(std::size_t(width) * rows, 0);
            g.assign(r.size(), 0);
            b.assign(r.size(), 0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x) {
                    const double d = std::hypot(x + 0.5 - cx(), y0 + y + 0.5 - cy());
                    const double a = std::clamp((radius() - d) / 4.0 + 0.5, 0.0, 1.0);
                    const std::size_t i = std::size_t(y) * width + x;
                    r[i] = std::uint8_t(a * 220 + (1 - a) * (40 + 60.0 * x / width));
                    g[i] = std::uint8_t(a * 90 + (1 - a) * (120 + 50.0 * (y0 + y) / height));
                    b[i] = std::uint8_t(a * 60 + (1 - a) * 90);
                }
            const RectT<int> band(0, y0, width, y0 + rows);
            DS::setData(*plane.channelReadWrite(DS::Red), band, r.data(), unsigned(width));
            DS::setData(*plane.channelReadWrite(DS::Green), band, g.data(), unsigned(width));
            DS::setData(*plane.channelReadWrite(DS::Blue), band, b.data(), unsigned(width));
        }
        return plane;
    }
    void paintStrokes(DS::DataChannel& strokes) const
    {
        std::vector<std::uint8_t> codes;
        for (int y0 = 0; y0 < height; y0 += 64) {
            const int rows = std::min(64, height - y0);
            codes.assign(std::size_t(width) * rows, 0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x) {
                    const int py = y0 + y;
                    const double d = std::hypot(x - cx(), py - cy());
                    std::uint8_t& c = codes[std::size_t(y) * width + x];
                    if (x < 8 || py < 8 || x >= width - 8 || py >= height - 8 || std::fabs(d - radius() * 1.15) < 3)
                        c = 1;
                    else if (std::fabs(d - radius() * 0.6) < 3 || (std::fabs(py - cy()) < 2 && d < radius() * 0.8))
                        c = 2;
                }
            DS::setData(strokes, RectT<int>(0, y0, width, y0 + rows), codes.data(), unsigned(width));
        }
    }
};

// The Foreground's colours with its mask as alpha, as an 8-bit image in the format of the
// output's extension.
bool writeResult(const FF::FileFormatManager& registry, const Doc::Layer& foreground, const QString& path)
{
    const DS::PixelPlane& plane = foreground.RasterPlane();
    DS::PixelPlane out(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8, plane.size());
    DS::copy(out, plane, plane.rect(), PointT<int>(0, 0));
    if (foreground.Mask())
        out.channelReadWrite(DS::Alpha)->copy(*foreground.Mask(), foreground.Mask()->rect(), foreground.MaskOffset());
    FF::FileSaveOptionsBase::ptr_t options =
        registry.GetNativeSaveOptions(path, out, Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData));
    if (!options || !registry.Save(options, nullptr)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", qPrintable(path),
                     qPrintable(options ? registry.LastError() : QStringLiteral("no format for the name")));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point processStart = Clock::now();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Tavno::CMM::initPixelColourManagement();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A masking run with stage times and peak memory."));
    parser.addHelpOption();
    const QCommandLineOption lambda(QStringLiteral("energyLambda"), QStringLiteral("Weight of region edges, 0 to 1."),
                                    QStringLiteral("value"));
    const QCommandLineOption holes(QStringLiteral("eliminateHoles"), QStringLiteral("Remove holes (0 or 1)."),
                                   QStringLiteral("value"));
    const QCommandLineOption blur(QStringLiteral("alphaBlur"), QStringLiteral("Step 1 mask smoothing radius."),
                                  QStringLiteral("value"));
    const QCommandLineOption contrast(QStringLiteral("alphaContrast"), QStringLiteral("Step 1 mask contrast."),
                                      QStringLiteral("value"));
    const QCommandLineOption gamma(QStringLiteral("gamma"), QStringLiteral("Exponent of the solved alpha."),
                                   QStringLiteral("value"));
    const QCommandLineOption threads(QStringLiteral("threads"),
                                     QStringLiteral("Threads of the task scheduler (1 to 1024)."), QStringLiteral("n"));
    const QCommandLineOption sceneSize(QStringLiteral("scene"),
                                       QStringLiteral("A synthetic picture of this size in place of the files."),
                                       QStringLiteral("WIDTHxHEIGHT"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Process the document this many times, as the window does."),
                                        QStringLiteral("n"));
    parser.addOptions({lambda, holes, blur, contrast, gamma, threads, sceneSize, runsOption});
    parser.addPositionalArgument(QStringLiteral("image"), QStringLiteral("The image."));
    parser.addPositionalArgument(QStringLiteral("strokes"), QStringLiteral("The stroke image of the same size."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PNG to write."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    Scene scene;
    if (parser.isSet(sceneSize)) {
        const QStringList parts = parser.value(sceneSize).split(QLatin1Char('x'));
        scene.width = parts.size() == 2 ? parts[0].toInt() : 0;
        scene.height = parts.size() == 2 ? parts[1].toInt() : 0;
        if (scene.width < 64 || scene.height < 64 || scene.width > 100000 || scene.height > 100000) {
            std::fprintf(stderr, "--scene takes a size from 64x64 to 100000x100000\n");
            return 1;
        }
    } else if (files.size() != 3) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 1;
    }

    if (parser.isSet(threads)) {
        bool isNumber = false;
        const int n = parser.value(threads).toInt(&isNumber);
        if (!isNumber || n < 1 || n > 1024) {
            std::fprintf(stderr, "--threads takes a count from 1 to 1024\n");
            return 1;
        }
        Tavno::Tasks::setThreadCount(n);
    }

    // The save records read and write their choices in a settings store of this run only.
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    // A registry for each of the two images, read side by side (a registry keeps its last
    // error), and the first one writes the result.
    FF::FileFormatManager registry(false, false, false, true, false), strokeRegistry(false, false, false, true, false);
    registry.SetSilentMode(true);
    strokeRegistry.SetSilentMode(true);

    const Clock::time_point start = Clock::now();
    const QString name = scene.width > 0 ? QStringLiteral("scene") : files[0];
    DS::PixelPlane plane;
    std::vector<std::uint8_t> codes;
    if (scene.width > 0) {
        plane = scene.picture();
    } else {
        DS::PixelPlane strokeImage;
        bool read[2] = {false, false};
        Tavno::Tasks::parallelForEach(2, [&](std::int64_t k) {
            read[k] = k == 0 ? readImage(registry, files[0], plane) : readImage(strokeRegistry, files[1], strokeImage);
        });
        if (!read[0] || !read[1])
            return 1;
        if (plane.size() != strokeImage.size()) {
            std::fprintf(stderr, "The stroke image is %dx%d, the image %dx%d\n", strokeImage.width(),
                         strokeImage.height(), plane.width(), plane.height());
            return 1;
        }
        codes = strokeCodes(strokeImage);
    }
    const Clock::time_point decoded = Clock::now();

    StageClock clock;
    Tavno::SetEngineStageObserver(&clock);

    // What the load leaves: the three working layers in the work space, the data provider
    // prepared, and the Lab working plane the load thread makes.
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    {
        DS::ProgressData loadProgress;
        du.makeSrcLab(plane, &loadProgress);
    }
    const Clock::time_point labMade = Clock::now();
    Doc::shared_ptr<Doc::DocumentData> state = TestSupport::loadedState(plane, QFileInfo(name).fileName());
    plane = DS::PixelPlane();
    Tavno::WorkingLayers layers;
    if (!Tavno::MakeWorkingLayers(state, layers)) {
        std::fprintf(stderr, "The image has no raster layer\n");
        return 1;
    }
    Doc::snapshots_t list;
    list.snapshots.emplace_back(state, name);
    state = Doc::shared_ptr<Doc::DocumentData>();
    ws.SetDocuments(list, name, true);
    list = Doc::snapshots_t();
    du.idOriginal = layers.originalId;
    du.idForeground = layers.foregroundId;
    du.idBackground = layers.backgroundId;
    du.srcPyramid = ws.GetDocument()->GetLayer(layers.originalId)->RasterPlane();
    du.srcPyramid.setProfile(ws.GetDocument()->GetProfile());
    du.Resize(ws.GetDocument()->GetSize());
    du.RestoreStrokesFromMeta();
    QObject::connect(&ws, &Doc::WorkSpace::WorkSpaceChanges, &ws, [&du](int flags) {
        if (flags & Doc::wscHistory)
            du.RestoreStrokesFromMeta();
    });

    // The strokes, painted and stored as the stroke tool does at the end of a stroke.
    const Tavno::Detail::SizeT<int> size = ws.GetDocument()->GetSize();
    const RectT<int> whole(0, 0, size.width, size.height);
    if (scene.width > 0)
        scene.paintStrokes(*du.strokesPyramid.channelReadWrite(DS::Indexed));
    else
        DS::setData(*du.strokesPyramid.channelReadWrite(DS::Indexed), whole, codes.data(), unsigned(size.width));
    ws.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
    du.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(whole));
    ws.Commit();
    const Clock::time_point prepared = Clock::now();

    // The process command: both steps prepared (their options reset), then the controls'
    // values; the main window fixes the result smoothing of step 2.
    auto setOptions = [&] {
        MattecoreStep1::Preprocess(&du);
        MattecoreStep2::Preprocess(&du);
        if (parser.isSet(lambda))
            MattecoreStep1::Options.energyLambda = parser.value(lambda).toFloat();
        if (parser.isSet(holes))
            MattecoreStep1::Options.eliminateHoles = parser.value(holes).toInt() != 0;
        if (parser.isSet(blur))
            MattecoreStep1::Options.alphaBlur = parser.value(blur).toInt();
        if (parser.isSet(contrast))
            MattecoreStep1::Options.alphaContrast = parser.value(contrast).toInt();
        if (parser.isSet(gamma))
            MattecoreStep2::Options.gamma = parser.value(gamma).toFloat();
        MattecoreStep2::Options.resultBlur = 2;
        MattecoreStep2::Options.resultContrast = 0;
    };
    const int runs = parser.isSet(runsOption) ? parser.value(runsOption).toInt() : 1;
    if (runs < 1 || runs > 100) {
        std::fprintf(stderr, "--runs takes a count from 1 to 100\n");
        return 1;
    }

    CalcThread thread(&du);
    MessagePrinter printer(thread);
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // One press of the process button, as the window handles it.
    auto processOnce = [&] {
        setOptions();
        thread.mode = 1;
        thread.progress.reset();
        thread.start();
        loop.exec();
        thread.wait();
        return thread.result.load(std::memory_order_acquire) && !thread.isCancel();
    };
    Tavno::Tasks::waitForReleases();
    const double firstTiles = tileChunksMiB();
    if (runs > 1)
        resetPeak();
    const double residentBefore = residentMiB();
    const Clock::time_point runStart = Clock::now();
    const bool ok = processOnce();
    const Clock::time_point runEnd = Clock::now();
    const double firstPeak = highWaterMiB();

    std::printf("image %dx%d (%.1f megapixels), %d threads\n", size.width, size.height,
                double(size.width) * double(size.height) / 1e6, Tavno::Tasks::threadCount());
    std::printf("  %-22s %10.1f ms\n", "set-up", msBetween(processStart, start));
    std::printf("  %-22s %10.1f ms\n", "decode", msBetween(start, decoded));
    std::printf("  %-22s %10.1f ms\n", "Lab plane (wall)", msBetween(decoded, labMade));
    std::printf("  %-22s %10.1f ms\n", "document and strokes", msBetween(labMade, prepared));
    printStages(clock, "lab.", "Lab plane (load)");
    printStages(clock, "step1.", "step 1");
    printStages(clock, "step2.", "step 2");
    printStages(clock, "run.", "transaction");
    std::printf("  %-22s %10.1f ms\n", "steps prepared", msBetween(prepared, runStart));
    std::printf("  %-22s %10.1f ms\n", "masking run", msBetween(runStart, runEnd));
    std::printf("resident before the run %.0f MiB, peak %.0f MiB\n", residentBefore, peakMiB());
    if (!ok) {
        std::fprintf(stderr, "The masking run did not succeed\n");
        return 2;
    }
    if (runs > 1) {
        // The later presses on the same document; each run's own high-water mark.
        std::printf("run 1: %.1f ms, resident before %.0f MiB, peak %.0f MiB, after %.0f MiB, tiles %.0f MiB "
                    "(+%.0f kept), heap %.0f MiB (+%.0f free)\n",
                    msBetween(runStart, runEnd), residentBefore, firstPeak, residentMiB(), tileChunksMiB(),
                    tileKeptMiB(), heapInUseMiB(), heapFreeMiB());
        for (int r = 2; r <= runs; ++r) {
            clock.marks.clear();
            // What the document and its history hold in the tile store once the last run's
            // memory is back.
            Tavno::Tasks::waitForReleases();
            std::printf("  before run %d: tiles %.0f MiB (%+.0f on run 1's), heap %.0f MiB\n", r, tileChunksMiB(),
                        tileChunksMiB() - firstTiles, heapInUseMiB());
            resetPeak();
            const double before = residentMiB();
            const Clock::time_point t0 = Clock::now();
            const bool again = processOnce();
            const Clock::time_point t1 = Clock::now();
            std::printf("run %d: %.1f ms, resident before %.0f MiB, peak %.0f MiB (%+.0f on run 1's), after %.0f "
                        "MiB, tiles %.0f MiB (+%.0f kept), heap %.0f MiB (+%.0f free)\n",
                        r, msBetween(t0, t1), before, highWaterMiB(), highWaterMiB() - firstPeak, residentMiB(),
                        tileChunksMiB(), tileKeptMiB(), heapInUseMiB(), heapFreeMiB());
            if (r == runs) {
                printStages(clock, "step1.", "step 1");
                printStages(clock, "step2.", "step 2");
            }
            if (!again) {
                std::fprintf(stderr, "Run %d did not succeed\n", r);
                return 2;
            }
        }
    }
    Tavno::SetEngineStageObserver(nullptr);
    if (scene.width > 0)
        return 0;
    const Clock::time_point writeStart = Clock::now();
    // The engine's spare tile memory goes back to the system while the result is written, so
    // that the exit has that much less to tear down on its one thread.
    std::thread giveBack([] { DS::TileDataAllocator::releaseUnused(0); });
    const bool written = writeResult(registry, *ws.GetDocument()->GetLayer(layers.foregroundId), files[2]);
    giveBack.join();
    if (!written)
        return 1;
    std::printf("  %-22s %10.1f ms\n", "write", msBetween(writeStart, Clock::now()));
    // The file is complete: the work space's gigabyte goes back with the process, without a
    // destructor walking it. What the run kept on disk is no such work: the settings store and
    // the swap file's name go first, as the destructors that would remove them do not run.
    store.remove();
    DS::TileDataAllocator::swapFile().removeFromDisk();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}
