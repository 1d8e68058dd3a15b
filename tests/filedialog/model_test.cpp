// The file system model over real folders: rows of the shown folder, cell texts, the name
// rule, filters and sorting, renames, folders made and removed, drag data.

#include "filedialog/DisplayPaths.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "filedialog/TavnoFileSystemNodes.h"

#include "FileDialogTestSupport.h"
#include "TimeZone.h"

#include <QFont>
#include <QLocale>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileDialogTest;
namespace FF = Tavno::Document::FileFormat;
using Model = FF::TavnoFileSystemModel;

namespace {

// Runs the file system model over a fresh temporary folder and checks its rows, cells, flags and
// signals against what lies on disk. A test builds the content with file() and folder(), calls
// show() to set the root path and wait for the rows, then reads back through rows() and at().
// Listings arrive on their own time, so tests wait for a state instead of expecting it at once.
// Where the order of arrival matters, a test emits the gatherer's newListOfFiles itself, with a
// list that need not match the disk. Entries that must be followed through sorts and removals are
// held as persistent indexes.
class ModelTest : public ::testing::Test, private ApplicationFirst {
protected:
    ModelTest() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        application();
        EXPECT_TRUE(dir_.isValid());
        root_ = dir_.path();
    }
    // The resolver is set by a free function and not on a model, so it would outlast the test that
    // set it. Clearing it here keeps a "vfat" answer from reaching the next test.
    ~ModelTest() override { FF::SetFileSystemTypeResolver({}); }

    QString path(const QString& name) const { return QDir(root_).filePath(name); }
    void file(const QString& name, const QByteArray& bytes = "x") { writeBytes(path(name), bytes); }
    // A failed ASSERT leaves this helper and not the test that called it; the test runs on with
    // the failure recorded. The same holds for show().
    void folder(const QString& name) { ASSERT_TRUE(QDir().mkpath(path(name))); }

    // The names of the shown folder's rows, in row order.
    QStringList rows(const Model& model) const
    {
        QStringList names;
        // The index is looked up anew at each call, as the root path may have changed since. With
        // an empty root path it is the invalid index, whose rows are the top of the tree.
        const QModelIndex parent = model.index(model.rootPath());
        for (int r = 0; r < model.rowCount(parent); ++r)
            names << model.index(r, 0, parent).data().toString();
        return names;
    }

    // Shows the folder and waits until its rows are `count`.
    void show(Model& model, int count, const QString& at = QString())
    {
        model.setRootPath(at.isEmpty() ? root_ : at);
        ASSERT_TRUE(waitFor([&] { return rows(model).size() == count; })) << rows(model).join(' ').toStdString();
        // The right number of rows can be reached while further events are still on their way,
        // such as those of a delayed sort. Tests take plain indexes right after show(), so the
        // model should be quiet by then.
        settle();
    }

    // Looking up a path is not a pure read: for an entry on disk that no listing has brought yet,
    // the model appends a row. Tests that count rows have to take this into account.
    QModelIndex at(const Model& model, const QString& name, int column = 0) const
    {
        return model.index(path(name), column);
    }

    // The first member, so it is constructed before the temporary folder and destroyed after it,
    // and its time covers their set-up and removal too.
    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
    QString root_;
};

TEST_F(ModelTest, before_a_root_path_nothing_is_listed)
{
    Model model;
    EXPECT_EQ(model.rootPath(), QStringLiteral("."));
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    // The model says that it could fetch more, but the fetch has to bring nothing while no root
    // path was set. settle() gives a listing the chance to arrive, so that the row count of zero
    // has some weight.
    model.fetchMore(QModelIndex());
    settle();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelTest, empty_root_path_shows_the_top_of_the_tree)
{
    Model model;
    QSignalSpy changed(&model, &Model::rootPathChanged);
    // The invalid index stands for the invisible root, so here it is the right answer and not a
    // refusal. The signal count below shows that the first call was accepted and that the second
    // changed nothing.
    EXPECT_FALSE(model.setRootPath(QString()).isValid());
    EXPECT_EQ(model.rootPath(), QString());
    ASSERT_TRUE(waitFor([&] { return model.rowCount() > 0; }));
    // The folders of "/" are rows of the invisible root.
    bool hasTmp = false;
    for (int r = 0; r < model.rowCount(); ++r)
        hasTmp |= model.filePath(model.index(r, 0)) == QStringLiteral("/tmp");
    EXPECT_TRUE(hasTmp);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model.setRootPath(QString()).isValid());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ModelTest, shown_folder_lists_its_entries_sorted_and_the_same_root_again_changes_nothing)
{
    file(QStringLiteral("b.txt"));
    file(QStringLiteral("a.txt"));
    folder(QStringLiteral("c"));
    // Left out by the default filters, which is why show() below waits for three rows and not for
    // four.
    file(QStringLiteral(".hidden"));
    Model model;
    QSignalSpy changed(&model, &Model::rootPathChanged);
    show(model, 3);
    EXPECT_EQ(rows(model), (QStringList{"a.txt", "b.txt", "c"}));
    const QModelIndex rootIndex = model.index(root_);
    EXPECT_EQ(model.setRootPath(root_), rootIndex);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.columnCount(rootIndex), 5);
    // Children hang on column 0 alone. A view asking the same row through another column must find
    // neither columns nor rows, even where the entry is a folder.
    EXPECT_EQ(model.columnCount(model.index(0, 1, rootIndex)), 0);
    EXPECT_EQ(model.rowCount(model.index(0, 1, rootIndex)), 0);
    // A missing folder is refused.
    EXPECT_EQ(model.setRootPath(path(QStringLiteral("missing"))), rootIndex);
    EXPECT_EQ(model.rootPath(), root_);
}

