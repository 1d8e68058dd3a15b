/*
 * Tests the progress strip widget: how it reads a progress object, when its poll timer runs, and
 * what its buttons show and emit. The widget gives the progress object a range of 0 to 1000 on
 * construction, reads it once when shown and then on a timer until hidden. A role decides whether
 * the cancel button is visible, what it says and whether a click emits a signal. The tests reach
 * the child widgets by object name and replace texts through a dictionary translator.
 */
#include "document/jobs/EvalProgressBar.h"

#include "core/progress/ProgressData.h"
#include "EventWaits.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalSpy>
#include <QToolButton>

#include <vector>

using Tavno::DataStorage::ProgressData;
using Tavno::Document::EvalProgressBar;

namespace {

class EvalProgressBarTest : public ::testing::Test {
protected:

    // These lookups depend on the object names and types of the children; findChild returns null
    // if either is changed.
    static QProgressBar* bar(EvalProgressBar& w) { return w.findChild<QProgressBar*>("progressBar"); }
    static QPushButton* cancelButton(EvalProgressBar& w) { return w.findChild<QPushButton*>("buttonCancel"); }
    static QPushButton* commitButton(EvalProgressBar& w) { return w.findChild<QPushButton*>("buttonCommit"); }

    static QList<QAbstractEventDispatcher::TimerInfo> timers(QObject* object)
    {
        // Lists the timers registered to this very object. A QTimer is registered under itself, so
        // polling through one would go unseen here and the timer counts below would be 0.
        return QAbstractEventDispatcher::instance()->registeredTimers(object);
    }

    // Processes events until the bar shows `value`.
    static bool waitForValue(QProgressBar* b, int value)
    {
        return TestSupport::waitUntil([&] { return b->value() == value; });
    }

    // Widgets need the application first.
    QApplication& app_ = JobsTest::application();
    // Bars are locals of the tests and so are destroyed before this parent, which removes them
    // from its children. That way they aren't deleted twice.
    QWidget parent_;
};

TEST_F(EvalProgressBarTest, new_bar_is_a_hidden_thousand_step_strip_with_hidden_commit_button)
{
    ProgressData progress;
    EvalProgressBar w(&progress, &parent_);
    EXPECT_EQ(w.objectName(), "EvalProgressBar");
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(w.buttonRole(), EvalProgressBar::RoleCancel);
    EXPECT_EQ(w.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(w.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);

    ASSERT_NE(bar(w), nullptr);
    EXPECT_EQ(bar(w)->minimum(), 0);
    EXPECT_EQ(bar(w)->maximum(), 1000);
    EXPECT_EQ(bar(w)->value(), 0);
    EXPECT_FALSE(bar(w)->isTextVisible());

    auto* layout = qobject_cast<QHBoxLayout*>(w.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 2);
    EXPECT_EQ(layout->contentsMargins(), QMargins(2, 0, 2, 0));
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), bar(w));
    EXPECT_EQ(layout->itemAt(1)->widget(), commitButton(w));
    EXPECT_EQ(layout->itemAt(2)->widget(), cancelButton(w));

    // The form's "Commit" is replaced on construction.
    EXPECT_TRUE(commitButton(w)->isHidden());
    EXPECT_EQ(commitButton(w)->text(), "Stop");
    // isHidden tells whether the widget itself was hidden. isVisible would be false for both
    // buttons, since the parent isn't shown.
    EXPECT_FALSE(cancelButton(w)->isHidden());
    EXPECT_EQ(cancelButton(w)->text(), "Cancel");
}

TEST_F(EvalProgressBarTest, progress_object_is_mapped_onto_the_bar_and_polled_while_shown)
{
    ProgressData progress;
    progress.setEstimate(4);
    progress.incStep(); // a quarter done
    EvalProgressBar w(&progress, &parent_);
    // Construction sets the object's range but doesn't read its progress yet, so the bar is still
    // at 0 with a quarter done. Showing it makes the first read, 250.
    EXPECT_EQ(progress.barMin(), 0);
    EXPECT_EQ(progress.barRange(), 1000);
    EXPECT_EQ(bar(w)->value(), 0);

    parent_.show();
    w.show();
    // Read at once when shown, then on the timer.
    EXPECT_EQ(bar(w)->value(), 1000 / 4);
    progress.incStep();
    progress.incStep(); // three quarters
    EXPECT_TRUE(waitForValue(bar(w), 3 * 1000 / 4));

    // Hidden: no more reads, for the poll's timer has stopped.
    w.hide();
    // This fourth of four steps goes unnoticed while hidden: the bar stays at 750 and jumps to
    // 1000 on the read that the next show makes.
    progress.incStep();
    EXPECT_TRUE(timers(&w).isEmpty());
    TestSupport::drainPostedEvents();
    EXPECT_EQ(bar(w)->value(), 3 * 1000 / 4);
    w.show();
    EXPECT_EQ(bar(w)->value(), 1000);
}

