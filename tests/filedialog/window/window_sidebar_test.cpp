// The sidebar of places and its URL model, and the file name completer, over the dialog's
// file system model.

#include "EventWaits.h"
#include "filedialog/CompleterModel.h"
#include "filedialog/FileSideBar.h"
#include "filedialog/FileUrlModel.h"
#include "filedialog/TavnoCompleter.h"

#include "WindowTestSupport.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace WindowTest;

namespace {

// Checks the sidebar's list of places through what it shows, takes from a drop, signals and
// removes, and a completer over a flat model of one folder. The fixture makes the folders "one",
// "two" and "three" and a plain file, roots the file system model there, and starts the sidebar
// with "one" as its place. Tests then replace or drop places and compare the URL model's list,
// whose order counts, with one built from the same paths. Drops go either straight to the URL
// model or as an entry, move and drop sent to the viewport.
class Sidebar : public ::testing::Test, private DisplayFirst {
protected:
    Sidebar() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        // The members, the sidebar widget among them, are already built when this body runs. A
        // widget needs the application object earlier than that, and a base class such as
        // DisplayFirst is constructed before the members.
        displayApplication();
        EXPECT_TRUE(dir_.isValid());
        for (const char* name : {"one", "two", "three"})
            QDir().mkdir(path(QString::fromLatin1(name)));
        writeBytes(path("file.txt"), "f");
        model_.setRootPath(dir_.path());
        sidebar_.init(&model_, {QUrl::fromLocalFile(path("one"))});
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QList<QUrl> urls(std::initializer_list<const char*> names) const
    {
        // List equality compares item by item, so the order of the names given here is part of
        // what a test expects.
        QList<QUrl> list;
        for (const char* n : names)
            list << QUrl::fromLocalFile(path(QString::fromLatin1(n)));
        return list;
    }
    bool dragAccepted(const QList<QUrl>& list)
    {
        // The event keeps a pointer to the data, not a copy, so the data is declared first and
        // outlives it.
        QMimeData data;
        data.setUrls(list);
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        return sidebar_.urlModel()->canDrop(&event);
    }

