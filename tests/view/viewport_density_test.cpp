// The image viewport zoomed out on a screen Qt scales by two: its frame, read back in device
// pixels, must be what an unscaled screen shows of the same image at twice the zoom, the picture
// drawn from the level of the screen's pixels, not from the one of the widget's pixels enlarged.
// The compositor composes that same level, and shows edits in it.
#include "ViewportTestSupport.h"

#include "scenegraph_support.h"

#include <cmath>

using namespace SGTest;
using Tavno::Document::Detail::cSceneGraph;
using Tavno::Document::Detail::SGBM_Rebuild;

namespace {

// A value of 0..255 for a pixel and channel that neighbours never share in a pattern.
std::uint8_t Noise(int x, int y, int k)
{
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(k + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return std::uint8_t(h & 0xFFu);
}

// Level 0 given as RGBA bytes, halved level times by the mean of each 2 x 2 block: the pixels an
// unscaled screen shows one for one at the zoom 2^-level.
Bytes Halved(Bytes pixels, int& width, int& height, int level)
{
    for (int l = 0; l < level; ++l) {
        const int w = (width + 1) / 2, h = (height + 1) / 2;
        Bytes out(std::size_t(w) * std::size_t(h) * 4u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k) {
                    int sum = 0, n = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const int sx = 2 * x + dx, sy = 2 * y + dy;
                            if (sx < width && sy < height) {
                                sum += pixels[(std::size_t(sy) * std::size_t(width) + std::size_t(sx)) * 4u + std::size_t(k)];
                                ++n;
                            }
                        }
                    out[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4u + std::size_t(k)] =
                        std::uint8_t((sum + n / 2) / n);
                }
        pixels.swap(out);
        width = w;
        height = h;
    }
    return pixels;
}

// The device pixels of the image, placed with its first pixel at the device pixel (ox, oy), that
// differ in the frame by more than the tolerance from the reference (RGBA bytes of the level
// shown one for one); the first few are reported.
int Differences(const QImage& frame, int ox, int oy, const Bytes& reference, int width, int height, int tolerance)
{
    int wrong = 0;
    for (int y = std::max(0, oy); y < std::min(frame.height(), oy + height); ++y)
        for (int x = std::max(0, ox); x < std::min(frame.width(), ox + width); ++x) {
            const std::size_t i = (std::size_t(y - oy) * std::size_t(width) + std::size_t(x - ox)) * 4u;
            const std::array<int, 3> seen = ViewportTest::RGB(frame, x, y);
            bool same = true;
            for (int k = 0; k < 3; ++k)
                same = same && std::abs(seen[std::size_t(k)] - int(reference[i + std::size_t(k)])) <= tolerance;
            if (!same && ++wrong <= 3)
                ADD_FAILURE() << "device pixel " << x << "," << y << " shows " << seen[0] << "," << seen[1] << ","
                              << seen[2] << " where " << int(reference[i]) << "," << int(reference[i + 1]) << ","
                              << int(reference[i + 2]) << " belongs";
        }
    return wrong;
}

// The same for the viewport's base image, placed by the viewport's translation.
int Differences(const QImage& frame, const Tavno::GPU::FastViewport& v, const Bytes& reference, int width, int height,
                int tolerance)
{
    const double ratio = v.devicePixelRatioF();
    const PointT<double> t = v.ViewTranslation();
    const double ox = -t.x * ratio, oy = -t.y * ratio;
    EXPECT_EQ(ox, std::floor(ox));
    EXPECT_EQ(oy, std::floor(oy));
    return Differences(frame, int(ox), int(oy), reference, width, height, tolerance);
}

// A noise image as an RGBA pyramid, and its level 0 as bytes.
std::unique_ptr<DS::DataPyramid> NoiseImage(int size, Bytes& level0)
{
    auto image = ViewportTest::RgbaPyramid(size, size, [](int x, int y) {
        return ViewportTest::Rgba{Noise(x, y, 0), Noise(x, y, 1), Noise(x, y, 2), 255};
    });
    level0.assign(std::size_t(size) * std::size_t(size) * 4u, 0);
    const DS::PixelPlane plane(image->level(0));
    DS::getData(plane, plane.rect(), level0.data(), unsigned(size * 4), DS::PixelFormat(rgba(), DS::CT_UInt8));
    return image;
}

struct DensityCase {
    double zoom;
    // The level an unscaled screen shows one for one at twice the zoom.
    int level;
};

class ViewportDensity : public ::testing::TestWithParam<DensityCase> {};

} // namespace

