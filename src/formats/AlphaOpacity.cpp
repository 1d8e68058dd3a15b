#include "formats/AlphaOpacity.h"

#include "core/datachannel/DataChannel.h"

#include <cstdint>
#include <cstring>

namespace Tavno::Document::FileFormat {

bool IsUniformlyOpaque(const Tavno::DataStorage::DataChannel& alpha)
{
    using namespace Tavno::DataStorage;
    alignas(8) unsigned char value[16] = {};
    if (alpha.elementSize() > sizeof(value) || !alpha.isMonotone(value))
        return false;
    switch (alpha.type()) {
    case CT_UInt8:
        return value[0] == 255;
    case CT_UInt16: {
        std::uint16_t v;
        std::memcpy(&v, value, 2);
        return v == 65535;
    }
    case CT_Float: {
        float v;
        std::memcpy(&v, value, 4);
        return v == 1.0f;
    }
    case CT_Double: {
        double v;
        std::memcpy(&v, value, 8);
        return v == 1.0;
    }
    default:
        return false;
    }
}

} // namespace Tavno::Document::FileFormat
