#include "formats/raw/codecs/Nikon12Bit.h"

#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat::Codecs {

Nikon12Bit::Nikon12Bit(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }

Nikon12Bit::~Nikon12Bit() = default;

unsigned char Nikon12Bit::getByte()
{
    unsigned char b = feed.Next();
    if (++byteCounter % 16 == 0) {
        b = feed.Next();
        ++byteCounter;
    }
    return b;
}

int Nikon12Bit::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    for (int k = 0; k < count; ++k) {
        try {
            if (!pending) {
                const unsigned int b0 = getByte();
                const unsigned int b1 = getByte();
                saved = static_cast<unsigned char>(b1);
                pending = 1;
                row[k] = static_cast<unsigned short>(b0 * 16 + (b1 >> 4));
            } else {
                const unsigned int b2 = getByte();
                pending = 0;
                row[k] = static_cast<unsigned short>((saved & 15u) * 256 + b2);
            }
        } catch (const FileFormatError&) {
            return k;
        }
    }
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs
