// Frames of the viewport on Mesa: what lies outside the image, the frame around it, the
// checkerboard behind transparent pixels, and the pixels each draw effect produces, probed at
// places computed from the viewport's transform rules; what a repaint redraws (everything, the
// changed node only, or nothing), checked by scribbling over the last frame first; a photograph
// zoomed and scrolled against its own pixels.
#include "ViewportTestSupport.h"

#include "colour/ManagerCMM_Profile.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "view/gpu/GPUCaps.h"
#include "view/gpu/Texture2D.h"

#include <lcms2.h>

#include <QFile>

#include <array>
#include <cstdlib>

using namespace Tavno::GPU;
using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using ViewportTest::RGB;
using ViewportTest::Rgba;
namespace DV = Tavno::DataView;

namespace {

using Triple = std::array<int, 3>;

const PointT<double> kOrigin(0.0, 0.0);
const Triple kBackground{136, 136, 136};
// Same colour as Scribble's clear, and none of the images here produces it at the probed places,
// so a magenta pixel means that the last repaint did not touch it.
const Triple kMagenta{255, 0, 255};

// The tolerance is inclusive and applies to each channel on its own: 178 against 177 passes at 1,
// against 176 it fails.
bool Near(const Triple& a, const Triple& b, int tolerance)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[std::size_t(k)] - b[std::size_t(k)]) > tolerance)
            return false;
    return true;
}

// Draws over the surface's last frame, as nothing of the viewport would.
void Scribble(FastViewport& v)
{
    // The viewport is not told of the clear, so nothing becomes dirty by it. A failed scope ends
    // only this helper, as a gtest ASSERT returns from the function it stands in.
    ViewTest::GLScope scope(v);
    ASSERT_TRUE(scope.ok());
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::unique_ptr<DataPyramid> Grey(int w, int h, std::uint8_t g)
{
    return ViewportTest::RgbaPyramid(w, h, [g](int, int) { return Rgba{g, g, g, 255}; });
}

// The pyramid has one channel, Alpha, and the value for it goes in the first element of Rgba, not
// the fourth.
std::unique_ptr<DataPyramid> AlphaOnly(int w, int h, const std::function<std::uint8_t(int, int)>& a)
{
    return ViewportTest::DrawnPyramid({Alpha}, w, h, [&](int x, int y) { return Rgba{a(x, y), 0, 0, 0}; });
}

// A smooth, position-coded image: every pixel differs from its neighbours.
Rgba Coded(int x, int y)
{
    // The sums wrap modulo 256. For (150, 100): 1150 gives 126, 550 gives 38 and 242 x 3 = 726
    // gives 214. Probes compare exact values, so a shift of even one pixel shows.
    return Rgba{std::uint8_t(x * 7 + y), std::uint8_t(y * 5 + x / 3), std::uint8_t((x ^ y) * 3), 255};
}

} // namespace

