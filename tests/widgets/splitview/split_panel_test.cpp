// The split-view panel driving a real image window: defaults without settings, the four keys
// kept in a group, the gray taken from the viewport setting, the custom colour dialog cancelled,
// swap in single view, and the menu following the window's own mode changes.
#include "EventWaits.h"
#include "app/base/ShellServices.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "widgets/docking/ToolPalette.h"
#include "widgets/splitview/SplitPanel.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace DV = Tavno::DataView;
using Tavno::GUI::SplitPanel;

// A temporary INI store registered as the application's settings for the fixture's life.
class SplitPanelTest : public ::testing::Test {
protected:
    // The services object is built over a plain pointer to the store, so the store comes first and
    // registration last. The ASSERT ends SetUp early, and gtest then skips the test body, so no
    // test runs against an unusable directory.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        shell = std::make_unique<Tavno::ShellServices>(store.get());
        Tavno::ShellServices::setInstance(shell.get());
    }
    // Runs after the test body has returned, when its windows and panels are already destroyed,
    // and before the fixture's members go. Clearing the registration here means the global
    // instance never points at a destroyed shell.
    void TearDown() override { Tavno::ShellServices::setInstance(nullptr); }

    // Hands the caller a window that is already on screen, so a test can attach a panel and read
    // the viewport at once. The caller owns it and must keep it alive longer than the panel made
    // on it; the tests do so by declaring the window first.
    std::unique_ptr<DV::ImageWindow> window()
    {
        std::unique_ptr<DV::ImageWindow> w(new DV::ImageWindow);
        w->resize(420, 320);
        w->move(900, 560);
        w->show();
        // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get(), TestSupport::kLongWaitMs));
        // Handles what showing the window has queued, so that late events do not arrive in the
        // middle of a test's checks.
        TestSupport::drainPostedEvents();
        return w;
    }

    // Members are destroyed in reverse order: the panel goes first, while the host widget it was
    // built in still exists, and the host follows.
    struct Panel {
        QWidget host;
        SplitPanel panel;
        Panel(DV::ImageWindow* w, const QString& group)
        {
            // Passing the host as parent installs the layout on it and gives the host its
            // ownership. It must be there before MakePanel receives the host.
            new QHBoxLayout(&host);
            panel.MakePanel(&host, w, group);
        }
    };

    // Reads the colour from the viewport itself, so the checks show that a choice has reached the
    // view and not just the panel's buttons.
    QColor background(DV::ImageWindow& w) { return w.MasterViewport()->BgrColor(); }

    // The order of these three matters at destruction: the shell goes first since it points to the
    // store, then the store, which may still write pending changes, and last the directory holding
    // its file.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Tavno::ShellServices> shell;
};

TEST_F(SplitPanelTest, empty_settings_give_tabs_unswapped_on_gray)
{
    auto w = window();
    Panel p(w.get(), QString());
    p.panel.loadSettings();
    EXPECT_EQ(w->SplitMode(), DV::SplitTabbed);
    EXPECT_FALSE(w->SplitSwapped());
    EXPECT_EQ(background(*w), QColor(136, 136, 136));
    EXPECT_EQ(p.panel.CustomColor(), QColor(28, 12, 88));
    // Button indices count from 0, while the stored numbers count from 1: mode button 2 is stored
    // as 3, and colour button 0 is stored as 1.
    EXPECT_TRUE(p.panel.modeButton(0)->isChecked());
    EXPECT_TRUE(p.panel.colorButton(1)->isChecked());
    // Icons have no equality operator, but copies that share their data have the same cache key.
    // Two null icons would match as well, so the next check rules that out.
    EXPECT_EQ(p.panel.splitButton()->icon().cacheKey(), p.panel.modeButton(0)->icon().cacheKey());
    EXPECT_FALSE(p.panel.modeButton(0)->icon().isNull()) << "the view layout images exist";
    EXPECT_EQ(p.panel.swapButton()->toolTip(), QStringLiteral("Swap the two views"));
}

