#pragma once

#include "core/pixel/PixelPlane.h"
#include "engine/step1/ColourModels.h"
#include "engine/step1/DirectionModels.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/SegmentGraph.h"

#include <cstdint>
#include <vector>

// The working state of step 1, built anew for every run and released by Cleanup.
class MattecoreStep1::cImplSolveStep1 {
public:
    enum Flags : std::uint32_t {
        Prepared = 1, // the regions and their edges exist
        Solved = 2,   // every region has its label and the mask was drawn
    };

    explicit cImplSolveStep1(Tavno::DataUtils* utils) : dataUtils(utils) {}
    cImplSolveStep1(const cImplSolveStep1&) = delete;
    cImplSolveStep1& operator=(const cImplSolveStep1&) = delete;

    // The source preparation (Step1Run.cpp): the Original layer as denoised 8-bit RGB, its
    // regions and their edges; flags become Prepared. False when cancelled or failed. With the
    // run's strokes, the colour models are fitted meanwhile and the strokes' directions decided,
    // for run() to take.
    bool Preprocess(Tavno::DataUtils* utils);
    // The solve (unless solved) and the drawing into the Foreground layer. Takes the models the
    // preparation fitted and the directions it decided, if any, and releases them.
    void run();

    unsigned EstimatePasses(bool drawOnly) const
    {
        return MattecoreStep1::EstimatePasses(regionMap, regions, edges, drawOnly);
    }

    std::uint32_t flags = 0;
    Tavno::DataUtils* dataUtils;          // not owned
    Tavno::DataStorage::PixelPlane plane; // 8-bit Red, Green, Blue, no profile, denoised
    RegionList regions;
    RegionBlocks blocks; // of regions, made by the segmentation
    EdgeList edges;
    RegionMap regionMap;
    ColourModels models; // fitted during this run's preparation, until run() has used them
    DirectionModels directions; // decided by the preparation's split, until run() has used them
    // The plateaus' stroke kinds' room, zeroed by the preparation before it hands its freed heap
    // back, for run() to fill: while the heap goes back, an allocation waits for it.
    std::vector<std::uint8_t> plateauKinds;
};
