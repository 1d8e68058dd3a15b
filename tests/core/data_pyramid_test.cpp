/*
 * Checks a tiled, lazily computed image pyramid against flat reference images and recorded
 * signals. Asking for a channel to write, or copying into it, puts whole 64 x 64 tiles into the
 * pending region and marks the tiles derived from them as not valid; a later read computes those
 * again, and NotifyChanges sends one Updated and empties the region. A new pyramid already has its
 * whole area pending, so a test that wants to see only its own writes calls NotifyChanges first.
 * The last groups cover formats that end the program and numbers drawn on several threads.
 */
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"

#include "pixel_test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using namespace PixelTest;
using Tavno::Detail::Rect;
using Tavno::Detail::Region;
using Tavno::Detail::Size;

namespace {

// The leading 3u is the number of channel ids that follow, so the two must change together.
const ChannelSet kRGB(3u, Red, Green, Blue);

// Reads through channelReadOnly with the full rectangle, so the whole level is computed before it
// is turned into a flat image. The pointer is dereferenced unchecked: channelReadOnly gives null
// for a channel the pyramid lacks, so c must be one it has.
template <typename T>
Image<T> readLevel(const DataPyramid& p, int level, int c)
{
    const PyramidLevel& l = p.level(level);
    return fromChannel<T>(*l.channelReadOnly(l.rect(), c));
}

// Has to return void because the ASSERT macros leave by a plain return. A failure ends this helper
// at the first differing pixel but not the test that called it.
template <typename T>
void expectEqualImages(const Image<T>& got, const Image<T>& want, const char* what, int level)
{
    ASSERT_EQ(got.w, want.w) << what << " level " << level;
    ASSERT_EQ(got.h, want.h) << what << " level " << level;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            ASSERT_EQ(got.at(x, y), want.at(x, y)) << what << " level " << level << " at " << x << "," << y;
}

// Counts non-zero entries, not bits. validMask has one entry per tile, so the result is the number
// of tiles holding something valid; an empty mask gives 0.
int countBits(const std::vector<std::uint32_t>& masks)
{
    int n = 0;
    for (std::uint32_t m : masks)
        n += m != 0;
    return n;
}

} // namespace

TEST(DataPyramid, level_count_table)
{
    struct Case {
        Size size;
        int levels;
    };
    // Sides are halved, rounding up, until the longer one is at most 64. 257 goes 257, 129, 65, 33
    // and needs 4 levels, while 256 goes 256, 128, 64 and needs 3. The negative width in {-5, 100}
    // does not matter because the height alone gives 100, 50.
    const Case cases[] = {{{0, 0}, 0},    {{64, 64}, 1},  {{65, 10}, 2},  {{256, 1}, 3},
                          {{257, 1}, 4},  {{1000, 500}, 5}, {{1, 5000}, 8}, {{-5, 100}, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CalcPyramidLevels(c.size), c.levels) << c.size.width << "x" << c.size.height;

    // An empty size counts as 0 levels, yet a pyramid built with it still has one level of 64 x
    // 64, so level(0) can be used.
    const DataPyramid empty(kRGB, CT_UInt8, {0, 0});
    ASSERT_EQ(empty.levelCount(), 1);
    EXPECT_EQ(empty.level(0).size(), (Size{64, 64}));

    const DataPyramid p(kRGB, CT_UInt8, {1000, 500});
    const Size sizes[] = {{1000, 500}, {500, 250}, {250, 125}, {125, 63}, {63, 32}};
    ASSERT_EQ(p.levelCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.level(i).size(), sizes[i]) << i;
        EXPECT_EQ(p.level(i).index(), i);
        EXPECT_EQ(p.level(i).owner(), &p);
    }
    // The answer is the coarsest level still at least as large as asked: for 200 the widths 1000,
    // 500, 250 qualify and 125 does not, giving level 2. A request above the base size falls back
    // to level 0.
    EXPECT_EQ(p.GetLevelForSize(200), 2);
    EXPECT_EQ(p.GetLevelForSize(100), 3);
    EXPECT_EQ(p.GetLevelForSize(2000), 0);
}

