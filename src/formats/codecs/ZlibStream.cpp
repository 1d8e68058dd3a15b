#include "formats/codecs/ZlibStream.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/FileFormatError.h"

#include <algorithm>
#include <cstring>

namespace Tavno::Document::FileFormat::Codecs {

namespace {
constexpr long long kBuffer = 4096;
// zlib counts in 32 bits: longer rows go in pieces.
constexpr long long kChunk = 1LL << 30;
} // namespace

ZlibStream::ZlibStream(BaseReadWrite* stream, bool png, bool raw, int level)
    : stream_(stream), png_(png), raw_(raw), level_(level)
{
    std::memset(&zs_, 0, sizeof(zs_));
    std::memset(buffer_, 0, sizeof(buffer_));
}

ZlibStream::~ZlibStream()
{
    // The owner flushes; this only releases zlib's state if that did not happen.
    if (state_ == DeflateStarted || state_ == Deflating)
        deflateEnd(&zs_);
    else if (state_ != Idle)
        inflateEnd(&zs_);
}

void ZlibStream::fail(int code)
{
    // zlib's own text, untranslated.
    const char* text = zs_.msg ? zs_.msg : zError(code);
    throw FileFormatError(QString::fromLatin1(text ? text : ""));
}

void ZlibStream::handBack()
{
    // Last byte first, so the stream reads them again in order.
    for (uInt i = zs_.avail_in; i > 0; --i)
        stream_->ungetChar(zs_.next_in[i - 1]);
    zs_.avail_in = 0;
}

void ZlibStream::endInflate()
{
    inflateEnd(&zs_);
    state_ = Idle;
}

long long ZlibStream::deflateBytes(const unsigned char* in, long long n)
{
    if (state_ != Idle && state_ != DeflateStarted && state_ != Deflating)
        flush();
    if (state_ == Idle) {
        std::memset(&zs_, 0, sizeof(zs_));
        const int r = deflateInit(&zs_, level_);
        if (r != Z_OK)
            fail(r);
        state_ = DeflateStarted;
    }
    if (n <= 0)
        return 0;
    long long written = 0;
    zs_.next_out = buffer_;
    zs_.avail_out = uInt(kBuffer);
    for (long long done = 0; done < n;) {
        const long long chunk = std::min(n - done, kChunk);
        zs_.next_in = const_cast<Bytef*>(in + done);
        zs_.avail_in = uInt(chunk);
        while (zs_.avail_in > 0) {
            const int r = deflate(&zs_, Z_NO_FLUSH);
            if (r != Z_OK)
                fail(r);
            if (zs_.avail_out == 0) {
                stream_->WriteBuffer(buffer_, kBuffer);
                written += kBuffer;
                zs_.next_out = buffer_;
                zs_.avail_out = uInt(kBuffer);
            }
        }
        done += chunk;
    }
    const long long produced = kBuffer - zs_.avail_out;
    if (produced > 0) {
        stream_->WriteBuffer(buffer_, produced);
        written += produced;
    }
    zs_.next_out = buffer_;
    zs_.avail_out = uInt(kBuffer);
    state_ = Deflating;
    return written;
}

long long ZlibStream::inflateBytes(unsigned char* out, long long n)
{
    if (state_ == DeflateStarted || state_ == Deflating)
        flush();
    if (state_ == InflateFinished)
        return 0;
    if (state_ == Idle) {
        std::memset(&zs_, 0, sizeof(zs_));
        zs_.next_in = buffer_;
        zs_.avail_in = 0;
        const int r = (png_ && raw_) ? inflateInit2(&zs_, -15) : inflateInit(&zs_);
        if (r != Z_OK)
            fail(r);
        state_ = InflateStarted;
    }
    if (n <= 0)
        return 0;
    long long done = 0;
    long long chunk = std::min(n, kChunk);
    zs_.next_out = out;
    zs_.avail_out = uInt(chunk);
    for (;;) {
        if (zs_.avail_in == 0) {
            const long long got = stream_->ReadBuffer(buffer_, kBuffer);
            if (got < 0) {
                if (png_)
                    endInflate();
                fail(Z_ERRNO);
            }
            if (got == 0 && state_ == InflateStarted)
                return 0;
            zs_.next_in = buffer_;
            zs_.avail_in = uInt(got);
            if (got > 0)
                state_ = Inflating;
        }
        const int r = inflate(&zs_, Z_SYNC_FLUSH);
        const long long produced = done + (chunk - zs_.avail_out);
        if (r == Z_STREAM_END) {
            if (png_) {
                endInflate();
            } else {
                state_ = InflateFinished;
                handBack();
            }
            return produced;
        }
        if (r == Z_BUF_ERROR) {
            // No progress: the data ended.
            if (png_)
                endInflate();
            return 0;
        }
        if (r != Z_OK) {
            if (png_)
                endInflate();
            fail(r);
        }
        if (zs_.avail_out == 0) {
            done += chunk;
            if (done >= n)
                return n;
            chunk = std::min(n - done, kChunk);
            zs_.next_out = out + done;
            zs_.avail_out = uInt(chunk);
        }
    }
}

long long ZlibStream::flush()
{
    if (state_ == DeflateStarted || state_ == Deflating) {
        long long written = 0;
        zs_.next_in = nullptr;
        zs_.avail_in = 0;
        try {
            for (;;) {
                zs_.next_out = buffer_;
                zs_.avail_out = uInt(kBuffer);
                const int r = deflate(&zs_, Z_FINISH);
                if (r != Z_OK && r != Z_STREAM_END)
                    fail(r);
                const long long produced = kBuffer - zs_.avail_out;
                if (produced > 0) {
                    stream_->WriteBuffer(buffer_, produced);
                    written += produced;
                }
                if (r == Z_STREAM_END)
                    break;
            }
        } catch (...) {
            deflateEnd(&zs_);
            state_ = Idle;
            throw;
        }
        deflateEnd(&zs_);
        state_ = Idle;
        return written;
    }
    if (state_ != Idle) {
        if (!png_ && state_ != InflateFinished)
            handBack();
        endInflate();
    }
    return 0;
}

} // namespace Tavno::Document::FileFormat::Codecs
