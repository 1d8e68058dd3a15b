/*
 * Renders small rich-text documents through a text data holder and checks the sizes, the raster
 * plane and the pixels that come out. The tests start from holderWith, which leaves the plane at 0
 * x 0, then set a text width, a box or a resolution and let UpdateRasterPlane size and fill the
 * plane. Pixels are read back as alpha bytes, and the tiled rendering is compared with a second
 * drawing made by Qt alone. The last test puts a holder into a layer to tell a move, which keeps
 * the plane, from a transform, which makes a new holder.
 */
#include "TestHelpers.h"
#include "document/TextLayer.h"

#include <QApplication>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace Tavno::Document;
using namespace TestHelpers;
using Holder = TextLayer::sDataHolder;
using Tavno::Detail::PointT;
using Tavno::Detail::tRegion;

namespace {

// Creates the application once and reuses whatever instance is there already. QApplication keeps
// references to argc and argv for its whole life, so they are static rather than locals of the
// call.
void app()
{
    static int argc = 1;
    static char name[] = "text_layer_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// The margin of 0 keeps the measured sizes those of the text alone. The plane starts empty, so a
// size found on it later was chosen by the rendering.
Holder::ptr_t holderWith(const QString& html, int pointSize = 20)
{
    app();
    Holder::ptr_t h(new Holder);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    h->document->setDefaultFont(font);
    h->document->setDocumentMargin(0);
    h->document->setHtml(html);
    h->plane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(0, 0));
    return h;
}

// A cursor position of -1 makes the layout draw no caret, which would otherwise add alpha that
// does not belong to the text.
QAbstractTextDocumentLayout::PaintContext noCursor()
{
    QAbstractTextDocumentLayout::PaintContext c;
    c.cursorPosition = -1;
    return c;
}

// Returns the rows of r packed without gaps, so the pixel x, y counted from the corner of r is at
// y * r.width() + x.
std::vector<std::uint8_t> alphaOf(const DS::PixelPlane& p, RectT<int> r)
{
    std::vector<std::uint8_t> v(std::size_t(r.width()) * r.height());
    DS::getData(*p.channelReadOnly(DS::Alpha), r, v.data(), unsigned(r.width()));
    return v;
}

} // namespace

TEST(TextLayer, sizes_follow_the_box_and_the_laid_out_text_within_16000)
{
    auto h = holderWith(QStringLiteral("x"));
    // Without a box the width comes from the text and is cut from 20000 to 16000. Once a box is
    // set, the box alone gives the bounds.
    h->document->setTextWidth(20000);
    EXPECT_EQ(h->BoundsSize().width, 16000);
    h->box = SizeT<int>(300, 200);
    EXPECT_EQ(h->BoundsSize(), SizeT<int>(300, 200));

    auto c = holderWith(QStringLiteral("x"));
    // Laid out 500 x 100: a text width of 500 and a root frame of fixed height.
    c->document->setTextWidth(500);
    QTextFrameFormat frame = c->document->rootFrame()->frameFormat();
    frame.setHeight(100);
    c->document->rootFrame()->setFrameFormat(frame);
    // Guards the setup: only with a layout of exactly 500 x 100 do the two sides below have
    // different sources, 300 from the box and 100 from the text.
    ASSERT_EQ(c->document->documentLayout()->documentSize(), QSizeF(500, 100));
    c->box = SizeT<int>(300, 200);
    EXPECT_EQ(c->ContentSize(), SizeT<int>(300, 100));

    // A text without size and no box: rendering clears the plane and reports all of it.
    auto empty = holderWith(QString());
    empty->document->setPageSize(QSizeF(0, 0));
    empty->plane = DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(64, 64));
    // Alpha 200 everywhere first, so that the 0 read at the end proves a clearing and not a plane
    // that was empty anyway.
    fillPlane8(empty->plane, DS::Alpha, empty->plane.rect(), 200);
    ASSERT_TRUE(empty->BoundsSize().width == 0 || empty->BoundsSize().height == 0)
        << empty->BoundsSize().width << " x " << empty->BoundsSize().height;
    tRegion<int> out;
    // The region passed in is empty, yet the reported one must cover the whole 64 x 64 plane,
    // because old pixels vanished from all of it.
    empty->UpdateRasterPlane(tRegion<int>(), SizeT<int>(64, 64), noCursor(), &out);
    EXPECT_EQ(out.BoundsBox(), RectT<int>(0, 0, 64, 64));
    EXPECT_EQ(at8(*empty->plane.channelReadOnly(DS::Alpha), 10, 10), 0);
}

TEST(TextLayer, resolution_and_scratch_image_rules)
{
    auto h = holderWith(QStringLiteral("dpi"));
    h->SetDPI(PointT<double>(72, 72));
    // 72 dots per inch are 72 / 0.0254 = 2834.6 dots per metre, rounded to 2835. Setting the same
    // value again must not shift it.
    EXPECT_EQ(h->device.dotsPerMeterX(), 2835);
    EXPECT_EQ(h->device.dotsPerMeterY(), 2835);
    h->SetDPI(PointT<double>(72, 72));
    EXPECT_EQ(h->device.dotsPerMeterX(), 2835);

    // A fresh thread has a fresh scratch image.
    std::vector<QSize> sizes;
    // The worker alone fills the vector, and it is read after join, so no lock is needed.
    std::thread worker([&] {
        sizes.push_back(GetTextPaintStorage(SizeT<int>(100, 100), false).size());
        sizes.push_back(GetTextPaintStorage(SizeT<int>(3000, 10), false).size());
        sizes.push_back(GetTextPaintStorage(SizeT<int>(100, 100), true).size());
    });
    worker.join();
    // 100 x 100 gets 256 x 256. Asking for 3000 x 10 widens the image to the limit of 2048 and
    // keeps the height of 256. The last, smaller request finds the image still at 2048 x 256, so
    // it does not shrink.
    EXPECT_EQ(sizes, (std::vector<QSize>{QSize(256, 256), QSize(2048, 256), QSize(2048, 256)}));
}

