#include "engine/step1/RegionWalks.h"

#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// A cell: the pixel's walk key in the kKeyBits low bits, its label above them. Labels: 0 none,
// 1 on the current walk's path; a region's number with kNumbered set; in bands, before they are
// numbered, also the index + 2 of the cell whose region the pixel's is.
//
// The key orders pixels as the walks compare them: the flattened level (gradients up to 10
// count as 0) above 4 bits that hold the gradient itself on level 0 (0..10), so that
// key >> 4 is the level, and of two keys of one level the lower is the lower gradient (above
// level 0 the level is the gradient). The largest key, 390150 * 16, fits 23 bits; the frame's
// key is above every pixel's and is never taken.
constexpr unsigned kKeyBits = 24;
constexpr std::uint64_t kKeyMask = (std::uint64_t(1) << kKeyBits) - 1;
constexpr std::uint64_t kFrameKey = kKeyMask;
constexpr std::uint64_t kOnPath = std::uint64_t(1) << kKeyBits;
constexpr std::uint64_t kNumbered = std::uint64_t(1) << 39;

// Rows below the scanned one that the scan keeps coming into the cache.
constexpr int kRowsAhead = 6;

// The neighbour a walk moves to from `here`, or `here` when none qualifies, and in `cell` the
// chosen cell. Up and left move on equal levels; down and right only into a pixel that already
// belongs to a region. Of neighbours of the same level, the one of lower gradient wins, else
// the later direction: on a plateau the walk follows the gradient that the flattening hid
// instead of the scan order, which would make each row of a large plateau a region of its own.
// With the key of the best so far (at first the pixel's own with its low bits set, so that any
// neighbour of its level qualifies), a neighbour that may move on its level is taken when its
// key is not above the best's; one that may not, when its level is below.
// Pixels on the walk's path are never taken. Below or on the right the path label does it (it
// is neither a region nor unlabelled). Above or on the left it needs no test: levels never rise
// along a walk and fall at every step down or right (a step into a region ends the walk), and
// the walk has made such a step since it left a pixel that lies above or left of the current
// one, so that pixel's level is above the current pixel's.
inline std::size_t nextStep(const std::uint64_t* cells, std::size_t here, std::size_t P, std::uint64_t& cell)
{
    cell = cells[here];
    std::uint64_t best = (cell & kKeyMask) | 15;
    std::size_t choice = here;
    auto freely = [&](std::size_t o) {
        const std::uint64_t c = cells[o];
        const std::uint64_t k = c & kKeyMask;
        const bool take = k <= best;
        best = take ? k : best;
        choice = take ? o : choice;
        cell = take ? c : cell;
    };
    auto intoRegions = [&](std::size_t o) {
        const std::uint64_t c = cells[o];
        const std::uint64_t k = c & kKeyMask;
        const std::uint64_t label = c >> kKeyBits;
        const bool take = ((label >= 2) & (k <= best)) | ((label == 0) & (k < (best & ~std::uint64_t(15))));
        best = take ? k : best;
        choice = take ? o : choice;
        cell = take ? c : cell;
    };
    freely(here - P);
    freely(here - 1);
    intoRegions(here + P);
    intoRegions(here + 1);
    return choice;
}

std::uint64_t loadRelaxed(const std::uint64_t* p)
{
    return __atomic_load_n(p, __ATOMIC_RELAXED);
}

void storeRelaxed(std::uint64_t* p, std::uint64_t v)
{
    __atomic_store_n(p, v, __ATOMIC_RELAXED);
}

bool anyLabelled(const std::uint64_t* row, int width)
{
    for (int x = 1; x <= width; ++x)
        if (row[x] >> kKeyBits)
            return true;
    return false;
}

} // namespace

// A band's rows in its cells: the row above its own (band 0: the frame; else the band above's
// last row, each pixel labelled with a pointer to its own cell there), its own rows, `reach`
// rows of the bands below (their keys; its walks label them there), and a row of frame keys.
struct RegionWalks::Band {
    struct Below {
        int row;          // the walk's start, a row of the band
        std::size_t cell; // a pixel it labelled below that row (in the band's cells)
    };

