// The Panasonic reader: codec choice, the full- and half-size frames and the previews.
#include "formats/raw/readers/rw2/Rw2FileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/codecs/PanasonicCodec.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/development/SensorColor.h"

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Reads the Panasonic frame at full or half size and builds previews from the embedded JPEG or the
// raw data. The constants are the Compression values that SetCodec and CheckFrame compare, so
// ReadMetaData must have run first. Both frame readers check the size, then pull rows through
// ReadScanline, which moves the shared cursor StripIndex and RowInStrip. Reading a frame again
// therefore needs the cursor put back, as LoadThumbnail does before it sets the codec and develops
// the half-size plane.
constexpr unsigned int kSplit = 343164;
constexpr unsigned int kBlocks = 343163;
constexpr unsigned int kPacked = 343162;

} // namespace

// A Compression value that matches none of the constants, such as the default 34316, is read as
// unpacked rows of BitsPerSample bits.
void Rw2FileStruct::SetCodec()
{
    boost::shared_ptr<Codecs::BaseCodec> codec;
    if (Compression == kSplit)
        codec.reset(new Codecs::PanasonicCodec(this, 8200));
    else if (Compression == kBlocks)
        codec.reset(new Codecs::PanasonicCodec(this, 0));
    else if (Compression == kPacked)
        codec.reset(new Codecs::PackedRaw(this));
    else
        codec.reset(new Codecs::PanasonicUnpacked(this, BitsPerSample));
    BaseReadWrite::SetCodec(codec);
}

// With RowsPerStrip 100, rows 0 to 99 come from the first strip, and the call for row 100 seeks to
// StripOffsets[1].
bool Rw2FileStruct::ReadScanline(unsigned short* buffer, unsigned int count)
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
    const int got = ReadDecoded(buffer, count);
    ++RowInStrip;
    // A row with fewer samples than asked for is reported as a failure.
    return got >= 0 && unsigned(got) == count;
}

void Rw2FileStruct::CheckFrame(unsigned int rowsNeeded)
{
    // The stored data must be able to fill a quarter of the rows at the densest its codec
    // packs them (the compressed blocks take 128 bits per 14 samples); more is a forged size.
    const unsigned long long samples = (unsigned long long)RawWidth * rowsNeeded;
    // 128 bits for 14 samples are about 9.14 bits each, rounded down so that the estimate stays on
    // the low side. RawWidth 4000 and 3000 rows then need 108,000,000 bits, and a quarter of that
    // is 3,375,000 bytes.
    const unsigned long long bits = Compression == kSplit || Compression == kBlocks ? 9 : (Compression == kPacked ? 12 : 16);
    const unsigned long long start = StripOffsets.empty() ? 0 : StripOffsets.front();
    const unsigned long long size = Size();
    // A strip that starts past the end leaves nothing available instead of wrapping.
    const unsigned long long available = start < size ? size - start : 0;
    // RowsPerStrip of 0 is refused because RowInStrip would pass it after one row and no further
    // strip would be opened.
    if (StripOffsets.empty() || ActiveWidth == 0 || ActiveHeight == 0 || ActiveWidth > unsigned(INT_MAX) ||
        ActiveHeight > unsigned(INT_MAX) || RowsPerStrip == 0 || available * 8ull * 4ull < samples * bits ||
        !TileRowsFitData(ActiveWidth, ActiveHeight, bits, available))
        ThrowFormatError("Damaged file!");
}

void Rw2FileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame(ActiveHeight);
    const auto readScanline = [this](unsigned short* row, unsigned int count) { return ReadScanline(row, count); };
    // When this reports failure, the levels are not estimated.
    if (!ReadMosaicRows(*this, plane, progress, RawWidth, ActiveWidth, ActiveHeight, TopBorder, LeftBorder,
                        readScanline))
        return;
    EstimateLevelsFromHistograms(*this, (unsigned long long)ActiveWidth * ActiveHeight);
}