TEST_F(EvalProgressBarTest, frozen_progress_object_keeps_its_own_range)
{
    ProgressData progress;
    progress.setBarRange(10, 110);
    progress.setEstimate(2);
    progress.incStep(); // half done
    // Must be frozen before the bar is built, for that is what keeps the constructor's 0 to 1000
    // from replacing 10 to 110. The range is read back as a width, 110 - 10 = 100, and half done
    // gives 10 + 50 = 60. The bar's own maximum stays 1000.
    progress.setFrozen(true);
    EvalProgressBar w(&progress, &parent_);
    EXPECT_EQ(progress.barMin(), 10);
    EXPECT_EQ(progress.barRange(), 100);
    parent_.show();
    w.show();
    EXPECT_EQ(bar(w)->maximum(), 1000);
    EXPECT_EQ(bar(w)->value(), 10 + 100 / 2);
}

TEST_F(EvalProgressBarTest, without_progress_object_the_bar_is_busy_and_never_polls)
{
    EvalProgressBar w(nullptr, &parent_);
    EXPECT_EQ(bar(w)->minimum(), 0);
    // Equal minimum and maximum of 0 put a QProgressBar into its busy display.
    EXPECT_EQ(bar(w)->maximum(), 0);
    parent_.show();
    w.show();
    QShowEvent again;
    QCoreApplication::sendEvent(&w, &again);
    EXPECT_TRUE(timers(&w).isEmpty());
}

TEST_F(EvalProgressBarTest, showing_twice_runs_one_fifty_ms_timer_and_hiding_stops_it)
{
    ProgressData progress;
    EvalProgressBar w(&progress, &parent_);
    EXPECT_TRUE(timers(&w).isEmpty());
    parent_.show();
    w.show();
    w.show();
    // Calling show on a visible widget sends no event, so a second one is sent by hand. A handler
    // that started a timer without checking for a running one would then have two, and hiding
    // might leave one behind.
    QShowEvent again;
    QCoreApplication::sendEvent(&w, &again);
    auto running = timers(&w);
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running[0].interval, 50);

    w.hide();
    EXPECT_TRUE(timers(&w).isEmpty());
    w.show();
    EXPECT_EQ(timers(&w).size(), 1);
}

TEST_F(EvalProgressBarTest, button_role_sets_visibility_text_and_click_behaviour)
{
    struct Case {
        EvalProgressBar::ButtonRole role;
        bool visible;
        const char* text;
        int cancelsPerClick;
    };
    // Each role differs from the one before it, starting from the initial RoleCancel, so no call
    // is a mere repeat. None is entered twice and left twice, to show that the button comes back.
    const std::vector<Case> cases = {
        {EvalProgressBar::RoleNone, false, "???", 0},
        {EvalProgressBar::RoleStop, true, "Stop", 1},
        {EvalProgressBar::RoleCancel, true, "Cancel", 1},
        {EvalProgressBar::RoleNone, false, "???", 0},
        {EvalProgressBar::RoleCancel, true, "Cancel", 1},
    };
    ProgressData progress;
    EvalProgressBar w(&progress, &parent_);
    QSignalSpy canceled(&w, SIGNAL(Canceled()));
    for (const Case& c : cases) {
        w.setButtonRole(c.role);
        EXPECT_EQ(w.buttonRole(), c.role);
        EXPECT_EQ(!cancelButton(w)->isHidden(), c.visible) << c.text;
        EXPECT_EQ(cancelButton(w)->text(), c.text);
        // The spy adds up its signals, so it is emptied for each role to count one click. The
        // click handler is called directly, and for RoleNone it must itself hold the signal back.
        canceled.clear();
        w.buttonClick();
        EXPECT_EQ(canceled.count(), c.cancelsPerClick) << c.text;
    }
}

