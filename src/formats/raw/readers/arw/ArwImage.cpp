// The Sony reader: codec choice, the raw frame, image information and the JPEG previews.
#include "formats/raw/readers/arw/ArwFileStruct.h"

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
#include "formats/raw/codecs/SonyHuffmanCodec.h"

#include <QBuffer>

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

unsigned short remapForTransposed(unsigned short o)
{
    static const unsigned short kMap[9] = {0, 6, 7, 8, 5, 2, 3, 4, 1};
    return o >= 1 && o <= 8 ? kMap[o] : o;
}

} // namespace

void ArwFileStruct::SetCodec()
{
    if (storageMethod == 82)
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::SonyHuffmanCodec(this)));
    else if (BitsPerSample == 8)
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::Sony8Bit(this, sonyCurve)));
    else
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::Raw12BitR(this)));
}

bool ArwFileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    if (stripRow == rowsPerStrip) {
        stripRow = 0;
        if (nextStrip >= stripOffsets.size() || !Seek(stripOffsets[nextStrip]))
            return false;
        ++nextStrip;
    }
    const int got = ReadDecoded(row, count);
    ++stripRow;
    return got >= 0 && unsigned(got) == count;
}

void ArwFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    // The stored data must be able to fill a quarter of the rows asked for, at the densest
    // its codec can pack them (Huffman codes take at least two bits); a frame beyond that
    // is a forged size, not a cut file.
    const unsigned long long samples = (unsigned long long)RawWidth * visibleHeight;
    const unsigned long long bitsPerSample = storageMethod == 82 ? 2 : (BitsPerSample == 8 ? 8 : 12);
    const unsigned long long start = stripOffsets.empty() ? 0 : stripOffsets.front();
    const unsigned long long size = Size();
    const unsigned long long available = start < size ? size - start : 0;
    if (visibleWidth == 0 || visibleHeight == 0 || visibleWidth > RawWidth || visibleWidth > unsigned(INT_MAX) ||
        visibleHeight > unsigned(INT_MAX) || available * 8ull * 4ull < samples * bitsPerSample ||
        !TileRowsFitData(visibleWidth, visibleHeight, bitsPerSample, available))
        ThrowFormatError("Damaged file!");

    ReadMosaicRows(*this, plane, progress, RawWidth, visibleWidth, visibleHeight, 0, 0,
                   [this](unsigned short* row, unsigned int count) { return ReadScanline(row, count); });

    EstimateLevelsFromHistograms(*this, (unsigned long long)visibleWidth * visibleHeight);
}

bool ArwFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    RawWidth = visibleWidth = 3872;
    RawHeight = visibleHeight = 2608;
    BitsPerSample = 12;
    unsigned int storage = 89;
    const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
    if (!ifd0.IsEmpty()) {
        auto node = [](const PContainerNode& c, const char* name) { return c.GetDataNode(QByteArray(name)); };
        if (!node(ifd0, "Orientation").IsEmpty())
            Orientation = static_cast<unsigned short>(node(ifd0, "Orientation").GetUIntValue(0));
        if (!node(ifd0, "Make").IsEmpty())
            Make = node(ifd0, "Make").GetStringValue(0).trimmed();
        if (!node(ifd0, "Model").IsEmpty())
            Model = node(ifd0, "Model").GetStringValue(0).trimmed();
        if (Model == QLatin1String("DSLR-A100")) {
            RawWidth = visibleWidth = 3872;
            RawHeight = visibleHeight = 2608;
            storage = 82;
        }
        const PContainerNode priv = ifd0.GetSubContainer(QByteArrayLiteral("DNGPrivateData"));
        const PContainerNode mrw = priv.GetSubContainer(QByteArrayLiteral("MRWInfo"));
        if (!priv.IsEmpty() && !mrw.IsEmpty()) {
            if (!node(mrw, "SensorHeight").IsEmpty())
                RawHeight = visibleHeight = node(mrw, "SensorHeight").GetUIntValue(0);
            if (!node(mrw, "SensorWidth").IsEmpty())
                RawWidth = visibleWidth = node(mrw, "SensorWidth").GetUIntValue(0);
            if (!node(mrw, "StorageMethod").IsEmpty())
                storage = node(mrw, "StorageMethod").GetUIntValue(0);
            // A depth the load refuses gives no size.
            const unsigned int depth = node(mrw, "BitDepth").IsEmpty() ? 12u : node(mrw, "BitDepth").GetUIntValue(0);
            if (depth == 0 || depth > 16)
                return false;
        }
        const PContainerNode sub = ifd0.GetSubContainer(QByteArrayLiteral("SubIFD0"));
        if (!sub.IsEmpty()) {
            if (!node(sub, "ImageWidth").IsEmpty())
                RawWidth = visibleWidth = node(sub, "ImageWidth").GetUIntValue(0);
            if (!node(sub, "ImageLength").IsEmpty())
                RawHeight = visibleHeight = node(sub, "ImageLength").GetUIntValue(0);
            const PDataNode counts = node(sub, "StripByteCounts");
            if (!counts.IsEmpty() &&
                (unsigned long long)counts.GetUIntValue(0) == (unsigned long long)visibleHeight * visibleWidth)
                BitsPerSample = 8;
        }
    }
    // A margin wider than the frame has no sound size.
    const unsigned int margin = Model == QLatin1String("NEX-7") ? 24u : (Model == QLatin1String("SLT-A99V") ? 16u : 0u);
    if (visibleWidth <= margin)
        return false;
    visibleWidth -= margin;
    if (storage == 82) {
        std::swap(visibleWidth, visibleHeight);
        Orientation = remapForTransposed(Orientation);
    }
    SetMosaicImageInfo(info, *this, visibleWidth, visibleHeight);
    return visibleWidth != 0 && visibleHeight != 0 && BitsPerSample != 0;
}

