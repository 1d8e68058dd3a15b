#pragma once

#include "formats/io/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

// The bytes of one run-length row, read from the stream in chunks instead of one call per
// byte. When the row is done the stream is put back right behind the last byte taken, so the
// next row (or anything else) starts where a byte-by-byte read would have left it. On a
// device that cannot seek back it reads byte by byte. Used inside one DecodeRow call.
class ByteWindow {
public:
    // firstChunk: what one row usually takes; later chunks grow.
    ByteWindow(BaseReadWrite* stream, std::vector<unsigned char>& buffer, std::size_t firstChunk)
        : stream_(stream), buffer_(buffer), chunk_(std::max<std::size_t>(firstChunk, 16))
    {
        QIODevice* device = stream->GetDevice();
        windowed_ = device && !device->isSequential();
        if (windowed_)
            start_ = stream->Position();
    }
    ~ByteWindow()
    {
        if (windowed_ && at_ < filled_)
            stream_->Seek(start_ + base_ + at_);
    }
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    // The next byte; false at the end of the data.
    bool get(unsigned char& c)
    {
        if (!windowed_) {
            try {
                c = stream_->GetChar();
                return true;
            } catch (const FileFormatError&) {
                return false;
            }
        }
        if (at_ == filled_ && !refill())
            return false;
        c = buffer_[at_++];
        return true;
    }

    // n bytes into out; the number taken (fewer at the end of the data).
    std::size_t read(unsigned char* out, std::size_t n)
    {
        std::size_t done = 0;
        unsigned char c;
        if (!windowed_) {
            while (done < n && get(c))
                out[done++] = c;
            return done;
        }
        while (done < n) {
            if (at_ == filled_ && !refill())
                break;
            const std::size_t k = std::min(n - done, filled_ - at_);
            std::copy(buffer_.begin() + std::ptrdiff_t(at_), buffer_.begin() + std::ptrdiff_t(at_ + k), out + done);
            at_ += k;
            done += k;
        }
        return done;
    }

    // Gives the last byte taken back (at most two in a row).
    void unget(unsigned char c)
    {
        if (windowed_ && at_ > 0)
            --at_;
        else
            stream_->ungetChar(c);
    }

private:
    // The next chunk behind the last two bytes of this one, so that two bytes can always be
    // given back.
    bool refill()
    {
        const std::size_t carry = std::min<std::size_t>(filled_, 2);
        if (buffer_.size() < chunk_ + carry)
            buffer_.resize(chunk_ + carry);
        std::copy(buffer_.begin() + std::ptrdiff_t(filled_ - carry), buffer_.begin() + std::ptrdiff_t(filled_),
                  buffer_.begin());
        base_ += filled_ - carry;
        at_ = filled_ = carry;
        const long long got = stream_->ReadBuffer(buffer_.data() + carry, (long long)chunk_);
        chunk_ = std::min<std::size_t>(chunk_ * 2, std::size_t(1) << 22);
        if (got <= 0)
            return false;
        filled_ += std::size_t(got);
        return true;
    }

    BaseReadWrite* stream_;
    std::vector<unsigned char>& buffer_;
    std::size_t chunk_;
    bool windowed_ = false;
    unsigned long long start_ = 0;
    // Bytes of the file before buffer_[0]; position and size of what the buffer holds.
    unsigned long long base_ = 0;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
};

} // namespace Tavno::Document::FileFormat::Codecs
