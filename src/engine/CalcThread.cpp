#include "engine/CalcThread.h"

#include "core/base/Locking.h"

#include <QCoreApplication>

CalcThread::CalcThread(Tavno::DataUtils* utils) : QThread(nullptr), dataUtils(utils) {}

CalcThread::~CalcThread() = default;

int CalcThread::handshake(const QString& text, const QString& title, bool waitReply, bool isAsk, int unanswered)
{
    // The code the worker gets when the wait ends without an answer.
    replyCode.store(unanswered, std::memory_order_relaxed);
    waitingReply.store(true, std::memory_order_release);
    // The event queue that carries the strings is invisible to the thread sanitizer.
    Tavno::tsanRelease(this);
    emit errorMsg(this, text, title, waitReply, isAsk);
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
    // Pairs with the run's last store.
    (void)result.load(std::memory_order_acquire);
}
