#include "engine/CalcThread.h"

#include "core/base/Locking.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// A message on its way from the worker to the thread object on the GUI thread.
class MessageEvent : public QEvent {
public:
    MessageEvent(const QString& t, const QString& ti, bool w, bool a)
        : QEvent(eventType()), text(t), title(ti), waitReply(w), isAsk(a)
    {
    }
    static QEvent::Type eventType()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    QString text;
    QString title;
    bool waitReply;
    bool isAsk;
};

} // namespace

CalcThread::CalcThread(Tavno::DataUtils* utils) : QThread(nullptr), dataUtils(utils) {}

void CalcThread::announceEnd()
{
    // Called on the worker at the start of a run: the last receiver of finished() there tells
    // the thread sanitizer that the run, and Qt's emission of finished() with it, happens
    // before whatever the owner does once it has waited (Qt's threads are never joined, and
    // their end is otherwise invisible to it).
    endConnection_ = connect(
        this, &QThread::finished, this,
        [this] {
            disconnect(endConnection_);
            Tavno::tsanRelease(this);
        },
        Qt::DirectConnection);
}

CalcThread::~CalcThread()
{
    Tavno::tsanAcquire(this);
}

int CalcThread::handshake(const QString& text, const QString& title, bool waitReply, bool isAsk, int unanswered)
{
    // The code the worker gets when the wait ends without an answer.
    replyCode.store(unanswered, std::memory_order_relaxed);
    waitingReply.store(true, std::memory_order_release);
    // errorMsg is emitted by this object on the GUI thread (event()): Qt's event queue, which
    // carries the message there, is invisible to the thread sanitizer, and signal arguments
    // made on this thread would be read there without a visible hand-over.
    auto* message = new MessageEvent(text, title, waitReply, isAsk);
    Tavno::tsanRelease(this);
    QCoreApplication::postEvent(this, message);
    while (waitingReply.load(std::memory_order_acquire) && !isCancel())
        QThread::msleep(50);
    return replyCode.load(std::memory_order_acquire);
}

int CalcThread::MsgCritical(const QString& errorStr, const QString& title)
{
    return handshake(errorStr, title, false, false, 0x4000);
}

int CalcThread::MsgBox(const QString& errorStr, const QString& title)
{
    return handshake(errorStr, title, true, false, 0x10000);
}

int CalcThread::MsgBoxAsk(const QString& errorStr, const QString& title)
{
    return handshake(errorStr, title, true, true, 0x400000);
}

bool CalcThread::event(QEvent* e)
{
    // Before anything of the event is read: it may have been made by the worker.
    Tavno::tsanAcquire(this);
    if (e->type() != MessageEvent::eventType())
        return QThread::event(e);
    const auto* m = static_cast<const MessageEvent*>(e);
    emit errorMsg(this, m->text, m->title, m->waitReply, m->isAsk);
    return true;
}

void CalcThread::errorReply(int code)
{
    // The answer first: a worker that sees the flag cleared reads it.
    replyCode.store(code, std::memory_order_relaxed);
    waitingReply.store(false, std::memory_order_release);
}

void CalcThread::cancelAndWait()
{
    progress.cancel();
    while (!wait(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Tavno::tsanAcquire(this);
}
