#pragma once

#include <cstdint>

namespace Tavno::DataStorage {
class DataChannel;
}

// Step 2 passes over tiles that are uniform: whether tile number n of a channel holds one
// value, and that value.
namespace Tavno::Step2Estimation {

bool uniformByte(const DataStorage::DataChannel& channel, int n, std::uint8_t& value);
bool uniformFloat(const DataStorage::DataChannel& channel, int n, float& value);

} // namespace Tavno::Step2Estimation
