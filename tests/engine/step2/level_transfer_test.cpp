// Halving of the image, tags and problem onto the coarse grid, and the bilinear carry-back of
// the coarse alpha, against flat-array references of the block rules.
#include "Step2TestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include "engine/step2/LevelTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Step2Test;
using Tavno::DataStorage::ChannelSet;

namespace {

// The fine block of coarse pixel (cx, cy): centre (2cx + 1, 2cy + 1), then up, left, right,
// down, up-left, up-right, down-left, down-right, with their binomial weights (sixteenths).
const int kBx[9] = {0, 0, -1, 1, 0, -1, 1, -1, 1};
const int kBy[9] = {0, -1, 0, 0, 1, -1, -1, 1, 1};
const int kBw[9] = {4, 2, 2, 2, 2, 1, 1, 1, 1};

// Image rule: missing neighbours repeat the centre. Values are small integers here, so every
// order of summation gives the same float.
Grid<float> referenceValues(const Grid<float>& g)
{
    Grid<float> out(g.width / 2, g.height / 2);
    for (int cy = 0; cy < out.height; ++cy)
        for (int cx = 0; cx < out.width; ++cx) {
            const int x = 2 * cx + 1, y = 2 * cy + 1;
            double s = 0.0;
            for (int k = 0; k < 9; ++k) {
                const int px = x + kBx[k], py = y + kBy[k];
                s += kBw[k] * double(g.inside(px, py) ? g(px, py) : g(x, y));
            }
            out(cx, cy) = float(s / 16.0);
        }
    return out;
}

// Problem rule: weighted mean of the known present pixels, else of the unknown ones.
Grid<float> referenceProblem(const Grid<float>& p, const Grid<std::uint8_t>& t)
{
    Grid<float> out(p.width / 2, p.height / 2);
    for (int cy = 0; cy < out.height; ++cy)
        for (int cx = 0; cx < out.width; ++cx) {
            const int x = 2 * cx + 1, y = 2 * cy + 1;
            double s[2] = {0, 0}, w[2] = {0, 0};
            for (int k = 0; k < 9; ++k) {
                const int px = x + kBx[k], py = y + kBy[k];
                if (!p.inside(px, py))
                    continue;
                const int cls = t(px, py) ? 1 : 0;
                s[cls] += kBw[k] * double(p(px, py));
                w[cls] += kBw[k];
            }
            out(cx, cy) = float(w[0] > 0 ? s[0] / w[0] : s[1] / w[1]);
        }
    return out;
}

Grid<std::uint8_t> referenceTags(const Grid<std::uint8_t>& t)
{
    Grid<std::uint8_t> out(t.width / 2, t.height / 2);
    for (int cy = 0; cy < out.height; ++cy)
        for (int cx = 0; cx < out.width; ++cx) {
            std::uint8_t r = 0xFF;
            for (int k = 0; k < 9; ++k) {
                const int px = 2 * cx + 1 + kBx[k], py = 2 * cy + 1 + kBy[k];
                if (t.inside(px, py))
                    r &= t(px, py);
            }
            out(cx, cy) = r;
        }
    return out;
}

// Bilinear carry-back from the coarse centres, written into the unknown fine pixels only.
Grid<float> referenceProlongation(Grid<float> fine, const Grid<std::uint8_t>& tags, const Grid<float>& q)
{
    for (int y = 0; y < fine.height; ++y)
        for (int x = 0; x < fine.width; ++x) {
            if (!tags(x, y))
                continue;
            // Fine pixel (x, y) lies between the coarse centres whose fine positions
            // (2a + 1, 2b + 1) are nearest: the present ones among them are averaged.
            const int ax[2] = {(x - 1) >> 1, x >> 1};
            const int ay[2] = {(y - 1) >> 1, y >> 1};
            double s = 0.0;
            int n = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    if ((x & 1) && i == 0)
                        continue; // on a centre column: one column only
                    if ((y & 1) && j == 0)
                        continue;
                    if (q.inside(ax[i], ay[j])) {
                        s += q(ax[i], ay[j]);
                        ++n;
                    }
                }
            if (n)
                fine(x, y) = float(s / n);
            else if (!(x & 1) && !(y & 1))
                fine(x, y) = 0.0f;
        }
    return fine;
}

