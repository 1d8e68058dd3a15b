// The start's look at the stored settings and the log folder: a store or log that cannot be
// written is said, values out of their range are set right and written back, a file that cannot
// be read whole is kept aside; the program starts in every case.
#include "AppSession.h"
#include "FileTestSupport.h"
#include "QStringPrinting.h"
#include "StderrCapture.h"
#include "app/SettingsCheck.h"
#include "app/SettingsFiles.h"
#include "app/StoredAppSettings.h"
#include "app/base/TavnoLogger.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <utility>

using ShellTest::AppSession;
using ShellTest::ShellSandbox;
namespace FF = Tavno::Document::FileFormat;

namespace {

bool mentions(const QStringList& notices, const QString& part)
{
    for (const QString& n : notices)
        if (n.contains(part))
            return true;
    return false;
}

TEST(SettingsCheck, a_settings_file_that_is_a_folder_is_said_and_the_start_goes_on)
{
    AppSession session([](const ShellSandbox& sandbox) { ASSERT_TRUE(QDir().mkpath(sandbox.settingsFile())); });
    EXPECT_EQ(session.app().language(), QStringLiteral("en"));
    const QStringList notices = session.app().startupNotices();
    ASSERT_EQ(notices.size(), 1) << notices.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(notices.front().contains(QStringLiteral("will not be kept")));
    EXPECT_TRUE(notices.front().contains(session.sandbox().settingsFile()));
}

// A store reads its file whole as it opens: a pipe there held the start for ever, a device or a
// huge file would fill the memory. Each stands untouched; the defaults are used, and what this
// run sets goes nowhere near it.
TEST(SettingsCheck, a_settings_file_that_is_no_regular_file_or_too_large_is_said_and_left_alone)
{
    enum class Kind { Pipe, Device, Large, Folder, Dangling };
    struct Case {
        const char* file; // under the configuration folder
        Kind kind;
    };
    const Case cases[] = {
        {"TAVNO/Mattecore.conf", Kind::Pipe},
        {"TAVNO/Mattecore.conf", Kind::Device},
        {"TAVNO/Mattecore.conf", Kind::Large},
        {"TAVNO/Mattecore.conf.lock", Kind::Pipe},
        {"TAVNO.conf", Kind::Pipe},
        {"TAVNO/Publish.conf", Kind::Pipe},
        // The file dialogs' store, opened with the first dialog.
        {"TavnoShared.conf", Kind::Pipe},
        {"TavnoShared.conf", Kind::Device},
        {"TavnoShared.conf.lock", Kind::Pipe},
        // A lock that can be neither taken nor removed held the start for ever.
        {"TAVNO/Mattecore.conf.lock", Kind::Folder},
        {"TAVNO/Mattecore.conf.lock", Kind::Dangling},
        {"TAVNO.conf.lock", Kind::Folder},
        {"TavnoShared.conf.lock", Kind::Dangling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(int(c.kind)));
        QString path;
        AppSession session([&](const ShellSandbox& sandbox) {
            path = sandbox.configHome() + QLatin1Char('/') + QLatin1String(c.file);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            const QByteArray name = QFile::encodeName(path);
            if (c.kind == Kind::Pipe)
                ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            else if (c.kind == Kind::Device)
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
            else if (c.kind == Kind::Folder)
                ASSERT_TRUE(QDir().mkpath(path));
            else if (c.kind == Kind::Dangling)
                ASSERT_TRUE(QFile::link(path + QStringLiteral(".nowhere"), path));
            else {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_TRUE(file.write("[Step1]\nalphaBlur=9\n") > 0);
                ASSERT_TRUE(file.resize(SettingsFiles::kMaxBytes + 1));
            }
        });
        const QStringList notices = session.app().startupNotices();
        ASSERT_EQ(notices.size(), 1) << notices.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notices.front().contains(path)) << notices.front().toStdString();
        EXPECT_TRUE(notices.front().contains(QStringLiteral("will not be kept")));
        EXPECT_FALSE(session.app().settings().contains(QStringLiteral("Step1/alphaBlur")));
        session.app().settings().setValue(QStringLiteral("Shell/Probe"), 7);
        session.app().settings().sync();
        {
            // As a file dialog opens and closes it.
            QSettings shared(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TavnoShared"), QString());
            shared.value(QStringLiteral("FileDialog/Options"));
            shared.setValue(QStringLiteral("FileDialog/Probe"), 7);
            shared.sync();
        }
        session.end();
        const QFileInfo after(path);
        struct stat st { };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        if (c.kind == Kind::Pipe)
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        if (c.kind == Kind::Large)
            EXPECT_EQ(after.size(), SettingsFiles::kMaxBytes + 1);
        if (c.kind == Kind::Device)
            EXPECT_EQ(after.symLinkTarget(), QStringLiteral("/dev/zero"));
        if (c.kind == Kind::Folder)
            EXPECT_TRUE(S_ISDIR(st.st_mode));
        if (c.kind == Kind::Dangling)
            EXPECT_TRUE(S_ISLNK(st.st_mode) && !after.exists());
    }
}

TEST(SettingsCheck, which_files_a_store_may_open)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const auto at = [&](const char* name) { return root + QLatin1Char('/') + QLatin1String(name); };
    ASSERT_TRUE(QDir().mkpath(at("folder.conf")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.conf")).constData(), 0600), 0);
    QFile limit(at("limit.conf"));
    ASSERT_TRUE(limit.open(QIODevice::WriteOnly) && limit.resize(SettingsFiles::kMaxBytes));
    QFile over(at("over.conf"));
    ASSERT_TRUE(over.open(QIODevice::WriteOnly) && over.resize(SettingsFiles::kMaxBytes + 1));
    ASSERT_TRUE(QFile::link(at("pipe.conf"), at("to-pipe.conf")));
    ASSERT_TRUE(QFile::link(at("limit.conf"), at("to-limit.conf")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling.conf")));
    const struct {
        const char* name;
        bool fit;
    } cases[] = {
        {"missing.conf", true}, {"limit/below.conf", true}, {"folder.conf", true},  {"limit.conf", true},
        {"to-limit.conf", true}, {"dangling.conf", true},   {"pipe.conf", false},   {"to-pipe.conf", false},
        {"over.conf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFiles::isFit(at(c.name)), c.fit) << c.name;
    // A lock is taken by making the file and given up by removing it: only a regular file or none.
    const struct {
        const char* name;
        bool fit;
    } locks[] = {
        {"missing.conf", true},  {"limit/below.conf", true}, {"limit.conf", true},    {"to-limit.conf", true},
        {"folder.conf", false},  {"dangling.conf", false},   {"pipe.conf", false},    {"to-pipe.conf", false},
        {"over.conf", false},
    };
    for (const auto& c : locks)
        EXPECT_EQ(SettingsFiles::isFitLock(at(c.name)), c.fit) << c.name;
}

// Another running copy's store takes its lock by making the file and gives it up by removing it,
// at every write; a start that looks meanwhile must not take the lock for one it cannot use,
// which would leave it on the defaults without keeping its changes.
TEST(SettingsCheck, a_lock_another_copy_takes_and_gives_up_meanwhile_is_fit)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("Mattecore.conf.lock"));
    QProcess other;
    other.start(QStringLiteral(SETTINGS_CHILD), {QStringLiteral("toggle"), lock});
    ASSERT_TRUE(other.waitForStarted(60000));
    ASSERT_TRUE(other.waitForReadyRead(60000));
    ASSERT_EQ(other.readLine().trimmed(), QByteArray("ready"));
    int unfit = 0;
    for (int i = 0; i < 20000; ++i)
        if (!SettingsFiles::isFitLock(lock))
            ++unfit;
    other.write("stop\n");
    ASSERT_TRUE(other.waitForBytesWritten(60000));
    ASSERT_TRUE(other.waitForFinished(60000));
    const QByteArray stopped = other.readAll().trimmed();
    ASSERT_TRUE(stopped.startsWith("stopped ")) << stopped.constData();
    EXPECT_GT(stopped.mid(8).toLong(), 0);
    EXPECT_EQ(unfit, 0);
}

TEST(SettingsCheck, a_log_folder_that_is_a_file_is_said_on_stderr_and_in_the_window)
{
    ShellTest::StderrCapture capture;
    AppSession session([](const ShellSandbox& sandbox) {
        QDir().mkpath(sandbox.dataHome() + QStringLiteral("/TAVNO"));
        QFile blocker(sandbox.logFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    });
    EXPECT_FALSE(TavnoLogger::isLogWritten());
    EXPECT_TRUE(capture.text().contains("No log is kept in this run"));
    EXPECT_TRUE(mentions(session.app().startupNotices(), QStringLiteral("No log is kept")));
}

TEST(SettingsCheck, a_sound_start_says_nothing)
{
    AppSession session;
    EXPECT_TRUE(TavnoLogger::isLogWritten());
    EXPECT_TRUE(session.app().startupNotices().isEmpty());
}

TEST(SettingsCheck, values_out_of_range_are_set_right_written_back_and_named)
{
    struct Case {
        const char* key;
        QVariant stored;
        double expected;
    };
    // Each expected value is the range's nearest end, or the reader's default for what is no
    // number at all.
    const Case cases[] = {
        {"Step1/alphaBlur", 99, 15},
        {"Step1/alphaContrast", -4, 0},
        {"Step1/energyLambda", QStringLiteral("nan"), 0.5},
        {"Step1/energyLambda", QStringLiteral("1e308"), 1.0},
        {"Step2/gamma", -3.0, 0.5},
        {"Step2/gamma", QStringLiteral("lots"), 1.0},
        {"recentCount", 2000000000, 30},
        {"recentCount", 12.7, 12},
    };
    // Every checked value in range, then the case's one out of it.
    const std::pair<const char*, double> inRange[] = {{"Step1/alphaBlur", 4},     {"Step1/alphaContrast", 3},
                                                      {"Step1/energyLambda", 0.25}, {"Step2/gamma", 0.75},
                                                      {"recentCount", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.toString().toStdString());
        AppSession session([&](const ShellSandbox& sandbox) {
            QSettings file(sandbox.settingsFile(), QSettings::IniFormat);
            for (const auto& [key, value] : inRange)
                file.setValue(QString::fromLatin1(key), value);
            file.setValue(QString::fromLatin1(c.key), c.stored);
        });
        EXPECT_TRUE(mentions(session.app().startupNotices(), QString::fromLatin1(c.key)));
        // Written back at once: another reader of the file sees the value set right, and the
        // others as they were.
        QSettings file(session.sandbox().settingsFile(), QSettings::IniFormat);
        EXPECT_DOUBLE_EQ(file.value(QString::fromLatin1(c.key)).toDouble(), c.expected);
        for (const auto& [key, value] : inRange)
            if (QLatin1String(key) != QLatin1String(c.key))
                EXPECT_DOUBLE_EQ(file.value(QString::fromLatin1(key)).toDouble(), value) << key;
    }
}

// The one sentence of the settings reset: few are all named, many give the first few and the
// log that names the rest, and without a log every one is named.
TEST(SettingsCheck, the_reset_sentence_names_every_setting_or_the_log_that_has_the_rest)
{
    QStringList seventeen;
    for (int i = 1; i <= 17; ++i)
        seventeen << QStringLiteral("Group/key%1").arg(i);
    const QString log = QStringLiteral("/home/u/.local/share/TAVNO/Logs/Tavno_3.log");
    struct Case {
        const char* what;
        int count;
        QString logFile;
        int named;
        bool pointsToLog;
    };
    const Case cases[] = {
        {"one", 1, log, 1, false},
        {"as many as are named", SettingsCheck::kNamedResets, log, SettingsCheck::kNamedResets, false},
        {"one more than are named", SettingsCheck::kNamedResets + 1, log, SettingsCheck::kNamedResets + 1, false},
        {"seventeen", 17, log, SettingsCheck::kNamedResets, true},
        {"seventeen without a log", 17, QString(), 17, false},
    };
    EXPECT_TRUE(SettingsCheck::resetNotice({}, 0, log).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList names = seventeen.mid(0, c.count);
        const QString text = SettingsCheck::resetNotice(names, c.count, c.logFile);
        int named = 0;
        for (const QString& name : names)
            if (text.contains(name + QLatin1Char(',')) || text.contains(name + QLatin1Char('.')) ||
                text.contains(name + QLatin1Char(' ')))
                ++named;
        EXPECT_EQ(named, c.named) << text.toStdString();
        EXPECT_EQ(text.contains(log), c.pointsToLog) << text.toStdString();
        if (c.pointsToLog)
            EXPECT_TRUE(text.contains(QString::number(c.count - SettingsCheck::kNamedResets))) << text.toStdString();
    }
}

// Every value the start and the readers after it found wrong is named in one sentence (the
// start's range check and a reader's kind check alike).
TEST(SettingsCheck, the_start_names_every_reset_setting_in_one_sentence)
{
    AppSession session([](const ShellSandbox& sandbox) {
        QSettings file(sandbox.settingsFile(), QSettings::IniFormat);
        file.setValue(QStringLiteral("Step1/alphaBlur"), 99);
        file.setValue(QStringLiteral("Step2/gamma"), QStringLiteral("lots"));
        file.setValue(QStringLiteral("InitZoom"), QStringLiteral("banana"));
    });
    EXPECT_FALSE(StoredAppSettings::initZoom(session.app().settings()));
    const QStringList notices = session.app().startupNotices();
    ASSERT_EQ(notices.size(), 1) << notices.join(QLatin1Char('\n')).toStdString();
    for (const char* key : {"Step1/alphaBlur", "Step2/gamma", "InitZoom"})
        EXPECT_TRUE(notices.front().contains(QLatin1String(key))) << key << ": " << notices.front().toStdString();
}

TEST(SettingsCheck, a_file_that_cannot_be_read_is_kept_aside_and_the_defaults_stand)
{
    AppSession session([](const ShellSandbox& sandbox) {
        QDir().mkpath(QFileInfo(sandbox.settingsFile()).absolutePath());
        QFile file(sandbox.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        std::mt19937 random(125);
        QByteArray bytes(8192, '\0');
        for (char& byte : bytes)
            byte = char(random());
        file.write("[Step1]\nalphaBlur=9\n");
        file.write(bytes);
    });
    const QString aside = session.sandbox().settingsFile() + QStringLiteral(".damaged");
    EXPECT_TRUE(QFileInfo(aside).isFile());
    EXPECT_TRUE(mentions(session.app().startupNotices(), aside));
    // Nothing of the damaged file is taken, and this run's settings are kept again.
    EXPECT_FALSE(session.app().settings().contains(QStringLiteral("Step1/alphaBlur")));
    session.app().settings().setValue(QStringLiteral("Shell/Probe"), 7);
    session.end();
    EXPECT_EQ(QSettings(session.sandbox().settingsFile(), QSettings::IniFormat).value(QStringLiteral("Shell/Probe")).toInt(),
              7);
}

// A settings file this user may not read (as a start with more rights leaves one) is said with
// the reason; before, at most that nothing could be saved there was said, and the defaults
// passed for the user's settings. The file stays as it was.
TEST(SettingsCheck, a_settings_file_that_cannot_be_opened_is_said_and_left_as_it_was)
{
    const QByteArray stored("[Step1]\nalphaBlur=9\n");
    // The superuser too is held to the file's mode while the program starts and ends.
    std::optional<FileTest::ThreadObeysFileModes> obey(std::in_place);
    AppSession session([&](const ShellSandbox& sandbox) {
        const QString fileName = sandbox.settingsFile();
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(fileName).constData(), 0), 0);
    });
    const QString fileName = session.sandbox().settingsFile();
    const QStringList notices = session.app().startupNotices();
    EXPECT_TRUE(notices.contains(
        QStringLiteral("The settings file %1 cannot be read: Permission denied. The default settings are used.")
            .arg(fileName)))
        << notices.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(session.app().settings().contains(QStringLiteral("Step1/alphaBlur")));
    session.end();
    obey.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(fileName).constData(), 0600), 0);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored);
}

TEST(SettingsCheck, where_a_store_can_be_written)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QFile existing(root + QStringLiteral("/existing.conf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QFile plain(root + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/folder.conf")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/dangling.conf")));
    struct Case {
        const char* path;
        int reason; // 0: writable
    };
    const Case cases[] = {
        {"/existing.conf", 0},
        {"/new/deeper/Mattecore.conf", 0},
        {"/folder.conf", EISDIR},
        {"/plain/Mattecore.conf", ENOTDIR},
        {"/plain/below/Mattecore.conf", ENOTDIR},
        {"/dangling.conf", ENOENT},
    };
    for (const Case& c : cases) {
        int reason = -1;
        EXPECT_EQ(SettingsCheck::isWritable(root + QString::fromLatin1(c.path), &reason), c.reason == 0) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

// A store that cannot be written is said with the system's reason: a settings folder that is a
// file, a write-protected one and a read-only file system each ask for another remedy. Before,
// the sentence gave none.
TEST(SettingsCheck, a_store_that_cannot_be_written_is_said_with_the_systems_reason)
{
    AppSession session([](const ShellSandbox& sandbox) {
        QFile blocker(QFileInfo(sandbox.settingsFile()).absolutePath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    });
    const QStringList notices = session.app().startupNotices();
    ASSERT_EQ(notices.size(), 1) << notices.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices.front(), QStringLiteral("The settings cannot be saved in %1: Not a directory. Changes made in "
                                              "this session will not be kept.")
                                   .arg(session.sandbox().settingsFile()));
}

// A value of another kind, met where it is read: the reader gets the default, the file holds it
// from then on, and the log says so once, however often the key is read.
TEST(SettingsCheck, a_value_of_another_kind_is_set_right_where_it_is_read_and_said_once_in_the_log)
{
    AppSession session([](const ShellSandbox& sandbox) {
        QDir().mkpath(QFileInfo(sandbox.settingsFile()).absolutePath());
        QFile file(sandbox.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nInitZoom=banana\n[FileOptions]\nPNG\\Compression=999\nJpeg\\Quality=lots\n");
    });
    QSettings& store = session.app().settings();
    for (int read = 0; read < 3; ++read) {
        EXPECT_FALSE(StoredAppSettings::initZoom(store));
        EXPECT_EQ(FF::FileSaveOptionsPNG::StoredCompression(store), 9);
        EXPECT_EQ(FF::FileSaveOptionsJpeg::StoredQuality(store), 90);
    }
    store.sync();
    QFile written(session.sandbox().settingsFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("InitZoom=false\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("PNG\\Compression=9\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Jpeg\\Quality=90\n")) << text.toStdString();
    QFile log(TavnoLogger::logFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    for (const char* key : {"\"InitZoom\"", "\"FileOptions/PNG/Compression\"", "\"FileOptions/Jpeg/Quality\""})
        EXPECT_EQ(lines.count(QLatin1String(key)), 1) << key << "\n" << lines.toStdString();
}

} // namespace