TEST(DataPyramid, zoom_to_level_table)
{
    const DataPyramid p(kRGB, CT_UInt8, {512, 300}); // 4 levels
    ASSERT_EQ(p.levelCount(), 4);
    struct Case {
        double scale;
        int level;
        double rest;
    };
    // The scale doubles for each level stepped down, as long as it stays at or just above 1 and a
    // coarser level exists. 0.3 becomes 0.6 at level 1, as 1.2 would be too much; 0.05 stops at
    // 0.4 because level 3 is the last. The final two cases show the small tolerance: 0.5000005
    // still moves to level 1 although it doubles to 1.000001.
    const Case cases[] = {{2.0, 0, 2.0}, {1.0, 0, 1.0},   {0.6, 0, 0.6},          {0.5, 1, 1.0},
                          {0.3, 1, 0.6}, {0.05, 3, 0.4},  {0.5000005, 1, 1.000001}, {0.2500001, 2, 1.0000004}};
    for (const Case& c : cases) {
        // GetLevelForScale changes its argument to the scale left over at the chosen level, so it
        // needs a copy of the table's value.
        double s = c.scale;
        EXPECT_EQ(p.GetLevelForScale(s), c.level) << c.scale;
        EXPECT_NEAR(s, c.rest, 1e-12) << c.scale;
    }
    DataPyramid none;
    double s = 0.1;
    EXPECT_EQ(none.GetLevelForScale(s), 0);
    EXPECT_EQ(s, 0.1);
}

template <typename T>
class PyramidLevels : public ::testing::Test {};
using LevelTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
// Runs the test below once per element type. A type added to the list also needs support in
// typeCode, randomImage and halvedImage.
TYPED_TEST_SUITE(PyramidLevels, LevelTypes);

// Each level equals the previous one halved by the flat oracle: means when smooth, the kept
// element of each block otherwise; odd sizes included.
TYPED_TEST(PyramidLevels, every_level_equals_repeated_flat_halving)
{
    using T = TypeParam;
    std::mt19937 rng(21);
    const Size sizes[] = {{301, 197}, {129, 3}, {5, 260}, {64, 65}};
    for (const Size& size : sizes) {
        for (int smooth = 0; smooth < 2; ++smooth) {
            DataPyramid p(ChannelSet(2u, Red, Alpha), ChannelType(typeCode<T>()), size);
            p.setSmooth(smooth);
            Image<T> img = randomImage<T>(size.width, size.height, rng);
            // The last argument is the length of a source row in bytes, hence the factor
            // sizeof(T).
            setData(*p.level(0).channelWriteOnly(p.level(0).rect(), Alpha), img.px.size() ? Rect{0, 0, img.w, img.h} : Rect{},
                    img.px.data(), unsigned(img.w * sizeof(T)));
            // Comparing before halving makes round 0 check the base itself. The expected image is
            // halved from the expected image, never from what the pyramid returned, so an error in
            // one level cannot hide in the next.
            for (int i = 0; i < p.levelCount(); ++i) {
                expectEqualImages(readLevel<T>(p, i, Alpha), img, smooth ? "smooth" : "pick", i);
                img = halvedImage(img, smooth ? 0 : 1);
            }
        }
    }
}

TEST(DataPyramid, indexed_pyramids_never_average)
{
    PalettePtr pal(new DataPalette);
    pal->count = 4;
    DataPyramid p(pal, {200, 150});
    EXPECT_EQ(p.smooth(), 0);
    std::mt19937 rng(4);
    Image<std::uint8_t> img = randomImage<std::uint8_t>(200, 150, rng);
    // Only 1 and 3 occur, so a block with two of each would average to (1 + 1 + 3 + 3) >> 2 = 2,
    // an index that is not in the image.
    for (auto& v : img.px)
        v = std::uint8_t(v % 2 ? 1 : 3); // averages would give 2
    setData(*p.channelWriteOnly(Indexed), {0, 0, 200, 150}, img.px.data(), 200);
    for (int i = 1; i < p.levelCount(); ++i) {
        const Image<std::uint8_t> level = readLevel<std::uint8_t>(p, i, Indexed);
        for (std::uint8_t v : level.px)
            ASSERT_TRUE(v == 1 || v == 3) << int(v);
    }
    EXPECT_EQ(p.level(1).channelType(Indexed), CT_UInt8);
}

