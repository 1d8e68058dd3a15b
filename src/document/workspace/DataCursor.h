#pragma once

#include "core/channels/ChannelSet.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/ScriptablePtr.h"

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document {

class WorkSpace;

// Where copied data comes from: the work space (not owned; cleared when that work space
// replaces its documents or goes), the state taken, the selection that limits it (0 none),
// the channels and the active layers.
struct DataCursor {
    DataCursor();
    DataCursor(const WorkSpace* workspace, const shared_ptr<DocumentData>& document, unsigned selection,
               const Tavno::DataStorage::ChannelSet& channels, const ActiveLayers& activeLayers);
    DataCursor(const DataCursor& other);
    DataCursor& operator=(const DataCursor& other);
    ~DataCursor();

    // The named data as one plane (cut to the selection's bounds when there is one), as of
    // the state held. False, the plane untouched, when there is nothing to compute: effects
    // named, none of colour, Selection, Mask or Alpha wanted, or Mask without a masked layer.
    bool Calculate(Tavno::DataStorage::PixelPlane& plane) const;

    const WorkSpace* workspace = nullptr;
    shared_ptr<DocumentData> document;
    unsigned selection = 0;
    Tavno::DataStorage::ChannelSet channels;
    ActiveLayers activeLayers;
};

} // namespace Tavno::Document
