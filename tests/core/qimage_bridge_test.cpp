// Pixel planes and Qt images, without colour management: layouts, formats, thumbnails and the
// cheap thumbnail scaler.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/CheatScaled.h"
#include "core/qimage/QImageBridge.h"
#include "core/qimage/ResourceCursor.h"
#include "core/qimage/Thumbnails.h"
#include "core/scaling/ScaleData.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

QImage RandomImage(int w, int h, QImage::Format format, unsigned seed)
{
    QImage image(w, h, format);
    std::mt19937 r(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = format == QImage::Format_RGB32 ? (r() | 0xFF000000u) : QRgb(r());
    }
    return image;
}

bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.depth() != b.depth())
        return false;
    const int bytes = a.width() * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(bytes)) != 0)
            return false;
    return true;
}

QVector<QRgb> GreyTable(bool reversed, int size = 256)
{
    QVector<QRgb> t(size);
    for (int i = 0; i < size; ++i) {
        const int v = reversed ? 255 - i : i;
        t[i] = qRgb(v, v, v);
    }
    return t;
}

QImage RandomIndexed(int w, int h, const QVector<QRgb>& table, unsigned seed)
{
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable(table);
    std::mt19937 r(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = std::uint8_t(r());
    return image;
}

std::vector<std::uint8_t> ReadChannel8(const PixelPlane& p, Channel c)
{
    std::vector<std::uint8_t> v(std::size_t(p.width()) * std::size_t(p.height()));
    getData(p, p.rect(), v.data(), unsigned(p.width()), PixelFormat(ChannelSet(1, c), CT_UInt8));
    return v;
}

// The mean of two bytes rounded down, by plain arithmetic.
int Mean(int a, int b)
{
    return (a + b) / 2;
}

} // namespace

TEST(QImageBridge, thirty_two_bit_images_round_trip_bit_for_bit)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        const QImage in = RandomImage(130, 70, format, 1);
        PixelPlane plane;
        ASSERT_TRUE(QImage2DataStorage(plane, in, false, false));
        EXPECT_EQ(plane.channelSet(7), ChannelSet::standardChannels(CS_RGB, true));
        EXPECT_FALSE(plane.profile());
        QImage out;
        ASSERT_TRUE(DataStorage2QImage(out, plane, false));
        EXPECT_EQ(out.format(), QImage::Format_ARGB32);
        EXPECT_TRUE(SamePixels(in, out)) << format;
    }
}

TEST(QImageBridge, grey_indexed_images_store_their_grey_levels)
{
    const QImage identity = RandomIndexed(70, 90, GreyTable(false), 2);
    PixelPlane plane;
    QImage2DataStorage(plane, identity, false, false);
    EXPECT_EQ(plane.channelSet(7), ChannelSet(1, Gray));
    QImage back;
    DataStorage2QImage(back, plane, false);
    EXPECT_EQ(back.format(), QImage::Format_Indexed8);
    EXPECT_EQ(back.colorTable(), GreyTable(false));
    EXPECT_TRUE(SamePixels(identity, back));

    // A reversed ramp stores 255 - v; bytes without a table entry store 0.
    QImage reversed = identity;
    reversed.setColorTable(GreyTable(true));
    QImage2DataStorage(plane, reversed, false, false);
    std::vector<std::uint8_t> g = ReadChannel8(plane, Gray);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(g[std::size_t(y) * 70 + std::size_t(x)], 255 - identity.constScanLine(y)[x]);
    QImage shortTable = identity;
    QVector<QRgb> t = GreyTable(true, 100);
    shortTable.setColorTable(t);
    QImage2DataStorage(plane, shortTable, false, true);
    g = ReadChannel8(plane, Gray);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 70; ++x) {
            const int v = identity.constScanLine(y)[x];
            ASSERT_EQ(g[std::size_t(y) * 70 + std::size_t(x)], v < 100 ? 255 - v : 0);
        }
    // addAlpha gives the grey plane an opaque Alpha.
    EXPECT_EQ(plane.channelSet(7), ChannelSet(2, Gray, Alpha));
    const std::vector<std::uint8_t> a = ReadChannel8(plane, Alpha);
    EXPECT_EQ(a, std::vector<std::uint8_t>(a.size(), 255));
}

