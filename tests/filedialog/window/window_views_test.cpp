// The dialog window on the X display: its three views, the sort menu beside the details
// header, the thumbnail-size header and the thumbnail grid, the context menu and the file
// operations; a screenshot of each view mode is kept in the build folder.

#include "EventWaits.h"
#include "FileTestSupport.h"
#include "MarkedTexts.h"
#include "filedialog/FileDialogListView.h"
#include "filedialog/FileDialogThumbView.h"
#include "filedialog/FileDialogTreeView.h"
#include "filedialog/FileSideBar.h"
#include "core/files/FileErrorText.h"
#include "filedialog/HeaderWidget.h"

#include "WindowTestSupport.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cerrno>

using namespace WindowTest;

namespace {

// Drives the real dialog window with keys, clicks and slots called by name, then checks both what
// the widgets show and what is left on disk. Most tests fill a temporary folder, call shown() with
// the number of rows to expect, and work on the dialog it returns once the window is active and
// listed. Boxes and menus block the call that opens them, so whatever answers or reads them is set
// up beforehand. Effects that arrive through the event loop are waited for or settled before they
// are checked.
class WindowViews : public ::testing::Test {
protected:
    WindowViews() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        displayApplication();
        forgetState();
        EXPECT_TRUE(dir_.isValid());
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // A dialog showing the folder, with every row there.
    std::unique_ptr<FF::TavnoFileDialog> shown(int rows)
    {
        // The checks in here are EXPECT, because an ASSERT returns without a value and does not
        // compile in a function that returns one. "rows" counts folders too, but not hidden
        // entries, so the files must be written before the call.
        auto dialog = std::make_unique<FF::TavnoFileDialog>(nullptr, QString(), QString());
        dialog->resize(900, 600);
        dialog->setDirectory(dir_.path());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), TestSupport::kLongWaitMs));
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), TestSupport::kLongWaitMs));
        EXPECT_TRUE(waitFor([&] { return rowNames(*dialog).size() == rows; })) << rowNames(*dialog).join(' ').toStdString();
        return dialog;
    }

    // The dialogs are locals of the test bodies, so they are gone before the temporary folder is
    // removed, and the watchdog, declared first, goes last.
    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
};

TEST_F(WindowViews, each_view_mode_shows_the_folder_and_a_screenshot_is_kept)
{
    const QColor colours[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 230), QColor(240, 200, 20)};
    // The colours run in opposite directions, so a photo and the graphic of the same number
    // differ: photo0 is red, graphic0 yellow.
    for (int i = 0; i < 4; ++i) {
        writeQtImage(path(QStringLiteral("photo%1.jpg").arg(i)), 640, 480, colours[i], "JPG");
        writeQtImage(path(QStringLiteral("graphic%1.png").arg(i)), 300, 300, colours[3 - i], "PNG");
    }
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("Folder"))));
    // Four photos, four graphics and the folder make 9 rows.
    auto dialog = shown(9);
    // The thumbnails of what the view painted arrive: every file's icon shows its colour.
    FF::FileDialogThumbView* view = dialog->form()->thumbView;
    // Reads the colour from a fresh picture of the painted view, not from the model's icon. The 48
    // is half of the 96-pixel icon, so the pixel lies in the middle of the thumbnail.
    auto centreOf = [&](const QString& name) {
        const QRect cell = view->visualRect(dialog->model()->index(path(name)));
        const QImage shot = view->viewport()->grab().toImage();
        // The icon sits at the top of its cell, below a margin.
        return QColor(shot.pixel(cell.center().x(), cell.top() + 2 + 48));
    };
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < 4; ++i) {
            // Each channel may be off by 8, since JPEG does not keep colours exactly. One photo
            // still without its thumbnail makes the whole check run again.
            const QColor c = centreOf(QStringLiteral("photo%1.jpg").arg(i));
            if (std::abs(c.red() - colours[i].red()) > 8 || std::abs(c.green() - colours[i].green()) > 8 ||
                std::abs(c.blue() - colours[i].blue()) > 8)
                return false;
        }
        return true;
    }));
    struct Mode {
        FF::TavnoFileDialog::ViewMode mode;
        const char* name;
        int page;
    };
    // The last number is the page in the stacked widget, which runs against the order of this
    // table: the list is page 0 and the thumbnails page 2.
    const Mode modes[] = {{FF::TavnoFileDialog::Thumbnail, "file_dialog_thumbnails", 2},
                          {FF::TavnoFileDialog::Detail, "file_dialog_details", 1},
                          {FF::TavnoFileDialog::List, "file_dialog_list", 0}};
    for (const Mode& m : modes) {
        dialog->setViewMode(m.mode);
        settle();
        EXPECT_EQ(dialog->viewMode(), m.mode);
        EXPECT_EQ(dialog->form()->stackedWidget->currentIndex(), m.page);
        // The thumbnail-size header is of use to one mode alone, so it must vanish in the other
        // two.
        EXPECT_EQ(dialog->form()->m_Header->isVisible(), m.mode == FF::TavnoFileDialog::Thumbnail);
        ASSERT_TRUE(dialog->grab().save(screenshotPath(QString::fromLatin1(m.name))));
    }
}

