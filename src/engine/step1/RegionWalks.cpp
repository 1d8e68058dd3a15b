#include "engine/step1/RegionWalks.h"

#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace {

// A cell: the pixel's walk key in the kKeyBits low bits, its label above them. The key orders
// pixels as the walks compare them: above the flattened level the gradient times 16, on it
// (gradients up to 10) the gradient's steps of kFlatStep, so that keys below 16 are the
// flattened level. The largest key, 390150 * 16, fits 23 bits; the frame's key is above every
// pixel's and is never taken.
//
// Labels: 0 not yet linked; otherwise the cell index of the pixel's parent + 1 (a region's bottom
// is its own parent). Once linked, every pixel's parent is the bottom of its region, whose label
// turns into kRoot and the index of the region's first pixel (unless the bottom is that pixel),
// and then into kRoot, kNumbered and the region's number. kReached marks the pixels that the
// walks over equal keys have reached while they run.
constexpr unsigned kKeyBits = 24;
constexpr std::uint64_t kKeyMask = (std::uint64_t(1) << kKeyBits) - 1;
constexpr std::uint64_t kFrameKey = kKeyMask;
constexpr std::uint64_t kNumbered = std::uint64_t(1) << 39;
constexpr std::uint64_t kRoot = std::uint64_t(1) << 38;
constexpr std::uint64_t kReached = std::uint64_t(1) << 37;
constexpr std::uint64_t kValue = kReached - 1;

constexpr std::int64_t kRowsPerBlock = 16;

std::uint64_t load(const std::uint64_t* cells, std::size_t i)
{
    return __atomic_load_n(cells + i, __ATOMIC_RELAXED);
}

void store(std::uint64_t* cells, std::size_t i, std::uint64_t v)
{
    __atomic_store_n(cells + i, v, __ATOMIC_RELAXED);
}

bool exchange(std::uint64_t* cells, std::size_t i, std::uint64_t expected, std::uint64_t v)
{
    return __atomic_compare_exchange_n(cells + i, &expected, v, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

std::uint64_t keyOf(std::uint64_t cell)
{
    return cell & kKeyMask;
}

std::uint64_t labelOf(std::uint64_t cell)
{
    return cell >> kKeyBits;
}

std::uint64_t withLabel(std::uint64_t cell, std::uint64_t label)
{
    return (cell & kKeyMask) | (label << kKeyBits);
}

bool flattened(std::uint64_t key)
{
    return key < 16;
}

// The parent of a linked pixel.
std::size_t parentOf(const std::uint64_t* cells, std::size_t i)
{
    return std::size_t((labelOf(load(cells, i)) & kValue) - 1);
}

// Joins the trees of a and b (both linked), the larger bottom under the smaller, halving the
// paths on the way; any order of joins from any threads ends with the same bottoms.
void join(std::uint64_t* cells, std::size_t a, std::size_t b)
{
    auto find = [cells](std::size_t x) {
        for (;;) {
            const std::uint64_t c = load(cells, x);
            const std::size_t p = std::size_t((labelOf(c) & kValue) - 1);
            if (p == x)
                return x;
            const std::size_t g = parentOf(cells, p);
            if (g != p)
                exchange(cells, x, c, withLabel(c, g + 1));
            x = g;
        }
    };
    for (;;) {
        a = find(a);
        b = find(b);
        if (a == b)
            return;
        if (a < b)
            std::swap(a, b);
        const std::uint64_t c = load(cells, a);
        if (((labelOf(c) & kValue) - 1) == a && exchange(cells, a, c, withLabel(c, b + 1)))
            return;
    }
}

// The keys of a pixel's four neighbours, summed: the frame's count as the highest.
std::uint64_t keysAround(const std::uint64_t* cells, std::size_t i, std::size_t P)
{
    return keyOf(load(cells, i - P)) + keyOf(load(cells, i - 1)) + keyOf(load(cells, i + 1)) + keyOf(load(cells, i + P));
}

} // namespace

RegionWalks::RegionWalks(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(std::size_t(std::max(width, 0)) + 2)
{
    cells_.resize(stride_ * (std::size_t(height_) + 2));
    // Small pages: the gradient writes every cell fresh, and faulting in the 192 MB of a 24 MP
    // image in large pages, each cleared whole at its first touch, took more than half of the
    // gradient's time.
    Tavno::adviseSmallPages(cells_.data(), cells_.size() * sizeof(std::uint64_t));
}

RegionWalks::~RegionWalks() = default;

void RegionWalks::prepare()
{
    std::uint64_t* cells = cells_.data();
    std::fill_n(cells, stride_, kFrameKey);
    std::fill_n(cells + (std::size_t(height_) + 1) * stride_, stride_, kFrameKey);
    Tavno::Tasks::parallelFor(0, height_, 256, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t y = b; y < e; ++y) {
            std::uint64_t* r = row(int(y));
            r[0] = kFrameKey;
            r[stride_ - 1] = kFrameKey;
        }
    });
}

