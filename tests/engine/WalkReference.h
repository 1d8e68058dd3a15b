#pragma once

// The rule of the region walks written plainly over a map of gradients, for the walks' and the
// segmentation's tests: every pixel is joined with each neighbour it may lead to, and the
// regions are the groups so joined, numbered by their first pixels in the order of the scan.
// Pixels are compared by their walk keys (RegionWalks::key: on the flattened level, gradients
// up to 10, coarse steps of the gradient).
// - A pixel with a neighbour of lower key: with the lowest; of several of that key,
//   with the one whose own four neighbours' keys add up lowest (the frame counting 2^24 - 1),
//   and with all of them when those sums tie.
// - A pixel without a lower neighbour but beside its own key: over pixels of its key to the
//   nearest of them that has a lower one (steps between 4-neighbours), joined with every
//   neighbour of its key one step nearer; pixels of a key that none of those reaches are joined
//   with each other.

#include "engine/step1/RegionWalks.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <numeric>
#include <vector>

namespace WalkTest {

// What the rule's cases were met, so that a table of maps is seen to reach them.
struct Reached {
    int flattened = 0;    // flattened pixels that lead to a lower flattened one
    int tiedBelow = 0;    // pixels with two lower neighbours of the lowest key
    int tiedAround = 0;   // ... whose neighbours' keys add up alike too: joined
    int walkedOver = 0;   // pixels that go over their own key to one that leads lower
    int tiedLevel = 0;    // ... as near to two of its key one step nearer: joined
    int levelBottoms = 0; // pixels of one key that lead nowhere lower, more than one
};

inline std::vector<std::int64_t> walkRegions(int W, int H, const std::vector<int>& gradient,
                                             Reached* reached = nullptr)
{
    Reached ignored;
    Reached& seen = reached ? *reached : ignored;
    const std::size_t n = std::size_t(W) * std::size_t(H);
    std::vector<std::uint64_t> key(n);
    for (std::size_t i = 0; i < n; ++i)
        key[i] = RegionWalks::key(gradient[i]);
    const std::uint64_t frame = (std::uint64_t(1) << 24) - 1;
    const int dx[4] = {0, -1, 1, 0}, dy[4] = {-1, 0, 0, 1};
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
    auto keyAt = [&](int x, int y) { return inside(x, y) ? key[std::size_t(y) * W + x] : frame; };
    auto around = [&](int x, int y) {
        std::uint64_t s = 0;
        for (int d = 0; d < 4; ++d)
            s += keyAt(x + dx[d], y + dy[d]);
        return s;
    };
    std::vector<std::size_t> up(n);
    std::iota(up.begin(), up.end(), std::size_t(0));
    auto root = [&](std::size_t a) {
        while (up[a] != a)
            a = up[a] = up[up[a]];
        return a;
    };
    auto join = [&](std::size_t a, std::size_t b) {
        a = root(a);
        b = root(b);
        up[std::max(a, b)] = std::min(a, b);
    };
    std::vector<std::uint8_t> waiting(n, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            const std::uint64_t k = key[i];
            std::uint64_t best = k;
            bool equal = false;
            for (int d = 0; d < 4; ++d) {
                best = std::min(best, keyAt(x + dx[d], y + dy[d]));
                equal = equal || keyAt(x + dx[d], y + dy[d]) == k;
            }
            if (best == k) {
                waiting[i] = equal;
                continue;
            }
            std::uint64_t least = ~std::uint64_t(0);
            int lowest = 0;
            for (int d = 0; d < 4; ++d)
                if (keyAt(x + dx[d], y + dy[d]) == best) {
                    least = std::min(least, around(x + dx[d], y + dy[d]));
                    ++lowest;
                }
            int joined = 0;
            for (int d = 0; d < 4; ++d)
                if (keyAt(x + dx[d], y + dy[d]) == best && around(x + dx[d], y + dy[d]) == least) {
                    join(i, std::size_t(y + dy[d]) * W + std::size_t(x + dx[d]));
                    ++joined;
                }
            seen.tiedBelow += lowest > 1;
            seen.tiedAround += joined > 1;
            seen.flattened += k < 16;
        }
    // Steps over equal keys from the pixels of that key that lead lower (step 0).
    std::vector<std::int64_t> step(n, -1);
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < n; ++i) {
        if (!waiting[i])
            continue;
        const int x = int(i % W), y = int(i / W);
        for (int d = 0; d < 4; ++d)
            if (keyAt(x + dx[d], y + dy[d]) == key[i] && !waiting[std::size_t(y + dy[d]) * W + std::size_t(x + dx[d])]) {
                step[i] = 1;
                queue.push_back(i);
                break;
            }
    }
    while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        const int x = int(i % W), y = int(i / W);
        for (int d = 0; d < 4; ++d) {
            if (keyAt(x + dx[d], y + dy[d]) != key[i])
                continue;
            const std::size_t o = std::size_t(y + dy[d]) * W + std::size_t(x + dx[d]);
            if (waiting[o] && step[o] < 0) {
                step[o] = step[i] + 1;
                queue.push_back(o);
            }
        }
    }
    std::vector<std::size_t> bottoms;
    for (std::size_t i = 0; i < n; ++i) {
        if (!waiting[i])
            continue;
        const int x = int(i % W), y = int(i / W);
        int nearer = 0;
        for (int d = 0; d < 4; ++d) {
            if (keyAt(x + dx[d], y + dy[d]) != key[i])
                continue;
            const std::size_t o = std::size_t(y + dy[d]) * W + std::size_t(x + dx[d]);
            const std::int64_t so = waiting[o] ? step[o] : 0;
            if (step[i] < 0 ? (waiting[o] && step[o] < 0) : so == step[i] - 1) {
                join(i, o);
                ++nearer;
            }
        }
        if (step[i] > 0) {
            ++seen.walkedOver;
            seen.tiedLevel += nearer > 1;
        } else {
            bottoms.push_back(i);
        }
    }
    // Unreached pixels of one key: count those in groups of more than one.
    for (const std::size_t i : bottoms) {
        const int x = int(i % W), y = int(i / W);
        for (int d = 0; d < 4; ++d)
            if (keyAt(x + dx[d], y + dy[d]) == key[i]) {
                ++seen.levelBottoms;
                break;
            }
    }

    std::vector<std::int64_t> number(n, -1), out(n);
    std::int64_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::int64_t& r = number[root(i)];
        if (r < 0)
            r = next++;
        out[i] = r;
    }
    return out;
}

} // namespace WalkTest
