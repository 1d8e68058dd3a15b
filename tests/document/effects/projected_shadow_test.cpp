// The perspective shadow against a double-precision projection of the silhouette, its fading
// and direction, and its recursive blur's moments.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/BufferMgr.h"
#include "document/effects/ProjectedShadowRendering.h"
#include "document/effects/ProjectedShadow.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;
using Size = Tavno::Detail::SizeT<int>;

namespace {

// The sides differ, so code that swaps x and y reads the wrong pixels and fails. The shape keeps
// clear of every edge of the plane.
const int W = 200;
const int H = 150;
const Rect kShape(40, 50, 80, 100); // rows 50 (top) to 99 (base)

std::vector<std::uint8_t> readAlpha(const DS::PixelPlane& p, int id = DS::Alpha)
{
    std::vector<std::uint8_t> v(std::size_t(p.width()) * p.height());
    // The last argument is the row length in bytes. It equals the width only because these planes
    // hold one byte per element.
    DS::getData(*p.channelReadOnly(id), p.rect(), v.data(), unsigned(p.width()));
    return v;
}

DS::PixelPlane layerWith(const Rect& shape, unsigned seed)
{
    DS::PixelPlane p(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, Size(W, H));
    std::vector<std::uint8_t> a(std::size_t(W) * H, 0);
    std::mt19937 rng(seed);
    // Values run from 1 to 255, so no pixel of the shape is fully transparent and its first and
    // last rows are exactly the top and base the tests count from. An empty rectangle skips the
    // loops and leaves a layer without a silhouette. The fixed seed repeats the same noise on
    // every run.
    for (int y = shape.top; y < shape.bottom; ++y)
        for (int x = shape.left; x < shape.right; ++x)
            a[std::size_t(y) * W + x] = std::uint8_t(1 + rng() % 255);
    DS::setData(*p.channelReadWrite(DS::Alpha), p.rect(), a.data(), unsigned(W));
    return p;
}

DS::PixelPlane shadowOf(const DS::PixelPlane& layer, const std::function<void(PerspectiveShadow::EffectParams&)>& set)
{
    PerspectiveShadow s;
    // Set before the caller's function runs, so a test can still override it.
    s.rwParams().Color = DS::ColorExchange(QColor(10, 20, 30));
    set(s.rwParams());
    DS::PixelPlane out(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, Size(W, H));
    // Alpha starts at 99 so that a pixel the effect fails to write shows up, instead of passing
    // for an empty one.
    const std::uint8_t marker = 99;
    out.channelReadWrite(DS::Alpha)->fillRect(out.rect(), &marker);
    Rect bounds = layer.rect();
    LayerEffect::BufferMgr buffers;
    volatile bool stop = false;
    s.Apply(DS::ChannelsDirty(), layer, 1.0f, out, bounds, stop, buffers);
    return out;
}

// The silhouette sampled where the light throws each output pixel from, in double precision:
// a point h rows above the base lands h * cos(a) / ... computed from the light direction.
double projected(const std::vector<std::uint8_t>& src, int base, int angle, int altitude, int x, int y)
{
    const double A = angle * M_PI / 180.0, a = altitude * M_PI / 180.0;
    // At 135/45 both factors are 0.707, so the shadow goes up and to the right. At angle 45 this
    // one is negative and the shadow falls below the base. It must not be 0, since the height is
    // found by dividing by it, so callers keep away from angles such as 90.
    const double up = -std::sin(a) * std::cos(A) / std::cos(a);   // rows risen per row of height
    const double side = std::sin(a) * std::sin(A) / std::cos(a);  // columns moved per row of height
    // Works backwards from the output pixel. With base 99 and 135/45, row 85 shows height 14 /
    // 0.707 = 19.8, so it samples row 79.2, 14 columns to the left. Rows on the far side of the
    // base give a negative height, which lands below the shape and reads 0.
    const double h = (base - y) / up;                             // the height the pixel shows
    const double sy = base - h, sx = x - side * h;
    const double fy0 = std::floor(sy), fx0 = std::floor(sx);
    // All four neighbours of the sample must lie inside the plane. Dropping the others costs
    // nothing, because the shape does not touch the edge.
    if (fx0 < 0 || fx0 + 1 >= W || fy0 < 0 || fy0 + 1 >= H)
        return 0.0;
    const int ix = int(fx0), iy = int(fy0);
    const double fx = sx - ix, fy = sy - iy;
    const auto D = [&](int xx, int yy) { return double(src[std::size_t(yy) * W + xx]); };
    return D(ix, iy) * (1 - fx) * (1 - fy) + D(ix + 1, iy) * fx * (1 - fy) + D(ix, iy + 1) * (1 - fx) * fy
        + D(ix + 1, iy + 1) * fx * fy;
}

} // namespace

