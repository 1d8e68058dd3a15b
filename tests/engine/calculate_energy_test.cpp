// Stroke colour models and region energy: the four stroke messages and their order, the edge
// capacities, and the terminal links against Gaussian densities computed with Eigen.
#include "Step1GraphSupport.h"
#include "Step1TestSupport.h"

#include "engine/step1/ClassDistance.h"
#include "engine/step1/ColourModels.h"
#include "engine/step1/ColourConversions.h"
#include "engine/step1/RegionEvidence.h"
#include "engine/step1/Step1Options.h"
#include "engine/step1/cluster/SigSet.h"
#include "engine/step1/cluster/Subcluster.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace Step1Test;
namespace Cluster = Tavno::Cluster;

namespace {

// Noise of every colour, so that any stroke gives a well-posed model.
Rgb noise(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Rgb img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, rng() & 0xFFFFFFu);
    return img;
}

// A stroke channel with the first `red` pixels (scan order) drop, then `blue` keep, then
// `green` transition.
DataChannel strokes(int w, int h, int red, int blue, int green)
{
    std::vector<std::uint8_t> v(std::size_t(w) * h, 0);
    std::size_t i = 0;
    for (int k = 0; k < red; ++k)
        v[i++] = 1;
    for (int k = 0; k < blue; ++k)
        v[i++] = 2;
    for (int k = 0; k < green; ++k)
        v[i++] = 3;
    return makeChannel(w, h, v);
}

struct Energy : ::testing::Test {
    void SetUp() override { MattecoreStep1::Options.SetDefaults(); }
    void TearDown() override { MattecoreStep1::Options.SetDefaults(); }

    FakeThread thread;
};

} // namespace

TEST_F(Energy, missing_or_too_few_strokes_are_reported_red_first)
{
    struct Case {
        int red, blue, green;
        const char* message; // null: no message
    };
    const Case cases[] = {
        {0, 0, 0, "Please, define excluded(red) strokes"},
        {0, 50, 0, "Please, define excluded(red) strokes"},
        {0, 0, 50, "Please, define excluded(red) strokes"},
        {50, 0, 20, "Please, define included(blue) strokes"},
        {36, 50, 0, "Few excluded(red) marks"},
        {50, 36, 0, "Few included(blue) marks"},
        {36, 36, 0, "Few excluded(red) marks"},
        {37, 37, 5, nullptr},
    };
    const Rgb img = noise(40, 20, 1);
    const PixelPlane plane = makePlane(img);
    for (const Case& c : cases) {
        FakeThread t;
        RunningThread bound(&t);
        Graph g(2);
        g.join(0, 1, 0.0f);
        const bool ok = MattecoreStep1::CalculateEnergy(g.regions, plane, strokes(40, 20, c.red, c.blue, c.green));
        if (!c.message) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(t.messages.empty());
            EXPECT_FALSE(t.isCancel());
            continue;
        }
        EXPECT_FALSE(ok) << c.message;
        ASSERT_EQ(t.messages.size(), 1u) << c.message;
        EXPECT_EQ(t.messages[0], QString::fromLatin1(c.message));
        EXPECT_TRUE(t.titles[0].isEmpty());
        EXPECT_TRUE(t.isCancel()) << "an error report cancels the run";
    }
}

TEST_F(Energy, uniform_stroke_tiles_count_their_area_inside_the_channel)
{
    // 70 x 6: tile 0 is 64 x 6, tile 1 only 6 x 6 = 36 pixels.
    const Rgb img = noise(71, 6, 2);
    const PixelPlane narrow = makePlane(noise(70, 6, 2));
    const std::uint8_t red = 1, blue = 2;
    for (int width : {70, 71}) {
        DataChannel s(SizeT<int>{width, 6}, Tavno::DataStorage::CT_UInt8);
        s.fillRect(RectT<int>{0, 0, 64, 6}, &blue);
        s.fillRect(RectT<int>{64, 0, width, 6}, &red);
        ASSERT_TRUE(s.isTileMonotone(1));
        FakeThread t;
        RunningThread bound(&t);
        Graph g(1);
        const bool ok = MattecoreStep1::CalculateEnergy(g.regions, width == 70 ? narrow : makePlane(img), s);
        if (width == 70) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(t.messages.size(), 1u);
            EXPECT_EQ(t.messages[0], QStringLiteral("Few excluded(red) marks"));
        } else {
            EXPECT_TRUE(ok); // 7 x 6 = 42 red pixels
            EXPECT_TRUE(t.messages.empty());
        }
    }
}

TEST_F(Energy, edge_capacities_fall_with_the_colour_difference)
{
    const Rgb img = noise(32, 32, 3);
    const PixelPlane plane = makePlane(img);
    const DataChannel s = strokes(32, 32, 300, 300, 0);
    for (float lambda : {0.0f, 0.5f, 0.8f, 1.0f}) {
        MattecoreStep1::Options.energyLambda = lambda;
        Graph g(4);
        g[0].color = 0xFF102030u;
        g[1].color = 0xFF102030u; // equal
        g[2].color = 0xFF112030u; // red + 1
        g[3].color = 0xFF132232u; // 3, 2, 2 from region 0
        MattecoreStep1::SegmentEdge* equal = g.join(0, 1, 0.0f);
        MattecoreStep1::SegmentEdge* one = g.join(1, 2, 0.0f);
        MattecoreStep1::SegmentEdge* far = g.join(0, 3, 0.0f);
        // A border of known length is cut along each of its pixels; an unknown one counts once.
        MattecoreStep1::SegmentEdge* along = g.join(2, 3, 0.0f);
        along->length = along->twin->length = 7;
        MattecoreStep1::SegmentEdge* single = g.join(1, 3, 0.0f);
        single->length = single->twin->length = 1;
        ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, plane, s));
        EXPECT_FLOAT_EQ(equal->capacity, 10.0f * lambda);
        EXPECT_FLOAT_EQ(one->capacity, lambda / 3.1f);
        EXPECT_FLOAT_EQ(far->capacity, lambda / (3.0f * 17.0f + 0.1f));
        EXPECT_FLOAT_EQ(along->capacity, 7.0f * (lambda / (3.0f * 12.0f + 0.1f))); // 2, 2, 2 apart
        EXPECT_FLOAT_EQ(single->capacity, lambda / (3.0f * 17.0f + 0.1f));
        for (MattecoreStep1::SegmentEdge* e : {equal, one, far, along, single})
            EXPECT_EQ(e->twin->capacity, e->capacity);
        if (lambda == 1.0f)
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(g[i].terminal, 0);
                EXPECT_EQ(g[i].terminalCapacity, 0.0f);
            }
    }
}

// The edges are visited several chains at a time: chains of every length, in blocks of the list
// that end mid-batch, must each get the capacity of their own two regions, every edge once.
TEST_F(Energy, every_edge_of_chains_of_any_length_gets_its_own_regions_capacity)
{
    const Rgb img = noise(32, 32, 7);
    const PixelPlane plane = makePlane(img);
    const DataChannel s = strokes(32, 32, 300, 300, 0);
    MattecoreStep1::Options.energyLambda = 0.6f;
    const int n = 4096 + 37; // two blocks of regions, the second a short one
    std::mt19937 rng(8);
    Graph g(n);
    for (int i = 0; i < n; ++i)
        g[i].color = 0xFF000000u | (rng() & 0xFFFFFFu);
    struct Joined {
        MattecoreStep1::SegmentEdge* e;
        int a, b;
    };
    std::vector<Joined> joined;
    for (int i = 0; i < n; ++i) {
        // Lengths 0 ... 20 in runs, so that a batch holds chains of very different lengths.
        const int length = (i * 7) % 21;
        for (int k = 0; k < length; ++k) {
            const int j = int(rng() % std::uint32_t(n));
            if (j != i)
                joined.push_back({g.join(i, j, -1.0f), i, j});
        }
    }
    // Some twins lose their far end: their capacity then comes from the other side alone.
    for (std::size_t k = 5; k < joined.size(); k += 97)
        joined[k].e->twin->node = nullptr;
    ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, plane, s));
    auto expected = [&](int a, int b) {
        const std::uint32_t ca = g[a].color, cb = g[b].color;
        int sum = 0;
        for (int shift : {0, 8, 16}) {
            const int d = int((ca >> shift) & 0xFFu) - int((cb >> shift) & 0xFFu);
            sum += d * d;
        }
        return 0.6f / (3.0f * float(sum) + 0.1f);
    };
    for (const Joined& j : joined) {
        ASSERT_EQ(j.e->capacity, expected(j.a, j.b)) << j.a << " - " << j.b;
        ASSERT_EQ(j.e->twin->capacity, j.e->capacity) << j.a << " - " << j.b;
    }
}

