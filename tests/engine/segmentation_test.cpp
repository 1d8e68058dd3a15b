// Cutting an RGB plane into regions and gathering their adjacency: grids of flat cells, the
// edge cases of the walks, and real photographs against a flat-array reference of the
// gradient and the walks.
#include "MappingFlags.h"
#include "Step1TestSupport.h"
#include "WalkReference.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/SegmentGraph.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>

using namespace Step1Test;
using Node = MattecoreStep1::SegmentNode;
using Edge = MattecoreStep1::SegmentEdge;

namespace {

struct Segmented {
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map;
    MattecoreStep1::EdgeList edges;
    bool ok = false;

    explicit Segmented(const Rgb& img, ProgressData* progress = nullptr)
    {
        const PixelPlane plane = makePlane(img);
        ok = MattecoreStep1::Segmentation(regions, map, plane, progress) &&
             MattecoreStep1::GatherSegmentEdges(edges, map, progress);
    }

    // Region index (creation order) of every pixel.
    std::vector<int> labels() const
    {
        std::map<const Node*, int> index;
        for (const Node& n : regions)
            index.emplace(&n, int(index.size()));
        std::vector<int> out(map.count());
        for (std::size_t i = 0; i < map.count(); ++i)
            out[i] = index.at(map.data()[i]);
        return out;
    }
};

// Flat-array reference: the squared gradient (differences between the pixels `step` away on
// either side, held inside the image) and the walks' rule written plainly (WalkReference.h);
// labels in order of the regions' first pixels. `gradients`, when given, gets the gradient.
std::vector<int> referenceLabels(const Rgb& img, int step = 1, WalkTest::Reached* reached = nullptr,
                                 std::vector<int>* gradients = nullptr)
{
    const int W = img.width, H = img.height;
    auto value = [&](int c, int x, int y) {
        const std::size_t i = img.at(x, y);
        return int(c == 0 ? img.r[i] : c == 1 ? img.g[i] : img.b[i]);
    };
    std::vector<int> G(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int g = 0;
            for (int c = 0; c < 3; ++c) {
                const int x0 = std::max(x - step, 0), x1 = std::min(x + step, W - 1);
                const int y0 = std::max(y - step, 0), y1 = std::min(y + step, H - 1);
                const int dx = value(c, x1, y) - value(c, x0, y);
                const int dy = value(c, x, y1) - value(c, x, y0);
                g += dx * dx + dy * dy;
            }
            G[img.at(x, y)] = g;
        }
    if (gradients)
        *gradients = G;
    const std::vector<std::int64_t> regions = WalkTest::walkRegions(W, H, G, reached);
    return std::vector<int>(regions.begin(), regions.end());
}

// A grid of flat cells; neighbouring cells differ in every channel by at least 40.
Rgb cellGrid(int cellsX, int cellsY, int cell)
{
    Rgb img(cellsX * cell, cellsY * cell);
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx) {
            const std::uint32_t r = std::uint32_t(20 + 40 * ((cx + 2 * cy) % 5));
            const std::uint32_t g = std::uint32_t(30 + 40 * ((2 * cx + cy) % 5));
            const std::uint32_t b = std::uint32_t(10 + 60 * ((cx + cy) % 2) + 45 * (cy % 3));
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    img.set(cx * cell + x, cy * cell + y, (r << 16) | (g << 8) | b);
        }
    return img;
}

std::set<std::pair<const Node*, const Node*>> pairsOf(const Segmented& s)
{
    std::set<std::pair<const Node*, const Node*>> pairs;
    for (const Node& n : s.regions)
        for (const Edge* e = n.edges; e; e = e->nextEdge)
            pairs.insert({&n, e->node});
    return pairs;
}

// The chains and the edge list must describe the same symmetric adjacency once.
void expectConsistentEdges(const Segmented& s)
{
    std::size_t chained = 0;
    for (const Node& n : s.regions) {
        std::set<const Node*> seen;
        for (const Edge* e = n.edges; e; e = e->nextEdge) {
            ++chained;
            ASSERT_NE(e->node, nullptr);
            ASSERT_NE(e->twin, nullptr);
            EXPECT_EQ(e->twin->twin, e);
            EXPECT_EQ(e->twin->node, &n);
            EXPECT_TRUE(seen.insert(e->node).second) << "a neighbour twice in one chain";
            EXPECT_NE(e->node, &n);
        }
    }
    EXPECT_EQ(chained, s.edges.size());
}

} // namespace

