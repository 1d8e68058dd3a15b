// Every contour and perspective effect on tiny or flat shapes, in float: no NaN, no infinity,
// Alpha within 0..1, for the cases whose formulas would divide by zero.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/BufferMgr.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/ProjectedShadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Rect = Tavno::Detail::RectT<int>;
using Size = Tavno::Detail::SizeT<int>;

namespace {

// One effect under test. make is a factory rather than a stored effect, so each plane below gets a
// newly built effect and nothing an earlier Apply left in it can reach the next case.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<LayerEffect>()> make;
};

// Builds an E, lets set edit its parameters, then hands it over as a LayerEffect. The editing has
// to come before the conversion, while the concrete type with its own EffectParams is still known.
// E appears only inside a nested name and cannot be deduced, so callers spell it out, as in
// made<Bevel>.
template <class E>
std::unique_ptr<LayerEffect> made(const std::function<void(typename E::EffectParams&)>& set)
{
    std::unique_ptr<E> e(new E);
    set(e->rwParams());
    return e;
}

} // namespace

TEST(DegeneratePlanes, every_effect_gives_finite_alpha_on_tiny_planes_and_flat_silhouettes)
{
    const Kind kinds[] = {
        {"bevel", [] { return made<Bevel>([](auto&) {}); }},
        {"emboss_depth_0", [] { return made<Emboss>([](auto& p) { p.Depth = 0; }); }},
        {"scarf_altitude_0", [] { return made<Scarf>([](auto& p) { p.Altitude = 0; }); }},
        {"emboss_steep", [] { return made<Emboss>([](auto& p) {
             p.Depth = 1000;
             p.Smooth = 0;
             p.Size = 1;
         }); }},
        {"stroke_border_0", [] { return made<ColorStroke>([](auto& p) { p.Border = 0; }); }},
        {"stroke_outer", [] { return made<ColorStroke>([](auto& p) { p.Position = 2; p.Smooth = 5; }); }},
        {"perspective", [] { return made<PerspectiveShadow>([](auto&) {}); }},
        {"perspective_altitude_0", [] { return made<PerspectiveShadow>([](auto& p) { p.Altitude = 0; }); }},
        {"perspective_altitude_90", [] { return made<PerspectiveShadow>([](auto& p) { p.Altitude = 90; }); }},
    };
    // Plane size and the rectangle given Alpha 1. Right and bottom are exclusive: Rect(5, 12, 35,
    // 13) covers 30 columns of the single row 12.
    struct Plane {
        int w;
        int h;
        Rect opaque;
    };
    const Plane planes[] = {
        {1, 1, Rect(0, 0, 1, 1)}, {2, 5, Rect(0, 1, 2, 4)}, {5, 1, Rect(1, 0, 4, 1)},
        {1, 7, Rect(0, 0, 1, 7)}, {40, 30, Rect(5, 12, 35, 13)}, // one row: a shadow of no length
        {3, 3, Rect()},
    };
    for (const Kind& k : kinds)
        for (const Plane& pl : planes) {
            // Nine effects times six planes make 54 runs through the same assertion, so the trace
            // is what tells which pair failed.
            SCOPED_TRACE(testing::Message() << k.name << " " << pl.w << "x" << pl.h);
            DS::PixelPlane layer(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float, Size(pl.w, pl.h));
            const float one = 1.0f;
            // An empty rectangle skips the fill, which leaves the 3x3 layer as constructed.
            if (!pl.opaque.isEmpty())
                layer.channelReadWrite(DS::Alpha)->fillRect(pl.opaque, &one);
            DS::PixelPlane out(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float, Size(pl.w, pl.h));
            DS::ChannelsDirty dirty;
            dirty.Include(DS::ChannelSet::standardChannels(DS::CS_RGB, true), layer.rect());
            // A separate copy for each run, because Apply gets a modifiable Rect while the table
            // row is reused by the next effect.
            Rect bounds = pl.opaque;
            LayerEffect::BufferMgr buffers;
            volatile bool stop = false;
            std::unique_ptr<LayerEffect> e = k.make();
            e->Apply(dirty, layer, 1.0f, out, bounds, stop, buffers);
            std::vector<float> a(std::size_t(pl.w) * pl.h);
            // The last argument is the row length in bytes for tightly packed rows: 160 for the
            // plane 40 wide, 4 for one a single sample wide.
            DS::getData(*out.channelReadOnly(DS::Alpha), out.rect(), a.data(), unsigned(pl.w * sizeof(float)));
            // NaN fails both comparisons as well as isfinite. The first bad sample ends the whole
            // test, so later pairs are not run.
            for (float v : a)
                ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v <= 1.0f) << v;
        }
}

TEST(DegeneratePlanes, a_one_row_silhouette_casts_its_own_row_unfaded)
{
    DS::PixelPlane layer(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float, Size(40, 30));
    const float one = 1.0f;
    layer.channelReadWrite(DS::Alpha)->fillRect(Rect(5, 12, 35, 13), &one);
    PerspectiveShadow s;
    // With no smoothing the expected result has hard edges: 30 samples of 1 and 0 everywhere else.
    s.rwParams().Smooth = 0;
    DS::PixelPlane out(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float, Size(40, 30));
    Rect bounds(5, 12, 35, 13);
    LayerEffect::BufferMgr buffers;
    volatile bool stop = false;
    // The dirt passed here names no channel, yet the row is still expected to be drawn.
    s.Apply(DS::ChannelsDirty(), layer, 1.0f, out, bounds, stop, buffers);
    std::vector<float> a(40 * 30);
    DS::getData(*out.channelReadOnly(DS::Alpha), out.rect(), a.data(), unsigned(40 * sizeof(float)));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The base row maps onto itself; its last sample column has no right neighbour.
            const float expected = y == 12 && x >= 5 && x < 35 ? 1.0f : 0.0f;
            ASSERT_NEAR(a[std::size_t(y) * 40 + x], expected, 1e-5f) << x << "," << y;
        }
}
