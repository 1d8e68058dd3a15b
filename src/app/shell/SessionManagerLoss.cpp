#include "app/shell/SessionManagerLoss.h"

#include "app/base/TavnoLogger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>

namespace Tavno {

namespace {

// Qt's session client keeps watching a broken connection's socket, which then reads as ready for
// ever: the window's thread spun on it at full load. The first activation after the break turns
// that watch off.
class BrokenConnectionWatch : public QObject {
public:
    BrokenConnectionWatch(int socket, QObject* parent) : QObject(parent), m_Socket(socket) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::SockAct)
            return false;
        auto* notifier = qobject_cast<QSocketNotifier*>(watched);
        if (notifier == nullptr || notifier->socket() != m_Socket || notifier->type() != QSocketNotifier::Read)
            return false;
        notifier->setEnabled(false);
        deleteLater();
        return true;
    }

private:
    const int m_Socket;
};

// Returning marks the connection broken, and the program runs on without the session manager.
void ignoreBrokenConnection(IceConn connection)
{
    static bool noted = false;
    QCoreApplication* application = QCoreApplication::instance();
    if (noted || application == nullptr)
        return;
    noted = true;
    TavnoLogger::writeNote(QStringLiteral("The connection to the session manager was lost; the program runs on without it."));
    application->installEventFilter(new BrokenConnectionWatch(IceConnectionNumber(connection), application));
}

} // namespace

void keepRunningWhenSessionManagerGoes() { IceSetIOErrorHandler(ignoreBrokenConnection); }

} // namespace Tavno
