// Another run of the program as far as its log goes, for the tests of two runs sharing one log
// folder. It reports facts; the tests judge them.
//
//   log_run_child <folder>
//       sets its log up in the folder, prints "log <path>", waits for a line on its input, then
//       writes one critical message to its log, prints "done" and ends.

#include "app/base/TavnoLogger.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QString path = TavnoLogger::setupLogFile(QFile::decodeName(argv[1]));
    std::printf("log %s\n", QFile::encodeName(path).constData());
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    TavnoLogger::tavnoMessageOutput(QtCriticalMsg, QStringLiteral("the other run is still here"));
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
