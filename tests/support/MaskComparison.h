#pragma once

// Comparing a hard mask (true: kept) at a high resolution with the mask of the same scene at a
// lower one: the low mask enlarged by nearest neighbour, a band around its outline that a
// finer mask may well draw differently, and the thin horizontal bands of a mask, the pieces
// that an opening with a vertical line of 9 pixels removes from the mask or from its inverse.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TestSupport {

struct HardMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> kept; // 1 kept, 0 dropped

    HardMask() = default;
    HardMask(int w, int h) : width(w), height(h), kept(std::size_t(w) * std::size_t(h), 0) {}
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
};

// The mask of 8-bit values, kept from 128 on.
inline HardMask hardMaskOf(const std::vector<std::uint8_t>& mask, int width, int height)
{
    HardMask m(width, height);
    for (std::size_t i = 0; i < m.kept.size(); ++i)
        m.kept[i] = mask[i] >= 128 ? 1 : 0;
    return m;
}

// Nearest-neighbour enlargement to width x height.
inline HardMask enlargedMask(const HardMask& m, int width, int height)
{
    HardMask out(width, height);
    for (int y = 0; y < height; ++y) {
        const int sy = std::min(m.height - 1, int((y + 0.5) * m.height / height));
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(m.width - 1, int((x + 0.5) * m.width / width));
            out.kept[out.at(x, y)] = m.kept[m.at(sx, sy)];
        }
    }
    return out;
}

// Pixels within `radius` (chessboard distance) of a pixel whose 4-neighbour is on the other side.
inline HardMask outlineBand(const HardMask& m, int radius)
{
    HardMask edge(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const std::uint8_t v = m.kept[m.at(x, y)];
            const bool e = (x > 0 && m.kept[m.at(x - 1, y)] != v) || (x + 1 < m.width && m.kept[m.at(x + 1, y)] != v) ||
                           (y > 0 && m.kept[m.at(x, y - 1)] != v) || (y + 1 < m.height && m.kept[m.at(x, y + 1)] != v);
            edge.kept[edge.at(x, y)] = e ? 1 : 0;
        }
    // Separable dilation by the square of side 2 radius + 1, through running counts.
    auto dilate = [radius](const std::uint8_t* in, std::uint8_t* out, int n, std::size_t stride) {
        std::vector<int> sum(std::size_t(n) + 1, 0);
        for (int i = 0; i < n; ++i)
            sum[std::size_t(i) + 1] = sum[std::size_t(i)] + in[std::size_t(i) * stride];
        for (int i = 0; i < n; ++i) {
            const int lo = std::max(0, i - radius), hi = std::min(n, i + radius + 1);
            out[std::size_t(i) * stride] = sum[std::size_t(hi)] - sum[std::size_t(lo)] > 0 ? 1 : 0;
        }
    };
    HardMask rows(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        dilate(&edge.kept[edge.at(0, y)], &rows.kept[rows.at(0, y)], m.width, 1);
    HardMask band(m.width, m.height);
    for (int x = 0; x < m.width; ++x)
        dilate(&rows.kept[rows.at(x, 0)], &band.kept[band.at(x, 0)], m.height, std::size_t(m.width));
    return band;
}

// The share of the pixels outside the band where both masks agree.
inline double agreementOutside(const HardMask& a, const HardMask& b, const HardMask& band)
{
    std::size_t outside = 0, same = 0;
    for (std::size_t i = 0; i < a.kept.size(); ++i) {
        if (band.kept[i])
            continue;
        ++outside;
        same += a.kept[i] == b.kept[i];
    }
    return outside ? double(same) / double(outside) : 1.0;
}

// The pieces of the mask and of its inverse in vertical runs of fewer than 9 pixels (what an
// opening with a vertical line of 9 removes).
inline HardMask thinPieces(const HardMask& m)
{
    HardMask out(m.width, m.height);
    for (int x = 0; x < m.width; ++x) {
        int y = 0;
        while (y < m.height) {
            const std::uint8_t v = m.kept[m.at(x, y)];
            int end = y;
            while (end < m.height && m.kept[m.at(x, end)] == v)
                ++end;
            if (end - y < 9)
                for (int k = y; k < end; ++k)
                    out.kept[out.at(x, k)] = 1;
            y = end;
        }
    }
    return out;
}

struct Band {
    int left, top, width, height;
};

// The 4-connected thin pieces of `m` at least `minWidth` wide that touch no thin piece of
// `reference` (of the same size).
inline std::vector<Band> thinBandsNotIn(const HardMask& m, const HardMask& reference, int minWidth = 50)
{
    const HardMask pieces = thinPieces(m);
    const HardMask known = thinPieces(reference);
    std::vector<std::uint8_t> seen(pieces.kept.size(), 0);
    std::vector<std::size_t> stack;
    std::vector<Band> bands;
    for (std::size_t start = 0; start < pieces.kept.size(); ++start) {
        if (!pieces.kept[start] || seen[start])
            continue;
        int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
        bool touchesKnown = false;
        stack.assign(1, start);
        seen[start] = 1;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const int x = int(i % std::size_t(m.width)), y = int(i / std::size_t(m.width));
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            touchesKnown = touchesKnown || known.kept[i];
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= m.width || ny[k] >= m.height)
                    continue;
                const std::size_t j = m.at(nx[k], ny[k]);
                if (pieces.kept[j] && !seen[j]) {
                    seen[j] = 1;
                    stack.push_back(j);
                }
            }
        }
        if (!touchesKnown && x1 - x0 + 1 >= minWidth)
            bands.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    return bands;
}

} // namespace TestSupport
