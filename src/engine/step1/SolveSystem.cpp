#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/common/EngineStages.h"
#include "engine/step1/CompactGraph.h"
#include "engine/step1/CutReduction.h"
#include "engine/step1/CutSearch.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/Side.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

using Node = MattecoreStep1::SegmentNode;
using Edge = MattecoreStep1::SegmentEdge;
using C = CompactGraph;

// The solve decides every region by an exact minimum cut of the energy: the sides of the cut are
// the regions the drop terminal reaches through what a maximum flow leaves of the capacities, and
// those that reach the keep terminal. Every maximum flow leaves the same two sets, so they do not
// depend on the order of the regions or chains (a turned picture gets the turned sides) nor on
// the threads; the capacities are made integers first, so that no rounding depends on that order
// either. A region in neither set (a tie: a minimum cut may put it either way) stays in neither
// tree. The regions' trees are then planted anew inside each side, from its linked regions, for
// hole removal's check. Capacities and links are left as the energy gave them.

namespace {

// One pass per region of the start, passed on a few thousand at a time; the search itself is
// not cancelled, the end reports it.
void passStart(std::size_t regions)
{
    constexpr unsigned kPassBatch = 4096;
    for (std::size_t k = regions / kPassBatch; k > 0; --k)
        MattecoreStep1::PassesDone(kPassBatch);
    MattecoreStep1::PassesDone(unsigned(regions % kPassBatch));
}

// What the copy's passes share: where each block's arcs begin (and, past the last, how many arcs
// there are), and each block's edges in chain order until its arcs are made.
struct CopyBlocks {
    std::vector<std::uint64_t> firstArc;
    std::vector<std::vector<Edge*>> edges;
};

// The first pass: each region's record, its place kept in its holeMark for the edges to find,
// and its edges gathered in chain order. The chains are followed once, pointer by pointer; the
// next pass then reads the edges without waiting for one to learn the next. Leaves each block's
// arc count in firstArc[block + 1].
void copyRegions(CompactGraph& g, const RegionBlocks& blocks, CopyBlocks& copy)
{
    blocks.run([&](std::size_t k, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        std::uint32_t i = std::uint32_t(k * RegionBlocks::kRegionsPerBlock);
        std::vector<Edge*>& chains = copy.edges[k];
        chains.reserve(8 * RegionBlocks::kRegionsPerBlock);
        // Chains are followed kChase regions at a time, a step of each in turn: one chain's
        // next edge is a miss that waits for the last, so several chains keep several in flight.
        constexpr std::size_t kChase = 8;
        Edge* at[kChase];
        std::uint32_t of[kChase];
        std::vector<Edge*> found[kChase];
        std::size_t chasing = 0;
        auto chase = [&] {
            for (bool moved = true; moved;) {
                moved = false;
                for (std::size_t c = 0; c < chasing; ++c)
                    if (Edge* e = at[c]) {
                        found[c].push_back(e);
                        at[c] = e->nextEdge;
                        moved = true;
                    }
            }
            for (std::size_t c = 0; c < chasing; ++c) {
                chains.insert(chains.end(), found[c].begin(), found[c].end());
                g.first[of[c]] = std::uint32_t(std::min<std::size_t>(found[c].size(), C::kMaxCount));
                found[c].clear();
            }
            chasing = 0;
        };
        for (; it != end; ++it, ++i) {
            Node& n = *it;
            g.nodes[i] = &n;
            n.holeMark = std::int32_t(i);
            C::Region& r = g.regions[i];
            r.terminalCapacity = n.terminalCapacity;
            r.terminal = sideOf(n.terminal);
            r.persistent = n.persistent;
            r.parentKind = ParentKind::Orphan;
            r.tree = Side::None;
            r.parent = C::kNone;
            at[chasing] = n.edges;
            of[chasing] = i;
            if (++chasing == kChase)
                chase();
        }
        chase();
        copy.firstArc[k + 1] = chains.size();
    });
}

// The second pass: the arcs in the regions' order, each with its far region's place; each edge
// keeps its arc's index in its capacity until the twins have found theirs.
void copyArcs(CompactGraph& g, const RegionBlocks& blocks, CopyBlocks& copy)
{
    const std::size_t count = g.count;
    blocks.run([&](std::size_t k, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        std::uint32_t i = std::uint32_t(k * RegionBlocks::kRegionsPerBlock);
        std::uint32_t a = std::uint32_t(copy.firstArc[k]);
        const std::vector<Edge*>& chains = copy.edges[k];
        Edge* const* next = chains.data();
        Edge* const* const last = next + chains.size();
        for (; it != end; ++it, ++i) {
            const std::uint32_t length = g.first[i];
            g.first[i] = a;
            for (std::uint32_t j = 0; j < length; ++j, ++a) {
                // The edges a little ahead, and the far regions of those nearer, are asked for
                // now: each is a miss, and the loop's stores keep few of them in flight.
                if (next + 16 < last)
                    __builtin_prefetch(next[16]);
                if (next + 8 < last)
                    if (const Node* y = next[8]->node)
                        __builtin_prefetch(&y->holeMark);
                Edge* e = *next++;
                g.edges[a] = e;
                C::Arc& arc = g.arcs[a];
                arc.capacity = e->capacity;
                arc.far = C::kNone;
                if (const Node* y = e->node) {
                    const std::uint32_t place = std::uint32_t(y->holeMark);
                    if (place < count && g.nodes[place] == y)
                        arc.far = place;
                }
                std::memcpy(&e->capacity, &a, sizeof a);
            }
        }
        std::vector<Edge*>().swap(copy.edges[k]);
    });
}

// The third pass: each arc's twin and the twin's residual; the regions' hole marks are cleared,
// and their chains when the edges are about to go (the passes before have read them). A twin
// stands only when it goes back to the region and names the edge as its twin. On the way, the
// sum the cut's scale is found from (CompactGraph::capacitySum), by block and then in order.
void linkTwins(CompactGraph& g, const RegionBlocks& blocks, const CopyBlocks& copy, bool edgesGo)
{
    const std::uint64_t arcCount = g.arcCount;
    std::vector<unsigned __int128> sums(blocks.count(), 0);
    blocks.run([&](std::size_t k, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        const std::uint64_t stop = copy.firstArc[k + 1];
        std::uint32_t i = std::uint32_t(k * RegionBlocks::kRegionsPerBlock);
        unsigned __int128 sum = 0;
        for (; it != end; ++it, ++i) {
            it->holeMark = 0;
            if (edgesGo)
                it->edges = nullptr;
            const C::Region& r = g.regions[i];
            if (!r.persistent && r.terminal != Side::None)
                sum += CutReduction::scaleTerm(r.terminalCapacity);
            for (std::uint64_t a = g.first[i]; a < g.first[i + 1]; ++a) {
                if (a + 16 < stop)
                    __builtin_prefetch(g.edges[a + 16]);
                if (a + 8 < stop)
                    if (const Edge* t = g.edges[a + 8]->twin)
                        __builtin_prefetch(&t->capacity);
                // The twin's arc, whose capacity is copied beside this one's, once its index has
                // come in.
                if (a + 4 < stop)
                    if (const Edge* t = g.edges[a + 4]->twin) {
                        std::uint32_t ahead;
                        std::memcpy(&ahead, &t->capacity, sizeof ahead);
                        if (ahead < arcCount)
                            __builtin_prefetch(&g.arcs[ahead]);
                    }
                C::Arc& arc = g.arcs[a];
                const Edge* e = g.edges[a];
                std::uint32_t at = C::kNone;
                if (const Edge* t = e->twin) {
                    std::memcpy(&at, &t->capacity, sizeof at);
                    if (at >= arcCount || g.edges[at] != t || t->twin != e || t->node != &*it || arc.far == C::kNone ||
                        arc.far == i)
                        at = C::kNone;
                }
                arc.twin = at;
                arc.back = at == C::kNone ? 0.0f : g.arcs[at].capacity;
                if (at != C::kNone)
                    sum += CutReduction::scaleTerm(arc.capacity);
            }
        }
        sums[k] = sum;
    });
    g.capacitySum = 0;
    for (const unsigned __int128 sum : sums)
        g.capacitySum += sum;
    g.capacitySumKnown = true;
}

// The undo of the second pass's borrowing: every edge's capacity back from its arc.
void restoreCapacities(CompactGraph& g, const RegionBlocks& blocks, const CopyBlocks& copy)
{
    blocks.run([&](std::size_t k, MattecoreStep1::RegionList::iterator, MattecoreStep1::RegionList::iterator) {
        for (std::uint64_t a = copy.firstArc[k]; a < copy.firstArc[k + 1]; ++a)
            g.edges[a]->capacity = g.arcs[a].capacity;
    });
}

// Every region's cell (CompactGraph::cell) from the map, while each region's place is in its
// holeMark: the least cell of its pixels on every kLocateRows-th row, so the same whichever thread
// meets which pixel first. A region on none of those rows takes the cell of the region before it
// in the list, whose first pixel comes just before its own.
void locate(CompactGraph& g, const MattecoreStep1::RegionMap& map)
{
    constexpr int kLocateRows = 4;
    constexpr std::uint32_t kUnknown = 0xffffffffu;
    const int w = map.width(), h = map.height();
    const std::uint32_t wide = std::uint32_t((w + (1 << C::kCellShift) - 1) >> C::kCellShift);
    const std::uint32_t high = std::uint32_t((h + (1 << C::kCellShift) - 1) >> C::kCellShift);
    if (wide > C::kMostCells || high > C::kMostCells)
        return;
    g.cellsWide = wide;
    g.cellsHigh = high;
    g.cell = C::makeArray<std::uint32_t>(g.count);
    std::uint32_t* const cell = g.cell.get();
    const std::uint32_t count = g.count;
    Tavno::Tasks::parallelFor(0, count, 4096, [&](std::int64_t b, std::int64_t e) {
        std::fill(cell + b, cell + e, kUnknown);
    });
    const std::int64_t rows = (h + kLocateRows - 1) / kLocateRows;
    Tavno::Tasks::parallelFor(0, rows, 8, [&](std::int64_t r0, std::int64_t r1) {
        for (std::int64_t r = r0; r < r1; ++r) {
            const int y = int(r * kLocateRows);
            const Node* const* row = &map(0, y);
            const std::uint32_t rowCells = std::uint32_t(y >> C::kCellShift) * g.cellsWide;
            const Node* last = nullptr;
            for (int x = 0; x < w; ++x) {
                const Node* n = row[x];
                if (n == last || !n)
                    continue;
                last = n;
                const std::uint32_t place = std::uint32_t(n->holeMark);
                if (place >= count || g.nodes[place] != n)
                    continue;
                const std::uint32_t c = rowCells + std::uint32_t(x >> C::kCellShift);
                std::uint32_t old = __atomic_load_n(&cell[place], __ATOMIC_RELAXED);
                while (c < old && !__atomic_compare_exchange_n(&cell[place], &old, c, true, __ATOMIC_RELAXED,
                                                               __ATOMIC_RELAXED)) {
                }
            }
        }
    });
    // In blocks: each block's last known cell, then, from the last known before it, its gaps.
    const std::int64_t blocks = (std::int64_t(count) + 4095) / 4096;
    std::vector<std::uint32_t> lastKnown(std::size_t(blocks), kUnknown);
    Tavno::Tasks::parallelFor(0, count, 4096, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = e - 1; i >= b; --i)
            if (cell[i] != kUnknown) {
                lastKnown[std::size_t(b / 4096)] = cell[i];
                break;
            }
    });
    std::uint32_t known = 0; // before the first region: the first cell
    for (std::uint32_t& k : lastKnown) {
        const std::uint32_t own = k;
        k = known; // now the last known before the block
        if (own != kUnknown)
            known = own;
    }
    Tavno::Tasks::parallelFor(0, count, 4096, [&](std::int64_t b, std::int64_t e) {
        std::uint32_t c = lastKnown[std::size_t(b / 4096)];
        for (std::int64_t i = b; i < e; ++i) {
            if (cell[i] == kUnknown)
                cell[i] = c;
            else
                c = cell[i];
        }
    });
}