TEST_F(WindowViews, the_sort_menu_follows_the_details_header_and_sorts_through_it)
{
    writeBytes(path("b.txt"), "bb");
    writeBytes(path("a.txt"), "aaaa");
    auto dialog = shown(2);
    dialog->setViewMode(FF::TavnoFileDialog::Detail);
    QHeaderView* header = dialog->form()->treeView->header();
    const QList<QAction*> menu = dialog->form()->toolButtonSort->menu()->actions();
    // Entries 0 to 4 are the columns, numbered like the header's sections, 6 and 7 are the two
    // orders, and entry 5 lies between the groups. The indexes below rest on this.
    ASSERT_EQ(menu.size(), 5 + 1 + 2);
    EXPECT_EQ(menu.at(4)->text(), QStringLiteral("Image Properties"));
    EXPECT_EQ(menu.at(6)->text(), QStringLiteral("Ascending"));
    EXPECT_EQ(menu.at(7)->text(), QStringLiteral("Descending"));
    // The names come in menu order, so a sound state gives exactly two: the column first, the
    // order last.
    auto checked = [&] {
        QStringList on;
        for (QAction* a : menu)
            if (a->isChecked())
                on << a->text();
        return on;
    };
    // A click on a section header, then on the same one again.
    const QPoint sizeSection(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeSection);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    // Which order a first click gives is not laid down here; the menu must merely agree with the
    // header's arrow.
    EXPECT_EQ(checked(), (QStringList{"Size", menu.at(header->sortIndicatorOrder() == Qt::AscendingOrder ? 6 : 7)->text()}));
    const Qt::SortOrder first = header->sortIndicatorOrder();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeSection);
    EXPECT_NE(header->sortIndicatorOrder(), first);
    EXPECT_EQ(checked().last(), menu.at(header->sortIndicatorOrder() == Qt::AscendingOrder ? 6 : 7)->text());
    // The menu's Date Modified: that column, ascending, whatever the order was.
    menu.at(3)->trigger();
    EXPECT_EQ(header->sortIndicatorSection(), 3);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(checked(), (QStringList{"Date Modified", "Ascending"}));
    // The model sorts with the header: by size, descending, a.txt (4 bytes) first.
    menu.at(1)->trigger();
    // Size and Descending are two separate choices: the column entry sets ascending, so the order
    // has to be chosen after it.
    menu.at(7)->trigger();
    settle();
    EXPECT_EQ(rowNames(*dialog), (QStringList{"a.txt", "b.txt"}));

    // The header's second column action hides Kind in the details view only.
    const QList<QAction*> columns = header->actions();
    // Four actions for five columns: they run one behind the sections, so action 1 hides section
    // 2.
    ASSERT_EQ(columns.size(), 4);
    columns.at(1)->trigger();
    EXPECT_TRUE(header->isSectionHidden(2));
    // The model keeps its five columns, so the column is hidden in this view's header and not
    // taken out of the data the other views share.
    EXPECT_EQ(dialog->model()->columnCount(), 5);
    EXPECT_EQ(menu.at(2)->text(), QStringLiteral("Kind"));
}

