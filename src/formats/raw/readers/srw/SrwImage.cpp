// The Samsung reader: codec choice, the raw frames (rows one after the other, or in pairs
// interleaved by column) and the JPEG previews.
#include "formats/raw/readers/srw/SrwFileStruct.h"

#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/RawJpegPreview.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/codecs/SamsungCodec.h"
#include "formats/raw/codecs/SamsungCodec5.h"
#include "formats/raw/codecs/SamsungHuffmanCodec.h"

#include <climits>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

constexpr unsigned int kRowPairs = 32768;
constexpr unsigned int kPlain = 32769;
constexpr unsigned int kPacked12 = 32770;
constexpr unsigned int kPacked12R = 32771;
constexpr unsigned int kHuffman = 32772;
constexpr unsigned int kBlocks = 32773;

} // namespace

void SrwFileStruct::SetCodec()
{
    boost::shared_ptr<Codecs::BaseCodec> codec;
    switch (Compression) {
    case kRowPairs: codec.reset(new Codecs::SamsungCodec(this)); break;
    case kPlain: return; // the stream's own 16-bit samples
    case kPacked12: codec.reset(new Codecs::Raw12Bit(this)); break;
    case kPacked12R: codec.reset(new Codecs::Raw12BitR(this)); break;
    case kHuffman: codec.reset(new Codecs::SamsungHuffmanCodec(this)); break;
    case kBlocks: codec.reset(new Codecs::SamsungCodec5(this)); break;
    default: throw FileFormatError(FormatText("Unsupported compression: %1").arg(Compression));
    }
    BaseReadWrite::SetCodec(codec);
}

bool SrwFileStruct::ReadScanline(unsigned short* buffer, unsigned int count)
{
    if (RowInStrip == RowsPerStrip) {
        // A strip list shorter than the rows ends the data, for every later row too.
        if (StripIndex >= StripOffsets.size())
            return false;
        RowInStrip = 0;
        const unsigned int at = StripOffsets[StripIndex++];
        if (at >= Size() || !Seek(at))
            return false;
        // Every strip (every row of a row table) starts decoding afresh.
        if (Codecs::BaseCodec* codec = GetCodec().get())
            codec->Reset();
    }
    const int got = ReadDecoded(buffer, count);
    ++RowInStrip;
    return got >= 0 && unsigned(got) == count;
}

void SrwFileStruct::CheckFrame()
{
    // The stored data must be able to fill a quarter of the rows read at the densest its codec
    // packs them (the Samsung codes take at least one bit a sample); more is a forged size.
    const unsigned long long samples = (unsigned long long)RawWidth * (TopBorder + (unsigned long long)ActiveHeight);
    const unsigned long long bits = Compression == kPlain ? 16 : (Compression == kPacked12 || Compression == kPacked12R ? 12 : 1);
    const unsigned long long start = StripOffsets.empty() ? 0 : StripOffsets.front();
    const unsigned long long size = Size();
    const unsigned long long available = start < size ? size - start : 0;
    if (ActiveWidth == 0 || ActiveHeight == 0 || ActiveWidth > unsigned(INT_MAX) || ActiveHeight > unsigned(INT_MAX) ||
        RawWidth >= unsigned(INT_MAX) || RowsPerStrip == 0 || available * 8ull * 4ull < samples * bits ||
        !TileRowsFitData(ActiveWidth, ActiveHeight, bits, available))
        ThrowFormatError("Damaged file!");
}

void SrwFileStruct::ReadFrame(PixelPlane& plane, ProgressData* progress,
                              const std::function<bool(unsigned short* row, unsigned int count)>& readRow)
{
    CheckFrame();
    // The frame is read little-endian whatever the file's mark; the mark comes back afterwards.
    const unsigned short order = GetByteOrder();
    SetByteOrder(0x4949);
    bool topRead = false;
    try {
        topRead = ReadMosaicRows(*this, plane, progress, RawWidth, ActiveWidth, ActiveHeight, TopBorder, LeftBorder,
                                 readRow);
    } catch (...) {
        SetByteOrder(order);
        throw;
    }
    SetByteOrder(order);
    if (!topRead)
        ThrowFormatError("Damaged file!");
    EstimateLevelsFromHistograms(*this, (unsigned long long)ActiveWidth * ActiveHeight);
}

void SrwFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    ReadFrame(plane, progress, [this](unsigned short* row, unsigned int count) { return ReadScanline(row, count); });
}

void SrwFileStruct::ReadImage2(PixelPlane& plane, ProgressData* progress)
{
    // A stored pair A, B holds two rows interleaved by column: the upper takes A at even
    // positions and B one to the left at odd ones, the lower A one to the right and B. Each
    // stored row has a zeroed spare sample, which the lower row takes at the last position of
    // an odd width.
    CheckFrame(); // before the row buffers
    std::vector<unsigned short> a(std::size_t(RawWidth) + 1, 0), b(std::size_t(RawWidth) + 1, 0);
    unsigned long long call = 0;
    bool pairRead = false;
    const auto readScanline = [&](unsigned short* row, unsigned int count) {
        if (call < TopBorder) {
            ++call;
            return ReadScanline(row, count);
        }
        const bool upper = (call++ - TopBorder) % 2 == 0;
        if (upper)
            pairRead = ReadScanline(a.data(), count) && ReadScanline(b.data(), count);
        if (!pairRead)
            return false;
        for (unsigned int p = 0; p < count; ++p) {
            const bool even = p % 2 == 0;
            row[p] = upper ? (even ? a[p] : b[p - 1]) : (even ? a[p + 1] : b[p]);
        }
        return true;
    };
    ReadFrame(plane, progress, readScanline);
}

std::list<Tavno::Detail::SizeT<int>> SrwFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    for (const char* path : {"/TMP/IFD0/SubIFD0", "/TMP/IFD1/SubIFD2"}) {
        const QByteArray bytes = DirectoryJpeg(root, path);
        if (bytes.isEmpty())
            continue;
        // A preview that does not read is left out.
        try {
            sizes.push_back(JpegSize(bytes));
        } catch (const FileFormatError&) {
            // The other previews are still listed.
        }
    }
    return sizes;
}

bool SrwFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    // IFD1's preview serves only when it is large enough; IFD0's whatever its size.
    try {
        if (DecodeJpegPreview(DirectoryJpeg(root, "/TMP/IFD1/SubIFD2"), plane, size, true, Orientation, progress))
            return true;
    } catch (const FileFormatError&) {
        // A small or unreadable IFD1 preview gives way to IFD0's.
    }
    try {
        return DecodeJpegPreview(DirectoryJpeg(root, "/TMP/IFD0/SubIFD0"), plane, size, false, Orientation, progress);
    } catch (const FileFormatError&) {
        return false;
    }
}

} // namespace Tavno::Document::FileFormat
