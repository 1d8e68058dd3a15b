#include "engine/step1/OrientationEvidence.h"

#include "engine/step1/DirectionModels.h"

#include "core/datachannel/DataChannel.h"
#include "core/matrix/ZeroedAllocator.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ReleaseLater.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/RegionEvidence.h"
#include "engine/step1/RegionSplits.h"
#include "engine/step1/SegmentGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <mutex>
#include <optional>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::Detail::RectT;

namespace {

using Node = MattecoreStep1::SegmentNode;
constexpr int kBand = 64;
// Rows of a piece of the tensor's work: the most, and the pieces wanted at least, so that a
// small picture still gives every thread a few.
constexpr int kTensorRows = 512;
constexpr std::int64_t kLeastPieces = 64;
constexpr int R = OrientationEvidence::kRadius;
// Directions are summed as whole numbers of 1 / kFixed, so the sums do not depend on the order.
constexpr double kFixed = 4096.0;

// A run of columns [begin, end).
struct Span {
    int begin, end;
};

// The brightness structure tensor of a band of rows, each window's sums exact in integers: the
// same for a pixel whichever band or thread computes it, whichever columns are asked for, and
// mirrored exactly with the picture.
class TensorBand {
public:
    TensorBand(const PixelPlane& plane, int width, int height)
        : plane_(plane), width_(width), height_(height), step_(OrientationEvidence::scaleOf(width, height)),
          r_(R * step_)
    {
    }

    // The caller's stroke codes of a piece, kept with the buffers.
    std::vector<std::uint8_t> marks;

    // Columns a piece's buffers hold, beside their windows': a few hundred kilobytes, which stay
    // in the core's cache where a wide picture's whole rows would not.
    static constexpr int kPiece = 512;