TEST(ViewportPaint, a_half_transparent_image_shows_background_frame_and_checkerboard_where_the_rules_place_them)
{
    auto v = ViewportTest::ShowViewport(600, 400);
    auto image = ViewportTest::RgbaPyramid(256, 256, [](int x, int) -> Rgba {
        return x < 128 ? Rgba{0, 0, 0, 0} : Rgba{10, 200, 30, 255};
    });
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    // Centred: translation (128 - 300, 128 - 200), so image (0, 0) lies at (172, 72).
    ASSERT_EQ(v->ViewTranslation(), PointT<double>(-172, -72));
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "probes_half_transparent.png");
    ASSERT_EQ(f.size(), QSize(600, 400));
    // The last three lie just beyond the frame, which is at columns 171 and 428 and row 71 on
    // those sides, so they also bound its thickness.
    for (const QPoint p : {QPoint(0, 0), QPoint(599, 399), QPoint(170, 200), QPoint(430, 100), QPoint(300, 70)})
        EXPECT_EQ(RGB(f, p.x(), p.y()), kBackground) << p.x() << "," << p.y();
    const Triple black{0, 0, 0};
    // The image covers columns 172 to 427 and rows 72 to 327; the frame takes the pixel next to
    // each side, outside the image.
    EXPECT_EQ(RGB(f, 171, 200), black);
    EXPECT_EQ(RGB(f, 300, 71), black);
    EXPECT_EQ(RGB(f, 428, 200), black);
    EXPECT_EQ(RGB(f, 300, 328), black);
    const Triple white{255, 255, 255}, light{214, 214, 214};
    // The checkerboard starts at the image's corner, not the view's: cells are 8 pixels, so 172 to
    // 179 are white and 180 begins the next cell. Crossing both a column and a row of cells gives
    // white again.
    EXPECT_EQ(RGB(f, 172, 72), white);
    EXPECT_EQ(RGB(f, 179, 79), white);
    EXPECT_EQ(RGB(f, 180, 72), light);
    EXPECT_EQ(RGB(f, 172, 80), light);
    EXPECT_EQ(RGB(f, 180, 80), white);
    // 127 / 8 = 15 and 255 / 8 = 31 sum to 46, which is even, so the last transparent pixel is
    // white.
    EXPECT_EQ(RGB(f, 299, 327), (((299 - 172) / 8 + (327 - 72) / 8) % 2 == 0 ? white : light));
    EXPECT_EQ(RGB(f, 300, 72), (Triple{10, 200, 30}));
    EXPECT_EQ(RGB(f, 427, 327), (Triple{10, 200, 30}));
    v->Disconnect(image.get());
}

struct StripCase {
    int width, height;
    double zoom; // 0: fitted to the view
};

class ThinStrips : public ::testing::TestWithParam<StripCase> {};

// A strip whose thin side is less than a screen pixel at the zoom (a long strip at a fit) still
// takes one pixel across, framed on both sides, in its own colour.
TEST_P(ThinStrips, a_strip_thinner_than_a_screen_pixel_shows_one_framed_pixel_of_its_colour)
{
    const StripCase c = GetParam();
    auto v = ViewportTest::ShowViewport(400, 300);
    auto image = ViewportTest::RgbaPyramid(c.width, c.height, [](int, int) { return Rgba{200, 30, 30, 255}; });
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    // Fitted strips get their zoom from the view: a height of 30000 in 300 pixels allows at most
    // 0.01, so a width of 1 comes to a hundredth of a pixel.
    if (c.zoom > 0.0)
        v->SetImageZoom(c.zoom, false);
    else
        v->Fit2Viewport(false);
    const bool vertical = c.width < c.height;
    // Below half a pixel, plain rounding of the size would give nothing to draw, which is the case
    // this test is about.
    ASSERT_LT((vertical ? c.width : c.height) * v->ImageZoom(), 0.5) << c.width << "x" << c.height;
    const PointT<int> o = v->Image2Viewport(PointT<int>(0, 0));
    const QImage f = ViewportTest::SettledFrame(*v);
    ASSERT_EQ(f.size(), QSize(400, 300));
    const Triple red{200, 30, 30}, black{0, 0, 0};
    // Along the strip, away from its ends.
    for (int along : {100, 150, 200}) {
        // The three places are given for the 400 pixel width and scaled to the height of 300: 100,
        // 150 and 200 become 75, 112 and 150.
        const QPoint at = vertical ? QPoint(o.x, along * 300 / 400) : QPoint(along, o.y);
        const QPoint before = vertical ? at - QPoint(1, 0) : at - QPoint(0, 1);
        const QPoint after = vertical ? at + QPoint(1, 0) : at + QPoint(0, 1);
        EXPECT_EQ(RGB(f, at.x(), at.y()), red) << c.width << "x" << c.height << " at " << along;
        EXPECT_EQ(RGB(f, before.x(), before.y()), black) << c.width << "x" << c.height << " at " << along;
        EXPECT_EQ(RGB(f, after.x(), after.y()), black) << c.width << "x" << c.height << " at " << along;
    }
    v->Disconnect(image.get());
}

