// The TIFF format's save.
#include "formats/tiff/FileFormatTiff.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "document/StoredUnits.h"
#include "formats/DocumentValues.h"
#include "formats/FileFormatError.h"
#include "formats/ExifColorSpace.h"
#include "formats/SaveLimits.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/tiff/TiffBandThumbnail.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QSettings>

#include <algorithm>
#include <iterator>
#include <optional>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// The document's resolution when its unit is inch or centimetre and both values are positive,
// else the screen's per inch.
void takeResolution(TiffFileStruct& writer, const MetaDataRef& meta)
{
    const DocumentValues values = DocumentValues::Of(meta);
    const unsigned unit = values.unit & 0xFFFFu;
    writer.xResolution = writer.yResolution = Tavno::Document::storedScreenResolution();
    writer.resolutionUnit = 2;
    if ((unit == 2 || unit == 3) && values.xResolution > 0 && values.yResolution > 0) {
        writer.xResolution = values.xResolution;
        writer.yResolution = values.yResolution;
        writer.resolutionUnit = static_cast<unsigned short>(unit);
    }
}

// The EXIF section of a copy of the options' metadata, for changing: the document's own
// metadata stays as it is.
Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& exifCopy(FileSaveOptionsBase& options)
{
    options.metaData.ExclusiveData();
    auto& exif = options.metaData->rwGetSection("/EXIF");
    exif.ExclusiveData();
    return exif;
}

// The values the EXIF directory gets from the document: the version written with the tags it
// requires of every file, and the creation date. The writer sets the modification time anew,
// so the fraction of the old one goes.
void addExifValues(FileSaveOptionsBase& options, ColorSpace space)
{
    const auto std = options.metaData->GetSection("/STD");
    auto& exif = exifCopy(options);
    exif->DeleteValue("SubSecTime");
    exif->SetValue("ExifVersion", QByteArray("0220"));
    exif->SetValue("FlashpixVersion", QByteArray("0100"));
    if (std && std->IsExistValue("CreationDate"))
        exif->SetValue("DateTimeOriginal", std->GetValue("CreationDate").toDateTime());
    exif->SetValue("ColorSpace", ExifColorSpace(options.plane, space));
}

// What a TIFF's EXIF directory does not hold: EXIF gives the pixel dimensions and the component
// order to compressed files alone. And libtiff (4.5 and before) takes GainControl for a
// RATIONAL, where EXIF has a SHORT, and warns of the one while EXIF tools warn of the other:
// a TIFF goes without it, which libtiff's readers would have dropped anyway.
void dropNonTiffExif(FileSaveOptionsBase& options)
{
    const auto& exif = options.metaData->GetSection("/EXIF");
    const char* const names[] = {"PixelXDimension", "PixelYDimension", "ComponentsConfiguration", "GainControl"};
    if (!exif || std::none_of(std::begin(names), std::end(names), [&](const char* n) { return exif->IsExistValue(n); }))
        return;
    auto& copy = exifCopy(options);
    for (const char* name : names)
        copy->DeleteValue(name);
}

} // namespace

bool FileFormatTiff::Save(const FileSaveOptionsBase::ptr_t& options, ProgressData* progress) const
{
    if (!options || !dynamic_cast<const FileSaveOptionsTiff*>(options.get()))
        return false;
    return Guarded("FileFormatTiff", "Save", [&] {
        FileSaveOptionsBase& o = *options;
        const auto& tiff = static_cast<const FileSaveOptionsTiff&>(o);
        const PixelPlane& plane = o.plane;
        const ColorSpace space = plane.channelSet(CF_Color | CF_AlphaMask).colorSpace();

        // What libtiff's JPEG codec would refuse halfway is refused before the first byte.
        const bool alpha = o.Keeps(eCapAlpha) && plane.hasChannel(Alpha);
        if (tiff.compression == 7)
            if (const char* refusal = FileSaveOptionsTiff::JpegRefusal(
                    space, 8 * elementSize(plane.colorChannelType()), alpha, plane.size(), tiff.division,
                    FileSaveOptionsTiff::JpegRowsPerStrip(tiff.rowsPerStrip),
                    Tavno::Detail::SizeT<int>(int(tiff.tileWidth), int(tiff.tileHeight))))
                ThrowFormatError(refusal);

        // Uncompressed samples past classic TIFF's 32-bit offsets are refused before the header;
        // compressed ones when libtiff finds them past it.
        if (tiff.compression == 1 &&
            TiffFileStruct::UncompressedBytes(plane, alpha, tiff.division,
                                              Tavno::Detail::SizeT<int>(int(tiff.tileWidth), int(tiff.tileHeight))) >
                kMax32BitFile)
            ThrowFileTooLarge("TIFF");

        TiffFileStruct writer(o.device, tiff.format);
        takeResolution(writer, o.metaData);
        if (o.metaData && o.Keeps(eCapExif)) {
            addExifValues(o, space);
            dropNonTiffExif(o);
        }
        writer.WriteCommonTags(o.metaData);
        if (o.Keeps(eCapExif))
            writer.WriteIPTC(o.metaData);

        // A profile always: the document's when kept, else the colour space's default.
        ProfileRef profile = o.Keeps(eCapProfile) ? Tavno::CMM::cProfile::fromBase(plane.profile()) : ProfileRef();
        if (!profile)
            if (cManagerCMM_Profile* profiles = ManagerCMM_Profile())
                profile = profiles->GetDefault(space);
        if (profile) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (profile->Save(buffer) && !bytes.isEmpty())
                writer.WriteProfile(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
        }

        writer.writeAlpha = alpha;
        // The thumbnail is picked from the bands of the image as they are written, or else made
        // of the plane while the image is written.
        std::optional<TiffBandThumbnail> picks;
        if (TiffFileStruct::SamplesAsKept(o, plane))
            picks.emplace(plane, plane.pixelFormat(alpha ? (CF_Color | CF_AlphaMask) : CF_Color),
                          TiffFileStruct::ThumbnailSide);
        QImage thumbnail;
        if (picks && picks->usable()) {
            writer.bandThumbnail = &*picks;
            writer.WriteImage(options, plane, progress);
            writer.bandThumbnail = nullptr;
            thumbnail = picks->image();
            if (thumbnail.isNull())
                thumbnail = TiffFileStruct::ThumbnailImage(plane);
        } else {
            Tavno::Tasks::parallelFor(0, 2, 1, [&](std::int64_t first, std::int64_t last) {
                for (std::int64_t part = first; part < last; ++part) {
                    if (part == 0)
                        writer.WriteImage(options, plane, progress);
                    else
                        thumbnail = TiffFileStruct::ThumbnailImage(plane);
                }
            });
        }
        writer.WriteThumbnail(options, thumbnail);
        writer.Close();
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
