/*
 * Collects raw sensor rows in a buffer and spreads them over the colour channels of a plane a band
 * at a time. add() copies a row and empties a full buffer through flush(), which sorts the rows,
 * cuts them into blocks and lets several threads write and count them. The caller must call
 * flush() once more after the last row, and then finish() to collect the counts.
 */
#include "formats/raw/MosaicRowStore.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/raw/development/SensorColor.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

constexpr unsigned int kTile = 64;
constexpr unsigned int kColumnsPerBlock = 4 * kTile;
constexpr std::size_t kBandBytes = std::size_t(4) << 20;
constexpr std::size_t kLevels = 65536;

} // namespace

MosaicRowStore::MosaicRowStore(PixelPlane& plane, const QByteArray& pattern, unsigned int rawWidth,
                               unsigned int width, unsigned int left)
    : plane_(plane), pattern_(pattern), rawWidth_(rawWidth), width_(width), left_(left)
{
    // Added as size_t, so that a large left plus width does not wrap around and pass the test.
    if (std::size_t(left) + width > rawWidth)
        ThrowFormatError("Damaged file!");
    const std::size_t tileRowBytes = std::size_t(rawWidth) * sizeof(unsigned short) * kTile;
    // For 6000 samples a tile row takes 768000 bytes; 5 would fit, the limit makes it 4, so 256
    // rows. For 40000 samples it takes 5120000 bytes, none fits, and the minimum of 1 gives 64
    // rows.
    capacity_ = kTile * unsigned(std::clamp<std::size_t>(kBandBytes / std::max<std::size_t>(tileRowBytes, 1), 1, 4));
}

MosaicRowStore::~MosaicRowStore() = default;

unsigned int MosaicRowStore::add(unsigned int y, const unsigned short* raw)
{
    const unsigned int stored = ys_.size() == capacity_ ? flush() : 0;
    // The buffer grows with the rows given: a frame of a few very wide rows must not take a
    // band's worth of them.
    const std::size_t needed = std::size_t(rawWidth_) * (ys_.size() + 1);
    // The buffer is not shrunk by flush(), so later bands reuse its memory.
    if (rows_.size() < needed)
        rows_.resize(needed);
    std::copy(raw, raw + rawWidth_, rows_.begin() + std::ptrdiff_t(std::size_t(rawWidth_) * ys_.size()));
    ys_.push_back(y);
    return stored;
}

unsigned int MosaicRowStore::flush()
{
    const unsigned int n = unsigned(ys_.size());
    if (n == 0)
        return 0;
    // Rows by their plane tile row, in the order given within one row number; each group's
    // rows of one block go to the plane in runs of consecutive rows.
    std::vector<unsigned int> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so that of two rows with the same number the one given later is also written later
    // and wins.
    std::stable_sort(order.begin(), order.end(), [&](unsigned int a, unsigned int b) { return ys_[a] < ys_[b]; });
    // Start indexes of the groups, closed by n. Rows 62, 63, 64, 65 give 0, 2, 4: two groups of
    // two rows.
    std::vector<unsigned int> groups{0};
    for (unsigned int i = 1; i < n; ++i)
        if (ys_[order[i]] / kTile != ys_[order[i - 1]] / kTile)
            groups.push_back(i);
    groups.push_back(n);
    // Rounded up: a width of 6000 gives 24 blocks, the last one 112 columns wide.
    const std::int64_t columnBlocks = (width_ + kColumnsPerBlock - 1) / kColumnsPerBlock;
    const std::int64_t blocks = std::int64_t(groups.size() - 1) * columnBlocks;
    const std::int64_t chunks = std::min<std::int64_t>(blocks, std::max(1, Tavno::Tasks::threadCount()));
    // Sized before the threads start, since growing it would move the counters they use. Counts of
    // earlier bands stay.
    if (counts_.size() < std::size_t(chunks))
        counts_.resize(std::size_t(chunks), std::vector<unsigned int>(3 * kLevels, 0u));
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    const unsigned int pixelSize = unsigned(format.pixelSize());
    const SensorColor color(pattern_);
    Tavno::Tasks::parallelFor(0, chunks, 1, [&](std::int64_t c0, std::int64_t c1) {
        std::vector<unsigned short> pixels(std::size_t(kColumnsPerBlock) * kTile * 3);
        for (std::int64_t c = c0; c < c1; ++c) {
            unsigned int* h = counts_[std::size_t(c)].data();
            // Splits the blocks evenly without gaps: 24 blocks in 5 chunks start at 0, 4, 9, 14
            // and 19.
            for (std::int64_t b = blocks * c / chunks; b < blocks * (c + 1) / chunks; ++b) {
                const unsigned int g = unsigned(b / columnBlocks);
                const unsigned int x0 = unsigned(b % columnBlocks) * kColumnsPerBlock;
                const unsigned int x1 = std::min(width_, x0 + kColumnsPerBlock), w = x1 - x0;
                for (unsigned int i = groups[g]; i < groups[g + 1];) {
                    // A run: consecutive row numbers, at most a tile's rows.
                    unsigned int end = i + 1;
                    // A repeated number ends the run: 10, 11, 11, 12 is written as 10 to 11, then
                    // 11 to 12. A run stays within one tile row, so it fits the 64 rows of the
                    // pixel buffer.
                    while (end < groups[g + 1] && ys_[order[end]] == ys_[order[end - 1]] + 1)
                        ++end;
                    for (unsigned int j = i; j < end; ++j) {
                        const unsigned int y = ys_[order[j]];
                        const unsigned short* in = rows_.data() + std::size_t(rawWidth_) * order[j] + left_;
                        unsigned short* out = pixels.data() + std::size_t(w) * 3 * (j - i);
                        for (unsigned int x = x0; x < x1; ++x) {
                            // The colour is looked up by window position, while the sample is read
                            // left_ further on. A colour index above 2 goes to the third channel.
                            const unsigned int k = std::min<unsigned int>(color(x, y, 0), 2u);
                            const unsigned short v = in[x];
                            ++h[k * kLevels + v];
                            unsigned short* p = out + std::size_t(x - x0) * 3;
                            p[0] = p[1] = p[2] = 0;
                            p[k] = v;
                        }
                    }
                    const int top = int(ys_[order[i]]);
                    setData(plane_, Tavno::Detail::RectT<int>(int(x0), top, int(x1), top + int(end - i)),
                            pixels.data(), w * pixelSize, format);
                    i = end;
                }
            }
        }
    });
    ys_.clear();
    return n;
}

// Adds to what histograms already holds and does not reset its own counts, so call it once, after
// the last flush().
void MosaicRowStore::finish(std::vector<std::vector<unsigned int>>& histograms) const
{
    for (const std::vector<unsigned int>& chunk : counts_)
        for (unsigned int k = 0; k < 3; ++k)
            for (std::size_t v = 0; v < kLevels; ++v)
                histograms[k][v] += chunk[k * kLevels + v];
}

} // namespace Tavno::Document::FileFormat
