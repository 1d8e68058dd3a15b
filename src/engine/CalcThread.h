#pragma once

#include "core/progress/ProgressData.h"
#include "engine/common/ICalcThread.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace Tavno {
class DataUtils;
}

// The thread of a masking run (mode 1) or of the Lab working plane (mode 2), built once over
// the data provider and reused for every run. The GUI thread sets mode, resets progress and
// starts it; after the queued finished() it reads result (stored last by the run, with
// release: a reader of result sees everything the run wrote) and isCancel().
//
// Messages: engine code on this thread calls MsgCritical (MsgBox, MsgBoxAsk), which hands the
// message to this object, emitting errorMsg on the GUI thread (the object's own), and polls
// every 50 ms until the receiver has called errorReply, or until the cancel flag is set (a
// window that closes does not answer). The receiver is connected with a queued connection;
// the GUI thread must keep processing events while a run goes on: the message and the run's
// edits of the work space (blocking calls) reach the GUI thread through its event loop.
class CalcThread : public QThread, public Tavno::ICalcThread {
    Q_OBJECT

public:
    explicit CalcThread(Tavno::DataUtils* dataUtils);
    // Precondition: the thread is not running (cancelAndWait ends it).
    ~CalcThread() override;

    // Modal question forms; the engine shows only critical messages.
    int MsgCritical(const QString& errorStr, const QString& title) override;
    int MsgBox(const QString& errorStr, const QString& title);
    int MsgBoxAsk(const QString& errorStr, const QString& title);

    Tavno::DataStorage::ProgressData& progressData() override { return progress; }
    const Tavno::DataStorage::ProgressData& progressData() const override { return progress; }

    // Sets the cancel flag and waits for the thread's end while processing the GUI thread's
    // events, so that a run waiting for a reply or a work-space call can end. GUI thread.
    void cancelAndWait();

    Tavno::DataUtils* const dataUtils; // not owned
    // 1 masking run, 2 Lab working plane, anything else nothing.
    std::atomic<int> mode{0};
    // The last answer (a standard message-box button code); -1 before any.
    std::atomic<int> replyCode{-1};
    std::atomic<bool> waitingReply{false};
    Tavno::DataStorage::ProgressData progress;
    // Outcome of the last run; cleared when a run starts.
    std::atomic<bool> result{false};

signals:
    void errorMsg(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk);

public slots:
    // Stores the answer, then releases the waiting thread.
    void errorReply(int replyCode);

protected:
    // The masking run or the Lab working plane (MaskingRun.cpp).
    void run() override;

private:
    class Postbox;

    void announceEnd();
    int handshake(const QString& text, const QString& title, bool waitReply, bool isAsk, int unanswered);
    // Emits errorMsg for each message the worker has handed over (GUI thread).
    void deliverMessages();
    bool maskingRun();

    QMetaObject::Connection endConnection;
    const std::unique_ptr<Postbox> postbox;
};
