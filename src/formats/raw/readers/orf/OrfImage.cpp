// The Olympus reader: the row codec, the one- and two-field mosaics at full and half size, the
// previews and the image facts.
#include "formats/raw/readers/orf/OrfFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/OlympusHuffmanCodec.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/development/SensorColor.h"

#include <QBuffer>

#include <algorithm>
#include <climits>
#include <memory>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// The maker note's embedded JPEG, or null without one.
std::unique_ptr<JpegFileStruct> embeddedJpeg(const PContainerNode& root, QByteArray& bytes, QBuffer& buffer)
{
    // The root has to be a tree that ReadMetaData has filled.
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (maker.IsEmpty())
        return nullptr;
    const PDataNode node = maker.GetDataNode(QByteArrayLiteral("ThumbnailImage"));
    if (node.IsEmpty() || node->values.isEmpty())
        return nullptr;
    bytes = node.GetByteArrayValue(0);
    // The reader works on the buffer and the buffer on the bytes, and neither copies. Both belong
    // to the caller, who declares them before the reader so that they outlive it.
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto reader = std::make_unique<JpegFileStruct>(&buffer, false);
    // A broken JPEG may throw here; both callers hold the call in a try block and go on without
    // the preview.
    reader->ReadHeader(true, false);
    return reader;
}

} // namespace

void OrfFileStruct::SetCodec()
{
    boost::shared_ptr<Codecs::BaseCodec> codec;
    // The order of the tests matters. A 16-bit file can have both PackedRawData and
    // NewMakerNoteHeader set, and packed has to win, just as in the prefix test of ReadScanline.
    if (BitsPerSample == 12) {
        if (ModelIsXZ)
            codec.reset(new Codecs::Packed12BitR(this));
        else
            codec.reset(new Codecs::Raw12Bit(this));
    } else if (PackedRawData) {
        codec.reset(new Codecs::PackedRaw(this));
    } else if (NewMakerNoteHeader) {
        // The codec keeps two rows of the file's width: the frame is checked first.
        CheckFrame();
        codec.reset(new Codecs::OlympusHuffmanCodec(this, RawWidth));
    } else {
        // Plain 16-bit samples: the stream's own codec stays.
        return;
    }
    // The qualified name is needed, because the SetCodec without arguments hides the one of the
    // base class.
    BaseReadWrite::SetCodec(codec);
}

bool OrfFileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    // Rows are read strictly in sequence. A full counter, which is also the starting state, opens
    // the next strip; otherwise the row goes on where the last one ended.
    if (RowsInStrip == RowsPerStrip) {
        // A strip list shorter than the rows ends the data, for every later row too.
        if (StripIndex >= StripOffsets.size())
            return false;
        RowsInStrip = 0;
        // Olympus-coded strips start with 7 bytes of their own.
        const unsigned long long skip = NewMakerNoteHeader && !PackedRawData ? 7u : 0u;
        if (!Seek((unsigned long long)StripOffsets[StripIndex] + skip))
            return false;
        ++StripIndex;
    }
    const int got = ReadDecoded(row, count);
    ++RowsInStrip;
    // A row that decodes to fewer samples than asked for counts as failed, though part of it may
    // have been written.
    return got >= 0 && unsigned(got) == count;
}

void OrfFileStruct::CheckFrame()
{
    // The stored data must be able to fill a quarter of the rows at the densest its codec
    // packs them (Olympus coding takes at least 6 bits a sample); more is a forged size.
    const unsigned long long samples = (unsigned long long)RawWidth * ((unsigned long long)TopBorder + OutputHeight);
    unsigned long long bits = 16;
    if (BitsPerSample == 12 || PackedRawData)
        bits = 12;
    else if (NewMakerNoteHeader)
        bits = 6;
    const unsigned long long start = StripOffsets.empty() ? 0 : StripOffsets.front();
    const unsigned long long size = Size();
    // A first strip beyond the end of the file leaves 0 bytes, which the test below refuses; a
    // plain subtraction would wrap to a huge number.
    const unsigned long long available = start < size ? size - start : 0;
    // 4000 x 3000 samples of 12 bits are 144,000,000 bits, so at least 4,500,000 bytes have to
    // follow the start of the first strip. The border sum is taken in 64 bits so that it cannot
    // wrap below RawWidth.
    if (StripOffsets.empty() || OutputWidth == 0 || OutputHeight == 0 || OutputWidth > unsigned(INT_MAX) ||
        OutputHeight > unsigned(INT_MAX) || (unsigned long long)LeftBorder + OutputWidth > RawWidth ||
        RowsPerStrip == 0 || available * 8ull * 4ull < samples * bits ||
        !TileRowsFitData(OutputWidth, OutputHeight, bits, available))
        ThrowFormatError("Damaged file!");
}

void OrfFileStruct::EstimateLevels()
{
    // Needs the histograms that a reader has just filled. The half-size readers count both samples
    // of each pair too, so the pixel count of the full frame fits them as well, apart from an odd
    // last row or column.
    EstimateLevelsFromHistograms(*this, (unsigned long long)OutputWidth * OutputHeight);
}

void OrfFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    ReadFull(plane, progress, Order::OneField);
}