TEST(DataPyramid, coarser_levels_are_computed_only_when_read)
{
    DataPyramid p(ChannelSet(1u, Alpha), CT_UInt8, {300, 300}); // 300, 150, 75, 38
    ASSERT_EQ(p.levelCount(), 4);
    const std::uint8_t v = 200;
    p.channelWriteOnly(Alpha)->fillRect({0, 0, 300, 300}, &v);
    const PyramidLevel& l2 = p.level(2);
    EXPECT_EQ(countBits(l2.validMask()), 0);
    // slot gives the channel as it stands and computes nothing, which lets the test look at a tile
    // before any read has filled it.
    EXPECT_EQ(pixelAt<std::uint8_t>(*l2.slot(Alpha), 10, 10), 0); // nothing computed yet
    EXPECT_EQ(countBits(p.level(1).validMask()), 0);

    // Reading one tile of level 2 computes that tile there and the tiles of level 1 under it.
    const DataChannel* ch = l2.channelReadOnly({0, 0, 10, 10}, Alpha);
    EXPECT_EQ(pixelAt<std::uint8_t>(*ch, 10, 10), 200);
    EXPECT_EQ(countBits(l2.validMask()), 1);
    // The 10 x 10 request is widened to the whole tile (0..63, 0..63) of level 2. That needs
    // pixels 0..127 of level 1 in both directions, which are 2 x 2 of its 3 x 3 tiles. Pixel (140,
    // 140) lies in the third row and column and stays 0.
    EXPECT_EQ(countBits(p.level(1).validMask()), 4);
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.level(1).slot(Alpha), 140, 140), 0); // outside what was needed

    // A rectangle wholly outside the level computes nothing and still gives the channel.
    EXPECT_EQ(l2.channelReadOnly({500, 500, 600, 600}, Alpha), l2.slot(Alpha));
    EXPECT_EQ(countBits(l2.validMask()), 1);
    EXPECT_EQ(l2.channelReadOnly(l2.rect(), UserType0), nullptr);
    EXPECT_FALSE(l2.hasChannel(UserType0));
    EXPECT_EQ(l2.channelType(20), 0);
}

TEST(DataPyramid, a_base_write_invalidates_only_the_tiles_it_touches)
{
    DataPyramid p(ChannelSet(2u, Red, Alpha), CT_UInt8, {100, 100}); // levels 100 and 50
    ASSERT_EQ(p.levelCount(), 2);
    p.internalValidateLevel(1);
    p.NotifyChanges(); // announce and forget the construction
    EXPECT_TRUE(p.pending().isEmpty());
    EXPECT_TRUE(p.level(1).unvalidated().isEmpty());
    EXPECT_NE(p.level(1).validMask()[0], 0u);
    EXPECT_TRUE(p.level(0).unvalidated().isEmpty());

    // The request alone invalidates, before any pixel is set. Pixel (99, 99) lies in the second
    // tile of each direction, so the area grows to 64..99, cut off at the image edge. Level 1 is
    // 50 x 50 and has a single tile, so all of it becomes invalid.
    DataChannel* red = p.channelWriteOnly({99, 99, 100, 100}, Red);
    setPixel<std::uint8_t>(*red, 99, 99, 8);
    EXPECT_TRUE(sameArea(p.level(0).unvalidated(), Region(Rect{64, 64, 100, 100})));
    EXPECT_TRUE(sameArea(p.pending(), Region(Rect{64, 64, 100, 100})));
    EXPECT_EQ(p.level(1).validMask()[0], 0u);
    EXPECT_TRUE(sameArea(p.level(1).unvalidated(), Region(Rect{0, 0, 50, 50})));
    // (98, 98)-(99, 99) averages to (0 + 0 + 0 + 8) >> 2 = 2 at (49, 49).
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.level(1).channelReadOnly({49, 49, 50, 50}, Red), 49, 49), 2);
}

TEST(DataPyramid, writes_before_any_read_only_grow_the_pending_region)
{
    DataPyramid p(ChannelSet(1u, Alpha), CT_UInt8, {256, 256});
    p.NotifyChanges();
    // No pixel is written in this test: asking for the channel is enough to mark the tile. A
    // second request for the same tile leaves the region as it was.
    p.channelWriteOnly({0, 0, 10, 10}, Alpha);
    EXPECT_TRUE(sameArea(p.pending(), Region(Rect{0, 0, 64, 64})));
    p.channelWriteOnly({0, 0, 10, 10}, Alpha);
    EXPECT_TRUE(sameArea(p.pending(), Region(Rect{0, 0, 64, 64})));
    p.channelWriteOnly({200, 200, 210, 210}, Alpha);
    EXPECT_TRUE(covers(p.pending(), 200, 200));
}