TEST(Segmentation, flat_cells_with_differing_neighbours_give_one_region_per_cell)
{
    const int cellsX = 16, cellsY = 12, cell = 16;
    const Rgb img = cellGrid(cellsX, cellsY, cell);
    Segmented s(img);
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.regions.size(), std::size_t(cellsX * cellsY)); // 192
    // Regions are listed in the scan order of their first pixel: cell rows, then cells.
    auto it = s.regions.begin();
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx, ++it) {
            EXPECT_EQ(it->pixelCount, std::uint32_t(cell * cell));
            EXPECT_EQ(it->color, img.get(cx * cell, cy * cell));
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    ASSERT_EQ(s.map(cx * cell + x, cy * cell + y), &*it);
        }
    const std::size_t pairs = std::size_t(cellsY * (cellsX - 1) + cellsX * (cellsY - 1)); // 356
    EXPECT_EQ(s.edges.size(), 2 * pairs);
    expectConsistentEdges(s);
}

TEST(Segmentation, neighbours_are_chained_in_reverse_order_of_discovery)
{
    // Three cells in a row over two rows of cells: the middle top cell meets its left
    // neighbour first (row 0), then its right one, then the cell below.
    const Rgb img = cellGrid(3, 2, 16);
    Segmented s(img);
    ASSERT_TRUE(s.ok);
    std::vector<const Node*> nodes;
    for (const Node& n : s.regions)
        nodes.push_back(&n);
    ASSERT_EQ(nodes.size(), 6u);
    std::vector<const Node*> chain;
    for (const Edge* e = nodes[1]->edges; e; e = e->nextEdge)
        chain.push_back(e->node);
    EXPECT_EQ(chain, (std::vector<const Node*>{nodes[4], nodes[2], nodes[0]}));
    // The edge list holds each pair as the edge of the pixel's region first, then its twin.
    auto e = s.edges.begin();
    EXPECT_EQ(e->node, nodes[0]);
    EXPECT_EQ(e->twin->node, nodes[1]);
}

TEST(Segmentation, an_image_of_one_colour_is_one_region_without_edges)
{
    for (auto size : {std::pair<int, int>{1, 1}, {1, 9}, {9, 1}, {70, 130}, {128, 64}}) {
        Rgb img(size.first, size.second);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                img.set(x, y, 0x336699);
        Segmented s(img);
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.regions.size(), 1u) << size.first << "x" << size.second;
        EXPECT_EQ(s.regions.front().pixelCount, std::uint32_t(size.first * size.second));
        EXPECT_EQ(s.regions.front().color, 0xFF336699u);
        EXPECT_TRUE(s.edges.empty());
        EXPECT_EQ(s.regions.front().edges, nullptr);
    }
}

TEST(Segmentation, gradients_up_to_ten_are_flat_and_eleven_is_not)
{
    // A one-pixel-wide image (no horizontal difference) with a step between rows 3 and 4:
    // both rows of the step get the squared step as gradient. Up to 10 the step is flattened:
    // the halves lie on one flattened area and share its number, though the walks may part
    // them where the faint gradient rises; from 11 on they are two areas and two regions.
    struct Case {
        std::uint32_t below;
        int gradient;
        bool oneArea;
    };
    const Case cases[] = {
        {0x656464u, 1, true},  // 1 in red
        {0x676464u, 9, true},  // 3 in red
        {0x656467u, 10, true}, // 1 in red, 3 in blue
        {0x656567u, 11, false}, // 1 in red, 1 in green, 3 in blue
        {0x686464u, 16, false},
    };
    for (const Case& c : cases) {
        Rgb img(1, 8);
        for (int y = 0; y < 8; ++y)
            img.set(0, y, y < 4 ? 0x646464u : c.below);
        Segmented s(img);
        ASSERT_TRUE(s.ok);
        const Node* top = s.map(0, 0);
        const Node* bottom = s.map(0, 7);
        EXPECT_EQ(top->plateau == bottom->plateau, c.oneArea) << "gradient " << c.gradient;
        if (!c.oneArea)
            EXPECT_EQ(s.regions.size(), 2u) << "gradient " << c.gradient;
        EXPECT_TRUE(s.labels() == referenceLabels(img)) << "gradient " << c.gradient;
    }
}

