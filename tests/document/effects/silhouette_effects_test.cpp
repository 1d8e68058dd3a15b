/*
 * Draws the inner, outer glow, overlay and satin effects on small planes and compares the output
 * with values worked out from the layer's alpha. Targets are usually filled with marker values
 * first, so that a pixel left alone can be told from one written as zero. The draw helper passes
 * the dirty rectangles, the layer and the bounds to Apply, and much of the checking is about which
 * area that combination writes. The rule differs by effect: clipped to the bounds, grown past
 * them, or widened to whole tiles.
 */
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "core/tasks/TaskScheduler.h"
#include "document/BufferMgr.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/Satin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;
using Size = Tavno::Detail::SizeT<int>;

namespace {

// Neither side is a multiple of 64, so the tiles that start at 128 are cut by the plane's edge,
// which the overlay test depends on.
const int W = 180;
const int H = 130;

std::vector<std::uint8_t> readChannel(const DS::PixelPlane& p, int id)
{
    std::vector<std::uint8_t> v(std::size_t(W) * H);
    // W serves as the row length in bytes, so this fits only W by H planes with one byte per
    // element.
    DS::getData(*p.channelReadOnly(id), p.rect(), v.data(), unsigned(W));
    return v;
}

// Alpha and colour take separate values, so a test can see which of them an effect wrote.
DS::PixelPlane rgba8(std::uint8_t alpha, std::uint8_t colour)
{
    DS::PixelPlane p(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, Size(W, H));
    p.channelReadWrite(DS::Alpha)->fillRect(p.rect(), &alpha);
    for (int id : {DS::Red, DS::Green, DS::Blue})
        p.channelReadWrite(id)->fillRect(p.rect(), &colour);
    return p;
}

DS::PixelPlane noisyLayer(const Rect& inside, unsigned seed)
{
    DS::PixelPlane p = rgba8(0, 0);
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> a(std::size_t(W) * H, 0);
    // Alpha covers the full 0 to 255, zeros included, and stays 0 outside the rectangle.
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            a[std::size_t(y) * W + x] = std::uint8_t(rng() & 0xff);
    DS::setData(*p.channelReadWrite(DS::Alpha), p.rect(), a.data(), unsigned(W));
    return p;
}

DS::ChannelsDirty dirtOf(const Rect& r)
{
    DS::ChannelsDirty d;
    d.Include(DS::Alpha, r);
    return d;
}

void draw(const LayerEffect& e, const DS::ChannelsDirty& dirt, const DS::PixelPlane& layer, DS::PixelPlane& out,
          Rect bounds)
{
    // A new buffer manager for each call keeps scratch from one drawing out of the next. The stop
    // flag stays false, so the drawing runs to its end.
    LayerEffect::BufferMgr buffers;
    volatile bool stop = false;
    e.Apply(dirt, layer, 1.0f, out, bounds, stop, buffers);
}

} // namespace

TEST(InnerShadowApply, an_opaque_full_plane_layer_shows_the_shadow_only_in_the_bare_edge_strips)
{
    InnerShadow s; // Distance 10 at 45 degrees: offset (7, 7)
    const DS::PixelPlane layer = rgba8(255, 0);
    DS::PixelPlane out = rgba8(33, 200);
    draw(s, dirtOf(Rect(0, 0, W, H)), layer, out, Rect(0, 0, W, H));
    const auto a = readChannel(out, DS::Alpha);
    const auto red = readChannel(out, DS::Red);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            // The shadow is the inverse of the silhouette moved by (7, 7), and what lies beyond
            // the plane counts as transparent. The moved layer therefore leaves bare just the
            // first 7 columns and rows, where the shadow is full.
            ASSERT_EQ(a[i], (x < 7 || y < 7) ? 255 : 0) << x << "," << y;
            // The colour must replace the marker 200 even where the alpha is 0.
            ASSERT_EQ(red[i], 0) << x << "," << y; // black over the whole target
        }
}

