#pragma once

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/pixel/PixelPlane.h"
#include "document/ArtisticLayer.h"
#include "document/ScriptablePtr.h"
#include "document/TextLayer.h"
#include "formats/native/TagId.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Tavno::Document {
class Adjustment;
class LayerEffect;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

struct TavnoLayerStruct;
// The shared handle of a record; a default handle holds a new record with the defaults.
class PTavnoLayerStruct : public boost::shared_ptr<TavnoLayerStruct> {
public:
    PTavnoLayerStruct();
    explicit PTavnoLayerStruct(TavnoLayerStruct* record);
};

// One layer as the native writer stores it, and as the reader finds it in a header: counted
// references to the document's own data (no pixels are copied), so the records show the state
// as it was when they were built.
struct TavnoLayerStruct {
    TavnoLayerStruct();
    ~TavnoLayerStruct();

    std::uint32_t id = 0;
    QString name;
    std::uint32_t tag = TAG_RasterLayer;
    std::uint32_t state = 1;
    std::uint32_t locks = 0;
    Tavno::Detail::PointT<int> offset;
    Tavno::Detail::PointT<int> maskOffset;
    Tavno::DataStorage::ChannelSet blendChannels;
    std::uint32_t blendMode = 2;
    float opacity = 1.0f;
    std::uint8_t blendIf[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    Tavno::DataStorage::PixelPlane::ptr_t rasterPlane;
    Tavno::Document::shared_ptr<Tavno::Document::Adjustment> adjustment;
    // An artistic layer's description (its rendered plane is not stored).
    Tavno::Document::ArtisticLayer::HolderPtr artistic;
    // A text layer's text and settings (its rendered plane is not stored).
    Tavno::Document::TextLayer::HolderPtr text;
    bool active = false;
    Tavno::DataStorage::DataChannel::shared_ptr_t mask;
    // A group's children in the order they are written: the last of the group's list first.
    std::vector<PTavnoLayerStruct> children;
    std::vector<Tavno::Document::shared_ptr<Tavno::Document::LayerEffect>> effects;
};

} // namespace Tavno::Document::FileFormat
