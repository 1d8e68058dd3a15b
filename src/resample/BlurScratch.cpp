#include "resample/BlurScratch.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"

#include <mutex>

namespace Tavno::DataStorage {

namespace {

// Made once and never destroyed: a kept channel must not outlive the tile storage at exit.
struct Kept {
    std::mutex mutex;
    DataChannel* channel = nullptr;
};

Kept& kept()
{
    static Kept* k = new Kept;
    return *k;
}

} // namespace

BlurScratch::BlurScratch(const Detail::SizeT<int>& size) : channel_(nullptr)
{
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        channel_ = k.channel;
        k.channel = nullptr;
    }
    if (channel_ && channel_->size() == size)
        return;
    if (channel_) {
        channel_->releaseTiles();
        delete channel_;
    }
    channel_ = new DataChannel(size, CT_Float);
}

BlurScratch::~BlurScratch()
{
    if (4ll * channel_->width() * channel_->height() <= kKeptBytes) {
        Kept& k = kept();
        std::lock_guard<std::mutex> lock(k.mutex);
        if (!k.channel) {
            k.channel = channel_;
            return;
        }
    }
    channel_->releaseTiles();
    delete channel_;
}

} // namespace Tavno::DataStorage
