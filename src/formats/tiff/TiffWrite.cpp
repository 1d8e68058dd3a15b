// The TIFF writer's directories: text tags, IPTC, ICC profile, the image directory with its
// EXIF directory, and the thumbnail directory.
#include "formats/tiff/TiffFileStruct.h"

#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/SaveLimits.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/TavnoSoftware.h"
#include "formats/tiff/TiffWriteSupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QIODevice>
#include <QImage>

#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using MetaDataPtr = Tavno::Document::shared_ptr<Tavno::Document::MetaData>;

// WriteThumbnail calls this specialization, but the template's body is in TiffWritePixels.cpp,
// which instantiates it explicitly at its end. The two declarations have to change together, or
// the link fails.
extern template void TiffFileStruct::SaveProcessing<std::uint8_t, SaveArray8>(const PixelPlane&, bool, int,
                                                                              unsigned short, unsigned int,
                                                                              const Tavno::Detail::SizeT<int>&,
                                                                              ProgressData*);

namespace {

// One value of ExtraSamples: the alpha is written straight, as the planes hold it.
const std::uint16_t kUnassociatedAlpha[1] = {EXTRASAMPLE_UNASSALPHA};

} // namespace

// Text tags come from the metadata; the date and the software name are set even when metadata is
// null. They belong to the current directory, so this has to run before TIFFWriteDirectory closes
// it.
void TiffFileStruct::WriteCommonTags(const MetaDataPtr& metadata)
{
    if (metadata) {
        // Both values are gathered first and set once at the end, so /STD wins over /TMP/IFD0. An
        // /STD value that exists but is empty wins too, and its tag is then left out.
        QString artist, copyright;
        if (const auto& ifd0 = metadata->GetSection("/TMP/IFD0")) {
            static const struct {
                const char* name;
                unsigned tag;
            } texts[] = {{"DocumentName", TIFFTAG_DOCUMENTNAME}, {"ImageDescription", TIFFTAG_IMAGEDESCRIPTION},
                         {"Make", TIFFTAG_MAKE},                 {"Model", TIFFTAG_MODEL},
                         {"HostComputer", TIFFTAG_HOSTCOMPUTER}};
            for (const auto& t : texts)
                if (ifd0->IsExistValue(t.name))
                    setField(t.tag, ifd0->GetValue(t.name).toString().toLocal8Bit().constData());
            if (ifd0->IsExistValue("Artist"))
                artist = ifd0->GetValue("Artist").toString();
            if (ifd0->IsExistValue("Copyright"))
                copyright = ifd0->GetValue("Copyright").toString();
        }
        if (const auto& std = metadata->GetSection("/STD")) {
            if (std->IsExistValue("Author"))
                artist = std->GetValue("Author").toString();
            if (std->IsExistValue("Copyright"))
                copyright = std->GetValue("Copyright").toString();
        }
        if (!artist.isEmpty())
            setField(TIFFTAG_ARTIST, artist.toLocal8Bit().constData());
        if (!copyright.isEmpty())
            setField(TIFFTAG_COPYRIGHT, copyright.toLocal8Bit().constData());
    }
    // TIFF fixes DateTime at 19 characters and a terminating null, such as 2031:04:09 07:05:00,
    // hence the colons in the date and the leading zeros.
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
    setField(TIFFTAG_DATETIME, now.constData());
    setField(TIFFTAG_SOFTWARE, TavnoSoftware);
}

void TiffFileStruct::WriteIPTC(const MetaDataPtr& metadata)
{
    QByteArray bytes;
    {
        // The inner scope ends the buffer and the IPTC writer before bytes is padded, so nothing
        // is still attached to the array when it changes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TagsFileStruct iptc(&buffer, 0x4D4D);
        iptc.WriteIPTC(metadata);
    }
    // The tag may be counted in LONGs, so the length has to divide by four: 10 bytes become 12, or
    // 3 LONGs. An empty block gets no padding and leaves no tag.
    while (bytes.size() % 4)
        bytes.append('\0');
    if (bytes.isEmpty())
        return;
    // Readers expect the block as LONGs holding its bytes in their order (as Photoshop writes
    // it). A libtiff that types the tag LONG takes a count of LONGs and swaps them in a file of
    // the other byte order; one that types it UNDEFINED takes the bytes, and the entry is
    // marked LONG once it is written.
    const TIFFField* field = TIFFFieldWithTag(tiff_, TIFFTAG_RICHTIFFIPTC);
    if (field && TIFFFieldDataType(field) == TIFF_LONG) {
        // libtiff will swap each LONG on its way to the file, so swapping here first cancels that
        // out: 1C 02 74 00 becomes 00 74 02 1C, and libtiff turns it back.
        if (TIFFIsByteSwapped(tiff_))
            TIFFSwabArrayOfLong(reinterpret_cast<std::uint32_t*>(bytes.data()), tmsize_t(bytes.size() / 4));
        setField(TIFFTAG_RICHTIFFIPTC, std::uint32_t(bytes.size() / 4), bytes.constData());
    } else {
        setField(TIFFTAG_RICHTIFFIPTC, std::uint32_t(bytes.size()), bytes.constData());
        // The entry exists in the file only after TIFFWriteDirectory, so the flag leaves the
        // retyping to storeIptcAsLongs.
        iptcAsBytes_ = true;
    }
}

