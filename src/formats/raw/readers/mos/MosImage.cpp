// The Leaf reader: the row codec, the mosaic, the camera matrices and the JPEG preview.
#include "formats/raw/readers/mos/MosFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/LeafJpegCodec.h"
#include "formats/raw/MosaicRowStore.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/development/SensorColor.h"

#include <QBuffer>

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

// Decodes the sensor data and the JPEG preview, relying on the fields and stream position left by
// ReadMetaData. For compressed data a codec is installed before the rows are read; with
// Compression 1 none is set and rows are read as stored. ReadImage checks the sizes, takes rows
// one by one through ReadScanline and passes them to a row store, which builds the plane and the
// histograms. The preview methods work from the maker note in the tree and do not touch the sensor
// data.
void MosFileStruct::SetCodec()
{
    if (Compression != 1)
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::LeafJpegCodec(this)));
}

// Reports the end of usable data as false, whether the row came up short or the decoder threw a
// format error. ReadImage then stops and keeps the rows it has. Other exceptions pass through.
bool MosFileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    try {
        const int got = ReadDecoded(row, count);
        return got >= 0 && unsigned(got) == count;
    } catch (const FileFormatError&) {
        // The data ends here.
        return false;
    }
}

// With height 6 and rowsData 1 there are 3 steps and the order is 0, 5, 1, 4, 2, 3; with rowsData
// 0 it is simply 0 to 5. ReadImage follows the same order in its own loop, so the two must change
// together.
std::vector<unsigned int> MosFileStruct::RowOrder(unsigned int height, unsigned int rowsData)
{
    // A shift by 32 or more is undefined for a 32-bit number, so such a value gives no steps.
    const unsigned int steps = rowsData >= 32 ? 0u : height >> rowsData;
    std::vector<unsigned int> rows;
    for (unsigned int i = 0; i < steps; ++i) {
        rows.push_back(i);
        if (rowsData != 0)
            rows.push_back(height - 1 - i);
    }
    return rows;
}

void MosFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    // Stored data that could not fill a quarter of the frame (16 bits a plain sample, one bit
    // at the least a coded one) is a forged size, not a cut file.
    const unsigned long long samples = (unsigned long long)RawWidth * OutputHeight;
    const unsigned long long bits = Compression == 1 ? 16 : 1;
    const unsigned long long size = Size();
    // A start past the end of the file counts as no data, where a plain subtraction would wrap to
    // a huge size.
    const unsigned long long available = DataStart < size ? size - DataStart : 0;
    // For 1000 x 1000 plain samples the frame is 16,000,000 bits, so at least 500,000 bytes must
    // be there, a quarter of 2,000,000. All this is tested before the plane is allocated.
    if (OutputWidth == 0 || OutputHeight == 0 || OutputWidth > RawWidth || OutputWidth > unsigned(INT_MAX) ||
        OutputHeight > unsigned(INT_MAX) || CFAPattern.size() < 16 || available * 8ull * 4ull < samples * bits ||
        !TileRowsFitData(OutputWidth, OutputHeight, bits, available))
        ThrowFormatError("Damaged file!");

    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16,
                     Tavno::Detail::SizeT<int>{int(OutputWidth), int(OutputHeight)});
    plane.swap(fresh);
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));

    const unsigned int steps = RowsData >= 32 ? 0u : OutputHeight >> RowsData;
    ProgressHelper progressSteps(progress, int(steps));
    std::vector<unsigned short> row(RawWidth);
    // The rows come from both ends in turn; the store keeps them until a band's worth waits.
    MosaicRowStore store(plane, CFAPattern, RawWidth, OutputWidth, LeftBorder);
    const unsigned int perStep = RowsData != 0 ? 2 : 1;
    unsigned int stored = 0, stepped = 0;
    auto stepOn = [&] {
        // A step once both of its rows are stored.
        for (; stepped < stored / perStep; ++stepped)
            progressSteps.NextStep();
    };
    for (unsigned int i = 0; i < steps; ++i) {
        if (!ReadScanline(row.data(), RawWidth))
            break;
        stored += store.add(i, row.data());
        stepOn();
        if (RowsData != 0) {
            if (!ReadScanline(row.data(), RawWidth))
                break;
            stored += store.add(OutputHeight - 1 - i, row.data());
            stepOn();
        }
    }
    // Rows still waiting in the store are written now; finish and the level estimate need the
    // whole picture's counts.
    stored += store.flush();
    stepOn();
    store.finish(Histograms);

    EstimateLevelsFromHistograms(*this, (unsigned long long)OutputWidth * OutputHeight);
}

bool MosFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    // Works on a tree of its own, so nothing of the walk is left with the caller. The info is
    // filled in before the sizes are tested.
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    SetMosaicImageInfo(info, *this, OutputWidth, OutputHeight);
    return OutputWidth != 0 && OutputHeight != 0;
}

bool MosFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int, ProgressData* progress)
{
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    const PDataNode preview = maker.GetDataNode(QByteArrayLiteral("JPEG_preview_data"));
    if (maker.IsEmpty() || preview.IsEmpty())
        return false;
    // The buffer reads from this local array, so the array has to outlive the reader.
    QByteArray bytes = preview.GetByteArrayValue(0);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct reader(&buffer, false);
    reader.ReadHeader(true, false);
    reader.ReadScaledImage(plane, 1, false, 1, progress);
    return true;
}

std::list<Tavno::Detail::SizeT<int>> MosFileStruct::GetSizesOfImages(PContainerNode root)
{
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    const PDataNode preview = maker.GetDataNode(QByteArrayLiteral("JPEG_preview_data"));
    if (maker.IsEmpty() || preview.IsEmpty())
        return {};
    QByteArray bytes = preview.GetByteArrayValue(0);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct reader(&buffer, false);
    reader.ReadHeader(false, false);
    const int w = int(reader.Width()), h = int(reader.Height());
    // Without an output height there is no aspect to compare with, and the division below would be
    // by zero.
    if (w <= 0 || h <= 0 || OutputHeight == 0)
        return {Tavno::Detail::SizeT<int>{w, h}};
    const double r1 = double(OutputWidth) / double(OutputHeight);
    const double r2 = double(w) / double(h);
    // Both lie the same way, and a square fits either. A sensor of 4000 x 3000 with a preview of
    // 600 x 800 fails this test and gives 800 x 600.
    if ((r1 >= 1.0 && r2 >= 1.0) || (r1 <= 1.0 && r2 <= 1.0))
        return {Tavno::Detail::SizeT<int>{w, h}};
    return {Tavno::Detail::SizeT<int>{h, w}};
}

} // namespace Tavno::Document::FileFormat
