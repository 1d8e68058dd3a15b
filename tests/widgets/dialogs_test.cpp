// The common dialogs and texts: the save-changes question for one or several documents, the
// message box with its process-wide button sets, the standard buttons' tips and the window
// helpers. Modal loops are answered by a timer under a watchdog.
#include "Watchdog.h"
#include "WidgetsTestSupport.h"
#include "widgets/AskSaveChanges.h"
#include "widgets/CommonText.h"
#include "widgets/WarningDlg.h"
#include "widgets/WindowHelpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::askSaveChanges;

// Compares the whole text, including the ampersand that marks the shortcut letter, so "&Save" is
// found and "Save" is not. Gives null when nothing matches.
QPushButton* buttonNamed(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Searches all depths of the dialog, so comparing the result with a one-entry list also shows that
// no other label is there.
QStringList labelTexts(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

// Filled from inside the modal loop and checked after it. The values are copies, because the
// dialog can't be relied on once the question has returned.
struct Seen {
    QString title;
    QStringList labels;
    QStringList buttons;
    bool saveIsDefault = false;
    Qt::WindowFlags flags;
};

TEST(AskSaveChanges, question_names_the_document_and_escape_cancels)
{
    application();
    TestSupport::Watchdog watchdog("save-changes question");
    struct Case {
        QString name;
        QString question;
    };
    for (const Case& c : {Case{QString(), QStringLiteral("Do you want to save the changes?")},
                          Case{QStringLiteral("a.jpg"), QStringLiteral("Do you want to save the changes to a.jpg?")}}) {
        Seen seen;
        // The callback has to be arranged before askSaveChanges, which blocks until the dialog
        // closes. It records what it sees and then presses Escape, without which the call would
        // not return.
        whenModal([&seen](QWidget* modal) {
            seen.title = modal->windowTitle();
            seen.labels = labelTexts(modal);
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                seen.buttons.append(button->text());
            QPushButton* save = buttonNamed(modal, QStringLiteral("&Save"));
            // Being the default button is not enough: the focus must be there too. A missing
            // button gives false through the short circuit instead of a null access.
            seen.saveIsDefault = save && save->isDefault() && modal->focusWidget() == save;
            seen.flags = modal->windowFlags();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(askSaveChanges(nullptr, c.name), int(QMessageBox::Cancel));
        EXPECT_EQ(seen.title, QStringLiteral("Attention"));
        EXPECT_EQ(seen.labels, QStringList{c.question});
        // The comparison covers the order as well as the texts, so moving or adding a button fails
        // it.
        EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Don't save"), QStringLiteral("&Save"), QStringLiteral("Cancel")}));
        EXPECT_TRUE(seen.saveIsDefault);
        EXPECT_TRUE(seen.flags & Qt::FramelessWindowHint);
    }
}

// The document's name is shown as it is, also when it looks like markup.
TEST(AskSaveChanges, a_name_that_looks_like_markup_shows_as_it_is)
{
    application();
    TestSupport::Watchdog watchdog("save-changes question, markup name");
    // The names cover an unclosed tag, character entities and an image tag. Read as markup they
    // would show as bold text, as angle brackets and as a picture, not as the file's name.
    for (const QString& name : {QStringLiteral("<b>draft.png"), QStringLiteral("a&lt;b&gt;.png"),
                                QStringLiteral("<img src=x.png>.jpg")}) {
        QStringList plain;
        whenModal([&](QWidget* modal) {
            // Collects a label's text only if the label shows it literally: set to plain text, or
            // left to Qt's guess with a text that Qt does not take for rich. A label that renders
            // markup adds nothing, and the comparison below then fails.
            for (QLabel* label : modal->findChildren<QLabel*>())
                if (label->textFormat() == Qt::PlainText ||
                    (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())))
                    plain.append(label->text());
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(askSaveChanges(nullptr, name), int(QMessageBox::Cancel));
        // Joining with a bar makes an extra label show up as a difference. Standard strings are
        // compared so that a failure prints readably.
        EXPECT_EQ(plain.join(QLatin1Char('|')).toStdString(),
                  QStringLiteral("Do you want to save the changes to %1?").arg(name).toStdString());
    }
}

// What a label puts on the screen: its text itself, or what the text means as markup where the
// label takes it for rich text.
QString shownText(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    // Lets Qt render the markup and reads back the resulting text, so a question with its name
    // escaped as entities compares equal to the plain name.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The longest name a file system takes fits within the screen, whole: the answers at the
// question's right end stay where they can be clicked.
TEST(AskSaveChanges, a_long_name_is_wrapped_inside_the_screen_and_shown_whole)
{
    application();
    TestSupport::Watchdog watchdog("save-changes question with a long name");
    // The two names wrap differently. The first is 251 letters and a four-letter ending, 255
    // characters with no space to break at; the second is 5 * 43 + 4 = 219 characters with spaces.
    const QString spaced = QStringLiteral("holiday photos from the summer of the year ").repeated(5) + QStringLiteral(".jpg");
    for (const QString& name : {QString(QStringLiteral("x").repeated(251) + QStringLiteral(".png")), spaced}) {
        QRect frame, screen;
        QString shown;
        // Needed starts at -1, the value Qt also gives for a label whose height does not depend on
        // its width, so the height check then holds trivially and the text comparison has to catch
        // a missing label.
        int height = 0, needed = -1;
        whenModal([&](QWidget* modal) {
            // The frame geometry includes any border of the window, which also has to fit on the
            // screen.
            frame = modal->frameGeometry();
            screen = modal->screen()->availableGeometry();
            const QList<QLabel*> labels = modal->findChildren<QLabel*>();
            if (labels.size() == 1) {
                // Zero-width spaces may be put into a long name as places to break the line. They
                // can't be seen, so they are taken out before the text is compared.
                shown = shownText(labels.front()).remove(QChar(0x200B));
                height = labels.front()->height();
                // The height the wrapped text needs at the width the label really got. A smaller
                // actual height would hide the last lines.
                needed = labels.front()->heightForWidth(labels.front()->width());
            }
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(askSaveChanges(nullptr, name), int(QMessageBox::Cancel));
        EXPECT_LE(frame.width(), screen.width()) << name.size();
        // No line is cut off below.
        EXPECT_GE(height, needed);
        EXPECT_EQ(shown.toStdString(), QStringLiteral("Do you want to save the changes to %1?").arg(name).toStdString());
    }
}

// Ties each button to its result: Save, Discard and Cancel are the message box's standard values,
// which callers compare against. The buttons are found by their texts, so a changed caption fails
// here as well.
TEST(AskSaveChanges, each_button_gives_its_answer)
{
    application();
    TestSupport::Watchdog watchdog("save-changes answers");
    struct Case {
        QString button;
        int answer;
    };
    for (const Case& c : {Case{QStringLiteral("&Save"), QMessageBox::Save},
                          Case{QStringLiteral("&Don't save"), QMessageBox::Discard},
                          Case{QStringLiteral("Cancel"), QMessageBox::Cancel}}) {
        // Capturing the case by reference is sound because the question blocks until the click, so
        // the callback runs while the loop variable still exists.
        whenModal([&c](QWidget* modal) { buttonNamed(modal, c.button)->click(); });
        EXPECT_EQ(askSaveChanges(nullptr, QStringLiteral("x")), c.answer) << c.button.toStdString();
    }
    // Return presses the default button.
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(askSaveChanges(nullptr, QStringLiteral("x")), int(QMessageBox::Save));
}

// The list is both input and output: Save leaves in it only the entries still checked, in the
// sorted order shown. From b, a, c with b unchecked, a and c remain. The pointers are compared to
// show that sorting moved each one together with its name.
TEST(AskSaveChanges, list_is_sorted_and_save_keeps_the_checked_entries_with_their_pointers)
{
    application();
    TestSupport::Watchdog watchdog("save-changes list");
    int b = 0, a = 0, c = 0;
    std::vector<std::pair<QString, const void*>> documents{{QStringLiteral("b"), &b}, {QStringLiteral("a"), &a},
                                                           {QStringLiteral("c"), &c}};
    QStringList shown;
    QString question;
    whenModal([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        // Read before the buttons are touched. With several documents the question names none of
        // them, because the list does so.
        question = labelTexts(modal).value(0);
        for (int i = 0; i < list->count(); ++i) {
            shown.append(list->item(i)->text());
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
        }
        // Found by its text and not by its row, so the test does not depend on the sorting it
        // checks separately.
        list->findItems(QStringLiteral("b"), Qt::MatchExactly).value(0)->setCheckState(Qt::Unchecked);
        buttonNamed(modal, QStringLiteral("&Save"))->click();
    });
    EXPECT_EQ(askSaveChanges(nullptr, documents), int(QMessageBox::Save));
    EXPECT_EQ(shown, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(question, QStringLiteral("Do you want to save the changes?"));
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].first, QStringLiteral("a"));
    EXPECT_EQ(documents[0].second, &a);
    EXPECT_EQ(documents[1].first, QStringLiteral("c"));
    EXPECT_EQ(documents[1].second, &c);
}

// Only Save may change the caller's list. An entry is unchecked before Don't save, and the list
// must still hold both entries in the original order y, x, although the dialog works on a sorted
// one.
TEST(AskSaveChanges, other_answers_leave_the_list_alone_and_one_entry_asks_by_its_name)
{
    application();
    TestSupport::Watchdog watchdog("save-changes list answers");
    int x = 0, y = 0;
    std::vector<std::pair<QString, const void*>> documents{{QStringLiteral("y"), &y}, {QStringLiteral("x"), &x}};
    const auto before = documents;
    whenModal([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        list->item(0)->setCheckState(Qt::Unchecked);
        buttonNamed(modal, QStringLiteral("&Don't save"))->click();
    });
    EXPECT_EQ(askSaveChanges(nullptr, documents), int(QMessageBox::Discard));
    EXPECT_EQ(documents, before);
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(askSaveChanges(nullptr, documents), int(QMessageBox::Cancel));
    EXPECT_EQ(documents, before);

    std::vector<std::pair<QString, const void*>> one{{QStringLiteral("only.png"), &x}};
    QStringList labels;
    // Starts as true so that the check below fails if the callback never ran.
    bool hasList = true;
    whenModal([&](QWidget* modal) {
        labels = labelTexts(modal);
        hasList = modal->findChild<QListWidget*>() != nullptr;
        buttonNamed(modal, QStringLiteral("&Save"))->click();
    });
    EXPECT_EQ(askSaveChanges(nullptr, one), int(QMessageBox::Save));
    EXPECT_EQ(labels, QStringList{QStringLiteral("Do you want to save the changes to only.png?")});
    EXPECT_FALSE(hasList);
    EXPECT_EQ(one.size(), 1u);
}

// The parent is deleted while the question's own loop is running, which takes the dialog away as
// its child. The call must notice this and answer Cancel without touching the destroyed dialog.
// The callback owns the deletion, so the test does not delete the parent again.
TEST(AskSaveChanges, parent_destroyed_during_the_question_answers_cancel)
{
    application();
    TestSupport::Watchdog watchdog("save-changes parent gone");
    auto* parent = new QWidget;
    parent->show();
    whenModal([parent](QWidget*) { delete parent; });
    EXPECT_EQ(askSaveChanges(parent, QStringLiteral("x")), int(QMessageBox::Cancel));
}

// The button sets belong to the whole process, not to one dialog. The fixture keeps both before
// each test and puts them back afterwards, so a test that changes them can't affect the next one,
// whatever the order.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        saved1 = WarningDlg::buttons(1);
        saved2 = WarningDlg::buttons(2);
    }
    void TearDown() override
    {
        WarningDlg::setButtons(1, saved1);
        WarningDlg::setButtons(2, saved2);
    }
    WarningDlg::Buttons saved1, saved2;
};

// Parts are looked up by object name, buttonBox and msgLabel, so those names are something the
// dialog must keep. The result is the standard button's own value, not the accepted or rejected
// code of a plain dialog.
TEST_F(MessageBoxTest, message_shows_yes_and_no_question_adds_cancel_and_the_result_is_the_button)
{
    TestSupport::Watchdog watchdog("message box");
    QDialogButtonBox::StandardButtons seen;
    QString title, text;
    bool centred = false;
    whenModal([&](QWidget* modal) {
        auto* box = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        seen = box->standardButtons();
        centred = box->centerButtons();
        title = modal->windowTitle();
        text = modal->findChild<QLabel*>(QStringLiteral("msgLabel"))->text();
        box->button(QDialogButtonBox::No)->click();
    });
    EXPECT_EQ(WarningDlg::MsgBox(nullptr, QStringLiteral("Disk is full"), QStringLiteral("Warning")),
              int(QDialogButtonBox::No));
    EXPECT_EQ(seen, QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_TRUE(centred);
    EXPECT_EQ(title, QStringLiteral("Warning"));
    EXPECT_EQ(text, QStringLiteral("Disk is full"));

    whenModal([&](QWidget* modal) {
        auto* box = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        seen = box->standardButtons();
        box->button(QDialogButtonBox::Yes)->click();
    });
    EXPECT_EQ(WarningDlg::MsgBoxAsk(nullptr, QStringLiteral("Go on?"), QStringLiteral("Question")),
              int(QDialogButtonBox::Yes));
    EXPECT_EQ(seen, QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);

    // Escape closes the dialog with the plain rejected result, 0, even though this set has a
    // Cancel button. A caller that tests only for Cancel would miss it, unlike with
    // askSaveChanges.
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(WarningDlg::MsgBoxAsk(nullptr, QStringLiteral("Go on?"), QStringLiteral("Question")), 0)
        << "Escape is not turned into Cancel here";
}

// Set 1 serves MsgBox and set 2 serves MsgBoxAsk. The numbers 0 and 3 lie on either side of the
// valid ones and must be ignored, so Abort appears nowhere.
TEST_F(MessageBoxTest, button_sets_hold_for_every_later_dialog_and_other_numbers_change_nothing)
{
    TestSupport::Watchdog watchdog("message box buttons");
    WarningDlg::setButtons(1, QDialogButtonBox::Ok);
    WarningDlg::setButtons(3, QDialogButtonBox::Abort);
    WarningDlg::setButtons(0, QDialogButtonBox::Abort);
    QList<QDialogButtonBox::StandardButtons> seen;
    // Two dialogs in a row show that the set is not used up by the first one.
    for (int i = 0; i < 2; ++i) {
        whenModal([&](QWidget* modal) {
            auto* box = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            seen.append(box->standardButtons());
            box->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(WarningDlg::MsgBox(nullptr, QStringLiteral("Saved"), QStringLiteral("Info")), int(QDialogButtonBox::Ok));
    }
    EXPECT_EQ(seen, (QList<QDialogButtonBox::StandardButtons>{QDialogButtonBox::Ok, QDialogButtonBox::Ok}));
    // Still the default of set 2, which this test can expect because the fixture restores it after
    // the others.
    EXPECT_EQ(WarningDlg::buttons(2), QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
}

// As with askSaveChanges, the message box goes away with its parent in the middle of its loop, but
// here the answer is 0, the same as for Escape.
TEST_F(MessageBoxTest, parent_destroyed_during_the_message_gives_no_button)
{
    TestSupport::Watchdog watchdog("message box parent gone");
    auto* parent = new QWidget;
    parent->show();
    whenModal([parent](QWidget*) { delete parent; });
    EXPECT_EQ(WarningDlg::MsgBox(parent, QStringLiteral("x"), QStringLiteral("y")), 0);
}

// Checks the dialog as constructed, without showing it: the texts are those present before anyone
// sets a title or message, and setMessage must replace the text of the same label.
TEST_F(MessageBoxTest, dialog_is_frameless_at_least_300_wide_with_the_form_names)
{
    WarningDlg dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_GE(dialog.width(), 300);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("WarningDlg"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("msgLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Question, Warning or Message"));
    EXPECT_TRUE(label->wordWrap());
    dialog.setMessage(QStringLiteral("hello"));
    EXPECT_EQ(label->text(), QStringLiteral("hello"));
    EXPECT_NE(dialog.findChild<QFrame*>(QStringLiteral("line")), nullptr);
}

TEST(CommonText, standard_buttons_get_their_tooltip_and_hint_key_and_lose_their_text)
{
    application();
    namespace G = Tavno::GUI;
    struct Case {
        G::CommonButton id;
        const char* toolTip;
        const char* statusTip;
    };
    // The status tip holds a key for a hint, not the sentence itself, so these strings must match
    // exactly. NoText and the number 14 must both end with empty tips.
    for (const Case& c : {Case{G::NoText, "", ""}, Case{G::Open, "Load image from file", "HINT_LoadImage"},
                          Case{G::SaveResult, "Save result image into file", "HINT_SaveImage"},
                          Case{G::Print, "Print result image on printer", "HINT_Print"}, Case{G::Help, "Help", "HINT_Help"},
                          Case{G::About, "About the program", "HINT_Info"},
                          Case{G::ApplyResult, "Apply the result to the image", "HINT_Apply"},
                          Case{G::Preferences, "Preferences", "BTN_OPTION_HINT"}, Case{G::Run, "Run", "HINT_Run"},
                          Case{G::Undo, "Undo", "BTN_UNDO_HINT"}, Case{G::Redo, "Redo", "BTN_REDO_HINT"},
                          Case{G::WebPage, "Mattecore home page...", ""},
                          Case{G::Batch, "Batch processing", "BTN_BATCH_HINT"}, Case{G::Share, "Share", "BTN_SHARE_HINT"},
                          Case{G::CommonButton(14), "", ""}}) {
        QToolButton button;
        // The old texts are there to be removed: a button that was merely left alone would keep
        // them and fail, above all in the cases that expect empty tips.
        button.setText(QStringLiteral("old"));
        button.setToolTip(QStringLiteral("old"));
        button.setStatusTip(QStringLiteral("old"));
        G::setCommonText(&button, c.id);
        EXPECT_TRUE(button.text().isEmpty()) << int(c.id);
        EXPECT_EQ(button.toolTip(), QLatin1String(c.toolTip)) << int(c.id);
        EXPECT_EQ(button.statusTip(), QLatin1String(c.statusTip)) << int(c.id);
    }
    // A null button must be accepted; getting past the call is the check.
    G::setCommonText(nullptr, G::Open);
}

// Starts from a frameless dialog that stays on top, so the test sees both halves of the change:
// the title bar flags are added, and the old type and hints do not survive.
TEST(WindowHelpers, window_flags_become_a_customised_title_bar_and_lose_their_dialog_type)
{
    application();
    QWidget widget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Tavno::GUI::fixWindowFlags(&widget);
    const Qt::WindowFlags asked =
        Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // Masking with the asked flags allows others to be set beside them, but all four must be
    // there.
    EXPECT_EQ(widget.windowFlags() & asked, asked);
    EXPECT_NE(widget.windowType(), Qt::Dialog);
    EXPECT_FALSE(widget.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(widget.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Tavno::GUI::printerNames().isEmpty());
    const QIcon before = widget.windowIcon();
    Tavno::GUI::fixWindowIcon(&widget);
    // Equal cache keys mean that the widget still has the very same icon, so the call changed
    // nothing.
    EXPECT_EQ(widget.windowIcon().cacheKey(), before.cacheKey());
}

} // namespace
