// Names, filters and acceptance in the dialog window, the lost-data line and the window's own
// texts (keys translated by the English catalogue).

#include "EventWaits.h"
#include "filedialog/FileDialogFilters.h"
#include "filedialog/FileDialogLineEdit.h"
#include "filedialog/FileDialogListView.h"

#include "WindowTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTextDocument>
#include <QVector>
#include <QWheelEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <utility>

using namespace WindowTest;

namespace {

// Puts a real dialog window through naming, filtering and accepting, one fresh dialog over one
// empty temporary folder for each fixture test. A test sets the accept and file mode, puts text in
// the name field or selects rows, calls accept(), and then reads signals, labels, the current
// folder or the selection. The folder's listing arrives asynchronously, so tests that pick rows
// wait for rows() first. A message box runs inside accept() and keeps it from returning, so
// whatever answers the box has to be created before that call.
class WindowNames : public ::testing::Test {
protected:
    // The members are built before this body runs, but dialog_ is then still an empty pointer.
    // That is why the application can be created in the body and no widget exists before it.
    WindowNames() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        displayApplication();
        // The settings outlive a test within the process, so they are cleared before the dialog is
        // built; otherwise one test's stored state could reach the next. It must follow
        // displayApplication(), which points the configuration folder into the sandbox.
        forgetState();
        EXPECT_TRUE(dir_.isValid());
        dialog_ = std::make_unique<FF::TavnoFileDialog>(nullptr, QString(), QString());
        dialog_->setDirectory(dir_.path());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QComboBox* types() const { return dialog_->form()->fileTypeCombo; }
    QLineEdit* edit() const { return dialog_->lineEdit(); }
    // Looked up on each call, because the standard button goes with the accept mode and a test may
    // change the mode after the fixture is built.
    QPushButton* acceptButton() const
    {
        return dialog_->form()->buttonBox->button(dialog_->acceptMode() == QFileDialog::AcceptOpen
                                                      ? QDialogButtonBox::Open
                                                      : QDialogButtonBox::Save);
    }
    // Waits until the shown folder lists exactly this many rows, folders counted as well as files;
    // false means the count did not come up in time, so callers wrap it in ASSERT_TRUE.
    bool rows(int count)
    {
        return waitFor([&] { return rowNames(*dialog_).size() == count; });
    }

