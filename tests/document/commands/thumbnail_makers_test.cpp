#include "../jobs/test_support.h"

#include "document/commands/ConstructThumbnail.h"
#include "document/commands/FitDocumentSizeToThumbnailSize.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

using Tavno::Detail::SizeT;
using Tavno::Document::UserCommands::ConstructThumbnail;
using Tavno::Document::UserCommands::FitDocumentSizeToThumbnailSize;

namespace {

// The checker tile as the stated pattern reads: light grey where the column and the row fall
// in the same half of the 4 × 4 tile, white elsewhere; tiles start at the canvas origin.
QColor checkerAt(int x, int y)
{
    const bool grey = ((x % 4) < 2) == ((y % 4) < 2);
    return grey ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xFF, 0xFF, 0xFF);
}

// Source over an opaque background, straight alpha, per channel.
QColor over(QColor top, QColor back)
{
    const double a = top.alpha() / 255.0;
    auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1.0 - a))); };
    return QColor(mix(top.red(), back.red()), mix(top.green(), back.green()), mix(top.blue(), back.blue()));
}

// A test picture: opaque red on the left third, half-transparent blue in the middle third,
// fully transparent on the right.
QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < w / 3)
                image.setPixelColor(x, y, QColor(255, 0, 0, 255));
            else if (x < 2 * w / 3)
                image.setPixelColor(x, y, QColor(0, 0, 255, 128));
            else
                image.setPixelColor(x, y, QColor(0, 0, 0, 0));
        }
    return image;
}

struct PlaceCase {
    int w, h, size;
    int x, y; // where the stated rule puts the image
};

class ConstructThumbnailPlacement : public ::testing::TestWithParam<PlaceCase> {};

} // namespace

// Every pixel of the canvas against the stated recipe: transparent outside the image,
// a dark grey frame on the image's outermost pixels, the image composited over the checker
// inside.
TEST_P(ConstructThumbnailPlacement, every_pixel_follows_the_recipe)
{
    JobsTest::application();
    const PlaceCase c = GetParam();
    const QImage source = picture(c.w, c.h);
    const QPixmap made = ConstructThumbnail(source, c.size);
    ASSERT_EQ(made.size(), QSize(c.size, c.size));
    const QImage out = made.toImage().convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int cy = 0; cy < c.size; ++cy)
        for (int cx = 0; cx < c.size; ++cx) {
            const int ix = cx - c.x;
            const int iy = cy - c.y;
            QColor want;
            if (ix < 0 || iy < 0 || ix >= c.w || iy >= c.h)
                want = QColor(255, 255, 255, 0);
            else if (ix == 0 || iy == 0 || ix == c.w - 1 || iy == c.h - 1)
                want = QColor(Qt::darkGray);
            else
                want = over(source.pixelColor(ix, iy), checkerAt(cx, cy));
            const QColor got = out.pixelColor(cx, cy);
            // A pixmap keeps premultiplied pixels: no colour survives under alpha 0.
            if (want.alpha() == 0) {
                if (got.alpha() != 0 && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << cx << ", " << cy << ") is not transparent";
                continue;
            }
            const bool same = std::abs(got.red() - want.red()) <= 1 && std::abs(got.green() - want.green()) <= 1 &&
                              std::abs(got.blue() - want.blue()) <= 1 && got.alpha() == want.alpha();
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << cx << ", " << cy << "): got " << got.name(QColor::HexArgb).toStdString()
                              << ", want " << want.name(QColor::HexArgb).toStdString();
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConstructThumbnailPlacement,
                         ::testing::Values(PlaceCase{100, 50, 128, 14, 39},  // the stated example
                                           PlaceCase{128, 128, 128, 0, 0},   // fills the canvas
                                           PlaceCase{101, 51, 128, 13, 38},  // odd margins truncate
                                           PlaceCase{64, 48, 64, 0, 8},      // a history thumbnail
                                           PlaceCase{9, 30, 40, 15, 5}));

// An image larger than the canvas lands at a negative offset, truncated toward zero.
TEST(ConstructThumbnail, a_larger_image_is_centred_and_cut)
{
    JobsTest::application();
    QImage wide(200, 20, QImage::Format_ARGB32);
    wide.fill(QColor(0, 200, 0, 255));
    const QImage out = ConstructThumbnail(wide, 128).toImage().convertToFormat(QImage::Format_ARGB32);
    // x = (128 - 200) / 2 = -36, y = 54: both side frames lie outside the canvas.
    EXPECT_EQ(out.pixelColor(0, 60), QColor(0, 200, 0));
    EXPECT_EQ(out.pixelColor(127, 60), QColor(0, 200, 0));
    EXPECT_EQ(out.pixelColor(50, 54), QColor(Qt::darkGray));
    EXPECT_EQ(out.pixelColor(50, 73), QColor(Qt::darkGray));
    EXPECT_EQ(out.pixelColor(50, 53).alpha(), 0);
    EXPECT_EQ(out.pixelColor(50, 74).alpha(), 0);
}

namespace {

struct FitCase {
    SizeT<int> size;
    int side;
    SizeT<int> want;
};

class FitToThumbnail : public ::testing::TestWithParam<FitCase> {};

} // namespace

TEST_P(FitToThumbnail, scales_the_longer_side_to_the_side_rounding_half_away_from_zero)
{
    const FitCase c = GetParam();
    const SizeT<int> got = FitDocumentSizeToThumbnailSize(c.size, c.side);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitToThumbnail,
                         ::testing::Values(FitCase{{1000, 500}, 256, {256, 128}}, // shrinks
                                           FitCase{{100, 50}, 256, {256, 128}},   // grows too
                                           FitCase{{256, 10}, 256, {256, 10}},    // already fits
                                           FitCase{{3, 2}, 2, {2, 1}},            // 1.333 -> 1
                                           FitCase{{4, 1}, 2, {2, 1}},            // 0.5 -> 1, away from zero
                                           FitCase{{10, 30}, 6, {2, 6}},          // portrait
                                           FitCase{{128, 96}, 64, {64, 48}}));
