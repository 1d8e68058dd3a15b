#include "engine/step2/MattecoreStep2.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/matrix/MatrixDynamic.h"
#include "engine/step2/ChannelBuffers.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/common/PassCounter.h"
#include "engine/step2/UniformTile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

using Tavno::MatrixDynamic;
using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::Detail::RectT;

namespace {

// One pixel of a colour window: its colour widened to double, its tag and its place in the
// tile buffers.
struct WindowPixel {
    double c[3];
    int bx;
    int by;
    bool unknown;
};

// Covariance (upper triangle 00 01 02 11 12 22) to its inverse; the identity when the
// determinant is below 1e-20 in magnitude.
void invertCovariance(const double s[6], double m[3][3])
{
    const double s00 = s[0], s01 = s[1], s02 = s[2], s11 = s[3], s12 = s[4], s22 = s[5];
    const double det = 2.0 * s01 * s02 * s12 + s00 * s11 * s22 - s11 * s02 * s02 - s22 * s01 * s01 - s00 * s12 * s12;
    if (std::fabs(det) < 1e-20) {
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                m[a][b] = a == b ? 1.0 : 0.0;
        return;
    }
    m[0][0] = (s11 * s22 - s12 * s12) / det;
    m[1][1] = (s00 * s22 - s02 * s02) / det;
    m[2][2] = (s00 * s11 - s01 * s01) / det;
    m[0][1] = m[1][0] = (s02 * s12 - s01 * s22) / det;
    m[0][2] = m[2][0] = (s01 * s12 - s02 * s11) / det;
    m[1][2] = m[2][1] = (s01 * s02 - s00 * s12) / det;
}

} // namespace

