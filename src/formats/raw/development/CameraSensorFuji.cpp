// The Fujifilm sensor developments: the staggered diagonal and EXR demosaics, the 6 x 6 demosaic
// and the 45-degree turn of staggered planes.
//
// Each runs in bands of output rows spread over the task scheduler. A band recomputes, from the
// measured rows around it, every intermediate row its output depends on, by the whole-picture
// definition: its result does not depend on where the bands are cut or on the thread count.
// Bands read the source plane and write a copy (or a new plane) that is swapped in at the end.
#include "formats/raw/development/CameraSensor.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <cmath>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace {

// Rows per band. The last band may be shorter: 130 rows make bands of 64, 64 and 2. Another size
// changes how much the overlapping border rows cost, not the pixels.
constexpr int kBand = 64;

// Clamps at zero. A NaN fails the comparison and so becomes 0 as well.
inline float raised(float v)
{
    return v > 0.0f ? v : 0.0f;
}

// Remainder in 0 .. n - 1 for negative a too, where % alone would give a negative index: mod(-1,
// 6) is 5. The pattern lookups need this for rows above the picture and columns left of it.
inline int mod(int a, int n)
{
    const int r = a % n;
    return r < 0 ? r + n : r;
}

// The bands exchange red, green and blue as floats. The public methods call this before they copy
// or allocate a plane, so a refused plane is left untouched.
void checkFloatRgb(const PixelPlane& plane)
{
    for (int id : {Red, Green, Blue})
        if (plane.channelType(id) != CT_Float)
            ThrowFormatError("Damaged file!");
}

// Rows [lo, hi] of W + 4 entries (columns -2 .. W + 1) of N floats each.
template <int N>
class RowBuffer {
public:
    // Rows keep their picture numbers, which may be negative; lo is subtracted on access. With
    // width 100 and N = 3 a row takes 312 floats. The buffer starts at zero, and entries that no
    // stage writes stay zero.
    RowBuffer(int lo, int hi, int width) : lo_(lo), stride_((width + 4) * N), data_(std::size_t(hi - lo + 1) * stride_, 0.0f) { }
    // There is no range check: row must lie in lo .. hi and x in -2 .. W + 1. A column beyond the
    // padding lands silently in the neighbouring row.
    float* at(int row, int x) { return data_.data() + std::size_t(row - lo_) * stride_ + std::size_t(x + 2) * N; }
    const float* at(int row, int x) const
    {
        return data_.data() + std::size_t(row - lo_) * stride_ + std::size_t(x + 2) * N;
    }

private:
    int lo_;
    // Must stay declared before data_, whose initialiser multiplies by it; members are initialised
    // in the order of declaration.
    std::size_t stride_;
    std::vector<float> data_;
};

// Measured values (one per pixel, the value in the channel of its colour) of rows [lo, hi] as a
// row map and a column map say; the colour of a source pixel comes from channelAt.
template <class RowMap, class ColumnMap, class ChannelAt>
RowBuffer<1> readMeasured(const PixelPlane& plane, int lo, int hi, RowMap rowMap, ColumnMap columnMap,
                          ChannelAt channelAt)
{
    const int W = plane.width();
    RowBuffer<1> out(lo, hi, W);
    // The smallest and largest source rows have to be searched for, because the map is not
    // monotonic at the edges. Where rows above the picture repeat rows 0 and 1, row -5 maps to 1
    // but row -4 to 0, so the first row alone would give too short a range.
    int first = rowMap(lo), last = first;
    for (int r = lo; r <= hi; ++r) {
        first = std::min(first, rowMap(r));
        last = std::max(last, rowMap(r));
    }
    const PixelFormat rgb(ChannelSet(3, Red, Green, Blue), CT_Float);
    std::vector<float> src(std::size_t(last - first + 1) * std::size_t(W) * 3);
    // One read fetches the whole span of source rows. rowMap must therefore return rows inside the
    // plane, and columnMap columns in 0 .. W - 1.
    getData(plane, RectT<int>(0, first, W, last + 1), src.data(), unsigned(W) * 3u * sizeof(float), rgb);
    for (int r = lo; r <= hi; ++r) {
        const int s = rowMap(r);
        const float* row = src.data() + std::size_t(s - first) * std::size_t(W) * 3;
        for (int x = -2; x < W + 2; ++x) {
            // The channel is chosen by the source position (cx, s), not by (x, r), because that is
            // where the measured value is stored.
            const int cx = columnMap(x);
            *out.at(r, x) = row[std::size_t(cx) * 3 + channelAt(cx, s)];
        }
    }
    return out;
}

// The shared driver: bands of output rows, each computed by band(y0, y1, out) into out (W x 3
// floats per row), written to a copy of the plane that replaces it at the end. A cancel keeps
// the bands finished so far and raises "Canceled by user".
template <class Band>
void runBands(PixelPlane& plane, ProgressData* progress, Band band)
{
    const int W = plane.width();
    const int H = plane.height();
    ProgressHelper steps(progress, H);
    const PixelFormat rgb(ChannelSet(3, Red, Green, Blue), CT_Float);
    const unsigned rowBytes = unsigned(W) * 3u * sizeof(float);
    // Starts as a full copy, so rows of bands that never ran keep their input values when a cancel
    // ends the loop early.
    PixelPlane developed(plane);
    // Write access is requested here once, on the calling thread, before several bands write to
    // the copy at the same time.
    for (int id : {Red, Green, Blue})
        developed.channelReadWrite(id);
    Tavno::Tasks::ParallelProgress pp(progress);
    std::atomic<bool> cancelled{false};
    const std::int64_t bands = (H + kBand - 1) / kBand;
    // The callback gets a range [b, e) of band numbers, not of rows. Bands share no buffers, and
    // their output rows do not overlap.
    Tavno::Tasks::parallelFor(0, bands, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            // The first worker to see a cancel sets the shared flag. Bands already running finish;
            // no further ones start once the flag is seen.
            if (pp.cancelled() || cancelled) {
                cancelled = true;
                return;
            }
            const int y0 = int(k) * kBand;
            const int y1 = std::min(y0 + kBand, H);
            std::vector<float> out(std::size_t(y1 - y0) * std::size_t(W) * 3);
            band(y0, y1, out.data());
            setData(developed, RectT<int>(0, y0, W, y1), out.data(), rowBytes, rgb);
            pp.step(y1 - y0);
        }
    });
    pp.finish();
    plane.swap(developed);
    // A cancel that came after the last band began still ends the operation.
    if (cancelled || (progress && progress->isCancelled()))
        steps.NextStep();
}

