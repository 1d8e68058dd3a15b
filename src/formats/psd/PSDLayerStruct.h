#pragma once

#include "core/datachannel/DataChannel.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "formats/MetaDataNodes.h"

#include <QString>

#include <cstdint>
#include <set>
#include <vector>

namespace Tavno::Document::FileFormat {

// One pair of Blend If ranges: source black low, black high, white low, white high, then the
// same four of the destination. The default is the full range on both sides.
struct BlendingRanges {
    std::uint8_t source[4] = {0, 0, 255, 255};
    std::uint8_t destination[4] = {0, 0, 255, 255};
};

// One channel of a layer record. id is the file's channel number (-1 transparency, -2 user
// mask, 0, 1, 2, ... colours); channel the system's channel id it stands for.
struct ChannelStruct {
    std::int16_t id = 0;
    std::uint32_t channel = 0;
    // Bytes in the file, compression word included; 2 for a channel without data.
    std::uint64_t length = 0;
    Tavno::DataStorage::DataChannel::shared_ptr_t data;
};

// One entry of a text layer's font list; the index takes no part in equality.
struct PSDFont {
    int index = 0;
    QString postScriptName;
    int syntheticStyle = 0;
    bool operator==(const PSDFont& o) const
    {
        return postScriptName == o.postScriptName && syntheticStyle == o.syntheticStyle;
    }
    bool operator!=(const PSDFont& o) const { return !(*this == o); }
};

// One layer record of a PSD or PSB file in memory. Copies share the name, the channels' pixel
// data (copied on first write) and the text container; the vectors and the set are copied.
struct PSDLayerStruct {
    std::uint32_t layerId = 0;
    QString name;
    // 1 position, 2 pixels, 4 transparency, 16 everything.
    std::uint32_t lockFlags = 0;
    // 1 visible, 2 mask linked.
    std::uint32_t stateFlags = 0;
    Tavno::Detail::RectT<int> rect{0, 0, 0, 0};
    // Where the layer's contents lie in the document.
    Tavno::Detail::PointT<int> offset{0, 0};
    // A LayerCombiner mode; 2 is Normal.
    std::uint32_t blendMode = 2;
    float opacity = 1.0f;
    BlendingRanges compositeRange;
    std::uint8_t clipping = 0;
    std::uint8_t flags = 0;
    std::vector<ChannelStruct> channels;
    std::vector<BlendingRanges> channelRanges = std::vector<BlendingRanges>(4);
    std::set<std::uint32_t> blendRestrictions;
    Tavno::Detail::RectT<int> maskRect{0, 0, 0, 0};
    std::uint8_t maskDefaultColor = 0;
    std::uint8_t maskFlags = 0;
    std::uint32_t nameSource = 0;
    std::uint32_t sectionType = 0;
    std::uint32_t adjustmentKey = 0;
    PContainerNode textContainer;

    // The first channel entry of the user mask (system channel Mask), or null.
    const ChannelStruct* userMask() const
    {
        for (const ChannelStruct& c : channels)
            if (c.channel == 14)
                return &c;
        return nullptr;
    }
};

} // namespace Tavno::Document::FileFormat