    // Members go in reverse order: the sidebar before the model it points to, the model before the
    // folder, and the watchdog last.
    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
    FF::TavnoFileSystemModel model_;
    FF::FileSideBar sidebar_;
};

TEST_F(Sidebar, dropped_folders_arrive_in_their_order_and_a_known_place_moves)
{
    FF::FileUrlModel* places = sidebar_.urlModel();
    QMimeData data;
    data.setUrls(urls({"two", "three"}));
    // Row 0 under an invalid parent means in front of the first place: [one] with two and three
    // dropped becomes [two, three, one].
    EXPECT_TRUE(places->dropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()));
    EXPECT_EQ(places->urls(), urls({"two", "three", "one"}));
    // "one" dropped at the front: moved, not doubled.
    QMimeData again;
    again.setUrls(urls({"one"}));
    EXPECT_TRUE(places->dropMimeData(&again, Qt::CopyAction, 0, 0, QModelIndex()));
    EXPECT_EQ(places->urls(), urls({"one", "two", "three"}));
    // A drop that is not a list of URLs is refused.
    QMimeData text;
    text.setText(path("two"));
    // The text is the path of a real folder, so the refusal can come only from the data's format.
    EXPECT_FALSE(places->dropMimeData(&text, Qt::CopyAction, 0, 0, QModelIndex()));
    // Only folders may be dropped.
    EXPECT_TRUE(dragAccepted(urls({"two", "three"})));
    // One plain file spoils the drag, even with a folder beside it.
    EXPECT_FALSE(dragAccepted(urls({"two", "file.txt"})));
    // A place is no drop target itself; the drops above name a row and no parent.
    EXPECT_FALSE(places->flags(places->index(0, 0)) & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(places->flags(places->index(0, 0)) & Qt::ItemIsEditable);
}

// A drag from another program as the window system delivers it: entry, move and drop on the
// sidebar's viewport; whether the drop was taken.
bool dropOnSidebar(FF::FileSideBar& sidebar, const QMimeData& data)
{
    QWidget* viewport = sidebar.viewport();
    const QPoint at(5, 5);
    // Qt creates drag and drop events ignored, so isAccepted() is true only after a handler took
    // the event. QApplication passes the move and the drop to the widget that accepted the entry,
    // which is why the order matters.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

TEST_F(Sidebar, a_dragged_name_that_is_no_folder_here_or_too_many_of_them_is_refused)
{
    QList<QUrl> most, tooMany;
    // The loop runs one past the limit: the first kMostDroppedPlaces folders go into "most", the
    // last into "tooMany". Joined below, "tooMany" holds exactly one more than the limit.
    for (int i = 0; i <= FF::FileUrlModel::kMostDroppedPlaces; ++i) {
        const QString folder = path(QStringLiteral("many/%1").arg(i));
        // The folders must exist, or the long list would be refused for a missing folder and not
        // for its length.
        ASSERT_TRUE(QDir().mkpath(folder));
        (i < FF::FileUrlModel::kMostDroppedPlaces ? most : tooMany) << QUrl::fromLocalFile(folder);
    }
    tooMany = most + tooMany;
    const QByteArray two = QUrl::fromLocalFile(path("two")).toEncoded();
    // The list is kept as raw bytes, so that a case can hold lines QMimeData::setUrls would not
    // write. "added" also gives the expected verdict: empty means refused.
    struct Case {
        const char* what;
        QByteArray uriList;
        QList<QUrl> added; // empty: refused
    };
    // The folder named with another host and the one with a NUL after it both start from the
    // existing "two", so the host or the NUL alone decides. Lines are parted by CR LF, as
    // text/uri-list asks.
    const Case cases[] = {
        {"a folder that has gone", QUrl::fromLocalFile(path("gone")).toEncoded(), {}},
        {"another host's folder", "file://otherhost" + QUrl::fromLocalFile(path("two")).path().toUtf8(), {}},
        {"a relative name", "file:two", {}},
        {"control characters for a name", "file:///%01%02", {}},
        {"a NUL inside the name", two + "%00", {}},
        {"more places than a list holds", [&] {
             QMimeData d;
             d.setUrls(tooMany);
             return d.data(QStringLiteral("text/uri-list"));
         }(), {}},
        // Other schemes, and lines that are no URL, are left out; the folders come in.
        {"a web address and a share beside a folder", "http://example.com/\r\nsmb://server/share\r\n" + two,
         urls({"two"})},
        {"a folder beside a line that is no URL", two + "\r\nnot a url", urls({"two"})},
        {"this machine by name", "file://localhost" + QUrl::fromLocalFile(path("three")).path().toUtf8(),
         {QUrl(QStringLiteral("file://localhost") + QUrl::fromLocalFile(path("three")).path())}},
        {"as many places as a list holds", [&] {
             QMimeData d;
             d.setUrls(most);
             return d.data(QStringLiteral("text/uri-list"));
         }(), most},
    };
    sidebar_.show();
    FF::FileUrlModel* places = sidebar_.urlModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting again from [one] keeps the places a case added out of the next one.
        places->setUrls(urls({"one"}));
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), c.uriList + "\r\n");
        EXPECT_EQ(dropOnSidebar(sidebar_, data), !c.added.isEmpty());
        // Refused at the drop too, whoever calls it.
        EXPECT_EQ(places->dropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()), !c.added.isEmpty());
        // An accepted list has been dropped twice by now, through the window and directly. The
        // second drop moves the same places to the front again, so [two, one] stays [two, one].
        // The limit counts the places of one drop: the longest accepted case ends with
        // kMostDroppedPlaces + 1 entries, "one" included.
        EXPECT_EQ(places->urls(), c.added + urls({"one"}));
    }
    // A place dragged within the list moves, the top entry and a folder that has gone too.
    const QUrl top(QStringLiteral("file:"));
    const QUrl gone = QUrl::fromLocalFile(path("gone"));
    places->setUrls({QUrl::fromLocalFile(path("one")), top, gone});
    QMimeData own;
    // From outside, the folder that has gone was refused in the first case; here it is in the list
    // already and may move. [one, top, gone] becomes [gone, top, one], in the order of the drag.
    own.setUrls({gone, top});
    EXPECT_TRUE(dropOnSidebar(sidebar_, own));
    EXPECT_EQ(places->urls(), (QList<QUrl>{gone, top, QUrl::fromLocalFile(path("one"))}));
}