Grid<float> integerGrid(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Grid<float> g(w, h);
    for (float& v : g.v)
        v = float(rng() % 64);
    return g;
}

Grid<std::uint8_t> tagGrid(int w, int h, unsigned seed, int unknownPercent)
{
    std::mt19937 rng(seed);
    Grid<std::uint8_t> g(w, h);
    for (std::uint8_t& v : g.v)
        v = int(rng() % 100) < unknownPercent ? 1 : 0;
    return g;
}

// Sizes that exercise the edges: even and odd widths, height 2, height 64n + 2, tile
// crossings in both directions, degenerate sides.
const SizeT<int> kSizes[] = {{10, 7}, {9, 12}, {12, 2}, {9, 130}, {130, 66}, {129, 131}, {257, 3}, {1, 9}, {64, 64}};

TEST(LevelTransfer, image_channels_are_binomially_halved_and_alpha_is_left_alone)
{
    for (const SizeT<int>& s : kSizes) {
        const Grid<float> l = integerGrid(s.width, s.height, 1u + unsigned(s.width));
        const Grid<float> u = integerGrid(s.width, s.height, 7u + unsigned(s.height));
        const Grid<float> alpha = integerGrid(s.width, s.height, 99u);
        PixelPlane src(ChannelSet(3, Tavno::DataStorage::L, Tavno::DataStorage::Alpha, Tavno::DataStorage::UserType2),
                       Tavno::DataStorage::CT_Float, s);
        setData(*src.channelReadWrite(Tavno::DataStorage::L), src.rect(), l.v.data(), unsigned(s.width) * 4u);
        setData(*src.channelReadWrite(Tavno::DataStorage::UserType2), src.rect(), u.v.data(), unsigned(s.width) * 4u);
        setData(*src.channelReadWrite(Tavno::DataStorage::Alpha), src.rect(), alpha.v.data(), unsigned(s.width) * 4u);
        PixelPlane dst(labSet(), Tavno::DataStorage::CT_Float, SizeT<int>{3, 3});

        Tavno::DataStorage::coarsenPyramidLevel(dst, src);

        ASSERT_EQ(dst.size(), (SizeT<int>{s.width / 2, s.height / 2})) << s.width << "x" << s.height;
        EXPECT_EQ(dst.channelSet(7), src.channelSet(7));
        EXPECT_EQ(dst.dataType(), Tavno::DataStorage::CT_Float);
        const Grid<float> gl = readChannel<float>(*dst.channelReadOnly(Tavno::DataStorage::L));
        const Grid<float> gu = readChannel<float>(*dst.channelReadOnly(Tavno::DataStorage::UserType2));
        const Grid<float> ga = readChannel<float>(*dst.channelReadOnly(Tavno::DataStorage::Alpha));
        EXPECT_EQ(gl.v, referenceValues(l).v) << s.width << "x" << s.height;
        EXPECT_EQ(gu.v, referenceValues(u).v) << s.width << "x" << s.height;
        for (float v : ga.v)
            ASSERT_EQ(v, 0.0f);
    }
}

