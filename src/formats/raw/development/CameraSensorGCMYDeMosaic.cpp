#include "formats/raw/development/CameraSensor.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace {

// Bands of one tile row: every block writes whole tiles of the result.
constexpr int kBandRows = 64;
// Rows of the measured-row ring (four in use) and of the L, U, V rings (three in use).
constexpr int kRing = 8;
constexpr int kLuvRing = 4;

// One band of output rows [y0, y1) of the four-colour demosaic. Each output row depends on the
// measured rows two above to two below it, so the band starts with those of its own rows: the
// result does not depend on how the picture is cut into bands.
//
// Working rows hold green, cyan, magenta, yellow floats for columns -1 .. W; rows above the
// picture repeat rows 0 and 1, rows below it the last two, columns beyond it the first and last
// two (period 2).
class GcmyBand {
public:
    GcmyBand(int width, int height, const QByteArray& pattern, int y0, int y1)
        : W_(width), H_(height), y0_(y0), y1_(y1), pattern_(pattern.constData()),
          rows_(std::size_t(kRing) * (width + 2) * 4), L_(std::size_t(kLuvRing) * (width + 2)), U_(L_.size()),
          V_(L_.size()), d_(std::size_t(width) + 2), smooth_(std::size_t(width) + 2),
          out_(std::size_t(y1 - y0) * width * 3)
    {
        lo_ = y0 - 2 > 0 ? y0 - 2 : 0;
        hi_ = y1 + 2 < height ? y1 + 2 : height;
    }

    int firstInputRow() const { return lo_; }
    int inputRows() const { return hi_ - lo_; }
    std::vector<float>& inputBuffer() { return in_; }
    const float* output(int row) const { return out_.data() + std::size_t(row - y0_) * W_ * 3; }

    // The start-up: rows y0 - 2 .. y0 + 1 interpolated along their rows, y0 - 1 and y0 completed
    // with their L, U, V.
    void prime()
    {
        for (int r = y0_ - 2; r <= y0_ + 1; ++r)
            readRow(r);
        for (int r = y0_ - 1; r <= y0_; ++r) {
            complete(r);
            luv(r);
        }
    }

    void step(int t)
    {
        readRow(t + 2);
        complete(t + 1);
        luv(t + 1);
        outputRow(t);
    }

private:
    int sourceRow(int r) const
    {
        if (r < 0)
            return r & 1;
        if (r >= H_)
            return H_ - 2 + ((r - H_) & 1);
        return r;
    }
    // Colours of a row at even and odd columns.
    int even(int r) const { return pattern_[(sourceRow(r) & 7) * 2] & 3; }
    int odd(int r) const { return pattern_[(sourceRow(r) & 7) * 2 + 1] & 3; }

    float* S(int r, int x) { return rows_.data() + (std::size_t(r & (kRing - 1)) * (W_ + 2) + std::size_t(x + 1)) * 4; }
    float* luvRow(std::vector<float>& ring, int r) { return ring.data() + std::size_t(r & (kLuvRing - 1)) * (W_ + 2) + 1; }

    void mirror(int r)
    {
        std::memcpy(S(r, -1), S(r, 1), 4 * sizeof(float));
        std::memcpy(S(r, W_), S(r, W_ - 2), 4 * sizeof(float));
    }

    // Reads a measured row and fills in its second colour from the differences along the row.
    void readRow(int r)
    {
        const float* in = in_.data() + std::size_t(sourceRow(r) - lo_) * W_ * 4;
        std::memcpy(S(r, 0), in, std::size_t(W_) * 4 * sizeof(float));
        mirror(r);
        const int e = even(r);
        const int o = odd(r);
        float* d = d_.data() + 1;
        for (int x = 0; x < W_; ++x) {
            if ((x & 1) == 0)
                d[x] = 0.5f * (S(r, x - 1)[o] + S(r, x + 1)[o]) - S(r, x)[e];
            else
                d[x] = 0.5f * (S(r, x - 1)[e] + S(r, x + 1)[e]) - S(r, x)[o];
        }
        d[-1] = d[1];
        d[W_] = d[W_ - 2];
        for (int x = 0; x < W_; ++x) {
            float* p = S(r, x);
            if ((x & 1) == 0)
                p[o] = -0.5f * (d[x - 1] + d[x + 1]) + p[e];
            else
                p[e] = -0.5f * (d[x - 1] + d[x + 1]) + p[o];
        }
        mirror(r);
    }

    // The colours the row lacks (those of the rows above and below) as the mean of its
    // neighbours in the column.
    void complete(int r)
    {
        const int e = even(r);
        const int o = odd(r);
        for (int k = 0; k < 4; ++k) {
            if (k == e || k == o)
                continue;
            for (int x = -1; x <= W_; ++x)
                S(r, x)[k] = 0.5f * (S(r - 1, x)[k] + S(r + 1, x)[k]);
        }
    }

