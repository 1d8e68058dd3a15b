// The EXIF, IPTC and XMP segments of JPEG datastreams, read into the metadata tree and written
// from it: the part of the JPEG codec that speaks the metadata tags' structures. The codec
// captures the segments' bytes while a header is read (codecs/JpegMarkers.cpp).
#include "formats/codecs/JpegFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/codecs/JpegSourceManagers.h"
#include "formats/tags/ContainerIndex.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>

#include <cmath>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

namespace Tavno::Document::FileFormat {

namespace {

constexpr int kMaxExifPayload = 65530;
// The most the library takes in one segment.
constexpr int kMaxSegmentPayload = 65533;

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

// The container of that name under parent, created and attached when missing.
PContainerNode childOf(PContainerNode parent, const QByteArray& name)
{
    PContainerNode c = parent.GetSubContainer(name);
    if (c->name != name) {
        c->name = name;
        parent.AddNode(c);
    }
    return c;
}

// The tag readers report failures by result, but a short IPTC header may still throw.
bool readIptc(const QByteArray& data, PContainerNode root)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    try {
        TagsFileStruct tags(&buffer, 0x4D4D);
        return tags.ReadIPTC(root);
    } catch (const FileFormatError&) {
        return false;
    }
}

bool readExif(const QByteArray& data, PContainerNode root)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    try {
        TagsFileStruct tags(&buffer, 0);
        return tags.ReadMetaData(root);
    } catch (const FileFormatError&) {
        return false;
    }
}

} // namespace

bool JpegFileStruct::ReadMetaData(PContainerNode root)
{
    MyJpegSourceMgr* m = sourceManager.get();
    if (!m)
        return false;
    bool found = false;
    if (!m->comments.empty()) {
        // Found by name as they are added: a file of many short comments costs in proportion to
        // its length.
        ContainerIndex text(childOf(childOf(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("TEXT")));
        for (std::size_t i = 0; i < m->comments.size(); ++i)
            text.AddDataNode(PDataNode(QByteArray::number(qulonglong(i)), m->comments[i]));
        found = true;
    }
    if (!m->exifData.isEmpty()) {
        found = readExif(m->exifData, root) || found;
        // Whatever the reader managed to read counts.
        const PContainerNode ifd0 = root.FindContainer(QByteArrayLiteral("/TMP/IFD0"));
        if (!ifd0.IsEmpty()) {
            const PDataNode o = ifd0.GetDataNode(QByteArrayLiteral("Orientation"));
            if (!o.IsEmpty())
                orientation = static_cast<unsigned short>(o.GetUIntValue(0));
            const PDataNode xr = ifd0.GetDataNode(QByteArrayLiteral("XResolution"));
            const PDataNode yr = ifd0.GetDataNode(QByteArrayLiteral("YResolution"));
            const PDataNode ur = ifd0.GetDataNode(QByteArrayLiteral("ResolutionUnit"));
            if (!xr.IsEmpty() && !yr.IsEmpty() && !ur.IsEmpty()) {
                const double x = xr.GetDoubleValue(0);
                const double y = yr.GetDoubleValue(0);
                const unsigned u = static_cast<unsigned short>(ur.GetUIntValue(0));
                // A zero denominator reads as an infinity: no resolution either.
                if ((u == 2 || u == 3) && x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
                    xResolution = x;
                    yResolution = y;
                    resolutionUnit = u;
                }
            }
        }
    }
    if (!m->iptcData.isEmpty())
        found = readIptc(m->iptcData, root) || found;
    if (!m->xmpData.isEmpty()) {
        PContainerNode xmp = childOf(root, QByteArrayLiteral("XMP"));
        xmp.AddNode(PDataNode(QByteArrayLiteral("XMP"), m->xmpData));
        return true;
    }
    return found;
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
    QByteArray payload("Photoshop 3.0\0", 14);
    payload.append("8BIM", 4);
    appendBigEndian16(payload, 0x0404);
    appendBigEndian16(payload, 0);
    appendBigEndian32(payload, unsigned(records.size()));
    payload.append(records);
    if (records.size() % 2)
        payload.append('\0');
    // The library refuses a larger segment ("Bogus marker length") and the whole save with it:
    // as EXIF too large for a segment, the records are left out and the image is written.
    if (payload.size() > kMaxSegmentPayload) {
        qWarning("JpegFileStruct::WriteIPTC() : IPTC data of %d bytes larger than one segment, not written\n",
                 int(records.size()));
        return;
    }
    WriteMarker(JPEG_APP0 + 13, reinterpret_cast<const unsigned char*>(payload.constData()),
                unsigned(payload.size()));
}

} // namespace Tavno::Document::FileFormat
