// Reliefs and strokes measured by contour distance: distances and coverage against the
// threshold crossing of straight edges, the stroke's reach and combiner, the relief's lighting,
// and finite results on degenerate planes.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/BufferMgr.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/ContourDistance.h"
#include "document/effects/EmbossRendering.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;
using Size = Tavno::Detail::SizeT<int>;

namespace {

// E has to be the element type of the plane: the copy is told only the row length in bytes, width
// times sizeof(E). The result is packed row by row, so pixel (x, y) is at y * width + x.
template <typename E>
std::vector<E> readChannel(const DS::PixelPlane& p, int id)
{
    std::vector<E> v(std::size_t(p.width()) * p.height());
    DS::getData(*p.channelReadOnly(id), p.rect(), v.data(), unsigned(p.width() * sizeof(E)));
    return v;
}

// v must hold width times height elements, packed in the same way.
template <typename E>
void writeChannel(DS::PixelPlane& p, int id, const std::vector<E>& v)
{
    DS::setData(*p.channelReadWrite(id), p.rect(), v.data(), unsigned(p.width() * sizeof(E)));
}

DS::PixelPlane rgba(DS::ChannelType type, int w, int h)
{
    return DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), type, Size(w, h));
}

// Marks all four channels as changed over the whole plane. A default ChannelsDirty stands for the
// opposite case, in which nothing changed.
DS::ChannelsDirty whole(int w, int h)
{
    DS::ChannelsDirty d;
    d.Include(DS::ChannelSet::standardChannels(DS::CS_RGB, true), Rect(0, 0, w, h));
    return d;
}

// A layer opaque (full) left of column edge, the column edge - 1 at edgeA, transparent beyond.
template <typename E>
DS::PixelPlane halfPlane(DS::ChannelType type, int w, int h, int edge, E full, E edgeA)
{
    DS::PixelPlane p = rgba(type, w, h);
    std::vector<E> a(std::size_t(w) * h, E(0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < edge; ++x)
            a[std::size_t(y) * w + x] = x == edge - 1 ? edgeA : full;
    writeChannel(p, DS::Alpha, a);
    return p;
}

} // namespace