// The first three are 0.2, 0.3 and 0.3 pixel across at their zoom; the last two use zoom 0 and
// take the fitted path.
INSTANTIATE_TEST_SUITE_P(Viewport, ThinStrips,
                         ::testing::Values(StripCase{1, 4000, 0.2}, StripCase{4000, 1, 0.3}, StripCase{3, 4000, 0.1},
                                           StripCase{1, 30000, 0.0}, StripCase{30000, 2, 0.0}));

struct DotCase {
    int side;
    double zoom;
};

class TinyImages : public ::testing::TestWithParam<DotCase> {};

// An image smaller than a screen pixel at the zoom still shows one pixel of its colour inside
// its frame.
TEST_P(TinyImages, an_image_smaller_than_a_screen_pixel_shows_one_pixel_of_its_colour)
{
    const DotCase c = GetParam();
    auto v = ViewportTest::ShowViewport(400, 300);
    auto image = ViewportTest::RgbaPyramid(c.side, c.side, [](int, int) { return Rgba{200, 30, 30, 255}; });
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->SetImageZoom(c.zoom, false);
    ASSERT_LT(c.side * v->ImageZoom(), 0.5);
    const PointT<int> o = v->Image2Viewport(PointT<int>(0, 0));
    const QImage f = ViewportTest::SettledFrame(*v);
    ASSERT_EQ(f.size(), QSize(400, 300));
    EXPECT_EQ(RGB(f, o.x, o.y), (Triple{200, 30, 30})) << c.side << " at " << c.zoom;
    // The four direct neighbours must be frame, so the image takes exactly one pixel.
    for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
        EXPECT_EQ(RGB(f, o.x + d.x(), o.y + d.y()), (Triple{0, 0, 0})) << c.side << " at " << c.zoom << " beside";
    v->Disconnect(image.get());
}

// Each side is tried at each zoom, which gives sizes from 0.05 to 0.4 pixel.
INSTANTIATE_TEST_SUITE_P(Viewport, TinyImages,
                         ::testing::Values(DotCase{1, 0.05}, DotCase{1, 0.1}, DotCase{1, 0.2}, DotCase{2, 0.05},
                                           DotCase{2, 0.1}, DotCase{2, 0.2}));

struct EffectCase {
    DV::DrawEffect effect;
    std::uint8_t alpha;
    Triple expected;
    // 0 asks for an exact match; 1 allows for rounding in blends whose result is not a whole
    // number.
    int tolerance;
};

// The cases fix what a source alpha means. For deMask, 0 gets the mask colour and 255 leaves the
// base as it is; deMaskInverse swaps the two. deDirect shows alpha itself as grey in place of the
// base, and deDirect3Map reduces it to three greys: 0 stays 0, 255 stays 255, and 1 and 77 both
// give 128.
class AlphaEffects : public ::testing::TestWithParam<EffectCase> {};

// Over opaque grey 100 with the default mask colour (255, 0, 0) at alpha 128.
TEST_P(AlphaEffects, an_alpha_source_over_grey_100_gives_the_computed_pixel)
{
    const EffectCase c = GetParam();
    auto v = ViewportTest::ShowViewport(256, 256);
    auto base = Grey(256, 256, 100);
    auto alpha = AlphaOnly(256, 256, [&](int, int) { return c.alpha; });
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    // Connected after the base, so the effect works on the base's pixels already in the frame.
    v->Connect(alpha.get(), kOrigin, c.effect, 1.0f);
    const QImage f = ViewportTest::SettledFrame(*v);
    for (const QPoint p : {QPoint(5, 5), QPoint(128, 200), QPoint(250, 40)})
        EXPECT_TRUE(Near(RGB(f, p.x(), p.y()), c.expected, c.tolerance))
            << "effect " << int(c.effect) << " alpha " << int(c.alpha) << " got " << RGB(f, p.x(), p.y())[0] << ","
            << RGB(f, p.x(), p.y())[1] << "," << RGB(f, p.x(), p.y())[2];
    v->Disconnect(alpha.get());
    v->Disconnect(base.get());
}

