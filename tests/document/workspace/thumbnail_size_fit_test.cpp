#include "document/commands/FitDocumentSizeToThumbnailSize.h"

#include <gtest/gtest.h>

#include <cmath>

using Tavno::Detail::SizeT;
using Tavno::Document::UserCommands::FitDocumentSizeToThumbnailSize;

namespace {

struct FitCase {
    SizeT<int> size;
    int side;
    SizeT<int> expected;
};

TEST(ThumbnailSizeFit, longer_side_becomes_the_side_with_halves_rounded_away_from_zero)
{
    // Expected values worked by hand: factor = side / longer side, each side rounded.
    const FitCase cases[] = {
        {{1000, 500}, 256, {256, 128}}, // reduced
        {{100, 50}, 256, {256, 128}},   // enlarged
        {{256, 10}, 256, {256, 10}},    // already fitting: unchanged
        {{3, 2}, 2, {2, 1}},            // 1.333 rounds down
        {{4, 3}, 2, {2, 2}},            // 1.5 rounds away from zero
        {{10, 1000}, 256, {3, 256}},    // portrait: 2.56 rounds up
        {{0, 0}, 256, {0, 0}},          // nothing to scale: no division by zero
    };
    for (const FitCase& c : cases) {
        const SizeT<int> got = FitDocumentSizeToThumbnailSize(c.size, c.side);
        EXPECT_EQ(got, c.expected) << c.size.width << "x" << c.size.height << " to " << c.side;
    }
}

TEST(ThumbnailSizeFit, every_size_keeps_its_longer_side_at_the_target_and_the_aspect_within_half_a_pixel)
{
    for (int w = 1; w <= 600; w += 37)
        for (int h = 1; h <= 600; h += 41) {
            const SizeT<int> got = FitDocumentSizeToThumbnailSize({w, h}, 256);
            const int longer = w > h ? got.width : got.height;
            EXPECT_EQ(longer, 256) << w << "x" << h;
            const double exactShort = 256.0 * std::min(w, h) / std::max(w, h);
            EXPECT_LE(std::abs((w > h ? got.height : got.width) - exactShort), 0.5) << w << "x" << h;
        }
}

} // namespace