    int top = 0;
    int own = 0;
    int reach = 0;
    bool reachEndsMap = true;   // the row after the reach rows is the map's bottom frame
    std::size_t base = 0;       // the cell of the band's first row
    std::int64_t reachShift = 0; // a reach row's cell + reachShift is the pixel's own cell
    std::vector<std::uint64_t> stops; // the cells where its walks founded regions, in scan order
    std::vector<std::size_t> stopsFrom; // [r]: the first stop of a walk from row r on (first rows)
    std::vector<Below> below;    // what the walks of the first rows labelled below their rows
    bool overflow = false;       // its walks reached its last reach row

    std::size_t rows() const { return std::size_t(own) + std::size_t(reach) + 2; }
};

// What a band's walk loop runs on.
struct RegionWalks::Span {
    std::uint64_t* cells = nullptr; // row 0: the row above the band
    std::size_t P = 0;
    int W = 0;
    int rows = 0;                   // rows of cells, the frame row last
    std::size_t reachBegin = 0;     // the first reach row's first cell
    std::size_t finalFrom = 0;      // joins copy the labels of own cells from here on, else point
    std::uint64_t base = 0;         // the index of cells[0] among all cells
    std::int64_t reachShift = 0;
    int noteRows = 0;               // walks starting in rows 1 ... noteRows note what they label below
};

namespace {

// The walks from every unlabelled pixel of rows r0 ... r1 - 1. A walk that reaches another
// region's pixel merges into it, one that stops founds its own. The walk's pixels carry the
// path label until it ends. One band alone numbers its regions as it founds them; bands name a
// region by the cell of its stop and join a region by pointing at the pixel they reached where
// that pixel's label may yet change (rows a repair may walk again), else by copying its label.
template <bool Banded, class Span, class Stops, class Below>
bool walkRows(const Span& s, int r0, int r1, std::uint64_t& numbered, Stops* stops, Below* below,
              std::vector<std::size_t>& path, Tavno::Tasks::ParallelProgress* steps)
{
    std::uint64_t* const cells = s.cells;
    const std::size_t P = s.P;
    const int W = s.W;
    auto found = [&](std::size_t z) -> std::uint64_t {
        if constexpr (Banded) {
            const std::uint64_t cell = s.base + z + std::uint64_t(z >= s.reachBegin ? s.reachShift : 0);
            stops->push_back(cell);
            return cell + 2;
        } else {
            (void)z;
            return kNumbered | numbered++;
        }
    };
    auto join = [&](std::size_t q, std::uint64_t label) -> std::uint64_t {
        if constexpr (Banded) {
            if (q >= P && q < s.finalFrom)
                return s.base + q + 2;
        } else {
            (void)q;
        }
        return label;
    };
    for (int y0 = r0; y0 < r1; ++y0) {
        const std::size_t rowStart = std::size_t(y0) * P + 1;
        const std::size_t nextRow = rowStart - 1 + P;
        const bool note = Banded && y0 <= s.noteRows;
        // Walks that go down find the next rows in the cache (a step down costs a miss
        // otherwise): the scan asks for them a little ahead of itself.
        const int ahead = std::min(s.rows - 2 - y0, kRowsAhead);
        for (int x0 = 0; x0 < W; ++x0) {
            std::size_t here = rowStart + std::size_t(x0);
            if ((x0 & 7) == 0)
                for (int k = 2; k <= ahead; ++k)
                    __builtin_prefetch(cells + here + std::size_t(k) * P + 16);
            if (cells[here] >> kKeyBits)
                continue;
            // Most walks end at their first pixel, in a neighbour's region or as a region of
            // their own, and need no path.
            std::uint64_t next;
            std::size_t to = nextStep(cells, here, P, next);
            std::uint64_t label = next >> kKeyBits;
            if (to == here)
                label = found(here);
            else if (label)
                label = join(to, label);
            if (label) {
                cells[here] |= label << kKeyBits;
                continue;
            }
            path.clear();
            for (;;) {
                cells[here] |= kOnPath;
                path.push_back(here);
                here = to;
                to = nextStep(cells, here, P, next);
                if (to == here) {
                    label = found(here);
                    break;
                }
                label = next >> kKeyBits;
                if (label) {
                    label = join(to, label);
                    break;
                }
            }
            // The last pixel is not on the path yet.
            cells[here] = (cells[here] & kKeyMask) | (label << kKeyBits);
            const std::uint64_t bits = label << kKeyBits;
            for (std::size_t cell : path)
                cells[cell] = (cells[cell] & kKeyMask) | bits;
            if (note) {
                if (here >= nextRow)
                    below->push_back({y0, here});
                for (std::size_t cell : path)
                    if (cell >= nextRow)
                        below->push_back({y0, cell});
            }
        }
        if (steps) {
            steps->step();
            if (steps->cancelled())
                return false;
        }
    }
    return true;
}

} // namespace