TEST_F(Sidebar, places_show_names_paths_and_the_root_entry_for_the_top)
{
    sidebar_.setUrls(urls({"one"}) << QUrl::fromLocalFile(QStringLiteral("/")) << QUrl(QStringLiteral("http://x/y"))
                                   << QUrl::fromLocalFile(path("file.txt")));
    FF::FileUrlModel* places = sidebar_.urlModel();
    // The web address and the file are no places.
    ASSERT_EQ(places->rowCount(), 2);
    EXPECT_EQ(places->index(0, 0).data().toString(), QStringLiteral("one"));
    EXPECT_EQ(places->index(0, 0).data(Qt::ToolTipRole).toString(), path("one"));
    // The text for the top is the model's own name for its invisible root, so no fixed wording is
    // expected.
    EXPECT_EQ(places->index(1, 0).data().toString(), model_.data(QModelIndex()).toString());
    const QIcon drive = QFileIconProvider().icon(QFileIconProvider::Drive);
    // QIcon has no comparison, so both icons are drawn at 16 pixels and compared as images.
    EXPECT_EQ(qvariant_cast<QIcon>(places->index(1, 0).data(Qt::DecorationRole)).pixmap(16).toImage(),
              drive.pixmap(16).toImage());
    // Every place has an icon of at least 32 pixels.
    EXPECT_GE(qvariant_cast<QIcon>(places->index(0, 0).data(Qt::DecorationRole)).actualSize(QSize(32, 32)).width(), 32);

    // The full-path mode of the look-in combo.
    FF::FileUrlModel full;
    // With this mode on, the display text is the whole path, where the sidebar's model above shows
    // just "one".
    full.setShowFullPath(true);
    full.setFileSystemModel(&model_);
    full.setUrls(urls({"two"}));
    EXPECT_EQ(full.index(0, 0).data().toString(), path("two"));
}

TEST_F(Sidebar, is_as_wide_as_its_widest_place)
{
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("a folder with a long name for a place"))));
    sidebar_.setUrls(QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/"))}
                     << urls({"one", "a folder with a long name for a place"}));
    FF::FileUrlModel* places = sidebar_.urlModel();
    ASSERT_EQ(places->rowCount(), 3);
    const QSize hint = sidebar_.sizeHint();
    for (int row = 0; row < places->rowCount(); ++row)
        EXPECT_GE(hint.width(), sidebar_.sizeHintForIndex(places->index(row, 0)).width()) << row;
    // Strictly wider than the first row's hint: a width taken from the first place alone would
    // pass the loop for that row but fail here.
    EXPECT_GT(hint.width(), sidebar_.sizeHintForIndex(places->index(0, 0)).width());
}