    // visit(x, y, a, b) for every pixel of rows [y0, y1) and columns [begin, end) whose window
    // holds a direction: (a, b) the doubled angle times the coherence, within the unit disc.
    // Only the columns the windows reach are read. With `only` (a code per pixel of the piece,
    // `stride` apart from row to row), the pixels whose code is 0 are left out.
    template <class Visit>
    void piece(int y0, int y1, int begin, int end, Visit& visit, const std::uint8_t* only, std::size_t stride)
    {
        const int w = width_;
        const int reach = r_, d = step_;
        const int top = std::max(0, y0 - reach - d), bottom = std::min(height_, y1 + reach + d);
        const int gl = std::max(0, begin - reach), gr = std::min(w, end + reach);
        const int bl = std::max(0, gl - d), br = std::min(w, gr + d);
        const std::size_t bw = std::size_t(br - bl), rows = std::size_t(bottom - top);
        channel_.resize(bw * rows);
        brightness_.resize(bw * rows);
        bool first = true;
        for (int id : {Tavno::DataStorage::Red, Tavno::DataStorage::Green, Tavno::DataStorage::Blue}) {
            Tavno::DataStorage::getData(*plane_.channelReadOnly(id), RectT<int>{bl, top, br, bottom}, channel_.data(),
                                        unsigned(bw));
            if (first)
                std::copy(channel_.begin(), channel_.end(), brightness_.begin());
            else
                for (std::size_t i = 0; i < channel_.size(); ++i)
                    brightness_[i] += channel_[i];
            first = false;
        }
        auto L = [&](int x, int y) { return brightness_[std::size_t(y - top) * bw + std::size_t(x - bl)]; };

        // Window sums along each row of gradients, then down the columns. A row's sums are
        // made as it enters the window and kept in a ring of the window's rows until it leaves:
        // a tall band then computes each row once, in buffers that stay in the core's cache.
        const int gTop = std::max(0, y0 - reach);
        const std::size_t pw = std::size_t(end - begin);
        const std::size_t ring = std::size_t(2 * reach + 1);
        sums_.resize(pw * 3 * ring); // a slot is written before it is read
        prefix_.resize(std::size_t(gr - gl + 1) * 3);
        prefix_[0] = prefix_[1] = prefix_[2] = 0;
        auto slot = [&](int y) { return &sums_[std::size_t(y - gTop) % ring * pw * 3]; };
        auto rowSums = [&](int y) {
            const int up = std::max(0, y - d), down = std::min(height_ - 1, y + d);
            // The prefix starts at the piece's first gradient: its windows' differences are the same.
            for (int x = gl; x < gr; ++x) {
                const std::int64_t gx = L(std::min(w - 1, x + d), y) - L(std::max(0, x - d), y);
                const std::int64_t gy = L(x, down) - L(x, up);
                std::int64_t* p = &prefix_[std::size_t(x - gl + 1) * 3];
                p[0] = p[-3] + gx * gx;
                p[1] = p[-2] + gy * gy;
                p[2] = p[-1] + gx * gy;
            }
            std::int32_t* row = slot(y);
            for (int x = begin; x < end; ++x) {
                const std::size_t l = std::size_t(std::max(0, x - reach) - gl);
                const std::size_t r = std::size_t(std::min(w, x + reach + 1) - gl);
                for (std::size_t k = 0; k < 3; ++k)
                    row[std::size_t(x - begin) * 3 + k] = std::int32_t(prefix_[r * 3 + k] - prefix_[l * 3 + k]);
            }
            return row;
        };
        column_.assign(pw * 3, 0);
        auto addRow = [&](const std::int32_t* row, int sign) {
            for (std::size_t i = 0; i < column_.size(); ++i)
                column_[i] += sign * row[i];
        };
        for (int y = gTop; y < std::min(height_, y0 + reach); ++y)
            addRow(rowSums(y), 1);
        for (int y = y0; y < y1; ++y) {
            // The leaving row's slot is the entering row's: it goes first.
            if (y > y0 && y - reach - 1 >= 0)
                addRow(slot(y - reach - 1), -1);
            if (y + reach < height_)
                addRow(rowSums(y + reach), 1);
            const int windowRows = std::min(height_, y + reach + 1) - std::max(0, y - reach);
            const std::uint8_t* onlyRow = only ? only + std::size_t(y - y0) * stride : nullptr;
            for (int x = begin; x < end; ++x) {
                if (onlyRow && !onlyRow[x - begin])
                    continue;
                const std::int64_t* j = &column_[std::size_t(x - begin) * 3];
                const std::int64_t energy = j[0] + j[1];
                const int windowColumns = std::min(w, x + reach + 1) - std::max(0, x - reach);
                if (double(energy) < OrientationEvidence::kLeastEnergy * double(windowRows * windowColumns) ||
                    energy <= 0)
                    continue;
                const float a = float(double(j[0] - j[1]) / double(energy));
                const float b = float(double(2 * j[2]) / double(energy));
                visit(x, y, a, b);
            }
        }
    }

    const PixelPlane& plane_;
    int width_;
    int height_;
    int step_; // pixels a brightness step spans either way
    int r_;    // the window's reach either way
    // A piece's rows, its columns and their windows'.
    std::vector<std::uint8_t> channel_;
    std::vector<std::int32_t> brightness_;
    // The window's rows' window sums: at most (2 kRadius kMostScale + 1) 1530^2, within 32 bits.
    std::vector<std::int32_t> sums_;
    std::vector<std::int64_t> prefix_;
    std::vector<std::int64_t> column_;
};

// The bands' buffers, kept for the next band a thread takes: a band's buffers are megabytes on a
// wide picture, and fresh ones each band would be paged in anew.
class TensorPool {
public:
    TensorPool(const PixelPlane& plane, int width, int height) : plane_(plane), width_(width), height_(height) {}
    std::unique_ptr<TensorBand> take()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<TensorBand> t = std::move(free_.back());
                free_.pop_back();
                return t;
            }
        }
        return std::make_unique<TensorBand>(plane_, width_, height_);
    }
    void give(std::unique_ptr<TensorBand> t)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(t));
    }

private:
    const PixelPlane& plane_;
    int width_;
    int height_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<TensorBand>> free_;
};

