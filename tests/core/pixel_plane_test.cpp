/*
 * Checks an image plane that holds one tiled DataChannel per channel id, together with an optional
 * palette and profile. Copies of a plane share their channels until one of them asks for write
 * access, and much of the testing compares channel pointers and pixels on both sides of such a
 * copy. Other tests follow the plane's common data type, resizing, conversion and the match
 * between channels and profile. The last two run copying and first writes on several threads and
 * then check that the source still holds zeros.
 */
#include "core/pixel/PixelPlane.h"

#include "core/pixel/DataExchange.h"
#include "core/tasks/TaskScheduler.h"
#include "pixel_test_support.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using namespace PixelTest;
using Tavno::Detail::Rect;
using Tavno::Detail::Region;

namespace {

// The first argument is the number of ids that follow and has to match them.
const ChannelSet kRGBA(4u, Red, Green, Blue, Alpha);
const ChannelSet kRGB(3u, Red, Green, Blue);

} // namespace

TEST(PixelPlane, construction_from_a_channel_set)
{
    const PixelPlane p(kRGBA, CT_UInt8, {100, 70});
    // Tiles are 64 pixels wide and high, so 100 x 70 needs two in each direction, the outer ones
    // partly used.
    EXPECT_EQ(p.tilesX(), 2);
    EXPECT_EQ(p.tilesY(), 2);
    EXPECT_EQ(p.channelCount(), 4);
    EXPECT_EQ(p.dataType(), CT_UInt8);
    EXPECT_TRUE(p.check());
    const PixelFormat f = p.pixelFormat(CF_Color | CF_AlphaMask | CF_User);
    ASSERT_EQ(f.count(), 4);
    const int ids[] = {Red, Green, Blue, Alpha};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.channel(i), ids[i]);
        EXPECT_EQ(f.offset(i), i);
    }
    EXPECT_EQ(p.channelSet(CF_AlphaMask), ChannelSet(1u, Alpha));
    EXPECT_EQ(p.channelReadOnly(Gray), nullptr);
    EXPECT_EQ(p.channelReadOnly(Red)->size(), (Tavno::Detail::Size{100, 70}));
}

TEST(PixelPlane, data_type_follows_added_and_dropped_channels)
{
    PixelPlane p(kRGB, CT_UInt8, {10, 10});
    p.addChannel(Alpha, CT_Float);
    // 0 stands for mixed types over the whole plane. colorChannelType leaves Alpha out and still
    // reports the type the three colours share.
    EXPECT_EQ(p.dataType(), 0);
    EXPECT_EQ(p.colorChannelType(), CT_UInt8);
    EXPECT_EQ(p.channelType(Alpha), CT_Float);
    EXPECT_EQ(p.channelType(NoChannel), 0);
    p.dropChannel(Alpha);
    EXPECT_EQ(p.dataType(), CT_UInt8);
    EXPECT_EQ(p.channelCount(), 3);
    p.dropChannel(Red);
    p.dropChannel(Green);
    p.dropChannel(Blue);
    // A plane without channels also reports 0, and its internal check must still hold.
    EXPECT_EQ(p.dataType(), 0);
    EXPECT_EQ(p.channelCount(), 0);
    EXPECT_TRUE(p.check());
}

TEST(PixelPlane, adding_an_existing_channel_converts_or_keeps_it)
{
    PixelPlane p(kRGB, CT_UInt8, {10, 10});
    DataChannel* red = p.channelReadWrite(Red);
    setPixel<std::uint8_t>(*red, 3, 4, 200);
    // The pointer is fetched after the write access, so that a change of address below could come
    // only from addChannel.
    const DataChannel* before = p.channelReadOnly(Red);
    p.addChannel(Red, CT_UInt8);
    EXPECT_EQ(p.channelReadOnly(Red), before);
    p.addChannel(Red, CT_UInt16);
    EXPECT_EQ(p.channelCount(), 3);
    EXPECT_EQ(p.channelType(Red), CT_UInt16);
    // Going from 8 to 16 bits multiplies by 257, which maps 255 to 65535 exactly; 200 becomes
    // 51400. Green and Blue stay at 8 bits, so the plane's type turns to 0.
    EXPECT_EQ(pixelAt<std::uint16_t>(*p.channelReadOnly(Red), 3, 4), 200 * 257);
    EXPECT_EQ(p.dataType(), 0);
}