namespace {

// -2 ln (pi N(x; mean, covar)) of the best subclass, with Eigen's determinant and inverse.
double referenceDistance(const Cluster::ClassSig& c, std::uint32_t color)
{
    const Eigen::Vector3d x(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    double best = 1e300;
    for (int k = 0; k < c.subclassCount; ++k) {
        const Cluster::SubSig& s = c.subSigs[k];
        Eigen::Matrix3d cov;
        Eigen::Vector3d mean(s.means[0], s.means[1], s.means[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                cov(i, j) = s.covar[i][j];
        const Eigen::Vector3d d = x - mean;
        const double q = -2.0 * std::log(s.pi) + std::log(cov.determinant()) + 3.0 * std::log(6.283185308) +
                         d.dot(cov.inverse() * d);
        best = std::min(best, q);
    }
    return best;
}

// The model of the stroke pixels of value v, fitted as the energy fits it (samples in the order
// of their colours: the sum of the bands, then blue, then green; five subclasses, full
// covariance, minimum variance 0.1).
struct Model {
    Model(const Rgb& img, const std::vector<std::uint8_t>& stroke, std::uint8_t v)
    {
        std::vector<std::array<double, 3>> samples;
        for (int ty = 0; ty < (img.height + 63) / 64; ++ty)
            for (int tx = 0; tx < (img.width + 63) / 64; ++tx)
                for (int y = ty * 64; y < std::min(img.height, ty * 64 + 64); ++y)
                    for (int x = tx * 64; x < std::min(img.width, tx * 64 + 64); ++x)
                        if (stroke[img.at(x, y)] == v)
                            samples.push_back({double(img.b[img.at(x, y)]), double(img.g[img.at(x, y)]),
                                               double(img.r[img.at(x, y)])});
        std::stable_sort(samples.begin(), samples.end(), [](const auto& p, const auto& q) {
            const double sp = p[0] + p[1] + p[2], sq = q[0] + q[1] + q[2];
            return sp != sq ? sp < sq : p[0] != q[0] ? p[0] < q[0] : p[1] < q[1];
        });
        Cluster::I_InitSigSet(&set);
        Cluster::I_SigSetNBands(&set, 3);
        Cluster::I_NewClassSig(&set);
        for (int k = 0; k < 5; ++k)
            Cluster::I_NewSubSig(&set, &set.classes[0]);
        Cluster::I_AllocClassData(&set, &set.classes[0], int(samples.size()));
        for (std::size_t i = 0; i < samples.size(); ++i)
            for (int b = 0; b < 3; ++b)
                set.classes[0].samples[i][b] = samples[i][std::size_t(b)];
        int supported = 0;
        Cluster::subcluster(&set, 0, 5, 1, double(0.1f), &supported);
    }
    ~Model() { Cluster::I_TermSigSet(&set); }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    Cluster::SigSet set;
};

} // namespace

TEST_F(Energy, terminal_links_follow_the_model_densities)
{
    // Reddish noise under drop strokes on the left, bluish under keep strokes on the right,
    // across tiles.
    std::mt19937 rng(4);
    Rgb img(150, 80);
    std::vector<std::uint8_t> stroke(std::size_t(150) * 80, 0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 150; ++x) {
            const bool left = x < 75;
            const std::uint32_t r = left ? 150 + rng() % 80 : 20 + rng() % 60;
            const std::uint32_t g = 40 + rng() % 60;
            const std::uint32_t b = left ? 20 + rng() % 50 : 140 + rng() % 100;
            img.set(x, y, (r << 16) | (g << 8) | b);
            if (x % 7 == 0 && y % 3 == 0)
                stroke[img.at(x, y)] = left ? 1 : 2;
        }
    MattecoreStep1::Options.energyLambda = 0.3f;
    Graph g(6);
    const std::uint32_t colours[6] = {0xFFC03010u, 0xFF3050D0u, 0xFF808080u, 0xFFA050A0u, 0xFF60A040u, 0xFFFF0000u};
    for (int i = 0; i < 6; ++i)
        g[i].color = colours[i];
    g[5].persistent = 1;
    g[5].terminal = 2;
    g[5].terminalCapacity = 1e12f;
    {
        FakeThread t;
        RunningThread bound(&t);
        ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(img), makeChannel(150, 80, stroke)));
    }
    const Model drop(img, stroke, 1);
    const Model keep(img, stroke, 2);
    for (int i = 0; i < 5; ++i) {
        const double t = (1.0 - 0.3) / (3.0 * 255.0 * 255.0) *
                         (referenceDistance(drop.set.classes[0], colours[i]) -
                          referenceDistance(keep.set.classes[0], colours[i]));
        EXPECT_EQ(g[i].terminal, t > 0 ? 2 : 1) << i;
        EXPECT_EQ(g[i].tree, g[i].terminal) << i;
        EXPECT_NEAR(g[i].terminalCapacity, std::fabs(t), 1e-4 * std::fabs(t) + 1e-7) << i;
    }
    EXPECT_EQ(g[0].terminal, 1); // red leans drop
    EXPECT_EQ(g[1].terminal, 2); // blue leans keep
    // A region under strokes keeps what the marking gave it.
    EXPECT_EQ(g[5].terminal, 2);
    EXPECT_EQ(g[5].terminalCapacity, 1e12f);
}

// Reddish noise on the left half, a blue of a few values on the right, as a flat object; drop
// strokes on every 7th column of every 3rd row of the left half above row 60, keep strokes there
// on the right.
static Rgb redLeftBlueRight(int W, int H, unsigned seed, std::vector<std::uint8_t>& stroke)
{
    std::mt19937 rng(seed);
    Rgb img(W, H);
    stroke.assign(std::size_t(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool left = x < W / 2;
            const std::uint32_t r = left ? 150 + rng() % 80 : 40 + rng() % 3;
            const std::uint32_t g = left ? 40 + rng() % 60 : 70 + rng() % 3;
            const std::uint32_t b = left ? 20 + rng() % 50 : 200 + rng() % 3;
            img.set(x, y, (r << 16) | (g << 8) | b);
            if (x % 7 == 0 && y % 3 == 0 && y < 60)
                stroke[img.at(x, y)] = left ? 1 : 2;
        }
    return img;
}

// With the region map, a region's link weighs what the models say about each of its pixels
// (against the Eigen densities), each pixel's say limited to 20 either way, a colour far from
// both models saying nothing. A keep colour of a
// narrow model is known when met; a purple that the keep model finds very unlikely would, without
// the bound, outweigh twenty-fold as many keep colours.
TEST_F(Energy, with_the_map_terminal_links_weigh_every_pixel_within_a_bound)
{
    const int W = 150, H = 80;
    std::vector<std::uint8_t> stroke;
    Rgb img = redLeftBlueRight(W, H, 9, stroke);
    // Row 60 on the right begins with 20 purples; two pixels of row 79, a red and a blue, are a
    // region of their own.
    for (int x = 75; x < 95; ++x)
        img.set(x, 60, 0xA028A0u);
    img.set(0, 79, 0xC83C28u);
    img.set(149, 79, 0x2947C9u);
    MattecoreStep1::Options.energyLambda = 0.4f;
    // Regions: 0 the left of rows 60-69 (drop colours), 1 the right of rows 60-69 (keep colours
    // and the purples), 2 the right of rows 70-79 (keep colours), 4 the red and the blue (with
    // their mean colour, as the segmentation gives it), 3 all the rest.
    Graph g(5);
    MattecoreStep1::RegionMap map({W, H});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool left = x < 75;
            map(x, y) = &g[y < 60 ? 3 : y < 70 ? (left ? 0 : 1) : (left ? 3 : 2)];
        }
    map(0, 79) = map(149, 79) = &g[4];
    g[4].color = 0xFF794279u;
    {
        FakeThread t;
        RunningThread bound(&t);
        ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(img), makeChannel(W, H, stroke), nullptr,
                                                    nullptr, nullptr, &map));
    }
    const Model drop(img, stroke, 1);
    const Model keep(img, stroke, 2);
    const double far = RegionEvidence::kFarFromBoth;
    std::vector<double> sum(5, 0.0), unbounded(5, 0.0);
    std::vector<double> pair;
    double purple = 0.0;
    bool purpleFar = false;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint32_t c = img.get(x, y);
            const double toDrop = referenceDistance(drop.set.classes[0], c);
            const double toKeep = referenceDistance(keep.set.classes[0], c);
            const double d = toDrop - toKeep;
            const int region = int(std::find(g.nodes.begin(), g.nodes.end(), map(x, y)) - g.nodes.begin());
            // A colour far from both models counts for neither side.
            sum[std::size_t(region)] += toDrop > far && toKeep > far ? 0.0 : std::clamp(d, -20.0, 20.0);
            unbounded[std::size_t(region)] += d;
            if (region == 4)
                pair.push_back(d);
            if ((c & 0xFFFFFFu) == 0xA028A0u) {
                purple = d;
                purpleFar = toDrop > far && toKeep > far;
            }
        }
    const double scale = (1.0 - 0.4) / (3.0 * 255.0 * 255.0);
    for (int i = 0; i < 4; ++i) {
        const double t = scale * sum[std::size_t(i)];
        EXPECT_EQ(g[i].terminal, t > 0 ? 2 : 1) << i;
        EXPECT_EQ(g[i].tree, g[i].terminal) << i;
        EXPECT_NEAR(g[i].terminalCapacity, std::fabs(t), 1e-3 * std::fabs(t) + 1e-9) << i;
    }
    EXPECT_EQ(g[0].terminal, 1);
    EXPECT_EQ(g[2].terminal, 2);
    EXPECT_LT(purple, -20.0);
    EXPECT_LT(unbounded[1], 0.0) << "without the bound the purples would decide";
    EXPECT_EQ(g[1].terminal, 2) << "20 purples among 730 keep colours";
    // Far from both models, the purples count for neither side.
    EXPECT_TRUE(purpleFar);
    // A link grows with the region: region 2 holds 749 keep colours (its last is region 4's), each
    // at the bound.
    EXPECT_NEAR(g[2].terminalCapacity, scale * 749 * 20, 1e-4 * g[2].terminalCapacity);
    // The red and the blue balance at the bound: the region takes the side of its mean colour,
    // with the weight of one pixel at most.
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_LT(std::min(pair[0], pair[1]), -20.0);
    EXPECT_GT(std::max(pair[0], pair[1]), 20.0);
    const double byMean = scale * (referenceDistance(drop.set.classes[0], g[4].color) -
                                   referenceDistance(keep.set.classes[0], g[4].color));
    ASSERT_NE(byMean, 0.0);
    EXPECT_EQ(g[4].terminal, byMean > 0 ? 2 : 1);
    const double one = std::min(std::fabs(byMean), scale * 20.0);
    EXPECT_NEAR(g[4].terminalCapacity, one, 1e-3 * one);
}

