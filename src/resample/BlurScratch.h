#pragma once

// The float channel between the two sweeps of the extended-box blur, kept from one call to
// the next (internal).

#include "core/geometry/Size.h"

namespace Tavno::DataStorage {

class DataChannel;

// A float scratch channel of the given size for the lifetime of the object. One channel is
// kept between calls: a blur of the size of the last one writes into the private tiles that
// one left instead of fresh, zeroed pages (the sweeps write every tile the second one reads,
// so what the tiles held before never reaches a result). While the kept channel is lent out,
// another caller gets a channel of its own. Channels larger than kKeptBytes are not kept.
class BlurScratch {
public:
    static constexpr long long kKeptBytes = 512ll << 20;

    explicit BlurScratch(const Detail::SizeT<int>& size);
    ~BlurScratch();
    BlurScratch(const BlurScratch&) = delete;
    BlurScratch& operator=(const BlurScratch&) = delete;

    DataChannel* channel() const { return channel_; }

private:
    DataChannel* channel_;
};

} // namespace Tavno::DataStorage