void OrfFileStruct::ReadImage2(PixelPlane& plane, ProgressData* progress)
{
    ReadFull(plane, progress, Order::TwoFields);
}

void OrfFileStruct::ReadReducedImage(PixelPlane& plane, ProgressData* progress)
{
    ReadReduced(plane, progress, Order::OneField);
}

void OrfFileStruct::ReadReducedImage2(PixelPlane& plane, ProgressData* progress)
{
    ReadReduced(plane, progress, Order::TwoFields);
}

void OrfFileStruct::ReadFull(PixelPlane& plane, ProgressData* progress, Order order)
{
    // Comes before any allocation, as the buffers and the plane below are sized by numbers from
    // the file.
    CheckFrame();
    const auto readScanline = [this](unsigned short* row, unsigned int count) { return ReadScanline(row, count); };
    if (order == Order::OneField) {
        // The one-field case is left to the shared row reader, and levels are estimated only when
        // it reports success.
        if (ReadMosaicRows(*this, plane, progress, RawWidth, OutputWidth, OutputHeight, TopBorder, LeftBorder,
                           readScanline))
            EstimateLevels();
        return;
    }

    const unsigned int w = OutputWidth, h = OutputHeight;
    const SensorColor color(CFAPattern);
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, Tavno::Detail::SizeT<int>{int(w), int(h)});
    // The caller gets the new plane at once, so a failure further on leaves it with the rows
    // written so far. Its former pixels stay in fresh until the method ends.
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    // One bin for each 16-bit value, so a sample can index it directly. Starting afresh keeps a
    // second load of the same object from adding to the counts of the first.
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));

    ProgressHelper steps(progress, int(h));
    std::vector<unsigned short> row(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(w) * 3);
    // One row of the image; false when it cannot be read.
    const auto readRow = [&](unsigned int y) {
        if (!ReadScanline(row.data(), RawWidth))
            return false;
        for (unsigned int x = 0; x < w; ++x) {
            // The limit keeps a colour code above 2 inside the three channels and histograms by
            // counting it as blue.
            const unsigned int c = std::min<unsigned int>(color(x, y, 0), 2u);
            const unsigned short v = row[LeftBorder + x];
            ++Histograms[c][v];
            unsigned short* p = &pixels[std::size_t(x) * 3];
            // The two colours not measured at this pixel stay 0; the buffer is used again for each
            // row and would otherwise keep old samples.
            p[0] = p[1] = p[2] = 0;
            p[c] = v;
        }
        setData(plane, Tavno::Detail::RectT<int>(0, int(y), int(w), int(y) + 1), pixels.data(),
                unsigned(w * format.pixelSize()), format);
        steps.NextStep();
        return true;
    };
    // The border rows are decoded and dropped, because the row after them can only be reached by
    // reading through them.
    for (unsigned int y = 0; y < TopBorder; ++y)
        if (!ReadScanline(row.data(), RawWidth))
            return;
    bool whole = true;
    // For six rows the file holds 0, 2, 4 and then 1, 3, 5. A failed row ends both loops.
    for (unsigned int y = 0; y < h && whole; y += 2)
        whole = readRow(y);
    // If a field of 20 rows lies in strips of 8, the third strip holds 4 and the deficit is 4.
    // Four more reads bring RowsInStrip to 8, so the next read opens the first strip of the second
    // field.
    if (whole) {
        // The first field's short strip is read out, so the second field starts on a strip.
        for (unsigned int k = 0; k < StripRowDeficit; ++k)
            if (!ReadScanline(row.data(), RawWidth))
                return;
        for (unsigned int y = 1; y < h && whole; y += 2)
            whole = readRow(y);
    }
    // Also reached when a row has failed, so a frame that breaks off is still given levels from
    // the rows it has.
    EstimateLevels();
}

