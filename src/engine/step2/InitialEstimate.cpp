/*
 * Estimates a first alpha for the unknown pixels (tags non-zero) from colours that spread in from
 * the known areas. Pixels are first sorted by tags and alpha into a foreground and a background
 * plane with known flags. Background passes then run until one adds nothing, and foreground passes
 * follow, weighing their neighbours against the finished background. Unknown pixels without
 * foreground are set to black, and a last pass turns nearest-colour distances into alpha. Both
 * propagations share one work plane and one channel of fresh flags, which each commit clears for
 * the next pass.
 */
#include "engine/step2/MattecoreStep2.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "engine/step2/ChannelBuffers.h"
#include "engine/step2/ColourPropagation.h"
#include "engine/step2/LevelTransfer.h"
#include "engine/step2/UniformTile.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::RWDataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using namespace Tavno::Step2Estimation;

namespace {

// The filler of L, a and b where a plane has no colour of its own: F at known background, B at
// known foreground and at unknown pixels until a background pass reaches them.
constexpr float kGrey = 0.5f;
const Tavno::DataStorage::Channel kLab[3] = {Tavno::DataStorage::L, Tavno::DataStorage::A, Tavno::DataStorage::B};

// The tiles whose values the passes read: those within one tile of a tile with an unknown
// pixel, as a pass reads kRadius pixels around the tiles it visits. The others keep the new
// arrays' zeros.
std::vector<std::uint8_t> tilesRead(const DataChannel& tags)
{
    // A wider window could reach two tiles away, onto tiles the initialisation skipped, and the
    // passes would take their zeros for colours and flags.
    static_assert(kRadius <= 64, "a pass reads past the neighbouring tiles");
    const int across = tags.tilesAcross();
    const int down = tags.tilesDown();
    std::vector<std::uint8_t> unknown(std::size_t(across) * std::size_t(down), 0);
    for (int n = 0; n < across * down; ++n) {
        std::uint8_t v = 0;
        // A tile not reported as uniform is marked without reading v. Marking a tile too many
        // costs only its initialisation; missing one would leave zeros inside a window.
        unknown[std::size_t(n)] = !uniformByte(tags, n, v) || v != 0;
    }
    // The neighbours count because windows cross tile borders: an unknown pixel at x = 64 lies in
    // tile column 1 but reads from x = 58, in column 0.
    return Tavno::DataStorage::tilesWithinOne(unknown, across, down);
}

// Starting classes: known foreground (F = I, B grey, FK = 1), known background (B = I, F grey,
// BK = 1), unknown (F black, B grey); N cleared. Only the tiles of read; tiles run in parallel.
class EstimationArrayInit : public SimplePointProcessingT<EstimationArrayInit, ProgressOnlyStep> {
public:
    // Keeps each channel twice: as a cursor for the pixel loop and as a pointer for the whole-tile
    // calls of checkTile. Nothing is owned, so the planes, the channels and the read list must
    // outlive the run.
    EstimationArrayInit(const PixelPlane* image, const DataChannel* tags, const DataChannel* alpha, PixelPlane* F,
                        PixelPlane* B, DataChannel* FK, DataChannel* BK, DataChannel* N,
                        const std::vector<std::uint8_t>* read)
        : tags_(tags), alpha_(alpha), fk_(FK), bk_(BK), n_(N), tagsChannel_(tags), alphaChannel_(alpha), fkChannel_(FK),
          bkChannel_(BK), nChannel_(N), read_(read)
    {
        for (int c = 0; c < 3; ++c) {
            imageChannel_[c] = image->channelReadOnly(kLab[c]);
            fChannel_[c] = F->channelReadWrite(kLab[c]);
            bChannel_[c] = B->channelReadWrite(kLab[c]);
            image_[c].setChannel(imageChannel_[c]);
            f_[c].setChannel(fChannel_[c]);
            b_[c].setChannel(bChannel_[c]);
        }
    }
    // A block worker gets its own cursors on the same channels. The cursors and the data pointers
    // change with the tile, so threads sharing them would write into each other's tiles. The data
    // pointers start null and are set by prepareForProcessing.
    EstimationArrayInit(const EstimationArrayInit& p, Tavno::DataStorage::BlockWorker)
        : tags_(p.tagsChannel_), alpha_(p.alphaChannel_), fk_(p.fkChannel_), bk_(p.bkChannel_), n_(p.nChannel_),
          tagsChannel_(p.tagsChannel_), alphaChannel_(p.alphaChannel_), fkChannel_(p.fkChannel_),
          bkChannel_(p.bkChannel_), nChannel_(p.nChannel_), read_(p.read_)
    {
        for (int c = 0; c < 3; ++c) {
            imageChannel_[c] = p.imageChannel_[c];
            fChannel_[c] = p.fChannel_[c];
            bChannel_[c] = p.bChannel_[c];
            image_[c].setChannel(imageChannel_[c]);
            f_[c].setChannel(fChannel_[c]);
            b_[c].setChannel(bChannel_[c]);
        }
    }

