#include "engine/step1/CutReduction.h"

#include "core/matrix/ReservedArray.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/CompactGraph.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

using C = CompactGraph;

using U128 = unsigned __int128;

constexpr std::int64_t kBlock = 4096; // nodes of one block of the parallel loops
constexpr std::uint32_t kLargestNode = 0xfffffff0u;

// Rounds stop once one takes out less than 1/kRoundShare of the nodes, or after kMostRounds. While
// more than CutReduction::kLargeGraph nodes are left, they go on while one takes out
// 1/kLargeRoundShare: on such graphs (a 24 MP picture's) the search's largest unions, which run
// alone while every other thread waits, cost more than a round on every thread. On the smaller
// ones a round that takes out little costs more than it saves.
constexpr std::uint32_t kRoundShare = 3;
constexpr std::uint32_t kLargeRoundShare = 20;
constexpr int kMostRounds = 16;

// The round graphs and the work arrays come from the reserve from this size (a granule is 2 MiB).
constexpr std::size_t kReservedFrom = std::size_t(1) << 20;

// Capacities beyond 2^40 (the persistent link is 1e12) count as 2^40; NaN and negative ones as 0.
constexpr float kLargestCapacity = 1099511627776.0f;

std::int64_t blockCount(std::uint64_t n)
{
    return std::int64_t((n + kBlock - 1) / kBlock);
}

// body(block, first, end) for the fixed blocks of [0, n), on the scheduler's threads.
template <class Body>
void eachBlock(std::uint64_t n, Body&& body)
{
    Tavno::Tasks::parallelForEach(blockCount(n), [&](std::int64_t k) {
        const std::uint64_t b = std::uint64_t(k) * kBlock;
        body(std::size_t(k), b, std::min<std::uint64_t>(b + kBlock, n));
    });
}

// Prefix sums of per-block counts in place; the total.
std::uint64_t offsets(std::vector<std::uint64_t>& counts)
{
    std::uint64_t sum = 0;
    for (std::uint64_t& c : counts) {
        const std::uint64_t n = c;
        c = sum;
        sum += n;
    }
    return sum;
}

// place(i, at) for every i of [0, n), at the sum of length(j) over the j before i; the sum of all.
// On the blocks' threads, each block's share summed first: a serial pass over a 24 MP graph's
// nodes is milliseconds every other thread waits for.
template <class Length, class Place>
std::uint64_t eachPlace(std::uint64_t n, Length&& length, Place&& place)
{
    std::vector<std::uint64_t> share(std::size_t(blockCount(n)));
    eachBlock(n, [&](std::size_t k, std::uint64_t b, std::uint64_t e) {
        std::uint64_t sum = 0;
        for (std::uint64_t i = b; i < e; ++i)
            sum += length(i);
        share[k] = sum;
    });
    const std::uint64_t total = offsets(share);
    eachBlock(n, [&](std::size_t k, std::uint64_t b, std::uint64_t e) {
        std::uint64_t at = share[k];
        for (std::uint64_t i = b; i < e; ++i) {
            const std::uint64_t l = length(i);
            place(i, at);
            at += l;
        }
    });
    return total;
}

