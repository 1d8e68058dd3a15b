// The longest time the GUI thread stays away from its event loop during each user action of the
// main window on a 6000 x 4000 picture: open (PNG, JPEG, 16-bit TIFF, project, a project with
// more layers), save (each format), zoom, scroll, view modes, select all and invert, undo and
// redo of a masking run and of a stroke, the history panel's jumps, the background colour, a pan,
// the preferences, the language switch, the filter pages' live previews and OK, the print page,
// cancelling an open, a save and a run, and closing the document.
//
//   HOME=$(mktemp -d) xvfb-run -a -s "-screen 0 1600x1000x24" mattecore_bench_window_stall
//       [--size=6000x4000] [--copies=3] [--folder=DIR] [--only=NAME,NAME,...]
//
// A timer posts every 5 ms on the GUI thread; the largest gap between two of its ticks while an
// action runs, and until the program is idle again, is the action's stall. Beside it, a thread
// of its own sends a pointer move to a small window every 5 ms over a display connection of its
// own: the largest gap between two moves the program delivers is the time it takes no input
// (a wait that serves events but holds back user input counts there). Each line also counts the
// thumbnails delivered and the compositions ended. The program runs through its main body; the
// pictures are written once into the folder and kept. --only runs the named actions (the first
// open always). With MATTECORE_STALL_STACKS set, the GUI thread's stack is written out once per
// stall over 100 ms; MATTECORE_THREADS plays a machine with fewer cores.
#include "DiscScene.h"
#include "ScriptedSaveDialog.h"

#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/shell/TavnoApplication.h"
#include "document/ui/HistoryComponent.h"
#include "core/pixel/DataExchange.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/workspace/WorkSpace.h"
#include "document/scenegraph/SceneGraph.h"
#include "engine/CalcThread.h"
#include "engine/DataUtils.h"
#include "document/jobs/EvalProgressBar.h"
#include "view/window/ImageWindow.h"
#include "filters/ChromaKeyUI.h"
#include "ui_ChromaKeyUI.h"
#include "ui_RefineEdgeUI.h"
#include "widgets/colorButton.h"
#include "widgets/ParamDbl.h"
#include "filters/RefineEdgeUI.h"

#include <QApplication>
#include <QMessageBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <X11/Xlib.h>
#include <tiffio.h>

#include <atomic>
#include <csignal>
#include <execinfo.h>
#include <unistd.h>
#include <pthread.h>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

// With MATTECORE_STALL_STACKS set, the GUI thread's stack is written to the error output once
// per stall that passes 100 ms.
void writeStack(int)
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    const char line[] = "---- GUI thread stalled:\n";
    (void)!write(2, line, sizeof line - 1);
    backtrace_symbols_fd(frames, n, 2);
}

class StallMonitor {
public:
    StallMonitor()
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            maxGap_ = std::max(maxGap_, now - last_);
            last_ = now;
            beat_.store(now);
        });
        if (qEnvironmentVariableIsSet("MATTECORE_STALL_STACKS")) {
            std::signal(SIGUSR2, writeStack);
            const pthread_t gui = pthread_self();
            watchdog_ = std::thread([this, gui] {
                qint64 dumped = -1;
                while (!quit_.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    const qint64 beat = beat_.load();
                    if (beat != dumped && clock_.nsecsElapsed() - beat > 100000000) {
                        dumped = beat;
                        pthread_kill(gui, SIGUSR2);
                    }
                }
            });
        }
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(5);
    }
    void begin()
    {
        maxGap_ = 0;
        last_ = clock_.nsecsElapsed();
        began_ = last_;
    }
    // The largest gap so far, in ms, the ongoing one included.
    double worstMs() const
    {
        return double(std::max(maxGap_, clock_.nsecsElapsed() - last_)) / 1e6;
    }
    double sinceBeginMs() const { return double(clock_.nsecsElapsed() - began_) / 1e6; }
    ~StallMonitor()
    {
        quit_.store(true);
        if (watchdog_.joinable())
            watchdog_.join();
    }