TEST_F(WindowViews, the_thumbnail_grid_follows_the_size_header)
{
    for (int i = 0; i < 7; ++i)
        writeBytes(path(QStringLiteral("f%1.txt").arg(i)), "x");
    auto dialog = shown(7);
    FF::FileDialogThumbView* view = dialog->form()->thumbView;
    FF::HeaderWidget* header = dialog->header();
    // A cell is the icon size plus 20 pixels each way: 96 gives 116, and 256 gives 276.
    EXPECT_EQ(view->gridSize(), QSize(116, 116));
    header->SetValue(256);
    // The header reports a new value only after SetValue has returned, so the grid follows once
    // events are served.
    ASSERT_TRUE(waitFor([&] { return view->gridSize() == QSize(276, 276); }));
    header->SetValue(96);
    ASSERT_TRUE(waitFor([&] { return view->gridSize() == QSize(116, 116); }));
    EXPECT_EQ(view->iconSize(), QSize(96, 96));

    // Cells from the row number; a click inside a cell hits it, after the last nothing.
    settle();
    // The same division as the grid's, with one column as the least, so the test holds for
    // whatever width the window got.
    const int columns = std::max(1, view->contentsSize().width() / 116);
    const QModelIndex root = dialog->model()->index(dir_.path());
    const QModelIndex third = dialog->model()->index(2, 0, root);
    // Row 2 in a grid of 5 columns lies at (232, 0); with 2 columns it would start the second line
    // at (0, 116).
    EXPECT_EQ(view->rectForIndex(third), QRect((2 % columns) * 116, (2 / columns) * 116, 116, 116));
    const QRect cell = view->visualRect(third);
    // The point is 110 pixels down, below the 96-pixel icon, so the whole cell takes the click and
    // not just the picture.
    EXPECT_EQ(view->indexAt(cell.topLeft() + QPoint(2, 110)), third);
    // A QRect's bottom right corner is still inside it, so this is the last pixel of the cell.
    EXPECT_EQ(view->indexAt(cell.bottomRight()), third);
    const QModelIndex last = dialog->model()->index(6, 0, root);
    // Only a last line with room left has an empty cell to click: with 4 columns item 6 sits in
    // column 2 and column 3 is free, while with 7 columns the line is full.
    if (columns > 1 && 6 % columns != columns - 1)
        EXPECT_FALSE(view->indexAt(view->visualRect(last).topRight() + QPoint(5, 5)).isValid());

    // One column when narrow: a view of its own on the same folder.
    FF::FileDialogThumbView narrow;
    narrow.init(nullptr);
    // The view borrows the dialog's model. It is declared after the dialog, so it goes first and
    // does not outlive the model.
    narrow.setModel(dialog->model());
    narrow.setRootIndex(root);
    narrow.resize(100, 400);
    narrow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&narrow, TestSupport::kLongWaitMs));
    // Lays the items out at once; a view otherwise puts this off until events are served.
    narrow.doItemsLayout();
    EXPECT_LT(narrow.viewport()->width(), 116);
    // A width under 116 divides to 0 columns, which must count as 1. The last item, row 6, then
    // starts at 6 * 116 = 696.
    EXPECT_EQ(narrow.rectForIndex(last), QRect(0, 6 * 116, 116, 116));
    // Seven rows of 116 do not fit in 400: the scroll bar takes its width.
    EXPECT_EQ(narrow.verticalScrollBar()->maximum(), 7 * 116 - narrow.viewport()->height());

    // A repaint of one item reports that item alone.
    QSignalSpy sent(view, &FF::FileDialogThumbView::SendFileList);
    view->update(third);
    ASSERT_TRUE(waitFor([&] { return sent.count() > 0; }));
    // The last report is read, since a paint still due from before may have been reported first.
    EXPECT_EQ(sent.last().at(0).toStringList(), QStringList{dialog->model()->filePath(third)});
}

TEST_F(WindowViews, an_empty_folder_has_no_contents_and_no_scroll_range)
{
    auto dialog = shown(0);
    // A count of 0 can be met before the listing has arrived, so events are served before anything
    // is measured.
    settle();
    FF::FileDialogThumbView* view = dialog->form()->thumbView;
    EXPECT_EQ(view->contentsSize().height(), 0);
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
}

TEST(HeaderWidget, range_value_and_a_change_signal_after_the_call)
{
    displayApplication();
    FF::HeaderWidget header(nullptr);
    QSignalSpy changed(&header, &FF::HeaderWidget::valueChanged);
    // The value is held to the top of the range, so 300 becomes 256.
    header.SetValue(300);
    EXPECT_EQ(header.GetValue(), 256);
    EXPECT_EQ(header.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("256"));
    // Value and label change inside the call, but the signal waits for the event loop. A caller
    // must not count on its slots having run when SetValue returns.
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 256);
    // The plus button at the top, the minus button at the bottom: nothing.
    header.findChild<QToolButton*>(QStringLiteral("buttonPlus"))->click();
    EXPECT_EQ(header.GetValue(), 256);
    header.SetValue(96);
    header.findChild<QToolButton*>(QStringLiteral("buttonMinus"))->click();
    EXPECT_EQ(header.GetValue(), 96);
    header.findChild<QToolButton*>(QStringLiteral("buttonPlus"))->click();
    // One click is one step, and 96 is the bottom of the starting range, so this also shows that
    // the value left the limit again.
    EXPECT_EQ(header.GetValue(), 97);

    header.SetRange(-5, 2000);
    // Each end is held to 0 to 1000 on its own: -5 becomes 0 and 2000 becomes 1000.
    EXPECT_EQ(header.GetMinimum(), 0);
    EXPECT_EQ(header.GetMaximum(), 1000);
    header.SetRange(200, 100);
    // A range whose ends are the wrong way round is ignored, so the one set before stays.
    EXPECT_EQ(header.GetMinimum(), 0);
    EXPECT_EQ(header.GetMaximum(), 1000);
    header.SetRange(150, 160);
    // The value was 97, below the new range, and is raised to its lower end.
    EXPECT_EQ(header.GetValue(), 150);
}

