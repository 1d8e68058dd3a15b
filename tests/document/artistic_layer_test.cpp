/*
 * Builds small holders, renders them with UpdateRasterPlane and compares the resulting pixels with
 * worked-out values. A holder's flags, colours, opacity, transition, paint, heights and texture
 * are the input and its plane is the output, so a test sets the fields, renders, and only then
 * reads the plane. The layer tests wrap a rendered holder in an ArtisticLayer and check that
 * moving a clone gives it data of its own. Positions are then looked up relative to the layer's
 * offset, which can change with the move.
 */
#include "TestHelpers.h"
#include "core/pixel/DataExchange.h"
#include "document/ArtisticLayer.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Tavno::Document;
using namespace TestHelpers;
using Tavno::Detail::PointT;
using Holder = ArtisticLayer::sDataHolder;

namespace {

// Ints rather than bytes, so that failure messages print the values as numbers and not as
// characters.
struct Px {
    int r, g, b, a;
};

// Sets up the output plane only. Paint, heights, texture and flags are left as a new holder has
// them, and a test adds what it needs.
Holder::ptr_t holderOf(int w, int h)
{
    Holder::ptr_t holder(new Holder);
    holder->plane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(w, h));
    return holder;
}

// Reads the plane interleaved, four bytes per pixel in the order red, green, blue, alpha, with a
// stride of width * 4. Pixel (x, y) ends up at index y * width + x.
std::vector<Px> pixels(const DS::PixelPlane& p)
{
    std::vector<std::uint8_t> raw(std::size_t(p.width()) * p.height() * 4);
    DS::getData(p, p.rect(), raw.data(), unsigned(p.width() * 4),
                DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8));
    std::vector<Px> out;
    for (std::size_t i = 0; i < raw.size(); i += 4)
        out.push_back({raw[i], raw[i + 1], raw[i + 2], raw[i + 3]});
    return out;
}

// Converts the whole plane for a single pixel, so loops over many pixels should call pixels() once
// instead.
Px at(const DS::PixelPlane& p, int x, int y)
{
    return pixels(p)[std::size_t(y) * p.width() + x];
}

// Opaque paint of one colour over rect with flat heights.
void paintOver(Holder& h, RectT<int> rect, Px c)
{
    // Paint and heights take the size of the plane, so all three share one coordinate system.
    const SizeT<int> size = h.plane.size();
    h.paint = DS::PixelPlane::ptr_t(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, size));
    fillPlane8(*h.paint, DS::Red, rect, std::uint8_t(c.r));
    fillPlane8(*h.paint, DS::Green, rect, std::uint8_t(c.g));
    fillPlane8(*h.paint, DS::Blue, rect, std::uint8_t(c.b));
    fillPlane8(*h.paint, DS::Alpha, rect, std::uint8_t(c.a));
    h.heights = DS::DataChannel::shared_ptr_t(new DS::DataChannel(size, DS::CT_Float));
}

} // namespace

TEST(ArtisticLayer, a_new_holder_renders_transparent_and_a_vanishing_background_clears)
{
    auto h = holderOf(70, 50);
    // Old content is put into the plane first, because rendering has to replace it and not merely
    // leave an empty plane empty.
    fillPlane8(h->plane, DS::Red, h->plane.rect(), 9);
    fillPlane8(h->plane, DS::Alpha, h->plane.rect(), 200);
    h->UpdateRasterPlane(h->plane.rect(), nullptr);
    for (const Px& p : pixels(h->plane))
        ASSERT_TRUE(p.r == 0 && p.a == 0);

    fillPlane8(h->plane, DS::Green, h->plane.rect(), 5);
    fillPlane8(h->plane, DS::Alpha, h->plane.rect(), 50);
    h->flags = Holder::F_Background;
    // Above zero but too small to count: the background is treated as absent, and the colours are
    // cleared along with alpha.
    h->opacity = 0.0000005f;
    h->UpdateRasterPlane(h->plane.rect(), nullptr);
    for (const Px& p : pixels(h->plane))
        ASSERT_TRUE(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0);
}

