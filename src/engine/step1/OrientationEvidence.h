#pragma once

#include "engine/step1/MattecoreStep1.h"

#include <cstdint>

class RegionBlocks;
struct DirectionModels;

namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

// What the direction of the local texture says about every region, added to the colours' say
// in SegmentNode::evidence: where an object is striped one way on stripes of the same colours
// turned, the colour models cannot tell the sides apart, the direction can. The direction is
// the structure tensor of the brightness steps in a window of kRadius either way (both grow
// with the picture: scaleOf), as the doubled angle scaled by the coherence, so a turned or
// mirrored picture gives the same distances. The keep and the drop strokes each give a model of
// it (a mean and one spread); only when the two models lie apart by several spreads does any
// pixel count, so flat pictures and photographs, whose strokes show much the same textures, are
// left as the colours say.
struct OrientationEvidence {
    static constexpr int kRadius = 12;
    // The steps and the window grow with the picture, by a pixel for every side of kScalePixels
    // (rounded, at most kMostScale): a pattern taken at a larger size is the same pattern, its
    // brightness changing less from pixel to pixel, and is seen as at that size.
    static constexpr double kScalePixels = 1.0e6;
    static constexpr int kMostScale = 32;
    static int scaleOf(int width, int height);
    // The mean squared brightness step (the sum of the three channels, over two steps of the
    // picture's scale) below which a window holds no direction.
    static constexpr double kLeastEnergy = 100.0;
    // Strokes' directions whose means lie nearer than this many pooled spreads say nothing.
    static constexpr double kLeastSeparation = 9.0;
    // Each side's strokes must hold one direction, their mean this coherent: a side of noise,
    // mottling or mixed textures has none, and the other side's direction alone is left to the
    // colours.
    static constexpr double kLeastCoherence = 0.8;
    // The narrowest spread of a model (per axis, squared).
    static constexpr double kLeastSpread = 0.01;

    // A pixel's say in the region's evidence, against the colours'.
    static constexpr float kWeight = 1.0f;
    // A pixel whose direction alone says this much is sure of its side; a region holding
    // kLeastPiece such pixels of either side is split between them.
    static constexpr float kSure = 10.0f;
    static constexpr std::int64_t kLeastPiece = 32;

    // The strokes' models of the direction over the region map's pixels of the plane, and
    // whether they tell the sides apart. The same on any thread count; a picture whose strokes
    // settle early that they do not is looked at no further.
    static DirectionModels decide(const MattecoreStep1::RegionMap& regionMap,
                                  const Tavno::DataStorage::PixelPlane& plane,
                                  const Tavno::DataStorage::DataChannel& strokes);
    // `known` when it was decided for these, else the decision made into `own`.
    static const DirectionModels& of(const MattecoreStep1::RegionMap& regionMap,
                                     const Tavno::DataStorage::PixelPlane& plane,
                                     const Tavno::DataStorage::DataChannel& strokes, const DirectionModels* known,
                                     DirectionModels& own);

    // Divides the regions whose pixels' directions lie on both sides (the segmentation joins the
    // stripes of one colour across an outline) into the runs of each side, before the edges
    // are gathered. Without strokes' directions that tell the sides apart, nothing changes.
    static bool split(MattecoreStep1::RegionList& regions, MattecoreStep1::RegionMap& regionMap,
                      const Tavno::DataStorage::PixelPlane& plane, const DirectionModels& directions,
                      RegionBlocks* known);

    // How far the pairs of regions that lean to different directions are loosened: e^-kApart for
    // two regions at the bound either way. The regions of an outline's window lean less; a pair
    // of one of them and a sure region is loosened by the difference, so that a piece of neither
    // side does not tie the sides together.
    static constexpr float kApart = 12.0f;

    // Adds each pixel's say (bounded as the colours' is) to its region's evidence; returns whether
    // the directions said anything.
    static bool add(const MattecoreStep1::RegionMap& regionMap, const Tavno::DataStorage::PixelPlane& plane,
                    const DirectionModels& directions);

    // The factor of the capacity between two regions, from the directions' evidence alone (per
    // pixel, against the bound): 1 for two that lean alike.
    static float pairFactor(const MattecoreStep1::SegmentNode& a, const MattecoreStep1::SegmentNode& b);
};