// Copies the regions and edges into g, in parallel by blocks of regions. An edge whose far region
// is not in the list, or whose twin is in no chain or does not name it back, stands for nothing
// in the copy. Each region's place in the list is kept in its holeMark while the edges find it
// (cleared after), each edge's arc index in its capacity while the twins find theirs (the
// capacities are back before the copy returns, unless the edges are about to go: the regions'
// chains are then null).
void copyIn(CompactGraph& g, MattecoreStep1::RegionList& regions, const RegionBlocks& blocks, bool edgesGo,
            const MattecoreStep1::RegionMap* map)
{
    // Known again only once the twins are linked: a copy that stops short keeps no earlier sum.
    g.capacitySumKnown = false;
    const std::size_t count = regions.size();
    if (count >= C::kMaxCount)
        throw std::bad_alloc();
    const std::size_t blockCount = blocks.count();
    if (blockCount > count) // not blocks of this list (and a bound the allocations below can see)
        throw std::logic_error("SolveSystem: region blocks of another list");
    g.count = std::uint32_t(count);
    g.first = C::makeArray<std::uint32_t>(count + 1);
    g.regions = C::makeArray<C::Region>(count);
    g.nodes = C::makeArray<Node*>(count);
    CopyBlocks copy;
    copy.firstArc.assign(blockCount + 1, 0);
    copy.edges.resize(blockCount);

    copyRegions(g, blocks, copy);
    if (map)
        locate(g, *map);
    for (std::size_t k = 0; k < blockCount; ++k)
        copy.firstArc[k + 1] += copy.firstArc[k];
    const std::uint64_t arcCount = copy.firstArc[blockCount];
    if (arcCount >= C::kMaxCount)
        throw std::bad_alloc();
    g.first[count] = std::uint32_t(arcCount);
    g.arcCount = arcCount;
    g.arcs = C::makeArray<C::Arc>(arcCount);
    g.edges = C::makeArray<Edge*>(arcCount);

    copyArcs(g, blocks, copy);
    linkTwins(g, blocks, copy, edgesGo);
    if (!edgesGo)
        restoreCapacities(g, blocks, copy);
    g.edges.reset();
}