// Every pixel's parent: the lowest of its neighbours below it; of several of that key, the one
// whose own neighbours' keys sum lowest, and where that ties too, all of them are joined
// afterwards (`ties`), as no rule that does not look at directions tells them apart. A pixel
// without a lower neighbour and without a neighbour of its own key is its own parent; one
// beside its own key without a lower neighbour is left for the walks over equal keys, and put in
// `waiting` in the order of the scan.
bool RegionWalks::link(Tavno::Tasks::ParallelProgress& steps, std::vector<std::vector<Tie>>& ties,
                       std::vector<std::vector<std::size_t>>& waiting)
{
    std::uint64_t* cells = cells_.data();
    const std::size_t P = stride_;
    const std::int64_t blocks = (height_ + kRowsPerBlock - 1) / kRowsPerBlock;
    ties.assign(std::size_t(std::max<std::int64_t>(blocks, 0)), {});
    waiting.assign(ties.size(), {});
    std::atomic<bool> stopped{false};
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t block) {
        if (steps.cancelled()) {
            stopped.store(true, std::memory_order_relaxed);
            return;
        }
        std::vector<Tie>& found = ties[std::size_t(block)];
        std::vector<std::size_t>& level = waiting[std::size_t(block)];
        const std::int64_t y0 = block * kRowsPerBlock, y1 = std::min<std::int64_t>(height_, y0 + kRowsPerBlock);
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::size_t first = (std::size_t(y) + 1) * P + 1;
            // The row's cells are this block's alone: the left key and this cell carry over
            // from the step before, so a pixel loads three cells instead of five.
            std::uint64_t left = keyOf(load(cells, first - 1));
            std::uint64_t next = load(cells, first);
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = first + std::size_t(x);
                const std::uint64_t c = next;
                next = load(cells, i + 1);
                const std::uint64_t k = keyOf(c);
                std::uint64_t label = i + 1;
                const std::size_t around[4] = {i - P, i - 1, i + 1, i + P};
                const std::uint64_t keys[4] = {keyOf(load(cells, i - P)), left, keyOf(next), keyOf(load(cells, i + P))};
                left = k;
                std::uint64_t best = k;
                bool equal = false;
                for (int d = 0; d < 4; ++d) {
                    equal = equal || keys[d] == k;
                    best = std::min(best, keys[d]);
                }
                const unsigned lowest = unsigned(keys[0] == best) | unsigned(keys[1] == best) << 1 |
                                        unsigned(keys[2] == best) << 2 | unsigned(keys[3] == best) << 3;
                if (best < k && (lowest & (lowest - 1)) == 0) {
                    // One lowest neighbour: what lies around it cannot matter.
                    label = around[__builtin_ctz(lowest)] + 1;
                } else if (best < k) {
                    std::uint64_t sums[4] = {0, 0, 0, 0};
                    std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
                    for (int d = 0; d < 4; ++d)
                        if (keys[d] == best) {
                            sums[d] = keysAround(cells, around[d], P);
                            least = std::min(least, sums[d]);
                        }
                    bool chosen = false;
                    for (int d = 0; d < 4; ++d) {
                        if (keys[d] != best || sums[d] != least)
                            continue;
                        if (!chosen)
                            label = around[d] + 1;
                        else
                            found.push_back({i, around[d]});
                        chosen = true;
                    }
                } else if (equal) {
                    label = 0;
                    level.push_back(i);
                }
                store(cells, i, withLabel(c, label));
            }
        }
    });
    return !stopped.load() && !steps.cancelled();
}

