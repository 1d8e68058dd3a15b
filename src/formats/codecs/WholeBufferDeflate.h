#pragma once

#include <cstddef>
#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

// A whole buffer as one zlib stream (RFC 1950) at a zlib compression level (-1: the default,
// 6), compressed by libdeflate: what a TIFF Deflate strip holds. Any thread; each call has its
// own compressor. Throws std::bad_alloc when memory runs out.
std::vector<unsigned char> deflateWholeBuffer(const void* data, std::size_t size, int level);

} // namespace Tavno::Document::FileFormat::Codecs
