#pragma once

#include <QByteArray>
#include <QProcess>

// Child processes that do one change at the same moment: each writes "ready", waits for a "go"
// line on its input, does its work and writes "done".
namespace TestSupport {

// The child's next line without its end; empty when it ends or says nothing for two minutes.
inline QByteArray nextLine(QProcess& child)
{
    while (!child.canReadLine())
        if (!child.waitForReadyRead(120000))
            return QByteArray();
    return child.readLine().trimmed();
}

// Every child is let go before any is waited for. False when one did not take its line.
template <class Children>
bool letGoTogether(Children& children)
{
    for (QProcess& child : children)
        child.write("go\n");
    for (QProcess& child : children)
        if (!child.waitForBytesWritten(60000))
            return false;
    return true;
}

} // namespace TestSupport
