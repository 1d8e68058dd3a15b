#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavno::Document::FileFormat {

// The chunk checksum of PNG files: CRC-32 with the reflected polynomial 0xEDB88320, the
// register preset to all ones and the result complemented, folded in eight bytes a step from
// tables of our own (zlib's checksum is deliberately not used).
class PngCrc {
public:
    static constexpr std::uint32_t kStart = 0xFFFFFFFFu;

    // The register after folding in n bytes.
    static std::uint32_t Update(std::uint32_t reg, const unsigned char* data, std::size_t n);
    // The value stored in a file for a register.
    static std::uint32_t Value(std::uint32_t reg) { return reg ^ 0xFFFFFFFFu; }
    // The stored value of a whole byte range.
    static std::uint32_t Of(const unsigned char* data, std::size_t n) { return Value(Update(kStart, data, n)); }
};

} // namespace Tavno::Document::FileFormat
