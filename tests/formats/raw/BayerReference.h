/*
 * Turns a mosaic with one measured colour per pixel into RGB, as a slow but plain check value for
 * tests. run builds a short-lived object whose develop does all the work on shared member images.
 * Colour differences taken along rows go to DH_ and along columns to DV_; their summed gradients
 * then decide, pixel by pixel, which way to interpolate. S_ starts as the measured picture and is
 * filled in place by three passes, whose order matters because the later ones read what the
 * earlier ones wrote. The margins shrink from stage to stage, so that every neighbour a stage
 * reads already exists.
 */
#pragma once

// A whole-picture reference of the edge-directed Bayer demosaic: every pass over full images in
// turn (all colour-difference stages, gradients, directions, then all greens, all missing
// colours, all red and blue at green pixels), edges by explicit index mapping. For a 2 x 2
// Bayer arrangement the passes of different rows touch different values, so this order gives
// what the streaming demosaic gives.

#include <QByteArray>

#include <cmath>
#include <vector>

namespace RawTest {

// Width and height must both be at least 2, since the edge mapping goes back to W - 2 and H - 2.
// The pattern needs two bytes for each of up to eight rows, with 1 meaning green.
class BayerReference {
public:
    // mosaic: interleaved RGB floats of w x h; returns the demosaiced RGB.
    static std::vector<float> run(const std::vector<float>& mosaic, int w, int h, const QByteArray& pattern)
    {
        BayerReference r(mosaic, w, h, pattern);
        return r.develop();
    }

private:
    struct Px {
        float v[3] = {0, 0, 0};
    };

    BayerReference(const std::vector<float>& mosaic, int w, int h, const QByteArray& pattern)
        : m_(mosaic), W(w), H(h), pattern_(pattern)
    {
    }

    // Rows: measured rows repeat with period 2 beyond both ends; columns likewise.
    int rowOf(int y) const { return y < 0 ? (y & 1) : (y >= H ? H - 2 + ((y - H) & 1) : y); }
    // The mapping keeps parity, so a position outside still meets a pixel of the colour it would
    // have had: -1 reads column 1, and with W = 6 column 6 reads 4 and column 7 reads 5.
    int columnOf(int x) const { return x < 0 ? (x & 1) : (x >= W ? W - 2 + ((x - W) & 1) : x); }

    Px measured(int y, int x) const
    {
        Px p;
        const float* e = &m_[(std::size_t(rowOf(y)) * W + columnOf(x)) * 3];
        for (int k = 0; k < 3; ++k)
            p.v[k] = e[k];
        return p;
    }

    int patternAt(int y, int x) const { return (unsigned char)pattern_[(rowOf(y) & 7) * 2 + (x & 1)]; }
    bool isGreen(int y, int x) const
    {
        // Only the first column's entry is tested; a row that does not start with green is taken
        // to have it in the odd columns.
        const int greenParity = (unsigned char)pattern_[(rowOf(y) & 7) * 2] == 1 ? 0 : 1;
        return (x & 1) == greenParity;
    }
    // The colour of the row's non-green pixels.
    int rowColour(int y) const
    {
        const int greenParity = (unsigned char)pattern_[(rowOf(y) & 7) * 2] == 1 ? 0 : 1;
        const int p = patternAt(y, 1 - greenParity);
        // Yields 0 or 2 for a Bayer row, which is why the callers get the opposite colour as 2 -
        // c.
        return p < 2 ? p : 2;
    }

    // Weight that falls as the differences grow: 1 when both are 0, and 1/2 when they add up to
    // 2/255. It stays above zero for finite non-negative input, so the sums of weights used as
    // divisors cannot vanish.
    static float w(float a, float b) { return 1.0f / float(1.0 + (double(a) + double(b)) * 255.0 * 0.5); }
    static float clamp0(float v) { return v <= 0.0f ? 0.0f : v; }

    // Colour-difference images over rows -4 .. H + 5, columns -1 .. W.
    static constexpr int kTop = 4;
    int dIndex(int y, int x) const { return (y + kTop) * (W + 2) + (x + 1); }
    // Good for one step outside only, which is as far as the stages reach sideways; -1 takes
    // column 1 and W takes W - 2.
    int dColumn(int x) const { return x < 0 ? 1 : (x >= W ? W - 2 : x); }
    Px& dh(int y, int x) { return DH_[std::size_t(dIndex(y, dColumn(x)))]; }
    Px& dv(int y, int x) { return DV_[std::size_t(dIndex(y, dColumn(x)))]; }

    // The picture over rows 0 .. H + 3; rows above read rows 1 and 0 as they are at the time.
    Px& s(int y, int x)
    {
        if (y < 0)
            y = y & 1;
        return S_[std::size_t(y) * W + columnOf(x)];
    }

