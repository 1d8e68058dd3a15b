// Display names and paths, the name-equality rule of a folder's entries, case sensitivity by
// file system type, and the volume watcher over a fake mount table and over a share that stops
// answering.

#include "filedialog/DisplayPaths.h"
#include "filedialog/EqualFiles.h"
#include "filedialog/MountWatcher.h"

#include "FileDialogTestSupport.h"
#include "StalledShare.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FileDialogTest;
namespace FF = Tavno::Document::FileFormat;

namespace {

// A path outside the root gives an empty string, not the path itself, and the comparison respects
// case: /Home/x is not the root of /home/x/a.jpg. A slash at the end of the root changes nothing.
TEST(DisplayPaths, relative_path_is_the_components_below_the_root)
{
    struct Case {
        const char* root;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/x", "/home/x/a.jpg", "a.jpg"},
        {"/home/x/", "/home/x/a.jpg", "a.jpg"},
        {"/home", "/home/x/a.jpg", "x/a.jpg"},
        {"/home/x", "/home/x/sub/deeper/b.png", "sub/deeper/b.png"},
        {"/home/x", "/srv/a.jpg", ""},
        {"/Home/x", "/home/x/a.jpg", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FF::GetRelativePath(QString::fromUtf8(c.root), QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.expected))
            << c.root << " " << c.path;
}

TEST(DisplayPaths, names_are_file_names_and_paths_themselves_except_the_root)
{
    EXPECT_EQ(FF::GetDisplayName(QStringLiteral("/home/x/Photo.JPG")), QStringLiteral("Photo.JPG"));
    EXPECT_EQ(FF::GetDisplayName(QFileInfo(QStringLiteral("/home/x/sub"))), QStringLiteral("sub"));
    EXPECT_EQ(FF::GetDisplayPath(QStringLiteral("/does/not/exist")), QStringLiteral("/does/not/exist"));
    // The root has no file name of its own, so its display name is that of the storage mounted
    // there.
    EXPECT_EQ(FF::GetDisplayName(QStringLiteral("/")), QStorageInfo::root().displayName());
    EXPECT_FALSE(FF::GetDisplayName(QStringLiteral("/")).isEmpty());
}

// On a case-sensitive volume the name must match exactly, except that the last suffix may differ
// in case. So archive.tar.GZ equals archive.tar.gz, while archive.TAR.gz does not. The part after
// a leading dot is not taken as a suffix: .Profile differs from .profile. On other volumes case is
// ignored throughout.
TEST(EqualFiles, names_of_one_entry_by_volume_case_sensitivity)
{
    struct Case {
        const char* a;
        const char* b;
        bool caseSensitive;
        bool equal;
    };
    const Case cases[] = {
        {"Photo.JPG", "Photo.jpg", true, true},
        {"photo.jpg", "Photo.jpg", true, false},
        {".Profile", ".profile", true, false},
        {"README", "readme", true, false},
        {"README", "README", true, true},
        {"archive.tar.GZ", "archive.tar.gz", true, true},
        {"archive.TAR.gz", "archive.tar.gz", true, false},
        {"a.b", "a.bc", true, false},
        {"photo.jpg", "PHOTO.JPG", false, true},
        {".Profile", ".profile", false, true},
        {"README", "readme", false, true},
        {"a", "b", false, false},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(FF::EqualFiles(a, c.caseSensitive)(b), c.equal) << c.a << " / " << c.b;
        // The relation has to hold in both directions, whichever of the two names the comparer was
        // built from.
        EXPECT_EQ(FF::EqualFiles(b, c.caseSensitive)(a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(DisplayPaths, fat_and_exfat_volumes_ignore_case)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The real file system of a temporary folder distinguishes case.
    EXPECT_TRUE(FF::IsCaseSensitivePath(dir.path()));
    for (const char* type : {"vfat", "exfat"}) {
        // The resolver stands in for the real file system type, so one temporary folder can pass
        // for several kinds of volume. It captures a pointer to a string literal, which outlives
        // it.
        FF::SetFileSystemTypeResolver([type](const QString&) { return QByteArray(type); });
        EXPECT_FALSE(FF::IsCaseSensitivePath(dir.path())) << type;
    }
    FF::SetFileSystemTypeResolver([](const QString&) { return QByteArray("ext4"); });
    EXPECT_TRUE(FF::IsCaseSensitivePath(dir.path()));
    // The resolver is not tied to this test's folder. Left in place, it would go on answering
    // "ext4" for later tests in the same process.
    FF::SetFileSystemTypeResolver({});
}

// A volume lies exactly one level below a mount folder, with or without a slash at the end. The
// mount folder itself and anything deeper do not count.
TEST(DisplayPaths, volumes_are_direct_children_of_the_mount_folders)
{
    const QStringList parents = FF::VolumeParentFolders();
    ASSERT_TRUE(parents.contains(QStringLiteral("/mnt")));
    for (const QString& parent : parents) {
        EXPECT_TRUE(FF::IsVolumePath(parent + QStringLiteral("/USBSTICK"))) << parent.toStdString();
        EXPECT_TRUE(FF::IsVolumePath(parent + QStringLiteral("/USBSTICK/"))) << parent.toStdString();
        EXPECT_FALSE(FF::IsVolumePath(parent)) << parent.toStdString();
        EXPECT_FALSE(FF::IsVolumePath(parent + QStringLiteral("/USBSTICK/photos"))) << parent.toStdString();
    }
    EXPECT_FALSE(FF::IsVolumePath(QStringLiteral("/")));
    EXPECT_FALSE(FF::IsVolumePath(QStringLiteral("/home")));
    EXPECT_FALSE(FF::IsVolumePath(QStringLiteral("/media")));
}

TEST(MountWatcher, reports_volumes_that_come_and_go_under_the_mount_folders)
{
    application();
    QStringList table{QStringLiteral("/"), QStringLiteral("/boot"), QStringLiteral("/mnt/old")};
    // The watcher asks the lambda for the mount table, and the lambda reads the local list by
    // reference. Each edit of the list is therefore what the next Rescan finds.
    FF::MountWatcher watcher([&table] { return table; }, nullptr);
    QSignalSpy mounted(&watcher, &FF::MountWatcher::volumeMounted);
    QSignalSpy unmounted(&watcher, &FF::MountWatcher::volumeUnmounted);

    watcher.Rescan();
    // What was mounted when the watcher was made is its starting point: /mnt/old is not announced.
    EXPECT_EQ(mounted.count(), 0);
    EXPECT_EQ(unmounted.count(), 0);

    const QString user = FF::VolumeParentFolders().first();
    // Three mounts appear and one is reported: /srv/data is not below a mount folder, and /mnt/a/b
    // lies two levels down.
    table << user + QStringLiteral("/CARD") << QStringLiteral("/srv/data") << QStringLiteral("/mnt/a/b");
    watcher.Rescan();
    ASSERT_EQ(mounted.count(), 1);
    EXPECT_EQ(mounted.at(0).at(0).toString(), user + QStringLiteral("/CARD"));
    EXPECT_EQ(unmounted.count(), 0);

    table.removeAll(QStringLiteral("/mnt/old"));
    table.removeAll(user + QStringLiteral("/CARD"));
    watcher.Rescan();
    EXPECT_EQ(mounted.count(), 1);
    // /mnt/old counts here although its arrival was never announced, since it belonged to the
    // starting table.
    EXPECT_EQ(unmounted.count(), 2);
    // No path travels with an unmount.
    EXPECT_TRUE(unmounted.at(0).isEmpty());
}

TEST(MountWatcher, a_volume_share_that_stops_answering_is_listed_without_a_look_at_it)
{
    application();
    // A volume as the system mounts one, a space in its name, served by the test.
    QTemporaryDir mnt(QStringLiteral("/mnt/mattecore share-XXXXXX"));
    // Creating a folder under /mnt usually needs special rights, so the test is skipped where they
    // are lacking.
    if (!mnt.isValid())
        GTEST_SKIP() << "no folder of our own under /mnt";
    // Declared after the folder, so the share is destroyed first and the folder under it is
    // removed last.
    TestSupport::StalledShare share(mnt.path());
    if (!share.mounted())
        GTEST_SKIP() << "no FUSE mount here (the superuser's /dev/fuse)";
    // From here on, requests to the share that come from this thread are counted; the check near
    // the end wants none.
    share.watchThisThread();
    // The system's mount table writes a space as an octal escape, so this passes only if the list
    // gives the path in its plain form.
    ASSERT_TRUE(FF::MountWatcher::mountedVolumes().contains(share.path()));
    FF::MountWatcher watcher(nullptr);
    QSignalSpy mounted(&watcher, &FF::MountWatcher::volumeMounted);
    QSignalSpy unmounted(&watcher, &FF::MountWatcher::volumeUnmounted);
    share.stall();
    // The list, a watcher made now and a rescan read the mount table alone.
    EXPECT_TRUE(FF::MountWatcher::mountedVolumes().contains(share.path()));
    // Made while the share is stalled, so its constructor is covered as well as the rescan of the
    // older watcher.
    FF::MountWatcher later(nullptr);
    watcher.Rescan();
    EXPECT_EQ(share.askedByWatched(), 0) << share.watchedAsked().toStdString();
    EXPECT_EQ(mounted.count(), 0);
    EXPECT_EQ(unmounted.count(), 0);
}

TEST(MountWatcher, live_watcher_reads_the_system_table_without_reporting_at_start)
{
    application();
    // Other programs (the suite's own tests among them) mount and unmount meanwhile: only a
    // watcher whose first rescan saw the table it started with must stay silent, and one of the
    // tries sees no change.
    for (int attempt = 0;; ++attempt) {
        // Read before the watcher exists and again after its rescan. If both lists are equal, the
        // try counts as undisturbed and the silence can be judged.
        const QStringList before = FF::MountWatcher::mountedVolumes();
        FF::MountWatcher watcher(nullptr);
        QSignalSpy mounted(&watcher, &FF::MountWatcher::volumeMounted);
        QSignalSpy unmounted(&watcher, &FF::MountWatcher::volumeUnmounted);
        watcher.Rescan();
        if (FF::MountWatcher::mountedVolumes() != before) {
            ASSERT_LT(attempt, 100) << "the system's mount table never held still";
            // The watcher and its spies are made anew for each try, so signals from a disturbed
            // one are not carried over.
            continue;
        }
        EXPECT_EQ(mounted.count(), 0);
        EXPECT_EQ(unmounted.count(), 0);
        break;
    }
}

} // namespace