    // Tiles of one class are settled without their pixels: uniform tiles, and the image's tiles
    // shared where F or B equals I.
    int checkTile(const PointT<int>& tile)
    {
        // Tiles are numbered row by row: with 5 tiles across, tile (2, 3) is number 17. A result
        // of 0 means the tile is settled here, 1 that its pixels go through processPoint.
        const int n = tile.y * tagsChannel_->tilesAcross() + tile.x;
        // A tile left out has no unknown pixel in it or next to it, so no window of the later
        // passes touches it.
        if (!(*read_)[std::size_t(n)])
            return 0;
        const RectT<int> whole = tagsChannel_->tileRect(n) & tagsChannel_->rect();
        // The fills and copies below replace a whole tile, so the processed rectangle has to cover
        // it. The tile is clipped to the grid first, so that a border tile can still qualify: at
        // width 100, column 1 is just x = 64 to 99.
        if ((whole & processedRect()) != whole)
            return 1;
        std::uint8_t t = 0;
        if (!uniformByte(*tagsChannel_, n, t))
            return 1;
        const std::uint8_t zero = 0, one = 1;
        const float black = 0.0f, grey = kGrey;
        // Alpha plays no part for an unknown tile; whatever it held is replaced by alphaPass at
        // the end.
        if (t != 0) {
            for (int c = 0; c < 3; ++c) {
                fChannel_[c]->tileFill(n, &black);
                bChannel_[c]->tileFill(n, &grey);
            }
            fkChannel_->tileFill(n, &zero);
            bkChannel_->tileFill(n, &zero);
        } else {
            float a = 0.0f;
            if (!uniformFloat(*alphaChannel_, n, a))
                return 1;
            // Just an alpha equal to 0 means background; 0.2, 1 or a NaN all go to the foreground.
            // processPoint splits in the same way, so a tile gets the same values by either route.
            const bool background = a == 0.0f;
            for (int c = 0; c < 3; ++c) {
                DataChannel* same = background ? bChannel_[c] : fChannel_[c];
                DataChannel* other = background ? fChannel_[c] : bChannel_[c];
                same->tileCopy(n, *imageChannel_[c], n);
                other->tileFill(n, &grey);
            }
            fkChannel_->tileFill(n, background ? &zero : &one);
            bkChannel_->tileFill(n, background ? &one : &zero);
        }
        // commitPass takes a non-zero N at an unknown pixel not yet known for a new result, so N
        // has to be 0 before the first pass.
        nChannel_->tileFill(n, &zero);
        return 0;
    }
    // Each data pointer is taken after its cursor's prepare, as it points into the tile prepared
    // last and is stale once the next tile is taken.
    void prepareForProcessing(const PointT<int>& tile)
    {
        for (int c = 0; c < 3; ++c) {
            image_[c].prepare(tile);
            f_[c].prepare(tile);
            b_[c].prepare(tile);
            in_[c] = static_cast<const float*>(image_[c].data());
            fo_[c] = static_cast<float*>(f_[c].data());
            bo_[c] = static_cast<float*>(b_[c].data());
        }
        tags_.prepare(tile);
        alpha_.prepare(tile);
        fk_.prepare(tile);
        bk_.prepare(tile);
        n_.prepare(tile);
        t_ = static_cast<const std::uint8_t*>(tags_.data());
        a_ = static_cast<const float*>(alpha_.data());
        fkd_ = static_cast<std::uint8_t*>(fk_.data());
        bkd_ = static_cast<std::uint8_t*>(bk_.data());
        nd_ = static_cast<std::uint8_t*>(n_.data());
    }
    void processPoint(unsigned i)
    {
        // All three flags are cleared first, so that a pixel ends with at most one of FK and BK
        // set, and an unknown pixel with neither.
        fkd_[i] = 0;
        bkd_[i] = 0;
        nd_[i] = 0;
        if (t_[i] != 0) {
            for (int c = 0; c < 3; ++c) {
                fo_[c][i] = 0.0f;
                bo_[c][i] = kGrey;
            }
        } else if (a_[i] == 0.0f) {
            bkd_[i] = 1;
            for (int c = 0; c < 3; ++c) {
                fo_[c][i] = kGrey;
                bo_[c][i] = in_[c][i];
            }
        } else {
            fkd_[i] = 1;
            for (int c = 0; c < 3; ++c) {
                fo_[c][i] = in_[c][i];
                bo_[c][i] = kGrey;
            }
        }
    }

private:
    RODataChannelPositionHolder image_[3];
    RODataChannelPositionHolder tags_;
    RODataChannelPositionHolder alpha_;
    RWDataChannelPositionHolder f_[3];
    RWDataChannelPositionHolder b_[3];
    RWDataChannelPositionHolder fk_, bk_, n_;
    const DataChannel* tagsChannel_;
    const DataChannel* alphaChannel_;
    const DataChannel* imageChannel_[3] = {};
    DataChannel* fChannel_[3] = {};
    DataChannel* bChannel_[3] = {};
    DataChannel* fkChannel_;
    DataChannel* bkChannel_;
    DataChannel* nChannel_;
    // One byte per tile in tile order, non-zero where the tile must be initialised; borrowed from
    // the caller.
    const std::vector<std::uint8_t>* read_;
    // The pixels of the current tile, indexed by the i of processPoint.
    const float* in_[3] = {};
    float* fo_[3] = {};
    float* bo_[3] = {};
    const std::uint8_t* t_ = nullptr;
    const float* a_ = nullptr;
    std::uint8_t* fkd_ = nullptr;
    std::uint8_t* bkd_ = nullptr;
    std::uint8_t* nd_ = nullptr;
};

// Unknown pixels that never got a foreground estimate go back to black. Tiles in parallel.
class EstimationClearFore : public SimplePointProcessingT<EstimationClearFore, ProgressOnlyStep> {
public:
    // Must run after the last foreground pass, when FK is final, and before alphaPass, which
    // compares against F without looking at FK.
    EstimationClearFore(const DataChannel* tags, const DataChannel* FK, PixelPlane* F)
        : tags_(tags), fk_(FK), tagsChannel_(tags), fkChannel_(FK)
    {
        for (int c = 0; c < 3; ++c)
            f_[c].setChannel(F->channelReadWrite(kLab[c]));
    }
    EstimationClearFore(const EstimationClearFore& p, Tavno::DataStorage::BlockWorker)
        : tags_(p.tagsChannel_), fk_(p.fkChannel_), tagsChannel_(p.tagsChannel_), fkChannel_(p.fkChannel_)
    {
        for (int c = 0; c < 3; ++c)
            f_[c].setChannel(p.f_[c].channel());
    }

