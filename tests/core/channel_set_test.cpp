/*
 * Checks sets of channel ids: colour-space deduction, group filters, the first, last and count
 * queries, set operators, iteration and the round trip through ChannelList. Many sets are built by
 * setOf through add() and read back by members through the iterator, so expected vectors stand in
 * ascending id order whatever order the ids went in. Id 0 counts as a member here, yet the group
 * filters leave it out. The final test covers the free functions that name ids, tell colour ids
 * apart and give element sizes.
 */
#include "core/channels/ChannelSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

ChannelSet setOf(std::initializer_list<int> ids)
{
    ChannelSet s;
    for (int id : ids)
        s.add(id);
    return s;
}

std::vector<int> members(const ChannelSet& s)
{
    std::vector<int> v;
    for (int id : s)
        v.push_back(id);
    return v;
}

} // namespace

TEST(ChannelSet, colour_space_deduction)
{
    struct Case {
        std::vector<int> ids;
        ColorSpace complete;
        ColorSpace incomplete;
    };
    // The complete answer needs the full set of one space, the incomplete one accepts a part of
    // it. {Red, Green} gives CS_None and CS_RGB, while full RGB plus Gray mixes two spaces and
    // gives CS_None for both. Alpha-type and user ids do not disturb the result: {L, A, B,
    // Selection, UserType3} is still CS_Lab.
    const std::vector<Case> cases = {
        {{Red, Green, Blue, Alpha, Mask}, CS_RGB, CS_RGB},
        {{Red, Green}, CS_None, CS_RGB},
        {{Red, Green, Blue, Gray}, CS_None, CS_None},
        {{Indexed}, CS_Indexed, CS_Indexed},
        {{Gray, Alpha}, CS_Gray, CS_Gray},
        {{Cyan, Magenta, Yellow, Black}, CS_CMYK, CS_CMYK},
        {{Cyan, Black}, CS_None, CS_CMYK},
        {{L, A, B, Selection, UserType3}, CS_Lab, CS_Lab},
        {{L, Red}, CS_None, CS_None},
        {{Alpha, Mask}, CS_None, CS_None},
        {{}, CS_None, CS_None},
        {{Indexed, Red, Green, Blue}, CS_None, CS_None},
    };
    for (const auto& c : cases) {
        ChannelSet s;
        for (int id : c.ids)
            s.add(id);
        EXPECT_EQ(s.colorSpace(), c.complete) << ::testing::PrintToString(c.ids);
        EXPECT_EQ(s.incompleteColorSpace(), c.incomplete) << ::testing::PrintToString(c.ids);
    }
}

