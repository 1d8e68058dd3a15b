#pragma once

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"

#include <cstdint>

namespace Tavno::DataStorage {

// One component of an interleaved pixel: the channel it carries and its element type code.
// Channel 0 (None) is a skipped component whose type gives the bytes skipped; a list of
// descriptors ends with channel -1.
struct ChannelDescriptor {
    std::int32_t channel = ChannelListEnd;
    std::int32_t type = 0;

    // False for Indexed, Selection, Extra and unknown ids, and for 64-bit float on the colour,
    // Alpha and Mask ids. Nothing rejects such entries: they are only reported here.
    bool valid() const;
};

// The layout of one interleaved pixel of a caller's buffer: up to 16 components in order,
// their byte offsets, and the index of each channel's first component. A plain value.
class PixelFormat {
public:
    static constexpr int kMaxEntries = 16;

    PixelFormat();
    // One entry of type t per listed id (list ended by -1), at most 16; null: empty.
    PixelFormat(const Channel* list, ChannelType t);
    // One entry of type t per member, in increasing id order, at most 16.
    PixelFormat(const ChannelSet& set, ChannelType t);

    // Blue, Green, Red, Alpha bytes: a 32-bit ARGB value stored little-endian (QImage's layout).
    static PixelFormat qrgbaFormat();

    // Appends an entry at offset pixelSize. Ignored when the format is full.
    void addChannel(Channel channel, ChannelType type);
    // Appends descriptors until channel -1 or 16 entries, then rebuilds; null changes nothing.
    void addChannels(const ChannelDescriptor* list);
    void removeChannel(int index);
    void removeChannel(Channel channel);
    void removeChannels(const ChannelSet& set);
    void clear();
    void buildTables();

    // Entries of the set's channels become skipped entries of the same size.
    PixelFormat skipped(const ChannelSet& set) const;
    PixelFormat skippedAllExcept(const ChannelSet& set) const;
    PixelFormat withoutSkips() const;

    // The channels of all entries; holds id 0 when some entry is skipped.
    ChannelSet channels() const;
    bool operator==(const PixelFormat& o) const;
    bool operator!=(const PixelFormat& o) const { return !(*this == o); }

    int count() const { return count_; }
    int pixelSize() const { return pixelSize_; }
    int commonType() const { return commonType_; }
    const ChannelDescriptor& entry(int i) const { return entries_[i]; }
    int channel(int i) const { return entries_[i].channel; }
    int type(int i) const { return entries_[i].type; }
    int offset(int i) const { return offsets_[i]; }
    // The index of the channel's (first) entry, -1 when absent or out of range.
    int channelIndex(int channel) const
    {
        return channel >= 0 && channel < kChannelIdCount ? channelIndex_[channel] : -1;
    }
    bool hasChannel(int channel) const { return channelIndex(channel) >= 0; }

    // Bytes of an entry of type t: 1 << (-t - 1) for a negative code, t itself otherwise.
    static int entrySize(int type);

private:
    ChannelDescriptor entries_[kMaxEntries];
    std::int32_t offsets_[kMaxEntries];
    std::int32_t channelIndex_[kChannelIdCount];
    std::int32_t count_ = 0;
    std::int32_t pixelSize_ = 0;
    std::int32_t commonType_ = 0;
};

} // namespace Tavno::DataStorage
