// The texture's direction as evidence: on stripes crossed with the same stripes turned, the
// regions inside and outside lean to their strokes' sides and their pair is loosened; where
// both sides' strokes show the same texture, or none, nothing changes; a mirrored or transposed
// picture gives the same evidence; a region joined across the outline is split between the
// sides.
#include "Step1TestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/DirectionModels.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/OrientationEvidence.h"
#include "engine/step1/RegionEvidence.h"
#include "engine/step1/SegmentGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;

namespace {

// Square, so that the transposed picture lies in the same frame.
constexpr int W = 160, H = 160;
constexpr std::uint32_t kDark = 0x68341Au, kLight = 0xD88F39u;

enum class Outside { Turned, Same, Flat };

// A disc of horizontal stripes (8 px, the two browns) on the same stripes turned upright, the
// same stripes unturned, or a flat brown; drop strokes along the picture's edges, a keep stroke
// across the disc's middle. Transposed when asked, the strokes with it.
struct Crossed {
    Crossed(Outside outside, bool transpose = false) : img(W, H), codes(std::size_t(W) * H, 0)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int u = transpose ? y : x, v = transpose ? x : y;
                const bool in = inDisc(u, v);
                const int along = in || outside == Outside::Same ? v : u;
                std::uint32_t c = (along / 8) % 2 ? kLight : kDark;
                if (!in && outside == Outside::Flat)
                    c = kDark;
                img.set(x, y, c);
                codes[img.at(x, y)] = frameAndBarStroke(u, v, W, H);
            }
    }
    static bool inDisc(int u, int v) { return (u - W / 2) * (u - W / 2) + (v - H / 2) * (v - H / 2) < 50 * 50; }
    Rgb img;
    std::vector<std::uint8_t> codes;
};

// One region inside the disc, one outside (the map by the untransposed disc, transposed with
// the picture).
struct TwoRegions {
    TwoRegions(const Crossed& scene, bool transpose = false) : plane(makePlane(scene.img))
    {
        inside = &regions.emplace_back();
        outside = &regions.emplace_back();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Node* n = Crossed::inDisc(transpose ? y : x, transpose ? x : y) ? inside : outside;
                map(x, y) = n;
                ++n->pixelCount;
            }
        const DataChannel strokes = makeChannel(W, H, scene.codes);
        added = OrientationEvidence::add(map, plane, OrientationEvidence::decide(map, plane, strokes));
    }
    PixelPlane plane;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    Node* inside;
    Node* outside;
    bool added = false;
};

} // namespace

TEST(OrientationEvidence, the_direction_tells_a_striped_object_from_the_same_stripes_turned)
{
    const TwoRegions r{Crossed(Outside::Turned)};
    ASSERT_TRUE(r.added);
    EXPECT_GT(r.inside->evidence, 0);
    EXPECT_LT(r.outside->evidence, 0);
    EXPECT_LT(OrientationEvidence::pairFactor(*r.inside, *r.outside), 1e-3f);
    EXPECT_EQ(OrientationEvidence::pairFactor(*r.inside, *r.inside), 1.0f);
}

// Stripes that ramp between the two browns over 48 pixels change the brightness by less than
// the least step a pixel: on a picture of some megapixels, whose steps and windows are wider,
// their direction still tells the disc from its turned surroundings, as the same stripes
// narrower do on a small picture.
TEST(OrientationEvidence, wide_soft_stripes_on_a_large_picture_hold_their_direction)
{
    constexpr int S = 1600;
    constexpr double kHalfPeriod = 48.0;
    ASSERT_GE(OrientationEvidence::scaleOf(S, S), 2);
    Rgb img(S, S);
    std::vector<std::uint8_t> codes(std::size_t(S) * S, 0);
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{S, S}};
    Node* inside = &regions.emplace_back();
    Node* outside = &regions.emplace_back();
    auto mix = [](int a, int b, double t) { return std::uint32_t(std::lround(a + (b - a) * t)); };
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const bool in = (x - S / 2) * (x - S / 2) + (y - S / 2) * (y - S / 2) < 500 * 500;
            const double along = (in ? y : x) / kHalfPeriod;
            const double t = std::abs(along - 2.0 * std::floor(along / 2.0) - 1.0); // a triangle wave
            img.set(x, y,
                    mix(kDark >> 16, kLight >> 16, t) << 16 | mix((kDark >> 8) & 0xFF, (kLight >> 8) & 0xFF, t) << 8 |
                        mix(kDark & 0xFF, kLight & 0xFF, t));
            codes[img.at(x, y)] = frameAndBarStroke(x, y, S, S);
            Node* n = in ? inside : outside;
            map(x, y) = n;
            ++n->pixelCount;
        }
    // A step of the ramp over two pixels is below the least energy.
    const double step = 2.0 * ((kLight >> 16) + ((kLight >> 8) & 0xFF) + (kLight & 0xFF) - (kDark >> 16) -
                               ((kDark >> 8) & 0xFF) - (kDark & 0xFF)) / kHalfPeriod;
    ASSERT_LT(step * step, OrientationEvidence::kLeastEnergy);
    const PixelPlane plane = makePlane(img);
    const DataChannel strokes = makeChannel(S, S, codes);
    const DirectionModels decided = OrientationEvidence::decide(map, plane, strokes);
    ASSERT_TRUE(decided.apart);
    ASSERT_TRUE(OrientationEvidence::add(map, plane, decided));
    EXPECT_GT(inside->evidence, 0);
    EXPECT_LT(outside->evidence, 0);
}