// ---- the staggered diagonal sensor ----

class DiagonalBand {
public:
    // Holds the work of one band. Each later step needs one more row on both sides than the step
    // it feeds, which gives the margins here. For output rows 64 .. 127 the rows are: measured 59
    // .. 132, stage 1 60 .. 131, stage 2 61 .. 130, stage 3 62 .. 129, gradients 63 .. 128. A
    // wider neighbourhood in any step means widening all the steps before it.
    DiagonalBand(const PixelPlane& plane, const QByteArray& pattern, int y0, int y1)
        : W_(plane.width()), H_(plane.height()), y0_(y0), y1_(y1), greenEven_(pattern.at(0) == 1)
    {
        // Has to be filled before readMeasured runs, since the lambdas below look colours up in
        // it. Codes 0, 1 and 2 index red, green and blue; larger ones are taken as 2.
        for (int i = 0; i < 16; ++i)
            codes_[i] = std::min<int>(static_cast<unsigned char>(pattern.at(i)), 2);
        // No rows above the picture are made here. Row 0 is handled by alongEdge and by the
        // special case in stage2, unlike in the other two band classes, which use negative rows.
        lo_ = std::max(0, y0 - 5);
        hi_ = y1 + 4;
        in_ = std::make_unique<RowBuffer<1>>(readMeasured(
            plane, lo_, hi_, [this](int r) { return source(r); }, [this](int x) { return column(x); },
            [this](int x, int r) { return code(x, r); }));
        dA_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
        dB_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
    }

    void run(float* out)
    {
        // The stages must run in this order, each over its whole row range, because a stage reads
        // results of the one before from the rows above and below.
        for (int r = std::max(0, y0_ - 4); r <= y1_ + 3; ++r)
            stage1(r);
        for (int r = std::max(0, y0_ - 3); r <= y1_ + 2; ++r)
            stage2(r);
        for (int r = std::max(0, y0_ - 2); r <= y1_ + 1; ++r)
            stage3(r);
        const int glo = y0_ - 1, ghi = y1_;
        std::vector<float> gA(std::size_t(ghi - glo + 1) * (W_ + 4), 0.0f), gB(gA.size(), 0.0f);
        // gradient reads the row above without the edge replacement, so it cannot be used at row
        // 0. Gradients of rows -1 and 0 stay zero for both directions and do not favour either
        // one.
        for (int r = std::max(1, glo); r <= std::min(ghi, H_); ++r)
            for (int x = -1; x <= W_; ++x) {
                gA[std::size_t(r - glo) * (W_ + 4) + x + 2] = gradient(*dA_, x, r, true);
                gB[std::size_t(r - glo) * (W_ + 4) + x + 2] = gradient(*dB_, x, r, false);
            }
        auto g = [&](const std::vector<float>& v, int x, int r) {
            return v[std::size_t(r - glo) * (W_ + 4) + x + 2];
        };
        for (int y = y0_; y < y1_; ++y)
            for (int x = 0; x < W_; ++x) {
                // Odd columns lie half a row lower than even ones, so the side neighbours of an
                // even column are in rows y - 1 and y, those of an odd column in rows y and y + 1.
                // yp is the one of these rows that is not y. The window thus has nine places:
                // three in column x, four in the columns beside it and two at x - 2 and x + 2.
                const int yp = (x & 1) ? y + 1 : y - 1;
                float s[2];
                for (int d = 0; d < 2; ++d) {
                    const std::vector<float>& v = d == 0 ? gA : gB;
                    s[d] = g(v, x, y - 1) + g(v, x, y + 1) + g(v, x - 2, y) + g(v, x - 1, y) + g(v, x, y) +
                           g(v, x + 1, y) + g(v, x + 2, y) + g(v, x - 1, yp) + g(v, x + 1, yp);
                }
                // The direction with the smaller sum of colour changes wins, as it is likely to
                // run along an edge and not across it. A tie goes to the first.
                const float* d = s[0] <= s[1] ? dA_->at(y, x) : dB_->at(y, x);
                const float v = *in_->at(y, x);
                float* o = out + (std::size_t(y - y0_) * W_ + x) * 3;
                for (int k = 0; k < 3; ++k)
                    o[k] = raised(v - d[k]);
            }
    }

private:
    // Rows past the bottom repeat the last two in turn: with H = 100, rows 100, 101 and 102 read
    // 98, 99 and 98.
    int source(int r) const { return r < H_ ? r : H_ - 2 + ((r - H_) & 1); }
    int column(int x) const
    {
        if (x >= 0 && x < W_)
            return x;
        // Both sets of replacements keep the parity of the column, so a green column is replaced
        // by a green one: here -1 becomes 3 and W becomes W - 2. They need at least four columns.
        if (greenEven_)
            return x == -2 ? 0 : x == -1 ? 3 : x == W_ ? W_ - 2 : W_ - 3;
        return x == -2 ? 2 : x == -1 ? 1 : x == W_ ? W_ - 4 : W_ - 1;
    }
    // Colours of the rows below the picture are those of the rows they repeat.
    int code(int x, int r) const { return codes_[(source(r) & 3) * 4 + (column(x) & 3)]; }
    // Green depends on the column alone: one parity is green in every row, and the other holds red
    // and blue.
    bool green(int x) const { return ((x & 1) == 0) == greenEven_; }
    float value(int x, int r) const { return *in_->at(r, x); }

