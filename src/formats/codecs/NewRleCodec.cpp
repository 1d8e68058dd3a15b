#include "formats/codecs/NewRleCodec.h"

#include "formats/io/BaseReadWrite.h"
#include "formats/codecs/ByteWindow.h"

#include <algorithm>

namespace Tavno::Document::FileFormat::Codecs {

NewRleCodec::NewRleCodec(BaseReadWrite* stream) : BaseCodec(stream)
{ }

NewRleCodec::~NewRleCodec() = default;

unsigned long long NewRleCodec::MinimumRowBytes(unsigned long long pixels)
{
    // A run packet (two bytes) covers at most 127 bytes of a component.
    return 4 + 4 * 2 * ((pixels + 126) / 127);
}

int NewRleCodec::DecodeRow(unsigned char* row, int count)
{
    const long long n = count;
    long long total = 0;
    // The most a valid row takes: its header and literals of 128 with their counts.
    const std::size_t components = std::size_t(std::max(0LL, n));
    ByteWindow bytes(stream, window_, 4 + components + components / 128 + 8);
    unsigned char header[4];
    if (bytes.read(header, 4) != 4)
        return 0;
    unsigned char code, v;
    for (int c = 0; c < 4; ++c) {
        long long pos = c;
        while (pos < n) {
            if (!bytes.get(code) || code == 0)
                return int(total);
            if (code > 128) {
                const long long len = code - 128;
                if (!bytes.get(v))
                    return int(total);
                if (len + total > n)
                    return int(total);
                for (long long i = 0; i < len; ++i) {
                    row[pos] = v;
                    ++total;
                    pos += 4;
                    if (pos >= n && i + 1 < len)
                        return int(total);
                }
            } else {
                for (unsigned i = 0; i < code; ++i) {
                    if (!bytes.get(v))
                        return int(total);
                    row[pos] = v;
                    ++total;
                    pos += 4;
                    if (pos >= n && i + 1 < code)
                        return int(total);
                }
            }
        }
    }
    return int(std::min(total, n));
}

long long NewRleCodec::EncodeRow(const unsigned char* row, int count)
{
    const int w = count > 0 ? count / 4 : 0;
    stream->WriteWord(0x0202);
    stream->WriteWord((unsigned short)w);
    // The pixel count is taken as a signed 16-bit number: a wider row gets the header alone.
    const long long pixels = (short)(unsigned short)w;
    out_.clear();
    for (int c = 0; c < 4; ++c) {
        auto at = [&](long long i) { return row[i * 4 + c]; };
        long long i = 0;
        while (i < pixels) {
            if (i == pixels - 1) {
                out_.push_back(1);
                out_.push_back(at(i));
                i += 1;
                continue;
            }
            if (at(i) == at(i + 1)) {
                long long k = 2;
                while (k <= 126 && i + k < pixels && at(i + k) == at(i))
                    ++k;
                out_.push_back((unsigned char)(0x80 + k));
                out_.push_back(at(i));
                i += k;
                continue;
            }
            long long k = 1;
            for (;;) {
                if (k == 127)
                    break;
                if (i + k + 1 >= pixels) {
                    k = pixels - i;
                    break;
                }
                if (at(i + k) == at(i + k + 1))
                    break;
                ++k;
            }
            out_.push_back((unsigned char)k);
            for (long long j = 0; j < k; ++j)
                out_.push_back(at(i + j));
            i += k;
        }
    }
    return stream->WriteBuffer(out_.data(), (long long)out_.size());
}

} // namespace Tavno::Document::FileFormat::Codecs
