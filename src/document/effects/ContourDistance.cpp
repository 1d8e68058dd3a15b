#include "document/effects/ContourDistance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Tavno::Document {

namespace {

int signOf(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

void SpreadEdgeDistance(float* F, int x0, int y0, int w, int x1, int y1, float dx, float dy, float limit)
{
    const int sx = signOf(x1 - x0);
    const int sy = signOf(y1 - y0);
    if (x1 != x0 && y1 != y0) {
        for (int x = x0 + sx;; x += sx) {
            const float fx = static_cast<float>(x - x0) - dx;
            for (int y = y0 + sy;; y += sy) {
                const float fy = static_cast<float>(y - y0) - dy;
                const float q = fx * fx + fy * fy;
                float& f = F[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
                f = std::min(f, q);
                if (q > limit || y == y1)
                    break;
            }
            if (x == x1)
                break;
        }
        return;
    }
    const int xa = std::min(x0 + sx, x1), xb = std::max(x0 + sx, x1);
    const int ya = std::min(y0 + sy, y1), yb = std::max(y0 + sy, y1);
    for (int y = ya; y <= yb; ++y) {
        const float fy = static_cast<float>(y - y0) - dy;
        for (int x = xa; x <= xb; ++x) {
            const float fx = static_cast<float>(x - x0) - dx;
            const float q = fx * fx + fy * fy;
            float& f = F[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            f = std::min(f, q);
        }
    }
}

template <typename T>
bool ContourDistance(const T* alpha, std::uint8_t* mask, float* F, int w, int h, float t, int position, float fS,
                     int rS, const volatile bool& stop)
{
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::uint8_t o = position == 2 ? 1 : 0;
    const float limit = fS * fS;
    for (std::size_t i = 0; i < n; ++i) {
        if (stop)
            return false;
        const float a = static_cast<float>(alpha[i]);
        mask[i] = position == 2 ? std::uint8_t(t > a) : std::uint8_t(!(t > a));
        F[i] = limit;
    }
    const auto at = [&](int x, int y) -> std::size_t {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    };
    // Neighbours already turned into contour pixels still count as inside.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t& m = mask[at(x, y)];
            if (m != 1)
                continue;
            const std::uint8_t l = x > 0 ? mask[at(x - 1, y)] : o;
            const std::uint8_t r = x + 1 < w ? mask[at(x + 1, y)] : o;
            const std::uint8_t u = y > 0 ? mask[at(x, y - 1)] : o;
            const std::uint8_t d = y + 1 < h ? mask[at(x, y + 1)] : o;
            if (l == 0 || r == 0 || u == 0 || d == 0)
                m = 2;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (stop)
                return false;
            if (mask[at(x, y)] != 2)
                continue;
            const bool hasL = x > 0, hasR = x + 1 < w, hasU = y > 0, hasD = y + 1 < h;
            const std::uint8_t L = hasL ? mask[at(x - 1, y)] : o;
            const std::uint8_t R = hasR ? mask[at(x + 1, y)] : o;
            const std::uint8_t U = hasU ? mask[at(x, y - 1)] : o;
            const std::uint8_t D = hasD ? mask[at(x, y + 1)] : o;
            const std::uint8_t UL = hasU && hasL ? mask[at(x - 1, y - 1)] : 2;
            const std::uint8_t UR = hasU && hasR ? mask[at(x + 1, y - 1)] : 2;
            const std::uint8_t DL = hasD && hasL ? mask[at(x - 1, y + 1)] : 2;
            const std::uint8_t DR = hasD && hasR ? mask[at(x + 1, y + 1)] : 2;
            const float a = static_cast<float>(alpha[at(x, y)]);
            const float aL = hasL ? static_cast<float>(alpha[at(x - 1, y)]) : 0.0f;
            const float aR = hasR ? static_cast<float>(alpha[at(x + 1, y)]) : 0.0f;
            const float aU = hasU ? static_cast<float>(alpha[at(x, y - 1)]) : 0.0f;
            const float aD = hasD ? static_cast<float>(alpha[at(x, y + 1)]) : 0.0f;
            // The crossing toward the outside neighbour; an equal neighbour (Border 0 at the
            // plane's edge) has no crossing and puts the point on the pixel centre.
            const auto crossing = [&](float toward) { return a != toward ? (a - t) / (a - toward) : 0.0f; };
            float dx = 0.0f, dy = 0.0f;
            if (L != 0 && R == 0)
                dx = crossing(aR);
            else if (R != 0 && L == 0)
                dx = -crossing(aL);
            if (U != 0 && D == 0)
                dy = crossing(aD);
            else if (D != 0 && U == 0)
                dy = -crossing(aU);
            constexpr float kTiny = 1e-6f;
            if (std::fabs(static_cast<double>(dx)) > static_cast<double>(kTiny)
                && std::fabs(static_cast<double>(dy)) > static_cast<double>(kTiny)) {
                // The foot of the pixel on the line through both crossings.
                const float s = 1.0f / std::sqrt(dx * dx + dy * dy);
                const float u = dx * s;
                const float v = dy * u;
                dx = s * dy * v;
                dy = u * v;
            }
            const int left = std::max(x - rS, 0), right = std::min(x + rS, w - 1);
            const int top = std::max(y - rS, 0), bottom = std::min(y + rS, h - 1);
            if (U != 2 && L != 2 && UL != 2)
                SpreadEdgeDistance(F, x, y, w, left, top, dx, dy, limit);
            if (U != 2 && y >= 1)
                SpreadEdgeDistance(F, x, y, w, x, top, dx, dy, limit);
            if (U != 2 && R != 2 && UR != 2)
                SpreadEdgeDistance(F, x, y, w, right, top, dx, dy, limit);
            if (L != 2 && x >= 1)
                SpreadEdgeDistance(F, x, y, w, left, y, dx, dy, limit);
            if (R != 2 && x + 1 <= w - 1)
                SpreadEdgeDistance(F, x, y, w, right, y, dx, dy, limit);
            if (D != 2 && L != 2 && DL != 2)
                SpreadEdgeDistance(F, x, y, w, left, bottom, dx, dy, limit);
            if (D != 2 && y + 1 <= h - 1)
                SpreadEdgeDistance(F, x, y, w, x, bottom, dx, dy, limit);
            if (D != 2 && R != 2 && DR != 2)
                SpreadEdgeDistance(F, x, y, w, right, bottom, dx, dy, limit);
            float& f = F[at(x, y)];
            f = std::min(f, dx * dx + dy * dy);
        }
    return true;
}

std::vector<Detail::RectT<int>> EqualisedBlocks(const Detail::RectT<int>& box)
{
    std::vector<Detail::RectT<int>> out;
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    if (bw <= 0 || bh <= 0)
        return out;
    constexpr int kMax = 1024;
    const int nx = (bw + kMax - 1) / kMax, ny = (bh + kMax - 1) / kMax;
    const int cw = (bw + nx - 1) / nx, ch = (bh + ny - 1) / ny;
    for (int y = box.top; y < box.bottom; y += ch)
        for (int x = box.left; x < box.right; x += cw)
            out.emplace_back(x, y, std::min(x + cw, box.right), std::min(y + ch, box.bottom));
    return out;
}

template bool ContourDistance<unsigned char>(const unsigned char*, std::uint8_t*, float*, int, int, float, int, float,
                                             int, const volatile bool&);
template bool ContourDistance<unsigned short>(const unsigned short*, std::uint8_t*, float*, int, int, float, int, float,
                                              int, const volatile bool&);
template bool ContourDistance<float>(const float*, std::uint8_t*, float*, int, int, float, int, float, int,
                                     const volatile bool&);

} // namespace Tavno::Document
