#pragma once

// What the splits of regions into pieces share: a union-find over a picture's pixels, and the
// pieces' sums taken a run of pixels at a time.

#include "engine/step1/SegmentGraph.h"

#include <cstdint>

// The root of i's set, halving the path on the way; a set's root is its least index.
inline std::uint32_t findRoot(std::uint32_t* parent, std::uint32_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// A thread's pixels added to the sums of their regions, a run of one region at a time, in
// relaxed atomic adds of whole numbers: the totals are those of one pass whatever the threads
// and their order. flush() ends the last run.
class RunSums {
public:
    void add(MattecoreStep1::SegmentNode* n, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        if (n != node_) {
            flush();
            node_ = n;
        }
        ++count_;
        red_ += red;
        green_ += green;
        blue_ += blue;
    }
    void flush()
    {
        if (node_ && count_ > 0) {
            __atomic_fetch_add(&node_->pixelCount, count_, __ATOMIC_RELAXED);
            __atomic_fetch_add(&node_->sumRed, red_, __ATOMIC_RELAXED);
            __atomic_fetch_add(&node_->sumGreen, green_, __ATOMIC_RELAXED);
            __atomic_fetch_add(&node_->sumBlue, blue_, __ATOMIC_RELAXED);
        }
        node_ = nullptr;
        count_ = 0;
        red_ = green_ = blue_ = 0;
    }

private:
    MattecoreStep1::SegmentNode* node_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint64_t red_ = 0, green_ = 0, blue_ = 0;
};