namespace {

// Rows 0-59 as redLeftBlueRight paints them, region 0 the drop-stroked left and 1 the
// keep-stroked right, but that in rows 40-59 only the strokes of kind `nearer` (0: both) down to
// row `lastRow` stay; the `rows` rows from 60 on (20 unless given) are region 2, of every 40 of
// its pixels `dropOf40` copied from the drop half of the rows above, the others from the keep half.
struct SharedColours {
    static constexpr int W = 150;
    const int H;
    Graph g{3};
    MattecoreStep1::RegionMap map;
    Rgb img;
    std::vector<std::uint8_t> stroke;

    SharedColours(int dropOf40, int nearer, int lastRow, int rows = 20)
        : H(60 + rows), map({W, H}), img(W, H)
    {
        const Rgb stroked = redLeftBlueRight(W, H, 3, stroke);
        for (int y = 40; y < 60; ++y)
            for (int x = 0; x < W; ++x)
                if ((nearer != 0 && stroke[stroked.at(x, y)] != nearer) || y > lastRow)
                    stroke[stroked.at(x, y)] = 0;
        img = stroked;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (y >= 60) {
                    const bool drop = ((y - 60) * W + x) % 40 < dropOf40;
                    img.set(x, y, stroked.get(drop ? x % 75 : 75 + x % 75, y - 60) & 0xFFFFFFu);
                }
                map(x, y) = &g[y >= 60 ? 2 : x < W / 2 ? 0 : 1];
                ++map(x, y)->pixelCount;
            }
        g.stroke(0, 1);
        g.stroke(1, 2);
        // Means as the segmentation gives them; region 2's lies 20 levels from the keep side's
        // in every channel and far from the drop side's.
        g[0].color = 0xFFBE5A32u;
        g[1].color = 0xFF2947C9u;
        g[2].color = 0xFF3D5BDDu;
    }

