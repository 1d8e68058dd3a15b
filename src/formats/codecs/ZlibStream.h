#pragma once

// One zlib stream over a BaseReadWrite, deflating or inflating, never both at once: the
// machinery under ZipCodec, ZipPredCodec and PngZipCodec. Internal to the codecs.

#include <zlib.h>

namespace Tavno::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

class ZlibStream {
public:
    // png: the PNG flavour (raw inflate on request; the end of the data, or an error, ends the
    // zlib stream at once and hands nothing back). Otherwise the channel flavour (zlib header
    // always; an ended stream answers 0 until flushed; read-ahead is handed back).
    ZlibStream(BaseReadWrite* stream, bool png, bool raw, int level);
    ~ZlibStream();
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    // The bytes written to the stream by this call.
    long long deflateBytes(const unsigned char* in, long long n);
    // The bytes produced into out: n for a full row, fewer at the end of the zlib stream,
    // 0 when the data ended without progress.
    long long inflateBytes(unsigned char* out, long long n);
    // Finishes a deflate stream (the bytes written) or ends an inflate stream (0); idle after.
    long long flush();

private:
    enum State { Idle, InflateStarted, Inflating, InflateFinished, DeflateStarted, Deflating };

    [[noreturn]] void fail(int code);
    void handBack();
    void endInflate();

    BaseReadWrite* stream_;
    bool png_;
    bool raw_;
    int level_;
    State state_ = Idle;
    z_stream zs_;
    unsigned char buffer_[4096];
};

} // namespace Codecs
} // namespace Tavno::Document::FileFormat
