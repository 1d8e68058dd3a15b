/*
 * Checks the ordered entry list that describes how one pixel lies in memory: a channel id, a type
 * and a byte offset per entry. Offsets are running sums of the entry sizes, so the tests add, skip
 * and remove entries and then compare the whole list and the pixel size through expectEntries.
 * Further tests cover the limit of sixteen entries, equality, the byte order of a QRgb-style word
 * and which descriptors are valid.
 */
#include "core/pixel/PixelFormat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tavno::DataStorage;

namespace {

const Channel kRGB[] = {Red, Green, Blue, ChannelListEnd};

// A negative type is an element type, -1 for CT_UInt8 and -2 for CT_UInt16; a positive one is a
// raw number of bytes.
struct Expect {
    int channel;
    int type;
    int offset;
};

void expectEntries(const PixelFormat& f, const std::vector<Expect>& want, int pixelSize)
{
    // A fatal check leaves this helper at once, so the loop cannot index past the end of want. The
    // calling test itself carries on.
    ASSERT_EQ(f.count(), int(want.size()));
    EXPECT_EQ(f.pixelSize(), pixelSize);
    for (int i = 0; i < f.count(); ++i) {
        EXPECT_EQ(f.channel(i), want[size_t(i)].channel) << i;
        EXPECT_EQ(f.type(i), want[size_t(i)].type) << i;
        EXPECT_EQ(f.offset(i), want[size_t(i)].offset) << i;
    }
}

} // namespace

TEST(PixelFormat, list_constructor_builds_offsets_index_and_common_type)
{
    PixelFormat f(kRGB, CT_UInt8);
    expectEntries(f, {{Red, -1, 0}, {Green, -1, 1}, {Blue, -1, 2}}, 3);
    EXPECT_EQ(f.commonType(), CT_UInt8);
    EXPECT_EQ(f.channelIndex(Red), 0);
    EXPECT_EQ(f.channelIndex(Green), 1);
    EXPECT_EQ(f.channelIndex(Blue), 2);
    // The range test relies on Green's id lying between Red and Blue.
    for (int id = 0; id < kChannelIdCount; ++id)
        if (id < Red || id > Blue)
            EXPECT_EQ(f.channelIndex(id), -1) << id;

    // The float starts right after the three bytes, at offset 3 without alignment padding, and the
    // size becomes 3 + 4 = 7. With two types present the common type drops to 0.
    f.addChannel(Alpha, CT_Float);
    EXPECT_EQ(f.offset(3), 3);
    EXPECT_EQ(f.pixelSize(), 7);
    EXPECT_EQ(f.commonType(), 0);
    EXPECT_EQ(f.channelIndex(Alpha), 3);
}

TEST(PixelFormat, empty_format_has_nothing)
{
    const PixelFormat f;
    EXPECT_EQ(f.count(), 0);
    EXPECT_EQ(f.pixelSize(), 0);
    EXPECT_EQ(f.commonType(), 0);
    EXPECT_TRUE(f.channels().isEmpty());
    // The cast selects the constructor that takes a list; a null list counts as an empty one.
    EXPECT_EQ(PixelFormat(static_cast<const Channel*>(nullptr), CT_UInt8), f);
}

TEST(PixelFormat, skipped_entries_keep_their_bytes_and_close_up_without_skips)
{
    const PixelFormat rgb(kRGB, CT_UInt8);
    // Skipping replaces the id by NoChannel but leaves type and offset alone, so Blue stays at
    // byte 2. Only withoutSkips computes new offsets and moves it to byte 1.
    const PixelFormat s = rgb.skipped(ChannelSet(1u, Green));
    expectEntries(s, {{Red, -1, 0}, {NoChannel, -1, 1}, {Blue, -1, 2}}, 3);
    EXPECT_EQ(s.channels(), ChannelSet(3u, NoChannel, Red, Blue));
    expectEntries(s.withoutSkips(), {{Red, -1, 0}, {Blue, -1, 1}}, 2);

    const PixelFormat onlyGreen = rgb.skippedAllExcept(ChannelSet(1u, Green));
    expectEntries(onlyGreen, {{NoChannel, -1, 0}, {Green, -1, 1}, {NoChannel, -1, 2}}, 3);
    EXPECT_EQ(onlyGreen.channelIndex(NoChannel), 0); // the first of repeated ids
}

TEST(PixelFormat, removal_keeps_the_order_of_the_rest)
{
    PixelFormat f(kRGB, CT_UInt8);
    f.removeChannels(ChannelSet(2u, Red, Blue));
    expectEntries(f, {{Green, -1, 0}}, 1);

    PixelFormat g(kRGB, CT_UInt16);
    // Blue moves from byte 4 to byte 2 as the gap closes. A Channel value names an id here,
    // whereas the plain 0 further down is a position and takes out Red, the first entry.
    g.removeChannel(Green);
    expectEntries(g, {{Red, -2, 0}, {Blue, -2, 2}}, 4);
    g.removeChannel(5); // out of range: nothing
    g.removeChannel(-1);
    g.removeChannel(Alpha); // absent: nothing
    EXPECT_EQ(g.count(), 2);
    g.removeChannel(0);
    expectEntries(g, {{Blue, -2, 0}}, 2);
    g.clear();
    EXPECT_EQ(g, PixelFormat());
}

