// The main window at the edges of its life and as a whole: what it stores when it goes and how
// the next window starts from that, the window-wide events (hints, style changes, file-open
// requests, a double click on the empty image area, the recent-files menus), open requests
// while work runs, the application-wide filter (colour picking, the background-colour popup),
// and the history panel inside the window.
#include "WindowFixture.h"
#include "ScriptedOpenDialog.h"
#include "DiscScene.h"
#include "ScriptedSaveDialog.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/PluginUI.h"
#include "app/SettingsStore.h"
#include "app/progressObject.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/DataExchange.h"
#include "document/history/UndoRedo.h"
#include "document/history/UndoRedoTree.h"
#include "document/ui/HistoryComponent.h"
#include "engine/CalcThread.h"
#include "formats/FormatUiHooks.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "view/window/WorkSpaceViewLink.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/TavnoParam.h"
#include "widgets/colorButton.h"

#include "ui_HistoryComponent.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileOpenEvent>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;
using Tavno::GUI::HistoryComponent;

using ShellTest::ScriptedOpenDialog;

// A plain function, since the factory registration takes function pointers. Every call builds a
// fresh dialog and keeps no pointer to it, so its lifetime is up to the receiver.
FF::ISaveFileDialog* makeSaveDialog(const FF::SaveDialogRequest& request)
{
    return new ShellTest::ScriptedSaveDialog(request);
}

// Records the events of chosen types that reach an object (after the application's filters).
class EventLog : public QObject {
public:
    // Qt runs the application's filters before those of the object, so an event that the window's
    // application-wide filter swallows never shows up in `seen`. The tests rely on that to tell a
    // swallowed event from one that arrived.
    EventLog(QObject* target, std::set<QEvent::Type> types) : m_Types(std::move(types)) { target->installEventFilter(this); }
    // Fields that do not apply to an event keep these defaults: a mouse press has key 0, and a key
    // press has a null position and no button.
    struct Seen {
        QEvent::Type type = QEvent::None;
        int key = 0;
        QPoint pos;
        Qt::MouseButton button = Qt::NoButton;
        // True only for events that come from the window system; one sent by the program with
        // sendEvent reads false.
        bool spontaneous = false;
    };
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!m_Types.count(e->type()))
            return false;
        Seen s;
        s.type = e->type();
        s.spontaneous = e->spontaneous();
        // The casts hold only for these event types, so the type has to be tested first.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            s.key = static_cast<QKeyEvent*>(e)->key();
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            s.pos = static_cast<QMouseEvent*>(e)->pos();
            s.button = static_cast<QMouseEvent*>(e)->button();
        }
        seen.push_back(s);
        // False lets the event go on to the target, so logging does not change what the widget
        // does.
        return false;
    }

private:
    std::set<QEvent::Type> m_Types;
};

// Takes every mouse press and release of one widget, so that they reach no parent.
class EventStopper : public QObject {
public:
    // The filter goes away with this object, so a stopper on the stack works for the rest of its
    // scope only.
    explicit EventStopper(QObject* target) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Qt offers a press that a widget ignores to its parent, and runs the application filters
        // again for that parent. Returning true ends this at the first widget. Double clicks are
        // not covered.
        return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
    }
};

// Each test calls start() itself instead of finding a window ready, so that it can prepare the
// settings first or run several windows in turn on the same store.
class Lifecycle : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
        // The dialogs' script is static and outlives a test; without this reset, a count or a file
        // name left by the previous test would leak into this one.
        ScriptedOpenDialog::reset();
        ShellTest::ScriptedSaveDialog::target.clear();
        FF::SetFileDialogFactories(&ScriptedOpenDialog::make, &makeSaveDialog);
    }
    void TearDown() override
    {
        // The factories are set for the whole process, so they are taken back here, before the
        // base class tears down, and do not reach a test outside this fixture.
        FF::SetFileDialogFactories(nullptr, nullptr);
        WindowFixture::TearDown();
    }
    // The new window is built before the assignment destroys one still held in m_Window. A test
    // that wants the next window to read what the last one stored must therefore call end() first.
    PluginUI& start(bool show = true, bool resize = true)
    {
        m_Window = std::make_unique<PluginUI>(nullptr);
        // Passing false keeps the size the window gave itself from the stored state; resizing here
        // would overwrite the value under test.
        if (resize)
            m_Window->resize(1000, 700);
        if (show) {
            m_Window->show();
            // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
            // this method returns a reference.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_Window.get(), TestSupport::kWaitMs));
        }
        return *m_Window;
    }
    // Destroying the window is what makes it write its state, so stored values are checked after
    // this call, not before.
    void end() { m_Window.reset(); }
    // The settings belong to the session's application and not to the window, so they can be
    // filled before a window exists and read after it is gone.
    QSettings& store() { return m_Session->app().settings(); }
    QVariant stored(const QString& key) { return store().value(key); }
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    // Writes a test image with a pattern that differs between neighbouring pixels, and returns its
    // path. The masks wrap each channel into 0 to 255: pixel (40, 60) gets red 280 & 255 = 24,
    // green 300 & 255 = 44 and blue 300 & 255 = 44.
    QString picture(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
        EXPECT_TRUE(image.save(path(name)));
        return path(name);
    }
    // Returns true only when the request was accepted and fileOpened then arrived in time. A
    // refused request gives false at once, without waiting.
    bool open(const QString& file)
    {
        // The spy has to exist before the load starts, or a signal sent early would be missed and
        // the wait would run into its timeout.
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(file, false) && opened.wait(ShellTest::kLargeOpenMs);
    }
    // Waits until no file thread runs and the window took the outcome.
    bool settle()
    {
        // qWaitFor keeps processing events while it polls, which lets the window handle what its
        // threads report. Stopped threads alone are not enough: the enabled top panel is the sign
        // that the window has dealt with the result.
        return QTest::qWaitFor(
            [&] {
                return !w().loadThread->isRunning() && !w().saveThread->isRunning() && !w().calcThread->isRunning() &&
                       w().serviceTopPanel->isEnabled();
            },
            60000);
    }

    // Lives as long as the fixture object, thus past TearDown, so the files are still there while
    // the window is being closed.
    QTemporaryDir m_Dir;
};

