// The 64 fixed-format processors between float words.
#include "colour/FixedProcessingTable.h"

namespace Tavno::DataStorage {

namespace {
constexpr Tavno::CMM::CMM_PF kFloatWords[] = {
    0x40018, 0x40098, // Lab
    0x50008, 0x50088, // Gray
    0x60018, 0x60098, // RGB
    0x80020, 0x800A0, // CMYK
};
} // namespace

Tavno::CMM::cProcessing* MakeFixedFloatProcessing(const Tavno::CMM::cXForm* transform)
{
    return Detail::MakeFromTable<kFloatWords, 8>(transform);
}

} // namespace Tavno::DataStorage
