#include "formats/codecs/PngZipCodec.h"

#include "formats/codecs/ZlibStream.h"

#include <QtGlobal>

namespace Tavno::Document::FileFormat::Codecs {

PngZipCodec::PngZipCodec(BaseReadWrite* stream, bool raw, int level)
    : BaseCodec(stream), zlib_(new ZlibStream(stream, true, raw, level))
{ }

PngZipCodec::~PngZipCodec()
{
    try {
        PngZipCodec::FlushData();
    } catch (...) {
        qCritical("PngZipCodec::~PngZipCodec() : exception caught\n");
    }
}

long long PngZipCodec::FlushData()
{
    return zlib_->flush();
}

int PngZipCodec::DecodeRow(unsigned char* row, int count)
{
    return int(zlib_->inflateBytes(row, count));
}

long long PngZipCodec::EncodeRow(const unsigned char* row, int count)
{
    return zlib_->deflateBytes(row, count);
}

} // namespace Tavno::Document::FileFormat::Codecs