TEST_F(EvalProgressBarTest, buttons_emit_their_signals)
{
    ProgressData progress;
    EvalProgressBar w(&progress, &parent_);
    QSignalSpy canceled(&w, SIGNAL(Canceled()));
    QSignalSpy commited(&w, SIGNAL(Commited()));
    // These clicks go through the real button connections, and both counts are checked after each
    // so that crossed signals would show.
    cancelButton(w)->click();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(commited.count(), 0);
    commitButton(w)->click();
    EXPECT_EQ(commited.count(), 1);
    EXPECT_EQ(canceled.count(), 1);
}

TEST_F(EvalProgressBarTest, texts_use_the_bar_context_and_button_disambiguation)
{
    JobsTest::DictionaryTranslator translator;
    translator.add("EvalProgressBar", "Cancel", "progress bar button", "Abbrechen");
    translator.add("EvalProgressBar", "Stop", "progress bar button", "Anhalten");
    // Decoys: a lookup without the disambiguation or in another context would pick these.
    translator.add("EvalProgressBar", "Cancel", nullptr, "wrong");
    translator.add("EvalProgressBar", "Stop", nullptr, "wrong");
    translator.add("Tavno::Document::EvalProgressBar", "Cancel", "progress bar button", "wrong");
    // Has to be in place before the bar is built, because the constructor already fetches the
    // button texts.
    JobsTest::ScopedTranslator scope(&translator);

    ProgressData progress;
    EvalProgressBar w(&progress, &parent_);
    EXPECT_EQ(cancelButton(w)->text(), "Abbrechen");
    EXPECT_EQ(commitButton(w)->text(), "Anhalten");
    w.setButtonRole(EvalProgressBar::RoleStop);
    EXPECT_EQ(cancelButton(w)->text(), "Anhalten");
    w.setButtonRole(EvalProgressBar::RoleNone);
    EXPECT_EQ(cancelButton(w)->text(), "???");
}

TEST_F(EvalProgressBarTest, unchanged_role_does_not_retranslate)
{
    ProgressData progress;
    EvalProgressBar w(&progress, &parent_);
    JobsTest::DictionaryTranslator translator;
    translator.add("EvalProgressBar", "Cancel", "progress bar button", "Abbrechen");
    // Comes after construction, so the button still shows the plain text. Setting the role it
    // already has must change nothing, and only the explicit retranslation picks up the new
    // language.
    JobsTest::ScopedTranslator scope(&translator);
    w.setButtonRole(EvalProgressBar::RoleCancel);
    EXPECT_EQ(cancelButton(w)->text(), "Cancel");
    w.retranslateUi();
    EXPECT_EQ(cancelButton(w)->text(), "Abbrechen");
}

TEST_F(EvalProgressBarTest, extra_buttons_go_right_after_the_bar_and_can_be_removed)
{
    ProgressData progress;
    EvalProgressBar w(&progress, &parent_);
    QPushButton* extra = w.insertExtraButton("extra", "More", QIcon());
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->objectName(), "extra");
    EXPECT_EQ(extra->text(), "More");
    QToolButton* tool = w.insertToolButton("tool", QIcon());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->objectName(), "tool");

    QLayout* layout = w.layout();
    ASSERT_EQ(layout->count(), 5);
    EXPECT_EQ(layout->itemAt(0)->widget(), bar(w));
    // Both inserts go directly behind the bar, so the later tool button pushes the earlier one
    // from index 1 to 2.
    EXPECT_EQ(layout->itemAt(1)->widget(), tool);
    EXPECT_EQ(layout->itemAt(2)->widget(), extra);
    EXPECT_EQ(layout->itemAt(3)->widget(), commitButton(w));

    // Removal hides the button at once but deletes it later, so extra can still be used on the
    // next lines. The deferred deletion is then forced, since no event loop runs here to do it,
    // and the guard turning null proves that the button is gone.
    QPointer<QPushButton> guard(extra);
    EXPECT_TRUE(w.removeExtraButton("extra"));
    EXPECT_TRUE(extra->isHidden());
    EXPECT_FALSE(w.removeExtraButton("missing"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace
