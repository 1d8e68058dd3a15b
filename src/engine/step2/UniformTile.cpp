/*
 * Answers whether a tile holds a single value, through one template behind two typed entry points.
 */
#include "engine/step2/UniformTile.h"

#include "core/datachannel/DataChannel.h"

namespace Tavno::Step2Estimation {

namespace {

template <typename T>
bool uniformValue(const DataStorage::DataChannel& channel, int n, T& value)
{
    // On false the value is left as the caller set it, so it may be read only after true.
    if (!channel.isTileMonotone(n))
        return false;
    channel.getTileMonotoneValue(n, &value);
    return true;
}

} // namespace

bool uniformByte(const DataStorage::DataChannel& channel, int n, std::uint8_t& value)
{
    return uniformValue(channel, n, value);
}

bool uniformFloat(const DataStorage::DataChannel& channel, int n, float& value)
{
    return uniformValue(channel, n, value);
}

} // namespace Tavno::Step2Estimation