TEST(PixelPlane, copies_share_channels_until_written)
{
    PixelPlane a(kRGB, CT_UInt8, {200, 130});
    setPixel<std::uint8_t>(*a.channelReadWrite(Green), 5, 5, 9);
    PixelPlane b(a);
    EXPECT_EQ(b.channelReadOnly(Red), a.channelReadOnly(Red));
    EXPECT_TRUE(a.fastIsClone(b));
    Region diff;
    a.fastDifferent(b, diff);
    EXPECT_TRUE(diff.isEmpty());

    // Asking for write access is what separates Red in b from a; Green stays shared.
    DataChannel* red = b.channelReadWrite(Red);
    EXPECT_NE(red, a.channelReadOnly(Red));
    setPixel<std::uint8_t>(*red, 130, 70, 1); // tile (2, 1)
    EXPECT_FALSE(a.fastIsClone(b));
    // The difference is found by tile. Pixel (130, 70) lies in the tile that covers x 128 to 191
    // and y 64 to 127, so (10, 10) is outside it.
    a.fastDifferent(b, diff);
    EXPECT_TRUE(covers(diff, 130, 70));
    EXPECT_FALSE(covers(diff, 10, 10));
    EXPECT_EQ(pixelAt<std::uint8_t>(*a.channelReadOnly(Red), 130, 70), 0);
    EXPECT_EQ(pixelAt<std::uint8_t>(*b.channelReadOnly(Green), 5, 5), 9);

    // Another profile object: everything may differ, on the tile grid.
    b.setProfile(profileOf(kSigRGB));
    EXPECT_FALSE(a.fastIsClone(b));
    a.fastDifferent(b, diff);
    ASSERT_EQ(diff.count(), 1);
    // 200 x 130 pixels take 4 x 3 tiles, which gives 256 x 192: the rectangle runs past the image
    // to the end of the tiles.
    EXPECT_EQ(diff[0], (Rect{0, 0, 256, 192}));
}

TEST(PixelPlane, write_only_access_drops_shared_content_only)
{
    PixelPlane a(kRGB, CT_UInt8, {64, 64});
    setPixel<std::uint8_t>(*a.channelReadWrite(Blue), 1, 1, 50);
    const DataChannel* own = a.channelReadOnly(Blue);
    EXPECT_EQ(a.channelWriteOnly(Blue), own); // not shared: the same channel, content kept
    EXPECT_EQ(pixelAt<std::uint8_t>(*own, 1, 1), 50);

    PixelPlane b(a);
    // For a shared channel, write-only access gives a zeroed channel in place of a copy. A caller
    // that leaves pixels unwritten loses their old values, here the 50 at (1, 1).
    DataChannel* fresh = b.channelWriteOnly(Blue);
    EXPECT_NE(fresh, own);
    EXPECT_EQ(pixelAt<std::uint8_t>(*fresh, 1, 1), 0);
    EXPECT_EQ(pixelAt<std::uint8_t>(*a.channelReadOnly(Blue), 1, 1), 50);
    // Write access does not create an absent channel; callers get null.
    EXPECT_EQ(b.channelReadWrite(Gray), nullptr);
    EXPECT_EQ(b.channelWriteOnly(Gray), nullptr);
}

TEST(PixelPlane, resize_keeps_pixels_at_their_coordinates_or_clears)
{
    PixelPlane p(kRGB, CT_UInt8, {70, 70});
    setPixel<std::uint8_t>(*p.channelReadWrite(Red), 69, 69, 33);
    // The sibling shares the channels when p is resized, so it shows that resizing works on p's
    // own data.
    PixelPlane sibling(p);
    p.resize({150, 100}, true);
    EXPECT_EQ(p.size(), (Tavno::Detail::Size{150, 100}));
    EXPECT_EQ(p.tilesX(), 3);
    EXPECT_TRUE(p.check());
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.channelReadOnly(Red), 69, 69), 33);
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.channelReadOnly(Red), 120, 90), 0);
    EXPECT_EQ(sibling.size(), (Tavno::Detail::Size{70, 70}));
    p.resize({40, 40}, false);
    // v starts at 1 so that the 0 expected below must have been written by isMonotone.
    std::uint8_t v = 1;
    EXPECT_TRUE(p.channelReadOnly(Red)->isMonotone(&v));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(p.channelCount(), 3);
    EXPECT_EQ(pixelAt<std::uint8_t>(*sibling.channelReadOnly(Red), 69, 69), 33);
}

