// The twin panel: popup copies of docked widgets kept in step, Escape putting the docked values
// back before the tool hears of it, the defaults path refreshing copies silently, separators of
// empty combo items, and the popup's placement near a screen corner.

#include "ToolTestSupport.h"

#include "tools/ContextPopup.h"
#include "tools/TwinPropertyUI.h"
#include "widgets/TavnoParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Tavno::TwinPropertyUI;

// Holds one docked widget of each kind under a common parent. The window is declared first because
// the initialisers below it call window.get(); as their parent it also deletes the other widgets,
// which is why those are raw pointers. The tests declare a Docked before the TwinPropertyUI, so
// the twin is destroyed while the docked widgets still exist.
struct Docked {
    std::unique_ptr<QWidget> window{new QWidget()};
    TavnoParam* param = new TavnoParam(window.get());
    QCheckBox* check = new QCheckBox(QStringLiteral("Antialias"), window.get());
    QComboBox* combo = new QComboBox(window.get());
    QToolButton* tool = new QToolButton(window.get());
    Docked()
    {
        // Set before the value, and wide enough for every value the tests give the control: 0, 10,
        // 77 and 120.
        param->setIntRange(0, 250);
        param->setIntValue(10);
        check->setChecked(false);
        combo->addItem(QStringLiteral("Normal"), 0);
        // No text and no data: this is the entry whose copy must turn into a separator, at index
        // 1.
        combo->addItem(QString());
        combo->addItem(QStringLiteral("Fixed size"), 2);
        combo->setCurrentIndex(0);
        tool->setCheckable(true);
    }
    // The null in second place stands for a line between the first control and the check box.
    std::vector<QWidget*> list() const { return {param, nullptr, check, combo, tool}; }
};

TEST(TwinPanel, EscapeRestoresTheDockedValuesBeforeReportingTheUpdate)
{
    // Must come before Docked, since Qt can't create widgets without an application object.
    ToolTest::application();
    Docked d;
    TwinPropertyUI twin;
    // With a null popup the twin builds one itself and returns it;
    // DefaultsRefreshTheCopiesWithoutAnUpdate hands in its own instead.
    QWidget* popup = twin.MakeContextUI(d.list(), d.window.get(), nullptr, {});
    ASSERT_NE(popup, nullptr);
    // The cast gives null both for a missing copy and for one of another class, so the asserts
    // below cover the two cases before anything is dereferenced.
    auto* paramCopy = qobject_cast<TavnoParam*>(twin.CopyOf(d.param));
    auto* checkCopy = qobject_cast<QCheckBox*>(twin.CopyOf(d.check));
    ASSERT_NE(paramCopy, nullptr);
    ASSERT_NE(checkCopy, nullptr);
    EXPECT_EQ(paramCopy->intValue(), 10);
    // Live: a change in the popup reaches the docked widget and the tool.
    int updates = 0, seenParam = -1;
    // Starts opposite to the state expected after Escape, as -1 lies outside the control's range,
    // so the last checks can't pass on initial values.
    bool seenCheck = true;
    // Reads the docked widgets at the moment of the signal, not afterwards. That is what proves
    // the order: had Escape reported first and restored second, seenParam would end as 77 instead
    // of 10.
    QObject::connect(&twin, &TwinPropertyUI::PropertyUpdated, [&] {
        ++updates;
        seenParam = d.param->intValue();
        seenCheck = d.check->isChecked();
    });
    paramCopy->setIntValue(77);
    // The setter stands for the new value and the emit for the user's edit. The count of 2 below
    // is one update for this emit and one for the check box, so the setter must not cause an
    // update of its own.
    emit paramCopy->valueChanged(77);
    checkCopy->setChecked(true);
    EXPECT_EQ(d.param->intValue(), 77);
    EXPECT_TRUE(d.check->isChecked());
    EXPECT_EQ(updates, 2);
    // A second build while open keeps the first saved values.
    EXPECT_EQ(twin.MakeContextUI(d.list(), d.window.get(), nullptr, {}), popup);
    popup->show();
    QTest::keyClick(popup, Qt::Key_Escape);
    // The second MakeContextUI call ran when the docked values were already 77 and checked. Had it
    // saved them again, Escape would give back 77 here.
    EXPECT_EQ(d.param->intValue(), 10);
    EXPECT_FALSE(d.check->isChecked());
    // One update for the whole restore, not one for each widget put back: 2 + 1 = 3.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(seenParam, 10);
    EXPECT_FALSE(seenCheck);
}

