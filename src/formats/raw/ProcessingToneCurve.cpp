#include "formats/raw/ProcessingToneCurve.h"

#include "core/channels/Channel.h"
#include "processing/ElementArithmetic.h"

namespace Tavno::Document::FileFormat {

int ProcessingToneCurve::ArgumentType(int i) const
{
    switch (i) {
    case 0:
        return Tavno::DataStorage::CT_UInt16;
    case 1:
        return Tavno::DataStorage::CT_Float;
    default:
        return 0;
    }
}

void ProcessingToneCurve::Do(void* result, const void* input, const Tavno::Detail::SizeT<int>& size, int) const
{
    const float* curve = curve_.data();
    const std::size_t last = curve_.size() - 1;
    const float scale = float(last);
    auto* out = static_cast<unsigned short*>(result);
    const auto* in = static_cast<const float*>(input);
    for (int y = 0; y < size.height; ++y) {
        unsigned short* o = out + y * 64;
        const float* s = in + y * 64;
        for (int x = 0; x < size.width; ++x) {
            const float c = Tavno::DataStorage::Elements::clampUnitBranchFree(s[x]);
            const float f = c * scale;
            // The clamp's roundings may pass 1 by a unit of the last place; NaN reads entry 0.
            std::size_t index = f > 0.0f ? std::size_t(f) : 0;
            index = index < last ? index : last;
            const float v = curve[index] * 65535.0f;
            o[x] = v > 0.0f ? (v < 65535.0f ? static_cast<unsigned short>(v) : 65535) : 0;
        }
    }
}

} // namespace Tavno::Document::FileFormat
