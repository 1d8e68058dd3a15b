#include "engine/step1/cluster/DistinctSamples.h"

#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Tavno::Cluster {

namespace {

// Samples per block of the first pass.
constexpr std::int64_t kSamplesPerBlock = 8192;

// The values are numbered across blocks by this many independent tables, each holding the values
// whose hash falls to it.
constexpr int kShards = 64;

std::uint64_t hashBits(const double* v, int n)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < n; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, v + k, sizeof bits);
        h ^= bits;
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    return h;
}

int shardOf(std::uint64_t hash)
{
    return int(hash >> 58); // the top bits; the tables probe from the low ones
}

bool sameBits(const double* a, const double* b, int n)
{
    for (int k = 0; k < n; ++k) {
        std::uint64_t x, y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        if (x != y)
            return false;
    }
    return true;
}

// Open addressing over values held elsewhere: a slot holds a value's number plus 1 (0: free).
class ValueTable {
public:
    ValueTable(std::int64_t capacity, int n) : n_(n)
    {
        std::size_t slots = 64;
        while (std::int64_t(slots) < 2 * capacity)
            slots *= 2;
        slots_.assign(slots, 0);
    }

    // The number of the value v of the given hash, adding it as number `next` when it is new;
    // -1 when new and `next` reaches limit. valueOf(number) gives the n doubles of a value held.
    template <class ValueOf>
    std::int32_t find(const double* v, std::uint64_t hash, std::int32_t next, std::int64_t limit, ValueOf&& valueOf)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::size_t(hash) & mask;; slot = (slot + 1) & mask) {
            const std::int32_t held = slots_[slot];
            if (held == 0) {
                if (next >= limit)
                    return -1;
                slots_[slot] = next + 1;
                return next;
            }
            if (sameBits(valueOf(held - 1), v, n_))
                return held - 1;
        }
    }

private:
    int n_;
    std::vector<std::int32_t> slots_;
};

// One block's values: per value (in order of first appearance in the block) its first sample,
// its number of samples, its hash and, once the shards have seen it, its number in its shard and
// whether the block holds its first appearance among all samples. byShard lists the block's
// values shard by shard (each shard's in block order), shard s from start[s] to start[s + 1].
struct BlockValues {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> times;
    std::vector<std::uint64_t> hash;
    std::vector<std::int32_t> inShard;
    std::vector<std::uint8_t> firstSeen;
    std::vector<std::int32_t> byShard;
    std::int32_t start[kShards + 1] = {};
};

// The values of one shard: for each, its first sample, its count over all samples and its
// number among all values.
struct ShardValues {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> count;
    std::vector<std::int32_t> number;
};

} // namespace

