#include "formats/raw/development/CameraSensor.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace {

// Bands of one tile row: every block writes whole tiles of the result.
constexpr int kBandRows = 64;
// Rows of each ring; more than the rows any pass holds at once (ten picture rows, five
// colour-difference rows).
constexpr int kRing = 16;

inline int slot(int row)
{
    return row & (kRing - 1);
}

// w(a, b) = 1 / (1 + 127.5 (a + b)): the sum widened to double, times 255 and 0.5, plus 1,
// rounded to float, inverted in float.
inline float weight(float a, float b)
{
    const double s = (double(a) + double(b)) * 255.0 * 0.5 + 1.0;
    return 1.0f / float(s);
}

inline float raised(float v)
{
    return v > 0.0f ? v : 0.0f;
}

// One band of output rows [y0, y1) of the edge-directed Bayer demosaic. The band streams from a
// start-up of its own, a few rows above y0, so that every value it uses is computed from the
// same measured rows by the same passes in the same order as one stream over the whole picture
// would: the result does not depend on how the picture is cut into bands.
//
// Rows: S the picture (red, green, blue floats, columns -2 .. W + 1), DH and DV the colour
// differences along rows and columns, sH and sV box sums of their gradients, dir the chosen
// direction. Rows above the picture repeat rows 0 and 1, rows below it the last two, columns
// beyond it the first and last two (period 2 everywhere).
class BayerBand {
public:
    BayerBand(int width, int height, const QByteArray& pattern, int y0, int y1)
        : W_(width), H_(height), y0_(y0), y1_(y1), pattern_(pattern.constData()), stride_((width + 4) * 3),
          s_(std::size_t(kRing) * stride_), dh_(s_.size()), dv_(s_.size()), gh_(std::size_t(width) + 2),
          gv_(gh_.size()), sh_(std::size_t(4) * width), sv_(sh_.size()), dir_(sh_.size())
    {
        lo_ = y0 - 7 > 0 ? y0 - 7 : 0;
        hi_ = y1 + 7 < height ? y1 + 7 : height;
    }

    // Measured rows [lo, hi) as red, green, blue floats; output rows are written over them once
    // they have been read.
    int firstInputRow() const { return lo_; }
    int inputRows() const { return hi_ - lo_; }
    float* input(int row) { return in_.data() + std::size_t(row - lo_) * std::size_t(W_) * 3; }
    std::vector<float>& inputBuffer() { return in_; }

    // The start-up: every pass for the rows that output row y0 depends on.
    void prime()
    {
        const bool top = y0_ == 0;
        // Start-up rows of the passes: the first row each pass computes.
        first_ = top ? Firsts{-5, -4, -3, -2, -1, 0, 0} : Firsts{y0_ - 7, y0_ - 6, y0_ - 5, y0_ - 4, y0_ - 3, y0_ - 2, y0_ - 1};
        for (int t = first_.read - 7; t < y0_; ++t)
            step(t);
    }

    // One output row t, written over its input row.
    void step(int t)
    {
        if (t + 7 >= first_.read)
            read(t + 7);
        if (t + 6 >= first_.a)
            stageA(t + 6);
        if (t + 5 >= first_.b)
            stageB(t + 5);
        if (t + 4 >= first_.c)
            stageC(t + 4);
        if (t + 3 >= first_.gradients)
            gradients(t + 3);
        if (t + 2 >= first_.green) {
            direction(t + 2);
            green(t + 2);
            // Above the picture, row -1 stands for the finished row 1.
            if (y0_ == 0 && t + 2 == 1)
                copyRow(1, -1);
        }
        if (t + 1 >= first_.missing) {
            missing(t + 1);
            if (y0_ == 0 && t + 1 == 1)
                copyRow(1, -1);
        }
        if (t >= y0_)
            output(t);
    }

private:
    struct Firsts {
        int read, a, b, c, gradients, green, missing;
    };

    // The colours of a row: green at columns of parity greenParity, colour c (other colour o)
    // at the others, from the pattern byte of the measured row it holds.
    struct RowColours {
        int greenParity;
        int c;
        int o;
    };

    int sourceRow(int r) const
    {
        if (r < 0)
            return r & 1;
        if (r >= H_)
            return H_ - 2 + ((r - H_) & 1);
        return r;
    }

    RowColours colours(int r) const
    {
        const int base = (sourceRow(r) & 7) * 2;
        const int greenParity = static_cast<unsigned char>(pattern_[base]) == 1 ? 0 : 1;
        const int p = static_cast<unsigned char>(pattern_[base + 1 - greenParity]);
        return {greenParity, p < 2 ? p : 2, p <= 2 ? 2 - p : 2};
    }