void OrfFileStruct::ReadReduced(PixelPlane& plane, ProgressData* progress, Order order)
{
    CheckFrame();
    const unsigned int w = OutputWidth / 2, h = OutputHeight / 2;
    // CheckFrame accepts a side of 1, whose half is 0, so the half size needs a test of its own.
    if (w == 0 || h == 0)
        ThrowFormatError("Damaged file!");
    const SensorColor color(CFAPattern);
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, Tavno::Detail::SizeT<int>{int(w), int(h)});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));

    // With two fields every output row is written twice, once for each field, and the progress has
    // twice the steps.
    ProgressHelper steps(progress, order == Order::OneField ? int(h) : int(2 * h));
    std::vector<unsigned short> row(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(w) * 3);
    // Sensor row y into the pixels of its output row: each of a cell's samples in the channel
    // of its colour, the later one of a colour winning.
    const auto place = [&](unsigned int y) {
        // The pattern repeats every two columns, so the colours of columns 0 and 1 hold for the
        // whole row.
        const unsigned int left = std::min<unsigned int>(color(0, y, 0), 2u);
        const unsigned int right = std::min<unsigned int>(color(1, y, 0), 2u);
        for (unsigned int j = 0; j < w; ++j) {
            const unsigned short a = row[LeftBorder + 2 * j], b = row[LeftBorder + 2 * j + 1];
            ++Histograms[left][a];
            ++Histograms[right][b];
            unsigned short* p = &pixels[std::size_t(j) * 3];
            // In a cell with red and green over green and blue, the even row sets red and green;
            // the odd row then replaces green and adds blue.
            p[left] = a;
            p[right] = b;
        }
    };
    const auto write = [&](unsigned int k) {
        setData(plane, Tavno::Detail::RectT<int>(0, int(k), int(w), int(k) + 1), pixels.data(),
                unsigned(w * format.pixelSize()), format);
        steps.NextStep();
    };

    if (order == Order::OneField) {
        // The two sensor rows of a cell follow each other here. An output row is written only once
        // both are in, so a break leaves no half-filled cells behind.
        for (unsigned int k = 0; k < h; ++k) {
            std::fill(pixels.begin(), pixels.end(), 0);
            if (!ReadScanline(row.data(), RawWidth))
                break;
            place(2 * k);
            if (!ReadScanline(row.data(), RawWidth))
                break;
            place(2 * k + 1);
            write(k);
        }
        EstimateLevels();
        return;
    }

    bool whole = true;
    // The first field holds only the even sensor rows, so each output row is written with half of
    // its samples and completed in the second pass.
    for (unsigned int k = 0; k < h && whole; ++k) {
        std::fill(pixels.begin(), pixels.end(), 0);
        whole = ReadScanline(row.data(), RawWidth);
        if (whole) {
            place(2 * k);
            write(k);
        }
    }
    if (whole) {
        for (unsigned int k = 0; k < StripRowDeficit; ++k)
            if (!ReadScanline(row.data(), RawWidth))
                return;
        for (unsigned int k = 0; k < h && whole; ++k) {
            whole = ReadScanline(row.data(), RawWidth);
            if (whole) {
                // The buffer holds a single row and the two halves of a cell lie a whole field
                // apart. The row written in the first pass is therefore fetched back before the
                // odd samples are added; without this it would carry the even samples of another
                // row.
                getData(plane, Tavno::Detail::RectT<int>(0, int(k), int(w), int(k) + 1), pixels.data(),
                        unsigned(w * format.pixelSize()), format);
                place(2 * k + 1);
                write(k);
            }
        }
    }
    EstimateLevels();
}

bool OrfFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    // The tree is needed only while the members are filled, so it is dropped at the end.
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    SetMosaicImageInfo(info, *this, OutputWidth, OutputHeight);
    return OutputWidth != 0 && OutputHeight != 0;
}

std::list<Tavno::Detail::SizeT<int>> OrfFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    try {
        QByteArray bytes;
        QBuffer buffer;
        if (const std::unique_ptr<JpegFileStruct> jpeg = embeddedJpeg(root, bytes, buffer))
            sizes.push_back({int(jpeg->Width()), int(jpeg->Height())});
    } catch (const FileFormatError&) {
        // A broken preview only leaves its entry out.
    }
    // Orientations 5 to 8 exchange the sides: a frame of 4000 x 3000 with orientation 6 is listed
    // as 1500 x 2000. The size of the embedded JPEG is listed as stored.
    const bool turned = Orientation >= 5;
    const int w = int(OutputWidth / 2), h = int(OutputHeight / 2);
    sizes.push_back({turned ? h : w, turned ? w : h});
    return sizes;
}

bool OrfFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    try {
        QByteArray bytes;
        QBuffer buffer;
        if (const std::unique_ptr<JpegFileStruct> jpeg = embeddedJpeg(root, bytes, buffer)) {
            // A preview smaller than the request is passed over and the sensor data is developed
            // instead.
            if (std::max(jpeg->Width(), jpeg->Height()) >= size) {
                jpeg->ReadScaledImage(plane, 1, false, Orientation, progress);
                return true;
            }
        }
    } catch (const FileFormatError&) {
        // An unreadable preview falls back to the development.
    }
    try {
        // The full load may have read the frame already: start again at the first strip.
        SetCodec();
        StripIndex = 0;
        RowsInStrip = RowsPerStrip;
        if (Photometric == 2)
            ReadReducedImage2(plane, progress);
        else
            ReadReducedImage(plane, progress);
        BuildLinearizationTable();
        Linearize(plane, progress);
        SetMatrix();
        PreTransform();
        // The gains belong to the camera's own channels, so they are applied before Transform
        // takes the pixels to the PCS. The tone curve comes after both.
        SetWhiteBalance(plane, WhiteBalance, progress);
        Rotate(plane, Orientation);
        Transform(plane, CameraToPCS);
        const float one = 1.0f;
        // The readers write only red, green and blue, so Alpha is filled here as opaque. This
        // follows Rotate, which may exchange the sides, so width and height are the final ones.
        if (DataChannel* alpha = plane.channelWriteOnly(Alpha))
            alpha->fillRect(Tavno::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &one);
        SetToneCurve(plane, ToneCurve, progress);
        return true;
    } catch (...) {
        // Whatever was thrown, a failed allocation included, becomes a plain false; the plane may
        // hold a partly developed picture by then.
        return false;
    }
}

} // namespace Tavno::Document::FileFormat