TEST_F(ModelTest, cells_give_image_facts_sizes_and_the_sort_column_header_in_bold)
{
    writeQtImage(path(QStringLiteral("photo.jpg")), 1920, 1080, QColor(10, 200, 30), "JPG");
    file(QStringLiteral("text.txt"), "hello");
    folder(QStringLiteral("sub"));
    Model model;
    QSignalSpy updated(&model, &Model::UpdateIndex);
    show(model, 3);
    const QModelIndex photo = at(model, QStringLiteral("photo.jpg"), 4);
    ASSERT_TRUE(waitFor([&] { return photo.data().toString() == QStringLiteral("1920 x 1080 x 24"); }))
        << photo.data().toString().toStdString();
    EXPECT_GE(updated.count(), 1);
    // Facts arriving after the first sort announce the file's Image Properties cell.
    emit model.gatherer().UpdateFile(path(QStringLiteral("photo.jpg")));
    // Read straight after the emit with no event loop in between, so the model has to pass the
    // signal on at once. last() is used because the real gathering has already left updates in the
    // spy.
    EXPECT_EQ(updated.last().at(0).value<QModelIndex>(), photo);
    // A file that is no image shows zeros, while a folder gives no value at all; the two must stay
    // apart.
    EXPECT_EQ(at(model, QStringLiteral("text.txt"), 4).data().toString(), QStringLiteral("0 x 0 x 0"));
    EXPECT_FALSE(at(model, QStringLiteral("sub"), 4).data().isValid());
    EXPECT_EQ(at(model, QStringLiteral("sub"), 1).data().toString(), QStringLiteral("--"));
    EXPECT_EQ(at(model, QStringLiteral("text.txt"), 1).data().toString(), QStringLiteral("5 bytes"));
    EXPECT_EQ(int(at(model, QStringLiteral("text.txt"), 1).data(Qt::TextAlignmentRole).toInt()), int(Qt::AlignRight));
    EXPECT_EQ(at(model, QStringLiteral("text.txt")).data(Model::FilePathRole).toString(), path("text.txt"));
    EXPECT_EQ(at(model, QStringLiteral("text.txt")).data(Model::RelativePathRole).toString(), QStringLiteral("text.txt"));
    EXPECT_EQ(at(model, QStringLiteral("text.txt")).data(Model::DisplayPathRole).toString(), path("text.txt"));
    EXPECT_FALSE(at(model, QStringLiteral("text.txt")).data(Qt::DecorationRole).value<QIcon>().isNull());

    const QStringList headers{"Name", "Size", "Kind", "Date Modified", "Image Properties"};
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(model.headerData(s, Qt::Horizontal).toString(), headers[s]);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().weight(), 75);
    // Columns other than the sort column return no font, not a normal one, so the header keeps its
    // own. After the sort by size below, the bold font has to leave column 0 as well.
    EXPECT_FALSE(model.headerData(1, Qt::Horizontal, Qt::FontRole).isValid());
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().weight(), 75);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
}

TEST_F(ModelTest, headers_and_size_texts_have_english_catalogue_entries)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(MATTECORE_LIB_CATALOGUE)));
    struct Entry {
        const char* context;
        const char* source;
        const char* comment;
    };
    const Entry entries[] = {
        {"TavnoFileSystemModel", "Name", nullptr},     {"TavnoFileSystemModel", "Size", nullptr},
        {"TavnoFileSystemModel", "Kind", "Match OS X Finder"}, {"TavnoFileSystemModel", "Date Modified", nullptr},
        {"TavnoFileSystemModel", "Image Properties", nullptr}, {"QFileSystemModel", "%1 TB", nullptr},
        {"QFileSystemModel", "%1 GB", nullptr},        {"QFileSystemModel", "%1 MB", nullptr},
        {"QFileSystemModel", "%1 KB", nullptr},        {"QFileSystemModel", "%1 bytes", nullptr},
    };
    // The translator is asked directly because it returns an empty text for an entry it lacks.
    // tr() would fall back to the source text, which is the expected English here, and so hide the
    // gap.
    for (const Entry& e : entries)
        EXPECT_EQ(catalogue.translate(e.context, e.source, e.comment), QString::fromLatin1(e.source))
            << e.context << " " << e.source;
}

