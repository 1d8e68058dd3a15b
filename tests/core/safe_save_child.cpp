// A process that saves through the one safe save for the tests that need a save of another
// process: one killed in the middle, or many at once with another process's. It reports facts;
// the tests judge them.
//
//   safe_save_child leave <target> <bytes>
//       opens a save of the target in the named form, writes that many bytes, prints
//       "ready <temporary file>" and waits for its end, which a kill brings.
//   safe_save_child loop <target> <count> <named|unnamed>
//       prints "ready", waits for a line on its input, saves the target that many times (each
//       time 16 KiB of this process's own bytes) and prints "failures=<n>", then the first
//       failure's text when there was one.
//   safe_save_child save <target> <bytes> <named|unnamed>
//       saves that many bytes 'n' in 64 KiB writes and prints "saved", or "failed <text>"; the
//       test that preloads the stop-point shim kills it on its way.

#include "core/files/SafeSaveFile.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

using Tavno::Files::SafeSaveFile;

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string mode = argv[1];
    const QString target = QFile::decodeName(argv[2]);
    if (mode == "leave") {
        SafeSaveFile file(target);
        file.setNamedTemporary(true);
        if (!file.open(QIODevice::WriteOnly)) {
            std::printf("failed %s\n", file.failureText().toUtf8().constData());
            return 1;
        }
        const QByteArray chunk(1 << 16, 'k');
        for (long left = std::atol(argv[3]); left > 0; left -= chunk.size())
            file.write(chunk.constData(), std::min<long>(left, chunk.size()));
        std::printf("ready %s\n", QFile::encodeName(file.temporaryFileName()).constData());
        std::fflush(stdout);
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        // Its input closed without a kill: as a kill would, it ends without a word to the save.
        std::fflush(stdout);
        ::_exit(0);
    }
    if (mode == "save" && argc >= 5) {
        SafeSaveFile::setUnnamedTemporariesAllowed(std::strcmp(argv[4], "named") != 0);
        SafeSaveFile file(target);
        bool ok = file.open(QIODevice::WriteOnly);
        const QByteArray chunk(1 << 16, 'n');
        for (long left = std::atol(argv[3]); ok && left > 0; left -= chunk.size())
            ok = file.write(chunk.constData(), std::min<long>(left, chunk.size())) >= 0;
        ok = ok && file.commit();
        if (ok)
            std::printf("saved\n");
        else
            std::printf("failed %s\n", file.failureText().toUtf8().constData());
        return ok ? 0 : 1;
    }
    if (mode == "loop" && argc >= 5) {
        SafeSaveFile::setUnnamedTemporariesAllowed(std::strcmp(argv[4], "named") != 0);
        const long count = std::atol(argv[3]);
        const QByteArray bytes = QByteArray::number(qint64(::getpid())).leftJustified(16 << 10, '.');
        std::printf("ready\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 1;
        long failures = 0;
        QString first;
        for (long i = 0; i < count; ++i) {
            SafeSaveFile file(target);
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
                continue;
            if (failures++ == 0)
                first = file.failureText();
        }
        std::printf("failures=%ld\n%s\n", failures, first.toUtf8().constData());
        return 0;
    }
    return 2;
}