    float* S(int r, int x) { return s_.data() + std::size_t(slot(r)) * stride_ + std::size_t(x + 2) * 3; }
    float* DH(int r, int x) { return dh_.data() + std::size_t(slot(r)) * stride_ + std::size_t(x + 2) * 3; }
    float* DV(int r, int x) { return dv_.data() + std::size_t(slot(r)) * stride_ + std::size_t(x + 2) * 3; }
    float* sumsH(int r) { return sh_.data() + std::size_t(r & 3) * W_; }
    float* sumsV(int r) { return sv_.data() + std::size_t(r & 3) * W_; }
    unsigned char* directions(int r) { return dir_.data() + std::size_t(r & 3) * W_; }

    // Columns -2, -1, W, W + 1 of a picture row repeat columns 0, 1, W - 2, W - 1.
    void mirror(float* row0)
    {
        float* base = row0 - 6;
        std::memcpy(base, base + 6, 6 * sizeof(float));
        std::memcpy(base + std::size_t(W_ + 2) * 3, base + std::size_t(W_) * 3, 6 * sizeof(float));
    }
    // Columns -1 and W of a colour-difference row repeat columns 1 and W - 2.
    void mirrorDifferences(float* row0, bool greenOnly)
    {
        float* left = row0 - 3;
        float* right = row0 + std::size_t(W_) * 3;
        const float* one = row0 + 3;
        const float* beforeLast = row0 + std::size_t(W_ - 2) * 3;
        if (greenOnly) {
            left[1] = one[1];
            right[1] = beforeLast[1];
        } else {
            std::memcpy(left, one, 3 * sizeof(float));
            std::memcpy(right, beforeLast, 3 * sizeof(float));
        }
    }

    void read(int r)
    {
        float* row = S(r, 0);
        if (r >= H_)
            // Still the measured values: the passes have not reached row r - 2 yet.
            std::memcpy(row - 6, S(r - 2, 0) - 6, std::size_t(stride_) * sizeof(float));
        else
            std::memcpy(row, input(sourceRow(r)), std::size_t(W_) * 3 * sizeof(float));
        mirror(row);
    }

    void copyRow(int from, int to) { std::memcpy(S(to, -2), S(from, -2), std::size_t(stride_) * sizeof(float)); }

    void stageA(int r)
    {
        std::memset(DH(r, -2), 0, std::size_t(stride_) * sizeof(float));
        std::memset(DV(r, -2), 0, std::size_t(stride_) * sizeof(float));
        const RowColours k = colours(r);
        for (int x = 1 - k.greenParity; x < W_; x += 2) {
            const float m = S(r, x)[k.c];
            DH(r, x)[1] = m - 0.5f * (S(r, x - 1)[1] + S(r, x + 1)[1]);
            DV(r, x)[1] = m - 0.5f * (S(r - 1, x)[1] + S(r + 1, x)[1]);
        }
        mirrorDifferences(DH(r, 0), true);
        mirrorDifferences(DV(r, 0), true);
    }

    void stageB(int r)
    {
        const RowColours k = colours(r);
        const int h = k.c;
        const int v = 2 - h;
        // Both images take both directions here.
        for (std::vector<float>* image : {&dh_, &dv_}) {
            auto D = [&](int row, int x) { return image->data() + std::size_t(slot(row)) * stride_ + std::size_t(x + 2) * 3; };
            for (int x = k.greenParity; x < W_; x += 2) {
                float* p = D(r, x);
                p[h] = -0.5f * (D(r, x - 1)[1] + D(r, x + 1)[1]);
                p[v] = -0.5f * (D(r - 1, x)[1] + D(r + 1, x)[1]);
            }
        }
        mirrorDifferences(DH(r, 0), false);
        mirrorDifferences(DV(r, 0), false);
    }

    void stageC(int r)
    {
        const RowColours k = colours(r);
        const int c = k.c;
        const int o = k.o;
        for (int x = 1 - k.greenParity; x < W_; x += 2) {
            float* h = DH(r, x);
            float* v = DV(r, x);
            h[c] = 0.0f;
            v[c] = 0.0f;
            const float* right = DH(r, x + 1);
            const float* left = DH(r, x - 1);
            h[o] = 0.5f * (((right[o] - right[c]) + left[o]) - left[c]);
            const float* below = DV(r + 1, x);
            const float* above = DV(r - 1, x);
            v[o] = 0.5f * (((below[o] - below[c]) + above[o]) - above[c]);
        }
        mirrorDifferences(DH(r, 0), false);
        mirrorDifferences(DV(r, 0), false);
    }