int bitLength(U128 v)
{
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

// The scale 2^k that makes every capacity an integer: as fine as 2^-60, while the sum of all of
// them stays below 2^61 (sums of links, of pairs and of a node's arcs are parts of it, so none
// can overflow). Found from the exact sum of every capacity at 2^40, so it is the same whatever
// order the regions come in; the copy has it when it made it.
int scaleOf(const C& g)
{
    using Sum = U128;
    if (g.capacitySumKnown)
        return std::min(60, 100 - bitLength(g.capacitySum));
    const Sum total = Tavno::Tasks::orderedReduce(
        0, std::int64_t(g.count), kBlock, Sum(0),
        [&](std::int64_t b, std::int64_t e) {
            Sum s = 0;
            for (std::int64_t i = b; i < e; ++i) {
                const C::Region& r = g.regions[i];
                if (!r.persistent && r.terminal != Side::None)
                    s += CutReduction::scaleTerm(r.terminalCapacity);
                for (std::uint64_t a = g.first[i]; a < g.first[i + 1]; ++a)
                    if (g.paired(a))
                        s += CutReduction::scaleTerm(g.arcs[a].capacity);
            }
            return s;
        },
        [](Sum x, Sum y) { return x + y; });
    return std::min(60, 100 - bitLength(total));
}

// A graph of the rounds: rows of arcs by node, sorted by head, each arc with its own capacity
// and its sister's (the opposite direction's), so that no rule looks far away for it. A row
// starts at first and ends at end; rows may leave places unused between them.
struct RoundGraph {
    std::uint32_t nodes = 0;
    std::uint64_t arcs = 0; // in the rows
    std::uint32_t* first = nullptr; // nodes
    std::uint32_t* end = nullptr;   // nodes
    std::int64_t* terminal = nullptr;
    std::uint32_t* head = nullptr;
    std::int64_t* capacity = nullptr;
    std::int64_t* back = nullptr;

    // Room for that many nodes and places of arcs, kept from an earlier round when it has it.
    // All of it is one block of the reserve: while the run keeps pages, it takes those instead of
    // faulting in fresh heap pages (a 12 MP graph's second round faulted 7,000), and one block
    // cannot take a large kept block whole for an array a tenth its size.
    void allocate(std::uint32_t nodeCount, std::uint64_t placeCount)
    {
        nodes = nodeCount;
        arcs = 0;
        if (block && nodeCount <= nodeRoom && placeCount <= arcRoom)
            return;
        block.reset();
        // Words of 8 bytes: the 64-bit arrays first, then the 32-bit ones.
        const std::uint64_t words =
            std::uint64_t(nodeCount) + 2 * placeCount + (2 * std::uint64_t(nodeCount) + placeCount + 1) / 2;
        block = Tavno::makeReservedArray<std::int64_t>(std::size_t(words), kReservedFrom);
        terminal = block.get();
        capacity = terminal + nodeCount;
        back = capacity + placeCount;
        first = reinterpret_cast<std::uint32_t*>(back + placeCount);
        end = first + nodeCount;
        head = end + nodeCount;
        nodeRoom = nodeCount;
        arcRoom = placeCount;
    }

    // Done with: while the reserve keeps what is given, the block goes to it now, so that the
    // arrays made next (the search's graph, its nodes) take its pages instead of faulting fresh
    // ones; else it goes back on the release thread, its pages' return being work the search
    // need not wait for.
    void letGo() noexcept
    {
        first = end = head = nullptr;
        terminal = capacity = back = nullptr;
        nodes = nodeRoom = 0;
        arcs = arcRoom = 0;
        if (Tavno::BlockReserve::keeping())
            block.reset();
        else
            Tavno::Tasks::releaseLater(std::move(block));
    }

    RoundGraph() = default;
    RoundGraph(const RoundGraph&) = delete;
    RoundGraph& operator=(const RoundGraph&) = delete;

private:
    Tavno::ReservedArray<std::int64_t> block;
    std::uint32_t nodeRoom = 0;
    std::uint64_t arcRoom = 0;
};

// The work arrays of the rounds, by node of the first round's graph (the largest), kept for the
// later ones and for the search's graph: one block of the reserve, as a round's graph is, whose
// kept pages the first round takes instead of faulting in fresh ones.
struct Scratch {
    explicit Scratch(std::uint32_t n)
    {
        // The 64-bit array first, then the 32-bit ones (memberFirst has n + 1), then the bytes.
        const std::size_t bytes = 8 * std::size_t(n) + 4 * (5 * std::size_t(n) + 1) + 3 * std::size_t(n);
        block = Tavno::makeReservedArray<std::int64_t>((bytes + 7) / 8, kReservedFrom);
        copyTerminal = block.get();
        link = reinterpret_cast<std::uint32_t*>(copyTerminal + n);
        group = link + n;
        members = group + n;
        fill = members + n;
        memberFirst = fill + n;
        decided = reinterpret_cast<std::uint8_t*>(memberFirst + n + 1);
        side = decided + n;
        copyFixed = side + n;
    }
    std::uint32_t* link;
    std::uint8_t* decided;
    std::uint8_t* side;
    std::uint32_t* group;
    std::uint32_t* members;
    std::uint32_t* memberFirst;
    std::uint32_t* fill; // written atomically
    // The first round's source: every region's link, and its side when it is fixed.
    std::int64_t* copyTerminal;
    std::uint8_t* copyFixed;

private:
    Tavno::ReservedArray<std::int64_t> block;
};

// The two sources of a round, read alike: the copy (every region a node, the stroked ones fixed
// to their side and their pairs links of their neighbours; capacities made integers on the way)
// and a graph of an earlier round.
class CopySource {
public:
    // Its nodes are the regions: the first round's groups are the regions' nodes as they are.
    static constexpr bool kNodesAreRegions = true;

    // Readies the scratch's links and sides for the first round on the way.
    CopySource(const C& g, int scale, Scratch& scratch)
        : g_(g), factor_(std::ldexp(1.0, scale)), fixed_(scratch.copyFixed), terminal_(scratch.copyTerminal)
    {
        eachBlock(g.count, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t i = b; i < e; ++i) {
                const C::Region& r = g.regions[i];
                fixed_[i] = r.persistent && r.terminal != Side::None ? std::uint8_t(r.terminal) : 0;
                scratch.link[i] = std::uint32_t(i);
                scratch.side[i] = 0;
            }
        });
    }

    std::uint32_t nodes() const { return g_.count; }
    Side fixed(std::uint32_t i) const { return Side(fixed_[i]); }
    // Known once scan(i) has run.
    std::int64_t terminal(std::uint32_t i) const { return terminal_[i]; }
    // At least the number of arcs arcs(i) gives.
    std::uint32_t degree(std::uint32_t i) const { return g_.first[i + 1] - g_.first[i]; }
    // arcs(i, f) and node i's link, its pairs with fixed regions in it, in the same pass (the first
    // round's one read of the arcs before its contraction); kept for terminal(i).
    template <class F>
    std::int64_t scan(std::uint32_t i, F&& f) const
    {
        const C::Region& r = g_.regions[i];
        const std::int64_t own = quantized(r.terminalCapacity);
        std::int64_t link = r.terminal == Side::Drop ? own : r.terminal == Side::Keep ? -own : 0;
        for (std::uint64_t a = g_.first[i]; a < g_.first[i + 1]; ++a) {
            if (!g_.paired(a))
                continue;
            const C::Arc& arc = g_.arcs[a];
            const std::uint8_t far = fixed_[arc.far];
            if (!far)
                f(arc.far, quantized(arc.capacity), quantized(arc.back));
            else if (far == std::uint8_t(Side::Drop)) // cut when this region is kept
                link += quantized(arc.back);
            else // cut when it is dropped
                link -= quantized(arc.capacity);
        }
        terminal_[i] = link;
        return link;
    }
    // Where node i's link and first arc lie, for a pass in another order than the nodes' to ask
    // for them ahead.
    const void* linkAt(std::uint32_t i) const { return &terminal_[i]; }
    const void* rowAt(std::uint32_t i) const { return &g_.arcs[g_.first[i]]; }
    // f(head, capacity, back) for every arc of node i to a node that is not fixed.
    template <class F>
    void arcs(std::uint32_t i, F&& f) const
    {
        for (std::uint64_t a = g_.first[i]; a < g_.first[i + 1]; ++a) {
            if (!g_.paired(a))
                continue;
            const C::Arc& arc = g_.arcs[a];
            if (!fixed_[arc.far])
                f(arc.far, quantized(arc.capacity), quantized(arc.back));
        }
    }

