/*
 * Passes a finished job on to the receiver's slot by a direct call, so the slot has returned
 * before Deliver does.
 */
#include "document/thumbnails/ThumbnailDelivery.h"

#include "core/base/Locking.h"

#include <QEvent>

namespace Tavno::Document::Detail {

ThumbnailDelivery::ThumbnailDelivery(QObject* receiver, const QMetaMethod& slot, const Handover* handover)
    : QObject(nullptr), receiver_(receiver), slot_(slot), handover_(handover)
{
}

ThumbnailDelivery::~ThumbnailDelivery() = default;

bool ThumbnailDelivery::event(QEvent* e)
{
    if (e->type() == QEvent::MetaCall)
        tsanAcquire(this);
    return QObject::event(e);
}

void ThumbnailDelivery::Deliver()
{
    tsanAcquire(this);
    const int tag = handover_->tag;
    const void* job = handover_->job;
    // The QPointer turns null once the receiver is destroyed, and an unresolved slot is invalid;
    // either way the job is dropped quietly.
    if (receiver_ && slot_.isValid())
        slot_.invoke(receiver_.data(), Qt::DirectConnection, Q_ARG(int, tag), Q_ARG(const void*, job));
    tsanRelease(this);
}

} // namespace Tavno::Document::Detail
