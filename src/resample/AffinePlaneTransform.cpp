/*
 * Splits the clipped target rectangle into pieces along destination tiles and produces each piece
 * by plain fills or by a kernel working on a local copy of the source. transformPlane collects the
 * call's settings in a prototype Work, prefills the rectangle with the result for uncovered
 * pixels, then runs the pieces as parallel tasks. Pieces off the source, wholly transparent, or
 * opaque with uniform colours need no kernel. The others borrow a lane, load the source box into
 * its buffers and write through its tile cursors. Kernels leave uncovered pixels alone, so the
 * prefill must come first.
 */
#include "resample/AffinePlaneTransform.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/tasks/TaskScheduler.h"
#include "resample/AffineSampling.h"
#include "resample/ElementRounding.h"
#include "resample/LanePool.h"
#include "resample/SizedSteps.h"
#include "resample/TransformBounds.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace Tavno::DataStorage {

using Detail::RectT;
using namespace ns_Affine;

namespace {

// Edge of a destination tile in pixels. Piece borders, tile numbers and the offset of a pixel
// within a tile's data all build on it, so it must agree with the tile layout of DataChannel.
constexpr int kTile = 64;
// Coverage thresholds of the output rule (float constants).
constexpr float kNoCoverage = 1e-5f;
// Slightly below 1, so that float rounding in a sum of weights does not send a fully covered pixel
// through the division or the background blend.
constexpr float kFullCoverage = 0.99999f;

// Value of an opaque alpha, and the default background: 1.0 for float, 255 and 65535 for the
// integer types.
template <typename T>
constexpr T fullScale()
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f;
    else
        return std::numeric_limits<T>::max();
}