namespace {

// The windows of one level and the weight records they give, tile by tile.
struct WeightWork {
    int W, H, h, nws, K;
    float eps;
    std::vector<int> index; // record index of offset (dx, dy), (dy + r) * nws + dx + r
    Tavno::DataStorage::PixelFormat lab;
};

// The records of the unknown pixels of tile (tx, ty), accumulated and normalised, into rec
// (64 x 64 records of K floats, row stride 64 records: a tile of the coefficient channel); false
// when the tile has no unknown pixel (rec is then all zero). A pixel's record takes the contributions of all windows that hold it in the order in
// which a walk over the tiles (rows of tiles, tiles left to right, centres row by row inside a
// tile) meets the windows' centres, whatever tile the centre lies in; so each tile is computed
// on its own, the same as by that walk.
bool tileRecords(const WeightWork& ww, const PixelPlane& image, const DataChannel& tags, int tx, int ty, float* rec,
                 std::vector<float>& colours, std::vector<unsigned char>& flags)
{
    const int W = ww.W, H = ww.H, h = ww.h, K = ww.K, nws = ww.nws;
    const RectT<int> tile{tx * 64, ty * 64, std::min(tx * 64 + 64, W), std::min(ty * 64 + 64, H)};
    // The centres that reach the tile, and the pixels their windows read.
    const RectT<int> centres = RectT<int>{tile.left - h, tile.top - h, tile.right + h, tile.bottom + h} &
                               RectT<int>{0, 0, W, H};
    const RectT<int> R = RectT<int>{centres.left - h, centres.top - h, centres.right + h, centres.bottom + h} &
                         RectT<int>{0, 0, W, H};
    const int bw = R.width();
    flags.resize(std::size_t(bw) * std::size_t(R.height()));
    Tavno::DataStorage::getData(tags, R, flags.data(), unsigned(bw));
    auto tag = [&](int x, int y) { return flags[std::size_t(y - R.top) * std::size_t(bw) + std::size_t(x - R.left)]; };
    bool anyUnknown = false;
    for (int y = tile.top; y < tile.bottom && !anyUnknown; ++y)
        for (int x = tile.left; x < tile.right; ++x)
            if (tag(x, y)) {
                anyUnknown = true;
                break;
            }
    if (!anyUnknown) {
        std::fill(rec, rec + std::size_t(64 * 64) * std::size_t(K), 0.0f);
        return false;
    }
    colours.resize(std::size_t(3 * bw) * std::size_t(R.height()));
    Tavno::DataStorage::getData(image, R, colours.data(), unsigned(3 * bw) * sizeof(float), ww.lab);
    std::fill(rec, rec + std::size_t(64 * 64) * std::size_t(K), 0.0f);

    const int r = nws / 2;
    WindowPixel win[64];
    // Neighbouring tiles in tile order, and their centres that reach this tile row by row.
    for (int nty = ty - 1; nty <= ty + 1; ++nty)
        for (int ntx = tx - 1; ntx <= tx + 1; ++ntx) {
            const RectT<int> part = RectT<int>{ntx * 64, nty * 64, ntx * 64 + 64, nty * 64 + 64} & centres;
            for (int y0 = part.top; y0 < part.bottom; ++y0)
                for (int x0 = part.left; x0 < part.right; ++x0) {
                    const int wx0 = std::max(x0 - h, 0), wx1 = std::min(x0 + h, W - 1);
                    const int wy0 = std::max(y0 - h, 0), wy1 = std::min(y0 + h, H - 1);
                    // Windows without an unknown pixel of this tile give it nothing.
                    bool any = false;
                    for (int y = std::max(wy0, tile.top); y <= std::min(wy1, tile.bottom - 1) && !any; ++y)
                        for (int x = std::max(wx0, tile.left); x <= std::min(wx1, tile.right - 1); ++x)
                            if (tag(x, y)) {
                                any = true;
                                break;
                            }
                    if (!any)
                        continue;

                    int n = 0;
                    double mean[3] = {0.0, 0.0, 0.0};
                    for (int y = wy0; y <= wy1; ++y) {
                        const float* row = colours.data() + std::size_t(y - R.top) * std::size_t(3 * bw);
                        for (int x = wx0; x <= wx1; ++x, ++n) {
                            WindowPixel& p = win[n];
                            p.bx = x;
                            p.by = y;
                            p.unknown = tag(x, y) != 0;
                            for (int k = 0; k < 3; ++k) {
                                p.c[k] = double(row[3 * (x - R.left) + k]);
                                mean[k] += p.c[k];
                            }
                        }
                    }
                    const double N = double(n);
                    for (double& m : mean)
                        m /= N;
                    double cov[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
                    for (int k = 0; k < n; ++k) {
                        const double d0 = win[k].c[0] - mean[0];
                        const double d1 = win[k].c[1] - mean[1];
                        const double d2 = win[k].c[2] - mean[2];
                        cov[0] += d0 * d0;
                        cov[1] += d0 * d1;
                        cov[2] += d0 * d2;
                        cov[3] += d1 * d1;
                        cov[4] += d1 * d2;
                        cov[5] += d2 * d2;
                    }
                    for (double& c : cov)
                        c /= N;
                    // The regularisation is divided in float, as the weights were tuned.
                    const double e = double(ww.eps / float(n));
                    cov[0] += e;
                    cov[3] += e;
                    cov[5] += e;
                    double M[3][3];
                    invertCovariance(cov, M);

                    const float fN = float(n);
                    for (int a = 0; a < n; ++a) {
                        const WindowPixel& pi = win[a];
                        if (!pi.unknown || pi.bx < tile.left || pi.bx >= tile.right || pi.by < tile.top ||
                            pi.by >= tile.bottom)
                            continue;
                        const double di[3] = {pi.c[0] - mean[0], pi.c[1] - mean[1], pi.c[2] - mean[2]};
                        double v[3];
                        for (int k = 0; k < 3; ++k)
                            v[k] = (di[0] * M[0][k] + di[1] * M[1][k]) + di[2] * M[2][k];
                        float* record =
                            rec + (std::size_t(pi.by - tile.top) * 64 + std::size_t(pi.bx - tile.left)) * std::size_t(K);
                        for (int b = 0; b < n; ++b) {
                            if (b == a)
                                continue;
                            const WindowPixel& pj = win[b];
                            const double q = ((v[0] * (pj.c[0] - mean[0]) + v[1] * (pj.c[1] - mean[1])) +
                                              v[2] * (pj.c[2] - mean[2])) +
                                             1.0;
                            const int dx = pj.bx - pi.bx;
                            const int dy = pj.by - pi.by;
                            record[ww.index[std::size_t((dy + r) * nws + dx + r)]] += float(q) / fN;
                        }
                    }
                }
        }

    // Normalisation: every unknown record sums to 1; an all-zero record gets equal weights.
    const float equal = 1.0f / float(K);
    for (int y = tile.top; y < tile.bottom; ++y)
        for (int x = tile.left; x < tile.right; ++x) {
            if (!tag(x, y))
                continue;
            float* record = rec + (std::size_t(y - tile.top) * 64 + std::size_t(x - tile.left)) * std::size_t(K);
            float s = 0.0f;
            for (int k = 0; k < K; ++k)
                s += record[k];
            if (s == 0.0f) {
                for (int k = 0; k < K; ++k)
                    record[k] = equal;
            } else {
                for (int k = 0; k < K; ++k)
                    record[k] /= s;
            }
        }
    return true;
}

} // namespace

void MattecoreStep2::TileCalculateCoef(DataChannel& coefficients, const PixelPlane& image, const DataChannel& tags)
{
    const int h = window_size / 2;
    const int nws = new_window_size;
    const int K = kol_weights;
    // A record is one tile element, and tile elements hold at most 127 bytes.
    if (K < 1 || K > 31)
        throw std::invalid_argument("MattecoreStep2::TileCalculateCoef: unsupported weight record size");
    // A window holds at most 64 pixels.
    if (h < 0 || (2 * h + 1) * (2 * h + 1) > 64)
        throw std::invalid_argument("MattecoreStep2::TileCalculateCoef: unsupported window size");

    const int W = image.width();
    const int H = image.height();
    {
        DataChannel fresh(Tavno::Detail::SizeT<int>{W, H}, 4 * K);
        coefficients.swap(fresh);
    }
    if (W <= 0 || H <= 0)
        return;

    WeightWork ww{W,
                  H,
                  h,
                  nws,
                  K,
                  epsilon2,
                  {},
                  Tavno::DataStorage::PixelFormat(
                      Tavno::DataStorage::ChannelSet(3, Tavno::DataStorage::L, Tavno::DataStorage::A, Tavno::DataStorage::B),
                      Tavno::DataStorage::CT_Float)};
    // Record index of offset (dx, dy): the square in raster order with the centre left out.
    const int r = nws / 2;
    const int centre = r * (nws + 1);
    ww.index.resize(std::size_t(nws) * std::size_t(nws));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const bool before = dy < 0 || (dy == 0 && dx < 0);
            ww.index[std::size_t((dy + r) * nws + dx + r)] = centre + nws * dy + dx - (before ? 0 : 1);
        }

