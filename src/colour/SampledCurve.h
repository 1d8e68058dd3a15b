#pragma once

#include <vector>

namespace Tavno::CMM {

class cGammaTable;

// A curve as float samples on the 0..65535 scale at evenly spaced inputs; negative samples
// mark missing values for Smooth.
class cSampledCurve {
public:
    cSampledCurve() = default;
    explicit cSampledCurve(int n) : m_Samples(n > 0 ? n : 0, 0.0f) {}
    // n samples of the table by its 16-bit linear interpolation.
    cSampledCurve(const cGammaTable& table, int n);

    int Count() const { return static_cast<int>(m_Samples.size()); }
    std::vector<float>& Samples() { return m_Samples; }
    const std::vector<float>& Samples() const { return m_Samples; }
    float& operator[](int i) { return m_Samples[i]; }
    float operator[](int i) const { return m_Samples[i]; }

    void Endpoints(float& min, float& max) const;
    void Rescale(float lo, float hi, int n);
    void Clamp(float lo, float hi);
    // This curve becomes Y as a function of X (non-decreasing), at n inputs.
    void Join(const cSampledCurve& X, const cSampledCurve& Y, int n);
    // False, nothing changed, for more than 4096 samples.
    bool Smooth(float lambda);

private:
    std::vector<float> m_Samples;
};

namespace Detail {
constexpr int kMaxSmoothPoints = 4096;
// Whittaker smoother with second-order differences: the z minimising
// sum w (y - z)^2 + lambda * sum (second difference of z)^2, in single precision.
// False when the system is singular. Fewer than 3 points are copied unchanged.
bool WhittakerSmooth(const float* w, const float* y, float* z, float lambda, int m);
} // namespace Detail

} // namespace Tavno::CMM