TEST(OrientationEvidence, says_nothing_where_both_sides_show_the_same_texture_or_none)
{
    for (const Outside o : {Outside::Same, Outside::Flat}) {
        const TwoRegions r(Crossed{o});
        EXPECT_FALSE(r.added) << int(o);
        EXPECT_EQ(r.inside->evidence, 0) << int(o);
        EXPECT_EQ(r.outside->evidence, 0) << int(o);
    }
}

TEST(OrientationEvidence, a_transposed_picture_gives_the_same_evidence)
{
    const TwoRegions plain{Crossed(Outside::Turned)};
    const TwoRegions turned(Crossed(Outside::Turned, true), true);
    ASSERT_TRUE(plain.added);
    ASSERT_TRUE(turned.added);
    EXPECT_EQ(plain.inside->evidence, turned.inside->evidence);
    EXPECT_EQ(plain.outside->evidence, turned.outside->evidence);
}

namespace {

// One region over the whole picture, as the segmentation leaves stripes of one colour joined.
struct WholeRegion {
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map{SizeT<int>{W, H}};
    Node* all = nullptr;
    WholeRegion()
    {
        all = &regions.emplace_back();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                map(x, y) = all;
        all->pixelCount = W * H;
    }
};

} // namespace

TEST(OrientationEvidence, a_region_across_the_outline_is_split_between_the_sides)
{
    // One region over the whole picture: the stripes of one colour joined across the outline.
    const Crossed scene(Outside::Turned);
    const PixelPlane plane = makePlane(scene.img);
    WholeRegion whole;
    auto& [regions, map, all] = whole;
    const DataChannel strokes = makeChannel(W, H, scene.codes);
    ASSERT_TRUE(OrientationEvidence::split(regions, map, plane, OrientationEvidence::decide(map, plane, strokes), nullptr));
    EXPECT_GT(regions.size(), 1u);
    const Node* middle = map(W / 2, H / 2);
    const Node* corner = map(10, 10);
    EXPECT_NE(middle, corner);
    // Every piece takes its own pixels' count; no pixel deep inside shares a piece with one far
    // outside.
    std::uint64_t counted = 0;
    for (const Node& n : regions)
        counted += n.pixelCount;
    EXPECT_EQ(counted, std::uint64_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int d2 = (x - W / 2) * (x - W / 2) + (y - H / 2) * (y - H / 2);
            if (d2 < 35 * 35)
                EXPECT_NE(map(x, y), corner) << x << "," << y;
            else if (d2 > 65 * 65 && x > 12 && y > 12 && x < W - 12 && y < H - 12)
                EXPECT_NE(map(x, y), middle) << x << "," << y;
        }
}

