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
//   safe_save_child refused <target> <bytes> <call> <errno>
//       as save in the unnamed form, under a system-call filter that refuses the call with that
//       errno, as a sandbox's does: "tmpfile" (an open that makes an unnamed file), "linkat",
//       "fsync" (also fdatasync). Prints "unfiltered" where no filter can be set.

#include "core/files/SafeSaveFile.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif

// Refuses the call with `error` for the rest of the process; false where that cannot be done.
bool refuse(const std::string& call, int error)
{
    std::vector<sock_filter> f;
    const auto load = [&](std::uint32_t offset) { f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); };
    const sock_filter deny = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (std::uint32_t(error) & SECCOMP_RET_DATA));
    load(offsetof(seccomp_data, arch));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    load(offsetof(seccomp_data, nr));
    if (call == "tmpfile") {
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
        load(offsetof(seccomp_data, args) + 2 * sizeof(std::uint64_t));
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, std::uint32_t(O_TMPFILE & ~O_DIRECTORY), 0, 1));
        f.push_back(deny);
    } else {
        std::vector<long> numbers;
        if (call == "linkat")
            numbers = {SYS_linkat};
        else if (call == "fsync")
            numbers = {SYS_fsync, SYS_fdatasync};
        else
            return false;
        for (long nr : numbers) {
            f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(nr), 0, 1));
            f.push_back(deny);
        }
    }
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
    return kArch != 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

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
    if (mode == "refused" && argc >= 6 && !refuse(argv[4], std::atoi(argv[5]))) {
        std::printf("unfiltered\n");
        return 1;
    }
    if ((mode == "save" || mode == "refused") && argc >= 5) {
        SafeSaveFile::setUnnamedTemporariesAllowed(mode == "refused" || std::strcmp(argv[4], "named") != 0);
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
