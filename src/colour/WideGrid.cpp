/*
 * Widens a table's 16-bit grid on the first request and publishes the block through an atomic
 * pointer, which later requests return directly. The object owns the block until it is destroyed
 * or swapped.
 */
#include "colour/WideGrid.h"

#include "colour/LUT.h"

#include <new>

namespace Tavno::CMM {

cWideGrid::~cWideGrid()
{
    delete[] m_Nodes.load();
}

void cWideGrid::swap(cWideGrid& o)
{
    std::uint32_t* mine = m_Nodes.load();
    m_Nodes.store(o.m_Nodes.load());
    o.m_Nodes.store(mine);
}

const std::uint32_t* cWideGrid::Get(const cLUT& table) const
{
    std::uint32_t* nodes = m_Nodes.load(std::memory_order_acquire);
    if (nodes)
        return nodes;
    const int outputs = table.OutputChannels();
    const std::vector<std::uint16_t>& grid = table.Grid();
    if (outputs < 1 || outputs > 4 || grid.empty())
        return nullptr;
    const std::size_t count = grid.size() / std::size_t(outputs);
    std::uint32_t* fresh = new (std::nothrow) std::uint32_t[count * 4];
    if (!fresh)
        return nullptr;
    // With three outputs, node 2 reads grid[6..8] into fresh[8..10], and fresh[11] becomes 0.
    for (std::size_t n = 0; n < count; ++n)
        for (int o = 0; o < 4; ++o)
            fresh[4 * n + std::size_t(o)] = o < outputs ? grid[std::size_t(outputs) * n + std::size_t(o)] : 0u;
    // A failed exchange loads the winner's pointer into nodes, so the loser frees its own block
    // and returns the winner's.
    if (m_Nodes.compare_exchange_strong(nodes, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        return fresh;
    delete[] fresh;
    return nodes;
}

} // namespace Tavno::CMM