TEST(ChannelSet, standard_channels_of_each_space)
{
    struct Case {
        int space;
        std::vector<int> plain;
        std::vector<int> withAlpha;
    };
    // Asking for alpha adds Alpha to gray, RGB, CMYK and Lab, but changes nothing for CS_None and
    // CS_Indexed.
    const std::vector<Case> cases = {
        {CS_None, {}, {}},
        {CS_Gray, {Gray}, {Gray, Alpha}},
        {CS_RGB, {Red, Green, Blue}, {Red, Green, Blue, Alpha}},
        {CS_CMYK, {Cyan, Magenta, Yellow, Black}, {Cyan, Magenta, Yellow, Black, Alpha}},
        {CS_Lab, {L, A, B}, {L, A, B, Alpha}},
        {CS_Indexed, {Indexed}, {Indexed}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(members(ChannelSet::standardChannels(c.space, false)), c.plain) << c.space;
        EXPECT_EQ(members(ChannelSet::standardChannels(c.space, true)), c.withAlpha) << c.space;
        if (c.space != CS_None) {
            EXPECT_EQ(ChannelSet::standardChannels(c.space, true).colorSpace(), c.space);
        }
    }
}

TEST(ChannelSet, filter_selects_groups_and_never_id_zero)
{
    const ChannelSet s = setOf({NoChannel, Red, Alpha, Extra, UserType0, UserType7});
    struct Case {
        int filter;
        std::vector<int> expected;
    };
    // The filter is a bit mask: 1 takes colour ids, 2 the Alpha-type ids, 4 the user ids. So 6 is
    // 2 + 4 and returns Alpha, Extra, UserType0 and UserType7. NoChannel is in s but in no
    // expected row, not even under 7.
    const std::vector<Case> cases = {
        {1, {Red}},
        {2, {Alpha, Extra}},
        {3, {Red, Alpha, Extra}},
        {4, {UserType0, UserType7}},
        {6, {Alpha, Extra, UserType0, UserType7}},
        {7, {Red, Alpha, Extra, UserType0, UserType7}},
        {0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(members(s.filter(c.filter)), c.expected) << c.filter;
    EXPECT_EQ(members(setOf({Red, Alpha, UserType0}).filter(2)), (std::vector<int>{Alpha}));
}

TEST(ChannelSet, first_and_last_follow_additions_and_removals)
{
    ChannelSet s = setOf({Red, Blue});
    EXPECT_EQ(s.first(), Red);
    EXPECT_EQ(s.last(), Blue);
    s &= setOf({Blue});
    EXPECT_EQ(s.first(), Blue);
    EXPECT_EQ(s.last(), Blue);
    EXPECT_EQ(s.count(), 1);

    ChannelSet r = setOf({Red});
    r -= setOf({Red});
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.count(), 0);
    // An empty set reports 0 for both ends, the same as a set holding only NoChannel, so a caller
    // must use isEmpty() or count() to tell the two apart.
    EXPECT_EQ(r.first(), 0);
    EXPECT_EQ(r.last(), 0);

    ChannelSet u = setOf({Mask, Gray});
    u |= setOf({UserType1, Cyan});
    EXPECT_EQ(u.first(), Gray);
    EXPECT_EQ(u.last(), UserType1);
    EXPECT_EQ(u.count(), 4);
    // Removes both ends at once: of Gray, Cyan, Mask and UserType1 the inner two remain, so
    // first() and last() both have to move inward.
    u -= setOf({UserType1, Gray});
    EXPECT_EQ(u.first(), Cyan);
    EXPECT_EQ(u.last(), Mask);
}

TEST(ChannelSet, id_zero_is_a_member_told_apart_by_count)
{
    ChannelSet z = setOf({NoChannel});
    EXPECT_TRUE(z.contains(NoChannel));
    EXPECT_EQ(z.count(), 1);
    EXPECT_EQ(z.first(), 0);
    EXPECT_EQ(z.last(), 0);
    EXPECT_FALSE(z.isEmpty());
    EXPECT_NE(z, ChannelSet());
    EXPECT_TRUE(z.filter(7).isEmpty());
    EXPECT_EQ(members(z), (std::vector<int>{NoChannel}));
}

TEST(ChannelSet, equality_and_inclusion)
{
    EXPECT_EQ(setOf({Red, Green}), setOf({Green, Red}));
    EXPECT_NE(setOf({Red}), setOf({Red, Alpha}));
    // The argument is the subset looked for, so an empty one is found even in another empty set.
    EXPECT_TRUE(setOf({Red}).hasChannels(ChannelSet()));
    EXPECT_TRUE(ChannelSet().hasChannels(ChannelSet()));
    EXPECT_TRUE(setOf({Red, Green, Blue}).hasChannels(setOf({Green, Blue})));
    EXPECT_FALSE(setOf({Red, Green}).hasChannels(setOf({Green, Blue})));
}

TEST(ChannelSet, constructors_from_lists_and_counts)
{
    const Channel list[] = {Blue, Red, Alpha, ChannelListEnd};
    EXPECT_EQ(members(ChannelSet(list)), (std::vector<int>{Red, Blue, Alpha}));
    EXPECT_TRUE(ChannelSet(static_cast<const Channel*>(nullptr)).isEmpty());
    // The leading count says how many of the ids after it are read: with 2, Mask and Gray go in
    // and Red is ignored.
    EXPECT_EQ(members(ChannelSet(2u, Mask, Gray, Red)), (std::vector<int>{Gray, Mask}));
    ChannelSet s = setOf({Cyan});
    s.setChannels(list);
    EXPECT_EQ(members(s), (std::vector<int>{Red, Blue, Alpha}));
    s.addChannels(nullptr);
    EXPECT_EQ(s.count(), 3);
}

TEST(ChannelSet, iterators_start_at_or_after_their_position)
{
    const ChannelSet a = setOf({Alpha});
    EXPECT_EQ(*ChannelSet::const_iterator(a, 0), Alpha);
    EXPECT_TRUE(ChannelSet::const_iterator(a, kChannelIdCount) == a.end());
    EXPECT_TRUE(ChannelSet::const_iterator(a, Alpha + 1) == a.end());
    const ChannelSet s = setOf({Gray, Blue, Extra});
    // Red is not a member, so the iterator moves on to the next id that is, Blue.
    ChannelSet::const_iterator it(s, Red);
    EXPECT_EQ(*it, Blue);
    ++it;
    EXPECT_EQ(*it, Extra);
    ++it;
    EXPECT_TRUE(it == s.end());
}

TEST(ChannelSet, channel_list_round_trip)
{
    const ChannelSet s = setOf({UserType2, Red, Mask});
    const ChannelList list(s);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(list.ids[0], Red);
    EXPECT_EQ(list.ids[1], Mask);
    EXPECT_EQ(list.ids[2], UserType2);
    EXPECT_EQ(list.channelSet(), s);
}

TEST(Channel, names_and_kinds)
{
    EXPECT_STREQ(channelName(NoChannel), "(None)");
    EXPECT_STREQ(channelName(Red), "Red");
    EXPECT_STREQ(channelName(L), "L");
    EXPECT_STREQ(channelName(Selection), "Selection");
    EXPECT_STREQ(channelName(UserType0), "(UserType0)");
    EXPECT_STREQ(channelName(UserType7), "(UserType7)");
    EXPECT_STREQ(channelName(25), "(wrong channel id)");
    EXPECT_STREQ(channelName(-1), "(wrong channel id)");
    // Starts below and ends above the valid ids, so both edges of the colour range are crossed: 0
    // to 1 and 12 to 13.
    for (int id = -1; id <= 25; ++id)
        EXPECT_EQ(isColorChannel(id), id >= 1 && id <= 12) << id;
    EXPECT_EQ(elementSize(CT_UInt8), 1);
    EXPECT_EQ(elementSize(CT_UInt16), 2);
    EXPECT_EQ(elementSize(CT_Float), 4);
    EXPECT_EQ(elementSize(CT_Double), 8);
    EXPECT_EQ(elementSize(3), 3);
}
