#pragma once

#include <cstddef>

namespace Tavno::Document::FileFormat::Codecs {

// Decodes the TIFF LZW stream (codes of 9 to 12 bits, most significant bit first, the width
// growing one code early) at the start of in into exactly outSize bytes at out. True only when
// the stream begins with a clear code, every code is one libtiff accepts, and its end code
// follows exactly outSize bytes; whatever follows the end code is not read. False for anything
// else (damaged, short or long data, a table filled without a clear code, or the old bit order
// that libtiff recognises by its first two bytes), out then holding anything: the caller
// decodes again with libtiff, whose answers stay the reference. Any thread.
bool lzwDecodeWholeBuffer(const void* in, std::size_t inSize, void* out, std::size_t outSize);

} // namespace Tavno::Document::FileFormat::Codecs