TEST_F(WindowViews, a_new_folder_takes_the_next_free_number_without_a_blank)
{
    QDir().mkdir(path("New Folder"));
    QDir().mkdir(path("New Folder2"));
    auto dialog = shown(2);
    dialog->setViewMode(FF::TavnoFileDialog::List);
    dialog->form()->newFolderButton->click();
    // "New Folder" and "New Folder2" are taken, so the number 3 is next. The folder is on disk
    // when click() returns; nothing is waited for.
    EXPECT_TRUE(QFileInfo(path("New Folder3")).isDir());
    const QModelIndexList selected = dialog->form()->listView->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), QStringLiteral("New Folder3"));
    // Its name is being edited in place.
    auto* editor = dialog->form()->listView->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("New Folder3"));
}

TEST_F(WindowViews, delete_asks_first_removes_after_yes_and_names_what_is_left_with_the_reason)
{
    writeBytes(path("one.txt"), "1");
    writeBytes(path("two.txt"), "2");
    QDir().mkdir(path("keeps"));
    // The removal leaves hidden entries, so this folder stays.
    writeBytes(path("keeps/.hidden"), "h");
    auto dialog = shown(3);
    dialog->setViewMode(FF::TavnoFileDialog::List);
    QItemSelectionModel* selection = dialog->form()->listView->selectionModel();
    // ExistingFiles is set first because other file modes allow a single selection. Rows selects
    // every column, and selectedRows() counts only rows selected that way.
    auto selectAll = [&] {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        for (const char* n : {"one.txt", "two.txt", "keeps"})
            selection->select(dialog->model()->index(path(QString::fromLatin1(n))),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    selectAll();
    // The key reaches the view's shortcut only while the view has the focus of the active window.
    auto pressDelete = [&] {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), TestSupport::kLongWaitMs));
        dialog->form()->listView->setFocus();
        QTest::keyClick(dialog->form()->listView, Qt::Key_Delete);
    };
    {
        // The answer must be in place before the key is sent: the box is modal, and its texts are
        // read as soon as pressDelete returns.
        BoxAnswer no(QMessageBox::No);
        pressDelete();
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_TRUE(no.texts[0].startsWith(QStringLiteral("Do you want to delete these 3 items for good?")));
        EXPECT_TRUE(no.texts[0].contains(QStringLiteral("A folder goes with everything in it.")));
        // No is the default button, so a stray Return deletes nothing.
        EXPECT_EQ(no.defaults[0], QMessageBox::No);
    }
    for (const char* n : {"one.txt", "two.txt", "keeps"})
        EXPECT_TRUE(QFileInfo::exists(path(QString::fromLatin1(n)))) << n;
    // Saying No keeps the selection too, and the second press below relies on it.
    EXPECT_EQ(selection->selectedRows().size(), 3);
    {
        BoxAnswer yes(QMessageBox::Yes);
        pressDelete();
        // The first text is the question, the second the report on what stayed. A failure on one
        // entry does not stop the others: both files are gone afterwards.
        ASSERT_EQ(yes.texts.size(), 2);
        EXPECT_EQ(yes.texts[1], QStringLiteral("These could not be deleted (Directory not empty):\nkeeps"));
    }
    EXPECT_FALSE(QFileInfo::exists(path("one.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("two.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("keeps/.hidden")));

    // Read only: the key removes nothing and asks nothing.
    writeBytes(path("three.txt"), "3");
    // The file was written while the dialog was open, so its row appears only once the model has
    // noticed the change.
    ASSERT_TRUE(waitFor([&] { return rowNames(*dialog).contains("three.txt"); }));
    dialog->setOption(QFileDialog::ReadOnly, true);
    selection->select(dialog->model()->index(path("three.txt")), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    {
        // The answer is Yes on purpose: if a question did come up, the file would go and the last
        // check would fail as well.
        BoxAnswer any(QMessageBox::Yes);
        pressDelete();
        // Gives a box that opens late the chance to show before the texts are found empty.
        settle();
        EXPECT_TRUE(any.texts.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(path("three.txt")));
}

TEST_F(WindowViews, the_delete_key_in_the_sidebar_removes_places_not_files)
{
    writeBytes(path("safe.txt"), "s");
    auto dialog = shown(1);
    dialog->setViewMode(FF::TavnoFileDialog::List);
    // The file stays selected in the list while the sidebar has the focus, so the key has both a
    // place and a file it could act on.
    dialog->form()->listView->selectionModel()->select(dialog->model()->index(path("safe.txt")),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FF::FileSideBar* sidebar = dialog->form()->sidebar;
    // How many places there are depends on the machine, so the count is compared with itself
    // afterwards.
    const int places = sidebar->model()->rowCount();
    ASSERT_GT(places, 0);
    sidebar->setFocus();
    sidebar->selectionModel()->select(sidebar->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    BoxAnswer any(QMessageBox::Yes);
    QTest::keyClick(sidebar, Qt::Key_Delete);
    settle();
    EXPECT_TRUE(any.texts.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path("safe.txt")));
    EXPECT_EQ(sidebar->model()->rowCount(), places - 1);
}

TEST_F(WindowViews, show_hidden_entries_follows_its_action)
{
    writeBytes(path(".dot"), "d");
    writeBytes(path("plain"), "p");
    // One row, not two: ".dot" is hidden at the start.
    auto dialog = shown(1);
    auto* action = dialog->findChild<QAction*>(QStringLiteral("qt_show_hidden_action"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_TRUE(waitFor([&] { return rowNames(*dialog) == QStringList{".dot", "plain"}; }));
    EXPECT_TRUE(dialog->filter() & QDir::Hidden);
    // The action is a switch, so the same trigger takes the hidden entries away again.
    action->trigger();
    ASSERT_TRUE(waitFor([&] { return rowNames(*dialog) == QStringList{"plain"}; }));
}

TEST_F(WindowViews, the_context_menu_offers_rename_and_delete_only_where_the_folder_can_be_written)
{
    QDir().mkdir(path("locked"));
    writeBytes(path("locked/inside.txt"), "i");
    writeBytes(path("free.txt"), "f");
    // Before the listing, which notes the permissions.
    ASSERT_TRUE(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    auto dialog = shown(2);
    dialog->setViewMode(FF::TavnoFileDialog::List);
    auto menuAt = [&](const QModelIndex& index) {
        QStringList entries;
        // Must exist before the slot is called, as the entries are returned right after it.
        WhenShown<QMenu> reader([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    entries << QStringLiteral("%1%2").arg(a->text(), a->isEnabled() ? QString() : QStringLiteral(" (off)"));
            menu->close();
        });
        QListView* view = dialog->form()->listView;
        // With no index the point is 5 pixels from the bottom right corner, where the two rows of
        // the list do not reach.
        const QPoint at = index.isValid() ? view->visualRect(index).center() : QPoint(view->viewport()->width() - 5,
                                                                                     view->viewport()->height() - 5);
        QMetaObject::invokeMethod(dialog.get(), "_q_showContextMenu", Q_ARG(QPoint, at));
        return entries;
    };
    EXPECT_EQ(menuAt(QModelIndex()), (QStringList{"Show &hidden files", "&New Folder"}));
    EXPECT_EQ(menuAt(dialog->model()->index(path("free.txt"))),
              (QStringList{"&Rename", "&Delete", "Show &hidden files", "&New Folder"}));
    dialog->setDirectory(path("locked"));
    ASSERT_TRUE(waitFor([&] { return rowNames(*dialog).size() == 1; }));
    // Both entries stay in the menu but are off. The folder holding the entry decides, not the
    // entry: inside.txt itself was never made read-only.
    EXPECT_EQ(menuAt(dialog->model()->index(path("locked/inside.txt"))),
              (QStringList{"&Rename (off)", "&Delete (off)", "Show &hidden files", "&New Folder"}));
    // Write permission comes back so that the temporary folder can remove the file inside.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A rename or a new folder that the system refuses says so, with its reason, in the language in
// force (here every text of the dialog's context comes marked), and leaves the entries as they
// were.
TEST_F(WindowViews, a_refused_rename_or_new_folder_tells_the_reason)
{
    writeBytes(path("a.txt"), "a");
    writeBytes(path("b.txt"), "b");
    QDir().mkdir(path("shut"));
    TestSupport::MarkedTexts marked("FileFormat");
    // Installed before the dialog is made, so texts set while it is built are marked as well.
    QCoreApplication::installTranslator(&marked);
    auto dialog = shown(3);
    dialog->setViewMode(FF::TavnoFileDialog::List);
    QListView* view = dialog->form()->listView;
    // A taken file name, a taken folder name, and a name with a slash, which is refused although
    // "shut" exists and the file could have been moved there.
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {{"b.txt", "File exists"}, {"shut", "File exists"}, {"shut/a.txt", "Invalid argument"}};
    for (const auto& c : refused) {
        BoxAnswer ok(QMessageBox::Ok);
        // The slot renames the current entry, so "a.txt" is made current again in each round.
        view->setCurrentIndex(dialog->model()->index(path("a.txt")));
        QMetaObject::invokeMethod(dialog.get(), "_q_renameCurrent");
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << c.name;
        editor->setText(QString::fromLatin1(c.name));
        QTest::keyClick(editor, Qt::Key_Return);
        // The box may open after the key has been handled, so it is waited for; settling
        // afterwards would bring out a second one.
        EXPECT_TRUE(waitFor([&] { return !ok.texts.isEmpty(); })) << c.name;
        settle();
        // The marks nest because the reason is translated by itself and then put into the
        // sentence: [Could not rename "a.txt" to "b.txt": [File exists]].
        EXPECT_EQ(ok.texts, QStringList{QStringLiteral("[Could not rename \"%1\" to \"%2\": %3]")
                                            .arg(QStringLiteral("a.txt"), QString::fromLatin1(c.name),
                                                 QStringLiteral("[%1]").arg(QLatin1String(c.reason)))})
            << c.name;
        EXPECT_EQ(readBytes(path("a.txt")), QByteArray("a")) << c.name;
        // The content shows that the rename did not replace the file already there.
        EXPECT_EQ(readBytes(path("b.txt")), QByteArray("b")) << c.name;
        EXPECT_TRUE(QFileInfo(path("shut")).isDir()) << c.name;
    }
    // A folder that cannot be written takes no new folder (the superuser is made to obey its mode).
    ASSERT_TRUE(QFile::setPermissions(path("shut"), QFile::ReadOwner | QFile::ExeOwner));
    dialog->setDirectory(path("shut"));
    ASSERT_TRUE(waitFor([&] { return dialog->directory().absolutePath() == path("shut"); }));
    {
        // The block ends the thread's obedience before the permissions are put back below. The
        // click creates the folder in this same thread, so it is covered.
        FileTest::ThreadObeysFileModes obey;
        BoxAnswer ok(QMessageBox::Ok);
        dialog->form()->newFolderButton->click();
        settle();
        EXPECT_EQ(ok.texts, QStringList{QStringLiteral("[Could not create the folder \"%1\": %2]")
                                            .arg(QStringLiteral("New Folder"), QStringLiteral("[Permission denied]"))});
    }
    // Hidden entries are listed too, so nothing at all may have been left behind.
    EXPECT_TRUE(QDir(path("shut")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // Without write permission the later removal of the temporary folder could be hindered.
    QFile::setPermissions(path("shut"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The translator is a local object, so it is taken out before it goes.
    QCoreApplication::removeTranslator(&marked);
}

// A message naming a long file without a break in it (a name too long to take, or one to delete)
// shows the whole name, wrapped, instead of cutting it at the box's edge.
TEST_F(WindowViews, a_message_wraps_a_long_name_inside_its_box)
{
    // Linux file systems commonly take 255 bytes for a name: 200 letters can be written, 300 are
    // refused as too long. W is a wide letter, and the run has no place to break.
    const QString kept = QString(200, QLatin1Char('W'));
    const QString refused = QString(300, QLatin1Char('W'));
    writeBytes(path(kept), "w");
    auto dialog = shown(1);
    dialog->setViewMode(FF::TavnoFileDialog::List);
    QListView* view = dialog->form()->listView;
    // What a box showed, noted while it was open, because the box is gone by the time the test can
    // check it.
    struct Shown {
        QString text;
        int needed = 0;
        int given = 0;
    };
    QList<Shown> boxes;
    QTimer answer;
    // The timer also fires in the event loop of the modal box, so the box can be measured and
    // answered while the call that opened it still waits. A box not yet visible is left for the
    // next tick, when its layout has its final width.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // Returns from this function alone, not from the test. Zero-width spaces, which let a long
        // name wrap, are taken out of the noted text so that it compares equal to the plain name.
        ASSERT_NE(label, nullptr);
        // The narrowest the label's text can be laid out against the width it was given.
        boxes << Shown{box->text().remove(QChar(0x200B)), label->minimumSizeHint().width(), label->width()};
        // The question about deleting has a No button, which keeps the file; the message about the
        // rename has none and is just accepted.
        if (QAbstractButton* no = box->button(QMessageBox::No))
            no->click();
        else
            box->accept();
    });
    answer.start(20);

    view->setCurrentIndex(dialog->model()->index(path(kept)));
    QMetaObject::invokeMethod(dialog.get(), "_q_renameCurrent");
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(refused);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return boxes.size() == 1; }));
    settle();
    // The focus went to the editor and then to the box, so the entry, the active window and the
    // focus are set again before the key.
    view->setCurrentIndex(dialog->model()->index(path(kept)));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), TestSupport::kLongWaitMs));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_TRUE(waitFor([&] { return boxes.size() == 2; }));

    // The reason comes from the same function as the system's error text, so no wording is fixed
    // here.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Could not rename \"%1\" to \"%2\": %3")
                                 .arg(kept, refused, Tavno::Files::SystemErrorText(ENAMETOOLONG)));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Do you want to delete \"%1\" for good?").arg(kept));
    // If the label needs more than it was given, the name was not broken and would be cut at the
    // edge.
    for (const Shown& box : boxes)
        EXPECT_LE(box.needed, box.given) << box.text.left(40).toStdString();
    EXPECT_EQ(readBytes(path(kept)), QByteArray("w"));
}

} // namespace