TEST_P(ViewportDensity, a_zoomed_out_image_shows_the_level_of_the_screens_pixels_one_for_one)
{
    const DensityCase c = GetParam();
    const int size = 512;
    auto v = ViewportTest::ShowViewport(400, 300);
    ASSERT_DOUBLE_EQ(v->devicePixelRatioF(), 2.0);
    Bytes level0;
    auto image = NoiseImage(size, level0);
    v->Connect(image.get(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    v->SetImageZoom(c.zoom, true);
    ASSERT_EQ(v->ImageZoom(), c.zoom);
    int w = size, h = size;
    const Bytes reference = Halved(level0, w, h, c.level);

    const QImage f = ViewportTest::SettledFrame(*v);
    ASSERT_EQ(f.size(), QSize(800, 600));
    ViewportTest::Save(f, "density_level.png");
    // Each halving may round a step apart from the pyramid's own.
    EXPECT_EQ(Differences(f, *v, reference, w, h, std::max(1, c.level)), 0);
    v->Disconnect(image.get());
}

// An image decoration scaled down (the print page's preview of the image): drawn from the level
// of the screen's pixels too.
TEST_P(ViewportDensity, a_scaled_down_image_decoration_shows_the_level_of_the_screens_pixels)
{
    const DensityCase c = GetParam();
    const int size = 512;
    auto v = ViewportTest::ShowViewport(400, 300);
    ASSERT_DOUBLE_EQ(v->devicePixelRatioF(), 2.0);
    Bytes level0;
    auto image = NoiseImage(size, level0);
    Tavno::GPU::Decoration d;
    d.BeginConstruct(Tavno::DataView::deOverlay, 1.0f, true, Tavno::GPU::Decoration::ePriorityCursor);
    d.DrawImage(*image, RectT<int>(0, 0, size, size), PointT<double>(0, 0), true, 1);
    d.EndConstruct();
    Tavno::tAffineTransform<double> t;
    t.m[0] = t.m[4] = c.zoom;
    t.m[6] = 10.0;
    t.m[7] = 20.0;
    d.SetTransform(t);
    v->Connect(&d);
    int w = size, h = size;
    const Bytes reference = Halved(level0, w, h, c.level);

    const QImage f = ViewportTest::SettledFrame(*v);
    ASSERT_EQ(f.size(), QSize(800, 600));
    ViewportTest::Save(f, "density_decoration.png");
    EXPECT_EQ(Differences(f, 20, 40, reference, w, h, std::max(1, c.level)), 0);
    v->Disconnect(&d);
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, ViewportDensity,
                         ::testing::Values(DensityCase{0.5, 0}, DensityCase{0.25, 1}, DensityCase{0.125, 2}));

// The compositor composes the level the viewport draws, and what is painted afterwards reaches
// the screen in it: no level of the widget's pixels enlarged, no pixel of before the edit.
TEST(ViewportDensityCompositor, the_compositor_composes_the_screens_level_and_edits_reach_it)
{
    JobsTest::Watchdog watchdog("scaled viewport level");
    auto v = ViewportTest::ShowViewport(400, 300);
    ASSERT_DOUBLE_EQ(v->devicePixelRatioF(), 2.0);
    // Three composed levels (2048, 1024 and 512): a quarter of the widget's pixels has a level of
    // its own.
    const SizeT<int> size(2048, 2048);
    const DS::PixelPlane::ptr_t plane = solidPlane(size, RectT<int>(0, 0, 2048, 2048), {0, 0, 0, 255});
    for (int k : {DS::Red, DS::Green, DS::Blue})
        fillNoise(*plane->channelReadWrite(k), plane->rect(), std::uint32_t(k + 1), 0, 255);
    auto layer = rasterLayer(1, plane);
    auto doc = document(size, {layer});
    cSceneGraph sg;
    sg.SetImageViewport(v.get());
    sg.BuildTree(doc, 0, active(1), SGBM_Rebuild);
    sg.Validate(false);
    ASSERT_EQ(sg.CompositePyramid().baseLevel(), 0);
    ASSERT_EQ(sg.ResultCache().levels.size(), 3u);
    v->Connect(&sg.CompositePyramid(), PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);

    // The level an unscaled screen shows one for one at twice the zoom: halved level times.
    const auto check = [&](int level, const char* name) {
        // The reference: the document composed at full size on an unscaled compositor, halved.
        cSceneGraph full;
        full.BuildTree(doc, 0, active(1), SGBM_Rebuild);
        full.Validate(false);
        int w = size.width, h = size.height;
        const Bytes reference = Halved(levelBytes(full, 0), w, h, level);
        const QImage f = ViewportTest::SettledFrame(*v);
        ViewportTest::Save(f, name);
        EXPECT_EQ(Differences(f, *v, reference, w, h, level), 0) << name;
    };

    // An edit at an eighth: composed at the level of a quarter of the image's pixels.
    v->SetImageZoom(0.125, true);
    fillNoise(*plane->channelReadWrite(DS::Red), RectT<int>(0, 0, 1024, 1024), 7, 0, 255);
    sg.InvalidateLayer(1, rgba(), RectT<int>(0, 0, 1024, 1024));
    ASSERT_TRUE(waitFor([&] { return sg.CompositePyramid().baseLevel() != 0; }));
    ASSERT_TRUE(settle(sg));
    EXPECT_EQ(sg.CompositePyramid().baseLevel(), 2);
    check(2, "density_compositor_eighth.png");

    // Zoomed in to a quarter, as the work space passes the viewport's signal on: the level of half
    // the image's pixels is composed.
    v->SetImageZoom(0.25, true);
    sg.ViewportZoomed(v->ImageZoom());
    ASSERT_TRUE(waitFor([&] { return sg.CompositePyramid().baseLevel() != 2; }));
    ASSERT_TRUE(settle(sg));
    EXPECT_EQ(sg.CompositePyramid().baseLevel(), 1);
    check(1, "density_compositor_quarter.png");

    // Another edit, across the part already shown.
    fillNoise(*plane->channelReadWrite(DS::Green), RectT<int>(800, 800, 1300, 1300), 8, 0, 255);
    sg.InvalidateLayer(1, rgba(), RectT<int>(800, 800, 1300, 1300));
    ASSERT_TRUE(settle(sg));
    EXPECT_EQ(sg.CompositePyramid().baseLevel(), 1);
    check(1, "density_compositor_edit.png");

    v->Disconnect(&sg.CompositePyramid());
    sg.SetImageViewport(nullptr);
}
