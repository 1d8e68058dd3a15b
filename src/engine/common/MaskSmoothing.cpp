#include "engine/common/MaskSmoothing.h"

#include "engine/common/GaussKernel1D.h"

#include <algorithm>

namespace Tavno {

void smoothLine(unsigned char* line, std::ptrdiff_t stride, int n, const GaussKernel1D& k, int r,
                std::vector<float>& buffer)
{
    for (int x = 0; x < n; ++x) {
        float acc = 0.0f;
        for (int j = 0; j <= 2 * r; ++j) {
            const int at = std::min(std::max(x + j - r, 0), n - 1);
            acc += k[j] * float(line[std::ptrdiff_t(at) * stride]);
        }
        buffer[std::size_t(x)] = acc;
    }
    for (int x = 0; x < n; ++x)
        line[std::ptrdiff_t(x) * stride] = roundedByte(buffer[std::size_t(x)]);
}

void contrastTable(int c, unsigned char table[256])
{
    const int h = (3 * c) / 2;
    const int d = 255 - 2 * h;
    for (int v = 0; v < 256; ++v) {
        if (v <= h)
            table[v] = 0;
        else if (v >= 255 - h)
            table[v] = 255;
        else
            table[v] = static_cast<unsigned char>((255 * (v - h) + d / 2) / d);
    }
}

} // namespace Tavno