namespace {

// Translates the kind phrases of the dialog's own catalogue context, marking them.
class KindTranslator : public QTranslator {
public:
    // A null string tells Qt that this translator has nothing for the text, so other contexts and
    // phrases keep their source wording.
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (QLatin1String(context) != QLatin1String("FileFormat"))
            return QString();
        // The phrase is translated whole with its %1 in place, so a language may join the words
        // its own way: "JPG file" becomes "JPG-Datei".
        if (QLatin1String(source) == QLatin1String("%1 file"))
            return QStringLiteral("%1-Datei");
        if (QLatin1String(source) == QLatin1String("Folder"))
            return QStringLiteral("Ordner");
        return QString();
    }
    // The base class calls itself empty while no catalogue is loaded, and Qt sends no language
    // change for an empty translator.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(WindowViews, the_kind_column_is_one_phrase_that_follows_the_language_without_reading_the_folder_again)
{
    writeQtImage(path(QStringLiteral("photo.jpg")), 40, 30, QColor(200, 30, 30), "JPG");
    writeBytes(path(QStringLiteral("notes")), "x");
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("sub"))));
    auto dialog = shown(3);
    FF::TavnoFileSystemModel* model = dialog->model();
    // Column 2 is the kind. The text is asked for anew on each call, so a stored phrase would show
    // up as one in the old language.
    auto kind = [&](const char* name) { return model->index(path(QLatin1String(name)), 2).data().toString(); };
    EXPECT_EQ(kind("photo.jpg"), QStringLiteral("JPG file"));
    // A name without a suffix has nothing to put before "file" and gets a phrase of its own.
    EXPECT_EQ(kind("notes"), QStringLiteral("File"));
    EXPECT_EQ(kind("sub"), QStringLiteral("Folder"));
    KindTranslator german;
    QCoreApplication::installTranslator(&german);
    // Checked straight after the switch, without serving events: the new phrase cannot depend on
    // another listing.
    EXPECT_EQ(kind("photo.jpg"), QStringLiteral("JPG-Datei"));
    EXPECT_EQ(kind("sub"), QStringLiteral("Ordner"));
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(kind("photo.jpg"), QStringLiteral("JPG file"));
}

