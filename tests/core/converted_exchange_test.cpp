// Data exchange through a colour conversion: getData, setData, fill and copy through a
// cProcessing, and the copy that finds its conversion through the registered hook. The
// conversions here are test doubles with simple per-pixel rules, so every result can be
// computed from the source pixels independently.
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/LockedTiles.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pixel/ProcessingHook.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Detail::tRegion;

namespace {

// Records the pixel count of every call.
class Counting : public Tavno::CMM::cProcessing {
public:
    // Returns a copy made under the lock, so a test can compare or iterate the list without
    // holding the mutex. The entries stand in the order in which the calls took the lock, which is
    // a fixed sequence only when the work runs on one thread.
    std::vector<int> Counts() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Counts;
    }

protected:
    // Each Do calls this first. It is const because Do is const, which is why both members below
    // are mutable. The lock is needed because some tests here copy with 16 threads sharing one
    // conversion object, and an unguarded push_back from two of them would be a data race.
    void Record(int n) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Counts.push_back(n);
    }

private:
    mutable std::mutex m_Mutex;
    mutable std::vector<int> m_Counts;
};

// R, G, B 8-bit in; R, G, B 16-bit out, each (255 - v) x 257.
class InvertTo16 : public Counting {
public:
    // Treats the pixels as a flat run of count * 3 components. The output needs twice the bytes of
    // the input, so the two buffers must not overlap: writing component 0 would already overwrite
    // source component 1.
    void Do(const void* source, void* destination, int count) const override
    {
        Record(count);
        const auto* s = static_cast<const std::uint8_t*>(source);
        auto* d = static_cast<std::uint8_t*>(destination);
        for (int i = 0; i < count * 3; ++i) {
            // The product is computed in int and peaks at 255 * 257 = 65535, so the cast loses
            // nothing. An input of 0 gives 65535, 128 gives 127 * 257 = 32639 and 255 gives 0.
            const std::uint16_t v = std::uint16_t((255 - s[i]) * 257);
            // The destination is only known as bytes, so memcpy stores the 16-bit value without
            // needing an aligned address.
            std::memcpy(d + 2 * i, &v, 2);
        }
    }
    std::uint32_t inputFormat() const override { return 0x60019; }
    std::uint32_t outputFormat() const override { return 0x6001A; }
    // Gives the tests their expected value for one component. It repeats the formula in Do rather
    // than sharing it, so the two have to be changed together.
    static std::uint16_t Rule(std::uint8_t v) { return std::uint16_t((255 - v) * 257); }
};

// B, G, R, A 8-bit in; R, G, B, A 8-bit out with the colours halved.
class SwapAndHalve : public Counting {
public:
    void Do(const void* source, void* destination, int count) const override
    {
        Record(count);
        const auto* s = static_cast<const std::uint8_t*>(source);
        auto* d = static_cast<std::uint8_t*>(destination);
        for (int i = 0; i < count; ++i, s += 4, d += 4) {
            // All four source bytes are read before anything is written, so this conversion also
            // works when source and destination are the same buffer. The halves round down, 255
            // becoming 127, while the fourth byte passes through whole.
            const std::uint8_t px[4] = {std::uint8_t(s[2] / 2), std::uint8_t(s[1] / 2), std::uint8_t(s[0] / 2), s[3]};
            std::memcpy(d, px, 4);
        }
    }
    std::uint32_t inputFormat() const override { return 0x60C99; }
    std::uint32_t outputFormat() const override { return 0x60099; }
};

const PixelFormat& Rgb8()
{
    // Built on the first call and kept until the program ends, so the reference may be held
    // freely. RgbTo16Hook also compares against this object to recognise its input.
    static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8);
    return f;
}

const PixelFormat& Rgb16()
{
    static const PixelFormat f(ChannelSet::standardChannels(CS_RGB, false), CT_UInt16);
    return f;
}

// A plane of random bytes, with one uniform tile at (64, 0) when the plane reaches it.
PixelPlane RandomRgb8(int w, int h, unsigned seed)
{
    PixelPlane p(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, SizeT<int>(w, h));
    // The generator is seeded by the caller, so a failing test sees the same pixels on every run.
    // Each byte is the low eight bits of one draw.
    std::mt19937 r(seed);
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 3);
    for (auto& b : bytes)
        b = std::uint8_t(r());
    setData(p, p.rect(), bytes.data(), unsigned(w * 3), Rgb8());
    // The rectangle covers tile column 1 of the first tile row. For a width from 65 to 127 it
    // reaches past the right edge and fill keeps to the part inside. Planes up to 64 wide stay
    // random throughout. The three values differ from one another, so swapped channels show up in
    // tests that look at this tile.
    if (w > 64) {
        const std::uint8_t v[3] = {10, 200, 77};
        fill(p, RectT<int>(64, 0, 128, 64), v, Rgb8());
    }
    return p;
}

