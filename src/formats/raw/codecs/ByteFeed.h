#pragma once

#include <cstddef>
#include <memory>

namespace Tavno::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

// The bytes of a decoder's stream, one at a time, as GetChar gives them, but fetched in blocks
// through the stream's ReadBuffer where the device can seek back: Release hands the bytes
// fetched ahead back to the stream, so that between two calls of a decoder the stream stands
// just after the last byte the decoder took. On a sequential device every byte goes through
// GetChar. The end of the data throws "Read error!" like GetChar.
class ByteFeed {
public:
    explicit ByteFeed(BaseReadWrite* stream);
    ~ByteFeed();
    ByteFeed(const ByteFeed&) = delete;
    ByteFeed& operator=(const ByteFeed&) = delete;

    unsigned char Next()
    {
        if (pos_ != len_)
            return buffer_[pos_++];
        return refill();
    }
    // The bytes fetched and not yet taken, for a reader that looks several ahead before it
    // takes them (none on a sequential device); Skip takes n of them (n at most available).
    const unsigned char* Window(std::size_t& available) const
    {
        available = len_ - pos_;
        return buffer_.get() + pos_;
    }
    void Skip(std::size_t n) { pos_ += n; }
    // n bytes, first most significant (big-endian) or first least significant.
    unsigned int NextBig(int n);
    unsigned int NextLittle(int n);
    // A 16-bit or 32-bit value in the stream's byte order.
    unsigned short NextWord();
    unsigned int NextLong();

    // The stream position after the last byte taken.
    unsigned long long Position();
    // Leaves the stream just after the last byte taken; never throws.
    void Release() noexcept;
    BaseReadWrite* Stream() const { return stream_; }

private:
    unsigned char refill();

    BaseReadWrite* stream_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    // Stream position of buffer_[0].
    unsigned long long start_ = 0;
};

// Releases a feed when a decoder call ends, however it ends.
class FeedScope {
public:
    explicit FeedScope(ByteFeed& feed) : feed_(feed) { }
    ~FeedScope() { feed_.Release(); }
    FeedScope(const FeedScope&) = delete;
    FeedScope& operator=(const FeedScope&) = delete;

private:
    ByteFeed& feed_;
};

} // namespace Codecs
} // namespace Tavno::Document::FileFormat