    // The neighbours of (x, r) along a direction: upper and lower, as (column, row).
    struct Pair {
        int ux, ur, lx, lr;
    };
    Pair along(int x, int r, bool a) const
    {
        // The half-row offset in row numbers. For (4, 10) direction a runs from (3, 9) to (5, 10),
        // and for (5, 10) from (4, 10) to (6, 11). The other direction swaps the columns and keeps
        // the rows.
        const int e = (x & 1) ? 0 : 1, o = 1 - e;
        return a ? Pair{x - 1, r - e, x + 1, r + o} : Pair{x + 1, r - e, x - 1, r + o};
    }
    // At row 0 an upper neighbour in row -1 is replaced by the lower neighbour of the other
    // direction (the pixels left and right of it in row 0).
    Pair alongEdge(int x, int r, bool a) const
    {
        Pair p = along(x, r, a);
        if (p.ur < 0) {
            const Pair other = along(x, r, !a);
            p.ux = other.lx;
            p.ur = other.lr;
        }
        return p;
    }

    // Fills the padding columns of one row in both buffers. It has to follow each stage, since the
    // next one reads up to column -1 or W without a test of its own.
    void refresh(int r)
    {
        for (RowBuffer<3>* d : {dA_.get(), dB_.get()})
            for (int x : {-2, -1, W_, W_ + 1}) {
                const float* s = d->at(r, column(x));
                float* t = d->at(r, x);
                t[0] = s[0];
                t[1] = s[1];
                t[2] = s[2];
            }
    }

    // Stores own value minus interpolated green at the red and blue pixels, once per direction.
    // With 0.5 measured and greens of 0.3 and 0.4 the entry is 0.5 - 0.35 = 0.15. Every vector of
    // the row is cleared first, green pixels included, so channels that no later stage sets read
    // as no difference.
    void stage1(int r)
    {
        for (int x = 0; x < W_; ++x)
            for (int a = 0; a < 2; ++a) {
                float* d = (a ? dA_ : dB_)->at(r, x);
                d[0] = d[1] = d[2] = 0.0f;
                if (green(x))
                    continue;
                const Pair p = alongEdge(x, r, a);
                d[1] = ((value(p.ux, p.ur) + value(p.lx, p.lr)) * -0.5f) + value(x, r);
            }
        refresh(r);
    }

    // Gives the green pixels their differences to red and blue. A neighbour holds red minus green;
    // its negated mean is green minus red, which is again own value minus channel. It reads entry
    // 1 of the non-green pixels and writes at green ones, so it can work in place.
    void stage2(int r)
    {
        for (int x = 0; x < W_; ++x) {
            if (!green(x))
                continue;
            const bool even = (x & 1) == 0;
            // c1 is the colour found along direction a and c2 the one along direction b. Both are
            // looked up in row r, where each direction has one of its two neighbours.
            const int c1 = code(even ? x + 1 : x - 1, r);
            const int c2 = code(even ? x - 1 : x + 1, r);
            const Pair pa = along(x, r, true), pb = along(x, r, false);
            for (int a = 0; a < 2; ++a) {
                RowBuffer<3>& D = a ? *dA_ : *dB_;
                float* d = D.at(r, x);
                // An even column in row 0 has no upper neighbour in either direction, as both lie
                // in the same row. The single lower one then counts in full, without the factor
                // 0.5.
                if (pa.ur < 0) {
                    d[c1] = -D.at(pa.lr, pa.lx)[1];
                    d[c2] = -D.at(pb.lr, pb.lx)[1];
                } else {
                    d[c1] = (D.at(pa.ur, pa.ux)[1] + D.at(pa.lr, pa.lx)[1]) * -0.5f;
                    d[c2] = (D.at(pb.ur, pb.ux)[1] + D.at(pb.lr, pb.lx)[1]) * -0.5f;
                }
            }
        }
        refresh(r);
    }

    // Completes the red and blue pixels with the colour still open. At a green neighbour, (green -
    // blue) - (green - red) is red - blue, so the mean over both neighbours is own value minus the
    // other colour. The differences 0.3 and 0.1 give 0.2.
    void stage3(int r)
    {
        for (int x = 0; x < W_; ++x) {
            if (green(x))
                continue;
            // The other non-green colour is taken from two columns to the right. The pattern
            // repeats after four columns and the padding keeps that place usable at the right
            // edge.
            const int ca = code(x, r), cb = code(x + 2, r);
            for (int a = 0; a < 2; ++a) {
                RowBuffer<3>& D = a ? *dA_ : *dB_;
                const Pair p = alongEdge(x, r, a);
                const float* n1 = D.at(p.lr, p.lx);
                const float* n2 = D.at(p.ur, p.ux);
                float* d = D.at(r, x);
                const float value = (((n1[cb] - n1[ca]) + n2[cb]) - n2[ca]) * 0.5f;
                d[ca] = 0.0f;
                d[cb] = value;
            }
        }
        refresh(r);
    }

    // Colour change along one direction: the summed absolute difference of the two neighbours'
    // vectors. It needs stage3 finished in rows r - 1 to r + 1.
    float gradient(const RowBuffer<3>& D, int x, int r, bool a) const
    {
        const Pair p = along(x, r, a);
        const float* l = D.at(p.lr, p.lx);
        const float* u = D.at(p.ur, p.ux);
        return (std::fabs(l[2] - u[2]) + std::fabs(l[1] - u[1])) + std::fabs(l[0] - u[0]);
    }

    int W_, H_, y0_, y1_;
    bool greenEven_;
    int codes_[16];
    int lo_ = 0, hi_ = 0;
    std::unique_ptr<RowBuffer<1>> in_;
    // One vector per pixel for each diagonal, entry k being the measured value minus the estimate
    // for channel k. The two are carried separately through all the stages and compared only at
    // the end.
    std::unique_ptr<RowBuffer<3>> dA_, dB_;
};

// ---- the EXR sensor ----