TEST(ContourDistance, a_straight_edge_gives_the_squared_distance_to_the_threshold_crossing_capped_at_the_size)
{
    // 20 x 20, opaque for x < 10 (the last column at edgeA), threshold 127.5.
    struct Row {
        int position;
        unsigned char edgeA;
        int size;
    };
    const float t = 127.5f;
    for (Row r : {Row{0, 255, 3}, Row{1, 255, 3}, Row{2, 255, 3}, Row{0, 200, 4}, Row{2, 160, 2}, Row{1, 130, 7}}) {
        SCOPED_TRACE(testing::Message() << "position " << r.position << " edge " << int(r.edgeA));
        const int w = 20, h = 20;
        std::vector<unsigned char> a(std::size_t(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 10; ++x)
                a[std::size_t(y) * w + x] = x == 9 ? r.edgeA : 255;
        // The centred position spreads the size over both sides: size 3 gives 2 and size 7 gives
        // 4. Positions 0 and 2 use the full size on one side.
        const float fS = r.position == 1 ? (float(r.size) + 1.0f) * 0.5f : float(r.size);
        const int rS = int(fS + 0.5f);
        std::vector<std::uint8_t> mask(a.size());
        std::vector<float> F(a.size());
        volatile bool stop = false;
        ASSERT_TRUE(ContourDistance<unsigned char>(a.data(), mask.data(), F.data(), w, h, t, r.position, fS, rS, stop));
        // The crossing of the threshold between columns 9 and 10 by linear interpolation;
        // the plane's left edge is a contour at -0.5 unless its outside counts as inside.
        const double crossing = 9.0 + (double(r.edgeA) - t) / double(r.edgeA);
        // A full edge value of 255 crosses at 9.5 and one of 200 at 9.3625. Row 10 is at least 9.5
        // from the top and bottom edges while the largest cap is 4, so only the vertical contours
        // count here.
        const int y = 10;
        for (int x = 0; x < w; ++x) {
            double d2 = (x - crossing) * (x - crossing);
            if (r.position != 2)
                d2 = std::min(d2, (x + 0.5) * (x + 0.5));
            // Beyond the reach the stored value is the squared cap, for example 9 for size 3, and
            // not the true distance.
            const double expected = std::min(d2, double(fS) * fS);
            // The values are squares, so the tolerance grows with them.
            EXPECT_NEAR(F[std::size_t(y) * w + x], expected, 1e-4 * (1.0 + expected)) << "x " << x;
        }
    }
}

TEST(ContourDistance, quadrant_sweeps_reach_pixels_off_the_axes_of_a_corner)
{
    // An opaque square: a pixel diagonal to its corner gets the distance to the corner's
    // contour point, which only a quadrant sweep reaches.
    const int w = 30, h = 30;
    // The square covers columns and rows 10 to 19, far enough from the edges of the plane that
    // these cannot affect the corner within a reach of 6.
    std::vector<unsigned char> a(std::size_t(w) * h, 0);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            a[std::size_t(y) * w + x] = 255;
    std::vector<std::uint8_t> mask(a.size());
    std::vector<float> F(a.size());
    volatile bool stop = false;
    ASSERT_TRUE(ContourDistance<unsigned char>(a.data(), mask.data(), F.data(), w, h, 127.5f, 0, 6.0f, 6, stop));
    // The corner pixel (19, 19) crosses at 19.5 in both axes: its contour point is the foot
    // (19.25, 19.25). Outside pixels near it measure to it.
    for (int k = 1; k <= 3; ++k) {
        // For k = 1 both offsets are 0.75 and the squared distance is 1.125. At k = 3 it is
        // 15.125, still under the cap of 36.
        const double dx = 19 + k - 19.25, dy = 19 + k - 19.25;
        EXPECT_NEAR(F[std::size_t(19 + k) * w + 19 + k], dx * dx + dy * dy, 1e-4) << k;
    }
    // The mask holds 2 on a contour pixel, 1 inside and 0 outside. Pixel (18, 18) already has only
    // opaque neighbours and is plain interior.
    EXPECT_EQ(mask[std::size_t(19) * w + 19], 2);
    EXPECT_EQ(mask[std::size_t(18) * w + 18], 1);
    EXPECT_EQ(mask[std::size_t(20) * w + 20], 0);
}

// The effects measure the contour in boxes laid out from what changed: a pixel well inside a
// box must get the distance it gets in a box of the whole plane, to the last bit, or the view
// after an edit differs from a fresh composition.
TEST(ContourDistance, a_pixel_away_from_the_box_edge_measures_the_same_in_any_box)
{
    const int W = 160, H = 140;
    std::vector<unsigned char> a(std::size_t(W) * H);
    // A wavy disc with soft edges: contour points off the pixel centres in both axes.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // r is the signed distance from a wavy circle, negative inside. The alpha falls by 60
            // for each unit of r, so the edge is a ramp about four pixels wide.
            const double r = std::hypot(x - 80.0, y - 70.0) - 45.0 - 6.0 * std::sin(x * 0.13) * std::cos(y * 0.07);
            a[std::size_t(y) * W + x] = static_cast<unsigned char>(std::clamp(128.0 - 60.0 * r, 0.0, 255.0));
        }
    volatile bool stop = false;
    for (int position : {0, 1, 2}) {
        const int size = 9;
        const float fS = position == 1 ? (size + 1) * 0.5f : float(size);
        // Rounds the reach to whole pixels; the call must get the same fS and rS for the whole
        // plane and for the boxes, or the results could not agree.
        const int rS = static_cast<int>(std::trunc(fS + 0.5f));
        std::vector<std::uint8_t> mask(a.size());
        std::vector<float> F(a.size());
        ASSERT_TRUE(ContourDistance<unsigned char>(a.data(), mask.data(), F.data(), W, H, 25.5f, position, fS, rS, stop));
        // Each box cuts through the disc, so contours run across its borders and the part beyond
        // them is lost to the measurement.
        for (const Rect& box : {Rect(17, 9, 101, 77), Rect(50, 61, 133, 131), Rect(3, 40, 77, 120)}) {
            const int w = box.width(), h = box.height();
            // The part is packed at the box's own width, so the distance code cannot tell that it
            // is not a complete plane.
            std::vector<unsigned char> part(std::size_t(w) * h);
            for (int y = 0; y < h; ++y)
                std::copy_n(a.begin() + std::ptrdiff_t(std::size_t(box.top + y) * W + box.left), w,
                            part.begin() + std::ptrdiff_t(std::size_t(y) * w));
            std::vector<std::uint8_t> partMask(part.size());
            std::vector<float> partF(part.size());
            ASSERT_TRUE(ContourDistance<unsigned char>(part.data(), partMask.data(), partF.data(), w, h, 25.5f,
                                                       position, fS, rS, stop));
            int differing = 0;
            // A margin of size + 1 = 10 pixels is left out. A contour can act over at most 9
            // pixels, and one more is needed because finding a contour pixel involves its
            // neighbours.
            for (int y = size + 1; y < h - size - 1; ++y)
                for (int x = size + 1; x < w - size - 1; ++x) {
                    const std::size_t i = std::size_t(box.top + y) * W + box.left + x;
                    const std::size_t j = std::size_t(y) * w + x;
                    // The comparison is exact on purpose: a tolerance would hide the small
                    // differences this test is there to find.
                    differing += partF[j] != F[i] || partMask[j] != mask[i];
                }
            EXPECT_EQ(differing, 0) << "position " << position << ", box at " << box.left << ", " << box.top;
        }
    }
}