TEST(Segmentation, regions_that_touch_only_at_a_corner_get_no_edge)
{
    // A 2 x 2 checkerboard of 8-pixel cells: diagonal cells share a colour but are not
    // 4-adjacent.
    Rgb img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            img.set(x, y, ((x < 8) == (y < 8)) ? 0x202020u : 0xE0E0E0u);
    Segmented s(img);
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.regions.size(), 4u);
    const Node* tl = s.map(0, 0);
    const Node* br = s.map(15, 15);
    const auto pairs = pairsOf(s);
    EXPECT_EQ(pairs.count({tl, br}), 0u);
    EXPECT_EQ(pairs.count({tl, s.map(15, 0)}), 1u);
    EXPECT_EQ(s.edges.size(), 8u);
}

TEST(Segmentation, means_round_halves_up)
{
    // One flat region of two pixels with red 10 and 11 (gradient 1, flattened).
    Rgb img(2, 1);
    img.set(0, 0, 0x0A0000);
    img.set(1, 0, 0x0B0001);
    Segmented s(img);
    ASSERT_EQ(s.regions.size(), 1u);
    EXPECT_EQ(s.regions.front().color, 0xFF0B0001u); // red (21 + 1) / 2, blue (1 + 1) / 2
    EXPECT_EQ(s.regions.front().sumRed, 21u);
}

TEST(Segmentation, photographs_match_the_flat_reference_and_their_adjacency)
{
    for (const char* name : {"astronaut.png", "chelsea.png", "coffee.png"}) {
        const Rgb img = loadPhoto(name);
        ASSERT_GT(img.width, 0) << "cannot read " << photoFolder() << name;
        Segmented s(img);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.labels(), referenceLabels(img)) << name;

        std::uint64_t pixels = 0;
        for (const Node& n : s.regions)
            pixels += n.pixelCount;
        EXPECT_EQ(pixels, std::uint64_t(img.width) * std::uint64_t(img.height)) << name;

        std::set<std::pair<const Node*, const Node*>> adjacent;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Node* a = s.map(x, y);
                if (x + 1 < img.width && s.map(x + 1, y) != a) {
                    adjacent.insert({a, s.map(x + 1, y)});
                    adjacent.insert({s.map(x + 1, y), a});
                }
                if (y + 1 < img.height && s.map(x, y + 1) != a) {
                    adjacent.insert({a, s.map(x, y + 1)});
                    adjacent.insert({s.map(x, y + 1), a});
                }
            }
        EXPECT_EQ(pairsOf(s), adjacent) << name;
        expectConsistentEdges(s);
    }
}

TEST(Segmentation, the_gradient_step_grows_with_the_picture_from_thirteen_and_a_half_megapixels)
{
    struct Case {
        int width, height, step;
    };
    const Case cases[] = {
        {1, 1, 1},          {0, 5, 1},        {-3, 4, 1},
        {4243, 2828, 1},    // 12 MP
        {4000, 3374, 1},    // just under 13.5 MP: sqrt(2.249) rounds to 1
        {4000, 3375, 2},    // 13.5 MP: sqrt(2.25) = 1.5 rounds up
        {6000, 4000, 2},    // 24 MP
        {7500, 5000, 3},    // 37.5 MP: 2.5 rounds up
        {100000, 100000, 32}, // capped
    };
    for (const Case& c : cases)
        EXPECT_EQ(MattecoreStep1::GradientStep(c.width, c.height), c.step) << c.width << "x" << c.height;
}

TEST(Segmentation, a_gentle_ramp_parts_its_sides_only_where_the_step_is_wide_enough)
{
    // Two flat halves joined by a ramp of one level every two columns: over one-pixel steps its
    // gradient is 3 (flat), over two-pixel steps 12. At 12 MP the whole picture is one flattened
    // area; at 14.4 MP the ramp parts the halves.
    struct Case {
        int width, height;
        bool parted;
    };
    for (const Case c : {Case{4000, 3000, false}, Case{4800, 3000, true}}) {
        Rgb img(c.width, c.height);
        const int x0 = c.width / 2 - 30;
        for (int x = 0; x < c.width; ++x) {
            const int v = 100 + std::clamp((x - x0) / 2, 0, 30);
            const std::uint32_t rgb = std::uint32_t(v) * 0x010101u;
            for (int y = 0; y < c.height; ++y)
                img.set(x, y, rgb);
        }
        Segmented s(img);
        ASSERT_TRUE(s.ok);
        const Node* left = s.map(0, c.height / 2);
        const Node* right = s.map(c.width - 1, c.height / 2);
        EXPECT_EQ(left->plateau != right->plateau, c.parted) << c.width << "x" << c.height;
        if (c.parted)
            EXPECT_NE(left, right) << c.width << "x" << c.height;
    }
}