TEST(InnerEffectsApply, without_blur_offset_or_choke_the_output_alpha_is_the_inverse_silhouette)
{
    const Rect bounds(20, 10, 150, 110);
    const DS::PixelPlane layer = noisyLayer(bounds, 9);
    const auto src = readChannel(layer, DS::Alpha);
    InnerShadow shadow;
    // With the offset gone from one effect and choke and size from the other, both reduce to 255
    // minus the source alpha and can share one check.
    shadow.rwParams().Distance = 0;
    InnerGlow glow;
    glow.rwParams().Choke = 0;
    glow.rwParams().Size = 0;
    for (const LayerEffect* e : {static_cast<const LayerEffect*>(&shadow), static_cast<const LayerEffect*>(&glow)}) {
        SCOPED_TRACE(e->Name().toStdString());
        DS::PixelPlane out = rgba8(44, 99);
        // The change is clipped to the bounds first.
        const Rect change(0, 0, 100, 60);
        draw(*e, dirtOf(change), layer, out, bounds);
        const auto a = readChannel(out, DS::Alpha);
        // The intersection is (20, 10, 100, 60). Beyond it the marker 44 has to survive, also at
        // places inside the bounds that did not change.
        const Rect t = change & bounds;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::size_t i = std::size_t(y) * W + x;
                if (t.contains(x, y))
                    ASSERT_LE(std::abs(int(a[i]) - (255 - int(src[i]))), 1) << x << "," << y;
                else
                    ASSERT_EQ(a[i], 44) << x << "," << y;
            }
    }
}

TEST(InnerEffectsApply, a_change_outside_the_bounds_writes_nothing)
{
    const DS::PixelPlane layer = noisyLayer(Rect(20, 20, 80, 80), 4);
    InnerShadow shadow;
    shadow.rwParams().Size = 5;
    InnerGlow glow;
    for (const LayerEffect* e : {static_cast<const LayerEffect*>(&shadow), static_cast<const LayerEffect*>(&glow)}) {
        DS::PixelPlane out = rgba8(61, 17);
        // The change begins 40 columns right of the bounds, farther than the offset or size of
        // either effect reaches, so the markers in alpha and red must both survive.
        draw(*e, dirtOf(Rect(120, 90, 170, 120)), layer, out, Rect(20, 20, 80, 80));
        for (int id : {DS::Alpha, DS::Red})
            for (auto v : readChannel(out, id))
                ASSERT_EQ(v, id == DS::Alpha ? 61 : 17);
    }
}

TEST(OuterGlowApply, a_far_change_zeroes_every_channel_over_its_grown_area_only)
{
    OuterGlow g; // Size 10
    const DS::PixelPlane layer = noisyLayer(Rect(10, 10, 50, 50), 2);
    DS::PixelPlane out = rgba8(70, 80);
    const Rect change(120, 60, 140, 70);
    draw(g, dirtOf(change), layer, out, Rect(10, 10, 50, 50));
    // The change grown by Size 10. It lies wholly outside the bounds, yet it has to be written: no
    // glow reaches it, and whatever the target held there before must be cleared. The inner
    // effects leave such a change alone.
    const Rect grown(110, 50, 150, 80);
    for (int id : {DS::Alpha, DS::Red, DS::Green, DS::Blue}) {
        const auto v = readChannel(out, id);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(v[std::size_t(y) * W + x], grown.contains(x, y) ? 0 : (id == DS::Alpha ? 70 : 80))
                    << id << ": " << x << "," << y;
    }
}

TEST(OuterGlowApply, the_glow_surrounds_the_layer_in_its_colour_with_the_same_bytes_on_any_thread_count)
{
    const Rect bounds(40, 30, 140, 100);
    DS::PixelPlane layer = rgba8(0, 0);
    const std::uint8_t opaque = 255;
    layer.channelReadWrite(DS::Alpha)->fillRect(bounds, &opaque);
    auto render = [&](int threads) {
        // The guard has to live until the drawing is done. The effect and target are made afresh
        // in each run, so the thread count is the only difference.
        Tavno::Tasks::ScopedThreadCount guard(threads);
        OuterGlow g;
        DS::PixelPlane out = rgba8(0, 0);
        draw(g, dirtOf(Rect(0, 0, W, H)), layer, out, bounds);
        return std::make_pair(readChannel(out, DS::Alpha), readChannel(out, DS::Red));
    };
    const auto one = render(1);
    // Alpha and red are compared byte for byte, so splitting the work must not change even the
    // rounding.
    EXPECT_EQ(one, render(8));
    const auto& a = one.first;
    // Inside the layer the spread saturates the glow; it fades with the distance outside and
    // is gone beyond the size.
    EXPECT_EQ(a[std::size_t(60) * W + 90], 255);
    // The layer ends at column 140 and Size is 10. Columns 143 and 147 are inside the glow at
    // growing distance, and 152 is past its end at 150. Row 60 is far from the corners, so only
    // the right edge matters.
    EXPECT_GT(a[std::size_t(60) * W + 143], a[std::size_t(60) * W + 147]);
    EXPECT_GT(a[std::size_t(60) * W + 147], 0);
    EXPECT_EQ(a[std::size_t(60) * W + 152], 0);
    EXPECT_EQ(one.second[std::size_t(60) * W + 143], 255); // red
}

