// The Kodak reader: the row codec, the mosaic, the colour matrices and the JPEG preview.
#include "formats/raw/readers/kdc/KdcFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/development/SensorColor.h"

#include <QBuffer>

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Reads the mosaic into a plane, chooses the colour matrices and serves the JPEG preview.
// ReadImage checks the frame that ReadMetaData described, then has ReadMosaicRows fetch rows
// through ReadScanline, whose place in the strips is held in members, so rows come in stored
// order. SetMatrix depends on ColorCount and ModelKey being set. The two preview methods work from
// the tag tree they are given and from JPEG bytes held in memory, and leave the strip state alone.
struct KdcMatrices {
    unsigned int key;
    double m1[9];
    double m2[9];
};

// Each entry holds two 3x3 matrices in row order, m1 for ColorMatrix1 and m2 for ColorMatrix2, and
// is chosen when its key equals ModelKey.
const KdcMatrices kKeyed[] = {
    {0x5CA237A7u,
     {1.5463, -0.7578, 0.0196, -0.5835, 1.3172, 0.2976, -0.0626, 0.1273, 0.8044},
     {1.2805, -0.4662, -0.1376, -0.748, 1.5267, 0.236, -0.1626, 0.2194, 0.7904}},
    {0xA9FD761Fu,
     {1.2413, -0.527, -0.0613, -0.1204, 0.9387, 0.215, 0.027, 0.0824, 0.4992},
     {1.1749, -0.4048, -0.1309, -0.1867, 1.0572, 0.1489, -0.0138, 0.1449, 0.4522}},
};

// Used for both matrices when no key matches, so the two are then identical.
const double kFallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};

} // namespace

void KdcFileStruct::SetCodec()
{
    // The call is qualified because the SetCodec() of this class hides the base overload that
    // takes a codec. The codec keeps company with a plain pointer to this reader and must not be
    // used after it is gone.
    BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::Raw12Bit(this)));
}

bool KdcFileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    return ReadStripRow(*this, StripOffsets, RowsPerStrip, RowsInStrip, StripIndex, row, count);
}

void KdcFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    // Stored data that could not fill a quarter of the 12-bit frame is a forged size, not a
    // cut file; a pattern shorter than the functor's 16 cells cannot colour it.
    const unsigned long long samples = (unsigned long long)RawWidth * (TopBorder + (unsigned long long)OutputHeight);
    const unsigned long long start = StripOffsets.empty() ? 0 : StripOffsets.front();
    const unsigned long long size = Size();
    // A first offset at or past the end counts as no data; a plain unsigned subtraction would wrap
    // to a huge size. With no offsets, start is 0 and the whole file counts.
    const unsigned long long available = start < size ? size - start : 0;
    // Both sides of the quarter test are in bits: 4000 x 3000 samples need 144,000,000 bits, or
    // 18,000,000 bytes, so fewer than 4,500,000 available bytes are refused. The INT_MAX limits
    // keep both output sides within a signed int.
    if (OutputWidth == 0 || OutputHeight == 0 || OutputWidth > RawWidth || OutputWidth > unsigned(INT_MAX) ||
        OutputHeight > unsigned(INT_MAX) || RowsPerStrip == 0 || CFAPattern.size() < 16 ||
        available * 8ull * 4ull < samples * 12ull || !TileRowsFitData(OutputWidth, OutputHeight, 12, available))
        ThrowFormatError("Damaged file!");

    // Unlike the other readers, a frame cut above its window still sets the automatic neutral.
    ReadMosaicRows(*this, plane, progress, RawWidth, OutputWidth, OutputHeight, TopBorder, LeftBorder,
                   [this](unsigned short* row, unsigned int count) { return ReadScanline(row, count); });
    AutoNeutral = GetAutoWhiteBalance(Histograms, BlackLevel);
}

void KdcFileStruct::SetMatrix()
{
    const int rows = int(ColorCount);
    ColorMatrix1.resize(Tavno::Detail::SizeT<int>{3, rows});
    ColorMatrix2.resize(Tavno::Detail::SizeT<int>{3, rows});
    const double* m1 = kFallback;
    const double* m2 = kFallback;
    for (const KdcMatrices& k : kKeyed)
        if (k.key == ModelKey) {
            m1 = k.m1;
            m2 = k.m2;
        }
    // The tables have three rows, so the limit prevents reading past their nine values when
    // ColorCount is larger. The matrix is addressed column first: row 1, column 2 takes element 5
    // of the table.
    for (int r = 0; r < std::min(rows, 3); ++r)
        for (int c = 0; c < 3; ++c) {
            ColorMatrix1(c, r) = m1[r * 3 + c];
            ColorMatrix2(c, r) = m2[r * 3 + c];
        }
}

bool KdcFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    // Orientations 5 to 8 exchange the axes, so a 3000 x 2000 frame with orientation 6 is reported
    // as 2000 x 3000.
    const bool turned = Orientation > 4;
    info.width = turned ? OutputHeight : OutputWidth;
    info.height = turned ? OutputWidth : OutputHeight;
    info.bitsPerSample = BitsPerSample;
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    return OutputWidth != 0 && OutputHeight != 0;
}

unsigned int KdcFileStruct::PreviewDivisor(unsigned int width, unsigned int height, unsigned int size)
{
    // At most the full size can be delivered, so a larger request ends here. This also ensures
    // that divisor 1 satisfies the request.
    if (size > std::max(width, height))
        return 0;
    unsigned int divisor = 8;
    // For 1600 x 1200 asked at 500, divisor 8 gives 200 x 150 and 4 gives 400 x 300, both too
    // small; 2 gives 800 x 600 and the loop stops.
    while (divisor > 1 && width / divisor < size && height / divisor < size)
        divisor /= 2;
    return divisor;
}

bool KdcFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    const PDataNode array = ifd0.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatArray"));
    if (ifd0.IsEmpty() || array.IsEmpty())
        return false;
    try {
        // The buffer points at bytes and the reader at the buffer, so this order of declaration
        // keeps both alive until the reader is destroyed.
        QByteArray bytes = array.GetByteArrayValue(0);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct reader(&buffer, false);
        reader.ReadHeader(true, true);
        PContainerNode meta;
        // The preview's own thumbnail is tried first; the preview itself is decoded only when that
        // yields nothing.
        if (reader.ReadMetaData(meta) && reader.LoadThumbnail(meta, plane, size, progress))
            return true;
        const unsigned int divisor = PreviewDivisor(reader.Width(), reader.Height(), size);
        if (divisor == 0)
            return false;
        // Orientation is that of the Kodak file, so ReadMetaData must have run on this object
        // before.
        reader.ReadScaledImage(plane, divisor, false, Orientation, progress);
        return true;
    } catch (...) {
        return false;
    }
}

std::list<Tavno::Detail::SizeT<int>> KdcFileStruct::GetSizesOfImages(PContainerNode root)
{
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    const PDataNode array = ifd0.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatArray"));
    if (ifd0.IsEmpty() || array.IsEmpty())
        return {};
    try {
        QByteArray bytes = array.GetByteArrayValue(0);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct reader(&buffer, false);
        reader.ReadHeader(false, true);
        PContainerNode meta;
        if (!reader.ReadMetaData(meta))
            return {};
        // The sizes are those the JPEG reader reports for the preview; the mosaic is not added
        // here. Any exception on the way gives an empty list.
        return reader.GetSizesOfImages(meta);
    } catch (...) {
        return {};
    }
}

} // namespace Tavno::Document::FileFormat