TEST(ReliefKernel, gradient_taps_follow_the_smoothing)
{
    // The table starts at smoothing 2, hence the index m - 2. From 8 upwards the count stays at
    // 13.
    const int expected[] = {4, 6, 7, 9, 10, 12};
    for (int m = 2; m <= 7; ++m)
        EXPECT_EQ(GradKernelSize(m), expected[m - 2]) << m;
    for (int m = 8; m <= 15; ++m)
        EXPECT_EQ(GradKernelSize(m), 13) << m;
}

TEST(ReliefKernel, the_gradient_of_a_ramp_is_its_slope_times_the_kernel_moment)
{
    // D = 0.5 x + 2 y: the smoothing keeps a linear function, the derivative sums
    // |dg[k]| * 2k times the slope.
    const int m = 4;
    const Rect box(0, 0, 40, 40);
    std::vector<float> D(1600), gx(1600), gy(1600);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            D[std::size_t(y) * 40 + x] = 0.5f * x + 2.0f * y;
    LayerEffect::BufferMgr buffers;
    // Only the region from 15 to 25 is computed. For m = 4 the kernel has 7 taps and reaches 6
    // pixels, so it reads columns and rows 9 to 30 and stays inside the box.
    MakeGradXY(m, box, D.data(), gx.data(), gy.data(), Tavno::Detail::tRegion<int>(Rect(15, 15, 25, 25)), buffers);
    const double sigma = m / 3.0;
    double moment = 0.0;
    // Each pair of samples at -k and +k differs by 2k times the slope. The sum is about 3.34 for m
    // = 4 and is not divided out, so gx comes to about 1.67 and gy to 6.68.
    for (int k = 1; k < GradKernelSize(m); ++k)
        moment += 2.0 * k * k * std::exp(-k * k / (2 * sigma * sigma)) / (sigma * sigma);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x) {
            EXPECT_NEAR(gx[std::size_t(y) * 40 + x], 0.5 * moment, 1e-3 * moment);
            EXPECT_NEAR(gy[std::size_t(y) * 40 + x], 2.0 * moment, 1e-3 * moment);
        }
}

namespace {

// One stroke setup on a layer that is opaque to the left of a straight edge. Position is 0 for a
// band inside the shape, 1 for one centred on the contour and 2 for one outside; border is the
// threshold in percent of full alpha.
struct StrokeCase {
    const char* name;
    DS::ChannelType type;
    int position;
    int size;
    float edgeA; // in 0..1
    int border;
};

// The band's coverage at distance d from the contour, inside or not.
double coverage(double d, bool inside, int position, int size)
{
    // The reach must match the one used by the distance measurement, including the extra half
    // pixel for the centred band: size 10 reaches 5.5 to each side.
    const double fS = position == 1 ? (size + 1) * 0.5 : size;
    const double F = std::min(d * d, fS * fS);
    const double dd = std::sqrt(F);
    // The far end of the band fades over its last pixel: with a reach of 3, a distance of 2.5
    // gives 0.5 and anything up to 2 gives full coverage.
    const double wt = dd > fS - 1 ? std::max(fS - dd, 0.0) : 1.0;
    // On the side that carries no band, coverage runs out within one pixel of the contour, which
    // keeps the edge smooth.
    const double fringe = dd < 1 ? 1 - dd : 1.0;
    switch (position) {
    case 1:
        return F < fS * fS ? wt : 0.0;
    case 0:
    case 2:
        // True for inside pixels with position 0 and for outside pixels with position 2, so one
        // branch serves both directions. The opposite side gets only the fringe.
        if (inside == (position == 0))
            return F < fS * fS ? wt : 0.0;
        return F < 1 ? fringe : 0.0;
    default:
        return 0.0;
    }
}

} // namespace

