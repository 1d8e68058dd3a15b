// Area marking against a flat-array 4-connected labelling (breadth-first, scan order of the
// tiles): one record per component with its count and bounds, the component's label at every
// one of its pixels, records in the order in which the tile scan first reaches each component,
// and the edge cases of seams, corners, U shapes and out-of-range values.
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "tools/MarkAreas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using DS::MarkedArea;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Flat = std::vector<std::uint8_t>;

DS::DataChannel channelOf(const Flat& v, int w, int h)
{
    DS::DataChannel c(SizeT<int>{w, h}, DS::CT_UInt8);
    if (w > 0 && h > 0)
        DS::setData(c, RectT<int>(0, 0, w, h), v.data(), unsigned(w));
    return c;
}

std::vector<std::int32_t> labelsOf(const DS::DataChannel& c)
{
    std::vector<std::int32_t> v(std::size_t(c.width()) * c.height());
    if (!v.empty())
        DS::getData(c, c.rect(), v.data(), unsigned(c.width()) * 4u);
    return v;
}

struct Component {
    int count = 0;
    RectT<int> bounds;
    int firstX = 0, firstY = 0; // first pixel in tile scan order
    std::vector<int> tiles;
};

// Components of the "in" pixels, numbered by their first pixel in tile scan order.
std::vector<Component> flatComponents(const Flat& v, int w, int h, int value, bool notEqual, std::vector<int>& comp)
{
    auto in = [&](int x, int y) { return (int(v[std::size_t(y) * w + x]) == value) != notEqual; };
    comp.assign(std::size_t(w) * h, -1);
    std::vector<Component> out;
    const int across = (w + 63) / 64;
    for (int ty = 0; ty * 64 < h; ++ty)
        for (int tx = 0; tx * 64 < w; ++tx)
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    if (!in(x, y) || comp[std::size_t(y) * w + x] >= 0)
                        continue;
                    Component c;
                    c.firstX = x;
                    c.firstY = y;
                    const int id = int(out.size());
                    std::deque<std::pair<int, int>> q{{x, y}};
                    comp[std::size_t(y) * w + x] = id;
                    while (!q.empty()) {
                        auto [px, py] = q.front();
                        q.pop_front();
                        ++c.count;
                        c.bounds = c.bounds.isEmpty() ? RectT<int>(px, py, px + 1, py + 1)
                                                      : (c.bounds | RectT<int>(px, py, px + 1, py + 1));
                        c.tiles.push_back((py / 64) * across + px / 64);
                        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                        for (const auto& s : d) {
                            const int nx = px + s[0], ny = py + s[1];
                            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !in(nx, ny) ||
                                comp[std::size_t(ny) * w + nx] >= 0)
                                continue;
                            comp[std::size_t(ny) * w + nx] = id;
                            q.push_back({nx, ny});
                        }
                    }
                    std::sort(c.tiles.begin(), c.tiles.end());
                    c.tiles.erase(std::unique(c.tiles.begin(), c.tiles.end()), c.tiles.end());
                    out.push_back(c);
                }
    return out;
}

// Runs markAreas and checks it against the flat labelling.
void expectAgreement(const Flat& v, int w, int h, int value, MarkedArea::ValueMode mode, int stat)
{
    const DS::DataChannel source = channelOf(v, w, h);
    DS::DataChannel labels;
    std::vector<MarkedArea> areas{MarkedArea{}};
    ASSERT_TRUE(DS::markAreas(labels, areas, &source, value, mode, MarkedArea::StatMode(stat)));
    std::vector<int> comp;
    const std::vector<Component> want = flatComponents(v, w, h, value, mode == MarkedArea::NotEqual, comp);
    ASSERT_EQ(labels.width(), w);
    ASSERT_EQ(labels.height(), h);
    ASSERT_EQ(areas.size(), want.size());
    // The first area's label, 1, is never joined to another.
    if (!areas.empty())
        EXPECT_EQ(areas.front().label, 1);
    const std::vector<std::int32_t> got = labelsOf(labels);
    for (std::size_t k = 0; k < want.size(); ++k) {
        const MarkedArea& a = areas[k];
        const Component& c = want[k];
        EXPECT_EQ(a.pixelCount, c.count) << k;
        EXPECT_EQ(got[std::size_t(c.firstY) * w + c.firstX], a.label) << k;
        if (k > 0)
            EXPECT_LT(areas[k - 1].label, a.label);
        if (stat & MarkedArea::StatBounds)
            EXPECT_EQ(a.bounds, c.bounds) << k;
        if (stat & MarkedArea::StatTiles)
            EXPECT_EQ(a.tiles, std::vector<std::int32_t>(c.tiles.begin(), c.tiles.end())) << k;
        else
            EXPECT_TRUE(a.tiles.empty());
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (comp[i] < 0)
            ASSERT_EQ(got[i], 0) << i;
        else
            ASSERT_EQ(got[i], areas[std::size_t(comp[i])].label) << i;
    }
}

TEST(MarkAreas, EmptySourceYieldsNoRecordsAndAnEmptyLabelChannel)
{
    const DS::DataChannel source(SizeT<int>{0, 0}, DS::CT_UInt8);
    DS::DataChannel labels(SizeT<int>{5, 5}, 4);
    std::vector<MarkedArea> areas(3);
    EXPECT_TRUE(DS::markAreas(labels, areas, &source, 0, MarkedArea::Equal, MarkedArea::StatBounds));
    EXPECT_TRUE(areas.empty());
    EXPECT_EQ(labels.width(), 0);
    EXPECT_EQ(labels.height(), 0);
}

