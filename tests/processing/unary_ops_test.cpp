// Invert and alpha dissolve: worked values, the dissolve pattern and their uniform-tile paths.
#include "processing/AlphaDissolve.h"
#include "processing/DataProcessing.h"
#include "processing/Invert.h"

#include "ChannelFixtures.h"
#include "OpHarness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tavno::DataStorage;
using namespace ProcessingTest;

namespace {

// Checks inversion and dissolve on single elements and small buffers, then through DataProcessing
// on channels of 64 x 64 tiles. Dissolve scales the input by a level made from the coefficient,
// compares it with a threshold that depends on seed, tile and position, and writes zero or full.
// Its hints avoid that comparison where a whole piece has one outcome. A new dissolve starts with
// coefficient 0, so SetMasterCoeff has to come before a hint or Do that should let anything
// through.
TEST(Invert, mixed_types_invert_on_the_input_scale)
{
    EXPECT_EQ(applyDo<std::uint16_t>(*GetDataProcessing_invert(-2, -1), std::uint8_t(0)), 65535);
    auto i16to8 = GetDataProcessing_invert(-1, -2);
    struct Case {
        std::uint16_t in;
        std::uint8_t want;
    };
    // The subtraction is done at 16 bits: 65535 - 32639 is 32896, or 128 * 257, and narrows to
    // 128. In turn 32896 gives 32639, which is 127 * 257.
    const Case cases[] = {{0, 255}, {65535, 0}, {32639, 128}, {32896, 127}};
    for (const Case& c : cases)
        EXPECT_EQ(applyDo<std::uint8_t>(*i16to8, c.in), c.want) << c.in;
    EXPECT_EQ(applyDo<std::uint8_t>(*GetDataProcessing_invert(-1, -3), 0.5f), 128);
    EXPECT_EQ(applyDo<std::uint8_t>(*GetDataProcessing_invert(-1, -1), std::uint8_t(55)), 200);
    EXPECT_EQ(applyDo<float>(*GetDataProcessing_invert(-3, -1), std::uint8_t(0)), 1.0f);
    // Out-of-range floats clamp in an integer result.
    EXPECT_EQ(applyDo<std::uint8_t>(*GetDataProcessing_invert(-1, -3), -0.5f), 255);
    // 1 - 1.5 is -0.5, so the clamp has to come before the conversion to an unsigned type.
    EXPECT_EQ(applyDo<std::uint16_t>(*GetDataProcessing_invert(-2, -3), 1.5f), 0);
}

TEST(Invert, in_place_inverts_every_tile_once_and_uniform_tiles_stay_uniform)
{
    std::vector<std::uint8_t> f;
    DataChannel c = patchyChannel<std::uint8_t>(150, 130, -1, 21, f);
    const std::uint8_t nine = 9;
    // The rectangle is exactly one tile, which is thereby uniform. Its 9 must become 246 without
    // losing that state.
    c.fillRect(Rect{64, 64, 128, 128}, &nine);
    f.clear();
    f = readAll<std::uint8_t>(c);
    auto op = GetDataProcessing_invert(-1, -1);
    DataProcessingResult res;
    res.channel = &c;
    res.region = c.rect();
    // Source and result are the same channel, so a tile handled twice would be back at its old
    // value and fail the comparison.
    DataProcessing(*op, res, DataProcessingArgument{&c, {0, 0}});
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(c);
    for (std::size_t i = 0; i < f.size(); ++i)
        ASSERT_EQ(got[i], 255 - f[i]) << i;
    EXPECT_TRUE(c.isTileMonotone(3 + 1)); // tile (1, 1) of a 3-wide grid
}

// ---- dissolve ------------------------------------------------------------------------------

TEST(Dissolve, thresholds_of_the_first_columns)
{
    // The arguments are seed, tile, x and y. A piece of one element uses x = 0 and y = 1, so 20667
    // is the threshold that decides the next test.
    const std::uint16_t want[] = {20667, 8951, 911, 52468};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(dissolveThreshold(0, 17, x, 1), want[x]) << x; // seed 0: the tile plays no part
}

TEST(Dissolve, alpha_against_threshold_at_full_level)
{
    auto op = GetDataProcessing_alpha_dissolve(-1, -1, 0);
    // Left at coefficient 0, both inputs would give 0. The 8-bit alpha is multiplied by 257 to
    // meet the 16-bit threshold.
    op->SetMasterCoeff(1.0f);
    // 80 -> 20560 is below 20667, 81 -> 20817 is not.
    EXPECT_EQ(applyDo<std::uint8_t>(*op, std::uint8_t(80)), 0);
    EXPECT_EQ(applyDo<std::uint8_t>(*op, std::uint8_t(81)), 255);
}

// One uniform input with the expected first eight columns of two rows.
struct PatternCase {
    int seed;
    int tile;
    float coeff;
    std::uint8_t input;
    std::uint8_t row0[8];
    std::uint8_t row1[8];
};

TEST(Dissolve, patterns_of_an_eight_by_two_piece)
{
    // y counts down to 1 in the last row, so row 1 of the first case uses the thresholds tested
    // above: 128 is 32896, which reaches 20667, 8951 and 911 but not 52468, hence 255, 255, 255,
    // 0. The other two cases share seed and tile, and so their thresholds. Scaling 200 by level
    // 100 leaves about 78, less than 128, so elements can only turn off between them.
    const PatternCase cases[] = {
        {0, 0, 1.0f, 128, {0, 255, 255, 255, 0, 255, 255, 255}, {255, 255, 255, 0, 255, 0, 0, 0}},
        {5, 3, 1.0f, 128, {0, 255, 0, 255, 255, 0, 0, 0}, {255, 0, 255, 255, 255, 255, 0, 255}},
        {5, 3, 100.0f / 255.0f, 200, {0, 0, 0, 255, 255, 0, 0, 0}, {255, 0, 255, 0, 255, 0, 0, 255}},
    };
    for (const PatternCase& c : cases) {
        auto op = GetDataProcessing_alpha_dissolve(-1, -1, c.seed);
        op->SetMasterCoeff(c.coeff);
        // Rows lie 64 elements apart whatever width is passed to Do, so two rows need 128 elements
        // and the second begins at 64.
        std::uint8_t in[128], out[128] = {};
        std::fill(std::begin(in), std::end(in), c.input);
        op->Do(out, in, Tavno::Detail::SizeT<int>(8, 2), c.tile);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(out[x], c.row0[x]) << "seed " << c.seed << " row 0 column " << x;
            EXPECT_EQ(out[64 + x], c.row1[x]) << "seed " << c.seed << " row 1 column " << x;
        }
    }
}

