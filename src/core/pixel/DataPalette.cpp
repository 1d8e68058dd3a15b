/*
 * Copies and compares palettes by the entries in use, not by the whole table. Both copy operations
 * and the comparison take their length from one helper that limits count to the size of the table,
 * so a larger count cannot carry them past its end.
 */
#include "core/pixel/DataPalette.h"

#include <algorithm>
#include <cstring>

namespace Tavno::DataStorage {

namespace {

// A count of 300 gives 256 here, so 1024 bytes are copied or compared, while the stored count
// stays 300.
std::size_t usedColours(std::uint64_t count)
{
    return std::size_t(std::min<std::uint64_t>(count, DataPalette::kMaxColours));
}

} // namespace

DataPalette::DataPalette(const DataPalette& other)
    : Tavno::RefCounted<Tavno::MultiThreadedLocks>(other), count(other.count), smooth(other.smooth)
{
    std::memcpy(colours, other.colours, usedColours(count) * sizeof(std::uint32_t));
}

DataPalette& DataPalette::operator=(const DataPalette& other)
{
    if (this != &other) {
        count = other.count;
        smooth = other.smooth;
        // Clears what a longer palette leaves behind: going from 16 colours to 4 would otherwise
        // keep entries 4 to 15, which lookups can still reach.
        std::memset(colours, 0, sizeof colours);
        std::memcpy(colours, other.colours, usedColours(count) * sizeof(std::uint32_t));
    }
    return *this;
}

bool DataPalette::sameContent(const DataPalette& other) const
{
    return count == other.count &&
           std::memcmp(colours, other.colours, usedColours(count) * sizeof(std::uint32_t)) == 0;
}

bool equalPalettes(const DataPalette* a, const DataPalette* b)
{
    // Settles the case of two nulls, so the line below fails only for a single null or for
    // differing content.
    if (a == b)
        return true;
    return a && b && a->sameContent(*b);
}

} // namespace Tavno::DataStorage