TEST_F(WindowViews, a_language_switch_pending_when_the_window_goes_is_not_delivered_to_its_gone_form)
{
    // Going, the window waits for its icon worker while it delivers pending events; a language
    // change among them once reached the form after it had been deleted.
    for (int i = 0; i < 6; ++i)
        writeQtImage(path(QStringLiteral("photo%1.jpg").arg(i)), 640, 480, QColor(40 * i, 30, 200), "JPG");
    // The icon worker's timing differs from run to run, so the same closing is done four times.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        auto dialog = shown(6);
        dialog->setViewMode(FF::TavnoFileDialog::Thumbnail);
        // The model goes just before the form: a switch posted then is still pending when the
        // icon worker is waited for.
        FF::TavnoFileDialog* going = dialog.get();
        // The plain pointer is needed because reset() empties the unique_ptr before it deletes the
        // dialog. The model's destroyed signal comes in the middle of that, when the dialog still
        // exists as a QObject and can be posted to.
        QObject::connect(dialog->model(), &QObject::destroyed, [going] {
            QCoreApplication::postEvent(going, new QEvent(QEvent::LanguageChange));
        });
        dialog.reset();
        // Delivers whatever is still queued now that the dialog has gone; Qt drops the events of
        // an object when it is destroyed.
        QCoreApplication::sendPostedEvents();
    }
}

