// What a file replaced through the one safe save keeps of the old one beyond its mode: the
// user's extended attributes (a file manager's tags and comments) and its access control list,
// in both forms of the temporary file; and what it does not take on (a mark of ours, a list the
// folder would give a new file, a list beside a fixed mode). On the test's own disk, which holds
// both (ext4 or tmpfs here).

#include "AwkwardTargets.h"
#include "FileTestSupport.h"

#include "core/files/SafeSaveFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTest;
using Tavno::Files::SafeSaveFile;

namespace {

constexpr char kAccess[] = "system.posix_acl_access";
constexpr char kDefault[] = "system.posix_acl_default";

QByteArray sharedList()
{
    return AwkwardTargets::sharedAccessList();
}

struct Case {
    const char* name;
    // Makes the target in the folder; returns the path to save to.
    std::function<QString(const QString& folder)> prepare;
    // The file that ends with the new contents.
    const char* written;
    std::function<void(SafeSaveFile&)> before; // on the save, before it opens
    // Expected of the written file afterwards: these attributes ("<none>": absent) and mode.
    std::vector<std::pair<const char*, QByteArray>> attributes;
    mode_t mode;
    std::function<void(SafeSaveFile&, const QString& written)> whileWriting = nullptr;
};

class Attributes : public ::testing::TestWithParam<bool> { // named temporary file
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        SafeSaveFile::setUnnamedTemporariesAllowed(!GetParam());
        // The disk must hold what is to be kept, or the test proves nothing.
        const QString probe = dir_.filePath(QStringLiteral("probe"));
        ASSERT_TRUE(writeBytes(probe, "p"));
        ASSERT_TRUE(setAttribute(probe, "user.probe", "1")) << std::strerror(errno);
        ASSERT_TRUE(setAttribute(probe, kAccess, sharedList())) << std::strerror(errno);
        ASSERT_TRUE(QFile::remove(probe));
    }
    void TearDown() override { SafeSaveFile::setUnnamedTemporariesAllowed(true); }
    QTemporaryDir dir_;
};