TEST_F(ModelTest, size_texts_step_through_bytes_kb_mb_gb_and_tb)
{
    struct Case {
        qint64 bytes;
        QString text;
    };
    const QLocale locale;
    // Below 1 MB the division drops the remainder: 1048575 / 1024 is 1023.999 and shows as 1023
    // KB, not 1024. From there on each unit has one more decimal place: one for MB, two for GB,
    // three for TB. The 64-bit casts are needed because 1 << 40 does not fit an int.
    const Case cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1048575, "1023 KB"},
        {1048576, locale.toString(1.0, 'f', 1) + " MB"},
        {qint64(1) << 30, locale.toString(1.0, 'f', 2) + " GB"},
        {qint64(1) << 40, locale.toString(1.0, 'f', 3) + " TB"},
    };
    // The expected texts are built with the same locale as the cells, so another decimal sign
    // would turn up on both sides unnoticed. This line pins the form itself.
    EXPECT_EQ(locale.toString(1.0, 'f', 1), QStringLiteral("1.0"));
    for (const Case& c : cases) {
        QFile f(path(QStringLiteral("s%1").arg(c.bytes)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Sparse: no disk space needed.
        ASSERT_TRUE(f.resize(c.bytes)) << c.bytes;
    }
    Model model;
    show(model, int(std::size(cases)));
    for (const Case& c : cases)
        EXPECT_EQ(at(model, QStringLiteral("s%1").arg(c.bytes), 1).data().toString(), c.text) << c.bytes;
}

TEST_F(ModelTest, a_listing_naming_an_entry_in_other_case_keeps_the_node_on_a_case_sensitive_volume)
{
    file(QStringLiteral("Photo.JPG"));
    file(QStringLiteral("photo.jpg"));
    Model model;
    show(model, 2);
    // Persistent indexes turn invalid when their row is removed, which is how the test tells a
    // kept node from one removed and made again under the same name.
    const QPersistentModelIndex upper(at(model, QStringLiteral("Photo.JPG")));
    const QPersistentModelIndex lower(at(model, QStringLiteral("photo.jpg")));
    ASSERT_TRUE(upper.isValid());
    ASSERT_NE(upper, lower);
    // A listing reporting Photo.jpg (and no photo.jpg): the same entry as Photo.JPG.
    emit model.gatherer().newListOfFiles(root_, QFileInfoList{QFileInfo(path(QStringLiteral("Photo.jpg")))});
    settle();
    EXPECT_TRUE(upper.isValid());
    EXPECT_EQ(upper.data().toString(), QStringLiteral("Photo.JPG"));
    // One reported name keeps one node. Photo.jpg differs from photo.jpg by case alone too, but it
    // has been matched with Photo.JPG, so this entry counts as missing from the listing.
    EXPECT_FALSE(lower.isValid());
    EXPECT_EQ(rows(model), QStringList{"Photo.JPG"});
}

TEST_F(ModelTest, on_a_case_insensitive_volume_names_in_other_case_are_one_entry)
{
    // The answer is forced, so the test does not depend on the real file system of the temporary
    // folder. It is in place before the model lists anything.
    FF::SetFileSystemTypeResolver([](const QString&) { return QByteArray("vfat"); });
    file(QStringLiteral("photo.jpg"));
    Model model;
    show(model, 1);
    const QPersistentModelIndex entry(at(model, QStringLiteral("photo.jpg")));
    emit model.gatherer().newListOfFiles(root_, QFileInfoList{QFileInfo(path(QStringLiteral("PHOTO.JPG")))});
    settle();
    EXPECT_TRUE(entry.isValid());
    EXPECT_EQ(rows(model), QStringList{"photo.jpg"});
}

TEST_F(ModelTest, a_deep_folder_asks_each_volume_once_for_its_case_rule)
{
    // The answer costs a walk of the whole path; asked at every level of a deep folder it
    // held the window for seconds.
    std::atomic<int> asked{0};
    // The counter is atomic, so it stays correct whichever thread asks. It is declared before the
    // model and so outlives it, as the resolver refers to it.
    FF::SetFileSystemTypeResolver([&asked](const QString&) {
        ++asked;
        return QByteArray("vfat");
    });
    // With one-letter names 300 levels add 600 characters, which stays well below Linux's path
    // limit of 4096, while one question per level would go far past the bound of 20 checked at the
    // end.
    QString deep;
    for (int i = 0; i < 300; ++i)
        deep += QStringLiteral("d/");
    folder(deep);
    file(deep + QStringLiteral("photo.jpg"));
    Model model;
    show(model, 1, path(deep));
    // The shown folder still follows its volume's rule.
    emit model.gatherer().newListOfFiles(path(deep), QFileInfoList{QFileInfo(path(deep + QStringLiteral("PHOTO.JPG")))});
    settle();
    EXPECT_EQ(rows(model), QStringList{"photo.jpg"});
    // One answer per mount along the path: far fewer than its levels.
    EXPECT_LT(asked.load(), 20);
}

TEST_F(ModelTest, filters_and_sort_orders_decide_rows_and_enabled_rows)
{
    file(QStringLiteral("a10.jpg"), QByteArray(300, 'x'));
    file(QStringLiteral("a2.png"), QByteArray(10, 'x'));
    file(QStringLiteral("Photo.JPG"), QByteArray(200, 'x'));
    file(QStringLiteral("notes.txt"), QByteArray(100, 'x'));
    file(QStringLiteral(".secret.jpg"));
    folder(QStringLiteral("b"));
    folder(QStringLiteral("Z"));
    // A link to a target that does not exist. It counts as a system entry, so it turns up in the
    // one case below that asks for QDir::System.
    ASSERT_EQ(::symlink(path("gone").toLocal8Bit().constData(), path("broken.jpg").toLocal8Bit().constData()), 0);

    const QDir::Filters defaults = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs;
    const QStringList images{"*.jpg", "*.png"};
    struct Case {
        const char* what;
        QDir::Filters filters;
        QStringList patterns;
        bool disables;
        int column;
        Qt::SortOrder order;
        QStringList rows;
        QStringList disabled;
    };
    // Names compare character by character without regard to case: a10 comes before a2, and Photo
    // stands between notes and Z. Patterns apply to files alone, so b and Z stay visible and
    // enabled under "*.jpg" and "*.png". The sizes 10, 100, 200 and 300 run against the name
    // order, so a sort by name cannot pass for one by size.
    const Case cases[] = {
        {"default filters, by name", defaults, {}, true, 0, Qt::AscendingOrder,
         {"a10.jpg", "a2.png", "b", "notes.txt", "Photo.JPG", "Z"}, {}},
        {"name descending reverses", defaults, {}, true, 0, Qt::DescendingOrder,
         {"Z", "Photo.JPG", "notes.txt", "b", "a2.png", "a10.jpg"}, {}},
        {"patterns disable a text file", defaults, images, true, 0, Qt::AscendingOrder,
         {"a10.jpg", "a2.png", "b", "notes.txt", "Photo.JPG", "Z"}, {"notes.txt"}},
        {"patterns hide a text file", defaults, images, false, 0, Qt::AscendingOrder,
         {"a10.jpg", "a2.png", "b", "Photo.JPG", "Z"}, {}},
        {"case-sensitive patterns", defaults | QDir::CaseSensitive, images, false, 0, Qt::AscendingOrder,
         {"a10.jpg", "a2.png", "b", "Z"}, {}},
        {"hidden and system entries", defaults | QDir::Hidden | QDir::System, {}, true, 0, Qt::AscendingOrder,
         {".secret.jpg", "a10.jpg", "a2.png", "b", "broken.jpg", "notes.txt", "Photo.JPG", "Z"}, {}},
        {"size ascending: folders first", defaults, {}, true, 1, Qt::AscendingOrder,
         {"<folders>", "a2.png", "notes.txt", "Photo.JPG", "a10.jpg"}, {}},
        {"size descending: folders last", defaults, {}, true, 1, Qt::DescendingOrder,
         {"a10.jpg", "Photo.JPG", "notes.txt", "a2.png", "<folders reversed>"}, {}},
        {"files only", QDir::Files | QDir::NoDotAndDotDot, {}, true, 0, Qt::AscendingOrder,
         {"a10.jpg", "a2.png", "notes.txt", "Photo.JPG"}, {}},
        {"folders only", QDir::AllDirs | QDir::NoDotAndDotDot, {}, true, 0, Qt::AscendingOrder, {"b", "Z"}, {}},
    };
    Model model;
    // Eight entries are on disk, but the hidden file and the broken link are left out by the
    // default filters.
    show(model, 6);
    // Folders of equal size keep the order in which the listing brought them.
    QStringList folders;
    for (const auto* child : static_cast<Model::TavnoFolderNode*>(model.node(root_))->Children())
        if (child->IsDir())
            folders << child->FileName();
    // Descending order is the ascending one turned round as a whole, so folders of equal size
    // change places among themselves too.
    QStringList reversedFolders = folders;
    std::reverse(reversedFolders.begin(), reversedFolders.end());
    for (const Case& c : cases) {
        // The cases share one model, so each sets all of its filters, patterns and sort arguments
        // and takes nothing over from the case before.
        model.setFilter(c.filters);
        model.setNameFilters(c.patterns);
        model.setNameFilterDisables(c.disables);
        model.sort(c.column, c.order);
        settle();
        QStringList expected;
        for (const QString& name : c.rows)
            expected << (name == "<folders>" ? folders : name == "<folders reversed>" ? reversedFolders : QStringList{name});
        EXPECT_EQ(rows(model), expected) << c.what;
        QStringList disabled;
        for (const QString& name : rows(model))
            if (!(model.flags(at(model, name)) & Qt::ItemIsEnabled))
                disabled << name;
        EXPECT_EQ(disabled, c.disabled) << c.what;
    }
}

// Files dated before 1970, at the start of 1970 exactly (as reproducible archives date theirs),
// just after it and past 2038 show their dates and sort by them.
TEST_F(ModelTest, dates_before_at_and_after_1970_show_and_sort_by_time)
{
    TestSupport::TimeZone zone("Europe/Berlin");
    // The names run against the times, so that a sort by name would fail: b at 0 has to come
    // before a at 1. 2147483648 is one more than a signed 32-bit number of seconds can hold, and
    // -1 is a real time that must not be taken for an error value.
    const struct {
        const char* name;
        qint64 seconds;
    } files[] = {
        {"b.png", 0}, {"d.png", 2147483648LL}, {"a.png", 1}, {"e.png", -1}, {"c.png", -2000000000LL},
    };
    for (const auto& f : files) {
        file(QString::fromLatin1(f.name));
        // The first entry is the access time and the second the modification time; the column
        // shows the latter, and both are set alike.
        const timespec times[2] = {{time_t(f.seconds), 0}, {time_t(f.seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(f.name).toLocal8Bit().constData(), times, 0), 0) << f.name;
    }
    Model model;
    show(model, 5);
    model.sort(3, Qt::AscendingOrder);
    settle();
    EXPECT_EQ(rows(model), (QStringList{"c.png", "e.png", "b.png", "a.png", "d.png"}));
    for (const auto& f : files) {
        const QString shown = at(model, f.name, 3).data().toString();
        EXPECT_EQ(shown, QLocale().toString(QDateTime::fromSecsSinceEpoch(f.seconds), QLocale::ShortFormat)) << f.name;
        // Two empty texts would be equal as well, so the comparison above is not enough on its
        // own.
        EXPECT_FALSE(shown.isEmpty()) << f.name;
    }
}

TEST_F(ModelTest, image_properties_order_folders_then_non_images_then_by_depth_pixels_and_width)
{
    QImage gray(40, 40, QImage::Format_Grayscale8);
    gray.fill(100);
    ASSERT_TRUE(gray.save(path(QStringLiteral("gray.png")), "PNG"));
    writeQtImage(path(QStringLiteral("wide.jpg")), 50, 10, QColor(1, 2, 3), "JPG");
    writeQtImage(path(QStringLiteral("tall.jpg")), 10, 50, QColor(1, 2, 3), "JPG");
    writeQtImage(path(QStringLiteral("big.jpg")), 60, 60, QColor(1, 2, 3), "JPG");
    // At 25 pixels this is the smallest image and still sorts last, because the depth of 32 bits
    // is compared before the pixel count. In the same way gray.png with 1600 pixels comes before
    // tall.jpg with 500.
    writeQtImage(path(QStringLiteral("alpha.png")), 5, 5, QColor(1, 2, 3, 100), "PNG");
    file(QStringLiteral("z.txt"));
    folder(QStringLiteral("dir"));
    Model model;
    QSignalSpy updated(&model, &Model::UpdateIndex);
    show(model, 7);
    // Five of the seven entries are images. The sort below needs their facts, so it waits until at
    // least that many updates have come.
    ASSERT_TRUE(waitFor([&] { return updated.count() >= 5; }));
    model.sort(4, Qt::AscendingOrder);
    // 8 bits: gray; 24: tall and wide (500 pixels, the narrower first), big; 32: alpha.
    EXPECT_EQ(rows(model), (QStringList{"dir", "z.txt", "gray.png", "tall.jpg", "wide.jpg", "big.jpg", "alpha.png"}));
}

TEST_F(ModelTest, equal_keys_keep_the_order_of_the_children_and_a_flip_only_reverses)
{
    for (const char* name : {"m1", "m2", "m3", "m4"})
        file(QString::fromLatin1(name), "same");
    Model model;
    show(model, 4);
    // All sizes equal: the stable sort keeps the children's order.
    QStringList children;
    auto* folderNode = static_cast<Model::TavnoFolderNode*>(model.node(root_));
    for (const auto* child : folderNode->Children())
        children << child->FileName();
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(rows(model), children);

    // The spies are made after the first sort, so they count the flip alone: one pair of layout
    // signals for it, and none when the same arguments are given again.
    QSignalSpy about(&model, &QAbstractItemModel::layoutAboutToBeChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::layoutChanged);
    // Taken in column 2 on purpose, so that an index moved to the right row but put back to column
    // 0 would be noticed. Of four rows, row 0 becomes row 3 in the flip.
    const QPersistentModelIndex first(model.index(0, 2, model.index(root_)));
    const QString firstName = model.index(0, 0, model.index(root_)).data().toString();
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    QStringList reversed = children;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(rows(model), reversed);
    // Persistent indexes follow their entries, in their column.
    EXPECT_EQ(first.row(), 3);
    EXPECT_EQ(first.column(), 2);
    EXPECT_EQ(first.sibling(first.row(), 0).data().toString(), firstName);
    // The same arguments again: nothing to do.
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ModelTest, a_new_file_in_the_shown_folder_appears_alone)
{
    // Past the gatherer's first batch, the listing of the changed folder comes in parts: the
    // first ones lack most entries, which must keep their rows and nodes all the same.
    for (const int count : {2, 300}) {
        SCOPED_TRACE(count);
        const QString sub = QStringLiteral("n%1").arg(count);
        folder(sub);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // Padded to four digits so that the order by name is the order by number: a0002 comes
            // before a0010, and row i is names.at(i).
            names << QStringLiteral("a%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            file(sub + QLatin1Char('/') + names.last());
        }
        Model model;
        show(model, count, path(sub));
        std::vector<std::pair<QPersistentModelIndex, const Model::TavnoFileSystemNode*>> kept;
        for (const QString& name : names) {
            const QPersistentModelIndex index(at(model, sub + QLatin1Char('/') + name));
            // The node's address is kept for comparison and is not followed. An equal address
            // later shows that the entry kept its node as well as its row.
            kept.emplace_back(index, model.node(index));
        }
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        file(sub + QStringLiteral("/b.txt"));
        // No listing is emitted by hand here: the model itself has to notice the new file.
        ASSERT_TRUE(waitFor([&] { return rows(model).size() == count + 1; }));
        settle();
        EXPECT_EQ(rows(model), names + QStringList{"b.txt"});
        // Rows taken out by a partial listing and put back by a later one would look right in the
        // end. The signal count is what gives such a detour away.
        EXPECT_EQ(removed.count(), 0);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(kept[std::size_t(i)].first.isValid()) << names.at(i).toStdString();
            EXPECT_EQ(kept[std::size_t(i)].first.row(), i);
            EXPECT_EQ(model.node(kept[std::size_t(i)].first), kept[std::size_t(i)].second);
        }
    }
}

TEST_F(ModelTest, files_gone_from_the_shown_folder_take_their_rows_and_leave_the_others)
{
    // Every other file goes at once: the removals walk the rows from the last one up, in either
    // order of the rows.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        SCOPED_TRACE(int(order));
        const QString sub = QStringLiteral("o%1").arg(int(order));
        folder(sub);
        QStringList names;
        for (int i = 0; i < 400; ++i) {
            names << QStringLiteral("a%1.txt").arg(i, 4, 10, QLatin1Char('0'));
            file(sub + QLatin1Char('/') + names.last());
        }
        Model model;
        show(model, names.size(), path(sub));
        model.sort(0, order);
        QStringList kept;
        std::vector<QPersistentModelIndex> keptIndexes;
        for (int i = 0; i < names.size(); ++i) {
            const QString name = sub + QLatin1Char('/') + names.at(i);
            if (i % 2 == 0) {
                ASSERT_TRUE(QFile::remove(path(name)));
            } else {
                kept << names.at(i);
                // No events run inside this loop, so the model still has all 400 rows and the
                // index is taken at the old position. It has to follow the entry when its
                // neighbours go.
                keptIndexes.emplace_back(at(model, name));
            }
        }
        if (order == Qt::DescendingOrder)
            std::reverse(kept.begin(), kept.end());
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        ASSERT_TRUE(waitFor([&] { return rows(model).size() == kept.size(); })) << rows(model).size();
        settle();
        EXPECT_EQ(rows(model), kept);
        // Since every other row goes, no two removed rows are neighbours that could share one
        // signal: 400 - 200 gives 200 signals of one row each.
        EXPECT_EQ(removed.count(), names.size() - kept.size());
        for (const QPersistentModelIndex& index : keptIndexes) {
            ASSERT_TRUE(index.isValid());
            EXPECT_EQ(index.data().toString(), kept.at(index.row()));
        }
    }
}