TEST(PerspectiveShadowApply, no_visible_shadow_gives_alpha_zero_in_the_shadow_colour)
{
    struct Row {
        const char* name;
        int angle;
        int altitude;
        bool empty;
    };
    // A file may hold any angle: one a turn or more away from those lights throws no shadow either.
    for (Row r : {Row{"angle_90", 90, 45, false}, Row{"angle_270", 270, 45, false}, Row{"altitude_0", 135, 0, false},
                  Row{"no_opaque_pixel", 135, 45, true}, Row{"angle_450", 450, 45, false},
                  Row{"angle_minus_90", -90, 45, false}, Row{"angle_minus_270", -270, 70, false},
                  Row{"angle_630", 630, 20, false}, Row{"altitude_180", 135, 180, false},
                  Row{"altitude_360", 135, 360, false}, Row{"altitude_minus_180", 30, -180, false}}) {
        // Each light here makes the rise per row of height zero, through the cosine of the angle
        // or the sine of the altitude, and so flattens the shadow to nothing. The one empty layer
        // has no base to project from.
        SCOPED_TRACE(r.name);
        const DS::PixelPlane layer = layerWith(r.empty ? Rect() : kShape, 3);
        const DS::PixelPlane out = shadowOf(layer, [&](auto& p) {
            p.Angle = r.angle;
            p.Altitude = r.altitude;
        });
        const auto a = readAlpha(out);
        EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](std::uint8_t v) { return v == 0; }));
        // The colour is written even where alpha is 0: 10 is the red part of the colour set in
        // shadowOf.
        EXPECT_EQ(readAlpha(out, DS::Red)[0], 10);
    }
}

TEST(PerspectiveShadowApply, without_blur_or_damping_alpha_is_the_bilinear_projection)
{
    struct Row {
        int angle;
        int altitude;
    };
    for (Row r : {Row{135, 45}, Row{120, 30}, Row{160, 60}, Row{45, 45}}) {
        SCOPED_TRACE(testing::Message() << r.angle << "/" << r.altitude);
        const DS::PixelPlane layer = layerWith(kShape, 11);
        const auto src = readAlpha(layer);
        const DS::PixelPlane out = shadowOf(layer, [&](auto& p) {
            p.Angle = r.angle;
            p.Altitude = r.altitude;
            p.Smooth = 0;
            p.Damp = 0;
        });
        const auto a = readAlpha(out);
        int lit = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double ref = projected(src, kShape.bottom - 1, r.angle, r.altitude, x, y);
                // The reference is truncated to match how the result becomes a byte; the tolerance
                // of 1 covers a value that float and double place on either side of a whole
                // number.
                ASSERT_NEAR(a[std::size_t(y) * W + x], std::trunc(ref), 1.0) << x << "," << y;
                lit += ref > 0.0;
            }
        // Without this the test would also pass if the reference and the output were both blank.
        EXPECT_GT(lit, 500);
    }
}

TEST(PerspectiveShadowApply, the_defaults_land_a_point_seven_tenths_of_its_height_above_and_right)
{
    // One opaque pixel 40 rows above a base row: its shadow centres near 28.3 rows above
    // the base and 28.3 columns to its right.
    DS::PixelPlane layer(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, Size(W, H));
    const std::uint8_t full = 255;
    layer.channelReadWrite(DS::Alpha)->fillRect(Rect(20, 120, 21, 121), &full);  // the base row
    // Height is counted from the lowest opaque row, so without the pixel at row 120 this one would
    // be its own base and would not move at all.
    layer.channelReadWrite(DS::Alpha)->fillRect(Rect(50, 80, 51, 81), &full);    // h = 40
    const auto a = readAlpha(shadowOf(layer, [](auto& p) {
        p.Smooth = 0;
        p.Damp = 0;
    }));
    double sum = 0, sx = 0, sy = 0;
    // The window leaves out column 20, where the base pixel's own shadow stays, so the centroid
    // belongs to the raised pixel alone. It should fall near column 78.3 and row 91.7.
    for (int y = 60; y < 110; ++y)
        for (int x = 40; x < 120; ++x) {
            const double v = a[std::size_t(y) * W + x];
            sum += v;
            sx += v * x;
            sy += v * y;
        }
    ASSERT_GT(sum, 0.0);
    const double h = 40 * std::sqrt(0.5);
    EXPECT_NEAR(sx / sum, 50 + h, 0.6);
    EXPECT_NEAR(sy / sum, 120 - h, 0.6);
}