private:
    std::atomic<qint64> beat_{0};
    std::atomic<bool> quit_{false};
    std::thread watchdog_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, began_ = 0, maxGap_ = 0;
};

bool idle(PluginUI& w)
{
    return !w.loadThread->isRunning() && !w.saveThread->isRunning() && !w.calcThread->isRunning() &&
           (w.workSpace.BusyMode() == Doc::bmNone || w.workSpace.BusyMode() == Doc::bmPropertyPanel ||
            (w.modalMode() && w.workSpace.BusyMode() == Doc::bmEdit));
}

// Until the window is idle, then a further second for work that follows (compositions,
// thumbnails, texture uploads).
void settle(PluginUI& w)
{
    if (!QTest::qWaitFor([&] { return idle(w); }, 20000))
        std::printf("  (not idle: busy mode %u)\n", unsigned(w.workSpace.BusyMode()));
    QTest::qWait(1500);
}

// A small top-level window that takes pointer moves sent by a thread of its own.
class InputPad : public QWidget {
public:
    InputPad()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true);
        setGeometry(1500, 900, 40, 40);
        show();
        clock_.start();
        window_ = winId();
        sender_ = std::thread([this] {
            Display* display = XOpenDisplay(nullptr);
            if (!display)
                return;
            int i = 0;
            while (!quit_.load()) {
                XEvent e{};
                e.xmotion.type = MotionNotify;
                e.xmotion.display = display;
                e.xmotion.window = Window(window_);
                e.xmotion.root = DefaultRootWindow(display);
                e.xmotion.x = 5 + (i & 7);
                e.xmotion.y = 5;
                e.xmotion.x_root = 1505 + (i & 7);
                e.xmotion.y_root = 905;
                e.xmotion.same_screen = True;
                XSendEvent(display, Window(window_), False, 0, &e);
                XFlush(display);
                ++i;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            XCloseDisplay(display);
        });
    }
    ~InputPad() override
    {
        quit_.store(true);
        sender_.join();
    }
    void begin()
    {
        maxGap_ = 0;
        last_ = clock_.nsecsElapsed();
    }
    double worstMs() const { return double(std::max(maxGap_, clock_.nsecsElapsed() - last_)) / 1e6; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            const qint64 now = clock_.nsecsElapsed();
            maxGap_ = std::max(maxGap_, now - last_);
            last_ = now;
        }
        return QWidget::event(e);
    }

private:
    QElapsedTimer clock_;
    qint64 last_ = 0, maxGap_ = 0;
    WId window_ = 0;
    std::atomic<bool> quit_{false};
    std::thread sender_;
};

StallMonitor* monitor = nullptr;
InputPad* pad = nullptr;
// What each action caused: thumbnails delivered, compositions ended.
int thumbnails = 0, compositions = 0;
QString only;
TavnoApplication* application = nullptr;
// Copies of the foreground in the layered project.
int copies = 3;

void measure(PluginUI& w, const char* name, const std::function<void()>& action)
{
    if (!only.isEmpty() && std::strcmp(name, "open png") != 0) {
        const QStringList wanted = only.split(QLatin1Char(','));
        if (std::none_of(wanted.begin(), wanted.end(), [&](const QString& n) { return QString::fromLatin1(name) == n; }))
            return;
    }
    QTest::qWait(300);
    // The stacks written for a stall follow the name of their action.
    if (qEnvironmentVariableIsSet("MATTECORE_STALL_STACKS"))
        std::fprintf(stderr, "==== action: %s\n", name);
    monitor->begin();
    pad->begin();
    thumbnails = compositions = 0;
    action();
    const double actionMs = monitor->sinceBeginMs();
    settle(w);
    std::printf("  %-30s stall %8.1f ms  no input %8.1f ms  (action %8.1f ms, %d thumbnails, %d compositions)\n",
                name, monitor->worstMs(), pad->worstMs(), actionMs, thumbnails, compositions);
    std::fflush(stdout);
}

