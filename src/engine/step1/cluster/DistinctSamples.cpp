#include "engine/step1/cluster/DistinctSamples.h"

#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Tavno::Cluster {

namespace {

// Samples per block of the first, parallel pass.
constexpr std::int64_t kSamplesPerBlock = 8192;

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

    // The number of the value v among values (n doubles each), adding it as number `next`
    // when it is new; -1 when new and full.
    std::int32_t find(const double* v, const double* values, std::int32_t next, std::int64_t limit)
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::size_t(hashBits(v, n_)) & mask;; slot = (slot + 1) & mask) {
            const std::int32_t held = slots_[slot];
            if (held == 0) {
                if (next >= limit)
                    return -1;
                slots_[slot] = next + 1;
                return next;
            }
            if (sameBits(values + std::size_t(held - 1) * std::size_t(n_), v, n_))
                return held - 1;
        }
    }

private:
    int n_;
    std::vector<std::int32_t> slots_;
};

} // namespace

// Each block of samples first tells its own values apart (in parallel); the blocks' values
// are then numbered in block order, which is the order of first appearance in the samples,
// and each sample's number is looked up from its block's.
DistinctSamples::DistinctSamples(const double* x, int N, int n, std::int64_t limit)
{
    if (N <= 0 || n < 1 || n > kMaxBands || limit < 1)
        return;
    const std::int64_t blocks = (N + kSamplesPerBlock - 1) / kSamplesPerBlock;
    // Per block: the first sample of each of its values, in order, and how many of the block's
    // samples hold it; each sample's number within its block goes into index_ for now.
    std::vector<std::vector<std::int32_t>> firsts(static_cast<std::size_t>(blocks));
    std::vector<std::vector<std::int32_t>> held(static_cast<std::size_t>(blocks));
    index_.resize(std::size_t(N));
    std::atomic<bool> tooMany{false};
    Tasks::parallelFor(0, N, kSamplesPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::vector<std::int32_t>& first = firsts[std::size_t(b / kSamplesPerBlock)];
        std::vector<std::int32_t>& times = held[std::size_t(b / kSamplesPerBlock)];
        ValueTable table(std::min<std::int64_t>(e - b, limit + 1), n);
        // The block's values are found among its own samples: index through first.
        std::vector<double> values;
        for (std::int64_t s = b; s < e && !tooMany.load(std::memory_order_relaxed); ++s) {
            const double* v = x + s * n;
            const std::int32_t next = std::int32_t(first.size());
            const std::int32_t k = table.find(v, values.data(), next, limit + 1);
            if (k < 0) {
                tooMany.store(true, std::memory_order_relaxed);
                return;
            }
            if (k == next) {
                first.push_back(std::int32_t(s));
                times.push_back(0);
                values.insert(values.end(), v, v + n);
            }
            ++times[std::size_t(k)];
            index_[std::size_t(s)] = k;
        }
    });
    auto giveUp = [this] {
        index_ = std::vector<std::int32_t>();
        values_ = std::vector<double>();
        counts_ = std::vector<std::int32_t>();
        bands_ = 0;
    };
    if (tooMany.load()) {
        giveUp();
        return;
    }
    bands_ = n;
    // The blocks' values numbered in block order.
    ValueTable global(std::min<std::int64_t>(limit, N), n);
    std::vector<std::vector<std::int32_t>> numbers(static_cast<std::size_t>(blocks));
    for (std::int64_t k = 0; k < blocks; ++k) {
        std::vector<std::int32_t>& to = numbers[std::size_t(k)];
        to.reserve(firsts[std::size_t(k)].size());
        for (const std::int32_t s : firsts[std::size_t(k)]) {
            const double* v = x + std::size_t(s) * std::size_t(n);
            const std::int32_t next = std::int32_t(values_.size() / std::size_t(n));
            const std::int32_t u = global.find(v, values_.data(), next, limit);
            if (u < 0) {
                giveUp();
                return;
            }
            if (u == next) {
                values_.insert(values_.end(), v, v + n);
                counts_.push_back(0);
            }
            counts_[std::size_t(u)] += held[std::size_t(k)][to.size()];
            to.push_back(u);
        }
    }
    Tasks::parallelFor(0, N, kSamplesPerBlock, [&](std::int64_t b, std::int64_t e) {
        const std::vector<std::int32_t>& to = numbers[std::size_t(b / kSamplesPerBlock)];
        for (std::int64_t s = b; s < e; ++s)
            index_[std::size_t(s)] = to[std::size_t(index_[std::size_t(s)])];
    });
}

} // namespace Tavno::Cluster
