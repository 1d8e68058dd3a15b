#pragma once

#include "core/tasks/FunctionRef.h"

#include <cstddef>
#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

// A whole buffer as one zlib stream (RFC 1950) at a zlib compression level (-1: the default,
// 6), compressed by libdeflate: what a TIFF Deflate strip, a PNG image's data and a native
// tile hold. Any thread; each thread keeps one compressor per level for its later calls.
// Throws std::bad_alloc when memory runs out.
std::vector<unsigned char> deflateWholeBuffer(const void* data, std::size_t size, int level);
// The same into out (its old contents replaced), reusing out's memory.
void deflateWholeBuffer(const void* data, std::size_t size, int level, std::vector<unsigned char>& out);

// The same stream format (one zlib stream of the whole buffer), the buffer cut into parts of
// kDeflatePart bytes that the scheduler's threads compress side by side: each part is a deflate
// stream of its own whose last block is marked as not the last and followed by an empty stored
// block to the next byte, so the parts join into one stream that any inflater reads. The parts
// depend only on the size, so the bytes are the same on any thread count; a buffer of one part
// gives deflateWholeBuffer's bytes. Throws std::bad_alloc when memory runs out.
constexpr std::size_t kDeflatePart = std::size_t(1) << 20;
std::vector<unsigned char> deflateWholeBufferInParts(const void* data, std::size_t size, int level);
// The same stream of size bytes that are never held whole: part(begin, end, room) gives the
// bytes [begin, end) of one part, on the thread that compresses it, either its own memory or
// room's, which it may resize (room stays that thread's). So making the bytes and compressing
// them go side by side. Exceptions of part end the call and are rethrown.
std::vector<unsigned char> deflateInParts(
    std::size_t size, int level,
    FunctionRef<const unsigned char*(std::size_t begin, std::size_t end, std::vector<unsigned char>& room)> part);

// Decodes the zlib stream (raw deflate when raw) at the start of in into exactly outSize bytes
// at out, with libdeflate, the Adler-32 checked. True only when the stream is complete and
// valid and holds exactly outSize bytes; consumed (when given) is then the stream's length,
// whatever follows it unread. False for anything else (damaged, short, long or truncated data),
// out then holding anything: the caller decodes again the way it always has, whose answers
// (its messages, what a short stream gives) stay the reference. Any thread.
bool inflateWholeBuffer(const void* in, std::size_t inSize, void* out, std::size_t outSize, bool raw,
                        std::size_t* consumed = nullptr);

} // namespace Tavno::Document::FileFormat::Codecs
