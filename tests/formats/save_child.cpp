// The saving child of the save tests: a process of its own that a test can kill in the middle of
// a save, or that sees a small disk of its own. It reports facts; the tests judge them.
//
//   save_child save <target> <type> <width> <height> <seed> <unnamed|named>
//       saves a noise picture through the registry; prints "saved" or "failed: <message>".
//   save_child full-disk <folder> <type>
//       puts a 5 MiB file system on the folder (in a mount namespace of its own), saves a small
//       picture as t.<type>, then one too large for the disk over it, then a small one as
//       u.<type>; prints what each step left.

#include "SafeSaveTestSupport.h"

#include "colour/ProcessingCMM.h"
#include "core/files/SafeSaveFile.h"

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace SafeSaveTest;

namespace {

bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// Must run while the process has one thread: a user namespace is refused to a threaded one.
bool mountSmallDisk(const char* folder)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    // Nothing mounted here reaches the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    return ::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=5m") == 0;
}

void report(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "full-disk" && (argc < 4 || !mountSmallDisk(argv[2]))) {
        std::printf("mounted=0 (%s)\n", std::strerror(errno));
        return 3;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    Tavno::CMM::initPixelColourManagement();
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);

    if (mode == "save" && argc >= 8) {
        const QString target = QString::fromLocal8Bit(argv[2]);
        const QString type = QString::fromLatin1(argv[3]);
        Tavno::Files::SafeSaveFile::setUnnamedTemporariesAllowed(std::strcmp(argv[7], "named") != 0);
        const DS::PixelPlane plane = noisePlane(std::atoi(argv[4]), std::atoi(argv[5]), unsigned(std::atoi(argv[6])));
        std::printf("started\n");
        std::fflush(stdout);
        if (saveThroughRegistry(registry, target, plane, type)) {
            std::printf("saved\n");
            return 0;
        }
        report("failed", registry.LastError());
        return 1;
    }
    if (mode == "full-disk") {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        const QString type = QString::fromLatin1(argv[3]);
        const QString target = folder + QStringLiteral("/t.") + type;
        report("mounted", QStringLiteral("1"));
        report("first", saveThroughRegistry(registry, target, noisePlane(40, 30, 1)) ? QStringLiteral("saved")
                                                                                       : registry.LastError());
        const QByteArray old = bytesOf(target);
        // Incompressible and larger than the disk in every format.
        const bool large = saveThroughRegistry(registry, target, noisePlane(3000, 2000, 2));
        report("large", large ? QStringLiteral("saved") : registry.LastError());
        report("old_kept", bytesOf(target) == old ? QStringLiteral("1") : QStringLiteral("0"));
        report("entries_after_large", entriesOf(folder).join(QLatin1Char('|')));
        const bool other = saveThroughRegistry(registry, folder + QStringLiteral("/u.") + type, noisePlane(40, 30, 3));
        report("other", other ? QStringLiteral("saved") : registry.LastError());
        report("entries_at_end", entriesOf(folder).join(QLatin1Char('|')));
        return 0;
    }
    return 2;
}