TEST(TwinPanel, DefaultsRefreshTheCopiesWithoutAnUpdate)
{
    ToolTest::application();
    Docked d;
    d.param->setIntValue(120);
    d.check->setChecked(true);
    TwinPropertyUI twin;
    // A popup supplied by the caller, owned by the docked window.
    auto* popup = new QWidget(d.window.get(), Qt::Popup);
    auto* layout = new QVBoxLayout(popup);
    auto* defaults = new QPushButton(QStringLiteral("Defaults"), popup);
    defaults->setObjectName(QStringLiteral("Defaults"));
    layout->addWidget(defaults);
    // A button in a supplied popup is wired by the caller. When click() returns, the SetDefaults
    // handler must have changed the docked widgets and the copies must show the result.
    QObject::connect(defaults, &QPushButton::clicked, &twin, &TwinPropertyUI::ChangeContextUI);
    twin.MakeContextUI(d.list(), d.window.get(), popup, {});
    QObject::connect(&twin, &TwinPropertyUI::SetDefaults, [&] {
        d.param->setIntValue(0);
        d.check->setChecked(false);
    });
    // Created after the build, so it counts just what the click causes.
    QSignalSpy updates(&twin, &TwinPropertyUI::PropertyUpdated);
    defaults->click();
    EXPECT_EQ(updates.count(), 0);
    // The copy was built from 120, so a missed refresh would show here.
    EXPECT_EQ(qobject_cast<TavnoParam*>(twin.CopyOf(d.param))->intValue(), 0);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(twin.CopyOf(d.check))->isChecked());
}

TEST(TwinPanel, EmptyComboItemsBecomeSeparatorsAndDisabledStateFollows)
{
    ToolTest::application();
    Docked d;
    TwinPropertyUI twin;
    twin.MakeContextUI(d.list(), d.window.get(), nullptr, {});
    auto* copy = qobject_cast<QComboBox*>(twin.CopyOf(d.combo));
    ASSERT_NE(copy, nullptr);
    // A separator takes up an index like any item, which keeps the indexes of copy and docked
    // combo equal.
    ASSERT_EQ(copy->count(), 3);
    // QComboBox marks entries made by insertSeparator with this role value; an ordinary item with
    // empty text wouldn't have it.
    EXPECT_EQ(copy->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    EXPECT_EQ(copy->itemText(2), QStringLiteral("Fixed size"));
    // The tool disables a control in answer to a change: the popup follows in the same step.
    QObject::connect(&twin, &TwinPropertyUI::PropertyUpdated, [&] { d.param->setEnabled(d.combo->currentIndex() == 0); });
    // Index 2 reaches the docked combo, the handler then disables the docked control, and the copy
    // must be disabled before this call returns, since no events are processed in between.
    copy->setCurrentIndex(2);
    EXPECT_EQ(d.combo->currentIndex(), 2);
    EXPECT_FALSE(twin.CopyOf(d.param)->isEnabled());
}

TEST(TwinPanel, PopupNearTheBottomRightEndsTwoPixelsInside)
{
    ToolTest::application();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget popup(nullptr, Qt::Popup);
    popup.setFixedSize(200, 120);
    struct Case {
        QPoint cursor;
        bool shifted;
    };
    // QRect::bottomRight() is the last pixel inside. For an area of 1920 x 1080 at (0, 0) the
    // pointer goes to (1916, 1076); a popup placed there would run far past the edge, so it must
    // move to (1718, 958) and end at (1918, 1078).
    const Case cases[] = {{area.bottomRight() - QPoint(3, 3), true}, {area.topLeft() + QPoint(10, 10), false}};
    for (const Case& c : cases) {
        QCursor::setPos(c.cursor);
        QCoreApplication::processEvents();
        if (QCursor::pos() != c.cursor)
            GTEST_SKIP() << "the display does not move the pointer";
        // The call takes no position, so the pointer set above decides the placement.
        Tavno::ExecContextUIPopup(&popup);
        const QPoint at = popup.pos();
        if (c.shifted) {
            // Placed to end 2 pixels inside; a display without window manager may still nudge a
            // popup onto its edge, never past it.
            const int right = area.x() + area.width(), bottom = area.y() + area.height();
            // Here right is one past the last column, so the popup's exclusive end, x + 200,
            // compares with it directly.
            EXPECT_GE(at.x() + 200, right - 2);
            EXPECT_LE(at.x() + 200, right);
            EXPECT_GE(at.y() + 120, bottom - 2);
            EXPECT_LE(at.y() + 120, bottom);
        } else {
            // With room to spare the corner lies 2 pixels up and left of the pointer, which puts
            // the pointer inside the popup.
            EXPECT_EQ(at, c.cursor - QPoint(2, 2));
        }
        popup.hide();
    }
}

} // namespace

