/*
 * Resamples a rectangle of one channel into another through an affine transform that maps
 * destination positions to source positions, by nearest, bilinear or bicubic sampling.
 * transformChannel first settles the cases that need no sampling, then fills the rectangle with
 * the background and works through it in pieces of one destination tile each. A piece copies the
 * source area it needs into a borrowed Block, samples from that and writes its tile. The three
 * public templates only choose the method, and their result is false when the work was cancelled.
 */
#include "resample/AffineChannelTransform.h"

#include "core/datachannel/DataChannel.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/scaling/ScalingDispatch.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/AffineSampling.h"
#include "resample/ElementRounding.h"
#include "resample/LanePool.h"
#include "resample/SizedSteps.h"
#include "resample/TransformBounds.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;
using namespace ns_Affine;
using ns_Scaling::inside;

namespace {

// Serves both as the grid of pieces and as the row stride inside tile memory, so it must equal the
// channel's own tile side.
constexpr int kTile = 64;

// The source rectangle read for one piece; a tap outside it reads the background.
template <typename T>
struct Block {
    // Already clipped to the source. The data is packed row by row with no padding: with left 10,
    // top 20 and width 5, pixel (12, 21) is at 1 * 5 + 2 = 7.
    RectT<int> rect;
    std::vector<T> data;
    T background;

    float at(int x, int y) const
    {
        if (!rect.contains(x, y))
            return float(background);
        return float(data[size_t(y - rect.top) * size_t(rect.width()) + size_t(x - rect.left)]);
    }
};

// Walks the source position by adding a fixed step per column and per row instead of mapping each
// pixel. X and Y restart from the row's start on each line, so the column steps' rounding errors
// do not build up from line to line.
template <typename T>
void sampleNearest(const Block<T>& block, const RectT<int>& P, const Tavno::tAffineTransform<double>& xf, T* tile,
                   int tileLeft, int tileTop)
{
    const Stepper s(P, xf);
    double startX = s.startX, startY = s.startY;
    for (int y = P.top; y < P.bottom; ++y) {
        double X = startX, Y = startY;
        T* line = tile + (y - tileTop) * kTile;
        for (int x = P.left; x < P.right; ++x) {
            const int ix = truncToInt(X), iy = truncToInt(Y);
            // A position outside the block leaves the pixel as it is, which is the background
            // filled in beforehand.
            if (block.rect.contains(ix, iy))
                line[x - tileLeft] = block.data[size_t(iy - block.rect.top) * size_t(block.rect.width()) + size_t(ix - block.rect.left)];
            X += s.colX;
            Y += s.colY;
        }
        startX += s.rowX;
        startY += s.rowY;
    }
}

// Float results are limited to [0, 1] only with clamp (which bilinear never asks for).
template <typename T>
T storeInterpolated(float s, bool clamp)
{
    // clamp matters to float channels only; integer types are rounded whatever it says.
    if constexpr (std::is_integral_v<T>)
        return ns_Rounding::roundToInteger<T>(s);
    else
        return clamp ? ns_Rounding::clampUnit(s) : s;
}

template <typename T, Method M>
void sampleInterpolated(const Block<T>& block, const RectT<int>& P, const Tavno::tAffineTransform<double>& xf, int W,
                        int H, T* tile, int tileLeft, int tileTop, bool clamp)
{
    using Tp = Taps<M>;
    for (int y = P.top; y < P.bottom; ++y) {
        T* line = tile + (y - tileTop) * kTile;
        for (int x = P.left; x < P.right; ++x) {
            // Maps the pixel's centre, then takes off 0.5 to return to pixel indices. Under the
            // identity, x = 7 gives 7.5 - 0.5 = 7, exactly on a source pixel; without the two
            // halves a scaled image would shift.
            const Tp t(mapX(xf, x + 0.5, y + 0.5) - 0.5, mapY(xf, x + 0.5, y + 0.5) - 0.5);
            // Skipped pixels keep the background already in the tile.
            if (t.skipped(W, H))
                continue;
            float s = 0.0f;
            // Sums N by N taps starting at offset first from (ix, iy). Taps outside the block
            // count as background, so the image's edges blend into it.
            for (int j = 0; j < Tp::N; ++j)
                for (int i = 0; i < Tp::N; ++i)
                    s = s + block.at(t.ix + Tp::first + i, t.iy + Tp::first + j) * t.weight(i, j);
            line[x - tileLeft] = storeInterpolated<T>(s, clamp);
        }
    }
}

template <typename T, Method M>
bool transformChannel(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background, bool clamp)
{
    // Nearest sampling opens its stage only where it reports steps of its own.
    std::optional<ProgressStage> isolation;
    if (M != NearestMethod)
        isolation.emplace(progress);
    // Widens a piece's source bounds so that taps just beyond them are still read from the source.
    // Too small a margin would turn them into background and show as seams between tiles.
    const int margin = M == BicubicMethod ? 2 : 1;
    const RectT<int> D = rect & dst.rect();
    if (D.isEmpty())
        return true;
    const RectT<int> S = transformRectBounds(D, xf);
    if ((S & src.rect()).isEmpty()) {
        dst.fillRect(D, &background);
        return true;
    }
    T value;
    // The area must lie wholly inside the source: past its edge the background mixes in, and one
    // value could not stand for the whole.
    if (inside(S, src) && src.isMonotone(S, &value)) {
        if (progress)
            progress->setEstimate(1);
        dst.fillRect(D, &value);
        if (progress)
            progress->incStep();
        return true;
    }
    if (!isolation)
        isolation.emplace(progress);
    // Progress is counted in pixels: the pieces' areas add up to the area of D.
    if (progress)
        progress->setEstimate(int(area(D)));
    // Must come before the pieces, which rely on it wherever they skip a pixel or return without
    // writing.
    dst.fillRect(D, &background);

    // The pieces: the destination tiles that meet D, numbered row by row.
    const int tx0 = D.left / kTile, ty0 = D.top / kTile;
    // The right edge is rounded up to a whole tile. With D from 100 to 200, tx0 is 1 and (200 +
    // 63) / 64 is 4, so three tiles are crossed: 1, 2 and 3.
    const int across = (D.right + kTile - 1) / kTile - tx0;
    // Widened before multiplying, so the product is not computed in int.
    const std::int64_t pieces = std::int64_t(across) * ((D.bottom + kTile - 1) / kTile - ty0);
    LanePool<Block<T>> blocks;
    SizedSteps steps(progress);
    // Piece k; false when the cancel flag was seen after it was sampled. Each piece writes its
    // own destination tile only.
    auto piece = [&](std::int64_t k) {
        // With across 3, tx0 1 and ty0 0, piece 4 is tile (2, 1).
        const int tx = tx0 + int(k % across), ty = ty0 + int(k / across);
        const RectT<int> tileRect{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile};
        const RectT<int> P = tileRect & D;
        if (P.isEmpty())
            return true;
        // Numbers the tile within the whole destination, not within D.
        const int n = ty * dst.tilesAcross() + tx;
        const RectT<int> R = transformRectBounds(P, xf);
        // Nothing of the source is reached, so the background stays, but the pixels still count as
        // progress.
        if ((R & src.rect()).isEmpty()) {
            steps.add(area(P));
            return true;
        }
        const RectT<int> E{R.left - margin, R.top - margin, R.right + margin, R.bottom + margin};
        T uniform;
        // Tested with the margin included, since taps may reach that far.
        if (inside(E, src) && src.isMonotone(E, &uniform)) {
            // Only a tile lying wholly in D may be filled as a whole; otherwise pixels outside D
            // would be overwritten.
            if (P == tileRect)
                dst.tileFill(n, &uniform);
            else
                dst.fillRect(P, &uniform);
            steps.add(area(P));
            return true;
        }
        const typename LanePool<Block<T>>::Loan loan = blocks.borrow();
        Block<T>& block = *loan;
        // The block is borrowed and may have served another piece, so all its fields are set anew.
        block.background = background;
        block.rect = E & src.rect();
        block.data.resize(size_t(area(block.rect)));
        // The last argument is the row stride in bytes and must match the packing that Block::at
        // expects.
        getData(src, block.rect, block.data.data(), unsigned(block.rect.width() * sizeof(T)));
        {
            DataChannel::TileReadWrite writer(&dst, n, DataChannel::TileReadWrite::ProbeLater);
            T* tile = static_cast<T*>(writer.data());
            if constexpr (M == NearestMethod)
                sampleNearest(block, P, xf, tile, tileRect.left, tileRect.top);
            else
                sampleInterpolated<T, M>(block, P, xf, src.width(), src.height(), tile, tileRect.left, tileRect.top,
                                         clamp);
        }
        // Looked at after the writer has gone out of scope, so a cancelled piece is still
        // completely written. The shortcuts above return true without asking.
        if (steps.cancelled())
            return false;
        steps.add(area(P));
        return true;
    };
    bool done = true;
    if (steps.cancelled()) {
        // Cancelled before the work began: in order, up to the first sampled piece.
        for (std::int64_t k = 0; k < pieces && done; ++k)
            done = piece(k);
    } else {
        done = Tasks::parallelForEachWhile(pieces, piece);
    }
    // Runs after a cancelled pass too. In that case D holds finished pieces, and background in the
    // rest.
    steps.finish();
    return done;
}

} // namespace

