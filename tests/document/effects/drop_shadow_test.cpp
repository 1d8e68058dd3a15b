/*
 * Runs DropShadow::Apply on small planes and compares the Alpha, and in places the colour, it
 * writes with values worked out independently. Each test sets the parameters, builds a layer and a
 * dirty region, calls Apply with a stop flag and fresh buffers, then reads the output back as a
 * packed array indexed y * W + x. Where untouched pixels matter, the output is first filled with a
 * marker value, so a pixel that was skipped can be told from one written as 0. The shape of the
 * dirty region matters as well as its area, which is why one helper builds it in two forms.
 */
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "core/tasks/TaskScheduler.h"
#include "document/BufferMgr.h"
#include "document/effects/DropShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;
using Size = Tavno::Detail::SizeT<int>;

namespace {

// Width and height differ, so mixing up the axes or the row length shows in the results. The
// rectangles in wholeDirt and the layer bounds in the tests are literals chosen for this size and
// must be revised with it.
const int W = 200;
const int H = 150;

// Copies a channel into a packed vector, row after row. E must match the sample type of the plane,
// because the row length is passed in bytes: 200 for 8-bit samples, 800 for float.
template <typename E>
std::vector<E> readChannel(const DS::PixelPlane& p, int id)
{
    std::vector<E> v(std::size_t(p.width()) * p.height());
    DS::getData(*p.channelReadOnly(id), p.rect(), v.data(), unsigned(p.width() * sizeof(E)));
    return v;
}

// The reverse of readChannel. v must hold width times height samples, since its length is not
// checked here.
template <typename E>
void writeChannel(DS::PixelPlane& p, int id, const std::vector<E>& v)
{
    DS::setData(*p.channelReadWrite(id), p.rect(), v.data(), unsigned(p.width() * sizeof(E)));
}

// Callers name E explicitly: a bare 77 would deduce int, and fillRect would then be given a
// pointer to an int for an 8-bit channel.
template <typename E>
void fillChannel(DS::PixelPlane& p, int id, E value)
{
    p.channelReadWrite(id)->fillRect(p.rect(), &value);
}

DS::PixelPlane rgba8()
{
    return DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, Size(W, H));
}

// A layer whose alpha is noise inside `inside` and 0 elsewhere.
DS::PixelPlane noisyLayer(const Rect& inside, unsigned seed)
{
    DS::PixelPlane p = rgba8();
    // A fixed seed makes the noise repeatable, so a failure shows the same pixels on the next run.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> a(std::size_t(W) * H, 0);
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x)
            a[std::size_t(y) * W + x] = std::uint8_t(rng() & 0xff);
    writeChannel(p, DS::Alpha, a);
    return p;
}

// Marks Alpha as changed over the whole plane, either as one rectangle or as several. Both forms
// cover the same pixels, so a difference in output can come only from how the region is split.
DS::ChannelsDirty wholeDirt(bool oneRect)
{
    DS::ChannelsDirty d;
    if (oneRect) {
        d.Include(DS::Alpha, Rect(0, 0, W, H));
    } else {
        // Overlapping pieces of unequal extents, so the region cannot fold them into one.
        d.Include(DS::Alpha, Rect(0, 0, 150, 100));
        // With the first piece this leaves two corners open, bottom left and top right, which the
        // next two pieces fill. The first two overlap in x 50..149, y 50..99.
        d.Include(DS::Alpha, Rect(50, 50, W, H));
        d.Include(DS::Alpha, Rect(0, 100, 50, H));
        d.Include(DS::Alpha, Rect(150, 0, W, 50));
    }
    return d;
}

} // namespace