    bool energy()
    {
        FakeThread t;
        RunningThread bound(&t);
        return MattecoreStep1::CalculateEnergy(g.regions, makePlane(img), makeChannel(W, H, stroke), nullptr, nullptr,
                                               nullptr, &map);
    }

    // Region 2's lean a pixel.
    double lean() { return double(g[2].evidence) / RegionEvidence::kEvidenceUnit / double(g[2].pixelCount); }
};

} // namespace

// An object before surfaces of its own colours: regions whose pixels hold both sides' colours
// about evenly lean to a side only by which strokes covered more of them. Each such region, a
// little over half of its pixels drop colours, touches a keep-stroked region of a colour near
// its own along a short border: where the keep strokes lie nearer it than the drop strokes, it
// follows that neighbour, for all its pixels, and so it does where both kinds lie as near. Where
// the drop strokes lie nearer, its lean is that stroke's surface going on, and it stays; so does
// a region of drop colours alone.
TEST_F(Energy, a_region_of_both_sides_colours_follows_its_neighbour_not_its_slight_lean)
{
    struct Case {
        const char* what;
        int dropOf40; // of every 40 pixels of the region, how many take drop colours
        int nearer;   // the kind of the strokes that reach down to row 57, the other's ending at row 39; 0 both
        int side;
    };
    const Case cases[] = {
        {"21 drop colours of 40, keep strokes nearer", 21, 2, 2},
        {"22 drop colours of 40, keep strokes nearer", 22, 2, 2},
        {"drop colours only, keep strokes nearer", 40, 2, 1},
        {"21 drop colours of 40, both kinds as near", 21, 0, 2},
        {"21 drop colours of 40, drop strokes nearer", 21, 1, 1},
    };
    for (const Case& c : cases) {
        SharedColours scene(c.dropOf40, c.nearer, 59);
        Graph& g = scene.g;
        g.join(2, 0, 0.0f)->length = 1;
        MattecoreStep1::SegmentEdge* toKeep = g.join(2, 1, 0.0f);
        toKeep->length = 26;
        toKeep->twin->length = 26;
        ASSERT_TRUE(scene.energy()) << c.what;
        ASSERT_LT(scene.lean(), 0.0) << c.what << ": the pixels lean to the drop side";
        ASSERT_TRUE(MattecoreStep1::SolveSystem(g.regions)) << c.what;
        EXPECT_EQ(g[2].tree, c.side) << c.what << ", a lean of " << scene.lean() << " a pixel";
    }
}

