#pragma once

// Streams over memory for coding one tile record on any thread: the tile store is compressed
// and decompressed by the task scheduler, each block with its own codec over one of these,
// while the file itself is read and written in order on the calling thread.

#include "formats/io/BaseReadWrite.h"

#include <cstdint>
#include <vector>

namespace Tavno::Document::FileFormat {

// Reads a byte range it does not own; little-endian. Reads past the end return fewer bytes,
// single values throw "Read error!".
class RecordSource : public BaseReadWrite {
public:
    RecordSource();
    ~RecordSource() override;

    void SetData(const unsigned char* data, std::size_t size);
    // The bytes not read yet, for a decoder that takes its input whole; Skip passes over n of
    // them (at most the rest).
    const unsigned char* Rest(std::size_t& n) const;
    void Skip(std::size_t n);

    unsigned char GetChar() override;
    void ungetChar(unsigned char c) override;
    bool Seek(unsigned long long pos) override;
    unsigned long long Position() override;
    unsigned long long Size() override;
    long long ReadBuffer(unsigned char* data, long long n) override;
    long long ReadBuffer(unsigned short* data, long long n) override;
    long long ReadBuffer(unsigned int* data, long long n) override;
    long long ReadBuffer(float* data, long long n) override;
    long long ReadBuffer(double* data, long long n) override;

private:
    long long readElements(void* data, long long n, int size);

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
};

// Appends everything written to a byte vector; little-endian.
class RecordSink : public BaseReadWrite {
public:
    explicit RecordSink(std::vector<unsigned char>* out);
    ~RecordSink() override;

    bool PutChar(unsigned char c) override;
    unsigned long long Position() override;
    unsigned long long Size() override;
    long long WriteBuffer(const unsigned char* data, long long n) override;
    long long WriteBuffer(const unsigned short* data, long long n) override;
    long long WriteBuffer(const unsigned int* data, long long n) override;
    long long WriteBuffer(const float* data, long long n) override;
    long long WriteBuffer(const double* data, long long n) override;

private:
    long long append(const void* data, long long bytes);

    std::vector<unsigned char>* out_;
};

} // namespace Tavno::Document::FileFormat
