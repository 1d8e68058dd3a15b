#include "engine/step2/MattecoreStep2.h"

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "engine/common/MatrixDynamic.h"
#include "engine/step2/ChannelBuffers.h"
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

void MattecoreStep2::TileCalculateCoef(DataChannel& coefficients, const PixelPlane& image, const DataChannel& tags)
{
    const int h = window_size / 2;
    const int nws = new_window_size;
    const int K = kol_weights;
    const float eps = epsilon2;
    // A record is one tile element, and tile elements hold at most 127 bytes.
    if (K < 1 || K > 31)
        throw std::invalid_argument("MattecoreStep2::TileCalculateCoef: unsupported weight record size");

    const int W = image.width();
    const int H = image.height();
    {
        DataChannel fresh(Tavno::Detail::SizeT<int>{W, H}, 4 * K);
        coefficients.swap(fresh);
    }
    if (W <= 0 || H <= 0)
        return;

    const int bw = std::min(W, 64 + 2 * h);
    const int bh = std::min(H, 64 + 2 * h);
    MatrixDynamic<float> imageBuf(Tavno::Detail::SizeT<int>{3 * bw, bh});
    MatrixDynamic<float> coefBuf(Tavno::Detail::SizeT<int>{K * bw, bh});
    MatrixDynamic<unsigned char> tagBuf(Tavno::Detail::SizeT<int>{bw, bh});
    const Tavno::DataStorage::PixelFormat lab(
        Tavno::DataStorage::ChannelSet(3, Tavno::DataStorage::L, Tavno::DataStorage::A, Tavno::DataStorage::B),
        Tavno::DataStorage::CT_Float);

    // Record index of offset (dx, dy): the square in raster order with the centre left out.
    const int r = nws / 2;
    const int centre = r * (nws + 1);
    std::vector<int> index(std::size_t(nws) * std::size_t(nws));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const bool before = dy < 0 || (dy == 0 && dx < 0);
            index[std::size_t((dy + r) * nws + dx + r)] = centre + nws * dy + dx - (before ? 0 : 1);
        }

    std::vector<WindowPixel> win(std::size_t(2 * h + 1) * std::size_t(2 * h + 1));
    const int tilesX = (W + 63) / 64;
    const int tilesY = (H + 63) / 64;

    // Accumulation: every window with an unknown pixel adds its affinities to the records of
    // its unknown pixels. Records in a tile's margin belong to the neighbouring tiles; each
    // tile reads them before adding and writes them back after, so sums cross tile borders.
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const RectT<int> tile{tx * 64, ty * 64, std::min(tx * 64 + 64, W), std::min(ty * 64 + 64, H)};
            const RectT<int> R =
                RectT<int>{tile.left - h, tile.top - h, tile.right + h, tile.bottom + h} & RectT<int>{0, 0, W, H};
            Tavno::ChannelToBuf<unsigned char>(&tags, R, tagBuf);
            bool anyUnknown = false;
            for (int y = 0; y < R.height() && !anyUnknown; ++y) {
                const unsigned char* row = tagBuf.row(y);
                for (int x = 0; x < R.width(); ++x)
                    if (row[x]) {
                        anyUnknown = true;
                        break;
                    }
            }
            bool changed = false;
            if (anyUnknown) {
                Tavno::DataStorage::getData(image, R, imageBuf.data(), unsigned(3 * bw) * sizeof(float), lab);
                Tavno::ChannelToBuf<float>(&coefficients, R, coefBuf);
                for (int y0 = tile.top; y0 < tile.bottom; ++y0) {
                    for (int x0 = tile.left; x0 < tile.right; ++x0) {
                        const int wx0 = std::max(x0 - h, 0), wx1 = std::min(x0 + h, W - 1);
                        const int wy0 = std::max(y0 - h, 0), wy1 = std::min(y0 + h, H - 1);
                        bool any = false;
                        for (int y = wy0; y <= wy1 && !any; ++y)
                            for (int x = wx0; x <= wx1; ++x)
                                if (tagBuf(x - R.left, y - R.top)) {
                                    any = true;
                                    break;
                                }
                        if (!any)
                            continue;

                        int n = 0;
                        double mean[3] = {0.0, 0.0, 0.0};
                        for (int y = wy0; y <= wy1; ++y) {
                            const float* row = imageBuf.row(y - R.top);
                            for (int x = wx0; x <= wx1; ++x, ++n) {
                                WindowPixel& p = win[std::size_t(n)];
                                p.bx = x - R.left;
                                p.by = y - R.top;
                                p.unknown = tagBuf(p.bx, p.by) != 0;
                                for (int k = 0; k < 3; ++k) {
                                    p.c[k] = double(row[3 * p.bx + k]);
                                    mean[k] += p.c[k];
                                }
                            }
                        }
                        const double N = double(n);
                        for (double& m : mean)
                            m /= N;
                        double cov[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
                        for (int k = 0; k < n; ++k) {
                            const double d0 = win[std::size_t(k)].c[0] - mean[0];
                            const double d1 = win[std::size_t(k)].c[1] - mean[1];
                            const double d2 = win[std::size_t(k)].c[2] - mean[2];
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
                        const double e = double(eps / float(n));
                        cov[0] += e;
                        cov[3] += e;
                        cov[5] += e;
                        double M[3][3];
                        invertCovariance(cov, M);

                        const float fN = float(n);
                        for (int a = 0; a < n; ++a) {
                            const WindowPixel& pi = win[std::size_t(a)];
                            if (!pi.unknown)
                                continue;
                            const double di[3] = {pi.c[0] - mean[0], pi.c[1] - mean[1], pi.c[2] - mean[2]};
                            double v[3];
                            for (int k = 0; k < 3; ++k)
                                v[k] = (di[0] * M[0][k] + di[1] * M[1][k]) + di[2] * M[2][k];
                            float* record = coefBuf.row(pi.by) + std::size_t(pi.bx) * std::size_t(K);
                            for (int b = 0; b < n; ++b) {
                                if (b == a)
                                    continue;
                                const WindowPixel& pj = win[std::size_t(b)];
                                const double q = ((v[0] * (pj.c[0] - mean[0]) + v[1] * (pj.c[1] - mean[1])) +
                                                  v[2] * (pj.c[2] - mean[2])) +
                                                 1.0;
                                const int dx = pj.bx - pi.bx;
                                const int dy = pj.by - pi.by;
                                record[index[std::size_t((dy + r) * nws + dx + r)]] += float(q) / fN;
                            }
                        }
                        changed = true;
                    }
                }
            }
            if (changed)
                Tavno::BufToChannel<float>(&coefficients, R, coefBuf);
            if (PassesDone(10))
                return;
        }
    }

    // Normalisation: every unknown record sums to 1; an all-zero record gets equal weights.
    const float equal = 1.0f / float(K);
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            std::uint8_t v = 0;
            const bool skip = Tavno::Step2Estimation::uniformByte(tags, ty * tags.tilesAcross() + tx, v) && v == 0;
            if (!skip) {
                Tavno::DataStorage::RODataChannelPositionHolder tagTile(&tags);
                tagTile.prepare({tx, ty});
                Tavno::DataStorage::RWDataChannelPositionHolder coefTile(&coefficients);
                coefTile.prepare({tx, ty});
                const auto* t = static_cast<const std::uint8_t*>(tagTile.data());
                auto* records = static_cast<float*>(coefTile.data());
                const int w = std::min(64, W - tx * 64);
                const int hh = std::min(64, H - ty * 64);
                for (int y = 0; y < hh; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int i = y * 64 + x;
                        if (!t[i])
                            continue;
                        float* rec = records + std::size_t(i) * std::size_t(K);
                        float s = 0.0f;
                        for (int k = 0; k < K; ++k)
                            s += rec[k];
                        if (s == 0.0f) {
                            for (int k = 0; k < K; ++k)
                                rec[k] = equal;
                        } else {
                            for (int k = 0; k < K; ++k)
                                rec[k] /= s;
                        }
                    }
            }
            if (PassesDone(1))
                return;
        }
    }
}