TEST(DropShadowApply, without_blur_or_spread_the_shadow_is_the_moved_silhouette)
{
    // Expected whole-pixel offset for each angle at the default distance. Positive dy is down, so
    // 45 moves the shadow right and down, and 180 moves it left.
    struct Row {
        int angle;
        int dx;
        int dy;
    };
    const Rect bounds(20, 30, 150, 120);
    for (Row r : {Row{45, 7, 7}, Row{90, 0, 9}, Row{180, -9, 0}}) {
        SCOPED_TRACE(r.angle);
        DropShadow s;
        s.rwParams().Angle = r.angle;
        const DS::PixelPlane layer = noisyLayer(bounds, 7u + unsigned(r.angle));
        DS::PixelPlane out = rgba8();
        // Non-zero markers: a 0 found later was written by Apply, while 77 or 55 means the pixel
        // was left alone.
        fillChannel<std::uint8_t>(out, DS::Alpha, 77);
        fillChannel<std::uint8_t>(out, DS::Red, 55);
        DropShadow::BufferMgr buffers;
        Rect b = bounds;
        volatile bool stop = false;
        s.Apply(wholeDirt(false), layer, 1.0f, out, b, stop, buffers);

        const auto src = readChannel<std::uint8_t>(layer, DS::Alpha);
        const auto alpha = readChannel<std::uint8_t>(out, DS::Alpha);
        const auto red = readChannel<std::uint8_t>(out, DS::Red);
        // At 45 degrees this is Rect(27, 37, 157, 127). All three offsets keep it inside the
        // plane, so no part of the silhouette is cut off.
        const Rect t = bounds.translated(r.dx, r.dy);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::size_t i = std::size_t(y) * W + x;
                if (t.contains(x, y)) {
                    // Looks back along the offset: at 45 degrees output (27, 37) must equal layer
                    // pixel (20, 30).
                    ASSERT_EQ(alpha[i], src[std::size_t(y - r.dy) * W + (x - r.dx)]) << x << "," << y;
                    ASSERT_EQ(red[i], 0) << x << "," << y; // black shadow colour
                } else {
                    // Where the moved change reaches without shadow Alpha is 0; the strip the
                    // offset leaves bare keeps its value. Colour is untouched.
                    const bool reached = Rect(0, 0, W, H).contains(x - r.dx, y - r.dy);
                    // At 45 degrees pixel (3, 50) would come from x = -4, outside the plane, so it
                    // keeps 77. At 180 degrees the bare strip is the nine columns on the right,
                    // 191 to 199.
                    ASSERT_EQ(alpha[i], reached ? 0 : 77) << x << "," << y;
                    ASSERT_EQ(red[i], 55) << x << "," << y;
                }
            }
    }
}

TEST(DropShadowApply, spread_stretches_values_above_the_threshold)
{
    struct Row {
        int spread;
        float in;
        float out;
    };
    // For spread 50, 0.5 becomes 0.49 / 0.5 + 0.01 = 0.99. For spread 80, 0.9 gives 4.46 and is
    // cut to 1. An input of exactly 0.01 is not above the threshold and passes unchanged even at
    // spread 100.
    const Row rows[] = {{50, 0.5f, 0.99f}, {50, 0.005f, 0.005f}, {0, 0.3f, 0.3f}, {100, 0.02f, 1.0f},
                        {100, 0.01f, 0.01f}, {80, 0.9f, 1.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.spread);
        DropShadow s;
        // No offset and a uniform layer, so the single centre sample read below stands for the
        // stretched value.
        s.rwParams().Distance = 0;
        s.rwParams().Spread = r.spread;
        DS::PixelPlane layer(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float, Size(W, H));
        fillChannel<float>(layer, DS::Alpha, r.in);
        DS::PixelPlane out(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float, Size(W, H));
        DropShadow::BufferMgr buffers;
        Rect b(0, 0, W, H);
        volatile bool stop = false;
        s.Apply(wholeDirt(true), layer, 1.0f, out, b, stop, buffers);
        const auto alpha = readChannel<float>(out, DS::Alpha);
        const float f = float(r.spread) * 0.01f;
        // Spread 100 makes f equal to 1 and the divisor 0, so that case is answered separately as
        // full opacity.
        const float want = r.in > 0.01f ? (f == 1.0f ? 1.0f : std::min(1.0f, (r.in - 0.01f) / (1.0f - f) + 0.01f)) : r.in;
        EXPECT_NEAR(want, r.out, 1e-6f); // the stated value and the formula agree
        EXPECT_FLOAT_EQ(alpha[std::size_t(H / 2) * W + W / 2], r.out);
    }
}