TEST(QImageBridge, premultiplied_images_are_stored_unpremultiplied)
{
    QImage in(40, 30, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 r(3);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int alpha = int(r() % 256);
            reinterpret_cast<QRgb*>(in.scanLine(y))[x] =
                qRgba(int(r() % (alpha + 1)), int(r() % (alpha + 1)), int(r() % (alpha + 1)), alpha);
        }
    PixelPlane plane;
    QImage2DataStorage(plane, in, false, false);
    QImage out;
    DataStorage2QImage(out, plane, false);
    EXPECT_TRUE(SamePixels(out, in.convertToFormat(QImage::Format_ARGB32)));
}

TEST(QImageBridge, grey_planes_become_indexed_unless_their_alpha_varies)
{
    PixelPlane grey(ChannelSet(2, Gray, Alpha), CT_UInt8, SizeT<int>(20, 10));
    const std::uint8_t px[2] = {90, 200};
    fill(grey, grey.rect(), px, PixelFormat(ChannelSet(2, Gray, Alpha), CT_UInt8));
    QImage image;
    DataStorage2QImage(image, grey, false);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.pixelIndex(5, 5), 90);
    const std::uint8_t clear = 0;
    fill(grey, RectT<int>(0, 0, 1, 1), &clear, PixelFormat(ChannelSet(1, Alpha), CT_UInt8));
    DataStorage2QImage(image, grey, false);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);

    PixelPlane mask(ChannelSet(1, Mask), CT_UInt16, SizeT<int>(20, 10));
    const std::uint16_t m = 257 * 40;
    fill(mask, mask.rect(), &m, PixelFormat(ChannelSet(1, Mask), CT_UInt16));
    DataStorage2QImage(image, mask, false);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.pixelIndex(3, 3), 40);
    EXPECT_EQ(image.color(40), qRgba(40, 40, 40, 255));

    PixelPlane empty;
    image = QImage(2, 2, QImage::Format_RGB32);
    DataStorage2QImage(image, empty, true);
    EXPECT_TRUE(image.isNull());
}

// Without a colour conversion (none registered here, as where the colour engine has none for a
// profile) the 32-bit images show the grey as it is, every colour byte written.
TEST(QImageBridge, grey_planes_without_a_conversion_show_their_grey_in_every_colour_byte)
{
    struct Case {
        ChannelType type;
        bool alpha;
        bool force32;
    };
    for (const Case c : {Case{CT_UInt8, true, false}, Case{CT_UInt8, false, true}, Case{CT_UInt16, true, true},
                         Case{CT_Float, true, false}}) {
        const ChannelSet channels = c.alpha ? ChannelSet(2, Gray, Alpha) : ChannelSet(1, Gray);
        PixelPlane grey(channels, c.type, SizeT<int>(256, 2));
        std::vector<std::uint16_t> pixels;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 256; ++x) {
                pixels.push_back(std::uint16_t(x * 257));
                if (c.alpha)
                    pixels.push_back(std::uint16_t(((x * 7 + y * 50) & 255) * 257));
            }
        setData(grey, grey.rect(), pixels.data(), unsigned(256 * (c.alpha ? 4 : 2)), PixelFormat(channels, CT_UInt16));
        QImage image;
        DataStorage2QImage(image, grey, c.force32);
        ASSERT_EQ(image.format(), c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32) << int(c.type);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(image.pixel(x, y), qRgba(x, x, x, c.alpha ? (x * 7 + y * 50) & 255 : 255))
                    << x << "," << y << " type " << int(c.type);
    }
}

