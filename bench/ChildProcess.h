#pragma once

// Running a benchmark's subject as a child process, so that each subject has its own peak
// memory: its wall time, the kernel's peak resident size of the child, and what it printed.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace BenchChild {

struct Outcome {
    bool ok = false;
    double wallMs = 0.0;
    double peakMiB = 0.0;
    QString output; // what the process printed
};

// Runs a program with its standard output and error in a file.
inline Outcome run(const QString& program, const QStringList& arguments, const QString& log)
{
    Outcome o;
    std::vector<std::string> storage;
    storage.push_back(program.toStdString());
    for (const QString& a : arguments)
        storage.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logPath = log.toStdString();
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return o;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    o.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    o.peakMiB = double(usage.ru_maxrss) / 1024.0;
    o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile file(log);
    if (file.open(QIODevice::ReadOnly))
        o.output = QString::fromLocal8Bit(file.readAll());
    return o;
}

// A peer's own resident peak in MiB, run under /usr/bin/time, or -1 when it failed. Not through
// run(): a child spawned from a large benchmark process is counted from that process's peak.
inline double peakUnderTime(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/time"),
            QStringList{QStringLiteral("-f"), QStringLiteral("peak %M")} + QStringList{program} + arguments);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1.0;
    const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.last();
    return last.startsWith("peak ") ? last.mid(5).toDouble() / 1024.0 : -1.0;
}

// The value of a printed line "  <name>   123.4 ms", or -1.
inline double stageMs(const QString& output, const QString& name)
{
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.startsWith(name))
            continue;
        const QStringList parts = t.mid(name.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 2 && parts[1] == QLatin1String("ms"))
            return parts[0].toDouble();
    }
    return -1.0;
}

} // namespace BenchChild
