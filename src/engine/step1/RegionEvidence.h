#pragma once

#include "engine/step1/MattecoreStep1.h"

#include <cstdint>

namespace Tavno::Cluster {
struct ClassSig;
}
namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

class RegionBlocks;

// What the colour models say about every region, from its pixels: the sum over them of
// D_drop - D_keep (the difference of the two class distances, positive where the keep model
// explains the colour better), each pixel's share limited to kMostEvidence either way, in
// SegmentNode::evidence as a whole number of 1 / kEvidenceUnit. A region's mean colour is no
// colour of a patterned region (the average of its stripes or checks), and a region of a
// thousand pixels weighs as much as a region of one when only its mean is scored; the bound
// keeps a few pixels that neither model explains (the blend of an outline, a highlight) from
// outweighing the many that one model does.
struct RegionEvidence {
    // At most e^10 to one for one pixel.
    static constexpr float kMostEvidence = 20.0f;
    // A pixel whose colour both models find less likely than this (e^-25, a class distance of
    // 50) counts for neither side: an object's colour that no stroke touches is left to its
    // neighbours, not to the model that happens to spread wider. The blends of an outline lie
    // that far from both, and drop strokes painted on more of the object's own colours widen the
    // drop model towards them: with e^-50 they took an outline's thin stripe with them.
    static constexpr float kFarFromBoth = 50.0f;
    static constexpr double kEvidenceUnit = 65536.0;
    // A region whose pixels lean to a side by less than this a pixel on average (e^3 to one) is
    // pulled there by its evidence times the square of its share of it. Where the two sides
    // share their colours (an object before the same surfaces), both models explain such pixels,
    // and their lean tells only which strokes happened to cover more of them: summed over every
    // pixel, it cut lobes of an object off along its own texture and kept background beside
    // it. Such a region is left to its neighbours; a region of one side's colours is not, nor
    // one that leans to the side whose strokes lie nearest it: a stroke marks a surface, and
    // colours shared with the nearest stroke are most likely that stroke's own surface going on,
    // where the same colours under the other side's strokes lie farther off.
    static constexpr double kSureLean = 6.0;
    // A weak lean left to the neighbours where the other side's strokes lie nearest: if those
    // strokes lie near (within kNearStrokeReach of the square root of the picture's area), what
    // the lean gives up of its pull goes to their side instead, kNearStrokePull (keep strokes) or
    // kNearDropStrokePull (drop strokes) times the square root of the region's pixels. The
    // surface a stroke marks close by most likely goes on under colours both sides share; strokes
    // far off say little about a region, and its neighbours alone decide it. The pull grows with the region's extent, as its pairs' borders do, not
    // with its pixels: against its pairs, the same part of the same picture then pulls alike at
    // any size, where a pull by the pixel outweighed them the more, the larger the picture.
    static constexpr double kNearStrokePull = 12.0;
    // Drop strokes pull harder: they are laid on what is to go, often up to the object's edge,
    // while a weak region near the keep strokes inside the object is as often background seen
    // through its fringe. At kNearStrokePull a large picture's regions, whose lean grows with
    // their pixels, kept background touching the object beside a drop stroke.
    static constexpr double kNearDropStrokePull = 48.0;
    static constexpr double kNearStrokeReach = 0.04;

    // Sets the evidence of every region of the blocks (0 for one without pixels in the map), tiles
    // of the plane in parallel: the sums are integers, so they do not depend on the threads.
    // The pass itself cannot be stopped: it always runs to the end, and then returns false when
    // progress was cancelled meanwhile (the evidence is complete, the run stops after it).
    static bool gather(const RegionBlocks& blocks, const MattecoreStep1::RegionMap& regionMap,
                       const Tavno::DataStorage::PixelPlane& plane, const Tavno::Cluster::ClassSig& drop,
                       const float* dropConstants, const Tavno::Cluster::ClassSig& keep, const float* keepConstants,
                       Tavno::DataStorage::ProgressData* progress);
};