TEST(Segmentation, a_large_picture_matches_the_reference_with_the_wider_step_on_any_thread_count)
{
    // The coffee cup enlarged to 14.4 MP (step 2): the far pixels of the gradient reach into the
    // neighbouring tiles.
    QImage photo(QString::fromStdString(photoFolder() + "coffee.png"));
    ASSERT_FALSE(photo.isNull());
    photo = photo.convertToFormat(QImage::Format_RGB32).scaled(4500, 3200, Qt::IgnoreAspectRatio,
                                                                Qt::SmoothTransformation);
    Rgb img(photo.width(), photo.height());
    for (int y = 0; y < img.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
        for (int x = 0; x < img.width; ++x)
            img.set(x, y, line[x] & 0xFFFFFFu);
    }
    ASSERT_EQ(MattecoreStep1::GradientStep(img.width, img.height), 2);
    const std::vector<int> expected = referenceLabels(img, 2);
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        Segmented s(img);
        ASSERT_TRUE(s.ok);
        EXPECT_TRUE(s.labels() == expected) << threads << " threads";
        // The map, walked only row by row and tile by tile, keeps small pages: a fresh large
        // page costs more to fault in than the walks gain.
        const std::uintptr_t middle =
            (reinterpret_cast<std::uintptr_t>(s.map.data() + s.map.count() / 2) >> 21) << 21;
        const std::string flags = TestSupport::mappingFlags(middle);
        EXPECT_NE(flags.find(" nh "), std::string::npos) << flags;
        EXPECT_EQ(flags.find(" hg "), std::string::npos) << flags;
    }
}

TEST(Segmentation, a_smooth_plateau_is_not_cut_into_rows)
{
    // A smooth field whose gradient stays under the flattening threshold, bordered on the left
    // by texture that reaches one column further out on every row down. Every row of the
    // plateau starts a walk that cannot move; resolved by scan order alone, each such walk took
    // its whole row as a region one pixel high.
    const int w = 400, h = 300;
    Rgb img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int border = 250 - y / 2;
            if (x < border) {
                img.set(x, y, ((x + y) & 1) ? 0xE0E0E0u : 0x202020u);
                continue;
            }
            const double v = 128.0 + 24.0 * std::sin(x / 23.0) * std::cos(y / 31.0);
            const std::uint32_t r = std::uint32_t(std::lround(v));
            img.set(x, y, (r << 16) | (0x40u << 8) | 0x30u);
        }
    Segmented s(img);
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(s.labels() == referenceLabels(img));
    std::map<const Node*, std::pair<int, int>> rows;    // first and last row
    std::map<const Node*, std::pair<int, int>> columns; // first and last column
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Node* n = s.map(x, y);
            auto r = rows.emplace(n, std::make_pair(y, y)).first;
            r->second.second = y;
            auto c = columns.emplace(n, std::make_pair(x, x)).first;
            c->second.first = std::min(c->second.first, x);
            c->second.second = std::max(c->second.second, x);
        }
    int bands = 0;
    for (const auto& [n, r] : rows) {
        const auto& c = columns.at(n);
        if (r.second - r.first + 1 < 9 && c.second - c.first + 1 >= 50)
            ++bands;
    }
    EXPECT_EQ(bands, 0) << "regions under nine rows high and at least 50 columns wide";
}