TEST(DataPyramid, with_the_base_at_two_a_write_reaches_levels_one_and_three_but_not_zero)
{
    DataPyramid p(ChannelSet(1u, Alpha), CT_UInt8, {512, 512}); // 4 levels
    ASSERT_EQ(p.levelCount(), 4);
    std::mt19937 rng(9);
    const Image<std::uint8_t> img = randomImage<std::uint8_t>(512, 512, rng);
    setData(*p.channelWriteOnly(Alpha), {0, 0, 512, 512}, img.px.data(), 512);
    p.SetBaseLevel(2, true);
    EXPECT_EQ(p.baseLevel(), 2);
    // An empty mask here belongs to the base and does not mean that its tiles are out of date.
    EXPECT_TRUE(p.level(2).validMask().empty());
    EXPECT_EQ(countBits(p.level(0).validMask()), 64); // kept valid, all 8 x 8 tiles
    // Every level has to be valid before the write; otherwise a zero mask afterwards would not
    // show that the write cleared it.
    for (int i = 0; i < 4; ++i)
        p.internalValidateLevel(i);
    const std::vector<std::uint32_t> level0Before = p.level(0).validMask();

    // Channel requests on the pyramid go to the current base, here level 2 with 128 x 128 pixels.
    // Its tile 0 covers 128 x 128 pixels of level 1, that is 2 x 2 tiles.
    p.channelWriteOnly({0, 0, 1, 1}, Alpha);
    EXPECT_EQ(p.level(3).validMask()[0], 0u);
    EXPECT_EQ(p.level(1).validMask()[0], 0u);
    EXPECT_EQ(p.level(0).validMask(), level0Before);

    // The invalidated tiles of a finer level (those under the base's tile 0) are enlarged from
    // the base by nearest neighbour; its other tiles keep what they were reduced from before the base moved.
    const Image<std::uint8_t> base = readLevel<std::uint8_t>(p, 2, Alpha);
    const Image<std::uint8_t> finer = readLevel<std::uint8_t>(p, 1, Alpha);
    const Image<std::uint8_t> reduced = halvedImage(img, 0);
    bool differs = false;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            if (x < 128 && y < 128) {
                // Pixel (5, 7) of level 1 has to equal pixel (2, 3) of the base.
                ASSERT_EQ(finer.at(x, y), base.at(x / 2, y / 2)) << x << "," << y;
                differs = differs || finer.at(x, y) != reduced.at(x, y);
            } else {
                ASSERT_EQ(finer.at(x, y), reduced.at(x, y)) << x << "," << y;
            }
        }
    // Guards the loop above: if enlarging and averaging happened to give the same pixels, the
    // comparison could not tell which one was used.
    EXPECT_TRUE(differs);
}

TEST(DataPyramid, channel_queries)
{
    DataPyramid p(ChannelSet(2u, Red, Alpha), CT_UInt16, {70, 70});
    const PyramidLevel& l = p.level(0);
    EXPECT_EQ(l.channelType(NoChannel), CT_UInt16);
    EXPECT_EQ(l.channelType(20), 0);
    EXPECT_FALSE(l.hasChannel(17));
    EXPECT_EQ(l.channelCount(), 2);
    EXPECT_EQ(l.colorChannelType(), CT_UInt16);
    EXPECT_EQ(l.pixelFormat(CF_Color | CF_AlphaMask).count(), 2);
    EXPECT_EQ(l.channelSet(CF_AlphaMask), ChannelSet(1u, Alpha));
    const DataPyramid a(CT_Float, {10, 10});
    EXPECT_EQ(a.level(0).channelSet(CF_Color | CF_AlphaMask), ChannelSet(1u, Alpha));
    // A null profile fits any channels here, and a pyramid without channels fits any profile.
    // Otherwise the colour channels have to match the profile's colour space.
    EXPECT_TRUE(isCompatible(p, Tavno::CMM::ProfilePtr()));
    EXPECT_FALSE(isCompatible(p, profileOf(kSigRGB))); // Red alone is no colour space
    EXPECT_TRUE(isCompatible(DataPyramid(kRGB, CT_UInt8, {8, 8}), profileOf(kSigRGB)));
    EXPECT_TRUE(isCompatible(DataPyramid(), profileOf(kSigRGB)));
}

// ---- signals --------------------------------------------------------------------------------

