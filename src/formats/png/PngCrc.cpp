#include "formats/png/PngCrc.h"

#include <array>

namespace Tavno::Document::FileFormat {

namespace {

// Table k folds a byte in followed by k zero bytes, so eight bytes go in per step (the same
// register as folding them one at a time with table 0).
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

Tables makeTables()
{
    Tables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
        for (std::uint32_t n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
    return t;
}

const Tables kTables = makeTables();

std::uint32_t load32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

std::uint32_t PngCrc::Update(std::uint32_t reg, const unsigned char* data, std::size_t n)
{
    const auto& t = kTables;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint32_t lo = reg ^ load32(data + i);
        const std::uint32_t hi = load32(data + i + 4);
        reg = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
    }
    for (; i < n; ++i)
        reg = t[0][(reg ^ data[i]) & 0xFFu] ^ (reg >> 8);
    return reg;
}

} // namespace Tavno::Document::FileFormat