TEST(PixelPlane, palette_and_profile_keep_equal_objects)
{
    PalettePtr first(new DataPalette);
    first->count = 2;
    first->colours[1] = 0xFFFF0000u;
    PixelPlane p(first, {8, 8});
    EXPECT_EQ(p.dataType(), CT_UInt8);
    EXPECT_TRUE(p.hasChannel(Indexed));

    PalettePtr equal(new DataPalette(*first));
    // The palette holds two colours, so entry 5 is outside the comparison and the plane keeps its
    // first object. Entry 1 below is inside it, and there the new object is taken.
    equal->colours[5] = 0x12345678u; // beyond count: not compared
    p.setPalette(equal);
    EXPECT_EQ(p.palette().get(), first.get());
    PalettePtr other(new DataPalette(*first));
    other->colours[1] = 0xFF00FF00u;
    p.setPalette(other);
    EXPECT_EQ(p.palette().get(), other.get());
    p.setPalette(nullptr);
    EXPECT_FALSE(p.palette());

    const Tavno::CMM::ProfilePtr prof = profileOf(kSigRGB);
    p.setProfile(prof);
    p.setProfile(prof);
    EXPECT_EQ(p.profile().get(), prof.get());
    // One reference is prof itself and one is the plane's. Setting the same profile twice must not
    // add a third.
    EXPECT_EQ(prof->refCount(), 2);
}

TEST(PixelPlane, compatibility_with_profiles)
{
    struct Case {
        ChannelSet channels;
        Tavno::Detail::Size size;
        std::uint32_t signature; // 0: no profile
        bool compatible;
    };
    const ChannelSet lab(3u, L, A, B), gray(2u, Gray, Alpha), cmyk(4u, Cyan, Magenta, Yellow, Black);
    // Alpha does not count in the match: RGBA fits RGB. Channels without a complete colour space,
    // such as Alpha alone or Red with Green, fit no profile here. An indexed plane fits RGB, and a
    // plane of size 0 x 0 passes even with CMYK against its RGB channels, as does a plane without
    // a profile.
    const Case cases[] = {
        {lab, {4, 4}, kSigRGB, false},    {lab, {4, 4}, kSigLab, true},   {ChannelSet(1u, Indexed), {4, 4}, kSigRGB, true},
        {kRGB, {0, 0}, kSigCMYK, true},   {kRGB, {4, 4}, 0, true},        {kRGBA, {4, 4}, kSigRGB, true},
        {gray, {4, 4}, kSigGray, true},   {gray, {4, 4}, kSigRGB, false}, {cmyk, {4, 4}, kSigCMYK, true},
        {ChannelSet(1u, Alpha), {4, 4}, kSigRGB, false}, {ChannelSet(2u, Red, Green), {4, 4}, kSigRGB, false},
    };
    for (const Case& c : cases) {
        const PixelPlane p(c.channels, CT_UInt8, c.size);
        const Tavno::CMM::ProfilePtr prof = c.signature ? profileOf(c.signature) : Tavno::CMM::ProfilePtr();
        EXPECT_EQ(isCompatible(p, prof), c.compatible) << c.signature << " " << c.channels.count();
    }
}

TEST(PixelPlane, mixed_format_planes_and_data_type_changes)
{
    PixelFormat f;
    f.addChannel(Red, CT_UInt8);
    // This entry describes padding in a pixel, so the plane makes no channel for it: three entries
    // give two channels.
    f.addChannel(NoChannel, CT_UInt16);
    f.addChannel(Alpha, CT_Float);
    PixelPlane p(f, {20, 20});
    EXPECT_EQ(p.channelCount(), 2);
    EXPECT_EQ(p.channelType(NoChannel), 0);
    EXPECT_FALSE(p.hasChannel(NoChannel));

    setPixel<std::uint8_t>(*p.channelReadWrite(Red), 0, 0, 255);
    EXPECT_TRUE(p.setDataType(CT_UInt16, true));
    EXPECT_EQ(p.dataType(), CT_UInt16);
    EXPECT_EQ(pixelAt<std::uint16_t>(*p.channelReadOnly(Red), 0, 0), 65535);
    // Without conversion the type changes but the content is cleared, so the former 65535 reads as
    // 0.
    EXPECT_TRUE(p.setDataType(CT_UInt8, false));
    EXPECT_EQ(pixelAt<std::uint8_t>(*p.channelReadOnly(Red), 0, 0), 0);

    PixelPlane raw(DataChannel({5, 5}, 3), Channel(UserType0));
    raw.addChannel(Red, CT_UInt8);
    EXPECT_FALSE(raw.setDataType(CT_UInt8, true)); // a raw 3-byte channel cannot convert
    EXPECT_EQ(raw.dataType(), 0);
}

TEST(PixelPlane, swap_and_assignment_exchange_everything)
{
    PixelPlane a(kRGB, CT_UInt8, {10, 10}, profileOf(kSigRGB));
    PixelPlane b(ChannelSet(1u, Alpha), CT_Float, {3, 4});
    const DataChannel* alpha = b.channelReadOnly(Alpha);
    a.swap(b);
    // The same address shows that swap exchanges the channels themselves and copies no pixels.
    EXPECT_EQ(a.channelReadOnly(Alpha), alpha);
    EXPECT_EQ(a.size(), (Tavno::Detail::Size{3, 4}));
    EXPECT_TRUE(b.profile());
    EXPECT_EQ(b.channelCount(), 3);
    a = b;
    EXPECT_EQ(a.channelReadOnly(Red), b.channelReadOnly(Red));
    EXPECT_FALSE(a.hasChannel(Alpha));
    // Self-assignment must not release the channels before taking them over again.
    a = a;
    EXPECT_EQ(a.channelCount(), 3);

    PixelPlane one(DataChannel({7, 9}, CT_UInt16), Channel(Mask));
    EXPECT_EQ(one.size(), (Tavno::Detail::Size{7, 9}));
    EXPECT_EQ(one.dataType(), CT_UInt16);
    EXPECT_TRUE(one.check());
}