TEST(DataPyramidSignals, one_update_for_everything_written_since)
{
    DataPyramid p(kRGB, CT_UInt8, {128, 128});
    QSignalSpy updated(&p, &DataPyramid::Updated);
    p.NotifyChanges(); // the construction is pending
    ASSERT_EQ(updated.count(), 1);
    p.channelWriteOnly({0, 0, 5, 5}, Red);
    p.NotifyChanges();
    // Nothing is pending any more, so this call emits nothing: three calls, two signals.
    p.NotifyChanges();
    EXPECT_EQ(updated.count(), 2);
    EXPECT_TRUE(p.pending().isEmpty());
    EXPECT_GT(updated.at(1).at(0).toInt(), updated.at(0).at(0).toInt());
}

TEST(DataPyramidSignals, slots_see_the_announced_area_in_the_pending_region)
{
    DataPyramid p(kRGB, CT_UInt8, {200, 200});
    p.NotifyChanges();
    p.channelWriteOnly({130, 10, 140, 20}, Green);
    Region seen;
    int number = 0;
    // The region is cleared only after the slots have run, so a slot can ask pending() what
    // changed. The written rectangle lies in the third tile of the first row, x 128..191 and y
    // 0..63.
    QObject::connect(&p, &DataPyramid::Updated, [&](int n) {
        seen = p.pending();
        number = n;
    });
    p.NotifyChanges();
    EXPECT_TRUE(sameArea(seen, Region(Rect{128, 0, 192, 64})));
    EXPECT_NE(number, 0);
    EXPECT_TRUE(p.pending().isEmpty());
}

TEST(DataPyramidSignals, swap_recreates_both_with_one_number)
{
    DataPyramid a(kRGB, CT_UInt8, {100, 100});
    DataPyramid b(ChannelSet(1u, Alpha), CT_Float, {30, 30});
    QSignalSpy ra(&a, &DataPyramid::Recreated), rb(&b, &DataPyramid::Recreated);
    Region pendingInSlot;
    // Inside the slot the region already describes the new content: a was 100 x 100 and reports
    // the 30 x 30 it received from b.
    QObject::connect(&a, &DataPyramid::Recreated, [&](int) { pendingInSlot = a.pending(); });
    a.swap(b);
    ASSERT_EQ(ra.count(), 1);
    ASSERT_EQ(rb.count(), 1);
    EXPECT_EQ(ra.at(0).at(0).toInt(), rb.at(0).at(0).toInt());
    EXPECT_TRUE(a.pending().isEmpty());
    EXPECT_TRUE(b.pending().isEmpty());
    EXPECT_TRUE(sameArea(pendingInSlot, Region(Rect{0, 0, 30, 30})));
    EXPECT_EQ(a.level(0).size(), (Size{30, 30}));
    // Levels point back to their pyramid, so a swap has to set the owners again; otherwise each
    // level would name the other pyramid.
    EXPECT_EQ(a.level(0).owner(), &a);
    EXPECT_EQ(b.level(0).owner(), &b);
}

TEST(DataPyramidSignals, equal_profile_or_palette_content_emits_nothing)
{
    const Tavno::CMM::ProfilePtr prof = profileOf(kSigRGB);
    PalettePtr pal(new DataPalette);
    pal->count = 2;
    pal->colours[1] = 0xFF112233u;
    DataPyramid p(pal, {64, 64}, prof);
    QSignalSpy profile(&p, &DataPyramid::ProfileChanged), palette(&p, &DataPyramid::PaletteChanged);
    p.setProfile(prof);
    // A different object with equal content: no signal is sent and the pyramid keeps the palette
    // it had, as the pointer check below shows.
    p.setPalette(PalettePtr(new DataPalette(*pal)));
    EXPECT_EQ(profile.count(), 0);
    EXPECT_EQ(palette.count(), 0);
    EXPECT_EQ(p.palette().get(), pal.get());

    PalettePtr other(new DataPalette(*pal));
    other->colours[1] = 0xFF000000u;
    p.setPalette(other);
    EXPECT_EQ(palette.count(), 1);
    // Another result of profileOf(kSigRGB) does announce a change, whereas handing back the
    // pointer already held did not.
    p.setProfile(profileOf(kSigRGB));
    EXPECT_EQ(profile.count(), 1);
    // The explicit calls emit without comparing anything.
    p.NotifyProfileChanged();
    p.NotifyPaletteChanged();
    EXPECT_EQ(profile.count(), 2);
    EXPECT_EQ(palette.count(), 2);
}