private:
    std::int64_t quantized(float c) const
    {
        return c > 0.0f ? std::int64_t(double(std::min(c, kLargestCapacity)) * factor_ + 0.5) : 0;
    }

    const C& g_;
    double factor_;
    std::uint8_t* fixed_;
    std::int64_t* terminal_;
};

class RoundSource {
public:
    static constexpr bool kNodesAreRegions = false;

    explicit RoundSource(const RoundGraph& g) : g_(g) {}
    std::uint32_t nodes() const { return g_.nodes; }
    static Side fixed(std::uint32_t) { return Side::None; }
    std::int64_t terminal(std::uint32_t i) const { return g_.terminal[i]; }
    std::uint32_t degree(std::uint32_t i) const { return g_.end[i] - g_.first[i]; }
    template <class F>
    std::int64_t scan(std::uint32_t i, F&& f) const
    {
        arcs(i, f);
        return g_.terminal[i];
    }
    const void* linkAt(std::uint32_t i) const { return &g_.terminal[i]; }
    const void* rowAt(std::uint32_t i) const { return &g_.capacity[g_.first[i]]; }
    template <class F>
    void arcs(std::uint32_t i, F&& f) const
    {
        for (std::uint32_t a = g_.first[i]; a < g_.end[i]; ++a)
            f(g_.head[a], g_.capacity[a], g_.back[a]);
    }

private:
    const RoundGraph& g_;
};