// A band's evidence added to the regions a run of one region at a time: a region spanning every
// band (a stripe's) took each pixel's add from every thread on its one line of memory.
class EvidenceRuns {
public:
    void add(Node* n, std::int64_t amount)
    {
        if (n != node_) {
            flush();
            node_ = n;
        }
        run_ += amount;
    }
    void flush()
    {
        if (node_ && run_ != 0)
            __atomic_fetch_add(&node_->evidence, run_, __ATOMIC_RELAXED);
        run_ = 0;
    }

private:
    Node* node_ = nullptr;
    std::int64_t run_ = 0;
};

// Runs work(tensor, y0, y1, begin, end) for every piece of the picture, on all threads, each
// with buffers of the pool: bands of up to kTensorRows rows by TensorBand::kPiece columns. Tall
// bands compute few rows twice (each band also computes the window's rows above and below it);
// on a small picture the bands are lower, down to kBand rows, to make kLeastPieces pieces.
template <class Work>
void forEachPiece(TensorPool& pool, int width, int height, Work&& work)
{
    const std::int64_t columns = (width + TensorBand::kPiece - 1) / TensorBand::kPiece;
    const int rows = int(std::clamp<std::int64_t>(std::int64_t(height) * columns / kLeastPieces, kBand, kTensorRows));
    const std::int64_t bands = (height + rows - 1) / rows;
    Tavno::Tasks::parallelFor(0, bands * columns, 1, [&](std::int64_t first, std::int64_t last) {
        std::unique_ptr<TensorBand> taken = pool.take();
        for (std::int64_t k = first; k < last; ++k) {
            const int y0 = int(k / columns) * rows, x0 = int(k % columns) * TensorBand::kPiece;
            work(*taken, y0, std::min(height, y0 + rows), x0, std::min(width, x0 + TensorBand::kPiece));
        }
        pool.give(std::move(taken));
    });
}

struct StrokeDirections {
    std::int64_t strokes[2] = {0, 0}; // stroked pixels, drop and keep
    std::int64_t count[2] = {0, 0};   // of them with a direction
    std::int64_t sumA[2] = {0, 0};
    std::int64_t sumB[2] = {0, 0};
    std::int64_t sumSquares[2] = {0, 0};

    StrokeDirections& operator+=(const StrokeDirections& o)
    {
        for (int k = 0; k < 2; ++k) {
            strokes[k] += o.strokes[k];
            count[k] += o.count[k];
            sumA[k] += o.sumA[k];
            sumB[k] += o.sumB[k];
            sumSquares[k] += o.sumSquares[k];
        }
        return *this;
    }
};

using Model = DirectionModels::Model;

constexpr std::int64_t kLeastDirections = 64;
// The longest a pixel's direction in whole numbers of 1 / kFixed can be: the unit disc, with the
// float's and the rounding's error.
constexpr double kLongestStep = kFixed + 2.0;

// Whether the strokes seen so far settle it that the direction says nothing, whatever the strokes
// not seen yet hold (total: both sides' stroked pixels): a side of which too few can still hold
// a direction, or whose mean cannot reach the coherence even if every one left held the same.
bool settledApartNot(const StrokeDirections& seen, const std::int64_t total[2])
{
    for (int k = 0; k < 2; ++k) {
        const std::int64_t rest = total[k] - seen.strokes[k];
        const std::int64_t most = seen.count[k] + rest;
        if (most < kLeastDirections || 2 * most < total[k])
            return true;
        // The mean's length grows with every direction of full length the rest may add, so the
        // longest it can reach is with all of them.
        const double longest = (std::hypot(double(seen.sumA[k]), double(seen.sumB[k])) + double(rest) * kLongestStep) /
                               (double(most) * kFixed);
        if (longest < OrientationEvidence::kLeastCoherence * (1.0 - 1e-6))
            return true;
    }
    return false;
}

// A piece of a band's stroked pixels: rows [top, bottom) from its first stroke to its last,
// columns [begin, end) within a window of a stroke.
struct StrokePiece {
    int top, bottom, begin, end;
};

