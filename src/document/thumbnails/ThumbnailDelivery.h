#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

namespace Tavno::Document::Detail {

// Hands a finished thumbnail job from the worker's blocking signal to the owner's slot on
// the owner's thread. It exists for the thread sanitizer: the hand-over in both directions
// runs inside Qt, where it cannot be seen, so the relay announces it on its own address as
// the call arrives and as it returns (the worker announces its side on the same address).
class ThumbnailDelivery : public QObject {
    Q_OBJECT

public:
    // What the worker hands over: it writes these before its blocking signal, and the relay
    // reads them, rather than the signal's arguments, which Qt passes by address through
    // code the sanitizer cannot follow.
    struct Handover {
        int tag = 0;
        const void* job = nullptr;
    };

    // slot: a method of receiver taking (int, const void*).
    ThumbnailDelivery(QObject* receiver, const QMetaMethod& slot, const Handover* handover);
    ~ThumbnailDelivery() override;

public slots:
    void Deliver();

protected:
    // The delivery's arguments are read before Deliver runs: the hand-over is announced here.
    bool event(QEvent* e) override;

private:
    QPointer<QObject> receiver_;
    QMetaMethod slot_;
    const Handover* handover_;
};

} // namespace Tavno::Document::Detail
