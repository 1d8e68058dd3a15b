// The application markers a JPEG writer puts into its files, and the EXIF thumbnail.
#include "formats/jpeg/JpegFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "core/qimage/Thumbnails.h"
#include "formats/FileFormatBase.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>
#include <QImage>
#include <QtGlobal>

#include <vector>

#include <cstdio>
#include <jpeglib.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

constexpr unsigned kChunkBytes = 65519;
constexpr unsigned kMaxChunks = 255;
constexpr int kMaxExifPayload = 65530;

void appendBigEndian16(QByteArray& out, unsigned v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

void appendBigEndian32(QByteArray& out, unsigned v)
{
    appendBigEndian16(out, v >> 16);
    appendBigEndian16(out, v & 0xFFFF);
}

} // namespace

void JpegFileStruct::WriteProfile(const unsigned char* data, unsigned int length)
{
    if (length == 0 || !data)
        return;
    const unsigned chunks = length / kChunkBytes + (length % kChunkBytes ? 1 : 0);
    // Sequence numbers are single bytes: a longer profile cannot be told apart in the file.
    if (chunks > kMaxChunks) {
        qWarning("JpegFileStruct::WriteProfile() : a profile of %u bytes needs more than %u segments, not embedded\n",
                 length, kMaxChunks);
        return;
    }
    writeChunkedProfile(data, length, chunks);
}

void JpegFileStruct::SaveTiffTags(const PContainerNode& ifd0, const PContainerNode& ifd1, BaseReadWrite& out)
{
    QByteArray block;
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct writer(&buffer, GetByteOrder());
    writer.WriteWord(GetByteOrder());
    writer.WriteWord(42);
    writer.WriteLong(8);
    std::vector<unsigned int> offsets;
    const unsigned m = TagsFileStruct::SaveTiffIfd(ifd0, writer, offsets, 0);
    offsets.clear();
    const unsigned second = static_cast<unsigned>(writer.Size());
    // The first directory leads to the second only when there is one.
    if (TagsFileStruct::SaveTiffIfd(ifd1, writer, offsets, 0) > 0 && m > 0) {
        writer.Seek(10 + 12 * m);
        writer.WriteLong(second);
    }
    buffer.close();
    out.Seek(out.Size());
    out.WriteBuffer(reinterpret_cast<const unsigned char*>(block.constData()), block.size());
}

bool JpegFileStruct::WriteExif(const PContainerNode& ifd0, const PContainerNode& ifd1)
{
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::ReadWrite);
    BaseReadWrite out(&buffer, GetByteOrder());
    SaveTiffTags(ifd0, ifd1, out);
    buffer.close();
    QByteArray payload("Exif\0\0", 6);
    payload.append(tiff);
    if (payload.size() > kMaxExifPayload)
        return false;
    WriteMarker(JPEG_APP0 + 1, reinterpret_cast<const unsigned char*>(payload.constData()),
                unsigned(payload.size()));
    return true;
}

void JpegFileStruct::WriteIPTC(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta)
{
    QByteArray records;
    QBuffer buffer(&records);
    buffer.open(QIODevice::ReadWrite);
    TagsFileStruct writer(&buffer, 0x4D4D);
    writer.WriteIPTC(meta);
    buffer.close();
    if (records.isEmpty())
        return;
    // The library refuses a payload above 65533 bytes ("Bogus marker length").
    QByteArray payload("Photoshop 3.0\0", 14);
    payload.append("8BIM", 4);
    appendBigEndian16(payload, 0x0404);
    appendBigEndian16(payload, 0);
    appendBigEndian32(payload, unsigned(records.size()));
    payload.append(records);
    if (records.size() % 2)
        payload.append('\0');
    WriteMarker(JPEG_APP0 + 13, reinterpret_cast<const unsigned char*>(payload.constData()),
                unsigned(payload.size()));
}

QByteArray JpegFileStruct::MakeThumbnail(const PixelPlane& plane)
{
    QImage image;
    ThumbnailToQImage(image, plane, 256);
    // A grey rendering would come back as a Gray plane, which the RGB rows cannot show.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    PixelPlane thumbnail(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8, Tavno::Detail::SizeT<int>(0, 0));
    QImage2DataStorage(thumbnail, image, false, true);
    FileFormatBase::UniteWithWhite(thumbnail);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        JpegFileStruct writer(&buffer);
        const unsigned w = unsigned(thumbnail.width());
        const unsigned h = unsigned(thumbnail.height());
        writer.SetImage(w, h, 3, JCS_RGB);
        writer.SetDefaults();
        jpeg_compress_struct* c = writer.CompressInfo();
        c->write_Adobe_marker = TRUE;
        c->density_unit = 1;
        c->X_density = 72;
        c->Y_density = 72;
        c->optimize_coding = TRUE;
        writer.SetQuality(90);
        writer.StartCompress(TRUE);
        std::vector<unsigned char> row(std::size_t(w) * 3);
        unsigned char* rows[1] = {row.data()};
        const PixelFormat format(ChannelSet::standardChannels(CS_RGB, false), CT_UInt8);
        while (writer.NextScanline() < h) {
            const int y = int(writer.NextScanline());
            getData(thumbnail, Tavno::Detail::RectT<int>(0, y, int(w), y + 1), row.data(), unsigned(row.size()),
                    format);
            writer.WriteScanlines(rows, 1);
        }
        writer.FinishCompress();
    }
    buffer.close();
    return bytes;
}

} // namespace Tavno::Document::FileFormat
