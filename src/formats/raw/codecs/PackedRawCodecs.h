#pragma once

// Uncompressed raw data packed below 16 bits per sample, one decoder per packing. Each reads
// from the stream's position on its first call, keeps its pending bytes or bits from call to
// call (strips of packed data end on a whole unit) and returns the samples completed when the
// data ends.

#include "formats/io/BaseCodec.h"
#include "formats/raw/codecs/ByteFeed.h"
#include "formats/raw/codecs/RawBits.h"

namespace Tavno::Document::FileFormat::Codecs {

// Two samples from three bytes, big-endian: b0 b1h | b1l b2.
class Raw12Bit : public BaseCodec {
public:
    explicit Raw12Bit(BaseReadWrite* stream);
    ~Raw12Bit() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    ByteFeed feed;
    unsigned char pending = 0;
    unsigned char saved = 0;
};

// Two samples from three bytes, little-endian: b1l b0 | b2 b1h.
class Raw12BitR : public BaseCodec {
public:
    explicit Raw12BitR(BaseReadWrite* stream);
    ~Raw12BitR() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    ByteFeed feed;
    unsigned char pending = 0;
    unsigned char saved = 0;
};

// As Raw12BitR, with every 16th byte since construction dropped.
class PackedRaw : public BaseCodec {
public:
    explicit PackedRaw(BaseReadWrite* stream);
    ~PackedRaw() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    unsigned char getByte();

    ByteFeed feed;
    unsigned char saved = 0;
    unsigned char pending = 0;
    unsigned int byteCounter = 0;
};

// 12-bit samples from 32-bit words of the stream's byte order, from the low bits up.
class Packed12Bit : public BaseCodec {
public:
    explicit Packed12Bit(BaseReadWrite* stream);
    ~Packed12Bit() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    ByteFeed feed;
    unsigned int buffer = 0;
    int count = 0;
};

// 12-bit samples from 32-bit words of the stream's byte order, from the high bits down.
class Packed12BitR : public BaseCodec {
public:
    explicit Packed12BitR(BaseReadWrite* stream);
    ~Packed12BitR() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    ByteFeed feed;
    unsigned int buffer = 0;
    int count = 0;
};

// One sample per byte; 8-bit and 16-bit output.
class Dng8Bit : public BaseCodec {
public:
    explicit Dng8Bit(BaseReadWrite* stream);
    ~Dng8Bit() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;
    int DecodeRow(unsigned short* row, int count) override;

private:
    template <class T>
    int decode(T* row, int count);

    ByteFeed feed;
};

// 10-bit samples, most significant bit first, never realigned at a row's end.
class Dng10Bit : public BaseCodec {
public:
    explicit Dng10Bit(BaseReadWrite* stream);
    ~Dng10Bit() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    ByteFeed feed;
    PlainBitReader bits;
};

// Samples of 9 to 15 bits as Dng10Bit reads 10: most significant bit first, never realigned.
class DngPackedBits : public BaseCodec {
public:
    DngPackedBits(BaseReadWrite* stream, int width);
    ~DngPackedBits() override;
    using BaseCodec::DecodeRow;
    int DecodeRow(unsigned short* row, int count) override;

private:
    ByteFeed feed;
    PlainBitReader bits;
    int width;
};

} // namespace Tavno::Document::FileFormat::Codecs