// Lock-free union-find whose set roots are their least nodes, so that any order of joining
// gives the same sets.
std::uint32_t rootOf(std::uint32_t* link, std::uint32_t n)
{
    for (;;) {
        std::uint32_t p = __atomic_load_n(&link[n], __ATOMIC_RELAXED);
        if (p == n)
            return n;
        const std::uint32_t g = __atomic_load_n(&link[p], __ATOMIC_RELAXED);
        if (g != p) // halve the path: p's parent is n's ancestor too
            __atomic_compare_exchange_n(&link[n], &p, g, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
        n = g;
    }
}

void join(std::uint32_t* link, std::uint32_t a, std::uint32_t b)
{
    for (;;) {
        a = rootOf(link, a);
        b = rootOf(link, b);
        if (a == b)
            return;
        if (b < a)
            std::swap(a, b);
        std::uint32_t self = b;
        if (__atomic_compare_exchange_n(&link[b], &self, a, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            return;
    }
}

// The groups of one round: group[i] is node i's group, numbered by their least nodes, or kDrop /
// kKeep for the groups the rules decide. The number of groups; changed tells whether a rule
// applied. The scratch's links and sides come readied (every node its own, no side), and its fill
// leaves with every group's member count; with the copy as source, regionNode with the groups.
template <class S>
std::uint32_t groupsOf(const S& s, Scratch& scratch, bool& changed, std::uint32_t* regionNode)
{
    const std::uint32_t n = s.nodes();
    std::uint32_t* const group = scratch.group;
    std::uint32_t* const link = scratch.link;
    std::uint8_t* const decided = scratch.decided;
    std::uint8_t* const side = scratch.side; // of the group whose least node this is
    std::uint32_t* const fill = scratch.fill;
    std::atomic<bool> any{false};
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        bool applied = false;
        // A node's arcs as the first look took them (the copy's made integers once).
        struct Entry {
            std::uint32_t head;
            std::int64_t capacity, back;
        };
        std::vector<Entry> row;
        for (std::uint64_t k = b; k < e; ++k) {
            const std::uint32_t i = std::uint32_t(k);
            decided[i] = std::uint8_t(s.fixed(i));
            if (decided[i])
                continue;
            // All that can leave node i toward the keep side (out) and reach it from the drop side
            // (inward) across its arcs, and its links.
            std::int64_t out = 0, inward = 0;
            row.clear();
            const std::int64_t t = s.scan(i, [&](std::uint32_t j, std::int64_t c, std::int64_t r) {
                out += c;
                inward += r;
                row.push_back({j, c, r});
            });
            const std::int64_t toDrop = t > 0 ? t : 0, toKeep = t < 0 ? -t : 0;
            // Kept, it would pay toDrop; dropped, at most out: with more toDrop than out, every cut
            // that keeps it costs more than the same cut dropping it. The same the other way.
            if (toDrop > out)
                decided[i] = std::uint8_t(Side::Drop);
            else if (toKeep > inward)
                decided[i] = std::uint8_t(Side::Keep);
            applied = applied || decided[i];
            // Apart from its pair with j, node i is cheaper on j's side: kept with j dropped,
            // moving it saves the pair from j and costs at most its other arcs out and its keep
            // link; dropped with j kept, the same with the arcs in and the drop link.
            for (const Entry& x : row) {
                const std::int64_t c = x.capacity, r = x.back;
                if (r > out - c + toKeep && c > inward - r + toDrop) {
                    join(link, i, x.head);
                    applied = true;
                }
            }
        }
        if (applied)
            any.store(true, std::memory_order_relaxed);
    });
    changed = any.load();
    // A group is decided when one of its nodes is (the rules cannot decide a group both ways:
    // every minimum cut would then be both).
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i)
            if (decided[i])
                __atomic_store_n(&side[rootOf(link, std::uint32_t(i))], decided[i], __ATOMIC_RELAXED);
    });
    // The joins are done: a node is a group's least node exactly when its link is itself.
    const auto least = [&](std::uint64_t i) { return __atomic_load_n(&link[i], __ATOMIC_RELAXED) == i; };
    const std::uint64_t groups = eachPlace(
        n, [&](std::uint64_t i) { return std::uint64_t(least(i) && !side[i]); },
        [&](std::uint64_t i, std::uint64_t id) {
            if (!least(i))
                return;
            group[i] = side[i] == std::uint8_t(Side::Drop)   ? CutReduction::kDrop
                       : side[i] == std::uint8_t(Side::Keep) ? CutReduction::kKeep
                                                             : std::uint32_t(id);
            if (!side[i])
                fill[id] = 0;
        });
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i) {
            const std::uint32_t r = rootOf(link, std::uint32_t(i));
            // A root's own entry is read by the other members' blocks: only theirs are written.
            const std::uint32_t c = group[r];
            if (r != i)
                group[i] = c;
            if (c < groups)
                __atomic_fetch_add(&fill[c], 1u, __ATOMIC_RELAXED);
            if constexpr (S::kNodesAreRegions)
                regionNode[i] = c;
        }
    });
    return std::uint32_t(groups);
}

