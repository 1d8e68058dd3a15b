// The file dialog's back end on a folder of 10,000 small JPEG and PNG files: the time until
// every row is there, until every file's image facts, one screen's thumbnails (48 at 96 px)
// and all thumbnails have arrived, and the peak memory; beside QFileSystemModel listing the same
// folder (directoryLoaded, then all rows) in the same run. And the dialog window in thumbnail
// mode on that folder: time to its first paint with rows and to all thumbnails of the painted
// items, beside QFileDialog (DontUseNativeDialog) showing the folder (first paint with rows).
// For both windows also the event loop's longest gap while the folder is listed, while it is
// sorted by size and while a name filter is chosen.
// Each subject runs in a child process of its own (this program started again with --child),
// so that each has its own peak memory.
//
// Run: mattecore_bench_file_dialog_model [--files=N]

#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileIconProvider.h"
#include "filedialog/TavnoFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "filedialog/ThumbnailHost.h"

#include "ChildProcess.h"

#include "ui_TavnoFileDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QImage>
#include <QSet>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstring>
#include <functional>

namespace FF = Tavno::Document::FileFormat;

namespace {

const char* const kChildFlag = "--child";
int g_files = 10000;
constexpr int kScreen = 48;
constexpr int kThumbnailSize = 96;

QString benchFolder()
{
    return QDir::temp().filePath(QStringLiteral("mattecore-file-dialog-bench-%1").arg(g_files));
}

// Small photographs of varied colour, half JPEG and half PNG; made once and kept.
QString makeFolder()
{
    const QString folder = benchFolder();
    QDir dir(folder);
    if (dir.exists() && int(dir.entryList(QDir::Files).size()) == g_files)
        return folder;
    dir.removeRecursively();
    QDir().mkpath(folder);
    QImage image(160, 120, QImage::Format_RGB32);
    for (int i = 0; i < g_files; ++i) {
        image.fill(QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256));
        for (int y = 0; y < 120; y += 8)
            for (int x = (y / 8) % 2 * 8; x < 160; x += 16)
                image.setPixel(x, y, qRgb(255 - (i % 256), 128, i % 256));
        const bool jpeg = i % 2 == 0;
        image.save(dir.filePath(QStringLiteral("photo%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(jpeg ? "jpg" : "png")),
                   jpeg ? "JPG" : "PNG", jpeg ? 85 : -1);
    }
    return folder;
}

// The peak resident size so far, in MiB.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

bool runUntil(const std::function<bool()>& done, qint64 limitMs = 600000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class Host : public FF::ThumbnailHost {
public:
    int ThumbnailSize() const override { return kThumbnailSize; }
    void SaveExtendedLog(const QString&) override { }
};

int tavnoChild(const QString& folder)
{
    // Before the workers' owners: their destructors still deliver results.
    int facts = 0;
    QSet<QString> thumbnails;
    Host host;
    FF::FileIconProvider provider(&host);
    FF::TavnoFileSystemModel model;
    model.setIconProvider(&provider);
    QObject::connect(&model.gatherer(), &FF::TavnoFileInfoGatherer::UpdateFile, [&facts] { ++facts; });
    QObject::connect(&provider, &FF::FileIconProvider::UpdateThumbnail,
                     [&thumbnails](const QString& path) { thumbnails.insert(path); });

    QElapsedTimer clock;
    clock.start();
    model.setRootPath(folder);
    const QModelIndex root = model.index(folder);
    if (!runUntil([&] { return model.rowCount(root) == g_files; }))
        return 1;
    const double rowsMs = clock.nsecsElapsed() / 1e6;
    const double rowsPeak = peakMiB();

    // The view paints its first screen and reports it.
    QStringList screen;
    for (int r = 0; r < kScreen; ++r)
        screen << model.filePath(model.index(r, 0, root));
    provider.OnGetPaths(screen);
    if (!runUntil([&] {
            for (const QString& p : screen)
                if (!thumbnails.contains(p))
                    return false;
            return true;
        }))
        return 1;
    const double screenMs = clock.nsecsElapsed() / 1e6;
    double factsMs = -1;
    double factsPeak = -1;
    if (!runUntil([&] {
            if (factsMs < 0 && facts >= g_files) {
                factsMs = clock.nsecsElapsed() / 1e6;
                factsPeak = peakMiB();
            }
            return facts >= g_files && thumbnails.size() >= g_files;
        }))
        return 1;
    const double allMs = clock.nsecsElapsed() / 1e6;
    std::printf("  rows %.1f ms\n  facts %.1f ms\n  screen %.1f ms\n  thumbnails %.1f ms\n", rowsMs, factsMs, screenMs,
                allMs);
    // Memory at a stage: the peak so far, as "ms" lines for the parent's reader.
    std::printf("  rows_peak_MiB %.1f ms\n  facts_peak_MiB %.1f ms\n", rowsPeak, factsPeak);
    return 0;
}

int qtChild(const QString& folder)
{
    QFileSystemModel model;
    bool loaded = false;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded,
                     [&](const QString& path) { loaded |= QDir(path) == QDir(folder); });
    QElapsedTimer clock;
    clock.start();
    const QModelIndex root = model.setRootPath(folder);
    if (!runUntil([&] { return loaded; }))
        return 1;
    const double loadedMs = clock.nsecsElapsed() / 1e6;
    if (!runUntil([&] {
            while (model.canFetchMore(root))
                model.fetchMore(root);
            return model.rowCount(root) == g_files;
        }))
        return 1;
    const double rowsMs = clock.nsecsElapsed() / 1e6;
    std::printf("  loaded %.1f ms\n  rows %.1f ms\n", loadedMs, rowsMs);
    return 0;
}

// The longest time the event loop did not come round, from a 1 ms timer's ticks.
class GapWatch : public QObject {
public:
    GapWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, since_.nsecsElapsed());
            since_.start();
        });
        timer_.start(1);
        reset();
    }
    void reset()
    {
        longest_ = 0;
        since_.start();
    }
    double longestMs() const { return std::max(longest_, since_.nsecsElapsed()) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// Runs until `done`, then a further settling time for work the last change queued.
bool settle(const std::function<bool()>& done)
{
    if (!runUntil(done))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return true;
}

// The longest stall of the window's thread while `step` is taken and its work settles, into
// `stall`; false when it never settles.
bool stallOf(GapWatch& gaps, const std::function<void()>& step, double& stall)
{
    gaps.reset();
    step();
    if (!settle([] { return true; }))
        return false;
    stall = gaps.longestMs();
    return true;
}

const QStringList kBenchFilters{QStringLiteral("Pictures (*.jpg *.png)"), QStringLiteral("JPEG (*.jpg)")};

// Notes the first paint of a viewport after `ready` holds.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* viewport, std::function<bool()> ready) : ready_(std::move(ready))
    {
        viewport->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted && ready_())
            painted = true;
        return false;
    }