// 255 x 128/255 + 100 x (1 - 128/255) = 177.8; 100 x 127/255 = 49.8.
INSTANTIATE_TEST_SUITE_P(Viewport, AlphaEffects,
                         ::testing::Values(EffectCase{DV::deMask, 0, {178, 50, 50}, 1},
                                           EffectCase{DV::deMask, 255, {100, 100, 100}, 0},
                                           EffectCase{DV::deMaskInverse, 255, {178, 50, 50}, 1},
                                           EffectCase{DV::deMaskInverse, 0, {100, 100, 100}, 0},
                                           EffectCase{DV::deDirect3Map, 0, {0, 0, 0}, 0},
                                           EffectCase{DV::deDirect3Map, 255, {255, 255, 255}, 0},
                                           EffectCase{DV::deDirect3Map, 77, {128, 128, 128}, 0},
                                           EffectCase{DV::deDirect3Map, 1, {128, 128, 128}, 0},
                                           EffectCase{DV::deDirect, 77, {77, 77, 77}, 0},
                                           EffectCase{DV::deDirect, 0, {0, 0, 0}, 0}));

TEST(ViewportPaint, overlay_opacity_scales_the_source_alpha_and_opacity_zero_draws_nothing)
{
    auto v = ViewportTest::ShowViewport(200, 200);
    auto base = Grey(200, 200, 100);
    // Two source alphas side by side separate a scaled alpha from a replaced one: at opacity 0.5
    // the left half uses 0.5 and the right half 0.251, so the halves must still differ.
    auto red = ViewportTest::RgbaPyramid(200, 200, [](int x, int) -> Rgba {
        return x < 100 ? Rgba{255, 0, 0, 255} : Rgba{255, 0, 0, 128};
    });
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(red.get(), kOrigin, DV::deOverlay, 1.0f);
    QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 50, 50), (Triple{255, 0, 0}));
    EXPECT_TRUE(Near(RGB(f, 150, 50), Triple{178, 50, 50}, 1)) << "alpha 128 unchanged at opacity 1";
    v->SetOpacity(red.get(), 0.5f, true);
    f = ViewportTest::SettledFrame(*v);
    // 255 x 0.5 + 100 x 0.5 = 177.5 for red and 50 for the rest, hence the tolerance of 1.
    EXPECT_TRUE(Near(RGB(f, 50, 50), Triple{178, 50, 50}, 1));
    // 128/255 x 0.5 = 0.251: 255 x 0.251 + 100 x 0.749.
    EXPECT_TRUE(Near(RGB(f, 150, 50), Triple{139, 75, 75}, 1));
    v->SetOpacity(red.get(), 0.0f, true);
    f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 50, 50), (Triple{100, 100, 100}));
    EXPECT_EQ(RGB(f, 150, 50), (Triple{100, 100, 100}));
    v->Disconnect(red.get());
    v->Disconnect(base.get());
}

TEST(ViewportPaint, a_transparent_mask_colour_shows_the_checkerboard_where_the_mask_is_empty)
{
    auto v = ViewportTest::ShowViewport(128, 128);
    auto base = Grey(128, 128, 100);
    auto mask = AlphaOnly(128, 128, [](int x, int) { return std::uint8_t(x < 64 ? 0 : 255); });
    // Alpha 0 in the mask colour makes the covered part transparent instead of tinted, so its blue
    // must not show; the left half, where the mask is 0, is the covered part.
    v->SetSchemeMaskColor(QColor(0, 0, 255, 0));
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(mask.get(), kOrigin, DV::deMask, 1.0f);
    const QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 0, 0), (Triple{255, 255, 255}));
    EXPECT_EQ(RGB(f, 8, 0), (Triple{214, 214, 214}));
    EXPECT_EQ(RGB(f, 8, 8), (Triple{255, 255, 255}));
    EXPECT_EQ(RGB(f, 100, 50), (Triple{100, 100, 100}));
    v->Disconnect(mask.get());
    v->Disconnect(base.get());
}

