// The blend kernel's contract on a piece, in every mode: extent, long rows, in place, tile number,
// weights and non-finite inputs.
#include "BlendTestSupport.h"

#include "../ChannelFixtures.h"
#include "../OpHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

using namespace BlendTest;
using namespace Tavno::DataStorage;
using ProcessingTest::Size;

namespace {

// Calls the kernel directly, without the driver, on 64 x 64 pieces of seeded random values.
// Expected results come mostly from a second run of the same mode: a full tile serves as reference
// for a narrow piece, a single long row and a run in place. The last test instead takes the float
// result and derives from it what the integer results must be.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- the kernel on a piece ------------------------------------------------------------------

// A tile-sized buffer of random stored values for the code.
Buffer randomTile(int code, std::mt19937& rng, bool alpha)
{
    Buffer b(code, 4096);
    for (std::size_t i = 0; i < b.count(); ++i) {
        if (code == -3)
            b.set(i, double((rng() % 1001) / 1000.0f));
        else
            b.set(i, double(rng() % (code == -1 ? 256u : 65536u)));
        // Both alphas of a piece get their zeros at the same indices, so every seventh element has
        // no coverage at all, the case where the combined alpha is 0.
        if (alpha && i % 7 == 0)
            b.set(i, 0);
    }
    return b;
}

struct Piece {
    Buffer cb, ab, cs, as;
};

Piece randomPiece(int cb, int cs, int as, unsigned seed)
{
    std::mt19937 rng(seed);
    // Braced initialisation evaluates left to right, so the buffers draw from rng in a fixed order
    // and a seed gives the same piece each time.
    return {randomTile(cb, rng, false), randomTile(cb, rng, true), randomTile(cs, rng, false),
            randomTile(as, rng, true)};
}

TEST(BlendKernel, an_empty_size_writes_nothing_and_a_narrow_piece_only_its_columns)
{
    for (Mode m : kModes)
        for (int r : kCodes)
            for (int w : {-1, -2, -3}) {
                const Piece p = randomPiece(w, -1, -1, 11);
                OpPtr op = makeOp(m, r, w, -1, -1, true, 0.7f);
                Buffer filler(r, 4096);
                for (std::size_t i = 0; i < filler.count(); ++i)
                    filler.set(i, r == -3 ? 0.25 : 9);
                for (auto [width, height] : {std::pair{0, 3}, {3, 0}, {-1, 5}, {5, -1}, {0, 0}}) {
                    Buffer out = filler;
                    runDo(*op, out, p.cb, p.ab, p.cs, p.as, width, height);
                    EXPECT_EQ(out.bytes(), filler.bytes()) << modeName(m) << " " << width << " x " << height;
                }
                Buffer narrow = filler;
                runDo(*op, narrow, p.cb, p.ab, p.cs, p.as, 3, 5);
                Buffer whole(r, 4096);
                runDo(*op, whole, p.cb, p.ab, p.cs, p.as, 64, 64);
                for (std::size_t i = 0; i < 4096; ++i) {
                    // The tile keeps its stride of 64 for a narrow piece. Index 66 is row 1,
                    // column 2 and must be computed; index 67 is column 3 and must keep the
                    // filler.
                    const bool inside = i % 64 < 3 && i / 64 < 5;
                    const double want = inside ? whole.get(i) : filler.get(i);
                    // NaN does not equal itself, so a pair of NaNs has to be accepted explicitly.
                    ASSERT_TRUE(narrow.get(i) == want || (std::isnan(want) && std::isnan(narrow.get(i))))
                        << modeName(m) << " element " << i;
                }
            }
}

TEST(BlendKernel, a_long_row_a_tile_of_rows_in_place_and_any_tile_number_agree)
{
    for (Mode m : kModes)
        for (int cb : kCodes)
            for (int cs : kCodes)
                for (bool inverted : {false, true}) {
                    const Piece p = randomPiece(cb, cs, -1, 12);
                    OpPtr op = makeOp(m, cb, cb, cs, -1, inverted, 0.6f);
                    Buffer rows(cb, 4096), line(cb, 4096);
                    runDo(*op, rows, p.cb, p.ab, p.cs, p.as, 64, 64);
                    // The 64 rows lie back to back in the buffer, so one row of 4096 covers the
                    // same elements. The tile number is arbitrary and must not affect the result.
                    op->Do(line.data(), p.cb.data(), p.ab.data(), p.cs.data(), p.as.data(), Size(4096, 1), 12345);
                    EXPECT_EQ(line.bytes(), rows.bytes()) << modeName(m);
                    // The result over the base colour itself, as the layer combiner runs it.
                    Buffer inPlace = p.cb;
                    // Working in place relies on the result having the base colour's type, so each
                    // element written covers exactly the one read.
                    runDo(*op, inPlace, inPlace, p.ab, p.cs, p.as, 64, 64);
                    EXPECT_EQ(inPlace.bytes(), rows.bytes()) << modeName(m);
                }
}

TEST(BlendKernel, a_weight_one_step_below_full_is_not_taken_for_full)
{
    for (Mode m : kModes)
        for (int w : kCodes) {
            const Piece p = randomPiece(w, w, w, 13);
            OpPtr full = makeOp(m, w, w, w, w, false, 1.0f);
            // The largest strength under full on each scale: 254 of 255, 65534 of 65535, and the
            // float just below 1. A kernel with a shortcut for full strength must not round these
            // up into it.
            OpPtr below = makeOp(m, w, w, w, w, false, w == -1 ? 254.0f / 255.0f : w == -2 ? 65534.0f / 65535.0f
                                                                                           : std::nextafter(1.0f, 0.0f));
            Buffer a(w, 4096), b(w, 4096);
            runDo(*full, a, p.cb, p.ab, p.cs, p.as, 64, 64);
            runDo(*below, b, p.cb, p.ab, p.cs, p.as, 64, 64);
            EXPECT_NE(a.bytes(), b.bytes()) << modeName(m) << " " << w;
        }
}

TEST(BlendKernel, non_finite_colours_and_alphas_never_wrap_integer_results)
{
    // Whatever reaches the result conversion, an integer result is the float result clamped:
    // NaN to 0, beyond either end to the end.
    const double specials[] = {kNaN, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               1.5, -0.5, 3.0e38};
    for (Mode m : kModes)
        for (int at = 0; at < 4; ++at) {
                Piece p = randomPiece(-3, -3, -3, 14);
                // Only one of the four inputs gets the special values in each round; the other
                // three keep ordinary values, so a failure points to the input named by at.
                for (std::size_t i = 0; i < 4096; ++i)
                    (at == 0 ? p.cb : at == 1 ? p.ab : at == 2 ? p.cs : p.as).set(i, specials[i % 6]);
                // The three operations differ only in result type and all compute in float, so any
                // difference between their results comes from the final conversion.
                OpPtr f = makeOp(m, -3, -3, -3, -3, false, 1.0f);
                OpPtr e = makeOp(m, -1, -3, -3, -3, false, 1.0f);
                OpPtr s = makeOp(m, -2, -3, -3, -3, false, 1.0f);
                Buffer rf(-3, 4096), r8(-1, 4096), r16(-2, 4096);
                runDo(*f, rf, p.cb, p.ab, p.cs, p.as, 4096, 1);
                runDo(*e, r8, p.cb, p.ab, p.cs, p.as, 4096, 1);
                runDo(*s, r16, p.cb, p.ab, p.cs, p.as, 4096, 1);
                for (std::size_t i = 0; i < 4096; ++i) {
                    const float v = rf.getFloat(i);
                    auto clamped = [&](float full) {
                        const float z = v * full + 0.5f;
                        // The negated comparison sends NaN to 0 along with negatives. Both range
                        // tests come before the cast, since converting an out-of-range float to an
                        // integer is undefined. With full at 255, 0.5 gives 128, 1.5 gives 255 and
                        // -0.5 gives 0.
                        return !(z > 0.0f) ? 0.0 : z < full ? double(std::int32_t(z)) : double(full);
                    };
                    ASSERT_EQ(r8.get(i), clamped(255.0f)) << modeName(m) << " input " << at << " element " << i;
                    ASSERT_EQ(r16.get(i), clamped(65535.0f)) << modeName(m) << " input " << at << " element " << i;
                }
            }
}

} // namespace