// Walks the directory that the header points to and retypes its IPTC entry in place. It reads
// classic TIFF: a 4-byte directory offset at byte 4, then a 2-byte entry count and 12-byte
// entries.
void TiffFileStruct::storeIptcAsLongs()
{
    if (!iptcAsBytes_)
        return;
    // Cleared before the work, so one WriteIPTC leads to at most one patch.
    iptcAsBytes_ = false;
    const bool big = GetByteOrder() == 0x4D4D;
    const qint64 position = device->pos();
    // Reads up to four bytes in the file's byte order. The tag 0x83BB is stored as 83 BB in a
    // big-endian file and BB 83 in a little-endian one; both give the same value here.
    auto readNumber = [&](qint64 at, int size, std::uint32_t& value) {
        unsigned char b[4] = {};
        if (!device->seek(at) || device->read(reinterpret_cast<char*>(b), size) != size)
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint32_t(b[big ? i : size - 1 - i]) << (8 * (size - 1 - i));
        return true;
    };
    // The reverse of readNumber: 3 in four bytes gives 00 00 00 03 for big-endian and 03 00 00 00
    // for little-endian.
    auto bytesOf = [&](std::uint32_t value, int size) {
        QByteArray out(size, '\0');
        for (int i = 0; i < size; ++i)
            out[big ? size - 1 - i : i] = char((value >> (8 * i)) & 0xFF);
        return out;
    };
    // What cannot be read back is left as libtiff wrote it: the file is whole either way.
    std::uint32_t ifd = 0, count = 0;
    if (!readNumber(4, 4, ifd) || !readNumber(ifd, 2, count))
        count = 0;
    for (std::uint32_t e = 0; e < count; ++e) {
        // With the directory at 8, entry 0 starts at 10 and entry 1 at 22.
        const qint64 at = qint64(ifd) + 2 + 12 * qint64(e);
        std::uint32_t tag = 0, type = 0, n = 0;
        if (!readNumber(at, 2, tag) || !readNumber(at + 2, 2, type) || !readNumber(at + 4, 4, n))
            break;
        if (tag != TIFFTAG_RICHTIFFIPTC)
            continue;
        // Type and count lie side by side at bytes 2 to 7 of the entry, so one 6-byte write
        // changes both. 12 UNDEFINED bytes become 3 LONGs; the data keeps its size and place, so
        // the entry's last field stays valid.
        if (type == TIFF_UNDEFINED && n % 4 == 0) {
            const QByteArray patch = bytesOf(TIFF_LONG, 2) + bytesOf(n / 4, 4);
            if (!device->seek(at + 2) || device->write(patch) != patch.size())
                ThrowFormatError("Write error!");
        }
        break;
    }
    if (!device->seek(position))
        ThrowFormatError("Write error!");
}

void TiffFileStruct::WriteProfile(const unsigned char* data, unsigned int length)
{
    setField(TIFFTAG_ICCPROFILE, std::uint32_t(length), data);
}

