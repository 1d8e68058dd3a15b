/*
 * Reads and writes PNG by driving a PngFileStruct over the caller's device. Loads and queries
 * alike check the signature with CanLoadFile, build a fresh PngFileStruct and read the header
 * first, because the size, colour space and profile steps depend on it. Loading the plane and
 * saving run inside Guarded, the lighter queries inside Quiet. Saving goes the other way: the
 * header fields are derived from the plane and the options, then the chunks are written in file
 * order. No parsed state is kept between calls, so each call reads the header anew.
 */
#include "formats/png/FileFormatPNG.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "formats/CheckMonotone.h"
#include "formats/DocumentValues.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/png/PngFileStruct.h"

#include <QIODevice>
#include <QImage>
#include <QSettings>

#include <cmath>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;

namespace {

ProfileRef defaultProfile(ColorSpace space)
{
    // Without a profile manager the result is an empty reference, so callers can still end up with
    // no profile.
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    return profiles ? profiles->GetDefault(space) : ProfileRef();
}

// Needs a png whose header has been read, as the size comes from it. DateTime is set only when
// ReadtIME reports a time; otherwise an entry already there stays as it was.
void fillMetaData(PngFileStruct& png, MetaDataRef& meta)
{
    meta.ExclusiveData();
    auto& standard = meta->rwGetSection("/STD");
    standard->SetValue("XResolution", png.xResolution);
    standard->SetValue("YResolution", png.yResolution);
    standard->SetValue("ResolutionUnit", int(png.resolutionUnit));
    standard->SetValue("Width", png.width);
    standard->SetValue("Height", png.height);
    meta->rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("PNG"));
    if (png.ReadtIME())
        meta->rwGetSection("/TMP/IFD0")->SetValue("DateTime", png.modificationTime);
}

// Pixels per metre from a resolution per inch (unit 2) or per centimetre, halves away from
// zero.
std::uint32_t perMetre(double value, unsigned unit)
{
    // Both units meet at the same value: 300 per inch is 300 / 0.0254 = 11811.02, and 118.11 per
    // centimetre is 118.11 * 100 = 11811, so each gives 11811.
    const double v = unit == 2 ? value / 0.0254 : value * 100.0;
    const double r = std::round(v);
    // Written as a negated test so that NaN also gives 0, along with zero, negative values and
    // those that round to 0.
    if (!(r > 0.0))
        return 0;
    // The cap comes before the cast because converting a double beyond the 32-bit range is
    // undefined; infinity ends here too.
    return r >= 4294967295.0 ? 4294967295u : std::uint32_t(r);
}

} // namespace

FileFormatPNG::FileFormatPNG() = default;
FileFormatPNG::~FileFormatPNG() = default;

int FileFormatPNG::Priority() const
{
    return 0;
}

const char* FileFormatPNG::Extension() const
{
    return "png";
}

const char* FileFormatPNG::SupportedExtensions() const
{
    return "Portable Network Graphics (*.png)";
}

BaseCapsFlags FileFormatPNG::BaseCaps() const
{
    return BaseCapsFlags(eCapSave | eCapAlpha | eCapProfile);
}

eFileType FileFormatPNG::FileFormatType() const
{
    return eFilePNG;
}

// This and the two mappings below hold no rules of their own; they ask the shared functions with
// eFilePNG as the key.
ColorSpace FileFormatPNG::TrueColorSpace(ColorSpace space) const
{
    return TrueColorSpaceOf(eFilePNG, space);
}

int FileFormatPNG::TrueChannelType(int type) const
{
    return TrueChannelTypeOf(eFilePNG, type);
}

ChannelSet FileFormatPNG::TrueChannelSet(const ChannelSet& set) const
{
    return TrueChannelSetOf(eFilePNG, set);
}

bool FileFormatPNG::CanLoadFile(QIODevice* dev) const
{
    if (!OpenForReading(dev))
        return false;
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    // A sequential device cannot seek, so it must be handed over standing at the signature.
    if (!dev->isSequential())
        dev->seek(0);
    // Peeking leaves the bytes in the device for the PngFileStruct that is built next. A device
    // with fewer than eight bytes yields a shorter array, which compares unequal and is refused.
    if (dev->peek(8) != QByteArray(signature, 8)) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    return true;
}

bool FileFormatPNG::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                              QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatPNG", "LoadPlane", [&] {
        PngFileStruct png(dev);
        png.ReadHeader();
        png.ReadProfile(profile);
        // The colour space comes from the header, for the default profile as well as for the check
        // of an embedded one. The caller gets the result through the profile argument; it is not
        // set on the plane here.
        if (!profile)
            profile = defaultProfile(png.colorSpace);
        else
            ReplaceForeignProfile(profile, png.colorSpace);
        // One ReadImage call fills both the full plane and the reduced one, so a preview needs no
        // second read of the image. The reduced plane gets its profile before it is converted to a
        // QImage.
        if (thumbnail) {
            PixelPlane reduced;
            png.ReadImage(plane, reduced, TwoMaxThumbnailSize, progress);
            reduced.setProfile(profile);
            // The result is not looked at: a preview that returns false does not fail the load.
            ThumbnailToQImage(*thumbnail, reduced, 256);
        } else {
            png.ReadScaledImage(plane, 1, progress);
        }
        // Metadata is optional here, whereas LoadMetaInfo returns false for a null reference.
        if (metaData)
            fillMetaData(png, metaData);
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatPNG::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet([&] {
        PngFileStruct png(dev);
        png.ReadHeader();
        fillMetaData(png, metaData);
        return true;
    });
}

