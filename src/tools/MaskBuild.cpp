/*
 * Builds square coverage grids for pen, brush and spray tips and stamps them into a coverage
 * buffer. The pen and brush builders call shape(), which sizes and zeroes the grid and returns the
 * geometry, then test cells by turning their centres into the frame of the unrotated shape.
 * place() has to follow a builder, since it reads the grid, its size and maskType, and it blends
 * the cells in at a subpixel position.
 */
#include "tools/MaskBuild.h"

#include "view/window/AbstractTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tavno::Document::Tool {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

int roundHalfAway(float v)
{
    return int(v < 0.0f ? v - 0.5f : v + 0.5f);
}

// Smooth fall from 1 at t = 0 through 0.5 at t = 0.5 to 0 at t = 1. Beyond 1 it rises again (5 at
// t = 2), so callers have to keep t within 0..1.
float falloff(float t)
{
    return 1.0f - 3.0f * t * t + 2.0f * t * t * t;
}

// The box of the cells holding non-zero values; it starts as the middle cell.
struct ContentBox {
    RectT<int> box;
    explicit ContentBox(int side) : box(side / 2, side / 2, side / 2 + 1, side / 2 + 1) {}
    void add(int c, int r) { box |= RectT<int>(c, r, c + 1, r + 1); }
};

} // namespace

template <typename T, typename Owner>
struct s_MaskBuild<T, Owner>::Geometry {
    int side;
    float cx, cy;
    float b;          // minor semi-axis
    bool horizontal;  // major axis along x
    float hx, hy;     // half extents of the rectangle
    float f1x, f1y, f2x, f2y;
    bool rotate;
    float cosA, sinA;

    PointT<float> turn(float x, float y) const
    {
        if (!rotate)
            return {x, y};
        return {cx + (x - cx) * cosA - (y - cy) * sinA, cy + (y - cy) * cosA + (x - cx) * sinA};
    }
    float focalSum(const PointT<float>& p) const
    {
        return std::sqrt((p.x - f1x) * (p.x - f1x) + (p.y - f1y) * (p.y - f1y)) +
               std::sqrt((p.x - f2x) * (p.x - f2x) + (p.y - f2y) * (p.y - f2y));
    }
};

// r is the major half length. A ratio up to 1 shortens y, a larger one shortens x: ratio 2 with r
// = 10 gives b = 5 along x. The grid is zeroed because the builders skip cells outside the shape.
template <typename T, typename Owner>
typename s_MaskBuild<T, Owner>::Geometry s_MaskBuild<T, Owner>::shape(float r)
{
    Geometry g{};
    // A turned square reaches r times the root of 2 at its corners. With the 4 spare cells, r = 10
    // gives side 24, or 28 + 4 = 32 for a turned rectangle.
    const float f = (!rounded && angle != 0.0f) ? 1.41421354f : 1.0f;
    g.side = roundHalfAway(2.0f * f * r) + 4;
    width = height = g.side;
    g.cx = float(g.side) * 0.5f;
    g.cy = float(g.side) * 0.5f;
    g.horizontal = ratio <= 1.0f;
    const float m = g.horizontal ? ratio * r : r / ratio;
    g.b = std::max(std::min(r, 1.0f), m);
    g.hx = g.horizontal ? r : g.b;
    g.hy = g.horizontal ? g.b : r;
    // With r = 5 and ratio 0.6, b is 3 and the foci lie 4 from the centre; the end of the minor
    // axis is then 5 from each, in sum 2r.
    const float c = std::sqrt(std::max(0.0f, r * r - g.b * g.b));
    if (g.horizontal) {
        g.f1x = g.cx - c, g.f1y = g.cy, g.f2x = g.cx + c, g.f2y = g.cy;
    } else {
        g.f1x = g.cx, g.f1y = g.cy - c, g.f2x = g.cx, g.f2y = g.cy + c;
    }
    g.rotate = angle != 0.0f;
    g.cosA = std::cos(angle);
    g.sinA = std::sin(angle);
    // Reused between builds: assign keeps the capacity when the grid shrinks.
    mask.assign(std::size_t(g.side) * std::size_t(g.side), T(0));
    return g;
}

template <typename T, typename Owner>
void s_MaskBuild<T, Owner>::buildMaskForPen(float r)
{
    const Geometry g = shape(r);
    ContentBox content(g.side);
    for (int row = 0; row < g.side; ++row)
        for (int col = 0; col < g.side; ++col) {
            const PointT<float> p = g.turn(float(col) + 0.5f, float(row) + 0.5f);
            const bool inside = rounded ? g.focalSum(p) <= 2.0f * r
                                        : std::fabs(p.x - g.cx) <= g.hx && std::fabs(p.y - g.cy) <= g.hy;
            if (inside) {
                mask[std::size_t(row) * g.side + col] = T(65535);
                content.add(col, row);
            }
        }
    maskType = 1;
    hardRadius = radius = r;
    contentWidth = content.box.width();
    contentHeight = content.box.height();
}

