/*
 * Turns the side each region's node carries into the bytes of a mask, by one of two routes. With
 * no blur, contrast or outline refinement asked for, the mask's tiles are filled straight from the
 * region map. Otherwise an inverted matrix the size of the region map is filled by rows, refined,
 * blurred and sharpened, and then written to the tiles as its complement. Both routes read the
 * nodes' trees from several threads without a lock, so the trees must not change meanwhile.
 * Cancelling is noticed through the shared progress data and comes back as false.
 */
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/DirectionModels.h"
#include "engine/step1/OutlineRefinement.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Side.h"
#include "engine/step1/Step1Options.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/common/MaskSmoothing.h"
#include "engine/common/PassCounter.h"
#include "processing/PointProcessing.h"

#include <cstdint>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RWDataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

// Writes the hard mask: keep 255, drop 0, undecided 128. Tiles in parallel.
class cPP_MarkBySegmentation : public SimplePointProcessingT<cPP_MarkBySegmentation, ProgressOnlyStep> {
public:
    cPP_MarkBySegmentation(DataChannel& mask, const MattecoreStep1::RegionMap& regionMap)
        : cursor_(&mask), regionMap_(regionMap)
    {
    }
    // A worker's copy opens its own cursor on the same channel and shares the region map. The data
    // pointer and origin are not copied, so prepareForProcessing must run before the copy's first
    // processPoint.
    cPP_MarkBySegmentation(const cPP_MarkBySegmentation& p, Tavno::DataStorage::BlockWorker)
        : cursor_(p.cursor_.channel()), regionMap_(p.regionMap_)
    {
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<std::uint8_t*>(cursor_.data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }
    void processPoint(unsigned i)
    {
        // The index runs row by row through a 64 by 64 tile: the low six bits are the column, the
        // rest the row. Index 130 in tile (1, 0) is column 2, row 2, so pixel (66, 2) of the map.
        const MattecoreStep1::SegmentNode* n = regionMap_(originX_ + int(i & 63), originY_ + int(i >> 6));
        // A pixel may have no node; it then counts as undecided.
        const Side side = n ? sideOf(n->tree) : Side::None;
        data_[i] = side == Side::Keep ? 255 : side == Side::Drop ? 0 : 128;
    }

private:
    RWDataChannelPositionHolder cursor_;
    const MattecoreStep1::RegionMap& regionMap_;
    std::uint8_t* data_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

// Writes 255 minus the matrix (which holds the mask inverted: drop 255). Tiles in parallel.
class cPP_ReplicateBytes : public SimplePointProcessingT<cPP_ReplicateBytes, ProgressOnlyStep> {
public:
    cPP_ReplicateBytes(DataChannel& mask, const Tavno::MatrixDynamic<unsigned char>& matrix)
        : cursor_(&mask), matrix_(matrix)
    {
    }
    cPP_ReplicateBytes(const cPP_ReplicateBytes& p, Tavno::DataStorage::BlockWorker)
        : cursor_(p.cursor_.channel()), matrix_(p.matrix_)
    {
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        cursor_.prepare(tile);
        data_ = static_cast<std::uint8_t*>(cursor_.data());
        originX_ = tile.x * 64;
        originY_ = tile.y * 64;
    }
    void processPoint(unsigned i)
    {
        // Reads at the same pixel position as the direct route, so the matrix must cover the whole
        // rect being processed.
        data_[i] = std::uint8_t(255 - matrix_(originX_ + int(i & 63), originY_ + int(i >> 6)));
    }

private:
    RWDataChannelPositionHolder cursor_;
    const Tavno::MatrixDynamic<unsigned char>& matrix_;
    std::uint8_t* data_ = nullptr;
    int originX_ = 0;
    int originY_ = 0;
};

constexpr std::int64_t kRowsPerBlock = 16;

bool cancelled()
{
    // Without progress data there is nothing to cancel, so the answer is false.
    const Tavno::DataStorage::ProgressData* p = MattecoreStep1::ProgressBarData();
    return p && p->isCancelled();
}

} // namespace

bool MattecoreStep1::MarkBySegmentation(Tavno::MatrixDynamic<unsigned char>& matrix, const RegionMap& regionMap)
{
    const int W = regionMap.width();
    const int H = regionMap.height();
    matrix.resize({W, H});
    matrix.preferSmallPages(); // written and read row by row and tile by tile
    // Rows in parallel; one pass per row.
    Tavno::PassCounter passes(ProgressBarData());
    Tavno::Tasks::parallelFor(0, H, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::int64_t done = 0;
        // Cancelling is looked at between rows, so a row once begun is completed, and done counts
        // just the completed ones.
        for (std::int64_t y = b; y < e && !passes.cancelled(); ++y, ++done) {
            const SegmentNode* const* in = regionMap.row(int(y));
            unsigned char* out = matrix.row(int(y));
            for (int x = 0; x < W; ++x) {
                const Side side = in[x] ? sideOf(in[x]->tree) : Side::None;
                out[x] = side == Side::Keep ? 0 : side == Side::Drop ? 255 : 128;
            }
        }
        passes.add(done);
    });
    passes.finish();
    // After a false, some rows may not have been filled, so the caller must not use the matrix.
    return !passes.cancelled();
}

// A false from a step ahead of the writing leaves the mask untouched; cancelling during the
// writing can leave it partly written.
bool MattecoreStep1::DrawMask(DataChannel& mask, const RegionMap& regionMap, const Tavno::DataStorage::PixelPlane* plane,
                              const DataChannel* strokes, const DirectionModels* directions)
{
    // Pixels of the mask beyond the region map have no region: they are left alone.
    const RectT<int> rect = mask.rect() & RectT<int>{0, 0, regionMap.width(), regionMap.height()};
    // Missing any of the three inputs, or having directions that don't tell the sides apart, turns
    // refinement off without failing.
    const bool refining = plane && strokes && directions && directions->apart;
    if (Options.alphaBlur == 0 && Options.alphaContrast == 0 && !refining) {
        cPP_MarkBySegmentation marker(mask, regionMap);
        marker.processRectImpl(rect, ProgressBarData());
        return !cancelled();
    }

    // The mask is smoothed and sharpened inverted (drop 255) and turned back when written, so
    // an undecided region comes out as 127 here.
    Tavno::MatrixDynamic<unsigned char> m;
    if (!MarkBySegmentation(m, regionMap))
        return false;
    if (refining) {
        // The matrix holds the mask inverted: drop 255, as the refinement takes it.
        OutlineRefinement::refine(m, *plane, *strokes, *directions);
        // The refinement's call hands back no result here, so the progress data is asked before
        // going on.
        if (cancelled())
            return false;
    }
    const int W = m.width();
    const int H = m.height();

    // A negative radius draws like 0 (neither blur nor contrast).
    const int r = Options.alphaBlur;
    if (r > 0 && W > 0 && H > 0) {
        if (!Tavno::smoothMask(m, r, ProgressBarData()))
            return false;
        // Contrast works on the blurred matrix and is skipped when the radius is not positive:
        // radius 0 with contrast 20 still takes the matrix route, but changes no value in this
        // block.
        if (Options.alphaContrast != 0 && !Tavno::contrastMask(m, Options.alphaContrast, ProgressBarData()))
            return false;
    }

    cPP_ReplicateBytes writer(mask, m);
    writer.processRectImpl(rect, ProgressBarData());
    return !cancelled();
}
