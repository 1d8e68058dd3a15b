// Another running copy of the program as far as its settings store goes, for the tests of two
// copies sharing one store (the same folders through the environment). It reports facts; the
// tests judge them.
//
//   settings_child list <key> <value>...
//       stores the values as one list under the key in the program's store, writes the store
//       out and prints "done <status>", the store's status as a number (0: no error).
//   settings_child set <key> <value> [<key> <value>]...
//       stores each value as text under its key, then the same.

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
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