std::vector<std::uint8_t> ReadRgb8(const PixelPlane& p)
{
    // Rows are packed with no padding, so component c of pixel (x, y) is at (y * width + x) * 3 +
    // c. The tests index the result this way. The read uses a plain format and no conversion,
    // which keeps it independent of what is being tested.
    std::vector<std::uint8_t> v(std::size_t(p.width()) * std::size_t(p.height()) * 3);
    getData(p, p.rect(), v.data(), unsigned(p.width() * 3), Rgb8());
    return v;
}

std::vector<std::uint16_t> ReadRgb16(const PixelPlane& p)
{
    std::vector<std::uint16_t> v(std::size_t(p.width()) * std::size_t(p.height()) * 3);
    // The stride is in bytes, 3 components of 2 bytes for each pixel, although the vector is
    // indexed in 16-bit elements.
    getData(p, p.rect(), v.data(), unsigned(p.width() * 6), Rgb16());
    return v;
}

PixelPlane Marked16(int w, int h, std::uint16_t mark)
{
    // Results of InvertTo16 are multiples of 257, so a mark such as 1, 3 or 7 can never be
    // mistaken for a converted pixel. A mark of 0 equals the result for an input of 255 and suits
    // only copies whose source components stay below that.
    PixelPlane p(ChannelSet::standardChannels(CS_RGB, false), CT_UInt16, SizeT<int>(w, h));
    const std::uint16_t v[3] = {mark, mark, mark};
    fill(p, p.rect(), v, Rgb16());
    return p;
}

// Every pixel of dst: the rule applied to the source pixel it comes from inside the copied
// rectangle (r at at), the mark elsewhere.
void ExpectCopied(const PixelPlane& dst, const PixelPlane& src, const RectT<int>& r, const PointT<int>& at,
                  std::uint16_t mark)
{
    const std::vector<std::uint8_t> s = ReadRgb8(src);
    const std::vector<std::uint16_t> d = ReadRgb16(dst);
    int wrong = 0;
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            // Walks the copy backwards, from destination pixel to source pixel. With r starting at
            // (10, 5) and at = (37, 21), destination (37, 21) comes from source (10, 5).
            const int sx = x - at.x + r.left, sy = y - at.y + r.top;
            // A pixel has to be inside r and inside the source plane, since r may overhang it.
            // With r starting at (-30, -20) and at = (-5, 70), destination column 0 maps to source
            // column -25 and keeps the mark. The first converted pixel is at (25, 90), which maps
            // to source (0, 0).
            const bool inside = sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom && sx >= 0 && sy >= 0 &&
                                sx < src.width() && sy < src.height();
            for (int c = 0; c < 3; ++c) {
                const std::uint16_t expected =
                    inside ? InvertTo16::Rule(s[(std::size_t(sy) * std::size_t(src.width()) + std::size_t(sx)) * 3 + std::size_t(c)])
                           : mark;
                // Because of the short circuit, wrong grows only on a mismatch. The first four are
                // reported one by one and the rest are just counted, so a badly broken copy does
                // not flood the log. The final check on wrong still fails the test.
                if (d[(std::size_t(y) * std::size_t(dst.width()) + std::size_t(x)) * 3 + std::size_t(c)] != expected &&
                    ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << ',' << y << " channel " << c;
            }
        }
    EXPECT_EQ(wrong, 0);
}

} // namespace

TEST(ConvertedExchange, getData_places_converted_pixels_from_the_unclipped_corner)
{
    const PixelPlane p = RandomRgb8(100, 80, 1);
    const std::vector<std::uint8_t> flat = ReadRgb8(p);
    // The rectangle is 64 by 64 and starts ten pixels above and left of the plane. The buffer
    // belongs to the whole rectangle, so plane pixel (0, 0) must land at row 10, column 10, and
    // not at the start of the buffer.
    const RectT<int> rect(-10, -10, 54, 54);
    const unsigned stride = 64 * 6 + 10; // room for 64 pixels plus some slack
    // Both bytes of an untouched 16-bit component hold 0xCD, so it reads as 0xCDCD in either byte
    // order.
    std::vector<std::uint8_t> buffer(std::size_t(stride) * 64, 0xCD);
    const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
    getData(p, rect, buffer.data(), stride, proc.get());
    for (int y = -10; y < 54; ++y)
        for (int x = -10; x < 54; ++x)
            for (int c = 0; c < 3; ++c) {
                // Byte offset counted from the rectangle's corner. For plane pixel (0, 0), channel
                // 0, it is 10 * 394 + 10 * 6 = 4000.
                const std::size_t at = std::size_t(y + 10) * stride + std::size_t(x + 10) * 6 + std::size_t(c) * 2;
                std::uint16_t got;
                std::memcpy(&got, &buffer[at], 2);
                if (x < 0 || y < 0)
                    ASSERT_EQ(got, 0xCDCD) << x << ',' << y;
                else
                    ASSERT_EQ(got, InvertTo16::Rule(flat[(std::size_t(y) * 100 + std::size_t(x)) * 3 + std::size_t(c)]))
                        << x << ',' << y;
            }
}

