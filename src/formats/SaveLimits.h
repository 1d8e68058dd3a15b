#pragma once

#include <cstdint>

namespace Tavno::Document::FileFormat {

// The largest file whose sizes and offsets a 32-bit header field can state (BMP, classic TIFF).
constexpr std::uint64_t kMax32BitFile = 0xFFFFFFFFull;

// Refusals of a picture a format cannot hold, thrown as FileFormatError with a translated
// sentence that names the format and its limit.
[[noreturn]] void ThrowFileTooLarge(const char* format);
[[noreturn]] void ThrowSideTooLong(const char* format, unsigned int side);

} // namespace Tavno::Document::FileFormat
