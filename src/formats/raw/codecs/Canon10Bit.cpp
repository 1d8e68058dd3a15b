#include "formats/raw/codecs/Canon10Bit.h"

#include "formats/FileFormatError.h"

namespace Tavno::Document::FileFormat::Codecs {

Canon10Bit::Canon10Bit(BaseReadWrite* stream) : BaseCodec(stream), feed(stream)
{ }

Canon10Bit::~Canon10Bit() = default;

int Canon10Bit::DecodeRow(unsigned short* row, int count)
{
    if (count <= 0)
        return 0;
    FeedScope scope(feed);
    for (int k = 0; k < count; ++k) {
        unsigned int v = 0;
        try {
            for (int b = 0; b < 10; ++b) {
                if (index < 0) {
                    word = feed.NextWord();
                    index = 15;
                }
                v = (v << 1) | ((word >> index--) & 1u);
            }
        } catch (const FileFormatError&) {
            return k;
        }
        row[k] = static_cast<unsigned short>(v);
    }
    return count;
}

} // namespace Tavno::Document::FileFormat::Codecs
