// Holding a mask to the strokes: every pixel under a drop stroke ends at or below the bound,
// every one under a keep stroke at or above it, the rest as they were; only where both channels
// have pixels; the same bytes on any thread count.
#include "engine/common/StrokeObedience.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace DS = Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

std::vector<std::uint8_t> bytes(const DS::DataChannel& c)
{
    std::vector<std::uint8_t> out(std::size_t(c.width()) * std::size_t(c.height()));
    DS::getData(c, RectT<int>(0, 0, c.width(), c.height()), out.data(), unsigned(c.width()));
    return out;
}

DS::DataChannel channelOf(int w, int h, const std::vector<std::uint8_t>& values)
{
    DS::DataChannel c(SizeT<int>{w, h}, DS::CT_UInt8);
    DS::setData(c, RectT<int>(0, 0, w, h), values.data(), unsigned(w));
    return c;
}

// Over several tiles and a part tile: a ramp of mask values, strokes of every code in stripes.
struct Fixture {
    static constexpr int W = 150, H = 140;
    std::vector<std::uint8_t> mask, codes;
    Fixture()
    {
        mask.resize(std::size_t(W) * H);
        codes.resize(mask.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                mask[std::size_t(y) * W + x] = std::uint8_t((x * 7 + y * 3) % 256);
                codes[std::size_t(y) * W + x] = std::uint8_t((x / 5 + y / 9) % 4);
            }
    }
};

TEST(StrokeObedience, stroked_pixels_end_on_their_side_and_the_rest_stay)
{
    const Fixture f;
    for (const auto& [dropMost, keepLeast] : {std::pair<int, int>{127, 128}, std::pair<int, int>{0, 255}}) {
        DS::DataChannel mask = channelOf(f.W, f.H, f.mask);
        const DS::DataChannel strokes = channelOf(f.W, f.H, f.codes);
        Tavno::obeyStrokes(mask, strokes, std::uint8_t(dropMost), std::uint8_t(keepLeast));
        const std::vector<std::uint8_t> out = bytes(mask);
        int dropped = 0, kept = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int before = f.mask[i];
            switch (f.codes[i]) {
            case 1:
                EXPECT_EQ(out[i], std::min(before, dropMost)) << "drop pixel " << i;
                dropped += before > dropMost;
                break;
            case 2:
                EXPECT_EQ(out[i], std::max(before, keepLeast)) << "keep pixel " << i;
                kept += before < keepLeast;
                break;
            default:
                EXPECT_EQ(out[i], before) << "pixel " << i; // unstroked and transition pixels
            }
        }
        // The fixture reaches both kinds of change.
        EXPECT_GT(dropped, 0);
        EXPECT_GT(kept, 0);
    }
}

TEST(StrokeObedience, only_the_pixels_both_channels_hold)
{
    const Fixture f;
    DS::DataChannel mask = channelOf(f.W, f.H, f.mask);
    // Strokes of a smaller picture: all drop.
    const int w = 70, h = 66;
    const DS::DataChannel strokes = channelOf(w, h, std::vector<std::uint8_t>(std::size_t(w) * h, 1));
    Tavno::obeyStrokes(mask, strokes, 0, 255);
    const std::vector<std::uint8_t> out = bytes(mask);
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            const std::size_t i = std::size_t(y) * f.W + x;
            EXPECT_EQ(out[i], x < w && y < h ? 0 : f.mask[i]) << x << "," << y;
        }
}

// Tiles of one value in either channel (most of a real stroke channel is one), beside tiles of
// many, in every pairing: a mask tile of one value under a stroke tile of one code, of many
// codes, and the reverse, and a part tile at the edges.
TEST(StrokeObedience, holds_tiles_of_one_value_to_tiles_of_one_code)
{
    const int W = 5 * 64 + 20, H = 4 * 64 + 9;
    std::vector<std::uint8_t> values(std::size_t(W) * H), codes(values.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int tx = x / 64, ty = y / 64;
            const std::size_t i = std::size_t(y) * W + x;
            // Mask tiles: one value (200, 50, 128) or a ramp, by column of tiles.
            static const int kinds[] = {200, 50, -1, 128, -1, 200};
            values[i] = std::uint8_t(kinds[tx] >= 0 ? kinds[tx] : (x * 5 + y * 3) % 256);
            // Stroke tiles: one code (0 to 3) or a pattern of all four, by row of tiles.
            codes[i] = std::uint8_t(ty < 4 ? ty : (x / 3 + y) % 4);
            if (ty == 2 && tx % 2 == 1)
                codes[i] = std::uint8_t((x + y / 2) % 4);
        }
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        DS::DataChannel mask = channelOf(W, H, values);
        Tavno::obeyStrokes(mask, channelOf(W, H, codes), 100, 150);
        const std::vector<std::uint8_t> out = bytes(mask);
        int changed = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int v = values[i];
            const int want = codes[i] == 1 ? std::min(v, 100) : codes[i] == 2 ? std::max(v, 150) : v;
            ASSERT_EQ(out[i], want) << "pixel " << i << ", " << threads << " threads";
            changed += want != v;
        }
        EXPECT_GT(changed, 0);
    }
}

TEST(StrokeObedience, gives_the_same_bytes_on_any_thread_count)
{
    // Tall enough for many bands of rows.
    const int W = 300, H = 1000;
    std::vector<std::uint8_t> values(std::size_t(W) * H), codes(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = std::uint8_t((i * 2654435761u) >> 24);
        codes[i] = std::uint8_t((i * 40503u >> 13) % 3);
    }
    std::vector<std::uint8_t> first;
    for (const int threads : {1, 2, 7}) {
        Tavno::Tasks::setThreadCount(threads);
        DS::DataChannel mask = channelOf(W, H, values);
        Tavno::obeyStrokes(mask, channelOf(W, H, codes), 127, 128);
        const std::vector<std::uint8_t> out = bytes(mask);
        if (first.empty())
            first = out;
        EXPECT_EQ(out, first) << threads << " threads";
    }
    Tavno::Tasks::setThreadCount(0);
}

} // namespace
