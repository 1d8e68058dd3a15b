#pragma once

#include "core/matrix/ZeroedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavno::Cluster {

// The samples of a class told apart by their bits: each sample's number among the distinct
// values, in order of first appearance, and one copy of each value. Stroke colours are 8-bit
// triples, so a fit of millions of samples meets far fewer distinct values, and whatever a step
// computes per sample from its value alone can be computed once per value.
class DistinctSamples {
public:
    // Tells the n-band samples x[0 .. N) apart; gives up (empty() afterwards) once more than
    // `limit` distinct values are met or when n is outside 1 .. kMaxBands.
    DistinctSamples(const double* x, int N, int n, std::int64_t limit);

    static constexpr int kMaxBands = 8;

    bool empty() const { return values_.empty(); }
    // Number of distinct values.
    std::int64_t count() const { return std::int64_t(values_.size()) / (bands_ > 0 ? bands_ : 1); }
    // Per sample, the number of its value.
    const std::int32_t* index() const { return index_.data(); }
    // The values, n doubles each.
    const double* values() const { return values_.data(); }
    // Per value, the number of samples that hold it.
    const std::int32_t* counts() const { return counts_.data(); }

private:
    // Sized without writing: the parallel steps fill them whole and touch their pages first.
    template <class T>
    using Filled = std::vector<T, Tavno::ZeroedAllocator<T>>;

    int bands_ = 0;
    Filled<std::int32_t> index_;
    Filled<double> values_;
    Filled<std::int32_t> counts_;
};

} // namespace Tavno::Cluster
