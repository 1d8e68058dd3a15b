#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Region.h"

#include <cstdint>

namespace Tavno::DataStorage {

class BaseDataProcessing;
class BaseProgressData;
class DataChannel;

// What a driver computes: the part of the result channel given by region (result
// coordinates; it may reach outside the channel). With fillOutside, the part of the region
// inside the channel that some input cannot supply is filled with fillValue (on the 8-bit
// scale, converted to the channel's type).
struct DataProcessingResult {
    DataChannel* channel = nullptr;
    Tavno::Detail::tRegion<int> region;
    bool fillOutside = false;
    std::uint8_t fillValue = 0;
};

// One input: result element (x, y) reads channel element (x - offset.x, y - offset.y). The
// channel may be the result channel itself.
struct DataProcessingArgument {
    const DataChannel* channel = nullptr;
    Tavno::Detail::PointT<int> offset;
};

// Applies op to result.region tile by tile, with one to five inputs. The region is clipped to
// the result channel and to every input at its offset; each 64 x 64 result tile is cut into
// pieces lying inside one tile of every input. Where an input tile is uniform (or
// op.ForceMonotoneHint()), the hint decides: skip the piece, fill it with one computed element,
// copy (share) an input, or compute it with Do (op.HintForPiece, op.DoPiece).
// Result tiles are spread over the scheduler's threads in blocks of whole tiles (every piece of
// a tile, from every rectangle of the region, in one block and in the sequential order), so the
// result is the same on any thread count. An input that is the result channel read at an
// offset keeps the whole walk on the calling thread, in order. op is called from several
// threads at once; its first exception stops the walk and reaches the caller.
// A type code of the result or an input that differs from op.ArgumentType is fatal
// ("Different type of argument%d ( DataChannel: %d, Function: %d )\n").
// progress (may be null): one step per visited result tile, passed on from the calling thread
// only; a cancel before the call does nothing, a cancel during the call stops every thread
// after its current tile (no outside fill then).
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, BaseProgressData* progress = nullptr);
void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, const DataProcessingArgument& a5,
                    BaseProgressData* progress = nullptr);

} // namespace Tavno::DataStorage