TEST(ViewportPaint, protected_areas_show_the_protect_pattern_where_the_source_has_alpha)
{
    auto v = ViewportTest::ShowViewport(128, 128);
    auto base = Grey(128, 128, 100);
    auto area = AlphaOnly(128, 128, [](int, int y) { return std::uint8_t(y < 64 ? 255 : 0); });
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(area.get(), kOrigin, DV::deProtected, 1.0f);
    QImage f = ViewportTest::SettledFrame(*v);
    // Cells of 4 pixels, the second colour at the origin.
    EXPECT_EQ(RGB(f, 0, 0), (Triple{15, 15, 15}));
    EXPECT_EQ(RGB(f, 4, 0), (Triple{240, 240, 200}));
    EXPECT_EQ(RGB(f, 4, 4), (Triple{15, 15, 15}));
    EXPECT_EQ(RGB(f, 60, 100), (Triple{100, 100, 100}));
    v->SetOpacity(area.get(), 0.5f, true);
    f = ViewportTest::SettledFrame(*v);
    // (240 + 100) / 2 = 170 and (200 + 100) / 2 = 150, so opacity blends the pattern with the
    // base.
    EXPECT_TRUE(Near(RGB(f, 4, 0), Triple{170, 170, 150}, 1)) << "half way to grey 100";
    v->Disconnect(area.get());
    v->Disconnect(base.get());
}

TEST(ViewportPaint, contrast_inverts_what_lies_below_toward_black_or_the_source_grey)
{
    auto v = ViewportTest::ShowViewport(192, 64);
    auto base = ViewportTest::RgbaPyramid(192, 64, [](int x, int) -> Rgba {
        const std::uint8_t g = x < 64 ? 255 : x < 128 ? 0 : 100;
        return Rgba{g, g, g, 255};
    });
    auto stroke = AlphaOnly(192, 64, [](int, int y) { return std::uint8_t(y < 32 ? 255 : 0); });
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(stroke.get(), kOrigin, DV::deContrast, 1.0f);
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "contrast.png");
    const bool square = v->getGPUCaps()->extensions & OGL::eExt_NV_blend_square;
    EXPECT_EQ(RGB(f, 10, 10), (Triple{0, 0, 0}));
    EXPECT_EQ(RGB(f, 70, 10), (Triple{255, 255, 255}));
    // Grey 100 with the squaring passes: 0.392 x 2 = 0.784, squared eight times is about 0,
    // so the last pass leaves the source grey; without them: 1 - 0.392.
    EXPECT_TRUE(Near(RGB(f, 140, 10), square ? Triple{255, 255, 255} : Triple{155, 155, 155}, 1));
    EXPECT_EQ(RGB(f, 140, 50), (Triple{100, 100, 100})) << "no alpha, nothing changes";
    v->Disconnect(stroke.get());
    v->Disconnect(base.get());
}

// ---- what a repaint redraws -----------------------------------------------------------------

TEST(ViewportRepaint, an_unchanged_frame_draws_nothing)
{
    auto v = ViewportTest::ShowViewport(300, 200);
    auto image = ViewportTest::RgbaPyramid(600, 400, Coded);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    // The first frame must be settled, with no upload or redraw left to do, or the next frame
    // would have a reason to draw.
    ViewportTest::SettledFrame(*v);
    Scribble(*v);
    const QImage f = ViewportTest::Frame(*v);
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 100), QPoint(299, 199)})
        EXPECT_EQ(RGB(f, p.x(), p.y()), kMagenta);
    v->Disconnect(image.get());
}