TEST(ConvertedExchange, getData_converts_a_uniform_piece_once_and_other_pieces_a_row_at_a_time)
{
    // The calls in the order of one thread; other counts interleave them.
    const Tavno::Tasks::ScopedThreadCount oneThread(1);
    const PixelPlane p = RandomRgb8(128, 64, 2);
    std::vector<std::uint16_t> buffer(128 * 64 * 3);
    const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
    getData(p, p.rect(), buffer.data(), 128 * 6, proc.get());
    // The parentheses matter: this is 64 entries of value 64, one call for each row of the tile,
    // whereas braces would make a list of two.
    std::vector<int> expected(64, 64); // tile 0, row by row
    expected.push_back(1);             // tile 1 holds one colour
    EXPECT_EQ(proc->Counts(), expected);
    // The call count alone would not show that the single converted pixel was spread over the
    // tile. So the green component, 200 in the source and 55 * 257 = 14135 after conversion, is
    // checked at all 64 by 64 places.
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            ASSERT_EQ(buffer[(std::size_t(y) * 128 + std::size_t(x)) * 3 + 1], InvertTo16::Rule(200));
}

TEST(ConvertedExchange, setData_splits_converted_pixels_into_the_channels_of_the_rectangle_only)
{
    PixelPlane p(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8, SizeT<int>(150, 90));
    const std::uint8_t grey[4] = {9, 9, 9, 9};
    fill(p, p.rect(), grey, PixelFormat(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8));
    // Crosses the tile edges at x = 64, x = 128 and y = 64, so rows are cut into pieces of 34, 64
    // and 12 pixels and both tile rows are touched.
    const RectT<int> rect(30, 20, 140, 85);
    std::mt19937 r(3);
    std::vector<std::uint8_t> bgra(std::size_t(rect.width()) * std::size_t(rect.height()) * 4);
    for (auto& b : bgra)
        b = std::uint8_t(r());
    const Tavno::SmartPtr<SwapAndHalve> proc(new SwapAndHalve);
    setData(p, rect, bgra.data(), unsigned(rect.width() * 4), proc.get());
    const PixelFormat rgba(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8);
    std::vector<std::uint8_t> out(150 * 90 * 4);
    getData(p, p.rect(), out.data(), 150 * 4, rgba);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 150; ++x) {
            const std::uint8_t* got = &out[(std::size_t(y) * 150 + std::size_t(x)) * 4];
            if (!rect.contains(x, y)) {
                ASSERT_EQ(got[0], 9);
                ASSERT_EQ(got[3], 9);
                continue;
            }
            // The input buffer holds the rectangle only, so its rows are 110 pixels long and the
            // corner (30, 20) is its first pixel.
            const std::uint8_t* in = &bgra[(std::size_t(y - 20) * std::size_t(rect.width()) + std::size_t(x - 30)) * 4];
            ASSERT_EQ(got[0], in[2] / 2) << x << ',' << y;
            ASSERT_EQ(got[1], in[1] / 2);
            ASSERT_EQ(got[2], in[0] / 2);
            ASSERT_EQ(got[3], in[3]);
        }
    // A tile is 64 pixels wide, so a call for more would mean that the pixels of several tiles or
    // rows were converted together. The exact number of calls is left open.
    for (int n : proc->Counts())
        EXPECT_LE(n, 64);
}