// A region of both sides' colours with no neighbour to follow: where the other side's strokes lie
// nearest and near, what its slight lean gives up goes to their side; where they lie nearest but
// far off, or its own side's strokes lie nearest, or its colours are one side's alone, its lean
// decides. The pull grows with the region's extent, its lean with its pixels: the same slight
// lean that a small region gives up stands over one four times as large. Drop strokes pull
// harder: the slight keep lean that mirrors such a drop lean (2 a pixel either way, 18 and 22 drop
// colours of 40) is given up beside drop strokes over that larger region and over one four times
// larger still; a sure keep lean (6 a pixel) stands.
TEST_F(Energy, a_slight_lean_goes_to_the_side_of_the_strokes_lying_near)
{
    // Near: within 0.04 of the square root of the picture's area, 4 pixels of a 150 x 65 picture,
    // 4.4 of a 150 x 80 one, 5.8 of a 150 x 140 one.
    struct Case {
        const char* what;
        int dropOf40;
        int nearer;  // the kind of the strokes that reach down to row lastRow, the other's ending at row 39
        int lastRow; // the nearer kind's last stroked row
        int rows;    // of the region
        int side;
    };
    const Case cases[] = {
        {"21 drop colours of 40, keep strokes 3 pixels off", 21, 2, 57, 20, 2},
        {"22 drop colours of 40 over 5 rows, keep strokes 3 pixels off", 22, 2, 57, 5, 2},
        {"22 drop colours of 40 over 20 rows, keep strokes 3 pixels off", 22, 2, 57, 20, 1},
        {"21 drop colours of 40, keep strokes nearest but 12 pixels off", 21, 2, 48, 20, 1},
        {"21 drop colours of 40, drop strokes 3 pixels off", 21, 1, 57, 20, 1},
        {"drop colours only over 5 rows, keep strokes 3 pixels off", 40, 2, 57, 5, 1},
        {"drop colours only over 20 rows, keep strokes 3 pixels off", 40, 2, 57, 20, 1},
        {"18 drop colours of 40 over 20 rows, drop strokes 3 pixels off", 18, 1, 57, 20, 1},
        {"18 drop colours of 40 over 80 rows, drop strokes 3 pixels off", 18, 1, 57, 80, 1},
        {"18 drop colours of 40, drop strokes nearest but 12 pixels off", 18, 1, 48, 20, 2},
        {"14 drop colours of 40, drop strokes 3 pixels off", 14, 1, 57, 20, 2},
    };
    for (const Case& c : cases) {
        SharedColours scene(c.dropOf40, c.nearer, c.lastRow, c.rows);
        ASSERT_TRUE(scene.energy()) << c.what;
        ASSERT_EQ(scene.lean() < 0.0, c.dropOf40 > 20) << c.what << ": the pixels lean to the side of most of them";
        EXPECT_EQ(scene.g[2].terminal, c.side) << c.what << ", a lean of " << scene.lean() << " a pixel";
    }
}