TEST(ViewportRepaint, an_update_of_ten_by_ten_pixels_uploads_one_node_and_redraws_only_it)
{
    auto v = ViewportTest::ShowViewport(300, 200);
    auto image = ViewportTest::RgbaPyramid(600, 400, Coded);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    // With no translation, image and view coordinates are the same at zoom 1, which the probes and
    // the pixel loop below rely on.
    ASSERT_EQ(v->ViewTranslation(), PointT<double>(0, 0));
    const QImage before = ViewportTest::SettledFrame(*v);

    // Ten by ten pixels at (150, 100): in node (1, 0), on screen (128, 0) to (256, 128).
    const PixelFormat layout = ViewTest::Format({Red, Green, Blue, Alpha}, CT_UInt8);
    std::vector<std::uint8_t> patch(10 * 10 * 4);
    for (std::size_t i = 0; i < patch.size(); i += 4) {
        patch[i] = 250;
        patch[i + 1] = 5;
        patch[i + 2] = 120;
        patch[i + 3] = 255;
    }
    // The counter is read through the class, not one texture, so only its growth across the update
    // counts.
    const std::int64_t uploads = cTexture2D::UploadCount();
    // The stride of 40 bytes is 10 pixels of 4 channels. The notification follows the write, so
    // the frame drawn for it reads the new pixels.
    setData(*image, RectT<int>(150, 100, 160, 110), patch.data(), 40, layout);
    image->NotifyChanges();
    const QImage after = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(after, "partial_update.png");
    EXPECT_EQ(cTexture2D::UploadCount() - uploads, 1);
    int changed = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // Half open like the rectangle given to setData: column 160 and row 110 are outside.
            const bool inPatch = x >= 150 && x < 160 && y >= 100 && y < 110;
            if (inPatch) {
                EXPECT_EQ(RGB(after, x, y), (Triple{250, 5, 120}));
            } else if (after.pixel(x, y) != before.pixel(x, y)) {
                // Counted, not asserted one by one, so a wrong frame gives one failure in place of
                // up to 59900.
                ++changed;
            }
        }
    EXPECT_EQ(changed, 0);

    // Over a scribbled frame, only the node is drawn again.
    Scribble(*v);
    // This patch is in the node one row down and at the left, columns 0 to 127 and rows 128 on,
    // cut off by the view after row 199.
    setData(*image, RectT<int>(20, 150, 30, 160), patch.data(), 40, layout);
    image->NotifyChanges();
    const QImage partial = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(partial, "partial_update_over_scribble.png");
    EXPECT_EQ(RGB(partial, 25, 155), (Triple{250, 5, 120}));
    // Two opposite corners of the node's visible part are drawn again with the image's own pixels,
    // though the patch covers only (20, 150) to (29, 159).
    EXPECT_EQ(RGB(partial, 0, 128), (Triple{Coded(0, 128)[0], Coded(0, 128)[1], Coded(0, 128)[2]}));
    EXPECT_EQ(RGB(partial, 127, 199), (Triple{Coded(127, 199)[0], Coded(127, 199)[1], Coded(127, 199)[2]}));
    // One pixel to the right of the node and one above it, then a far corner: the scribble must
    // survive there.
    EXPECT_EQ(RGB(partial, 128, 150), kMagenta);
    EXPECT_EQ(RGB(partial, 60, 127), kMagenta);
    EXPECT_EQ(RGB(partial, 299, 0), kMagenta);
    v->Disconnect(image.get());
}

TEST(ViewportRepaint, an_image_covering_a_ninth_of_the_view_or_less_is_redrawn_in_full)
{
    auto v = ViewportTest::ShowViewport(300, 300);
    auto small = Grey(100, 100, 60); // exactly a ninth
    v->Connect(small.get(), kOrigin, DV::deMainPlane, 1.0f);
    ViewportTest::SettledFrame(*v);
    Scribble(*v);
    // The view has 90000 pixels and the image 10000. Nothing changed since the last frame, so a
    // pixel that is not magenta comes from the small-image rule.
    QImage f = ViewportTest::Frame(*v);
    EXPECT_EQ(RGB(f, 10, 10), kBackground);
    EXPECT_EQ(RGB(f, 150, 150), (Triple{60, 60, 60}));
    v->Disconnect(small.get());

    // A bigger one that leaves the view partly empty is left alone when nothing changed.
    auto bigger = Grey(101, 100, 60);
    // 101 x 100 = 10100 is just over a ninth, so an unchanged frame stays as it was, background
    // included.
    v->Connect(bigger.get(), kOrigin, DV::deMainPlane, 1.0f);
    ViewportTest::SettledFrame(*v);
    Scribble(*v);
    f = ViewportTest::Frame(*v);
    EXPECT_EQ(RGB(f, 10, 10), kMagenta);
    EXPECT_EQ(RGB(f, 150, 150), kMagenta);
    v->Disconnect(bigger.get());
}

