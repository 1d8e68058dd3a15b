// The menu's action type: saved states and taking over a tool button.
#include "app/shell/TActionWrapper.h"

#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks how TActionWrapper saves and restores its enabled and visible states and how it takes
// over a tool button. The fixture supplies the QApplication that widgets and pixmaps need.
// Qualified QAction calls change a state behind the wrapper's back, while the wrapper's own
// setters count as explicit choices and discard what was saved.
class ActionWrapper : public ::testing::Test {
protected:
    void SetUp() override { m_App = std::make_unique<QApplication>(m_Argc, m_Argv); }
    void TearDown() override { m_App.reset(); }

private:
    // QApplication keeps references to argc and argv, so they are members declared before m_App
    // and outlive it.
    int m_Argc = 1;
    // Nineteen characters and the terminating zero fill the 20 bytes exactly; a longer name needs
    // a larger array.
    char m_Name[20] = "action_wrapper_test";
    char* m_Argv[2] = {m_Name, nullptr};
    std::unique_ptr<QApplication> m_App;
};

TEST_F(ActionWrapper, restore_gives_back_what_was_saved_once)
{
    TActionWrapper action(QStringLiteral("x"), nullptr);
    // Saved as disabled and visible, then both are flipped, so restore() has to change both back.
    action.QAction::setEnabled(false);
    action.QAction::setVisible(true);
    action.saveState();
    action.QAction::setEnabled(true);
    action.QAction::setVisible(false);
    action.restore();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_TRUE(action.isVisible());
    EXPECT_FALSE(action.hasSavedState());
    // Nothing saved: restore changes nothing.
    action.QAction::setEnabled(true);
    action.restore();
    EXPECT_TRUE(action.isEnabled());
}

TEST_F(ActionWrapper, explicit_changes_forget_the_saved_state)
{
    TActionWrapper action(QStringLiteral("x"), nullptr);
    action.saveState();
    action.setEnabled(false);
    action.setVisible(false);
    action.restore();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(action.isVisible());
    // Also through the slot, as signal connections reach it. (A hidden action is disabled in
    // Qt, so it is shown first.)
    action.setVisible(true);
    action.saveState();
    // A call by name finds the wrapper's slot. Had the saved state survived, restore() would
    // disable the action again.
    QMetaObject::invokeMethod(&action, "setEnabled", Q_ARG(bool, true));
    action.restore();
    EXPECT_TRUE(action.isEnabled());
}

TEST_F(ActionWrapper, takes_over_the_look_of_a_tool_button)
{
    QToolButton button;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    button.setIcon(QIcon(pixmap));
    button.setToolTip(QStringLiteral("Open an image"));
    button.setStatusTip(QStringLiteral("Opens an image file"));
    TActionWrapper action(QStringLiteral("&Open..."), nullptr);
    // QToolButton::setDefaultAction copies the action's tips and icon onto the button, so the
    // action must take the button's first or they would be lost.
    action.becomeDefaultFor(&button);
    EXPECT_EQ(button.defaultAction(), &action);
    EXPECT_EQ(action.toolTip(), QStringLiteral("Open an image"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("Opens an image file"));
    EXPECT_FALSE(action.icon().isNull());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Open an image"));
}

TEST_F(ActionWrapper, connect_binds_the_button_and_the_slot)
{
    QToolButton button;
    button.setToolTip(QStringLiteral("Run"));
    TActionWrapper action(QStringLiteral("&Run"), nullptr);
    QAction receiver(nullptr);
    QSignalSpy toggled(&receiver, &QAction::toggled);
    // toggle() emits toggled just for a checkable action, so this must precede the click.
    receiver.setCheckable(true);
    action.connect(&button, &receiver, SLOT(toggle()));
    EXPECT_EQ(button.defaultAction(), &action);
    button.click();
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(action.toolTip(), QStringLiteral("Run"));
}

} // namespace
