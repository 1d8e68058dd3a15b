/*
 * Gives snapshots and snapshot lists their copying, and reaches a snapshot's active layers through
 * its document pointer, which may be null.
 */
#include "document/Snapshots.h"

#include "document/DocumentData.h"
#include "document/MetaData.h"

#include <utility>

namespace Tavno::Document {

SnapshotInfo::SnapshotInfo() = default;

SnapshotInfo::SnapshotInfo(const shared_ptr<DocumentData>& document, const QString& name)
    : document(document), name(name)
{
}

SnapshotInfo::SnapshotInfo(const SnapshotInfo& other) = default;
SnapshotInfo& SnapshotInfo::operator=(const SnapshotInfo& other) = default;
SnapshotInfo::~SnapshotInfo() = default;

const ActiveLayers& SnapshotInfo::ActiveLayers() const
{
    // Static, so the returned reference outlives the call.
    static const Document::ActiveLayers empty;
    return document ? document->GetActiveLayers() : empty;
}

void SnapshotInfo::SetActiveLayers(const Document::ActiveLayers& layers) const
{
    // Without a document the layers are dropped silently.
    if (document)
        document->rwActiveLayers() = layers;
}

snapshots_t::snapshots_t() = default;
snapshots_t::~snapshots_t() = default;
snapshots_t::snapshots_t(const snapshots_t& other) = default;
snapshots_t& snapshots_t::operator=(const snapshots_t& other) = default;

void snapshots_t::swap(snapshots_t& other)
{
    // The index moves along with its list, because it is a position in that very list.
    snapshots.swap(other.snapshots);
    std::swap(current, other.current);
}

} // namespace Tavno::Document