    void gradients(int r)
    {
        float* gh = gh_.data() + 1;
        float* gv = gv_.data() + 1;
        for (int x = 0; x < W_; ++x) {
            const float* hr = DH(r, x + 1);
            const float* hl = DH(r, x - 1);
            gh[x] = (std::fabs(hr[0] - hl[0]) + std::fabs(hr[1] - hl[1])) + std::fabs(hr[2] - hl[2]);
            const float* vb = DV(r + 1, x);
            const float* va = DV(r - 1, x);
            gv[x] = (std::fabs(vb[0] - va[0]) + std::fabs(vb[1] - va[1])) + std::fabs(vb[2] - va[2]);
        }
        gh[-1] = gh[1];
        gh[W_] = gh[W_ - 2];
        gv[-1] = gv[1];
        gv[W_] = gv[W_ - 2];
        float* sh = sumsH(r);
        float* sv = sumsV(r);
        for (int x = 0; x < W_; ++x) {
            sh[x] = (gh[x - 1] + gh[x]) + gh[x + 1];
            sv[x] = (gv[x - 1] + gv[x]) + gv[x + 1];
        }
    }

    // 1: along the row, 0: along the column (equal totals go vertical).
    void direction(int r)
    {
        const float* h0 = sumsH(r - 1);
        const float* h1 = sumsH(r);
        const float* h2 = sumsH(r + 1);
        const float* v0 = sumsV(r - 1);
        const float* v1 = sumsV(r);
        const float* v2 = sumsV(r + 1);
        unsigned char* d = directions(r);
        for (int x = 0; x < W_; ++x) {
            const float th = (h0[x] + h1[x]) + h2[x];
            const float tv = (v0[x] + v1[x]) + v2[x];
            d[x] = tv > th ? 1 : 0;
        }
    }

    void green(int r)
    {
        const RowColours k = colours(r);
        const int c = k.c;
        // The start-up rows 0 and 1 keep negative greens.
        const bool clamp = r > 1;
        const unsigned char* d = directions(r);
        for (int x = 1 - k.greenParity; x < W_; x += 2) {
            float* p = S(r, x);
            const float m = p[c];
            float a, b, A, B;
            if (d[x]) {
                a = S(r, x - 1)[1];
                b = S(r, x + 1)[1];
                A = S(r, x - 2)[c];
                B = S(r, x + 2)[c];
            } else {
                a = S(r - 1, x)[1];
                b = S(r + 1, x)[1];
                A = S(r - 2, x)[c];
                B = S(r + 2, x)[c];
            }
            const float e = std::fabs(a - b);
            const float wA = weight(std::fabs(A - m), e);
            const float wB = weight(std::fabs(B - m), e);
            const float g = (((A + m) * -0.5f + a) * wA + ((B + m) * -0.5f + b) * wB) / (wA + wB) + m;
            p[1] = clamp ? raised(g) : g;
        }
        mirror(S(r, 0));
    }

    void missing(int r)
    {
        const RowColours k = colours(r);
        const int c = k.c;
        const int o = k.o;
        // The start-up row 0 keeps negative values.
        const bool clamp = r > 0;
        for (int x = 1 - k.greenParity; x < W_; x += 2) {
            float* p = S(r, x);
            const float m = p[c];
            const float G = p[1];
            const float* UL = S(r - 1, x - 1);
            const float* UR = S(r - 1, x + 1);
            const float* DL = S(r + 1, x - 1);
            const float* DR = S(r + 1, x + 1);
            const float FUL = S(r - 2, x - 2)[c];
            const float FUR = S(r - 2, x + 2)[c];
            const float FDL = S(r + 2, x - 2)[c];
            const float FDR = S(r + 2, x + 2)[c];
            const float d1 = std::fabs(DL[o] - UR[o]);
            const float d2 = std::fabs(UL[o] - DR[o]);
            const float w1 = weight(std::fabs(FDL - m), d1);
            const float w2 = weight(std::fabs(FUR - m), d1);
            const float w3 = weight(std::fabs(FUL - m), d2);
            const float w4 = weight(std::fabs(FDR - m), d2);
            const float t1 = (DL[o] - DL[1]) * w1;
            const float t2 = (UR[o] - UR[1]) * w2;
            const float t3 = (UL[o] - UL[1]) * w3;
            const float t4 = (DR[o] - DR[1]) * w4;
            const float value = (((t1 + t2) + t3) + t4) / (((w1 + w2) + w3) + w4) + G;
            p[o] = clamp ? raised(value) : value;
        }
        mirror(S(r, 0));
    }

