#pragma once

// The float channel between the two sweeps of the extended-box blur, kept from one call to
// the next (internal).

#include "core/geometry/Size.h"

namespace Tavno::DataStorage {

class DataChannel;

// A float scratch channel of the given size for the lifetime of the object. Up to
// kKeptChannels channels of one size, kKeptBytes together, are kept between calls: a blur of
// the size of the last ones writes into the private tiles they left instead of fresh, zeroed
// pages (the sweeps write every tile the second one reads, so what the tiles held before never
// reaches a result). A blur of channels side by side takes one each. While every kept channel
// is lent out, another caller gets a channel of its own; a channel of another size replaces
// the kept ones.
class BlurScratch {
public:
    static constexpr long long kKeptBytes = 512ll << 20;
    static constexpr int kKeptChannels = 4;

    // The bytes of a scratch channel of the size.
    static long long bytesFor(const Detail::SizeT<int>& size) { return 4ll * size.width * size.height; }

    explicit BlurScratch(const Detail::SizeT<int>& size);
    ~BlurScratch();
    BlurScratch(const BlurScratch&) = delete;
    BlurScratch& operator=(const BlurScratch&) = delete;

    DataChannel* channel() const { return channel_; }

    // Lets go of the kept channels (registered with the memory budget's hand-back). Any thread.
    static void releaseKept();

private:
    DataChannel* channel_;
};

} // namespace Tavno::DataStorage