TEST(ViewportRepaint, the_navigator_viewport_redraws_in_full_and_repaints_updates_after_500_ms)
{
    // The name is what sets this viewport apart from the one made further down with the default
    // name: same image, other repaint rules.
    auto v = ViewportTest::ShowViewport(300, 200, QStringLiteral("NavigatorViewport"));
    auto image = ViewportTest::RgbaPyramid(600, 400, Coded);
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    ViewportTest::SettledFrame(*v);
    Scribble(*v);
    const QImage f = ViewportTest::Frame(*v);
    // The far corner gives 244, 70, 196 and not magenta, though nothing changed between the
    // frames.
    EXPECT_EQ(RGB(f, 299, 199), (Triple{Coded(299, 199)[0], Coded(299, 199)[1], Coded(299, 199)[2]}));

    const std::uint8_t px[4] = {1, 2, 3, 255};
    setData(*image, RectT<int>(5, 5, 6, 6), px, 4, ViewTest::Format({Red, Green, Blue, Alpha}, CT_UInt8));
    image->NotifyChanges();
    // Both are read right after the notification, with no frame asked for in between, so the timer
    // is seen as the update left it.
    EXPECT_EQ(v->AnimationInterval(), 500);
    EXPECT_NE(v->AnimationTimerId(), 0);
    v->Disconnect(image.get());

    // The same image moves to a viewport with the default name for comparison; it was disconnected
    // from the first, so only this one receives the updates.
    auto w = ViewportTest::ShowViewport(300, 200);
    w->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    ViewportTest::SettledFrame(*w);
    image->NotifyChanges();
    setData(*image, RectT<int>(5, 5, 6, 6), px, 4, ViewTest::Format({Red, Green, Blue, Alpha}, CT_UInt8));
    image->NotifyChanges();
    EXPECT_EQ(w->AnimationInterval(), 1);
    w->Disconnect(image.get());
}

// ---- a photograph ---------------------------------------------------------------------------

TEST(ViewportPaint, a_photograph_zoomed_and_scrolled_shows_its_own_pixels_where_the_mapping_puts_them)
{
    QImage photo(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
    ASSERT_FALSE(photo.isNull());
    photo = photo.convertToFormat(QImage::Format_ARGB32);
    PixelPlane plane;
    ASSERT_TRUE(QImage2DataStorage(plane, photo, false, true));
    DataPyramid pyramid(plane);
    auto v = ViewportTest::ShowViewport(400, 300);
    v->Connect(&pyramid, kOrigin, DV::deMainPlane, 1.0f);

    // Zoom 2 around (300, 200): magnified by nearest sampling of level 0.
    v->SetImagePivotZoom(PointT<double>(300.0, 200.0), 2.0, true);
    const PointT<double> t = v->ViewTranslation();
    // The pivot goes to the middle of the view: 300 x 2 - 200 = 400 and 200 x 2 - 150 = 250.
    EXPECT_EQ(t, PointT<double>(400, 250));
    QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "photo_zoom2_scrolled.png");
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // Integer division maps two frame pixels to one photo pixel each way: x = 0 and x = 1
            // both give (400 + x) / 2 = 200. The sums are positive, so the division rounds down.
            const QRgb want = photo.pixel((x + int(t.x)) / 2, (y + int(t.y)) / 2);
            wrong += (f.pixel(x, y) & 0xFFFFFFu) != (want & 0xFFFFFFu);
        }
    EXPECT_EQ(wrong, 0);

    // Zoom 0.5: level 1 of the pyramid, whole, centred (its bytes read back as the oracle).
    v->SetImageZoom(0.5, true);
    // At half size the photo is 256 pixels each way: 128 - 200 = -72 and 128 - 150 = -22.
    EXPECT_EQ(v->ViewTranslation(), PointT<double>(-72, -22));
    f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "photo_zoom05.png");
    // At 0.5 a pixel of level 1 falls on one frame pixel, so the bytes can be compared with no
    // tolerance.
    std::vector<std::uint8_t> level(256 * 256 * 4);
    getData(pyramid.level(1), RectT<int>(0, 0, 256, 256), level.data(), 256 * 4,
            ViewTest::Format({Red, Green, Blue, Alpha}, CT_UInt8));
    wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* p = &level[std::size_t(4 * (y * 256 + x))];
            wrong += RGB(f, x + 72, y + 22) != Triple{p[0], p[1], p[2]};
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(RGB(f, 71, 100), (Triple{0, 0, 0})) << "the frame";
    EXPECT_EQ(RGB(f, 10, 100), kBackground);
    v->Disconnect(&pyramid);
}