// The edges go back to the system on the release thread, the pool's hundreds of megabytes before
// the search takes its own (the copy has left no chain to them; the copy back leaves no parent
// edge).
void releaseEdges(CompactGraph& g, MattecoreStep1::EdgeList& edges)
{
    edges.abandon();
    Tavno::Tasks::releaseLater(MattecoreStep1::EdgeList::allocator().detach());
    g.onlyGraph = true;
}

// Every region's side of the exact cut.
void decide(CompactGraph& g)
{
    CutReduction reduced(g);
    // Only the reduction reads the cells: they go before the search's own arrays come.
    if (g.cell) {
        g.cell.reset();
    }
    const std::unique_ptr<Side[]> nodeSide = CutSearch::solve(reduced.graph, reduced.units);
    Tavno::Tasks::parallelFor(0, g.count, 4096, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            const std::uint32_t v = reduced.regionNode[i];
            g.regions[i].tree = v == CutReduction::kDrop   ? Side::Drop
                                : v == CutReduction::kKeep ? Side::Keep
                                                           : nodeSide[v];
        }
    });
    // Megabytes at 24 MP: freeing them here, where the heap gives their pages back, held up the
    // search for more than a millisecond.
    Tavno::Tasks::releaseLater(std::move(reduced.regionNode));
}