// A drop-stroked piece of a flattened area lets go the unstroked pieces of its area that the keep
// model explains, where they are not small or where keep strokes lie on the area too; pieces of
// drop colours, small pieces of an area under drop strokes alone and pieces of other areas stay
// held.
TEST_F(Energy, a_drop_stroke_lets_go_the_pieces_of_its_area_that_the_keep_model_explains)
{
    const int W = 200, H = 100; // a piece under 10 pixels is small
    std::vector<std::uint8_t> stroke;
    Rgb img = redLeftBlueRight(W, H, 5, stroke);
    // 0 a drop-stroked piece of area 1 (drop strokes only); beside it 1 a large blue piece, 2 a
    // blue piece of 5 pixels, 3 a red piece, all of area 1, and 4 a blue piece of area 3; 5 a
    // drop-stroked piece of area 2 (both kinds) and 6 a blue piece of 5 pixels of that area;
    // 8 a blue piece of 5 pixels of area 1 that runs far on past the stroke; 7 the rest.
    Graph g(9);
    MattecoreStep1::RegionMap map({W, H});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int r = 7;
            if (y >= 60)
                r = x < 10 ? 0 : x < 50 ? 3 : x < 60 ? 5 : x >= 100 && x < 150 ? 1 : x >= 170 ? (y >= 70 ? 4 : 7) : 7;
            map(x, y) = &g[r];
        }
    for (int x = 150; x < 155; ++x)
        map(x, 60) = &g[2];
    for (int x = 160; x < 165; ++x)
        map(x, 61) = &g[6];
    for (int x = 180; x < 185; ++x)
        map(x, 62) = &g[8];
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ++map(x, y)->pixelCount;
    for (int i : {0, 1, 2, 3, 8})
        g[i].plateau = 1;
    g[8].longPiece = 1;
    g[4].plateau = 3;
    g[5].plateau = g[6].plateau = 2;
    g[0].strokePiece = g[5].strokePiece = 1;
    std::vector<std::uint8_t> kinds(8, 0);
    kinds[1] = 1;
    kinds[2] = 3;
    kinds[3] = 2;
    MattecoreStep1::SegmentEdge* e[7] = {g.join(0, 1, 0.0f), g.join(0, 2, 0.0f), g.join(0, 3, 0.0f),
                                         g.join(0, 4, 0.0f), g.join(5, 6, 0.0f), g.join(1, 2, 0.0f),
                                         g.join(0, 8, 0.0f)};
    const bool goes[7] = {true, false, false, false, true, false, true};
    {
        FakeThread t;
        RunningThread bound(&t);
        ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(img), makeChannel(W, H, stroke), nullptr,
                                                    nullptr, &kinds, &map));
    }
    ASSERT_GT(g[1].evidence, 0);
    ASSERT_GT(g[6].evidence, 0);
    ASSERT_GT(g[8].evidence, 0);
    ASSERT_LT(g[3].evidence, 0);
    for (int k = 0; k < 7; ++k) {
        if (goes[k]) {
            EXPECT_EQ(e[k]->capacity, 0.0f) << k;
            EXPECT_EQ(e[k]->twin->capacity, 0.0f) << k;
        } else {
            EXPECT_GT(e[k]->capacity, 0.0f) << k;
            EXPECT_EQ(e[k]->twin->capacity, e[k]->capacity) << k;
        }
    }
}

TEST_F(Energy, identical_models_leave_every_region_unlinked)
{
    // Tiles 0 and 1 hold the same pixels; drop strokes cover tile 0 and keep strokes tile 1,
    // so both models are fitted from the same samples in the same order.
    const Rgb half = noise(64, 64, 5);
    Rgb img(128, 64);
    std::vector<std::uint8_t> stroke(std::size_t(128) * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            img.set(x, y, half.get(x % 64, y) & 0xFFFFFFu);
            stroke[img.at(x, y)] = x < 64 ? 1 : 2;
        }
    Graph g(3);
    g[0].color = 0xFF000000u;
    g[1].color = 0xFF7F7F7Fu;
    g[2].color = half.get(10, 10);
    for (int i = 0; i < 3; ++i) {
        g[i].terminal = 1;
        g[i].tree = 1;
        g[i].terminalCapacity = 5.0f;
    }
    ASSERT_TRUE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(img), makeChannel(128, 64, stroke)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g[i].terminal, 0);
        EXPECT_EQ(g[i].tree, 0);
        EXPECT_EQ(g[i].terminalCapacity, 0.0f);
    }
}

TEST_F(Energy, a_cancelled_run_stops_without_a_message)
{
    const Rgb img = noise(40, 20, 6);
    RunningThread bound(&thread);
    thread.setCancel();
    Graph g(3);
    g.join(0, 1, 0.0f);
    EXPECT_FALSE(MattecoreStep1::CalculateEnergy(g.regions, makePlane(img), strokes(40, 20, 100, 100, 0)));
    EXPECT_TRUE(thread.messages.empty());
}

