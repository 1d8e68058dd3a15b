/*
 * Checks the copying of tile elements into interleaved pixels and back, the scratch buffers of
 * each thread, and mirrored copies between whole channels. Channels are filled with values known
 * by position, and results are compared with those values or, for mirrored copies, with a plain
 * loop over flat images. Marker bytes and random destination pixels show writes outside the
 * intended area.
 */
#include "core/pixel/FlatBuffers.h"
#include "core/pixel/PixelFormat.h"

#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using namespace PixelTest;
using Tavno::Detail::Rect;

TEST(FlatBuffers, gather_and_scatter_skip_the_bytes_of_skipped_entries)
{
    DataChannel red({64, 64}, CT_UInt8), blue({64, 64}, CT_UInt8);
    std::vector<std::uint8_t> r(4096), b(4096);
    for (int k = 0; k < 4096; ++k) {
        r[size_t(k)] = std::uint8_t(k);
        b[size_t(k)] = std::uint8_t(255 - k);
    }
    writeChannel(red, r);
    writeChannel(blue, b);
    // The format has three entries but only two tiles are passed: an entry without a channel takes
    // a byte in the pixel and no tile, so blue is the second tile yet the third byte.
    PixelFormat f;
    f.addChannel(Red, CT_UInt8);
    f.addChannel(NoChannel, CT_UInt8);
    f.addChannel(Blue, CT_UInt8);
    const DataChannel::TileReadOnly tiles[2] = {DataChannel::TileReadOnly(&red, 0), DataChannel::TileReadOnly(&blue, 0)};
    unsigned char flat[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // Two pixels from element 70 on: red gives 70 and 71, blue 185 and 184, and bytes 1 and 4 keep
    // the marker.
    channels2Flat(flat, tiles, f, 70, 2);
    EXPECT_EQ(flat[0], 70);
    EXPECT_EQ(flat[1], 0xEE);
    EXPECT_EQ(flat[2], 255 - 70);
    EXPECT_EQ(flat[3], 71);
    EXPECT_EQ(flat[4], 0xEE);
    EXPECT_EQ(flat[5], 255 - 71);

    DataChannel::TileReadWrite out[2] = {DataChannel::TileReadWrite(&red, 0), DataChannel::TileReadWrite(&blue, 0)};
    const unsigned char in[6] = {1, 2, 3, 4, 5, 6};
    // One pixel goes to the tile's last element. The 2 belongs to the skipped entry and lands
    // nowhere, so blue gets 3.
    flat2Channels(out, in, f, 4095, 1);
    EXPECT_EQ(static_cast<const std::uint8_t*>(out[0].data())[4095], 1);
    EXPECT_EQ(static_cast<const std::uint8_t*>(out[1].data())[4095], 3);
}

TEST(FlatBuffers, three_and_four_byte_pixels_hold_each_channels_element_in_entry_order)
{
    const Channel ids[4] = {Red, Green, Blue, Alpha};
    std::vector<DataChannel> channels;
    std::vector<std::vector<std::uint8_t>> values(4, std::vector<std::uint8_t>(4096));
    for (int c = 0; c < 4; ++c) {
        channels.emplace_back(Tavno::Detail::SizeT<int>(64, 64), CT_UInt8);
        // Values depend on the channel so that swapped channels show: element 1 holds 3, 45, 87
        // and 129.
        for (int k = 0; k < 4096; ++k)
            values[size_t(c)][size_t(k)] = std::uint8_t(k * (c + 3) + c * 41);
        writeChannel(channels.back(), values[size_t(c)]);
    }
    // The accessors take the channels' addresses, so they are made only once the vector has
    // stopped growing and can no longer move its elements.
    for (int n : {3, 4}) {
        PixelFormat f;
        std::vector<DataChannel::TileReadOnly> tiles;
        for (int c = 0; c < n; ++c) {
            f.addChannel(ids[c], CT_UInt8);
            tiles.emplace_back(&channels[size_t(c)], 0);
        }
        // A whole row, a single element inside the tile, and 63 elements ending exactly at its
        // last one (4033 + 63 = 4096).
        for (const auto& run : {std::pair<int, int>(0, 64), std::pair<int, int>(70, 1), std::pair<int, int>(4033, 63)}) {
            std::vector<unsigned char> flat(size_t(64 * n + 8), 0xEE);
            channels2Flat(flat.data(), tiles.data(), f, run.first, run.second);
            for (int k = 0; k < run.second; ++k)
                for (int c = 0; c < n; ++c)
                    ASSERT_EQ(flat[size_t(k * n + c)], values[size_t(c)][size_t(run.first + k)])
                        << n << " channels, element " << run.first + k << ", channel " << c;
            for (size_t k = size_t(run.second * n); k < flat.size(); ++k)
                EXPECT_EQ(flat[k], 0xEE) << "written past the pixels";
        }
    }
}

TEST(FlatBuffers, mixed_element_types_move_nothing)
{
    DataChannel red({64, 64}, CT_UInt8), alpha({64, 64}, CT_Float);
    PixelFormat f;
    f.addChannel(Red, CT_UInt8);
    f.addChannel(Alpha, CT_Float);
    const DataChannel::TileReadOnly tiles[2] = {DataChannel::TileReadOnly(&red, 0), DataChannel::TileReadOnly(&alpha, 0)};
    unsigned char flat[10];
    std::memset(flat, 0x77, sizeof flat);
    channels2Flat(flat, tiles, f, 0, 2);
    for (unsigned char c : flat)
        EXPECT_EQ(c, 0x77);
}

TEST(FlatBuffers, scratch_buffers_are_per_thread_and_only_grow)
{
    // A new thread has buffers that no earlier call has grown, so their starting size can be
    // relied on.
    std::thread([] {
        auto* in = static_cast<unsigned char*>(GetCMMInpBuf(100, true));
        for (int k = 0; k < 100; ++k)
            ASSERT_EQ(in[k], 0);
        in[65535] = 1; // the buffer starts with 64 KiB
        void* out = GetCMMOutBuf(10, false);
        EXPECT_EQ(GetCMMInpBuf(60000, false), in); // fits: the same buffer
        auto* big = static_cast<unsigned char*>(GetCMMInpBuf(200000, true));
        big[199999] = 2;
        EXPECT_EQ(big[0], 0);
        EXPECT_EQ(GetCMMOutBuf(10, false), out);
        EXPECT_EQ(GetCMMInpBuf(10, false), big); // never shrinks
    }).join();

    void* mine = GetCMMInpBuf(16, false);
    void* theirs = nullptr;
    // The other thread has ended by the comparison, so its pointer is compared as an address and
    // never read through.
    std::thread([&] { theirs = GetCMMInpBuf(16, false); }).join();
    EXPECT_NE(mine, theirs);
}

namespace {

// The flat oracle of a mirrored copy: destination (dx + i, dy + j) takes source
// (mirror x, mirror y) for every pair that lies inside both channels.
template <typename T>
void oracleFlip(Image<T>& dst, const Image<T>& src, const Rect& S, int dx, int dy, bool fx, bool fy)
{
    for (int j = 0; j < S.height(); ++j) {
        for (int i = 0; i < S.width(); ++i) {
            // The right and bottom edges are exclusive, hence the - 1. With S from -1 to 3 and a
            // horizontal mirror, i = 0 reads column 2 and i = 3 reads column -1, so the column
            // dropped is the destination's last, not its first.
            const int sx = fx ? S.right - 1 - i : S.left + i;
            const int sy = fy ? S.bottom - 1 - j : S.top + j;
            const int tx = dx + i, ty = dy + j;
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h || tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h)
                continue;
            dst.at(tx, ty) = src.at(sx, sy);
        }
    }
}

} // namespace

