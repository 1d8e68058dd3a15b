#include "formats/raw/development/ProcessingWhiteBalance.h"

#include "core/channels/Channel.h"

namespace Tavno::Document::FileFormat {

int ProcessingWhiteBalance::ArgumentType(int) const
{
    return Tavno::DataStorage::CT_Float;
}

void ProcessingWhiteBalance::Do(void* result, const void* input, const Tavno::Detail::SizeT<int>& size, int) const
{
    auto* out = static_cast<float*>(result);
    const auto* in = static_cast<const float*>(input);
    const float gain = gain_;
    for (int y = 0; y < size.height; ++y) {
        float* o = out + y * 64;
        const float* s = in + y * 64;
        for (int x = 0; x < size.width; ++x) {
            const float v = s[x] * gain;
            o[x] = v < 1.0f ? v : 1.0f;
        }
    }
}

} // namespace Tavno::Document::FileFormat