    int checkTile(const PointT<int>& tile)
    {
        const int n = tile.y * tagsChannel_->tilesAcross() + tile.x;
        std::uint8_t t = 0, k = 0;
        const bool tagsUniform = uniformByte(*tagsChannel_, n, t);
        if (tagsUniform && t == 0)
            return 0;
        const bool knownUniform = uniformByte(*fkChannel_, n, k);
        if (knownUniform && k != 0)
            return 0;
        // Here the tags are non-zero and FK is 0 all over the tile, so each pixel qualifies and
        // the test per pixel can be left out. Any mixture returns 2, which leaves the choice to
        // checkPoint.
        if (tagsUniform && knownUniform)
            return 1;
        return 2;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        tags_.prepare(tile);
        fk_.prepare(tile);
        for (int c = 0; c < 3; ++c) {
            f_[c].prepare(tile);
            fo_[c] = static_cast<float*>(f_[c].data());
        }
        t_ = static_cast<const std::uint8_t*>(tags_.data());
        k_ = static_cast<const std::uint8_t*>(fk_.data());
    }
    bool checkPoint(unsigned i) const { return t_[i] != 0 && k_[i] == 0; }
    void processPoint(unsigned i)
    {
        for (int c = 0; c < 3; ++c)
            fo_[c][i] = 0.0f;
    }

private:
    RODataChannelPositionHolder tags_;
    RODataChannelPositionHolder fk_;
    RWDataChannelPositionHolder f_[3];
    const DataChannel* tagsChannel_;
    const DataChannel* fkChannel_;
    float* fo_[3] = {};
    const std::uint8_t* t_ = nullptr;
    const std::uint8_t* k_ = nullptr;
};

// The tags and the image's L, a, b of one tile, read in place.
class TileInput {
public:
    TileInput(const DataChannel& tags, const PixelPlane& image, int tx, int ty) : tags_(&tags)
    {
        tags_.prepare({tx, ty});
        for (int c = 0; c < 3; ++c) {
            image_[c].setChannel(image.channelReadOnly(kLab[c]));
            image_[c].prepare({tx, ty});
            I[c] = static_cast<const float*>(image_[c].data());
        }
        t = static_cast<const std::uint8_t*>(tags_.data());
    }