void Rw2FileStruct::ReadScaledImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame(ActiveHeight);
    // An odd last row or column is dropped: 4001 becomes 2000.
    const unsigned int w = ActiveWidth / 2, h = ActiveHeight / 2;
    if (w == 0 || h == 0)
        ThrowFormatError("Damaged file!");
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, false), CT_UInt16, Tavno::Detail::SizeT<int>{int(w), int(h)});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    const SensorColor color(CFAPattern);
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));

    ProgressHelper steps(progress, int(h));
    std::vector<unsigned short> a(RawWidth), b(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(w) * 3);
    // The top border is decoded only to move the strip cursor to the first active row.
    for (unsigned int y = 0; y < TopBorder; ++y)
        if (!ReadScanline(a.data(), RawWidth))
            return;
    for (unsigned int y = 0; y < h; ++y) {
        // A cell needs both its rows; if either is missing the loop ends, and the rows stored so
        // far remain.
        if (!ReadScanline(a.data(), RawWidth) || !ReadScanline(b.data(), RawWidth))
            break;
        const unsigned int c0 = color(0, 2 * y, 0);
        // Green lies on one diagonal of the cell, and its first pixel tells which. For a cell of
        // 1, 0 over 2, 1 green comes first, so cA is 0 from the upper right and cB is 2 from the
        // lower left.
        const bool greenFirst = c0 == 1;
        const unsigned int cA = std::min<unsigned int>(greenFirst ? color(1, 2 * y, 0) : c0, 2u);
        const unsigned int cB = std::min<unsigned int>(greenFirst ? color(0, 2 * y + 1, 0) : color(1, 2 * y + 1, 0), 2u);
        for (unsigned int x = 0; x < w; ++x) {
            // k + 1 stays inside the raw row, because 2 * w is at most ActiveWidth and
            // ReadMetaData derives that from RawWidth less the borders.
            const unsigned int k = LeftBorder + 2 * x;
            // Added as unsigned int, so two samples of 65535 do not overflow; an odd sum rounds
            // down, 100 and 103 giving 101.
            const unsigned short green = greenFirst ? static_cast<unsigned short>((unsigned(a[k]) + b[k + 1]) / 2)
                                                    : static_cast<unsigned short>((unsigned(a[k + 1]) + b[k]) / 2);
            const unsigned short sa = greenFirst ? a[k + 1] : a[k];
            const unsigned short sb = greenFirst ? b[k] : b[k + 1];
            ++Histograms[1][green];
            ++Histograms[cA][sa];
            ++Histograms[cB][sb];
            unsigned short* p = &pixels[std::size_t(x) * 3];
            // Cleared first, so a pattern that names one channel twice leaves 0 in the other and
            // not a value from the row before.
            p[0] = p[1] = p[2] = 0;
            p[1] = green;
            p[cA] = sa;
            p[cB] = sb;
        }
        setData(plane, Tavno::Detail::RectT<int>(0, int(y), int(w), int(y) + 1), pixels.data(),
                unsigned(w * format.pixelSize()), format);
        steps.NextStep();
    }
    // Levels given by the tags are kept; the histograms serve only when there are none.
    if (BlackLevel.empty()) {
        const unsigned long long n = (unsigned long long)ActiveWidth * ActiveHeight;
        // Sample counts that come to zero or do not fit unsigned int give black levels of 0.
        if (n / 4 == 0 || n / 2 > UINT_MAX) {
            BlackLevel.assign(3, 0);
        } else {
            BlackLevel.push_back(static_cast<unsigned short>(GetMinimum(Histograms[0], unsigned(n / 4))));
            BlackLevel.push_back(static_cast<unsigned short>(GetMinimum(Histograms[1], unsigned(n / 2))));
            BlackLevel.push_back(static_cast<unsigned short>(GetMinimum(Histograms[2], unsigned(n / 4))));
        }
    }
    // Needs both the finished histograms and the black levels settled just above.
    AutoNeutral = GetAutoWhiteBalance(Histograms, BlackLevel);
}

std::list<Tavno::Detail::SizeT<int>> Rw2FileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    // Without an IFD0 the node stays empty, and the fallback size is used.
    const PDataNode jpeg = ifd0.IsEmpty() ? PDataNode() : ifd0.GetDataNode(QByteArrayLiteral("JpgFromRaw"));
    if (!jpeg.IsEmpty()) {
        try {
            JpegFileStruct reader(this, jpeg.GetAttribute(QByteArrayLiteral("Offset")).toUInt());
            reader.ReadHeader(false, false);
            sizes.push_back({int(reader.Width()), int(reader.Height())});
        } catch (const FileFormatError&) {
            // A preview that does not read is left out of the sizes.
        }
    }
    // Relies on ReadMetaData having set the active size; before that the defaults of 64 would give
    // 32 x 32.
    if (sizes.empty())
        sizes.push_back({int(ActiveWidth / 2), int(ActiveHeight / 2)});
    return sizes;
}

bool Rw2FileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    const PDataNode jpeg = ifd0.IsEmpty() ? PDataNode() : ifd0.GetDataNode(QByteArrayLiteral("JpgFromRaw"));
    if (!jpeg.IsEmpty()) {
        try {
            JpegFileStruct reader(this, jpeg.GetAttribute(QByteArrayLiteral("Offset")).toUInt());
            reader.ReadHeader(true, false);
            const unsigned int w = reader.Width(), h = reader.Height();
            unsigned int s = 8;
            // Halves the reduction while both sides are below size. A 1920 x 1440 preview for size
            // 256 gives 240 x 180 at 8, so 4 is taken and gives 480 x 360.
            while (s > 1 && w / s < size && h / s < size)
                s /= 2;
            reader.ReadScaledImage(plane, s, false, Orientation, progress);
            return true;
        } catch (const FileFormatError&) {
            // A preview that does not read gives way to the development.
        }
    }
    try {
        // Rewinds the strip cursor, since an earlier read may have moved it; the full row count
        // forces a seek on the first row.
        StripIndex = 0;
        RowInStrip = RowsPerStrip;
        SetCodec();
        ReadScaledImage(plane, progress);
        BuildLinearizationTable();
        // Comes before white balance and the colour transform, whose factors are meant for linear
        // samples.
        Linearize(plane, progress);
        SetMatrix();
        PreTransform();
        SetWhiteBalance(plane, WhiteBalance, progress);
        Rotate(plane, Orientation);
        Transform(plane, CameraToPCS);
        SetToneCurve(plane, ToneCurve, progress);
        return true;
    } catch (...) {
        // A refused frame and a failed allocation both end here as false; the plane may already
        // have been replaced by then.
        return false;
    }
}

} // namespace Tavno::Document::FileFormat
