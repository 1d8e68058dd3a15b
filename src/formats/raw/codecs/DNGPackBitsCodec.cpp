#include "formats/raw/codecs/DNGPackBitsCodec.h"

#include "formats/FileFormatError.h"
#include "formats/io/BaseReadWrite.h"

#include <cstring>
#include <vector>

namespace Tavno::Document::FileFormat::Codecs {

DNGPackBitsCodec::DNGPackBitsCodec(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }

DNGPackBitsCodec::~DNGPackBitsCodec() = default;

long long DNGPackBitsCodec::decodeBytes(unsigned char* out, long long n)
{
    FeedScope scope(feed);
    long long done = 0;
    while (done < n) {
        const long long beforeHeader = done;
        int h;
        try {
            h = static_cast<signed char>(feed.Next());
        } catch (const FileFormatError&) {
            return beforeHeader;
        }
        if (h >= 0) {
            for (int i = 0; i <= h && done < n; ++i) {
                try {
                    out[done] = feed.Next();
                } catch (const FileFormatError&) {
                    return done;
                }
                ++done;
            }
        } else if (h != -128) {
            unsigned char v;
            try {
                v = feed.Next();
            } catch (const FileFormatError&) {
                return beforeHeader;
            }
            for (int i = 0; i < 1 - h && done < n; ++i)
                out[done++] = v;
        }
    }
    return done;
}

int DNGPackBitsCodec::DecodeRow(unsigned char* row, int count)
{
    if (count <= 0)
        return 0;
    return int(decodeBytes(row, count));
}

int DNGPackBitsCodec::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    std::vector<unsigned char> bytes(2 * std::size_t(count));
    const long long got = decodeBytes(bytes.data(), 2LL * count) / 2;
    const bool big = stream->IsBigEndian();
    for (long long i = 0; i < got; ++i) {
        const unsigned int b0 = bytes[std::size_t(2 * i)];
        const unsigned int b1 = bytes[std::size_t(2 * i + 1)];
        row[i] = static_cast<unsigned short>(big ? b0 << 8 | b1 : b1 << 8 | b0);
    }
    return int(got);
}

} // namespace Tavno::Document::FileFormat::Codecs
