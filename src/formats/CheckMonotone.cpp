#include "formats/CheckMonotone.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"

#include <vector>

namespace Tavno::Document::FileFormat {

using Tavno::DataStorage::DataChannel;

namespace {

// A channel settles its tiles under its own tile-table lock, so one channel is walked by one
// thread; different channels go in parallel.
void settleTiles(const DataChannel& channel)
{
    channel.settleTiles();
}

} // namespace

bool CheckMonotone(DataChannel& channel)
{
    settleTiles(channel);
    return true;
}

bool CheckMonotone(Tavno::DataStorage::PixelPlane& plane)
{
    using namespace Tavno::DataStorage;
    std::vector<const DataChannel*> channels;
    for (int id : plane.channelSet(CF_Color | CF_AlphaMask | CF_User))
        if (const DataChannel* c = plane.channelReadOnly(id))
            channels.push_back(c);
    Tavno::Tasks::parallelForEach(std::int64_t(channels.size()),
                                  [&channels](std::int64_t k) { settleTiles(*channels[std::size_t(k)]); });
    return true;
}

} // namespace Tavno::Document::FileFormat
