// Another running copy of the program as far as its settings store goes, for the tests of two
// copies sharing one store (the same folders through the environment). It reports facts; the
// tests judge them.
//
//   settings_child list <key> <value>...
//       stores the values as one list under the key in the program's store, writes the store
//       out and prints "done <status>", the store's status as a number (0: no error).

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], "list") != 0)
        return 2;
    QCoreApplication application(argc, argv);
    QStringList values;
    for (int i = 3; i < argc; ++i)
        values << QString::fromLocal8Bit(argv[i]);
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QStringLiteral("Mattecore"));
    store.setValue(QString::fromLocal8Bit(argv[2]), values);
    store.sync();
    std::printf("done %d\n", int(store.status()));
    std::fflush(stdout);
    return 0;
}