// The graph of the groups: a group's link is the sum of its nodes' and of its arcs to decided
// groups (as links), its arcs those of its nodes to other groups, the arcs to one group one.
// Built in one pass over the groups, each gathering its arcs into the graph's room for all of its
// members' arcs, so nothing the size of the arcs is held beside the graph. Readies the scratch's
// links and sides for the next round on the way.
template <class S>
void contracted(const S& s, Scratch& scratch, std::uint32_t groups, RoundGraph& out)
{
    const std::uint32_t* const group = scratch.group;
    const std::uint32_t n = s.nodes();
    // The members of every group, in node order, from their counts in fill.
    std::uint32_t* const memberFirst = scratch.memberFirst;
    std::uint32_t* const members = scratch.members;
    // Every block of groups' room: the arcs of their members, before those to one group merge.
    // A block's rows follow one another in it; what merging saves is left at its end, never
    // touched.
    std::vector<std::uint64_t> room(std::size_t(blockCount(groups)));
    {
        std::uint32_t* const fill = scratch.fill;
        memberFirst[groups] = std::uint32_t(eachPlace(
            groups, [&](std::uint64_t c) { return std::uint64_t(fill[c]); },
            [&](std::uint64_t c, std::uint64_t at) {
                memberFirst[c] = std::uint32_t(at);
                fill[c] = std::uint32_t(at);
            }));
        eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t i = b; i < e; ++i)
                if (group[i] < groups)
                    members[__atomic_fetch_add(&fill[group[i]], 1u, __ATOMIC_RELAXED)] = std::uint32_t(i);
        });
        eachBlock(groups, [&](std::size_t k, std::uint64_t b, std::uint64_t e) {
            std::uint64_t d = 0;
            for (std::uint64_t c = b; c < e; ++c) {
                std::sort(&members[memberFirst[c]], &members[memberFirst[c + 1]]);
                for (std::uint32_t m = memberFirst[c]; m < memberFirst[c + 1]; ++m)
                    d += s.degree(members[m]);
            }
            room[k] = d;
        });
    }
    const std::uint64_t places = offsets(room);
    if (places >= kLargestNode)
        throw std::bad_alloc();
    out.allocate(groups, places);
    // One pass over the groups: a group's arcs gathered on the side, sorted by head there and the
    // arcs to one group merged, then written after the row before it (each place once).
    std::vector<std::uint64_t> written(room.size());
    eachBlock(groups, [&](std::size_t k, std::uint64_t b, std::uint64_t e) {
        std::uint32_t* const head = out.head;
        std::int64_t* const capacity = out.capacity;
        std::int64_t* const back = out.back;
        struct Entry {
            std::uint32_t head;
            std::int64_t capacity, back;
        };
        std::vector<Entry> row;
        const auto byHead = [](const Entry& x, const Entry& y) { return x.head < y.head; };
        std::uint32_t cursor = std::uint32_t(room[k]);
        // The members lie apart in the source (a group's, and the undecided between decided
        // ones): their rows are asked for a few members ahead.
        constexpr std::uint32_t kAhead = 8;
        const std::uint32_t memberEnd = memberFirst[e];
        for (std::uint64_t cc = b; cc < e; ++cc) {
            const std::uint32_t c = std::uint32_t(cc);
            row.clear();
            std::int64_t link = 0;
            for (std::uint32_t m = memberFirst[c]; m < memberFirst[c + 1]; ++m) {
                if (m + kAhead < memberEnd) {
                    const std::uint32_t ahead = members[m + kAhead];
                    __builtin_prefetch(s.linkAt(ahead));
                    __builtin_prefetch(s.rowAt(ahead));
                }
                const std::uint32_t i = members[m];
                link += s.terminal(i);
                s.arcs(i, [&](std::uint32_t j, std::int64_t cap, std::int64_t r) {
                    const std::uint32_t d = group[j];
                    if (d == c)
                        return;
                    if (d == CutReduction::kDrop)
                        link += r;
                    else if (d == CutReduction::kKeep)
                        link -= cap;
                    else
                        row.push_back({d, cap, r});
                });
            }
            out.terminal[c] = link;
            // Node c of the next round, its own group there until its rules join it.
            scratch.link[c] = c;
            scratch.side[c] = 0;
            const std::size_t length = row.size();
            if (length > 32) {
                std::sort(row.begin(), row.end(), byHead);
            } else {
                // Short rows, mostly in order already.
                for (std::size_t x = 1; x < length; ++x) {
                    if (row[x].head >= row[x - 1].head)
                        continue;
                    const Entry moved = row[x];
                    std::size_t y = x;
                    for (; y > 0 && row[y - 1].head > moved.head; --y)
                        row[y] = row[y - 1];
                    row[y] = moved;
                }
            }
            const std::uint32_t start = cursor;
            std::uint32_t w = start;
            for (std::size_t x = 0; x < length; ++x) {
                const Entry& entry = row[x];
                if (w > start && head[w - 1] == entry.head) {
                    capacity[w - 1] += entry.capacity;
                    back[w - 1] += entry.back;
                } else {
                    head[w] = entry.head;
                    capacity[w] = entry.capacity;
                    back[w] = entry.back;
                    ++w;
                }
            }
            out.first[c] = start;
            out.end[c] = w;
            cursor = w;
        }
        written[k] = cursor - room[k];
    });
    for (const std::uint64_t w : written)
        out.arcs += w;
}

// Follows one step of the regions' nodes into the next graph.
void follow(std::uint32_t* regionNode, std::uint32_t regions, const std::uint32_t* step)
{
    eachBlock(regions, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t r = b; r < e; ++r)
            if (regionNode[r] < CutReduction::kKeep)
                regionNode[r] = step[regionNode[r]];
    });
}

