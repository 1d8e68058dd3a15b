// The program as a user of a Wayland desktop starts it: natively on the compositor (Weston's
// headless back end, started by the test in a runtime folder of its own). When the compositor
// ends under it, the program ends at once, without a hang, and its log says why, as it does
// when the X server goes.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Upper bounds for a loaded machine; what the test waits for is the compositor's socket, the
// program's first note and its end.
constexpr int kStartMs = 180000;

// Waits, between short waits for `process` to end, until `ready` holds; false when the process
// ended or the bound passed first.
template <class Ready>
bool waitUntil(QProcess& process, Ready ready)
{
    QDeadlineTimer deadline(kStartMs);
    while (!ready()) {
        if (deadline.hasExpired() || process.state() != QProcess::Running || process.waitForFinished(50))
            return ready();
    }
    return true;
}

QByteArray readAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ProgramOnWayland, the_compositors_end_ends_the_program_with_a_note_in_its_log)
{
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    for (const char* folder : {"home", "data", "config", "cache", "runtime"})
        ASSERT_TRUE(QDir().mkpath(sandbox.filePath(QLatin1String(folder))));
    const QString runtime = sandbox.filePath(QStringLiteral("runtime"));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);

    QProcess compositor;
    QProcessEnvironment compositorEnvironment = QProcessEnvironment::systemEnvironment();
    compositorEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    compositor.setProcessEnvironment(compositorEnvironment);
    compositor.setProcessChannelMode(QProcess::MergedChannels);
    compositor.start(QStringLiteral("weston"),
                     {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=wayland-test"),
                      QStringLiteral("--idle-time=0"), QStringLiteral("--no-config"),
                      QStringLiteral("--width=1600"), QStringLiteral("--height=1000")});
    ASSERT_TRUE(compositor.waitForStarted(kStartMs)) << "weston is missing: scripts/setup.sh installs it";
    const QString socket = runtime + QStringLiteral("/wayland-test");
    ASSERT_TRUE(waitUntil(compositor, [&] { return QFileInfo(socket).exists(); }))
        << compositor.readAll().toStdString();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), sandbox.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), sandbox.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), sandbox.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-test"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.remove(QStringLiteral("DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MATTECORE_EXECUTABLE), QStringList());
    ASSERT_TRUE(program.waitForStarted(kStartMs));
    // The note of the missing crash reporter comes once the application, and with it the
    // connection to the compositor, exists.
    const QString log = sandbox.filePath(QStringLiteral("data/TAVNO/Logs/Tavno_1.log"));
    ASSERT_TRUE(waitUntil(program, [&] { return readAll(log).contains(" N: No crash reporter"); }))
        << program.readAllStandardError().toStdString();

    compositor.terminate();
    ASSERT_TRUE(compositor.waitForFinished(kStartMs));
    ASSERT_TRUE(program.waitForFinished(kStartMs)) << "the program outlives its compositor";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QByteArray lines = readAll(log);
    EXPECT_TRUE(lines.contains("\n N: The Wayland connection broke")) << lines.toStdString();
    EXPECT_FALSE(lines.contains(" F: ")) << lines.toStdString();
}

} // namespace