RegionWalks::Bands RegionWalks::bandsFor(int width, int height, int threads)
{
    Bands b;
    if (threads <= 1 || width <= 0 || height <= 0)
        return b;
    b.reach = 32;
    b.window = 24;
    b.depth = 16;
    const int least = std::max({64, b.window + b.depth + 1, b.reach + 1});
    const int count = std::min(threads * 2, height / least);
    if (count < 2)
        return Bands();
    b.rows = height / count;
    return b;
}

RegionWalks::RegionWalks(int width, int height, const Bands& bands)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(std::size_t(std::max(width, 0)) + 2),
      layout_(bands)
{
    const int H = height_;
    // Every band needs rows enough for its repair's rows and the reach of the band above.
    const bool banded = bands.rows > 0 && bands.reach > 0 && bands.window > 0 && bands.depth > 0 &&
                        bands.rows >= bands.window + bands.depth && bands.rows >= bands.reach && H >= 2 * bands.rows;
    if (!banded)
        layout_ = Bands();
    const int count = banded ? H / bands.rows : 1;
    bands_.resize(std::size_t(count));
    std::size_t base = 0;
    for (int k = 0; k < count; ++k) {
        Band& b = bands_[std::size_t(k)];
        b.top = banded ? k * bands.rows : 0;
        b.own = k + 1 < count ? bands.rows : H - b.top;
        b.reach = k + 1 < count ? std::min(bands.reach, H - b.top - b.own) : 0;
        b.reachEndsMap = b.top + b.own + b.reach == H;
        b.base = base;
        base += b.rows() * stride_;
    }
    for (int k = 0; k + 1 < count; ++k) {
        Band& b = bands_[std::size_t(k)];
        b.reachShift = std::int64_t(bands_[std::size_t(k) + 1].base) - std::int64_t(b.base) -
                       std::int64_t(b.own) * std::int64_t(stride_);
    }
    cells_.resize(base);
    // Small pages: the gradient writes every cell fresh, and faulting in the 192 MB of a 24 MP
    // image in large pages, each cleared whole at its first touch, took more than half of the
    // gradient's time, on one thread or sixteen; the walks, which keep to a few rows at a time,
    // barely notice the extra address misses.
    Tavno::adviseSmallPages(cells_.data(), cells_.size() * sizeof(std::uint64_t));
    rows_.resize(std::size_t(H) + 2);
    rows_[0] = cells_.data();
    for (const Band& b : bands_)
        for (int r = 1; r <= b.own; ++r)
            rows_[std::size_t(b.top + r)] = cells_.data() + b.base + std::size_t(r) * stride_;
    const Band& last = bands_.back();
    rows_[std::size_t(H) + 1] = cells_.data() + last.base + std::size_t(last.own + 1) * stride_;
}

RegionWalks::~RegionWalks() = default;

std::uint64_t RegionWalks::key(int g)
{
    return g <= 10 ? std::uint64_t(g) : std::uint64_t(g) << 4;
}