TEST_F(ModelTest, rename_keeps_the_row_and_refuses_a_slash)
{
    file(QStringLiteral("old.txt"));
    file(QStringLiteral("other.txt"));
    Model model;
    // A model is read only unless told otherwise, as the second model further down shows, and
    // would refuse the renames.
    model.setReadOnly(false);
    show(model, 2);
    QSignalSpy renamed(&model, &Model::fileRenamed);
    const QModelIndex entry = at(model, QStringLiteral("old.txt"));
    ASSERT_TRUE(model.flags(entry) & Qt::ItemIsEditable);
    // Giving an entry the name it already has counts as success but is no rename, so no signal
    // follows. The three calls after it are refused: a name with a slash, an empty name and a
    // column other than the first.
    EXPECT_TRUE(model.setData(entry, QStringLiteral("old.txt")));
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_FALSE(model.setData(entry, QStringLiteral("a/b.txt")));
    EXPECT_FALSE(model.setData(entry, QString()));
    EXPECT_FALSE(model.setData(entry.sibling(entry.row(), 1), QStringLiteral("x.txt")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("old.txt"))));

    const int row = entry.row();
    ASSERT_TRUE(model.setData(entry, QStringLiteral("new.txt")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("new.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old.txt"))));
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), root_);
    EXPECT_EQ(renamed.at(0).at(1).toString(), QStringLiteral("old.txt"));
    EXPECT_EQ(renamed.at(0).at(2).toString(), QStringLiteral("new.txt"));
    // The new name is expected at the old row at once, with no wait for a listing. The index is
    // built again from the row instead of using `entry` across the change.
    EXPECT_EQ(model.index(row, 0, model.index(root_)).data().toString(), QStringLiteral("new.txt"));
    EXPECT_EQ(model.filePath(model.index(row, 0, model.index(root_))), path(QStringLiteral("new.txt")));

    Model readOnly;
    readOnly.setRootPath(root_);
    ASSERT_TRUE(waitFor([&] { return rows(readOnly).size() == 2; }));
    EXPECT_FALSE(readOnly.flags(readOnly.index(path("new.txt"))) & Qt::ItemIsEditable);
    EXPECT_FALSE(readOnly.setData(readOnly.index(path("new.txt")), QStringLiteral("z.txt")));
    // Read only flips the four write bits.
    const QFile::Permissions own = model.permissions(model.index(path("new.txt")));
    EXPECT_EQ(readOnly.permissions(readOnly.index(path("new.txt"))), own ^ QFile::Permissions(0x2222));
}