TEST_F(Sidebar, a_click_goes_to_the_place_but_a_selection_from_the_window_does_not)
{
    sidebar_.setUrls(urls({"one", "two"}));
    // The spy is attached after the places are set, so signals from filling the list are not
    // counted.
    QSignalSpy went(&sidebar_, &FF::FileSideBar::goToUrl);
    sidebar_.selectUrl(urls({"two"}).first());
    EXPECT_EQ(went.count(), 0);
    EXPECT_TRUE(sidebar_.selectionModel()->isSelected(sidebar_.model()->index(1, 0)));
    // Moving the current index stands in for the click. NoUpdate leaves the selection alone, so
    // the signal must come from the change of the current place.
    sidebar_.selectionModel()->setCurrentIndex(sidebar_.model()->index(0, 0), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(went.count(), 1);
    EXPECT_EQ(went.at(0).at(0).toUrl(), urls({"one"}).first());
}

TEST_F(Sidebar, remove_takes_selected_places_but_never_one_without_a_path)
{
    sidebar_.setUrls(urls({"one", "two"}));
    FF::FileUrlModel* places = sidebar_.urlModel();
    // A place without a path (the computer).
    places->insertRows(2, 1);
    // Row 2 is the new last row; its URL has a scheme but an empty path.
    places->setData(places->index(2, 0), QUrl(QStringLiteral("file:")), FF::FileUrlModel::UrlRole);
    ASSERT_EQ(places->rowCount(), 3);
    sidebar_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar_, TestSupport::kLongWaitMs));
    QStringList entries;
    // The reader must be waiting before the slot is called, since the entries are compared as soon
    // as the call returns.
    WhenShown<QMenu> reader([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            entries << QStringLiteral("%1:%2").arg(a->text()).arg(a->isEnabled());
        menu->close();
    });
    QMetaObject::invokeMethod(&sidebar_, "showContextMenu", Q_ARG(QPoint, sidebar_.visualRect(places->index(2, 0)).center()));
    // The 0 is isEnabled(): Remove is listed for the place without a path, but off.
    EXPECT_EQ(entries, QStringList{"Remove:0"});
    sidebar_.selectionModel()->select(places->index(0, 0), QItemSelectionModel::Select);
    sidebar_.selectionModel()->select(places->index(2, 0), QItemSelectionModel::Select);
    // Only the key's release is sent. Of [one, two, file:] with rows 0 and 2 selected, row 0 goes
    // and [two, file:] stays.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&sidebar_, &release);
    EXPECT_EQ(places->rowCount(), 2);
    EXPECT_EQ(places->index(0, 0).data(FF::FileUrlModel::UrlRole).toUrl(), urls({"two"}).first());
    EXPECT_TRUE(places->index(1, 0).data(FF::FileUrlModel::UrlRole).toUrl().path().isEmpty());
}

TEST(Completer, offers_the_shown_folder_s_names_and_follows_the_root)
{
    TestSupport::Watchdog watchdog("completer");
    displayApplication();
    QTemporaryDir dir;
    QDir().mkdir(dir.filePath("first"));
    QDir().mkdir(dir.filePath("second"));
    writeBytes(dir.filePath("first/apple.jpg"), "a");
    writeBytes(dir.filePath("first/apricot.png"), "a");
    writeBytes(dir.filePath("second/avocado.tif"), "a");
    writeBytes(dir.filePath("second/banana.tif"), "b");
    FF::TavnoFileSystemModel model;
    FF::CompleterModel flat(nullptr, &model);
    FF::TavnoCompleter completer(&flat, nullptr);
    completer.setCompletionRole(FF::TavnoFileSystemModel::RelativePathRole);
    // setCurrentRow returns false past the last match, which ends the loop. The names are sorted
    // because the order of the matches is not under test.
    auto offered = [&](const QString& prefix) {
        completer.setCompletionPrefix(prefix);
        QStringList names;
        for (int i = 0; completer.setCurrentRow(i); ++i)
            names << completer.currentCompletion();
        names.sort();
        return names;
    };
    model.setRootPath(dir.filePath("first"));
    ASSERT_TRUE(waitFor([&] { return flat.rowCount() == 2; }));
    EXPECT_EQ(flat.columnCount(), 1);
    // A row given as parent reports the same 2 rows, so the count does not depend on the parent.
    EXPECT_EQ(flat.rowCount(flat.index(1, 0)), 2);
    EXPECT_EQ(offered("ap"), (QStringList{"apple.jpg", "apricot.png"}));
    EXPECT_EQ(offered("a"), (QStringList{"apple.jpg", "apricot.png"}));
    model.setRootPath(dir.filePath("second"));
    // Both folders hold two files, so the count alone could still be that of the old listing; the
    // first name tells them apart.
    ASSERT_TRUE(waitFor([&] { return flat.rowCount() == 2 && flat.index(0, 0).data().toString() != "apple.jpg"; }));
    EXPECT_EQ(offered("a"), QStringList{"avocado.tif"});
    // Matched as one string: never split at "/".
    EXPECT_EQ(completer.splitPath(QStringLiteral("first/ap")), QStringList{"first/ap"});
    // "second" is the folder shown and has a name starting with "a", yet a prefix with a folder in
    // it matches none of the bare names.
    EXPECT_TRUE(offered("second/a").isEmpty());
}

} // namespace