class ExrBand {
public:
    // Works like the diagonal band with the same row margins, but its directions are horizontal,
    // with neighbours two columns away, and vertical, with neighbours one row away. Rows above the
    // picture exist here as negative row numbers, so the stages need no case for row 0.
    ExrBand(const PixelPlane& plane, const QByteArray& pattern, int y0, int y1)
        : W_(plane.width()), H_(plane.height()), y0_(y0), y1_(y1)
    {
        for (int i = 0; i < 16; ++i)
            codes_[i] = static_cast<unsigned char>(pattern.at(i));
        lo_ = y0 - 5;
        hi_ = y1 + 4;
        in_ = std::make_unique<RowBuffer<1>>(readMeasured(
            plane, lo_, hi_, [this](int r) { return source(r); }, [this](int x) { return column(x); },
            [this](int x, int r) { return std::min(raw(x, r), 2); }));
        dH_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
        dV_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
    }

    void run(float* out)
    {
        for (int r = y0_ - 4; r <= y1_ + 3; ++r)
            stage1(r);
        for (int r = y0_ - 3; r <= y1_ + 2; ++r)
            stage2(r);
        for (int r = y0_ - 2; r <= y1_ + 1; ++r)
            stage3(r);
        const int glo = y0_ - 1, ghi = y1_;
        const std::size_t stride = std::size_t(W_) + 4;
        std::vector<float> gH(std::size_t(ghi - glo + 1) * stride, 0.0f), gV(gH.size(), 0.0f);
        // Gradients are computed for picture columns only. The padding columns stay zero for both
        // directions, so at the left and right edges fewer places decide.
        for (int r = glo; r <= ghi; ++r)
            for (int x = 0; x < W_; ++x) {
                gH[std::size_t(r - glo) * stride + x + 2] = diff(dH_->at(r, x + 2), dH_->at(r, x - 2));
                gV[std::size_t(r - glo) * stride + x + 2] = diff(dV_->at(r + 1, x), dV_->at(r - 1, x));
            }
        auto g = [&](const std::vector<float>& v, int x, int r) { return v[std::size_t(r - glo) * stride + x + 2]; };
        for (int y = y0_; y < y1_; ++y)
            for (int x = 0; x < W_; ++x) {
                const int yp = (x & 1) ? y + 1 : y - 1;
                float s[2];
                for (int d = 0; d < 2; ++d) {
                    const std::vector<float>& v = d == 0 ? gH : gV;
                    s[d] = g(v, x, y - 1) + g(v, x, y + 1) + g(v, x - 2, y) + g(v, x - 1, y) + g(v, x, y) +
                           g(v, x + 1, y) + g(v, x + 2, y) + g(v, x - 1, yp) + g(v, x + 1, yp);
                }
                const float* d = s[0] <= s[1] ? dH_->at(y, x) : dV_->at(y, x);
                const float v = *in_->at(y, x);
                float* o = out + (std::size_t(y - y0_) * W_ + x) * 3;
                for (int k = 0; k < 3; ++k)
                    o[k] = raised(v - d[k]);
            }
    }

private:
    // Rows outside the picture repeat the two nearest rows alternately.
    int source(int r) const
    {
        if (r < 0)
            return (r & 1) ? 1 : 0;
        return r < H_ ? r : H_ - 2 + ((r - H_) & 1);
    }
    // A shift by four keeps the place in the column pattern, which repeats after four columns: -1
    // reads column 3 and W reads W - 4.
    int column(int x) const { return x < 0 ? x + 4 : x >= W_ ? x - 4 : x; }
    // Every row, inside the picture or not, takes the pattern row of its own number.
    int raw(int x, int r) const { return codes_[mod(r, 8) * 2 + ((x >> 1) & 1)]; }
    // Exchanges red (0) and blue (2).
    static int other(int u) { return u <= 2 ? 2 - u : 2; }
    float value(int x, int r) const { return *in_->at(r, x); }
    // A neighbour that is not green adds 0 to the sum, while the factor of 0.5 in stage1 stays the
    // same.
    float greenAt(int x, int r) const { return raw(column(x), r) == 1 ? value(x, r) : 0.0f; }
    static float diff(const float* a, const float* b)
    {
        return (std::fabs(a[2] - b[2]) + std::fabs(a[1] - b[1])) + std::fabs(a[0] - b[0]);
    }

    void refresh(int r)
    {
        for (RowBuffer<3>* d : {dH_.get(), dV_.get()})
            for (int x : {-2, -1, W_, W_ + 1}) {
                const float* s = d->at(r, column(x));
                float* t = d->at(r, x);
                t[0] = s[0];
                t[1] = s[1];
                t[2] = s[2];
            }
    }

    // Own value minus green at the non-green pixels, from the pixels two columns away in one
    // buffer and from the rows above and below in the other. Green pixels get zero vectors here
    // and are filled by stage2.
    void stage1(int r)
    {
        for (int x = 0; x < W_; ++x) {
            float* h = dH_->at(r, x);
            float* v = dV_->at(r, x);
            h[0] = h[1] = h[2] = v[0] = v[1] = v[2] = 0.0f;
            if (raw(x, r) == 1)
                continue;
            const float own = value(x, r);
            h[1] = ((greenAt(x - 2, r) + greenAt(x + 2, r)) * -0.5f) + own;
            v[1] = ((greenAt(x, r - 1) + greenAt(x, r + 1)) * -0.5f) + own;
        }
        refresh(r);
    }

    void stage2(int r)
    {
        for (int x = 0; x < W_; ++x) {
            if (raw(x, r) != 1)
                continue;
            // The colour two columns to the right is taken to be the one on both sides in this
            // row, and the opposite colour the one above and below. Both buffers get both colours,
            // each from its own green differences.
            const int u = raw(column(x + 2), r);
            const int c = std::min(u, 2), c2 = other(u);
            for (RowBuffer<3>* D : {dH_.get(), dV_.get()}) {
                float* d = D->at(r, x);
                d[c] = (D->at(r, x + 2)[1] + D->at(r, x - 2)[1]) * -0.5f;
                d[c2] = (D->at(r + 1, x)[1] + D->at(r - 1, x)[1]) * -0.5f;
            }
        }
        refresh(r);
    }

