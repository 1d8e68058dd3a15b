/*
 * Describes how the components of one interleaved pixel lie in memory and answers where a channel
 * is found in it. The entry list is the source of truth; offsets, pixel size, common type and the
 * channel index are derived from it. Most edits change the list and then rebuild those tables,
 * while appending a single entry extends them in place. The skipping variants work on a copy and
 * leave the original format as it was.
 */
#include "core/pixel/PixelFormat.h"

namespace Tavno::DataStorage {

bool ChannelDescriptor::valid() const
{
    // The end mark is accepted whatever its type.
    if (channel == ChannelListEnd)
        return true;
    if ((channel >= Gray && channel <= B) || channel == Alpha || channel == Mask)
        return type == CT_UInt8 || type == CT_UInt16 || type == CT_Float;
    // Skipped and user entries may have any element type, even a plain byte count, as long as it
    // is not 0.
    if (channel == NoChannel || (channel >= UserType0 && channel <= UserType7))
        return type != 0;
    return false;
}

int PixelFormat::entrySize(int type)
{
    // A non-negative code is itself a byte count, so 3 means three bytes. Negative codes are
    // powers of two: -1 gives 1 byte, -2 gives 2, -3 gives 4 and -4 gives 8.
    if (type >= 0)
        return type;
    // Codes below -31 would shift out of range; they name no element.
    return type >= -31 ? (1 << (-type - 1)) : 0;
}

PixelFormat::PixelFormat()
{
    // The index and offset arrays have no initialisers of their own; without this, a lookup in an
    // empty format would read indeterminate values instead of -1.
    clear();
}

PixelFormat::PixelFormat(const Channel* list, ChannelType t)
{
    clear();
    if (!list)
        return;
    // Entries beyond the sixteenth are dropped silently.
    for (; *list != ChannelListEnd && count_ < kMaxEntries; ++list)
        entries_[count_++] = {*list, t};
    buildTables();
}

PixelFormat::PixelFormat(const ChannelSet& set, ChannelType t)
{
    clear();
    for (int id : set) {
        if (count_ == kMaxEntries)
            break;
        entries_[count_++] = {id, t};
    }
    buildTables();
}

PixelFormat PixelFormat::qrgbaFormat()
{
    static const Channel bgra[] = {Blue, Green, Red, Alpha, ChannelListEnd};
    return PixelFormat(bgra, CT_UInt8);
}

void PixelFormat::addChannel(Channel channel, ChannelType type)
{
    if (count_ >= kMaxEntries)
        return;
    const int i = count_++;
    entries_[i] = {channel, type};
    // The new entry starts where the pixel ended so far, so the offset must be taken before the
    // size grows.
    offsets_[i] = pixelSize_;
    pixelSize_ += entrySize(type);
    if (channel >= 0 && channel < kChannelIdCount)
        channelIndex_[channel] = i;
    // 0 stands for mixed types. Once it is reached, further entries leave it at 0.
    if (i == 0)
        commonType_ = type;
    else if (commonType_ != type)
        commonType_ = 0;
}

void PixelFormat::addChannels(const ChannelDescriptor* list)
{
    if (!list)
        return;
    for (; list->channel != ChannelListEnd && count_ < kMaxEntries; ++list)
        entries_[count_++] = *list;
    buildTables();
}

void PixelFormat::removeChannel(int index)
{
    if (index < 0 || index >= count_)
        return;
    for (int i = index; i + 1 < count_; ++i)
        entries_[i] = entries_[i + 1];
    --count_;
    buildTables();
}

void PixelFormat::removeChannel(Channel channel)
{
    // Takes out a single entry, the one the index names. removeChannels() drops every entry of its
    // channels, repeated ones included.
    const int i = channelIndex(channel);
    if (i >= 0)
        removeChannel(i);
}

void PixelFormat::removeChannels(const ChannelSet& set)
{
    // Compacts in place: kept never runs ahead of i, so no entry is overwritten before it has been
    // looked at.
    int kept = 0;
    for (int i = 0; i < count_; ++i)
        if (!set.contains(entries_[i].channel))
            entries_[kept++] = entries_[i];
    count_ = kept;
    buildTables();
}

void PixelFormat::clear()
{
    // The old entries stay in the array but are out of reach once the count is 0.
    count_ = 0;
    pixelSize_ = 0;
    commonType_ = 0;
    for (int& i : channelIndex_)
        i = -1;
    for (int& o : offsets_)
        o = 0;
}

void PixelFormat::buildTables()
{
    for (int& i : channelIndex_)
        i = -1;
    pixelSize_ = 0;
    commonType_ = count_ > 0 ? entries_[0].type : 0;
    // Entries are packed without alignment gaps: type codes -1, -2, -1 give offsets 0, 1, 3, a
    // pixel size of 4 and the common type 0.
    for (int i = 0; i < count_; ++i) {
        offsets_[i] = pixelSize_;
        const int ch = entries_[i].channel;
        // With repeated channels (several skipped entries, say) the index names the first.
        if (ch >= 0 && ch < kChannelIdCount && channelIndex_[ch] == -1)
            channelIndex_[ch] = i;
        pixelSize_ += entrySize(entries_[i].type);
        if (commonType_ != entries_[i].type)
            commonType_ = 0;
    }
}

PixelFormat PixelFormat::skipped(const ChannelSet& set) const
{
    PixelFormat out(*this);
    // Only the channel id changes. The type stays, so the remaining channels keep their offsets
    // and the pixel its size, and the result still fits the same buffer.
    for (int i = 0; i < out.count_; ++i)
        if (set.contains(out.entries_[i].channel))
            out.entries_[i].channel = NoChannel;
    out.buildTables();
    return out;
}

PixelFormat PixelFormat::skippedAllExcept(const ChannelSet& set) const
{
    PixelFormat out(*this);
    for (int i = 0; i < out.count_; ++i)
        if (!set.contains(out.entries_[i].channel))
            out.entries_[i].channel = NoChannel;
    out.buildTables();
    return out;
}

PixelFormat PixelFormat::withoutSkips() const
{
    // Unlike skipped(), this closes the gaps, so offsets and pixel size can shrink: the result
    // describes a packed pixel, not the buffer the original was made for.
    PixelFormat out(*this);
    int kept = 0;
    for (int i = 0; i < count_; ++i)
        if (entries_[i].channel != NoChannel)
            out.entries_[kept++] = entries_[i];
    out.count_ = kept;
    out.buildTables();
    return out;
}

ChannelSet PixelFormat::channels() const
{
    // Repeated channels merge, so the set can be smaller than count(); PixelFormat2CMM_PF() relies
    // on that.
    ChannelSet s;
    for (int i = 0; i < count_; ++i)
        s.add(entries_[i].channel);
    return s;
}

bool PixelFormat::operator==(const PixelFormat& o) const
{
    // The pixel size follows from the types, so comparing it is just a quick way out. The other
    // tables need no comparison, as they are derived too.
    if (count_ != o.count_ || pixelSize_ != o.pixelSize_)
        return false;
    for (int i = 0; i < count_; ++i)
        if (entries_[i].channel != o.entries_[i].channel || entries_[i].type != o.entries_[i].type)
            return false;
    return true;
}

} // namespace Tavno::DataStorage
