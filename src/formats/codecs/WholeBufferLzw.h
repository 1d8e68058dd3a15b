#pragma once

#include <cstddef>
#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

// Decodes the TIFF LZW stream (codes of 9 to 12 bits, most significant bit first, the width
// growing one code early) at the start of in into exactly outSize bytes at out. True only when
// the stream begins with a clear code, every code is one libtiff accepts, and its end code
// follows exactly outSize bytes; whatever follows the end code is not read. False for anything
// else (damaged, short or long data, a table filled without a clear code, or the old bit order
// that libtiff recognises by its first two bytes), out then holding anything: the caller
// decodes again with libtiff, whose answers stay the reference. Any thread.
bool lzwDecodeWholeBuffer(const void* in, std::size_t inSize, void* out, std::size_t outSize);

// Encodes size bytes at data as one TIFF LZW strip into out (its old contents replaced),
// code for code the stream libtiff's encoder writes for the same strip: a clear code first,
// the table cleared when it fills and when the compression ratio has not grown at a
// checkpoint every 10000 input bytes, the last string and the end code at the width then in
// use. So strips can be encoded on any thread and stored raw, and the file is the one libtiff
// would have written. Throws std::bad_alloc when memory runs out.
void lzwEncodeWholeBuffer(const void* data, std::size_t size, std::vector<unsigned char>& out);

} // namespace Tavno::Document::FileFormat::Codecs
