#include "engine/common/GaussKernel1D.h"

#include <cmath>

namespace Tavno {

GaussKernel1D::GaussKernel1D(int n, float s)
{
    if (n < 1)
        n = 1;
    weights_.assign(std::size_t(n), 0.0f);
    const int c = n / 2;
    weights_[std::size_t(c)] = 1.0f;
    float sum = 1.0f;
    if (n > 1) {
        const float t = float(n - 1) / (2.0f * s);
        // 1.4142135 as written, not sqrt(2) to full precision.
        const float a = 1.0f / (1.4142135f * t * t);
        float side = 0.0f;
        for (int i = 1; i <= c; ++i) {
            const float k = std::exp(-float(i * i) * a);
            weights_[std::size_t(c - i)] = k;
            // An even size has no tap at c + c; only odd sizes are symmetric.
            if (c + i < n)
                weights_[std::size_t(c + i)] = k;
            side += k;
        }
        sum = 1.0f + 2.0f * side;
    }
    const float scale = 1.0f / sum;
    for (float& w : weights_)
        w *= scale;
}

} // namespace Tavno