TEST(ConvertedExchange, fill_converts_the_value_once_and_fills_each_rectangle)
{
    PixelPlane p = Marked16(200, 100, 1);
    tRegion<int> g;
    g.Include(RectT<int>(0, 0, 70, 30));
    g.Include(RectT<int>(150, 60, 260, 200)); // reaches out of the plane
    const std::uint8_t value[3] = {0, 128, 255};
    const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
    fill(p, g, value, proc.get());
    // One call for one pixel, although the region has two rectangles and they touch several tiles.
    // The converted value has to be reused for all of them.
    EXPECT_EQ(proc->Counts(), std::vector<int>({1}));
    const std::vector<std::uint16_t> d = ReadRgb16(p);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // The second rectangle needs no upper limits here, because the loops end at the
            // plane's edges, 200 and 100, where the fill has to stop as well.
            const bool inside = (x < 70 && y < 30) || (x >= 150 && y >= 60);
            const std::size_t at = (std::size_t(y) * 200 + std::size_t(x)) * 3;
            // The input 0, 128, 255 becomes 65535, 32639, 0. The plane was marked with 1 and not
            // 0, so the converted 0 in the third channel can still be told from an untouched
            // pixel.
            ASSERT_EQ(d[at], inside ? 65535 : 1) << x << ',' << y;
            ASSERT_EQ(d[at + 1], inside ? InvertTo16::Rule(128) : 1);
            ASSERT_EQ(d[at + 2], inside ? 0 : 1);
        }
}

TEST(ConvertedExchange, copy_through_a_conversion_lands_at_every_offset)
{
    const PixelPlane src = RandomRgb8(200, 150, 4);
    // Besides the alignments noted at each case, the last one also overhangs the destination: 128
    // + 200 = 328 is past its width of 300, so only source columns below 172 arrive. The uniform
    // tile lands on (32, 32) to (96, 96) and so straddles x = 64 and y = 64.
    struct {
        RectT<int> r;
        PointT<int> at;
    } cases[] = {
        {{0, 0, 200, 150}, {0, 0}},       // aligned: whole tile rows in one call
        {{10, 5, 190, 140}, {37, 21}},    // off the grid: row by row
        {{-30, -20, 120, 100}, {-5, 70}}, // partly outside both sides
        {{64, 0, 128, 64}, {32, 32}},     // the uniform tile over four destination tiles
        {{0, 0, 200, 150}, {128, 64}},    // grid-aligned shift
    };
    for (const auto& c : cases) {
        // A fresh plane for each case, so pixels written by an earlier copy cannot pass for
        // results of this one.
        PixelPlane dst = Marked16(300, 220, 7);
        const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
        copy(dst, src, proc.get(), c.r, c.at);
        SCOPED_TRACE(::testing::Message() << "at " << c.at.x << ',' << c.at.y);
        ExpectCopied(dst, src, c.r, c.at, 7);
    }
}