// The pixels beside their own key without a lower neighbour: each goes, over pixels of its key,
// to the nearest of that key that has a lower neighbour (a walk outwards from all of those at
// once, a step at a time); a pixel as near to several is joined with all of them (`ties`), so
// that the order in which the walk meets them does not matter. The pixels of a key that none
// reaches are one region.
//
// The walk only finds how far each pixel is; its parent and ties are taken afterwards from the
// neighbours one step nearer, in a fixed order. The regions then do not depend on which thread
// reached a pixel first, so the steps run on all threads. Meanwhile a waiting pixel's label is
// 0 until reached, then kReached and its step modulo 3 (neighbours are at most a step apart, so
// that tells the nearer ones); a pixel of its key with another label has a lower neighbour.
void RegionWalks::walkLevelAreas(std::vector<std::vector<std::size_t>>& waiting, std::vector<std::vector<Tie>>& ties)
{
    std::uint64_t* cells = cells_.data();
    const std::size_t P = stride_;
    const std::int64_t blocks = std::int64_t(waiting.size());
    auto reachedAt = [](std::uint32_t step) { return kReached | (1 + (step - 1) % 3); };
    auto linkedLower = [](std::uint64_t label) { return label != 0 && !(label & kReached); };

    // Step 1: the waiting pixels beside one of their key that has a lower neighbour. Marking
    // one at once is safe: a reached pixel never looks like one with a lower neighbour.
    std::vector<std::vector<std::size_t>> front(waiting.size());
    std::atomic<std::size_t> total{0};
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t k) {
        std::vector<std::size_t>& mine = front[std::size_t(k)];
        for (const std::size_t i : waiting[std::size_t(k)]) {
            const std::uint64_t c = load(cells, i);
            for (const std::size_t o : {i - P, i - 1, i + 1, i + P}) {
                const std::uint64_t n = load(cells, o);
                if (keyOf(n) == keyOf(c) && linkedLower(labelOf(n))) {
                    store(cells, i, withLabel(c, reachedAt(1)));
                    mine.push_back(i);
                    break;
                }
            }
        }
        total.fetch_add(mine.size(), std::memory_order_relaxed);
    });

    // Each further step from the pixels reached by the one before, cut into even pieces
    // whatever lists they sit in; a pixel goes to the piece whose exchange reached it.
    constexpr std::int64_t kGrain = 2048;
    std::vector<std::size_t> starts;
    std::vector<std::vector<std::size_t>> next;
    for (std::uint32_t step = 1; total.load() > 0; ++step) {
        starts.assign(1, 0);
        for (const std::vector<std::size_t>& f : front)
            starts.push_back(starts.back() + f.size());
        const std::int64_t count = std::int64_t(starts.back());
        next.resize(std::size_t((count + kGrain - 1) / kGrain));
        total.store(0);
        const std::uint64_t reached = reachedAt(step + 1);
        Tavno::Tasks::parallelFor(0, count, kGrain, [&](std::int64_t b, std::int64_t e) {
            std::vector<std::size_t>& mine = next[std::size_t(b / kGrain)];
            mine.clear();
            std::size_t list = std::size_t(std::upper_bound(starts.begin(), starts.end(), std::size_t(b)) - starts.begin()) - 1;
            for (std::size_t n = std::size_t(b); n < std::size_t(e); ++n) {
                while (n >= starts[list + 1])
                    ++list;
                const std::size_t i = front[list][n - starts[list]];
                const std::uint64_t k = keyOf(load(cells, i));
                for (const std::size_t o : {i - P, i - 1, i + 1, i + P}) {
                    const std::uint64_t c = load(cells, o);
                    if (keyOf(c) == k && labelOf(c) == 0 && exchange(cells, o, c, withLabel(c, reached)))
                        mine.push_back(o);
                }
            }
            total.fetch_add(mine.size(), std::memory_order_relaxed);
        });
        front.swap(next);
    }

    // Parents and ties from the neighbours a step nearer (on step 1: those with a lower
    // neighbour), the first of them in a fixed order the parent. The pixels of one key that none
    // reached lead nowhere lower: one tree each, joined with their like neighbours above and on
    // the left once every label is written. Labels are read for all before any is written; the
    // unreached pixels are marked a bit a cell meanwhile (a backdrop's flat area is tens of
    // millions of them, and a tie each, kept until the joins, took a gigabyte).
    const std::unique_ptr<std::uint64_t[]> unreached(new std::uint64_t[cells_.size() / 64 + 1]());
    const auto isUnreached = [&](std::size_t i) { return (unreached[i / 64] >> (i % 64)) & 1u; };
    // The labels of the reached pixels alone, in the order of the list: an unreached one's is its
    // own index, and on a backdrop most of the list is unreached.
    std::vector<std::vector<std::uint64_t>> labels(waiting.size());
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t k) {
        const std::vector<std::size_t>& mine = waiting[std::size_t(k)];
        std::vector<std::uint64_t>& out = labels[std::size_t(k)];
        std::vector<Tie>& found = ties[std::size_t(k)];
        out.reserve(mine.size());
        for (std::size_t n = 0; n < mine.size(); ++n) {
            const std::size_t i = mine[n];
            const std::uint64_t c = load(cells, i);
            const std::uint64_t l = labelOf(c);
            if (l == 0) {
                __atomic_fetch_or(unreached.get() + i / 64, std::uint64_t(1) << (i % 64), __ATOMIC_RELAXED);
                continue;
            }
            const std::uint64_t at = l & 3;
            std::uint64_t label = 0;
            bool chosen = false;
            for (const std::size_t o : {i - P, i - 1, i + 1, i + P}) {
                const std::uint64_t d = load(cells, o);
                if (keyOf(d) != keyOf(c))
                    continue;
                const std::uint64_t lo = labelOf(d);
                const bool nearer = at == 1 ? linkedLower(lo) || lo == (kReached | 3) : lo == (kReached | (at - 1));
                if (!nearer)
                    continue;
                if (!chosen)
                    label = o + 1;
                else
                    found.push_back({i, o});
                chosen = true;
            }
            out.push_back(label);
        }
    });
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t k) {
        const std::vector<std::size_t>& mine = waiting[std::size_t(k)];
        const std::uint64_t* out = labels[std::size_t(k)].data();
        for (const std::size_t i : mine)
            store(cells, i, withLabel(load(cells, i), isUnreached(i) ? i + 1 : *out++));
    });
    labels = {};
    // Joins from any threads in any order end with the same bottoms.
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t k) {
        for (const std::size_t i : waiting[std::size_t(k)]) {
            if (!isUnreached(i))
                continue;
            const std::uint64_t key = keyOf(load(cells, i));
            for (const std::size_t o : {i - P, i - 1})
                if (isUnreached(o) && keyOf(load(cells, o)) == key)
                    join(cells, i, o);
        }
    });
    waiting.clear();
}