TEST(DataPyramidSignals, assigning_a_plane_with_another_profile_announces_the_profile_only)
{
    PixelPlane plane(kRGB, CT_UInt8, {150, 100});
    DataPyramid p(plane);
    // Together with NotifyChanges this leaves nothing pending, so the signals counted below come
    // from the assignments alone.
    p.internalValidateLevel(0);
    p.NotifyChanges();
    QSignalSpy updated(&p, &DataPyramid::Updated), profile(&p, &DataPyramid::ProfileChanged),
        recreated(&p, &DataPyramid::Recreated);

    p = plane; // shares every tile already: nothing new
    EXPECT_EQ(updated.count(), 0);

    PixelPlane other(plane);
    other.setProfile(profileOf(kSigRGB));
    p = other;
    EXPECT_EQ(profile.count(), 1);
    EXPECT_EQ(updated.count(), 0);
    EXPECT_EQ(recreated.count(), 0);
    EXPECT_EQ(p.profile().get(), other.profile().get());
    EXPECT_EQ(p.level(0).slot(Red), other.channelReadOnly(Red));

    // New pixels in the plane: once the base has been read, only their tiles are announced.
    p.internalValidateLevel(0);
    // p and other share this channel until now. Asking to write must give other its own pixels, or
    // p would change along with it and the assignment would find no difference. Pixel (140, 90)
    // lies in the tile from (128, 64), which the plane's edge cuts off at (150, 100).
    DataChannel* g = other.channelReadWrite(Green);
    setPixel<std::uint8_t>(*g, 140, 90, 1);
    Region announced;
    QObject::connect(&p, &DataPyramid::Updated, [&](int) { announced = p.pending(); });
    p = other;
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(sameArea(announced, Region(Rect{128, 64, 150, 100})));

    // One column more is enough to make the sizes differ, so the pyramid is rebuilt instead of
    // updated.
    p = PixelPlane(kRGB, CT_UInt8, {151, 100});
    EXPECT_EQ(recreated.count(), 1);
    EXPECT_EQ(p.level(0).size(), (Size{151, 100}));
}

TEST(DataPyramid, whole_plane_copies_share_channels_others_copy_pixels)
{
    PixelPlane plane(kRGB, CT_UInt8, {130, 70});
    setPixel<std::uint8_t>(*plane.channelReadWrite(Blue), 129, 69, 6);
    DataPyramid p(kRGB, CT_UInt8, {130, 70});
    QSignalSpy updated(&p, &DataPyramid::Updated);
    // The region covers the whole plane, the position is (0, 0) and the sizes agree, so the
    // channel itself is taken over, and this path emits Updated at once.
    copy(p, plane, kRGB, Rect{0, 0, 130, 70}, {0, 0});
    EXPECT_EQ(p.level(0).slot(Blue), plane.channelReadOnly(Blue));
    EXPECT_EQ(updated.count(), 1);

    DataPyramid q(kRGB, CT_UInt8, {130, 70});
    QSignalSpy quiet(&q, &DataPyramid::Updated);
    // Shifted by one column the plane no longer fits tile on tile, so pixels are copied and the
    // channels stay separate.
    copy(q, plane, kRGB, Rect{0, 0, 130, 70}, {1, 0});
    EXPECT_NE(q.level(0).slot(Blue), plane.channelReadOnly(Blue));
    EXPECT_EQ(pixelAt<std::uint8_t>(*q.channelReadOnly(Blue), 129, 69), 0);
    EXPECT_EQ(quiet.count(), 0); // data exchange emits nothing by itself
    // The two rectangles have the whole 130 x 70 plane as their bounding box but leave out x
    // 64..129 below row 35. Sharing must depend on what is really covered, or the 6 at (129, 69)
    // would appear in q.
    Region two(Rect{0, 0, 130, 35});
    two.Include(Rect{0, 35, 64, 70});
    ASSERT_EQ(two.count(), 2);
    setPixel<std::uint8_t>(*plane.channelReadWrite(Blue), 100, 10, 5);
    copy(q, plane, kRGB, two, {0, 0});
    EXPECT_NE(q.level(0).slot(Blue), plane.channelReadOnly(Blue));
    EXPECT_EQ(pixelAt<std::uint8_t>(*q.channelReadOnly(Blue), 100, 10), 5);
    EXPECT_EQ(pixelAt<std::uint8_t>(*q.channelReadOnly(Blue), 129, 69), 0); // outside the region
}