// The fit starts from samples at fixed places of its list: the models of a picture and of its
// mirror images (whose stroke pixels come in another tile order) must be the same, bit for bit.
TEST(ColourModels, a_picture_and_its_mirror_images_give_the_same_models)
{
    std::mt19937 rng(31);
    const int W = 200, H = 130;
    Rgb img(W, H);
    std::vector<std::uint8_t> stroke(std::size_t(W) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Colours that change across the picture, so that the tiles' samples differ.
            const std::uint32_t r = std::uint32_t(40 + x / 2 + rng() % 30) & 0xFFu;
            const std::uint32_t g = std::uint32_t(30 + y + rng() % 30) & 0xFFu;
            const std::uint32_t b = std::uint32_t(200 - x / 3 - y / 2 + rng() % 20) & 0xFFu;
            img.set(x, y, (r << 16) | (g << 8) | b);
            if ((x + 2 * y) % 9 == 0)
                stroke[img.at(x, y)] = x + y < 160 ? 1 : 2;
        }
    struct Fitted {
        std::vector<double> values;
    };
    auto fit = [&](bool mirrorX, bool mirrorY) {
        Rgb m(W, H);
        std::vector<std::uint8_t> s(stroke.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int fx = mirrorX ? W - 1 - x : x, fy = mirrorY ? H - 1 - y : y;
                m.set(fx, fy, img.get(x, y) & 0xFFFFFFu);
                s[m.at(fx, fy)] = stroke[img.at(x, y)];
            }
        const PixelPlane plane = makePlane(m);
        const DataChannel strokes = makeChannel(W, H, s);
        MattecoreStep1::ColourModels models;
        models.count(strokes);
        models.fit(plane, strokes);
        std::vector<double> out;
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(models.result(c), 0);
            const Cluster::ClassSig& sig = models.model(c);
            for (int k = 0; k < sig.subclassCount; ++k) {
                const Cluster::SubSig& sub = sig.subSigs[k];
                out.push_back(sub.pi);
                for (int i = 0; i < 3; ++i) {
                    out.push_back(sub.means[i]);
                    for (int j = 0; j < 3; ++j)
                        out.push_back(sub.covar[i][j]);
                }
            }
        }
        return out;
    };
    MattecoreStep1::Options.SetDefaults();
    const std::vector<double> straight = fit(false, false);
    ASSERT_EQ(straight.size(), std::size_t(2 * 5 * 13));
    EXPECT_EQ(fit(true, false), straight) << "mirrored left to right";
    EXPECT_EQ(fit(false, true), straight) << "mirrored top to bottom";
}

TEST(ClassDistance, is_the_best_subclass_score_and_a_subclass_without_weight_never_wins)
{
    Cluster::SigSet set;
    Cluster::I_InitSigSet(&set);
    Cluster::I_SigSetNBands(&set, 3);
    Cluster::I_NewClassSig(&set);
    for (int k = 0; k < 2; ++k) {
        Cluster::SubSig* s = Cluster::I_NewSubSig(&set, &set.classes[0]);
        for (int i = 0; i < 3; ++i) {
            s->means[i] = k == 0 ? 100.0 : 30.0 + 10 * i;
            s->inverse[i][i] = 0.5;
        }
        s->constant = -2.0;
        s->pi = 0.5;
    }
    const Cluster::ClassSig& c = set.classes[0];
    float constants[2];
    ClassConstants(c, constants);
    EXPECT_NEAR(constants[0], 2.0 * (2.0 - std::log(0.5)), 1e-5);
    // Blue 32, green 40, red 50: subclass 1 is off by (2, 0, 0) -> 0.5 * 4.
    const std::uint32_t colour = 0xFF322820u;
    EXPECT_NEAR(ClassDistance(c, colour, constants), constants[1] + 2.0, 1e-5);

    set.classes[0].subSigs[1].pi = 0.0; // a subclass that lost every sample
    ClassConstants(c, constants);
    EXPECT_TRUE(std::isinf(constants[1]) && constants[1] > 0);
    const float d = ClassDistance(c, colour, constants);
    EXPECT_TRUE(std::isfinite(d));
    const double off[3] = {32 - 100.0, 40 - 100.0, 50 - 100.0};
    EXPECT_NEAR(d, constants[0] + 0.5 * (off[0] * off[0] + off[1] * off[1] + off[2] * off[2]), 1e-2);
    // Also when it is the first subclass.
    set.classes[0].subSigs[1].pi = 0.5;
    set.classes[0].subSigs[0].pi = 0.0;
    ClassConstants(c, constants);
    EXPECT_NEAR(ClassDistance(c, colour, constants), constants[1] + 2.0, 1e-5);
    Cluster::I_TermSigSet(&set);
}

TEST(ColourConversions, white_and_round_trips)
{
    XYZColor xyz{};
    RGBtoXYZ(xyz, tagRGBTRIPLE{255, 255, 255});
    EXPECT_NEAR(xyz.X, 95.05, 1e-3);
    EXPECT_NEAR(xyz.Y, 100.0, 1e-3);
    EXPECT_NEAR(xyz.Z, 108.9, 1e-3);
    LABColor lab{};
    XYZtoLAB(lab, xyz);
    EXPECT_NEAR(lab.L, 100.0, 0.01);
    EXPECT_NEAR(lab.a, 0.0, 0.05);
    EXPECT_NEAR(lab.b, 0.0, 0.05);
    std::mt19937 rng(8);
    for (int i = 0; i < 500; ++i) {
        const tagRGBTRIPLE in{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
        RGBtoXYZ(xyz, in);
        XYZtoLAB(lab, xyz);
        XYZColor back{};
        LABtoXYZ(back, lab);
        tagRGBTRIPLE out{};
        XYZtoRGB(out, back);
        EXPECT_NEAR(out.rgbtRed, in.rgbtRed, 1);
        EXPECT_NEAR(out.rgbtGreen, in.rgbtGreen, 1);
        EXPECT_NEAR(out.rgbtBlue, in.rgbtBlue, 1);
    }
}