TEST(ArtisticLayer, transitions_at_the_ends_fill_with_one_colour)
{
    auto h = holderOf(90, 70);
    h->flags = Holder::F_Background;
    h->color1 = DS::ColorExchange(QColor(200, 30, 60));
    h->color2 = DS::ColorExchange(QColor(10, 240, 120));
    for (float t : {1.0f, -1.0f}) {
        h->transition = t;
        h->UpdateRasterPlane(h->plane.rect(), nullptr);
        // Transition 1 shows color1 alone and -1 shows color2 alone, without any mixing at the
        // edges.
        const Px want = t > 0 ? Px{200, 30, 60, 255} : Px{10, 240, 120, 255};
        for (const Px& p : pixels(h->plane))
            ASSERT_TRUE(p.r == want.r && p.g == want.g && p.b == want.b && p.a == 255) << t;
    }
}

// Transition 0 at half opacity: alpha 128; the corners exactly the two colours; everything
// within 1 of the exact diagonal mix; a second rendering identical.
TEST(ArtisticLayer, a_half_opaque_transition_is_a_noisy_diagonal_mix)
{
    const int w = 150, h = 90;
    auto holder = holderOf(w, h);
    holder->flags = Holder::F_Background;
    holder->opacity = 0.5f;
    holder->transition = 0.0f;
    holder->color1 = DS::ColorExchange(QColor(255, 255, 255));
    holder->color2 = DS::ColorExchange(QColor(0, 100, 20));
    holder->UpdateRasterPlane(holder->plane.rect(), nullptr);
    const std::vector<Px> first = pixels(holder->plane);
    const int c1[3] = {255, 255, 255}, c2[3] = {0, 100, 20};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Px& p = first[std::size_t(y) * w + x];
            ASSERT_EQ(p.a, 128);
            // The share of color2 grows from 0 at the top left to 1 at the bottom right. At the
            // top right corner, x = 149 and y = 0, it is 0.5, so green should be near 255 * 0.5 +
            // 100 * 0.5 = 177.5.
            const double f = std::clamp((double(x) / (w - 1) + double(y) / (h - 1)) / 2, 0.0, 1.0);
            const int got[3] = {p.r, p.g, p.b};
            for (int i = 0; i < 3; ++i)
                ASSERT_LE(std::fabs(got[i] - (c1[i] * (1 - f) + c2[i] * f)), 1.0) << x << ", " << y;
        }
    const Px tl = first.front(), br = first.back();
    EXPECT_TRUE(tl.r == 255 && tl.g == 255 && tl.b == 255);
    EXPECT_TRUE(br.r == 0 && br.g == 100 && br.b == 20);
    // The noise must be repeatable: rendering again with unchanged fields may not alter a colour.
    holder->UpdateRasterPlane(holder->plane.rect(), nullptr);
    const std::vector<Px> second = pixels(holder->plane);
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_TRUE(first[i].r == second[i].r && first[i].g == second[i].g && first[i].b == second[i].b);
}