// Each block of samples first tells its own values apart; the shards then tell apart the
// blocks' values that hash to them, taking the blocks in order, so that each value's first
// appearance among all samples is known. The values are numbered in order of first appearance:
// block by block, the new values of a block after those of the blocks before it. Every step
// runs in parallel, by blocks or by shards, and the numbering is the same on any thread count.
DistinctSamples::DistinctSamples(const double* x, int N, int n, std::int64_t limit)
{
    if (N <= 0 || n < 1 || n > kMaxBands || limit < 1)
        return;
    const std::int64_t blocks = (N + kSamplesPerBlock - 1) / kSamplesPerBlock;
    std::vector<BlockValues> block(static_cast<std::size_t>(blocks));
    index_.resize(std::size_t(N));
    // Each sample's number within its block goes into index_ for now.
    std::atomic<bool> tooMany{false};
    Tasks::parallelFor(0, N, kSamplesPerBlock, [&](std::int64_t b, std::int64_t e) {
        BlockValues& here = block[std::size_t(b / kSamplesPerBlock)];
        ValueTable table(std::min<std::int64_t>(e - b, limit + 1), n);
        const auto valueOf = [&](std::int32_t k) { return x + std::size_t(here.first[std::size_t(k)]) * std::size_t(n); };
        for (std::int64_t s = b; s < e && !tooMany.load(std::memory_order_relaxed); ++s) {
            const double* v = x + s * n;
            const std::uint64_t hash = hashBits(v, n);
            const std::int32_t next = std::int32_t(here.first.size());
            const std::int32_t k = table.find(v, hash, next, limit + 1, valueOf);
            if (k < 0) {
                tooMany.store(true, std::memory_order_relaxed);
                return;
            }
            if (k == next) {
                here.first.push_back(std::int32_t(s));
                here.times.push_back(0);
                here.hash.push_back(hash);
            }
            ++here.times[std::size_t(k)];
            index_[std::size_t(s)] = k;
        }
        // The block's values shard by shard.
        const std::size_t count = here.first.size();
        std::int32_t sizes[kShards] = {};
        for (const std::uint64_t h : here.hash)
            ++sizes[shardOf(h)];
        for (int s = 0; s < kShards; ++s)
            here.start[s + 1] = here.start[s] + sizes[s];
        here.byShard.resize(count);
        std::int32_t fill[kShards];
        std::copy(here.start, here.start + kShards, fill);
        for (std::size_t k = 0; k < count; ++k)
            here.byShard[std::size_t(fill[shardOf(here.hash[k])]++)] = std::int32_t(k);
        here.inShard.assign(count, 0);
        here.firstSeen.assign(count, 0);
    });
    auto giveUp = [this] {
        index_ = Filled<std::int32_t>();
        values_ = Filled<double>();
        counts_ = Filled<std::int32_t>();
        bands_ = 0;
    };
    if (tooMany.load()) {
        giveUp();
        return;
    }

    // Each shard takes its values block by block; a shard's values never meet another's.
    std::vector<ShardValues> shard(kShards);
    Tasks::parallelFor(0, kShards, 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t s = first; s < last; ++s) {
            ShardValues& mine = shard[std::size_t(s)];
            std::int64_t held = 0;
            for (const BlockValues& b : block)
                held += b.start[s + 1] - b.start[s];
            ValueTable table(held, n);
            const auto valueOf = [&](std::int32_t k) {
                return x + std::size_t(mine.first[std::size_t(k)]) * std::size_t(n);
            };
            for (BlockValues& b : block)
                for (std::int32_t t = b.start[s]; t < b.start[s + 1]; ++t) {
                    const std::size_t k = std::size_t(b.byShard[std::size_t(t)]);
                    const double* v = x + std::size_t(b.first[k]) * std::size_t(n);
                    const std::int32_t next = std::int32_t(mine.first.size());
                    const std::int32_t u = table.find(v, b.hash[k], next, held + 1, valueOf);
                    if (u == next) {
                        mine.first.push_back(b.first[k]);
                        mine.count.push_back(0);
                        b.firstSeen[k] = 1;
                    }
                    mine.count[std::size_t(u)] += b.times[k];
                    b.inShard[k] = u;
                }
            mine.number.assign(mine.first.size(), 0);
        }
    });

    // Numbers in order of first appearance: the blocks' new values after those of the blocks
    // before them.
    std::vector<std::int64_t> base(static_cast<std::size_t>(blocks) + 1, 0);
    for (std::int64_t k = 0; k < blocks; ++k) {
        const BlockValues& b = block[std::size_t(k)];
        base[std::size_t(k) + 1] = base[std::size_t(k)] + std::count(b.firstSeen.begin(), b.firstSeen.end(), 1);
    }
    const std::int64_t total = base[std::size_t(blocks)];
    if (total > limit) {
        giveUp();
        return;
    }
    bands_ = n;
    values_.resize(std::size_t(total) * std::size_t(n));
    counts_.resize(std::size_t(total));
    Tasks::parallelFor(0, blocks, 1, [&](std::int64_t first, std::int64_t last) {
        for (std::int64_t k = first; k < last; ++k) {
            BlockValues& b = block[std::size_t(k)];
            std::int64_t u = base[std::size_t(k)];
            for (std::size_t j = 0; j < b.first.size(); ++j) {
                if (!b.firstSeen[j])
                    continue;
                ShardValues& in = shard[std::size_t(shardOf(b.hash[j]))];
                in.number[std::size_t(b.inShard[j])] = std::int32_t(u);
                counts_[std::size_t(u)] = in.count[std::size_t(b.inShard[j])];
                std::copy_n(x + std::size_t(b.first[j]) * std::size_t(n), n, values_.data() + std::size_t(u) * std::size_t(n));
                ++u;
            }
        }
    });
    Tasks::parallelFor(0, N, kSamplesPerBlock, [&](std::int64_t b, std::int64_t e) {
        const BlockValues& here = block[std::size_t(b / kSamplesPerBlock)];
        std::vector<std::int32_t> to(here.first.size());
        for (std::size_t j = 0; j < to.size(); ++j)
            to[j] = shard[std::size_t(shardOf(here.hash[j]))].number[std::size_t(here.inShard[j])];
        for (std::int64_t s = b; s < e; ++s)
            index_[std::size_t(s)] = to[std::size_t(index_[std::size_t(s)])];
    });
}

} // namespace Tavno::Cluster