// The regions that touch through flattened pixels (both of a pair of neighbours flattened)
// share the number of their flattened area: the least index among them, plus one. Computed
// here by joining the reference's labels over every flattened pair, on a plateau that the walks
// part where its faint gradient rises and a photograph, on 1 and 16 threads.
TEST(Segmentation, regions_of_one_flattened_area_share_its_number_on_any_thread_count)
{
    Rgb ragged(400, 300);
    for (int y = 0; y < ragged.height; ++y)
        for (int x = 0; x < ragged.width; ++x) {
            const int border = 250 - y / 2;
            if (x < border) {
                ragged.set(x, y, ((x + y) & 1) ? 0xE0E0E0u : 0x202020u);
                continue;
            }
            const double v = 128.0 + 24.0 * std::sin(x / 23.0) * std::cos(y / 31.0);
            ragged.set(x, y, (std::uint32_t(std::lround(v)) << 16) | 0x4030u);
        }
    const Rgb photo = loadPhoto("coffee.png");
    ASSERT_GT(photo.width, 0);
    for (const Rgb* img : std::array<const Rgb*, 2>{&ragged, &photo}) {
        std::vector<int> gradient;
        const std::vector<int> labels = referenceLabels(*img, 1, nullptr, &gradient);
        const int count = *std::max_element(labels.begin(), labels.end()) + 1;
        std::vector<int> up(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            up[std::size_t(i)] = i;
        auto root = [&](int a) {
            while (up[std::size_t(a)] != a)
                a = up[std::size_t(a)];
            return a;
        };
        auto join = [&](std::size_t i, std::size_t j) {
            if (gradient[i] > 10 || gradient[j] > 10)
                return;
            const int a = root(labels[i]), b = root(labels[j]);
            up[std::size_t(std::max(a, b))] = std::min(a, b);
        };
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x) {
                if (x > 0)
                    join(img->at(x, y), img->at(x - 1, y));
                if (y > 0)
                    join(img->at(x, y), img->at(x, y - 1));
            }
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(count));
        std::set<int> areas;
        for (int i = 0; i < count; ++i) {
            expected[std::size_t(i)] = std::uint32_t(root(i) + 1);
            areas.insert(root(i));
        }
        // The walks part the plateau into several regions, which one number gathers again.
        ASSERT_LT(areas.size(), std::size_t(count));
        for (const int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount scoped(threads);
            Segmented s(*img);
            ASSERT_TRUE(s.ok);
            ASSERT_TRUE(s.labels() == labels);
            int k = 0;
            for (const Node& n : s.regions)
                ASSERT_EQ(n.plateau, expected[std::size_t(k++)]) << "region " << k - 1 << ", " << threads << " threads";
        }
    }
}

// Small images of few distinct values: flattened areas, lower neighbours of one gradient and
// their ties, areas of one gradient with and without a way lower, the image's edges and the
// one-pixel-wide and one-pixel-high shapes; the regions, their order and their means must be
// those of the walks' rule written plainly, on any thread count.
TEST(Segmentation, small_images_of_few_values_match_the_plain_walks)
{
    struct Case {
        int width, height, levels;
        unsigned seed;
    };
    const Case table[] = {{1, 1, 4, 1},  {1, 37, 3, 2},  {41, 1, 3, 3},   {2, 2, 2, 4},   {7, 5, 2, 5},
                          {13, 9, 3, 6}, {64, 65, 2, 7}, {65, 64, 4, 8},  {130, 67, 2, 9}, {97, 31, 6, 10},
                          {1, 200, 2, 11}, {200, 1, 2, 12}, {50, 50, 1, 13}, {130, 70, 200, 14}};
    WalkTest::Reached cases;
    // The most regions in one tile: the sums are gathered a tile at a time, a few hundred
    // regions at once.
    std::size_t mostInTile = 0;
    for (const Case& c : table) {
        // Values 0, 1, 2... per channel (gradients up to 10 and above), now and then a jump.
        std::mt19937 random(c.seed);
        Rgb img(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t jump = random() % 16 == 0 ? 40u : 0u;
                const std::uint32_t r = std::uint32_t(random() % unsigned(c.levels)) + jump;
                const std::uint32_t g = std::uint32_t(random() % unsigned(c.levels));
                const std::uint32_t b = random() % 3 == 0 ? std::uint32_t(random() % unsigned(c.levels)) : 0u;
                img.set(x, y, (r << 16) | (g << 8) | b);
            }
        const std::vector<int> expected = referenceLabels(img, 1, &cases);
        for (const int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            Segmented s(img);
            ASSERT_TRUE(s.ok);
            const std::vector<int> labels = s.labels();
            ASSERT_EQ(labels, expected) << c.width << "x" << c.height << ", " << threads << " threads";
            for (int ty = 0; ty < c.height; ty += 64)
                for (int tx = 0; tx < c.width; tx += 64) {
                    std::set<int> inTile;
                    for (int y = ty; y < std::min(c.height, ty + 64); ++y)
                        for (int x = tx; x < std::min(c.width, tx + 64); ++x)
                            inTile.insert(labels[img.at(x, y)]);
                    mostInTile = std::max(mostInTile, inTile.size());
                }
            // Every region's pixel count and rounded mean colour, summed here.
            std::vector<std::array<std::uint64_t, 4>> sums(s.regions.size(), {0, 0, 0, 0});
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    auto& t = sums[std::size_t(labels[img.at(x, y)])];
                    ++t[0];
                    t[1] += img.r[img.at(x, y)];
                    t[2] += img.g[img.at(x, y)];
                    t[3] += img.b[img.at(x, y)];
                }
            std::size_t k = 0;
            for (const Node& n : s.regions) {
                const auto& t = sums[k++];
                ASSERT_EQ(n.pixelCount, t[0]);
                auto mean = [&](std::uint64_t sum) { return std::uint32_t((2 * sum + t[0]) / (2 * t[0])); };
                EXPECT_EQ(n.color, 0xFF000000u | mean(t[1]) << 16 | mean(t[2]) << 8 | mean(t[3]));
            }
        }
    }
    // The table reaches every decision that is easy to get wrong.
    EXPECT_GT(cases.flattened, 0);
    EXPECT_GT(cases.tiedBelow, 0);
    EXPECT_GT(cases.tiedAround, 0);
    EXPECT_GT(cases.walkedOver, 0);
    EXPECT_GT(cases.tiedLevel, 0);
    EXPECT_GT(cases.levelBottoms, 0);
    EXPECT_GT(mostInTile, 512u);
}