void RegionWalks::regionsOfRow(int y, std::int64_t* out, std::uint8_t* flat)
{
    const std::uint64_t* c = row(y) + 1;
    std::uint64_t* const cells = cells_.data();
    for (int x = 0; x < width_; ++x) {
        const std::uint64_t cell = loadRelaxed(c + x);
        if (flat)
            flat[x] = std::uint8_t((cell & kKeyMask) < 16); // level 0: keys below 16
        const std::uint64_t label = cell >> kKeyBits;
        if (label & kNumbered) {
            out[x] = std::int64_t(label & (kNumbered - 1));
            continue;
        }
        if (label < 2 || !numbered_) {
            out[x] = -1;
            continue;
        }
        // The pointers lead to a numbered cell; every cell on the way takes its number, so
        // that the pixels pointing at them follow one step. Writers of one cell all write the
        // same word.
        std::uint64_t to = label - 2;
        std::uint64_t found;
        for (;;) {
            found = loadRelaxed(cells + to) >> kKeyBits;
            if (found & kNumbered)
                break;
            to = found - 2;
        }
        out[x] = std::int64_t(found & (kNumbered - 1));
        for (to = label - 2;;) {
            const std::uint64_t w = loadRelaxed(cells + to);
            if ((w >> kKeyBits) & kNumbered)
                break;
            storeRelaxed(cells + to, (w & kKeyMask) | (found << kKeyBits));
            to = (w >> kKeyBits) - 2;
        }
    }
}

void RegionWalks::prepare()
{
    const std::size_t P = stride_;
    const int W = width_;
    Tavno::Tasks::parallelForEach(std::int64_t(bands_.size()), [&](std::int64_t k) {
        const Band& b = bands_[std::size_t(k)];
        std::uint64_t* c = cells_.data() + b.base;
        for (int r = 1; r <= b.own; ++r) {
            c[std::size_t(r) * P] = kFrameKey;
            c[std::size_t(r) * P + P - 1] = kFrameKey;
        }
    });
    Tavno::Tasks::parallelForEach(std::int64_t(bands_.size()), [&](std::int64_t k) {
        const Band& b = bands_[std::size_t(k)];
        std::uint64_t* c = cells_.data() + b.base;
        std::fill_n(c, P, kFrameKey);
        if (k > 0) {
            const std::uint64_t* above = row(b.top - 1);
            const std::uint64_t at = std::uint64_t(above - cells_.data());
            for (int x = 1; x <= W; ++x)
                c[x] = (above[x] & kKeyMask) | ((at + std::uint64_t(x) + 2) << kKeyBits);
        }
        for (int t = 0; t < b.reach; ++t) {
            const std::uint64_t* from = row(b.top + b.own + t);
            std::uint64_t* to = c + std::size_t(1 + b.own + t) * P;
            for (std::size_t i = 0; i < P; ++i)
                to[i] = from[i] & kKeyMask;
        }
        std::fill_n(c + std::size_t(1 + b.own + b.reach) * P, P, kFrameKey);
    });
}

RegionWalks::Span RegionWalks::spanOf(const Band& b) const
{
    Span s;
    s.cells = const_cast<std::uint64_t*>(cells_.data()) + b.base;
    s.P = stride_;
    s.W = width_;
    s.rows = int(b.rows());
    s.reachBegin = std::size_t(1 + b.own) * stride_;
    s.base = b.base;
    s.reachShift = b.reachShift;
    return s;
}

bool RegionWalks::runOne(Tavno::Tasks::ParallelProgress& steps)
{
    const Span s = spanOf(bands_.front());
    std::vector<std::size_t> path;
    std::uint64_t numbered = 0;
    const bool done = walkRows<false>(s, 1, 1 + height_, numbered, static_cast<std::vector<std::uint64_t>*>(nullptr),
                                      static_cast<std::vector<Band::Below>*>(nullptr), path, &steps);
    regions_ = numbered;
    return done;
}

