#pragma once

// A folder in place of /sys/fs/cgroup with the given files under it, and a /proc/self/cgroup
// of its own, for the readers of the limits control groups set.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class ControlGroupFiles {
public:
    // Each file by its path under the root, with its text; `self` is the process's group list.
    ControlGroupFiles(const std::vector<std::pair<const char*, const char*>>& files, const char* self)
    {
        for (const auto& [name, text] : files)
            write(dir_.path() + QString::fromLatin1(name), text);
        write(dir_.path() + QStringLiteral("/self"), self);
    }

    std::string root() const { return dir_.path().toStdString(); }
    std::string self() const { return (dir_.path() + QStringLiteral("/self")).toStdString(); }

private:
    static void write(const QString& path, const char* text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir_;
};

} // namespace TestSupport
