// Saving through the registry where users' files meet it, for every format that saves: the
// awkward-target table that every file the program replaces passes (AwkwardTargets.h), and a
// full disk of a child's own. Either the old file is byte for byte as it was, or the new one is
// complete; no temporary file is ever left; a failure names the file and the system's reason.

#include "AwkwardTargets.h"
#include "FormatsTestSupport.h"
#include "SafeSaveTestSupport.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>

using namespace SafeSaveTest;

namespace {

constexpr int kWidth = 48;
constexpr int kHeight = 32;
constexpr unsigned kSeed = 126;

const char* const kTypes[] = {"tif", "png", "jpg", "bmp", "tavno"};

class SaveCases : public FormatsTest::FormatsTestBase,
                  public ::testing::WithParamInterface<std::tuple<std::size_t, const char*>> {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir_.isValid());
        registry_.SetSilentMode(true);
    }
    // The decode of the picture saved completely into a folder of its own: what a complete
    // file of this format reads back as (JPEG is not lossless).
    std::vector<std::uint8_t> completeDecode(const QString& type)
    {
        const QString reference = dir_.filePath(QStringLiteral("reference.") + type);
        EXPECT_TRUE(saveThroughRegistry(registry_, reference, noisePlane(kWidth, kHeight, kSeed)));
        DS::PixelPlane plane;
        FF::MetaDataRef meta;
        EXPECT_TRUE(registry_.LoadPlane(reference, plane, meta, nullptr, nullptr));
        return rgbSamplesOf(plane);
    }
    // Saves through the registry; the new file is the noise picture, as its format keeps it.
    AwkwardTargets::Writer writer(const QString& type)
    {
        return {type,
                [this, type](const QString& target) {
                    const bool saved = saveThroughRegistry(registry_, target, noisePlane(kWidth, kHeight, kSeed), type);
                    return AwkwardTargets::Attempt{saved, registry_.LastError()};
                },
                [](const QString& target, const QString& reason) {
                    return QStringLiteral("Could not save the file %1: %2").arg(target, reason);
                },
                [this, type](const QString& file) {
                    DS::PixelPlane plane;
                    FF::MetaDataRef meta;
                    if (!registry_.LoadPlane(file, plane, meta, nullptr, nullptr))
                        return false;
                    const std::vector<std::uint8_t> read = rgbSamplesOf(plane);
                    return read == completeDecode(type) &&
                           (type == QLatin1String("jpg") || read == noiseSamples(kWidth, kHeight, kSeed));
                }};
    }

    QTemporaryDir dir_;
    FF::FileFormatManager registry_;
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<std::size_t, const char*>>& info)
{
    return std::string(AwkwardTargets::cases()[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param);
}

TEST_P(SaveCases, the_old_file_or_the_complete_new_one_and_nothing_else)
{
    const QString type = QString::fromLatin1(std::get<1>(GetParam()));
    const QString folder = dir_.filePath(QStringLiteral("case"));
    ASSERT_TRUE(QDir().mkpath(folder));
    AwkwardTargets::run(AwkwardTargets::cases()[std::get<0>(GetParam())], writer(type), folder);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveCases,
                         ::testing::Combine(::testing::Range<std::size_t>(0, AwkwardTargets::cases().size()),
                                            ::testing::ValuesIn(kTypes)),
                         caseName);

// The full disk is a small file system of the child's own; it reports what each step left.
class FullDisk : public ::testing::TestWithParam<const char*> { };

TEST_P(FullDisk, keeps_the_old_file_frees_the_space_and_says_so)
{
    const QString type = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess child;
    child.start(QStringLiteral(SAVE_CHILD), {QStringLiteral("full-disk"), folder, type});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    std::map<QString, QString> facts;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        facts[line.left(eq)] = line.mid(eq + 1);
    }
    ASSERT_EQ(facts["mounted"], QStringLiteral("1")) << output.toStdString();
    EXPECT_EQ(facts["first"], QStringLiteral("saved"));
    EXPECT_EQ(facts["large"], QStringLiteral("Could not save the file %1/t.%2: No space left on device").arg(folder, type));
    EXPECT_EQ(facts["old_kept"], QStringLiteral("1"));
    EXPECT_EQ(facts["entries_after_large"], QStringLiteral("t.") + type);
    // The space the failed save took is free again: a small save of another file fits.
    EXPECT_EQ(facts["other"], QStringLiteral("saved"));
    EXPECT_EQ(facts["entries_at_end"], QStringLiteral("t.%1|u.%1").arg(type));
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDisk, ::testing::ValuesIn(kTypes));

} // namespace
