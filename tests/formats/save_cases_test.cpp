// Saving through the registry where users' files meet it, for every format that saves: a
// user's file of the old temporary name, a link, a private file, a folder in the way, a
// read-only folder, a full disk and the longest name. Either the old file is byte for byte as
// it was, or the new one is complete; no temporary file is ever left; a failure names the file
// and the system's reason.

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

struct Outcome {
    QString target;          // the path the save is given
    QString written;         // the file that must hold the new picture (success only)
    QStringList entries;     // the folder's entries afterwards, whatever happened
};

struct SaveCase {
    const char* name;
    std::function<Outcome(const QString& folder, const QString& type)> prepare;
    const char* reason; // null: the save succeeds
    std::function<void(const Outcome&)> check;
};

mode_t modeOf(const QString& file)
{
    struct stat st { };
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

const std::vector<SaveCase>& saveCases()
{
    static const std::vector<SaveCase> cases = {
        {"a_users_file_of_the_temporary_name_is_kept",
         [](const QString& folder, const QString& type) {
             const QString t = folder + QStringLiteral("/t.") + type;
             writeBytes(t, "old picture");
             writeBytes(t + QStringLiteral(".tmp"), "the user's own");
             writeBytes(folder + QStringLiteral("/.t.") + type + QStringLiteral(".tmp"), "the user's hidden one");
             return Outcome{t, t,
                            sorted({QStringLiteral("t.") + type, QStringLiteral("t.") + type + QStringLiteral(".tmp"),
                                    QStringLiteral(".t.") + type + QStringLiteral(".tmp")})};
         },
         nullptr,
         [](const Outcome& o) {
             EXPECT_EQ(bytesOf(o.target + QStringLiteral(".tmp")), QByteArray("the user's own"));
             const QFileInfo t(o.target);
             EXPECT_EQ(bytesOf(t.path() + QStringLiteral("/.") + t.fileName() + QStringLiteral(".tmp")),
                       QByteArray("the user's hidden one"));
         }},
        {"a_link_is_followed_and_stays",
         [](const QString& folder, const QString& type) {
             const QString real = folder + QStringLiteral("/real.") + type;
             const QString link = folder + QStringLiteral("/link.") + type;
             writeBytes(real, "old picture");
             QFile::link(QStringLiteral("real.") + type, link);
             return Outcome{link, real, sorted({QStringLiteral("link.") + type, QStringLiteral("real.") + type})};
         },
         nullptr,
         [](const Outcome& o) {
             EXPECT_TRUE(QFileInfo(o.target).isSymLink());
             EXPECT_EQ(QFileInfo(o.target).symLinkTarget(), QFileInfo(o.written).absoluteFilePath());
         }},
        {"a_private_file_stays_private",
         [](const QString& folder, const QString& type) {
             const QString t = folder + QStringLiteral("/t.") + type;
             writeBytes(t, "old picture");
             ::chmod(QFile::encodeName(t).constData(), 0600);
             return Outcome{t, t, {QStringLiteral("t.") + type}};
         },
         nullptr, [](const Outcome& o) { EXPECT_EQ(modeOf(o.target), mode_t(0600)); }},
        {"a_folder_in_the_way_is_refused",
         [](const QString& folder, const QString& type) {
             const QString t = folder + QStringLiteral("/t.") + type;
             QDir().mkpath(t);
             writeBytes(t + QStringLiteral("/inside"), "inside");
             return Outcome{t, QString(), {QStringLiteral("t.") + type}};
         },
         "Is a directory",
         [](const Outcome& o) {
             EXPECT_TRUE(QFileInfo(o.target).isDir());
             EXPECT_EQ(entriesOf(o.target), QStringList{QStringLiteral("inside")});
         }},
        {"a_read_only_folder_is_refused",
         [](const QString& folder, const QString& type) {
             const QString t = folder + QStringLiteral("/t.") + type;
             writeBytes(t, "old picture");
             ::chmod(QFile::encodeName(folder).constData(), 0555);
             return Outcome{t, QString(), {QStringLiteral("t.") + type}};
         },
         "Permission denied", nullptr},
        {"a_name_of_255_bytes_is_saved",
         [](const QString& folder, const QString& type) {
             const QString name = QString(254 - type.size(), QLatin1Char('n')) + QLatin1Char('.') + type;
             writeBytes(folder + QLatin1Char('/') + name, "old picture");
             return Outcome{folder + QLatin1Char('/') + name, folder + QLatin1Char('/') + name, {name}};
         },
         nullptr, [](const Outcome& o) { EXPECT_EQ(QFile::encodeName(QFileInfo(o.target).fileName()).size(), 255); }},
    };
    return cases;
}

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

    QTemporaryDir dir_;
    FF::FileFormatManager registry_;
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<std::size_t, const char*>>& info)
{
    return std::string(saveCases()[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param);
}

TEST_P(SaveCases, the_old_file_or_the_complete_new_one_and_nothing_else)
{
    const SaveCase& c = saveCases()[std::get<0>(GetParam())];
    const QString type = QString::fromLatin1(std::get<1>(GetParam()));
    const QString folder = dir_.filePath(QStringLiteral("case"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const Outcome o = c.prepare(folder, type);
    const QByteArray oldBytes = bytesOf(o.target);
    bool saved;
    {
        // The superuser would write into any folder: the cases are about what a user may do.
        ThreadObeysFileModes obey;
        saved = saveThroughRegistry(registry_, o.target, noisePlane(kWidth, kHeight, kSeed), type);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    if (c.reason) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(registry_.LastError(),
                  QStringLiteral("Could not save the file %1: %2").arg(o.target, QLatin1String(c.reason)));
        EXPECT_EQ(bytesOf(o.target), oldBytes);
    } else {
        ASSERT_TRUE(saved) << registry_.LastError().toStdString();
        EXPECT_TRUE(registry_.LastError().isEmpty());
        DS::PixelPlane plane;
        FF::MetaDataRef meta;
        ASSERT_TRUE(registry_.LoadPlane(o.written, plane, meta, nullptr, nullptr)) << registry_.LastError().toStdString();
        EXPECT_TRUE(rgbSamplesOf(plane) == completeDecode(type));
        if (type != QLatin1String("jpg"))
            EXPECT_TRUE(rgbSamplesOf(plane) == noiseSamples(kWidth, kHeight, kSeed));
    }
    EXPECT_EQ(entriesOf(folder), o.entries);
    if (c.check)
        c.check(o);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveCases,
                         ::testing::Combine(::testing::Range<std::size_t>(0, saveCases().size()),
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
