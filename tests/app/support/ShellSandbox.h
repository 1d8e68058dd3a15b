#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace ShellTest {

// A temporary home with its own XDG data and configuration folders, made the process's
// environment: the shell's settings store, logs and folders land there. Qt keeps the
// configuration folder it saw first for the whole process, so every sandbox of a process uses
// the same folders, emptied when a sandbox is made.
class ShellSandbox {
public:
    ShellSandbox()
    {
        static std::unique_ptr<QTemporaryDir> root = [] {
            auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mattecore-shell-XXXXXX"));
            return dir;
        }();
        m_Root = root->path();
        for (const char* sub : {"home", "data", "config"}) {
            QDir(m_Root + QLatin1Char('/') + QLatin1String(sub)).removeRecursively();
            QDir().mkpath(m_Root + QLatin1Char('/') + QLatin1String(sub));
        }
        ::setenv("HOME", QFile::encodeName(home()).constData(), 1);
        ::setenv("XDG_DATA_HOME", QFile::encodeName(dataHome()).constData(), 1);
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()).constData(), 1);
    }

    QString home() const { return m_Root + QStringLiteral("/home"); }
    QString dataHome() const { return m_Root + QStringLiteral("/data"); }
    QString configHome() const { return m_Root + QStringLiteral("/config"); }
    // Where the program must keep its logs and its settings, as the Linux conventions say.
    QString logFolder() const { return dataHome() + QStringLiteral("/TAVNO/Logs"); }
    QString settingsFile() const { return configHome() + QStringLiteral("/TAVNO/Mattecore.conf"); }
    QString root() const { return m_Root; }

private:
    QString m_Root;
};

} // namespace ShellTest
