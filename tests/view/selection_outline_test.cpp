// Marching ants on the X display: a mask connected with the ants effect over a photograph,
// animated between frames along its outline only; an emptied mask erasing its old outline; a
// pyramid without levels; the ants image shape of a decoration.
#include "ViewportTestSupport.h"

#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/SelectionDI.h"
#include "view/gpu/ShapeImage.h"

#include <QImage>

#include <cmath>

using namespace Tavno::GPU;
using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::tRegion;
using ViewportTest::RGB;
namespace DV = Tavno::DataView;

namespace {

const PointT<double> kOrigin(0.0, 0.0);
// The colour a frame shows where no item has drawn. The last two tests compare against it, so
// anything different counts as drawn.
const std::array<int, 3> kBackground{136, 136, 136};

// Gives a null image when the file cannot be read, so the caller has to check isNull before using
// the size or the pixels.
QImage Photo()
{
    QImage photo(QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"));
    return photo.isNull() ? photo : photo.convertToFormat(QImage::Format_ARGB32);
}

// Inside: the bright parts of the photograph (many separate areas) and a disc.
std::vector<std::uint8_t> MaskOf(const QImage& photo)
{
    const int w = photo.width(), h = photo.height();
    std::vector<std::uint8_t> mask(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = photo.pixel(x, y);
            const bool bright = qGray(p) > 170;
            // The disc has radius 60 around (300, 330) and the bound is strict: (359, 330) gives
            // 3481 and is inside, (360, 330) gives 3600 and is not.
            const bool disc = (x - 300) * (x - 300) + (y - 330) * (y - 330) < 60 * 60;
            mask[std::size_t(y) * std::size_t(w) + std::size_t(x)] = bright || disc ? 255 : 0;
        }
    return mask;
}

// The mask holds one byte per pixel, row after row without padding, so it must have w * h entries.
// It becomes the single 8-bit Mask channel of the pyramid.
std::unique_ptr<DataPyramid> MaskPyramid(const std::vector<std::uint8_t>& mask, int w, int h)
{
    return ViewTest::MakePyramid(ViewTest::Format({Mask}, CT_UInt8), w, h, mask);
}

// Pixels within one pixel of an edge between inside and outside (the image border counts as
// outside): where an outline may draw.
std::vector<bool> OutlineBand(const std::vector<std::uint8_t>& mask, int w, int h)
{
    // The range checks come before the index, so a neighbour outside the image reads as outside
    // the mask and the vector is not touched.
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && mask[std::size_t(y) * std::size_t(w) + std::size_t(x)] > 127;
    };
    std::vector<bool> band(std::size_t(w) * std::size_t(h), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y))
                continue;
            // An inside pixel with four inside neighbours is interior and marks nothing. A mask
            // pixel on the image border fails this test, because its missing neighbour counts as
            // outside, and so belongs to the outline.
            if (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1))
                continue;
            // Marks the 3 x 3 block around the edge pixel, clipped to the image. The band thus
            // takes in the outside pixels next to the edge too, whichever side of it the line
            // falls on.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                        band[std::size_t(y + dy) * std::size_t(w) + std::size_t(x + dx)] = true;
        }
    return band;
}

// Connect is given a pyramid, so the tests find the item that draws it by its type among the
// viewport's sources. The first match is returned, which is enough while one selection is
// connected, and null if there is none.
SelectionDI* AntsItem(FastViewport& v)
{
    for (DrawItemWO* item : v.Sources())
        if (auto* s = dynamic_cast<SelectionDI*>(item))
            return s;
    return nullptr;
}

} // namespace

