/*
 * Spreads known colours into the unknown pixels of an image, pass by pass. A pass picks the tiles
 * worth a look and, for an unknown pixel with enough known pixels in the window around it, writes
 * their mean colour to a work plane and sets a flag. The estimate and the known map are only read
 * meanwhile; a commit then copies the flagged colours and marks those pixels known, so tile order
 * does not affect the colours. The next pass builds on them, and a record of the tiles that gained
 * estimates lets it skip places where nothing changed.
 */
#include "engine/step2/ColourPropagation.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/common/ICalcThread.h"
#include "engine/common/PassCounter.h"
#include "engine/step2/ChannelBuffers.h"
#include "engine/step2/MattecoreStep2.h"
#include "processing/PointProcessing.h"

#include <algorithm>
#include <atomic>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::DataStorage::ProgressOnlyStep;
using Tavno::DataStorage::RODataChannelPositionHolder;
using Tavno::DataStorage::RWDataChannelPositionHolder;
using Tavno::DataStorage::SimplePointProcessingT;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace Tavno::DataStorage {

// Commits a pass: where the new-estimate flag is set and the pixel is not yet known, the
// estimate takes the work plane's colour and the pixel becomes known. Unknown pixels only.
// Tiles run in parallel.
class EstimationBackgroundDown : public SimplePointProcessingT<EstimationBackgroundDown, ProgressOnlyStep> {
public:
    EstimationBackgroundDown(const PixelPlane* work, const DataChannel* tags, PixelPlane* estimate, DataChannel* known,
                             DataChannel* fresh)
        : workL_(work->channelReadOnly(L)), workA_(work->channelReadOnly(A)), workB_(work->channelReadOnly(B)),
          tags_(tags), estL_(estimate->channelReadWrite(L)), estA_(estimate->channelReadWrite(A)),
          estB_(estimate->channelReadWrite(B)), known_(known), fresh_(fresh), tagsChannel_(tags), freshChannel_(fresh)
    {
    }
    // A worker builds its own cursors from the channels, because a cursor is positioned on one
    // tile at a time. The cached pointers start null and are valid only after
    // prepareForProcessing.
    EstimationBackgroundDown(const EstimationBackgroundDown& p, BlockWorker)
        : workL_(p.workL_.channel()), workA_(p.workA_.channel()), workB_(p.workB_.channel()), tags_(p.tagsChannel_),
          estL_(p.estL_.channel()), estA_(p.estA_.channel()), estB_(p.estB_.channel()), known_(p.known_.channel()),
          fresh_(p.fresh_.channel()), tagsChannel_(p.tagsChannel_), freshChannel_(p.freshChannel_)
    {
    }

    // Returns 0 to skip the tile, 1 when every pixel is unknown and needs no tag test, 2 when
    // checkPoint must test each pixel. It looks at the channels directly, so a skipped tile never
    // has its cursors prepared.
    int checkTile(const PointT<int>& tile)
    {
        const int n = tile.y * tagsChannel_->tilesAcross() + tile.x;
        std::uint8_t v = 0;
        if (Step2Estimation::uniformByte(*freshChannel_, n, v) && v == 0)
            return 0; // nothing new in this tile
        if (Step2Estimation::uniformByte(*tagsChannel_, n, v))
            return v == 0 ? 0 : 1;
        return 2;
    }
    void prepareForProcessing(const PointT<int>& tile)
    {
        workL_.prepare(tile);
        workA_.prepare(tile);
        workB_.prepare(tile);
        tags_.prepare(tile);
        estL_.prepare(tile);
        estA_.prepare(tile);
        estB_.prepare(tile);
        known_.prepare(tile);
        fresh_.prepare(tile);
        t_ = static_cast<const std::uint8_t*>(tags_.data());
        k_ = static_cast<std::uint8_t*>(known_.data());
        n_ = static_cast<std::uint8_t*>(fresh_.data());
    }
    bool checkPoint(unsigned i) const { return t_[i] != 0; }
    // The commit of one tile, the points of its piece inside the grid, as a run over the whole
    // grid makes it.
    void commitTile(const PointT<int>& tile)
    {
        const int code = checkTile(tile);
        if (code != 1 && code != 2)
            return;
        prepareForProcessing(tile);
        const RectT<int> piece = pieceOf(tile.x, tile.y, tagsChannel_->rect());
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
                // Position within the 64 x 64 tile: pixel (70, 130) gives 2 * 64 + 6 = 134.
                const unsigned i = unsigned(y & 63) * 64u + unsigned(x & 63);
                if (code == 1 || checkPoint(i))
                    processPoint(i);
            }
    }
    void processPoint(unsigned i)
    {
        if (n_[i] == 0 || k_[i] != 0)
            return;
        // Clearing the flag as it is consumed keeps the next pass from committing this pixel's old
        // work colour.
        n_[i] = 0;
        k_[i] = 1;
        static_cast<float*>(estL_.data())[i] = static_cast<const float*>(workL_.data())[i];
        static_cast<float*>(estA_.data())[i] = static_cast<const float*>(workA_.data())[i];
        static_cast<float*>(estB_.data())[i] = static_cast<const float*>(workB_.data())[i];
    }

private:
    RODataChannelPositionHolder workL_, workA_, workB_;
    RODataChannelPositionHolder tags_;
    RWDataChannelPositionHolder estL_, estA_, estB_;
    RWDataChannelPositionHolder known_;
    RWDataChannelPositionHolder fresh_;
    const DataChannel* tagsChannel_;
    const DataChannel* freshChannel_;
    const std::uint8_t* t_ = nullptr;
    std::uint8_t* k_ = nullptr;
    std::uint8_t* n_ = nullptr;
};

} // namespace Tavno::DataStorage