// Whether arc a of region n joins it to a neighbour of its own side with a pair that carries
// something one way or the other.
bool joinsSide(const CompactGraph& g, std::uint32_t n, std::uint64_t a)
{
    const C::Arc& arc = g.arcs[a];
    return g.paired(a) && g.regions[arc.far].tree == g.regions[n].tree && (arc.capacity > 0.0f || arc.back > 0.0f);
}

// The trees inside each side: a region linked to its side's terminal is a root; every other
// region of a side hangs, through the fewest pairs of its side, under one. Breadth first, level
// by level on all threads; among a region's candidates at one level the arc with the least index
// wins, whichever thread meets it first. A region in neither side is an orphan.
void plantTrees(CompactGraph& g)
{
    constexpr std::uint32_t kUnset = 0xffffffffu;
    // From the reserve: the search's arrays have just left their pages there.
    const C::Array<std::uint32_t> level = Tavno::makeReservedArray<std::uint32_t>(g.count, std::size_t(1) << 20);
    // Level 1 is taken from the region's side (the first arc in chain order to a root); the
    // regions it leaves are searched for from there.
    constexpr std::int64_t kFirstGrain = 4096;
    std::vector<std::vector<std::uint32_t>> found(std::size_t((g.count + kFirstGrain - 1) / kFirstGrain));
    // A root is known from its own side and link, so one pass finds the roots and the regions
    // beside them; it reads of its neighbours only what no block writes.
    const auto isRoot = [](const C::Region& r) { return r.tree != Side::None && r.terminal == r.tree; };
    Tavno::Tasks::parallelFor(0, g.count, kFirstGrain, [&](std::int64_t b, std::int64_t e) {
        std::vector<std::uint32_t>& mine = found[std::size_t(b / kFirstGrain)];
        for (std::int64_t i = b; i < e; ++i) {
            C::Region& r = g.regions[i];
            r.parent = C::kNone;
            if (isRoot(r)) {
                r.parentKind = ParentKind::Root;
                level[i] = 0;
                continue;
            }
            r.parentKind = ParentKind::Orphan;
            level[i] = kUnset;
            if (r.tree == Side::None)
                continue;
            for (std::uint64_t a = g.first[i]; a < g.first[i + 1]; ++a)
                if (joinsSide(g, std::uint32_t(i), a) && isRoot(g.regions[g.arcs[a].far])) {
                    r.parent = std::uint32_t(a);
                    r.parentKind = ParentKind::Linked;
                    level[i] = 1;
                    mine.push_back(std::uint32_t(i));
                    break;
                }
        }
    });
    std::vector<std::uint32_t> frontier;
    for (std::vector<std::uint32_t>& f : found) {
        frontier.insert(frontier.end(), f.begin(), f.end());
        std::vector<std::uint32_t>().swap(f);
    }
    // Small blocks: past the first few levels a level is a few thousand regions, and each ends
    // with its slowest block (a region costs about 0.2 us here, its neighbours far in memory: in
    // blocks of 256 such a level was a handful of blocks of 50 us each, on as many threads). A
    // region found at one level is marked linked by the block that reads it at the next (no
    // other reads its kind meanwhile), not by a pass on one thread.
    constexpr std::int64_t kGrain = 64;
    std::vector<std::uint32_t> next;
    for (std::uint32_t depth = 1; !frontier.empty(); ++depth) {
        found.resize(std::size_t((frontier.size() + kGrain - 1) / kGrain));
        Tavno::Tasks::parallelFor(0, std::int64_t(frontier.size()), kGrain, [&](std::int64_t b, std::int64_t e) {
            std::vector<std::uint32_t>& mine = found[std::size_t(b / kGrain)];
            mine.clear();
            for (std::int64_t k = b; k < e; ++k) {
                const std::uint32_t x = frontier[std::size_t(k)];
                g.regions[x].parentKind = ParentKind::Linked;
                for (std::uint64_t a = g.first[x]; a < g.first[x + 1]; ++a) {
                    if (!joinsSide(g, x, a))
                        continue;
                    const std::uint32_t y = g.arcs[a].far;
                    std::uint32_t seen = __atomic_load_n(&level[y], __ATOMIC_RELAXED);
                    if (seen == kUnset &&
                        __atomic_compare_exchange_n(&level[y], &seen, depth + 1, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
                        mine.push_back(y);
                        seen = depth + 1;
                    }
                    if (seen != depth + 1)
                        continue;
                    std::uint32_t& parent = g.regions[y].parent;
                    const std::uint32_t arc = g.arcs[a].twin;
                    for (std::uint32_t old = __atomic_load_n(&parent, __ATOMIC_RELAXED); arc < old;)
                        if (__atomic_compare_exchange_n(&parent, &old, arc, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
                            break;
                }
            }
        });
        next.clear();
        for (const std::vector<std::uint32_t>& f : found)
            next.insert(next.end(), f.begin(), f.end());
        frontier.swap(next);
    }
}

// Writes the solve's results back: trees, parents (the parent arc's edge found along the
// chain: most regions are roots; none once the chains are gone), no region queued.
void copyOut(const CompactGraph& g, const RegionBlocks& blocks)
{
    blocks.run([&](std::size_t k, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        std::uint32_t i = std::uint32_t(k * RegionBlocks::kRegionsPerBlock);
        for (; it != end; ++it, ++i) {
            Node& n = *it;
            const C::Region& r = g.regions[i];
            n.tree = valueOf(r.tree);
            n.parentKind = valueOf(r.parentKind);
            Edge* parent = nullptr;
            if (r.parent != C::kNone && !g.onlyGraph) {
                parent = n.edges;
                for (std::uint32_t a = g.first[i]; a < r.parent; ++a)
                    parent = parent->nextEdge;
            }
            n.parentEdge = parent;
            n.queued = 0;
        }
    });
}

} // namespace

bool MattecoreStep1::SolveSystem(RegionList& regions, const RegionBlocks* known, std::unique_ptr<CompactGraph>* solved,
                                 EdgeList* edges, const RegionMap* regionMap)
{
    if (solved)
        solved->reset();
    std::optional<RegionBlocks> own;
    const RegionBlocks& blocks = RegionBlocks::of(regions, known, own);
    passStart(regions.size());
    {
        auto g = std::make_unique<CompactGraph>();
        copyIn(*g, regions, blocks, edges != nullptr, regionMap);
        if (edges)
            releaseEdges(*g, *edges);
        Tavno::EngineStage("step1.search");
        decide(*g);
        plantTrees(*g);
        Tavno::EngineStage("step1.copyback");
        copyOut(*g, blocks);
        if (solved)
            *solved = std::move(g);
    }
    const unsigned long long passes = 6ull * regions.size();
    return !PassesDone(unsigned(passes > 0xffffffffull ? 0xffffffffull : passes));
}