TEST_F(ModelTest, mkdir_adds_a_row_and_remove_takes_folders_with_their_contents)
{
    folder(QStringLiteral("tree/sub/deeper"));
    file(QStringLiteral("tree/a.txt"));
    file(QStringLiteral("tree/sub/b.txt"));
    file(QStringLiteral("tree/sub/deeper/c.txt"));
    Model model;
    model.setReadOnly(false);
    show(model, 1);
    const QModelIndex made = model.mkdir(model.index(root_), QStringLiteral("fresh"));
    ASSERT_TRUE(made.isValid());
    EXPECT_TRUE(QFileInfo(path("fresh")).isDir());
    EXPECT_EQ(made.data().toString(), QStringLiteral("fresh"));
    // The row is there as soon as mkdir returns, with no wait for a listing. After that a name
    // already taken and an invalid parent are both answered with an invalid index.
    EXPECT_EQ(model.rowCount(model.index(root_)), 2);
    EXPECT_FALSE(model.mkdir(model.index(root_), QStringLiteral("fresh")).isValid());
    EXPECT_FALSE(model.mkdir(QModelIndex(), QStringLiteral("x")).isValid());

    EXPECT_TRUE(model.remove(at(model, QStringLiteral("tree"))));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    // The folder is looked up again, because a plain index such as `made` is not meant to be kept
    // while rows are removed.
    EXPECT_TRUE(model.rmdir(at(model, QStringLiteral("fresh"))));
    EXPECT_FALSE(QFileInfo::exists(path("fresh")));
}