TEST(ColorStrokeApply, the_band_follows_the_distance_to_the_threshold_crossing)
{
    const StrokeCase cases[] = {
        {"inner_size3_8bit", DS::CT_UInt8, 0, 3, 1.0f, 50},
        {"centre_size10_float_on_pixel", DS::CT_Float, 1, 10, 0.5f, 50},
        {"outer_size3_8bit", DS::CT_UInt8, 2, 3, 1.0f, 50},
        {"inner_size1_16bit", DS::CT_UInt16, 0, 1, 0.75f, 50},
        {"outer_size6_float", DS::CT_Float, 2, 6, 0.8f, 30},
        {"position3_is_clear", DS::CT_UInt8, 3, 5, 1.0f, 50},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 40, h = 30, edge = 20;
        DS::PixelPlane layer = rgba(c.type, w, h);
        // Full alpha in the units of the channel; a float channel uses 1.
        const double full = c.type == DS::CT_UInt8 ? 255.0 : (c.type == DS::CT_UInt16 ? 65535.0 : 1.0);
        std::vector<float> af(std::size_t(w) * h, 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < edge; ++x)
                af[std::size_t(y) * w + x] = x == edge - 1 ? c.edgeA : 1.0f;
        if (c.type == DS::CT_Float) {
            writeChannel(layer, DS::Alpha, af);
        } else if (c.type == DS::CT_UInt8) {
            std::vector<std::uint8_t> a(af.size());
            // The conversion truncates, and the expected crossing further down is calculated from
            // the same truncated edge value.
            std::transform(af.begin(), af.end(), a.begin(), [](float v) { return std::uint8_t(v * 255.0f); });
            writeChannel(layer, DS::Alpha, a);
        } else {
            std::vector<std::uint16_t> a(af.size());
            std::transform(af.begin(), af.end(), a.begin(), [](float v) { return std::uint16_t(v * 65535.0f); });
            writeChannel(layer, DS::Alpha, a);
        }
        ColorStroke s;
        s.rwParams().Position = c.position;
        s.rwParams().Size = c.size;
        s.rwParams().Smooth = 0;
        s.rwParams().Border = c.border;
        // The last check reads this red back at column 8, which is 8.5 from the nearest contour
        // and so outside a band of 3. The colour is there even where the alpha is 0.
        s.rwParams().Color = DS::ColorExchange(QColor(255, 0, 0));
        DS::PixelPlane out = rgba(c.type, w, h);
        // On entry the bounds cover just the opaque half of the layer. Apply widens them, so each
        // case starts with its own rectangle.
        Rect bounds(0, 0, edge, h);
        LayerEffect::BufferMgr buffers;
        volatile bool stop = false;
        s.Apply(whole(w, h), layer, 1.0f, out, bounds, stop, buffers);

        // The product is formed in float and only then widened, because a threshold worked out in
        // double could differ in the last digits.
        const double t = double(float(c.border) * 0.01f * float(full));
        const double edgeValue = c.type == DS::CT_Float ? c.edgeA : std::trunc(c.edgeA * full);
        // An opaque edge column with a border of 50 crosses at 19.5. The float case with 0.5 in
        // that column meets the threshold right on column 19.
        const double crossing = (edge - 1) + (edgeValue - t) / edgeValue;
        const int y = h / 2;
        // All three element types are collected as double so that one loop can check them.
        std::vector<double> alpha(std::size_t(w) * h);
        if (c.type == DS::CT_Float) {
            const auto v = readChannel<float>(out, DS::Alpha);
            std::copy(v.begin(), v.end(), alpha.begin());
        } else if (c.type == DS::CT_UInt8) {
            const auto v = readChannel<std::uint8_t>(out, DS::Alpha);
            std::copy(v.begin(), v.end(), alpha.begin());
        } else {
            const auto v = readChannel<std::uint16_t>(out, DS::Alpha);
            std::copy(v.begin(), v.end(), alpha.begin());
        }
        for (int x = 0; x < w; ++x) {
            // The edge column belongs to the inside only when its own alpha reaches the threshold.
            const bool inside = x < edge && (x < edge - 1 || edgeValue >= t);
            double d = std::fabs(x - crossing);
            // The plane's left edge is a contour too, unless its outside counts as inside.
            if (c.position == 0 || c.position == 1)
                d = std::min(d, x + 0.5);
            const double v = coverage(d, inside, c.position, c.size);
            // Integer channels truncate the coverage. One count of slack is allowed, since a tiny
            // float difference can fall on either side of a whole number.
            const double expected = c.type == DS::CT_Float ? v : std::trunc(v * full);
            EXPECT_NEAR(alpha[std::size_t(y) * w + x], expected, c.type == DS::CT_Float ? 1e-4 : 1.0) << "x " << x;
        }
        // The stroke colour lies under the band.
        if (c.position == 0 && c.type == DS::CT_UInt8)
            EXPECT_EQ(readChannel<std::uint8_t>(out, DS::Red)[std::size_t(y) * w + 8], 255);
    }
}