TEST(Dissolve, level_scales_and_clamps_the_coefficient)
{
    struct Case {
        float coeff;
        int level8;
        int level16;
        float levelF;
    };
    // The level takes the scale of the input type, the second template number: 0.5 is 127.5,
    // rounded to 128, at 8 bits and 32768 at 16. Values outside 0 to 1 are clamped in the level,
    // while masterCoeff keeps them.
    const Case cases[] = {{0.5f, 128, 32768, 0.5f}, {-1.0f, 0, 0, 0.0f}, {2.0f, 255, 65535, 1.0f}};
    for (const Case& c : cases) {
        auto a = GetDataProcessing_alpha_dissolve(-1, -1, 0);
        auto b = GetDataProcessing_alpha_dissolve(-1, -2, 0);
        auto f = GetDataProcessing_alpha_dissolve(-1, -3, 0);
        a->SetMasterCoeff(c.coeff);
        b->SetMasterCoeff(c.coeff);
        f->SetMasterCoeff(c.coeff);
        EXPECT_EQ((static_cast<DataProcessing_alpha_dissolve<-1, -1>*>(a.get())->level), c.level8);
        EXPECT_EQ((static_cast<DataProcessing_alpha_dissolve<-1, -2>*>(b.get())->level), c.level16);
        EXPECT_EQ((static_cast<DataProcessing_alpha_dissolve<-1, -3>*>(f.get())->level), c.levelF);
        EXPECT_EQ(a->masterCoeff, c.coeff);
    }
}