TEST(Segmentation, a_cancel_stops_segmentation_and_edge_gathering)
{
    const Rgb img = cellGrid(8, 8, 16);
    ProgressData progress;
    progress.cancel();
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map;
    EXPECT_FALSE(MattecoreStep1::Segmentation(regions, map, makePlane(img), &progress));
    Segmented s(img);
    MattecoreStep1::EdgeList edges;
    EXPECT_FALSE(MattecoreStep1::GatherSegmentEdges(edges, s.map, &progress));
}

TEST(Segmentation, the_progress_isolation_is_balanced_and_advances)
{
    const Rgb img = cellGrid(5, 5, 30);
    ProgressData progress;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map;
    ASSERT_TRUE(MattecoreStep1::Segmentation(regions, map, makePlane(img), &progress));
    EXPECT_EQ(progress.isolationDepth(), 0);
    // The stages before the mean colours (0.3 + 0.1 + 0.4 + 0.1) are done.
    EXPECT_GT(progress.done(), 0.85);
}

// The chains and the edge list must be those of one scan of the whole map from the top (above,
// then left, at every pixel; a pair joined where the scan meets it first; chains in reverse order
// of discovery), and both edges of a pair must hold the length of its border: the pixels whose
// neighbour above or on the left lies in the other region.
void expectEdgesOfOneScan(const MattecoreStep1::RegionMap& map, const MattecoreStep1::RegionList& regions,
                          const MattecoreStep1::EdgeList& edges, int threads)
{
    std::set<std::pair<const Node*, const Node*>> met;
    std::map<std::pair<const Node*, const Node*>, std::uint32_t> lengths;
    std::map<const Node*, std::vector<const Node*>> discovered;
    std::vector<std::pair<const Node*, const Node*>> joined;
    auto meet = [&](const Node* a, const Node* b) {
        if (a != b)
            ++lengths[{std::min(a, b), std::max(a, b)}];
        if (a == b || !met.insert({std::min(a, b), std::max(a, b)}).second)
            return;
        discovered[a].push_back(b);
        discovered[b].push_back(a);
        joined.push_back({a, b});
    };
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) {
            if (y > 0)
                meet(map(x, y), map(x, y - 1));
            if (x > 0)
                meet(map(x, y), map(x - 1, y));
        }
    for (const Node& n : regions) {
        std::vector<const Node*> chain;
        for (const Edge* e = n.edges; e; e = e->nextEdge)
            chain.push_back(e->node);
        std::vector<const Node*> expected = discovered[&n];
        std::reverse(expected.begin(), expected.end());
        ASSERT_EQ(chain, expected) << threads << " threads";
    }
    ASSERT_EQ(edges.size(), 2 * joined.size());
    auto e = edges.begin();
    for (const auto& [a, b] : joined) {
        const auto twin = std::next(e);
        ASSERT_EQ(e->node, b);
        ASSERT_EQ(twin->node, a);
        // A pair's two edges follow each other in the list, each the other's twin, unused.
        ASSERT_EQ(e->twin, &*twin);
        ASSERT_EQ(twin->twin, &*e);
        ASSERT_EQ(e->capacity, 0.0f);
        ASSERT_EQ(twin->capacity, 0.0f);
        const std::uint32_t length = lengths.at({std::min(a, b), std::max(a, b)});
        ASSERT_EQ(e->length, length) << threads << " threads";
        ASSERT_EQ(twin->length, length) << threads << " threads";
        ++e;
        ++e;
    }
}