// The pieces come out of bands of rows joined across the bands' borders: the transposed
// picture, whose bands cross the plain one's, gives the transposed pieces, and every thread
// count the same pieces in the same order with the same counts.
TEST(OrientationEvidence, a_transposed_picture_is_split_into_the_transposed_pieces_on_any_thread_count)
{
    struct Split {
        WholeRegion whole;
        std::vector<std::size_t> place; // each pixel's piece by its place in the list
        std::vector<std::uint32_t> counts;
    };
    auto split = [](bool transpose, int threads) {
        const Tavno::Tasks::ScopedThreadCount scoped(threads);
        const Crossed scene(Outside::Turned, transpose);
        const PixelPlane plane = makePlane(scene.img);
        auto s = std::make_unique<Split>();
        auto& [regions, map, all] = s->whole;
        const DataChannel strokes = makeChannel(W, H, scene.codes);
        const DirectionModels directions = OrientationEvidence::decide(map, plane, strokes);
        EXPECT_TRUE(OrientationEvidence::split(regions, map, plane, directions, nullptr));
        std::vector<const Node*> listed;
        for (const Node& n : regions) {
            listed.push_back(&n);
            s->counts.push_back(n.pixelCount);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                s->place.push_back(std::size_t(std::find(listed.begin(), listed.end(), map(x, y)) - listed.begin()));
        return s;
    };
    const auto plain = split(false, 1);
    ASSERT_GT(plain->counts.size(), 2u);
    for (const int threads : {2, 16}) {
        const auto again = split(false, threads);
        EXPECT_EQ(again->place, plain->place) << threads << " threads";
        EXPECT_EQ(again->counts, plain->counts) << threads << " threads";
    }
    const auto turned = split(true, 16);
    ASSERT_EQ(turned->counts.size(), plain->counts.size());
    std::map<std::size_t, std::size_t> to, back;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t p = plain->place[std::size_t(y) * W + std::size_t(x)];
            const std::size_t q = turned->place[std::size_t(x) * W + std::size_t(y)];
            ASSERT_EQ(to.emplace(p, q).first->second, q) << x << "," << y;
            ASSERT_EQ(back.emplace(q, p).first->second, p) << x << "," << y;
        }
    for (const auto& [p, q] : to)
        EXPECT_EQ(plain->counts[p], turned->counts[q]);
}

TEST(OrientationEvidence, a_region_is_left_whole_where_the_direction_says_nothing)
{
    const Crossed scene(Outside::Same);
    const PixelPlane plane = makePlane(scene.img);
    WholeRegion whole;
    auto& [regions, map, all] = whole;
    const DataChannel strokes = makeChannel(W, H, scene.codes);
    ASSERT_TRUE(OrientationEvidence::split(regions, map, plane, OrientationEvidence::decide(map, plane, strokes), nullptr));
    EXPECT_EQ(regions.size(), 1u);
    EXPECT_EQ(map(W / 2, H / 2), all);
}

namespace {

// Each window's brightness structure tensor by the definition: the sums of the gradients'
// products over the window, from a whole-picture table (a picture under 1.5 MP, whose steps
// and window are those of kRadius).
class WindowSums {
public:
    explicit WindowSums(const Rgb& img) : w_(img.width), h_(img.height)
    {
        auto L = [&](int x, int y) { return std::int64_t(img.r[img.at(x, y)]) + img.g[img.at(x, y)] + img.b[img.at(x, y)]; };
        // table_[k][(y) * (w + 1) + x]: the sum of the products over [0, x) x [0, y).
        for (auto& t : table_)
            t.assign(std::size_t(w_ + 1) * std::size_t(h_ + 1), 0);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const std::int64_t gx = L(std::min(w_ - 1, x + 1), y) - L(std::max(0, x - 1), y);
                const std::int64_t gy = L(x, std::min(h_ - 1, y + 1)) - L(x, std::max(0, y - 1));
                const std::int64_t v[3] = {gx * gx, gy * gy, gx * gy};
                for (int k = 0; k < 3; ++k) {
                    auto& t = table_[k];
                    t[std::size_t(y + 1) * std::size_t(w_ + 1) + std::size_t(x + 1)] =
                        v[k] + t[std::size_t(y) * std::size_t(w_ + 1) + std::size_t(x + 1)] +
                        t[std::size_t(y + 1) * std::size_t(w_ + 1) + std::size_t(x)] -
                        t[std::size_t(y) * std::size_t(w_ + 1) + std::size_t(x)];
                }
            }
    }

    // Whether (x, y)'s window holds a direction, and (a, b) its doubled angle times the coherence.
    bool direction(int x, int y, float& a, float& b) const
    {
        constexpr int R = OrientationEvidence::kRadius;
        const int l = std::max(0, x - R), r = std::min(w_, x + R + 1), t = std::max(0, y - R),
                  bottom = std::min(h_, y + R + 1);
        std::int64_t j[3];
        for (int k = 0; k < 3; ++k) {
            auto at = [&](int u, int v) { return table_[k][std::size_t(v) * std::size_t(w_ + 1) + std::size_t(u)]; };
            j[k] = at(r, bottom) - at(l, bottom) - at(r, t) + at(l, t);
        }
        const std::int64_t energy = j[0] + j[1];
        if (double(energy) < OrientationEvidence::kLeastEnergy * double((r - l) * (bottom - t)) || energy <= 0)
            return false;
        a = float(double(j[0] - j[1]) / double(energy));
        b = float(double(2 * j[2]) / double(energy));
        return true;
    }

private:
    int w_, h_;
    std::vector<std::int64_t> table_[3];
};