TEST_F(WindowViews, dates_take_the_default_locales_form_and_every_column_fits_its_text)
{
    // The sizes are 3000, 6000 and 12000 bytes, so the size column has texts of different lengths
    // to fit.
    for (int i = 0; i < 3; ++i)
        writeBytes(path(QStringLiteral("a rather long file name number %1.tiff").arg(i)), QByteArray(3000 << i, 'x'));
    struct Case {
        QLocale locale;
        const char* form;
    };
    // Holds the default locale of the moment, which is put back at the end so that later tests do
    // not inherit the last case's.
    const QLocale before;
    // The day, month and year in each language's own short order, without month names.
    const Case cases[] = {{QLocale(QLocale::German, QLocale::Germany), "dd.MM.yy"},
                          {QLocale(QLocale::Japanese, QLocale::Japan), "yyyy/MM/dd"},
                          {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // The dialog of the round before may have left its widths behind, and they were fitted to
        // another locale's dates.
        forgetState();
        auto dialog = shown(3);
        dialog->setViewMode(FF::TavnoFileDialog::Detail);
        settle();
        QTreeView* view = dialog->form()->treeView;
        const QModelIndex first = dialog->model()->index(path(QStringLiteral("a rather long file name number 0.tiff")), 3);
        const QDateTime modified = QFileInfo(path(QStringLiteral("a rather long file name number 0.tiff"))).lastModified();
        // Only the start is compared, because the time follows the date.
        EXPECT_TRUE(first.data().toString().startsWith(modified.toString(QLatin1String(c.form))))
            << first.data().toString().toStdString();
        const QFontMetrics fm(view->font());
        const QModelIndex root = view->rootIndex();
        for (int column = 0; column < 5; ++column) {
            if (view->header()->isSectionHidden(column))
                continue;
            for (int row = 0; row < dialog->model()->rowCount(root); ++row) {
                const QModelIndex index = dialog->model()->index(row, column, root);
                // The name column also has to hold the icon and one step of indentation in front
                // of its text.
                const int needed = fm.horizontalAdvance(index.data().toString()) +
                                   (column == 0 ? view->iconSize().width() + view->indentation() : 0);
                EXPECT_LE(needed, view->columnWidth(column)) << "column " << column << ": "
                                                             << index.data().toString().toStdString();
            }
            // The heading has to fit as well, and it can be wider than everything under it.
            EXPECT_LE(view->header()->sectionSizeHint(column), view->columnWidth(column)) << "header " << column;
        }
        // The locale's name in the file name keeps one picture for each case.
        ASSERT_TRUE(dialog->grab().save(screenshotPath(QStringLiteral("file_dialog_details_") + c.locale.name())));
    }
    QLocale::setDefault(before);
}

TEST_F(WindowViews, a_stored_width_that_cuts_the_dates_is_widened_and_a_wide_one_kept)
{
    writeBytes(path(QStringLiteral("x.txt")), "x");
    {
        auto dialog = shown(1);
        dialog->setViewMode(FF::TavnoFileDialog::Detail);
        // 20 pixels cut any date, while 500 for the name is more than "x.txt" needs. The two show
        // both sides of the rule: widths may grow to fit but are not shrunk.
        dialog->form()->treeView->header()->resizeSection(3, 20);
        dialog->form()->treeView->header()->resizeSection(0, 500);
        // Hiding and showing the window makes it go over its column widths again.
        dialog->hide();
        dialog->show();
        settle();
        const QHeaderView* header = dialog->form()->treeView->header();
        const QString date = dialog->model()->index(path(QStringLiteral("x.txt")), 3).data().toString();
        // Strictly greater, as a cell has margins beside its text.
        EXPECT_GT(header->sectionSize(3), QFontMetrics(dialog->form()->treeView->font()).horizontalAdvance(date));
        EXPECT_EQ(header->sectionSize(0), 500);
    }
}

TEST_F(WindowViews, home_and_end_move_through_the_thumbnails_and_bring_the_item_into_view)
{
    // The numbers are padded to two digits, f00 to f39, so the order by name is the order by
    // number and row 39 is the last file.
    for (int i = 0; i < 40; ++i)
        writeBytes(path(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'))), "x");
    auto dialog = shown(40);
    dialog->setViewMode(FF::TavnoFileDialog::Thumbnail);
    settle();
    FF::FileDialogThumbView* view = dialog->form()->thumbView;
    view->setFocus();
    const QModelIndex root = view->rootIndex();
    // Counted from the real width, so the step of the Down key below is right for any window size.
    const int columns = std::max(1, view->contentsSize().width() / view->gridSize().width());
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the grid must need scrolling";
    // The whole cell must lie in the viewport; one cut at the edge does not count.
    const auto shownWhole = [&](const QModelIndex& index) { return view->viewport()->rect().contains(view->visualRect(index)); };

    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->currentIndex().row(), 39);
    EXPECT_TRUE(view->selectionModel()->isSelected(view->currentIndex()));
    EXPECT_TRUE(shownWhole(view->currentIndex()));
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->currentIndex().row(), 0);
    // The first item being visible is not enough: the view must be scrolled fully back to the top.
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    // The arrows walk the grid by cells and lines.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->currentIndex().row(), 1);
    QTest::keyClick(view, Qt::Key_Down);
    // Down keeps the column and adds one line, so row 1 goes to 1 + columns: with 7 columns, row
    // 8.
    EXPECT_EQ(view->currentIndex().row(), 1 + columns);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Left);
    // Up returns to row 1 and the first Left to row 0. This second Left has nowhere to go, and the
    // current item must stay instead of becoming invalid or leaving the folder.
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(view->currentIndex().parent(), root);
}

TEST_F(WindowViews, the_name_completers_list_goes_with_the_dialog)
{
    // Two of the three names begin with "al", so the typed letters have something to offer and the
    // list opens.
    for (const char* name : {"alpha.png", "alpine.png", "beta.png"})
        writeBytes(path(QLatin1String(name)), "x");
    auto dialog = shown(3);
    QLineEdit* edit = dialog->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("al"));
    QCompleter* completer = edit->completer();
    ASSERT_TRUE(completer);
    ASSERT_TRUE(waitFor([&] { return completer->popup()->isVisible(); }));
    // Closing hides the dialog but does not delete it, so the completer and its list can still be
    // asked afterwards.
    dialog->reject();
    settle();
    // The list is a window of its own, so it has to be closed along with the dialog and does not
    // simply vanish as a child would.
    EXPECT_FALSE(completer->popup()->isVisible());
}
