// Another running copy of the program as far as its settings store goes, for the tests of two
// copies sharing one store (the same folders through the environment). It reports facts; the
// tests judge them.
//
//   settings_child list <key> <value>...
//       stores the values as one list under the key in the program's store, writes the store
//       out and prints "done <status>", the store's status as a number (0: no error).
//   settings_child set <key> <value> [<key> <value>]...
//       stores each value as text under its key, then the same.
//   settings_child toggle <lock file>
//       prints "ready", then makes and removes the file over and over, as a store that writes
//       takes and gives up its lock, until a line comes on its input; then prints "stopped <n>",
//       n the times the file was made.

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "toggle") == 0) {
        std::printf("ready\n");
        std::fflush(stdout);
        long made = 0;
        pollfd input{0, POLLIN, 0};
        while (::poll(&input, 1, 0) == 0) {
            const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ++made;
                ::close(fd);
                ::unlink(argv[2]);
            }
        }
        std::printf("stopped %ld\n", made);
        std::fflush(stdout);
        return 0;
    }
    const bool list = argc >= 3 && std::strcmp(argv[1], "list") == 0;
    const bool pairs = argc >= 4 && argc % 2 == 0 && std::strcmp(argv[1], "set") == 0;
    if (!list && !pairs)
        return 2;
    QCoreApplication application(argc, argv);
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QStringLiteral("Mattecore"));
    if (list) {
        QStringList values;
        for (int i = 3; i < argc; ++i)
            values << QString::fromLocal8Bit(argv[i]);
        store.setValue(QString::fromLocal8Bit(argv[2]), values);
    } else {
        for (int i = 2; i + 1 < argc; i += 2)
            store.setValue(QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i + 1]));
    }
    store.sync();
    std::printf("done %d\n", int(store.status()));
    std::fflush(stdout);
    return 0;
}
