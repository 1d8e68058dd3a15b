/*
 * Defines the special members of the layer and snapshot records in one place, where the included
 * headers complete types that TavnoLayerStruct.h only declares.
 */
#include "formats/native/TavnoLayerStruct.h"

#include "colour/Profile.h"
#include "document/Adjustment.h"
#include "document/LayerEffect.h"
#include "document/MetaData.h"
#include "document/Selection.h"
#include "formats/native/SnapshotStruct.h"

namespace Tavno::Document::FileFormat {

PTavnoLayerStruct::PTavnoLayerStruct() : boost::shared_ptr<TavnoLayerStruct>(new TavnoLayerStruct) {}

// Takes ownership: the record must come from new and not belong to another handle, or it would be
// deleted twice.
PTavnoLayerStruct::PTavnoLayerStruct(TavnoLayerStruct* record) : boost::shared_ptr<TavnoLayerStruct>(record) {}

TavnoLayerStruct::TavnoLayerStruct() = default;

TavnoLayerStruct::~TavnoLayerStruct() = default;

SnapshotStruct::SnapshotStruct() = default;
SnapshotStruct::SnapshotStruct(const SnapshotStruct& other) = default;
SnapshotStruct& SnapshotStruct::operator=(const SnapshotStruct& other) = default;
SnapshotStruct::~SnapshotStruct() = default;

} // namespace Tavno::Document::FileFormat
