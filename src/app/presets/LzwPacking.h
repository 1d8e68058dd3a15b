#pragma once

// A byte-oriented LZW codec: codes of 9 to 12 bits packed least significant bit first, 256 the
// clear code, 257 the end code, dictionary strings from 258. The preset reader unpacks byte
// arrays that a preset file marks as packed; the packer writes exactly what the unpacker reads.
//
// Both share one process-wide pair of work tables, made on first use and not locked: only one
// packing or unpacking may run in the process at a time.

#include <QDataStream>

// A raw byte stream: the codec uses only readRawData and writeRawData (no Qt framing).
class xf_cFile : public QDataStream {
public:
    using QDataStream::QDataStream;
    virtual ~xf_cFile();
};

// Copies n bytes forward (1) or in reverse order (0: destination byte i = source byte n-1-i).
template <int Forward>
struct s_memcpy;
template <>
struct s_memcpy<1> {
    static void run(unsigned char* destination, const unsigned char* source, int n);
};
template <>
struct s_memcpy<0> {
    static void run(unsigned char* destination, const unsigned char* source, int n);
};

// Unpacks a stream from `file` into `output` (room for `capacity` bytes). Returns the number of
// bytes produced, or 0 when the stream is malformed or does not fit; on 0 the output holds
// whatever was written before the failure.
unsigned long xf_UnpackLZW(xf_cFile& file, unsigned char* output, unsigned long capacity);

// Packs `size` bytes of `source` into `file`. The packed form must save at least `percent`
// percent of the source size; returns the packed size in bytes, or 0 when it does not (bytes
// already handed to the file stay there).
unsigned long xf_PackLZW(const void* source, unsigned long size, xf_cFile& file, unsigned long percent);

// Reads one code of `width` bits through the unpacker's 1024-byte input window `window` (which
// must have 4 bytes of room behind it). `valid` is the number of bytes in the window, `position`
// the read position in it, `consumed` a running count of bytes passed, `bitOffset` the bit
// position after the previous code, counted from `position`. Returns the code, or the end code
// 257 when the window had to be refilled and the file yielded nothing.
unsigned short XF_LZW_ReadCode(unsigned short width, xf_cFile& file, unsigned char* window, long& valid,
                               long& position, long& consumed, unsigned long& bitOffset);