// Sets the tags, writes the pixels, then the EXIF block, and last the directory that refers to
// them. Other tags of this directory, such as the texts, IPTC and profile, must be set before the
// call. options must not be null.
void TiffFileStruct::WriteImage(const FileSaveOptionsBase::ptr_t& options, const PixelPlane& plane,
                                ProgressData* progress)
{
    // Options of another type leave o null, and the defaults apply: uncompressed, contiguous, the
    // whole image as one strip.
    const auto* o = dynamic_cast<const FileSaveOptionsTiff*>(options.get());
    const std::uint16_t compression = o ? o->compression : COMPRESSION_NONE;
    const int bits = 8 * elementSize(plane.colorChannelType());
    setField(TIFFTAG_SUBFILETYPE, std::uint32_t(0));
    setField(TIFFTAG_IMAGEWIDTH, std::uint32_t(plane.width()));
    setField(TIFFTAG_IMAGELENGTH, std::uint32_t(plane.height()));
    setField(TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
    setField(TIFFTAG_COMPRESSION, compression);
    setField(TIFFTAG_ORIENTATION, std::uint16_t(ORIENTATION_TOPLEFT));
    setField(TIFFTAG_XRESOLUTION, xResolution);
    setField(TIFFTAG_YRESOLUTION, yResolution);
    setField(TIFFTAG_RESOLUTIONUNIT, resolutionUnit);
    // The quality is a pseudo-tag of libtiff's JPEG codec and is known only once Compression is
    // set, so it cannot move above that line.
    if (compression == COMPRESSION_JPEG)
        setField(TIFFTAG_JPEGQUALITY, int(o ? o->quality : 100));
    const ColorSpace space = plane.channelSet(CF_Color | CF_AlphaMask).colorSpace();
    switch (space) {
    case CS_Gray:
        setField(TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_MINISBLACK));
        break;
    case CS_RGB:
        // The file holds YCbCr while the plane delivers RGB; JPEGCOLORMODE_RGB makes libtiff
        // convert the samples itself.
        if (compression == COMPRESSION_JPEG) {
            setField(TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_YCBCR));
            setField(TIFFTAG_JPEGCOLORMODE, int(JPEGCOLORMODE_RGB));
        } else {
            setField(TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
        }
        break;
    case CS_CMYK:
        setField(TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_SEPARATED));
        break;
    case CS_Lab:
        setField(TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_CIELAB));
        break;
    default:
        return;
    }
    // Without SampleFormat readers assume unsigned integers, which suits the 8 and 16 bit planes;
    // float has to be stated.
    if (plane.colorChannelType() == CT_Float)
        setField(TIFFTAG_SAMPLEFORMAT, std::uint16_t(SAMPLEFORMAT_IEEEFP));
    if (writeAlpha)
        setField(TIFFTAG_EXTRASAMPLES, std::uint16_t(1), kUnassociatedAlpha);

    // Used only for division 2, where SaveProcessing rounds each side to a multiple of 16, at
    // least 16: 100 becomes 96.
    const Tavno::Detail::SizeT<int> tile(o ? int(o->tileWidth) : 64, o ? int(o->tileHeight) : 64);
    // JPEG data is interleaved, as the options panel also has it: libtiff would write separate
    // YCbCr planes that no reader decodes.
    const std::uint16_t planar = (o && compression != COMPRESSION_JPEG) ? o->planar : PLANARCONFIG_CONTIG;
    std::uint32_t rows = o ? o->rowsPerStrip : 0;
    if (compression == COMPRESSION_JPEG)
        rows = FileSaveOptionsTiff::JpegRowsPerStrip(rows);
    writePixels(plane, space, writeAlpha, o ? o->division : 0, planar, rows, tile, progress);

    // The EXIF block goes behind the pixels, and the directory, which libtiff places at the
    // end, behind it. (No checkpoint: writing a big-endian file, libtiff swaps the directory's
    // copy of ExtraSamples in place, and a checkpointed directory would store it swapped.)
    errorRaised_ = false;
    // Pushes out data libtiff still buffers, because WriteExif takes the device's size as the end
    // of the pixels.
    if (TIFFFlushData(tiff_) != 1)
        throwWriteError();
    // WriteExif sets exifOffset_ before it returns a size; with 0 there is no block, and the tag
    // is left out.
    if (options->Keeps(eCapExif) && WriteExif(options->metaData) > 0)
        setField(TIFFTAG_EXIFIFD, std::uint64_t(exifOffset_));
    errorRaised_ = false;
    if (TIFFWriteDirectory(tiff_) != 1)
        throwWriteError();
    storeIptcAsLongs();
}