// Every pixel's label becomes the bottom of its tree, and every bottom's the least index of its
// region's pixels: kRoot and that index once a pixel before the bottom has been met, the bottom's
// own parent while it is its region's first pixel. `bottoms`: the bottoms, a list a block of rows.
bool RegionWalks::resolve(Tavno::Tasks::ParallelProgress& steps, std::vector<std::vector<std::size_t>>& bottoms)
{
    std::uint64_t* cells = cells_.data();
    const std::size_t P = stride_;
    const std::int64_t blocks = (height_ + kRowsPerBlock - 1) / kRowsPerBlock;
    bottoms.assign(std::size_t(std::max<std::int64_t>(blocks, 0)), {});
    std::atomic<bool> stopped{false};
    Tavno::Tasks::parallelFor(0, height_, kRowsPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::vector<std::size_t>& found = bottoms[std::size_t(b / kRowsPerBlock)];
        // A region mostly goes on along the row: its bottom is given a pixel once a run.
        std::size_t last = std::numeric_limits<std::size_t>::max();
        for (std::int64_t y = b; y < e; ++y) {
            if (steps.cancelled()) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            const std::size_t first = (std::size_t(y) + 1) * P + 1;
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = first + std::size_t(x);
                std::size_t bottom = i;
                for (;;) {
                    const std::uint64_t label = labelOf(load(cells, bottom));
                    const std::size_t p = std::size_t((label & kValue) - 1);
                    if ((label & kRoot) || p == bottom)
                        break;
                    bottom = p;
                }
                // Every pixel on the way is given the bottom: the walks of the pixels after it
                // stop there. The trees no longer change, so every thread that writes a cell
                // writes the same bottom: a plain store does, without a locked exchange.
                for (std::size_t at = i; at != bottom;) {
                    const std::uint64_t c = load(cells, at);
                    const std::size_t next = std::size_t((labelOf(c) & kValue) - 1);
                    if (next != bottom)
                        store(cells, at, withLabel(c, bottom + 1));
                    at = next;
                }
                if (bottom == i)
                    found.push_back(i);
                if (bottom == last || bottom <= i)
                    continue;
                last = bottom;
                for (;;) {
                    const std::uint64_t c = load(cells, bottom);
                    if (((labelOf(c) & kRoot) && (labelOf(c) & kValue) <= i) ||
                        exchange(cells, bottom, c, withLabel(c, kRoot | i)))
                        break;
                }
            }
            steps.step();
        }
    });
    return !stopped.load() && !steps.cancelled();
}