    void stage3(int r)
    {
        for (int x = 0; x < W_; ++x) {
            const int u = raw(x, r);
            if (u == 1)
                continue;
            const int c = std::min(u, 2), c2 = other(u);
            // Each buffer takes the missing colour along its own direction only, so an edge
            // crossed by one direction does not spoil the estimate of the other.
            for (int h = 0; h < 2; ++h) {
                RowBuffer<3>& D = h ? *dH_ : *dV_;
                const float* n1 = h ? D.at(r, x + 2) : D.at(r + 1, x);
                const float* n2 = h ? D.at(r, x - 2) : D.at(r - 1, x);
                const float value = (((n1[c2] - n1[c]) + n2[c2]) - n2[c]) * 0.5f;
                float* d = D.at(r, x);
                d[c] = 0.0f;
                d[c2] = value;
            }
        }
        refresh(r);
    }

    int W_, H_, y0_, y1_;
    int codes_[16];
    int lo_ = 0, hi_ = 0;
    std::unique_ptr<RowBuffer<1>> in_;
    std::unique_ptr<RowBuffer<3>> dH_, dV_;
};

// ---- the 6 x 6 pattern ----

class SixBand {
public:
    // This band reaches further than the others, because stage12 and stage34 look two rows away.
    // Output rows 64 .. 127 need measured rows 57 .. 134, stage12 on 59 .. 132, stage34 on 61 ..
    // 130, stage5 on 62 .. 129 and gradients on 63 .. 128.
    SixBand(const PixelPlane& plane, const QByteArray& pattern, int y0, int y1)
        : W_(plane.width()), H_(plane.height()), y0_(y0), y1_(y1)
    {
        for (int i = 0; i < 36; ++i)
            codes_[i] = static_cast<unsigned char>(pattern.at(i));
        lo_ = y0 - 7;
        hi_ = y1 + 6;
        in_ = std::make_unique<RowBuffer<1>>(readMeasured(
            plane, lo_, hi_, [this](int r) { return source(r); }, [this](int x) { return column(x); },
            [this](int x, int r) { return std::min(raw(x, r), 2); }));
        dA_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
        dB_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
        rA_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
        rB_ = std::make_unique<RowBuffer<3>>(lo_, hi_, W_);
    }

    void run(float* out)
    {
        for (int r = y0_ - 5; r <= y1_ + 4; ++r)
            stage12(r);
        for (int r = y0_ - 3; r <= y1_ + 2; ++r)
            stage34(r);
        for (int r = y0_ - 2; r <= y1_ + 1; ++r)
            stage5(r);
        const int glo = y0_ - 1, ghi = y1_;
        const std::size_t stride = std::size_t(W_) + 4;
        std::vector<float> gA(std::size_t(ghi - glo + 1) * stride, 0.0f), gB(gA.size(), 0.0f);
        static const float zero[3] = {0.0f, 0.0f, 0.0f};
        for (int r = glo; r <= ghi; ++r) {
            float* ga = &gA[std::size_t(r - glo) * stride];
            float* gb = &gB[std::size_t(r - glo) * stride];
            for (int x = 0; x < W_; ++x) {
                // stage5 does not fill the padding of rA_ and rB_, so a neighbour beyond the left
                // or right edge counts as black here. At column 0 the horizontal gradient is then
                // the sum of the three channels at column 1.
                const float* right = x + 1 < W_ ? rA_->at(r, x + 1) : zero;
                const float* left = x - 1 >= 0 ? rA_->at(r, x - 1) : zero;
                ga[x + 2] = diff(right, left);
                gb[x + 2] = diff(rB_->at(r + 1, x), rB_->at(r - 1, x));
            }
            // The 3 x 3 window below reads one column beyond the picture. That place takes the
            // gradient six columns inward, so column -1 gets that of column 5.
            for (float* g : {ga, gb})
                for (int x : {-2, -1, W_, W_ + 1})
                    g[x + 2] = g[column(x) + 2];
        }
        for (int y = y0_; y < y1_; ++y)
            for (int x = 0; x < W_; ++x) {
                float s[2];
                for (int d = 0; d < 2; ++d) {
                    const std::vector<float>& v = d == 0 ? gA : gB;
                    float sum = 0.0f;
                    for (int r = y - 1; r <= y + 1; ++r)
                        for (int c = x - 1; c <= x + 1; ++c)
                            sum += v[std::size_t(r - glo) * stride + c + 2];
                    s[d] = sum;
                }
                // Here the colours themselves are kept per direction, so the winner is copied as
                // it stands. The vertical result is used only when its sum is strictly smaller; a
                // tie goes to the horizontal one.
                const float* pick = s[1] < s[0] ? rB_->at(y, x) : rA_->at(y, x);
                float* o = out + (std::size_t(y - y0_) * W_ + x) * 3;
                o[0] = pick[0];
                o[1] = pick[1];
                o[2] = pick[2];
            }
    }

private:
    int source(int r) const
    {
        if (r < 0)
            return (r & 1) ? 1 : 0;
        return r < H_ ? r : H_ - 2 + ((r - H_) & 1);
    }
    int column(int x) const { return x < 0 ? x + 6 : x >= W_ ? x - 6 : x; }
    // Accepts any row and column. Columns outside the picture need no mapping, since column()
    // moves by six, a full period, and so keeps the colour.
    int raw(int x, int r) const { return codes_[mod(r, 6) * 6 + mod(x, 6)]; }
    static int other(int u) { return u <= 2 ? 2 - u : 2; }
    bool green(int x, int r) const { return raw(x, r) == 1; }
    float value(int x, int r) const { return *in_->at(r, x); }
    float G(int x, int r) const { return green(x, r) ? value(x, r) : 0.0f; }
    // The measured value if the pixel has colour c, otherwise 0.
    float P(int x, int r, int c) const { return std::min(raw(x, r), 2) == c ? value(x, r) : 0.0f; }
    static float diff(const float* a, const float* b)
    {
        return (std::fabs(a[2] - b[2]) + std::fabs(a[1] - b[1])) + std::fabs(a[0] - b[0]);
    }

    void refresh(RowBuffer<3>& d, int r)
    {
        for (int x : {-2, -1, W_, W_ + 1}) {
            const float* s = d.at(r, column(x));
            float* t = d.at(r, x);
            t[0] = s[0];
            t[1] = s[1];
            t[2] = s[2];
        }
    }

