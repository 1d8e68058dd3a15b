#pragma once

#include "engine/common/FastAllocList.h"
#include "core/matrix/MatrixDynamic.h"

#include <cstdint>
#include <memory>
#include <vector>

class QString;

namespace Tavno {
class DataUtils;
class ICalcThread;
namespace DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace DataStorage
} // namespace Tavno

// Step 1 of the engine: from an 8-bit RGB plane and a stroke channel (0 none, 1 drop, 2 keep,
// 3 transition) to a hard mask, by regions. Static members only; the options, the working
// state, the running thread and the node pools are process-wide and unlocked: one engine run
// at a time, driven from one thread (the GUI writes options and calls Preprocess / Cleanup only
// while no run is going on). Stages spread their independent work (tiles, rows, blocks of
// regions) over the task scheduler's threads with results independent of the thread count;
// the walks of the segmentation, the edge gathering and the solver keep their order and run on
// the driving thread. Only the driving thread creates regions and edges and calls PassesDone;
// parallel loops pass their progress on through it.
//
// Stage functions return false when cancelled or after an error already shown to the user.
// Passes are steps of the running thread's progress (PassesDone); outside a run they count
// nothing and never cancel.
class CompactGraph;     // CompactGraph.h
class RegionBlocks;     // RegionBlocks.h
struct DirectionModels; // DirectionModels.h

class MattecoreStep1 {
public:
    struct sOptions;        // Step1Options.h
    struct SegmentNode;     // SegmentGraph.h
    struct SegmentEdge;     // SegmentGraph.h
    class cImplSolveStep1;  // Step1State.h
    class ColourModels;     // ColourModels.h

    using RegionList = Tavno::fast_alloc::list<SegmentNode>;
    using EdgeList = Tavno::fast_alloc::list<SegmentEdge>;
    using RegionMap = Tavno::MatrixDynamic<SegmentNode*>;
    using PathList = Tavno::fast_alloc::list<SegmentNode**>;

    static sOptions Options;

    // ---- options, working state, progress and errors (Step1State.cpp) ----
    // Creates the working state (and resets Options to the defaults) when there is none;
    // otherwise changes nothing. Always true.
    static bool Preprocess(Tavno::DataUtils* dataUtils);
    // The step-1 run on the calculation thread, inside its transaction (Step1Run.cpp): prepares
    // the source unless that is done, solves and draws the mask into the Foreground layer and
    // gives it the Original's colours. True when drawn and not cancelled. Requires Preprocess.
    static bool Run(Tavno::DataUtils* dataUtils, Tavno::ICalcThread* thread);
    // Releases the working state and the blocks of the region and edge pools. Precondition:
    // no other region or edge list holds nodes. Without a working state: nothing.
    static void Cleanup();
    static cImplSolveStep1* WorkingState();
    // The run binds its thread for its duration (null unbinds).
    static void SetRunningThread(Tavno::ICalcThread* thread);
    static Tavno::ICalcThread* RunningThread();
    // The running thread's progress object, null outside a run.
    static Tavno::DataStorage::ProgressData* ProgressBarData();
    // Adds n steps to the running thread's progress; true when the run is cancelled.
    static bool PassesDone(unsigned n);
    // Shows the message through the running thread and then cancels the run.
    static void SetErrMessage(const QString& message);
    static unsigned EstimatePasses(const RegionMap& regionMap, const RegionList& regions, const EdgeList& edges,
                                   bool drawOnly);

    // ---- regions (Segmentation.cpp, GatherSegmentEdges.cpp) ----
    // With `blocks`, also the blocks of the new regions (emptied first, so a failure leaves none).
    static bool Segmentation(RegionList& regions, RegionMap& regionMap, const Tavno::DataStorage::PixelPlane& plane,
                             Tavno::DataStorage::ProgressData* progress, RegionBlocks* blocks = nullptr);
    static bool GatherSegmentEdges(EdgeList& edges, const RegionMap& regionMap,
                                   Tavno::DataStorage::ProgressData* progress);
    // Divides every flattened area under both kinds of strokes between them (the regions that
    // share a plateau number; a region without one is an area of its own): each of its pixels
    // goes with the kind of stroke nearest to it inside the area, in steps between 4-neighbours
    // of the area, a pixel as near to both with the drop strokes; those of the drop side on the
    // keep strokes' side of a drop loop that lie nearer the loop than the area's seen outline
    // does are held with the drop strokes (DropMargin.h). Each region's side is then cut
    // along the region's drop strokes: their pixels are one piece, the side's other pixels fall
    // into their 4-connected runs inside the region, and the runs that hold keep strokes are one
    // piece with them. The regions under drop strokes of an area under those only are cut along
    // them alike (the drop-stroked pieces are marked, SegmentNode::strokePiece), so that the
    // energy may let go a surface that continues past a drop stroke. The pieces take their own
    // sums and means and the region's number;
    // the first in the order of the scan keeps the region's node, the others are appended to
    // the list (`blocks`, when given, are made anew). Before the edges are gathered. True unless
    // the plane is not the region map's 8-bit RGB picture (then nothing changes).
    static bool SplitMixedRegions(RegionList& regions, RegionMap& regionMap, const Tavno::DataStorage::PixelPlane& plane,
                                  const Tavno::DataStorage::DataChannel& strokes, RegionBlocks* blocks = nullptr);
    // The distance in pixels over which the segmentation's gradient takes its differences for a
    // plane of that size: 1 up to about 13.5 megapixels, then the nearest whole number to
    // sqrt(pixels / 6 000 000), at most 32. The flattening threshold of the gradient holds for
    // pixels of that size; finer sampling of the same scene spreads an edge over more pixels.
    static int GradientStep(int width, int height);

