#pragma once

#include "core/channels/Channel.h"

#include <cstdint>
#include <type_traits>

namespace Tavno::DataStorage {

// A set of channel ids 0 to 24, a plain fixed-size value. first and last are 0 for an empty
// set, so they cannot tell id 0 from nothing: membership of id 0 is read from the members.
class ChannelSet {
public:
    ChannelSet() = default;
    // The ids of a list ended by -1; a null list gives the empty set.
    explicit ChannelSet(const Channel* list) { addChannels(list); }
    // The n ids that follow.
    template <typename... Ids, typename = std::enable_if_t<(std::is_convertible_v<Ids, int> && ...)>>
    explicit ChannelSet(unsigned n, Ids... ids)
    {
        const int given[] = {static_cast<int>(ids)..., 0};
        for (unsigned k = 0; k < n && k < sizeof...(Ids); ++k)
            add(given[k]);
    }

    void setChannels(const Channel* list)
    {
        clear();
        addChannels(list);
    }
    void addChannels(const Channel* list);
    void add(int id);
    void remove(int id);
    void clear();

    bool contains(int id) const { return id >= 0 && id < kChannelIdCount && member_[id] != 0; }
    int count() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    int first() const { return first_; }
    int last() const { return last_; }

    ChannelSet& operator|=(const ChannelSet& o);
    ChannelSet& operator&=(const ChannelSet& o);
    ChannelSet& operator-=(const ChannelSet& o);
    ChannelSet operator|(const ChannelSet& o) const { return ChannelSet(*this) |= o; }
    ChannelSet operator&(const ChannelSet& o) const { return ChannelSet(*this) &= o; }
    ChannelSet operator-(const ChannelSet& o) const { return ChannelSet(*this) -= o; }
    bool operator==(const ChannelSet& o) const;
    bool operator!=(const ChannelSet& o) const { return !(*this == o); }

    // Every member of other is a member here.
    bool hasChannels(const ChannelSet& o) const { return (*this & o) == o; }

    ColorSpace colorSpace() const;
    ColorSpace incompleteColorSpace() const;
    ChannelSet filter(int channelFilter) const;
    static ChannelSet standardChannels(int colorSpace, bool withAlpha);

    void set_front();
    void set_back();

    class const_iterator {
    public:
        const_iterator(const ChannelSet& set, int start) : set_(&set), pos_(start) { skip(); }
        // Moves to the next member at or after the current position.
        void skip()
        {
            while (pos_ < kChannelIdCount && !set_->contains(pos_))
                ++pos_;
            if (pos_ > kChannelIdCount)
                pos_ = kChannelIdCount;
        }
        int operator*() const { return pos_; }
        const_iterator& operator++()
        {
            ++pos_;
            skip();
            return *this;
        }
        bool operator==(const const_iterator& o) const { return pos_ == o.pos_; }
        bool operator!=(const const_iterator& o) const { return pos_ != o.pos_; }

    private:
        const ChannelSet* set_;
        int pos_;
    };
    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, kChannelIdCount); }

private:
    std::uint8_t member_[kChannelIdCount] = {};
    std::uint8_t count_ = 0;
    std::int8_t first_ = 0;
    std::int8_t last_ = 0;
};

// The members of a set in increasing order.
struct ChannelList {
    std::int32_t count = 0;
    std::int32_t ids[kChannelIdCount] = {};

    ChannelList() = default;
    explicit ChannelList(const ChannelSet& set);
    ChannelSet channelSet() const;
};

} // namespace Tavno::DataStorage