TEST(ColorStrokeApply, an_inner_stroke_of_three_on_an_opaque_half_is_the_stated_ramp)
{
    DS::PixelPlane layer = halfPlane<std::uint8_t>(DS::CT_UInt8, 20, 20, 10, 255, 255);
    ColorStroke s;
    s.rwParams().Position = 0;
    s.rwParams().Size = 3;
    s.rwParams().Smooth = 0;
    s.rwParams().Border = 50;
    DS::PixelPlane out = rgba(DS::CT_UInt8, 20, 20);
    Rect bounds(0, 0, 10, 20);
    LayerEffect::BufferMgr buffers;
    volatile bool stop = false;
    s.Apply(whole(20, 20), layer, 1.0f, out, bounds, stop, buffers);
    const auto a = readChannel<std::uint8_t>(out, DS::Alpha);
    // The contour is at 9.5. Column 6 is 3.5 away and empty, column 7 at 2.5 gets half, columns 8
    // and 9 are full, and column 10, just outside, gets half from the fringe. Half of 255
    // truncates to 127.
    const int expected[] = {0, 127, 255, 255, 127, 0};
    for (int x = 6; x <= 11; ++x)
        EXPECT_EQ(a[std::size_t(10) * 20 + x], expected[x - 6]) << x;
}

TEST(ColorStrokeApply, bounds_grow_by_the_reach_also_when_nothing_changed)
{
    // One setup and the number of pixels by which the bounds must grow on each side.
    struct Row {
        int position;
        int size;
        int smooth;
        float scale;
        int reach;
    };
    for (Row r : {Row{0, 10, 0, 1.0f, 10}, Row{2, 10, 0, 1.0f, 10}, Row{1, 10, 0, 1.0f, 5}, Row{0, 10, 3, 0.5f, 7},
                  Row{1, 10, 3, 0.5f, 5}}) {
        // An empty change still has to widen the bounds, because the caller relies on them for the
        // stroke's extent.
        for (bool empty : {true, false}) {
            SCOPED_TRACE(testing::Message() << r.position << " " << r.scale << " empty " << empty);
            ColorStroke s;
            s.rwParams().Position = r.position;
            s.rwParams().Size = r.size;
            s.rwParams().Smooth = r.smooth;
            DS::PixelPlane layer = halfPlane<std::uint8_t>(DS::CT_UInt8, 50, 50, 25, 255, 255);
            DS::PixelPlane out = rgba(DS::CT_UInt8, 50, 50);
            // A value other than 0 shows whether the output was touched: with nothing changed it
            // must survive.
            const std::uint8_t marker = 9;
            out.channelReadWrite(DS::Alpha)->fillRect(out.rect(), &marker);
            Rect bounds(10, 10, 30, 30);
            LayerEffect::BufferMgr buffers;
            volatile bool stop = false;
            s.Apply(empty ? DS::ChannelsDirty() : whole(50, 50), layer, r.scale, out, bounds, stop, buffers);
            // At scale 0.5, size 10 and smooth 3 become 5 and 2, and the reach is 7. Centred, only
            // (5 + 1) / 2 = 3 of the size counts, which gives 5.
            EXPECT_EQ(bounds, Rect(10 - r.reach, 10 - r.reach, 30 + r.reach, 30 + r.reach));
            if (empty)
                EXPECT_EQ(readChannel<std::uint8_t>(out, DS::Alpha)[0], marker);
        }
    }
}

TEST(EffectRescale, lengths_halve_rounding_away_from_zero_and_stay_in_range)
{
    ColorStroke::EffectParams sp;
    sp.Size = 10;
    sp.Smooth = 3;
    ColorStroke::RescaleParameters(0.5f, sp);
    EXPECT_EQ(sp.Size, 5);
    // 3 times 0.5 is 1.5 and goes up to 2. The relief's 2.5 further down becomes 3, which rounding
    // halves to even would not give.
    EXPECT_EQ(sp.Smooth, 2);
    sp.Size = 1;
    ColorStroke::RescaleParameters(0.25f, sp);
    // 0.25 would round to 0, but the size is held at 1 so that a small preview does not lose the
    // stroke.
    EXPECT_EQ(sp.Size, 1);
    BaseEmboss::EffectParams ep;
    ep.Size = 20;
    ep.Smooth = 5;
    BaseEmboss::RescaleParameters(0.5f, ep);
    EXPECT_EQ(ep.Size, 10);
    EXPECT_EQ(ep.Smooth, 3);
}