namespace Tavno::Step2Estimation {

EstimationBuffers::EstimationBuffers()
    : first(SizeT<int>{3 * kBufferSide, kBufferSide}), second(SizeT<int>{3 * kBufferSide, kBufferSide}),
      flags(SizeT<int>{kBufferSide, kBufferSide}), ones(SizeT<int>{kBufferSide + 1, kBufferSide + 1})
{
}

// Builds a summed-area table: ones(x + 1, y + 1) counts the flags equal to 1 from the corner
// through (x, y), so a window's count takes four lookups. Row 0 and column 0 are not written here
// and must be zero. Flag rows 1 0 1 and 1 1 0 give the table rows 0 1 1 2 and 0 2 3 4.
void EstimationBuffers::countOnes(int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const unsigned char* f = flags.row(y);
        const std::int32_t* above = ones.row(y);
        std::int32_t* out = ones.row(y + 1);
        std::int32_t run = 0;
        for (int x = 0; x < w; ++x) {
            run += f[x] == 1 ? 1 : 0;
            out[x + 1] = above[x + 1] + run;
        }
    }
}

EstimationBuffers& threadBuffers()
{
    // One set per thread lets tiles run in parallel without sharing scratch memory. Contents
    // survive from tile to tile, so a user must refill the part it reads.
    thread_local EstimationBuffers buffers;
    return buffers;
}

namespace {

// Off, every tile counts as worth a visit and commits run over the whole grid. Relaxed access is
// enough, as the flag publishes no other data.
std::atomic<bool> g_passFronts{true};

} // namespace

void setPassFronts(bool on)
{
    g_passFronts.store(on, std::memory_order_relaxed);
}

PassFront::PassFront(const DataChannel& tags)
    : across_(tags.tilesAcross()), down_(tags.tilesDown()),
      last_(std::size_t(across_) * std::size_t(down_), 0), next_(last_.size(), 0)
{
}

// A tile can gain an estimate only if a pixel within reach of its windows became known in the last
// pass. As long as kRadius is at most 64, that reach ends in the eight neighbours, so a mark on
// tile (5, 2) brings back tiles 4 to 6 across and 1 to 3 down. The first pass has no history and
// visits everything.
bool PassFront::visits(int tx, int ty) const
{
    if (first_ || !g_passFronts.load(std::memory_order_relaxed))
        return true;
    for (int y = std::max(ty - 1, 0); y <= std::min(ty + 1, down_ - 1); ++y)
        for (int x = std::max(tx - 1, 0); x <= std::min(tx + 1, across_ - 1); ++x)
            if (last_[std::size_t(y) * std::size_t(across_) + std::size_t(x)])
                return true;
    return false;
}

std::vector<PointT<int>> PassFront::marked() const
{
    std::vector<PointT<int>> tiles;
    for (int ty = 0; ty < down_; ++ty)
        for (int tx = 0; tx < across_; ++tx)
            if (next_[std::size_t(ty) * std::size_t(across_) + std::size_t(tx)])
                tiles.push_back({tx, ty});
    return tiles;
}

// Makes this pass's marks the history for the next one. Call it after marked(), which reads the
// list that is emptied here.
void PassFront::advance()
{
    last_.swap(next_);
    std::fill(next_.begin(), next_.end(), std::uint8_t(0));
    first_ = false;
}