TEST(DropShadowApply, only_a_one_rectangle_whole_plane_change_clears_the_bare_strip)
{
    // An opaque layer over the whole plane; the shadow moved by (7, 7) leaves a strip at the
    // left and top that T never covers.
    for (bool oneRect : {true, false}) {
        SCOPED_TRACE(oneRect);
        const DS::ChannelsDirty dirt = wholeDirt(oneRect);
        // Checks the premise first: the two dirt forms differ in rectangle count, and the next
        // line, whose symmetric difference must be empty, shows that both cover exactly the plane.
        ASSERT_EQ(dirt.TotalDirty().rects().size() == 1, oneRect);
        ASSERT_TRUE((Tavno::Detail::tRegion<int>(Rect(0, 0, W, H)) ^ dirt.TotalDirty()).isEmpty());
        DropShadow s;
        DS::PixelPlane layer = rgba8();
        fillChannel<std::uint8_t>(layer, DS::Alpha, 255);
        DS::PixelPlane out = rgba8();
        // 200 differs from both the opaque 255 and the cleared 0, so all three outcomes can be
        // told apart.
        fillChannel<std::uint8_t>(out, DS::Alpha, 200);
        DropShadow::BufferMgr buffers;
        Rect b(0, 0, W, H);
        volatile bool stop = false;
        s.Apply(dirt, layer, 1.0f, out, b, stop, buffers);
        const auto alpha = readChannel<std::uint8_t>(out, DS::Alpha);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint8_t v = alpha[std::size_t(y) * W + x];
                if (x >= 7 && y >= 7)
                    ASSERT_EQ(v, 255);
                else
                    ASSERT_EQ(v, oneRect ? 0 : 200) << x << "," << y;
            }
    }
}

TEST(DropShadowApply, a_set_stop_flag_or_a_dirt_without_channels_leaves_the_output_alone)
{
    DropShadow s;
    s.rwParams().Size = 6;
    const DS::PixelPlane layer = noisyLayer(Rect(10, 10, 100, 100), 3);
    // Each variant has one reason to do nothing: variant 0 sets the flag but has full dirt,
    // variant 1 clears the flag but names no channel.
    for (int variant = 0; variant < 2; ++variant) {
        DS::PixelPlane out = rgba8();
        fillChannel<std::uint8_t>(out, DS::Alpha, 91);
        fillChannel<std::uint8_t>(out, DS::Green, 13);
        DropShadow::BufferMgr buffers;
        Rect b(10, 10, 100, 100);
        // The flag is already set when Apply starts, so this covers stopping before the first
        // write, not in the middle of a run.
        volatile bool stop = variant == 0;
        DS::ChannelsDirty d = variant == 0 ? wholeDirt(true) : DS::ChannelsDirty();
        s.Apply(d, layer, 1.0f, out, b, stop, buffers);
        for (auto v : readChannel<std::uint8_t>(out, DS::Alpha))
            ASSERT_EQ(v, 91);
        for (auto v : readChannel<std::uint8_t>(out, DS::Green))
            ASSERT_EQ(v, 13);
    }
}

TEST(DropShadowApply, stored_sizes_beyond_range_draw_as_the_nearest_limit)
{
    const DS::PixelPlane layer = noisyLayer(Rect(40, 40, 160, 110), 11);
    // Renders with only the size varying, so two equal results mean the two sizes were drawn
    // alike. The comparison is over every Alpha byte.
    auto render = [&](int size) {
        DropShadow s;
        s.rwParams().Size = size;
        s.rwParams().Spread = 30;
        DS::PixelPlane out = rgba8();
        DropShadow::BufferMgr buffers;
        Rect b(40, 40, 160, 110);
        volatile bool stop = false;
        s.Apply(wholeDirt(false), layer, 1.0f, out, b, stop, buffers);
        return readChannel<std::uint8_t>(out, DS::Alpha);
    };
    EXPECT_EQ(render(INT_MAX), render(300));
    EXPECT_EQ(render(-5), render(0));
}

TEST(DropShadowApply, a_blurred_shadow_has_the_same_bytes_on_any_thread_count)
{
    const DS::PixelPlane layer = noisyLayer(Rect(30, 20, 170, 130), 5);
    auto render = [&](int threads) {
        // A local object, so it stays alive through Apply and the read-back and ends before the
        // next render begins.
        Tavno::Tasks::ScopedThreadCount guard(threads);
        DropShadow s;
        s.rwParams().Size = 20;
        s.rwParams().Spread = 20;
        DS::PixelPlane out = rgba8();
        DropShadow::BufferMgr buffers;
        Rect b(30, 20, 170, 130);
        volatile bool stop = false;
        s.Apply(wholeDirt(false), layer, 1.0f, out, b, stop, buffers);
        return readChannel<std::uint8_t>(out, DS::Alpha);
    };
    // Kept for the last check too: the moved layer starts at row 20 + 7 = 27, and row 24 lies
    // three rows above it, where only blur can put Alpha.
    const auto one = render(1);
    EXPECT_EQ(one, render(8));
    // The blur spreads the shadow beyond the moved layer bounds.
    EXPECT_GT(one[std::size_t(20 + 7 - 3) * W + 100], 0);
}