// Gathers the map's edges on that many threads and checks them against the one scan.
void expectGatheringOfOneScan(const MattecoreStep1::RegionMap& map, const MattecoreStep1::RegionList& regions, int threads)
{
    Tavno::Tasks::ScopedThreadCount count(threads);
    MattecoreStep1::EdgeList edges;
    ASSERT_TRUE(MattecoreStep1::GatherSegmentEdges(edges, map, nullptr));
    expectEdgesOfOneScan(map, regions, edges, threads);
}

// The edges are gathered in parallel bands of rows and joined band by band: every chain and
// the edge list must still be those of one scan of the whole map from the top (above, then
// left, at every pixel; a pair joined where the scan meets it first; chains in reverse order
// of discovery), on 1 and on 16 threads. Cells taller than a band and a photograph of several
// bands put the same pairs into many bands.
TEST(Segmentation, edges_gathered_in_bands_are_those_of_one_scan_on_any_thread_count)
{
    std::vector<Rgb> images{cellGrid(9, 5, 71)};
    images.push_back(loadPhoto("chelsea.png"));
    ASSERT_GT(images.back().width, 0) << "cannot read " << photoFolder() << "chelsea.png";
    for (const Rgb& img : images) {
        for (const int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            Segmented s(img);
            ASSERT_TRUE(s.ok);
            expectEdgesOfOneScan(s.map, s.regions, s.edges, threads);
        }
    }
}

// Only pairs whose regions both appear in rows above a band can have been met above it; the
// map need not come from the walks (a region split far apart meets the same neighbour in
// bands that do not touch), and the gathering may run again on the same map after the solver
// has used the regions' work fields, their chains still pointing into the list of the last
// gathering. The map is many bands tall, so that the chains of its tall regions are linked
// from pairs of bands that other threads own.
TEST(Segmentation, edges_of_a_map_with_split_regions_are_those_of_one_scan)
{
    const int W = 5, H = 4300;
    MattecoreStep1::RegionList regions;
    Node* x = &regions.emplace_back();
    Node* y = &regions.emplace_back();
    Node* ground = &regions.emplace_back();
    Node* stripe = &regions.emplace_back();
    MattecoreStep1::RegionMap map({W, H});
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            map(c, r) = (r / 7) % 2 ? stripe : ground;
    // X and Y side by side in bands apart: in the first band, in bands next to it, and in
    // bands far below.
    for (const int top : {3, 140, 290, 2110, 2300, 4290})
        for (int r = top; r < top + 3; ++r) {
            map(1, r) = x;
            map(2, r) = y;
        }
    // Z is single pixels: no pixel of it lies below itself.
    Node* z = &regions.emplace_back();
    map(3, 50) = z;
    map(3, 2200) = z;
    static MattecoreStep1::SegmentEdge stale{};
    for (const int threads : {1, 3, 16}) {
        for (int run = 0; run < 2; ++run) {
            expectGatheringOfOneScan(map, regions, threads);
            for (Node& n : regions) {
                EXPECT_EQ(n.scanFrom, nullptr) << "the work field is left clear";
                n.scanFrom = &stale; // as the solver may leave it
            }
        }
    }
}

// The threads link the chains of the regions first seen in their own runs of bands, the runs
// cut by numbers of pairs. Here the first band holds nearly every pair, so that the runs of
// most threads are empty, and two regions first seen in it reach down through every band
// below: their chains are linked by the first band's thread from pairs all over the map.
TEST(Segmentation, edges_of_a_map_whose_pairs_crowd_into_its_first_band_are_those_of_one_scan)
{
    const int W = 40, H = 64 * 12;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map({W, H});
    Node* left = &regions.emplace_back();
    Node* right = &regions.emplace_back();
    Node* middle = &regions.emplace_back();
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            map(c, r) = c < 2 ? left : c >= W - 2 ? right : middle;
    // Every pixel of the first band between the two tall regions is a region of its own; the
    // middle region below meets them along one row only.
    for (int r = 0; r < 64; ++r)
        for (int c = 2; c < W - 2; ++c)
            map(c, r) = &regions.emplace_back();
    // A few pairs further down: single pixels on the tall regions' borders.
    for (const int r : {200, 420, 700}) {
        map(2, r) = &regions.emplace_back();
        map(W - 3, r + 1) = &regions.emplace_back();
    }
    for (const int threads : {1, 3, 16})
        expectGatheringOfOneScan(map, regions, threads);
}

