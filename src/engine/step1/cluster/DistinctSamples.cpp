#include "engine/step1/cluster/DistinctSamples.h"

#include <algorithm>
#include <cstring>

namespace Tavno::Cluster {

namespace {

std::uint64_t hashBits(const double* v, int n)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < n; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, v + k, sizeof bits);
        h ^= bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return h ^ (h >> 31);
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

} // namespace

DistinctSamples::DistinctSamples(const double* x, int N, int n, std::int64_t limit)
{
    if (N <= 0 || n < 1 || n > kMaxBands || limit < 1)
        return;
    bands_ = n;
    // Open addressing over at least twice the slots the limit needs; a slot holds a value's
    // number plus 1 (0: free).
    std::size_t slots = 1024;
    const std::int64_t wanted = std::min<std::int64_t>(limit, N) * 2;
    while (std::int64_t(slots) < wanted)
        slots *= 2;
    std::vector<std::int32_t> table(slots, 0);
    const std::size_t mask = slots - 1;
    index_.resize(std::size_t(N));
    values_.reserve(std::size_t(std::min<std::int64_t>(limit, 1 << 16)) * std::size_t(n));
    std::int32_t distinct = 0;
    for (int s = 0; s < N; ++s) {
        const double* v = x + std::size_t(s) * std::size_t(n);
        std::size_t slot = std::size_t(hashBits(v, n)) & mask;
        for (;;) {
            const std::int32_t held = table[slot];
            if (held == 0) {
                if (distinct >= limit) {
                    index_ = std::vector<std::int32_t>();
                    values_ = std::vector<double>();
                    return;
                }
                table[slot] = ++distinct;
                values_.insert(values_.end(), v, v + n);
                index_[std::size_t(s)] = distinct - 1;
                break;
            }
            if (sameBits(values_.data() + std::size_t(held - 1) * std::size_t(n), v, n)) {
                index_[std::size_t(s)] = held - 1;
                break;
            }
            slot = (slot + 1) & mask;
        }
    }
}

} // namespace Tavno::Cluster