template <typename T, typename Owner>
void s_MaskBuild<T, Owner>::buildMaskForBrush(float a, float r)
{
    const float d = r - a;
    // Raises a narrow soft band inward, so the outer radius stays r: at ratio 1, a = r = 20 gives
    // w = 2 and inner = 18, while a = r = 5 gives w = 1 and inner = 4.
    float w = d;
    if (d < 2.0f && ratio * r >= 10.0f)
        w = 2.0f;
    else if (d < 1.0f)
        w = std::min(r, 1.0f);
    const float inner = r - w;
    // The rim is judged from the soft width as given, before the adjustment above.
    const float e = (r >= 1.0f && ratio * d <= 10.0f) ? 0.71f : 0.0f;
    const Geometry g = shape(r);
    // Scales the ellipse to a circle of radius r: at ratio 0.5 and r = 10, a point 5 below the
    // centre gets rho = 10.
    const float sx = std::max(ratio, 1.0f);
    const float sy = ratio < 1.0f ? 1.0f / ratio : 1.0f;
    auto roundCoverage = [&](const PointT<float>& p) {
        const float rho = std::sqrt(((p.x - g.cx) * sx) * ((p.x - g.cx) * sx) + ((p.y - g.cy) * sy) * ((p.y - g.cy) * sy));
        if (rho <= inner)
            return 1.0f;
        return falloff((rho - inner) / w);
    };
    const float ws = w * g.b / r;
    auto rectCoverage = [&](const PointT<float>& p) {
        const float ex = std::fabs(p.x - g.cx) - (g.hx - ws);
        const float ey = std::fabs(p.y - g.cy) - (g.hy - ws);
        if (ex <= 0.0f && ey <= 0.0f)
            return 1.0f;
        const float D = (ex > 0.0f && ey > 0.0f) ? std::sqrt(ex * ex + ey * ey) : std::max(ex, ey);
        return D < ws ? falloff(D / ws) : 0.0f;
    };
    auto supersample = [&](int col, int row, bool round) {
        float sum = 0.0f;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                const PointT<float> p =
                    g.turn(float(col) + (float(j) + 0.5f) / 7.0f, float(row) + (float(i) + 0.5f) / 7.0f);
                if (round) {
                    const float rho = std::sqrt(((p.x - g.cx) * sx) * ((p.x - g.cx) * sx) +
                                                ((p.y - g.cy) * sy) * ((p.y - g.cy) * sy));
                    if (rho < r)
                        sum += roundCoverage(p);
                } else {
                    sum += rectCoverage(p);
                }
            }
        return sum / 49.0f;
    };

    ContentBox content(g.side);
    // The shape is symmetric about its centre, even when turned, so the upper half is enough. Side
    // 25 computes rows 0 to 12 and reflects 0 to 11 onto 24 to 13.
    const int rows = (g.side + 1) / 2;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < g.side; ++col) {
            const PointT<float> p = g.turn(float(col) + 0.5f, float(row) + 0.5f);
            float cover = 0.0f;
            if (rounded) {
                const float s = g.focalSum(p) * 0.5f;
                // 0.71 is about half a cell's diagonal, so the edge may cut cells whose centre
                // lies within e of it, and those are supersampled. With e = 0 that band is empty
                // and one sample serves.
                if (s > r + e)
                    continue;
                cover = s <= r - e ? roundCoverage(p) : supersample(col, row, true);
            } else {
                const float dx = std::fabs(p.x - g.cx), dy = std::fabs(p.y - g.cy);
                if (dx > g.hx + e || dy > g.hy + e)
                    continue;
                cover = (dx > g.hx - e || dy > g.hy - e) ? supersample(col, row, false) : rectCoverage(p);
            }
            const T v = T(unsigned(cover * 65535.0f + 0.5f));
            mask[std::size_t(row) * g.side + col] = v;
            if (v != 0)
                content.add(col, row);
        }
    // Reflection through the centre; an odd side's middle row was computed whole.
    for (int row = 0; row < g.side / 2; ++row)
        for (int col = 0; col < g.side; ++col) {
            const T v = mask[std::size_t(row) * g.side + col];
            const int mc = g.side - 1 - col, mr = g.side - 1 - row;
            mask[std::size_t(mr) * g.side + mc] = v;
            if (v != 0)
                content.add(mc, mr);
        }
    if (reseed > 0) {
        // std::srand acts on the whole process, so other users of std::rand also get the new
        // sequence.
        ++seed;
        std::srand(unsigned(seed));
    }
    maskType = 2;
    hardRadius = a;
    radius = r;
    contentWidth = content.box.width();
    contentHeight = content.box.height();
}