TEST(MarkAreas, NullOrWideSourcesAreRefusedAndLeaveTheLabelsAlone)
{
    DS::DataChannel labels(SizeT<int>{5, 5}, 4);
    std::vector<MarkedArea> areas(2);
    EXPECT_FALSE(DS::markAreas(labels, areas, nullptr, 0, MarkedArea::Equal, MarkedArea::StatCount));
    const DS::DataChannel wide(SizeT<int>{8, 8}, DS::CT_UInt16);
    EXPECT_FALSE(DS::markAreas(labels, areas, &wide, 0, MarkedArea::Equal, MarkedArea::StatCount));
    EXPECT_EQ(labels.width(), 5);
    EXPECT_TRUE(areas.empty());
}

struct Case {
    const char* name;
    int w, h;
    std::function<std::uint8_t(int, int)> pixel;
    int value;
    MarkedArea::ValueMode mode;
    std::size_t areas; // stated by the case itself
};

class MarkAreasCases : public ::testing::TestWithParam<Case> {};

TEST_P(MarkAreasCases, AgreeWithTheFlatLabellingAndHaveTheStatedAreaCount)
{
    const Case& c = GetParam();
    Flat v(std::size_t(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            v[std::size_t(y) * c.w + x] = c.pixel(x, y);
    expectAgreement(v, c.w, c.h, c.value, c.mode, MarkedArea::StatBounds | MarkedArea::StatTiles);
    const DS::DataChannel source = channelOf(v, c.w, c.h);
    DS::DataChannel labels;
    std::vector<MarkedArea> areas;
    DS::markAreas(labels, areas, &source, c.value, c.mode, MarkedArea::StatBounds);
    EXPECT_EQ(areas.size(), c.areas);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, MarkAreasCases,
    ::testing::Values(
        Case{"no_in_pixel", 130, 70, [](int, int) { return std::uint8_t(3); }, 5, MarkedArea::Equal, 0},
        Case{"all_uniform_in", 192, 128, [](int, int) { return std::uint8_t(5); }, 5, MarkedArea::Equal, 1},
        Case{"corner_contact", 10, 10, [](int x, int y) { return std::uint8_t((x == 3 && y == 3) || (x == 4 && y == 4)); },
             1, MarkedArea::Equal, 2},
        // Two arms reached first as separate pieces, joined by the bottom bar.
        Case{"u_shape", 100, 90,
             [](int x, int y) { return std::uint8_t((y < 80 && (x == 10 || x == 70)) || (y == 80 && x >= 10 && x <= 70)); },
             1, MarkedArea::Equal, 1},
        // A band across the seam between a uniform tile and a mixed one, left-right and top-bottom.
        Case{"seams", 140, 140,
             [](int x, int y) {
                 if (x < 64 && y < 64)
                     return std::uint8_t(1);
                 return std::uint8_t((y >= 20 && y < 30) || (x >= 40 && x < 45 && y < 100));
             },
             1, MarkedArea::Equal, 1},
        // Areas above and below a whole uniform tile of out pixels stay apart.
        Case{"separated_by_uniform_out_tile", 64, 192,
             [](int, int y) { return std::uint8_t(y >= 64 && y < 128 ? 0 : 1); }, 1, MarkedArea::Equal, 2},
        Case{"value_300_equal", 70, 70, [](int x, int y) { return std::uint8_t((x * y) & 255); }, 300,
             MarkedArea::Equal, 0},
        Case{"value_300_not_equal", 70, 70, [](int x, int y) { return std::uint8_t((x * y) & 255); }, 300,
             MarkedArea::NotEqual, 1},
        // The holes use: every region other than 255.
        Case{"holes_of_a_flood_map", 150, 100,
             [](int x, int y) {
                 const bool frame = x >= 20 && x < 120 && y >= 10 && y < 90;
                 const bool hole1 = x >= 30 && x < 40 && y >= 20 && y < 30;
                 const bool hole2 = x >= 70 && x < 100 && y >= 50 && y < 80;
                 return std::uint8_t(frame && !hole1 && !hole2 ? 255 : 0);
             },
             255, MarkedArea::NotEqual, 3}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(MarkAreas, RandomMapsAgreeWithTheFlatLabelling)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 20; ++round) {
        const int w = 1 + int(rng() % 300), h = 1 + int(rng() % 220);
        Flat v(std::size_t(w) * h);
        // Uniform tiles of either class and noisy tiles of various densities.
        const int across = (w + 63) / 64;
        std::vector<int> kind(std::size_t(across) * ((h + 63) / 64));
        for (int& k : kind)
            k = int(rng() % 5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int k = kind[std::size_t(y / 64) * across + x / 64];
                const bool on = k == 0 ? false : k == 1 ? true : int(rng() % 100) < k * 18;
                v[std::size_t(y) * w + x] = on ? 255 : std::uint8_t(rng() % 3);
            }
        const auto mode = round % 2 ? MarkedArea::NotEqual : MarkedArea::Equal;
        expectAgreement(v, w, h, 255, mode, round % 4);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