TEST_F(ModelTest, remove_unlinks_links_and_never_empties_their_targets)
{
    const QString outside = QDir(root_).filePath(QStringLiteral("outside"));
    folder(QStringLiteral("outside/inner"));
    file(QStringLiteral("outside/keep.txt"));
    file(QStringLiteral("outside/inner/keep2.txt"));
    folder(QStringLiteral("shown/tree"));
    file(QStringLiteral("shown/tree/a.txt"));
    const QString shown = path(QStringLiteral("shown"));
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), path("shown/link").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), path("shown/tree/inside").toLocal8Bit().constData()), 0);
    Model model;
    model.setReadOnly(false);
    // The subfolder is shown instead of the root, which makes two rows, the folder and the link.
    // The target lies outside of what is shown.
    show(model, 2, shown);

    // A folder holding a link to a folder: the link goes, the target stays whole.
    EXPECT_TRUE(model.remove(model.index(path("shown/tree"))));
    EXPECT_FALSE(QFileInfo::exists(path("shown/tree")));
    // The link chosen itself.
    EXPECT_TRUE(model.remove(model.index(path("shown/link"))));
    // isSymLink() asks about the link itself. exists() follows a link to its target and so would
    // not speak for the link.
    EXPECT_FALSE(QFileInfo(path("shown/link")).isSymLink());
    EXPECT_TRUE(QFile::exists(path("outside/keep.txt")));
    EXPECT_TRUE(QFile::exists(path("outside/inner/keep2.txt")));
}