template <typename T>
bool nearestTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background)
{
    return transformChannel<T, NearestMethod>(src, dst, rect, xf, progress, background, false);
}

template <typename T>
bool bilinearTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                       const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background)
{
    return transformChannel<T, BilinearMethod>(src, dst, rect, xf, progress, background, false);
}

// Bicubic weights can be negative, so float results may overshoot [0, 1] at sharp edges; clamp
// cuts them back.
template <typename T>
bool bicubicTransform(const DataChannel& src, DataChannel& dst, const RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background, bool clamp)
{
    return transformChannel<T, BicubicMethod>(src, dst, rect, xf, progress, background, clamp);
}

// The template bodies live in this file, so other code can link only to the types instantiated
// here. A new channel type needs its own line below.
#define TAVNO_AFFINE_CHANNEL(T)                                                                                         \
    template bool nearestTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&,                             \
                                      const Tavno::tAffineTransform<double>&, ProgressData*, T);                        \
    template bool bilinearTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&,                            \
                                       const Tavno::tAffineTransform<double>&, ProgressData*, T);                       \
    template bool bicubicTransform<T>(const DataChannel&, DataChannel&, const RectT<int>&,                             \
                                      const Tavno::tAffineTransform<double>&, ProgressData*, T, bool);
TAVNO_AFFINE_CHANNEL(std::uint8_t)
TAVNO_AFFINE_CHANNEL(std::uint16_t)
TAVNO_AFFINE_CHANNEL(float)
#undef TAVNO_AFFINE_CHANNEL

} // namespace Tavno::DataStorage