TEST(Dissolve, hints)
{
    auto op = GetDataProcessing_alpha_dissolve(-2, -1, 0);
    const std::uint8_t zero = 0, full = 255, some = 99;
    EXPECT_TRUE(op->ForceMonotoneHint()); // coefficient 0
    // With coefficient 0 the result is zero even for a varying input, so the hint must be asked
    // for although nothing is uniform. A zero input still answers 1, since converting it gives the
    // same zero.
    EXPECT_EQ(op->MonotoneHint(nullptr), -1);
    EXPECT_EQ(op->MonotoneHint(&some), -1);
    EXPECT_EQ(op->MonotoneHint(&zero), 1);
    op->SetMasterCoeff(1.0f);
    EXPECT_FALSE(op->ForceMonotoneHint());
    EXPECT_EQ(op->MonotoneHint(nullptr), 0);
    EXPECT_EQ(op->MonotoneHint(&full), 1);
    // A uniform input does not make a uniform result: 99 passes some thresholds and misses others,
    // so the answer is 0 and not -1. Full alpha passes them all only at full coefficient; at 0.9
    // it needs the pattern again.
    EXPECT_EQ(op->MonotoneHint(&some), 0);
    op->SetMasterCoeff(0.9f);
    EXPECT_EQ(op->MonotoneHint(&full), 0);
}

TEST(Dissolve, zero_coefficient_fills_every_piece_with_zero_and_full_tiles_copy_converted)
{
    std::vector<std::uint8_t> f;
    DataChannel in = patchyChannel<std::uint8_t>(128, 128, -1, 5, f);
    const std::uint8_t full = 255;
    in.fillRect(Rect{0, 0, 64, 64}, &full);
    DataChannel out(Size(128, 128), -2);
    // A nonzero start value, so the run with coefficient 0 passes only if it really writes its
    // zeros.
    const std::uint16_t junk = 1234;
    out.fillRect(out.rect(), &junk);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();

    auto off = GetDataProcessing_alpha_dissolve(-2, -1, 0);
    DataProcessing(*off, res, DataProcessingArgument{&in, {0, 0}});
    EXPECT_EQ(readAll<std::uint16_t>(out), std::vector<std::uint16_t>(128 * 128, 0));

    auto on = GetDataProcessing_alpha_dissolve(-2, -1, 0);
    on->SetMasterCoeff(1.0f);
    DataProcessing(*on, res, DataProcessingArgument{&in, {0, 0}});
    // Tile 0 of the input is uniformly 255, so the hint answers 1 and the tile is copied as 65535,
    // still uniform.
    EXPECT_TRUE(out.isTileMonotone(0));
    std::uint16_t v = 0;
    out.getTileMonotoneValue(0, &v);
    EXPECT_EQ(v, 65535);
    // Elsewhere every element is on or off.
    for (std::uint16_t e : readAll<std::uint16_t>(out))
        ASSERT_TRUE(e == 0 || e == 65535);
}

TEST(Dissolve, full_width_pieces_use_the_long_row_pattern)
{
    // A full-width piece comes as one row of 64 h elements: element (c, r) uses x = 64 r + c,
    // y = 1. Driving a 64 x 2 region must equal Do on size (128, 1).
    DataChannel in(Size(64, 2), -1);
    // The values rise from 60 to 187, or 15420 to 48059 at 16 bits, so the input is not uniform
    // and the pattern loop has to run.
    std::vector<std::uint8_t> v(128);
    for (int i = 0; i < 128; ++i)
        v[std::size_t(i)] = std::uint8_t(60 + i);
    writeAll(in, v);
    DataChannel out(Size(64, 2), -1);
    auto op = GetDataProcessing_alpha_dissolve(-1, -1, 3);
    op->SetMasterCoeff(1.0f);
    DataProcessingResult res;
    res.channel = &out;
    res.region = out.rect();
    DataProcessing(*op, res, DataProcessingArgument{&in, {0, 0}});
    std::uint8_t want[128];
    // The last argument is the tile index. With a nonzero seed it changes the pattern, so it must
    // name tile 0, which holds the driven region.
    op->Do(want, v.data(), Tavno::Detail::SizeT<int>(128, 1), 0);
    const std::vector<std::uint8_t> got = readAll<std::uint8_t>(out);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(got[std::size_t(i)], want[i]) << i;
    // The long-row pattern is not that of two rows of 64.
    std::uint8_t rows[128];
    // As two rows, the first has y = 2 and the second starts again at x = 0 instead of 64, so the
    // same input meets other thresholds.
    op->Do(rows, v.data(), Tavno::Detail::SizeT<int>(64, 2), 0);
    EXPECT_NE(std::vector<std::uint8_t>(rows, rows + 128), got);
}

} // namespace