// Only sizes the grid; resize keeps cells of an earlier build. place() calls fillSpray, when set,
// before it reads them. r = 10 gives side 25 and content 21.
template <typename T, typename Owner>
void s_MaskBuild<T, Owner>::buildMaskForSpray(float r)
{
    const int side = roundHalfAway(2.0f * r + 0.5f) + 4;
    width = height = side;
    mask.resize(std::size_t(side) * std::size_t(side), T(0));
    maskType = 3;
    hardRadius = radius = r;
    contentWidth = contentHeight = side - 4;
}

// box only limits the pixels visited; which cell a pixel reads follows from the grid's own size.
// If no part of it lies in bufferRect, the call returns false before position, weights or clipped
// change.
template <typename T, typename Owner>
bool s_MaskBuild<T, Owner>::place(T* buffer, const RectT<int>& bufferRect, const PointT<float>& c,
                                  const SizeT<int>& box, RectT<int>* clipped)
{
    const int left = int(c.x - float(box.width / 2));
    const int top = int(c.y - float(box.height / 2));
    const RectT<int> area = RectT<int>(left, top, left + box.width, top + box.height) & bufferRect;
    if (area.isEmpty())
        return false;
    position = c;
    int ix = int(c.x) - (c.x < 0.0f ? 1 : 0);
    int iy = int(c.y) - (c.y < 0.0f ? 1 : 0);
    float fx = c.x - float(ix), fy = c.y - float(iy);
    // An even grid has its centre on a cell border, so the nearest whole position serves: 7.8
    // gives ix = 8 and fx = -0.2. An odd grid is centred inside a cell, so its fraction is
    // measured from 0.5 further down.
    if (width % 2 == 0 && fx >= 0.5f) {
        ++ix;
        fx = c.x - float(ix);
    }
    if (height % 2 == 0 && fy >= 0.5f) {
        ++iy;
        fy = c.y - float(iy);
    }
    whole = {ix, iy};
    if (maskType == 1) {
        // Whole-cell placement, as interpolation would soften the pen's hard edge.
        stepX = stepY = 0;
        w00 = 10000, w01 = w10 = w11 = 0;
    } else {
        if (width % 2 != 0)
            fx -= 0.5f;
        if (height % 2 != 0)
            fy -= 0.5f;
        stepX = fx < 0.0f ? 1 : -1;
        stepY = fy < 0.0f ? 1 : -1;
        const int ax = roundHalfAway(std::fabs(fx) * 10000.0f);
        const int ay = roundHalfAway(std::fabs(fy) * 10000.0f);
        // Bilinear weights in ten-thousandths: fx = -0.2 and fy = 0.3 give ax = 2000, ay = 3000
        // and weights 5600, 1400, 2400, 600. Truncation can leave the sum slightly under 10000 but
        // never above, so v stays within 16 bits.
        w00 = (10000 - ay) * (10000 - ax) / 10000;
        w01 = (10000 - ay) * ax / 10000;
        w10 = ay * (10000 - ax) / 10000;
        w11 = ay * ax / 10000;
    }
    if (maskType == 3 && fillSpray)
        fillSpray(owner, this, SizeT<int>(width, height), c);

    // Cells beyond the grid read as empty.
    auto cell = [this](int gx, int gy) -> unsigned {
        if (gx < 0 || gy < 0 || gx >= width || gy >= height)
            return 0u;
        return unsigned(mask[std::size_t(gy) * width + gx]);
    };
    const unsigned W00 = unsigned(w00), W01 = unsigned(w01), W10 = unsigned(w10), W11 = unsigned(w11);
    const int stride = bufferRect.width();
    for (int y = area.top; y < area.bottom; ++y) {
        T* row = buffer + std::size_t(y - bufferRect.top) * stride;
        const int gy = y + height / 2 - iy;
        for (int x = area.left; x < area.right; ++x) {
            const unsigned cur = unsigned(row[x - bufferRect.left]);
            if (cur >= 65535u)
                continue;
            const int gx = x + width / 2 - ix;
            const unsigned v = (W00 * cell(gx, gy) + W01 * cell(gx + stepX, gy) + W10 * cell(gx, gy + stepY) +
                                W11 * cell(gx + stepX, gy + stepY) + 5000u) /
                               10000u;
            // Covers a share of what is still uncovered: 32768 over 32768 gives 49152. The result
            // never drops below cur or exceeds 65535, and the largest product, 65535 squared, just
            // fits 32 unsigned bits.
            row[x - bufferRect.left] = T(v + cur - v * cur / 65535u);
        }
    }
    if (clipped)
        *clipped = area;
    return true;
}

// The member templates are defined in this source file, so another element or owner type needs its
// own instantiation here.
template struct s_MaskBuild<unsigned short, Tavno::DataView::AbstractTool>;

} // namespace Tavno::Document::Tool