TEST_F(ModelTest, drag_data_lists_the_files_of_column_zero_in_order)
{
    file(QStringLiteral("a.txt"));
    file(QStringLiteral("b.txt"));
    Model model;
    show(model, 2);
    EXPECT_EQ(model.mimeTypes(), QStringList{"text/uri-list"});
    // Four indexes give two addresses: those in columns 1 and 3 are skipped, so a whole selected
    // row does not list its file several times. The order is that of the indexes handed in, b
    // before a, not that of the rows. The caller owns the returned data.
    std::unique_ptr<QMimeData> data(model.mimeData(
        {at(model, "b.txt"), at(model, "b.txt", 1), at(model, "a.txt", 3), at(model, "a.txt")}));
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(path("b.txt")), QUrl::fromLocalFile(path("a.txt"))}));
    EXPECT_TRUE(model.flags(at(model, "a.txt")) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.flags(at(model, "a.txt", 1)) & Qt::ItemIsDragEnabled);
}

TEST_F(ModelTest, a_removed_folder_listed_empty_leaves_the_tree_alone)
{
    folder(QStringLiteral("gone"));
    file(QStringLiteral("a.txt"));
    Model model;
    show(model, 2);
    const QPersistentModelIndex a(at(model, "a.txt"));
    ASSERT_TRUE(QDir(path("gone")).removeRecursively());
    // The shown folder's listing comes first and takes the node away; then what the watcher of
    // the visited folder itself brings.
    emit model.gatherer().newListOfFiles(root_, QFileInfoList{QFileInfo(path("a.txt"))});
    // The node for this path has already gone, so the empty listing has no folder to belong to. It
    // must neither bring the node back nor touch the rows beside it.
    emit model.gatherer().newListOfFiles(path("gone"), QFileInfoList());
    settle();
    EXPECT_TRUE(a.isValid());
    EXPECT_TRUE(model.index(root_).isValid());
    ASSERT_TRUE(waitFor([&] { return rows(model) == QStringList{"a.txt"}; }));
}