bool writeTiff16(const QString& path, const RunTest::DiscScene& scene)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, scene.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, scene.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<std::uint16_t> row(std::size_t(scene.width) * 3);
    for (int y = 0; y < scene.height; ++y) {
        for (int x = 0; x < scene.width; ++x) {
            const std::uint32_t p = scene.pixels[std::size_t(y) * std::size_t(scene.width) + std::size_t(x)];
            row[std::size_t(x) * 3 + 0] = std::uint16_t(((p >> 16) & 0xFF) * 257 + (x & 63));
            row[std::size_t(x) * 3 + 1] = std::uint16_t(((p >> 8) & 0xFF) * 257);
            row[std::size_t(x) * 3 + 2] = std::uint16_t((p & 0xFF) * 257);
        }
        if (TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) < 0) {
            TIFFClose(tif);
            return false;
        }
    }
    TIFFClose(tif);
    return true;
}

void stroke(PluginUI& w)
{
    QWidget* viewport = w.mainView->MasterViewport();
    const QPoint from = viewport->rect().center() - QPoint(200, 100);
    QTest::mouseMove(viewport, from);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 40; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + QPoint(i * 10, i * 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(400, 200));
}

void cancelPage(QWidget* panel)
{
    if (auto* box = panel->findChild<QDialogButtonBox*>())
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
            cancel->click();
}

void openFile(PluginUI& w, const QString& file, bool project)
{
    w.workSpace.ClearChangedStatus(w.currentFileName);
    w.loadImage(file, project);
    (void)QTest::qWaitFor([&] { return !w.loadThread->isRunning(); }, 600000);
}

void saveAs(PluginUI& w, const QString& target, bool project)
{
    ShellTest::ScriptedSaveDialog::target = target;
    w.saveImage(project);
    (void)QTest::qWaitFor([&] { return !w.saveThread->isRunning(); }, 600000);
}