    std::vector<float> develop()
    {
        DH_.assign(std::size_t(H + 10) * (W + 2), Px());
        DV_ = DH_;
        // From here to the end of stage c, v[k] comes to mean the pixel's own measured colour
        // minus colour k. This stage fills in green at the red and blue pixels, and its rows reach
        // furthest because each later stage loses one at either end.
        for (int y = -4; y <= H + 5; ++y) // stage a
            for (int x = 0; x < W; ++x) {
                if (isGreen(y, x))
                    continue;
                const int c = rowColour(y);
                const float m = measured(y, x).v[c];
                dh(y, x).v[1] = m - 0.5f * (measured(y, x - 1).v[1] + measured(y, x + 1).v[1]);
                dv(y, x).v[1] = m - 0.5f * (measured(y - 1, x).v[1] + measured(y + 1, x).v[1]);
            }
        for (int y = -3; y <= H + 4; ++y) // stage b
            for (int x = 0; x < W; ++x) {
                if (!isGreen(y, x))
                    continue;
                const int hc = rowColour(y);
                const int vc = 2 - hc;
                for (int image = 0; image < 2; ++image) {
                    auto D = [&](int yy, int xx) -> Px& { return image ? dv(yy, xx) : dh(yy, xx); };
                    // The neighbours hold colour minus green, so the minus sign turns their mean
                    // into green minus colour, as fits a green pixel.
                    D(y, x).v[hc] = -0.5f * (D(y, x - 1).v[1] + D(y, x + 1).v[1]);
                    D(y, x).v[vc] = -0.5f * (D(y - 1, x).v[1] + D(y + 1, x).v[1]);
                }
            }
        for (int y = -2; y <= H + 3; ++y) // stage c
            for (int x = 0; x < W; ++x) {
                if (isGreen(y, x))
                    continue;
                const int c = rowColour(y);
                const int o = 2 - c;
                dh(y, x).v[c] = 0.0f;
                dv(y, x).v[c] = 0.0f;
                const Px r = dh(y, x + 1), l = dh(y, x - 1);
                // Both neighbours are green and hold G - o and G - c, so their difference is c - o
                // and green cancels out. Keep the bracketing: float sums in another order can
                // round differently.
                dh(y, x).v[o] = 0.5f * (((r.v[o] - r.v[c]) + l.v[o]) - l.v[c]);
                const Px b = dv(y + 1, x), a = dv(y - 1, x);
                dv(y, x).v[o] = 0.5f * (((b.v[o] - b.v[c]) + a.v[o]) - a.v[c]);
            }

        // Gradients and box sums over rows -1 .. H + 2.
        std::vector<float> sH(std::size_t(H + 4) * W), sV(sH.size());
        auto box = [&](std::vector<float>& s, int y, int x) -> float& { return s[std::size_t(y + 1) * W + x]; };
        for (int y = -1; y <= H + 2; ++y) {
            std::vector<float> gH(std::size_t(W) + 2), gV(gH.size());
            for (int x = 0; x < W; ++x) {
                const Px r = dh(y, x + 1), l = dh(y, x - 1);
                gH[std::size_t(x) + 1] =
                    (std::fabs(r.v[0] - l.v[0]) + std::fabs(r.v[1] - l.v[1])) + std::fabs(r.v[2] - l.v[2]);
                const Px b = dv(y + 1, x), a = dv(y - 1, x);
                gV[std::size_t(x) + 1] =
                    (std::fabs(b.v[0] - a.v[0]) + std::fabs(b.v[1] - a.v[1])) + std::fabs(b.v[2] - a.v[2]);
            }
            // Column -1 copies column 1 and column W copies W - 2, matching the pixel mapping, so
            // the three-wide sums need no edge case.
            gH[0] = gH[2];
            gH[std::size_t(W) + 1] = gH[std::size_t(W) - 1];
            gV[0] = gV[2];
            gV[std::size_t(W) + 1] = gV[std::size_t(W) - 1];
            for (int x = 0; x < W; ++x) {
                box(sH, y, x) = (gH[std::size_t(x)] + gH[std::size_t(x) + 1]) + gH[std::size_t(x) + 2];
                box(sV, y, x) = (gV[std::size_t(x)] + gV[std::size_t(x) + 1]) + gV[std::size_t(x) + 2];
            }
        }
        auto horizontal = [&](int y, int x) {
            const float th = (box(sH, y - 1, x) + box(sH, y, x)) + box(sH, y + 1, x);
            const float tv = (box(sV, y - 1, x) + box(sV, y, x)) + box(sV, y + 1, x);
            // The direction with the smaller gradient over a 3 x 3 window wins; a tie goes to
            // vertical.
            return tv > th;
        };

        S_.assign(std::size_t(H + 4) * W, Px());
        // Rows H to H + 3 start as copies of the last two rows by parity and are then interpolated
        // in their own right, as far as the passes below need them.
        for (int y = 0; y < H + 4; ++y)
            for (int x = 0; x < W; ++x)
                S_[std::size_t(y) * W + x] = measured(y, x);

        // Runs to H + 1 because the next pass reads greens one row below its own last row, H.
        // Writing in place is harmless, as only measured values are read.
        for (int y = 0; y <= H + 1; ++y) // green at red and blue pixels
            for (int x = 0; x < W; ++x) {
                if (isGreen(y, x))
                    continue;
                const int c = rowColour(y);
                const float m = s(y, x).v[c];
                float a, b, A, B;
                if (horizontal(y, x)) {
                    a = s(y, x - 1).v[1], b = s(y, x + 1).v[1], A = s(y, x - 2).v[c], B = s(y, x + 2).v[c];
                } else {
                    a = s(y - 1, x).v[1], b = s(y + 1, x).v[1], A = s(y - 2, x).v[c], B = s(y + 2, x).v[c];
                }
                const float d = std::fabs(a - b);
                const float wA = w(std::fabs(A - m), d), wB = w(std::fabs(B - m), d);
                // Each side estimates green minus colour, and the weighted mean is added to m.
                // With m = 0.4, a = 0.5, A = 0.4, b = 0.7 and B = 0.6, the estimates are 0.1 and
                // 0.2, the weights 1/26.5 and 1/52, and g is about 0.534.
                const float g = (((A + m) * -0.5f + a) * wA + ((B + m) * -0.5f + b) * wB) / (wA + wB) + m;
                // Rows 0 and 1 are left unclamped, so a negative green there carries on into the
                // later passes and the output.
                s(y, x).v[1] = y <= 1 ? g : clamp0(g);
            }
        for (int y = 0; y <= H; ++y) // the other colour at red and blue pixels
            for (int x = 0; x < W; ++x) {
                if (isGreen(y, x))
                    continue;
                const int c = rowColour(y);
                const int o = 2 - c;
                const float m = s(y, x).v[c], G = s(y, x).v[1];
                // The diagonal neighbours measured colour o, and their green comes from the pass
                // above.
                const Px UL = s(y - 1, x - 1), UR = s(y - 1, x + 1), DL = s(y + 1, x - 1), DR = s(y + 1, x + 1);
                const float FUL = s(y - 2, x - 2).v[c], FUR = s(y - 2, x + 2).v[c];
                const float FDL = s(y + 2, x - 2).v[c], FDR = s(y + 2, x + 2).v[c];
                const float d1 = std::fabs(DL.v[o] - UR.v[o]), d2 = std::fabs(UL.v[o] - DR.v[o]);
                const float w1 = w(std::fabs(FDL - m), d1), w2 = w(std::fabs(FUR - m), d1);
                const float w3 = w(std::fabs(FUL - m), d2), w4 = w(std::fabs(FDR - m), d2);
                const float t = (((DL.v[o] - DL.v[1]) * w1 + (UR.v[o] - UR.v[1]) * w2) + (UL.v[o] - UL.v[1]) * w3) +
                                (DR.v[o] - DR.v[1]) * w4;
                const float value = t / (((w1 + w2) + w3) + w4) + G;
                s(y, x).v[o] = y == 0 ? value : clamp0(value);
            }
        for (int y = 0; y < H; ++y) // red and blue at green pixels
            for (int x = 0; x < W; ++x) {
                if (!isGreen(y, x))
                    continue;
                // hc is measured beside this pixel and vc above and below it; the neighbours'
                // other colour comes from the previous pass, which therefore had to cover row H.
                const int hc = rowColour(y), vc = 2 - hc;
                const float G = s(y, x).v[1];
                float outH, outV;
                if (!horizontal(y, x)) {
                    const Px U = s(y - 1, x), D = s(y + 1, x);
                    const float d = std::fabs(U.v[vc] - D.v[vc]);
                    const float wU = w(std::fabs(s(y - 2, x).v[1] - G), d);
                    const float wD = w(std::fabs(s(y + 2, x).v[1] - G), d);
                    outV = ((D.v[vc] - D.v[1]) * wD + (U.v[vc] - U.v[1]) * wU) / (wU + wD) + G;
                    outH = ((U.v[hc] - U.v[1]) * wU + (D.v[hc] - D.v[1]) * wD) / (wU + wD) + G;
                } else {
                    const Px L = s(y, x - 1), R = s(y, x + 1);
                    const float d = std::fabs(L.v[hc] - R.v[hc]);
                    const float wL = w(std::fabs(s(y, x - 2).v[1] - G), d);
                    const float wR = w(std::fabs(s(y, x + 2).v[1] - G), d);
                    outH = ((L.v[hc] - L.v[1]) * wL + (R.v[hc] - R.v[1]) * wR) / (wL + wR) + G;
                    outV = ((L.v[vc] - L.v[1]) * wL + (R.v[vc] - R.v[1]) * wR) / (wL + wR) + G;
                }
                s(y, x).v[hc] = clamp0(outH);
                s(y, x).v[vc] = clamp0(outV);
            }

        std::vector<float> out(std::size_t(W) * H * 3);
        // Drops the extra rows below the picture.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 3; ++k)
                    out[(std::size_t(y) * W + x) * 3 + k] = S_[std::size_t(y) * W + x].v[k];
        return out;
    }

    // Held by reference, so the mosaic must outlive the object; run uses it up within one call.
    const std::vector<float>& m_;
    int W, H;
    QByteArray pattern_;
    std::vector<Px> DH_, DV_, S_;
};

} // namespace RawTest