#include "widgets/TavnoParamDouble.h"
#include "widgets/TavnoSlider.h"

#include <QDoubleSpinBox>
#include <QFrame>

namespace {

// A real-valued control is copied with both ranges and its value, follows in both directions
// and is put back by Escape.
TEST(TwinPanel, RealValuedControlIsCopiedFollowedAndRestored)
{
    ToolTest::application();
    QWidget window;
    auto* real = new TavnoParamDouble(&window);
    real->setText(QStringLiteral("Radius"));
    real->setIntRange(0, 200);
    real->setDoubleRange(0.0, 20.0, 1);
    real->setDoubleValue(4.5);
    // Read back instead of assuming 4.5, so that rounding inside the control can't upset the
    // comparisons.
    const double before = real->doubleValue();
    TwinPropertyUI twin;
    QWidget* popup = twin.MakeContextUI({real}, &window, nullptr, {});
    ASSERT_NE(popup, nullptr);
    auto* copy = qobject_cast<TavnoParamDouble*>(twin.CopyOf(real));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getText(), real->getText());
    EXPECT_EQ(copy->sliderBox()->minimum(), real->sliderBox()->minimum());
    EXPECT_EQ(copy->sliderBox()->maximum(), real->sliderBox()->maximum());
    EXPECT_DOUBLE_EQ(copy->spinBox()->maximum(), real->spinBox()->maximum());
    EXPECT_EQ(copy->spinBox()->decimals(), real->spinBox()->decimals());
    EXPECT_DOUBLE_EQ(copy->doubleValue(), before);

    QSignalSpy updates(&twin, &TwinPropertyUI::PropertyUpdated);
    copy->setDoubleValue(12.0);
    emit copy->valueChanged(copy->doubleValue());
    EXPECT_DOUBLE_EQ(real->doubleValue(), copy->doubleValue());
    // Without this the comparison above would also pass if neither control had moved.
    EXPECT_NE(real->doubleValue(), before);
    EXPECT_EQ(updates.count(), 1);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(real->doubleValue(), before);
    EXPECT_EQ(updates.count(), 2);
}

// The popup ends with a line and its own defaults button; a null entry is a line in its place.
TEST(TwinPanel, PopupEndsWithItsOwnDefaultsButtonAndNullEntriesAreLines)
{
    ToolTest::application();
    Docked d;
    TwinPropertyUI twin;
    QWidget* popup = twin.MakeContextUI(d.list(), d.window.get(), nullptr, {});
    ASSERT_NE(popup, nullptr);
    const auto buttons = popup->findChildren<QPushButton*>(QStringLiteral("Defaults"));
    ASSERT_EQ(buttons.size(), 1);
    // Compared through translate(), so the check holds in any interface language.
    EXPECT_EQ(buttons[0]->text(), QCoreApplication::translate("Tools", "Set Defaults"));
    int lines = 0;
    // Classes derived from QFrame, such as QLabel, are found too; the frame shape picks out the
    // lines.
    for (QFrame* f : popup->findChildren<QFrame*>())
        if (f->frameShape() == QFrame::HLine)
            ++lines;
    EXPECT_EQ(lines, 2); // the null entry and the one above the button
    bool reset = false;
    QObject::connect(&twin, &TwinPropertyUI::SetDefaults, [&] {
        reset = true;
        d.param->setIntValue(0);
    });
    QSignalSpy updates(&twin, &TwinPropertyUI::PropertyUpdated);
    // The test connects nothing to this button: the twin must have wired it. The docked value goes
    // from 10 to 0 and the copy follows without an update.
    buttons[0]->click();
    EXPECT_TRUE(reset);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(qobject_cast<TavnoParam*>(twin.CopyOf(d.param))->intValue(), 0);
}

} // namespace
