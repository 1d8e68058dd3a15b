// The Pentax reader: codec choice, the raw frame and the JPEG previews.
#include "formats/raw/readers/pef/PefFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/codecs/PentaxHuffmanCodec.h"
#include "formats/raw/RawJpegPreview.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/development/SensorColor.h"

#include <QBuffer>

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

constexpr unsigned int kHuffman = 65535;
constexpr unsigned int kPacked12 = 32773;

} // namespace

void PefFileStruct::SetCodec()
{
    if (Compression == kHuffman) {
        // Without its table the data cannot be decoded at all.
        if (HuffmanTable.empty())
            ThrowFormatError("Damaged file!");
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::PentaxHuffmanCodec(this, HuffmanTable)));
    } else if (Compression == kPacked12) {
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::Raw12Bit(this)));
    }
}

bool PefFileStruct::ReadScanline(unsigned short* buffer, unsigned int count)
{
    if (RowInStrip == RowsPerStrip) {
        // A strip list shorter than the rows ends the data, for every later row too.
        if (StripIndex >= StripOffsets.size())
            return false;
        RowInStrip = 0;
        if (!Seek(StripOffsets[StripIndex]))
            return false;
        ++StripIndex;
    }
    ++RowInStrip;
    const int got = ReadDecoded(buffer, count);
    return got >= 0 && unsigned(got) == count;
}

void PefFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    // The stored data must be able to fill a quarter of the active rows at the densest its
    // codec packs them (a Huffman code takes at least one bit); more is a forged size.
    const unsigned long long samples = (unsigned long long)RawWidth * ActiveHeight;
    const unsigned long long bits = Compression == kHuffman ? 1 : (Compression == kPacked12 ? 12 : 16);
    const unsigned long long start = StripOffsets.empty() ? 0 : StripOffsets.front();
    const unsigned long long size = Size();
    const unsigned long long available = start < size ? size - start : 0;
    if (ActiveWidth == 0 || ActiveHeight == 0 || ActiveWidth > unsigned(INT_MAX) || ActiveHeight > unsigned(INT_MAX) ||
        RowsPerStrip == 0 || available * 8ull * 4ull < samples * bits ||
        !TileRowsFitData(ActiveWidth, ActiveHeight, bits, available))
        ThrowFormatError("Damaged file!");

    const auto readScanline = [this](unsigned short* row, unsigned int count) { return ReadScanline(row, count); };
    if (!ReadMosaicRows(*this, plane, progress, RawWidth, ActiveWidth, ActiveHeight, TopBorder, LeftBorder,
                        readScanline))
        return;

    EstimateLevelsFromHistograms(*this, (unsigned long long)ActiveWidth * ActiveHeight);
}

std::list<Tavno::Detail::SizeT<int>> PefFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    for (const char* path : {"/TMP/IFD2", "/TMP/IFD1"}) {
        const QByteArray bytes = DirectoryJpeg(root, path);
        if (!bytes.isEmpty())
            sizes.push_back(JpegSize(bytes));
    }
    return sizes;
}

bool PefFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    // IFD1 serves only when it is large enough; IFD2 serves whatever its size.
    auto decode = [&](const char* path, bool requireSize) {
        return DecodeJpegPreview(DirectoryJpeg(root, path), plane, size, requireSize, Orientation, progress);
    };
    try {
        if (decode("/TMP/IFD1", true))
            return true;
    } catch (const FileFormatError&) {
        // A small or unreadable IFD1 preview gives way to IFD2's.
    }
    try {
        return decode("/TMP/IFD2", false);
    } catch (const FileFormatError&) {
        return false;
    }
}

} // namespace Tavno::Document::FileFormat