    // ---- colour models and energy (ColourModels.cpp, CalculateEnergy.cpp) ----
    // Fits the colour models unless `fitted` holds them for this plane and these strokes. The
    // stages that take `blocks` use them when they cover the regions, else make their own. With
    // `plateauStrokes` (PlateauStrokes), the regions of a flattened area that strokes of one kind
    // mark are joined as regions of one colour. With `regionMap`, the map of these regions on the
    // plane, a region's terminal link weighs what the models say about each of its pixels
    // (RegionEvidence.h), with the texture's direction (OrientationEvidence.h) decided anew
    // unless `directions` holds the decision for this map's plane and these strokes; without,
    // regions made apart from a map are scored by their mean colour.
    static bool CalculateEnergy(RegionList& regions, const Tavno::DataStorage::PixelPlane& plane,
                                const Tavno::DataStorage::DataChannel& strokes,
                                const ColourModels* fitted = nullptr, const RegionBlocks* blocks = nullptr,
                                const std::vector<std::uint8_t>* plateauStrokes = nullptr,
                                const RegionMap* regionMap = nullptr, const DirectionModels* directions = nullptr);
    // The kinds of strokes on each flattened area, by SegmentNode::plateau (bit 0 drop, bit 1
    // keep; index 0 and areas beyond the regions' numbers unused).
    static std::vector<std::uint8_t> PlateauStrokes(const RegionMap& regionMap,
                                                    const Tavno::DataStorage::DataChannel& strokes,
                                                    std::size_t regionCount);
    // The same into `kinds`: a room of regionCount + 1 bytes is taken as it is and must hold
    // zeros; any other is made afresh.
    static void PlateauStrokes(const RegionMap& regionMap, const Tavno::DataStorage::DataChannel& strokes,
                               std::size_t regionCount, std::vector<std::uint8_t>& kinds);

    // ---- graph solution, holes and mask (MarkPersistent.cpp, SolveSystem.cpp,
    //      EliminateHoles.cpp, DrawMask.cpp) ----
    // Fixes every region under strokes to the side of the kind with more of its stroked pixels
    // (persistent, a link no cut takes, a root of its tree); equal counts fix nothing. False when
    // cancelled, before any region is fixed.
    static bool MarkPersistent(RegionMap& regionMap, const Tavno::DataStorage::DataChannel& strokes);
    // Decides every region by the exact minimum cut of the energy (SolveSystem.cpp): tree is
    // the side, 0 for a region a minimum cut may put on either; parentKind and parentEdge its
    // place in a tree of its side. The same on any thread count and in any order of the regions
    // and chains. With `solved`, the solve hands over the compact copy of the graph it searched;
    // hole removal given that copy works on it (nothing may change the regions between). With
    // `edges`, the list that holds the regions' edges, the edges go once the copy is made: the
    // list is emptied, the blocks of its pool go back to the system (on the release thread) and
    // every region's chain and parent edge is null, so that the search runs without the largest
    // of the step's buffers beside it. With `regionMap`, the map of these regions, the search
    // takes its pieces as compact parts of the picture (faster; the same result). Precondition:
    // no other edge list holds nodes.
    static bool SolveSystem(RegionList& regions, const RegionBlocks* blocks = nullptr,
                            std::unique_ptr<CompactGraph>* solved = nullptr, EdgeList* edges = nullptr,
                            const RegionMap* regionMap = nullptr);
    static bool EliminateHoles(RegionList& regions, const RegionBlocks* blocks = nullptr,
                               CompactGraph* solved = nullptr);
    // With the plane, the strokes and the directions the energy took, the outline is refined
    // finer than the regions where the directions told the sides apart (OutlineRefinement.h).
    static bool DrawMask(Tavno::DataStorage::DataChannel& mask, const RegionMap& regionMap,
                         const Tavno::DataStorage::PixelPlane* plane = nullptr,
                         const Tavno::DataStorage::DataChannel* strokes = nullptr,
                         const DirectionModels* directions = nullptr);
    static bool MarkBySegmentation(Tavno::MatrixDynamic<unsigned char>& matrix, const RegionMap& regionMap);
};