// One round: the groups of source into out; false (and out untouched) when no rule applied,
// unless always.
template <class S>
bool reduceOnce(const S& source, Scratch& scratch, RoundGraph& out, std::uint32_t* regionNode, std::uint32_t regions,
                bool always)
{
    bool changed = false;
    const std::uint32_t groups = groupsOf(source, scratch, changed, regionNode);
    if (!changed && !always)
        return false;
    contracted(source, scratch, groups, out);
    if constexpr (!S::kNodesAreRegions)
        follow(regionNode, regions, scratch.group);
    return true;
}

constexpr std::uint32_t kNoCode = 0xffffffffu;

// The place of (x, y) along a Hilbert curve over the square of side 2^order.
std::uint32_t hilbert(std::uint32_t x, std::uint32_t y, int order)
{
    std::uint32_t d = 0;
    for (std::uint32_t s = std::uint32_t(1) << (order - 1); s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) ? 1u : 0u, ry = (y & s) ? 1u : 0u;
        d += s * s * ((3u * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1));
                y = s - 1 - (y & (s - 1));
            } else {
                x &= s - 1;
                y &= s - 1;
            }
            std::swap(x, y);
        } else {
            x &= s - 1;
            y &= s - 1;
        }
    }
    return d;
}

// The order of the curve through the copy's cells.
int curveOrder(const C& copy)
{
    int order = 1;
    while ((std::uint32_t(1) << order) < std::max(copy.cellsWide, copy.cellsHigh))
        ++order;
    return order;
}

// Every node's place along a Hilbert curve through the cells of the picture, that of the least of
// its regions' cells, so that runs of the curve are compact pieces of the picture at every length;
// into cell (nodes).
void curveCodes(const C& copy, const std::uint32_t* regionNode, std::uint32_t nodes, std::uint32_t* cell)
{
    eachBlock(nodes, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        std::fill(&cell[b], &cell[b] + (e - b), kNoCode);
    });
    eachBlock(copy.count, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t r = b; r < e; ++r) {
            const std::uint32_t v = regionNode[r];
            const std::uint32_t c = copy.cell[r];
            if (v >= CutReduction::kKeep)
                continue;
            std::uint32_t old = __atomic_load_n(&cell[v], __ATOMIC_RELAXED);
            while (c < old && !__atomic_compare_exchange_n(&cell[v], &old, c, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
            }
        }
    });
    const int order = curveOrder(copy);
    const std::uint32_t wide = std::max(copy.cellsWide, 1u);
    eachBlock(nodes, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t v = b; v < e; ++v) {
            const std::uint32_t c = cell[v];
            cell[v] = c == kNoCode ? kNoCode : hilbert(c % wide, c / wide, order);
        }
    });
}

// The nodes of a component from this size on are sorted along the curve on all threads: one
// large component otherwise leaves every other thread waiting for its sort (a millisecond at
// 24 MP). On one thread the single counting sort is quicker; both give the same order.
constexpr std::uint32_t kSortedOnAllThreads = std::uint32_t(1) << 16;
// The fixed blocks of that sort: its result does not depend on them.
constexpr std::uint32_t kSortBlock = std::uint32_t(1) << 14;

// nodes[0, size) in place, stably by key(node) in [0, keys): by its high bits into a copy, block
// by block on the scheduler's threads, then each run of one high part by its low bits, those runs
// side by side. The same order as one counting sort over all keys.
template <class Key>
void sortByKey(std::uint32_t* nodes, std::uint32_t size, std::uint32_t keys, Key&& key)
{
    const int lowBits = std::max(0, bitLength(keys) - 8);
    const std::uint32_t highs = ((keys - 1) >> lowBits) + 1;
    const std::uint32_t blocks = (size + kSortBlock - 1) / kSortBlock;
    std::vector<std::uint32_t> at(std::size_t(blocks) * highs, 0u);
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t b) {
        std::uint32_t* const count = &at[std::size_t(b) * highs];
        const std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(size, std::uint64_t(b + 1) * kSortBlock));
        for (std::uint32_t p = std::uint32_t(b) * kSortBlock; p < end; ++p)
            ++count[key(nodes[p]) >> lowBits];
    });
    // Where each block's nodes of each high part go: the parts in order, the blocks in order
    // within a part.
    std::vector<std::uint32_t> partStart(std::size_t(highs) + 1, 0u);
    std::uint32_t sum = 0;
    for (std::uint32_t h = 0; h < highs; ++h) {
        partStart[h] = sum;
        for (std::uint32_t b = 0; b < blocks; ++b) {
            const std::uint32_t c = at[std::size_t(b) * highs + h];
            at[std::size_t(b) * highs + h] = sum;
            sum += c;
        }
    }
    partStart[highs] = sum;
    std::vector<std::uint32_t> byHigh(size);
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t b) {
        std::uint32_t* const next = &at[std::size_t(b) * highs];
        const std::uint32_t end = std::uint32_t(std::min<std::uint64_t>(size, std::uint64_t(b + 1) * kSortBlock));
        for (std::uint32_t p = std::uint32_t(b) * kSortBlock; p < end; ++p)
            byHigh[next[key(nodes[p]) >> lowBits]++] = nodes[p];
    });
    const std::uint32_t lowMask = (std::uint32_t(1) << lowBits) - 1u;
    Tavno::Tasks::parallelForEach(highs, [&](std::int64_t h) {
        const std::uint32_t first = partStart[std::size_t(h)], last = partStart[std::size_t(h) + 1];
        if (first == last)
            return;
        std::vector<std::uint32_t> start(std::size_t(lowMask) + 2, 0u);
        for (std::uint32_t p = first; p < last; ++p)
            ++start[(key(byHigh[p]) & lowMask) + 1];
        for (std::size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        for (std::uint32_t p = first; p < last; ++p)
            nodes[first + start[key(byHigh[p]) & lowMask]++] = byHigh[p];
    });
}

