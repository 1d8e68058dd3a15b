/*
 * Resamples, rescales, joins and smooths curves held as float samples. Smooth gives negative
 * samples weight 0 and passes the curve to WhittakerSmooth, which solves a banded linear system,
 * so missing points are filled in from their neighbours. Join and Smooth work in a separate buffer
 * and swap it in at the end, so Join may take this curve as an input and a failed Smooth leaves
 * the samples as they were.
 */
#include "colour/SampledCurve.h"

#include "colour/GammaTable.h"
#include "colour/LinearIpol1D.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Tavno::CMM {

namespace Detail {

bool WhittakerSmooth(const float* w, const float* y, float* z, float lambda, int m)
{
    if (m < 3) {
        std::copy(y, y + (m > 0 ? m : 0), z);
        return true;
    }
    // The system (W + lambda D'D) z = W y is symmetric with two off-diagonals; it is
    // factored as L D L' and solved forwards and backwards.
    std::vector<float> d0(m, 0.0f), d1(m, 0.0f), d2(m, 0.0f);
    // Each second difference (1, -2, 1) adds its outer product times lambda. For m = 5 the main
    // diagonal becomes lambda times 1, 5, 6, 5, 1 before the weights are added.
    for (int k = 0; k + 2 < m; ++k) {
        d0[k] += lambda;
        d0[k + 1] += 4.0f * lambda;
        d0[k + 2] += lambda;
        d1[k] += -2.0f * lambda;
        d1[k + 1] += -2.0f * lambda;
        d2[k] += lambda;
    }
    for (int i = 0; i < m; ++i)
        d0[i] += w[i];

    // e and f are the first and second subdiagonals of L, whose own diagonal is 1.
    std::vector<float> diag(m), e(m, 0.0f), f(m, 0.0f), u(m);
    for (int i = 0; i < m; ++i) {
        float di = d0[i];
        if (i >= 2) {
            f[i] = d2[i - 2] / diag[i - 2];
            di -= f[i] * f[i] * diag[i - 2];
        }
        if (i >= 1) {
            float a = d1[i - 1];
            if (i >= 2)
                a -= f[i] * diag[i - 2] * e[i - 1];
            e[i] = a / diag[i - 1];
            di -= e[i] * e[i] * diag[i - 1];
        }
        // The negated test makes a NaN pivot count as singular too. Nothing has been written to z
        // yet.
        if (!(std::fabs(di) > 1e-20f))
            return false;
        diag[i] = di;
    }
    for (int i = 0; i < m; ++i) {
        float v = w[i] * y[i];
        if (i >= 1)
            v -= e[i] * u[i - 1];
        if (i >= 2)
            v -= f[i] * u[i - 2];
        u[i] = v;
    }
    for (int i = m - 1; i >= 0; --i) {
        float v = u[i] / diag[i];
        if (i + 1 < m)
            v -= e[i + 1] * z[i + 1];
        if (i + 2 < m)
            v -= f[i + 2] * z[i + 2];
        z[i] = v;
    }
    return true;
}

} // namespace Detail

cSampledCurve::cSampledCurve(const cGammaTable& table, int n)
    : m_Samples(n > 0 ? n : 0)
{
    const cLinearIpol1D ipol(table.Count());
    for (int i = 0; i < Count(); ++i) {
        // Rounds i * 65535 / (n - 1) to nearest: for n = 3 and i = 1 it is 131072 / 4 = 32768. A
        // single sample is taken at input 0.
        const std::uint16_t x = n > 1 ? static_cast<std::uint16_t>((static_cast<std::int64_t>(i) * 65535 * 2 + (n - 1)) / (2 * (n - 1))) : 0;
        m_Samples[i] = ipol.Eval016(x, table.Table().data());
    }
}

void cSampledCurve::Endpoints(float& min, float& max) const
{
    // An empty curve keeps these start values, so min comes out above max.
    min = 65536.0f;
    max = 0.0f;
    for (float v : m_Samples) {
        if (v < min)
            min = v;
        if (v > max)
            max = v;
    }
    if (min < 0.0f)
        min = 0.0f;
    if (max > 65535.0f)
        max = 65535.0f;
}

void cSampledCurve::Rescale(float lo, float hi, int n)
{
    // If lo equals hi, the first two cases take every number and the division is not reached. With
    // lo 100, hi 300 and n 256, a sample of 200 becomes 127.5.
    for (float& v : m_Samples) {
        if (v <= lo)
            v = 0.0f;
        else if (v >= hi)
            v = static_cast<float>(n - 1);
        else
            v = (v - lo) * static_cast<float>(n - 1) / (hi - lo);
    }
}

void cSampledCurve::Clamp(float lo, float hi)
{
    for (float& v : m_Samples)
        v = v < lo ? lo : (v > hi ? hi : v);
}

void cSampledCurve::Join(const cSampledCurve& X, const cSampledCurve& Y, int n)
{
    float xmin, xmax, ymin, ymax;
    X.Endpoints(xmin, xmax);
    Y.Endpoints(ymin, ymax);
    std::vector<float> out(n > 0 ? n : 0);
    const int nx = std::min(X.Count(), Y.Count());
    if (!out.empty())
        out[0] = ymin;
    for (int i = 1; i < n; ++i) {
        const float x = static_cast<float>(i) * (xmax - xmin) / static_cast<float>(n - 1) + xmin;
        if (nx < 2) {
            out[i] = ymin;
            continue;
        }
        // Finds the first segment whose right end reaches x, else the last one. A segment of zero
        // width yields its left value instead of dividing by 0.
        int j = 1;
        while (j < nx - 1 && x > X[j])
            ++j;
        const float x0 = X[j - 1], x1 = X[j];
        const float y0 = Y[j - 1], y1 = Y[j];
        out[i] = x1 != x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y0;
    }
    for (float& v : out)
        v = v < ymin ? ymin : (v > ymax ? ymax : v);
    m_Samples.swap(out);
}

bool cSampledCurve::Smooth(float lambda)
{
    const int n = Count();
    if (n > Detail::kMaxSmoothPoints) {
        qCritical("Smooth: too many points.\n");
        return false;
    }
    std::vector<float> w(n), z(n);
    for (int i = 0; i < n; ++i)
        w[i] = m_Samples[i] >= 0.0f ? 1.0f : 0.0f;
    if (!Detail::WhittakerSmooth(w.data(), m_Samples.data(), z.data(), lambda, n))
        return false;
    m_Samples.swap(z);
    return true;
}

} // namespace Tavno::CMM