TEST(LevelTransfer, tags_and_problem_follow_the_block_rules)
{
    for (const SizeT<int>& s : kSizes) {
        for (int percent : {0, 60, 95, 100}) {
            const Grid<std::uint8_t> t = tagGrid(s.width, s.height, 3u * unsigned(s.width) + unsigned(percent), percent);
            const Grid<float> p = integerGrid(s.width, s.height, 5u + unsigned(percent));
            const DataChannel tags = makeChannel(t);
            const DataChannel problem = makeChannel(p);
            DataChannel coarseTags, coarseProblem;
            MattecoreStep2::TileRestrictTags(coarseTags, tags);
            MattecoreStep2::TileRestrictProblem(coarseProblem, problem, tags);
            ASSERT_EQ(coarseTags.size(), (SizeT<int>{s.width / 2, s.height / 2}));
            ASSERT_EQ(coarseTags.type(), Tavno::DataStorage::CT_UInt8);
            ASSERT_EQ(coarseProblem.type(), Tavno::DataStorage::CT_Float);
            EXPECT_EQ(readChannel<std::uint8_t>(coarseTags).v, referenceTags(t).v)
                << s.width << "x" << s.height << " " << percent;
            const Grid<float> got = readChannel<float>(coarseProblem);
            const Grid<float> want = referenceProblem(p, t);
            ASSERT_EQ(got.v.size(), want.v.size());
            for (std::size_t i = 0; i < got.v.size(); ++i)
                ASSERT_NEAR(got.v[i], want.v[i], 1e-5f * (1.0f + std::fabs(want.v[i])))
                    << s.width << "x" << s.height << " " << percent << " at " << i;
        }
    }
}

TEST(LevelTransfer, one_known_pixel_decides_its_block)
{
    // 3 x 3: one known pixel of alpha 1, eight unknown with estimate 0.
    for (int k = 0; k < 9; ++k) {
        Grid<std::uint8_t> t(3, 3, 1);
        Grid<float> p(3, 3, 0.0f);
        t.v[std::size_t(k)] = 0;
        p.v[std::size_t(k)] = 1.0f;
        DataChannel tags = makeChannel(t), problem = makeChannel(p), ct, cp;
        MattecoreStep2::TileRestrictTags(ct, tags);
        MattecoreStep2::TileRestrictProblem(cp, problem, tags);
        EXPECT_EQ(readChannel<std::uint8_t>(ct)(0, 0), 0) << k;
        EXPECT_EQ(readChannel<float>(cp)(0, 0), 1.0f) << k;
    }
    // Nine unknown pixels with estimates 0: unknown, 0.
    const Grid<std::uint8_t> t(3, 3, 1);
    const Grid<float> p(3, 3, 0.0f);
    DataChannel tags = makeChannel(t), problem = makeChannel(p), ct, cp;
    MattecoreStep2::TileRestrictTags(ct, tags);
    MattecoreStep2::TileRestrictProblem(cp, problem, tags);
    EXPECT_EQ(readChannel<std::uint8_t>(ct)(0, 0), 1);
    EXPECT_EQ(readChannel<float>(cp)(0, 0), 0.0f);
}

// The halvings in float, in the order the rules add: edges up, left, right, down; corners
// up-left, up-right, down-left, down-right; the problem's terms centre first, then edges and
// corners in that order. On values whose sums round differently in another order.
Grid<float> floatValues(const Grid<float>& g)
{
    Grid<float> out(g.width / 2, g.height / 2);
    for (int cy = 0; cy < out.height; ++cy)
        for (int cx = 0; cx < out.width; ++cx) {
            const int x = 2 * cx + 1, y = 2 * cy + 1;
            float v[9];
            for (int k = 0; k < 9; ++k) {
                const int px = x + kBx[k], py = y + kBy[k];
                v[k] = g.inside(px, py) ? g(px, py) : g(x, y);
            }
            const float edges = ((v[1] + v[2]) + v[3]) + v[4];
            const float corners = ((v[5] + v[6]) + v[7]) + v[8];
            out(cx, cy) = (4.0f * v[0] + 2.0f * edges + corners) / 16.0f;
        }
    return out;
}