TEST(DataPyramid, a_channel_copy_of_base_size_shares_every_tile_but_announces_only_the_region)
{
    DataPyramid p(ChannelSet(2u, Red, Alpha), CT_UInt8, {200, 100});
    p.internalValidateLevel(1);
    p.NotifyChanges();
    DataChannel src({200, 100}, CT_UInt8);
    const std::uint8_t v = 77;
    src.fillRect({0, 0, 200, 100}, &v);
    QSignalSpy updated(&p, &DataPyramid::Updated);
    Region announced;
    QObject::connect(&p, &DataPyramid::Updated, [&](int) { announced = p.pending(); });
    // The source has the base's size and type and goes to (0, 0), so all its tiles are shared,
    // even those outside the region. Pixel (150, 90) therefore reads 77, while the announced area
    // is only the tile around (10..19, 10..19).
    copy(p, Region(Rect{10, 10, 20, 20}), src, Alpha, {0, 0});
    EXPECT_EQ(updated.count(), 1);
    EXPECT_TRUE(sameArea(announced, Region(Rect{0, 0, 64, 64})));
    EXPECT_TRUE(p.level(0).slot(Alpha)->fastIsClone(src));
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.channelReadOnly(Alpha), 150, 90), 77);
}

TEST(DataPyramid, a_copy_into_a_level_is_recomputed_above_it)
{
    DataPyramid p(ChannelSet(1u, Alpha), CT_UInt8, {256, 256});
    p.internalValidateLevel(2);
    const std::uint8_t v = 100;
    DataChannel src({64, 64}, CT_UInt8);
    src.fillRect(src.rect(), &v);
    // The rectangle is in source coordinates and the last argument is where it lands, so level 0
    // gets 100 at x 64..127, y 0..63.
    copy(p.level(0), src, Alpha, Rect{0, 0, 64, 64}, {64, 0});
    EXPECT_TRUE(covers(p.level(0).unvalidated(), 70, 5));
    EXPECT_EQ(p.level(2).validMask()[0], 0u);
    // Level 2 pixel (16..31, 0..15) comes from level 0 pixels (64..127, 0..63): all 100.
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.level(2).channelReadOnly({20, 5, 21, 6}, Alpha), 20, 5), 100);
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.level(2).channelReadOnly({40, 5, 41, 6}, Alpha), 40, 5), 0);
}

TEST(DataPyramid, assigning_a_channel_to_a_two_channel_pyramid_rebuilds_it)
{
    DataPyramid p(ChannelSet(2u, Red, Alpha), CT_UInt8, {100, 100});
    QSignalSpy recreated(&p, &DataPyramid::Recreated);
    // A lone channel is taken as Alpha, so Red has no counterpart and the format, type and size
    // are all replaced.
    p = DataChannel({90, 40}, CT_Float);
    EXPECT_EQ(recreated.count(), 1);
    EXPECT_EQ(p.level(0).channelSet(CF_Color | CF_AlphaMask), ChannelSet(1u, Alpha));
    EXPECT_EQ(p.level(0).channelType(Alpha), CT_Float);

    // A compatible channel is taken over without rebuilding.
    DataChannel same({90, 40}, CT_Float);
    const float one = 1.0f;
    same.fillRect({0, 0, 10, 10}, &one);
    QSignalSpy updated(&p, &DataPyramid::Updated);
    p = same;
    EXPECT_EQ(recreated.count(), 1);
    EXPECT_TRUE(p.level(0).slot(Alpha)->fastIsClone(same));
    EXPECT_EQ(updated.count(), 1);
}

TEST(DataPyramid, copies_assignment_and_planes_from_pyramids)
{
    DataPyramid a(kRGB, CT_UInt16, {300, 200});
    setPixel<std::uint16_t>(*a.channelWriteOnly(Red), 299, 199, 1000);
    DataPyramid b(a);
    // A copy starts with its whole area pending, although its pixels equal those of a.
    EXPECT_TRUE(sameArea(b.pending(), Region(Rect{0, 0, 300, 200})));
    EXPECT_TRUE(b.fastIsClone(a, true));
    Region diff;
    b.fastDifferent(a, diff, true);
    EXPECT_TRUE(diff.isEmpty());

    const PixelPlane fromPyramid(a);
    EXPECT_EQ(fromPyramid.size(), (Size{300, 200}));
    // A plane made from a pyramid shares the base channel, whereas one made from a level takes
    // that level's size and computed pixels.
    EXPECT_EQ(fromPyramid.channelReadOnly(Red), a.level(0).slot(Red));
    const PixelPlane fromLevel(a.level(1));
    EXPECT_EQ(fromLevel.size(), (Size{150, 100}));
    EXPECT_EQ(pixelAt<std::uint16_t>(*fromLevel.channelReadOnly(Red), 149, 99), 250); // (1000 + 0 + 0 + 0) >> 2

    DataPyramid c(ChannelSet(1u, Alpha), CT_UInt8, {10, 10});
    QSignalSpy recreated(&c, &DataPyramid::Recreated);
    c = a;
    EXPECT_EQ(recreated.count(), 1);
    EXPECT_EQ(c.level(0).slot(Red)->type(), CT_UInt16);

    // Resizing rebuilds the levels but keeps the colour channels and the smooth setting.
    c.resize({40, 30}, true);
    EXPECT_EQ(recreated.count(), 2);
    EXPECT_EQ(c.level(0).size(), (Size{40, 30}));
    EXPECT_EQ(c.level(0).channelSet(CF_Color), kRGB);
    EXPECT_EQ(c.smooth(), 1);
}