// The stroked pixels' directions of a piece.
StrokeDirections pieceDirections(TensorBand& tensor, const DataChannel& strokes, const StrokePiece& p)
{
    StrokeDirections s;
    const std::size_t pw = std::size_t(p.end - p.begin);
    std::vector<std::uint8_t>& marks = tensor.marks;
    marks.assign(pw * std::size_t(p.bottom - p.top), 0);
    Tavno::DataStorage::getData(strokes, RectT<int>{p.begin, p.top, p.end, p.bottom}, marks.data(), unsigned(pw));
    for (std::uint8_t& m : marks)
        if (m == 1 || m == 2)
            ++s.strokes[m - 1];
        else
            m = 0;
    auto add = [&](int x, int y, float a, float b) {
        const std::uint8_t m = marks[std::size_t(y - p.top) * pw + std::size_t(x - p.begin)];
        const std::int64_t qa = std::llround(double(a) * kFixed), qb = std::llround(double(b) * kFixed);
        ++s.count[m - 1];
        s.sumA[m - 1] += qa;
        s.sumB[m - 1] += qb;
        s.sumSquares[m - 1] += qa * qa + qb * qb;
    };
    tensor.piece(p.top, p.bottom, p.begin, p.end, add, marks.data(), pw);
    return s;
}