namespace {

// Base: transparent black; top: the stroke output, red with the given alpha everywhere.
void strokeOver(const LayerCombiner& c, std::uint8_t baseAlpha, std::uint8_t cover, std::vector<std::uint8_t>& red,
                std::vector<std::uint8_t>& alpha)
{
    DS::PixelPlane base = rgba(DS::CT_UInt8, 64, 64);
    base.channelReadWrite(DS::Alpha)->fillRect(base.rect(), &baseAlpha);
    DS::PixelPlane top = rgba(DS::CT_UInt8, 64, 64);
    const std::uint8_t full = 255;
    top.channelReadWrite(DS::Red)->fillRect(top.rect(), &full);
    top.channelReadWrite(DS::Alpha)->fillRect(top.rect(), &cover);
    DS::ChannelSet colours(3, DS::Red, DS::Green, DS::Blue);
    // The alpha channel is left out of the blended colours and handed over as the coverage
    // instead. The base is changed in place, so the results are read from it.
    c.Apply(base, Tavno::Detail::tRegion<int>(Rect(0, 0, 64, 64)), top, Tavno::Detail::PointT<int>(0, 0), colours,
            top.channelReadOnly(DS::Alpha), true);
    red = readChannel<std::uint8_t>(base, DS::Red);
    alpha = readChannel<std::uint8_t>(base, DS::Alpha);
}

} // namespace

TEST(StrokeCombiner, alpha_moves_toward_the_opacity_by_the_coverage_in_every_mode)
{
    struct Row {
        LayerCombiner::eMode mode;
        float opacity;
        std::uint8_t baseAlpha;
        std::uint8_t cover;
    };
    // The rows vary mode, opacity, base alpha and coverage together, because the alpha rule has to
    // be the same in all modes.
    for (Row r : {Row{LayerCombiner::Normal, 1.0f, 0, 255}, Row{LayerCombiner::Normal, 0.5f, 0, 255},
                  Row{LayerCombiner::Normal, 0.5f, 200, 128}, Row{LayerCombiner::PassThrough, 1.0f, 0, 255},
                  Row{LayerCombiner::Multiply, 0.3f, 100, 64}}) {
        SCOPED_TRACE(testing::Message() << int(r.mode) << " " << r.opacity << " " << int(r.cover));
        ColorStroke::StrokeCombiner c;
        c.SetMode(r.mode);
        c.SetOpacityCoeff(r.opacity);
        std::vector<std::uint8_t> red, alpha;
        strokeOver(c, r.baseAlpha, r.cover, red, alpha);
        const float k = 1.0f / 255.0f;
        const float mf = r.cover * k, af = r.baseAlpha * k;
        // Opacity is the target value and coverage says how far to move there. With opacity 0.5,
        // base 200 and coverage 128 the terms are 64 and 99.6, and 163.6 truncates to 163.
        const int expected = int((mf * r.opacity + (1.0f - mf) * af) / k);
        // Both planes are uniform, so one pixel stands for all of them.
        EXPECT_EQ(alpha[100], expected);
        if (r.mode == LayerCombiner::PassThrough)
            EXPECT_EQ(red[100], 0); // no colour blended
        if (r.mode == LayerCombiner::Normal && r.cover == 255)
            EXPECT_EQ(red[100], 255); // blended at full strength whatever the opacity
    }
}

TEST(StrokeCombiner, copies_keep_the_alpha_step)
{
    ColorStroke::StrokeCombiner c;
    c.SetOpacityCoeff(0.5f);
    // Clone returns the base type and the caller owns the result. The cast then proves that the
    // copy kept its own class, without which the alpha step would be lost.
    std::unique_ptr<Scriptable> clone(c.Clone());
    auto* copy = dynamic_cast<ColorStroke::StrokeCombiner*>(clone.get());
    ASSERT_NE(copy, nullptr);
    std::vector<std::uint8_t> red, alpha;
    strokeOver(*copy, 0, 255, red, alpha);
    // Full coverage over a transparent base moves the alpha all the way to 0.5, which is 127 after
    // truncation.
    EXPECT_EQ(alpha[0], 127);
    // A record copied from one holding a plain combiner still holds a stroke combiner.
    ColorStroke::EffectParams p;
    // A plain combiner can be put into the record by assignment; copying the record is the step
    // that turns it back into a stroke combiner.
    p.Combiner = shared_ptr<LayerCombiner>(new LayerCombiner);
    ColorStroke::EffectParams q(p);
    EXPECT_NE(dynamic_cast<ColorStroke::StrokeCombiner*>(q.Combiner.get()), nullptr);
}