    // Green estimates at the non-green pixels from the neighbours on both sides (stage 1) or
    // on one side, the nearer green counting twice (stage 2). Vectors start at 0.
    void stage12(int r)
    {
        for (int x = 0; x < W_; ++x) {
            float* a = dA_->at(r, x);
            float* b = dB_->at(r, x);
            a[0] = a[1] = a[2] = b[0] = b[1] = b[2] = 0.0f;
            if (green(x, r))
                continue;
            const float v = value(x, r);
            // The neighbours decide each direction on its own. One-sided example: 0.5 measured,
            // green 0.3 beside it and 0.6 two places off on the other side give (0.3 + 0.3 + 0.6)
            // / 3 = 0.4, hence a difference of 0.1. If neither neighbour is green the entry stays
            // 0, and green is taken as equal to the measured value.
            const bool l = green(x - 1, r), rt = green(x + 1, r), u = green(x, r - 1), d = green(x, r + 1);
            if (l && rt)
                a[1] = ((G(x - 1, r) + G(x + 1, r)) * -0.5f) + v;
            else if (l)
                a[1] = (((G(x - 1, r) + G(x - 1, r)) + G(x + 2, r)) / -3.0f) + v;
            else if (rt)
                a[1] = (((G(x - 2, r) + G(x + 1, r)) + G(x + 1, r)) / -3.0f) + v;
            if (u && d)
                b[1] = ((G(x, r - 1) + G(x, r + 1)) * -0.5f) + v;
            else if (u)
                b[1] = (((G(x, r - 1) + G(x, r - 1)) + G(x, r + 2)) / -3.0f) + v;
            else if (d)
                b[1] = (((G(x, r - 2) + G(x, r + 1)) + G(x, r + 1)) / -3.0f) + v;
        }
        refresh(*dA_, r);
        refresh(*dB_, r);
    }

    float dG(const RowBuffer<3>& D, int x, int r) const { return D.at(r, x)[1]; }

    // Sets one colour at a green pixel, in both buffers, from the green differences at four
    // offsets given as (column, row). The first offset is the direct neighbour and has half the
    // weight. No offset may exceed two columns or rows, or it leaves the padding and the rows
    // stage12 has computed.
    void weighted(int x, int r, int colour, const int (&pos)[4][2])
    {
        const int k = std::min(colour, 2);
        for (RowBuffer<3>* D : {dA_.get(), dB_.get()}) {
            const float s = ((0.5f * dG(*D, x + pos[0][0], r + pos[0][1]) + 0.25f * dG(*D, x + pos[1][0], r + pos[1][1])) +
                             0.125f * dG(*D, x + pos[2][0], r + pos[2][1])) +
                            0.0625f * dG(*D, x + pos[3][0], r + pos[3][1]);
            // The weights add up to 0.9375 and 1.067 brings that back to about 1: four differences
            // of 0.2 give -0.20006. The product is formed in double and then rounded; doing it in
            // float could change the last bits.
            D->at(r, x)[k] = float(double(-s) * 1.067);
        }
    }

    // Red and blue at the green pixels.
    void stage34(int r)
    {
        for (int x = 0; x < W_; ++x) {
            if (!green(x, r))
                continue;
            const int lu = raw(x - 1, r), ru = raw(x + 1, r);
            // A green pixel with the same non-green colour on its left and right. The horizontal
            // buffer gets that colour straight from the measured neighbours, the vertical one from
            // their green differences; for the colour above and below it is the other way round.
            if (lu == ru && lu != 1) {
                const int c = std::min(lu, 2), c2 = std::min(raw(x, r - 1), 2);
                const float g = value(x, r);
                float* a = dA_->at(r, x);
                float* b = dB_->at(r, x);
                a[c] = ((P(x - 1, r, c) + P(x + 1, r, c)) * -0.5f) + g;
                b[c] = (dG(*dB_, x + 1, r) + dG(*dB_, x - 1, r)) * -0.5f;
                a[c2] = (dG(*dA_, x, r - 1) + dG(*dA_, x, r + 1)) * -0.5f;
                b[c2] = ((P(x, r + 1, c2) + P(x, r - 1, c2)) * -0.5f) + g;
                continue;
            }
            const bool l = lu == 1, rt = ru == 1, u = green(x, r - 1), d = green(x, r + 1);
            // Finds the place of the pixel in a block of greens by its green neighbours. With
            // green to the left and above, the other colours come from the right and from below.
            // The remaining branches use the same offsets mirrored left to right, top to bottom,
            // or both, so a change to one list has to be made in all four.
            if ((l || u) && (rt || u) && (l || d)) {
                weighted(x, r, ru, {{1, 0}, {-1, 1}, {-2, -1}, {0, -2}});
                weighted(x, r, raw(x, r + 1), {{0, 1}, {1, -1}, {-1, -2}, {-2, 0}});
            } else if ((l || u) && (rt || u)) {
                weighted(x, r, lu, {{-1, 0}, {1, 1}, {2, -1}, {0, -2}});
                weighted(x, r, raw(x, r + 1), {{0, 1}, {-1, -1}, {1, -2}, {2, 0}});
            } else if (l || u) {
                weighted(x, r, ru, {{1, 0}, {-1, -1}, {-2, 1}, {0, 2}});
                weighted(x, r, raw(x, r - 1), {{0, -1}, {1, 1}, {-1, 2}, {-2, 0}});
            } else {
                weighted(x, r, lu, {{-1, 0}, {1, -1}, {2, 1}, {0, 2}});
                weighted(x, r, raw(x, r - 1), {{0, -1}, {-1, 1}, {1, 2}, {2, 0}});
            }
        }
        refresh(*dA_, r);
        refresh(*dB_, r);
    }

