#pragma once

namespace Tavno::DataStorage {
class DataChannel;
}

namespace Tavno::Document::FileFormat {

// Writes source into destination turned or mirrored: a source element (x, y) of a W x H channel
// is first mirrored (x -> W - 1 - x with mirrorColumns, y -> H - 1 - y with mirrorRows) and then,
// with swapAxes, has its coordinates exchanged. The destination already has the turned size
// (H x W when swapping) and T's element type. A uniform source fills the destination with its
// value; a uniform source area fills its destination area without a per-element copy.
//
// Destination tiles are filled in parallel, each by one block from the source area that maps
// onto it, so the result is the same on any thread count.
template <class T>
void rotateChannel(bool mirrorRows, bool mirrorColumns, bool swapAxes, const Tavno::DataStorage::DataChannel* source,
                   Tavno::DataStorage::DataChannel* destination);

extern template void rotateChannel<unsigned char>(bool, bool, bool, const Tavno::DataStorage::DataChannel*,
                                                  Tavno::DataStorage::DataChannel*);
extern template void rotateChannel<unsigned short>(bool, bool, bool, const Tavno::DataStorage::DataChannel*,
                                                   Tavno::DataStorage::DataChannel*);
extern template void rotateChannel<float>(bool, bool, bool, const Tavno::DataStorage::DataChannel*,
                                          Tavno::DataStorage::DataChannel*);
extern template void rotateChannel<double>(bool, bool, bool, const Tavno::DataStorage::DataChannel*,
                                           Tavno::DataStorage::DataChannel*);

} // namespace Tavno::Document::FileFormat