Grid<float> floatProblem(const Grid<float>& p, const Grid<std::uint8_t>& t)
{
    Grid<float> out(p.width / 2, p.height / 2);
    for (int cy = 0; cy < out.height; ++cy)
        for (int cx = 0; cx < out.width; ++cx) {
            const int x = 2 * cx + 1, y = 2 * cy + 1;
            float s[2] = {0.0f, 0.0f}, w[2] = {0.0f, 0.0f};
            for (int k = 0; k < 9; ++k) {
                const int px = x + kBx[k], py = y + kBy[k];
                if (!p.inside(px, py))
                    continue;
                const int cls = t(px, py) ? 1 : 0;
                w[cls] += float(kBw[k]) / 16.0f;
                s[cls] += float(kBw[k]) / 16.0f * p(px, py);
            }
            out(cx, cy) = w[0] > 0.0f ? s[0] / w[0] : s[1] / w[1];
        }
    return out;
}

Grid<float> noiseGrid(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    Grid<float> g(w, h);
    for (float& v : g.v)
        v = u(rng) * std::exp2(float(int(rng() % 9)) - 4.0f);
    return g;
}

// The image of values halved and the problem of values under tags t restricted, each checked
// against the rules' float sums bit for bit; `at` names the case in a failure.
void expectHalvingsAsTheRules(const Grid<float>& values, const Grid<std::uint8_t>& t, const std::string& at)
{
    const SizeT<int> s{values.width, values.height};
    PixelPlane src(ChannelSet(1, Tavno::DataStorage::L), Tavno::DataStorage::CT_Float, s);
    setData(*src.channelReadWrite(Tavno::DataStorage::L), src.rect(), values.v.data(), unsigned(s.width) * 4u);
    PixelPlane dst;
    Tavno::DataStorage::coarsenPyramidLevel(dst, src);
    const Grid<float> halved = readChannel<float>(*dst.channelReadOnly(Tavno::DataStorage::L));
    const Grid<float> wantValues = floatValues(values);
    ASSERT_EQ(halved.v.size(), wantValues.v.size()) << at;
    for (std::size_t i = 0; i < halved.v.size(); ++i)
        ASSERT_EQ(halved.v[i], wantValues.v[i]) << at << " at " << i;

    DataChannel coarse;
    MattecoreStep2::TileRestrictProblem(coarse, makeChannel(values), makeChannel(t));
    const Grid<float> problem = readChannel<float>(coarse);
    const Grid<float> wantProblem = floatProblem(values, t);
    for (std::size_t i = 0; i < problem.v.size(); ++i)
        ASSERT_EQ(problem.v[i], wantProblem.v[i]) << at << " at " << i;
}

TEST(LevelTransfer, halvings_round_as_the_rules_add_on_any_thread_count)
{
    const SizeT<int> sizes[] = {{10, 7}, {129, 131}, {257, 3}, {300, 200}, {3, 258}};
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        for (const SizeT<int>& s : sizes) {
            const Grid<float> values = noiseGrid(s.width, s.height, 31u + unsigned(s.width));
            const Grid<std::uint8_t> t = tagGrid(s.width, s.height, 37u + unsigned(s.height), 50);
            ASSERT_NO_FATAL_FAILURE(expectHalvingsAsTheRules(
                values, t, std::to_string(s.width) + "x" + std::to_string(s.height) + ", " +
                               std::to_string(threads) + " threads"));
        }
    }
}

TEST(LevelTransfer, a_cancelled_halving_stops_at_the_tile_it_is_in)
{
    // 640 x 64 fine: ten fine tiles, five half-size ones of two steps each. On one thread a
    // cancel at the third step ends the run after the second half-size tile.
    Tavno::Tasks::ScopedThreadCount one(1);
    FakeThread thread;
    RunningThread bind(&thread);
    thread.progress.cancelAt = 3;
    DataChannel out;
    MattecoreStep2::TileRestrictTags(out, makeChannel(Grid<std::uint8_t>(640, 64, 1)));
    EXPECT_EQ(thread.progress.steps, 4);
    const Grid<std::uint8_t> tags = readChannel<std::uint8_t>(out);
    EXPECT_EQ(tags(0, 0), 1);
    EXPECT_EQ(tags(127, 31), 1);
    EXPECT_EQ(tags(128, 0), 0); // never written
}