// ---- stored state -------------------------------------------------------------------------

TEST_F(Lifecycle, a_window_that_goes_stores_its_state_and_the_next_window_starts_from_it)
{
    // Left-overs of an earlier, longer tool list, and a rolling top bar.
    store().setValue(QStringLiteral("Mode1/Tool19/penSize"), 5);
    store().setValue(QStringLiteral("Mode2/stray"), 1);
    store().setValue(QStringLiteral("Topbar/LockPanel"), false);

    // Never shown: the panel expansion is read on the first show of the process only, which
    // the second window gets.
    start(false);
    // The size differs from the 1000 x 700 that start() sets by default, so finding it again in
    // the second window proves that it came from the store.
    w().setGeometry(120, 90, 1111, 777);
    w().backgroundColor = QColor(10, 20, 30);
    w().topRollup->setExpanded(false);
    // Clicked rather than set as a flag, so that the button and isExpress change together; both
    // are checked in the second window.
    w().btnAuto->click();
    ASSERT_TRUE(w().isExpress);
    w().boxNavigator->setExpanded(false, false);
    // One box is open and the other three are closed, so a window that gave every box the same
    // state would fail.
    w().boxHistory->setExpanded(true, false);
    w().boxToolParams->setExpanded(false, false);
    w().boxRunOptions->setExpanded(false, false);
    w().ap_AlphaBlur->setIntValue(9);
    // The active keep pencil holds newer values than its entry; the size limit is the tool's.
    ASSERT_TRUE(w().toolLists[0].entries[0].active);
    // These go to the tool and not to the entry's parameter map. The stored 37 and 321 can thus
    // only come from the live tool, which shows that saving asks it for the active entry.
    w().strokeTool.setMaxSize(321);
    w().strokeTool.setPenSize(37);
    // An inactive entry keeps what its map holds.
    ASSERT_FALSE(w().toolLists[1].entries[1].active);
    // Keys count from 1 while the vectors count from 0, so this value, list 1 and entry 1, is
    // expected under Mode2/Tool2/threshold.
    w().toolLists[1].entries[1].params[QStringLiteral("threshold")] = 33;
    // The built-in limit is noted for the second window, which must come up with it although 321
    // was stored. The check that the two differ keeps that comparison meaningful.
    const int builtInMax = w().toolLists[0].entries[0].defaultParams.at(QStringLiteral("maxSize")).toInt();
    ASSERT_NE(builtInMax, 321);
    // Absent here and present after end(), so it is the closing window that writes this key.
    ASSERT_FALSE(store().contains(QStringLiteral("splitModeNum")));
    end();

    EXPECT_EQ(stored(QStringLiteral("BackgroundColor")).value<QColor>(), QColor(10, 20, 30));
    EXPECT_FALSE(stored(QStringLiteral("Topbar/isExpanded")).toBool());
    EXPECT_TRUE(stored(QStringLiteral("isExpress")).toBool());
    EXPECT_EQ(stored(QStringLiteral("Step1/alphaBlur")).toInt(), 9);
    EXPECT_EQ(stored(QStringLiteral("Mode1/Tool1/penSize")).toInt(), 37);
    EXPECT_EQ(stored(QStringLiteral("Mode1/Tool1/maxSize")).toInt(), 321);
    EXPECT_EQ(stored(QStringLiteral("Mode2/Tool2/threshold")).toInt(), 33);
    // Both left-overs must be gone: the closing window clears old entries of the mode groups and
    // does not just write over the keys it still uses.
    EXPECT_FALSE(store().contains(QStringLiteral("Mode1/Tool19/penSize")));
    EXPECT_FALSE(store().contains(QStringLiteral("Mode2/stray")));
    EXPECT_TRUE(store().contains(QStringLiteral("splitModeNum")));
    // "active" for every entry; the hand and zoom store nothing else.
    struct Active {
        const char* group;
        bool active;
    };
    for (const Active& a : {Active{"Mode1/Tool1", true}, Active{"Mode1/Tool2", false}, Active{"Mode1/Tool5", false},
                            Active{"Mode2/Tool1", true}, Active{"Mode2/Tool6", false}, Active{"Mode2/Tool11", false}}) {
        SCOPED_TRACE(a.group);
        ASSERT_TRUE(store().contains(QLatin1String(a.group) + QStringLiteral("/active")));
        EXPECT_EQ(stored(QLatin1String(a.group) + QStringLiteral("/active")).toBool(), a.active);
    }
    // While the group is open, every key used on this shared settings object gets its prefix, so
    // endGroup must be reached. The check in between is an EXPECT, which does not leave the test
    // when it fails.
    store().beginGroup(QStringLiteral("Mode1/Tool5"));
    EXPECT_EQ(store().childKeys(), QStringList{QStringLiteral("active")});
    store().endGroup();

    // The next window, at the stored size.
    start(true, false);
    // Only the size is compared; the position set above is not, as a window manager may place a
    // shown window elsewhere.
    EXPECT_EQ(w().size(), QSize(1111, 777));
    EXPECT_EQ(w().backgroundColor, QColor(10, 20, 30));
    EXPECT_FALSE(w().topRollup->isExpanded());
    EXPECT_TRUE(w().isExpress);
    EXPECT_TRUE(w().btnAuto->isChecked());
    EXPECT_FALSE(w().boxNavigator->isExpanded());
    EXPECT_TRUE(w().boxHistory->isExpanded());
    EXPECT_FALSE(w().boxToolParams->isExpanded());
    EXPECT_FALSE(w().boxRunOptions->isExpanded());
    EXPECT_EQ(w().ap_AlphaBlur->intValue(), 9);
    EXPECT_EQ(w().toolLists[0].entries[0].params.at(QStringLiteral("penSize")).toInt(), 37);
    // The pen size comes back from the store but the limit does not: the stored 321 is passed over
    // for the built-in value, both in the entry and in the tool.
    EXPECT_EQ(w().toolLists[0].entries[0].params.at(QStringLiteral("maxSize")).toInt(), builtInMax);
    EXPECT_EQ(w().strokeTool.MaxSize(), builtInMax);
    EXPECT_EQ(w().toolLists[1].entries[1].params.at(QStringLiteral("threshold")).toInt(), 33);
}