    void luv(int r)
    {
        float* L = luvRow(L_, r);
        float* U = luvRow(U_, r);
        float* V = luvRow(V_, r);
        for (int x = -1; x <= W_; ++x) {
            const float* p = S(r, x);
            const float gr = p[0], cy = p[1], mg = p[2], ye = p[3];
            L[x] = (((mg + ye) + cy) + gr) * 0.25f;
            U[x] = (mg + cy) - (ye + gr);
            V[x] = (mg + ye) - (cy + gr);
        }
        // The start-up rows -1 and 0 stay unsmoothed.
        if (r >= 1) {
            for (float* row : {U, V}) {
                float* t = smooth_.data() + 1;
                std::memcpy(t - 1, row - 1, std::size_t(W_ + 2) * sizeof(float));
                for (int x = 0; x < W_; ++x)
                    row[x] = ((t[x - 1] + t[x]) + t[x + 1]) / 3.0f;
            }
        }
    }

    void outputRow(int y)
    {
        const float* L = luvRow(L_, y);
        const float* U0 = luvRow(U_, y - 1);
        const float* U1 = luvRow(U_, y);
        const float* U2 = luvRow(U_, y + 1);
        const float* V0 = luvRow(V_, y - 1);
        const float* V1 = luvRow(V_, y);
        const float* V2 = luvRow(V_, y + 1);
        float* out = out_.data() + std::size_t(y - y0_) * W_ * 3;
        for (int x = 0; x < W_; ++x) {
            const float u = (((U0[x] + 0.0f) + U1[x]) + U2[x]) / 3.0f;
            const float v = (((V0[x] + 0.0f) + V1[x]) + V2[x]) / 3.0f;
            const float red = v * 1.4023438f + L[x];
            const float green = u * -0.34375f + (v * -0.7138672f + L[x]);
            const float blue = u * 1.772461f + L[x];
            out[x * 3 + 0] = red > 0.0f ? red : 0.0f;
            out[x * 3 + 1] = green > 0.0f ? green : 0.0f;
            out[x * 3 + 2] = blue > 0.0f ? blue : 0.0f;
        }
    }

    int W_, H_, y0_, y1_;
    const char* pattern_;
    int lo_ = 0, hi_ = 0;
    std::vector<float> in_;
    std::vector<float> rows_;
    std::vector<float> L_, U_, V_;
    std::vector<float> d_, smooth_;
    std::vector<float> out_;
};

} // namespace

void CameraSensor::GCMYDeMosaic(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    const int W = plane.width();
    const int H = plane.height();
    if (H < 2 || W < 2)
        return;
    if (pattern.size() < 16)
        ThrowFormatError("Damaged file!");
    for (int id : {Green, Cyan, Magenta, Yellow})
        if (plane.channelType(id) != CT_Float)
            ThrowFormatError("Damaged file!");
    const QByteArray cells(pattern.constData(), 16);

    ProgressHelper steps(progress, H);
    const PixelFormat gcmy(ChannelSet(4, Green, Cyan, Magenta, Yellow), CT_Float);
    const PixelFormat rgb(ChannelSet(3, Red, Green, Blue), CT_Float);
    PixelPlane developed(ChannelSet::standardChannels(CS_RGB, true), CT_Float, plane.size());

    Tavno::Tasks::ParallelProgress pp(progress);
    std::atomic<bool> cancelled{false};
    const std::int64_t bands = (H + kBandRows - 1) / kBandRows;
    Tavno::Tasks::parallelFor(0, bands, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t band = b; band < e && !cancelled; ++band) {
            const int y0 = int(band) * kBandRows;
            const int y1 = y0 + kBandRows < H ? y0 + kBandRows : H;
            GcmyBand work(W, H, cells, y0, y1);
            work.inputBuffer().resize(std::size_t(work.inputRows()) * std::size_t(W) * 4);
            getData(plane, RectT<int>(0, work.firstInputRow(), W, work.firstInputRow() + work.inputRows()),
                    work.inputBuffer().data(), unsigned(W) * 4u * sizeof(float), gcmy);
            work.prime();
            for (int y = y0; y < y1; ++y) {
                if (pp.cancelled()) {
                    cancelled = true;
                    return;
                }
                work.step(y);
                pp.step();
            }
            setData(developed, RectT<int>(0, y0, W, y1), work.output(y0), unsigned(W) * 3u * sizeof(float), rgb);
        }
    });
    pp.finish();
    // A cancelled run leaves the mosaic as it was.
    if (cancelled)
        steps.NextStep();
    plane.swap(developed);
}

} // namespace Tavno::Document::FileFormat