// ---- display profile ------------------------------------------------------------------------

TEST(ViewportPaint, a_new_display_profile_converts_an_image_whose_profile_was_the_display_one)
{
    const char* adobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(adobe)));
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    // Taken before anything is registered, so that the old display profile can be put back at the
    // end.
    const Tavno::CMM::cProfile::ptr_t screen = profiles->Get(QStringLiteral("*SCREEN0"));
    const Tavno::CMM::cProfile::ptr_t srgb = profiles->Get(QStringLiteral("*sRGB"));
    const Tavno::CMM::cProfile::ptr_t display = profiles->Get(QString::fromLatin1(adobe));
    ASSERT_TRUE(screen && srgb && display);

    auto v = ViewportTest::ShowViewport(64, 64);
    // The first probe needs the viewport to start on the very profile object the image is given;
    // with the same one on both sides no conversion is due.
    ASSERT_EQ(v->MonitorProfile().get(), screen.get());
    auto image = ViewportTest::DrawnPyramid({Red, Green, Blue, Alpha}, 64, 64,
                                            [](int, int) { return Rgba{200, 50, 50, 255}; },
                                            Tavno::CMM::ProfilePtr(screen.get()));
    v->Connect(image.get(), kOrigin, DV::deMainPlane, 1.0f);
    QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 30, 30), (Triple{200, 50, 50})) << "the display's own profile: shown as stored";

    profiles->Register("*SCREEN0", display);
    EXPECT_EQ(v->MonitorProfile().get(), display.get());
    // The image was not touched, so a changed pixel can come only from the new display profile;
    // the frame is drawn from the same stored 200, 50, 50.
    f = ViewportTest::SettledFrame(*v);

    // LittleCMS: the image colour in the screen profile, converted to the new display profile.
    cmsHPROFILE in = cmsCreate_sRGBProfile();
    // sRGB is used as the source side, which matches the image as long as the screen profile
    // describes sRGB.
    cmsHPROFILE out = cmsOpenProfileFromFile(adobe, "r");
    ASSERT_NE(out, nullptr);
    cmsHTRANSFORM xf = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const std::uint8_t src[3] = {200, 50, 50};
    std::uint8_t dst[3] = {0, 0, 0};
    cmsDoTransform(xf, src, dst, 1);
    cmsDeleteTransform(xf);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    // The tolerance of 3 leaves room for the viewport's own conversion to round differently from
    // LittleCMS at 8 bits.
    EXPECT_TRUE(Near(RGB(f, 30, 30), Triple{dst[0], dst[1], dst[2]}, 3))
        << RGB(f, 30, 30)[0] << "," << RGB(f, 30, 30)[1] << "," << RGB(f, 30, 30)[2] << " vs " << int(dst[0]) << ","
        << int(dst[1]) << "," << int(dst[2]);
    // The profile manager is shared, reached through a global function, so the old profile is
    // registered again for the tests that follow.
    profiles->Register("*SCREEN0", screen);
    v->Disconnect(image.get());
}
