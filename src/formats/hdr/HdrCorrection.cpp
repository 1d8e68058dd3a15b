/*
 * Maps a block of 32-bit float samples through the exposure curve, each sample on its own, with
 * the low, range and exponent given at construction.
 */
#include "formats/hdr/HdrCorrection.h"

#include "processing/ElementArithmetic.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

HdrCorrection<-3>::HdrCorrection(float low, float range, float exponent)
    : low(low), range(range), exponent(exponent)
{ }

HdrCorrection<-3>::~HdrCorrection() = default;

int HdrCorrection<-3>::ArgumentType(int) const
{
    return -3;
}

void HdrCorrection<-3>::Do(void* dst, const void* a1, const Tavno::Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<float*>(dst);
    const auto* in = static_cast<const float*>(a1);
    // Written as a negation so that a NaN range also takes this branch; dividing by a range of 0
    // below would give no usable base.
    if (!(range > 0.0f)) {
        Tavno::DataStorage::Elements::forEachIndex(size.width, size.height,
                                                   [&](int i) { out[i] = in[i] >= low ? 1.0f : 0.0f; });
        return;
    }
    const float e = exponent;
    Tavno::DataStorage::Elements::forEachIndex(size.width, size.height, [&](int i) {
        float base = std::min(range, in[i] - low) / range;
        // Below low the base would be negative, and its power no number.
        base = base > 0.0f ? base : 0.0f;
        // With low 1, range 4 and exponent 0.5, a sample of 2 has the base 0.25 and becomes 0.5.
        out[i] = std::pow(base, e);
    });
}

} // namespace Tavno::Document::FileFormat