// The search's graph: the last round's with its connected components in consecutive nodes, each
// in the order its nodes had (neighbouring regions lie near in the list, so a leaf of the search
// is a band of the picture) or, with the codes, along the curve (a leaf is a compact piece, with
// a short border to the others, and so is every union of the search), components in the order of
// their least nodes; each arc with its
// sister (the far node's arc back, found in its row, which is sorted by head). And the units of
// the search: every component beyond a leaf, and runs of small ones. Its work arrays are the
// rounds' (whose pages the rounds have faulted in): code, when given, lies in scratch.memberFirst.
void searchGraph(const RoundGraph& g, CutGraph& out, std::uint32_t* regionNode, std::uint32_t regions,
                 std::vector<CutUnit>& units, Scratch& scratch, const std::uint32_t* code, int codeOrder)
{
    const std::uint32_t n = g.nodes;
    std::uint32_t* const link = scratch.link;
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i)
            link[i] = std::uint32_t(i);
    });
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i)
            for (std::uint32_t a = g.first[i]; a < g.end[i]; ++a)
                if (g.head[a] > i && (g.capacity[a] > 0 || g.back[a] > 0))
                    join(link, std::uint32_t(i), g.head[a]);
    });
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i) // other blocks' finds still walk through i
            __atomic_store_n(&link[i], rootOf(link, std::uint32_t(i)), __ATOMIC_RELAXED);
    });
    // Sizes by root, first places in root order, then every node's place (in node order).
    std::uint32_t* const next = scratch.group;
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) { std::fill(&next[b], &next[b] + (e - b), 0u); });
    // A block's runs of one root are counted before they are added: most nodes are of one large
    // component, whose count every thread would otherwise fight over. The runs and the roots are
    // kept by block, so that only they, not every node, are walked in order on one thread.
    struct Run {
        std::uint32_t root, length;
        std::uint32_t place; // of its first node
    };
    std::vector<std::vector<Run>> runs(std::size_t(blockCount(n)));
    std::vector<std::vector<std::uint32_t>> roots(runs.size());
    eachBlock(n, [&](std::size_t k, std::uint64_t b, std::uint64_t e) {
        std::vector<Run>& mine = runs[k];
        std::uint32_t root = link[b], run = 0;
        for (std::uint64_t i = b; i < e; ++i) {
            const std::uint32_t r = link[i];
            if (r == i)
                roots[k].push_back(r);
            if (r != root) {
                __atomic_fetch_add(&next[root], run, __ATOMIC_RELAXED);
                mine.push_back({root, run, 0});
                root = r;
                run = 0;
            }
            ++run;
        }
        __atomic_fetch_add(&next[root], run, __ATOMIC_RELAXED);
        mine.push_back({root, run, 0});
    });
    units.clear();
    std::uint32_t at = 0;
    for (const std::vector<std::uint32_t>& blockRoots : roots)
        for (const std::uint32_t r : blockRoots) {
            const std::uint32_t size = next[r];
            next[r] = at;
            if (size > kLeafNodes)
                units.push_back({at, at + size, true});
            else if (!units.empty() && !units.back().component &&
                     units.back().end - units.back().first + size <= kLeafNodes)
                units.back().end += size;
            else
                units.push_back({at, at + size, false});
            at += size;
        }
    // Each run's first place, the runs in node order; then the places of its nodes.
    for (std::vector<Run>& blockRuns : runs)
        for (Run& run : blockRuns) {
            run.place = next[run.root];
            next[run.root] += run.length;
        }
    std::uint32_t* const place = scratch.members;
    eachBlock(n, [&](std::size_t k, std::uint64_t b, std::uint64_t) {
        std::uint64_t i = b;
        for (const Run& run : runs[k])
            for (std::uint32_t x = 0; x < run.length; ++x, ++i)
                place[i] = run.place + x;
    });
    std::uint32_t* const of = scratch.fill; // the node at every place
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t i = b; i < e; ++i)
            of[place[i]] = std::uint32_t(i);
    });
    if (code) {
        // Each component by its nodes' places along the curve, in pieces of the curve no more
        // than its nodes (a counting sort, the node order kept inside a piece).
        Tavno::Tasks::parallelForEach(std::int64_t(units.size()), [&](std::int64_t u) {
            const CutUnit& unit = units[std::size_t(u)];
            if (!unit.component)
                return;
            const std::uint32_t size = unit.end - unit.first;
            int shift = 0;
            while (shift < 2 * codeOrder && (std::uint64_t(1) << (2 * codeOrder - shift)) > size)
                shift += 2;
            const std::uint32_t pieces = std::uint32_t(1) << (2 * codeOrder - shift);
            const auto piece = [&](std::uint32_t i) { return code[i] == kNoCode ? pieces : code[i] >> shift; };
            if (size >= kSortedOnAllThreads && Tavno::Tasks::threadCount() > 1) {
                sortByKey(&of[unit.first], size, pieces + 1, piece);
                return;
            }
            std::vector<std::uint32_t> start(std::size_t(pieces) + 2, 0);
            for (std::uint32_t p = unit.first; p < unit.end; ++p)
                ++start[piece(of[p]) + 1];
            for (std::uint32_t k = 1; k < start.size(); ++k)
                start[k] += start[k - 1];
            std::vector<std::uint32_t> sorted(size);
            for (std::uint32_t p = unit.first; p < unit.end; ++p)
                sorted[start[piece(of[p])]++] = of[p];
            std::copy(sorted.begin(), sorted.end(), &of[unit.first]);
        });
        eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
            for (std::uint64_t p = b; p < e; ++p)
                place[of[p]] = std::uint32_t(p);
        });
    }
    out.allocate(n, g.arcs);
    out.first[n] = std::uint32_t(eachPlace(
        n, [&](std::uint64_t p) { return std::uint64_t(g.end[of[p]] - g.first[of[p]]); },
        [&](std::uint64_t p, std::uint64_t at) { out.first[p] = std::uint32_t(at); }));
    eachBlock(n, [&](std::size_t, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t p = b; p < e; ++p) {
            const std::uint32_t i = of[p];
            out.terminal[p] = g.terminal[i];
            std::uint32_t to = out.first[p];
            for (std::uint32_t a = g.first[i]; a < g.end[i]; ++a, ++to) {
                const std::uint32_t h = g.head[a];
                CutGraph::Arc& arc = out.arc[to];
                arc.capacity = g.capacity[a];
                arc.head = place[h];
                if (h < i) // the pair's lesser node finds both sisters; this arc's is written there
                    continue;
                const std::uint32_t* row = &g.head[g.first[h]];
                const std::uint32_t* rowEnd = &g.head[g.end[h]];
                const std::uint32_t sister =
                    out.first[arc.head] + std::uint32_t(std::lower_bound(row, rowEnd, i) - row);
                arc.sister = sister;
                // Another block's arc, of which its own thread writes only the other fields.
                out.arc[sister].sister = to;
            }
        }
    });
    follow(regionNode, regions, place);
}

} // namespace

