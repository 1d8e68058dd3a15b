/*
 * Computes PNG's CRC-32 byte by byte through a table of 256 remainders built at start-up. Update
 * takes and returns the raw register, so data may come in pieces; presetting it to all ones and
 * the final complement are left to the caller.
 */
#include "formats/PngCrc.h"

#include <array>

namespace Tavno::Document::FileFormat {

namespace {

std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

const std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

std::uint32_t PngCrc::Update(std::uint32_t reg, const unsigned char* data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        reg = kTable[(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
    return reg;
}

} // namespace Tavno::Document::FileFormat