TEST_F(SplitPanelTest, the_four_keys_round_trip_in_a_group)
{
    const QColor custom(10, 200, 30);
    {
        // The inner scope destroys the first window and panel before the file is read, so the
        // second pair below can only get its state from the store.
        auto w = window();
        Panel p(w.get(), QStringLiteral("ViewSplit"));
        p.panel.loadSettings();
        p.panel.modeButton(2)->click(); // vertical 2
        EXPECT_EQ(w->SplitMode(), DV::SplitSideBySide);
        EXPECT_EQ(w->SplitDirection(), DV::SplitHorizontal);
        p.panel.swapButton()->click();
        EXPECT_TRUE(w->SplitSwapped());
        p.panel.colorButton(2)->click(); // black
        EXPECT_EQ(background(*w), QColor(Qt::black));
        // Changing the custom colour does not select it: black stays the chosen entry, which is
        // why 3 and not 4 is expected for splitColored below.
        p.panel.SetCustomColor(custom);
        p.panel.saveSettings();
    }
    // Writes pending changes out before a separate settings object opens the same file.
    store->sync();
    QSettings file(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("ViewSplit/splitModeNum")).toInt(), 3);
    EXPECT_TRUE(file.value(QStringLiteral("ViewSplit/splitSwapped")).toBool());
    EXPECT_EQ(file.value(QStringLiteral("ViewSplit/splitColored")).toInt(), 3);
    // The colour is kept as one unsigned number with alpha in the top byte. The opaque (10, 200,
    // 30) becomes 0xFF0AC81E, too large for a signed int, hence toUInt().
    EXPECT_EQ(file.value(QStringLiteral("ViewSplit/splitCustomColor")).toUInt(), custom.rgba());
    EXPECT_FALSE(file.contains(QStringLiteral("splitModeNum"))) << "nothing at the root";

    // A second window and panel take the stored state.
    store->setValue(QStringLiteral("ViewSplit/splitModeNum"), 4); // horizontal 1
    // Only the mode and the colour choice are overwritten. The swapped flag and the custom colour
    // still come from the first panel's save, so the checks below cover both sources.
    store->setValue(QStringLiteral("ViewSplit/splitColored"), 4); // custom
    auto w = window();
    Panel p(w.get(), QStringLiteral("ViewSplit"));
    p.panel.loadSettings();
    // Stored 4 means button index 3, which stands for the divided mode with the vertical
    // direction.
    EXPECT_EQ(w->SplitMode(), DV::SplitDivided);
    EXPECT_EQ(w->SplitDirection(), DV::SplitVertical);
    EXPECT_TRUE(p.panel.modeButton(3)->isChecked());
    EXPECT_TRUE(w->SplitSwapped());
    EXPECT_EQ(p.panel.CustomColor(), custom);
    EXPECT_TRUE(p.panel.colorButton(3)->isChecked());
    EXPECT_EQ(background(*w), custom);
}

TEST_F(SplitPanelTest, the_viewport_background_setting_sets_the_gray)
{
    const QColor gray(64, 80, 96);
    // Written before the panel is built, and outside the panel's own group. The cast stores the
    // plain number 0xFF405060 for (64, 80, 96).
    store->setValue(QStringLiteral("WorkSpace/Viewport/BgrColor"), uint(gray.rgba()));
    auto w = window();
    Panel p(w.get(), QStringLiteral("Split"));
    // The gray is already known before loadSettings(); that call is what brings it to the
    // viewport.
    EXPECT_EQ(p.panel.GrayColor(), gray);
    p.panel.loadSettings();
    EXPECT_EQ(background(*w), gray);

    // Without the application's settings the built-in gray stands.
    Tavno::ShellServices::setInstance(nullptr);
    // A fresh panel is needed here, as it is built after the registration was cleared.
    Panel q(w.get(), QStringLiteral("Split"));
    EXPECT_EQ(q.panel.GrayColor(), QColor(136, 136, 136));
}