private:
    std::function<bool()> ready_;
};

int tavnoWindowChild(const QString& folder)
{
    // Before the window: its destructor still delivers thumbnails.
    QStringList painted;
    QSet<QString> thumbnails;
    QElapsedTimer clock;
    clock.start();
    FF::TavnoFileDialog dialog(nullptr, QString(), QString());
    dialog.resize(1000, 700);
    dialog.setViewMode(FF::TavnoFileDialog::Thumbnail);
    FF::FileDialogThumbView* view = dialog.form()->thumbView;
    // The items on screen: the largest report (a single repainted item reports itself alone).
    QObject::connect(view, &FF::FileDialogThumbView::SendFileList, [&](const QStringList& paths) {
        if (paths.size() > painted.size())
            painted = paths;
    });
    QObject::connect(dialog.iconProvider(), &FF::FileIconProvider::UpdateThumbnail,
                     [&](const QString& path) { thumbnails.insert(path); });
    PaintWatch watch(view->viewport(), [&] { return dialog.model()->rowCount(view->rootIndex()) > 0; });
    dialog.setNameFilters(kBenchFilters);
    dialog.setDirectory(folder);
    GapWatch gaps;
    dialog.show();
    if (!runUntil([&] { return watch.painted; }))
        return 1;
    const double firstMs = clock.nsecsElapsed() / 1e6;
    if (!runUntil([&] {
            if (painted.isEmpty())
                return false;
            for (const QString& p : painted)
                if (!thumbnails.contains(p))
                    return false;
            return true;
        }))
        return 1;
    const double visibleMs = clock.nsecsElapsed() / 1e6;
    if (!settle([&] { return dialog.model()->rowCount(view->rootIndex()) == g_files; }))
        return 1;
    const double listStall = gaps.longestMs();
    double sortStall = 0, filterStall = 0;
    if (!stallOf(gaps, [&] { dialog.form()->treeView->header()->setSortIndicator(1, Qt::AscendingOrder); }, sortStall) ||
        !stallOf(gaps, [&] { dialog.selectNameFilter(kBenchFilters[1]); }, filterStall))
        return 1;
    std::printf("  first_paint %.1f ms\n  visible_thumbnails %.1f ms\n  visible_items %d ms\n", firstMs, visibleMs,
                int(painted.size()));
    std::printf("  stall_list %.1f ms\n  stall_sort %.1f ms\n  stall_filter %.1f ms\n", listStall, sortStall, filterStall);
    return 0;
}

