#pragma once

#include "engine/step1/MattecoreStep1.h"

#include <cstdint>

// One region of step 1. Made with every field zero; regions live in list nodes and never move.
struct MattecoreStep1::SegmentNode {
    SegmentEdge* edges;        // first edge of the adjacency chain (the solver's scan order)
    SegmentNode* next;         // work link: hole removal's union-find sets (cleared after)
    float terminalCapacity;    // remaining capacity of the link to the terminal
    std::uint32_t color;       // mean colour 0xAARRGGBB, alpha 255
    // The flattened area the region lies on, shared by the regions that touch through flattened
    // pixels (the walks part one such area where its faint gradient rises); 0: none
    // known, as for regions made outside the segmentation. Read with the colour.
    std::uint32_t plateau;
    std::int32_t terminal;     // a Side (Side.h): 0 none, 1 drop, 2 keep; borrowed by the split of
                               // mixed regions as the bits of the stroke kinds on it, before the
                               // energy sets it
    std::int32_t tree;         // a Side; after the solve, the result
    std::uint8_t persistent;   // under strokes: the decision is fixed
    std::uint8_t queued;       // in a queue of regions; none is after the solve
    // The drop-stroked pixels of a region cut along its drop strokes, or a small region under
    // drop strokes of such an area, whole (MixedRegions.cpp).
    std::uint8_t strokePiece;
    // An unstroked piece of such a region whose box reaches kLongLoosePiece of the picture's
    // side past the box of the region's drop-stroked piece (MixedRegions.cpp).
    std::uint8_t longPiece;
    std::int32_t parentKind;   // a ParentKind (Side.h): 0 parent through parentEdge, 1 orphan, 2 root
    SegmentEdge* parentEdge;   // edge from this region to its parent
    // 64-bit sums: a region of more than 16843009 pixels of value 255 does not fit 32 bits.
    std::uint64_t sumBlue;
    std::uint64_t sumGreen;
    std::uint64_t sumRed;
    std::uint32_t pixelCount;
    // Work field, borrowed in turn by (each leaves it 0 unless told):
    // - the persistent marking: keep pixels less drop pixels under strokes;
    // - the solve's copy of the graph: the region's place in the list;
    // - hole removal: the side a stroked region's group holds (left set).
    // - the energy's nearest strokes: the region's place in the list (NearestStrokes.h).
    std::int32_t holeMark;
    // Work field of the edge gathering: the region's first row while its edges are joined.
    SegmentEdge* scanFrom;
    // Work field of the energy: what the colour models and the texture's direction say about
    // the region's pixels (RegionEvidence.h, OrientationEvidence.h); borrowed before it by the
    // direction's split as counts of its sure pixels.
    std::int64_t evidence;
};

// The least piece of a flattened area beside a drop stroke that the energy lets go of the
// stroke where only drop strokes lie on the area, as a share of the picture's pixels: small
// plateaus of a photograph beside a stroke are no continuing surface.
constexpr double kLeastLoosePiece = 0.0005;

// A piece beside the stroke that reaches this share of the picture's side (the root of its
// pixels) away from it is let go whatever its pixels: a band of a striped surface runs on far
// past the stroke however few rows it spans.
constexpr double kLongLoosePiece = 0.1;

// A region's address spread over all 64 bits (regions lie at least 16 bytes apart); callers
// take the high bits they need.
inline std::uint64_t regionHash(const MattecoreStep1::SegmentNode* n)
{
    return (std::uint64_t(reinterpret_cast<std::uintptr_t>(n)) >> 4) * 0x9E3779B97F4A7C15ull;
}

// The region's colour from its pixels' sums, each channel's mean rounded half up.
inline void setMeanColour(MattecoreStep1::SegmentNode& n)
{
    const std::uint64_t count = n.pixelCount, half = count / 2;
    const std::uint32_t r = count ? std::uint32_t((n.sumRed + half) / count) : 0;
    const std::uint32_t g = count ? std::uint32_t((n.sumGreen + half) / count) : 0;
    const std::uint32_t b = count ? std::uint32_t((n.sumBlue + half) / count) : 0;
    n.color = 0xFF000000u | (r << 16) | (g << 8) | b;
}

// One direction of the adjacency of two regions; every pair has exactly two, twins.
struct MattecoreStep1::SegmentEdge {
    SegmentNode* node;   // the far region
    float capacity;      // capacity of this direction, from the energy (the solve leaves it so)
    // The pixels of either region whose neighbour above or on the left lies in the other: the
    // length of their border. 0: not known, as for edges made outside the edge gathering.
    std::uint32_t length;
    SegmentEdge* nextEdge;
    SegmentEdge* twin;
};
