#include "engine/CalcThread.h"

#include "core/base/Locking.h"

#include <QCoreApplication>
#include <QMutex>

#include <deque>

// The messages on their way from the worker to the GUI thread. The worker queues a message
// under the lock and signals; the queued receiver takes it under the lock on the GUI thread.
// Nothing the worker made travels inside the event Qt posts, so the first reader of the
// message's data is the receiver, after the lock: an application event filter that looks at
// every event before its receiver (the main window has one) never reads worker-made memory,
// which Qt's uninstrumented event queue would hand over unseen by the thread sanitizer.
class CalcThread::Postbox : public QObject {
    Q_OBJECT

public:
    struct Message {
        QString text;
        QString title;
        bool waitReply;
        bool isAsk;
    };
    QMutex mutex;
    std::deque<Message> messages;

signals:
    void posted();
};

CalcThread::CalcThread(Tavno::DataUtils* utils)
    : QThread(nullptr), dataUtils(utils), postbox(std::make_unique<Postbox>())
{
    connect(postbox.get(), &Postbox::posted, this, &CalcThread::deliverMessages, Qt::QueuedConnection);
}

void CalcThread::announceEnd()
{
    // Called on the worker at the start of a run: the last receiver of finished() there tells
    // the thread sanitizer that the run, and Qt's emission of finished() with it, happens
    // before whatever the owner does once it has waited (Qt's threads are never joined, and
    // their end is otherwise invisible to it).
    endConnection = connect(
        this, &QThread::finished, this,
        [this] {
            disconnect(endConnection);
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
    {
        Tavno::MutexLocker lock(&postbox->mutex);
        postbox->messages.push_back({text, title, waitReply, isAsk});
    }
    emit postbox->posted();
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

void CalcThread::deliverMessages()
{
    for (;;) {
        Postbox::Message m;
        {
            Tavno::MutexLocker lock(&postbox->mutex);
            if (postbox->messages.empty())
                return;
            m = std::move(postbox->messages.front());
            postbox->messages.pop_front();
        }
        emit errorMsg(this, m.text, m.title, m.waitReply, m.isAsk);
    }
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

#include "CalcThread.moc"
