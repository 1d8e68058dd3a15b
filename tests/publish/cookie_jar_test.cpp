// The persistent cookie jar: what its file keeps, what it drops, its permissions, and the purge
// per domain.
#include "FileTestSupport.h"
#include "PublishFixture.h"

#include "core/files/SafeSaveFile.h"

#include <QDataStream>
#include <QDateTime>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QTemporaryDir>

namespace {

using Tavno::Publish::PermaNetworkCookieJar;

// Zero seconds leaves the expiration date unset, which makes a session cookie, and a negative
// number puts it in the past: -3600 is a cookie that ran out an hour ago. The value follows from
// the name, so "kept" carries "value-kept".
QNetworkCookie cookie(const char* name, const char* domain, int expiresInSeconds)
{
    QNetworkCookie c(name, QByteArray("value-") + name);
    c.setDomain(QString::fromLatin1(domain));
    c.setPath(QStringLiteral("/"));
    if (expiresInSeconds != 0)
        c.setExpirationDate(QDateTime::currentDateTime().addSecs(expiresInSeconds));
    return c;
}

// QNetworkCookieJar keeps its list functions protected; made public here, they let a test fill and
// read the jar in memory, with no network manager or reply involved.
struct Jar : PermaNetworkCookieJar {
    Jar() : PermaNetworkCookieJar(nullptr) {}
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::setAllCookies;
};

// Order and duplicates are kept, so a comparison with a QStringList checks the order of the
// cookies as well as which ones are there.
QStringList names(const QList<QNetworkCookie>& cookies)
{
    QStringList out;
    for (const QNetworkCookie& c : cookies)
        out += QString::fromLatin1(c.name());
    return out;
}

class CookieJar : public ::testing::Test {
protected:
    // The jar's path is the same for every test, so what one test saved must be gone before the
    // next one starts.
    void SetUp() override { PublishTest::clearStores(); }
};

TEST_F(CookieJar, keeps_persistent_cookies_only_and_drops_expired_ones)
{
    {
        Jar jar;
        jar.setAllCookies({cookie("session", ".example.test", 0), cookie("kept", ".example.test", 3600),
                           cookie("old", ".example.test", -3600)});
        // The save also tidies the jar in memory: of the three cookies the expired one goes, while
        // the session cookie stays in memory and is only left out of the file. That is why two
        // names remain here and the count on disk is 1.
        jar.SaveCookies();
        EXPECT_EQ(names(jar.allCookies()), QStringList({"session", "kept"}));
    }
    // The file is read here without the jar, so that the version and count on disk are checked for
    // themselves and not just through what LoadCookies makes of them.
    QSettings file(Tavno::Publish::cookieFilePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("jar_ver")).toUInt(), 1u);
    EXPECT_EQ(file.value(QStringLiteral("count")).toInt(), 1);
    Jar loaded;
    loaded.LoadCookies();
    EXPECT_EQ(names(loaded.allCookies()), QStringList({"kept"}));
}

