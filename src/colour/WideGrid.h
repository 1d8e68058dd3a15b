#pragma once

#include <atomic>
#include <cstdint>

namespace Tavno::CMM {

class cLUT;

// A grid of up to four outputs with every node's outputs as four 32-bit values (unused ones
// 0), as the vector loops load them: one aligned 16-byte read a node. Made from the table by
// the first caller and kept; a copy starts empty. Any number of threads may ask at once; when
// two make it together, one copy is kept and the other dropped, so nobody waits.
class cWideGrid {
public:
    cWideGrid() = default;
    cWideGrid(const cWideGrid&) {}
    cWideGrid& operator=(const cWideGrid&) = delete;
    ~cWideGrid();
    // Not while another thread asks for either grid.
    void swap(cWideGrid& o);

    // The table's grid widened; null when it has more than four outputs or no memory is left.
    const std::uint32_t* Get(const cLUT& table) const;

private:
    mutable std::atomic<std::uint32_t*> m_Nodes{nullptr};
};

} // namespace Tavno::CMM
