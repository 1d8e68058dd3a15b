#pragma once

#include <vector>

namespace Tavno {

// Normalised weights of a one-dimensional Gaussian kernel of n taps (n odd, at least 1; the
// callers pass 2r + 1), of width parameter s, computed in single precision.
class GaussKernel1D {
public:
    GaussKernel1D(int n, float s);

    int size() const { return int(weights_.size()); }
    const float* data() const { return weights_.data(); }
    float operator[](int i) const { return weights_[std::size_t(i)]; }

private:
    std::vector<float> weights_;
};

} // namespace Tavno