TEST_F(SplitPanelTest, a_cancelled_custom_dialog_checks_the_shown_colour_again)
{
    // The panel below is made without a group, so its keys stand at the root. 1 selects colour
    // button 0, white.
    store->setValue(QStringLiteral("splitColored"), 1);
    auto w = window();
    Panel p(w.get(), QString());
    p.panel.loadSettings();
    ASSERT_TRUE(p.panel.colorButton(0)->isChecked());
    ASSERT_EQ(background(*w), QColor(Qt::white));

    bool seen = false;
    QTimer poll;
    // The click below does not return while the modal dialog is open, so the answer has to come
    // from a timer that is already running. It fires inside the dialog's own event loop and does
    // nothing until a dialog is active.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            dialog->reject();
        }
    });
    poll.start(20);
    p.panel.colorButton(3)->click();
    poll.stop();
    // Without this check the test would also pass if no dialog had opened at all.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(p.panel.colorButton(0)->isChecked()) << "white again";
    EXPECT_FALSE(p.panel.colorButton(3)->isChecked());
    EXPECT_EQ(p.panel.CustomColor(), QColor(28, 12, 88));
    EXPECT_EQ(background(*w), QColor(Qt::white));
}

TEST_F(SplitPanelTest, swap_does_nothing_in_a_single_view)
{
    auto w = window();
    Panel p(w.get(), QString());
    p.panel.loadSettings();
    p.panel.swapButton()->click();
    EXPECT_TRUE(w->SplitSwapped()) << "swaps in tabbed mode";
    // Swapping back leaves the window unswapped, so a swap that wrongly worked in the single view
    // would show as true below.
    p.panel.swapButton()->click();
    EXPECT_FALSE(w->SplitSwapped());
    // Only the mode changes; the current direction is passed back in unaltered.
    w->SetSplitMode(DV::SplitNone, w->SplitDirection());
    p.panel.swapButton()->click();
    EXPECT_FALSE(w->SplitSwapped());
}

TEST_F(SplitPanelTest, the_menu_follows_the_windows_own_mode_changes)
{
    auto w = window();
    QToolBar bar;
    SplitPanel panel;
    // With a toolbar as host the panel offers its controls as actions, which the tests reach
    // through splitAction() and swapAction().
    panel.MakePanel(&bar, w.get(), QString());
    panel.loadSettings();
    ASSERT_NE(panel.splitAction(), nullptr);
    // The change is made on the window, not through the panel, so the checked button and the
    // action's icon can only follow if the panel listens to the window. Side by side with the
    // vertical direction is button 4, with the horizontal direction button 2.
    w->SetSplitMode(DV::SplitSideBySide, DV::SplitVertical);
    EXPECT_TRUE(panel.modeButton(4)->isChecked());
    EXPECT_EQ(panel.splitAction()->icon().cacheKey(), panel.modeButton(4)->icon().cacheKey());
    w->SetSplitMode(DV::SplitSideBySide, DV::SplitHorizontal); // same mode: only the direction
    EXPECT_TRUE(panel.modeButton(2)->isChecked());
    EXPECT_EQ(panel.splitAction()->menu(), panel.splitMenu());
    EXPECT_EQ(panel.swapAction()->toolTip(), QStringLiteral("Swap the two views"));

    // The swap action works like the swap button.
    panel.swapAction()->trigger();
    EXPECT_TRUE(w->SplitSwapped());
}