    const std::uint8_t* t = nullptr;
    const float* I[3] = {};

private:
    RODataChannelPositionHolder tags_;
    RODataChannelPositionHolder image_[3];
};

// Tile loops pass over tiles without an unknown pixel and run the others in parallel: each
// reads values committed before the loop and writes its own tile.
template <typename Body>
void forUnknownTiles(const DataChannel& tags, Body body, const PassFront* front = nullptr)
{
    // No known channel is handed to passTiles, so tiles that are already complete still come
    // through and foregroundPass sorts them out itself. Without a front, all tiles with unknown
    // pixels are visited. The body runs on several threads at once and must keep shared writes to
    // its own tile or to atomics.
    forPassTiles(passTiles(tags, nullptr, front),
                 [&](const PointT<int>& at, EstimationBuffers& buffers) { body(at.x, at.y, buffers); });
}

// One foreground propagation pass: an unknown pixel without a foreground estimate takes the
// weighted mean of the known foreground colours around it when the weight sum exceeds 0.08.
// The weight favours foreground colours near the pixel's colour and place, and suppresses
// neighbours whose background there is close to it.
std::int64_t foregroundPass(const PixelPlane& image, const DataChannel& tags, PixelPlane& F, DataChannel& FK,
                            const PixelPlane& B, PixelPlane& T, DataChannel& N, PassFront& front)
{
    const int W = tags.width();
    const int H = tags.height();
    DataChannel* work[3];
    for (int c = 0; c < 3; ++c)
        work[c] = T.channelReadWrite(kLab[c]);
    // Relaxed adds are enough: just the total matters, and it is read after the parallel loop has
    // ended.
    std::atomic<std::int64_t> estimated{0};
    forUnknownTiles(tags, [&](int tx, int ty, EstimationBuffers& buffers) {
        std::uint8_t v = 0;
        if (uniformByte(FK, ty * tags.tilesAcross() + tx, v) && v != 0)
            return;
        const RectT<int> rb = bufferRect(tx, ty, W, H);
        Tavno::ChannelToBuf<unsigned char>(&FK, rb, buffers.flags);
        // The running counts let onesIn answer for any window with four lookups instead of up to
        // 169 flag reads.
        buffers.countOnes(rb.width(), rb.height());
        if (buffers.onesIn(0, 0, rb.width() - 1, rb.height() - 1) == 0)
            return; // no known foreground near this tile
        // The colours are read at the first pixel that has known foreground in its window, so a
        // tile whose unknown pixels are all out of reach costs no more than its flags.
        bool coloursRead = false;
        const TileInput input(tags, image, tx, ty);
        const std::uint8_t* t = input.t;
        const float* const* I = input.I;
        // The output cursors are opened at the first result. A tile without one leaves T and N
        // untouched, and open then also tells whether the front gets a mark.
        RWDataChannelPositionHolder out[3], outN;
        bool open = false;
        const int x0 = tx * 64, y0 = ty * 64;
        const int x1 = std::min(x0 + 64, W), y1 = std::min(y0 + 64, H);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The row stride inside a tile is 64 even at the right border, where fewer columns
                // are visited.
                const int i = (y - y0) * 64 + (x - x0);
                const int bx = x - rb.left, by = y - rb.top;
                if (!t[i] || buffers.flags(bx, by) == 1)
                    continue;
                // The window is clipped to the grid and then moved into buffer coordinates. For x
                // = 70 in column 1 of a wide grid, rb.left is 58 and the window 64 to 76 becomes 6
                // to 18. The buffer is the tile grown by the same radius, so these indices stay
                // inside it.
                const int wx0 = std::max(x - kRadius, 0) - rb.left, wx1 = std::min(x + kRadius, W - 1) - rb.left;
                const int wy0 = std::max(y - kRadius, 0) - rb.top, wy1 = std::min(y + kRadius, H - 1) - rb.top;
                if (buffers.onesIn(wx0, wy0, wx1, wy1) == 0)
                    continue; // no known foreground around: the weight sum stays 0
                if (!coloursRead) {
                    readColours(B, rb, buffers.first);
                    readColours(F, rb, buffers.second);
                    coloursRead = true;
                }
                const float p[3] = {I[0][i], I[1][i], I[2][i]};
                float weights = 0.0f;
                float sum[3] = {0.0f, 0.0f, 0.0f};
                for (int yy = wy0; yy <= wy1; ++yy) {
                    const unsigned char* f = buffers.flags.row(yy);
                    const float* bq = buffers.first.row(yy);
                    const float* fq = buffers.second.row(yy);
                    const int dy = yy - by;
                    for (int xx = wx0; xx <= wx1; ++xx) {
                        if (f[xx] != 1)
                            continue;
                        const int dx = xx - bx;
                        float d[3], e[3];
                        for (int c = 0; c < 3; ++c) {
                            // The factor 100 sets the scale for the exponentials below: a
                            // difference of 0.05 counts as 5, squared 25.
                            d[c] = 100.0f * (p[c] - fq[3 * xx + c]);
                            e[c] = 100.0f * (p[c] - bq[3 * xx + c]);
                        }
                        // The place enters the foreground distance only.
                        const float EF = ((d[0] * d[0] + 0.1f * float(dx * dx + dy * dy)) + d[1] * d[1]) + d[2] * d[2];
                        const float EB = (e[0] * e[0] + e[1] * e[1]) + e[2] * e[2];
                        // Take a neighbour at dx = 3, dy = 4 whose foreground differs by 0.05 in L
                        // and whose background differs by 0.1 in L. EF = 25 + 2.5 = 27.5 and EB =
                        // 100, so w = 0.632 * 0.760, about 0.48. With a background equal to the
                        // pixel's colour, EB = 0 and w = 0. At a known foreground pixel B still
                        // holds grey, so there EB measures the distance to grey.
                        const float w = (1.0f - std::exp(-0.01f * EB)) * std::exp(-0.01f * EF);
                        weights += w;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += w * fq[3 * xx + c];
                    }
                }
                // Written as a negated comparison so that a NaN sum is refused too; it also keeps
                // the division below away from 0. A sum of 0.05 gives 5 and the pixel waits for a
                // later pass, while the single neighbour above, with 48, is enough.
                if (!(weights * 100.0f > 8.0f))
                    continue;
                if (!open) {
                    for (int c = 0; c < 3; ++c) {
                        out[c].setChannel(work[c]);
                        out[c].prepare({tx, ty});
                    }
                    outN.setChannel(&N);
                    outN.prepare({tx, ty});
                    open = true;
                }
                // The flag and the colour go to N and T, not to FK and F, so that the other tiles
                // of this pass go on reading the old state and the result does not depend on
                // thread order.
                static_cast<std::uint8_t*>(outN.data())[i] = 1;
                for (int c = 0; c < 3; ++c)
                    static_cast<float*>(out[c].data())[i] = sum[c] / weights;
                estimated.fetch_add(1, std::memory_order_relaxed);
            }
        if (open)
            front.mark(tx, ty);
    }, &front);
    // Runs after all tiles are done. T may still hold colours of earlier passes, background ones
    // included, but just the pixels flagged in N are copied to F; their FK is set and N cleared.
    // The front advances after that, so the next pass meets the new foreground.
    commitPass(T, tags, F, FK, N);
    front.advance();
    return estimated.load();
}

