// The safe save on a disk that fails half-way (a pulled stick, a dying disk, a share whose
// server answers with errors, a quota met): whichever step fails, the save says so with the
// system's reason, the old file stays whole and nothing of the save is left beside it.

#include "FailingDisk.h"
#include "FileTestSupport.h"
#include "QStringPrinting.h"

#include "core/files/FileErrorText.h"
#include "core/files/SafeSaveFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace FileTest;
using Tavno::Files::SafeSaveFile;
using TestSupport::FailingDisk;

namespace {

// One row of the table: the step that breaks, the errno it answers with and when. The same errno
// must come back from the save.
struct StepFailure {
    const char* name;
    FailingDisk::Step step;
    int error;
    int after; // requests of the step that succeed first
};

// Test names may hold only letters, digits and underscores and must be unique, so each row's name
// has to be too.
std::string caseName(const ::testing::TestParamInfo<StepFailure>& info) { return info.param.name; }

class SafeSaveOnFailingDisk : public ::testing::TestWithParam<StepFailure> {};

TEST_P(SafeSaveOnFailingDisk, reports_the_reason_and_keeps_the_old_file_alone)
{
    const StepFailure& c = GetParam();
    QTemporaryDir backing;
    QTemporaryDir mountPoint;
    ASSERT_TRUE(backing.isValid() && mountPoint.isValid());
    ASSERT_TRUE(writeBytes(backing.filePath(QStringLiteral("t.tif")), "old"));
    // Declared after both folders, so it is destroyed before they are removed.
    FailingDisk disk(mountPoint.path(), backing.path());
    if (!disk.mounted())
        GTEST_SKIP() << "no FUSE mount here";
    // Several writes' worth, so that a later write can fail too.
    QByteArray bytes(600 * 1024, 'n');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    disk.fail(c.step, c.error, c.after);
    // Starts true so that a failed open, which skips the commit, also fails the test: the fault
    // has to strike after opening.
    bool committed = true;
    QString failure;
    int error = 0;
    {
        // The inner scope ends the save while the disk still fails, so its clean-up has to cope
        // with the fault as well.
        SafeSaveFile file(disk.path(QStringLiteral("t.tif")));
        if (file.open(QIODevice::WriteOnly)) {
            // 614400 bytes go out in ten calls, the last of 24576. Their results are ignored on
            // purpose: a failed write must still make the commit fail.
            for (int at = 0; at < bytes.size(); at += 65536)
                file.write(bytes.mid(at, 65536));
            committed = file.commit();
        }
        failure = file.failureText();
        error = file.systemError();
    }
    // Without this, a save that failed for some other reason could pass for the planned one.
    EXPECT_GT(disk.failed(c.step), 0) << "the failure was never met";
    disk.heal();
    EXPECT_FALSE(committed);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(failure, Tavno::Files::SaveFailureText(disk.path(QStringLiteral("t.tif")),
                                                     Tavno::Files::SystemErrorText(c.error)));
    // Read from the backing folder, past the mount, to see what is really stored.
    EXPECT_EQ(bytesOf(backing.filePath(QStringLiteral("t.tif"))), QByteArray("old"));
    EXPECT_EQ(entriesOf(backing.path()), QStringList{QStringLiteral("t.tif")});
}

// With after at 3, three writes succeed and the fourth fails. The close rows use Flush because
// FUSE reports errors of close() through its flush request.
const StepFailure kFailures[] = {
    {"first_write_EIO", FailingDisk::Write, EIO, 0},
    {"later_write_ENOSPC", FailingDisk::Write, ENOSPC, 3},
    {"later_write_EDQUOT", FailingDisk::Write, EDQUOT, 2},
    {"fsync_EIO", FailingDisk::Fsync, EIO, 0},
    {"fsync_ENOSPC", FailingDisk::Fsync, ENOSPC, 0},
    {"close_EIO", FailingDisk::Flush, EIO, 0},
    {"close_ESTALE", FailingDisk::Flush, ESTALE, 0},
    {"rename_EIO", FailingDisk::Rename, EIO, 0},
    {"rename_ENXIO", FailingDisk::Rename, ENXIO, 0},
};
INSTANTIATE_TEST_SUITE_P(Steps, SafeSaveOnFailingDisk, ::testing::ValuesIn(kFailures), caseName);

TEST(SafeSaveOnShortReadingDisk, a_disk_that_answers_in_parts_is_read_whole)
{
    QTemporaryDir backing;
    QTemporaryDir mountPoint;
    ASSERT_TRUE(backing.isValid() && mountPoint.isValid());
    FailingDisk disk(mountPoint.path(), backing.path());
    if (!disk.mounted())
        GTEST_SKIP() << "no FUSE mount here";
    disk.shortenReads(true);
    QByteArray bytes(200 * 1024, 'x');
    // 13 is odd, so all 256 byte values occur before the pattern repeats, and a part lost or
    // misplaced by anything but a multiple of 256 bytes shows.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13);
    SafeSaveFile file(disk.path(QStringLiteral("t.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << qPrintable(file.failureText());
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.seek(0));
    // One call must return all 204800 bytes, before the commit, however short the disk's answers
    // are.
    EXPECT_EQ(file.read(bytes.size()), bytes);
    EXPECT_TRUE(file.commit()) << qPrintable(file.failureText());
    EXPECT_EQ(bytesOf(backing.filePath(QStringLiteral("t.png"))), bytes);
}

} // namespace