TEST(TextLayer, a_copy_has_its_own_text_and_the_same_settings)
{
    auto h = holderWith(QStringLiteral("one"));
    h->antialias = false;
    Holder copy(*h);
    copy.document->setPlainText(QStringLiteral("two"));
    EXPECT_EQ(h->document->toPlainText(), QStringLiteral("one"));
    EXPECT_FALSE(copy.antialias);
}

// A boxed text of 300 x 200 gets a plane of whole tiles: 320 x 256.
TEST(TextLayer, the_plane_is_sized_in_whole_tiles)
{
    auto h = holderWith(QStringLiteral("<p>boxed</p>"));
    h->box = SizeT<int>(300, 200);
    h->document->setTextWidth(300);
    // 300 rounds up to 5 x 64 = 320 and 200 to 4 x 64 = 256. The 1000 x 1000 passed here does not
    // enlarge the plane.
    h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(1000, 1000), noCursor());
    EXPECT_EQ(h->plane.size(), SizeT<int>(320, 256));
    // Some text was drawn.
    const auto a = alphaOf(h->plane, h->plane.rect());
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](std::uint8_t v) { return v > 0; }));
}

// A text wider than the 2048-pixel scratch image is rendered in tiles; its alpha matches one
// drawing of the whole document by Qt into a single image.
TEST(TextLayer, wide_text_renders_in_tiles_like_one_whole_drawing)
{
    // Preformatted white space keeps the eight repeats on one line; wrapped text could stay
    // narrower than 2048 and never need a second tile.
    const QString words = QStringLiteral("Mattecore tiles text rendering across many scratch images ").repeated(8);
    auto h = holderWith(QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(words.toHtmlEscaped()), 24);
    h->SetDPI(PointT<double>(72, 72));
    const SizeT<int> s = h->BoundsSize();
    ASSERT_GT(s.width, 2048);
    h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(4000, 400), noCursor());

    QImage whole(s.width, s.height, QImage::Format_ARGB32);
    whole.fill(0);
    // Both drawings need the same dots per metre, or the 24 point font would map to different
    // pixel sizes.
    whole.setDotsPerMeterX(h->device.dotsPerMeterX());
    whole.setDotsPerMeterY(h->device.dotsPerMeterY());
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&whole);
        h->document->documentLayout()->draw(&p, noCursor());
    }
    const auto a = alphaOf(h->plane, RectT<int>(0, 0, s.width, s.height));
    int drawn = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int want = qAlpha(whole.pixel(x, y));
            drawn += want > 0;
            // One step of alpha is allowed for rounding. ASSERT stops at the first pixel that
            // differs instead of reporting thousands.
            ASSERT_LE(std::abs(int(a[std::size_t(y) * s.width + x]) - want), 1) << x << ", " << y;
        }
    // Two blank images would match as well, so a minimum of drawn pixels is required.
    EXPECT_GT(drawn, 1000);
}

TEST(TextLayer, moving_keeps_the_rendering_and_a_transform_lays_it_out_again)
{
    auto h = holderWith(QStringLiteral("turn"));
    h->UpdateRasterPlane(tRegion<int>(), SizeT<int>(500, 500), noCursor());
    shared_ptr<TextLayer> layer(new TextLayer);
    layer->SetDataHolder(h);
    const DS::PixelPlane* before = &layer->RasterPlane();
    layer->Translate({7, 9}, SizeT<int>(500, 500), XS_None);
    EXPECT_EQ(layer->Offset(), PointT<int>(7, 9));
    // The same address means that the move changed the offset and left the holder's plane in
    // place.
    EXPECT_EQ(&layer->RasterPlane(), before);

    sDocXForm turn = layer->GetXForm(true);
    turn.angle = 90;
    // The matrices are derived from the angle, so they are updated after it is set and before the
    // transform is used.
    turn.UpdateMatrices();
    shared_ptr<TextLayer> turned(static_cast<TextLayer*>(layer->Clone()));
    turned->Transform(layer.get(), turn, SizeT<int>(500, 500), XS_None, nullptr);
    // The turned copy must own another holder; with a shared one the source layer would show the
    // rotation too, which the last line rules out.
    EXPECT_NE(turned->DataHolder().get(), layer->DataHolder().get());
    EXPECT_FLOAT_EQ(turned->DataHolder()->rotation, 90.0f);
    // A quarter turn swaps the plane's proportions.
    const SizeT<int> s = h->BoundsSize();
    const RectT<int> b = turned->OpacityBounds();
    // s is the size before the turn, so its height limits the new width, with 2 pixels of slack.
    // Half the old width is enough for the new height, since glyphs need not fill the laid-out
    // width.
    EXPECT_LE(b.width(), s.height + 2);
    EXPECT_GE(b.height(), s.width / 2);
    EXPECT_EQ(layer->DataHolder()->rotation, 0.0f);
}