// Threads that copy one shared plane and write their own copies must never change the
// original or each other (copy on write per plane, channel and tile under the plane's lock).
TEST(PixelPlane, concurrent_copy_on_write_leaves_the_source_alone)
{
    const PixelPlane::ptr_t source(new PixelPlane(kRGBA, CT_UInt8, {200, 200}));
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> seen(kThreads, -1);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference. Each thread writes its own element of seen, whose size is fixed
        // beforehand, so no lock is needed there.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                PixelPlane::ptr_t mine = source;
                // source keeps its reference, so mine is shared at this point and exclusiveData
                // has to give the thread a plane of its own.
                PixelPlane* own = mine.exclusiveData();
                // Threads 0 and 3 both pick Red, so two writers also meet on the same channel of
                // the source.
                DataChannel* ch = own->channelReadWrite(Red + (t % 3));
                setPixel<std::uint8_t>(*ch, t * 10, round, std::uint8_t(t + 1));
                seen[size_t(t)] = pixelAt<std::uint8_t>(*own->channelReadOnly(Red + (t % 3)), t * 10, round);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[size_t(t)], t + 1);
    for (int id : kRGBA) {
        std::uint8_t v = 1;
        // The source was never written, so a single nonzero pixel in one of its channels means
        // that a write reached shared data.
        EXPECT_TRUE(source->channelReadOnly(id)->isMonotone(&v));
        EXPECT_EQ(v, 0);
    }
}

// A fresh copy's first writes from many threads at once, each thread in tiles of its own (as
// the parallel loops write): while one writer gives the copy channels of its own, another must
// not take the original's channel for the copy's. Many rounds, since the writers meet by chance.
TEST(PixelPlane, first_writes_to_a_copy_from_many_threads_land_in_the_copy_alone)
{
    // As many threads as tiles, so that the first writes can truly overlap.
    const Tavno::Tasks::ScopedThreadCount threads(16);
    constexpr int kTiles = 16;
    const PixelFormat format(kRGB, CT_UInt8);
    const PixelPlane source(kRGB, CT_UInt8, {64 * kTiles, 64});
    std::vector<std::vector<std::uint8_t>> tiles;
    // Tile t is filled with t + 1 in its three interleaved channels, 64 * 64 * 3 = 12288 bytes.
    // The values run from 1 to 16, so a tile left at 0 cannot pass for a written one.
    for (int t = 0; t < kTiles; ++t)
        tiles.emplace_back(std::size_t(64 * 64 * 3), std::uint8_t(t + 1));
#ifdef TAVNO_SLOW_SANITIZER
    const int kRounds = 300;
#else
    const int kRounds = 1500;
#endif
    int strayRounds = 0, lostRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The copy is made anew in each round, because its channels are shared with the source
        // only until the first write.
        PixelPlane copy(source);
        Tavno::Tasks::parallelForEach(kTiles, [&](std::int64_t t) {
            // Each task covers exactly one tile, so no two tasks write the same pixels; what they
            // compete for is the separation of the channels from the source. The row step is 64 *
            // 3 = 192 bytes.
            setData(copy, Rect(int(t) * 64, 0, int(t) * 64 + 64, 64), tiles[std::size_t(t)].data(), 64 * 3, format);
        });
        bool stray = false, lost = false;
        for (int id : kRGB) {
            std::uint8_t v = 1;
            // v is looked at only when isMonotone succeeded, since the left side of the or settles
            // the result otherwise. The copy is checked tile by tile, as its values differ between
            // tiles.
            stray |= !source.channelReadOnly(id)->isMonotone(&v) || v != 0;
            for (int t = 0; t < kTiles; ++t)
                lost |= !copy.channelReadOnly(id)->isMonotone(Rect(t * 64, 0, t * 64 + 64, 64), &v) || v != t + 1;
        }
        strayRounds += stray;
        lostRounds += lost;
        if (stray)
            break; // the source is no longer the one the rounds copy
    }
    EXPECT_EQ(strayRounds, 0) << "writes to the copy changed the original";
    EXPECT_EQ(lostRounds, 0) << "writes to the copy are missing from it";
}