// Entering the modal mode collapses both boxes. Storing what is visible at that moment would write
// false twice, and the next window would start with boxes closed that the user had left open.
TEST_F(Lifecycle, in_the_modal_mode_the_stored_box_states_are_those_from_before_it)
{
    struct Case {
        bool history, toolParams, modal;
    };
    // The last case stays out of the modal mode and shows that the plain state is stored as it is.
    const Case cases[] = {
        {true, false, true},
        {false, true, true},
        {true, true, true},
        {false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "history " << c.history << ", tool " << c.toolParams << ", modal " << c.modal);
        // Each pass starts from what the previous one stored, so both boxes are set explicitly
        // before anything is checked.
        start(false);
        w().boxHistory->setExpanded(c.history, false);
        w().boxToolParams->setExpanded(c.toolParams, false);
        if (c.modal) {
            w().turnModalMode(true, false, w().btnRefine);
            // Without these two checks a modal mode that left the boxes alone would pass the test
            // for the wrong reason.
            ASSERT_FALSE(w().boxHistory->isExpanded());
            ASSERT_FALSE(w().boxToolParams->isExpanded());
        }
        // The window goes while the modal mode is still on; leaving it first could put the boxes
        // back and hide the case.
        end();
        EXPECT_EQ(stored(QStringLiteral("boxHistExpanded")).toBool(), c.history);
        EXPECT_EQ(stored(QStringLiteral("boxToolExpanded")).toBool(), c.toolParams);
    }
}

// ---- window events ------------------------------------------------------------------------

TEST_F(Lifecycle, a_status_tip_is_shown_in_both_hint_fields_in_white_and_an_empty_one_keeps_them)
{
    start();
    struct Case {
        const char* what;
        QString tip;
        const char* shownText; // null: the fields keep what they showed
        bool titleInWhite;
    };
    // The order matters, since the empty tip is compared with what the case before it left, "A and
    // B". The last case spells the tag in lower case and keeps its colour: the match on the hint
    // colour is case-sensitive.
    const Case cases[] = {
        {"a hint", QStringLiteral("<FONT COLOR=\"#18115A\"><b>Title one</b></FONT><br>body"), "Title one", true},
        {"two titles", QStringLiteral("<FONT COLOR=\"#18115A\">A</FONT> and <FONT COLOR=\"#18115A\">B</FONT>"), "A and B",
         true},
        {"empty", QString(), nullptr, true},
        {"other case is not the hint colour", QStringLiteral("<font color=\"#18115A\">Lower</font>"), "Lower", false},
    };
    QString before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStatusTipEvent tip(c.tip);
        EXPECT_TRUE(QApplication::sendEvent(&w(), &tip));
        // With no text of its own, a case expects the text that was read from the field after the
        // previous tip.
        const QString expected = c.shownText ? QString::fromUtf8(c.shownText) : before;
        for (QTextEdit* field : {w().PLtextInfo, w().PLtextInfo2}) {
            EXPECT_TRUE(field->toPlainText().contains(expected)) << field->toPlainText().toStdString();
            // The field writes its own HTML from the parsed document, so the check looks for the
            // colour value in lower case and not for the tag that was sent.
            const QString html = field->toHtml().toLower();
            // The hint colour must be gone exactly when the title turns white. With two titles,
            // one left unreplaced would still be found here.
            EXPECT_EQ(html.contains(QStringLiteral("#18115a")), !c.titleInWhite) << html.toStdString();
            if (c.titleInWhite)
                EXPECT_TRUE(html.contains(QStringLiteral("#ffffff"))) << html.toStdString();
        }
        before = w().PLtextInfo->toPlainText();
    }
}