TEST(ColorOverlayApply, a_change_fills_its_whole_tiles_with_the_colour_and_full_alpha)
{
    ColorOverlay o; // red
    const DS::PixelPlane layer = noisyLayer(Rect(0, 0, W, H), 1);
    struct Row {
        Rect change;
        Rect bounds;
        Rect filled;
    };
    // Tiles are 64 pixels wide and high. The single pixel at (70, 5) fills the tile from (64, 0),
    // and columns 60 to 129 touch three tiles, up to 192. That is past the plane's 180, which does
    // no harm as only pixels inside the plane are compared.
    const Row rows[] = {
        {Rect(70, 5, 71, 6), Rect(0, 0, W, H), Rect(64, 0, 128, 64)},
        {Rect(60, 100, 130, 101), Rect(0, 0, W, H), Rect(0, 64, 192, 128)},
        {Rect(150, 100, 170, 120), Rect(0, 0, 64, 64), Rect()}, // outside the bounds
    };
    for (const Row& r : rows) {
        DS::PixelPlane out = rgba8(9, 9);
        draw(o, dirtOf(r.change), layer, out, r.bounds);
        const auto a = readChannel(out, DS::Alpha);
        const auto red = readChannel(out, DS::Red);
        const auto green = readChannel(out, DS::Green);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::size_t i = std::size_t(y) * W + x;
                // The empty rectangle of the last row contains no pixel, so there the marker 9 is
                // expected everywhere.
                const bool in = r.filled.contains(x, y);
                ASSERT_EQ(a[i], in ? 255 : 9) << x << "," << y;
                ASSERT_EQ(red[i], in ? 255 : 9) << x << "," << y;
                ASSERT_EQ(green[i], in ? 0 : 9) << x << "," << y;
            }
    }
    // No dirty channel: nothing.
    DS::PixelPlane out = rgba8(9, 9);
    draw(o, DS::ChannelsDirty(), layer, out, Rect(0, 0, W, H));
    for (auto v : readChannel(out, DS::Alpha))
        ASSERT_EQ(v, 9);
}

TEST(SatinApply, coverage_is_the_complement_of_the_copies_difference_or_the_difference_inverted)
{
    // Left part alpha 50, right part 200, a noisy band between; offset (10, 0).
    DS::PixelPlane layer = noisyLayer(Rect(95, 0, 105, H), 12);
    const std::uint8_t lo = 50, hi = 200;
    layer.channelReadWrite(DS::Alpha)->fillRect(Rect(0, 0, 95, H), &lo);
    layer.channelReadWrite(DS::Alpha)->fillRect(Rect(105, 0, W, H), &hi);
    const auto src = readChannel(layer, DS::Alpha);
    // Columns beyond the plane read as transparent. At x = 5 the copies give 50 and 0, so the
    // plain result is 205. Rows need no such check because the offset is horizontal.
    auto alphaAt = [&](int x, int y) { return (x < 0 || x >= W) ? 0 : int(src[std::size_t(y) * W + x]); };
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert);
        Satin s;
        // Angle 0 turns the default Distance of 10 into the offset (10, 0), and Size 0 leaves out
        // the blur, so the comparison below can be exact.
        s.rwParams().Angle = 0;
        s.rwParams().Size = 0;
        s.rwParams().Invert = invert;
        DS::PixelPlane out = rgba8(3, 3);
        draw(s, dirtOf(Rect(0, 0, W, H)), layer, out, Rect(0, 0, W, H));
        const auto a = readChannel(out, DS::Alpha);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int diff = std::abs(alphaAt(x + 10, y) - alphaAt(x - 10, y));
                ASSERT_EQ(int(a[std::size_t(y) * W + x]), invert ? diff : 255 - diff) << x << "," << y;
            }
        // Backward 200 and forward 50.
        EXPECT_EQ(a[std::size_t(5) * W + 100], invert ? 150 : 105);
    }
}

