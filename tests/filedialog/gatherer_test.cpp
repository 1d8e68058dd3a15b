// The information gatherer on real folders: listings in doubling batches, interruption by
// another folder, image facts (early ones first, stale ones dropped), permissions.

#include "filedialog/TavnoFileInfoGatherer.h"

#include "FileDialogTestSupport.h"

#include <QFileIconProvider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace FileDialogTest;
namespace FF = Tavno::Document::FileFormat;

namespace {

// One delivered list. The count covers everything the listing has found so far, not only what this
// list adds.
struct Listing {
    QString directory;
    int count;
    // The entries an earlier list of the same listing carried.
    int handedBefore;
};

// The fixture records what the gatherer reports: lists go to listings_, image updates to updates_.
// A base class is constructed before the members, so ApplicationFirst comes before gatherer_.
class GathererTest : public ::testing::Test, private ApplicationFirst {
protected:
    GathererTest() : watchdog_(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        application();
        EXPECT_TRUE(dir_.isValid());
        EXPECT_TRUE(markerDir_.isValid());
        // The marker image has a folder of its own, so it never shows up in the listings of the
        // test's folders.
        marker_ = markerDir_.filePath(QStringLiteral("marker.png"));
        writeQtImage(marker_, 4, 4, QColor(9, 9, 9), "PNG");
        QObject::connect(&gatherer_, &FF::TavnoFileInfoGatherer::newListOfFiles,
                         [this](const QString& directory, const QFileInfoList& files) {
                             // The number handed over before is read during the delivery, while it
                             // still belongs to this list. The record is stored before the hook
                             // runs, so a hook already finds its own list in listings_.
                             listings_.push_back({directory, int(files.size()), gatherer_.listingHandedBefore()});
                             if (onListing)
                                 onListing(directory, files);
                         });
        QObject::connect(&gatherer_, &FF::TavnoFileInfoGatherer::UpdateFile, [this](const QString& path) {
            // Updates of the marker are counted apart. Tests can therefore compare updates_
            // exactly, however often idle() was called.
            if (path == marker_)
                ++markerUpdates_;
            else
                updates_.append(path);
        });
    }