TEST_F(ModelTest, a_folder_listed_before_the_sort_gave_it_a_row_can_be_entered_at_once)
{
    folder(QStringLiteral("sub"));
    file(QStringLiteral("sub/b.txt"));
    file(QStringLiteral("a.txt"));
    Model model;
    show(model, 2);
    // A new folder arrives in the shown folder's listing; its row waits for the delayed sort.
    folder(QStringLiteral("new"));
    file(QStringLiteral("new/c.txt"));
    emit model.gatherer().newListOfFiles(
        root_, QFileInfoList{QFileInfo(path("a.txt")), QFileInfo(path("sub")), QFileInfo(path("new"))});
    // Entered before any event runs.
    const QModelIndex entered = model.setRootPath(path("new"));
    // The new folder has a node but no sorted row yet. Setting the root has to give it a place in
    // the rows itself, or the returned index would be invalid.
    ASSERT_TRUE(entered.isValid());
    EXPECT_EQ(model.rootChainPaths().last(), path("new"));
    ASSERT_TRUE(waitFor([&] { return rows(model) == QStringList{"c.txt"}; })) << rows(model).join(' ').toStdString();
}

TEST_F(ModelTest, a_listing_of_the_top_that_lacks_the_shown_folder_drops_it_from_the_chain)
{
    file(QStringLiteral("a.txt"));
    Model model;
    show(model, 1);
    QStringList chain;
    for (QString p = root_; p != QLatin1String("/"); p = QFileInfo(p).absolutePath())
        chain.prepend(p);
    EXPECT_EQ(model.rootChainPaths(), chain);
    // "/" listed without the first folder of the shown path: that subtree goes.
    const QString first = QStringLiteral("/") + root_.split('/', Qt::SkipEmptyParts).first();
    QFileInfoList top;
    for (const QFileInfo& info : QDir(QStringLiteral("/")).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (info.absoluteFilePath() != first)
            top << info;
    emit model.gatherer().newListOfFiles(QStringLiteral("/"), top);
    // Checked straight after the emit, so the chain has to be cleared while the listing is
    // handled, before anything can walk it again.
    EXPECT_TRUE(model.rootChainPaths().isEmpty());
    // Further listings walk the chain: it must not reach the destroyed nodes.
    emit model.gatherer().newListOfFiles(QStringLiteral("/"), QFileInfoList());
    emit model.gatherer().newListOfFiles(root_, QFileInfoList());
    settle();
    // Showing the folder again builds it anew.
    model.setRootPath(QDir::tempPath());
    settle();
    // Setting the root path that is already set changes nothing, so another folder was shown in
    // between to make this call build the nodes again.
    model.setRootPath(root_);
    ASSERT_TRUE(waitFor([&] { return rows(model) == QStringList{"a.txt"}; }));
    EXPECT_EQ(model.rootChainPaths(), chain);
}

TEST_F(ModelTest, descending_rows_stay_whole_when_a_sorted_entry_goes_after_unsorted_ones_came)
{
    file(QStringLiteral("a"));
    file(QStringLiteral("b"));
    file(QStringLiteral("c"));
    Model model;
    show(model, 3);
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(rows(model), (QStringList{"c", "b", "a"}));
    // A path lookup of a new entry appends it unsorted at the end.
    file(QStringLiteral("d"));
    // The lookup itself creates the row, so no listing is needed here. In descending order d
    // belongs at the front, and its place at the end shows that it is not sorted yet.
    const QPersistentModelIndex d(model.index(path("d")));
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(rows(model), (QStringList{"c", "b", "a", "d"}));
    // A listing without "a", before any sort: rows c b d.
    emit model.gatherer().newListOfFiles(root_, QFileInfoList{QFileInfo(path("b")), QFileInfo(path("c")),
                                                              QFileInfo(path("d"))});
    // Read before any event runs, so the delayed sort has not yet moved d to the front. Taking out
    // "a" at row 2 has to leave c and b where they are and move d from row 3 to row 2; its
    // persistent index must follow.
    EXPECT_EQ(rows(model), (QStringList{"c", "b", "d"}));
    EXPECT_EQ(d.row(), 2);
    EXPECT_EQ(d.data().toString(), QStringLiteral("d"));
}

} // namespace