TEST_F(Lifecycle, a_style_change_of_the_window_is_announced_to_the_application)
{
    start();
    // Watches the application object, not the window, because that is where the announcement is
    // made.
    QSignalSpy announced(&m_Session->app(), &TavnoApplication::styleChanged);
    QEvent change(QEvent::StyleChange);
    EXPECT_TRUE(QApplication::sendEvent(&w(), &change));
    EXPECT_EQ(announced.count(), 1);
    // A child's own style change is not the window's.
    QEvent childChange(QEvent::StyleChange);
    // The count has to stay at 1; announcing children's changes too would send one signal per
    // widget whenever the style changes.
    QApplication::sendEvent(w().btnRun, &childChange);
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(Lifecycle, a_file_open_request_opens_the_file_even_over_an_open_document_and_an_empty_one_is_passed_on)
{
    start();
    const QString first = picture(QStringLiteral("first.png"), 24, 16);
    const QString second = picture(QStringLiteral("second.png"), 18, 30);
    ASSERT_TRUE(open(first));
    // Created after the first file is open, so the wait below can only be ended by the second one.
    QSignalSpy opened(&w(), &PluginUI::fileOpened);
    QFileOpenEvent request(second);
    EXPECT_TRUE(QApplication::sendEvent(&w(), &request));
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    EXPECT_EQ(w().currentFileName, QStringLiteral("second.png"));
    // The width tells the pictures apart: 18 belongs to the second file, 24 to the first.
    EXPECT_EQ(w().workSpace.GetDocument()->GetSize().width, 18);

    // What sendEvent returns is not checked here, only that the empty request has no effect: no
    // dialog, no load and the same document as before.
    QFileOpenEvent empty{QString()};
    QApplication::sendEvent(&w(), &empty);
    QCoreApplication::processEvents();
    EXPECT_EQ(ScriptedOpenDialog::shown, 0);
    EXPECT_FALSE(w().loadThread->isRunning());
    EXPECT_EQ(w().currentFileName, QStringLiteral("second.png"));
}

TEST_F(Lifecycle, a_double_click_on_the_empty_image_area_or_navigator_asks_for_a_file)
{
    start();
    // Handles pending show and layout events first, as the click points are computed from the
    // widgets' current sizes.
    QCoreApplication::processEvents();
    // Sends the double-click event alone, without the presses and releases of a real one, so
    // whatever happens comes from this one event.
    auto doubleClick = [](QWidget* target) {
        const QPoint at(target->width() / 2, target->height() / 2);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &click);
    };
    struct Case {
        const char* what;
        QWidget* target;
        bool asks;
    };
    // The hint area is the counter-check: a double click inside the window but off the two views
    // must not ask.
    const Case empty[] = {
        {"image view", w().mainView->ActiveViewport(), true},
        {"navigator", w().mainNavigator->Viewport(), true},
        {"the hint area", w().frameHints, false},
    };
    for (const Case& c : empty) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.target && c.target->isVisible());
        // The counter adds up over dialogs, so it goes back to 0 for each case to be compared with
        // 1 or 0.
        ScriptedOpenDialog::shown = 0;
        doubleClick(c.target);
        EXPECT_EQ(ScriptedOpenDialog::shown, c.asks ? 1 : 0);
    }
    // The scripted choice is opened.
    ScriptedOpenDialog::names = QStringList{picture(QStringLiteral("chosen.png"), 20, 12)};
    QSignalSpy opened(&w(), &PluginUI::fileOpened);
    doubleClick(w().mainView->ActiveViewport());
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    EXPECT_EQ(w().currentFileName, QStringLiteral("chosen.png"));
    // With a document the view's double click is the view's own.
    ScriptedOpenDialog::shown = 0;
    doubleClick(w().mainView->ActiveViewport());
    doubleClick(w().mainNavigator->Viewport());
    EXPECT_EQ(ScriptedOpenDialog::shown, 0);
}