// A flat surface lifts luma by (0.642788 - 0.6) / 2: grey 100 becomes 105, grey 128 133. Half
// transparent paint over opaque white mixes in integers: (255 x 127 x 255 / 255 + 105 x 128) / 255.
TEST(ArtisticLayer, flat_paint_and_texture_are_shaded_by_the_fixed_light)
{
    auto h = holderOf(80, 80);
    paintOver(*h, {10, 10, 30, 30}, {100, 100, 100, 255});
    // Adds a second, half transparent square to the same paint, clear of the first one. The
    // heights stay flat under both.
    fillPlane8(*h->paint, DS::Alpha, {40, 40, 60, 60}, 128);
    fillPlane8(*h->paint, DS::Red, {40, 40, 60, 60}, 100);
    fillPlane8(*h->paint, DS::Green, {40, 40, 60, 60}, 100);
    fillPlane8(*h->paint, DS::Blue, {40, 40, 60, 60}, 100);
    h->UpdateRasterPlane(h->plane.rect(), nullptr);
    const Px solid = at(h->plane, 20, 20);
    // The lift is about 0.0214 of full scale, or 5.46 steps: 100 + 5.46 gives 105.
    EXPECT_TRUE(solid.r == 105 && solid.g == 105 && solid.b == 105 && solid.a == 255);
    EXPECT_EQ(at(h->plane, 5, 5).a, 0);

    // The same paint is rendered again, now over a background. color1 is left at its default,
    // which the expected mix takes to be white.
    h->flags = Holder::F_Background;
    h->transition = 1.0f;
    h->UpdateRasterPlane(h->plane.rect(), nullptr);
    // With integer division this is (32385 + 13440) / 255 = 45825 / 255 = 179. The background is
    // opaque, so the resulting alpha is 255 although the paint's is 128.
    const int mixed = (255 * 127 * 255 / 255 + 105 * 128) / 255;
    const Px half = at(h->plane, 50, 50);
    EXPECT_TRUE(half.r == mixed && half.a == 255) << half.r;
    const Px opaque = at(h->plane, 20, 20);
    EXPECT_TRUE(opaque.r == 105 && opaque.a == 255);

    auto g = holderOf(64, 64);
    g->flags = Holder::F_Background | Holder::F_Texture;
    g->transition = 1.0f;
    g->color1 = DS::ColorExchange(QColor(128, 128, 128));
    // A single texel has to serve the whole 64 by 64 plane. With a depth of 0 it adds no relief,
    // so the surface is lit as flat.
    g->texture = DS::DataChannel::shared_ptr_t(new DS::DataChannel(SizeT<int>(1, 1), DS::CT_UInt8));
    g->textureDepth = 0.0f;
    g->UpdateRasterPlane(g->plane.rect(), nullptr);
    const Px grey = at(g->plane, 30, 30);
    EXPECT_NEAR(grey.r, 133, 1);
    EXPECT_EQ(grey.a, 255);
}

TEST(ArtisticLayer, a_moved_layer_moves_its_paint_and_copies_share_the_holder)
{
    auto h = holderOf(100, 80);
    paintOver(*h, {0, 0, 100, 80}, {50, 60, 70, 255});
    h->UpdateRasterPlane(h->plane.rect(), nullptr);
    shared_ptr<ArtisticLayer> layer(new ArtisticLayer);
    layer->SetDataHolder(h);
    shared_ptr<ArtisticLayer> copy(static_cast<ArtisticLayer*>(layer->Clone()));
    EXPECT_EQ(copy->DataHolder().get(), layer->DataHolder().get());

    // The holder is still shared here, so Translate has to give the clone its own before changing
    // anything.
    copy->Translate({-10, 5}, SizeT<int>(100, 80), XS_None);
    const Holder& moved = *copy->DataHolder();
    EXPECT_NE(&moved, layer->DataHolder().get());
    // The paint now covers -10 to 90 across and 5 to 85 down in the document. The plane reaches
    // from -64 to 100 and from 0 to 85, which makes it 164 by 85.
    EXPECT_EQ(moved.plane.size(), SizeT<int>(164, 85));
    EXPECT_EQ(moved.paint->size(), SizeT<int>(164, 85));
    EXPECT_EQ(moved.heights->size(), SizeT<int>(164, 85));
    EXPECT_EQ(copy->Offset(), PointT<int>(-64, 0));
    // Bounds are relative to the plane: the left edge at -10 in the document is -10 + 64 = 54
    // here, and the right edge is 90 + 64 = 154.
    EXPECT_EQ(copy->OpacityBounds(), RectT<int>(54, 5, 154, 85));
    EXPECT_EQ(at8(*moved.paint->channelReadOnly(DS::Alpha), 54, 5), 255);
    EXPECT_EQ(at8(*moved.paint->channelReadOnly(DS::Alpha), 53, 5), 0);
    // The original keeps its data.
    EXPECT_EQ(layer->DataHolder()->paint->size(), SizeT<int>(100, 80));
    EXPECT_EQ(layer->LayerType(), LT_Artistic);
    EXPECT_EQ(layer->LayerCaps(), 6u);
}