bool RegionWalks::walkBand(std::size_t k, Tavno::Tasks::ParallelProgress& steps)
{
    Band& b = bands_[k];
    Span s = spanOf(b);
    // The first band's walks are those of one scan: nothing of them is walked again.
    if (k > 0) {
        s.finalFrom = std::size_t(1 + layout_.window + layout_.depth) * stride_;
        s.noteRows = layout_.window;
    }
    std::vector<std::size_t> path;
    std::uint64_t numbered = 0;
    // Where the stops of each of the first rows begin, for a repair that keeps the later ones.
    const int first = k > 0 ? std::min(layout_.window + 1, b.own) : 0;
    b.stopsFrom.assign(std::size_t(first) + 1, 0);
    for (int r = 1; r <= first; ++r) {
        b.stopsFrom[std::size_t(r)] = b.stops.size();
        if (!walkRows<true>(s, r, r + 1, numbered, &b.stops, &b.below, path, &steps))
            return false;
    }
    if (!walkRows<true>(s, first + 1, 1 + b.own, numbered, &b.stops, &b.below, path, &steps))
        return false;
    b.overflow = !b.reachEndsMap && b.reach > 0 &&
                 anyLabelled(s.cells + std::size_t(b.own + b.reach) * stride_, width_);
    return true;
}

// The pixels of band k's first rows that the band above labelled: (cell in band k, label)
// pairs.
std::vector<std::uint64_t> RegionWalks::reachedFromAbove(std::size_t k) const
{
    const Band& up = bands_[k - 1];
    const std::size_t P = stride_;
    std::vector<std::uint64_t> out;
    const std::uint64_t* reached = cells_.data() + up.base + std::size_t(1 + up.own) * P;
    for (int t = 0; t < up.reach; ++t)
        for (int x = 1; x <= width_; ++x) {
            const std::uint64_t c = reached[std::size_t(t) * P + std::size_t(x)];
            if (c >> kKeyBits) {
                out.push_back(std::size_t(1 + t) * P + std::size_t(x));
                out.push_back(c >> kKeyBits);
            }
        }
    return out;
}