// Both sides' models when they tell the sides apart (false: the direction says nothing here).
// The bands are taken in an order spread over the picture, so that those seen early settle a
// picture whose strokes hold no direction before the rest are looked at.
bool strokeModels(const PixelPlane& plane, const DataChannel& strokes, int width, int height, Model models[2])
{
    const int scale = OrientationEvidence::scaleOf(width, height);
    if (width < 2 || height < 2)
        return false;
    for (int id : {Tavno::DataStorage::Red, Tavno::DataStorage::Green, Tavno::DataStorage::Blue})
        if (!plane.channelReadOnly(id) || plane.channelType(id) != Tavno::DataStorage::CT_UInt8)
            return false;
    const std::int64_t bands = (height + kBand - 1) / kBand;
    std::vector<std::int64_t> perBand(std::size_t(bands) * 2, 0);
    // Each band's pieces: its stroked rows, by runs of stroked columns nearer than two windows
    // (which share their windows' columns), cut into the tensor's pieces of columns. Pieces
    // rather than bands go to the threads: a band across a long stroke is many pieces' work.
    std::vector<std::vector<StrokePiece>> piecesOf(static_cast<std::size_t>(bands));
    Tavno::Tasks::parallelFor(0, bands, 1, [&](std::int64_t firstBand, std::int64_t lastBand) {
        // A few rows at a time: a band of a wide picture's codes would be a fresh allocation.
        constexpr int kRows = 8;
        std::vector<std::uint8_t> marks;
        std::vector<std::uint8_t> used(static_cast<std::size_t>(width));
        for (std::int64_t band = firstBand; band < lastBand; ++band) {
            const int y0 = int(band) * kBand, y1 = std::min(height, y0 + kBand);
            std::int64_t count[2] = {0, 0};
            std::fill(used.begin(), used.end(), 0);
            int first = y1, last = y0;
            for (int y = y0; y < y1; y += kRows) {
                const int end = std::min(y1, y + kRows);
                marks.assign(std::size_t(width) * std::size_t(end - y), 0);
                Tavno::DataStorage::getData(strokes, RectT<int>{0, y, width, end}, marks.data(), unsigned(width));
                for (int r = y; r < end; ++r) {
                    const std::uint8_t* row = &marks[std::size_t(r - y) * std::size_t(width)];
                    std::uint32_t drop = 0, keep = 0;
                    for (int x = 0; x < width; ++x) {
                        drop += row[x] == 1;
                        keep += row[x] == 2;
                    }
                    if (drop + keep == 0)
                        continue;
                    first = std::min(first, r);
                    last = r + 1;
                    for (int x = 0; x < width; ++x)
                        used[std::size_t(x)] |= std::uint8_t(row[x] == 1) | std::uint8_t(row[x] == 2);
                    count[0] += drop;
                    count[1] += keep;
                }
            }
            perBand[std::size_t(band) * 2] = count[0];
            perBand[std::size_t(band) * 2 + 1] = count[1];
            if (first >= last)
                continue;
            std::vector<Span> spans;
            for (int x = 0; x < width; ++x) {
                if (!used[std::size_t(x)])
                    continue;
                if (!spans.empty() && x - spans.back().end <= 2 * R * scale + 2)
                    spans.back().end = x + 1;
                else
                    spans.push_back({x, x + 1});
            }
            for (const Span& sp : spans)
                for (int begin = sp.begin; begin < sp.end; begin += TensorBand::kPiece)
                    piecesOf[std::size_t(band)].push_back({first, last, begin, std::min(sp.end, begin + TensorBand::kPiece)});
        }
    });
    std::int64_t total[2] = {0, 0};
    std::vector<std::int64_t> stroked;
    for (std::int64_t band = 0; band < bands; ++band) {
        total[0] += perBand[std::size_t(band) * 2];
        total[1] += perBand[std::size_t(band) * 2 + 1];
        if (perBand[std::size_t(band) * 2] + perBand[std::size_t(band) * 2 + 1] > 0)
            stroked.push_back(band);
    }
    const StrokeDirections none;
    if (settledApartNot(none, total))
        return false;
    // A step near the golden section, prime to the count, visits every band once, spread; each
    // band's pieces in turn. The sums are whole numbers, and a settled run says no whatever the
    // rest holds: the answer is that of every piece seen, in any order.
    const std::int64_t n = std::int64_t(stroked.size());
    std::int64_t step = std::max<std::int64_t>(1, std::llround(0.618 * double(n)));
    while (std::gcd(step, n) != 1)
        ++step;
    std::vector<StrokePiece> pieces;
    for (std::int64_t k = 0; k < n; ++k) {
        const std::vector<StrokePiece>& of = piecesOf[std::size_t(stroked[std::size_t((k * step) % n)])];
        pieces.insert(pieces.end(), of.begin(), of.end());
    }
    piecesOf.clear();

    TensorPool pool(plane, width, height);
    std::mutex mutex;
    StrokeDirections seen;
    bool settled = false;
    Tavno::Tasks::parallelForEachWhile(std::int64_t(pieces.size()), [&](std::int64_t k) {
        std::unique_ptr<TensorBand> taken = pool.take();
        const StrokeDirections s = pieceDirections(*taken, strokes, pieces[std::size_t(k)]);
        pool.give(std::move(taken));
        const std::lock_guard<std::mutex> lock(mutex);
        seen += s;
        settled = settled || settledApartNot(seen, total);
        return !settled;
    });
    if (settled)
        return false;

    // Both sides must show a direction on most of their strokes.
    for (int k = 0; k < 2; ++k) {
        if (seen.count[k] < kLeastDirections || 2 * seen.count[k] < seen.strokes[k])
            return false;
        const double n = double(seen.count[k]);
        const double a = double(seen.sumA[k]) / n / kFixed, b = double(seen.sumB[k]) / n / kFixed;
        if (a * a + b * b < OrientationEvidence::kLeastCoherence * OrientationEvidence::kLeastCoherence)
            return false;
        const double spread = std::max(OrientationEvidence::kLeastSpread,
                                       0.5 * (double(seen.sumSquares[k]) / n / (kFixed * kFixed) - a * a - b * b));
        models[k] = {float(a), float(b), float(spread), float(2.0 * std::log(spread))};
    }
    const double da = double(models[0].a) - double(models[1].a), db = double(models[0].b) - double(models[1].b);
    const double separation = (da * da + db * db) / (double(models[0].spread) + double(models[1].spread));
    return separation >= OrientationEvidence::kLeastSeparation;
}

