#pragma once

#include "Gate.h"

#include <QThread>
// Qt's signal spy: called on the emitting thread before any receiver of the signal.
#include <QtCore/private/qobject_p.h>

#include <atomic>

// Holds a thread inside the announcement of its end until the test lets it go: the thread no
// longer counts as running, and its finished signal has not yet reached any receiver (the
// window's queued end is not posted). One gate at a time.
class EndAnnouncementGate {
public:
    explicit EndAnnouncementGate(QThread* thread)
    {
        gate_.store(this);
        watched_.store(thread);
        qt_register_signal_spy_callbacks(&callbacks_);
    }
    ~EndAnnouncementGate()
    {
        watched_.store(nullptr);
        door_.open();
        qt_register_signal_spy_callbacks(nullptr);
        // Every thread that may have seen this gate has left the callback before it goes.
        while (inside_.load())
            QThread::yieldCurrentThread();
        gate_.store(nullptr);
    }
    bool held() const { return held_.load(); }
    void open() { door_.open(); }

private:
    static void signalBegins(QObject* caller, int, void**)
    {
        if (QThread::currentThread() != caller)
            return;
        inside_.fetch_add(1);
        QThread* const watched = watched_.load();
        // The thread's own signal while it is finishing: only finished is emitted then.
        if (watched && caller == watched && watched->isFinished()) {
            EndAnnouncementGate* gate = gate_.load();
            if (!gate->held_.exchange(true))
                gate->door_.wait();
        }
        inside_.fetch_sub(1);
    }

    static inline std::atomic<EndAnnouncementGate*> gate_{nullptr};
    static inline std::atomic<QThread*> watched_{nullptr};
    static inline std::atomic<int> inside_{0};
    // Static: a signal under way keeps the set it found for its whole emission (a blocking
    // queued one until the receiver has run) and reads it again at its end, after the gate
    // that registered it may have gone.
    static inline QSignalSpyCallbackSet callbacks_{&EndAnnouncementGate::signalBegins, nullptr, nullptr, nullptr};
    TestSupport::Gate door_;
    std::atomic<bool> held_{false};
};