TEST(SelectionOutline, ants_over_a_photograph_move_between_frames_along_the_outline_only)
{
    const QImage photo = Photo();
    ASSERT_FALSE(photo.isNull());
    const int w = photo.width(), h = photo.height();
    PixelPlane plane;
    ASSERT_TRUE(QImage2DataStorage(plane, photo, false, true));
    DataPyramid image(plane);
    const std::vector<std::uint8_t> mask = MaskOf(photo);
    auto selection = MaskPyramid(mask, w, h);
    const std::vector<bool> band = OutlineBand(mask, w, h);

    auto v = ViewportTest::ShowViewport(400, 300);
    v->Connect(&image, kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(selection.get(), kOrigin, DV::deSelection, 1.0f);
    // At zoom 1 one image pixel covers one viewport pixel, which lets the loop below compare the
    // frame with the photograph pixel for pixel. The pivot lies inside the disc of the mask.
    v->SetImagePivotZoom(PointT<double>(300.0, 300.0), 1.0, true);
    // Painted once, the ants ask for the timer.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return v->AnimationTimerId() != 0; }));
    // The frame is taken before the tick count is read, so the ticks waited for below all fall
    // between the two frames.
    const QImage first = ViewportTest::Frame(*v);
    const std::uint64_t ticks = v->AnimationTicks();
    // Four ticks or more, but not the 125 after which the pattern is where it was.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const std::uint64_t n = v->AnimationTicks() - ticks;
        return n >= 4 && n % 125 != 0;
    }));
    const QImage second = ViewportTest::Frame(*v);
    ViewportTest::Save(first, "ants_over_photo.png");
    ViewportTest::Save(second, "ants_over_photo_ticked.png");

    const SelectionDI* item = AntsItem(*v);
    ASSERT_NE(item, nullptr);
    // The mask has many separate areas, hence at least fifty polylines, yet the shapes that hold
    // them number exactly fifty.
    EXPECT_GE(item->Outline().PolylineCount(), 50) << "packed into fifty drawables";
    EXPECT_EQ(item->Outline().Shapes().size(), 50u);
    EXPECT_GE(v->AnimationTicks() - ticks, 4u) << "a tick every 32 ms";
    EXPECT_EQ(v->AnimationInterval(), 32);
    EXPECT_NE(v->AnimationTimerId(), 0) << "the ants keep the timer running";

    // Where the image's corner lies in the viewport. Subtracting it turns a viewport pixel into an
    // image pixel; the frame is indexed with viewport coordinates directly, which needs an
    // unscaled screen.
    const PointT<double> o = v->Image2Viewport(PointT<double>(0, 0), nullptr);
    int moved = 0, offBandChanged = 0, offBandNotPhoto = 0, onBandAnts = 0, onBand = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const int ix = x - int(o.x), iy = y - int(o.y);
            if (ix < 0 || iy < 0 || ix >= w || iy >= h)
                continue;
            const bool onOutline = band[std::size_t(iy) * std::size_t(w) + std::size_t(ix)];
            // The alpha byte is masked off, so the comparisons are of colour alone.
            const QRgb a = first.pixel(x, y) & 0xFFFFFFu, b = second.pixel(x, y) & 0xFFFFFFu;
            const QRgb p = photo.pixel(ix, iy) & 0xFFFFFFu;
            if (onOutline) {
                ++onBand;
                moved += a != b;
                onBandAnts += a == 0xFFFFFFu || a == 0u;
            } else {
                // Away from the outline the two frames must agree with each other and the first
                // with the photograph: neither drawing the ants nor animating them may disturb the
                // picture.
                offBandChanged += a != b;
                offBandNotPhoto += a != p;
            }
        }
    EXPECT_EQ(offBandChanged, 0);
    EXPECT_EQ(offBandNotPhoto, 0);
    EXPECT_GT(moved, 100);
    // A quarter suffices because the band is wider than the line drawn in it; many of its pixels
    // still show the photograph.
    EXPECT_GT(onBandAnts, onBand / 4) << "black and white ants";
    v->Disconnect(selection.get());
    v->Disconnect(&image);
}

TEST(SelectionOutline, an_emptied_mask_erases_its_old_outline_once_without_asking_for_ticks)
{
    std::vector<std::uint8_t> mask(100 * 80, 0);
    // Fills columns 30 to 69 and rows 20 to 49. With exclusive right and bottom edges that is the
    // rectangle (30, 20, 70, 50) expected as the item's bounds.
    for (int y = 20; y < 50; ++y)
        for (int x = 30; x < 70; ++x)
            mask[std::size_t(y * 100 + x)] = 255;
    auto selection = MaskPyramid(mask, 100, 80);
    auto base = ViewportTest::RgbaPyramid(100, 80, [](int, int) { return ViewportTest::Rgba{90, 90, 90, 255}; });
    auto v = ViewportTest::ShowViewport(100, 80);
    v->Connect(base.get(), kOrigin, DV::deMainPlane, 1.0f);
    v->Connect(selection.get(), kOrigin, DV::deSelection, 1.0f);
    TestSupport::drainPostedEvents();
    const QImage shown = ViewportTest::Frame(*v);
    SelectionDI* item = AntsItem(*v);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->LocalBounds(), RectT<double>(30, 20, 70, 50));
    EXPECT_NE(RGB(shown, 30, 35), (std::array<int, 3>{90, 90, 90})) << "ants on the left edge";

    const std::uint8_t zero = 0;
    selection->channelReadWrite(Mask)->fillRect(RectT<int>(0, 0, 100, 80), &zero);
    // After the write the outline is only marked for rebuilding. The trace has happened by the end
    // of the first AddDirtyBackgroundGPU call below, so this check has to precede it.
    selection->NotifyChanges();
    EXPECT_TRUE(item->Outline().NeedsRebuild());
    const PointT<double> o = v->Image2Viewport(PointT<double>(0, 0), nullptr);
    const RectT<int> view(0, 0, 100, 80);
    tRegion<int> region;
    int requests = 0;
    EXPECT_TRUE(item->AddDirtyBackgroundGPU(v.get(), region, view, false, requests));
    // The region is the outline that was on screen, moved from image to viewport coordinates,
    // although the mask is already empty: those are the pixels to paint over.
    EXPECT_EQ(region.BoundsBox(), RectT<int>(30 + int(o.x), 20 + int(o.y), 70 + int(o.x), 50 + int(o.y)));
    EXPECT_EQ(requests, 0);
    // The new outline is empty, so there is nothing to paint even in the region just reported
    // dirty.
    EXPECT_FALSE(item->CanPaintGPU(region));
    // Emptied so that the second call shows what it adds by itself.
    region.clear();
    EXPECT_TRUE(item->AddDirtyBackgroundGPU(v.get(), region, view, false, requests)) << "traced: nothing pending";
    EXPECT_TRUE(region.isEmpty()) << "once";
    EXPECT_EQ(requests, 0);

    // The direct calls above have used up the item's one report of its old outline. Without a full
    // redraw the viewport would not hear of that area again and the old ants could stay in the
    // frame.
    v->SetFullRedraw();
    const QImage erased = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(erased, 30, 35), (std::array<int, 3>{90, 90, 90}));
    EXPECT_EQ(v->AnimationTimerId(), 0) << "no ants, no ticks";
    v->Disconnect(selection.get());
    v->Disconnect(base.get());
}

