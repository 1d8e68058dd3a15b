#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/progress/ProgressData.h"

#include <QString>

#include "core/tasks/TaskScheduler.h"

#include "core/tasks/ParallelProgress.h"
#include "core/tasks/ReleaseLater.h"
#include "engine/common/LinearAllocator.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

using Tavno::DataStorage::ProgressData;

namespace {

// The first row of a region while the edges are gathered, plus one (0: none seen yet), kept in
// its scanFrom (borrowed by this stage alone: cleared before and after). Bands in parallel lower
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

using Pair = std::pair<MattecoreStep1::SegmentNode*, MattecoreStep1::SegmentNode*>;

std::uint64_t pairHash(const Pair& key)
{
    const std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(key.first)) * 0x9E3779B97F4A7C15ull ^
                            std::uint64_t(reinterpret_cast<std::uintptr_t>(key.second)) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 29);
}

Pair unordered(MattecoreStep1::SegmentNode* a, MattecoreStep1::SegmentNode* b)
{
    return a < b ? Pair{a, b} : Pair{b, a};
}

// A slot of a band's pair table: the pair's place in the band's list plus one (0: empty), and
// the high half of its hash, which tells nearly all other pairs apart without reading the list.
// Eight bytes, not the pair itself: the table is some times the size of the list, and its pages
// were most of what the scan faulted in.
struct PairSlot {
    std::uint32_t place = 0;
    std::uint32_t tag = 0;
};

// What a band's scan works in: its pair table, its pair lists as they grow and its rows of pairs
// on the left. Handed from band to band: a band's scratch lives only while it is scanned, and
// the next band on the thread takes it, its pages written already and its sizes grown to what
// bands need, so that only the band's final lists take fresh memory, written once. At most one
// a thread; they go when the gathering ends.
struct BandScratch {
    std::vector<PairSlot> slots = std::vector<PairSlot>(std::size_t(1) << 12);
    std::vector<Pair> pairs;
    std::vector<std::uint32_t> lengths;
    std::vector<std::uint32_t> leftAbove, leftHere;
};

class BandScratches {
public:
    BandScratch take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.empty())
            return BandScratch{};
        BandScratch t = std::move(free_.back());
        free_.pop_back();
        return t;
    }
    void give(BandScratch&& t)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(t));
    }

private:
    std::mutex mutex_;
    std::vector<BandScratch> free_;
};

// The pairs of regions that meet in a band of rows, each once, in the order the scan meets
// them first (above before left at every pixel): (a, b) as the scan of the whole map meets
// them, each with the number of the band's pixels whose neighbour above or on the left lies in
// the other region (its length here). The scan also lowers the first row of every region it
// sees.
class BandPairs {
public:
    void gather(const MattecoreStep1::RegionMap& map, int y0, int y1, BandScratches& scratches)
    {
        const int W = map.width();
        BandScratch scratch = scratches.take();
        struct Give {
            BandScratch& scratch;
            BandScratches& scratches;
            ~Give() { scratches.give(std::move(scratch)); }
        } give{scratch, scratches};
        std::fill(scratch.slots.begin(), scratch.slots.end(), PairSlot{});
        scratch.pairs.clear();
        scratch.lengths.clear();
        slots_ = &scratch.slots;
        pairs_ = &scratch.pairs;
        lengths_ = &scratch.lengths;
        used_ = 0;
        // The pair on the left of every column in the row above and in this row.
        std::vector<std::uint32_t>& leftAbove = scratch.leftAbove;
        std::vector<std::uint32_t>& leftHere = scratch.leftHere;
        leftAbove.assign(std::size_t(W), 0);
        leftHere.assign(std::size_t(W), 0);
        for (int y = y0; y < y1; ++y) {
            MattecoreStep1::SegmentNode* const* row = map.row(y);
            MattecoreStep1::SegmentNode* const* above = y > 0 ? map.row(y - 1) : nullptr;
            Last lastAbove, lastLeft;
            for (int x = 0; x < W; ++x) {
                MattecoreStep1::SegmentNode* a = row[x];
                if (!a)
                    continue;
                // A region's first pixel has neither itself on the left nor above, and it sets
                // the least row: the other run starts need not reach the region's node.
                if ((x == 0 || row[x - 1] != a) && !(above && above[x] == a))
                    lowerFirstRow(a, y);
                if (above && above[x] && above[x] != a)
                    meet(lastAbove, a, above[x]);
                if (x > 0 && row[x - 1] && row[x - 1] != a) {
                    // Along a vertical border the pair on the left is the one of the row above,
                    // which this band has recorded.
                    if (y > y0 && above[x] == a && above[x - 1] == row[x - 1]) {
                        const std::uint32_t i = leftAbove[std::size_t(x)];
                        ++(*lengths_)[i];
                        leftHere[std::size_t(x)] = i;
                    } else {
                        leftHere[std::size_t(x)] = meet(lastLeft, a, row[x - 1]);
                    }
                }
            }
            leftAbove.swap(leftHere);
        }
        // The lists stay until the edges are linked, beside them: in their own size, written once.
        pairs.assign(scratch.pairs.begin(), scratch.pairs.end());
        lengths.assign(scratch.lengths.begin(), scratch.lengths.end());
        slots_ = nullptr;
        pairs_ = nullptr;
        lengths_ = nullptr;
    }

    // Once every band is scanned: which pairs a band above may have met (the others need no
    // look-up: a pair met above has both regions in rows above y0, so a pair with a region first
    // seen at y0 or below was not), and which owner links each side of a pair. A region's owner
    // is the owner of the band of its first row.
    void classify(int y0, int bandRows, const std::vector<std::uint16_t>& ownerOfBand, std::size_t ownerCount)
    {
        met.resize(pairs.size());
        owners.resize(pairs.size());
        ownersIn.assign((ownerCount + 63) / 64, 0);
        metAt.clear();
        const std::uintptr_t above = std::uintptr_t(y0) + 1;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const std::uintptr_t fa = firstRow(pairs[i].first);
            const std::uintptr_t fb = firstRow(pairs[i].second);
            met[i] = fa < above && fb < above;
            if (met[i])
                metAt.push_back({i, std::uint32_t((std::max(fa, fb) - 1) / std::uintptr_t(bandRows))});
            const std::uint16_t oa = ownerOfBand[std::size_t((fa - 1) / std::uintptr_t(bandRows))];
            const std::uint16_t ob = ownerOfBand[std::size_t((fb - 1) / std::uintptr_t(bandRows))];
            owners[i] = {oa, ob};
            ownersIn[oa / 64] |= std::uint64_t(1) << (oa % 64);
            ownersIn[ob / 64] |= std::uint64_t(1) << (ob % 64);
        }
    }
    bool hasOwner(std::size_t owner) const { return ownersIn[owner / 64] >> (owner % 64) & 1; }

    std::vector<Pair> pairs;
    // Per pair, its length in the band; once the bands are joined, a linked pair's whole length.
    std::vector<std::uint32_t> lengths;
    std::vector<std::uint8_t> met; // then: whether the pair is left out here (linked above)
    // The pairs met, each with the first band that may have it: that of its regions' first rows.
    std::vector<std::pair<std::size_t, std::uint32_t>> metAt;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> owners;
    std::vector<std::uint64_t> ownersIn; // a bit for every owner of a region of the band's pairs
    std::size_t firstRank = 0;           // the list position of the band's first linked pair, halved

private:
    // The pair met last above or on the left, and its place.
    struct Last {
        const MattecoreStep1::SegmentNode* a = nullptr;
        const MattecoreStep1::SegmentNode* b = nullptr;
        std::uint32_t index = 0;
    };

    // One more pixel along the border of a and b: the pair met last in that direction is not
    // looked up again along a border. The pair's place.
    std::uint32_t meet(Last& last, MattecoreStep1::SegmentNode* a, MattecoreStep1::SegmentNode* b)
    {
        if ((last.a == a && last.b == b) || (last.a == b && last.b == a)) {
            ++(*lengths_)[last.index];
            return last.index;
        }
        last = {a, b, add(a, b)};
        ++(*lengths_)[last.index];
        return last.index;
    }

    // Records the unordered pair {a, b} unless the band met it already; its place in the list.
    std::uint32_t add(MattecoreStep1::SegmentNode* a, MattecoreStep1::SegmentNode* b)
    {
        if (2 * (used_ + 1) > slots_->size())
            grow();
        const Pair key = unordered(a, b);
        const std::uint64_t h = pairHash(key);
        PairSlot& slot = find(key, h);
        if (!slot.place) {
            pairs_->emplace_back(a, b);
            lengths_->push_back(0);
            slot = {std::uint32_t(pairs_->size()), std::uint32_t(h >> 32)};
            ++used_;
        }
        return slot.place - 1;
    }

    // The slot of the key, or the empty slot where it goes.
    PairSlot& find(const Pair& key, std::uint64_t h)
    {
        std::vector<PairSlot>& slots = *slots_;
        const std::vector<Pair>& pairs = *pairs_;
        const std::size_t mask = slots.size() - 1;
        const std::uint32_t tag = std::uint32_t(h >> 32);
        for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask) {
            const PairSlot& s = slots[i];
            if (!s.place || (s.tag == tag && unordered(pairs[s.place - 1].first, pairs[s.place - 1].second) == key))
                return slots[i];
        }
    }

    void grow()
    {
        slots_->assign(slots_->size() * 2, PairSlot{});
        const std::vector<Pair>& pairs = *pairs_;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const Pair key = unordered(pairs[i].first, pairs[i].second);
            const std::uint64_t h = pairHash(key);
            find(key, h) = {std::uint32_t(i + 1), std::uint32_t(h >> 32)};
        }
    }

    // The scratch of the band being scanned.
    std::vector<PairSlot>* slots_ = nullptr;
    std::vector<Pair>* pairs_ = nullptr;
    std::vector<std::uint32_t>* lengths_ = nullptr;
    std::size_t used_ = 0;
};

// The pairs met in a band above some band, each with the first band that has it: a pair met
// again is linked only in its first band. Filled and prepared on all threads, then asked on
// many: on one thread, the tens of thousands of pairs of a large picture held up the others
// for milliseconds.
class MetPairs {
public:
    // Room for `count` pairs, each then set once by add(), from any thread.
    void resize(std::size_t count) { met_.resize(count); }
    // Pair k, met in band `band`, its regions both first seen in band `from` or above: the bands
    // from `from` to the one above `band` may have it.
    void add(std::size_t k, const Pair& key, std::uint32_t from, std::uint32_t band) { met_[k] = {key, from, band}; }

    // Once every pair met is added: the table, and for every band a filter of the pairs it may
    // have. Most pairs of a band are met nowhere else: one bit of their hash, in a filter of a
    // few cache lines, tells nearly all of them apart before the table is read.
    void prepare(std::size_t bands)
    {
        std::size_t n = 16;
        while (n < 2 * met_.size())
            n *= 2;
        // Megabytes of fresh pages, cleared on all threads.
        slots_.reset(static_cast<Slot*>(::operator new(n * sizeof(Slot))));
        slotCount_ = n;
        constexpr std::int64_t kGrain = 4096;
        Tavno::Tasks::parallelFor(0, std::int64_t(n), kGrain * 16, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i)
                ::new (&slots_[std::size_t(i)]) Slot();
        });
        Tavno::Tasks::parallelFor(0, std::int64_t(met_.size()), kGrain, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i)
                insert(met_[std::size_t(i)].key);
        });
        std::vector<std::size_t> covering(bands + 1, 0);
        for (const Met& m : met_) {
            ++covering[m.from];
            --covering[m.band];
        }
        filters_.assign(bands, Filter{});
        std::size_t running = 0;
        for (std::size_t k = 0; k < bands; ++k) {
            running += covering[k];
            if (running == 0)
                continue;
            std::size_t bits = 4096;
            while (bits < 32 * running)
                bits *= 2;
            filters_[k].words.assign(bits / 64, 0);
            filters_[k].mask = bits - 1;
        }
        Tavno::Tasks::parallelFor(0, std::int64_t(met_.size()), kGrain, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t i = b; i < e; ++i) {
                const Met& m = met_[std::size_t(i)];
                const std::size_t h = std::size_t(pairHash(m.key) >> 32);
                for (std::size_t k = m.from; k < m.band; ++k) {
                    const std::size_t bit = h & filters_[k].mask;
                    __atomic_fetch_or(&filters_[k].words[bit / 64], std::uint64_t(1) << (bit % 64), __ATOMIC_RELAXED);
                }
            }
        });
        std::vector<Met>().swap(met_);
    }
    bool mayHave(std::size_t band) const { return !filters_[band].words.empty(); }
    // Any thread: the pair is in band `band`, at `index` of its list.
    void seenIn(const Pair& key, std::uint32_t band, std::uint32_t index)
    {
        const std::uint64_t h = pairHash(key);
        const Filter& f = filters_[band];
        const std::size_t bit = std::size_t(h >> 32) & f.mask;
        if (!(f.words[bit / 64] >> (bit % 64) & 1))
            return;
        if (Slot* s = find(key, h); s->key.first) {
            const std::uint64_t here = std::uint64_t(band) << 32 | index;
            std::uint64_t least = __atomic_load_n(&s->first, __ATOMIC_RELAXED);
            while (here < least &&
                   !__atomic_compare_exchange_n(&s->first, &least, here, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
            }
        }
    }
    // Once every band has been seen: the first band of a pair met, above the band it was met in
    // (none: the band itself or below), and the pair's place in that band's list.
    std::uint32_t firstBand(const Pair& key) { return std::uint32_t(find(key, pairHash(key))->first >> 32); }
    std::uint32_t firstIndex(const Pair& key) { return std::uint32_t(find(key, pairHash(key))->first); }

private:
    struct Met {
        Pair key;
        std::uint32_t from;
        std::uint32_t band;
    };
    struct Slot {
        Pair key{nullptr, nullptr};
        std::uint64_t first = ~std::uint64_t(0); // band above the index
    };
    struct Filter {
        std::vector<std::uint64_t> words;
        std::size_t mask = 0;
    };

    // From any thread while others insert: a slot is taken by its first region, and its second
    // follows. A thread that finds the second not there yet goes on to the next slot and may put
    // the pair there again; find() stops at the earlier one, so the later is never asked for.
    void insert(const Pair& key)
    {
        const std::size_t mask = slotCount_ - 1;
        for (std::size_t i = std::size_t(pairHash(key)) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            MattecoreStep1::SegmentNode* first = __atomic_load_n(&s.key.first, __ATOMIC_RELAXED);
            if (!first && __atomic_compare_exchange_n(&s.key.first, &first, key.first, false, __ATOMIC_RELAXED,
                                                      __ATOMIC_RELAXED)) {
                __atomic_store_n(&s.key.second, key.second, __ATOMIC_RELAXED);
                return;
            }
            if (first == key.first && __atomic_load_n(&s.key.second, __ATOMIC_RELAXED) == key.second)
                return;
        }
    }
    // The slot of the key, or the empty slot where it would go.
    Slot* find(const Pair& key, std::uint64_t h)
    {
        const std::size_t mask = slotCount_ - 1;
        for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask)
            if (!slots_[i].key.first || slots_[i].key == key)
                return &slots_[i];
    }

    std::vector<Met> met_;
    struct FreeSlots {
        void operator()(Slot* p) const { ::operator delete(p); }
    };
    std::unique_ptr<Slot[], FreeSlots> slots_;
    std::size_t slotCount_ = 0;
    std::vector<Filter> filters_;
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
// them. A pair met in several bands is linked in the first; the pairs then take their places in
// the list in band order, so the list is the one a scan of the whole map from the top makes.
// The chains are linked in parallel too: the bands are shared out among owners in runs of
// consecutive bands, every region belongs to the owner of its first row, and each owner links
// its regions' sides of the pairs in list order. A chain thus comes out as that scan makes it,
// in reverse order of discovery, and the edges of a band are mostly written by one thread.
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
        const int bands = (H + kBandRows - 1) / kBandRows;
        std::vector<BandPairs> found(std::size_t(std::max(bands, 0)));
        {
            BandScratches scratches;
            Tavno::Tasks::ParallelProgress steps(progress);
            Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
                if (steps.cancelled())
                    return;
                const int y0 = int(k) * kBandRows;
                const int y1 = std::min(H, y0 + kBandRows);
                found[std::size_t(k)].gather(regionMap, y0, y1, scratches);
                steps.step(y1 - y0);
            });
            steps.finish();
            if (steps.cancelled())
                return false;
        }
        // The bands' scratch, some megabytes a thread freed in the threads' heaps, goes back to
        // the system while the pairs are classified, before the edges are taken beside them.
        Tavno::Tasks::returnFreedHeapLater();

        // Owners: runs of consecutive bands of about equal numbers of pairs, some two bands'
        // worth each. Their count follows the map, not the threads: many more owners than
        // threads, so an owner held up on a busy core delays little, and few bands scanned by
        // more than their own owner and the one above.
        std::size_t total = 0;
        for (const BandPairs& band : found)
            total += band.pairs.size();
        const std::size_t ownerCount = std::size_t(std::max(1, std::min((bands + 1) / 2, 0xFFFF)));
        std::vector<std::uint16_t> ownerOfBand(found.size());
        std::vector<int> firstBandOf(ownerCount, bands);
        {
            std::size_t before = 0;
            for (std::size_t k = 0; k < found.size(); ++k) {
                const std::size_t o =
                    total ? std::min(ownerCount - 1, before * ownerCount / total) : k * ownerCount / found.size();
                ownerOfBand[k] = std::uint16_t(o);
                before += found[k].pairs.size();
            }
            for (std::size_t k = found.size(); k-- > 0;)
                firstBandOf[ownerOfBand[k]] = int(k);
        }
        Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
            found[std::size_t(k)].classify(int(k) * kBandRows, kBandRows, ownerOfBand, ownerCount);
        });

        // Pairs met in a band above: linked only where they were met first.
        std::size_t metCount = 0;
        for (const BandPairs& band : found)
            metCount += band.metAt.size();
        if (metCount > 0) {
            MetPairs metPairs;
            metPairs.resize(metCount);
            std::vector<std::size_t> metBefore(found.size(), 0);
            for (std::size_t k = 1; k < found.size(); ++k)
                metBefore[k] = metBefore[k - 1] + found[k - 1].metAt.size();
            Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
                const BandPairs& band = found[std::size_t(k)];
                std::size_t at = metBefore[std::size_t(k)];
                for (const auto& [i, from] : band.metAt)
                    metPairs.add(at++, unordered(band.pairs[i].first, band.pairs[i].second), from, std::uint32_t(k));
            });
            metPairs.prepare(found.size());
            Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
                if (metPairs.mayHave(std::size_t(k))) {
                    const std::vector<Pair>& pairs = found[std::size_t(k)].pairs;
                    for (std::size_t i = 0; i < pairs.size(); ++i)
                        metPairs.seenIn(unordered(pairs[i].first, pairs[i].second), std::uint32_t(k),
                                        std::uint32_t(i));
                }
            });
            Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
                BandPairs& band = found[std::size_t(k)];
                for (const auto& [i, from] : band.metAt)
                    band.met[i] = metPairs.firstBand(unordered(band.pairs[i].first, band.pairs[i].second)) <
                                  std::uint32_t(k);
            });
            // A pair met again below its first band adds its length there, in integer sums
            // whose total does not depend on their order.
            Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
                const BandPairs& band = found[std::size_t(k)];
                for (const auto& [i, from] : band.metAt) {
                    if (!band.met[i])
                        continue;
                    const Pair key = unordered(band.pairs[i].first, band.pairs[i].second);
                    std::uint32_t* sum = &found[metPairs.firstBand(key)].lengths[metPairs.firstIndex(key)];
                    __atomic_fetch_add(sum, band.lengths[i], __ATOMIC_RELAXED);
                }
            });
        }
        // Every band's place in the list; met now marks the pairs not linked.
        std::size_t linked = 0;
        for (BandPairs& band : found) {
            band.firstRank = linked;
            linked += band.pairs.size();
            for (const auto& [i, from] : band.metAt)
                linked -= band.met[i];
        }

        Tavno::xf_tManyNodes nodes;
        edges.appendMany(2 * linked, [](std::size_t, EdgeList::iterator) {}, &nodes);
        auto edgeAt = [&](std::size_t k) { return &EdgeList::element(nodes[k]); };
        Tavno::Tasks::parallelForEach(std::int64_t(ownerCount), [&](std::int64_t o) {
            const std::uint16_t owner = std::uint16_t(o);
            // An owner's regions have their first rows in its bands: no band above has them.
            const int first = firstBandOf[std::size_t(o)];
            if (first >= bands)
                return; // no band, no region
            for (int k = first; k < bands; ++k) {
                const BandPairs& band = found[std::size_t(k)];
                if (!band.hasOwner(std::size_t(o)))
                    continue;
                std::size_t rank = band.firstRank;
                for (std::size_t i = 0; i < band.pairs.size(); ++i) {
                    if (band.met[i])
                        continue;
                    SegmentNode* a = band.pairs[i].first;
                    SegmentNode* b = band.pairs[i].second;
                    SegmentEdge* ab = edgeAt(2 * rank);
                    SegmentEdge* ba = edgeAt(2 * rank + 1);
                    if (band.owners[i].first == owner) {
                        ab->node = b;
                        ab->length = band.lengths[i];
                        ab->twin = ba;
                        ab->nextEdge = a->edges;
                        a->edges = ab;
                    }
                    if (band.owners[i].second == owner) {
                        ba->node = a;
                        ba->length = band.lengths[i];
                        ba->twin = ab;
                        ba->nextEdge = b->edges;
                        b->edges = ba;
                    }
                    ++rank;
                }
            }
        });
        // The bands' lists, hundreds of blocks of a megabyte or so, go on the release thread:
        // freed here, each block's unmapping held up the run's one thread, some 30 ms at 24 MP.
        Tavno::Tasks::releaseLater(std::move(found));
    } catch (...) {
        SetErrMessage(QStringLiteral("Step1::GatherSegmentEdges(): Exception throwed"));
        return false;
    }
    return true;
}