    // Candidate colours per direction; the estimates read the vectors of the stages before.
    void stage5(int r)
    {
        for (int x = 0; x < W_; ++x) {
            const int u = raw(x, r);
            const float v = value(x, r);
            for (int a = 0; a < 2; ++a) {
                const RowBuffer<3>& D = a == 0 ? *dA_ : *dB_;
                float* R = (a == 0 ? rA_ : rB_)->at(r, x);
                const float* d = D.at(r, x);
                // At a green pixel both other colours are ready as differences, so they are
                // subtracted and clamped at zero.
                if (u == 1) {
                    R[0] = raised(v - d[0]);
                    R[1] = v;
                    R[2] = raised(v - d[2]);
                    continue;
                }
                const int c = std::min(u, 2), c2 = other(u);
                // At a green neighbour this is (green - other) - (green - own), that is own minus
                // other colour, the quantity est has to hold.
                auto delta = [&](int px, int pr) {
                    const float* q = D.at(pr, px);
                    return q[c2] - q[c];
                };
                auto pairT = [&](int x1, int r1, int x2, int r2) {
                    const float* p = D.at(r1, x1);
                    const float* q = D.at(r2, x2);
                    return ((p[c2] - p[c]) + q[c2]) - q[c];
                };
                float est;
                if (a == 0) {
                    // Equal colours on both sides mean both neighbours can be averaged. Otherwise
                    // one side is green and is used directly, while the other side is replaced by
                    // the mean of the two pixels above and below it; each side counts half. The
                    // vertical case does the same with rows and columns exchanged.
                    if (raw(x - 1, r) == raw(x + 1, r))
                        est = (delta(x - 1, r) + delta(x + 1, r)) * 0.5f;
                    else if (green(x - 1, r))
                        est = (delta(x - 1, r) + pairT(x + 1, r - 1, x + 1, r + 1) * 0.5f) * 0.5f;
                    else
                        est = (delta(x + 1, r) + pairT(x - 1, r - 1, x - 1, r + 1) * 0.5f) * 0.5f;
                } else {
                    if (raw(x, r - 1) == raw(x, r + 1))
                        est = (delta(x, r - 1) + delta(x, r + 1)) * 0.5f;
                    else if (green(x, r - 1))
                        est = (delta(x, r - 1) + pairT(x - 1, r + 1, x + 1, r + 1) * 0.5f) * 0.5f;
                    else
                        est = (delta(x, r + 1) + pairT(x - 1, r - 1, x + 1, r - 1) * 0.5f) * 0.5f;
                }
                R[1] = v - d[1];
                R[c2] = v - est;
                R[c] = v;
            }
        }
    }

    int W_, H_, y0_, y1_;
    int codes_[36];
    int lo_ = 0, hi_ = 0;
    std::unique_ptr<RowBuffer<1>> in_;
    // dA_ and dB_ hold difference vectors for the horizontal and vertical direction, rA_ and rB_
    // the finished colours that stage5 derives from them.
    std::unique_ptr<RowBuffer<3>> dA_, dB_, rA_, rB_;
};

// Four-point Lagrange weights on nodes -1, 0, 1, 2.
inline void lagrange(float t, float w[4])
{
    w[0] = (2.0f - t) * ((1.0f - t) * t / -6.0f);
    w[1] = (1.0f - t) * ((t + 1.0f) * (2.0f - t) * 0.5f);
    w[2] = t * ((t + 1.0f) * (2.0f - t) * 0.5f);
    w[3] = (t + 1.0f) * ((1.0f - t) * t / -6.0f);
}

} // namespace

void CameraSensor::FujiDeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // Narrower planes have no second column of each colour to repeat at the edges.
    if (plane.height() < 6 || plane.width() < 4)
        return;
    if (pattern.size() < 16)
        ThrowFormatError("Damaged file!");
    checkFloatRgb(plane);
    const QByteArray cells(pattern.constData(), 16);
    PixelPlane input(plane);
    runBands(plane, progress, [&](int y0, int y1, float* out) { DiagonalBand(input, cells, y0, y1).run(out); });
}

void CameraSensor::FujiDeMosaicEXR(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() < 6 || plane.width() < 4)
        return;
    if (pattern.size() < 16)
        ThrowFormatError("Damaged file!");
    checkFloatRgb(plane);
    const QByteArray cells(pattern.constData(), 16);
    PixelPlane input(plane);
    runBands(plane, progress, [&](int y0, int y1, float* out) { ExrBand(input, cells, y0, y1).run(out); });
}

void CameraSensor::FujiDeMosaic6x6(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // The edges repeat columns six places inward.
    if (plane.height() < 8 || plane.width() < 6)
        return;
    if (pattern.size() < 36)
        ThrowFormatError("Damaged file!");
    checkFloatRgb(plane);
    const QByteArray cells(pattern.constData(), 36);
    PixelPlane input(plane);
    runBands(plane, progress, [&](int y0, int y1, float* out) { SixBand(input, cells, y0, y1).run(out); });
}