// The alpha of every unknown pixel from its distances to the nearest background and
// foreground estimates around it (colour, chroma weighted 4.6, plus place).
void alphaPass(const PixelPlane& image, const DataChannel& tags, DataChannel& alpha, const PixelPlane& F,
               const PixelPlane& B)
{
    // A difference of 0.1 adds 100 to the squared distance in L but 460 in a or b.
    const float k[3] = {1.0f, 4.6f, 4.6f};
    // The place term 0.1 (dx^2 + dy^2) of every window offset.
    float spatial[2 * kRadius + 1][2 * kRadius + 1];
    // For example, offset (3, 4) costs 2.5 and a window corner 7.2. The pixel's own place is the
    // one offset that costs nothing.
    for (int dy = -kRadius; dy <= kRadius; ++dy)
        for (int dx = -kRadius; dx <= kRadius; ++dx)
            spatial[dy + kRadius][dx + kRadius] = 0.1f * float(dx * dx + dy * dy);
    const int W = tags.width();
    const int H = tags.height();
    forUnknownTiles(tags, [&](int tx, int ty, EstimationBuffers& buffers) {
        const RectT<int> rb = bufferRect(tx, ty, W, H);
        // No known flags are consulted here: grey and black filler in B and F are candidates like
        // any estimate.
        readColours(B, rb, buffers.first);
        readColours(F, rb, buffers.second);
        const TileInput input(tags, image, tx, ty);
        const std::uint8_t* t = input.t;
        const float* const* I = input.I;
        // Alpha is written in place. No tile of this pass reads it, so no work copy is needed, and
        // known pixels keep the value they came with.
        RWDataChannelPositionHolder out(&alpha);
        out.prepare({tx, ty});
        auto* a = static_cast<float*>(out.data());
        const int x0 = tx * 64, y0 = ty * 64;
        const int x1 = std::min(x0 + 64, W), y1 = std::min(y0 + 64, H);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int i = (y - y0) * 64 + (x - x0);
                if (!t[i])
                    continue;
                const int bx = x - rb.left, by = y - rb.top;
                const int wx0 = std::max(x - kRadius, 0) - rb.left, wx1 = std::min(x + kRadius, W - 1) - rb.left;
                const int wy0 = std::max(y - kRadius, 0) - rb.top, wy1 = std::min(y + kRadius, H - 1) - rb.top;
                const float p[3] = {I[0][i], I[1][i], I[2][i]};
                // The square root is monotone: the smallest root is the root of the smallest sum.
                float dB2 = std::numeric_limits<float>::infinity();
                float dF2 = dB2;
                // At most 13 columns, fewer at the grid's sides: 7 at x = 0.
                const int n = wx1 - wx0 + 1;
                for (int yy = wy0; yy <= wy1; ++yy) {
                    const float* bq = buffers.first.row(yy) + 3 * wx0;
                    const float* fq = buffers.second.row(yy) + 3 * wx0;
                    // Lines the place terms up with the clipped window: at x = 0, wx0 and bx are
                    // both 0, so s starts at column 6 of the table, which is dx = 0.
                    const float* s = spatial[yy - by + kRadius] + (wx0 - bx + kRadius);
                    // Candidates first (independent, so the compiler can vectorise), then the
                    // minima.
                    float cb[2 * kRadius + 1], cf[2 * kRadius + 1];
                    for (int j = 0; j < n; ++j) {
                        const float eb0 = 100.0f * (p[0] - bq[3 * j]);
                        const float eb1 = 100.0f * (p[1] - bq[3 * j + 1]);
                        const float eb2 = 100.0f * (p[2] - bq[3 * j + 2]);
                        const float ef0 = 100.0f * (p[0] - fq[3 * j]);
                        const float ef1 = 100.0f * (p[1] - fq[3 * j + 1]);
                        const float ef2 = 100.0f * (p[2] - fq[3 * j + 2]);
                        cb[j] = ((k[0] * (eb0 * eb0) + k[1] * (eb1 * eb1)) + k[2] * (eb2 * eb2)) + s[j];
                        cf[j] = ((k[0] * (ef0 * ef0) + k[1] * (ef1 * ef1)) + k[2] * (ef2 * ef2)) + s[j];
                    }
                    for (int j = 0; j < n; ++j) {
                        // The order of the arguments matters: std::min returns its first when the
                        // comparison fails, so a NaN candidate is passed over instead of replacing
                        // the minimum.
                        dB2 = std::min(dB2, cb[j]);
                        dF2 = std::min(dF2, cf[j]);
                    }
                }
                // The cap keeps the ratio below defined: if no candidate was usable the sum is
                // still infinite, and infinity over infinity would be a NaN.
                const float dB = std::min(1e7f, std::sqrt(dB2));
                const float dF = std::min(1e7f, std::sqrt(dF2));
                float v;
                // Tested first, so it guards the division and lets background win when both
                // distances are 0. A zero needs an exact colour match at the pixel's own place, as
                // any other offset adds at least 0.1. Otherwise the ratio decides: dF = 5 with dB
                // = 20 gives exp(-0.1875), about 0.83; equal distances give 0.47; dF = 20 with dB
                // = 5 gives 0.05.
                if (dB == 0.0f)
                    v = 0.0f;
                else if (dF == 0.0f)
                    v = 1.0f;
                else
                    v = std::min(1.0f, std::max(0.0f, std::exp(-0.75f * (dF / dB))));
                a[i] = v;
            }
    });
}

} // namespace

