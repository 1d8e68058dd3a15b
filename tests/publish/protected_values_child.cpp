// Another running copy of the program as far as its protected values go, for the tests of two
// copies storing them at once. It reports facts; the tests judge them.
//
//   protected_values_child <settings file> <key prefix> <count>
//       prints "ready", waits for a line on its input, then stores that many protected values
//       ("<prefix><i>" = "value-<prefix><i>", group "Probe") beside the settings file and prints
//       "done".

#include "publish/ProtectedValues.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    // No session bus: the values go to the file, as where no keyring answers.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    QCoreApplication application(argc, argv);
    QSettings store(QFile::decodeName(argv[1]), QSettings::IniFormat);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QString::number(i);
        Tavno::Publish::ProtectedValues::Put(store, QStringLiteral("Probe"), key, QStringLiteral("value-") + key);
    }
    store.sync();
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
