/*
 * Builds small tiled channels and checks the cursors that open one 64 x 64 tile at a time:
 * reading, writing, and reading with neighbours. A cursor is bound to a channel, moved with
 * prepare to a tile column and row, then read through data() or the diagonal accessors. Tiles are
 * numbered row by row, and -1 stands for no open tile. Expected values come from the same position
 * formula that filled the channel, so the checks need no stored image.
 */
#include "core/cursor/ChannelCursors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::Rect;

namespace {

// Every element gets a value that names its position, so a wrong neighbour shows.
template <typename T>
T positionValue(int x, int y)
{
    // Bytes wrap: a step right adds 7 and a step down 13, modulo 256, so adjacent pixels differ
    // though values repeat further off. The wider form is unique while x stays below 1000.
    if constexpr (sizeof(T) == 1)
        return T((x * 7 + y * 13) & 255);
    else
        return T(y * 1000 + x);
}

template <typename T>
DataChannel positionChannel(int w, int h, int type)
{
    DataChannel ch({w, h}, type);
    std::vector<T> buf(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buf[size_t(y) * w + x] = positionValue<T>(x, y);
    // The buffer is packed without padding, so the row stride in bytes is just the width times the
    // element size.
    setData(ch, {0, 0, w, h}, buf.data(), unsigned(w * sizeof(T)));
    return ch;
}

} // namespace

TEST(ChannelCursors, prepare_beyond_the_grid_opens_nothing_until_moved_inside)
{
    DataChannel ch({40, 40}, CT_UInt8);
    unsigned char v = 9;
    ch.fillRect({0, 0, 40, 40}, &v);
    RODataChannelPositionHolder cur(&ch);
    EXPECT_FALSE(cur.valid());
    // A 40 x 40 image needs one tile, so row 1 is already outside the grid.
    cur.prepare({0, 1});
    EXPECT_FALSE(cur.valid());
    EXPECT_EQ(cur.tile(), -1);
    cur.prepare({0, 0});
    ASSERT_TRUE(cur.valid());
    // Element 4095 is pixel (63, 63), outside the image but inside the tile: filling the whole
    // image fills the padding too.
    EXPECT_EQ(static_cast<const unsigned char*>(cur.data())[4095], 9);
    EXPECT_TRUE(cur.isMonotone());
}

TEST(ChannelCursors, reading_cursor_follows_tile_numbers_and_rebinds)
{
    const DataChannel a = positionChannel<float>(200, 130, CT_Float); // 4 x 3 tiles
    RODataChannelPositionHolder cur;
    EXPECT_FALSE(cur.valid());
    cur.setChannel(&a);
    cur.prepare({3, 2});
    ASSERT_TRUE(cur.valid());
    // 2 * 4 + 3 = 11 in a grid four tiles wide. Element 1 * 64 + 2 of it is pixel (3 * 64 + 2, 2 *
    // 64 + 1) = (194, 129).
    EXPECT_EQ(cur.tile(), 11);
    EXPECT_FLOAT_EQ(static_cast<const float*>(cur.data())[1 * 64 + 2], positionValue<float>(194, 129));
    EXPECT_FALSE(cur.isMonotone());

    const DataChannel b({64, 64}, CT_Float);
    cur.setChannel(&b);
    // Rebinding drops the open tile; prepare must be called again before data() is read.
    EXPECT_FALSE(cur.valid());
    cur.prepare({0, 0});
    EXPECT_FLOAT_EQ(static_cast<const float*>(cur.data())[100], 0.0f);
}

TEST(ChannelCursors, writing_cursor_copies_shared_tiles_before_writing)
{
    DataChannel ch({130, 70}, CT_UInt8); // 3 x 2 tiles
    // The copy shares its tiles with ch until one side writes.
    const DataChannel sibling(ch);
    {
        RWDataChannelPositionHolder cur(&ch);
        cur.prepare({1, 1});
        ASSERT_TRUE(cur.valid());
        EXPECT_EQ(cur.tile(), 4);
        static_cast<unsigned char*>(cur.data())[5] = 77; // pixel (69, 64)
        cur.prepare({0, 0});
        static_cast<unsigned char*>(cur.data())[64 + 3] = 1; // pixel (3, 1)
    }
    auto at = [](const DataChannel& c, int x, int y) {
        unsigned char v = 0;
        getData(c, {x, y, x + 1, y + 1}, &v, 1);
        return int(v);
    };
    EXPECT_EQ(at(ch, 69, 64), 77);
    EXPECT_EQ(at(ch, 3, 1), 1);
    EXPECT_EQ(at(sibling, 69, 64), 0);
    EXPECT_EQ(at(sibling, 3, 1), 0);
    // Tile 4 was opened for writing and so became separate; tile 2 was never visited and is still
    // the same memory in both.
    EXPECT_NE(ch.pointer_by_number(4), sibling.pointer_by_number(4));
    EXPECT_EQ(ch.pointer_by_number(2), sibling.pointer_by_number(2));
}

TEST(ChannelCursors, neighbour_cursor_opens_the_edge_neighbours_inside_the_grid)
{
    const DataChannel ch = positionChannel<unsigned char>(150, 100, CT_UInt8); // 3 x 2 tiles
    struct Case {
        PointT<int> at;
        int centre, north, west, east, south;
    };
    // The last row puts the centre one row below the grid, yet its north neighbour, tile 3, still
    // opens: each position is checked against the grid by itself.
    const Case cases[] = {
        {{0, 0}, 0, -1, -1, 1, 3},
        {{2, 1}, 5, 2, 4, -1, -1},
        {{1, 0}, 1, -1, 0, 2, 4},
        {{1, 1}, 4, 1, 3, 5, -1},
        {{0, 2}, -1, 3, -1, -1, -1},
    };
    RODataChannelPosHolderWithNeighbors cur(&ch);
    for (const Case& c : cases) {
        cur.prepare(c.at);
        EXPECT_EQ(cur.center().tile(), c.centre) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cur.north().tile(), c.north) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cur.west().tile(), c.west) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cur.east().tile(), c.east) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cur.south().tile(), c.south) << c.at.x << "," << c.at.y;
        EXPECT_EQ(cur.center().valid(), c.centre >= 0);
        EXPECT_EQ(cur.north().valid(), c.north >= 0);
    }
    cur.unprepare();
    EXPECT_FALSE(cur.center().valid());
    EXPECT_FALSE(cur.east().valid());
    EXPECT_FALSE(cur.south().valid());
}

