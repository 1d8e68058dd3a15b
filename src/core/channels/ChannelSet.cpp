/*
 * Keeps a set of channel ids as one flag per id, with a running count and the lowest and highest
 * member cached beside the flags. Changes by list or set operator go through add() and remove(),
 * which keep these fields in step. On top of that, the set is matched against the id ranges of the
 * colour spaces, filtered by class of channel, built from standard layouts and converted to and
 * from an ordered list.
 */
#include "core/channels/ChannelSet.h"

#include <cstring>

namespace Tavno::DataStorage {

void ChannelSet::add(int id)
{
    // A duplicate must leave here, or count_ would count it twice.
    if (id < 0 || id >= kChannelIdCount || member_[id])
        return;
    member_[id] = 1;
    ++count_;
    // A cached end of 0 is taken as unset, so adding Cyan (5) to an empty set makes both ends 5.
    if (first_ == 0 || first_ > id)
        first_ = static_cast<std::int8_t>(id);
    if (last_ == 0 || last_ < id)
        last_ = static_cast<std::int8_t>(id);
}

void ChannelSet::remove(int id)
{
    if (!contains(id))
        return;
    // The flag is cleared before the ends are searched again, or the scan would find the same id.
    // Removing Red from {Red, Green, Blue} moves first_ from 2 to 3.
    member_[id] = 0;
    --count_;
    if (first_ == id)
        set_front();
    if (last_ == id)
        set_back();
}

void ChannelSet::addChannels(const Channel* list)
{
    // A null list adds nothing; any other must end in ChannelListEnd, the loop's only stop.
    if (!list)
        return;
    for (; *list != ChannelListEnd; ++list)
        add(*list);
}

void ChannelSet::clear()
{
    *this = ChannelSet();
}

ChannelSet& ChannelSet::operator|=(const ChannelSet& o)
{
    for (int id = 0; id < kChannelIdCount; ++id)
        if (o.member_[id])
            add(id);
    return *this;
}

ChannelSet& ChannelSet::operator&=(const ChannelSet& o)
{
    for (int id = 0; id < kChannelIdCount; ++id)
        if (member_[id] && !o.member_[id])
            remove(id);
    return *this;
}

ChannelSet& ChannelSet::operator-=(const ChannelSet& o)
{
    for (int id = 0; id < kChannelIdCount; ++id)
        if (member_[id] && o.member_[id])
            remove(id);
    return *this;
}

bool ChannelSet::operator==(const ChannelSet& o) const
{
    return count_ == o.count_ && std::memcmp(member_, o.member_, sizeof member_) == 0;
}

void ChannelSet::set_front()
{
    first_ = 0;
    for (int id = 0; id < kChannelIdCount; ++id) {
        if (member_[id]) {
            first_ = static_cast<std::int8_t>(id);
            return;
        }
    }
}

void ChannelSet::set_back()
{
    last_ = 0;
    for (int id = kChannelIdCount - 1; id >= 0; --id) {
        if (member_[id]) {
            last_ = static_cast<std::int8_t>(id);
            return;
        }
    }
}

namespace {

// Colour-channel groups of the colour spaces, in the order they are tested.
struct Group {
    ColorSpace space;
    int lo;
    int hi;
};
// The ranges are disjoint and together cover ids 1 to 12, so at most one group can match a set,
// whatever the order.
constexpr Group kGroups[] = {
    {CS_RGB, Red, Blue}, {CS_CMYK, Cyan, Black}, {CS_Lab, L, B}, {CS_Gray, Gray, Gray}, {CS_Indexed, Indexed, Indexed},
};

bool hasAll(const ChannelSet& s, const Group& g)
{
    for (int id = g.lo; id <= g.hi; ++id)
        if (!s.contains(id))
            return false;
    return true;
}

bool hasAny(const ChannelSet& s, const Group& g)
{
    for (int id = g.lo; id <= g.hi; ++id)
        if (s.contains(id))
            return true;
    return false;
}

// Looks at colour ids only, so Alpha, Mask or user channels never spoil a match.
bool hasOtherColour(const ChannelSet& s, const Group& g)
{
    for (int id = Gray; id <= Indexed; ++id)
        if ((id < g.lo || id > g.hi) && s.contains(id))
            return true;
    return false;
}

} // namespace

ColorSpace ChannelSet::colorSpace() const
{
    for (const Group& g : kGroups)
        if (hasAll(*this, g) && !hasOtherColour(*this, g))
            return g.space;
    return CS_None;
}

// One channel of the group is enough here: {Red, Green} gives CS_RGB, where colorSpace() gives
// CS_None. {Red, Cyan} mixes groups and gives CS_None in both.
ColorSpace ChannelSet::incompleteColorSpace() const
{
    for (const Group& g : kGroups)
        if (hasAny(*this, g) && !hasOtherColour(*this, g))
            return g.space;
    return CS_None;
}

ChannelSet ChannelSet::filter(int channelFilter) const
{
    ChannelSet out;
    for (int id = 1; id < kChannelIdCount; ++id) {
        if (!member_[id])
            continue;
        // With a filter of CF_Color | CF_User (5), Red and UserType0 pass, but Alpha, whose bit is
        // 2, does not.
        const int bit = id <= Indexed ? CF_Color : id <= Extra ? CF_AlphaMask : CF_User;
        if (channelFilter & bit)
            out.add(id);
    }
    return out;
}

ChannelSet ChannelSet::standardChannels(int colorSpace, bool withAlpha)
{
    // Indexed by alpha, then by ColorSpace value, so the rows must follow that enum. CMYK with
    // alpha and its end mark fills all six places.
    static const Channel lists[2][6][6] = {
        {
            {ChannelListEnd},
            {Gray, ChannelListEnd},
            {Red, Green, Blue, ChannelListEnd},
            {Cyan, Magenta, Yellow, Black, ChannelListEnd},
            {L, A, B, ChannelListEnd},
            {Indexed, ChannelListEnd},
        },
        {
            {ChannelListEnd},
            {Gray, Alpha, ChannelListEnd},
            {Red, Green, Blue, Alpha, ChannelListEnd},
            {Cyan, Magenta, Yellow, Black, Alpha, ChannelListEnd},
            {L, A, B, Alpha, ChannelListEnd},
            {Indexed, ChannelListEnd}, // an indexed image carries no alpha
        },
    };
    if (colorSpace < CS_None || colorSpace > CS_Indexed)
        return ChannelSet();
    return ChannelSet(lists[withAlpha ? 1 : 0][colorSpace]);
}

ChannelList::ChannelList(const ChannelSet& set)
{
    for (int id : set)
        ids[count++] = id;
}

// Repeated ids in the list collapse into one member, and the list's order is not kept.
ChannelSet ChannelList::channelSet() const
{
    ChannelSet s;
    for (int k = 0; k < count; ++k)
        s.add(ids[k]);
    return s;
}

} // namespace Tavno::DataStorage