// The regions numbered in the order of their first pixels: a bit a cell marks those pixels, and
// a region's number is the count of marks before its first pixel's.
void RegionWalks::number(const std::vector<std::vector<std::size_t>>& bottoms)
{
    std::uint64_t* cells = cells_.data();
    const std::int64_t blocks = std::int64_t(bottoms.size());
    const std::size_t words = (cells_.size() + 63) / 64;
    const std::unique_ptr<std::uint64_t[]> marks(new std::uint64_t[words]);
    constexpr std::int64_t kWordsPerBlock = 4096;
    Tavno::Tasks::parallelFor(0, std::int64_t(words), kWordsPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::fill(marks.get() + b, marks.get() + e, std::uint64_t(0));
    });
    // A bottom's label names its region's first pixel until the numbers replace it, last.
    const auto firstPixel = [cells](std::size_t bottom) {
        const std::uint64_t label = labelOf(load(cells, bottom));
        return label & kRoot ? std::size_t(label & kValue) : bottom;
    };
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t k) {
        for (const std::size_t bottom : bottoms[std::size_t(k)]) {
            const std::size_t pixel = firstPixel(bottom);
            __atomic_fetch_or(marks.get() + pixel / 64, std::uint64_t(1) << (pixel % 64), __ATOMIC_RELAXED);
        }
    });
    // The marks before every word.
    const std::unique_ptr<std::uint64_t[]> before(new std::uint64_t[words]);
    const std::int64_t wordBlocks = (std::int64_t(words) + kWordsPerBlock - 1) / kWordsPerBlock;
    std::vector<std::uint64_t> blockStarts(std::size_t(wordBlocks) + 1, 0);
    Tavno::Tasks::parallelFor(0, std::int64_t(words), kWordsPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::uint64_t n = 0;
        for (std::int64_t w = b; w < e; ++w)
            n += std::uint64_t(__builtin_popcountll(marks[std::size_t(w)]));
        blockStarts[std::size_t(b / kWordsPerBlock) + 1] = n;
    });
    for (std::size_t k = 1; k < blockStarts.size(); ++k)
        blockStarts[k] += blockStarts[k - 1];
    Tavno::Tasks::parallelFor(0, std::int64_t(words), kWordsPerBlock, [&](std::int64_t b, std::int64_t e) {
        std::uint64_t n = blockStarts[std::size_t(b / kWordsPerBlock)];
        for (std::int64_t w = b; w < e; ++w) {
            before[std::size_t(w)] = n;
            n += std::uint64_t(__builtin_popcountll(marks[std::size_t(w)]));
        }
    });
    Tavno::Tasks::parallelForEach(blocks, [&](std::int64_t k) {
        for (const std::size_t bottom : bottoms[std::size_t(k)]) {
            const std::size_t pixel = firstPixel(bottom);
            const std::uint64_t lower = marks[pixel / 64] & ((std::uint64_t(1) << (pixel % 64)) - 1);
            const std::uint64_t number = before[pixel / 64] + std::uint64_t(__builtin_popcountll(lower));
            store(cells, bottom, withLabel(load(cells, bottom), kRoot | kNumbered | number));
        }
    });
    regions_ = blockStarts.back();
}

bool RegionWalks::run(Tavno::Tasks::ParallelProgress& steps)
{
    regions_ = 0;
    if (width_ == 0 || height_ == 0)
        return true;
    std::vector<std::vector<Tie>> ties;
    std::vector<std::vector<std::size_t>> waiting;
    if (!link(steps, ties, waiting))
        return false;
    walkLevelAreas(waiting, ties);
    // Joins from any threads in any order end with the same bottoms.
    std::uint64_t* cells = cells_.data();
    Tavno::Tasks::parallelForEach(std::int64_t(ties.size()), [&](std::int64_t k) {
        for (const Tie& tie : ties[std::size_t(k)])
            join(cells, tie.pixel, tie.other);
    });
    std::vector<std::vector<std::size_t>> bottoms;
    if (!resolve(steps, bottoms))
        return false;
    number(bottoms);
    return true;
}

void RegionWalks::regionsOfRow(int y, std::int64_t* out, std::uint8_t* flat) const
{
    const std::uint64_t* cells = cells_.data();
    const std::size_t first = (std::size_t(y) + 1) * stride_ + 1;
    for (int x = 0; x < width_; ++x) {
        const std::uint64_t cell = load(cells, first + std::size_t(x));
        if (flat)
            flat[x] = std::uint8_t(flattened(keyOf(cell)));
        std::uint64_t label = labelOf(cell);
        if (label != 0 && !(label & kRoot))
            label = labelOf(load(cells, std::size_t((label & kValue) - 1)));
        out[x] = (label & kNumbered) ? std::int64_t(label & kValue) : -1;
    }
}
