#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace ShellTest {

// Collects what the process writes to standard error (file descriptor 2) while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        m_File.open();
        std::fflush(stderr);
        m_Saved = ::dup(2);
        ::dup2(m_File.handle(), 2);
    }
    ~StderrCapture() { restore(); }

    // Stops capturing and returns everything written.
    QByteArray text()
    {
        restore();
        QFile file(m_File.fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    void restore()
    {
        if (m_Saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_Saved, 2);
        ::close(m_Saved);
        m_Saved = -1;
    }

    QTemporaryFile m_File;
    int m_Saved = -1;
};

} // namespace ShellTest
