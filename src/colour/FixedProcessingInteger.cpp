// The 256 fixed-format processors between 8-bit and 16-bit words, in any mix.
#include "colour/FixedProcessingTable.h"

namespace Tavno::DataStorage {

namespace {
constexpr Tavno::CMM::CMM_PF kIntegerWords[] = {
    0x40019, 0x40099, 0x4001A, 0x4009A, // Lab
    0x50009, 0x50089, 0x5000A, 0x5008A, // Gray
    0x60019, 0x60099, 0x6001A, 0x6009A, // RGB
    0x80021, 0x800A1, 0x80022, 0x800A2, // CMYK
};
} // namespace

Tavno::CMM::cProcessing* MakeFixedIntegerProcessing(const Tavno::CMM::cXForm* transform)
{
    return Detail::MakeFromTable<kIntegerWords, 16>(transform);
}

} // namespace Tavno::DataStorage