namespace {

// A relief of an opaque square (40..80) in a 120 x 120 8-bit layer, white highlight, black shadow.
DS::PixelPlane relief(const std::function<void(BaseEmboss::EffectParams&)>& set, int type = 0)
{
    DS::PixelPlane layer = rgba(DS::CT_UInt8, 120, 120);
    const std::uint8_t full = 255;
    layer.channelReadWrite(DS::Alpha)->fillRect(Rect(40, 40, 80, 80), &full);
    // type only picks the class to create. The callback runs afterwards, so it can override
    // whatever the constructor set.
    std::unique_ptr<BaseEmboss> e;
    if (type == 0)
        e.reset(new Bevel);
    else if (type == 1)
        e.reset(new Emboss);
    else
        e.reset(new Scarf);
    set(e->rwParams());
    DS::PixelPlane out = rgba(DS::CT_UInt8, 120, 120);
    // The output starts out grey so that a cleared pixel, which is 0, can be told from one that
    // Apply did not write.
    const std::uint8_t grey = 77;
    for (int id : {DS::Red, DS::Alpha})
        out.channelReadWrite(id)->fillRect(out.rect(), &grey);
    Rect bounds(40, 40, 80, 80);
    LayerEffect::BufferMgr buffers;
    volatile bool stop = false;
    e->Apply(whole(120, 120), layer, 1.0f, out, bounds, stop, buffers);
    return out;
}

} // namespace

TEST(BaseEmbossApply, light_along_x_lights_the_left_ramp_and_shades_the_right_one)
{
    for (int position : {0, 1, 2}) {
        SCOPED_TRACE(position);
        // type stays at its default, so a Bevel is used for all three positions: the placement of
        // the ramp follows the Position parameter and not the class.
        const DS::PixelPlane out = relief([position](BaseEmboss::EffectParams& p) {
            p.Angle = 0;
            p.Altitude = 90;
            p.Size = 10;
            p.Smooth = 0;
            p.Position = position;
        });
        const auto a = readChannel<std::uint8_t>(out, DS::Alpha);
        const auto red = readChannel<std::uint8_t>(out, DS::Red);
        // The ramp lies inside the edge for bevel and emboss, outside it for the scarf, whose
        // height rises away from the shape: its sides swap.
        const bool scarf = position == 2;
        // The contours are at 39.5 and 79.5. Columns 43 and 76 lie 3.5 inside them, 36 and 83 lie
        // 3.5 outside, so all four fall within the ramp. Row 60 runs through the middle of the
        // square.
        const std::size_t left = std::size_t(60) * 120 + std::size_t(scarf ? 36 : 43);
        const std::size_t right = std::size_t(60) * 120 + std::size_t(scarf ? 83 : 76);
        EXPECT_GT(a[left], 0);
        EXPECT_GT(a[right], 0);
        // Red tells the two lights apart: 255 comes from the white highlight and 0 from the black
        // shadow.
        EXPECT_EQ(red[left], scarf ? 0 : 255);
        EXPECT_EQ(red[right], scarf ? 255 : 0);
        // Far inside the flat interior there is no relief.
        EXPECT_EQ(a[std::size_t(60) * 120 + 60], 0);
        // Where the change reaches beyond the layer's surroundings every channel is cleared.
        EXPECT_EQ(a[0], 0);
        // The channel was filled with 77 before the call, so 0 means that it was really cleared.
        EXPECT_EQ(red[0], 0);
    }
}

TEST(BaseEmbossApply, the_emboss_band_spans_half_the_size_plus_a_half_on_each_side)
{
    // Size 20 as emboss: band |d| < 10.5 around the edge at 39.5.
    const DS::PixelPlane out = relief(
        [](BaseEmboss::EffectParams& p) {
            p.Angle = 0;
            p.Altitude = 60;
            p.Size = 20;
            p.Smooth = 0;
        },
        1);
    const auto a = readChannel<std::uint8_t>(out, DS::Alpha);
    // Row 60 is at least 19.5 from the top and bottom edges of the square, well outside a band of
    // 10.5, so only the left edge plays a part.
    const std::size_t row = std::size_t(60) * 120;
    EXPECT_GT(a[row + 30], 0);  // d = 9.5
    EXPECT_EQ(a[row + 28], 0);  // d = 11.5: outside the band
    EXPECT_EQ(a[row + 51], 0);  // d = 11.5 inside
}