TEST(SelectionOutline, a_pyramid_without_levels_and_a_hidden_item_draw_nothing)
{
    DataPyramid none;
    auto v = ViewportTest::ShowViewport(60, 60);
    v->Connect(&none, kOrigin, DV::deSelection, 1.0f);
    SelectionDI* item = AntsItem(*v);
    ASSERT_NE(item, nullptr);
    tRegion<int> region;
    int requests = 0;
    // False here, unlike the emptied mask above, which returns true: a pyramid without levels
    // gives the item nothing to trace.
    EXPECT_FALSE(item->AddDirtyBackgroundGPU(v.get(), region, RectT<int>(0, 0, 60, 60), false, requests));
    EXPECT_FALSE(item->CanPaintGPU(tRegion<int>(RectT<int>(0, 0, 60, 60))));
    EXPECT_TRUE(item->LocalBounds().isEmpty());
    const QImage f = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(RGB(f, 30, 30), kBackground);
    v->Disconnect(&none);
}

TEST(SelectionOutline, an_ants_image_shape_outlines_its_mask_where_the_decoration_puts_it)
{
    PixelPlane plane(ChannelSet(1, Alpha), CT_UInt8, {30, 20});
    const std::uint8_t on = 255;
    // The mask covers x 5 to 24 and y 5 to 14 of the 30 x 20 plane, leaving a clear margin on each
    // side.
    plane.channelReadWrite(Alpha)->fillRect(RectT<int>(5, 5, 25, 15), &on);
    auto v = ViewportTest::ShowViewport(100, 80);
    Decoration d;
    d.BeginConstruct(DV::deSelection, 1.0f, true, Decoration::ePriorityOutline);
    // The -1 is the shape's id, by which internalGetPyramid, UpdateImage and FindShape address it
    // further down.
    d.DrawImage(plane, RectT<int>(0, 0, 30, 20), kOrigin, true, -1);
    d.EndConstruct();
    // Moves the shape on screen but not its local bounds: the mask's left column, x = 5, is drawn
    // at viewport x = 45.
    d.SetTransform(Tavno::tAffineTransform<double>::translation(40, 30));
    EXPECT_EQ(d.LocalBounds(), RectT<double>(0, 0, 30, 20));
    EXPECT_EQ(d.internalGetPyramid(-1)->levelCount(), 0) << "no textures for ants";
    v->Connect(&d);
    TestSupport::drainPostedEvents();
    const QImage f = ViewportTest::Frame(*v);
    ViewportTest::Save(f, "ants_image_shape.png");
    int onOutline = 0, elsewhere = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const int ix = x - 40, iy = y - 30;
            const bool inside = ix >= 5 && ix < 25 && iy >= 5 && iy < 15;
            // The outermost pixels inside the 20 x 10 mask, 2 * 20 + 2 * 8 = 56 of them. More than
            // 40 must differ from the background, and no pixel elsewhere may, the mask's interior
            // included.
            const bool edge = inside && (ix == 5 || ix == 24 || iy == 5 || iy == 14);
            const bool differs = RGB(f, x, y) != kBackground;
            (edge ? onOutline : elsewhere) += differs;
        }
    EXPECT_GT(onOutline, 40);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_NE(v->AnimationTimerId(), 0);
    // A partial rectangle outlines the copy of that part.
    d.BeginUpdate();
    // Takes columns 10 to 29 and puts them at the origin. The mask's x range 5 to 25 shifts to -5
    // to 15 and is cut at 0, which gives the outline bounds (0, 5, 15, 15).
    d.UpdateImage(-1, plane, RectT<int>(10, 0, 30, 20), PointT<double>(0, 0));
    d.EndUpdate();
    EXPECT_EQ(d.LocalBounds(), RectT<double>(0, 0, 20, 20));
    const auto* shape = static_cast<const cShapeImage*>(d.FindShape(cDecoShape::kImage, -1));
    EXPECT_EQ(shape->Outline().GroupsBounds(), RectT<double>(0, 5, 15, 15));
    // The decoration is declared after the viewport and so is destroyed first; it is disconnected
    // while both still exist.
    v->Disconnect(&d);
}