// -2 ln of the drop model's density less the keep model's, bounded as a colour's say.
float say(const Model models[2], float a, float b)
{
    float d[2];
    for (int k = 0; k < 2; ++k) {
        const float ea = a - models[k].a, eb = b - models[k].b;
        d[k] = (ea * ea + eb * eb) / models[k].spread + models[k].constant;
    }
    return std::clamp(d[0] - d[1], -RegionEvidence::kMostEvidence, RegionEvidence::kMostEvidence);
}

} // namespace

int OrientationEvidence::scaleOf(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;
    const double scale = std::sqrt(double(width) * double(height) / kScalePixels);
    return std::clamp(int(std::lround(scale)), 1, kMostScale);
}

DirectionModels OrientationEvidence::decide(const MattecoreStep1::RegionMap& regionMap, const PixelPlane& plane,
                                            const DataChannel& strokes)
{
    DirectionModels decided;
    decided.plane = &plane;
    decided.strokes = &strokes;
    decided.width = std::min(regionMap.width(), plane.width());
    decided.height = std::min(regionMap.height(), plane.height());
    decided.apart = strokeModels(plane, strokes, decided.width, decided.height, decided.models);
    return decided;
}

const DirectionModels& OrientationEvidence::of(const MattecoreStep1::RegionMap& regionMap, const PixelPlane& plane,
                                               const DataChannel& strokes, const DirectionModels* known,
                                               DirectionModels& own)
{
    if (known && known->decidedFor(plane, strokes, std::min(regionMap.width(), plane.width()),
                                   std::min(regionMap.height(), plane.height())))
        return *known;
    own = decide(regionMap, plane, strokes);
    return own;
}

bool OrientationEvidence::add(const MattecoreStep1::RegionMap& regionMap, const PixelPlane& plane,
                              const DirectionModels& directions)
{
    if (!directions.apart)
        return false;
    const Model* models = directions.models;
    const int width = std::min(regionMap.width(), plane.width());
    const int height = std::min(regionMap.height(), plane.height());
    TensorPool pool(plane, width, height);
    forEachPiece(pool, width, height, [&](TensorBand& tensor, int y0, int y1, int begin, int end) {
        EvidenceRuns runs;
        auto add = [&](int x, int y, float a, float b) {
            runs.add(regionMap.row(y)[x],
                     std::lround(double(kWeight * say(models, a, b)) * RegionEvidence::kEvidenceUnit));
        };
        tensor.piece(y0, y1, begin, end, add, nullptr, 0);
        runs.flush();
    });
    return true;
}

float OrientationEvidence::pairFactor(const MattecoreStep1::SegmentNode& a, const MattecoreStep1::SegmentNode& b)
{
    if (a.pixelCount == 0 || b.pixelCount == 0)
        return 1.0f;
    auto lean = [](const MattecoreStep1::SegmentNode& n) {
        const double most = double(RegionEvidence::kMostEvidence) * RegionEvidence::kEvidenceUnit * double(n.pixelCount);
        return std::clamp(double(n.evidence) / most, -1.0, 1.0);
    };
    const double apart = 0.5 * std::abs(lean(a) - lean(b));
    return apart > 0.0 ? float(std::exp(-double(kApart) * apart)) : 1.0f;
}