int qtWindowChild(const QString& folder)
{
    QElapsedTimer clock;
    clock.start();
    QFileDialog dialog(nullptr, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.resize(1000, 700);
    dialog.setViewMode(QFileDialog::List);
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!model || !list)
        return 1;
    PaintWatch watch(list->viewport(), [&] { return model->rowCount(list->rootIndex()) > 0; });
    dialog.setNameFilters(kBenchFilters);
    GapWatch gaps;
    dialog.show();
    if (!runUntil([&] { return watch.painted; }))
        return 1;
    const double firstMs = clock.nsecsElapsed() / 1e6;
    const QModelIndex root = list->rootIndex();
    if (!settle([&] {
            while (model->canFetchMore(root))
                model->fetchMore(root);
            return model->rowCount(root) == g_files;
        }))
        return 1;
    const double listStall = gaps.longestMs();
    double sortStall = 0, filterStall = 0;
    if (!stallOf(gaps, [&] { model->sort(1, Qt::AscendingOrder); }, sortStall) ||
        !stallOf(gaps, [&] { dialog.selectNameFilter(kBenchFilters[1]); }, filterStall))
        return 1;
    std::printf("  first_paint %.1f ms\n", firstMs);
    std::printf("  stall_list %.1f ms\n  stall_sort %.1f ms\n  stall_filter %.1f ms\n", listStall, sortStall, filterStall);
    return 0;
}

int child(const QString& subject, const QString& folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "file_dialog_model_child";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    if (subject == QLatin1String("tavno"))
        return tavnoChild(folder);
    if (subject == QLatin1String("tavno-window"))
        return tavnoWindowChild(folder);
    if (subject == QLatin1String("qt-window"))
        return qtWindowChild(folder);
    return qtChild(folder);
}

QString g_self;

void runSubject(benchmark::State& state, const char* subject, const QStringList& stages)
{
    const QString folder = makeFolder();
    std::map<QString, double> sums;
    double peak = 0;
    for (auto _ : state) {
        const BenchChild::Outcome o = BenchChild::run(g_self, {QString::fromLatin1(kChildFlag), QString::fromLatin1(subject),
                                                               folder, QStringLiteral("--files=%1").arg(g_files)},
                                                      QDir::temp().filePath(QStringLiteral("file_dialog_bench_%1.log").arg(subject)));
        if (!o.ok) {
            state.SkipWithError(qPrintable(QStringLiteral("child failed: ") + o.output));
            return;
        }
        state.SetIterationTime(o.wallMs / 1000.0);
        for (const QString& stage : stages)
            sums[stage] += BenchChild::stageMs(o.output, stage);
        peak = std::max(peak, o.peakMiB);
    }
    for (const auto& [stage, sum] : sums)
        state.counters[(stage.endsWith(QLatin1String("MiB")) ? stage : stage + QStringLiteral("_ms")).toStdString()] =
            sum / double(state.iterations());
    state.counters["peak_MiB"] = peak;
    state.counters["files"] = g_files;
}

void BM_TavnoFileSystemModel(benchmark::State& state)
{
    runSubject(state, "tavno", {"rows", "facts", "screen", "thumbnails", "rows_peak_MiB", "facts_peak_MiB"});
}

void BM_QFileSystemModel(benchmark::State& state)
{
    runSubject(state, "qt", {"loaded", "rows"});
}

void BM_TavnoFileDialogThumbnails(benchmark::State& state)
{
    runSubject(state, "tavno-window", {"first_paint", "visible_thumbnails", "visible_items", "stall_list", "stall_sort", "stall_filter"});
}

void BM_QFileDialog(benchmark::State& state)
{
    runSubject(state, "qt-window", {"first_paint", "stall_list", "stall_sort", "stall_filter"});
}

BENCHMARK(BM_TavnoFileSystemModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QFileSystemModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TavnoFileDialogThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QFileDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--files=", 8) == 0)
            g_files = std::max(1, std::atoi(argv[i] + 8));
        else
            rest.push_back(argv[i]);
    }
    if (rest.size() == 4 && std::strcmp(rest[1], kChildFlag) == 0)
        return child(QString::fromLocal8Bit(rest[2]), QString::fromLocal8Bit(rest[3]));
    g_self = QString::fromLocal8Bit(argv[0]);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