// Band k's first rows walked again with the pixels the band above labelled there, in cells of
// their own, until the pixels labelled below the scan are those of the band's first walks;
// those walks then stand for the rest of the band. Whole: they never were within the window.
RegionWalks::Repair RegionWalks::rewalkFirstRows(std::size_t k, std::vector<std::uint64_t>& again,
                                                 std::vector<std::uint8_t>& marks)
{
    const std::vector<std::uint64_t> fromAbove = reachedFromAbove(k);
    if (fromAbove.empty())
        return Repair::None;
    Band& b = bands_[k];
    const std::size_t P = stride_;
    const int W = width_;
    const int R = layout_.window;
    const int rows = R + layout_.depth + 2; // the row above, R + depth rows, a frame row
    const std::size_t inside = std::size_t(rows - 1) * P;
    // Pixels labelled from above beyond these rows stay labelled below the scan, which the
    // band's first walks cannot match.
    for (std::size_t i = 0; i < fromAbove.size(); i += 2)
        if (fromAbove[i] >= inside)
            return Repair::Whole;
    std::uint64_t* const cells = cells_.data() + b.base;
    again.resize(std::size_t(rows) * P);
    std::copy_n(cells, P, again.begin());
    for (std::size_t i = P; i < inside; ++i)
        again[i] = cells[i] & kKeyMask;
    std::fill_n(again.begin() + std::ptrdiff_t(inside), P, kFrameKey);
    for (std::size_t i = 0; i < fromAbove.size(); i += 2)
        again[fromAbove[i]] |= fromAbove[i + 1] << kKeyBits;

    // The pixels labelled below the scan: bit 1 now, bit 2 in the first walks; `differ` counts
    // those with one bit, `beyond` those of the first walks out of these rows.
    marks.assign(inside, 0);
    std::int64_t differ = 0;
    std::size_t beyond = 0;
    auto mark = [&](std::size_t c, std::uint8_t bit) {
        const std::uint8_t m = marks[c];
        const std::uint8_t n = std::uint8_t(m | bit);
        marks[c] = n;
        differ += std::int64_t(n == 1 || n == 2) - std::int64_t(m == 1 || m == 2);
    };
    for (std::size_t i = 0; i < fromAbove.size(); i += 2)
        mark(fromAbove[i], 1);

    Span s;
    s.cells = again.data();
    s.P = P;
    s.W = W;
    s.rows = rows;
    s.reachBegin = std::numeric_limits<std::size_t>::max();
    s.base = b.base;
    s.noteRows = R;
    std::vector<std::uint64_t> stops;
    std::vector<Band::Below> below;
    std::vector<std::size_t> path;
    std::uint64_t numbered = 0;
    std::size_t first = 0;
    for (int r = 1; r <= R; ++r) {
        const std::size_t noted = below.size();
        walkRows<true>(s, r, r + 1, numbered, &stops, &below, path, nullptr);
        // A walk that came to the last row may have been held back by the frame below it.
        if (anyLabelled(again.data() + inside - P, W))
            return Repair::Whole;
        for (std::size_t i = noted; i < below.size(); ++i)
            mark(below[i].cell, 1);
        for (; first < b.below.size() && b.below[first].row == r; ++first) {
            if (b.below[first].cell < inside)
                mark(b.below[first].cell, 2);
            else
                ++beyond;
        }
        // Row r leaves the comparison.
        for (std::size_t c = std::size_t(r) * P; c < std::size_t(r + 1) * P; ++c) {
            differ -= std::int64_t(marks[c] == 1 || marks[c] == 2);
            marks[c] = 0;
        }
        if (differ != 0 || beyond != 0)
            continue;
        // From row r + 1 on every walk takes the steps it took in the first walks.
        const std::size_t from = std::size_t(r + 1) * P;
        std::copy(again.begin() + std::ptrdiff_t(P), again.begin() + std::ptrdiff_t(from), cells + P);
        for (std::size_t c = from; c < inside; ++c)
            if (marks[c] & 1)
                cells[c] = again[c];
        stops.insert(stops.end(), b.stops.begin() + std::ptrdiff_t(b.stopsFrom[std::size_t(r) + 1]), b.stops.end());
        b.stops.swap(stops);
        return Repair::Done;
    }
    return Repair::Whole;
}

// Band k walked again in its own cells, after the band above is final. False: its walks went
// below its reach rows.
bool RegionWalks::rewalkWhole(std::size_t k)
{
    const std::vector<std::uint64_t> fromAbove = reachedFromAbove(k);
    Band& b = bands_[k];
    const std::size_t P = stride_;
    std::uint64_t* const cells = cells_.data() + b.base;
    for (std::size_t i = P, end = std::size_t(1 + b.own + b.reach) * P; i < end; ++i)
        cells[i] &= kKeyMask;
    for (std::size_t i = 0; i < fromAbove.size(); i += 2)
        cells[fromAbove[i]] |= fromAbove[i + 1] << kKeyBits;
    const Span s = spanOf(b);
    std::vector<std::uint64_t> stops;
    std::vector<std::size_t> path;
    std::uint64_t numbered = 0;
    walkRows<true>(s, 1, 1 + b.own, numbered, &stops, static_cast<std::vector<Band::Below>*>(nullptr), path, nullptr);
    b.stops.swap(stops);
    return b.reachEndsMap || b.reach == 0 || !anyLabelled(cells + std::size_t(b.own + b.reach) * P, width_);
}

void RegionWalks::number()
{
    std::vector<std::uint64_t> first(bands_.size() + 1, 0);
    for (std::size_t k = 0; k < bands_.size(); ++k)
        first[k + 1] = first[k] + bands_[k].stops.size();
    regions_ = first.back();
    std::uint64_t* const cells = cells_.data();
    Tavno::Tasks::parallelForEach(std::int64_t(bands_.size()), [&](std::int64_t k) {
        std::uint64_t n = first[std::size_t(k)];
        for (const std::uint64_t t : bands_[std::size_t(k)].stops) {
            std::uint64_t& c = cells[t];
            c = (c & kKeyMask) | ((kNumbered | n++) << kKeyBits);
        }
    });
    numbered_ = true;
    for (Band& b : bands_) {
        std::vector<std::uint64_t>().swap(b.stops);
        std::vector<std::size_t>().swap(b.stopsFrom);
        std::vector<Band::Below>().swap(b.below);
    }
}

