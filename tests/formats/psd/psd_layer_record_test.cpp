// The PSD layer record in memory: defaults, what copies share and what they own, the user mask
// lookup and font equality.

#include "PsdTestSupport.h"

#include "formats/psd/PSDLayerStruct.h"

using namespace PsdTest;

namespace {

// Both halves have to hold 0, 0, 255, 255. The four bytes are compared in order, so swapped pairs
// fail as well as wrong values.
bool fullRange(const FF::BlendingRanges& r)
{
    const std::uint8_t expected[4] = {0, 0, 255, 255};
    return std::equal(r.source, r.source + 4, expected) && std::equal(r.destination, r.destination + 4, expected);
}

FF::PDataNode node(const char* name, int value)
{
    return FF::PDataNode(QByteArray(name), value);
}

} // namespace

TEST(PsdLayerRecord, a_default_record_is_normal_opaque_full_range_with_its_own_text_container)
{
    // Two records are made because the last check compares their container pointers: a default
    // built on one shared static container would pass the other checks.
    const FF::PSDLayerStruct a, b;
    EXPECT_EQ(a.blendMode, 2u);
    EXPECT_EQ(a.opacity, 1.0f);
    EXPECT_TRUE(fullRange(a.compositeRange));
    ASSERT_EQ(a.channelRanges.size(), 4u);
    for (const FF::BlendingRanges& r : a.channelRanges)
        EXPECT_TRUE(fullRange(r));
    EXPECT_TRUE(a.maskRect.isEmpty());
    EXPECT_EQ(a.offset.x, 0);
    EXPECT_EQ(a.offset.y, 0);
    EXPECT_TRUE(a.textContainer.IsEmpty());
    EXPECT_NE(a.textContainer.get(), b.textContainer.get());
}

TEST(PsdLayerRecord, copies_share_the_text_container_and_own_their_lists)
{
    FF::PSDLayerStruct source;
    source.name = QStringLiteral("Layer");
    source.blendRestrictions = {1};
    FF::ChannelStruct c;
    c.id = -1;
    c.channel = DS::Alpha;
    c.data = DS::DataChannel::shared_ptr_t(new DS::DataChannel(SizeT<int>(4, 4), DS::CT_UInt8));
    source.channels.push_back(c);

    FF::PSDLayerStruct copy = source;
    // One node goes in through either side, so a container that was cloned on copy, or on the
    // first write, would fail one of the two lookups.
    copy.textContainer.AddNode(node("fromCopy", 1));
    source.textContainer.AddNode(node("fromSource", 2));
    EXPECT_FALSE(source.textContainer.GetDataNode(QByteArray("fromCopy")).IsEmpty());
    EXPECT_FALSE(copy.textContainer.GetDataNode(QByteArray("fromSource")).IsEmpty());

    // The copy's lists are changed in three ways: an element in place, the length, and a member of
    // the set. The source must keep 4 ranges, a 0 and {1}.
    copy.channelRanges[2].source[0] = 7;
    copy.channelRanges.push_back(FF::BlendingRanges());
    copy.blendRestrictions.insert(2);
    // The channel entry belongs to the copy even though its pixel pointer is shared, so the source
    // keeps id -1.
    copy.channels.front().id = -2;
    EXPECT_EQ(source.channelRanges.size(), 4u);
    EXPECT_EQ(source.channelRanges[2].source[0], 0);
    EXPECT_EQ(source.blendRestrictions, std::set<std::uint32_t>({1}));
    EXPECT_EQ(source.channels.front().id, -1);
    // The pixels are shared until one side writes.
    EXPECT_EQ(copy.channels.front().data.get(), source.channels.front().data.get());

    // Assignment has to cope with source and target being one object. Clearing the target first
    // would lose the set {1, 2}, the channel data and the nodes.
    FF::PSDLayerStruct& self = copy;
    copy = self;
    EXPECT_EQ(copy.blendRestrictions, std::set<std::uint32_t>({1, 2}));
    ASSERT_TRUE(copy.channels.front().data);
    EXPECT_FALSE(copy.textContainer.GetDataNode(QByteArray("fromSource")).IsEmpty());
}

TEST(PsdLayerRecord, the_first_mask_channel_is_the_user_mask)
{
    FF::PSDLayerStruct record;
    EXPECT_EQ(record.userMask(), nullptr);
    FF::ChannelStruct alpha, first, second;
    alpha.channel = DS::Alpha;
    first.channel = DS::Mask;
    first.id = -2;
    first.length = 10;
    second.channel = DS::Mask;
    second.length = 20;
    // The alpha channel stands in front, so the lookup must go by channel kind and not by
    // position. Lengths 10 and 20 tell which of the two masks was returned.
    record.channels = {alpha, first, second};
    ASSERT_NE(record.userMask(), nullptr);
    EXPECT_EQ(record.userMask()->length, 10u);
}

TEST(PsdLayerRecord, fonts_are_equal_by_name_and_synthetic_style_alone)
{
    // a and b differ in the first field alone (0 and 5) and must still be equal, while c differs
    // from a in the last field.
    FF::PSDFont a{0, QStringLiteral("Helvetica-Bold"), 1};
    FF::PSDFont b{5, QStringLiteral("Helvetica-Bold"), 1};
    FF::PSDFont c{0, QStringLiteral("Helvetica-Bold"), 2};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a != c);
}