    TestSupport::Watchdog watchdog_;
    // Declared before dialog_, so it is destroyed after it: the window is gone before the folder
    // it shows is removed.
    QTemporaryDir dir_;
    std::unique_ptr<FF::TavnoFileDialog> dialog_;
};

// Plain string functions, so this test uses no fixture and needs no window.
TEST(DialogFilters, filter_strings_split_into_filters_names_and_patterns)
{
    // A null string gives no filters at all, not a list holding one empty filter.
    EXPECT_EQ(FF::qt_make_filter_list(QString()), QStringList());
    EXPECT_EQ(FF::qt_make_filter_list(QStringLiteral("Images (*.png *.jpg);;Text (*.txt)")),
              (QStringList{"Images (*.png *.jpg)", "Text (*.txt)"}));
    EXPECT_EQ(FF::qt_make_filter_list(QStringLiteral("Images (*.png)\nText (*.txt)")),
              (QStringList{"Images (*.png)", "Text (*.txt)"}));
    // Two separators in a row keep an empty entry between them, so "A;;;;B" gives three entries
    // and not two.
    EXPECT_EQ(FF::qt_make_filter_list(QStringLiteral("A;;;;B")), (QStringList{"A", "", "B"}));
    // The patterns are the words inside the parentheses. A filter without parentheses, as in the
    // next check, is taken as a pattern itself.
    EXPECT_EQ(FF::qt_clean_filter_list(QStringLiteral("Images (*.png *.jpg)")), (QStringList{"*.png", "*.jpg"}));
    EXPECT_EQ(FF::qt_clean_filter_list(QStringLiteral("*.txt")), QStringList{"*.txt"});
    // What stays is the text before the parenthesis, trimmed and with runs of spaces made one.
    // "*.txt" has no such text and gives an empty name, but keeps its place in the list.
    EXPECT_EQ(FF::qt_strip_filters({QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("*.txt"),
                                    QStringLiteral("  Joint   Photographic (*.jpg)")}),
              (QStringList{"Images", "", "Joint Photographic"}));
}

// Hiding the details changes only what the list shows: a filter is still selected by its full
// string, and the model still gets its patterns.
TEST_F(WindowNames, hidden_filter_details_show_only_the_names)
{
    dialog_->setNameFilters({QStringLiteral("Images (*.png *.jpg)"), QStringLiteral("*.txt")});
    EXPECT_EQ(types()->itemText(0), QStringLiteral("Images (*.png *.jpg)"));
    dialog_->setNameFilterDetailsVisible(false);
    ASSERT_EQ(types()->count(), 2);
    EXPECT_EQ(types()->itemText(0), QStringLiteral("Images"));
    // A bare pattern has no name to show, so its entry is empty but remains in the list, and
    // positions still match the filters.
    EXPECT_EQ(types()->itemText(1), QString());
    dialog_->selectNameFilter(QStringLiteral("Images (*.png *.jpg)"));
    EXPECT_EQ(types()->currentIndex(), 0);
    EXPECT_EQ(dialog_->model()->nameFilters(), (QStringList{"*.png", "*.jpg"}));
}

// A touchpad sends many small wheel deltas where a notched wheel sends 120; the type list takes
// a type for each wheel event, so the same turn must reach it as the same number of notches.
TEST_F(WindowNames, small_wheel_deltas_over_the_type_list_choose_as_far_as_the_same_turn_in_notches)
{
    // Five types, with the tests starting from the middle one, leave room to move in both
    // directions.
    const QStringList filters{"JPEG (*.jpg)", "PNG (*.png)", "TIFF (*.tif)", "BMP (*.bmp)", "Everything (*)"};
    dialog_->setNameFilters(filters);
    dialog_->show();
    // Goes back to the middle type, sends the deltas one event at a time, and returns both the
    // list's index and the model's patterns, so a choice that changed only the list would be
    // noticed.
    auto chosenAfter = [&](const QVector<QPoint>& deltas) {
        dialog_->selectNameFilter(filters[2]);
        const QPoint at = types()->rect().center();
        for (const QPoint d : deltas) {
            // The empty point is the pixel delta; the turn is carried by the angle delta alone, in
            // which 120 is one notch.
            QWheelEvent e(at, types()->mapToGlobal(at), QPoint(), d, Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate,
                          false);
            QCoreApplication::sendEvent(types(), &e);
        }
        return std::make_pair(types()->currentIndex(), dialog_->model()->nameFilters());
    };
    for (const int sign : {1, -1}) {
        const auto notched = chosenAfter({QPoint(0, 120 * sign)});
        // Without this check the comparison below would also hold if neither kind of turn moved
        // the list.
        ASSERT_NE(notched.first, 2) << "a notch chooses the next type";
        // Eight deltas of 15 add up to 120, one notch, and must end on the same type with the same
        // patterns.
        EXPECT_EQ(chosenAfter(QVector<QPoint>(8, QPoint(0, 15 * sign))), notched);
        EXPECT_EQ(chosenAfter({QPoint(0, sign)}).first, 2) << "a delta of 1 chooses nothing";
    }
}

TEST_F(WindowNames, choosing_a_type_in_a_save_dialog_replaces_the_typed_suffix)
{
    struct Case {
        const char* typed;
        const char* filter;
        const char* expected;
    };
    // Only the last suffix is replaced, and by the filter's first pattern: "archive.tar.jpg" with
    // "*.tif *.tiff" becomes "archive.tar.tif". A name without a suffix gets none, and "*" offers
    // none to put in place.
    const Case cases[] = {
        {"photo.jpg", "PNG (*.png)", "photo.png"},
        {"archive.tar.jpg", "TIFF (*.tif *.tiff)", "archive.tar.tif"},
        {"photo", "PNG (*.png)", "photo"},
        {"photo.jpg", "Everything (*)", "photo.jpg"},
    };
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    for (const Case& c : cases) {
        // JPEG comes first so that selecting the second filter is a real change. The text is set
        // after the filters, which leaves the selection as the only step that can alter it.
        dialog_->setNameFilters({QStringLiteral("JPEG (*.jpg)"), QString::fromLatin1(c.filter)});
        edit()->setText(QString::fromLatin1(c.typed));
        dialog_->selectNameFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(edit()->text(), QString::fromLatin1(c.expected)) << c.typed << " " << c.filter;
    }
}

TEST_F(WindowNames, typed_text_gives_quoted_names_default_suffixes_and_absolute_paths)
{
    // This folder has to exist for the "sub" case: a typed name that is a folder does not get the
    // default suffix.
    QDir().mkdir(path("sub"));
    struct Case {
        const char* typed;
        const char* suffix;
        QStringList names;
    };
    // The default suffix goes only to a name without one, so "picture" becomes "picture.png" while
    // "my.picture" stays. Outer spaces are dropped, and "~" is not expanded to the home folder but
    // taken as a name within the current one.
    const Case cases[] = {
        {"\"a.png\" \"b.png\"", "", {"a.png", "b.png"}},
        {"  c.png  ", "", {"c.png"}},
        {"picture", "png", {"picture.png"}},
        {"my.picture", "png", {"my.picture"}},
        {"sub", "png", {"sub"}},
        {"~/x.png", "", {"~/x.png"}},
    };
    for (const Case& c : cases) {
        dialog_->setDefaultSuffix(QString::fromLatin1(c.suffix));
        edit()->setText(QString::fromUtf8(c.typed));
        QStringList expected;
        for (const QString& n : c.names)
            expected << path(n);
        EXPECT_EQ(dialog_->typedFiles(), expected) << c.typed;
    }
    dialog_->setDefaultSuffix(QString());
    // An absolute path is returned as typed, without the dialog's folder in front.
    edit()->setText(QStringLiteral("/elsewhere/abs.png"));
    EXPECT_EQ(dialog_->typedFiles(), QStringList{"/elsewhere/abs.png"});
}

// Quotes set several names apart in an open; a save writes one file, whose name may hold them,
// and a file that stands in the folder under the typed name is opened, quotes and all.
TEST_F(WindowNames, quotes_in_a_name_to_save_or_of_a_file_that_exists_stay_in_the_name)
{
    // The two cases with this name rely on the file being there. In the open case, its existence
    // is what keeps the quotes from being read as separators.
    writeBytes(path("say \"hi\".png"), "q");
    struct Case {
        const char* what;
        QFileDialog::AcceptMode mode;
        const char* typed;
        QStringList names;
    };
    // The last case is the contrast: no file bears the whole typed text as its name, so an open
    // splits it into two names.
    const Case cases[] = {
        {"a save, quotes inside", QFileDialog::AcceptSave, "He said \"no\".png", {"He said \"no\".png"}},
        {"a save, quoted whole", QFileDialog::AcceptSave, "\"quoted.png\"", {"\"quoted.png\""}},
        {"a save, one quote", QFileDialog::AcceptSave, "5\" print.png", {"5\" print.png"}},
        {"a save over a file that exists", QFileDialog::AcceptSave, "say \"hi\".png", {"say \"hi\".png"}},
        {"an open of a file that exists", QFileDialog::AcceptOpen, "say \"hi\".png", {"say \"hi\".png"}},
        {"an open of two quoted names", QFileDialog::AcceptOpen, "\"a.png\" \"b.png\"", {"a.png", "b.png"}},
    };
    for (const Case& c : cases) {
        dialog_->setAcceptMode(c.mode);
        edit()->setText(QString::fromUtf8(c.typed));
        QStringList expected;
        for (const QString& n : c.names)
            expected << path(n);
        EXPECT_EQ(dialog_->typedFiles(), expected) << c.what;
    }

    // What the save window hands on is the file the name asks for.
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->show();
    // No file of this name exists yet, so accept() asks nothing and no box has to be answered
    // here.
    QSignalSpy chosen(dialog_.get(), &FF::TavnoFileDialog::fileSelected);
    edit()->setText(QStringLiteral("He said \"no\".png"));
    dialog_->accept();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().front().toString(), path("He said \"no\".png"));
}

