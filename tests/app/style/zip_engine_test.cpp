// The archive file engine through Qt's ordinary file access, and the checks its handler makes
// of an archive before it serves it.
#include "StyleTestSupport.h"
#include "app/style/ZipEngine.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Tavno::Style;
using StyleTest::ZipEntry;

QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& c : bytes)
        c = char(random.bounded(0, 16) + 'a'); // compressible, not trivially
    return bytes;
}

class ZipEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StyleTest::application();
        ASSERT_TRUE(m_Dir.isValid());
        m_Palette = StyleTest::paletteDocument({StyleTest::standardElement(QStringLiteral("Window"), 1, 2, 3)});
        m_Big = noise(100000, 7);
    }

    QString archive(const std::vector<ZipEntry>& entries, const QByteArray& password = {})
    {
        const QString path = m_Dir.filePath(QStringLiteral("a%1.zip").arg(m_Count++));
        EXPECT_TRUE(StyleTest::writeZip(path, entries, password));
        return path;
    }
    QString standardArchive()
    {
        ZipEntry january{QStringLiteral("skin/January.txt"), "cold", QDateTime(QDate(2014, 1, 20), QTime(8, 9, 10))};
        return archive({{QStringLiteral("Standard.palette"), m_Palette},
                        {QStringLiteral("skin/Big.bin"), m_Big},
                        {QStringLiteral("stored.txt"), "kept as it is", QDateTime(QDate(2016, 12, 31), QTime(23, 0, 0)), false},
                        january});
    }

    static std::string failure(const QString& path)
    {
        try {
            ZipEngineHandler handler(path);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "built";
    }

    QTemporaryDir m_Dir;
    QByteArray m_Palette;
    QByteArray m_Big;
    int m_Count = 0;
};

