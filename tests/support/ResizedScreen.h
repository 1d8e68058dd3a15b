#pragma once

// The test's own X screen given another size while the program runs, as when a monitor is
// unplugged or its resolution changed: through xrandr, with a mode of that size made first (Xvfb
// lists only the size it started with). Returns once Qt's screen has the new size; false when
// xrandr is missing or refused the size.

#include "WaitFor.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>

namespace TestSupport {

inline bool runXrandr(const QStringList& arguments)
{
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), arguments);
    return xrandr.waitForFinished(kWaitMs) && xrandr.exitStatus() == QProcess::NormalExit &&
           xrandr.exitCode() == 0;
}

inline bool resizeScreen(const QSize& size)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QString mode = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const QString output = screen->name();
    // A mode made by an earlier call stays: then only its making fails.
    runXrandr({QStringLiteral("--newmode"), mode, QStringLiteral("0"), QString::number(size.width()),
               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QString::number(size.height()),
               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    runXrandr({QStringLiteral("--addmode"), output, mode});
    if (!runXrandr({QStringLiteral("--output"), output, QStringLiteral("--mode"), mode}))
        return false;
    return waitUntil([&] { return screen->geometry().size() == size; });
}

} // namespace TestSupport