TEST_F(CookieJar, file_is_owner_only_in_an_owner_only_folder_at_every_write)
{
    const QString path = Tavno::Publish::cookieFilePath();
    // The first round writes into a cleared store, the second over a file set to 0604 in a folder
    // set to 0705. Both must end at 0600 and 0700, so the modes may not depend on the file being
    // new.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // Someone widened both; the next write narrows them again.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
            QFile::setPermissions(QFileInfo(path).absolutePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
        }
        Jar jar;
        jar.setAllCookies({cookie("kept", ".example.test", 3600)});
        jar.SaveCookies();
        struct stat fileInfo {}, folderInfo {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &fileInfo), 0);
        ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folderInfo), 0);
        // The mask removes the file type bits that st_mode also carries; without it a regular file
        // would never compare equal to 0600.
        EXPECT_EQ(fileInfo.st_mode & 0777, 0600u) << round;
        EXPECT_EQ(folderInfo.st_mode & 0777, 0700u) << round;
    }
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("web.cookie"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

TEST_F(CookieJar, is_written_through_the_one_safe_save)
{
    // The jar kept elsewhere through a chain of links: the links stay, the file at their end is
    // replaced, synced before it takes the old one's place and its folder after.
    const QString path = Tavno::Publish::cookieFilePath();
    // The chain built below runs from the jar's path to "hop" and from there to "jar", so
    // following just one link would end at another link and not at the file.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString real = elsewhere.filePath(QStringLiteral("jar"));
    ASSERT_TRUE(FileTest::writeBytes(real, "old jar"));
    ASSERT_TRUE(QFile::link(real, elsewhere.filePath(QStringLiteral("hop"))));
    // A link can't be made where a name already exists, so whatever stands at the jar's path goes
    // first. The result is not checked, as there may be nothing to remove.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("hop")), path));
    FileTest::SyncRecord record;
    // The observer is set for the whole process, so it is in place around this save only. It is
    // taken off again before the record is read, and no later save reports to a record that has
    // gone.
    Tavno::Files::SafeSaveFile::setSyncObserver(&FileTest::SyncRecord::observe);
    {
        Jar jar;
        jar.setAllCookies({cookie("kept", ".example.test", 3600)});
        jar.SaveCookies();
    }
    Tavno::Files::SafeSaveFile::setSyncObserver(nullptr);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(QFileInfo(elsewhere.filePath(QStringLiteral("hop"))).isSymLink());
    const std::vector<FileTest::SyncRecord::Sync> syncs = record.syncs();
    // The order is the point. At the first sync the real path still reads "old jar", so the new
    // bytes were synced before they took its place; the second sync is of the folder that holds
    // the replaced entry.
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].path, QFileInfo(real).canonicalFilePath());
    EXPECT_EQ(syncs[0].bytes, QByteArray("old jar"));
    EXPECT_EQ(syncs[1].path, QFileInfo(real).canonicalPath());
    EXPECT_EQ(FileTest::modeOf(real), mode_t(0600));
    // With just the link and the jar listed, the save left no temporary file beside the real one.
    EXPECT_EQ(FileTest::entriesOf(elsewhere.path()), QStringList({"hop", "jar"}));
    Jar loaded;
    loaded.LoadCookies();
    EXPECT_EQ(names(loaded.allCookies()), QStringList({"kept"}));

    // A jar the user write-protected stays as it is.
    ASSERT_TRUE(FileTest::writeBytes(real, "protected jar"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0400), 0);
    {
        // Root passes file modes by on Unix, so the 0400 set above means something only while the
        // thread is held to them. The block ends before the file is read back.
        FileTest::ThreadObeysFileModes obey;
        Jar jar;
        jar.setAllCookies({cookie("other", ".example.test", 3600)});
        jar.SaveCookies();
    }
    EXPECT_EQ(FileTest::bytesOf(real), QByteArray("protected jar"));
    EXPECT_EQ(FileTest::entriesOf(elsewhere.path()), QStringList({"hop", "jar"}));
}

TEST_F(CookieJar, count_bounds_the_records_read_and_a_record_may_hold_several_cookies)
{
    // The file is put together by hand: each record goes through QDataStream as a byte array with
    // its length, and all of them are stored as one value. The count is written independently, so
    // it can disagree with the records. The QSettings object writes the file as the lambda
    // returns, before a jar loads it.
    const auto write = [](int count, const QList<QByteArray>& records) {
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        for (const QByteArray& r : records)
            out << r;
        QSettings file(Tavno::Publish::cookieFilePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("jar_ver"), 1u);
        file.setValue(QStringLiteral("count"), count);
        file.setValue(QStringLiteral("data"), data);
    };
    const QByteArray a = cookie("a", ".x.test", 3600).toRawForm(), b = cookie("b", ".x.test", 3600).toRawForm();
    struct Case {
        int count;
        QList<QByteArray> records;
        QStringList expected;
    };
    // A count of 5 over two records stops where the data ends, and a count of 1 leaves the second
    // record unread. The count is of records and not of cookies, so one record with two lines
    // gives both a and b. An empty record uses up one of the count but adds no cookie, so 2 gives
    // b alone.
    const Case cases[] = {
        {5, {a, b}, {"a", "b"}},
        {1, {a, b}, {"a"}},
        {1, {a + "\n" + b}, {"a", "b"}},
        {2, {QByteArray(), b}, {"b"}},
    };
    for (const Case& c : cases) {
        write(c.count, c.records);
        Jar jar;
        jar.LoadCookies();
        EXPECT_EQ(names(jar.allCookies()), c.expected) << c.count;
    }
    // Another version is not read.
    QSettings(Tavno::Publish::cookieFilePath(), QSettings::IniFormat).setValue(QStringLiteral("jar_ver"), 2u);
    // The file still holds a record for b under a valid count, so the version alone keeps it out.
    // The jar has a cookie of its own beforehand, so that a refused load can be told from one that
    // replaced the list.
    Jar jar;
    jar.setAllCookies({cookie("mine", ".x.test", 3600)});
    jar.LoadCookies();
    EXPECT_EQ(names(jar.allCookies()), QStringList({"mine"}));
}