// ---- fatal format checks --------------------------------------------------------------------

namespace {

// addChannels gets a bare pointer without a length, so the list has to end with a ChannelListEnd
// entry. The entries are first copied into a vector because an initializer_list cannot grow.
PixelFormat formatOf(std::initializer_list<ChannelDescriptor> entries)
{
    std::vector<ChannelDescriptor> list(entries);
    list.push_back({ChannelListEnd, 0});
    PixelFormat f;
    f.addChannels(list.data());
    return f;
}

} // namespace

// Each statement runs in a child process, and its error output has to match the given text, so the
// test program itself survives. The threadsafe style starts the child afresh, which avoids forking
// a process that may hold other threads.
TEST(DataPyramidDeathTest, unsupported_formats_end_the_program)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    PalettePtr pal(new DataPalette);
    EXPECT_DEATH({ DataPyramid p(formatOf({{UserType0, CT_UInt8}}), {8, 8}); }, "Unsupported ChannelId: 17");
    EXPECT_DEATH({ DataPyramid p(formatOf({{Indexed, CT_UInt8}}), {8, 8}); },
                 "For indexed mode, palette must be defined");
    EXPECT_DEATH(
        {
            DataPyramid p;
            p.Init({8, 8}, formatOf({{Indexed, CT_UInt8}, {Red, CT_UInt8}}), pal, {}, false);
        },
        "Unsupported ChannelId: 2 with palette");
    EXPECT_DEATH({ DataPyramid p(formatOf({{Red, 3}}), {8, 8}); }, "Unsupported ChannelType: 3");
    EXPECT_DEATH({ DataPyramid p(formatOf({{Red, CT_UInt8}, {Green, CT_UInt16}}), {8, 8}); },
                 "Expected ChannelType: -1");
    EXPECT_DEATH(
        {
            DataPyramid p;
            p.Init({8, 8}, formatOf({{Indexed, CT_UInt16}}), pal, {}, false);
        },
        "Palette supported only 8bit channel type");
}

// Pyramids on different threads take notification numbers from one counter.
TEST(DataPyramidSignals, notification_numbers_are_unique_across_threads)
{
    constexpr int kThreads = 4, kRounds = 200;
    // Sized before the threads start, so the outer vector never moves, and each thread appends
    // only to its own element; no lock is needed.
    std::vector<std::vector<int>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop variable changes while the threads run. The
        // pyramid lives inside the thread, and the slot, connected without a receiver, runs
        // directly in the thread that emits.
        threads.emplace_back([&, t] {
            DataPyramid p(ChannelSet(1u, Alpha), CT_UInt8, {64, 64});
            QObject::connect(&p, &DataPyramid::Updated, [&, t](int n) { numbers[size_t(t)].push_back(n); });
            for (int r = 0; r < kRounds; ++r) {
                // In the first round the construction is still pending and is announced together
                // with this write, so a thread sees 200 signals and not 201.
                p.channelWriteOnly({0, 0, 1, 1}, Alpha);
                p.NotifyChanges();
            }
        });
    }
    // The vectors may be read only after all threads have ended.
    for (std::thread& th : threads)
        th.join();
    std::set<int> all;
    for (const std::vector<int>& v : numbers) {
        EXPECT_EQ(int(v.size()), kRounds);
        for (size_t k = 1; k < v.size(); ++k)
            EXPECT_GT(v[k], v[k - 1]);
        all.insert(v.begin(), v.end());
    }
    // A number handed out twice would shrink the set below 4 * 200 = 800.
    EXPECT_EQ(int(all.size()), kThreads * kRounds);
    EXPECT_EQ(all.count(0), 0u);
}
