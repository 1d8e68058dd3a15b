#include "resample/BlurScratch.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Tavno::DataStorage {

namespace {

// Made once and never destroyed: a kept channel must not outlive the tile storage at exit.
struct Kept {
    std::mutex mutex;
    std::vector<DataChannel*> channels; // all of one size
};

Kept& kept()
{
    static Kept* k = new Kept;
    return *k;
}

void drop(const std::vector<DataChannel*>& channels)
{
    for (DataChannel* c : channels) {
        c->releaseTiles();
        delete c;
    }
}

} // namespace

void BlurScratch::releaseKept()
{
    std::vector<DataChannel*> stale;
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        stale.swap(k.channels);
    }
    drop(stale);
}

BlurScratch::BlurScratch(const Detail::SizeT<int>& size) : channel_(nullptr)
{
    std::vector<DataChannel*> stale;
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        if (!k.channels.empty() && k.channels.back()->size() == size) {
            channel_ = k.channels.back();
            k.channels.pop_back();
        } else {
            // Kept for another size: their memory goes before this one's is taken.
            stale.swap(k.channels);
        }
    }
    drop(stale); // outside the lock: releasing a large channel's tiles takes a while
    if (!channel_)
        channel_ = new DataChannel(size, CT_Float);
}

BlurScratch::~BlurScratch()
{
    std::vector<DataChannel*> stale;
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        if (!k.channels.empty() && k.channels.front()->size() != channel_->size())
            stale.swap(k.channels);
        const long long bytes = bytesFor(channel_->size());
        if (int(k.channels.size()) < kKeptChannels && bytes * (long long)(k.channels.size() + 1) <= kKeptBytes) {
            k.channels.push_back(channel_);
            channel_ = nullptr;
        }
    }
    drop(stale);
    if (channel_)
        drop({channel_});
}

} // namespace Tavno::DataStorage