// The settings store decodes Qt's encoded values as it reads the jar: lists nested a hundred
// thousand deep overflowed the stack as a publishing dialog opened.
TEST_F(CookieJar, a_jar_with_an_encoded_value_the_store_may_not_decode_is_not_read)
{
    // Each level is a type number and a length of 1, eight bytes in all, and an empty list closes
    // the innermost one. The stream version matters: from Qt 4.2 on, an encoded variant has a
    // further byte after its type, and the bytes written here would be read differently.
    QByteArray nested;
    {
        QDataStream out(&nested, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        for (int i = 0; i < 100000; ++i)
            out << quint32(QMetaType::QVariantList) << quint32(1);
        out << quint32(QMetaType::QVariantList) << quint32(0);
    }
    // Each byte becomes a hexadecimal escape without padding, so 9 is written as \x9. This stays
    // unambiguous because the next character is a backslash or the closing bracket, neither of
    // them a hexadecimal digit.
    QByteArray escaped;
    for (char c : nested)
        escaped += "\\x" + QByteArray::number(uchar(c), 16);
    {
        // A proper jar is saved first, so the version, count and cookie are all valid and only the
        // line appended below can be the reason for not reading it.
        Jar jar;
        jar.setAllCookies({cookie("kept", ".x.test", 3600)});
        jar.SaveCookies();
    }
    const QString path = Tavno::Publish::cookieFilePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.write("extra=@Variant(" + escaped + ")\n") > 0);
    file.close();
    // Taken once the append is closed and flushed, so that the comparison at the end shows whether
    // the load rewrote the file.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // If a part of the file were taken in before the refusal, "kept" would show up beside "mine".
    Jar jar;
    jar.setAllCookies({cookie("mine", ".x.test", 3600)});
    jar.LoadCookies();
    EXPECT_EQ(names(jar.allCookies()), QStringList({"mine"}));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

// The first cookie of that name counts. A missing one gives an empty value, which fails the
// comparisons below because they expect text.
QByteArray valueOf(const QList<QNetworkCookie>& cookies, const char* name)
{
    for (const QNetworkCookie& c : cookies)
        if (c.name() == name)
            return c.value();
    return QByteArray();
}

// Two running copies each have a publishing dialog open; each jar read the file as it opened.
TEST_F(CookieJar, a_save_keeps_what_another_copy_saved_meanwhile_to_cookies_this_one_left_alone)
{
    {
        Jar first;
        first.setAllCookies({cookie("shared", ".x.test", 3600), cookie("gone", ".x.test", 3600),
                             cookie("both", ".x.test", 3600), cookie("signout", ".y.test", 3600)});
        first.SaveCookies();
    }
    // Both jars load before either saves, so they start from the same four cookies. Were one to
    // load after the other's save, there would be no difference to reconcile.
    Jar mine, other;
    mine.LoadCookies();
    other.LoadCookies();
    ASSERT_EQ(names(other.allCookies()), QStringList({"shared", "gone", "both", "signout"}));

    // The other copy signs in somewhere, changes two cookies and drops one, and closes first.
    QList<QNetworkCookie> changed;
    // setAllCookies replaces the whole list, so a cookie is dropped by leaving it out of the new
    // one. "signout" is carried over unchanged and saved again.
    for (QNetworkCookie c : other.allCookies()) {
        if (c.name() == "gone")
            continue;
        if (c.name() == "shared" || c.name() == "both")
            c.setValue("theirs");
        changed += c;
    }
    changed += cookie("flickr", ".flickr.test", 3600);
    other.setAllCookies(changed);
    other.SaveCookies();

    // This copy signs in elsewhere, changes one of the same cookies, signs out of one, closes.
    QList<QNetworkCookie> own;
    for (QNetworkCookie c : mine.allCookies()) {
        if (c.name() == "both")
            c.setValue("mine");
        own += c;
    }
    own += cookie("facebook", ".facebook.test", 3600);
    mine.setAllCookies(own);
    // The purge has to follow setAllCookies: the list just set still contains "signout" and would
    // bring it back if it came second.
    mine.purgeCookiesForDomain(QStringLiteral(".y.test"));
    mine.SaveCookies();

    Jar next;
    next.LoadCookies();
    const QList<QNetworkCookie> kept = next.allCookies();
    // The order of a merged jar is not under test, so the names are sorted before they are
    // compared.
    QStringList sorted = names(kept);
    sorted.sort();
    // "gone" stays away although this copy still held it when it saved, and "signout" goes
    // although the other copy had saved it again. For "shared" the other copy's value wins, as
    // this one never changed it; for "both" the later save wins.
    EXPECT_EQ(sorted, QStringList({"both", "facebook", "flickr", "shared"}));
    EXPECT_EQ(valueOf(kept, "shared"), QByteArray("theirs"));
    EXPECT_EQ(valueOf(kept, "both"), QByteArray("mine"));
}

TEST_F(CookieJar, purge_by_domain_is_a_case_sensitive_substring_test)
{
    struct Case {
        QString domain;
        QStringList left;
    };
    const Case cases[] = {
        {QStringLiteral("dropbox.com"), {"other"}},
        {QStringLiteral("Dropbox.com"), {"web", "api", "other"}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        Jar jar;
        jar.setAllCookies({cookie("web", ".www.dropbox.com", 3600), cookie("api", "api.dropbox.com", 0),
                           cookie("other", ".example.test", 3600)});
        jar.purgeCookiesForDomain(c.domain);
        EXPECT_EQ(names(jar.allCookies()), c.left) << c.domain.toStdString();
    }
}

TEST_F(CookieJar, loading_without_a_cache_folder_creates_it_and_leaves_the_jar_empty)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The folder itself goes and not just the file, as on a first start with no cache yet.
    QDir(folder).removeRecursively();
    Jar jar;
    jar.LoadCookies();
    EXPECT_TRUE(jar.allCookies().isEmpty());
    EXPECT_TRUE(QDir(folder).exists());
}

// A temporary folder that takes no file (a read-only one here; one that is gone or full
// alike): the jar is taken apart and made in a scratch folder beside it. Before, nothing was
// saved and nothing read, without a word: every start was signed out of every service.
TEST_F(CookieJar, is_kept_and_read_when_the_temporary_folder_takes_no_file)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // Mode 0500 lets the folder be entered and listed, but no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // qgetenv gives an empty value both for an unset variable and for an empty one, so whether it
    // was set is remembered separately.
    const QByteArray saved = qgetenv("TMPDIR");
    const bool had = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(readOnly));
    // The names are carried out of the block so that they are compared after TMPDIR is restored.
    // No ASSERT stands between the change and the restoring, as its early return would leave the
    // variable pointing at a folder that is removed with this test.
    QStringList loadedNames;
    {
        FileTest::ThreadObeysFileModes asUser;
        {
            Jar jar;
            jar.setAllCookies({cookie("kept", ".example.test", 3600)});
            jar.SaveCookies();
        }
        Jar loaded;
        loaded.LoadCookies();
        loadedNames = names(loaded.allCookies());
    }
    if (had)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(loadedNames, QStringList({"kept"}));
    // The scratch folders went with their use.
    const QString folder = QFileInfo(Tavno::Publish::cookieFilePath()).absolutePath();
    // Hidden entries are listed too, so a scratch folder whose name starts with a dot would also
    // be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("web.cookie")});
}

} // namespace
