#pragma once

namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// Settles for every tile whether it holds one value, so that uniform tiles are stored as
// single values. Readers call it on the plane they have just filled. The content does not
// change.
bool CheckMonotone(Tavno::DataStorage::DataChannel& channel);
// Every channel of the plane (colour, special and user channels).
bool CheckMonotone(Tavno::DataStorage::PixelPlane& plane);

} // namespace Tavno::Document::FileFormat