TEST_F(ZipEngineTest, entries_read_as_files_whatever_the_case_of_their_names)
{
    ZipEngineHandler handler(standardArchive());
    for (const char* name : {"$/Standard.palette", "$/STANDARD.PALETTE", "$/standard.Palette"}) {
        QFile file{QLatin1String(name)};
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), m_Palette) << name;
    }
    QFile big(QStringLiteral("$/SKIN/big.BIN"));
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    EXPECT_EQ(big.size(), m_Big.size());
    EXPECT_EQ(big.readAll(), m_Big);
    QFile stored(QStringLiteral("$/stored.txt"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(stored.readAll(), QByteArray("kept as it is"));
}

TEST_F(ZipEngineTest, missing_entries_and_bare_dollar_paths_are_missing_files)
{
    ZipEngineHandler handler(standardArchive());
    for (const char* name : {"$", "$/", "$/nothing.png", "$/skin", "$/skin/"}) {
        EXPECT_FALSE(QFileInfo(QLatin1String(name)).exists()) << name;
        QFile file{QLatin1String(name)};
        EXPECT_FALSE(file.open(QIODevice::ReadOnly)) << name;
    }
}

TEST_F(ZipEngineTest, file_information_describes_the_entry)
{
    ZipEngineHandler handler(standardArchive());
    const QFileInfo big(QStringLiteral("$/skin/Big.bin"));
    EXPECT_TRUE(big.exists());
    EXPECT_TRUE(big.isFile());
    EXPECT_FALSE(big.isDir());
    EXPECT_TRUE(big.isReadable());
    EXPECT_FALSE(big.isWritable());
    EXPECT_EQ(big.size(), m_Big.size());
    EXPECT_EQ(big.fileName(), QStringLiteral("Big.bin"));
    EXPECT_EQ(big.absoluteFilePath(), QStringLiteral("$/skin/Big.bin"));
    EXPECT_EQ(big.path(), QStringLiteral("$/skin"));
    // The engine's own names of an entry at the root and one in a folder.
    std::unique_ptr<QAbstractFileEngine> root(handler.create(QStringLiteral("$/stored.txt")));
    std::unique_ptr<QAbstractFileEngine> nested(handler.create(QStringLiteral("$/skin/Big.bin")));
    ASSERT_TRUE(root && nested);
    EXPECT_EQ(root->fileName(QAbstractFileEngine::PathName), QStringLiteral("$/"));
    EXPECT_EQ(root->fileName(QAbstractFileEngine::BaseName), QStringLiteral("stored.txt"));
    EXPECT_EQ(nested->fileName(QAbstractFileEngine::AbsolutePathName), QStringLiteral("$/skin"));
    EXPECT_EQ(nested->fileName(QAbstractFileEngine::BaseName), QStringLiteral("Big.bin"));
    EXPECT_EQ(nested->fileName(QAbstractFileEngine::CanonicalName), QStringLiteral("skin/Big.bin"));
    EXPECT_EQ(nested->owner(QAbstractFileEngine::OwnerUser), QString());
    EXPECT_EQ(nested->ownerId(QAbstractFileEngine::OwnerUser), 4294967294u);

    const QDateTime january = QFileInfo(QStringLiteral("$/skin/January.txt")).lastModified();
    EXPECT_EQ(january.date(), QDate(2014, 1, 20));
    EXPECT_EQ(january.date().month(), 1);
    EXPECT_EQ(january.time(), QTime(8, 9, 10));
    EXPECT_EQ(QFileInfo(QStringLiteral("$/stored.txt")).lastModified(), QDateTime(QDate(2016, 12, 31), QTime(23, 0, 0)));
}

TEST_F(ZipEngineTest, writing_is_refused_and_seeking_fails)
{
    ZipEngineHandler handler(standardArchive());
    for (QIODevice::OpenMode mode : {QIODevice::OpenMode(QIODevice::WriteOnly), QIODevice::OpenMode(QIODevice::ReadWrite),
                                     QIODevice::Append | QIODevice::WriteOnly}) {
        QFile file(QStringLiteral("$/Standard.palette"));
        EXPECT_FALSE(file.open(mode));
        EXPECT_EQ(file.error(), QFile::OpenError);
        EXPECT_EQ(file.errorString(), QStringLiteral("File not open!"));
    }
    QFile file(QStringLiteral("$/skin/Big.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_FALSE(file.seek(10));
    EXPECT_FALSE(file.remove());
    EXPECT_FALSE(file.rename(m_Dir.filePath(QStringLiteral("moved"))));
}

TEST_F(ZipEngineTest, reading_past_the_end_reports_a_read_error)
{
    ZipEngineHandler handler(standardArchive());
    QFile file(QStringLiteral("$/skin/January.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    char buffer[64];
    EXPECT_EQ(file.read(buffer, sizeof buffer), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("cold"));
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.read(buffer, sizeof buffer), -1);
    EXPECT_EQ(file.error(), QFile::ReadError);
    EXPECT_EQ(file.errorString(), QStringLiteral("Read error!"));

    // The engine itself: its end test and positions.
    std::unique_ptr<QAbstractFileEngine> engine(handler.create(QStringLiteral("$/skin/Big.bin")));
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->open(QIODevice::ReadOnly));
    QByteArray read(m_Big.size() + 10, 0);
    qint64 total = 0;
    while (total < m_Big.size()) {
        const qint64 n = engine->read(read.data() + total, 4096);
        ASSERT_GT(n, 0);
        total += n;
        EXPECT_EQ(engine->pos(), total);
    }
    EXPECT_TRUE(engine->atEnd());
    EXPECT_EQ(engine->read(read.data(), 10), -1);
    EXPECT_EQ(engine->errorString(), QStringLiteral("Read error!"));
    EXPECT_EQ(read.left(m_Big.size()), m_Big);
    EXPECT_TRUE(engine->close());
}

TEST_F(ZipEngineTest, paths_without_a_dollar_are_left_to_qt)
{
    ZipEngineHandler handler(standardArchive());
    EXPECT_EQ(handler.create(QStringLiteral("/tmp/x")), nullptr);
    EXPECT_EQ(handler.create(QString()), nullptr);
    EXPECT_EQ(handler.create(QStringLiteral("a$/Standard.palette")), nullptr);
    const QString ordinary = m_Dir.filePath(QStringLiteral("ordinary.txt"));
    ASSERT_TRUE(StyleTest::writeFile(ordinary, "plain file"));
    QFile file(ordinary);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_EQ(file.readAll(), QByteArray("plain file"));
}

TEST_F(ZipEngineTest, other_threads_open_ordinary_files_while_an_archive_is_served)
{
    auto handler = std::make_unique<ZipEngineHandler>(standardArchive());
    const QString ordinary = m_Dir.filePath(QStringLiteral("worker.txt"));
    ASSERT_TRUE(StyleTest::writeFile(ordinary, "read by workers"));
    std::atomic<int> good{0};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back(QThread::create([&] {
            for (int i = 0; i < 200; ++i) {
                QFile file(ordinary);
                if (file.open(QIODevice::ReadOnly) && file.readAll() == "read by workers")
                    ++good;
            }
        }));
        workers.back()->start();
    }
    // Meanwhile this thread reads from the archive.
    for (int i = 0; i < 50; ++i) {
        QFile palette(QStringLiteral("$/Standard.palette"));
        ASSERT_TRUE(palette.open(QIODevice::ReadOnly));
        EXPECT_EQ(palette.readAll(), m_Palette);
    }
    for (auto& worker : workers)
        worker->wait();
    handler.reset();
    EXPECT_EQ(good.load(), 800);
}

TEST_F(ZipEngineTest, two_files_made_before_either_opens_read_their_own_entries)
{
    ZipEngineHandler handler(standardArchive());
    QFile palette(QStringLiteral("$/Standard.palette"));
    QFile stored(QStringLiteral("$/stored.txt"));
    // Both engines exist before either opens; each opens its own entry.
    EXPECT_TRUE(palette.exists());
    EXPECT_TRUE(stored.exists());
    ASSERT_TRUE(palette.open(QIODevice::ReadOnly));
    EXPECT_EQ(palette.readAll(), m_Palette);
    palette.close();
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("kept as it is"));
}

TEST_F(ZipEngineTest, opening_a_second_entry_ends_the_reading_of_the_first)
{
    ZipEngineHandler handler(standardArchive());
    QFile big(QStringLiteral("$/skin/Big.bin"));
    ASSERT_TRUE(big.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    char buffer[16];
    ASSERT_EQ(big.read(buffer, 16), 16);
    QFile stored(QStringLiteral("$/stored.txt"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(big.read(buffer, 16), -1);
    EXPECT_EQ(stored.readAll(), QByteArray("kept as it is"));
}

TEST_F(ZipEngineTest, an_open_entry_stays_readable_after_its_handler_is_gone)
{
    auto handler = std::make_unique<ZipEngineHandler>(standardArchive());
    QFile big(QStringLiteral("$/skin/Big.bin"));
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    handler.reset();
    EXPECT_EQ(big.readAll(), m_Big);
    EXPECT_FALSE(QFile::exists(QStringLiteral("$/skin/Big.bin")));
}

TEST_F(ZipEngineTest, an_archive_must_hold_a_readable_standard_palette_at_its_root)
{
    const QString notZip = m_Dir.filePath(QStringLiteral("not.zip"));
    ASSERT_TRUE(StyleTest::writeFile(notZip, "this is no archive at all"));
    EXPECT_EQ(failure(notZip), "Not open zip file!");
    EXPECT_EQ(failure(m_Dir.filePath(QStringLiteral("missing.zip"))), "Not open zip file!");
    EXPECT_EQ(failure(archive({{QStringLiteral("Extended.palette"), m_Palette}})), "Not open zip file!");
    EXPECT_EQ(failure(archive({{QStringLiteral("Theme/Standard.palette"), m_Palette}})), "Not open zip file!");
    EXPECT_EQ(failure(archive({{QStringLiteral("STANDARD.PALETTE"), m_Palette}})), "built");
}

// Bytes this process has read from files so far (Linux's count of read calls).
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

TEST_F(ZipEngineTest, an_archive_listing_more_entries_than_a_theme_holds_is_refused)
{
    std::vector<ZipEntry> entries{{QStringLiteral("Standard.palette"), m_Palette}};
    while (entries.size() < ZipArchive::kMostEntries)
        entries.push_back({QStringLiteral("skin/e%1.png").arg(entries.size()), QByteArray(), {}, false});
    EXPECT_EQ(failure(archive(entries)), "built");
    entries.push_back({QStringLiteral("skin/one-more.png"), QByteArray(), {}, false});
    EXPECT_EQ(failure(archive(entries)), "Not open zip file!");
}

TEST_F(ZipEngineTest, names_are_looked_up_without_reading_the_archives_directory_again)
{
    // The style asks for every picture a theme lacks at every paint.
    std::vector<ZipEntry> entries{{QStringLiteral("Standard.palette"), m_Palette}};
    while (entries.size() < 12000)
        entries.push_back({QStringLiteral("skin/e%1.png").arg(entries.size()), QByteArray(), {}, false});
    entries.push_back({QStringLiteral("skin/Last.png"), "last", {}, false});
    entries.push_back({QStringLiteral("skin/last.PNG"), "a later entry of the same name", {}, false});
    ZipEngineHandler handler(archive(entries));
    const qint64 before = bytesReadSoFar();
    ASSERT_GE(before, 0);
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(QFileInfo(QStringLiteral("$/skin/missing%1.png").arg(i)).exists());
    EXPECT_TRUE(QFileInfo(QStringLiteral("$/skin/e11999.png")).exists());
    // Each look at the directory read all of its 12,002 records, over 400 KB.
    EXPECT_LT(bytesReadSoFar() - before, 400000);

    // The first entry of a name is the one served, whatever the case of the name asked for.
    QFile last(QStringLiteral("$/SKIN/LAST.png"));
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    EXPECT_EQ(last.readAll(), QByteArray("last"));
    // minizip's own search never found a name longer than 255 bytes.
    const QString longName = QStringLiteral("skin/") + QString(251, QLatin1Char('x'));
    ZipEngineHandler longNames(archive({{QStringLiteral("Standard.palette"), m_Palette},
                                        {longName.left(255), "255"},
                                        {longName, "256"}}));
    QFile fits(QStringLiteral("$/") + longName.left(255));
    ASSERT_TRUE(fits.open(QIODevice::ReadOnly));
    EXPECT_EQ(fits.readAll(), QByteArray("255"));
    EXPECT_FALSE(QFileInfo(QStringLiteral("$/") + longName).exists());
}

// An archive encrypted by Info-ZIP's zip (the traditional zip encryption).
QString encryptedArchive(const QString& folder, const QString& name, const QByteArray& password, bool compress,
                         const QMap<QString, QByteArray>& files)
{
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        ADD_FAILURE() << "the zip program is missing: run scripts/setup.sh";
        return QString();
    }
    QStringList arguments{QStringLiteral("-q"), compress ? QStringLiteral("-9") : QStringLiteral("-0"), QStringLiteral("-P"),
                          QString::fromUtf8(password), name};
    for (auto it = files.begin(); it != files.end(); ++it) {
        StyleTest::writeFile(folder + QLatin1Char('/') + it.key(), it.value());
        arguments.append(it.key());
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(zip, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "zip failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return folder + QLatin1Char('/') + name;
}

TEST_F(ZipEngineTest, a_password_after_a_bar_opens_encrypted_entries)
{
    for (bool compress : {true, false}) {
        const QByteArray secret = noise(5000, 3);
        const QString locked =
            encryptedArchive(m_Dir.path(), compress ? QStringLiteral("deflated.zip") : QStringLiteral("stored.zip"), "sesame",
                             compress, {{QStringLiteral("Standard.palette"), m_Palette}, {QStringLiteral("secret.bin"), secret}});
        ASSERT_FALSE(locked.isEmpty());
        for (const char* wrong : {"|wrong", "|sesamE", "|sesame ", "|x", "|another try"})
            EXPECT_EQ(failure(locked + QLatin1String(wrong)), "Wrong password!") << wrong;
        // Without a password an encrypted entry is not read at all.
        EXPECT_EQ(failure(locked), "Wrong password!");

        ZipEngineHandler handler(locked + QStringLiteral("|sesame"));
        QFile file(QStringLiteral("$/secret.bin"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.size(), secret.size());
        EXPECT_EQ(file.readAll(), secret) << compress;
        EXPECT_TRUE(file.atEnd());
        QFile palette(QStringLiteral("$/Standard.palette"));
        ASSERT_TRUE(palette.open(QIODevice::ReadOnly | QIODevice::Text));
        EXPECT_EQ(palette.readAll(), m_Palette);
    }
}

TEST_F(ZipEngineTest, a_password_does_not_disturb_entries_stored_in_the_clear)
{
    ZipEngineHandler handler(standardArchive() + QStringLiteral("|unused"));
    QFile big(QStringLiteral("$/skin/Big.bin"));
    ASSERT_TRUE(big.open(QIODevice::ReadOnly));
    EXPECT_EQ(big.readAll(), m_Big);
}

} // namespace
