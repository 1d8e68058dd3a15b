#include "formats/raw/codecs/PanasonicCodec.h"

#include "formats/io/BaseReadWrite.h"

namespace Tavno::Document::FileFormat::Codecs {

PanasonicCodec::PanasonicCodec(BaseReadWrite* stream, unsigned int split)
    : BaseCodec(stream), buffer(kBlock + 1, 0), split(split > kBlock ? kBlock : split)
{ }

PanasonicCodec::~PanasonicCodec() = default;

unsigned int PanasonicCodec::GetBits(unsigned int k)
{
    if (k == 0) {
        position = 0;
        return 0;
    }
    if (position == 0) {
        stream->ReadBuffer(buffer.data() + split, (long long)(kBlock - split));
        stream->ReadBuffer(buffer.data(), (long long)split);
    }
    position = (position - k) & 0x1FFFFu;
    const unsigned int byte = (position >> 3) ^ 0x3FF0u;
    return ((unsigned(buffer[byte + 1]) << 8 | buffer[byte]) >> (position & 7u)) & ((1u << k) - 1u);
}

int PanasonicCodec::DecodeRow(unsigned short* row, int count)
{
    for (int col = 0; col < count; ++col) {
        const int i = col % 14;
        const int p = i & 1;
        if (i == 0)
            predictors[0] = predictors[1] = nonZero[0] = nonZero[1] = 0;
        if (i % 3 == 2)
            shift = 4u >> (3u - GetBits(2));
        if (nonZero[p]) {
            const int j = int(GetBits(8));
            if (j) {
                predictors[p] -= 0x80 << shift;
                if (predictors[p] < 0 || shift == 4)
                    predictors[p] &= int((1u << shift) - 1u);
                predictors[p] += j << shift;
            }
        } else {
            nonZero[p] = int(GetBits(8));
            if (nonZero[p] || i > 11)
                predictors[p] = nonZero[p] << 4 | int(GetBits(4));
        }
        row[col] = static_cast<unsigned short>(predictors[p]);
    }
    return count < 0 ? 0 : count;
}

PanasonicUnpacked::PanasonicUnpacked(BaseReadWrite* stream, unsigned int bits)
    : BaseCodec(stream), bits(bits > 16 ? 16 : bits)
{ }

PanasonicUnpacked::~PanasonicUnpacked() = default;

int PanasonicUnpacked::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    const long long m = stream->ReadBuffer(row, (long long)count);
    for (long long i = 2; i + 3 <= m; ++i)
        if (row[i] == 0)
            row[i] = static_cast<unsigned short>((row[i - 2] + row[i + 2]) >> 1);
    const unsigned int down = 16 - bits;
    for (long long i = 0; i < m; ++i)
        row[i] = static_cast<unsigned short>(unsigned(row[i]) >> down);
    return int(m);
}

} // namespace Tavno::Document::FileFormat::Codecs