// Mirroring keeps its correspondence under clipping. A clip on one side of the source must cut
// the opposite side of the destination on a mirrored axis: the flat oracle does exactly that
// pairing, so it also covers the clipped cases.
TEST(FlatBuffers, flip_copy_matches_a_mirrored_flat_copy)
{
    std::mt19937 rng(17);
    const Image<std::uint16_t> srcImg = randomImage<std::uint16_t>(150, 100, rng);
    const DataChannel src = toChannel(srcImg);
    struct Case {
        Rect S;
        int dx, dy;
    };
    // Besides whole and unaligned rectangles, these run over the source's left and top edges, over
    // its right and bottom with a negative destination, and along tile borders.
    const Case cases[] = {
        {{0, 0, 150, 100}, 0, 0},     {{10, 5, 140, 90}, 20, 7},  {{-1, 0, 3, 4}, 0, 0},
        {{-30, -20, 100, 70}, 60, 40}, {{100, 60, 200, 160}, -40, -30}, {{64, 64, 128, 100}, 64, 0},
    };
    for (const Case& c : cases) {
        for (int mode = 0; mode < 4; ++mode) {
            const bool fx = mode & 1, fy = mode & 2;
            // Random rather than blank, and copied to dst before the oracle changes it: both start
            // equal, so pixels outside the copied area must come back unchanged.
            Image<std::uint16_t> want = randomImage<std::uint16_t>(130, 110, rng);
            DataChannel dst = toChannel(want);
            oracleFlip(want, srcImg, c.S, c.dx, c.dy, fx, fy);
            Tavno::FlipModes flags;
            if (fx)
                flags |= Tavno::FlipHorizontal;
            if (fy)
                flags |= Tavno::FlipVertical;
            flipCopy(dst, src, c.S, {c.dx, c.dy}, flags);
            const Image<std::uint16_t> got = fromChannel<std::uint16_t>(dst);
            for (int y = 0; y < got.h; ++y)
                for (int x = 0; x < got.w; ++x)
                    ASSERT_EQ(got.at(x, y), want.at(x, y)) << "mode " << mode << " case " << c.S.left << "," << c.S.top
                                                          << " at " << x << "," << y;
        }
    }
}

TEST(FlatBuffers, flip_copy_converts_types_and_fills_from_uniform_tiles)
{
    DataChannel src({128, 64}, CT_UInt8);
    const std::uint8_t v = 51;
    src.fillRect({0, 0, 64, 64}, &v); // tile 0 uniform
    std::vector<std::uint8_t> ramp(4096);
    for (int k = 0; k < 4096; ++k)
        ramp[size_t(k)] = std::uint8_t(k % 200);
    setData(src, {64, 0, 128, 64}, ramp.data(), 64);
    DataChannel dst({128, 64}, CT_Float);
    // The mirror swaps the two tiles: destination columns 0 to 63 read the ramp, 64 to 127 the
    // uniform tile.
    flipCopy(dst, src, {0, 0, 128, 64}, {0, 0}, Tavno::FlipHorizontal);
    // Source column 127 - x lands at x.
    EXPECT_EQ(pixelAt<float>(dst, 100, 10), 51.0f * (1.0f / 255.0f));
    // Source column 127 in row 3 is ramp index 255, which holds 55. The comparison is exact, so
    // the expected value multiplies by the float 1 / 255; a division could round differently.
    EXPECT_EQ(pixelAt<float>(dst, 0, 3), float(ramp[3 * 64 + 63]) * (1.0f / 255.0f));
    EXPECT_EQ(pixelAt<float>(dst, 63, 0), float(ramp[0]) * (1.0f / 255.0f));
}