// Right and bottom are exclusive, so touching edges pass: with bounds 0 to 100, a rectangle ending
// at 100 has 99 as its last pixel and is inside.
bool inside(const RectT<int>& r, const RectT<int>& bounds)
{
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// What a call fixes before its pieces, and one lane's storage for the pieces it works on: a
// lane is set up from the call's prototype on first use and reuses its buffers and cursors
// from piece to piece.
template <typename T>
struct Work {
    int n = 0;                              // colour channels
    // The position in this list, not the id, indexes background, srcColour, dstColour, buffers,
    // cursors and acc.
    std::vector<int> ids;                   // their ids, ascending
    std::vector<T> background;              // one per colour channel
    std::vector<const DataChannel*> srcColour;
    std::vector<DataChannel*> dstColour;    // null where the destination lacks the channel
    const DataChannel* srcAlpha = nullptr;  // set when the source alpha is in use
    DataChannel* dstAlpha = nullptr;
    int W = 0, H = 0;                       // source size
    bool ready = false;                     // a lane: set up from the prototype
    std::vector<std::unique_ptr<DataChannel::TileReadWrite>> cursors; // colour cursors
    std::unique_ptr<DataChannel::TileReadWrite> alphaCursor;
    // Every buffer is laid out by this box, so it is set before the buffers are sized and read.
    RectT<int> box;                         // the working box of the piece
    std::vector<std::vector<T>> buffers;    // one per colour channel
    std::vector<T> alphaBuffer;
    // Colour sums of the pixel in progress, cleared for each pixel that is not skipped in the
    // directly mapped loop.
    std::vector<float> acc;

    // Runs once per lane, guarded by ready: the cursors are appended, so a second call would add
    // another set behind the first. Each lane makes its own cursors because lanes work on
    // different tiles at the same time.
    void setUpFrom(const Work& proto)
    {
        n = proto.n;
        ids = proto.ids;
        background = proto.background;
        srcColour = proto.srcColour;
        dstColour = proto.dstColour;
        srcAlpha = proto.srcAlpha;
        dstAlpha = proto.dstAlpha;
        W = proto.W;
        H = proto.H;
        buffers.resize(size_t(n));
        acc.assign(size_t(n), 0.0f);
        for (int c = 0; c < n; ++c)
            cursors.push_back(dstColour[size_t(c)] ? std::make_unique<DataChannel::TileReadWrite>(
                                                         dstColour[size_t(c)], -1, DataChannel::TileReadWrite::ProbeLater)
                                                   : nullptr);
        if (dstAlpha)
            alphaCursor = std::make_unique<DataChannel::TileReadWrite>(dstAlpha, -1, DataChannel::TileReadWrite::ProbeLater);
        ready = true;
    }

    // Row by row within the box, without a range check. With a box at left 10, top 20 and width 8,
    // pixel (12, 21) gives 1 * 8 + 2 = 10.
    size_t index(int x, int y) const { return size_t(y - box.top) * size_t(box.width()) + size_t(x - box.left); }
    bool inBox(int x, int y) const { return box.contains(x, y); }
    float alphaAt(int x, int y) const { return float(alphaBuffer[index(x, y)]); }
    float sample(int c, int x, int y) const { return float(buffers[size_t(c)][index(x, y)]); }
    // A tap held inside the box (opaque pieces: every tap lies there but for rounding).
    float sampleClamped(int c, int x, int y) const
    {
        return sample(c, std::clamp(x, box.left, box.right - 1), std::clamp(y, box.top, box.bottom - 1));
    }
};

// The outer bicubic weights are negative, so a sum can overshoot the samples it came from; float
// bicubic results are therefore held to the unit range, while float bilinear results pass
// unchanged.
template <typename T>
T storeValue(float v, Method m)
{
    if constexpr (std::is_integral_v<T>) {
        return ns_Rounding::roundToInteger<T>(v);
    } else {
        return m == BicubicMethod ? ns_Rounding::clampUnit(v) : v;
    }
}

// One pixel's accumulated colours and coverage total, written by the output rule of the
// interpolating kernels.
template <typename T>
void writeInterpolated(Work<T>& w, T* const* dstTiles, T* dstAlphaTile, int o, float total, bool coverage, Method m)
{
    // Written as a negated comparison so that NaN also ends here, along with the negative totals
    // that arise when only outer bicubic taps hit the source. The pixel keeps its prefill.
    if (!(total > kNoCoverage))
        return;
    constexpr float full = float(fullScale<T>());
    // Also takes bicubic totals above 1, which occur when taps with negative weights are dropped
    // at the border. The colours are stored undivided.
    if (total > kFullCoverage) {
        for (int c = 0; c < w.n; ++c)
            if (dstTiles[c])
                dstTiles[c][o] = storeValue<T>(w.acc[size_t(c)], m);
        if (coverage && dstAlphaTile)
            dstAlphaTile[o] = fullScale<T>();
        return;
    }
    // The sums are already weighted by coverage, so dividing by total restores the plain colour
    // and alpha carries the coverage. In 8 bits, a pixel of value 200 covered to 0.75 has the sum
    // 150; it stores colour 150 / 0.75 = 200 and alpha 191.25, rounded to 191.
    if (coverage && dstAlphaTile) {
        dstAlphaTile[o] = storeValue<T>(total * full, m);
        for (int c = 0; c < w.n; ++c)
            if (dstTiles[c])
                dstTiles[c][o] = storeValue<T>(w.acc[size_t(c)] / total, m);
        return;
    }
    // No destination alpha: the uncovered share comes from the background. The same sum of 150 at
    // total 0.75 over background 255 gives 63.75 + 150 = 213.75, stored as 214.
    for (int c = 0; c < w.n; ++c)
        if (dstTiles[c])
            dstTiles[c][o] = storeValue<T>(float(w.background[size_t(c)]) * (1.0f - total) + w.acc[size_t(c)], m);
}

// Copies one source pixel per destination pixel. Alpha is copied along when the destination has
// it; otherwise a partial alpha blends the colour with the background.
template <typename T>
void nearestKernel(Work<T>& w, const RectT<int>& P, const Tavno::tAffineTransform<double>& xf, bool coverage,
                   T* const* dstTiles, T* dstAlphaTile, int tileLeft, int tileTop)
{
    constexpr T full = fullScale<T>();
    // Stepping restarts at the corner of each piece, so rounding errors cannot build up across
    // tiles and the result does not depend on which lane runs the piece or in what order.
    Stepper s(P, xf);
    double rowX = s.startX, rowY = s.startY;
    for (int y = P.top; y < P.bottom; ++y) {
        double X = rowX, Y = rowY;
        for (int x = P.left; x < P.right; ++x, X += s.colX, Y += s.colY) {
            const int ix = truncToInt(X), iy = truncToInt(Y);
            if (!w.inBox(ix, iy))
                continue;
            const int o = (y - tileTop) * kTile + (x - tileLeft);
            const size_t k = w.index(ix, iy);
            T a = full;
            if (coverage) {
                if (w.srcAlpha) {
                    a = w.alphaBuffer[k];
                    // A fully transparent source pixel leaves both the prefill and the
                    // destination's old colours in place.
                    if (a == T(0))
                        continue;
                }
                if (dstAlphaTile)
                    dstAlphaTile[o] = a;
            }
            // With a destination alpha the colour is stored unblended, since the copied alpha
            // already expresses the partial coverage.
            const bool blend = coverage && !dstAlphaTile && a != full;
            for (int c = 0; c < w.n; ++c) {
                if (!dstTiles[c])
                    continue;
                const T v = w.buffers[size_t(c)][k];
                if (!blend) {
                    dstTiles[c][o] = v;
                } else if constexpr (std::is_integral_v<T>) {
                    // 16-bit products can exceed int, hence the 64-bit arithmetic. The division
                    // truncates: v = 203, a = 51 and background 255 give (10353 + 52020) / 255 =
                    // 244.6, stored as 244.
                    const std::uint64_t bg = w.background[size_t(c)];
                    dstTiles[c][o] = T((std::uint64_t(v) * a + bg * std::uint64_t(full - a)) / full);
                } else {
                    dstTiles[c][o] = w.background[size_t(c)] * (1.0f - a) + v * a;
                }
            }
        }
        rowX += s.rowX;
        rowY += s.rowY;
    }
}

// Weighted sums over the taps, by one of two loops. Opaque pieces take a stepped loop that needs
// no total; the rest map every pixel directly and leave the final store to writeInterpolated.
template <typename T, Method M>
void interpolatingKernel(Work<T>& w, const RectT<int>& P, const Tavno::tAffineTransform<double>& xf, bool coverage,
                         T* const* dstTiles, T* dstAlphaTile, int tileLeft, int tileTop)
{
    using Tp = Taps<M>;
    constexpr float full = float(fullScale<T>());
    const bool alphaWeighted = coverage && w.srcAlpha;
    // A piece one pixel wide or high goes to the general loop even when opaque. Its alpha has been
    // filled by then and alphaWeighted is false, so only colours are written there.
    if (!coverage && P.width() >= 2 && P.height() >= 2) {
        // Opaque piece: stepped positions, every tap inside the source.
        Stepper s(P, xf);
        double rowX = s.startX, rowY = s.startY;
        for (int y = P.top; y < P.bottom; ++y) {
            double X = rowX, Y = rowY;
            for (int x = P.left; x < P.right; ++x, X += s.colX, Y += s.colY) {
                // Pixel centres lie at .5, so subtracting 0.5 gives the position relative to the
                // tap centres. X = 10.75 becomes 10.25: tap 10 at a fraction of 0.25, with
                // bilinear weights 0.75 and 0.25 for columns 10 and 11.
                const Tp t(X - 0.5, Y - 0.5);
                const int o = (y - tileTop) * kTile + (x - tileLeft);
                for (int c = 0; c < w.n; ++c) {
                    if (!dstTiles[c])
                        continue;
                    float acc = 0.0f;
                    for (int j = 0; j < Tp::N; ++j)
                        for (int i = 0; i < Tp::N; ++i)
                            acc = acc + t.weight(i, j) * w.sampleClamped(c, t.ix + Tp::first + i, t.iy + Tp::first + j);
                    dstTiles[c][o] = storeValue<T>(acc, M);
                }
            }
            rowX += s.rowX;
            rowY += s.rowY;
        }
        return;
    }
    for (int y = P.top; y < P.bottom; ++y) {
        for (int x = P.left; x < P.right; ++x) {
            const double X = mapX(xf, x + 0.5, y + 0.5), Y = mapY(xf, x + 0.5, y + 0.5);
            const Tp t(X - 0.5, Y - 0.5);
            if (t.skipped(w.W, w.H))
                continue;
            std::fill(w.acc.begin(), w.acc.end(), 0.0f);
            float total;
            if (t.interior(w.W, w.H)) {
                // With all taps present the weights add up to 1, so total is only summed when
                // alpha scales them.
                total = alphaWeighted ? 0.0f : 1.0f;
                for (int j = 0; j < Tp::N; ++j)
                    for (int i = 0; i < Tp::N; ++i) {
                        const int sx = t.ix + Tp::first + i, sy = t.iy + Tp::first + j;
                        float wt = t.weight(i, j);
                        if (alphaWeighted) {
                            // Scaling by alpha keeps the colour of transparent pixels out of the
                            // result. Two taps of weight 0.5, one with colour 100 and alpha 255,
                            // the other with colour 200 and alpha 0, give total 0.5 and sum 50:
                            // colour 100 at half coverage.
                            wt = wt * (w.alphaAt(sx, sy) / full);
                            total = total + wt;
                        }
                        for (int c = 0; c < w.n; ++c)
                            w.acc[size_t(c)] = w.acc[size_t(c)] + wt * w.sample(c, sx, sy);
                    }
            } else {
                total = 0.0f;
                for (int j = 0; j < Tp::N; ++j)
                    for (int i = 0; i < Tp::N; ++i) {
                        const int sx = t.ix + Tp::first + i, sy = t.iy + Tp::first + j;
                        // A dropped tap adds nothing to total either, which is how the source
                        // border fades into transparency or the background.
                        if (!w.inBox(sx, sy))
                            continue;
                        float wt = t.weight(i, j);
                        if (alphaWeighted)
                            wt = wt * (w.alphaAt(sx, sy) / full);
                        total = total + wt;
                        for (int c = 0; c < w.n; ++c)
                            w.acc[size_t(c)] = w.acc[size_t(c)] + wt * w.sample(c, sx, sy);
                    }
            }
            writeInterpolated(w, dstTiles, dstAlphaTile, (y - tileTop) * kTile + (x - tileLeft), total, coverage, M);
        }
    }
}

// Does nothing for a null channel, so callers need not test for a missing destination alpha or
// colour. A piece covering its full tile is filled by tile number, a partial one by rectangle.
template <typename T>
void fillPiece(DataChannel* ch, const RectT<int>& P, bool wholeTile, int tile, const T& v)
{
    if (!ch)
        return;
    if (wholeTile)
        ch->tileFill(tile, &v);
    else
        ch->fillRect(P, &v);
}

template <typename T, Method M>
bool transformPlane(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect,
                    const Tavno::tAffineTransform<double>& xf, ProgressData* progress, const T* background)
{
    constexpr T full = fullScale<T>();
    // How far taps reach from the pixel that holds the sample. For X = 5.2 the bicubic taps are
    // columns 3 to 6, for X = 5.7 they are 4 to 7, so up to 2 either side of 5; bilinear taps stay
    // within 1.
    const int margin = M == BicubicMethod ? 2 : 1;
    const RectT<int> D = rect & dst.rect();
    if (D.isEmpty())
        return true;
    const ProgressStage isolation(progress, int(area(D)));

    Work<T> w;
    for (int id : src.channelSet(CF_Color))
        w.ids.push_back(id);
    w.n = int(w.ids.size());
    for (int c = 0; c < w.n; ++c) {
        // Indexed by list position: with colour ids 1 and 3, background[1] belongs to channel 3.
        w.background.push_back(background ? background[c] : full);
        w.srcColour.push_back(src.channelReadOnly(w.ids[size_t(c)]));
        w.dstColour.push_back(dst.channelReadWrite(w.ids[size_t(c)]));
    }
    if (const DataChannel* a = src.channelReadOnly(Alpha)) {
        // Leaving srcAlpha null for an opaque plane lets interior pieces count as opaque without
        // looking at alpha again.
        T v;
        if (!(a->isMonotone(&v) && v == full))
            w.srcAlpha = a;
    }
    w.dstAlpha = dst.channelReadWrite(Alpha);
    w.W = src.width();
    w.H = src.height();

    // Prefill: transparent with a destination alpha, else the background colour.
    if (w.dstAlpha) {
        const T zero = T(0);
        w.dstAlpha->fillRect(D, &zero);
    } else {
        for (int c = 0; c < w.n; ++c)
            if (w.dstColour[size_t(c)])
                w.dstColour[size_t(c)]->fillRect(D, &w.background[size_t(c)]);
    }
    // Nothing maps onto the source, so the prefill is already the whole result.
    if ((transformRectBounds(D, xf) & src.rect()).isEmpty())
        return true;

    // The pieces: the destination tiles that meet D, numbered row by row.
    const int tx0 = D.left / kTile, ty0 = D.top / kTile;
    // Rounds the right edge up to a tile border: D from 70 to 130 starts at tile 1 and ends before
    // (130 + 63) / 64 = 3, so two tiles across.
    const int across = (D.right + kTile - 1) / kTile - tx0;
    const std::int64_t pieces = std::int64_t(across) * ((D.bottom + kTile - 1) / kTile - ty0);
    LanePool<Work<T>> lanes;
    SizedSteps steps(progress);
    // Piece k; false when the cancel flag was seen after its kernel pass. Each piece writes its
    // own destination tile of every channel only.
    auto piece = [&](std::int64_t k) {
        const int tx = tx0 + int(k % across), ty = ty0 + int(k / across);
        const RectT<int> tileRect{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile};
        const RectT<int> P = tileRect & D;
        if (P.isEmpty())
            return true;
        const int tile = ty * dst.tilesX() + tx;
        const bool wholeTile = P == tileRect;
        const RectT<int> bounds = transformRectBounds(P, xf);
        if ((bounds & src.rect()).isEmpty()) {
            // Each nonempty piece adds its area on every way out except cancellation, so a
            // complete run adds up to the area of D.
            steps.add(area(P));
            return true;
        }
        const RectT<int> widened{bounds.left - margin, bounds.top - margin, bounds.right + margin,
                                 bounds.bottom + margin};
        // Stays true while the piece may have border pixels or alpha below full scale. False means
        // every tap is an opaque source pixel and the destination alpha is already filled, so the
        // kernel deals with colours alone.
        bool coverage = true;
        if (inside(widened, src.rect())) {
            if (!w.srcAlpha) {
                fillPiece(w.dstAlpha, P, wholeTile, tile, full);
                coverage = false;
            } else {
                T a;
                if (w.srcAlpha->isMonotone(widened, &a)) {
                    if (a == T(0)) {
                        steps.add(area(P));
                        return true;
                    }
                    // Happens before any cursor opens this tile. For a partial alpha, coverage
                    // stays true and the kernel still runs to weight or blend the colours.
                    fillPiece(w.dstAlpha, P, wholeTile, tile, a);
                    coverage = !(a == full);
                }
            }
        }
        if (!coverage) {
            // c stops at the first channel that varies over the taps. If none does, interpolation
            // has nothing to change, as 8-bit taps all equal to 90 give 90 again. With no colour
            // channels at all the test holds at once and only the alpha fill remains.
            T uniform[12];
            int c = 0;
            while (c < w.n && w.srcColour[size_t(c)]->isMonotone(widened, &uniform[c]))
                ++c;
            if (c == w.n) {
                for (c = 0; c < w.n; ++c)
                    fillPiece(w.dstColour[size_t(c)], P, wholeTile, tile, uniform[c]);
                steps.add(area(P));
                return true;
            }
        }

        const typename LanePool<Work<T>>::Loan loan = lanes.borrow();
        Work<T>& lane = *loan;
        if (!lane.ready)
            lane.setUpFrom(w);
        // Cut to the source, so a tap outside this box is a tap outside the plane.
        lane.box = widened & src.rect();
        const size_t boxArea = size_t(area(lane.box));
        for (int c = 0; c < lane.n; ++c) {
            lane.buffers[size_t(c)].resize(boxArea);
            getData(*lane.srcColour[size_t(c)], lane.box, lane.buffers[size_t(c)].data(),
                    unsigned(lane.box.width() * sizeof(T)));
        }
        // In opaque pieces the alpha buffer may still hold an earlier piece; the kernels read it
        // only when coverage and srcAlpha are both set.
        if (coverage && lane.srcAlpha) {
            lane.alphaBuffer.resize(boxArea);
            getData(*lane.srcAlpha, lane.box, lane.alphaBuffer.data(), unsigned(lane.box.width() * sizeof(T)));
        }
        // Entries stay null for colours the destination lacks, and the kernels pass over them.
        T* dstTiles[12] = {};
        for (int c = 0; c < lane.n; ++c) {
            if (lane.cursors[size_t(c)]) {
                lane.cursors[size_t(c)]->switchTo(tile);
                dstTiles[c] = static_cast<T*>(lane.cursors[size_t(c)]->data());
            }
        }
        T* alphaTile = nullptr;
        if (coverage && lane.alphaCursor) {
            lane.alphaCursor->switchTo(tile);
            alphaTile = static_cast<T*>(lane.alphaCursor->data());
        }
        if constexpr (M == NearestMethod)
            nearestKernel(lane, P, xf, coverage, dstTiles, alphaTile, tileRect.left, tileRect.top);
        else
            interpolatingKernel<T, M>(lane, P, xf, coverage, dstTiles, alphaTile, tileRect.left, tileRect.top);
        // The piece's tiles are finished before the lane serves another block.
        for (auto& cursor : lane.cursors)
            if (cursor)
                cursor->done();
        if (lane.alphaCursor)
            lane.alphaCursor->done();
        // Tested only after the tiles are finished, so a piece is never left half written. Pieces
        // settled by fills do not test the flag.
        if (steps.cancelled())
            return false;
        steps.add(area(P));
        return true;
    };
    bool done = true;
    if (steps.cancelled()) {
        // Cancelled before the work began: in order, up to the first kernel pass.
        for (std::int64_t k = 0; k < pieces && done; ++k)
            done = piece(k);
    } else {
        // The pieces share w for reading only; whatever they change while sampling belongs to
        // their borrowed lane.
        done = Tasks::parallelForEachWhile(pieces, piece);
    }
    steps.finish();
    return done;
}

} // namespace