// problem is both input and output: its alpha separates known background from known foreground at
// the start, and alphaPass overwrites it at the unknown pixels, after its last reader has
// finished.
void MattecoreStep2::TileGetEstimationsForForeAndBackground(const PixelPlane& image, const DataChannel& tags,
                                                            DataChannel& problem)
{
    const int W = image.width();
    const int H = image.height();
    if (W <= 0 || H <= 0)
        return;
    const SizeT<int> size{W, H};
    const Tavno::DataStorage::ChannelSet lab(3, Tavno::DataStorage::L, Tavno::DataStorage::A, Tavno::DataStorage::B);
    PixelPlane F(lab, Tavno::DataStorage::CT_Float, size);
    PixelPlane B(lab, Tavno::DataStorage::CT_Float, size);
    // T and N serve both propagations in turn, which works because they never run at the same time
    // and a finished pass leaves no flag set in N.
    PixelPlane T(lab, Tavno::DataStorage::CT_Float, size);
    DataChannel FK(size, Tavno::DataStorage::CT_UInt8);
    DataChannel BK(size, Tavno::DataStorage::CT_UInt8);
    DataChannel N(size, Tavno::DataStorage::CT_UInt8);
    const RectT<int> all{0, 0, W, H};
    {
        // init borrows this list, so it is declared first and outlives it; the block releases both
        // before the passes begin.
        const std::vector<std::uint8_t> read = tilesRead(tags);
        EstimationArrayInit init(&image, &tags, &problem, &F, &B, &FK, &BK, &N, &read);
        init.processRectImpl(all, nullptr);
    }
    // Each propagation needs a front of its own: the first foreground pass has to visit all tiles
    // with unknown pixels, whatever the background passes marked.
    PassFront backgroundFront(tags), foregroundFront(tags);
    // Ends because a pixel counted once becomes known and is not counted again, so a pass finally
    // returns 0. Pacing is off here.
    while (backgroundPass(tags, B, BK, T, N, nullptr, &backgroundFront) > 0) {
    }
    // B must not change from here on: foregroundPass weighs with it, and the front skips tiles on
    // the ground that the same window gives the same answer.
    while (foregroundPass(image, tags, F, FK, B, T, N, foregroundFront) > 0) {
    }
    {
        EstimationClearFore clear(&tags, &FK, &F);
        clear.processRectImpl(all, nullptr);
    }
    alphaPass(image, tags, problem, F, B);
}
