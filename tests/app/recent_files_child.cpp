// Another running copy of the program as far as its list of recent files goes, for the tests of
// two copies changing the list at once. It reports facts; the tests judge them.
//
//   recent_files_child <settings file> add|remove <path>...
//       prints "ready", waits for a line on its input, then records each path as opened (add)
//       or takes each out of the list (remove), one change after another, in the store at the
//       settings file, and prints "done".

#include "app/RecentFilesCheck.h"
#include "app/RecentFilesStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[2], "add") != 0 && std::strcmp(argv[2], "remove") != 0))
        return 2;
    const bool add = std::strcmp(argv[2], "add") == 0;
    QCoreApplication application(argc, argv);
    QSettings store(QFile::decodeName(argv[1]), QSettings::IniFormat);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    for (int i = 3; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        if (add)
            RecentFilesStore::add(store, path, RecentFilesCheck::isListableFile(path));
        else
            RecentFilesStore::remove(store, {path});
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