TEST(BaseEmbossApply, a_position_outside_the_styles_leaves_the_area_transparent)
{
    const DS::PixelPlane out = relief([](BaseEmboss::EffectParams& p) { p.Position = 3; });
    // The output began at 77, so an alpha of 0 across the square and 20 pixels around it shows
    // that the area was written, not skipped.
    const auto a = readChannel<std::uint8_t>(out, DS::Alpha);
    for (int y = 20; y < 100; ++y)
        for (int x = 20; x < 100; ++x)
            ASSERT_EQ(a[std::size_t(y) * 120 + x], 0) << x << "," << y;
}

TEST(BaseEmbossApply, a_dirty_naming_no_channel_leaves_the_output_untouched)
{
    DS::PixelPlane layer = halfPlane<std::uint8_t>(DS::CT_UInt8, 30, 30, 15, 255, 255);
    Bevel b;
    DS::PixelPlane out = rgba(DS::CT_UInt8, 30, 30);
    const std::uint8_t marker = 33;
    out.channelReadWrite(DS::Alpha)->fillRect(out.rect(), &marker);
    Rect bounds(0, 0, 15, 30);
    LayerEffect::BufferMgr buffers;
    volatile bool stop = false;
    // With no changed channel there is no work to do, and Apply must not clear the output either.
    b.Apply(DS::ChannelsDirty(), layer, 1.0f, out, bounds, stop, buffers);
    const auto a = readChannel<std::uint8_t>(out, DS::Alpha);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](std::uint8_t v) { return v == marker; }));
}

namespace {

// The bevel of relief() in a layer of the given element type, the alpha read as 0..1.
std::vector<float> bevelAlpha(DS::ChannelType type, int highlight, int shadow)
{
    DS::PixelPlane layer = rgba(type, 120, 120);
    const std::uint8_t full8 = 255;
    const float full = 1.0f;
    // fillRect reads one element through an untyped pointer, so the address must match the channel
    // type. The cast gives both branches of the condition a common type.
    layer.channelReadWrite(DS::Alpha)->fillRect(Rect(40, 40, 80, 80),
                                                type == DS::CT_Float ? static_cast<const void*>(&full) : &full8);
    Bevel e;
    e.rwParams().HlOpacity = highlight;
    e.rwParams().ShOpacity = shadow;
    DS::PixelPlane out = rgba(type, 120, 120);
    Rect bounds(40, 40, 80, 80);
    LayerEffect::BufferMgr buffers;
    volatile bool stop = false;
    e.Apply(whole(120, 120), layer, 1.0f, out, bounds, stop, buffers);
    std::vector<float> a;
    if (type == DS::CT_Float)
        return readChannel<float>(out, DS::Alpha);
    // Dividing by 255 turns a saturated 255 into exactly 1, which the caller's test for equality
    // depends on.
    for (std::uint8_t v : readChannel<std::uint8_t>(out, DS::Alpha))
        a.push_back(float(v) / 255.0f);
    return a;
}

} // namespace

TEST(BaseEmbossApply, stored_opacities_beyond_the_percent_range_keep_float_alpha_within_0_to_1_as_8_bit)
{
    // A file's opacities are not checked: an 8-bit layer saturates them, a float one must too.
    const int cases[][2] = {{1000, 1000}, {-500, -500}, {2147483647, 75}, {75, -2147483647 - 1}, {100, 100}};
    // Besides 1000 and -500, the pairs include the largest and the smallest int, which must not
    // overflow on the way to a float alpha. The pair of 100s is the ordinary case for comparison.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " " << c[1]);
        const std::vector<float> f = bevelAlpha(DS::CT_Float, c[0], c[1]);
        const std::vector<float> b = bevelAlpha(DS::CT_UInt8, c[0], c[1]);
        ASSERT_EQ(f.size(), b.size());
        int opaque = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            // Written as two comparisons joined by "and", the check also fails for a value that is
            // not a number.
            ASSERT_TRUE(f[i] >= 0.0f && f[i] <= 1.0f) << i << ": " << f[i];
            // Where the 8-bit layer saturates or shows nothing, so does the float one.
            if (b[i] == 1.0f) {
                // Exact equality is needed: a float alpha slightly above or below 1 would not
                // match the saturated 8-bit pixel.
                ASSERT_EQ(f[i], 1.0f) << i;
                ++opaque;
            }
            // When both opacities are negative neither light may leave a trace anywhere.
            if (c[0] < 0 && c[1] < 0)
                ASSERT_EQ(f[i], 0.0f) << i;
        }
        // At least one pixel must have saturated; otherwise the comparison in the loop would have
        // passed without testing anything.
        if (c[0] >= 1000)
            EXPECT_GT(opaque, 0);
    }
}