TEST_F(SplitPanelTest, the_palette_form_fills_a_tool_palette_and_removing_it_empties_it_again)
{
    auto w = window();
    Tavno::GUI::ToolPalette palette("view");
    SplitPanel panel;
    panel.MakePanel(&palette, w.get(), QStringLiteral("Palette"));
    panel.loadSettings();

    const QList<QAction*> actions = palette.actions();
    // Fatal on a wrong size, because the lines below index the list up to 3.
    ASSERT_EQ(actions.size(), 4) << "a spacer, then split mode, swap and background";
    EXPECT_NE(qobject_cast<QWidgetAction*>(actions[0]), nullptr);
    // The spacer is listed by actions() but not by ownActions(), so code that walks the palette
    // must choose the list it means.
    EXPECT_FALSE(palette.ownActions().contains(actions[0]));
    EXPECT_EQ(actions[1], panel.splitAction());
    EXPECT_EQ(actions[2], panel.swapAction());
    EXPECT_EQ(actions[3], panel.backgroundAction());
    auto* split = qobject_cast<QToolButton*>(palette.widgetForAction(panel.splitAction()));
    ASSERT_NE(split, nullptr);
    // With instant popup a press opens the menu directly, without a separate arrow or a delay.
    EXPECT_EQ(split->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(split->property("tavnoShape").toString(), QStringLiteral("None"));
    EXPECT_EQ(panel.splitAction()->menu(), panel.splitMenu());
    EXPECT_EQ(panel.backgroundAction()->menu(), panel.backgroundMenu());
    EXPECT_EQ(split->icon().cacheKey(), panel.splitAction()->icon().cacheKey());
    EXPECT_EQ(panel.swapAction()->toolTip(), QStringLiteral("Swap the two views"));

    panel.modeButton(3)->click(); // horizontal 1
    ASSERT_EQ(w->SplitMode(), DV::SplitDivided);
    panel.swapAction()->trigger();
    EXPECT_TRUE(w->SplitSwapped());
    panel.colorButton(2)->click(); // black
    EXPECT_EQ(panel.backgroundAction()->icon().cacheKey(), panel.colorButton(2)->icon().cacheKey());

    // A QPointer becomes null when its object is destroyed, so it can tell after the removal
    // whether the menu was really deleted.
    QPointer<QMenu> menu = panel.splitMenu();
    // No saveSettings() is called in this test: the removal itself stores the state. The file
    // holds mode 4 although the window ends in a single view, so the values must be taken before
    // the window is reset.
    panel.RemovePanel(&palette);
    store->sync();
    QSettings file(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("Palette/splitModeNum")).toInt(), 4);
    EXPECT_TRUE(file.value(QStringLiteral("Palette/splitSwapped")).toBool());
    EXPECT_EQ(file.value(QStringLiteral("Palette/splitColored")).toInt(), 3);
    EXPECT_TRUE(file.contains(QStringLiteral("Palette/splitCustomColor")));
    EXPECT_TRUE(palette.actions().isEmpty()) << "the palette is empty again";
    EXPECT_FALSE(menu) << "the menus are gone";
    EXPECT_EQ(panel.splitAction(), nullptr);
    EXPECT_EQ(panel.modeButton(0), nullptr);
    EXPECT_EQ(w->SplitMode(), DV::SplitNone) << "a single view again";

    // The window no longer drives the panel.
    w->SetSplitMode(DV::SplitSideBySide, DV::SplitVertical);
    // The accessors return null once the panel is removed. The mode change just made must neither
    // reach the deleted buttons nor bring them back.
    EXPECT_EQ(panel.modeButton(4), nullptr);
}

TEST_F(SplitPanelTest, nothing_is_saved_before_the_panel_is_made)
{
    SplitPanel panel;
    panel.saveSettings();
    store->sync();
    // allKeys() lists the keys of all groups, so a write under any name would show here.
    EXPECT_TRUE(store->allKeys().isEmpty());
}

TEST_F(SplitPanelTest, hidden_buttons_follow_the_mask)
{
    auto w = window();
    Panel p(w.get(), QString());
    // The mask names the buttons that stay. Combining the flags gives an integer, which has to be
    // cast back to the enum.
    p.panel.SetVisibleButtons(SplitPanel::eButton(SplitPanel::ButtonsAll & ~(SplitPanel::ButtonVertical2 |
                                                                             SplitPanel::ButtonSwap)));
    // isHidden() reports the button's own explicit state. The host is never shown in this test, so
    // isVisible() would be false for all buttons alike.
    EXPECT_TRUE(p.panel.modeButton(2)->isHidden());
    EXPECT_FALSE(p.panel.modeButton(1)->isHidden());
    EXPECT_TRUE(p.panel.swapButton()->isHidden());
    EXPECT_FALSE(p.panel.backgroundButton()->isHidden());
}