// Works in two steps per band. Neighbouring staggered pixels are first averaged into intermediate
// rows, two for each source row, and these are resampled to the new width; then four intermediate
// rows at a time are blended into each output row. The result has a new size, so it goes into a
// new plane.
void CameraSensor::Turn45(PixelPlane& plane, ProgressData* progress)
{
    const int W = plane.width();
    const int H = plane.height();
    // The column scale divides by W - 2.
    if (H < 6 || W < 4)
        return;
    checkFloatRgb(plane);
    // The width shrinks by the root of two and the height grows by it, which nearly keeps the
    // number of pixels: 1000 x 1000 becomes 707 x 1414.
    const int W1 = int(float(W) * 0.70710677f + 0.5f);
    const int H1 = int(float(H) * 1.4142135f + 0.5f);
    if (W1 < 2 || H1 < 2)
        return;

    // Column table.
    std::vector<int> taps(std::size_t(W1) * 4);
    std::vector<float> weights(std::size_t(W1) * 4);
    const float sx = float(W1 - 1) / float(W - 2);
    for (int x = 0; x < W1; ++x) {
        int i;
        float w[4];
        // The last column is set directly to source column W - 2, the last one averaged from two
        // pixels, so rounding in the division cannot move it.
        if (x == W1 - 1) {
            i = W - 3;
            w[0] = w[1] = w[3] = 0.0f;
            w[2] = 1.0f;
        } else {
            const float f = float(x) / sx;
            i = std::min(int(f), W - 3);
            lagrange(f - float(i), w);
        }
        for (int k = 0; k < 4; ++k) {
            // At the left edge the first tap would be column -1 and is held at 0. The table is the
            // same for every row, so it is built once and only read by the bands.
            taps[std::size_t(x) * 4 + k] = std::clamp(i - 1 + k, 0, W - 1);
            weights[std::size_t(x) * 4 + k] = w[k];
        }
    }
    // Output rows per intermediate row. For 1000 source and 1414 output rows it is about 0.7072,
    // so the last output row falls at intermediate row 1998.
    const float sy = (float(H1 - 1) / float(H - 1)) * 0.5f;
    const int lastJ = 2 * H - 1;

    ProgressHelper steps(progress, H1);
    const PixelFormat rgb(ChannelSet(3, Red, Green, Blue), CT_Float);
    PixelPlane turned(ChannelSet::standardChannels(CS_RGB, true), CT_Float, Tavno::Detail::SizeT<int>{W1, H1});
    Tavno::Tasks::ParallelProgress pp(progress);
    std::atomic<bool> cancelled{false};
    const std::int64_t bands = (H1 + kBand - 1) / kBand;
    Tavno::Tasks::parallelFor(0, bands, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t band = b; band < e; ++band) {
            if (pp.cancelled() || cancelled) {
                cancelled = true;
                return;
            }
            const int y0 = int(band) * kBand;
            const int y1 = std::min(y0 + kBand, H1);
            const int jlo = int(float(y0) / sy);
            // The last output row of the band needs its own intermediate row and the three after
            // it. In the example above, output rows 64 .. 127 need intermediate rows 90 .. 182 and
            // source rows 44 .. 91.
            const int jhi = std::min(int(float(y1 - 1) / sy) + 3, lastJ);
            // One source row more at the top, because an even intermediate row also reads the row
            // above its own.
            const int klo = std::max(0, jlo / 2 - 1), khi = std::min(H - 1, jhi / 2);
            std::vector<float> in(std::size_t(khi - klo + 1) * W * 3);
            getData(plane, RectT<int>(0, klo, W, khi + 1), in.data(), unsigned(W) * 3u * sizeof(float), rgb);
            // Row -1, asked for by intermediate row 0, is replaced by row 0. Other rows must lie
            // in klo .. khi.
            auto row = [&](int k) { return in.data() + std::size_t(std::max(k, 0) - klo) * W * 3; };
            // Resampled intermediate rows J(jlo) .. J(jhi).
            std::vector<float> J(std::size_t(jhi - jlo + 1) * W1 * 3);
            std::vector<float> mid(std::size_t(W) * 3);
            for (int j = jlo; j <= jhi; ++j) {
                const int k = j / 2;
                // An even row 2k lies between source rows k - 1 and k: it averages the even column
                // of row k with the odd column beside it in row k - 1, following the stagger. An
                // odd row 2k + 1 averages two neighbours within row k.
                if (j % 2 == 0) {
                    const float* up = row(k - 1);
                    const float* cur = row(k);
                    for (int x = 0; x < W - 1; ++x)
                        for (int c = 0; c < 3; ++c)
                            mid[std::size_t(x) * 3 + c] = (up[std::size_t(x | 1) * 3 + c] + cur[std::size_t(x + (x & 1)) * 3 + c]) * 0.5f;
                } else {
                    const float* cur = row(k);
                    for (int x = 0; x < W - 1; ++x)
                        for (int c = 0; c < 3; ++c)
                            mid[std::size_t(x) * 3 + c] = (cur[std::size_t(x) * 3 + c] + cur[std::size_t(x + 1) * 3 + c]) * 0.5f;
                }
                // Averaging pairs gives W - 1 columns. The last is repeated because the fourth tap
                // can reach column W - 1.
                for (int c = 0; c < 3; ++c)
                    mid[std::size_t(W - 1) * 3 + c] = mid[std::size_t(W - 2) * 3 + c];
                float* dst = J.data() + std::size_t(j - jlo) * W1 * 3;
                for (int x = 0; x < W1; ++x) {
                    const int* t = &taps[std::size_t(x) * 4];
                    const float* w = &weights[std::size_t(x) * 4];
                    for (int c = 0; c < 3; ++c)
                        dst[std::size_t(x) * 3 + c] = ((w[0] * mid[std::size_t(t[0]) * 3 + c] + w[1] * mid[std::size_t(t[1]) * 3 + c]) +
                                                       w[2] * mid[std::size_t(t[2]) * 3 + c]) +
                                                      w[3] * mid[std::size_t(t[3]) * 3 + c];
                }
            }
            std::vector<float> out(std::size_t(y1 - y0) * W1 * 3);
            for (int y = y0; y < y1; ++y) {
                const float fy = float(y) / sy;
                const int j = int(fy);
                float w[4];
                lagrange(fy - float(j), w);
                const float* src[4];
                // Rows past jhi repeat it. This happens only where jhi was cut to the last
                // intermediate row; in other bands the range covers all four, so the cut between
                // bands does not show.
                for (int k = 0; k < 4; ++k)
                    src[k] = J.data() + std::size_t(std::min(j + k, jhi) - jlo) * W1 * 3;
                float* o = out.data() + std::size_t(y - y0) * W1 * 3;
                // Clamped because the negative weights can undershoot next to strong edges.
                for (int i = 0; i < W1 * 3; ++i)
                    o[i] = raised(((w[0] * src[0][i] + w[1] * src[1][i]) + w[2] * src[2][i]) + w[3] * src[3][i]);
            }
            setData(turned, RectT<int>(0, y0, W1, y1), out.data(), unsigned(W1) * 3u * sizeof(float), rgb);
            pp.step(y1 - y0);
        }
    });
    pp.finish();
    // Unlike in runBands, a cancel discards the finished bands: the swap is skipped and the
    // caller's plane keeps its old size and content.
    if (cancelled || (progress && progress->isCancelled())) {
        steps.NextStep();
        return;
    }
    plane.swap(turned);
}

} // namespace Tavno::Document::FileFormat
