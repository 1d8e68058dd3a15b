#include "formats/raw/development/ProcessingLinearize.h"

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
    const LinearSample linear(table_, black_);
    auto* out = static_cast<float*>(result);
    const auto* in = static_cast<const unsigned short*>(input);
    for (int y = 0; y < size.height; ++y) {
        float* o = out + y * 64;
        const unsigned short* s = in + y * 64;
        for (int x = 0; x < size.width; ++x)
            o[x] = linear(s[x]);
    }
}

} // namespace Tavno::Document::FileFormat