TEST(SatinApply, without_distance_the_copies_agree_so_coverage_is_full_or_nothing)
{
    const DS::PixelPlane layer = noisyLayer(Rect(30, 30, 120, 100), 8);
    for (bool invert : {false, true}) {
        Satin s; // Size 10
        // Both copies read the same pixel, so their difference is 0 whatever the noise or the
        // blur. That means full coverage, or none when inverted.
        s.rwParams().Distance = 0;
        s.rwParams().Invert = invert;
        DS::PixelPlane out = rgba8(3, 3);
        const Rect change(40, 40, 60, 60);
        draw(s, dirtOf(change), layer, out, Rect(30, 30, 120, 100));
        const auto a = readChannel(out, DS::Alpha);
        // The change grown by Size 10 on every side; the marker 3 must remain outside it.
        const Rect t(30, 30, 70, 70);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(a[std::size_t(y) * W + x], t.contains(x, y) ? (invert ? 0 : 255) : 3) << x << "," << y;
    }
}

TEST(SatinApply, sixteen_bit_and_float_layers_use_their_own_full_value)
{
    struct Row {
        int type;
        float lo;
        float hi;
        double full;
    };
    // The factor 257 carries byte values to 16 bits, as 255 * 257 is 65535. The complement has to
    // be taken from the full value of the element type, 65535 or 1.0, and not from 255.
    for (Row r : {Row{DS::CT_UInt16, 50.0f * 257, 200.0f * 257, 65535.0}, Row{DS::CT_Float, 0.2f, 0.7f, 1.0}}) {
        SCOPED_TRACE(r.type);
        DS::PixelPlane layer(DS::ChannelSet::standardChannels(DS::CS_RGB, true), r.type, Size(W, H));
        auto fill = [&](const Rect& rect, float v) {
            // fillRect gets a bare pointer, so the value has to be stored in the layer's own
            // element type first.
            if (r.type == DS::CT_UInt16) {
                const std::uint16_t s = std::uint16_t(v);
                layer.channelReadWrite(DS::Alpha)->fillRect(rect, &s);
            } else {
                layer.channelReadWrite(DS::Alpha)->fillRect(rect, &v);
            }
        };
        fill(Rect(0, 0, 100, H), r.lo);
        fill(Rect(100, 0, W, H), r.hi);
        for (bool invert : {false, true}) {
            Satin s;
            s.rwParams().Angle = 0;
            s.rwParams().Size = 0;
            s.rwParams().Invert = invert;
            DS::PixelPlane out(DS::ChannelSet::standardChannels(DS::CS_RGB, true), r.type, Size(W, H));
            draw(s, dirtOf(Rect(0, 0, W, H)), layer, out, Rect(0, 0, W, H));
            double v = 0;
            if (r.type == DS::CT_UInt16) {
                std::uint16_t x = 0;
                // Reads a single pixel, with its size in bytes as the row length. Column 95
                // samples 105 and 85, on either side of the step at 100.
                DS::getData(*out.channelReadOnly(DS::Alpha), Rect(95, 7, 96, 8), &x, 2);
                v = x;
            } else {
                float x = 0;
                DS::getData(*out.channelReadOnly(DS::Alpha), Rect(95, 7, 96, 8), &x, 4);
                v = x;
            }
            const double diff = double(r.hi) - double(r.lo);
            // For 16 bits the difference is 51400 - 12850 = 38550 and the plain result 26985. The
            // tolerance is far below one step, so the integer case has to match exactly.
            EXPECT_NEAR(v, invert ? diff : r.full - diff, 1e-6) << invert;
        }
    }
}
