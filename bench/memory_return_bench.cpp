// Memory given back by the main window, in one process run as a child of its own:
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" mattecore_bench_memory_return [--cycles=50]
//
// The window opens a 1-megapixel picture (its resident size then is the first peer figure),
// then a 24-megapixel one with strokes, saves it as a project and runs the engine on it, then
// opens the small picture again: the resident size now stands beside the first one. Then it
// opens the project, starts a run, cancels it and undoes, as many times as asked: the resident
// size after the last cycles stands beside the one after the first ones. Each figure is taken
// once the releases of the replaced document have ended.
#include "DiscScene.h"
#include "ScriptedSaveDialog.h"

#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "core/pixel/DataExchange.h"
#include "core/tasks/ReleaseLater.h"
#include "document/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "engine/CalcThread.h"

#include "ChildProcess.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

const char* const kChildFlag = "--memory-child";

bool writePicture(const RunTest::DiscScene& scene, const QString& path)
{
    QImage picture(scene.width, scene.height, QImage::Format_RGB32);
    for (int y = 0; y < scene.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < scene.width; ++x)
            line[x] = scene.pixels[std::size_t(y) * std::size_t(scene.width) + std::size_t(x)];
    }
    return picture.save(path, "PNG");
}

// ---- the window's side ----------------------------------------------------------------------

void say(const char* name, double value)
{
    std::printf("figure %s %.1f\n", name, value);
    std::fflush(stdout);
}

// The resident size once nothing is being given back any more.
double settledMiB()
{
    Tavno::Tasks::waitForReleases();
    QTest::qWait(300);
    Tavno::Tasks::waitForReleases();
    return BenchMemory::residentMiB();
}

bool idle(PluginUI& window)
{
    return QTest::qWaitFor([&] { return window.jobState.idle() && window.serviceTopPanel->isEnabled(); }, 600000);
}

// A step that did not come off: the window is left as it is (closing it would ask about the
// project), the process ends.
[[noreturn]] void fail(const char* what, int cycle = 0)
{
    std::fprintf(stderr, "%s (cycle %d)\n", what, cycle);
    std::fflush(stderr);
    std::_Exit(2);
}

bool open(PluginUI& window, const QString& file, bool asProject)
{
    const QString name = QFileInfo(file).fileName();
    return window.loadImage(file, asProject) && idle(window) && window.currentFileName == name;
}

int memoryChild(const QString& small, const QString& large, const QString& project, int cycles)
{
    QByteArray program("mattecore");
    char* args[] = {program.data(), nullptr};
    int count = 1;
    bool ok = false;
    const int code = Tavno::runMattecore(count, args, [&](TavnoApplication&, PluginUI& window) {
        QTimer::singleShot(0, &window, [&] {
            ShellTest::ScriptedSaveDialog::install();
            if (!open(window, small, false))
                fail("the small picture did not open");
            say("small_first_MiB", settledMiB());

            if (!open(window, large, false))
                fail("the large picture did not open");
            {
                // The scene's own arrays go before anything is measured.
                const RunTest::DiscScene scene(6000, 4000);
                const Tavno::Detail::RectT<int> whole(0, 0, scene.width, scene.height);
                DS::setData(*window.dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), whole, scene.strokes.data(),
                            unsigned(scene.width));
            }
            const Tavno::Detail::RectT<int> whole(0, 0, 6000, 4000);
            window.workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
            window.dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(whole));
            window.workSpace.Commit();
            ShellTest::ScriptedSaveDialog::target = project;
            window.saveImage(true);
            ShellTest::ScriptedSaveDialog::target.clear();
            if (!idle(window) || !window.lastSaveSucceeded)
                fail("the project was not saved");
            QMetaObject::invokeMethod(&window, "run");
            if (!idle(window) || !window.calcThread->result.load())
                fail("the run failed");
            say("large_after_run_MiB", settledMiB());
            window.workSpace.ClearChangedStatus(window.currentFileName);

            if (!open(window, small, false))
                fail("the small picture did not open again");
            say("small_after_large_MiB", settledMiB());

            std::vector<double> sizes;
            for (int cycle = 1; cycle <= cycles; ++cycle) {
                window.workSpace.ClearChangedStatus(window.currentFileName);
                if (!open(window, project, true))
                    fail("the project did not open", cycle);
                QMetaObject::invokeMethod(&window, "run");
                QTest::qWait(300);
                QMetaObject::invokeMethod(&window, "exitCancel");
                if (!idle(window))
                    fail("the run did not end", cycle);
                QMetaObject::invokeMethod(&window, "undo");
                QCoreApplication::processEvents();
                sizes.push_back(settledMiB());
            }
            // The size after one cycle swings by a large block or two that a heap may still
            // hold at that moment: the first and the last few cycles are averaged.
            const std::size_t few = std::min<std::size_t>(5, sizes.size());
            say("cycle_first_MiB", sizes.front());
            say("cycle_last_MiB", sizes.back());
            say("cycles_first_few_MiB", std::accumulate(sizes.begin(), sizes.begin() + std::ptrdiff_t(few), 0.0) / double(few));
            say("cycles_last_few_MiB", std::accumulate(sizes.end() - std::ptrdiff_t(few), sizes.end(), 0.0) / double(few));
            say("cycles_highest_MiB", *std::max_element(sizes.begin(), sizes.end()));
            // A project is asked about when the window closes: the small picture is open then.
            window.workSpace.ClearChangedStatus(window.currentFileName);
            if (!open(window, small, false))
                fail("the small picture did not open at the end");
            window.workSpace.ClearChangedStatus(window.currentFileName);
            ShellTest::ScriptedSaveDialog::uninstall();
            ok = true;
            window.close();
        });
    });
    return code == 0 && ok ? 0 : 2;
}

