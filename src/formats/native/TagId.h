#pragma once

// The block tags of the native layered format and the entry predicate the readers search
// tables with. The values are stored in files: keep them.

#include <cstdint>

namespace Tavno::Document::FileFormat {

enum TAGID : std::uint32_t {
    TAG_DataChannelOld = 0x000002,
    TAG_Profile = 0x000003,
    TAG_MetaDataValue = 0x000004,
    TAG_LayerMaskOld = 0x000005,
    TAG_TextLayerText = 0x000007,
    TAG_TextLayerFont = 0x000008,
    TAG_ArtisticPlane = 0x000009,
    TAG_ArtisticChannel1Old = 0x00000A,
    TAG_ArtisticChannel2Old = 0x00000B,
    TAG_ArtisticChannel3Old = 0x00000C,
    TAG_TilesOld = 0x00000D,
    TAG_EffectColorOverlay = 0x00000E,
    TAG_EffectColorStroke = 0x00000F,
    TAG_EffectDropShadow = 0x000010,
    TAG_EffectBevel = 0x000011,
    TAG_EffectEmboss = 0x000012,
    TAG_EffectScarf = 0x000013,
    TAG_EffectInnerGlow = 0x000014,
    TAG_EffectInnerShadow = 0x000015,
    TAG_EffectOuterGlow = 0x000016,
    TAG_EffectPerspectiveShadow = 0x000017,
    TAG_EffectSatin = 0x000018,
    TAG_DataChannel = 0x000019,
    TAG_LayerMask = 0x00001A,
    TAG_ArtisticChannel1 = 0x00001B,
    TAG_ArtisticChannel2 = 0x00001C,
    TAG_ArtisticChannel3 = 0x00001D,
    TAG_Tiles = 0x00001E,
    TAG_Composite = 0x800001,
    TAG_LayerPlane = 0x800002,
    TAG_Thumbnail = 0x800003,
    TAG_SnapshotMetaData = 0x800004,
    TAG_MetaDataSection = 0x800005,
    TAG_LayerGroup = 0x800006,
    TAG_RasterLayer = 0x800007,
    TAG_TextLayer = 0x800009,
    TAG_AdjustLayer = 0x80000A,
    TAG_ArtisticLayer = 0x80000C,
    TAG_Snapshot = 0x80000D,
    TAG_Selection = 0x80000E,
    TAG_ListMetaData = 0x80000F,
    TAG_LayerEffects = 0x800010,
};

// One decoded table entry: the 24-bit tag, the offset from the block's data start (the sum of
// the sizes before it) and the size.
struct TableElement {
    std::uint32_t tag = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Matches the entries of one tag.
template <TAGID Tag>
struct IfTag {
    bool operator()(const TableElement& e) const { return e.tag == std::uint32_t(Tag); }
};

} // namespace Tavno::Document::FileFormat