// Answers each message box shown with No, noting whether its text showed as plain text.
class PlainBoxes : public QObject {
public:
    // Installed on the application, the filter sees the events of its widgets, which is how it
    // reaches a box that accept() creates and keeps to itself.
    PlainBoxes() { QCoreApplication::instance()->installEventFilter(this); }
    ~PlainBoxes() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList texts;
    QList<bool> plain;

protected:
    // Records a box at its show event, when its text is already set, and returns false so that the
    // event goes on to the box as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                texts << box->text();
                // The object name Qt itself gives to the label holding a message box's text.
                const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                // A label in automatic format counts as plain only if Qt would not take its text
                // for markup, so "<b>draft.png" in such a label gives false. A label that is not
                // found gives false too.
                plain << (label && (label->textFormat() == Qt::PlainText ||
                                    (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))));
                // Queued, so the box is closed once events are processed again and not in the
                // middle of being shown.
                QMetaObject::invokeMethod(box, [box] { box->done(QMessageBox::No); }, Qt::QueuedConnection);
            }
        return false;
    }
};

// The question whether to replace a file, and the one that a typed name is not there, show the
// name as it is, also when it looks like markup.
TEST_F(WindowNames, a_name_that_looks_like_markup_shows_as_it_is_in_the_questions)
{
    // The first two files are created so that the replace question comes up; the third is left out
    // so that the missing file is reported. In "a&lt;b&gt;.png" the entities would turn into angle
    // brackets if the text were shown as markup.
    const struct {
        QFileDialog::AcceptMode mode;
        const char* name;
        bool exists;
    } cases[] = {{QFileDialog::AcceptSave, "<b>draft.png", true},
                 {QFileDialog::AcceptSave, "a&lt;b&gt;.png", true},
                 {QFileDialog::AcceptOpen, "<i>gone.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exists)
            writeBytes(path(c.name), "x");
        dialog_->setAcceptMode(c.mode);
        dialog_->setFileMode(c.mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog_->show();
        // The spy and the box filter are made anew for each case, so their counts start from zero.
        QSignalSpy chosen(dialog_.get(), &FF::TavnoFileDialog::fileSelected);
        PlainBoxes boxes;
        dialog_->form()->listView->selectionModel()->clear(); // the row of the case before
        edit()->setText(QString::fromUtf8(c.name));
        dialog_->accept();
        // Answering No must leave the dialog without a chosen file.
        EXPECT_EQ(chosen.count(), 0);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.front().contains(QString::fromUtf8(c.name))) << boxes.texts.front().toStdString();
        EXPECT_EQ(boxes.plain, QList<bool>{true}) << boxes.texts.front().toStdString();
    }
}

TEST_F(WindowNames, selected_files_show_quoted_in_the_edit)
{
    writeBytes(path("a.png"), "a");
    writeBytes(path("b.png"), "b");
    dialog_->setFileMode(QFileDialog::ExistingFiles);
    dialog_->show();
    ASSERT_TRUE(rows(2));
    QItemSelectionModel* selection = dialog_->form()->listView->selectionModel();
    // Select without clearing adds to the selection, so the second call keeps the first file
    // selected.
    selection->select(dialog_->model()->index(path("a.png")), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(dialog_->model()->index(path("b.png")), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(edit()->text(), QStringLiteral("\"a.png\" \"b.png\""));
    EXPECT_EQ(dialog_->selectedFiles(), (QStringList{path("a.png"), path("b.png")}));
}

// A proposal the dialog makes after it is shown but before its window is active (the folder's
// listing comes in late on a busy machine) stands selected whole in the field that has the
// dialog's focus: the user's first keys replace it instead of joining it.
TEST_F(WindowNames, a_late_proposal_is_replaced_by_what_the_user_types)
{
    writeBytes(path("pic.png"), "p");
    writeBytes(path("other.png"), "o");
    dialog_->show();
    // focusWidget() names the child that will get the keys once the window is active, while
    // hasFocus() is true only in an active window. The two checks together establish that the
    // proposal below is made in between.
    ASSERT_EQ(dialog_->focusWidget(), edit());
    ASSERT_FALSE(edit()->hasFocus()) << "the window became active before the proposal";
    dialog_->selectFile(QStringLiteral("pic.png"));
    ASSERT_EQ(edit()->text(), QStringLiteral("pic.png"));
    // The user's keys come once the window is active.
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get(), TestSupport::kLongWaitMs));
    ASSERT_TRUE(edit()->hasFocus());
    // Keys replace selected text and otherwise go in at the cursor, so a proposal that had lost
    // its selection would leave its own letters mixed with "other.png".
    QTest::keyClicks(edit(), QStringLiteral("other.png"));
    EXPECT_EQ(edit()->text(), QStringLiteral("other.png"));
}

TEST_F(WindowNames, dot_dot_goes_up_and_folders_accepted_in_open_modes_are_entered)
{
    QDir().mkpath(path("inner/deeper"));
    writeBytes(path("inner/f.txt"), "f");
    dialog_->setFileMode(QFileDialog::ExistingFiles);
    dialog_->setDirectory(path("inner"));
    dialog_->show();
    // The two rows are the folder "deeper" and the file "f.txt".
    ASSERT_TRUE(rows(2));
    edit()->setText(QStringLiteral(".."));
    dialog_->accept();
    EXPECT_EQ(dialog_->directory().absolutePath(), dir_.path());
    // The typed dots stay but are selected, so the next key replaces them.
    EXPECT_EQ(edit()->selectedText(), QStringLiteral(".."));
    EXPECT_TRUE(dialog_->isVisible());

    // One selected folder: entered.
    edit()->clear();
    ASSERT_TRUE(rows(1));
    dialog_->form()->listView->selectionModel()->select(dialog_->model()->index(path("inner")),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog_->accept();
    EXPECT_EQ(dialog_->directory().absolutePath(), path("inner"));
    // A folder among files: that folder is entered.
    ASSERT_TRUE(rows(2));
    QItemSelectionModel* selection = dialog_->form()->listView->selectionModel();
    selection->select(dialog_->model()->index(path("inner/f.txt")), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(dialog_->model()->index(path("inner/deeper")), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Set up just before accept(), to show that entering the folder hands on no files, although
    // "f.txt" is selected with it.
    QSignalSpy selected(dialog_.get(), &FF::TavnoFileDialog::filesSelected);
    dialog_->accept();
    EXPECT_EQ(dialog_->directory().absolutePath(), path("inner/deeper"));
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(WindowNames, a_missing_file_to_open_is_named_and_the_window_stays)
{
    dialog_->setFileMode(QFileDialog::ExistingFile);
    dialog_->show();
    edit()->setText(QStringLiteral("nothere.jpg"));
    // Its timer fires inside the box's own event loop, so it has to be running before accept()
    // blocks.
    BoxAnswer answer(QMessageBox::Ok);
    dialog_->accept();
    ASSERT_EQ(answer.texts.size(), 1);
    EXPECT_EQ(answer.texts[0], QStringLiteral("nothere.jpg\nFile not found.\nPlease verify the correct file name was given."));
    EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(WindowNames, a_name_longer_than_the_file_system_allows_cannot_be_accepted)
{
    const int limit = FF::TavnoFileDialog::maxNameLength(dir_.path());
    // The names below are built from the limit, so a limit that is not positive would make the
    // test meaningless.
    ASSERT_GT(limit, 0);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->show();
    QSignalSpy selected(dialog_.get(), &FF::TavnoFileDialog::fileSelected);
    edit()->setText(QString(limit + 1, QLatin1Char('n')));
    EXPECT_FALSE(acceptButton()->isEnabled());
    // Calling accept() directly goes past the disabled button, so the dialog must refuse the name
    // by itself as well.
    dialog_->accept();
    EXPECT_EQ(selected.count(), 0);
    EXPECT_TRUE(dialog_->isVisible());
    // A name of exactly the limit is still allowed; only one character more is too long.
    edit()->setText(QString(limit, QLatin1Char('n')));
    EXPECT_TRUE(acceptButton()->isEnabled());
}

// The line beside the buttons says why Save is off, whether the name has too many characters
// or too many bytes ("é" is two); the losses it names come back when the name fits, also
// those a format change named meanwhile.
TEST_F(WindowNames, a_name_the_folder_cannot_take_is_explained_beside_the_buttons_until_it_fits)
{
    const int limit = FF::TavnoFileDialog::maxNameLength(dir_.path());
    ASSERT_GT(limit, 0);
    // With a limit of 255, for example, this makes 128 characters, well within the limit, but 256
    // bytes in UTF-8, one too many. The two assertions confirm both halves for the limit actually
    // found.
    const QString longInBytes(limit / 2 + 1, QChar(0xe9));
    ASSERT_LE(longInBytes.size(), limit);
    ASSERT_GT(QFile::encodeName(longInBytes).size(), limit) << "the file names' encoding takes two bytes for it";
    const QString reason = QStringLiteral("This name is too long for a file in this folder.");
    const QLabel* line = dialog_->form()->labelAttention;
    const QLabel* icon = dialog_->form()->labelIcon;
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->show();
    struct Case {
        int lostBefore;
        int lostMeanwhile; // -1: no format change while the name is too long
        const char* after; // the line once the name fits; empty: hidden
    };
    // Take the third case: nothing is lost at first, then a format change reports 4 while the name
    // is too long. The reason stays on the line, and "Profile" appears once the name fits. In the
    // fourth the loss goes away meanwhile, so the line ends up hidden.
    const Case cases[] = {
        {2, -1, "Attention! Lost data: Transparency"},
        {0, -1, ""},
        {0, 4, "Attention! Lost data: Profile"},
        {4, 0, ""},
    };
    for (const QString& tooLong : {QString(limit + 1, QLatin1Char('n')), longInBytes}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << tooLong.size() << " " << c.lostBefore << " " << c.lostMeanwhile);
            // Starting each round from a name that fits clears the reason left by the round
            // before.
            edit()->setText(QStringLiteral("short"));
            dialog_->OnAttention(c.lostBefore);
            edit()->setText(tooLong);
            EXPECT_FALSE(acceptButton()->isEnabled());
            EXPECT_EQ(line->text().toStdString(), reason.toStdString());
            EXPECT_TRUE(line->isVisible());
            EXPECT_TRUE(icon->isVisible());
            if (c.lostMeanwhile >= 0) {
                dialog_->OnAttention(c.lostMeanwhile);
                // While the name is too long, the reason takes precedence over any losses
                // reported.
                EXPECT_EQ(line->text().toStdString(), reason.toStdString());
                EXPECT_TRUE(line->isVisible());
            }
            edit()->setText(QStringLiteral("short"));
            EXPECT_TRUE(acceptButton()->isEnabled());
            EXPECT_EQ(line->isVisible(), *c.after != 0);
            EXPECT_EQ(icon->isVisible(), *c.after != 0);
            if (*c.after)
                EXPECT_EQ(line->text().toStdString(), std::string(c.after));
        }
    }
}

TEST_F(WindowNames, an_existing_target_is_replaced_only_after_yes)
{
    writeBytes(path("old.png"), "o");
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->show();
    QSignalSpy selected(dialog_.get(), &FF::TavnoFileDialog::fileSelected);
    edit()->setText(QStringLiteral("old.png"));
    {
        // The braces end this answerer before the next one starts; with both alive, its timer
        // could still press No on the second question.
        BoxAnswer no(QMessageBox::No);
        dialog_->accept();
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_EQ(no.texts[0], QStringLiteral("old.png already exists.\nDo you want to replace it?"));
        // No is the default button, so pressing Enter without reading does not replace the file.
        EXPECT_EQ(no.defaults[0], QMessageBox::No);
    }
    EXPECT_EQ(selected.count(), 0);
    EXPECT_TRUE(dialog_->isVisible());
    {
        BoxAnswer yes(QMessageBox::Yes);
        dialog_->accept();
    }
    // One signal over both attempts shows that the refused one sent nothing.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), path("old.png"));
    EXPECT_EQ(dialog_->result(), int(QDialog::Accepted));
}

TEST_F(WindowNames, lost_data_line_names_the_losses_in_a_fixed_order)
{
    struct Case {
        int bits;
        const char* text;
    };
    // Each number is a sum of bits, where 2 is Transparency, 4 Profile, 16 Tavno Info and 256 Bit
    // Depth; so 2 + 4 + 256 names three losses. Bit 32 adds no text: 32 + 4 gives the same line as
    // 4 alone.
    const Case cases[] = {
        {2 + 4 + 256, "Attention! Lost data: Transparency, Profile, Bit Depth"},
        {16 + 2, "Attention! Lost data: Transparency, Tavno Info"},
        {8 + 64 + 128, "Attention! Lost data: Exif/IPTC, Layers, Color Space"},
        {32 + 4, "Attention! Lost data: Profile"},
    };
    // A child widget counts as visible only while its window is shown, so the visibility checks
    // need this first.
    dialog_->show();
    for (const Case& c : cases) {
        dialog_->OnAttention(c.bits);
        EXPECT_EQ(dialog_->form()->labelAttention->text(), QString::fromLatin1(c.text)) << c.bits;
        EXPECT_TRUE(dialog_->form()->labelAttention->isVisible());
        EXPECT_TRUE(dialog_->form()->labelIcon->isVisible());
    }
    dialog_->OnAttention(0);
    EXPECT_FALSE(dialog_->form()->labelAttention->isVisible());
    EXPECT_FALSE(dialog_->form()->labelIcon->isVisible());
}

TEST_F(WindowNames, the_window_shows_its_texts_in_english)
{
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->show();
    const Ui_TavnoFileDialogClass* ui = dialog_->form();
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Save As"));
    EXPECT_EQ(ui->lookInLabel->text(), QStringLiteral("In Folder:"));
    EXPECT_EQ(ui->fileNameLabel->text(), QStringLiteral("File name:"));
    EXPECT_EQ(ui->fileTypeLabel->text(), QStringLiteral("Format:"));
    EXPECT_EQ(ui->buttonBox->button(QDialogButtonBox::Save)->text(), QStringLiteral("Save"));
    EXPECT_EQ(ui->buttonBox->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(ui->toolButtonSort->text(), QStringLiteral("Sort "));
    // These buttons are checked by their tool tips and not by a text.
    const std::pair<QToolButton*, const char*> tips[] = {
        {ui->backButton, "Back"},           {ui->forwardButton, "Forward"},       {ui->toParentButton, "Up One Level"},
        {ui->newFolderButton, "New Folder"}, {ui->listModeButton, "List"},        {ui->detailModeButton, "Details"},
        {ui->thumbModeButton, "Thumbnails"},
    };
    for (const auto& [button, tip] : tips)
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip));
    // The actions are found by object name among the dialog's children. The ampersand looked for
    // in each text marks its keyboard mnemonic.
    for (const char* name : {"qt_rename_action", "qt_delete_action", "qt_show_hidden_action", "qt_new_folder_action"}) {
        auto* action = dialog_->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->text().isEmpty());
        EXPECT_TRUE(action->text().contains(QLatin1Char('&'))) << name;
    }
    // Hidden before the mode changes and shown again after, so the texts are read from a window
    // newly shown in that mode.
    dialog_->hide();
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::ExistingFiles);
    dialog_->show();
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Select Files To Open"));
    EXPECT_EQ(ui->buttonBox->button(QDialogButtonBox::Open)->text(), QStringLiteral("Open"));
    dialog_->hide();
    dialog_->setFileMode(QFileDialog::Directory);
    dialog_->show();
    // Choosing a directory keeps the title of the open window; it is the label of the name field
    // that changes.
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Select Files To Open"));
    EXPECT_EQ(ui->fileNameLabel->text(), QStringLiteral("Directory:"));
}

TEST_F(WindowNames, a_dialog_hidden_at_one_place_comes_back_there)
{
    QWidget parent;
    parent.move(40, 40);
    // A dialog of its own, since the fixture's has no parent. Declared after the parent, it is
    // destroyed first, so the parent never tries to delete an object on the stack.
    FF::TavnoFileDialog dialog(&parent, QString(), QString());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestSupport::kLongWaitMs));
    dialog.move(300, 200);
    settle();
    // The position is read back once things settle instead of assuming 300, 200, because the
    // window manager may place the window a little differently.
    const QPoint where = dialog.pos();
    dialog.hide();
    // With the parent moved while the dialog is hidden, a dialog that placed itself by its parent
    // again would come up somewhere else and fail the check.
    parent.move(500, 500);
    dialog.show();
    settle();
    EXPECT_EQ(dialog.pos(), where);
}

} // namespace
