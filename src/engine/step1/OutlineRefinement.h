#pragma once

#include "core/matrix/MatrixDynamic.h"

struct DirectionModels;

namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

// Where the texture's direction tells the sides apart (OrientationEvidence.h), the regions'
// outline is only as fine as the direction's window: where stripes of one colour meet across it,
// pixels a few wide lie on the wrong side. Each side's stripes run on along that side's
// direction, so a pixel near the outline belongs to the side whose stripe, followed from the
// pixel into the side's sure part, has the pixel's colour. A minimum cut over a band about the
// outline weighs that against the outline's length, which settles the pixels both sides' stripes
// explain. Without directions that tell the sides apart, nothing is looked at.
struct OutlineRefinement {
    // The pixels that may change: no farther than this from the outline (4-neighbour steps).
    static constexpr int kBand = 6;
    // The longest walk along a stripe to its side's sure part.
    static constexpr int kReach = 24;
    // A colour this far (per channel, over the three) from a side's continued stripe says all it
    // can against that side, or, in a noisy picture, kNoise times the typical squared distance of
    // a pixel from its own side's stripe.
    static constexpr double kLevels = 16.0;
    static constexpr double kNoise = 40.0;
    // The say against a side whose stripe, followed either way, reaches no sure part of it (it
    // runs along the outline): little, so that the other side's stripe decides unless it
    // explains the colour.
    static constexpr double kUnreached = 0.1;
    // The price of a step of outline between 4-neighbours, against a pixel's whole say.
    static constexpr double kSmoothness = 0.3;
    // A pixel leans a little to the side the regions gave it: where neither side's stripe says
    // anything, the outline's length alone does not cut its corners.
    static constexpr double kStay = 0.02;

    // sides: drop 255, keep 0, undecided 128 (as MarkBySegmentation writes it), of the plane's
    // pixels; a stroked pixel takes its stroke's side and stays there. The same on any thread
    // count and mirrored with the picture.
    static void refine(Tavno::MatrixDynamic<unsigned char>& sides, const Tavno::DataStorage::PixelPlane& plane,
                       const Tavno::DataStorage::DataChannel& strokes, const DirectionModels& directions);
};
