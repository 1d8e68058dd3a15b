#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/DropMargin.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/RegionSplits.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Side.h"
#include "engine/step1/StrokedPixels.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/matrix/ZeroedAllocator.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::Detail::RectT;
using Node = MattecoreStep1::SegmentNode;

namespace {

constexpr int kRowsPerBlock = 16;

// A region's (or an area's) stroke kinds, as bits of the sides: both kinds of strokes on it.
constexpr std::int32_t kBothKinds = std::int32_t(Side::Drop) | std::int32_t(Side::Keep);

// A byte a flattened area's number: millions of regions each a number of its own, so the table
// comes zeroed from the system and its pages are touched by the pass that marks it.
using AreaKinds = std::vector<std::uint8_t, Tavno::ZeroedAllocator<std::uint8_t>>;

// A drop-stroked pixel of each region of a flattened area with more pixels than `fewest` and
// fewer than `most`: such a region may run far on past its strokes. Its `queued` field, unused
// before the solve, marks it taken.
struct SmallSeeds {
    struct Seed {
        Node* node;
        int x, y;
    };
    double fewest = 0.0, most = 0.0;
    std::mutex lock;
    std::vector<Seed> seeds;
};

// Which kinds of strokes lie on each region: bit 0 drop, bit 1 keep, or'ed into the region's
// terminal field, which the energy sets afresh; and on each flattened area, by its number
// (the regions come without sides, so no walk over every region is needed for the areas).
class cPP_StrokeKinds : public StrokedPixelsT<cPP_StrokeKinds> {
public:
    cPP_StrokeKinds(const DataChannel& strokes, const MattecoreStep1::RegionMap& regionMap,
                    AreaKinds& areaKinds, SmallSeeds& small)
        : StrokedPixelsT(strokes), regionMap_(regionMap), areaKinds_(areaKinds), small_(small)
    {
    }
    cPP_StrokeKinds(const cPP_StrokeKinds& p, Tavno::DataStorage::BlockWorker)
        : StrokedPixelsT(p.strokes_), regionMap_(p.regionMap_), areaKinds_(p.areaKinds_), small_(p.small_)
    {
    }
    void processPoint(unsigned i)
    {
        Node* n = regionMap_(x(i), y(i));
        if (!n)
            return;
        const std::int32_t bit = data_[i]; // 1 drop, 2 keep
        if (!(__atomic_load_n(&n->terminal, __ATOMIC_RELAXED) & bit))
            __atomic_fetch_or(&n->terminal, bit, __ATOMIC_RELAXED);
        if (n->plateau > 0 && n->plateau < areaKinds_.size()) {
            std::uint8_t& kinds = areaKinds_[n->plateau];
            if (!(__atomic_load_n(&kinds, __ATOMIC_RELAXED) & bit))
                __atomic_fetch_or(&kinds, std::uint8_t(bit), __ATOMIC_RELAXED);
            if (bit == 1 && double(n->pixelCount) > small_.fewest && double(n->pixelCount) < small_.most &&
                !__atomic_load_n(&n->queued, __ATOMIC_RELAXED)) {
                std::uint8_t untaken = 0;
                if (__atomic_compare_exchange_n(&n->queued, &untaken, std::uint8_t(1), false, __ATOMIC_RELAXED,
                                                __ATOMIC_RELAXED)) {
                    const std::lock_guard<std::mutex> hold(small_.lock);
                    small_.seeds.push_back({n, x(i), y(i)});
                }
            }
        }
    }

private:
    const MattecoreStep1::RegionMap& regionMap_;
    AreaKinds& areaKinds_;
    SmallSeeds& small_;
};

struct Pixel {
    // Left unset: the list of every mixed pixel is sized first and then written by blocks on the
    // threads, which take its fresh pages in parallel.
    Pixel() {}
    Pixel(std::uint32_t r, int px, int py, std::uint8_t s) : region(r), x(px), y(py), stroke(s) {}
    std::uint32_t region; // index among the mixed regions
    int x, y;
    std::uint8_t stroke;
};

struct Box {
    int left = 0x7FFFFFFF, top = 0x7FFFFFFF, right = -1, bottom = -1;
    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Widens a box shared between threads to hold a run of a row.
void widenShared(Box& b, int left, int right, int y)
{
    const auto least = [](int& v, int x) {
        int seen = __atomic_load_n(&v, __ATOMIC_RELAXED);
        while (x < seen && !__atomic_compare_exchange_n(&v, &seen, x, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
        }
    };
    const auto most = [](int& v, int x) {
        int seen = __atomic_load_n(&v, __ATOMIC_RELAXED);
        while (x > seen && !__atomic_compare_exchange_n(&v, &seen, x, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
        }
    };
    least(b.left, left);
    most(b.right, right);
    least(b.top, y);
    most(b.bottom, y);
}

// Whether the box `rest` reaches at least `distance` past `stroked` on some side (neither
// empty): a piece or region runs far on past its drop strokes.
bool farPast(const Box& stroked, const Box& rest, double distance)
{
    if (stroked.right < 0 || rest.right < 0)
        return false;
    const int beyond = std::max({stroked.left - rest.left, rest.right - stroked.right, stroked.top - rest.top,
                                 rest.bottom - stroked.bottom});
    return double(beyond) >= distance;
}

// Box cells a region's pixel past which its strokes are read by rows rather than in one box.
constexpr std::size_t kCodesPerPixel = 16;

// Whether the region `node` holding (x, y), 4-connected, reaches `distance` past the box of its
// drop-stroked pixels: its pixels found from there by the map, their strokes read over its box
// (by rows where the box holds few of its pixels). `first` is set to the place of its first
// pixel in the scan. `met` (a byte a pixel of the map, zeroed) marks the pixels found: the
// regions walked side by side hold none in common, so each walk writes bytes of its own.
bool reachesFar(const MattecoreStep1::RegionMap& map, const DataChannel& strokes, const RectT<int>& rect,
                const Node* node, int x, int y, double distance, std::uint8_t* met, std::uint64_t& first)
{
    const int W = map.width(), H = map.height();
    const std::size_t w = std::size_t(W);
    std::vector<std::size_t> found{std::size_t(y) * w + std::size_t(x)};
    met[found[0]] = 1;
    Box all;
    std::size_t least = found[0];
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::size_t at = found[i];
        const int py = int(at / w), px = int(at % w);
        all.add(px, py);
        least = std::min(least, at);
        const auto visit = [&](int nx, int ny, std::size_t next) {
            if (!met[next] && map.row(ny)[nx] == node) {
                met[next] = 1;
                found.push_back(next);
            }
        };
        if (py > 0)
            visit(px, py - 1, at - w);
        if (px > 0)
            visit(px - 1, py, at - 1);
        if (px + 1 < W)
            visit(px + 1, py, at + 1);
        if (py + 1 < H)
            visit(px, py + 1, at + w);
    }
    first = least;
    Box stroked;
    std::vector<std::uint8_t> codes;
    const RectT<int> box = RectT<int>(all.left, all.top, all.right + 1, all.bottom + 1) & rect;
    if (box.isEmpty())
        return false;
    const std::size_t boxWidth = std::size_t(box.width());
    if (boxWidth * std::size_t(box.height()) <= kCodesPerPixel * found.size()) {
        // A compact region's strokes in one read of its box: a read a row took most of the walk.
        codes.resize(boxWidth * std::size_t(box.height()));
        Tavno::DataStorage::getData(strokes, box, codes.data(), unsigned(boxWidth));
        for (const std::size_t at : found) {
            const int py = int(at / w), px = int(at % w);
            if (px >= box.left && px < box.right && py >= box.top && py < box.bottom &&
                codes[std::size_t(py - box.top) * boxWidth + std::size_t(px - box.left)] == 1)
                stroked.add(px, py);
        }
        return farPast(stroked, all, distance);
    }
    // Else by rows, each row's strokes read once from its first pixel to its last.
    const std::size_t rows = std::size_t(all.bottom - all.top + 1);
    std::vector<std::size_t> start(rows + 1, 0);
    for (const std::size_t at : found)
        ++start[at / w - std::size_t(all.top) + 1];
    for (std::size_t r = 1; r <= rows; ++r)
        start[r] += start[r - 1];
    std::vector<int> columns(found.size());
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (const std::size_t at : found)
            columns[next[at / w - std::size_t(all.top)]++] = int(at % w);
    }
    for (std::size_t r = 0; r < rows; ++r) {
        const int row = all.top + int(r);
        if (start[r] == start[r + 1] || row < rect.top || row >= rect.bottom)
            continue;
        const auto [lo, hi] = std::minmax_element(columns.begin() + std::ptrdiff_t(start[r]),
                                                  columns.begin() + std::ptrdiff_t(start[r + 1]));
        const int from = std::max(rect.left, *lo), to = std::min(rect.right, *hi + 1);
        if (from >= to)
            continue;
        codes.resize(std::size_t(to - from));
        Tavno::DataStorage::getData(strokes, RectT<int>(from, row, to, row + 1), codes.data(), unsigned(to - from));
        for (std::size_t k = start[r]; k < start[r + 1]; ++k) {
            const int px = columns[k];
            if (px >= from && px < to && codes[std::size_t(px - from)] == 1)
                stroked.add(px, row);
        }
    }
    // The region's box goes as far past the strokes' as the box of its other pixels does.
    return farPast(stroked, all, distance);
}

// A table of n elements left unset, for lists of millions that the threads then write by parts.
template <class T>
std::unique_ptr<T[]> unsetTable(std::size_t n)
{
    return std::unique_ptr<T[]>(new T[n]);
}

// Pixels a block of the passes over the mixed pixels, and the most counts of the areas' blocks
// (blocks times areas) kept at once: thousands of areas take fewer blocks.
constexpr std::size_t kPixelsPerBlock = std::size_t(1) << 16;
constexpr std::size_t kMostAreaCounts = std::size_t(1) << 20;

// The pixels of an area joined into runs by one band of rows, and the most bands of an area.
constexpr std::int64_t kPixelsPerRunBand = std::int64_t(1) << 17;
constexpr std::int64_t kMostRunBands = 256;

// The bytes per pixel of the picture that the areas divided at once may hold in their buffers.
constexpr double kAreaBufferBytes = 8.0;

// How far past a flat area a drop loop around it is looked for, as a share of the picture's
// side (the root of its pixels).
constexpr double kDropLoopReach = 0.05;

} // namespace

bool MattecoreStep1::SplitMixedRegions(RegionList& regions, RegionMap& regionMap, const PixelPlane& plane,
                                       const DataChannel& strokes, RegionBlocks* known)
{
    const int W = regionMap.width(), H = regionMap.height();
    const RectT<int> rect = strokes.rect() & RectT<int>{0, 0, W, H};
    if (rect.isEmpty() || regions.empty())
        return true;
    for (int id : {Tavno::DataStorage::Red, Tavno::DataStorage::Green, Tavno::DataStorage::Blue})
        if (!plane.channelReadOnly(id) || plane.channelType(id) != Tavno::DataStorage::CT_UInt8 ||
            plane.width() < W || plane.height() < H)
            return true;
    // The kinds of strokes on every flattened area: the regions of one area share its number
    // (0: regions without one, each an area of its own).
    AreaKinds areaKinds(regions.size() + 2);
    const double leastPiece = kLeastLoosePiece * double(W) * double(H);
    const double longPiece = kLongLoosePiece * std::sqrt(double(W) * double(H));
    // A region reaching that far past its strokes has more pixels than that.
    SmallSeeds small;
    small.fewest = longPiece;
    small.most = leastPiece;
    {
        cPP_StrokeKinds kinds(strokes, regionMap, areaKinds, small);
        kinds.processRectImpl(rect, nullptr);
    }
    std::optional<RegionBlocks> ownBlocks;
    const RegionBlocks& blocks = RegionBlocks::of(regions, known, ownBlocks);
    auto mixedArea = [&](const Node& n) {
        return n.plateau > 0 && n.plateau < areaKinds.size() ? areaKinds[n.plateau] == kBothKinds : n.terminal == kBothKinds;
    };
    // A region of a flattened area under drop strokes only is cut along them too: where the area
    // continues past a stroke, the energy may leave the far part to its colours. One smaller
    // than the least piece the energy lets go has no such part unless it runs far on past its
    // strokes (a stripe's band, a few rows across a whole object): the others stay whole, each a
    // drop-stroked piece as it is (the cut would go over the pixels of every small plateau a
    // stroke touches). The small ones are found from the drop-stroked pixel of each that the
    // pass over the strokes saw first.
    std::vector<std::vector<Node*>> found(blocks.count());
    blocks.run([&](std::size_t b, RegionList::iterator it, RegionList::iterator end) {
        for (; it != end; ++it) {
            const bool dropArea = !mixedArea(*it) && it->plateau > 0 && (it->terminal & 1);
            it->strokePiece = dropArea && double(it->pixelCount) < leastPiece;
            if (mixedArea(*it) || (dropArea && !it->strokePiece))
                found[b].push_back(&*it);
            // Read only here, for this region: cleared in the same walk.
            it->terminal = valueOf(Side::None);
        }
    });
    std::vector<Node*> mixed;
    for (const std::vector<Node*>& f : found)
        mixed.insert(mixed.end(), f.begin(), f.end());
    // The small regions of such areas that run far on past their strokes are cut as the others,
    // found from their seeds by the map, in the order of their first pixels.
    constexpr std::uint64_t kNear = ~std::uint64_t(0);
    std::vector<std::pair<std::uint64_t, Node*>> farRegions(small.seeds.size());
    std::vector<std::uint8_t, Tavno::ZeroedAllocator<std::uint8_t>> met(
        small.seeds.empty() ? 0 : std::size_t(W) * std::size_t(H));
    Tavno::Tasks::parallelForEach(std::int64_t(small.seeds.size()), [&](std::int64_t k) {
        const SmallSeeds::Seed& seed = small.seeds[std::size_t(k)];
        std::uint64_t first = kNear;
        const bool far = seed.node->strokePiece && reachesFar(regionMap, strokes, rect, seed.node, seed.x, seed.y,
                                                              longPiece, met.data(), first);
        if (!far)
            first = kNear;
        farRegions[std::size_t(k)] = {first, seed.node};
    });
    for (const SmallSeeds::Seed& seed : small.seeds)
        seed.node->queued = 0;
    const auto near = [](const std::pair<std::uint64_t, Node*>& r) { return r.first == kNear; };
    farRegions.erase(std::remove_if(farRegions.begin(), farRegions.end(), near), farRegions.end());
    std::sort(farRegions.begin(), farRegions.end());
    for (const auto& r : farRegions)
        mixed.push_back(r.second);
    if (mixed.empty())
        return true;
    for (std::size_t k = 0; k < mixed.size(); ++k)
        mixed[k]->holeMark = std::int32_t(k + 1);
    // The areas: the mixed regions of one number together, in the order of their first regions.
    std::vector<std::uint32_t> areaOf(mixed.size());
    std::uint32_t areas = 0;
    {
        // A few hundred mixed regions: a table by number would be as long as the region list.
        std::unordered_map<std::uint32_t, std::uint32_t> byNumber;
        byNumber.reserve(mixed.size());
        for (std::size_t k = 0; k < mixed.size(); ++k) {
            const std::uint32_t number = mixed[k]->plateau;
            if (number > 0 && number < areaKinds.size()) {
                const auto placed = byNumber.emplace(number, areas);
                if (placed.second)
                    ++areas;
                areaOf[k] = placed.first->second;
            } else {
                areaOf[k] = areas++;
            }
        }
    }

    // The mixed regions' pixels in the order of the scan, with their strokes: counted by blocks of
    // rows, then written by the same blocks straight into their places (a backdrop's area is most
    // of the picture, and lists grown by block and then copied took their pages twice).
    const std::int64_t rowBlocks = (H + kRowsPerBlock - 1) / kRowsPerBlock;
    // Each pixel of the rows whose region is marked, in the order of the scan.
    const auto eachMarked = [&](int y, auto&& take) {
        const Node* const* row = regionMap.row(y);
        // A row passes a region in runs of its pixels: its node is read once a run.
        const Node* last = nullptr;
        std::int32_t mark = 0;
        for (int x = 0; x < W; ++x) {
            if (row[x] != last) {
                last = row[x];
                mark = last ? last->holeMark : 0;
            }
            if (mark > 0)
                take(std::uint32_t(mark - 1), x);
        }
    };
    std::vector<std::size_t> startOf(std::size_t(rowBlocks) + 1, 0);
    Tavno::Tasks::parallelForEach(rowBlocks, [&](std::int64_t k) {
        const int y0 = int(k) * kRowsPerBlock, y1 = std::min(H, y0 + kRowsPerBlock);
        std::size_t count = 0;
        for (int y = y0; y < y1; ++y)
            eachMarked(y, [&](std::uint32_t, int) { ++count; });
        startOf[std::size_t(k) + 1] = count;
    });
    for (std::size_t k = 1; k < startOf.size(); ++k)
        startOf[k] += startOf[k - 1];
    std::vector<Pixel> pixels(startOf.back());
    Tavno::Tasks::parallelForEach(rowBlocks, [&](std::int64_t k) {
        const int y0 = int(k) * kRowsPerBlock, y1 = std::min(H, y0 + kRowsPerBlock);
        std::vector<std::uint8_t> codes(std::size_t(W), 0);
        std::size_t end = startOf[std::size_t(k)];
        for (int y = y0; y < y1; ++y) {
            const std::size_t rowStart = end;
            eachMarked(y, [&](std::uint32_t region, int x) { pixels[end++] = Pixel(region, x, y, 0); });
            if (end == rowStart || y < rect.top || y >= rect.bottom)
                continue;
            // Only the columns between the row's first and last such pixel are read.
            const int from = std::max(rect.left, pixels[rowStart].x), to = std::min(rect.right, pixels[end - 1].x + 1);
            if (from >= to)
                continue;
            Tavno::DataStorage::getData(strokes, RectT<int>(from, y, to, y + 1), codes.data() + from,
                                        unsigned(to - from));
            for (std::size_t i = rowStart; i < end; ++i) {
                const int x = pixels[i].x;
                const std::uint8_t c = x >= from && x < to ? codes[std::size_t(x)] : 0;
                pixels[i].stroke = c == 1 || c == 2 ? c : 0;
            }
        }
    });
    std::vector<std::uint8_t> areaMixed(areas, 0);
    for (std::size_t k = 0; k < mixed.size(); ++k)
        areaMixed[areaOf[k]] = mixedArea(*mixed[k]);
    const int reach = std::max(1, int(kDropLoopReach * std::sqrt(double(W) * double(H)) + 0.5));

    // Every pixel of a mixed area goes with the kind of stroke nearest to it inside the area
    // (steps between 4-neighbours of the area), a pixel as near to both with the drop strokes.
    // Each region's side is then cut along the region's drop strokes: the pixels under them are
    // one piece, the others fall into their 4-connected runs inside the region and the side, the
    // runs that hold keep strokes one piece with them. Where the area continues past a drop
    // stroke, the cut may follow the stroke: a piece reaching across it would tie the two sides
    // together. A rule of distances and neighbours alone: a turned picture divides alike.
    // Each area's pixels in the order of the scan, a range of one list: counted by fixed blocks
    // of the pixels, then placed by the same blocks.
    const std::size_t n = pixels.size();
    const std::size_t memberBlocks = std::max<std::size_t>(
        1, std::min((n + kPixelsPerBlock - 1) / kPixelsPerBlock, kMostAreaCounts / std::max<std::size_t>(areas, 1)));
    const std::size_t perMemberBlock = (n + memberBlocks - 1) / memberBlocks;
    std::vector<std::uint32_t> placeOf(memberBlocks * std::size_t(areas), 0);
    Tavno::Tasks::parallelForEach(std::int64_t(memberBlocks), [&](std::int64_t k) {
        std::uint32_t* counts = placeOf.data() + std::size_t(k) * areas;
        const std::size_t last = std::min(n, (std::size_t(k) + 1) * perMemberBlock);
        for (std::size_t i = std::size_t(k) * perMemberBlock; i < last; ++i)
            ++counts[areaOf[pixels[i].region]];
    });
    std::vector<std::size_t> memberStart(std::size_t(areas) + 1, 0);
    {
        std::size_t placed = 0;
        for (std::uint32_t a = 0; a < areas; ++a) {
            memberStart[a] = placed;
            for (std::size_t k = 0; k < memberBlocks; ++k) {
                std::uint32_t& at = placeOf[k * areas + a];
                const std::uint32_t count = at;
                at = std::uint32_t(placed);
                placed += count;
            }
        }
        memberStart[areas] = placed;
    }
    std::unique_ptr<std::uint32_t[]> memberList = unsetTable<std::uint32_t>(n);
    Tavno::Tasks::parallelForEach(std::int64_t(memberBlocks), [&](std::int64_t k) {
        std::uint32_t* at = placeOf.data() + std::size_t(k) * areas;
        const std::size_t last = std::min(n, (std::size_t(k) + 1) * perMemberBlock);
        for (std::size_t i = std::size_t(k) * perMemberBlock; i < last; ++i)
            memberList[at[areaOf[pixels[i].region]]++] = std::uint32_t(i);
    });
    placeOf = {};
    struct Members {
        const std::uint32_t* first;
        const std::uint32_t* last;
        const std::uint32_t* begin() const { return first; }
        const std::uint32_t* end() const { return last; }
        std::size_t size() const { return std::size_t(last - first); }
    };
    const auto membersOf = [&](std::size_t a) {
        return Members{memberList.get() + memberStart[a], memberList.get() + memberStart[a + 1]};
    };
    // The sides (1 drop, 2 keep), set by each area for its own pixels (areas hold disjoint
    // pixels), and the union-find over the pixels, whose set's root is its least index. Both
    // filled first by blocks of the pixels: an area's pixels lie scattered over the tables, and
    // their pages faulted in one at a time by each area's thread held the areas up.
    std::unique_ptr<std::uint8_t[]> side = unsetTable<std::uint8_t>(n);
    std::unique_ptr<std::uint32_t[]> run = unsetTable<std::uint32_t>(n);
    Tavno::Tasks::parallelFor(0, std::int64_t(n), std::int64_t(kPixelsPerBlock), [&](std::int64_t b, std::int64_t e) {
        std::fill(side.get() + b, side.get() + e, std::uint8_t(1));
        for (std::int64_t i = b; i < e; ++i)
            run[std::size_t(i)] = std::uint32_t(i);
    });
    constexpr std::uint32_t kNoPixel = 0xFFFFFFFFu;
    std::vector<std::uint32_t> firstKeep(mixed.size(), kNoPixel);
    // The areas' boxes, and the work each takes: its walk goes over its box, the margin of a
    // mixed area over the box and the reach around it (some three times a cell's work). An
    // area's members lie in the order of the scan, its first and last on its top and bottom
    // rows; its columns are taken by blocks of the list (a backdrop's area is most of it), each
    // block's part of an area then widening the area's box.
    std::vector<Box> boxes(areas);
    std::vector<std::uint64_t> work(areas);
    {
        std::mutex widening;
        Tavno::Tasks::parallelFor(0, std::int64_t(n), std::int64_t(kPixelsPerBlock), [&](std::int64_t from, std::int64_t to) {
            std::size_t a = std::size_t(std::upper_bound(memberStart.begin(), memberStart.end(), std::size_t(from)) -
                                        memberStart.begin()) - 1;
            for (std::size_t m = std::size_t(from); m < std::size_t(to); ++a) {
                const std::size_t end = std::min(std::size_t(to), memberStart[a + 1]);
                if (m == end)
                    continue;
                int left = pixels[memberList[m]].x, right = left;
                for (std::size_t k = m + 1; k < end; ++k) {
                    left = std::min(left, pixels[memberList[k]].x);
                    right = std::max(right, pixels[memberList[k]].x);
                }
                m = end;
                const std::lock_guard<std::mutex> hold(widening);
                boxes[a].left = std::min(boxes[a].left, left);
                boxes[a].right = std::max(boxes[a].right, right);
            }
        });
    }
    Tavno::Tasks::parallelForEach(std::int64_t(areas), [&](std::int64_t k) {
        Box& b = boxes[std::size_t(k)];
        const Members members = membersOf(std::size_t(k));
        if (members.size() == 0)
            return;
        b.top = pixels[*members.first].y;
        b.bottom = pixels[members.last[-1]].y;
        work[std::size_t(k)] = std::uint64_t(b.right - b.left + 1) * std::uint64_t(b.bottom - b.top + 1);
        if (areaMixed[std::size_t(k)])
            work[std::size_t(k)] += 3 * std::uint64_t(std::min(W, b.right + 1 + reach) - std::max(0, b.left - reach)) *
                                    std::uint64_t(std::min(H, b.bottom + 1 + reach) - std::max(0, b.top - reach));
    });
    // The most work first: one area's walk is one thread's, and the last to start ends the loop.
    // Each thread takes the next area from one queue, so the heaviest start at once on threads
    // of their own (a loop's blocks are split from the middle outwards, which left the margins
    // of a striped picture to one thread after another), and their margins' loops take the
    // threads the queue leaves idle. The areas' results do not depend on the order.
    std::vector<std::uint32_t> byWork(areas);
    std::iota(byWork.begin(), byWork.end(), 0u);
    std::stable_sort(byWork.begin(), byWork.end(), [&](std::uint32_t a, std::uint32_t b) { return work[a] > work[b]; });
    // The buffers of an area's walk and margin go over its box (and the reach around it): on a
    // striped picture a dozen areas each span most of it, and all threads dividing such areas at
    // once held gigabytes. The areas divided at once hold at most kAreaBufferBytes per pixel of the
    // picture between them (one area always goes): a thread whose next area would go past it
    // takes a later one that fits, or leaves the loop to the margins' and walks' own blocks; the
    // thread that ends an area goes on with the queue.
    const auto buffersOf = [&](std::size_t r) {
        const Box& b = boxes[r];
        std::uint64_t bytes = 5 * std::uint64_t(b.right - b.left + 1) * std::uint64_t(b.bottom - b.top + 1);
        if (areaMixed[r])
            bytes += 10 * std::uint64_t(std::min(W, b.right + 1 + reach) - std::max(0, b.left - reach)) *
                     std::uint64_t(std::min(H, b.bottom + 1 + reach) - std::max(0, b.top - reach));
        return bytes;
    };
    const std::uint64_t mostBuffers = std::uint64_t(kAreaBufferBytes * double(W) * double(H));
    std::mutex queueLock;
    // The first untaken place in the queue at or after each (a union-find over the places, the
    // taken ones joined to the next): the small areas taken past a large one that waits are
    // passed over at once.
    std::vector<std::uint32_t> untakenFrom(std::size_t(areas) + 1);
    std::iota(untakenFrom.begin(), untakenFrom.end(), 0u);
    std::uint64_t buffersHeld = 0;
    // The next area in the queue whose buffers fit beside those held, taken; `areas` when none
    // does.
    const auto takeArea = [&]() -> std::size_t {
        const std::lock_guard<std::mutex> hold(queueLock);
        for (std::uint32_t k = findRoot(untakenFrom.data(), 0); k < areas; k = findRoot(untakenFrom.data(), k + 1)) {
            const std::uint64_t bytes = buffersOf(byWork[k]);
            if (buffersHeld == 0 || buffersHeld + bytes <= mostBuffers) {
                untakenFrom[k] = k + 1;
                buffersHeld += bytes;
                return k;
            }
        }
        return areas;
    };
    const auto giveArea = [&](std::size_t k) {
        const std::lock_guard<std::mutex> hold(queueLock);
        buffersHeld -= buffersOf(byWork[k]);
    };
    const auto divide = [&](const std::size_t r) {
        const Members members = membersOf(r);
        const Box& b = boxes[r];
        const int bw = b.right - b.left + 1, bh = b.bottom - b.top + 1;
        // The area's pixels in its box (each pixel's index + 1, 0 off the area), made by the walk,
        // which the runs then read. A backdrop's area spans the picture, a stripe's box most of
        // it: the box comes zeroed from the system, and only the area's own cells are written,
        // by blocks on the threads.
        const std::size_t boxPixels = std::size_t(bw) * std::size_t(bh);
        std::vector<std::uint32_t, Tavno::ZeroedAllocator<std::uint32_t>> at(boxPixels);
        const auto pixelAt = [&](std::size_t c) { return at[c] - 1; }; // kNoPixel off the area
        const auto cellInBox = [&](std::uint32_t i) {
            return std::size_t(pixels[i].y - b.top) * std::size_t(bw) + std::size_t(pixels[i].x - b.left);
        };
        const std::int64_t memberCount = std::int64_t(members.size());
        // The nearest strokes inside the area.
        const auto walk = [&] {
            std::atomic<bool> keepStroked{false};
            Tavno::Tasks::parallelFor(0, memberCount, std::int64_t(kPixelsPerBlock), [&](std::int64_t from, std::int64_t to) {
                bool keep = false;
                for (std::int64_t m = from; m < to; ++m) {
                    const std::uint32_t i = members.first[m];
                    at[cellInBox(i)] = i + 1;
                    keep |= pixels[i].stroke == 2;
                }
                if (keep)
                    keepStroked.store(true, std::memory_order_relaxed);
            });
            // Without keep strokes every pixel stays with the drop side it was given: the walk
            // over an area as large as a backdrop under drop strokes alone took most of the run.
            if (!keepStroked.load(std::memory_order_relaxed))
                return;
            // Over the box with a border of one cell, zeroed as the box is: 0 off the area, kOpen
            // unreached, else the kinds (bits) that reach the cell first. The walk reads this table
            // alone, a byte a cell, and needs no bounds.
            constexpr std::uint8_t kOpen = 0x40u, kMet = 0x80u;
            const std::size_t stride = std::size_t(bw) + 2;
            const std::size_t cells = stride * (std::size_t(bh) + 2);
            DropMargin::Cells reached(cells);
            const auto cellOf = [&](std::uint32_t i) {
                return std::size_t(pixels[i].y - b.top + 1) * stride + std::size_t(pixels[i].x - b.left + 1);
            };
            const std::int64_t strokeBlocks = (memberCount + std::int64_t(kPixelsPerBlock) - 1) / std::int64_t(kPixelsPerBlock);
            std::vector<std::vector<std::size_t>> stroked(static_cast<std::size_t>(strokeBlocks));
            Tavno::Tasks::parallelForEach(strokeBlocks, [&](std::int64_t k) {
                const std::int64_t last = std::min(memberCount, (k + 1) * std::int64_t(kPixelsPerBlock));
                for (std::int64_t m = k * std::int64_t(kPixelsPerBlock); m < last; ++m) {
                    const std::uint32_t i = members.first[m];
                    const std::size_t c = cellOf(i);
                    reached[c] = pixels[i].stroke ? pixels[i].stroke : kOpen;
                    if (pixels[i].stroke)
                        stroked[std::size_t(k)].push_back(c);
                }
            });
            std::vector<std::size_t> layer, next;
            for (const std::vector<std::size_t>& s : stroked)
                layer.insert(layer.end(), s.begin(), s.end());
            stroked = {};
            const std::ptrdiff_t step[4] = {-std::ptrdiff_t(stride), -1, 1, std::ptrdiff_t(stride)};
            while (!layer.empty()) {
                next.clear();
                for (const std::size_t c : layer) {
                    const std::uint8_t kinds = reached[c];
                    for (const std::ptrdiff_t d : step) {
                        const std::size_t n = std::size_t(std::ptrdiff_t(c) + d);
                        const std::uint8_t r = reached[n];
                        if (r == kOpen) {
                            next.push_back(n);
                            reached[n] = std::uint8_t(kinds | kMet); // met in this layer
                        } else if (r & kMet) {
                            reached[n] = std::uint8_t(r | kinds);
                        }
                    }
                }
                for (const std::size_t n : next)
                    reached[n] &= std::uint8_t(~kMet);
                layer.swap(next);
            }
            Tavno::Tasks::parallelFor(0, memberCount, std::int64_t(kPixelsPerBlock), [&](std::int64_t from, std::int64_t to) {
                for (std::int64_t m = from; m < to; ++m) {
                    const std::uint32_t i = members.first[m];
                    side[i] = reached[cellOf(i)] == 2 ? 2 : 1;
                }
            });
        };
        // On a mixed area, the pixels on the keep strokes' side of a drop loop but nearer it than
        // the loop keeps from the area's seen outline are held with the drop strokes' pieces. What
        // is held depends on the area and the strokes only, so it is found beside the walk: the
        // largest area, the last to end, no longer takes the two one after the other.
        const int ex0 = std::max(0, b.left - reach), ey0 = std::max(0, b.top - reach);
        const int ex1 = std::min(W, b.right + 1 + reach), ey1 = std::min(H, b.bottom + 1 + reach);
        const int ew = ex1 - ex0;
        DropMargin::Cells held;
        const auto margin = [&] {
            const int eh = ey1 - ey0;
            // Written on the threads, the area's cells by blocks of its pixels and the strokes by
            // bands of rows: a backdrop's box is the picture.
            DropMargin::Cells cells(std::size_t(ew) * std::size_t(eh));
            DropMargin::Cells codes(cells.size());
            Tavno::Tasks::parallelFor(0, memberCount, std::int64_t(kPixelsPerBlock), [&](std::int64_t from, std::int64_t to) {
                for (std::int64_t m = from; m < to; ++m) {
                    const std::uint32_t i = members.first[m];
                    cells[std::size_t(pixels[i].y - ey0) * std::size_t(ew) + std::size_t(pixels[i].x - ex0)] = 1;
                }
            });
            const RectT<int> read = RectT<int>(ex0, ey0, ex1, ey1) & rect;
            if (!read.isEmpty())
                Tavno::Tasks::parallelFor(read.top, read.bottom, kRowsPerBlock, [&](std::int64_t y0, std::int64_t y1) {
                    std::uint8_t* first = codes.data() + std::size_t(y0 - ey0) * std::size_t(ew);
                    Tavno::DataStorage::getData(strokes, RectT<int>(read.left, int(y0), read.right, int(y1)),
                                                first + std::size_t(read.left - ex0), unsigned(ew));
                    for (std::uint8_t* c = first; c != first + std::size_t(y1 - y0) * std::size_t(ew); ++c)
                        *c = *c == 1 || *c == 2 ? *c : 0;
                });
            held = DropMargin::held(ew, eh, cells, codes, reach);
        };
        if (areaMixed[std::size_t(r)]) {
            // The margin, the longer part, on this thread at once; the walk, whose box takes a
            // while to clear, to a thread the queue has left idle.
            Tavno::Tasks::parallelForEach(2, [&](std::int64_t part) { part == 0 ? margin() : walk(); });
            for (const std::uint32_t i : members)
                if (side[i] == 1 &&
                    held[std::size_t(pixels[i].y - ey0) * std::size_t(ew) + std::size_t(pixels[i].x - ex0)])
                    pixels[i].stroke = 1;
        } else {
            walk();
        }
        // The runs: neighbours of one region and side, neither under a drop stroke; a region's keep
        // strokes join their runs into one. A set's root is its least pixel whatever the order of
        // the joins, so a large area is joined by bands of whole rows on the threads, each band
        // within itself, and then the bands to each other: its first row to the row above, its
        // first keep pixel of each region to the area's.
        const auto join = [&](std::uint32_t i, std::uint32_t j) {
            const std::uint32_t x = findRoot(run.get(), i), z = findRoot(run.get(), j);
            if (x != z)
                run[std::max(x, z)] = std::min(x, z);
        };
        // Pixel i joined with the pixel of the box's cell c, if that one lies in the area, off the
        // drop strokes, in i's region and on its side.
        const auto joinAt = [&](std::uint32_t i, std::size_t c) {
            const std::uint32_t j = pixelAt(c);
            if (j != kNoPixel && pixels[j].stroke != 1 && pixels[j].region == pixels[i].region && side[j] == side[i])
                join(i, j);
        };
        const auto joinUp = [&](std::uint32_t i) {
            if (pixels[i].y > b.top)
                joinAt(i, cellInBox(i) - std::size_t(bw));
        };
        const std::int64_t bands = std::clamp<std::int64_t>(memberCount / kPixelsPerRunBand, 1, kMostRunBands);
        std::vector<std::int64_t> bandStart(std::size_t(bands) + 1, memberCount);
        bandStart[0] = 0;
        for (std::int64_t k = 1; k < bands; ++k) {
            // From the nominal start on to the first member of a new row.
            std::int64_t m = std::max(bandStart[std::size_t(k) - 1], memberCount * k / bands);
            while (m > 0 && m < memberCount && pixels[members.first[m]].y == pixels[members.first[m - 1]].y)
                ++m;
            bandStart[std::size_t(k)] = m;
        }
        std::vector<std::unordered_map<std::uint32_t, std::uint32_t>> bandKeeps(static_cast<std::size_t>(bands));
        Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
            const std::int64_t from = bandStart[std::size_t(k)], to = bandStart[std::size_t(k) + 1];
            if (from >= to)
                return;
            const int firstRow = pixels[members.first[from]].y;
            // The band's first keep pixel of each region.
            std::unordered_map<std::uint32_t, std::uint32_t>& keeps = bandKeeps[std::size_t(k)];
            for (std::int64_t m = from; m < to; ++m) {
                const std::uint32_t i = members.first[m];
                if (pixels[i].stroke == 1)
                    continue;
                if (pixels[i].stroke == 2) {
                    const auto seen = keeps.emplace(pixels[i].region, i);
                    if (!seen.second)
                        join(i, seen.first->second);
                }
                if (pixels[i].x > b.left)
                    joinAt(i, cellInBox(i) - 1);
                if (pixels[i].y != firstRow || k == 0)
                    joinUp(i);
            }
        });
        for (std::int64_t k = 1; k < bands; ++k) {
            const std::int64_t from = bandStart[std::size_t(k)], to = bandStart[std::size_t(k) + 1];
            for (std::int64_t m = from; m < to && pixels[members.first[m]].y == pixels[members.first[from]].y; ++m)
                if (pixels[members.first[m]].stroke != 1)
                    joinUp(members.first[m]);
        }
        for (const auto& keeps : bandKeeps)
            for (const auto& [region, i] : keeps) {
                std::uint32_t& first = firstKeep[region];
                if (first == kNoPixel)
                    first = i;
                else
                    join(i, first);
            }
    };
    Tavno::Tasks::parallelForEach(std::min<std::int64_t>(areas, Tavno::Tasks::threadCount()), [&](std::int64_t) {
        for (std::size_t k; (k = takeArea()) < areas;) {
            divide(byWork[k]);
            giveArea(k);
        }
    });
    // The pieces, numbered in the order of their first pixels: a region's drop-stroked pixels,
    // and each of its runs (a run's root is its first pixel). By fixed blocks of the pixels:
    // first every run's root and every region's first drop-stroked pixel, then the pieces'
    // first pixels counted, then numbered.
    std::unique_ptr<std::uint32_t[]> piece = unsetTable<std::uint32_t>(n);
    std::vector<std::uint32_t> firstDrop(mixed.size(), kNoPixel);
    const std::int64_t pieceBlocks = std::int64_t((n + kPixelsPerBlock - 1) / kPixelsPerBlock);
    Tavno::Tasks::parallelForEach(pieceBlocks, [&](std::int64_t k) {
        const std::size_t first = std::size_t(k) * kPixelsPerBlock, last = std::min(n, first + kPixelsPerBlock);
        for (std::size_t i = first; i < last; ++i) {
            if (pixels[i].stroke == 1) {
                std::uint32_t* least = &firstDrop[pixels[i].region];
                std::uint32_t seen = __atomic_load_n(least, __ATOMIC_RELAXED);
                while (i < seen && !__atomic_compare_exchange_n(least, &seen, std::uint32_t(i), true,
                                                                __ATOMIC_RELAXED, __ATOMIC_RELAXED)) {
                }
                continue;
            }
            // A parent lies before its pixel: one in this block has its root already, one
            // before it is followed (the sets no longer change).
            std::uint32_t root = run[i];
            if (root >= first)
                root = root == i ? root : piece[root];
            else
                while (run[root] != root)
                    root = run[root];
            piece[i] = root;
        }
    });
    const auto startsPiece = [&](std::size_t i) {
        return pixels[i].stroke == 1 ? firstDrop[pixels[i].region] == i : piece[i] == i;
    };
    std::vector<std::uint32_t> piecesBefore(std::size_t(pieceBlocks) + 1, 0);
    Tavno::Tasks::parallelForEach(pieceBlocks, [&](std::int64_t k) {
        const std::size_t first = std::size_t(k) * kPixelsPerBlock, last = std::min(n, first + kPixelsPerBlock);
        std::uint32_t count = 0;
        for (std::size_t i = first; i < last; ++i)
            count += startsPiece(i);
        piecesBefore[std::size_t(k) + 1] = count;
    });
    for (std::size_t k = 1; k < piecesBefore.size(); ++k)
        piecesBefore[k] += piecesBefore[k - 1];
    // A piece's number is kept at its first pixel, in the runs' table, whose roots are read no more.
    std::vector<std::uint32_t> regionOfPiece(piecesBefore.back());
    Tavno::Tasks::parallelForEach(pieceBlocks, [&](std::int64_t k) {
        const std::size_t first = std::size_t(k) * kPixelsPerBlock, last = std::min(n, first + kPixelsPerBlock);
        std::uint32_t id = piecesBefore[std::size_t(k)];
        for (std::size_t i = first; i < last; ++i)
            if (startsPiece(i)) {
                regionOfPiece[id] = pixels[i].region;
                run[i] = id++;
            }
    });
    Tavno::Tasks::parallelForEach(pieceBlocks, [&](std::int64_t k) {
        const std::size_t first = std::size_t(k) * kPixelsPerBlock, last = std::min(n, first + kPixelsPerBlock);
        for (std::size_t i = first; i < last; ++i)
            piece[i] = run[pixels[i].stroke == 1 ? firstDrop[pixels[i].region] : piece[i]];
    });
    std::vector<std::uint32_t> dropPiece(mixed.size(), kNoPixel);
    for (std::size_t r = 0; r < mixed.size(); ++r)
        if (firstDrop[r] != kNoPixel)
            dropPiece[r] = run[firstDrop[r]];
    // The first piece of a region keeps its node.
    std::vector<Node*> nodeOf(regionOfPiece.size(), nullptr);
    std::vector<std::uint8_t> regionTaken(mixed.size(), 0);
    for (std::size_t k = 0; k < regionOfPiece.size(); ++k) {
        const std::uint32_t r = regionOfPiece[k];
        if (!regionTaken[r]) {
            regionTaken[r] = 1;
            nodeOf[k] = mixed[r];
        } else {
            Node& n = regions.emplace_back();
            n.plateau = mixed[r]->plateau;
            nodeOf[k] = &n;
        }
        nodeOf[k]->strokePiece = 0;
    }
    for (std::size_t r = 0; r < mixed.size(); ++r)
        if (dropPiece[r] != kNoPixel)
            nodeOf[dropPiece[r]]->strokePiece = 1;
    for (Node* n : nodeOf)
        if (n) {
            n->pixelCount = 0;
            n->sumRed = n->sumGreen = n->sumBlue = 0;
        }
    for (Node* n : mixed)
        n->holeMark = 0;

    // The map, the sums and the boxes of the pieces, by blocks of the pixels: each block writes
    // its own pixels of the map and adds its runs of one piece to the piece's sums and box.
    std::vector<Box> pieceBoxes(nodeOf.size());
    const Tavno::DataStorage::DataChannel* channel[3] = {plane.channelReadOnly(Tavno::DataStorage::Red),
                                                          plane.channelReadOnly(Tavno::DataStorage::Green),
                                                          plane.channelReadOnly(Tavno::DataStorage::Blue)};
    constexpr std::size_t kPixelsPerSumBlock = 1u << 12;
    const std::size_t pixelBlocks = (pixels.size() + kPixelsPerSumBlock - 1) / kPixelsPerSumBlock;
    Tavno::Tasks::parallelForEach(std::int64_t(pixelBlocks), [&](std::int64_t k) {
        const std::size_t first = std::size_t(k) * kPixelsPerSumBlock;
        const std::size_t last = std::min(pixels.size(), first + kPixelsPerSumBlock);
        std::vector<std::uint8_t> colours[3];
        for (std::vector<std::uint8_t>& c : colours)
            c.resize(std::size_t(W));
        RunSums sums;
        std::size_t rowEnd = first;
        std::uint32_t runPiece = 0;
        int runLeft = 0, runRight = -1, runRow = -1;
        for (std::size_t i = first; i < last; ++i) {
            const Pixel& p = pixels[i];
            if (p.y != runRow || p.x != runRight + 1 || piece[i] != runPiece) {
                if (runRow >= 0)
                    widenShared(pieceBoxes[runPiece], runLeft, runRight, runRow);
                runPiece = piece[i];
                runLeft = p.x;
                runRow = p.y;
            }
            runRight = p.x;
            if (i == rowEnd) {
                // The block's pixels of this row, in the order of the scan: only their columns are read.
                while (rowEnd < last && pixels[rowEnd].y == p.y)
                    ++rowEnd;
                const int from = p.x, to = pixels[rowEnd - 1].x + 1;
                for (int c = 0; c < 3; ++c)
                    Tavno::DataStorage::getData(*channel[c], RectT<int>(from, p.y, to, p.y + 1),
                                                colours[c].data() + from, unsigned(to - from));
            }
            Node* n = nodeOf[piece[i]];
            regionMap(p.x, p.y) = n;
            sums.add(n, colours[0][std::size_t(p.x)], colours[1][std::size_t(p.x)], colours[2][std::size_t(p.x)]);
        }
        sums.flush();
        if (runRow >= 0)
            widenShared(pieceBoxes[runPiece], runLeft, runRight, runRow);
    });
    // A piece reaches far from its region's drop strokes where its box goes that far past
    // theirs: a band of stripes does, a sliver between the stroke and the object's outline,
    // which runs along the stroke, does not.
    for (std::size_t k = 0; k < nodeOf.size(); ++k)
        if (Node* n = nodeOf[k]) {
            setMeanColour(*n);
            const std::uint32_t stroked = dropPiece[regionOfPiece[k]];
            n->longPiece =
                !n->strokePiece && stroked != kNoPixel && farPast(pieceBoxes[stroked], pieceBoxes[k], longPiece);
        }
    // The new pieces were appended: the blocks grow without a walk over the whole list.
    if (known) {
        if (ownBlocks)
            *known = std::move(*ownBlocks);
        known->appended(regions);
    }
    // A backdrop's area makes tables of hundreds of megabytes: they go back on the release thread.
    Tavno::Tasks::releaseLater(std::move(pixels));
    for (std::unique_ptr<std::uint32_t[]>* table : {&memberList, &run, &piece})
        Tavno::Tasks::releaseLater(std::move(*table));
    Tavno::Tasks::releaseLater(std::move(side));
    return true;
}