// The strokes' models by the definition, pixel by pixel: each stroked pixel's window, then both
// sides' rules. The engine's pass looks only at some rows and columns and may stop early; it
// must decide as this does.
DirectionModels referenceModels(const Rgb& img, const std::vector<std::uint8_t>& codes)
{
    constexpr double kFixed = 4096.0;
    const int w = img.width, h = img.height;
    const WindowSums windows(img);
    std::int64_t strokes[2] = {0, 0}, count[2] = {0, 0}, sumA[2] = {0, 0}, sumB[2] = {0, 0}, squares[2] = {0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int m = codes[img.at(x, y)];
            if (m != 1 && m != 2)
                continue;
            ++strokes[m - 1];
            float fa, fb;
            if (!windows.direction(x, y, fa, fb))
                continue;
            const std::int64_t qa = std::llround(double(fa) * kFixed);
            const std::int64_t qb = std::llround(double(fb) * kFixed);
            ++count[m - 1];
            sumA[m - 1] += qa;
            sumB[m - 1] += qb;
            squares[m - 1] += qa * qa + qb * qb;
        }
    DirectionModels d;
    for (int k = 0; k < 2; ++k) {
        if (count[k] < 64 || 2 * count[k] < strokes[k])
            return d;
        const double n = double(count[k]);
        const double a = double(sumA[k]) / n / kFixed, b = double(sumB[k]) / n / kFixed;
        if (a * a + b * b < OrientationEvidence::kLeastCoherence * OrientationEvidence::kLeastCoherence)
            return d;
        const double spread = std::max(OrientationEvidence::kLeastSpread,
                                       0.5 * (double(squares[k]) / n / (kFixed * kFixed) - a * a - b * b));
        d.models[k] = {float(a), float(b), float(spread), float(2.0 * std::log(spread))};
    }
    const double da = double(d.models[0].a) - double(d.models[1].a), db = double(d.models[0].b) - double(d.models[1].b);
    d.apart = (da * da + db * db) / (double(d.models[0].spread) + double(d.models[1].spread)) >=
              OrientationEvidence::kLeastSeparation;
    return d;
}

enum class Drop { Stripes, Flat, HalfFlat };

// Horizontal stripes in a disc on vertical ones, several bands of rows tall and the last band
// short; the drop strokes a frame, two upright bars and a bar across the bottom, on the turned
// stripes, on a flat brown, or on the stripes above the middle and flat below; a keep stroke
// and a transition stroke across the disc. A wide one's frame runs across several of the
// tensor's pieces of columns; its grain gives every window a direction of its own, so that a
// pixel left out or counted twice moves the means.
struct TallScene {
    static constexpr int kH = 330;
    explicit TallScene(Drop drop, int width = 300, bool grain = false, int height = kH)
        : w(width), h(height), img(width, height), codes(std::size_t(width) * std::size_t(height), 0)
    {
        const int cx = w / 2, cy = h / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = (x - cx) * (x - cx) + (y - cy) * (y - cy) < 90 * 90;
                const bool flat = !in && (drop == Drop::Flat || (drop == Drop::HalfFlat && y > h / 2));
                const int along = in ? y : x;
                std::uint32_t c = flat ? kDark : (along / 8) % 2 ? kLight : kDark;
                if (grain)
                    c ^= (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 8 & 0x0F0F0Fu;
                img.set(x, y, c);
                std::uint8_t code = 0;
                if (x < 4 || y < 4 || x >= w - 4 || (x >= 20 && x < 30) || (x >= w - 35 && x < w - 28) ||
                    (y >= h - 30 && y < h - 24))
                    code = 1;
                else if (std::abs(y - cy) < 4 && std::abs(x - cx) < 50)
                    code = 2;
                else if (std::abs(y - cy - 35) < 2 && std::abs(x - cx) < 40)
                    code = 3;
                codes[img.at(x, y)] = code;
            }
    }
    int w, h;
    Rgb img;
    std::vector<std::uint8_t> codes;
};

} // namespace