TEST(LevelTransfer, prolongation_interpolates_between_coarse_centres)
{
    for (const SizeT<int>& s : kSizes) {
        const Grid<std::uint8_t> t = tagGrid(s.width, s.height, 11u + unsigned(s.height), 70);
        Grid<float> fine = integerGrid(s.width, s.height, 13u);
        for (float& v : fine.v)
            v = -v; // known pixels keep these, unknown ones are overwritten or kept
        const Grid<float> q = integerGrid(s.width / 2, s.height / 2, 17u + unsigned(s.width));
        DataChannel fineChannel = makeChannel(fine);
        const DataChannel tags = makeChannel(t), coarse = makeChannel(q);
        MattecoreStep2::TileProlongateProblem(fineChannel, tags, coarse);
        const Grid<float> got = readChannel<float>(fineChannel);
        const Grid<float> want = referenceProlongation(fine, t, q);
        for (std::size_t i = 0; i < got.v.size(); ++i)
            ASSERT_FLOAT_EQ(got.v[i], want.v[i]) << s.width << "x" << s.height << " at " << i;
    }
}

TEST(LevelTransfer, prolongation_at_the_origin_takes_the_first_coarse_value)
{
    Grid<float> q(2, 2);
    q(0, 0) = 0.75f;
    q(1, 0) = 0.1f;
    q(0, 1) = 0.2f;
    q(1, 1) = 0.3f;
    const Grid<std::uint8_t> t(4, 4, 1);
    DataChannel fine = makeChannel(Grid<float>(4, 4, 0.5f));
    MattecoreStep2::TileProlongateProblem(fine, makeChannel(t), makeChannel(q));
    const Grid<float> out = readChannel<float>(fine);
    EXPECT_EQ(out(0, 0), 0.75f);
    EXPECT_EQ(out(1, 1), 0.75f);                   // a centre
    EXPECT_FLOAT_EQ(out(2, 2), (0.75f + 0.1f + 0.2f + 0.3f) / 4.0f);
}