TEST_F(Lifecycle, the_open_buttons_offer_the_recent_files_on_a_right_click)
{
    const QString image = picture(QStringLiteral("recent.png"), 8, 8);
    // Only a path; no such file is written. The menus are compared by the text of their entries
    // and nothing is opened from them.
    const QString project = path(QStringLiteral("recent.tavno"));
    start();
    // The request as the button passes it on to the window, or as the window gets it over a
    // button that does not take events.
    // Which menu was asked to show is taken from its aboutToShow: whether the popup then gets
    // the pointer grab depends on what else runs on the shared display.
    auto menuOver = [&](QWidget* button, bool toWindow = false) -> QMenu* {
        const QPoint at(button->width() / 2, button->height() / 2);
        // The event's position has to be in the coordinates of whoever receives it, so the
        // button's centre is mapped to the window when the window gets the request.
        QWidget* receiver = toWindow ? static_cast<QWidget*>(&w()) : button;
        QMenu* shown = nullptr;
        // Both menus are watched, so a request that brings up the wrong one is noticed too. The
        // pointer comparisons further down need recentFilesMenu to give the same object for the
        // same argument.
        QMenu* const menus[] = {w().recentFilesMenu(false), w().recentFilesMenu(true)};
        QList<QMetaObject::Connection> watches;
        for (QMenu* menu : menus)
            watches << QObject::connect(menu, &QMenu::aboutToShow, [&shown, menu] { shown = menu; });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, button->mapTo(receiver, at), button->mapToGlobal(at));
        QApplication::sendEvent(receiver, &menuEvent);
        // The handlers hold a reference to the local variable `shown`. Left connected, they would
        // write through it after this lambda has returned, the next time a menu shows.
        for (const QMetaObject::Connection& watch : watches)
            QObject::disconnect(watch);
        // A popup left open could take part in the next request, so both are closed before the
        // following call.
        for (QMenu* menu : menus)
            menu->hide();
        QCoreApplication::processEvents();
        return shown;
    };
    auto texts = [](QMenu* menu) {
        QStringList t;
        for (QAction* a : menu->actions())
            t << a->text();
        return t;
    };

    // Nothing recorded: no menu anywhere.
    EXPECT_EQ(menuOver(w().btnFileLoad), nullptr);
    store().setValue(QStringLiteral("recentFiles"), QStringList{project, image});
    QMenu* images = menuOver(w().btnFileLoad);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images, w().recentFilesMenu(false));
    // The store holds the project first, yet this menu lists the image first: it puts images
    // before projects, while the projects menu leaves images out.
    EXPECT_EQ(texts(images), (QStringList{image, project}));
    QMenu* projects = menuOver(w().btnTavnoLoad);
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects, w().recentFilesMenu(true));
    EXPECT_EQ(texts(projects), QStringList{project});
    // Elsewhere on the top bar, or over a disabled open button: nothing.
    EXPECT_EQ(menuOver(w().btnTavnoSave), nullptr);
    for (QToolButton* button : {w().btnFileLoad, w().btnTavnoLoad}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The enabled button must give a menu by this route first; otherwise the null results
        // below would say nothing about the disabled state.
        ASSERT_NE(menuOver(button, true), nullptr);
        button->setEnabled(false);
        EXPECT_EQ(menuOver(button), nullptr);
        EXPECT_EQ(menuOver(button, true), nullptr);
        // Needed for the checks after the loop too: with btnTavnoLoad still disabled, its missing
        // menu would prove nothing about an empty list.
        button->setEnabled(true);
    }
    // Only images recorded: the projects menu is empty and not shown.
    store().setValue(QStringLiteral("recentFiles"), QStringList{image});
    EXPECT_EQ(menuOver(w().btnTavnoLoad), nullptr);
    EXPECT_NE(menuOver(w().btnFileLoad), nullptr);
}

// ---- open requests while work runs ---------------------------------------------------------

TEST_F(Lifecycle, open_requests_while_a_load_save_or_run_goes_on_are_ignored)
{
    start();
    // Large enough, at 9.7 million pixels, that loading and saving should still be going on when
    // the requests come.
    const QString big = picture(QStringLiteral("big.png"), 3600, 2700);
    const QString other = picture(QStringLiteral("other.png"), 20, 20);
    const RunTest::DiscScene scene(1200, 900);
    {
        const QImage disc = scene.picture();
        ASSERT_TRUE(disc.save(path(QStringLiteral("disc.png"))));
    }
    // The requests: a named file, the dialog, and the file-open event.
    auto requestsAreIgnored = [&](QThread* busy, const QString& expectedLoadPath) {
        // Everything below means something only while the thread is busy. A failing ASSERT leaves
        // just this lambda, and the test body continues after the call.
        ASSERT_TRUE(busy->isRunning()) << "the work ended before the requests";
        EXPECT_FALSE(w().loadImage(other, false));
        EXPECT_FALSE(w().loadImage(QString(), false));
        EXPECT_FALSE(w().loadImage(QString(), true));
        QFileOpenEvent request(other);
        QApplication::sendEvent(&w(), &request);
        EXPECT_EQ(ScriptedOpenDialog::shown, 0);
        EXPECT_FALSE(w().fileProgress->isCancelled());
        // The stored path is still that of the running work, so a refused request must return
        // before it records its own file.
        EXPECT_EQ(SettingsStore()->value(QStringLiteral("currentLoadPath")).toString(), expectedLoadPath);
        // The load thread's file name is left alone as well, so a load in progress keeps its own
        // name.
        EXPECT_NE(w().loadThread->fileName, other);
    };

    {
        SCOPED_TRACE("load");
        QSignalSpy opened(&w(), &PluginUI::fileOpened);
        ASSERT_TRUE(w().loadImage(big, false));
        requestsAreIgnored(w().loadThread, big);
        ASSERT_TRUE(opened.wait(2 * ShellTest::kLargeOpenMs));
        ASSERT_TRUE(settle());
        EXPECT_EQ(w().currentFileName, QStringLiteral("big.png"));
        // One signal for one load: the refused requests were dropped and not queued for later.
        EXPECT_EQ(opened.count(), 1);
    }
    {
        SCOPED_TRACE("save");
        // The scripted dialog has to know its target before the click, because the click is what
        // brings it up.
        ShellTest::ScriptedSaveDialog::target = path(QStringLiteral("big_out.png"));
        w().btnFileSave->click();
        // Saving records its target under the same settings key as loading, so the path expected
        // here is the output file and no longer big.png.
        requestsAreIgnored(w().saveThread, path(QStringLiteral("big_out.png")));
        ASSERT_TRUE(settle());
        EXPECT_TRUE(w().lastSaveSucceeded);
        EXPECT_EQ(w().currentFileName, QStringLiteral("big.png"));
    }
    {
        SCOPED_TRACE("run");
        ASSERT_TRUE(open(path(QStringLiteral("disc.png"))));
        // The scene's strokes are written straight into the indexed channel over the whole image,
        // in place of drawing them, to give the run its input.
        const Tavno::Detail::RectT<int> rect(0, 0, scene.width, scene.height);
        DS::setData(*w().dataUtils.strokesPyramid.channelReadWrite(DS::Indexed), rect, scene.strokes.data(),
                    unsigned(scene.width));
        w().btnRun->click();
        requestsAreIgnored(w().calcThread, path(QStringLiteral("disc.png")));
        // The result of the run does not matter here, so it is cancelled instead of awaited.
        // settle() is still needed after that, for the window to take note that the run has ended.
        w().calcThread->cancelAndWait();
        ASSERT_TRUE(settle());
        EXPECT_EQ(w().currentFileName, QStringLiteral("disc.png"));
    }
}

