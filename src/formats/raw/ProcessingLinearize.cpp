#include "formats/raw/ProcessingLinearize.h"

#include "core/channels/Channel.h"

namespace Tavno::Document::FileFormat {

int ProcessingLinearize::ArgumentType(int i) const
{
    switch (i) {
    case 0:
        return Tavno::DataStorage::CT_Float;
    case 1:
        return Tavno::DataStorage::CT_UInt16;
    default:
        return 0;
    }
}

void ProcessingLinearize::Do(void* result, const void* input, const Tavno::Detail::SizeT<int>& size, int) const
{
    const float* table = table_.data();
    // The entry count as a 16-bit value: a 65,536-entry table ends at index 65535.
    const unsigned short last = static_cast<unsigned short>(table_.size() - 1);
    const float black = black_;
    auto* out = static_cast<float*>(result);
    const auto* in = static_cast<const unsigned short*>(input);
    for (int y = 0; y < size.height; ++y) {
        float* o = out + y * 64;
        const unsigned short* s = in + y * 64;
        for (int x = 0; x < size.width; ++x) {
            const unsigned short v = s[x] < last ? s[x] : last;
            const float linear = table[v] - black;
            o[x] = linear > 0.0f ? linear : 0.0f;
        }
    }
}

} // namespace Tavno::Document::FileFormat
