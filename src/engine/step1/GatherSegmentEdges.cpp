#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/progress/ProgressData.h"

#include <QString>

#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using Tavno::DataStorage::ProgressData;

namespace {

// Appends the edges of A and B. Each new edge goes to the front of its owner's chain: the
// chains list neighbours in reverse order of discovery, the solver's scan order.
void link(MattecoreStep1::EdgeList& edges, MattecoreStep1::SegmentNode* a, MattecoreStep1::SegmentNode* b)
{
    MattecoreStep1::SegmentEdge* e1 = &edges.emplace_back();
    MattecoreStep1::SegmentEdge* e2;
    try {
        e2 = &edges.emplace_back();
    } catch (...) {
        edges.pop_back();
        throw;
    }
    e1->node = b;
    e1->capacity = 0.0f;
    e1->twin = e2;
    e1->nextEdge = a->edges;
    a->edges = e1;
    e2->node = a;
    e2->capacity = 0.0f;
    e2->twin = e1;
    e2->nextEdge = b->edges;
    b->edges = e2;
}

// Joins A and B unless they are joined already. Every edge has its twin, so either chain
// tells, and the shorter one ends first: both are walked side by side (a region of a large
// flat area borders thousands of others).
void join(MattecoreStep1::EdgeList& edges, MattecoreStep1::SegmentNode* a, MattecoreStep1::SegmentNode* b)
{
    const MattecoreStep1::SegmentEdge* ea = a->edges;
    const MattecoreStep1::SegmentEdge* eb = b->edges;
    for (; ea && eb; ea = ea->nextEdge, eb = eb->nextEdge)
        if (ea->node == b || eb->node == a)
            return;
    link(edges, a, b);
}

// The first row of a region while the edges are gathered, plus one (0: none seen yet), kept in
// its scanFrom (the solver sets that field afresh before it reads it). Bands in parallel lower
// it to the least row they see, so the result does not depend on their order.
std::uintptr_t firstRow(const MattecoreStep1::SegmentNode* n)
{
    return reinterpret_cast<std::uintptr_t>(__atomic_load_n(&n->scanFrom, __ATOMIC_RELAXED));
}

void lowerFirstRow(MattecoreStep1::SegmentNode* n, int y)
{
    const std::uintptr_t row = std::uintptr_t(y) + 1;
    MattecoreStep1::SegmentEdge* seen = __atomic_load_n(&n->scanFrom, __ATOMIC_RELAXED);
    while (!seen || row < reinterpret_cast<std::uintptr_t>(seen)) {
        if (__atomic_compare_exchange_n(&n->scanFrom, &seen, reinterpret_cast<MattecoreStep1::SegmentEdge*>(row),
                                        false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            break;
    }
}

// The pairs of regions that meet in a band of rows, each once, in the order the scan meets
// them first (above before left at every pixel): (a, b) as join(a, b) would be called. The
// scan also lowers the first row of every region it sees.
using Pair = std::pair<MattecoreStep1::SegmentNode*, MattecoreStep1::SegmentNode*>;

class BandPairs {
public:
    void gather(const MattecoreStep1::RegionMap& map, int y0, int y1)
    {
        pairs.clear();
        const int W = map.width();
        // The table lives only while the band is scanned (two groups' lists are kept at once);
        // it starts at the size the last band of this list grew it to.
        slots_.assign(slotCount_, Pair{nullptr, nullptr});
        used_ = 0;
        struct Release {
            BandPairs& band;
            ~Release()
            {
                band.slotCount_ = band.slots_.size();
                std::vector<Pair>().swap(band.slots_);
            }
        } release{*this};
        for (int y = y0; y < y1; ++y) {
            MattecoreStep1::SegmentNode* const* row = map.row(y);
            MattecoreStep1::SegmentNode* const* above = y > 0 ? map.row(y - 1) : nullptr;
            const MattecoreStep1::SegmentNode* lastAbove[2] = {nullptr, nullptr};
            const MattecoreStep1::SegmentNode* lastLeft[2] = {nullptr, nullptr};
            for (int x = 0; x < W; ++x) {
                MattecoreStep1::SegmentNode* a = row[x];
                if (!a)
                    continue;
                // A region's first pixel has neither itself on the left nor above, and it sets
                // the least row: the other run starts need not reach the region's node.
                if ((x == 0 || row[x - 1] != a) && !(above && above[x] == a))
                    lowerFirstRow(a, y);
                if (above && above[x] && above[x] != a && fresh(lastAbove, a, above[x]))
                    add(a, above[x]);
                // Along a vertical border the pair on the left is the one of the row above,
                // which this band has recorded.
                if (x > 0 && row[x - 1] && row[x - 1] != a &&
                    !(y > y0 && above[x] == a && above[x - 1] == row[x - 1]) && fresh(lastLeft, a, row[x - 1]))
                    add(a, row[x - 1]);
            }
        }
    }

    // Which pairs a band above may have met; the others need no search of the chains. A pair
    // met above has both regions in rows above y0, so a pair with a region first seen at y0 or
    // below was not. Call once every band above has been gathered.
    void markMet(int y0)
    {
        met.resize(pairs.size());
        const std::uintptr_t above = std::uintptr_t(y0) + 1;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            met[i] = firstRow(pairs[i].first) < above && firstRow(pairs[i].second) < above;
    }

    std::vector<Pair> pairs;
    std::vector<std::uint8_t> met;

private:
    // The pairs met last above and on the left are not looked up again along a border.
    static bool fresh(const MattecoreStep1::SegmentNode* (&last)[2], const MattecoreStep1::SegmentNode* a,
                      const MattecoreStep1::SegmentNode* b)
    {
        if ((last[0] == a && last[1] == b) || (last[0] == b && last[1] == a))
            return false;
        last[0] = a;
        last[1] = b;
        return true;
    }

    // Records the unordered pair {a, b} unless the band met it already.
    void add(MattecoreStep1::SegmentNode* a, MattecoreStep1::SegmentNode* b)
    {
        const Pair key = a < b ? Pair{a, b} : Pair{b, a};
        if (2 * (used_ + 1) > slots_.size())
            grow();
        if (insert(key))
            pairs.emplace_back(a, b);
    }

    bool insert(const Pair& key)
    {
        const std::size_t mask = slots_.size() - 1;
        std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(key.first)) * 0x9E3779B97F4A7C15ull ^
                          std::uint64_t(reinterpret_cast<std::uintptr_t>(key.second)) * 0xC2B2AE3D27D4EB4Full;
        for (std::size_t i = std::size_t(h ^ (h >> 29)) & mask;; i = (i + 1) & mask) {
            if (!slots_[i].first) {
                slots_[i] = key;
                ++used_;
                return true;
            }
            if (slots_[i] == key)
                return false;
        }
    }

    void grow()
    {
        std::vector<Pair> old(slots_.size() * 2, Pair{nullptr, nullptr});
        old.swap(slots_);
        used_ = 0;
        for (const Pair& p : old)
            if (p.first)
                insert(p);
    }

    std::vector<Pair> slots_;
    std::size_t slotCount_ = std::size_t(1) << 12;
    std::size_t used_ = 0;
};

// Rows per band of the parallel scan.
constexpr int kBandRows = 64;

// Sets a field of a region to zero. Regions span many rows, so the threads of a loop over the
// map's rows meet at the same region: each stores only a field that is not zero yet, in a
// relaxed atomic store (they all store the same value), and leaves the line alone otherwise.
template <typename T>
void clearRelaxed(T& field)
{
    if (__atomic_load_n(&field, __ATOMIC_RELAXED) != T{})
        __atomic_store_n(&field, T{}, __ATOMIC_RELAXED);
}

// f(region) for the regions of the map, bands of rows in parallel: at least once per region,
// at its first pixel, and at most once per run of equal entries in a row that does not start
// below the region itself (each call reaches a node far from the map in memory). f changes
// fields only through clearRelaxed.
template <class F>
void forEachRegionOfMap(const MattecoreStep1::RegionMap& map, F&& f)
{
    const int W = map.width();
    Tavno::Tasks::parallelFor(0, map.height(), kBandRows, [&](std::int64_t y0, std::int64_t y1) {
        for (int y = int(y0); y < int(y1); ++y) {
            MattecoreStep1::SegmentNode* const* row = map.row(y);
            MattecoreStep1::SegmentNode* const* above = y > 0 ? map.row(y - 1) : nullptr;
            for (int x = 0; x < W; ++x)
                if (row[x] && (x == 0 || row[x] != row[x - 1]) && !(above && above[x] == row[x]))
                    f(row[x]);
        }
    });
}

} // namespace

// The scan runs in parallel bands of rows, each listing its pairs once in the order it meets
// them; the bands' lists are joined on the calling thread in band order, so the pairs are
// joined in the order of a scan of the whole map from the top, and every chain comes out as
// that scan would make it.
bool MattecoreStep1::GatherSegmentEdges(EdgeList& edges, const RegionMap& regionMap, ProgressData* progress)
{
    edges.clear();
    const int H = regionMap.height();
    // The first rows go when the gathering ends, however it ends.
    struct ClearFirstRows {
        const RegionMap& map;
        ~ClearFirstRows()
        {
            try {
                forEachRegionOfMap(map, [](SegmentNode* n) { clearRelaxed(n->scanFrom); });
            } catch (...) {
                // The scheduler could not run the loop: the same on this thread.
                const std::size_t n = map.count();
                for (std::size_t i = 0; i < n; ++i)
                    if (map.data()[i] && (i == 0 || map.data()[i] != map.data()[i - 1]))
                        map.data()[i]->scanFrom = nullptr;
            }
        }
    } clearFirstRows{regionMap};
    if (progress)
        progress->setEstimate(H);
    try {
        // The chains are rebuilt from nothing (they pointed into the list just emptied).
        forEachRegionOfMap(regionMap, [](SegmentNode* n) {
            clearRelaxed(n->edges);
            clearRelaxed(n->scanFrom);
        });
        // A group of bands at a time: their pair lists are joined before the group after next
        // is scanned, which bounds the memory the lists take. The joins are serial; they run
        // beside the scan of the next group, on one thread of its loop.
        const int bands = (H + kBandRows - 1) / kBandRows;
        const int group = std::max(1, Tavno::Tasks::threadCount()) * 2;
        std::vector<BandPairs> found[2];
        found[0].resize(std::size_t(std::min(bands, group)));
        found[1].resize(found[0].size());
        auto gather = [&](std::vector<BandPairs>& lists, int first, int k) {
            const int y0 = (first + k) * kBandRows;
            lists[std::size_t(k)].gather(regionMap, y0, std::min(H, y0 + kBandRows));
        };
        auto markMet = [&](std::vector<BandPairs>& lists, int first, int count) {
            Tavno::Tasks::parallelForEach(count, [&](std::int64_t k) {
                lists[std::size_t(k)].markMet((first + int(k)) * kBandRows);
            });
        };
        auto joinAll = [&](const std::vector<BandPairs>& lists, int count) {
            for (int k = 0; k < count; ++k) {
                const BandPairs& band = lists[std::size_t(k)];
                for (std::size_t i = 0; i < band.pairs.size(); ++i) {
                    if (band.met[i])
                        join(edges, band.pairs[i].first, band.pairs[i].second);
                    else
                        link(edges, band.pairs[i].first, band.pairs[i].second);
                }
            }
        };
        Tavno::Tasks::parallelForEach(std::min(group, bands), [&](std::int64_t k) { gather(found[0], 0, int(k)); });
        markMet(found[0], 0, std::min(group, bands));
        for (int first = 0, at = 0; first < bands; first += group, at ^= 1) {
            const int count = std::min(group, bands - first);
            const int next = first + group;
            const int nextCount = std::max(0, std::min(group, bands - next));
            // The edges the group can add (two a pair met first in its band) come from blocks
            // the pool takes beforehand, their pages written on all threads.
            std::size_t most = 0;
            for (int k = 0; k < count; ++k)
                most += 2 * found[at][std::size_t(k)].pairs.size();
            EdgeList::allocator().reserve(most);
            // Item 0 joins this group; the others scan the next one. The scan writes only the
            // regions' first rows, which the joins do not read.
            Tavno::Tasks::parallelForEach(1 + nextCount, [&](std::int64_t k) {
                if (k == 0)
                    joinAll(found[at], count);
                else
                    gather(found[at ^ 1], next, int(k) - 1);
            });
            if (nextCount > 0)
                markMet(found[at ^ 1], next, nextCount);
            if (progress) {
                for (int y = first * kBandRows; y < std::min(H, (first + count) * kBandRows); ++y)
                    progress->incStep();
                if (progress->isCancelled())
                    return false;
            }
        }
    } catch (...) {
        SetErrMessage(QStringLiteral("Step1::GatherSegmentEdges(): Exception throwed"));
        return false;
    }
    return true;
}