TEST(LevelTransfer, prolongation_leaves_all_known_tiles_untouched)
{
    // 128 x 64: the left tile is all known, the right one all unknown.
    Grid<std::uint8_t> t(128, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            t(x, y) = 1;
    Grid<float> fine(128, 64, 0.0f);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            fine(x, y) = std::nanf(""); // even a NaN stays
    DataChannel fineChannel = makeChannel(fine);
    const DataChannel before(fineChannel);
    MattecoreStep2::TileProlongateProblem(fineChannel, makeChannel(t), makeChannel(Grid<float>(64, 32, 0.5f)));
    // The known tile is still the very tile it shared before: never opened for writing.
    EXPECT_EQ(fineChannel.pointer_by_number(0), before.pointer_by_number(0));
    const Grid<float> out = readChannel<float>(fineChannel);
    EXPECT_TRUE(std::isnan(out(10, 10)));
    EXPECT_EQ(out(100, 10), 0.5f);
}

TEST(LevelTransfer, steps_one_per_visited_tile_and_stop_when_cancelled)
{
    // 130 x 70 fine: six tiles, each with an odd column and row. 65 x 70: the column of tile 1
    // is x = 64 only, so it is passed over without a step.
    FakeThread thread;
    RunningThread bind(&thread);
    DataChannel tags = makeChannel(tagGrid(130, 70, 1, 50)), out;
    MattecoreStep2::TileRestrictTags(out, tags);
    EXPECT_EQ(thread.progress.steps, 6);
    thread.progress.steps = 0;
    DataChannel narrow = makeChannel(tagGrid(65, 70, 2, 50));
    MattecoreStep2::TileRestrictTags(out, narrow);
    EXPECT_EQ(thread.progress.steps, 2);
    // The prolongation steps over every fine tile, skipped or not.
    thread.progress.steps = 0;
    DataChannel fine = makeChannel(Grid<float>(130, 70, 0.0f));
    DataChannel coarse = makeChannel(Grid<float>(65, 35, 1.0f));
    MattecoreStep2::TileProlongateProblem(fine, makeChannel(Grid<std::uint8_t>(130, 70, 0)), coarse);
    EXPECT_EQ(thread.progress.steps, 6);

    // Cancelled at the second tile: on one thread (tiles in order) the traversal stops after it.
    {
        Tavno::Tasks::ScopedThreadCount one(1);
        thread.progress.steps = 0;
        thread.progress.cancelAt = 2;
        const Grid<std::uint8_t> allUnknown(130, 70, 1);
        MattecoreStep2::TileProlongateProblem(fine, makeChannel(allUnknown), coarse);
        EXPECT_EQ(thread.progress.steps, 2);
        const Grid<float> written = readChannel<float>(fine);
        EXPECT_EQ(written(5, 5), 1.0f);    // tile 0
        EXPECT_EQ(written(70, 5), 1.0f);   // tile 1
        EXPECT_EQ(written(129, 5), 0.0f);  // tile 2, never reached
        EXPECT_EQ(written(5, 66), 0.0f);
    }
}

TEST(LevelTransfer, a_cancel_on_many_threads_leaves_every_tile_written_or_untouched)
{
    // 40 x 30 tiles; cancelled at the third step. Each worker finishes the tile it is in: every
    // fine tile then holds the interpolated 1.0 everywhere or its old 0.0 everywhere, and one
    // step was counted per written tile. The cancel comes with the caller's steps; on a busy
    // machine the other threads may write every tile first, so the run is repeated until one
    // leaves a tile untouched.
    Tavno::Tasks::ScopedThreadCount many(16);
    const DataChannel coarse = makeChannel(Grid<float>(1280, 960, 1.0f));
    const DataChannel tags = makeChannel(Grid<std::uint8_t>(2560, 1920, 1));
    int tilesWritten = 40 * 30;
    for (int attempt = 0; attempt < 8 && tilesWritten == 40 * 30; ++attempt) {
        FakeThread thread;
        RunningThread bind(&thread);
        thread.progress.cancelAt = 3;
        DataChannel fine = makeChannel(Grid<float>(2560, 1920, 0.0f));
        MattecoreStep2::TileProlongateProblem(fine, tags, coarse);
        const Grid<float> written = readChannel<float>(fine);
        tilesWritten = 0;
        for (int ty = 0; ty < 30; ++ty)
            for (int tx = 0; tx < 40; ++tx) {
                const float first = written(tx * 64, ty * 64);
                for (int y = ty * 64; y < ty * 64 + 64; ++y)
                    for (int x = tx * 64; x < tx * 64 + 64; ++x)
                        ASSERT_EQ(written(x, y), first) << x << "," << y;
                tilesWritten += first == 1.0f;
            }
        EXPECT_EQ(thread.progress.steps, tilesWritten);
        EXPECT_GE(tilesWritten, 3);
    }
    EXPECT_LT(tilesWritten, 40 * 30);
}


// A grid of 64 x 64 fine tiles each of one value: noise values that round, the same value in
// some neighbouring tiles (so a block may lie in uniform tiles of one value or of two) and tags
// per tile with a few mixed tiles.
Grid<float> tileValues(int w, int h, unsigned seed)
{
    const Grid<float> noise = noiseGrid(4, 4, seed);
    Grid<float> g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g(x, y) = noise.v[std::size_t(((y / 64) % 2) * 4 + (x / 128 + y / 128) % 4)];
    return g;
}

Grid<std::uint8_t> tileTags(int w, int h)
{
    Grid<std::uint8_t> g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int tile = (y / 64) * 7 + x / 64;
            g(x, y) = tile % 5 == 4 ? std::uint8_t((x * 7 + y) % 3 == 0) : std::uint8_t(tile % 3 == 0);
        }
    return g;
}