CutReduction::CutReduction(const CompactGraph& copy, std::uint32_t largeGraph)
    : regionNode(new std::uint32_t[copy.count])
{
    scale = scaleOf(copy);
    // The rounds write into two graphs in turn, each keeping its room for the next but one. The
    // work arrays go back on the release thread: giving back their hundreds of megabytes at 24 MP
    // is milliseconds of page-table work the search need not wait for.
    std::unique_ptr<RoundGraph[]> rounds(new RoundGraph[2]);
    std::unique_ptr<Scratch> scratch(new Scratch(copy.count));
    {
        const CopySource source(copy, scale, *scratch);
        // Always once: the copy becomes a graph of the rounds even when no rule applies.
        reduceOnce(source, *scratch, rounds[0], regionNode.get(), copy.count, true);
    }
    int at = 0;
    std::uint32_t before = copy.count;
    for (int round = 1; round < kMostRounds && rounds[at].nodes > 0; ++round) {
        const std::uint64_t share = rounds[at].nodes > largeGraph ? kLargeRoundShare : kRoundShare;
        if ((before - rounds[at].nodes) * share < before)
            break;
        before = rounds[at].nodes;
        if (!reduceOnce(RoundSource(rounds[at]), *scratch, rounds[1 - at], regionNode.get(), copy.count, false))
            break;
        at = 1 - at;
    }
    const RoundGraph& last = rounds[at];
    rounds[1 - at].letGo();
    const bool coded = copy.cell && last.nodes > 0;
    if (coded)
        curveCodes(copy, regionNode.get(), last.nodes, scratch->memberFirst);
    searchGraph(last, graph, regionNode.get(), copy.count, units, *scratch, coded ? scratch->memberFirst : nullptr,
                coded ? curveOrder(copy) : 0);
    Tavno::Tasks::releaseLater(std::move(scratch));
    rounds[at].letGo();
}