bool OrientationEvidence::split(MattecoreStep1::RegionList& regions, MattecoreStep1::RegionMap& regionMap,
                                const PixelPlane& plane, const DirectionModels& directions, RegionBlocks* known)
{
    if (regions.empty() || !directions.apart)
        return true;
    const Model* models = directions.models;
    const int width = std::min(regionMap.width(), plane.width());
    const int height = std::min(regionMap.height(), plane.height());
    const std::size_t W = std::size_t(width);
    // Every pixel's side by its direction alone: 0 neither, 1 drop, 2 keep. The regions count
    // theirs in the evidence field, the drop side's in the high half (the energy sets it afresh).
    // Zeroed by the system: the pixels without a direction are never visited.
    std::vector<std::uint8_t, Tavno::ZeroedAllocator<std::uint8_t>> sides(W * std::size_t(height));
    TensorPool pool(plane, width, height);
    forEachPiece(pool, width, height, [&](TensorBand& tensor, int y0, int y1, int begin, int end) {
        EvidenceRuns runs;
        auto mark = [&](int x, int y, float a, float b) {
            const float e = say(models, a, b);
            const std::uint8_t side = e >= kSure ? 2 : e <= -kSure ? 1 : 0;
            sides[std::size_t(y) * W + std::size_t(x)] = side;
            if (side != 0)
                runs.add(regionMap.row(y)[x], side == 1 ? std::int64_t(1) << 32 : std::int64_t(1));
        };
        tensor.piece(y0, y1, begin, end, mark, nullptr, 0);
        runs.flush();
    });
    // The mixed regions, by blocks of the list in parallel, in the list's order.
    std::optional<RegionBlocks> ownBlocks;
    const RegionBlocks& blocks = RegionBlocks::of(regions, known, ownBlocks);
    std::vector<std::vector<Node*>> found(blocks.count());
    blocks.run([&](std::size_t b, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it) {
            const std::int64_t keep = it->evidence & 0xFFFFFFFF, drop = it->evidence >> 32;
            it->evidence = 0;
            if (keep >= kLeastPiece && drop >= kLeastPiece)
                found[b].push_back(&*it);
        }
    });
    std::vector<Node*> mixed;
    for (const std::vector<Node*>& f : found)
        mixed.insert(mixed.end(), f.begin(), f.end());
    found = {};
    if (mixed.empty())
        return true;
    for (std::size_t k = 0; k < mixed.size(); ++k)
        mixed[k]->holeMark = std::int32_t(k + 1);
    const auto mixedAt = [](const Node* n) { return n && n->holeMark > 0; };

    // The pieces: 4-connected runs of one region and one side, numbered by their first pixels.
    // A union-find over the mixed regions' pixels (the others' entries are left unset), whose
    // set's root is its least index: the runs inside each band of rows, in parallel; then the
    // runs joined across the bands' borders; then every pixel given its root, each band on its
    // own but following parents into the bands above, whose entries only ever change into the
    // root (so those reads are atomic).
    const std::size_t n = W * std::size_t(height);
    std::unique_ptr<std::uint32_t[]> parent(new std::uint32_t[n]);
    const std::int64_t bands = (height + kBand - 1) / kBand;
    Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
        const int y0 = int(k) * kBand, y1 = std::min(height, y0 + kBand);
        for (int y = y0; y < y1; ++y) {
            Node* const* row = regionMap.row(y);
            Node* const* above = y > y0 ? regionMap.row(y - 1) : nullptr;
            for (int x = 0; x < width; ++x) {
                Node* node = row[x];
                if (!mixedAt(node))
                    continue;
                const std::uint32_t i = std::uint32_t(std::size_t(y) * W + std::size_t(x));
                parent[i] = i;
                auto join = [&](std::uint32_t j) {
                    const std::uint32_t a = findRoot(parent.get(), i), b = findRoot(parent.get(), j);
                    if (a != b)
                        parent[std::max(a, b)] = std::min(a, b);
                };
                if (x > 0 && row[x - 1] == node && sides[i - 1] == sides[i])
                    join(i - 1);
                if (above && above[x] == node && sides[i - W] == sides[i])
                    join(std::uint32_t(i - W));
            }
        }
    });
    for (int y = kBand; y < height; y += kBand) {
        Node* const* row = regionMap.row(y);
        Node* const* above = regionMap.row(y - 1);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t i = std::uint32_t(std::size_t(y) * W + std::size_t(x));
            if (mixedAt(row[x]) && above[x] == row[x] && sides[i - W] == sides[i]) {
                const std::uint32_t a = findRoot(parent.get(), i), b = findRoot(parent.get(), std::uint32_t(i - W));
                if (a != b)
                    parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    std::vector<std::vector<std::uint32_t>> rootsOf(static_cast<std::size_t>(bands));
    Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
        const int y0 = int(k) * kBand, y1 = std::min(height, y0 + kBand);
        const std::uint32_t first = std::uint32_t(std::size_t(y0) * W);
        std::vector<std::uint32_t>& roots = rootsOf[std::size_t(k)];
        for (int y = y0; y < y1; ++y) {
            Node* const* row = regionMap.row(y);
            for (int x = 0; x < width; ++x) {
                if (!mixedAt(row[x]))
                    continue;
                const std::uint32_t i = std::uint32_t(std::size_t(y) * W + std::size_t(x));
                std::uint32_t root = __atomic_load_n(&parent[i], __ATOMIC_RELAXED);
                if (root == i) {
                    roots.push_back(i);
                    continue;
                }
                if (root >= first) {
                    root = __atomic_load_n(&parent[root], __ATOMIC_RELAXED); // given its root already
                } else {
                    for (std::uint32_t up; (up = __atomic_load_n(&parent[root], __ATOMIC_RELAXED)) != root;)
                        root = up;
                }
                __atomic_store_n(&parent[i], root, __ATOMIC_RELAXED);
            }
        }
    });
    // The first piece of a region keeps its node; the pieces leave the region's flattened area,
    // whose parts now lie on both sides. A piece's number is kept at its root.
    std::unique_ptr<std::uint32_t[]> rootPiece(new std::uint32_t[n]);
    std::vector<std::uint8_t> taken(mixed.size() + 1, 0);
    std::vector<Node*> pieceNode;
    for (const std::vector<std::uint32_t>& roots : rootsOf)
        for (const std::uint32_t root : roots) {
            Node* owner = regionMap.row(int(root / W))[root % W];
            Node* piece = nullptr;
            if (!taken[std::size_t(owner->holeMark)]) {
                taken[std::size_t(owner->holeMark)] = 1;
                piece = owner;
            } else {
                piece = &regions.emplace_back();
                piece->holeMark = owner->holeMark;
            }
            piece->plateau = 0;
            piece->pixelCount = 0;
            piece->sumRed = piece->sumGreen = piece->sumBlue = 0;
            rootPiece[root] = std::uint32_t(pieceNode.size());
            pieceNode.push_back(piece);
        }
    rootsOf = {};
    // The map and the pieces' sums, by bands: a run of one piece in a row is added at once, in
    // whole numbers, so the sums are those of one pass on any thread count.
    const DataChannel* channel[3] = {plane.channelReadOnly(Tavno::DataStorage::Red),
                                     plane.channelReadOnly(Tavno::DataStorage::Green),
                                     plane.channelReadOnly(Tavno::DataStorage::Blue)};
    Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
        const int y0 = int(k) * kBand, y1 = std::min(height, y0 + kBand);
        std::vector<std::uint8_t> colours[3];
        for (auto& c : colours)
            c.resize(W);
        RunSums sums;
        for (int y = y0; y < y1; ++y) {
            Node** row = regionMap.row(y);
            bool read = false;
            for (int x = 0; x < width; ++x) {
                if (!mixedAt(row[x]))
                    continue;
                if (!read) {
                    for (int c = 0; c < 3; ++c)
                        Tavno::DataStorage::getData(*channel[c], RectT<int>(0, y, width, y + 1), colours[c].data(),
                                                    unsigned(width));
                    read = true;
                }
                const std::uint32_t i = std::uint32_t(std::size_t(y) * W + std::size_t(x));
                Node* piece = pieceNode[rootPiece[parent[i]]];
                row[x] = piece;
                sums.add(piece, colours[0][std::size_t(x)], colours[1][std::size_t(x)], colours[2][std::size_t(x)]);
            }
        }
        sums.flush();
    });
    // A picture's worth of tables each: they go back on the release thread.
    Tavno::Tasks::releaseLater(std::move(parent));
    Tavno::Tasks::releaseLater(std::move(rootPiece));
    Tavno::Tasks::releaseLater(std::move(sides));
    for (Node* piece : pieceNode) {
        piece->holeMark = 0;
        setMeanColour(*piece);
    }
    // The new pieces were appended: the blocks grow without a walk over the whole list.
    if (known) {
        if (ownBlocks)
            *known = std::move(*ownBlocks);
        known->appended(regions);
    }
    return true;
}