// Whole destination tiles are written without their old contents being read first: a
// destination whose tiles hold other values and are shared with another plane gets the
// converted pixels in whole tiles, keeps its own values where a tile is only partly
// written, and the plane it shared its tiles with keeps all of its pixels.
TEST(ConvertedExchange, copy_into_shared_tiles_keeps_the_unwritten_pixels_and_the_other_plane)
{
    const PixelPlane src = RandomRgb8(200, 150, 11);
    PixelPlane other(ChannelSet::standardChannels(CS_RGB, false), CT_UInt16, SizeT<int>(260, 200));
    std::vector<std::uint16_t> old(std::size_t(260) * 200 * 3);
    // Scatters the old values so that neighbours differ. An old pixel kept at the wrong place
    // would then be noticed, which a plane of one uniform mark could not show.
    for (std::size_t i = 0; i < old.size(); ++i)
        old[i] = std::uint16_t(i * 2654435761u >> 7);
    setData(other, other.rect(), old.data(), 260 * 6, Rgb16());
    struct {
        RectT<int> r;
        PointT<int> at;
    } cases[] = {
        {{0, 0, 200, 150}, {0, 0}},    // whole tiles and the partly covered ones at the edges
        {{0, 0, 200, 150}, {64, 128}}, // grid-aligned shift
        {{5, 0, 200, 150}, {5, 0}},    // whole destination tiles from pieces of two source tiles
    };
    // One thread gives the plain sequential result. Sixteen let several tiles be detached from the
    // shared plane and written at the same time, and both must give the same pixels.
    for (const int threads : {1, 16}) {
        for (const auto& c : cases) {
            const Tavno::Tasks::ScopedThreadCount count(threads);
            PixelPlane dst(other); // shares every tile with other
            const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
            copy(dst, src, proc.get(), c.r, c.at);
            SCOPED_TRACE(::testing::Message() << "at " << c.at.x << ',' << c.at.y << " on " << threads);
            // Checked against the values first stored, after every copy. A write into a tile that
            // was still shared would show here, even if dst itself came out right.
            EXPECT_EQ(ReadRgb16(other), old);
            const std::vector<std::uint8_t> s = ReadRgb8(src);
            const std::vector<std::uint16_t> d = ReadRgb16(dst);
            int wrong = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 260; ++x) {
                    // ExpectCopied cannot be used here because the pixels outside the rectangle
                    // keep differing old values and not one mark. The source limits need no test,
                    // as every r lies within the 200 by 150 source. The shift by (64, 128) runs
                    // past the destination, and the loops cover only what lies inside it.
                    const int sx = x - c.at.x + c.r.left, sy = y - c.at.y + c.r.top;
                    const bool inside = sx >= c.r.left && sx < c.r.right && sy >= c.r.top && sy < c.r.bottom;
                    for (int k = 0; k < 3; ++k) {
                        const std::size_t at = (std::size_t(y) * 260 + std::size_t(x)) * 3 + std::size_t(k);
                        const std::uint16_t expected =
                            inside ? InvertTo16::Rule(s[(std::size_t(sy) * 200 + std::size_t(sx)) * 3 + std::size_t(k)])
                                   : old[at];
                        if (d[at] != expected && ++wrong < 5)
                            ADD_FAILURE() << "pixel " << x << ',' << y << " channel " << k;
                    }
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(ConvertedExchange, copy_converts_whole_tile_rows_in_one_call_and_uniform_pieces_as_one_pixel)
{
    // The calls in the order of one thread; other counts interleave them.
    const Tavno::Tasks::ScopedThreadCount oneThread(1);
    const PixelPlane src = RandomRgb8(128, 64, 5);
    PixelPlane aligned = Marked16(128, 64, 0);
    const Tavno::SmartPtr<InvertTo16> a(new InvertTo16);
    copy(aligned, src, a.get(), src.rect(), PointT<int>(0, 0));
    // Tile 0 arrives as one call of 64 * 64 = 4096 pixels, because source and destination tiles
    // coincide and their rows follow each other without a gap. Tile 1 is uniform and takes a
    // single pixel.
    EXPECT_EQ(a->Counts(), std::vector<int>({4096, 1}));

    PixelPlane shifted = Marked16(200, 200, 0);
    const Tavno::SmartPtr<InvertTo16> b(new InvertTo16);
    copy(shifted, src, b.get(), RectT<int>(64, 0, 128, 64), PointT<int>(32, 32));
    // One uniform source piece meets four destination tiles: one pixel converted for each.
    EXPECT_EQ(b->Counts(), std::vector<int>({1, 1, 1, 1}));
    // A mark of 0 is good enough here: the uniform tile holds 10, 200 and 77, which convert to
    // 62965, 14135 and 45746.
    ExpectCopied(shifted, src, RectT<int>(64, 0, 128, 64), PointT<int>(32, 32), 0);

    PixelPlane offGrid = Marked16(200, 100, 0);
    const Tavno::SmartPtr<InvertTo16> c(new InvertTo16);
    // Shifted by 3, each row of the source tile splits in two: 61 pixels go to the first
    // destination tile and 3 to the next. Rows are no longer contiguous on both sides, so no call
    // may exceed one tile row.
    copy(offGrid, src, c.get(), RectT<int>(0, 0, 64, 64), PointT<int>(3, 0));
    for (int n : c->Counts())
        EXPECT_LE(n, 64);
}

TEST(ConvertedExchange, region_copies_place_each_rectangle_at_the_offset_plus_its_corner)
{
    const PixelPlane src = RandomRgb8(200, 150, 6);
    tRegion<int> g;
    g.Include(RectT<int>(0, 0, 50, 40));
    g.Include(RectT<int>(100, 90, 180, 150));
    PixelPlane dst = Marked16(260, 200, 3);
    const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
    // For a region the point is where source (0, 0) would land, not where the corner of a
    // rectangle goes as in the copy of a single rectangle. The rectangle at (100, 90) therefore
    // arrives at (120, 100).
    copy(dst, src, proc.get(), g, PointT<int>(20, 10));
    const std::vector<std::uint8_t> s = ReadRgb8(src);
    const std::vector<std::uint16_t> d = ReadRgb16(dst);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 260; ++x) {
            const int sx = x - 20, sy = y - 10;
            const bool inside = (sx >= 0 && sx < 50 && sy >= 0 && sy < 40) || (sx >= 100 && sx < 180 && sy >= 90 && sy < 150);
            const std::uint16_t expected =
                inside ? InvertTo16::Rule(s[(std::size_t(sy) * 200 + std::size_t(sx)) * 3]) : 3;
            // Only the red component is compared, since this test is about where the rectangles
            // land.
            ASSERT_EQ(d[(std::size_t(y) * 260 + std::size_t(x)) * 3], expected) << x << ',' << y;
        }
}

// Many rectangles, several inside one destination tile and some across tile edges, through
// the region copy between separate planes: the pieces of one tile must stay on one thread and
// each rectangle must take its own channels. The destination shares its tiles with another
// plane, which must keep its own pixels.
TEST(ConvertedExchange, a_region_of_many_rectangles_converts_each_pixel_once_on_any_thread_count)
{
    const PixelPlane src = RandomRgb8(300, 200, 9);
    tRegion<int> g;
    std::vector<RectT<int>> rects;
    // Keeps every rectangle in a plain list next to the region, so that the expected pixels are
    // worked out without relying on tRegion.
    auto add = [&](const RectT<int>& r) {
        g.Include(r);
        rects.push_back(r);
    };
    // A checkerboard of 19 by 17 rectangles with every second row moved right by 19: y = 23 gives
    // 23 / 23 % 2 * 19 = 19. The min calls trim the last ones to the source, such as y = 184,
    // where 201 becomes 200.
    for (int y = 0; y < 200; y += 23)
        for (int x = (y / 23) % 2 * 19; x < 300; x += 38)
            add(RectT<int>(x, y, std::min(x + 19, 300), std::min(y + 17, 200))); // across tile edges
    // Adds 24 small rectangles, 5 by 4 each, between (66, 68) and (116, 93). Some overlap the
    // checkerboard, for example (66, 68) to (71, 72) with (57, 69) to (76, 86), so the region also
    // has to cope with pixels included twice.
    for (int y = 2; y < 24; y += 7)
        for (int x = 66; x < 120; x += 9)
            add(RectT<int>(x, 64 + 2 + y, x + 5, 64 + 2 + y + 4)); // many in tile (1, 1)
    auto inside = [&](int sx, int sy) {
        for (const RectT<int>& r : rects)
            if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom)
                return true;
        return false;
    };
    const std::vector<std::uint8_t> s = ReadRgb8(src);
    // On the tile grid, off the grid, and shifted by whole tiles. The 300 by 200 source fits into
    // the 400 by 330 destination at each offset, so nothing is clipped here.
    for (const PointT<int> o : {PointT<int>(0, 0), PointT<int>(37, 21), PointT<int>(64, 128)}) {
        for (int threads : {1, 16}) {
            const Tavno::Tasks::ScopedThreadCount count(threads);
            const PixelPlane base = Marked16(400, 330, 7);
            // Made anew for each run and sharing its tiles with base, which is compared with the
            // mark at the end.
            PixelPlane dst(base);
            const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
            copy(dst, src, proc.get(), g, o);
            SCOPED_TRACE(::testing::Message() << "offset " << o.x << ',' << o.y << ", " << threads << " threads");
            const std::vector<std::uint16_t> d = ReadRgb16(dst);
            int wrong = 0;
            for (int y = 0; y < 330; ++y)
                for (int x = 0; x < 400; ++x) {
                    const int sx = x - o.x, sy = y - o.y;
                    // The bounds come first because they spare most outside pixels the walk
                    // through the list of rectangles.
                    const bool in = sx >= 0 && sy >= 0 && sx < 300 && sy < 200 && inside(sx, sy);
                    for (int c = 0; c < 3; ++c) {
                        const std::uint16_t expected =
                            in ? InvertTo16::Rule(s[(std::size_t(sy) * 300 + std::size_t(sx)) * 3 + std::size_t(c)]) : 7;
                        if (d[(std::size_t(y) * 400 + std::size_t(x)) * 3 + std::size_t(c)] != expected && ++wrong < 5)
                            ADD_FAILURE() << "pixel " << x << ',' << y << " channel " << c;
                    }
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(ReadRgb16(base), std::vector<std::uint16_t>(std::size_t(400) * 330 * 3, 7));
        }
    }
}

TEST(ConvertedExchange, levels_and_pyramids_convert_like_planes)
{
    const PixelPlane src = RandomRgb8(150, 100, 8);
    DataPyramid pyramid(ChannelSet::standardChannels(CS_RGB, false), CT_UInt16, SizeT<int>(150, 100));
    const Tavno::SmartPtr<InvertTo16> proc(new InvertTo16);
    copy(pyramid, src, proc.get(), src.rect(), PointT<int>(0, 0));
    // The same copy into a plane serves as the reference for the pyramid. The conversion rule
    // itself is not checked here; the two routes only have to agree.
    PixelPlane viaPlane = Marked16(150, 100, 0);
    copy(viaPlane, src, proc.get(), src.rect(), PointT<int>(0, 0));
    std::vector<std::uint16_t> a(150 * 100 * 3), b(150 * 100 * 3);
    getData(pyramid, RectT<int>(0, 0, 150, 100), a.data(), 150 * 6, Rgb16());
    getData(viaPlane, viaPlane.rect(), b.data(), 150 * 6, Rgb16());
    EXPECT_EQ(a, b);

    // Reading a level through a conversion.
    DataPyramid source8(src);
    // The third route converts while reading from level 0 of an 8-bit pyramid and must match the
    // plane that was converted while copying. One conversion object serves all the calls, as its
    // counts are not looked at.
    std::vector<std::uint16_t> c(150 * 100 * 3);
    getData(source8.level(0), RectT<int>(0, 0, 150, 100), c.data(), 150 * 6, proc.get());
    EXPECT_EQ(c, b);
}

TEST(ConvertedExchange, conversions_whose_pixels_have_no_container_layout_move_nothing)
{
    // R, G, B with two extras: the containers' layout of that word would hold the colours only.
    class TwoExtras : public InvertTo16 {
    public:
        // Only the two format words change. Do is inherited and still records its calls, so an
        // empty list at the end shows that no pixel was ever handed to the conversion.
        std::uint32_t inputFormat() const override { return 0x60119; }
        std::uint32_t outputFormat() const override { return 0x6011A; }
    };
    PixelPlane src(ChannelSet(5, Red, Green, Blue, Alpha, Mask), CT_UInt8, SizeT<int>(70, 70));
    PixelPlane dst(ChannelSet(5, Red, Green, Blue, Alpha, Mask), CT_UInt16, SizeT<int>(70, 70));
    // One value for each channel, so a changed channel and a swapped one would both be seen.
    const std::uint16_t marks[5] = {1, 2, 3, 4, 5};
    const PixelFormat all16(ChannelSet(5, Red, Green, Blue, Alpha, Mask), CT_UInt16);
    fill(dst, dst.rect(), marks, all16);
    const Tavno::SmartPtr<TwoExtras> proc(new TwoExtras);
    copy(dst, src, proc.get(), src.rect(), PointT<int>(0, 0));
    const std::uint8_t value[5] = {};
    fill(dst, dst.rect(), value, proc.get());
    // Ten bytes for each pixel, enough for five 16-bit components, with rows of 700 bytes. The
    // filler does double duty: setData would carry it into dst if it moved anything, and getData
    // would overwrite it.
    std::vector<std::uint8_t> buffer(70 * 70 * 10, 0xEE);
    setData(dst, dst.rect(), buffer.data(), 700, proc.get());
    getData(src, src.rect(), buffer.data(), 700, proc.get());
    // Checked once after all four operations, so it covers copy, fill, setData and getData
    // together.
    EXPECT_TRUE(proc->Counts().empty());
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(buffer.size(), 0xEE));
    std::uint16_t got[5] = {};
    getData(dst, RectT<int>(33, 33, 34, 34), got, 10, all16);
    EXPECT_EQ(std::vector<int>(got, got + 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(LockedTiles, read_lists_count_uniform_tiles_and_write_lists_make_shared_tiles_private)
{
    const PixelPlane src = RandomRgb8(128, 64, 10);
    DataChannel::TileReadOnly reads[16] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1},
                                           {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1},
                                           {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1},
                                           {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    // Blue, a skipped entry, Red: the skipped entry counts as uniform and takes no slot.
    PixelFormat f;
    f.addChannel(Blue, CT_UInt8);
    f.addChannel(NoChannel, CT_UInt8);
    f.addChannel(Red, CT_UInt8);
    // Blue and Red vary in this random tile, so the skipped entry is the only one counted.
    EXPECT_EQ(getRLockedTiles(reads, src, f, RectT<int>(0, 0, 64, 64), 0), 1);
    // The same list is filled again for tile 1. Blue and Red are uniform there and the skipped
    // entry makes three.
    EXPECT_EQ(getRLockedTiles(reads, src, f, RectT<int>(64, 0, 128, 64), 1), 3);
    ASSERT_TRUE(reads[0].valid() && reads[1].valid());
    EXPECT_FALSE(reads[2].valid());
    // Slots follow the format's order without the skipped entry: slot 0 is Blue with 77 and slot 1
    // is Red with 10. Index 4095 is the last byte of a 64 by 64 tile, so a uniform tile can be
    // read at its far end too.
    EXPECT_EQ(static_cast<const std::uint8_t*>(reads[0].data())[0], 77);
    EXPECT_EQ(static_cast<const std::uint8_t*>(reads[1].data())[4095], 10);

    PixelPlane base = src;
    const std::uint8_t known[3] = {11, 22, 33};
    // Gives one pixel known values before the plane is copied, so the comparison at the end does
    // not depend on the random bytes.
    fill(base, RectT<int>(0, 0, 1, 1), known, Rgb8());
    PixelPlane shared = base; // shares every channel and tile
    DataChannel::TileReadWrite writes[16] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1},
                                             {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1},
                                             {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1},
                                             {nullptr, -1}, {nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
    getWLockedTiles(writes, shared, Rgb8(), RectT<int>(0, 0, 10, 10), 0, DataChannel::TileReadWrite::CheckNow);
    // This writes straight through the pointer, with no further call that could separate the
    // planes. The tile must therefore be private to shared already, or base would change with it.
    static_cast<std::uint8_t*>(writes[1].data())[0] = 0; // Green at (0, 0)
    // Puts every entry back to index -1, as the list began, before getData reads the same tiles.
    for (auto& w : writes)
        w.switchTo(-1);
    std::uint8_t a[3] = {}, b[3] = {};
    getData(shared, RectT<int>(0, 0, 1, 1), a, 3, Rgb8());
    getData(base, RectT<int>(0, 0, 1, 1), b, 3, Rgb8());
    EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{11, 0, 33}));
    EXPECT_EQ(std::vector<int>(b, b + 3), (std::vector<int>{11, 22, 33})); // the other plane keeps its tile
}

// ---- the copy that finds its conversion ------------------------------------------------------

namespace {

Tavno::SmartPtr<Tavno::CMM::cProcessing> RgbTo16Hook(const PixelFormat& in, const Tavno::CMM::ProfilePtr&,
                                                     const PixelFormat& out, const Tavno::CMM::ProfilePtr&, int, int,
                                                     std::uint32_t)
{
    // Answers for exactly one pair of formats, and an empty pointer otherwise, which leaves the
    // copy without a conversion. The formats compared hold the colours only, so the copy between
    // planes with Alpha gets its conversion only if it asks about the colour channels by
    // themselves.
    if (in == Rgb8() && out == Rgb16())
        return Tavno::SmartPtr<Tavno::CMM::cProcessing>(new InvertTo16);
    return {};
}

class WithHook : public ::testing::Test {
protected:
    void SetUp() override { setProcessingCMMHook(&RgbTo16Hook); }
    // The hook is set outside any plane or test object, so it has to be taken out again, or later
    // tests would find a conversion too. GoogleTest runs TearDown after a failed assertion as
    // well.
    void TearDown() override { setProcessingCMMHook(nullptr); }
};

} // namespace

TEST_F(WithHook, colour_channels_go_through_the_conversion_and_the_others_are_copied)
{
    PixelPlane src(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8, SizeT<int>(90, 70));
    {
        const PixelPlane colours = RandomRgb8(90, 70, 9);
        // Copies the three colours and leaves Alpha alone. Both planes are 8-bit, so the hook
        // supplies no conversion and the random values arrive unchanged.
        copy(src, colours, ChannelSet::standardChannels(CS_RGB, false), colours.rect(), PointT<int>(0, 0));
        const std::uint8_t a = 51;
        fill(src, RectT<int>(0, 0, 90, 70), &a, PixelFormat(ChannelSet(1, Alpha), CT_UInt8));
    }
    PixelPlane dst(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, SizeT<int>(90, 70));
    // No conversion is passed in: the copy has to get InvertTo16 from the hook by the formats of
    // the two planes.
    copy(dst, src, RectT<int>(0, 0, 90, 70), PointT<int>(0, 0));
    const std::vector<std::uint8_t> s = ReadRgb8(src);
    const std::vector<std::uint16_t> d = ReadRgb16(dst);
    for (std::size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(d[i], InvertTo16::Rule(s[i])) << i;
    std::uint16_t alpha = 0;
    getData(dst, RectT<int>(40, 40, 41, 41), &alpha, 2, PixelFormat(ChannelSet(1, Alpha), CT_UInt16));
    // Alpha is only widened, 51 * 257 = 13107. Had it gone through the inversion it would be 204 *
    // 257 = 52428.
    EXPECT_EQ(alpha, 51 * 257);

    // No conversion between two 8-bit planes: every channel copied as it is.
    PixelPlane plain(ChannelSet::standardChannels(CS_RGB, true), CT_UInt8, SizeT<int>(90, 70));
    copy(plain, src, RectT<int>(0, 0, 90, 70), PointT<int>(0, 0));
    EXPECT_EQ(ReadRgb8(plain), s);
}