    QString folder(const QString& name, int files)
    {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        for (int i = 0; i < files; ++i)
            writeBytes(QDir(path).filePath(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0'))), "x");
        return path;
    }

    // Picks out one folder's counts in the order of arrival, so interleaved lists of other folders
    // do not disturb the comparison.
    std::vector<int> countsOf(const QString& directory) const
    {
        std::vector<int> counts;
        for (const Listing& l : listings_)
            if (l.directory == directory)
                counts.push_back(l.count);
        return counts;
    }

    // The worker is asleep with both queues empty. The facts of a marker image, asked for last,
    // come after everything asked for before (folders go first, facts in turn); the worker,
    // awake since, sleeps once it finds nothing more.
    bool idle()
    {
        // Taken before the request, so the update of an earlier call cannot satisfy the wait.
        const int seen = markerUpdates_;
        const FF::PFileExtInfo record = gatherer_.getInfo(QFileInfo(marker_));
        // The marker's update shows that earlier work is done, and the second wait lets the worker
        // fall asleep. Posted events might wake it again, so they are delivered before the last
        // look.
        return waitFor([&] { return markerUpdates_ > seen; }) &&
               waitFor([&] { return !gatherer_.JobInProcessing(); }) &&
               (drainPostedEvents(), !gatherer_.JobInProcessing());
    }

    // Members are destroyed in reverse order. The watchdog, declared first, still runs while the
    // gatherer shuts down, and the folders outlive the gatherer.
    TestSupport::Watchdog watchdog_;
    QTemporaryDir dir_;
    QTemporaryDir markerDir_;
    QString marker_;
    int markerUpdates_ = 0;
    FF::TavnoFileInfoGatherer gatherer_;
    std::vector<Listing> listings_;
    QStringList updates_;
    std::function<void(const QString&, const QFileInfoList&)> onListing;
};

// The first list holds 17 entries and the steps after it are 33, 65, 129 and 257, each twice the
// last less one. That gives 17, 50, 115, 244 and 501; the next step would reach 1014, so 600 files
// end with a list of 600. Exactly 17 files give a single list, and an empty folder still gives
// one, with no entries.
TEST_F(GathererTest, listings_come_in_doubling_batches_each_holding_the_earlier_entries)
{
    struct Case {
        int files;
        std::vector<int> handOvers;
    };
    const Case cases[] = {
        {0, {0}},
        {5, {5}},
        {17, {17}},
        {18, {17, 18}},
        {20, {17, 20}},
        {600, {17, 50, 115, 244, 501, 600}},
    };
    for (const Case& c : cases) {
        const QString path = folder(QStringLiteral("n%1").arg(c.files), c.files);
        listings_.clear();
        gatherer_.list(path);
        ASSERT_TRUE(waitFor([&] { return !countsOf(path).empty() && countsOf(path).back() == c.files; }));
        // A surplus list could arrive after the one awaited, so the counts are compared only once
        // the worker has nothing left.
        ASSERT_TRUE(idle());
        EXPECT_EQ(countsOf(path), c.handOvers) << c.files << " files";
    }
}

// The first list of A triggers the request for B. A then closes with a second list of the same 17
// entries, B is listed with its 5, and A starts again from its first entry and runs to 600.
TEST_F(GathererTest, another_folder_interrupts_a_listing_which_is_listed_again_afterwards)
{
    const QString a = folder(QStringLiteral("A"), 600);
    const QString b = folder(QStringLiteral("B"), 5);
    bool asked = false;
    onListing = [&](const QString& directory, const QFileInfoList&) {
        if (directory == a && !asked) {
            // Set before the request, so that the later lists of A do not ask for B again.
            asked = true;
            gatherer_.list(b);
        }
    };
    gatherer_.list(a);
    ASSERT_TRUE(waitFor([&] { return !countsOf(a).empty() && countsOf(a).back() == 600; }));
    ASSERT_TRUE(idle());
    std::vector<std::pair<QString, int>> seen;
    for (const Listing& l : listings_)
        seen.emplace_back(l.directory, l.count);
    const std::vector<std::pair<QString, int>> expected{
        {a, 17}, {a, 17}, {b, 5}, {a, 17}, {a, 50}, {a, 115}, {a, 244}, {a, 501}, {a, 600}};
    EXPECT_EQ(seen, expected);
}

// A folder already being listed is not cut short by a request for itself. It runs through 17, 50
// and 100, and the queued request then repeats the same three lists.
TEST_F(GathererTest, asking_for_the_folder_being_listed_queues_it_once_more_without_interrupting)
{
    const QString a = folder(QStringLiteral("A"), 100);
    bool asked = false;
    onListing = [&](const QString& directory, const QFileInfoList&) {
        // Without this flag every list would ask for another listing, and the test would never
        // come to rest.
        if (!asked) {
            asked = true;
            gatherer_.list(directory);
        }
    };
    gatherer_.list(a);
    // Two complete listings of three lists each make six.
    ASSERT_TRUE(waitFor([&] { return countsOf(a).size() >= 6; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(countsOf(a), (std::vector<int>{17, 50, 100, 17, 50, 100}));
}

// The model compares only the entries a list adds to the lists before it; a listing begun
// again (interrupted, or asked for anew) is compared whole.
TEST_F(GathererTest, each_list_says_how_many_entries_its_listing_handed_over_before)
{
    struct Case {
        const char* name;
        bool interrupt;
        std::vector<std::pair<int, int>> expected; // (entries, handed before) of folder A
    };
    // Within one listing, each second number is the count of the list before it, and 0 marks a
    // fresh start. The pair (17, 17) is the closing list of the interrupted listing, which adds
    // nothing new.
    const Case cases[] = {
        {"again", false, {{17, 0}, {50, 17}, {100, 50}, {17, 0}, {50, 17}, {100, 50}}},
        {"interrupted", true, {{17, 0}, {17, 17}, {17, 0}, {50, 17}, {100, 50}}},
    };
    for (const Case& c : cases) {
        const QString a = folder(QStringLiteral("A-%1").arg(QLatin1String(c.name)), 100);
        const QString b = folder(QStringLiteral("B-%1").arg(QLatin1String(c.name)), 5);
        listings_.clear();
        bool asked = false;
        onListing = [&](const QString& directory, const QFileInfoList&) {
            if (directory == a && !asked) {
                asked = true;
                gatherer_.list(c.interrupt ? b : a);
            }
        };
        gatherer_.list(a);
        const std::size_t lists = c.expected.size();
        ASSERT_TRUE(waitFor([&] { return countsOf(a).size() >= lists; })) << c.name;
        ASSERT_TRUE(idle());
        std::vector<std::pair<int, int>> seen;
        for (const Listing& l : listings_) {
            // B has 5 files, which fit in one list, so nothing was handed over before it.
            if (l.directory == a)
                seen.emplace_back(l.count, l.handedBefore);
            else
                EXPECT_EQ(l.handedBefore, 0) << c.name;
        }
        EXPECT_EQ(seen, c.expected) << c.name;
        // The hook refers to variables of this pass of the loop, so it is cleared before they go
        // out of scope.
        onListing = nullptr;
    }
}

TEST_F(GathererTest, facts_of_images_arrive_and_other_files_never_get_an_update)
{
    const QString jpeg = dir_.filePath(QStringLiteral("photo.jpg"));
    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    writeQtImage(jpeg, 1920, 1080, QColor(200, 40, 40), "JPG");
    writeBytes(text, "not an image\n");
    // The request returns a record at once; its size is filled in later by the worker. The records
    // are kept so that the results can be read from them.
    const FF::PFileExtInfo image = gatherer_.getInfo(QFileInfo(jpeg));
    const FF::PFileExtInfo notes = gatherer_.getInfo(QFileInfo(text));
    const FF::PFileExtInfo folderRecord = gatherer_.getInfo(QFileInfo(dir_.path()));
    ASSERT_TRUE(waitFor([&] { return updates_.contains(jpeg); }));
    ASSERT_TRUE(idle());
    // The comparison comes after idle(), so an update for the text file or the folder would have
    // arrived by now.
    EXPECT_EQ(updates_, QStringList{jpeg});
    EXPECT_EQ(image->imageInfo()->width, 1920u);
    EXPECT_EQ(image->imageInfo()->height, 1080u);
    EXPECT_EQ(image->imageInfo()->bitsPerSample * image->imageInfo()->samplesPerPixel, 24u);
    EXPECT_EQ(notes->imageInfo()->width, 0u);
    EXPECT_EQ(folderRecord->imageInfo()->width, 0u);
    EXPECT_EQ(image->displayName(), QStringLiteral("photo.jpg"));
    EXPECT_FALSE(image->type().isEmpty());
}

TEST_F(GathererTest, a_named_pipe_with_an_image_name_does_not_hold_the_facts_of_the_files_after_it)
{
    // Opening a pipe for reading waits for a program to write to it: the gatherer looks at
    // what a name is before it opens it.
    const QString pipe = dir_.filePath(QStringLiteral("pipe.jpg"));
    // Mode 0600 lets this process open the pipe, so a refused open cannot be what keeps the worker
    // from waiting on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString jpeg = dir_.filePath(QStringLiteral("after.jpg"));
    writeQtImage(jpeg, 64, 48, QColor(10, 200, 40), "JPG");
    // With the work switched off, both requests queue up in order. The pipe is thus surely ahead
    // of the image when the worker starts.
    gatherer_.SetEnableJobContext(false);
    const FF::PFileExtInfo piped = gatherer_.getInfo(QFileInfo(pipe));
    const FF::PFileExtInfo image = gatherer_.getInfo(QFileInfo(jpeg));
    gatherer_.SetEnableJobContext(true);
    // The update for the image shows that the worker got past the pipe; one held by it would let
    // this wait run out.
    ASSERT_TRUE(waitFor([&] { return updates_.contains(jpeg); }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(updates_, QStringList{jpeg});
    EXPECT_EQ(image->imageInfo()->width, 64u);
    EXPECT_EQ(piped->imageInfo()->width, 0u);
}

// Asking twice for one path queues it twice, but only one record is pending per path. Both updates
// therefore name the same file, and both readings go to the newer record.
TEST_F(GathererTest, a_file_handed_over_twice_is_read_twice_and_updated_both_times)
{
    const QString png = dir_.filePath(QStringLiteral("a.png"));
    writeQtImage(png, 30, 20, QColor(0, 0, 255), "PNG");
    // Switched off so that the second request comes while the first is still pending; otherwise
    // the worker might already have filled the first record.
    gatherer_.SetEnableJobContext(false);
    const FF::PFileExtInfo first = gatherer_.getInfo(QFileInfo(png));
    const FF::PFileExtInfo second = gatherer_.getInfo(QFileInfo(png));
    gatherer_.SetEnableJobContext(true);
    ASSERT_TRUE(waitFor([&] { return updates_.size() == 2; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(updates_, (QStringList{png, png}));
    // The newer record replaced the older among the pending ones.
    EXPECT_EQ(second->imageInfo()->width, 30u);
    EXPECT_EQ(first->imageInfo()->width, 0u);
}

TEST_F(GathererTest, early_request_moves_a_file_first_and_drops_at_most_one_stale_path)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << dir_.filePath(QStringLiteral("p%1.png").arg(i));
        writeQtImage(paths.last(), 10 + i, 10, QColor(0, 128, 0), "PNG");
    }
    // Queue: p0 p1 (stale) p2 (stale) p3 p4.
    gatherer_.SetEnableJobContext(false);
    std::vector<FF::PFileExtInfo> held;
    for (int i = 0; i < 5; ++i) {
        // The local pointer ends with each pass, so the records of p1 and p2 are given up at once,
        // which makes their queued paths stale.
        FF::PFileExtInfo record = gatherer_.getInfo(QFileInfo(paths[i]));
        if (i != 1 && i != 2)
            held.push_back(record);
    }
    // Walks p0, drops p1 and stops: p4 stays where it is.
    gatherer_.MoveToBegin(paths[4]);
    // No call switches the work on again, yet updates are expected: the early request itself sets
    // the worker going.
    ASSERT_TRUE(waitFor([&] { return updates_.size() == 4; }));
    ASSERT_TRUE(idle());
    // Only p1 was dropped. p2 is stale as well but lies behind the point where the walk stopped,
    // and a path left in the queue is still reported although nobody holds its record.
    EXPECT_EQ(updates_, (QStringList{paths[0], paths[2], paths[3], paths[4]}));

    // Nothing stale: the requested path goes first.
    updates_.clear();
    gatherer_.SetEnableJobContext(false);
    // The old records are given up before the paths are asked for again. This time all four new
    // ones are held, so the walk finds nothing to drop.
    held.clear();
    for (int i = 0; i < 4; ++i)
        held.push_back(gatherer_.getInfo(QFileInfo(paths[i])));
    gatherer_.MoveToBegin(paths[2]);
    ASSERT_TRUE(waitFor([&] { return updates_.size() == 4; }));
    // p2 moves from third place to first, and the others keep their order.
    EXPECT_EQ(updates_, (QStringList{paths[2], paths[0], paths[1], paths[3]}));
}

// The request for B asks the listing of A to stop, and the early request made right after it takes
// that back. A therefore gives 17, 50 and 100 instead of closing with a second 17, and B has to
// wait for its turn.
TEST_F(GathererTest, early_request_clears_the_cancel_flag_so_the_listing_runs_to_its_end)
{
    const QString a = folder(QStringLiteral("A"), 100);
    const QString b = folder(QStringLiteral("B"), 3);
    bool asked = false;
    onListing = [&](const QString& directory, const QFileInfoList&) {
        if (directory == a && !asked) {
            asked = true;
            gatherer_.list(b);
            // The path matches nothing in the queue, so clearing the cancel flag is the only
            // effect that can show here.
            gatherer_.MoveToBegin(QStringLiteral("/nowhere"));
        }
    };
    gatherer_.list(a);
    ASSERT_TRUE(waitFor([&] { return !countsOf(b).empty(); }));
    ASSERT_TRUE(idle());
    // A was not interrupted: it ran to its end before B.
    EXPECT_EQ(countsOf(a), (std::vector<int>{17, 50, 100}));
    EXPECT_EQ(listings_.back().directory, b);
}

// The user bits are to say what this process may do, worked out from the file's own bits. A right
// given only to others or to the group counts too: ReadOther alone is expected to give reading,
// and WriteGroup alone writing.
TEST_F(GathererTest, permissions_are_as_this_process_sees_them)
{
    const QString path = dir_.filePath(QStringLiteral("perm.txt"));
    writeBytes(path, "p");
    struct Case {
        QFile::Permissions set;
        bool read;
        bool write;
        bool exe;
    };
    // This process owns the file: the owner bits decide.
    const Case cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner, true, true, false},
        {QFile::ReadOwner, true, false, false},
        {QFile::ExeOwner, false, false, true},
        {QFile::ReadOther, true, false, false},
        {QFile::WriteGroup, false, true, false},
        {{}, false, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(path, c.set));
        // A new QFileInfo is made for each case, because an existing one may keep the permissions
        // it read earlier.
        const QFile::Permissions p = gatherer_.translatePermissions(QFileInfo(path));
        EXPECT_EQ(bool(p & QFile::ReadUser), c.read) << int(c.set);
        EXPECT_EQ(bool(p & QFile::WriteUser), c.write) << int(c.set);
        EXPECT_EQ(bool(p & QFile::ExeUser), c.exe) << int(c.set);
        // The other bits are the file's own.
        EXPECT_EQ(p & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), c.set);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// A plain file, a missing path and a folder without rights each give one list with no entries, so
// whoever waits for a listing always gets an answer.
TEST_F(GathererTest, a_folder_that_cannot_be_listed_gives_an_empty_listing)
{
    const QString file = dir_.filePath(QStringLiteral("plain.txt"));
    writeBytes(file, "x");
    gatherer_.list(file);
    gatherer_.list(dir_.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(waitFor([&] { return listings_.size() == 2; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(listings_[0].count, 0);
    EXPECT_EQ(listings_[1].count, 0);
    // The superuser could list the folder in spite of its rights, so this part runs for other
    // users only.
    if (::geteuid() != 0) {
        const QString locked = folder(QStringLiteral("locked"), 3);
        ASSERT_TRUE(QFile::setPermissions(locked, {}));
        listings_.clear();
        gatherer_.list(locked);
        ASSERT_TRUE(waitFor([&] { return listings_.size() == 1; }));
        EXPECT_EQ(listings_[0].count, 0);
        // The rights are given back so that the temporary folder can be cleared away with the
        // three files inside.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Listing a folder is enough to have it watched: the test asks for no watch, yet a new file brings
// a new list until removePath is called.
TEST_F(GathererTest, a_watched_folder_is_listed_again_when_it_changes)
{
    const QString a = folder(QStringLiteral("W"), 2);
    // A second watched folder whose changes, reported behind those of the first, mark how far
    // the reports have come.
    const QString marker = folder(QStringLiteral("M"), 0);
    int marks = 0;
    // Adds a file to M and waits until M's listing includes it. M starts empty and gains one file
    // per call, so the last count must equal marks. The number of lists is taken before the write,
    // so only a list that arrives later counts.
    const auto mark = [&] {
        const std::size_t listed = countsOf(marker).size();
        writeBytes(QDir(marker).filePath(QStringLiteral("m%1.txt").arg(++marks)), "m");
        return waitFor([&] { return countsOf(marker).size() > listed && countsOf(marker).back() == marks; }) && idle();
    };
    gatherer_.list(marker);
    gatherer_.list(a);
    // Both first listings must be in before anything changes, so the count of 3 awaited next can
    // only come from the new file.
    ASSERT_TRUE(waitFor([&] { return countsOf(a) == std::vector<int>{2} && countsOf(marker) == std::vector<int>{0}; }));
    writeBytes(QDir(a).filePath(QStringLiteral("new.txt")), "n");
    ASSERT_TRUE(waitFor([&] { return !countsOf(a).empty() && countsOf(a).back() == 3; }));
    gatherer_.removePath(a);
    // Changes reported before the watch ended may still be on their way: they come before the mark's.
    ASSERT_TRUE(mark());
    const std::size_t before = countsOf(a).size();
    writeBytes(QDir(a).filePath(QStringLiteral("newer.txt")), "n");
    // The file in W was written before this mark. Once the mark's list has arrived, a report about
    // W would have arrived too, so an unchanged number of lists shows that the watch has ended.
    ASSERT_TRUE(mark());
    EXPECT_EQ(countsOf(a).size(), before);
}

} // namespace