TEST_F(Lifecycle, closing_while_a_save_runs_lets_the_save_finish_first)
{
    start();
    ASSERT_TRUE(open(picture(QStringLiteral("big.png"), 3600, 2700)));
    const QString target = path(QStringLiteral("out.png"));
    ShellTest::ScriptedSaveDialog::target = target;
    w().btnFileSave->click();
    // If the save were over already, the checks below would pass without closeQuest having waited
    // for anything.
    ASSERT_TRUE(w().saveThread->isRunning());
    // An unchanged image: no question, the window may go once the save has been written.
    EXPECT_TRUE(w().closeQuest());
    EXPECT_FALSE(w().saveThread->isRunning());
    EXPECT_TRUE(w().lastSaveSucceeded);
    // Reading the file back at its full size shows that the image was written out and not cut
    // short by the closing.
    EXPECT_EQ(QImage(target).size(), QSize(3600, 2700));
}

// ---- the application-wide filter -----------------------------------------------------------

TEST_F(Lifecycle, picking_ends_on_escape_which_is_swallowed_and_goes_on_over_modifier_keys)
{
    start();
    ASSERT_TRUE(open(picture(QStringLiteral("pick.png"), 40, 30)));
    QWidget* target = w().treeKeep;
    // The log sits behind the application-wide filter, so an empty log after a key press means
    // that the filter swallowed it.
    EventLog log(target, {QEvent::KeyPress});
    struct Case {
        Qt::Key key;
        bool picking;  // still picking afterwards
        bool reaches;  // the key reaches the widget
    };
    // Three outcomes are told apart: modifier and lock keys pass through and picking goes on,
    // Escape ends it and is swallowed, and an ordinary key such as A ends it but still reaches the
    // widget.
    const Case cases[] = {
        {Qt::Key_Shift, true, true},   {Qt::Key_Control, true, true}, {Qt::Key_Alt, true, true},
        {Qt::Key_Meta, true, true},    {Qt::Key_CapsLock, true, true}, {Qt::Key_NumLock, true, true},
        {Qt::Key_ScrollLock, true, true}, {Qt::Key_Escape, false, false}, {Qt::Key_A, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // Modifier keys leave picking on, so the button is clicked only after a case that ended
        // it.
        if (!w().pickerButton)
            w().btnEyeKeep->click();
        ASSERT_EQ(w().pickerButton, w().btnEyeKeep);
        ASSERT_EQ(w().mainView->Tool(), &w().eyeDropperTool);
        log.seen.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(w().pickerButton != nullptr, c.picking);
        EXPECT_EQ(w().btnEyeKeep->isChecked(), c.picking);
        EXPECT_EQ(log.seen.size(), c.reaches ? 1u : 0u);
        // Besides the button's state, the image must have lost the eyedropper, or the next click
        // on it would still pick a colour.
        if (!c.picking)
            EXPECT_NE(w().mainView->Tool(), &w().eyeDropperTool);
    }
}

TEST_F(Lifecycle, picking_survives_presses_on_the_views_and_pickers_and_ends_elsewhere)
{
    start();
    ASSERT_TRUE(open(picture(QStringLiteral("pick.png"), 40, 30)));
    // The press stops at the widget it is sent to, as on a widget that takes it: what counts
    // is the filter's view of that one widget.
    auto press = [](QWidget* target) {
        EventStopper stopper(target);
        QMouseEvent e(QEvent::MouseButtonPress, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    struct Case {
        const char* what;
        QWidget* target;
        bool picking;
    };
    // Picking goes on over the views, where a colour can be taken, and over the colour controls.
    // Even a direct neighbour of the picking button ends it.
    const Case cases[] = {
        {"navigator", w().mainNavigator, true},
        {"navigator view", w().mainNavigator->Viewport(), true},
        {"image window", w().mainView, true},
        {"the other list's picker", w().btnEyeDrop, true},
        {"a colour button", w().btnPopupColor, true},
        {"the image view", w().mainView->ActiveViewport(), true},
        {"the hint area", w().frameHints, false},
        {"the run button", w().btnRun, false},
        {"the picking button's neighbour", w().btnKeepDel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!w().pickerButton)
            w().btnEyeKeep->click();
        ASSERT_EQ(w().pickerButton, w().btnEyeKeep);
        press(c.target);
        EXPECT_EQ(w().pickerButton != nullptr, c.picking);
    }
    // A double click or a change of activation ends it too.
    for (QEvent::Type type : {QEvent::MouseButtonDblClick, QEvent::ActivationChange}) {
        SCOPED_TRACE(int(type));
        if (!w().pickerButton)
            w().btnEyeKeep->click();
        ASSERT_TRUE(w().pickerButton);
        // Handlers cast an event by its type, so a double click has to be a real QMouseEvent; a
        // bare QEvent of that type would be read past its end.
        if (type == QEvent::MouseButtonDblClick) {
            QMouseEvent e(type, QPoint(2, 2), w().mainNavigator->mapToGlobal(QPoint(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w().mainNavigator, &e);
        } else {
            QEvent e(type);
            QApplication::sendEvent(w().frameHints, &e);
        }
        EXPECT_EQ(w().pickerButton, nullptr);
    }
}

TEST_F(Lifecycle, while_the_brush_panel_picks_its_keys_and_presses_go_to_the_image)
{
    start();
    ASSERT_TRUE(open(picture(QStringLiteral("pick.png"), 40, 30)));
    // The brushes are tools of the manual mode.
    w().btnManual->click();
    w().ToggleToolForce(Tavno::DataUtils::ToolMagicBrush);
    ASSERT_EQ(w().mainView->Tool(), &w().brushTool);
    QWidget* panel = w().brushTool.MakeContextUI();
    ASSERT_TRUE(panel);
    auto* picker = panel->findChild<colorButton*>();
    ASSERT_TRUE(picker);
    // Emits the tool's signal directly in place of clicking the button, so the test covers what
    // the window does with the request.
    emit w().brushTool.pickerClicked(picker);
    ASSERT_EQ(w().pickerButton, picker);
    ASSERT_EQ(w().mainView->Tool(), &w().eyeDropperTool);

    QWidget* viewport = w().mainView->ActiveViewport();
    ASSERT_TRUE(viewport);
    // Two logs, one on each side: an event that is redirected must appear at the image and be
    // missing at the panel.
    EventLog onImage(viewport, {QEvent::KeyPress, QEvent::MouseButtonPress});
    EventLog onPanel(panel, {QEvent::KeyPress, QEvent::MouseButtonPress});
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(panel, &shift);
    // The same screen point is expressed in the panel's coordinates for the event. Only a filter
    // that maps it back through the screen position gives the image its (17, 11); handing on the
    // panel's local position would not.
    const QPoint onScreen = viewport->mapToGlobal(QPoint(17, 11));
    QMouseEvent pressed(QEvent::MouseButtonPress, panel->mapFromGlobal(onScreen), onScreen, Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &pressed);

    EXPECT_TRUE(onPanel.seen.empty());
    ASSERT_EQ(onImage.seen.size(), 2u);
    EXPECT_EQ(onImage.seen[0].type, QEvent::KeyPress);
    EXPECT_EQ(onImage.seen[0].key, int(Qt::Key_Shift));
    EXPECT_EQ(onImage.seen[1].type, QEvent::MouseButtonPress);
    EXPECT_EQ(onImage.seen[1].pos, QPoint(17, 11));
    EXPECT_EQ(onImage.seen[1].button, Qt::LeftButton);
    // The image receives an event sent by the program, not the window system's own, hence false.
    EXPECT_FALSE(onImage.seen[1].spontaneous);
    // Not while another tool is on the image: then the panel gets its events.
    w().pickerReset();
    emit w().brushTool.pickerClicked(picker);
    // The picker is active but the brush is back on the image. Redirecting thus depends on the
    // image's current tool, not on the picker button alone.
    w().mainView->SetTool(&w().brushTool);
    onImage.seen.clear();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(panel, &again);
    // This log was never cleared, but it was empty up to here, so its single entry is the key just
    // sent.
    EXPECT_EQ(onPanel.seen.size(), 1u);
    EXPECT_TRUE(onImage.seen.empty());
}

TEST_F(Lifecycle, the_background_colour_popup_shows_beside_the_colour_mode_button_and_hides_elsewhere)
{
    start();
    QToolButton* colourMode = w().viewModeButtons[1];
    colorButton* popup = w().btnPopupColor;
    // Enter events are made by hand, so the test does not depend on where the real pointer is.
    auto enter = [](QWidget* target) {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(target->mapToGlobal(QPoint(1, 1))));
        QApplication::sendEvent(target, &e);
    };
    ASSERT_FALSE(popup->isVisible());
    enter(colourMode);
    ASSERT_TRUE(popup->isVisible());
    const QPoint corner = colourMode->mapToGlobal(QPoint(0, 0));
    // The popup ends 4 pixels left of the button and is centred on it vertically. With the button
    // at (500, 200) and 30 high, a popup of 60 x 50 goes to x = 500 - 60 - 4 = 436 and y = 200 -
    // 20 / 2 = 190.
    const QPoint expected(corner.x() - popup->width() - 4, corner.y() - (popup->height() - colourMode->height()) / 2);
    EXPECT_EQ(popup->pos(), expected);
    // Entering it again while shown leaves it where it is.
    popup->move(expected + QPoint(30, 30));
    enter(colourMode);
    EXPECT_EQ(popup->pos(), expected + QPoint(30, 30));

    struct Case {
        const char* what;
        QWidget* target;
        bool keeps;
    };
    // The popup stays while the pointer is on it, on the image or on the window's background,
    // which it may cross on its way from the button; entering another control hides it.
    const Case cases[] = {
        {"the popup", popup, true},
        {"the image window", w().mainView, true},
        {"its viewport", w().mainView->ActiveViewport(), true},
        {"the window", &w(), true},
        {"the central widget", w().Ui_PluginUIClass::centralWidget, true},
        {"the other mode buttons", w().viewModeButtons[2], false},
        {"a top-bar button", w().btnRun, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that hid the popup is followed by a new entry of the mode button, so that each
        // case starts with it shown.
        if (popup->isHidden())
            enter(colourMode);
        ASSERT_TRUE(popup->isVisible());
        enter(c.target);
        EXPECT_EQ(popup->isVisible(), c.keeps);
    }
    // Losing the activation hides it; an activation change while the window is active does not.
    if (popup->isHidden())
        enter(colourMode);
    QApplication::setActiveWindow(&w());
    QEvent activation(QEvent::ActivationChange);
    // Whether the window really becomes active depends on the display the test runs on, so this
    // half is checked only if it did.
    if (w().isActiveWindow()) {
        QApplication::sendEvent(w().frameHints, &activation);
        EXPECT_TRUE(popup->isVisible());
    }
    QApplication::setActiveWindow(nullptr);
    ASSERT_FALSE(w().isActiveWindow());
    QEvent lost(QEvent::ActivationChange);
    // Sent to an unrelated child widget: the filter sees the whole application's events and
    // decides by whether the window is active, not by who received the change.
    QApplication::sendEvent(w().frameHints, &lost);
    EXPECT_FALSE(popup->isVisible());
}

// ---- the history panel in the window ---------------------------------------------------------

TEST_F(Lifecycle, the_history_panel_shows_the_windows_steps_folds_equal_ones_and_follows_undo)
{
    start();
    HistoryComponent* panel = w().historyComponent;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisibleTo(&w()));
    // The panel has its height before any document is open, while the tree below is still empty.
    EXPECT_EQ(w().historyAndLabel->height(), 250);
    EXPECT_FALSE(panel->GetUiButton(HistoryComponent::bnNewDocument)->isVisibleTo(panel));
    EXPECT_FALSE(panel->GetUiButton(HistoryComponent::bnEndGroup)->isVisibleTo(panel));
    EXPECT_TRUE(panel->GetUiButton(HistoryComponent::bnDelete)->isVisibleTo(panel));
    QTreeWidget* tree = panel->form()->treeHistory;
    EXPECT_EQ(tree->topLevelItemCount(), 0);

    ASSERT_TRUE(open(picture(QStringLiteral("history.png"), 64, 48)));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // Five small strokes of the erase brush (a tool of the manual mode) on fresh places of the
    // image, each its own step.
    w().btnManual->click();
    w().ToggleToolForce(Tavno::DataUtils::ToolEraseOpacityBrush);
    ASSERT_EQ(w().mainView->Tool(), &w().brushTool);
    w().brushTool.setPenSize(4);
    QWidget* viewport = w().mainView->ActiveViewport();
    // One spy for all strokes, made before the first, so stroke i is done when its count reaches i
    // + 1.
    QSignalSpy drawn(&w().brushTool, &Tavno::ThreadTool::drawed);
    // Counts the entries of the history group that holds the current state, or 0 if there is none.
    // Opening the file is the first entry, so after stroke i there are i + 2.
    auto steps = [&] {
        const Doc::UndoRedo* root = w().workSpace.History().ActiveGroup(w().workSpace.History().CurrentState());
        return root ? int(root->Entries().size()) : 0;
    };
    // Holding the shared pointers keeps every state alive, so the later comparisons by address
    // cannot be fooled by a freed document whose address was used again.
    std::vector<Doc::shared_ptr<Doc::DocumentData>> states;
    for (int i = 0; i < 5; ++i) {
        // The offsets from the centre are -20, -10, 0, 10 and 20 pixels for the five strokes.
        const QPoint at = viewport->rect().center() + QPoint(i * 10 - 20, 0);
        QTest::mouseMove(viewport, at);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        // The step is committed a little after the stroke reports its end, and the tool's thread
        // holds the document a moment longer (an undo then is refused as busy).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return drawn.count() == i + 1 && steps() == i + 2 && !w().toolEditOpen(); },
            TestSupport::kWaitMs))
            << "stroke " << i;
        QCoreApplication::processEvents();
        states.push_back(w().workSpace.GetDocument());
    }
    // Six steps but two top-level rows: the opened file, and the five equal strokes folded into
    // one run with a child for each.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* run = tree->topLevelItem(1);
    EXPECT_EQ(run->data(0, 35).toString(), QStringLiteral("5"));
    ASSERT_EQ(run->childCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(run->child(i)->text(0), run->text(0));

    // The window's undo moves the current item up and adds none.
    std::set<QTreeWidgetItem*> before;
    // The items' addresses are collected to be compared after the undo. Equal sets show that the
    // tree was not rebuilt, which a mere count would miss.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        before.insert(*it);
    EXPECT_EQ(tree->currentItem(), run->child(4));
    w().btnUndo->click();
    w().btnUndo->click();
    QCoreApplication::processEvents();
    // The current state was that of the fifth stroke, states[4]; two undos lead to states[2], the
    // third, and the tree's current item follows to child 2.
    EXPECT_EQ(w().workSpace.GetDocument(), states[2]);
    EXPECT_EQ(tree->currentItem(), run->child(2));
    std::set<QTreeWidgetItem*> after;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        after.insert(*it);
    EXPECT_EQ(after, before);

    // Selecting the run brings its last step.
    tree->collapseAll();
    // The click goes to a position in the viewport, and visualItemRect gives a usable one only for
    // an item that is in view, so the tree is scrolled first.
    tree->scrollToItem(run);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(run).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w().workSpace.GetDocument(), states[4]);
    // The run stands for its last stroke, the newest state, so there is nothing left to redo.
    EXPECT_FALSE(w().btnRedo->isEnabled());
}

} // namespace