// A band's scan works in what the band scanned before it on the thread left: its pair table, its
// lists and its rows. Bands of thousands of tiny regions alternate with bands of two huge
// regions that reach through the whole map, so that a band of a few pairs follows one whose
// table grew and whose lists were long, and the other way round; nothing of the band before
// may show in a band's pairs, their lengths or their places.
TEST(Segmentation, edges_of_bands_of_many_tiny_and_of_few_huge_regions_are_those_of_one_scan)
{
    const int W = 70, H = 64 * 7 + 20;
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map({W, H});
    Node* left = &regions.emplace_back();
    Node* right = &regions.emplace_back();
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            map(c, r) = (r / 64) % 2 ? (c < W / 3 ? left : right) : &regions.emplace_back();
    for (const int threads : {1, 2, 16})
        for (int run = 0; run < 2; ++run)
            expectGatheringOfOneScan(map, regions, threads);
}

// A cancelled gathering leaves the chains and the list in agreement: no chain points into the
// list of an earlier gathering, also for regions below where it stopped.
TEST(Segmentation, a_cancelled_gathering_leaves_no_chain_of_the_last_one)
{
    Segmented s(cellGrid(6, 100, 4)); // 400 rows: several bands
    ASSERT_TRUE(s.ok);
    Tavno::Tasks::ScopedThreadCount one(1);
    for (const bool cancel : {false, true}) {
        // The chains of the first gathering, and a list that no longer holds their edges.
        ASSERT_TRUE(MattecoreStep1::GatherSegmentEdges(s.edges, s.map, nullptr));
        MattecoreStep1::EdgeList edges;
        ProgressData progress;
        if (cancel)
            progress.cancel();
        EXPECT_EQ(MattecoreStep1::GatherSegmentEdges(edges, s.map, &progress), !cancel);
        std::set<const Edge*> listed;
        for (const Edge& e : edges)
            listed.insert(&e);
        std::size_t chained = 0;
        for (const Node& n : s.regions) {
            EXPECT_EQ(n.scanFrom, nullptr);
            for (const Edge* e = n.edges; e; e = e->nextEdge, ++chained)
                ASSERT_TRUE(listed.count(e)) << "a chain holds an edge of the other list";
        }
        EXPECT_EQ(chained, edges.size());
        if (cancel)
            EXPECT_LT(edges.size(), s.edges.size()) << "stopped before the end";
        else
            EXPECT_EQ(edges.size(), s.edges.size());
    }
}

TEST(Segmentation, the_blocks_it_hands_out_are_those_of_its_regions_and_a_failed_run_hands_out_none)
{
    const Rgb img = cellGrid(100, 50, 3); // 5000 cells: two blocks of regions
    const PixelPlane plane = makePlane(img);
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map;
    RegionBlocks blocks;
    ASSERT_TRUE(MattecoreStep1::Segmentation(regions, map, plane, nullptr, &blocks));
    ASSERT_EQ(regions.size(), 5000u);
    EXPECT_TRUE(blocks.covers(regions));
    EXPECT_EQ(blocks.count(), 2u);
    // Every region once, in list order, block by block.
    std::vector<std::vector<const Node*>> seen(blocks.count());
    blocks.run([&](std::size_t b, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it)
            seen[b].push_back(&*it);
    });
    std::vector<const Node*> visited, listed;
    for (const auto& s : seen)
        visited.insert(visited.end(), s.begin(), s.end());
    for (const Node& n : regions)
        listed.push_back(&n);
    EXPECT_EQ(visited, listed);
    // Fixed blocks: the first region of block b is region b * kRegionsPerBlock of the list.
    EXPECT_EQ(seen[0].size(), RegionBlocks::kRegionsPerBlock);
    EXPECT_EQ(seen[1].size(), 5000u - RegionBlocks::kRegionsPerBlock);
    std::optional<RegionBlocks> own;
    EXPECT_EQ(&RegionBlocks::of(regions, &blocks, own), &blocks);
    EXPECT_FALSE(own.has_value());

    MattecoreStep1::RegionList other;
    EXPECT_FALSE(blocks.covers(other));
    regions.emplace_back();
    EXPECT_FALSE(blocks.covers(regions));
    EXPECT_EQ(&RegionBlocks::of(regions, &blocks, own), &*own);
    EXPECT_EQ(own->count(), 2u);

    ProgressData cancelled;
    cancelled.cancel();
    ASSERT_TRUE(MattecoreStep1::Segmentation(regions, map, plane, nullptr, &blocks));
    EXPECT_TRUE(blocks.covers(regions));
    EXPECT_FALSE(MattecoreStep1::Segmentation(regions, map, plane, &cancelled, &blocks));
    EXPECT_FALSE(blocks.covers(regions));
    EXPECT_EQ(blocks.count(), 0u);
}