// Builds the block in memory with offsets counted from its own start, then moves them once its
// place in the file is known. Returns the size without the 12 leading bytes, or 0 if nothing was
// written.
int TiffFileStruct::WriteExif(const MetaDataPtr& metadata)
{
    if (!metadata || !metadata->IsExistSection("/EXIF"))
        return 0;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Opened for reading as well, since the offsets are read back and rewritten below.
    buffer.open(QIODevice::ReadWrite);
    BaseReadWrite out(&buffer, GetByteOrder());
    const unsigned char zeros[12] = {};
    out.WriteBuffer(zeros, 12);
    std::vector<unsigned int> offsets;
    if (SaveTiffIfd(metadata->GetSection("/EXIF"), out, offsets, 0) == 0)
        return 0;
    // The block goes behind everything libtiff wrote, on a word boundary.
    std::int64_t position = device->size();
    if (!device->seek(position))
        ThrowFormatError("Write error!");
    // An odd end such as 1001 gets one filler byte, and the block starts at 1002.
    if (position & 1) {
        if (device->write("", 1) != 1)
            ThrowFormatError("Write error!");
        ++position;
    }
    if (std::uint64_t(position) + std::uint64_t(bytes.size()) > kMax32BitFile)
        ThrowFileTooLarge("TIFF");
    // offsets lists where in the block a 32-bit offset stands. For a block at 5000, a stored 150
    // becomes 5150. The seek returns to the same four bytes after the read.
    for (const unsigned int at : offsets) {
        unsigned long long pos = at;
        const unsigned int value = out.ReadLong(pos);
        buffer.seek(at);
        out.WriteLong(value + std::uint32_t(position));
    }
    if (device->write(bytes) != bytes.size())
        ThrowFormatError("Write error!");
    // The directory follows the 12 leading bytes, so the tag must point past them.
    exifOffset_ = std::uint64_t(position) + 12;
    return int(bytes.size() - 12);
}

// Tells whether the strip path of SaveProcessing hands on the plane's 8-bit samples unconverted
// and interleaved, the condition under which it feeds bandThumbnail. Tiles do not qualify, as that
// path never feeds it. Keep this in step with WriteImage and SaveProcessing.
bool TiffFileStruct::SamplesAsKept(const FileSaveOptionsBase& options, const PixelPlane& plane)
{
    // WriteImage's layout choices: JPEG is contiguous; Lab's a and b are stored flipped.
    const auto* o = dynamic_cast<const FileSaveOptionsTiff*>(&options);
    if (!o || (o->division != 0 && o->division != 1))
        return false;
    const bool contiguous = o->compression == COMPRESSION_JPEG || o->planar == PLANARCONFIG_CONTIG;
    return contiguous && plane.colorChannelType() == CT_UInt8 &&
           plane.channelSet(CF_Color | CF_AlphaMask).colorSpace() != CS_Lab;
}

QImage TiffFileStruct::ThumbnailImage(const PixelPlane& plane)
{
    QImage image;
    ThumbnailToQImage(image, plane, ThumbnailSide);
    return image;
}

void TiffFileStruct::WriteThumbnail(const FileSaveOptionsBase::ptr_t& options, const PixelPlane& plane)
{
    WriteThumbnail(options, ThumbnailImage(plane));
}

// Writes a directory of its own: 8-bit, Deflate, one strip, whatever the main image uses. Only
// resolution and the wish for alpha are shared with it.
void TiffFileStruct::WriteThumbnail(const FileSaveOptionsBase::ptr_t&, const QImage& image)
{
    PixelPlane small;
    QImage2DataStorage(small, image, false, true);
    setField(TIFFTAG_SUBFILETYPE, std::uint32_t(FILETYPE_REDUCEDIMAGE));
    setField(TIFFTAG_IMAGEWIDTH, std::uint32_t(small.width()));
    setField(TIFFTAG_IMAGELENGTH, std::uint32_t(small.height()));
    setField(TIFFTAG_BITSPERSAMPLE, std::uint16_t(8));
    setField(TIFFTAG_COMPRESSION, std::uint16_t(COMPRESSION_ADOBE_DEFLATE));
    setField(TIFFTAG_PHOTOMETRIC, std::uint16_t(PHOTOMETRIC_RGB));
    setField(TIFFTAG_ORIENTATION, std::uint16_t(ORIENTATION_TOPLEFT));
    setField(TIFFTAG_XRESOLUTION, xResolution);
    setField(TIFFTAG_YRESOLUTION, yResolution);
    setField(TIFFTAG_RESOLUTIONUNIT, resolutionUnit);
    // The same flag decides on ExtraSamples and on the channels SaveProcessing writes, so tag and
    // sample count agree.
    const bool alpha = writeAlpha && small.hasChannel(Alpha);
    if (alpha)
        setField(TIFFTAG_EXTRASAMPLES, std::uint16_t(1), kUnassociatedAlpha);
    // SaveProcessing passes this level to the Deflate encoder; it is set back to -1 afterwards so
    // that later images are not packed at level 1.
    packLevel_ = 1;
    // Division 0 makes one strip of the full height, so the zero strip rows and the zero tile size
    // are not read.
    SaveProcessing<std::uint8_t, SaveArray8>(small, alpha, 0, PLANARCONFIG_CONTIG, 0, Tavno::Detail::SizeT<int>(0, 0),
                                             nullptr);
    packLevel_ = -1;
    errorRaised_ = false;
    if (TIFFWriteDirectory(tiff_) != 1)
        throwWriteError();
}

} // namespace Tavno::Document::FileFormat