void probe(PluginUI& w, const QString& folder, int width, int height)
{
    ShellTest::ScriptedSaveDialog::install();
    const QString png = folder + QStringLiteral("/big.png"), jpg = folder + QStringLiteral("/big.jpg"),
                  tif = folder + QStringLiteral("/big16.tif");
    const RunTest::DiscScene scene(width, height);
    if (!QFileInfo::exists(png) || !QFileInfo::exists(jpg) || !QFileInfo::exists(tif)) {
        const QImage picture = scene.picture();
        picture.save(png, "PNG", 90);
        picture.save(jpg, "JPEG", 92);
        writeTiff16(tif, scene);
    }
    StallMonitor stalls;
    monitor = &stalls;
    InputPad inputs;
    pad = &inputs;
    // A question or refusal would hold the run: it is written out and closed.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("  (message: %s)\n", qPrintable(box->text().left(120)));
            box->reject();
        }
    });
    answer.start(200);
    QObject::connect(&w.workSpace, &Doc::WorkSpace::ThumbnailReady, [] { ++thumbnails; });
    QObject::connect(&w.workSpace.SceneGraph(), &Doc::Detail::cSceneGraph::Validated, [] { ++compositions; });
    (void)QTest::qWaitForWindowExposed(&inputs);
    std::printf("picture %d x %d\n", width, height);

    measure(w, "open png", [&] { openFile(w, png, false); });
    measure(w, "open jpeg", [&] { openFile(w, jpg, false); });
    measure(w, "open tiff 16-bit", [&] { openFile(w, tif, false); });
    measure(w, "zoom in", [&] { QMetaObject::invokeMethod(&w, "zoomIn"); });
    measure(w, "zoom in again", [&] { QMetaObject::invokeMethod(&w, "zoomIn"); });
    measure(w, "zoom out", [&] { QMetaObject::invokeMethod(&w, "zoomOut"); });
    measure(w, "zoom 1:1", [&] { QMetaObject::invokeMethod(&w, "zoomScaleToOne"); });
    measure(w, "scroll", [&] {
        QWidget* viewport = w.mainView->MasterViewport();
        for (int i = 0; i < 20; ++i) {
            QWheelEvent wheel(QPointF(viewport->rect().center()), viewport->mapToGlobal(viewport->rect().center()),
                              QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
            QCoreApplication::processEvents();
        }
    });
    measure(w, "zoom fit", [&] { QMetaObject::invokeMethod(&w, "zoomFitToView"); });
    measure(w, "view mode 1 (background)", [&] { w.switchViewMode(1); });
    measure(w, "view mode 2 (mask)", [&] { w.switchViewMode(2); });
    measure(w, "view mode 0", [&] { w.switchViewMode(0); });
    measure(w, "select all", [&] { w.AllSelect(); });
    measure(w, "invert selection", [&] { w.InverseSelect(); });
    measure(w, "deselect", [&] { w.DeSelect(); });

    measure(w, "strokes stored", [&] {
        const Tavno::Detail::RectT<int> whole(0, 0, width, height);
        DS::setData(*w.dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), whole, scene.strokes.data(),
                    unsigned(width));
        w.workSpace.BeginTransaction(QStringLiteral("Stroke"), QString(), Doc::bmToolEdit);
        w.dataUtils.SaveStrokesToMeta(Tavno::Detail::tRegion<int>(whole));
        w.workSpace.Commit();
    });
    measure(w, "process run", [&] {
        w.btnRun->click();
        (void)QTest::qWaitFor([&] { return !w.calcThread->isRunning(); }, 3600000);
    });
    measure(w, "undo process run", [&] { QMetaObject::invokeMethod(&w, "undo"); });
    measure(w, "redo process run", [&] { QMetaObject::invokeMethod(&w, "redo"); });

    measure(w, "brush stroke", [&] {
        w.btnManual->click();
        w.ToggleToolForce(Tavno::DataUtils::ToolEraseOpacityBrush);
        stroke(w);
    });
    measure(w, "undo brush stroke", [&] { QMetaObject::invokeMethod(&w, "undo"); });
    measure(w, "redo brush stroke", [&] { QMetaObject::invokeMethod(&w, "redo"); });

    // The history panel's jumps: to its first entry and back to its last.
    const auto historyJump = [&](bool toFirst) {
        auto* tree = w.historyComponent->findChild<QTreeWidget*>();
        if (!tree || tree->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem* item = tree->topLevelItem(toFirst ? 0 : tree->topLevelItemCount() - 1);
        while (!toFirst && item->childCount() > 0)
            item = item->child(item->childCount() - 1);
        tree->setCurrentItem(item);
    };
    measure(w, "history jump to first", [&] { historyJump(true); });
    measure(w, "history jump to last", [&] { historyJump(false); });
    measure(w, "background colour", [&] { w.btnPopupColor->SetButtonColor(QColor(30, 60, 200)); });
    measure(w, "view mode 0 again", [&] { w.switchViewMode(0); });
    measure(w, "zoom 1:1 for pan", [&] { QMetaObject::invokeMethod(&w, "zoomScaleToOne"); });
    measure(w, "pan", [&] {
        w.ToggleToolForce(Tavno::DataUtils::ToolHand);
        QWidget* viewport = w.mainView->MasterViewport();
        const QPoint from = viewport->rect().center();
        QTest::mouseMove(viewport, from);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 40; ++i) {
            QMouseEvent move(QEvent::MouseMove, from + QPoint(i * 12, i * 8), Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(480, 320));
    });
    measure(w, "zoom fit after pan", [&] { QMetaObject::invokeMethod(&w, "zoomFitToView"); });
    measure(w, "preferences open and cancel", [&] {
        QTimer::singleShot(0, [] {
            (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 20000);
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        w.showOption();
    });
    if (application) {
        measure(w, "language switch", [&] { application->switchLanguage(QStringLiteral("de")); });
        measure(w, "language switch back", [&] { application->switchLanguage(QStringLiteral("en")); });
    }

    measure(w, "save png", [&] { saveAs(w, folder + QStringLiteral("/out.png"), false); });
    measure(w, "save jpeg", [&] { saveAs(w, folder + QStringLiteral("/out.jpg"), false); });
    measure(w, "save tiff", [&] { saveAs(w, folder + QStringLiteral("/out.tif"), false); });
    measure(w, "save bmp", [&] { saveAs(w, folder + QStringLiteral("/out.bmp"), false); });
    measure(w, "save project", [&] { saveAs(w, folder + QStringLiteral("/out.tavno"), true); });

    const auto pageOk = [&](QDialogButtonBox* box) {
        if (QPushButton* ok = box ? box->button(QDialogButtonBox::Ok) : nullptr)
            ok->click();
    };
    measure(w, "refine edge page open", [&] {
        w.btnRefine->click();
        (void)QTest::qWaitFor([&] { return w.refineEdgePanel && w.refineEdgePanel->idle(); }, 600000);
    });
    measure(w, "refine edge preview", [&] {
        Tavno::GUI::ParamDbl* feather = w.refineEdgePanel->form()->vFeather;
        feather->setValue(6.0);
        QMetaObject::invokeMethod(feather, "defferedValueChanged", Q_ARG(double, feather->value()));
        (void)QTest::qWaitFor([&] { return w.refineEdgePanel->idle(); }, 600000);
    });
    measure(w, "refine edge OK at once", [&] {
        Tavno::GUI::ParamDbl* feather = w.refineEdgePanel->form()->vFeather;
        feather->setValue(12.0);
        QMetaObject::invokeMethod(feather, "defferedValueChanged", Q_ARG(double, feather->value()));
        QCoreApplication::processEvents();
        pageOk(w.refineEdgePanel->form()->btnBox);
    });
    measure(w, "undo refine edge", [&] { QMetaObject::invokeMethod(&w, "undo"); });
    measure(w, "chroma key page open", [&] {
        w.btnChroma->click();
        (void)QTest::qWaitFor([&] { return w.chromaKeyPanel && w.chromaKeyPanel->idle(); }, 600000);
    });
    measure(w, "chroma key preview", [&] {
        w.chromaKeyPanel->keyButtons[0]->SetButtonColor(QColor(40, 120, 90));
        (void)QTest::qWaitFor([&] { return w.chromaKeyPanel->idle(); }, 600000);
    });
    measure(w, "chroma key OK at once", [&] {
        w.chromaKeyPanel->keyButtons[0]->SetButtonColor(QColor(60, 130, 100));
        QCoreApplication::processEvents();
        pageOk(w.chromaKeyPanel->form()->btnBox);
    });
    measure(w, "undo chroma key", [&] { QMetaObject::invokeMethod(&w, "undo"); });
    measure(w, "print page open", [&] { w.btnPrint->click(); });
    measure(w, "print page close", [&] {
        if (w.printPanel)
            cancelPage(w.printPanel);
        QMetaObject::invokeMethod(&w, "my_PrintDlg_closed");
    });

    // Cancelling: the progress strip's button pressed once the work has begun; the time from
    // the press until the worker has ended, and the window's state after it.
    const auto cancelLatency = [&](const char* what, Tavno::Document::EvalProgressBar* bar, QThread* worker,
                                   const std::function<void()>& start) {
        measure(w, what, [&] {
            start();
            (void)QTest::qWaitFor([&] { return w.mainView->ProgressWidget() != nullptr || !worker->isRunning(); }, 60000);
            QTest::qWait(150);
            QElapsedTimer pressed;
            pressed.start();
            const bool running = worker->isRunning();
            bar->buttonClick();
            (void)QTest::qWaitFor([&] { return !worker->isRunning(); }, 600000);
            std::printf("  %-30s %s, ended %.1f ms after the press\n", what, running ? "running" : "already ended",
                        double(pressed.nsecsElapsed()) / 1e6);
        });
    };
    cancelLatency("open tiff cancelled", w.fileProgressBar, w.loadThread, [&] {
        w.workSpace.ClearChangedStatus(w.currentFileName);
        w.loadImage(tif, false);
    });
    cancelLatency("save project cancelled", w.fileProgressBar, w.saveThread, [&] {
        ShellTest::ScriptedSaveDialog::target = folder + QStringLiteral("/cancelled.tavno");
        w.saveImage(true);
    });
    std::printf("  cancelled project file left: %s\n",
                QFileInfo::exists(folder + QStringLiteral("/cancelled.tavno")) ? "yes" : "no");
    cancelLatency("process run cancelled", w.calcProgressBar, w.calcThread, [&] { w.btnRun->click(); });

    // A project with more layers (three copies of the foreground, or --copies), saved, opened as a project
    // and as an image (merged on the load thread).
    measure(w, "copy layers and save project", [&] {
        const unsigned foreground = w.dataUtils.idForeground;
        w.workSpace.BeginTransaction(QStringLiteral("Copies"), QString(), Doc::bmEdit);
        for (int i = 0; i < copies; ++i) {
            Doc::ActiveLayers one;
            one.SetSingleActiveLayer(foreground);
            w.workSpace.Duplicate(w.workSpace.GetDocument(), one,
                                 Tavno::Detail::PointT<int>(40 * (i % 10 + 1), 30 * (i % 10 + 1)));
        }
        w.workSpace.SetSingleActiveLayer(foreground);
        w.workSpace.Commit();
        settle(w);
        saveAs(w, folder + QStringLiteral("/layered.tavno"), true);
    });
    measure(w, "open layered project", [&] { openFile(w, folder + QStringLiteral("/layered.tavno"), true); });
    measure(w, "zoom 1:1 layered", [&] { QMetaObject::invokeMethod(&w, "zoomScaleToOne"); });
    measure(w, "zoom fit layered", [&] { QMetaObject::invokeMethod(&w, "zoomFitToView"); });
    measure(w, "undo layered", [&] { QMetaObject::invokeMethod(&w, "undo"); });
    measure(w, "open layered as image", [&] { openFile(w, folder + QStringLiteral("/layered.tavno"), false); });

    measure(w, "open project", [&] { openFile(w, folder + QStringLiteral("/out.tavno"), true); });
    measure(w, "undo after project", [&] { QMetaObject::invokeMethod(&w, "undo"); });
    measure(w, "open png over project", [&] { openFile(w, png, false); });
    measure(w, "close", [&] {
        w.workSpace.ClearChangedStatus(w.currentFileName);
        w.close();
    });
}

} // namespace

int main(int argc, char** argv)
{
    int width = 6000, height = 4000;
    QString folder = QDir::tempPath() + QStringLiteral("/mattecore-stall");
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) == 2)
            continue;
        if (std::sscanf(argv[i], "--copies=%d", &copies) == 1) {
            copies = std::clamp(copies, 0, 100);
            continue;
        }
        if (std::strncmp(argv[i], "--only=", 7) == 0) {
            only = QString::fromLocal8Bit(argv[i] + 7);
            continue;
        }
        if (std::strncmp(argv[i], "--folder=", 9) == 0) {
            folder = QString::fromLocal8Bit(argv[i] + 9);
            continue;
        }
    }
    QDir().mkpath(folder);
    int count = 1;
    rest.push_back(nullptr);
    return Tavno::runMattecore(count, rest.data(), [&](TavnoApplication& app, PluginUI& window) {
        application = &app;
        QTimer::singleShot(0, &window, [&] { probe(window, folder, width, height); });
    });
}