TEST(OrientationEvidence, the_strokes_models_are_those_of_every_stroked_pixels_window_on_any_thread_count)
{
    for (const int width : {300, 1100})
    for (const Drop drop : {Drop::Stripes, Drop::Flat, Drop::HalfFlat}) {
        const TallScene scene(drop, width, width > 300);
        const DirectionModels expected = referenceModels(scene.img, scene.codes);
        // The crossed stripes under both sides' strokes tell them apart.
        if (drop == Drop::Stripes)
            ASSERT_TRUE(expected.apart) << width;
        const PixelPlane plane = makePlane(scene.img);
        const DataChannel strokes = makeChannel(width, TallScene::kH, scene.codes);
        const MattecoreStep1::RegionMap map{SizeT<int>{width, TallScene::kH}};
        for (const int threads : {1, 4}) {
            const Tavno::Tasks::ScopedThreadCount count(threads);
            const DirectionModels d = OrientationEvidence::decide(map, plane, strokes);
            EXPECT_EQ(d.apart, expected.apart) << int(drop) << " width " << width << " threads " << threads;
            if (!expected.apart)
                continue;
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(d.models[k].a, expected.models[k].a) << int(drop) << " width " << width << " side " << k;
                EXPECT_EQ(d.models[k].b, expected.models[k].b) << int(drop) << " width " << width << " side " << k;
                EXPECT_EQ(d.models[k].spread, expected.models[k].spread) << int(drop) << " width " << width << " side " << k;
            }
        }
    }
}

namespace {

// A pixel's say in its region's evidence by the definition: -2 ln of the drop model's density
// less the keep model's, bounded, in whole numbers of the evidence's unit.
std::int64_t referenceSay(const DirectionModels& d, float a, float b)
{
    float e[2];
    for (int k = 0; k < 2; ++k) {
        const float ea = a - d.models[k].a, eb = b - d.models[k].b;
        e[k] = (ea * ea + eb * eb) / d.models[k].spread + d.models[k].constant;
    }
    const float say = std::clamp(e[0] - e[1], -RegionEvidence::kMostEvidence, RegionEvidence::kMostEvidence);
    return std::lround(double(OrientationEvidence::kWeight * say) * RegionEvidence::kEvidenceUnit);
}

} // namespace

// A picture of several of the pass's bands of rows and pieces of columns, each band also
// computing the window's rows above and below it: every region of a grid of blocks takes the
// say of each of its pixels' windows, once, on any thread count.
TEST(OrientationEvidence, every_pixels_window_says_once_across_the_passes_bands_and_pieces)
{
    constexpr int kSide = 1150, kBlock = 97;
    // The reference's steps and window are those of a picture's scale of 1.
    ASSERT_EQ(OrientationEvidence::scaleOf(kSide, kSide), 1);
    const TallScene scene(Drop::Stripes, kSide, true, kSide);
    const PixelPlane plane = makePlane(scene.img);
    const DataChannel strokes = makeChannel(kSide, kSide, scene.codes);
    const WindowSums windows(scene.img);
    const int blocks = (kSide + kBlock - 1) / kBlock;
    auto blockOf = [&](int x, int y) { return std::size_t(y / kBlock) * std::size_t(blocks) + std::size_t(x / kBlock); };
    std::vector<std::int64_t> expected(std::size_t(blocks) * std::size_t(blocks), 0);
    const MattecoreStep1::RegionMap probe{SizeT<int>{kSide, kSide}};
    const DirectionModels decided = OrientationEvidence::decide(probe, plane, strokes);
    ASSERT_TRUE(decided.apart);
    std::size_t directed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float a, b;
            if (windows.direction(x, y, a, b)) {
                expected[blockOf(x, y)] += referenceSay(decided, a, b);
                ++directed;
            }
        }
    // The grain gives nearly every window a direction.
    ASSERT_GT(directed, std::size_t(kSide) * kSide * 9 / 10);
    for (const int threads : {1, 3, 8}) {
        const Tavno::Tasks::ScopedThreadCount count(threads);
        MattecoreStep1::RegionList regions;
        std::vector<Node*> nodes;
        for (std::size_t k = 0; k < expected.size(); ++k)
            nodes.push_back(&regions.emplace_back());
        MattecoreStep1::RegionMap map{SizeT<int>{kSide, kSide}};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                Node* n = nodes[blockOf(x, y)];
                map(x, y) = n;
                ++n->pixelCount;
            }
        ASSERT_TRUE(OrientationEvidence::add(map, plane, OrientationEvidence::decide(map, plane, strokes)));
        for (std::size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(nodes[k]->evidence, expected[k]) << "block " << k << ", " << threads << " threads";
    }
}
