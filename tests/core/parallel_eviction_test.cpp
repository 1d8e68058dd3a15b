// Parallel tile work while tile memory is full: the scheduler's workers write, read, copy and
// halve channels whose tiles go to the swap file and come back under them, and every byte is
// still the one a flat array holds.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileDataAllocator.h"

#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
using PixelTest::Image;

namespace {

struct LimitGuard {
    explicit LimitGuard(unsigned n) { TileDataAllocator::setLimit(n); }
    ~LimitGuard() { TileDataAllocator::setLimit(TileDataAllocator::kMaxChunks); }
};

} // namespace

TEST(ParallelEviction, channels_larger_than_tile_memory_keep_every_byte_on_sixteen_threads)
{
    // 64 MiB of tile memory for about 150 MiB of tiles: most of them are evicted meanwhile.
    const LimitGuard limit(64);
    const Tavno::Tasks::ScopedThreadCount threads(16);
    const int w = 3001, h = 2047;
    std::mt19937 rng(7);
    std::vector<Image<float>> images;
    std::vector<DataChannel> channels;
    for (int i = 0; i < 6; ++i) {
        images.push_back(PixelTest::randomImage<float>(w, h, rng));
        channels.push_back(PixelTest::toChannel(images.back()));
    }
    ASSERT_EQ(TileDataAllocator::chunkCount(), 64u);

    // A copy off the tile grid between two evicted channels, then the halving of another.
    channels[1].copy(channels[0], {0, 0, w, h}, {37, 19});
    for (int y = 19; y < h; ++y)
        for (int x = 37; x < w; ++x)
            images[1].at(x, y) = images[0].at(x - 37, y - 19);
    const DataPyramid pyramid(channels[2], Alpha);
    const PyramidLevel& l1 = pyramid.level(1);
    const Image<float> halved = PixelTest::fromChannel<float>(*l1.channelReadOnly(l1.rect(), Alpha));

    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(PixelTest::fromChannel<float>(channels[std::size_t(i)]).px == images[std::size_t(i)].px)
            << "channel " << i;
    EXPECT_TRUE(halved.px == PixelTest::halvedImage(images[2], 0).px);
}

// Interleaved reads and writes of a plane of four 8-bit channels that is larger than the
// smallest tile memory: each worker holds the tiles of the pieces it interleaves at once, and
// the tiles the others bring back from the swap file still find room; every byte comes back.
TEST(ParallelEviction, interleaved_pixels_of_a_plane_larger_than_tile_memory_come_back_on_sixteen_threads)
{
    const LimitGuard limit(TileDataAllocator::kMinChunks);
    const Tavno::Tasks::ScopedThreadCount threads(16);
    const int w = 4099, h = 2600; // 42 MiB of tiles for 32 MiB of tile memory
    const Channel rgba[] = {Red, Green, Blue, Alpha, ChannelListEnd};
    const PixelFormat format(rgba, CT_UInt8);
    PixelPlane plane(ChannelSet(4u, Red, Green, Blue, Alpha), CT_UInt8, {w, h});
    std::mt19937 rng(11);
    std::vector<unsigned char> pixels(std::size_t(w) * h * 4);
    for (auto& b : pixels)
        b = static_cast<unsigned char>(rng());
    setData(plane, plane.rect(), pixels.data(), unsigned(w * 4), format);
    ASSERT_EQ(TileDataAllocator::chunkCount(), TileDataAllocator::kMinChunks);

    std::vector<unsigned char> back(pixels.size(), 0);
    getData(plane, plane.rect(), back.data(), unsigned(w * 4), format);
    EXPECT_TRUE(back == pixels);

    // A rectangle off the tile grid, into a buffer of its own size.
    const Tavno::Detail::RectT<int> part{33, 70, w - 21, h - 5};
    std::vector<unsigned char> cut(std::size_t(part.width()) * part.height() * 4, 0);
    getData(plane, part, cut.data(), unsigned(part.width() * 4), format);
    bool same = true;
    for (int y = part.top; y < part.bottom && same; ++y)
        same = std::memcmp(cut.data() + std::size_t(y - part.top) * part.width() * 4,
                           pixels.data() + (std::size_t(y) * w + part.left) * 4, std::size_t(part.width()) * 4) == 0;
    EXPECT_TRUE(same);
}