    // Tiles in parallel: each of the task scheduler's threads opens the tile it computes and
    // writes the records right into it, so that the fresh tile memory is faulted in by all the
    // threads, not by the calling one. The tile is opened for overwriting (tileRecords writes
    // every element), so the shared zero tile is not copied first. Ten passes for the
    // accumulation and one for the normalisation of a tile; a cancel leaves the tiles not yet
    // computed all zero. Tiles without an unknown pixel only count their passes.
    const int tilesX = (W + 63) / 64;
    const int tilesY = (H + 63) / 64;
    std::vector<Tavno::Detail::PointT<int>> candidates;
    std::int64_t idle = 0;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            std::uint8_t v = 0;
            if (Tavno::Step2Estimation::uniformByte(tags, ty * tags.tilesAcross() + tx, v) && v == 0)
                ++idle;
            else
                candidates.push_back({tx, ty});
        }
    Tavno::PassCounter passes(ProgressBarData());
    Tavno::Tasks::parallelForEach(std::int64_t(candidates.size()), [&](std::int64_t k) {
        if (passes.cancelled())
            return;
        const Tavno::Detail::PointT<int> at = candidates[std::size_t(k)];
        DataChannel::TileReadWrite out(&coefficients, -1, DataChannel::TileReadWrite::ProbeLater);
        out.switchToOverwrite(at.y * coefficients.tilesAcross() + at.x);
        std::vector<float> colours;
        std::vector<unsigned char> flags;
        tileRecords(ww, image, tags, at.x, at.y, static_cast<float*>(out.data()), colours, flags);
        passes.add(10);
        if (!passes.cancelled())
            passes.add(1);
    });
    passes.add(11 * idle);
    passes.finish();
}