TEST(PixelFormat, at_most_sixteen_entries)
{
    // Twenty entries alternate between two ids. Repeats are accepted and take a byte each, so the
    // cut at sixteen comes from the limit and not from duplicates.
    std::vector<Channel> ids;
    for (int k = 0; k < 20; ++k)
        ids.push_back(Channel(k % 2 ? Red : UserType0));
    ids.push_back(ChannelListEnd);
    const PixelFormat f(ids.data(), CT_UInt8);
    EXPECT_EQ(f.count(), 16);
    EXPECT_EQ(f.pixelSize(), 16);

    ChannelSet all;
    for (int id = 1; id < kChannelIdCount; ++id)
        all.add(id);
    // A set hands over its ids in ascending order, so ids 1 to 16 fill positions 0 to 15 and the
    // rest are dropped.
    const PixelFormat g(all, CT_UInt16);
    EXPECT_EQ(g.count(), 16);
    EXPECT_EQ(g.channel(15), 16);

    PixelFormat h = g;
    h.addChannel(Alpha, CT_UInt8); // full: ignored
    EXPECT_EQ(h, g);
}

TEST(PixelFormat, raw_byte_counts_skip_bytes)
{
    // The middle entry is two bytes of padding, giving offsets 0, 2 and 4. Its raw count 2 differs
    // from the type -2, although both take two bytes, hence no common type.
    const ChannelDescriptor list[] = {{Red, CT_UInt16}, {NoChannel, 2}, {Blue, CT_UInt16}, {ChannelListEnd, 0}};
    PixelFormat f;
    f.addChannels(list);
    expectEntries(f, {{Red, -2, 0}, {NoChannel, 2, 2}, {Blue, -2, 4}}, 6);
    EXPECT_EQ(f.commonType(), 0);
    f.addChannels(nullptr);
    EXPECT_EQ(f.count(), 3);
}

TEST(PixelFormat, equality_compares_entries_in_order)
{
    const Channel bgr[] = {Blue, Green, Red, ChannelListEnd};
    PixelFormat added;
    added.addChannel(Red, CT_UInt8);
    added.addChannel(Green, CT_UInt8);
    added.addChannel(Blue, CT_UInt8);
    EXPECT_EQ(added, PixelFormat(kRGB, CT_UInt8));
    // The order of the arguments is lost in a set, so this gives the same format as the RGB list.
    // A list keeps its order, which makes BGR a different format.
    EXPECT_EQ(PixelFormat(ChannelSet(3u, Blue, Red, Green), CT_UInt8), PixelFormat(kRGB, CT_UInt8));
    EXPECT_NE(PixelFormat(bgr, CT_UInt8), PixelFormat(kRGB, CT_UInt8));
    EXPECT_NE(PixelFormat(kRGB, CT_UInt16), PixelFormat(kRGB, CT_UInt8));
}

TEST(PixelFormat, qrgba_layout_is_bgra_bytes)
{
    const PixelFormat q = PixelFormat::qrgbaFormat();
    expectEntries(q, {{Blue, -1, 0}, {Green, -1, 1}, {Red, -1, 2}, {Alpha, -1, 3}}, 4);
    // The bytes of a little-endian 0xAARRGGBB word are B, G, R, A.
    const unsigned int argb = 0x11223344u;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&argb);
    EXPECT_EQ(bytes[q.offset(q.channelIndex(Blue))], 0x44);
    EXPECT_EQ(bytes[q.offset(q.channelIndex(Alpha))], 0x11);
}

TEST(PixelFormat, descriptor_validity_table)
{
    struct Case {
        int channel;
        int type;
        bool valid;
    };
    // In these rows colours, Alpha and Mask refuse Double, while a user channel accepts it and
    // also raw counts such as 5. NoChannel takes a raw count, but a size of 0 is refused for it
    // and for user channels.
    const Case cases[] = {
        {ChannelListEnd, 0, true},  {Red, CT_UInt8, true},     {Gray, CT_Float, true},   {B, CT_UInt16, true},
        {Red, CT_Double, false},    {Alpha, CT_Double, false}, {Mask, CT_Float, true},   {Alpha, 3, false},
        {Indexed, CT_UInt8, false}, {Selection, CT_UInt8, false}, {Extra, CT_Float, false},
        {NoChannel, 3, true},       {NoChannel, 0, false},     {UserType0, CT_Double, true}, {UserType7, 5, true},
        {UserType3, 0, false},      {25, CT_UInt8, false},     {-2, CT_UInt8, false},
    };
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    for (const Case& c : cases)
        EXPECT_EQ((ChannelDescriptor{c.channel, c.type}.valid()), c.valid) << c.channel << " " << c.type;
}
