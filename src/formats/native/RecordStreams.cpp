/*
 * Gives codecs a stream interface over plain memory. A source walks a borrowed byte range with one
 * cursor, pos_, which each read, skip and seek leaves between 0 and size_, so size_ - pos_ cannot
 * wrap below zero. The typed ReadBuffer overloads share readElements, and the WriteBuffer
 * overloads share append. A sink has no cursor: it grows the caller's vector, whose end is the
 * position.
 */
#include "formats/native/RecordStreams.h"

#include "formats/FileFormatError.h"

#include <algorithm>
#include <cstring>

namespace Tavno::Document::FileFormat {

RecordSource::RecordSource() : BaseReadWrite(nullptr, 0x4949) {}

RecordSource::~RecordSource() = default;

// Only the pointer is kept, so the bytes must stay in place until the last read. Calling it again
// rewinds, which lets one source serve several records.
void RecordSource::SetData(const unsigned char* data, std::size_t size)
{
    data_ = data;
    size_ = size;
    pos_ = 0;
}

const unsigned char* RecordSource::Rest(std::size_t& n) const
{
    n = size_ - pos_;
    return data_ + pos_;
}

void RecordSource::Skip(std::size_t n)
{
    pos_ += std::min(n, size_ - pos_);
}

unsigned char RecordSource::GetChar()
{
    if (pos_ >= size_)
        ThrowFormatError("Read error!");
    return data_[pos_++];
}

void RecordSource::ungetChar(unsigned char)
{
    // The bytes handed back are the ones just read: stepping back suffices.
    if (pos_ > 0)
        --pos_;
}

bool RecordSource::Seek(unsigned long long pos)
{
    // A position equal to size_ is accepted: it is the end, with nothing left to read. A refused
    // seek leaves the cursor where it was.
    if (pos > size_)
        return false;
    pos_ = std::size_t(pos);
    return true;
}

unsigned long long RecordSource::Position()
{
    return pos_;
}

unsigned long long RecordSource::Size()
{
    return size_;
}

long long RecordSource::readElements(void* data, long long n, int size)
{
    if (n <= 0)
        return 0;
    // Only whole elements are handed out: with 7 bytes left and a size of 4, one element is copied
    // and 3 bytes stay unread.
    const std::size_t available = (size_ - pos_) / std::size_t(size);
    const std::size_t count = std::min<std::size_t>(available, std::size_t(n));
    // An empty record has no bytes at all (and may have no address).
    if (count == 0)
        return 0;
    std::memcpy(data, data_ + pos_, count * std::size_t(size));
    pos_ += count * std::size_t(size);
    return (long long)count;
}

long long RecordSource::ReadBuffer(unsigned char* data, long long n)
{
    return readElements(data, n, 1);
}

long long RecordSource::ReadBuffer(unsigned short* data, long long n)
{
    return readElements(data, n, 2);
}

long long RecordSource::ReadBuffer(unsigned int* data, long long n)
{
    return readElements(data, n, 4);
}

long long RecordSource::ReadBuffer(float* data, long long n)
{
    return readElements(data, n, 4);
}

long long RecordSource::ReadBuffer(double* data, long long n)
{
    return readElements(data, n, 8);
}

RecordSink::RecordSink(std::vector<unsigned char>* out) : BaseReadWrite(nullptr, 0x4949), out_(out) {}

RecordSink::~RecordSink() = default;

// The result counts bytes, where readElements counts elements: writing three shorts returns 6. The
// data must not lie inside the target vector, since insert may move its storage.
long long RecordSink::append(const void* data, long long bytes)
{
    if (bytes <= 0)
        return 0;
    const auto* p = static_cast<const unsigned char*>(data);
    out_->insert(out_->end(), p, p + bytes);
    return bytes;
}

bool RecordSink::PutChar(unsigned char c)
{
    out_->push_back(c);
    return true;
}

unsigned long long RecordSink::Position()
{
    return out_->size();
}

unsigned long long RecordSink::Size()
{
    return out_->size();
}

long long RecordSink::WriteBuffer(const unsigned char* data, long long n)
{
    return append(data, n);
}

long long RecordSink::WriteBuffer(const unsigned short* data, long long n)
{
    return append(data, n * 2);
}

long long RecordSink::WriteBuffer(const unsigned int* data, long long n)
{
    return append(data, n * 4);
}

long long RecordSink::WriteBuffer(const float* data, long long n)
{
    return append(data, n * 4);
}

long long RecordSink::WriteBuffer(const double* data, long long n)
{
    return append(data, n * 8);
}

} // namespace Tavno::Document::FileFormat