// Lists, row by row, the tiles that may hold work. Dropped are those the front rules out, those
// without an unknown pixel and those already known throughout; a null known or front leaves out
// its test. A tile of mixed values is kept.
std::vector<PointT<int>> passTiles(const DataChannel& tags, const DataChannel* known, const PassFront* front)
{
    std::vector<PointT<int>> tiles;
    for (int ty = 0; ty < tags.tilesDown(); ++ty)
        for (int tx = 0; tx < tags.tilesAcross(); ++tx) {
            if (front && !front->visits(tx, ty))
                continue;
            const int n = ty * tags.tilesAcross() + tx;
            std::uint8_t v = 0;
            if (uniformByte(tags, n, v) && v == 0)
                continue;
            if (known && uniformByte(*known, n, v) && v != 0)
                continue;
            tiles.push_back({tx, ty});
        }
    return tiles;
}

// The tile grown by kRadius on each side and cut at the image border, right and bottom exclusive.
// It holds the full clipped window of every pixel in the tile.
RectT<int> bufferRect(int tx, int ty, int width, int height)
{
    const int x0 = tx * 64;
    const int y0 = ty * 64;
    return {std::max(x0 - kRadius, 0), std::max(y0 - kRadius, 0), std::min(x0 + 64 + kRadius, width),
            std::min(y0 + 64 + kRadius, height)};
}

void readColours(const PixelPlane& plane, const RectT<int>& rect, MatrixDynamic<float>& buffer)
{
    // Three interleaved floats per pixel, so pixel x of a row starts at element 3 * x. The format
    // is built once, on first use.
    static const DataStorage::PixelFormat lab(DataStorage::ChannelSet(3, DataStorage::L, DataStorage::A, DataStorage::B),
                                              DataStorage::CT_Float);
    DataStorage::getData(plane, rect, buffer.data(), unsigned(buffer.width()) * sizeof(float), lab);
}

void commitPass(const PixelPlane& work, const DataChannel& tags, PixelPlane& estimate, DataChannel& known,
                DataChannel& fresh, const std::vector<PointT<int>>* tiles)
{
    DataStorage::EstimationBackgroundDown down(&work, &tags, &estimate, &known, &fresh);
    if (!tiles) {
        down.processRectImpl(tags.rect(), nullptr);
        return;
    }
    // A late pass sets a few tiles: the grid's other thousands need no look.
    Tasks::parallelFor(0, std::int64_t(tiles->size()), 4, [&](std::int64_t b, std::int64_t e) {
        // Each task needs its own copy, since the cursors and cached pointers move with the tile.
        DataStorage::EstimationBackgroundDown w(down, DataStorage::BlockWorker{});
        for (std::int64_t k = b; k < e; ++k)
            w.commitTile((*tiles)[std::size_t(k)]);
    });
}