TEST_P(Attributes, the_old_files_tags_and_access_list_are_kept_and_nothing_else_is_taken_on)
{
    const QByteArray tags = "red,project";
    const QByteArray comment = QByteArray("a comment of a user's, ") + QByteArray(3000, 'c');
    const auto tagged = [&](const QString& file, mode_t mode) {
        writeBytes(file, "old");
        ::chmod(QFile::encodeName(file).constData(), mode);
        setAttribute(file, "user.xdg.tags", tags);
        setAttribute(file, "user.xdg.comment", comment);
    };
    const Case cases[] = {
        {"tags, comment and access list",
         [&](const QString& f) {
             tagged(f + QStringLiteral("/t.png"), 0640);
             setAttribute(f + QStringLiteral("/t.png"), kAccess, sharedList());
             return f + QStringLiteral("/t.png");
         },
         "t.png", nullptr,
         {{"user.xdg.tags", tags}, {"user.xdg.comment", comment}, {kAccess, sharedList()}, {"user.mattecore.save", "<none>"}},
         0660},
        {"the file at the end of a link",
         [&](const QString& f) {
             QDir(f).mkdir(QStringLiteral("real"));
             tagged(f + QStringLiteral("/real/a.tif"), 0600);
             setAttribute(f + QStringLiteral("/real/a.tif"), kAccess, sharedList());
             ::symlink("real/a.tif", QFile::encodeName(f + QStringLiteral("/link.tif")).constData());
             return f + QStringLiteral("/link.tif");
         },
         "real/a.tif", nullptr, {{"user.xdg.tags", tags}, {kAccess, sharedList()}}, 0660},
        {"no list of its own in a folder with a default list",
         [&](const QString& f) {
             QDir(f).mkdir(QStringLiteral("shared"));
             setAttribute(f + QStringLiteral("/shared"), kDefault, sharedList());
             const QString t = f + QStringLiteral("/shared/t.png");
             tagged(t, 0644);
             // Made before the folder's list, or by a program that took it away.
             ::lremovexattr(QFile::encodeName(t).constData(), kAccess);
             return t;
         },
         "shared/t.png", nullptr, {{"user.xdg.tags", tags}, {kAccess, "<none>"}}, 0644},
        {"a fixed mode takes no list",
         [&](const QString& f) {
             tagged(f + QStringLiteral("/jar"), 0640);
             setAttribute(f + QStringLiteral("/jar"), kAccess, sharedList());
             return f + QStringLiteral("/jar");
         },
         "jar", [](SafeSaveFile& file) { file.setPermissions(0600); },
         {{"user.xdg.comment", comment}, {kAccess, "<none>"}}, 0600},
        {"a mark of ours on the old file is not carried",
         [&](const QString& f) {
             tagged(f + QStringLiteral("/m.png"), 0644);
             setAttribute(f + QStringLiteral("/m.png"), "user.mattecore.save", "AbCdEfGhIjKl");
             return f + QStringLiteral("/m.png");
         },
         "m.png", nullptr, {{"user.xdg.tags", tags}, {"user.mattecore.save", "<none>"}}, 0644},
        {"tags given while the file is written",
         [&](const QString& f) {
             tagged(f + QStringLiteral("/w.png"), 0644);
             return f + QStringLiteral("/w.png");
         },
         "w.png", nullptr, {{"user.xdg.tags", "blue"}, {"user.xdg.rating", "5"}}, 0644,
         [](SafeSaveFile&, const QString& written) {
             setAttribute(written, "user.xdg.tags", "blue");
             setAttribute(written, "user.xdg.rating", "5");
         }},
        {"a new file has nothing to keep",
         [&](const QString& f) { return f + QStringLiteral("/new.png"); },
         "new.png", nullptr, {{"user.xdg.tags", "<none>"}, {"user.mattecore.save", "<none>"}}, 0644},
    };
    int k = 0;
    for (const Case& c : cases) {
        const QString folder = dir_.filePath(QStringLiteral("case%1").arg(k++));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = c.prepare(folder);
        const QString written = folder + QLatin1Char('/') + QLatin1String(c.written);
        const mode_t previous = ::umask(022);
        {
            SafeSaveFile file(target);
            if (c.before)
                c.before(file);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
            file.write("new");
            if (c.whileWriting)
                c.whileWriting(file, written);
            EXPECT_TRUE(file.commit()) << c.name << ": " << file.failureText().toStdString();
        }
        ::umask(previous);
        EXPECT_EQ(bytesOf(written), QByteArray("new")) << c.name;
        for (const auto& [name, value] : c.attributes)
            EXPECT_EQ(attributeOf(written, name), value) << c.name << ": " << name;
        EXPECT_EQ(modeOf(written), c.mode) << c.name << ": " << std::oct << modeOf(written);
    }
}

// A folder's default access list stands for the umask of every file made in it: a new file saved
// there gets the mode and list that a file the user made there by hand gets, neither wider (the
// others the list shuts out) nor narrower (the users it lets write).
TEST_P(Attributes, a_new_file_gets_what_the_folders_default_list_gives_one_made_there)
{
    const std::pair<const char*, QByteArray> lists[] = {
        {"named entries, a mask, nothing for others", sharedList()},
        {"no mask, the group may read", aclBytes({{0x01, 7, 0}, {0x04, 5, 0}, {0x20, 0, 0}})},
        {"others may write", aclBytes({{0x01, 6, 0}, {0x04, 4, 0}, {0x20, 6, 0}})},
        {"no default list", QByteArray()},
    };
    const mode_t previous = ::umask(022);
    int k = 0;
    for (const auto& [name, list] : lists) {
        const QString folder = dir_.filePath(QStringLiteral("list%1").arg(k++));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!list.isEmpty())
            ASSERT_TRUE(setAttribute(folder, kDefault, list)) << name << ": " << std::strerror(errno);
        const QString byHand = folder + QStringLiteral("/by-hand.png");
        const int fd = ::open(QFile::encodeName(byHand).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        const QString saved = folder + QStringLiteral("/saved.png");
        {
            SafeSaveFile file(saved);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
            file.write("new");
            EXPECT_TRUE(file.commit()) << name << ": " << file.failureText().toStdString();
        }
        EXPECT_EQ(bytesOf(saved), QByteArray("new")) << name;
        EXPECT_EQ(modeOf(saved), modeOf(byHand)) << name << ": " << std::oct << modeOf(saved) << " for " << modeOf(byHand);
        EXPECT_EQ(attributeOf(saved, kAccess), attributeOf(byHand, kAccess)) << name;
    }
    ::umask(previous);
}

INSTANTIATE_TEST_SUITE_P(Forms, Attributes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "named" : "unnamed"; });

} // namespace
