#pragma once

// A whole-picture reference of the four-colour demosaic: every row interpolated along itself,
// completed from its neighbours, turned into L, U, V and smoothed, then the output, each as a
// function of the measured rows through explicit index mapping.

#include <QByteArray>

#include <array>
#include <vector>

namespace RawTest {

class GcmyReference {
public:
    // mosaic: interleaved green, cyan, magenta, yellow floats of w x h; returns RGB.
    static std::vector<float> run(const std::vector<float>& mosaic, int w, int h, const QByteArray& pattern)
    {
        using Px = std::array<float, 4>;
        auto rowOf = [&](int y) { return y < 0 ? (y & 1) : (y >= h ? h - 2 + ((y - h) & 1) : y); };
        auto colOf = [&](int x) { return x < 0 ? (x & 1) : (x >= w ? w - 2 + ((x - w) & 1) : x); };
        auto even = [&](int y) { return pattern[(rowOf(y) & 7) * 2] & 3; };
        auto odd = [&](int y) { return pattern[(rowOf(y) & 7) * 2 + 1] & 3; };

        // Rows interpolated along themselves (measured rows 0 .. h - 1).
        std::vector<Px> interp(std::size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            auto m = [&](int x) {
                Px p;
                for (int k = 0; k < 4; ++k)
                    p[std::size_t(k)] = mosaic[(std::size_t(y) * w + colOf(x)) * 4 + k];
                return p;
            };
            const int e = even(y), o = odd(y);
            auto d = [&](int x) {
                x = x < 0 ? 1 : (x >= w ? w - 2 : x);
                return (x & 1) == 0 ? 0.5f * (m(x - 1)[o] + m(x + 1)[o]) - m(x)[e]
                                    : 0.5f * (m(x - 1)[e] + m(x + 1)[e]) - m(x)[o];
            };
            for (int x = 0; x < w; ++x) {
                Px p = m(x);
                if ((x & 1) == 0)
                    p[o] = -0.5f * (d(x - 1) + d(x + 1)) + p[e];
                else
                    p[e] = -0.5f * (d(x - 1) + d(x + 1)) + p[o];
                interp[std::size_t(y) * w + x] = p;
            }
        }
        auto own = [&](int y, int x) { return interp[std::size_t(rowOf(y)) * w + colOf(x)]; };
        auto completed = [&](int y, int x) {
            Px p = own(y, x);
            for (int k = 0; k < 4; ++k)
                if (k != even(y) && k != odd(y))
                    p[std::size_t(k)] = 0.5f * (own(y - 1, x)[std::size_t(k)] + own(y + 1, x)[std::size_t(k)]);
            return p;
        };

        // L, U, V of rows -1 .. h, U and V smoothed along the row from row 1 on.
        const int rows = h + 2;
        std::vector<float> L(std::size_t(rows) * w), U(L.size()), V(L.size());
        for (int y = -1; y <= h; ++y) {
            auto raw = [&](int x, int which) {
                const Px p = completed(y, x);
                const float gr = p[0], cy = p[1], mg = p[2], ye = p[3];
                return which == 0 ? (((mg + ye) + cy) + gr) * 0.25f
                                  : which == 1 ? (mg + cy) - (ye + gr) : (mg + ye) - (cy + gr);
            };
            auto rawAt = [&](int x, int which) { return raw(x < 0 ? 1 : (x >= w ? w - 2 : x), which); };
            for (int x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y + 1) * w + x;
                L[i] = raw(x, 0);
                for (int which = 1; which <= 2; ++which) {
                    float v = raw(x, which);
                    if (y >= 1)
                        v = ((rawAt(x - 1, which) + rawAt(x, which)) + rawAt(x + 1, which)) / 3.0f;
                    (which == 1 ? U : V)[i] = v;
                }
            }
        }
        std::vector<float> out(std::size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto at = [&](const std::vector<float>& a, int yy) { return a[std::size_t(yy + 1) * w + x]; };
                const float u = (((at(U, y - 1) + 0.0f) + at(U, y)) + at(U, y + 1)) / 3.0f;
                const float v = (((at(V, y - 1) + 0.0f) + at(V, y)) + at(V, y + 1)) / 3.0f;
                const float l = at(L, y);
                const float rgb[3] = {v * 1.40234375f + l, u * -0.34375f + (v * -0.7138671875f + l),
                                      u * 1.7724611f + l};
                for (int k = 0; k < 3; ++k)
                    out[(std::size_t(y) * w + x) * 3 + k] = rgb[k] > 0.0f ? rgb[k] : 0.0f;
            }
        return out;
    }
};

} // namespace RawTest