bool ArwFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const std::list<QByteArray> list = GetListOfImages(root, 3);
    const PDataNode ifd0Orientation =
        root.FindContainer(QByteArrayLiteral("/TMP/IFD0")).GetDataNode(QByteArrayLiteral("Orientation"));
    unsigned short orientation =
        ifd0Orientation.IsEmpty() ? 1 : static_cast<unsigned short>(ifd0Orientation.GetUIntValue(0));
    if (list.empty())
        return false;
    try {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            const PContainerNode c = root.FindContainer(*it);
            const PDataNode width = c.GetDataNode(QByteArrayLiteral("ImageWidth"));
            const PDataNode height = c.GetDataNode(QByteArrayLiteral("ImageLength"));
            const PDataNode jpeg = c.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormat"));
            const PDataNode jpegLength = c.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatLength"));
            const PDataNode array = c.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatArray"));
            const bool isJpeg = !jpeg.IsEmpty() && !jpegLength.IsEmpty();
            QByteArray bytes;
            if (!array.IsEmpty())
                bytes = array.GetByteArrayValue(0);
            // Opens the candidate's JPEG stream: from the copied bytes when the tree holds them.
            auto withJpeg = [&](auto&& use) {
                if (!array.IsEmpty()) {
                    QBuffer buffer(&bytes);
                    buffer.open(QIODevice::ReadOnly);
                    JpegFileStruct reader(&buffer, false);
                    use(reader);
                } else {
                    JpegFileStruct reader(this, jpeg.GetUIntValue(0));
                    use(reader);
                }
            };
            unsigned int w = 0, h = 0;
            if (!width.IsEmpty() && !height.IsEmpty()) {
                w = width.GetUIntValue(0);
                h = height.GetUIntValue(0);
            } else if (isJpeg) {
                bool probed = false;
                try {
                    withJpeg([&](JpegFileStruct& reader) {
                        reader.ReadHeader(false, false);
                        w = reader.Width();
                        h = reader.Height();
                    });
                    probed = true;
                } catch (const FileFormatError&) {
                    // A JPEG that does not read leaves the size unprobed.
                }
                if (!probed)
                    continue;
            } else {
                continue;
            }
            if (std::max(w, h) < size && std::next(it) != list.rend())
                continue;
            if (!isJpeg)
                continue;
            const PDataNode own = c.GetDataNode(QByteArrayLiteral("Orientation"));
            if (!own.IsEmpty())
                orientation = static_cast<unsigned short>(own.GetUIntValue(0));
            withJpeg([&](JpegFileStruct& reader) {
                reader.ReadHeader(true, false);
                reader.ReadScaledImage(plane, 1, false, orientation, progress);
            });
            return true;
        }
    } catch (...) {
        return false;
    }
    return false;
}

} // namespace Tavno::Document::FileFormat