    void output(int r)
    {
        const RowColours k = colours(r);
        const int h = k.c;
        const int v = 2 - h;
        const unsigned char* d = directions(r);
        for (int x = k.greenParity; x < W_; x += 2) {
            float* p = S(r, x);
            const float G = p[1];
            float valueH, valueV;
            if (!d[x]) {
                const float* U = S(r - 1, x);
                const float* D = S(r + 1, x);
                const float e = std::fabs(U[v] - D[v]);
                const float wU = weight(std::fabs(S(r - 2, x)[1] - G), e);
                const float wD = weight(std::fabs(S(r + 2, x)[1] - G), e);
                valueV = ((D[v] - D[1]) * wD + (U[v] - U[1]) * wU) / (wU + wD) + G;
                valueH = ((U[h] - U[1]) * wU + (D[h] - D[1]) * wD) / (wU + wD) + G;
                p[v] = raised(valueV);
                p[h] = raised(valueH);
            } else {
                const float* L = S(r, x - 1);
                const float* R = S(r, x + 1);
                const float e = std::fabs(L[h] - R[h]);
                const float wL = weight(std::fabs(S(r, x - 2)[1] - G), e);
                const float wR = weight(std::fabs(S(r, x + 2)[1] - G), e);
                valueH = ((L[h] - L[1]) * wL + (R[h] - R[1]) * wR) / (wL + wR) + G;
                valueV = ((L[v] - L[1]) * wL + (R[v] - R[1]) * wR) / (wL + wR) + G;
                p[h] = raised(valueH);
                p[v] = raised(valueV);
            }
        }
        mirror(S(r, 0));
        std::memcpy(input(r), S(r, 0), std::size_t(W_) * 3 * sizeof(float));
    }

    int W_, H_, y0_, y1_;
    const char* pattern_;
    int stride_;
    int lo_ = 0, hi_ = 0;
    Firsts first_{};
    std::vector<float> in_;
    std::vector<float> s_, dh_, dv_;
    std::vector<float> gh_, gv_;
    std::vector<float> sh_, sv_;
    std::vector<unsigned char> dir_;
};

} // namespace

void CameraSensor::DeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    const int W = plane.width();
    const int H = plane.height();
    // The edges repeat two columns and need eight rows for the start-up.
    if (H < 8 || W < 2)
        return;
    if (pattern.size() < 16)
        ThrowFormatError("Damaged file!");
    for (int id : {Red, Green, Blue})
        if (plane.channelType(id) != CT_Float)
            ThrowFormatError("Damaged file!");
    // The band keeps its own copy: the pattern is read on every block's thread.
    const QByteArray cells(pattern.constData(), 16);

    ProgressHelper steps(progress, H);
    const PixelFormat rgb(ChannelSet(3, Red, Green, Blue), CT_Float);
    const unsigned rowBytes = unsigned(W) * 3u * sizeof(float);
    // Results go to channels of their own (sharing the source's tiles until written), so that
    // no band reads rows another band has already developed.
    PixelPlane developed(plane);
    for (int id : {Red, Green, Blue})
        developed.channelReadWrite(id);

    Tavno::Tasks::ParallelProgress pp(progress);
    std::atomic<bool> cancelled{false};
    const std::int64_t bands = (H + kBandRows - 1) / kBandRows;
    Tavno::Tasks::parallelFor(0, bands, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t band = b; band < e; ++band) {
            const int y0 = int(band) * kBandRows;
            const int y1 = y0 + kBandRows < H ? y0 + kBandRows : H;
            BayerBand work(W, H, cells, y0, y1);
            work.inputBuffer().resize(std::size_t(work.inputRows()) * std::size_t(W) * 3);
            getData(plane, RectT<int>(0, work.firstInputRow(), W, work.firstInputRow() + work.inputRows()),
                    work.inputBuffer().data(), rowBytes, rgb);
            work.prime();
            int y = y0;
            for (; y < y1; ++y) {
                if (pp.cancelled()) {
                    cancelled = true;
                    break;
                }
                work.step(y);
                pp.step();
            }
            if (y > y0)
                setData(developed, RectT<int>(0, y0, W, y), work.input(y0), rowBytes, rgb);
            if (cancelled)
                return;
        }
    });
    pp.finish();
    plane.swap(developed);
    // Rows already developed stay so; the helper turns the cancel into "Canceled by user".
    if (cancelled)
        steps.NextStep();
}

} // namespace Tavno::Document::FileFormat