TEST(PerspectiveShadowApply, damping_fades_linearly_to_the_far_end)
{
    const DS::PixelPlane layer = layerWith(kShape, 5);
    const auto undamped = readAlpha(shadowOf(layer, [](auto& p) {
        p.Smooth = 0;
        p.Damp = 0;
    }));
    const auto damped = readAlpha(shadowOf(layer, [](auto& p) {
        p.Smooth = 0;
        p.Damp = 50;
    }));
    const int base = kShape.bottom - 1, top = kShape.top;
    // The height of 49 rows shrinks to 34.6, so the loop starts at row 65. The factor falls from 1
    // at the base to 0.5 at the far end; at row 82 it is 1 - 17 * 0.5 / 34.6, about 0.75.
    const double L = (base - top) * std::sqrt(0.5);
    for (int y = int(std::ceil(base - L)); y <= base; ++y) {
        const double factor = 1.0 - (base - y) * 0.5 / L;
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            // The two images are truncated to bytes separately, hence a tolerance of 2.
            ASSERT_NEAR(damped[i], undamped[i] * factor, 2.0) << x << "," << y;
        }
    }
}

TEST(PerspectiveShadowApply, a_light_from_the_viewer_side_throws_the_shadow_below_the_base)
{
    const DS::PixelPlane layer = layerWith(kShape, 8);
    const auto a = readAlpha(shadowOf(layer, [](auto& p) {
        p.Angle = 45;
        p.Smooth = 0;
    }));
    // The base row is left out of both counts, since height 0 stays there whatever the light.
    int below = 0, above = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (y != kShape.bottom - 1)
                (y > kShape.bottom - 1 ? below : above) += a[std::size_t(y) * W + x] > 0;
    EXPECT_GT(below, 500);
    EXPECT_EQ(above, 0);
}

TEST(PerspectiveBlur, a_constant_image_stays_constant_for_any_deviation)
{
    const int w = 64, h = 40;
    // Source and target are the same buffer, so the filter has to work in place. The scratch is
    // one full plane and one line of the longer side. A filter that read zeros beyond the edge
    // would darken the border and miss 0.625 there.
    std::vector<float> img(std::size_t(w) * h, 0.625f), t1(img.size()), t2(std::size_t(std::max(w, h)));
    Bluring_fast_anisotropic<float, float>(w, h, img.data(), img.data(), 7.0f, 0.7f, 20.0f, t1.data(), t2.data(),
                                           false);
    for (float v : img)
        ASSERT_NEAR(v, 0.625f, 1e-4f);
}

TEST(PerspectiveBlur, an_impulse_keeps_its_mass_and_spreads_by_the_filters_deviation)
{
    // 801 samples in one row, sigma 5: the recursive filter's actual deviation is about 5.56.
    const int w = 801;
    std::vector<float> img(w, 0.0f), t1(w), t2(w);
    // The impulse sits in the middle, about 72 deviations from either end, so the edges cannot
    // affect the moments.
    img[400] = 1.0f;
    Bluring_fast_anisotropic<float, float>(w, 1, img.data(), img.data(), 0.0f, 5.0f, 5.0f, t1.data(), t2.data(),
                                           false);
    double sum = 0, mean = 0, var = 0;
    for (int i = 0; i < w; ++i) {
        sum += img[std::size_t(i)];
        mean += double(img[std::size_t(i)]) * i;
    }
    // The mean has to be divided by the sum before the second loop measures distances from it.
    mean /= sum;
    for (int i = 0; i < w; ++i)
        var += double(img[std::size_t(i)]) * (i - mean) * (i - mean);
    EXPECT_NEAR(sum, 1.0, 1e-3);
    EXPECT_NEAR(mean, 400.0, 1e-2);
    // One percent is tight enough that an exact deviation of 5 would fail, so this pins the
    // behaviour of the recursive filter itself.
    EXPECT_NEAR(std::sqrt(var / sum), 5.56, 5.56 * 0.01);
}