// The unnamed last parameter takes the IfPlanes default from the header, which limits these
// overloads to PixelPlane arguments and keeps them apart from the DataChannel functions of the
// same names.
template <typename T, typename Src, typename Dst, typename>
bool nearestTransform(const Src& src, Dst& dst, const RectT<int>& rect, const Tavno::tAffineTransform<double>& xf,
                      ProgressData* progress, const T* background)
{
    return transformPlane<T, NearestMethod>(src, dst, rect, xf, progress, background);
}

template <typename T, typename Src, typename Dst, typename>
bool bilinearTransform(const Src& src, Dst& dst, const RectT<int>& rect, const Tavno::tAffineTransform<double>& xf,
                       ProgressData* progress, const T* background)
{
    return transformPlane<T, BilinearMethod>(src, dst, rect, xf, progress, background);
}

template <typename T, typename Src, typename Dst, typename>
bool bicubicTransform(const Src& src, Dst& dst, const RectT<int>& rect, const Tavno::tAffineTransform<double>& xf,
                      ProgressData* progress, const T* background)
{
    return transformPlane<T, BicubicMethod>(src, dst, rect, xf, progress, background);
}

// The template bodies are visible only in this source file, so an element type must be listed here
// to link from elsewhere.
#define TAVNO_AFFINE_PLANE(T)                                                                                           \
    template bool nearestTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,       \
                                                              const Tavno::tAffineTransform<double>&, ProgressData*,   \
                                                              const T*);                                               \
    template bool bilinearTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,      \
                                                               const Tavno::tAffineTransform<double>&, ProgressData*,  \
                                                               const T*);                                              \
    template bool bicubicTransform<T, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&, const RectT<int>&,       \
                                                              const Tavno::tAffineTransform<double>&, ProgressData*,   \
                                                              const T*);
TAVNO_AFFINE_PLANE(std::uint8_t)
TAVNO_AFFINE_PLANE(std::uint16_t)
TAVNO_AFFINE_PLANE(float)
#undef TAVNO_AFFINE_PLANE

} // namespace Tavno::DataStorage