bool FileFormatPNG::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        PngFileStruct png(dev);
        png.ReadHeader();
        info.width = png.width;
        info.height = png.height;
        info.bitsPerSample = png.bitDepth;
        info.samplesPerPixel = png.samplesPerPixel;
        info.colorSpace = std::uint32_t(png.colorSpace);
        return true;
    });
}

std::list<Tavno::Detail::SizeT<int>> FileFormatPNG::GetThumbnailSizes(QIODevice* dev) const
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    if (!CanLoadFile(dev))
        return sizes;
    // The result of Quiet is dropped because the list itself tells the outcome: it gets its one
    // entry, the full image size, only after the header has been read.
    Quiet([&] {
        PngFileStruct png(dev);
        png.ReadHeader();
        sizes.emplace_back(int(png.width), int(png.height));
        return true;
    });
    return sizes;
}

bool FileFormatPNG::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        PngFileStruct png(dev);
        png.ReadHeader();
        ProfileRef profile;
        png.ReadProfile(profile);
        // Picks the strongest reduction that still leaves one side at least as long as size, or 1
        // if none does. For 1000 x 600 and size 256, factor 8 gives 125 x 75 and 4 gives 250 x
        // 150, both too small; 2 gives 500 x 300 and the loop stops.
        unsigned f = 8;
        while (f >= 2 && png.width / f < size && png.height / f < size)
            f /= 2;
        PixelPlane plane;
        png.ReadScaledImage(plane, f, progress);
        // Taken from the plane just read, not from the header as in LoadPlane, so the profile is
        // matched to the channels that are converted.
        const ColorSpace space = plane.channelSet(CF_Color).colorSpace();
        if (!profile)
            profile = defaultProfile(space);
        else
            VerificationProfile(profile, space);
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, ThumbnailMaxSize(size));
    });
}

FileSaveOptionsBase::ptr_t FileFormatPNG::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                  const Tavno::Detail::SizeT<int>&,
                                                                  BaseCapsFlags features, LostFeaturesFlags lost) const
{
    // The last argument is withPanel: native options come without a panel, those of
    // CreateSaveOptions with one. The size is not used by either.
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsPNG(this, space, type, features, lost, false));
}

FileSaveOptionsBase::ptr_t FileFormatPNG::CreateSaveOptions(ColorSpace space, int type,
                                                            const Tavno::Detail::SizeT<int>&, BaseCapsFlags features,
                                                            LostFeaturesFlags lost) const
{
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsPNG(this, space, type, features, lost, true));
}

bool FileFormatPNG::Save(const FileSaveOptionsBase::ptr_t& options, ProgressData* progress) const
{
    return Guarded("FileFormatPNG", "Save", [&] {
        if (!options)
            return false;
        // Null when the options are of another type. Saving then goes on with defaults: depth from
        // the plane's channels, no interlacing, resolution written, level 6.
        const auto* png = dynamic_cast<const FileSaveOptionsPNG*>(options.get());
        const PixelPlane& plane = options->plane;
        const bool alpha = options->Keeps(eCapAlpha);
        const ColorSpace space = plane.channelSet(CF_Color).colorSpace();
        // Refused before the PngFileStruct exists, so nothing has been written to the device.
        if (space != CS_Gray && space != CS_RGB)
            return false;
        // The alpha written is the plane's own Alpha channel; without one there is none.
        const bool withAlpha = alpha && plane.hasChannel(Alpha);

        PngFileStruct file(options->device);
        file.width = std::uint32_t(plane.width());
        file.height = std::uint32_t(plane.height());
        const unsigned depth = png ? png->bitDepth : (plane.colorChannelType() == CT_UInt16 ? 16u : 8u);
        file.bitDepth = std::uint8_t(depth == 16 ? 16 : 8);
        file.samplesPerPixel = std::uint8_t((space == CS_Gray ? 1 : 3) + (withAlpha ? 1 : 0));
        // Bit 2 means colour and bit 4 alpha: RGB with alpha gives 4 samples and type 2 | 4 = 6,
        // Gray without alpha 1 sample and type 0.
        file.colorType = std::uint8_t((space == CS_Gray ? 0 : 2) | (withAlpha ? 4 : 0));
        file.compressionMethod = 0;
        file.filterMethod = 0;
        file.interlaceMethod = png && png->interlaced ? 1 : 0;
        file.WriteHeader();
        // The time stored is that of saving, not one from the metadata.
        file.modificationTime = QDateTime::currentDateTime();
        file.WritetIME();
        file.WritetEXt();
        if (!png || png->resolution) {
            const DocumentValues values = DocumentValues::Of(options->metaData);
            file.WritepHYs(perMetre(values.xResolution, values.unit), perMetre(values.yResolution, values.unit));
        }
        ProfileRef profile = options->Keeps(eCapProfile) ? cProfile::fromBase(plane.profile()) : ProfileRef();
        if (!profile)
            profile = defaultProfile(space);
        // The PNG standard wants the profile and the pixel size ahead of the image data, so both
        // are written before WriteImage.
        file.WriteProfile(profile);
        const int level = png ? int(png->compression) : 6;
        // The sample type must agree with the bit depth already written in the header.
        if (file.bitDepth == 16)
            file.WriteImage<unsigned short>(plane, withAlpha, level, progress);
        else
            file.WriteImage<unsigned char>(plane, withAlpha, level, progress);
        file.WriteEnd();
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
