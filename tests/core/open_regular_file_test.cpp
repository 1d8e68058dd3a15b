// Opening a file to read it: only regular files are opened, and the open never waits. A named
// pipe in a folder that the file dialog lists would otherwise hold its information thread until
// some program writes to the pipe.

#include "core/files/OpenRegularFile.h"
#include "MarkedTexts.h"
#include "QStringPrinting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using Tavno::Files::OpenRegularFile;

namespace {

QString pathIn(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(QString::fromLatin1(name));
}

// An application whose file-format texts are marked as translated, and a readable five-byte
// file in a folder of its own.
class TranslatedFile {
public:
    TranslatedFile() : app_(argc_, argv_), marked_("FileFormat")
    {
        installed_ = QCoreApplication::installTranslator(&marked_);
        path = pathIn(dir_, "a.png");
        QFile write(path);
        written_ = dir_.isValid() && write.open(QIODevice::WriteOnly) && write.write("bytes", 5) == 5;
    }
    ~TranslatedFile() { QCoreApplication::removeTranslator(&marked_); }
    TranslatedFile(const TranslatedFile&) = delete;
    TranslatedFile& operator=(const TranslatedFile&) = delete;
    bool ready() const { return installed_ && written_; }
    QString path;

private:
    int argc_ = 1;
    char program_[24] = "open_regular_file_test";
    char* argv_[2] = {program_, nullptr};
    QCoreApplication app_;
    TestSupport::MarkedTexts marked_;
    QTemporaryDir dir_;
    bool installed_ = false;
    bool written_ = false;
};

} // namespace

TEST(OpenRegularFile, a_regular_file_opens_and_reads_from_its_start_under_its_own_name)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = pathIn(dir, "a.png");
    {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("picture bytes");
    }
    ASSERT_EQ(::symlink("a.png", QFile::encodeName(pathIn(dir, "link.png")).constData()), 0);
    for (const QString& opened : {name, pathIn(dir, "link.png")}) {
        SCOPED_TRACE(opened.toStdString());
        QFile file(opened);
        QString reason;
        ASSERT_TRUE(OpenRegularFile(file, &reason)) << reason.toStdString();
        // Readers look at the name (the TIFF reader at its ending) and seek about.
        EXPECT_EQ(file.fileName(), opened);
        EXPECT_EQ(file.size(), 13);
        EXPECT_EQ(file.read(7), QByteArray("picture"));
        ASSERT_TRUE(file.seek(0));
        EXPECT_EQ(file.readAll(), QByteArray("picture bytes"));
        EXPECT_FALSE(file.isSequential());
    }
}

TEST(OpenRegularFile, anything_else_is_refused_at_once_with_a_reason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = pathIn(dir, "pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketName = pathIn(dir, "socket.tif");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketName);
    ASSERT_LT(std::size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const QString folder = pathIn(dir, "folder.png");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::symlink("pipe.jpg", QFile::encodeName(pathIn(dir, "to-pipe.jpg")).constData()), 0);

    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a named pipe no program writes to", fifo},
        {"a link to that pipe", pathIn(dir, "to-pipe.jpg")},
        {"a socket", socketName},
        {"a folder", folder},
        {"a missing file", pathIn(dir, "missing.png")},
        {"a character device", QStringLiteral("/dev/null")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(c.path);
        QString reason;
        // A pipe that blocked here would hang the test: the refusal is the proof it did not.
        EXPECT_FALSE(OpenRegularFile(file, &reason));
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(reason.isEmpty());
    }
    ::close(s);
}

TEST(OpenRegularFile, a_regular_file_that_does_not_open_gives_its_reason_in_the_language_in_force)
{
    TranslatedFile file;
    ASSERT_TRUE(file.ready());
    const QString path = file.path;

    // Every descriptor under the limit in use: the open fails for want of one.
    {
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lowest, 0);
        ::close(lowest);
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
        rlimit low = old;
        low.rlim_cur = rlim_t(lowest);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        QFile file(path);
        QString reason;
        const bool opened = OpenRegularFile(file, &reason);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
        EXPECT_FALSE(opened);
        EXPECT_EQ(reason, QStringLiteral("[Too many open files]"));
    }
    // A file the user may not read (the superuser reads it all the same).
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
        QFile file(path);
        QString reason;
        EXPECT_FALSE(OpenRegularFile(file, &reason));
        EXPECT_EQ(reason, QStringLiteral("[Permission denied]"));
    }
}

namespace {

// A file that does not open for Qt the first `refusals` times, while the system opens it: what
// a file whose obstacle went between an open and the look for its reason comes to.
class RefusingFile : public QFile {
public:
    RefusingFile(const QString& name, int refusals) : QFile(name), refusals_(refusals) { }
    bool open(OpenMode mode) override
    {
        ++tries;
        if (refusals_ > 0) {
            --refusals_;
            return false;
        }
        return QFile::open(mode);
    }
    int tries = 0;

private:
    int refusals_;
};

} // namespace

TEST(OpenRegularFile, a_file_that_opens_on_a_second_look_is_opened_or_refused_in_the_language_in_force)
{
    TranslatedFile file;
    ASSERT_TRUE(file.ready());
    const QString path = file.path;
    const struct {
        const char* name;
        int refusals;
        bool opens;
        int tries;
    } cases[] = {
        {"refused once: opened on the second try", 1, true, 2},
        {"refused every time: the user is told to try again", 1000, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefusingFile file(path, c.refusals);
        QString reason;
        EXPECT_EQ(OpenRegularFile(file, &reason), c.opens) << reason.toStdString();
        EXPECT_EQ(file.tries, c.tries);
        if (c.opens) {
            EXPECT_TRUE(reason.isEmpty());
            EXPECT_EQ(file.readAll(), QByteArray("bytes"));
        } else {
            EXPECT_EQ(reason, QStringLiteral("[Resource temporarily unavailable]"));
        }
    }
}