TEST(LevelTransfer, uniform_tiles_halve_as_their_pixels_do)
{
    // Right and lower edges inside uniform tiles, with and without a missing neighbour.
    const SizeT<int> sizes[] = {{256, 192}, {257, 193}, {300, 130}, {128, 64}, {129, 258}};
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        for (const SizeT<int>& s : sizes) {
            const std::string at = std::to_string(s.width) + "x" + std::to_string(s.height) + ", " +
                                   std::to_string(threads) + " threads";
            const Grid<float> values = tileValues(s.width, s.height, 41u + unsigned(s.width));
            const Grid<std::uint8_t> t = tileTags(s.width, s.height);
            ASSERT_NO_FATAL_FAILURE(expectHalvingsAsTheRules(values, t, at));

            DataChannel coarseTags;
            MattecoreStep2::TileRestrictTags(coarseTags, makeChannel(t));
            EXPECT_EQ(readChannel<std::uint8_t>(coarseTags).v, referenceTags(t).v) << at;
        }
    }
}

TEST(LevelTransfer, the_coarse_image_near_unknown_tiles_is_that_of_the_whole_halving)
{
    // Unknown pixels in a few scattered spots, single ones among them: every coarse tile that
    // holds or touches an unknown coarse pixel is halved as the whole plane is.
    const SizeT<int> s{1000, 700};
    Grid<std::uint8_t> t(s.width, s.height, 0);
    const int spots[][2] = {{5, 5}, {300, 260}, {640, 130}, {995, 690}, {129, 600}, {700, 511}};
    for (const auto& spot : spots)
        for (int y = std::max(spot[1] - 4, 0); y <= std::min(spot[1] + 4, s.height - 1); ++y)
            for (int x = std::max(spot[0] - 4, 0); x <= std::min(spot[0] + 4, s.width - 1); ++x)
                t(x, y) = 1;
    t(450, 451) = 1; // alone: no coarse pixel unknown around it
    const DataChannel tags = makeChannel(t);
    const std::vector<std::uint8_t> near = Tavno::DataStorage::coarseTilesNearUnknown(tags);

    DataChannel coarseTags;
    MattecoreStep2::TileRestrictTags(coarseTags, tags);
    const Grid<std::uint8_t> ct = readChannel<std::uint8_t>(coarseTags);
    const int across = (s.width / 2 + 63) / 64, down = (s.height / 2 + 63) / 64;
    ASSERT_EQ(near.size(), std::size_t(across) * std::size_t(down));
    int marked = 0;
    for (int y = 0; y < ct.height; ++y)
        for (int x = 0; x < ct.width; ++x) {
            if (!ct(x, y))
                continue;
            for (int ty = std::max(y / 64 - 1, 0); ty <= std::min(y / 64 + 1, down - 1); ++ty)
                for (int tx = std::max(x / 64 - 1, 0); tx <= std::min(x / 64 + 1, across - 1); ++tx)
                    ASSERT_TRUE(near[std::size_t(ty * across + tx)]) << "tile " << tx << ", " << ty;
        }
    for (std::uint8_t m : near)
        marked += m;
    EXPECT_LT(marked, across * down); // far tiles are left out

    const Grid<float> values = noiseGrid(s.width, s.height, 77u);
    PixelPlane src(ChannelSet(1, Tavno::DataStorage::L), Tavno::DataStorage::CT_Float, s);
    setData(*src.channelReadWrite(Tavno::DataStorage::L), src.rect(), values.v.data(), unsigned(s.width) * 4u);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        PixelPlane part;
        Tavno::DataStorage::coarsenPyramidLevel(part, src, &near);
        const Grid<float> got = readChannel<float>(*part.channelReadOnly(Tavno::DataStorage::L));
        const Grid<float> want = floatValues(values);
        ASSERT_EQ(got.v.size(), want.v.size());
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                ASSERT_EQ(got(x, y), near[std::size_t((y / 64) * across + x / 64)] ? want(x, y) : 0.0f)
                    << x << ", " << y << ", " << threads << " threads";
    }
}

} // namespace