bool RegionWalks::oneScanInstead(Tavno::Tasks::ParallelProgress& steps)
{
    repairs_.oneScan = true;
    RegionWalks one(width_, height_, Bands());
    Tavno::Tasks::parallelFor(0, height_, 64, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t y = b; y < e; ++y) {
            const std::uint64_t* from = row(int(y));
            std::uint64_t* to = one.row(int(y));
            for (int x = 1; x <= width_; ++x)
                to[x] = from[x] & kKeyMask;
        }
    });
    one.prepare();
    // Its rows were counted by the bands already.
    const Span s = one.spanOf(one.bands_.front());
    std::vector<std::size_t> path;
    std::uint64_t numbered = 0;
    bool done = true;
    for (int r = 1; r <= height_ && done; ++r) {
        walkRows<false>(s, r, r + 1, numbered, static_cast<std::vector<std::uint64_t>*>(nullptr),
                        static_cast<std::vector<Band::Below>*>(nullptr), path, nullptr);
        done = !steps.cancelled();
    }
    cells_.swap(one.cells_);
    rows_.swap(one.rows_);
    bands_.swap(one.bands_);
    layout_ = one.layout_;
    regions_ = numbered;
    return done;
}

bool RegionWalks::run(Tavno::Tasks::ParallelProgress& steps)
{
    regions_ = 0;
    numbered_ = false;
    repairs_ = Repairs();
    if (bands_.size() == 1)
        return runOne(steps);
    std::atomic<bool> stopped{false};
    Tavno::Tasks::parallelForEach(std::int64_t(bands_.size()), [&](std::int64_t k) {
        if (!stopped.load(std::memory_order_relaxed) && !walkBand(std::size_t(k), steps))
            stopped.store(true, std::memory_order_relaxed);
    });
    if (stopped.load() || steps.cancelled())
        return false;
    for (const Band& b : bands_)
        if (b.overflow)
            return oneScanInstead(steps);
    // Each band's first rows again, in a few groups of bands side by side, each group with
    // cells of its own for them. A band's reach rows change only when the band is walked whole;
    // that is done in order from the top, and a band whose pixels from above changed is walked
    // whole too.
    std::vector<Repair> repairs(bands_.size(), Repair::None);
    const std::int64_t groups = std::min<std::int64_t>(8, std::int64_t(bands_.size()) - 1);
    Tavno::Tasks::parallelForEach(groups, [&](std::int64_t g) {
        std::vector<std::uint64_t> again;
        std::vector<std::uint8_t> marks;
        const std::size_t n = bands_.size() - 1;
        for (std::size_t k = n * std::size_t(g) / std::size_t(groups); k < n * std::size_t(g + 1) / std::size_t(groups); ++k)
            repairs[k + 1] = rewalkFirstRows(k + 1, again, marks);
    });
    bool changed = false;
    std::vector<std::uint64_t> reachBefore;
    for (std::size_t k = 1; k < bands_.size(); ++k) {
        if (!changed && repairs[k] != Repair::Whole) {
            ++(repairs[k] == Repair::None ? repairs_.untouched : repairs_.firstRows);
            continue;
        }
        ++repairs_.whole;
        const Band& b = bands_[k];
        const std::uint64_t* reach = cells_.data() + b.base + std::size_t(1 + b.own) * stride_;
        reachBefore.assign(reach, reach + std::size_t(b.reach) * stride_);
        if (!rewalkWhole(k))
            return oneScanInstead(steps);
        changed = !std::equal(reachBefore.begin(), reachBefore.end(), reach);
    }
    number();
    return true;
}
