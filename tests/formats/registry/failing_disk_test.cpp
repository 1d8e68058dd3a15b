// Every format on a disk that fails while it is read (a pulled stick, a dying disk, a share
// whose server answers with errors): a read that fails at the start, in the middle or at the
// end of a load fails the load with the system's reason, never a part of the picture taken
// for the whole.

#include "FailingDisk.h"
#include "../FormatsTestSupport.h"
#include "../SafeSaveTestSupport.h"

#include "core/files/FileErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

using namespace SafeSaveTest;
using TestSupport::FailingDisk;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr unsigned kSeed = 31;

const char* const kTypes[] = {"tif", "png", "jpg", "bmp", "tavno"};

class FailingDiskFormats : public FormatsTest::FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(backing_.isValid() && mountPoint_.isValid());
        registry_.SetSilentMode(true);
        disk_ = std::make_unique<FailingDisk>(mountPoint_.path(), backing_.path());
        if (!disk_->mounted())
            GTEST_SKIP() << "no FUSE mount here";
    }
    void TearDown() override { disk_.reset(); }

    QTemporaryDir backing_;
    QTemporaryDir mountPoint_;
    std::unique_ptr<FailingDisk> disk_;
    FF::FileFormatManager registry_;
};

// Where in the load the first failing read comes: the first, the middle or the last read.
enum class Where { Start, Middle, End };

class FailingRead : public FailingDiskFormats,
                    public ::testing::WithParamInterface<std::tuple<const char*, Where, int>> {};

TEST_P(FailingRead, fails_the_load_with_the_systems_reason)
{
    const QString type = QString::fromLatin1(std::get<0>(GetParam()));
    const int error = std::get<2>(GetParam());
    const QString name = QStringLiteral("t.") + type;
    ASSERT_TRUE(saveThroughRegistry(registry_, backing_.filePath(name), noisePlane(kWidth, kHeight, kSeed)))
        << qPrintable(registry_.LastError());
    // A whole load from the disk first, to count the reads it takes.
    {
        DS::PixelPlane plane;
        FF::MetaDataRef meta;
        ASSERT_TRUE(registry_.LoadPlane(disk_->path(name), plane, meta, nullptr, nullptr)) << qPrintable(registry_.LastError());
    }
    const int reads = disk_->asked(FailingDisk::Read);
    ASSERT_GT(reads, 2);
    const Where where = std::get<1>(GetParam());
    const int after = where == Where::Start ? 0 : where == Where::Middle ? reads / 2 : reads - 1;
    disk_->fail(FailingDisk::Read, error, after);
    DS::PixelPlane plane;
    FF::MetaDataRef meta;
    const bool loaded = registry_.LoadPlane(disk_->path(name), plane, meta, nullptr, nullptr);
    ASSERT_GT(disk_->failed(FailingDisk::Read), 0) << "the load never met the failure";
    EXPECT_FALSE(loaded) << "a picture of " << plane.width() << "x" << plane.height();
    EXPECT_TRUE(registry_.LastError().contains(Tavno::Files::SystemErrorText(error))) << qPrintable(registry_.LastError());
}

std::string readCaseName(const ::testing::TestParamInfo<std::tuple<const char*, Where, int>>& info)
{
    const Where where = std::get<1>(info.param);
    return std::string(std::get<0>(info.param)) + "_" +
           (where == Where::Start ? "start" : where == Where::Middle ? "middle" : "end") + "_" +
           (std::get<2>(info.param) == EIO ? "EIO" : "ENXIO");
}

INSTANTIATE_TEST_SUITE_P(Formats, FailingRead,
                         ::testing::Combine(::testing::ValuesIn(kTypes),
                                            ::testing::Values(Where::Start, Where::Middle, Where::End),
                                            ::testing::Values(EIO, ENXIO)),
                         readCaseName);

} // namespace