TEST(QImageBridge, indexed_planes_show_their_palette)
{
    PalettePtr palette(new DataPalette);
    palette->count = 3;
    palette->colours[0] = 0xFF102030u;
    palette->colours[1] = 0x80405060u;
    palette->colours[2] = 0xFFFFFFFFu;
    PixelPlane plane(palette, SizeT<int>(8, 4));
    const std::uint8_t one = 1;
    fill(plane, RectT<int>(0, 0, 4, 4), &one, PixelFormat(ChannelSet(1, Indexed), CT_UInt8));
    QImage image;
    DataStorage2QImage(image, plane, false);
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), 3);
    EXPECT_EQ(image.pixelIndex(1, 1), 1);
    DataStorage2QImage(image, plane, true);
    EXPECT_EQ(image.format(), QImage::Format_RGB32); // no Alpha channel
    EXPECT_EQ(image.pixel(1, 1), 0xFF405060u);
    EXPECT_EQ(image.pixel(6, 1), 0xFF102030u);
}

TEST(CheatScaled, four_pixels_give_the_mean_of_their_means)
{
    QImage in(4, 4, QImage::Format_ARGB32);
    std::mt19937 r(4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<QRgb*>(in.scanLine(y))[x] = QRgb(r());
    const QImage out = CheatScaled(in, 2, 2);
    ASSERT_EQ(out.size(), QSize(2, 2));
    // Output (0, 0) reads rows 0 and 1, columns 1 and 0; output (1, 1) rows 2 and 3, columns 3
    // and 2.
    const struct {
        int x, y, rowA, rowB, colA, colB;
    } cases[] = {{0, 0, 0, 1, 1, 0}, {1, 1, 2, 3, 3, 2}, {1, 0, 0, 1, 3, 2}};
    for (const auto& c : cases) {
        const QRgb got = reinterpret_cast<const QRgb*>(out.constScanLine(c.y))[c.x];
        for (int shift = 0; shift < 32; shift += 8) {
            auto byte = [&](int row, int col) {
                return int((reinterpret_cast<const QRgb*>(in.constScanLine(row))[col] >> shift) & 0xFF);
            };
            const int expected = Mean(Mean(byte(c.rowA, c.colA), byte(c.rowA, c.colB)),
                                      Mean(byte(c.rowB, c.colA), byte(c.rowB, c.colB)));
            EXPECT_EQ(int((got >> shift) & 0xFF), expected) << c.x << ',' << c.y << " byte " << shift / 8;
        }
    }
}

TEST(CheatScaled, sizes_rounding_and_degenerate_requests)
{
    const QImage in = RandomImage(300, 200, QImage::Format_RGB32, 5);
    EXPECT_EQ(CheatScaled(in, 0, 10).size(), QSize(1, 10));
    EXPECT_EQ(CheatScaled_ToWidth(in, 100).size(), QSize(100, 67));
    EXPECT_EQ(CheatScaled_ToHeight(in, 50).size(), QSize(75, 50));
    EXPECT_EQ(CheatScaled_FitToSize(in, 150).size(), QSize(150, 100));
    EXPECT_EQ(CheatScaled_FitToSize(in, 600).size(), QSize(600, 400)); // enlarges too
    EXPECT_EQ(CheatScaled_FitToSize(in.transformed(QTransform().rotate(90)), 150).size(), QSize(100, 150));
    EXPECT_TRUE(SamePixels(CheatScaled_FitToSize(in, 300), in));
    EXPECT_TRUE(CheatScaled(QImage(), 5, 5).isNull());
    EXPECT_TRUE(CheatScaled_FitToSize(QImage(), 5).isNull());
    const QImage indexed = RandomIndexed(10, 10, GreyTable(false), 6);
    EXPECT_EQ(CheatScaled(indexed, 5, 5).format(), QImage::Format_RGB32);
}

TEST(Thumbnails, large_planes_are_reduced_to_twice_the_target_first)
{
    PixelPlane plane(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, SizeT<int>(1000, 500));
    std::vector<std::uint8_t> bytes(1000 * 500 * 3);
    std::mt19937 r(7);
    for (auto& b : bytes)
        b = std::uint8_t(r());
    setData(plane, plane.rect(), bytes.data(), 3000, PixelFormat(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8));
    QImage thumb;
    ASSERT_TRUE(ThumbnailToQImage(thumb, plane, 128));
    EXPECT_EQ(thumb.size(), QSize(128, 64));

    PixelPlane reduced(plane.channelSet(7), CT_UInt8, SizeT<int>(256, 128));
    for (int c : plane.channelSet(7))
        scaleData<Nearest>(reduced.channelReadWrite(c), plane.channelReadOnly(c), reduced.rect(), plane.rect());
    QImage twice;
    DataStorage2QImage(twice, reduced, true);
    EXPECT_TRUE(SamePixels(thumb, CheatScaled(twice, 128, 64)));

    PixelPlane medium(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, SizeT<int>(200, 150));
    ThumbnailToQImage(thumb, medium, 128);
    EXPECT_EQ(thumb.size(), QSize(128, 96));
    PixelPlane small(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, SizeT<int>(100, 40));
    ThumbnailToQImage(thumb, small, 128);
    EXPECT_EQ(thumb.size(), QSize(100, 40));
}

TEST(Thumbnails, a_single_channel_is_shown_in_white)
{
    PixelPlane mask(ChannelSet(1, Mask), CT_UInt8, SizeT<int>(600, 300));
    const std::uint8_t v = 77;
    fill(mask, mask.rect(), &v, PixelFormat(ChannelSet(1, Mask), CT_UInt8));
    QImage thumb;
    ThumbnailToQImage(thumb, mask, 100);
    EXPECT_EQ(thumb.size(), QSize(100, 50));
    EXPECT_EQ(thumb.pixel(50, 25), qRgb(77, 77, 77));
}

// A source placed on a canvas: the same image as the canvas made whole, the source copied in
// and the rest zeros (a plane) or the fill (a channel), on every path the canvas's size takes.
TEST(Thumbnails, a_source_placed_on_a_canvas_gives_the_image_of_the_whole_canvas)
{
    struct Case {
        SizeT<int> canvas;
        SizeT<int> source;
        Tavno::Detail::PointT<int> offset;
        int maxSize;
    };
    const Case cases[] = {
        {{1000, 500}, {37, 23}, {400, 200}, 64},     {{1000, 500}, {37, 23}, {-10, -5}, 64},
        {{1000, 500}, {300, 90}, {850, 450}, 64},    {{1000, 500}, {1200, 700}, {-100, -100}, 64},
        {{1000, 500}, {5, 5}, {1000, 20}, 64},       {{1000, 500}, {5, 5}, {-5, -5}, 64},
        {{777, 129}, {1, 1}, {776, 128}, 64},        {{129, 777}, {70, 3}, {59, 300}, 64},
        {{100, 80}, {20, 20}, {90, -10}, 64},        {{60, 20}, {10, 10}, {55, 15}, 64},
        {{3000, 1}, {40, 1}, {1500, 0}, 64},         {{1, 3000}, {1, 333}, {0, 2700}, 64},
        {{10000, 10000}, {1, 1}, {4567, 1234}, 256}, {{10000, 6000}, {300, 200}, {9800, 5900}, 256},
        // Offsets as far as an int goes, as a file may give them.
        {{1000, 500}, {3, 2}, {std::numeric_limits<int>::min(), 0}, 64},
        {{1000, 500}, {3, 2}, {0, std::numeric_limits<int>::min()}, 64},
        {{1000, 500}, {3, 2}, {std::numeric_limits<int>::max() - 3, std::numeric_limits<int>::max() - 2}, 64},
        {{60, 20}, {3, 2}, {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}, 64},
    };
    struct Layout {
        ChannelSet set;
        ChannelType type;
    };
    const Layout layouts[] = {{ChannelSet::standardChannels(CS_RGB, true), CT_UInt8},
                              {ChannelSet::standardChannels(CS_RGB, true), CT_UInt16},
                              {ChannelSet::standardChannels(CS_Gray, true), CT_UInt8}};
    unsigned seed = 11;
    for (const Case& c : cases) {
        for (const Layout& l : layouts) {
            SCOPED_TRACE(testing::Message() << c.canvas.width << "x" << c.canvas.height << " source "
                                            << c.source.width << "x" << c.source.height << " at " << c.offset.x
                                            << "," << c.offset.y << " type " << l.type);
            PixelPlane source(l.set, l.type, c.source);
            const PixelFormat format(l.set, l.type);
            const int bytesPerPixel = l.set.count() * (l.type == CT_UInt16 ? 2 : 1);
            std::vector<std::uint8_t> bytes(std::size_t(c.source.width) * c.source.height * bytesPerPixel);
            std::mt19937 r(++seed);
            for (auto& b : bytes)
                b = std::uint8_t(r());
            setData(source, source.rect(), bytes.data(), unsigned(c.source.width * bytesPerPixel), format);

            PixelPlane whole(l.set, l.type, c.canvas);
            for (int id : l.set)
                whole.channelWriteOnly(id)->copy(*source.channelReadOnly(id), source.rect(), c.offset);
            QImage expected, placed;
            ASSERT_TRUE(ThumbnailToQImage(expected, whole, c.maxSize));
            ASSERT_TRUE(ThumbnailToQImage(placed, source, c.canvas, c.offset, c.maxSize));
            EXPECT_EQ(placed.format(), expected.format());
            EXPECT_TRUE(SamePixels(placed, expected));

            // One channel on a fill.
            const DataChannel& alpha = *source.channelReadOnly(Alpha);
            for (std::uint16_t fill : {std::uint16_t(0), std::uint16_t(0xFFFF), std::uint16_t(0x4080)}) {
                DataChannel canvas(c.canvas, l.type);
                canvas.fillRect(canvas.rect(), &fill);
                canvas.copy(alpha, alpha.rect(), c.offset);
                const QColor tint(200, 100, 50);
                ASSERT_TRUE(ThumbnailToQImage(expected, &canvas, tint, c.maxSize));
                ASSERT_TRUE(ThumbnailToQImage(placed, alpha, c.canvas, c.offset, &fill, tint, c.maxSize));
                EXPECT_EQ(placed.format(), expected.format()) << fill;
                EXPECT_TRUE(SamePixels(placed, expected)) << fill;
            }
        }
    }
}

// Every requested size, up to the largest an int holds: the image at its own size once the
// size reaches it, else the target size (0 asks for 1); a canvas the same as the canvas made whole.
TEST(Thumbnails, any_requested_size_gives_the_image_within_it)
{
    const SizeT<int> size(300, 200);
    const ChannelSet set = ChannelSet::standardChannels(CS_RGB, true);
    PixelPlane plane(set, CT_UInt8, size);
    std::vector<std::uint8_t> bytes(std::size_t(size.width) * size.height * 4);
    std::mt19937 r(23);
    for (auto& b : bytes)
        b = std::uint8_t(r());
    setData(plane, plane.rect(), bytes.data(), unsigned(size.width * 4), PixelFormat(set, CT_UInt8));
    PixelPlane small(set, CT_UInt8, SizeT<int>(40, 30));
    for (int id : set)
        small.channelWriteOnly(id)->copy(*plane.channelReadOnly(id), RectT<int>(0, 0, 40, 30), {0, 0});
    QImage own;
    ASSERT_TRUE(DataStorage2QImage(own, plane, true));
    const DataChannel& alpha = *plane.channelReadOnly(Alpha);
    const std::uint8_t fill = 0;
    const QColor tint(200, 100, 50);
    QImage ownAlpha;
    DataChannel2QImage(ownAlpha, &alpha, tint, true);

    const int largest = std::numeric_limits<int>::max();
    for (const int maxSize : {0, 1, 150, 299, 300, 301, 599, 600, 601, (1 << 30) - 1, 1 << 30, (1 << 30) + 1, largest - 1,
                              largest}) {
        SCOPED_TRACE(maxSize);
        QImage whole, placed, wholeAlpha, placedAlpha;
        ASSERT_TRUE(ThumbnailToQImage(whole, plane, maxSize));
        ASSERT_TRUE(ThumbnailToQImage(wholeAlpha, &alpha, tint, maxSize));
        if (maxSize >= size.width) {
            EXPECT_TRUE(SamePixels(whole, own));
            EXPECT_TRUE(SamePixels(wholeAlpha, ownAlpha));
        } else {
            const int side = std::max(maxSize, 1);
            EXPECT_EQ(whole.size(), QSize(side, std::max(1, int(std::lround(side * 2.0 / 3.0)))));
            EXPECT_EQ(wholeAlpha.size(), whole.size());
        }
        // The small source on the plane's canvas, the rest zeros: the canvas made whole.
        PixelPlane canvas(set, CT_UInt8, size);
        for (int id : set)
            canvas.channelWriteOnly(id)->copy(*small.channelReadOnly(id), small.rect(), {7, 5});
        QImage expected, expectedAlpha;
        ASSERT_TRUE(ThumbnailToQImage(expected, canvas, maxSize));
        ASSERT_TRUE(ThumbnailToQImage(expectedAlpha, canvas.channelReadOnly(Alpha), tint, maxSize));
        ASSERT_TRUE(ThumbnailToQImage(placed, small, size, {7, 5}, maxSize));
        ASSERT_TRUE(ThumbnailToQImage(placedAlpha, *small.channelReadOnly(Alpha), size, {7, 5}, &fill, tint, maxSize));
        EXPECT_FALSE(placed.isNull());
        EXPECT_TRUE(SamePixels(placed, expected));
        EXPECT_TRUE(SamePixels(placedAlpha, expectedAlpha));
    }
}

TEST(DataChannel2QImage, samples_map_onto_a_tinted_ramp_and_stay_on_it)
{
    DataChannel floats(SizeT<int>(70, 2), CT_Float);
    const float values[] = {-0.5f, 0.2f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f / 255.0f};
    for (int i = 0; i < 5; ++i)
        setData(floats, RectT<int>(i, 0, i + 1, 1), &values[i], 4);
    QImage image;
    const QColor tint(200, 100, 50);
    DataChannel2QImage(image, &floats, tint, false);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    const int expected[] = {0, 51, 255, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(image.pixelIndex(i, 0), expected[i]) << i;
    for (int i : {0, 1, 128, 255})
        EXPECT_EQ(image.color(i), qRgba((i * 200 + 127) / 255, (i * 100 + 127) / 255, (i * 50 + 127) / 255, 255));

    DataChannel words(SizeT<int>(3, 1), CT_UInt16);
    const std::uint16_t w[3] = {65535, 257 * 3 + 256, 0};
    setData(words, words.rect(), w, 6);
    DataChannel2QImage(image, &words, QColor(Qt::white), true);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(3, 3, 3));

    DataChannel raw(SizeT<int>(3, 3), 3); // raw 3-byte elements: not shown
    image = QImage(1, 1, QImage::Format_RGB32);
    DataChannel2QImage(image, &raw, QColor(Qt::white), true);
    EXPECT_EQ(image.size(), QSize(1, 1));
}

TEST(ResourceCursor, a_missing_cursor_is_reported_and_replaced_by_the_arrow)
{
    static int argc = 1;
    static char name[] = "core_bridge_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = qGuiApp ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg)
            messages << m;
    });
    const QCursor cursor = LoadResourceCursor("no_such_cursor.png", 3, 4);
    qInstallMessageHandler(previous);
    EXPECT_EQ(cursor.shape(), Qt::ArrowCursor);
    EXPECT_EQ(messages, QStringList({"Resource no_such_cursor.png not found (searched: :/cursors and "
                                     ":/cursors/Resources)\n"}));
}