// A whole-pixel move through a transform: fast resamples the rendered plane, otherwise the
// paint itself moves and is rendered again; either way the paint lands 20 pixels right.
TEST(ArtisticLayer, transforms_move_the_rendering_or_the_paint)
{
    for (unsigned strategy : {unsigned(XS_Fast), unsigned(XS_None)}) {
        auto h = holderOf(100, 80);
        paintOver(*h, {10, 10, 30, 30}, {50, 60, 70, 255});
        h->UpdateRasterPlane(h->plane.rect(), nullptr);
        shared_ptr<ArtisticLayer> layer(new ArtisticLayer);
        layer->SetDataHolder(h);
        sDocXForm move = layer->GetXForm(true);
        // The square from 10 to 30 lands on 30 to 50 across, while its rows stay at 10 to 30.
        // Columns 35 and 49 must therefore be painted, and 25 and 51 empty.
        move.translation.x += 20;
        move.UpdateMatrices();
        shared_ptr<ArtisticLayer> moved(static_cast<ArtisticLayer*>(layer->Clone()));
        moved->Transform(layer.get(), move, SizeT<int>(100, 80), XFormStrategies(QFlag(int(strategy))), nullptr);
        const Holder& m = *moved->DataHolder();
        const PointT<int> o = moved->Offset();
        // Takes document coordinates, because the two strategies need not leave the layer with the
        // same offset.
        const auto alphaAt = [&](int docX, int docY) {
            return at8(*m.plane.channelReadOnly(DS::Alpha), docX - o.x, docY - o.y);
        };
        EXPECT_EQ(alphaAt(35, 20), 255) << strategy;
        EXPECT_EQ(alphaAt(49, 29), 255) << strategy;
        EXPECT_EQ(alphaAt(25, 20), 0) << strategy;
        EXPECT_EQ(alphaAt(51, 20), 0) << strategy;
        // Paint is checked for this strategy alone, as the fast one works on the rendered plane.
        if (strategy == XS_None) {
            ASSERT_TRUE(m.paint);
            EXPECT_EQ(at8(*m.paint->channelReadOnly(DS::Alpha), 35 - o.x, 20 - o.y), 255);
            EXPECT_EQ(at8(*m.paint->channelReadOnly(DS::Alpha), 25 - o.x, 20 - o.y), 0);
        }
        // The source keeps its own data.
        EXPECT_EQ(at8(*layer->DataHolder()->plane.channelReadOnly(DS::Alpha), 15, 15), 255);
    }
}

// A file's background opacity and transition are not checked: beyond their ranges they
// saturate as the nearest in-range value does, whatever their size.
TEST(ArtisticLayer, a_stored_opacity_or_transition_beyond_its_range_renders_as_the_range_end)
{
    auto h = holderOf(70, 40);
    h->flags = Holder::F_Background;
    h->color1 = DS::ColorExchange(QColor(200, 30, 60));
    h->color2 = DS::ColorExchange(QColor(10, 240, 120));
    // Shows color1 alone, so opacity is the one thing that varies in the loop below.
    h->transition = 1.0f;
    // The last values cannot be scaled to a byte first and limited afterwards: 3e38 * 255 already
    // overflows a float, and converting such a result to an integer is undefined. The limit has to
    // come before the conversion.
    for (float opacity : {2.0f, 1e10f, 3e38f, INFINITY}) {
        h->opacity = opacity;
        h->UpdateRasterPlane(h->plane.rect(), nullptr);
        for (const Px& p : pixels(h->plane))
            ASSERT_TRUE(p.r == 200 && p.g == 30 && p.b == 60 && p.a == 255) << opacity << ": " << p.a;
    }
    // Far beyond either end the mix is drawn as just beyond it.
    h->opacity = 1.0f;
    // Leaves the transition changed in the shared holder, so each call sets it anew before
    // rendering.
    const auto renderedAt = [&](float t) {
        h->transition = t;
        h->UpdateRasterPlane(h->plane.rect(), nullptr);
        return pixels(h->plane);
    };
    // The reference is rendered at 1.5 and not at 1, so it lies beyond the range like the values
    // compared with it.
    for (float end : {1.5f, -1.5f}) {
        const std::vector<Px> want = renderedAt(end);
        for (float t : {1e10f, 3e38f, INFINITY}) {
            // Gives the huge value the sign of the end under test, so negative infinity is covered
            // too.
            const std::vector<Px> got = renderedAt(end > 0 ? t : -t);
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(got[i].r == want[i].r && got[i].g == want[i].g && got[i].b == want[i].b &&
                            got[i].a == 255)
                    << end * t << " at " << i;
        }
    }
}