// Translates the panel's context only, marking what it translated.
class MarkingTranslator : public QTranslator {
public:
    // A null string tells Qt that this translator has no entry, so texts of other contexts fall
    // through to their source text.
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (QLatin1String(context) == QLatin1String("SplitPanel"))
            return QStringLiteral("[de] ") + QString::fromLatin1(source);
        return QString();
    }
    // A translator without a loaded catalogue counts as empty, and installTranslator() reports
    // failure for an empty one. Overriding this makes it count as filled.
    bool isEmpty() const override { return false; }
};

TEST_F(SplitPanelTest, texts_follow_the_language_switch_of_the_shell)
{
    auto w = window();
    Panel p(w.get(), QString());
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(p.panel.splitButton()->toolTip(), QStringLiteral("Show the original and the result as tabs or side by side"))
        << "until the shell announces the switch";
    // Installing the translator alone leaves the texts as they are; the panel sets them again on
    // the shell's announcement. The translator must therefore be in place before this call.
    shell->announceLanguage(QStringLiteral("de"));
    EXPECT_EQ(p.panel.splitButton()->toolTip(), QStringLiteral("[de] Show the original and the result as tabs or side by side"));
    EXPECT_EQ(p.panel.backgroundButton()->toolTip(), QStringLiteral("[de] Choose the background color of the views"));
    // Removed so that later tests in the same process see the source texts.
    QCoreApplication::removeTranslator(&translator);
}

// Answers the next popup menu with the entry of the given text.
void chooseFromNextMenu(const QString& text, bool* seen)
{
    // Allocated on the heap because this function returns before the menu opens. The callback also
    // writes through the caller's pointer, so that flag must outlive the menu.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, text, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the entry is chosen, so the callback cannot run again while the key press
        // is handled. deleteLater() is used since the timer is still emitting the signal being
        // handled.
        timer->stop();
        timer->deleteLater();
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                *seen = true;
                // Activating the entry and pressing Return selects it as a user would, so the
                // menu's own handling produces the result.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // No entry matched: closing the menu lets the waiting call return, and the caller's check
        // of the flag fails instead of the test hanging.
        menu->close();
    });
    timer->start(20);
}

TEST_F(SplitPanelTest, the_custom_colour_menu_sets_and_resets_the_custom_colour)
{
    auto w = window();
    Panel p(w.get(), QString());
    p.panel.loadSettings();
    p.panel.SetCustomColor(QColor(250, 100, 0));
    bool seen = false;
    // Must be armed before the menu is opened, because the call that shows it waits for an answer.
    chooseFromNextMenu(QStringLiteral("Use the custom color"), &seen);
    p.panel.customColorMenuExec(w->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(p.panel.colorButton(3)->isChecked());
    EXPECT_EQ(background(*w), QColor(250, 100, 0));

    // Cleared so that the first menu's success cannot stand in for the second one.
    seen = false;
    chooseFromNextMenu(QStringLiteral("Reset the custom color"), &seen);
    p.panel.customColorMenuExec(w->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(seen);
    EXPECT_EQ(p.panel.CustomColor(), QColor(28, 12, 88));
    // The custom colour is still the selected one, so resetting it also changes the viewport.
    EXPECT_EQ(background(*w), QColor(28, 12, 88));
}

TEST_F(SplitPanelTest, a_right_press_on_a_menu_button_opens_its_menu)
{
    auto w = window();
    Panel p(w.get(), QString());
    p.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.host, TestSupport::kLongWaitMs));
    bool opened = false;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        // Compared with the background menu itself, so another popup does not count.
        if (QApplication::activePopupWidget() == p.panel.backgroundMenu()) {
            opened = true;
            timer->stop();
            timer->deleteLater();
            p.panel.backgroundMenu()->close();
        }
    });
    timer->start(20);
    QTest::mousePress(p.panel.backgroundButton(), Qt::RightButton);
    // Checked directly after the press, so the menu must have opened and been closed again from
    // the timer before mousePress() returns.
    EXPECT_TRUE(opened);
    // If the menu never appeared, the timer is still running and its callback refers to locals of
    // this test, so it has to go before they do.
    if (!opened)
        delete timer;
}

} // namespace