template <typename T>
class DiagonalNeighbours : public ::testing::Test {};
using DiagonalTypes = ::testing::Types<float, unsigned char>;
TYPED_TEST_SUITE(DiagonalNeighbours, DiagonalTypes);

// Every element of every tile of a 3 x 3 grid that has all four diagonal neighbours in the
// image is compared with its neighbours read from a flat oracle.
TYPED_TEST(DiagonalNeighbours, match_the_flat_image_across_tile_borders)
{
    using T = TypeParam;
    const int type = sizeof(T) == 1 ? CT_UInt8 : CT_Float;
    const int w = 192, h = 180;
    const DataChannel ch = positionChannel<T>(w, h, type);
    RODataChannelPosHolderWithNeighbors cur(&ch);
    int checked = 0;
    for (int ty = 0; ty < 3; ++ty) {
        for (int tx = 0; tx < 3; ++tx) {
            cur.prepare({tx, ty});
            for (int o = 0; o < 4096; ++o) {
                const int x = tx * 64 + (o & 63);
                const int y = ty * 64 + (o >> 6);
                // Skips pixels lacking a diagonal neighbour, and the padding: the last tile row
                // holds only 180 - 128 = 52 image rows.
                if (x < 1 || y < 1 || x + 1 >= w || y + 1 >= h)
                    continue;
                // The flags tell the accessor which tile borders the element touches. For o = 63
                // they are top and right, so its north-east neighbour lies in the diagonal tile.
                std::uint32_t f = 0;
                if ((o >> 6) == 0)
                    f |= PositionTopRow;
                if ((o >> 6) == 63)
                    f |= PositionBottomRow;
                if ((o & 63) == 0)
                    f |= PositionLeftColumn;
                if ((o & 63) == 63)
                    f |= PositionRightColumn;
                const PositionOnBorderFlags flags(f);
                ASSERT_EQ(cur.template elementNW_T<T>(unsigned(o), flags), positionValue<T>(x - 1, y - 1)) << x << "," << y;
                ASSERT_EQ(cur.template elementNE_T<T>(unsigned(o), flags), positionValue<T>(x + 1, y - 1)) << x << "," << y;
                ASSERT_EQ(cur.template elementSW_T<T>(unsigned(o), flags), positionValue<T>(x - 1, y + 1)) << x << "," << y;
                ASSERT_EQ(cur.template elementSE_T<T>(unsigned(o), flags), positionValue<T>(x + 1, y + 1)) << x << "," << y;
                ++checked;
            }
        }
    }
    // 190 * 178 = 33820 elements qualify; the bound keeps the test from passing because nearly
    // everything was skipped.
    EXPECT_GT(checked, 30000);
}

TEST(ChannelCursors, diagonal_reference_stays_valid_until_the_next_diagonal_access)
{
    const DataChannel ch = positionChannel<float>(192, 192, CT_Float);
    RODataChannelPosHolderWithNeighbors cur(&ch);
    cur.prepare({1, 1});
    // Element 4095 of tile (1, 1) is pixel (127, 127), so its south-east neighbour lies in a tile
    // that is none of the four edge neighbours.
    const float& se = cur.elementSE_T<float>(4095u, PositionOnBorderFlags(PositionBottomRow | PositionRightColumn));
    EXPECT_FLOAT_EQ(se, positionValue<float>(128, 128)); // element 0 of tile (2, 2)
    // Element 0 touches the top and left borders, but its south-east neighbour stays in the centre
    // tile, so empty flags suffice. The earlier reference still reads its old value after this
    // access.
    const float& inner = cur.elementSE_T<float>(0u, PositionOnBorderFlags());
    EXPECT_FLOAT_EQ(inner, positionValue<float>(65, 65)); // element 65 of the centre tile
    EXPECT_FLOAT_EQ(se, positionValue<float>(128, 128));
    // A copied cursor keeps its position, neighbours included: centre 1 * 3 + 1 = 4, south 2 * 3 +
    // 1 = 7.
    RODataChannelPosHolderWithNeighbors copy(cur);
    EXPECT_EQ(copy.center().tile(), 4);
    EXPECT_EQ(copy.south().tile(), 7);
}