std::int64_t backgroundPass(const DataChannel& tags, PixelPlane& estimate, DataChannel& known, PixelPlane& work,
                            DataChannel& fresh, PassPace* pace, PassFront* front)
{
    const int W = tags.width();
    const int H = tags.height();
    DataChannel* workL = work.channelReadWrite(DataStorage::L);
    DataChannel* workA = work.channelReadWrite(DataStorage::A);
    DataChannel* workB = work.channelReadWrite(DataStorage::B);
    const bool paced = pace && MattecoreStep2::calcThread;
    // At least 1, because the step count below divides by it.
    const long long every = pace ? std::max<long long>(1, pace->every) : 1;
    // Steps of the pacing: one every `every` estimates of the run, whatever tile they are in.
    PassCounter passes(paced ? MattecoreStep2::ProgressBarData() : nullptr);
    // Starts from the remainder the previous pass left, so steps keep their spacing across passes.
    std::atomic<long long> estimates{paced ? pace->counter : 0};
    std::atomic<std::int64_t> estimated{0};
    std::atomic<bool> stopped{false};
    forPassTiles(passTiles(tags, &known, front), [&](const PointT<int>& at, EstimationBuffers& buffers) {
        if (stopped.load(std::memory_order_relaxed))
            return;
        const int tx = at.x, ty = at.y;
        const RectT<int> rb = bufferRect(tx, ty, W, H);
        ChannelToBuf<unsigned char>(&known, rb, buffers.flags);
        buffers.countOnes(rb.width(), rb.height());
        // The total over the buffer is an upper bound for any window in it, so this one lookup can
        // spare the pixel loop.
        if (buffers.onesIn(0, 0, rb.width() - 1, rb.height() - 1) < kMinKnown)
            return; // no window of this tile can reach the count
        bool coloursRead = false;

        RODataChannelPositionHolder tagTile(&tags);
        tagTile.prepare({tx, ty});
        const auto* t = static_cast<const std::uint8_t*>(tagTile.data());
        RWDataChannelPositionHolder outL, outA, outB, outN;
        bool open = false;
        int count = 0;
        const int x0 = tx * 64, y0 = ty * 64;
        const int x1 = std::min(x0 + 64, W), y1 = std::min(y0 + 64, H);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const int i = (y - y0) * 64 + (x - x0);
                const int bx = x - rb.left, by = y - rb.top;
                if (!t[i] || buffers.flags(bx, by) == 1)
                    continue;
                // The window is cut at the image border, then shifted to buffer coordinates, both
                // ends inclusive. The required count does not shrink with it, so a pixel near a
                // corner needs as many known neighbours from a smaller area.
                const int wx0 = std::max(x - kRadius, 0) - rb.left, wx1 = std::min(x + kRadius, W - 1) - rb.left;
                const int wy0 = std::max(y - kRadius, 0) - rb.top, wy1 = std::min(y + kRadius, H - 1) - rb.top;
                // The count decides alone; the colour sums are taken only for a new estimate.
                const int known37 = buffers.onesIn(wx0, wy0, wx1, wy1);
                if (known37 < kMinKnown)
                    continue;
                // Colours are read at most once per tile, and not at all if no pixel reaches the
                // count. Reading late is harmless, since the estimate changes only in the commit.
                if (!coloursRead) {
                    readColours(estimate, rb, buffers.first);
                    coloursRead = true;
                }
                float sum[3] = {0.0f, 0.0f, 0.0f};
                for (int yy = wy0; yy <= wy1; ++yy) {
                    const unsigned char* f = buffers.flags.row(yy);
                    const float* c = buffers.first.row(yy);
                    for (int xx = wx0; xx <= wx1; ++xx) {
                        // Must be the same test as in countOnes: the table's count is the divisor
                        // of these sums. The order of the additions also matters for the last bits
                        // of the float result.
                        if (f[xx] != 1)
                            continue;
                        sum[0] += c[3 * xx];
                        sum[1] += c[3 * xx + 1];
                        sum[2] += c[3 * xx + 2];
                    }
                }
                // The output tile is opened at its first estimate, so a tile without one is left
                // untouched. Tasks write only to their own tile and need no lock.
                if (!open) {
                    outL.setChannel(workL);
                    outA.setChannel(workA);
                    outB.setChannel(workB);
                    outN.setChannel(&fresh);
                    outL.prepare({tx, ty});
                    outA.prepare({tx, ty});
                    outB.prepare({tx, ty});
                    outN.prepare({tx, ty});
                    open = true;
                }
                const float fc = float(known37);
                static_cast<std::uint8_t*>(outN.data())[i] = 1;
                static_cast<float*>(outL.data())[i] = sum[0] / fc;
                static_cast<float*>(outA.data())[i] = sum[1] / fc;
                static_cast<float*>(outB.data())[i] = sum[2] / fc;
                ++count;
            }
        }
        // The tile's estimates are counted at once: one shared counter per estimate kept every
        // thread waiting on its cache line. The steps are those of counting one by one.
        if (paced && count > 0) {
            const long long before = estimates.fetch_add(count, std::memory_order_relaxed);
            // Counts the multiples of `every` that this tile's range crosses. With every = 1000,
            // before = 950 and count = 120, 1070 / 1000 - 950 / 1000 gives one step; 30 more
            // estimates give none.
            for (long long k = (before + count) / every - before / every; k > 0; --k) {
                passes.add(1);
                // A cancel drops the whole pass: nothing of it is committed.
                if (passes.cancelled()) {
                    stopped.store(true, std::memory_order_relaxed);
                    estimated.fetch_add(count, std::memory_order_relaxed);
                    return;
                }
            }
        }
        if (front && count > 0)
            front->mark(tx, ty);
        estimated.fetch_add(count, std::memory_order_relaxed);
    });
    passes.finish();
    // The estimate and the known map are still as they were before the pass, but the work plane
    // and the fresh flags may hold results of tiles that ran.
    if (stopped.load())
        return -1;
    if (paced)
        pace->counter = estimates.load() % every;
    if (front && g_passFronts.load(std::memory_order_relaxed)) {
        const std::vector<PointT<int>> marked = front->marked();
        // Flags were set only in tiles with a positive count, and exactly those were marked, so
        // the short list covers the whole commit.
        commitPass(work, tags, estimate, known, fresh, &marked);
        front->advance();
    } else {
        commitPass(work, tags, estimate, known, fresh);
    }
    // Zero means that nothing became known, so repeating the pass on the same data would find
    // nothing either.
    return estimated.load();
}

} // namespace Tavno::Step2Estimation