// ---- the benchmark side ---------------------------------------------------------------------

struct Setup {
    QString folder, self, small, large, project;
    int cycles = 50;
};

Setup& setup()
{
    static Setup s;
    return s;
}

std::map<std::string, double> figures(const QString& output)
{
    std::map<std::string, double> found;
    const QRegularExpression line(QStringLiteral("^figure (\\S+) ([0-9.]+)$"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found[m.captured(1).toStdString()] = m.captured(2).toDouble();
    }
    return found;
}

void BM_WindowGivesMemoryBack(benchmark::State& state)
{
    const Setup& s = setup();
    for (auto _ : state) {
        const BenchChild::Outcome o =
            BenchChild::run(s.self,
                            {QString::fromLatin1(kChildFlag), s.small, s.large, s.project, QString::number(s.cycles)},
                            s.folder + QStringLiteral("/window.log"));
        state.SetIterationTime(o.wallMs / 1000.0);
        const std::map<std::string, double> f = figures(o.output);
        for (const auto& [name, value] : f)
            state.counters[name] = value;
        // Each figure beside its peer.
        if (f.count("small_first_MiB") && f.count("small_after_large_MiB"))
            state.counters["after_large_over_first"] = f.at("small_after_large_MiB") / f.at("small_first_MiB");
        if (f.count("cycles_first_few_MiB") && f.count("cycles_last_few_MiB"))
            state.counters["last_few_over_first_few"] = f.at("cycles_last_few_MiB") / f.at("cycles_first_few_MiB");
        state.counters["peak_MiB"] = o.peakMiB;
        if (!o.ok) {
            std::fprintf(stderr, "%s", qPrintable(o.output));
            state.SkipWithError("the window's sequence failed");
        }
    }
}

BENCHMARK(BM_WindowGivesMemoryBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], kChildFlag) == 0)
        return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]), std::atoi(argv[5]));

    Setup& s = setup();
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cycles=", 9) == 0) {
            s.cycles = std::atoi(argv[i] + 9);
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (s.cycles < 1 || s.cycles > 1000) {
        std::fprintf(stderr, "--cycles takes 1 to 1000\n");
        return 1;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "the window needs an X display: run inside xvfb-run\n");
        return 1;
    }
    QTemporaryDir temporary;
    s.folder = temporary.path();
    s.self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    for (const char* sub : {"home", "data", "config"})
        QDir().mkpath(s.folder + QLatin1Char('/') + QLatin1String(sub));
    ::setenv("HOME", QFile::encodeName(s.folder + QStringLiteral("/home")).constData(), 1);
    ::setenv("XDG_DATA_HOME", QFile::encodeName(s.folder + QStringLiteral("/data")).constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(s.folder + QStringLiteral("/config")).constData(), 1);
    s.small = s.folder + QStringLiteral("/small.png");
    s.large = s.folder + QStringLiteral("/large.png");
    s.project = s.folder + QStringLiteral("/large.tavno");
    if (!writePicture(RunTest::DiscScene(1200, 900), s.small) || !writePicture(RunTest::DiscScene(6000, 4000), s.large)) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", qPrintable(s.folder));
        return 1;
    }
    benchmark::AddCustomContext("cycles", std::to_string(s.cycles));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
