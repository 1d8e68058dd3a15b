// The JPEG format's constants and load-side entry points.
#include "formats/jpeg/FileFormatJpeg.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "formats/CheckMonotone.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/MetaDataNodes.h"

#include <QIODevice>
#include <QImage>

#include <cstdio>
#include <jpeglib.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Catalogue entry behind the extension, filter, capability and size-limit getters below; the
// True... conversions pass the same eFileJpeg key to shared functions.
const FormatDescriptor& descriptor()
{
    return DescriptorOf(eFileJpeg);
}

// Finds the named child of parent or creates it. A missing child shows by its name: the container
// that comes back does not carry the requested one, so it is named and added to the parent. An
// existing child is returned as it is, which lets LoadPlane walk to "/TMP/FileHints" a second time
// for its extra flag.
PContainerNode childOf(PContainerNode parent, const QByteArray& name)
{
    PContainerNode c = parent.GetSubContainer(name);
    if (c->name != name) {
        c->name = name;
        parent.AddNode(c);
    }
    return c;
}

// The colour space that the library's output colour space decodes to.
ColorSpace outputSpace(const JpegFileStruct& reader)
{
    // The output space is asked, not the stored one, because a profile has to describe the decoded
    // pixels: a YCCK file that decodes to CMYK needs a CMYK profile.
    const jpeg_decompress_struct* d = reader.DecompressInfo();
    if (d && d->out_color_space == JCS_GRAYSCALE)
        return CS_Gray;
    if (d && d->out_color_space == JCS_CMYK)
        return CS_CMYK;
    // RGB is also the answer when the reader has no decompress info.
    return CS_RGB;
}

// The embedded profile (EXIF first, then the APP2 chunks) checked against the colour space,
// or the colour space's default.
ProfileRef profileOf(JpegFileStruct& reader, const PContainerNode& root)
{
    ProfileRef profile;
    const ColorSpace space = outputSpace(reader);
    // The || stops at the first hit, so the APP2 chunks are read only when EXIF gave no profile.
    if (reader.LoadExifICCProfile(root, profile) || reader.LoadICCProfile(profile)) {
        FileFormatBase::VerificationProfile(profile, space);
        return profile;
    }
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    // Without a colour manager the result is an empty reference, so callers can receive no profile
    // at all.
    return profiles ? profiles->GetDefault(space) : ProfileRef();
}

// "/TMP/FileHints" "FileFormat" and the "/STD" resolution and frame size.
void addStandardValues(const PContainerNode& root, const JpegFileStruct& reader)
{
    childOf(childOf(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("FileHints"))
        .AddNode(PDataNode(QByteArrayLiteral("FileFormat"), QStringLiteral("JPEG")));
    PContainerNode std = childOf(root, QByteArrayLiteral("STD"));
    // The resolution fields are copied as the reader holds them now, so any step that fills them
    // must run before this function.
    std.AddNode(PDataNode(QByteArrayLiteral("XResolution"), reader.xResolution));
    std.AddNode(PDataNode(QByteArrayLiteral("YResolution"), reader.yResolution));
    std.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), reader.resolutionUnit));
    std.AddNode(PDataNode(QByteArrayLiteral("Width"), reader.Width()));
    std.AddNode(PDataNode(QByteArrayLiteral("Height"), reader.Height()));
}

// Recognises foreign data by the wording of libjpeg's English message, which goes on with the two
// bytes found, as in "Not a JPEG file: starts with 0x89 0x50". If that message were translated or
// reworded, CanLoadFile would no longer turn it into "Bad File Format".
bool containsNotJpeg(const QString& message)
{
    return message.contains(QLatin1String("Not a JPEG file"));
}

} // namespace

FileFormatJpeg::FileFormatJpeg() = default;

FileFormatJpeg::~FileFormatJpeg() = default;

int FileFormatJpeg::Priority() const
{
    return 0;
}

const char* FileFormatJpeg::Extension() const
{
    return descriptor().extension;
}

const char* FileFormatJpeg::SupportedExtensions() const
{
    return descriptor().filter;
}

BaseCapsFlags FileFormatJpeg::BaseCaps() const
{
    return BaseCapsFlags(QFlag(int(descriptor().caps)));
}

unsigned int FileFormatJpeg::MaxImageDimension() const
{
    return descriptor().maxDimension;
}

eFileType FileFormatJpeg::FileFormatType() const
{
    return eFileJpeg;
}

ColorSpace FileFormatJpeg::TrueColorSpace(ColorSpace space) const
{
    return TrueColorSpaceOf(eFileJpeg, space);
}

int FileFormatJpeg::TrueChannelType(int type) const
{
    return TrueChannelTypeOf(eFileJpeg, type);
}

ChannelSet FileFormatJpeg::TrueChannelSet(const ChannelSet& set) const
{
    return TrueChannelSetOf(eFileJpeg, set);
}

// Tries to read the header and leaves the reason for a refusal in lastError. A null device or one
// that cannot be opened returns false without touching lastError. A device opened here is not
// closed again: the loading functions call this first and then build their own reader on the same
// device.
bool FileFormatJpeg::CanLoadFile(QIODevice* dev) const
{
    if (!dev)
        return false;
    if (!(dev->isOpen() && dev->isReadable()) && !dev->open(QIODevice::ReadOnly))
        return false;
    try {
        JpegFileStruct reader(dev, true);
        if (reader.ReadHeader(false, false) == 1)
            return true;
        lastError = FormatText("Bad File Format");
    } catch (const FileFormatError& e) {
        // Only another format's data may let the registry try the next format.
        lastError = containsNotJpeg(e.message) ? FormatText("Bad File Format") : e.message;
    } catch (...) {
        lastError = FormatText("Unknown exception");
    }
    return false;
}

bool FileFormatJpeg::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                               QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatJpeg", "LoadPlane", [&] {
        // The reader CanLoadFile used is gone together with its header, so the header is read
        // again here, this time for the whole load.
        JpegFileStruct reader(dev, true);
        if (reader.ReadHeader(true, true) != 1)
            return false;
        PContainerNode root;
        // Reads the JFIF density, the step LoadMetaInfo leaves out. It comes before ReadMetaData,
        // which brings the EXIF resolution; swapping the two could change which one ends up in
        // "/STD".
        reader.GetResolution();
        // The result is ignored on purpose of loading: a file without metadata is still a valid
        // image, whereas LoadMetaInfo fails on it.
        reader.ReadMetaData(root);
        // Denominator 1 decodes at full size. The EXIF orientation is passed along, so the
        // metadata has to be read before the pixels, here and in LoadThumbnail.
        reader.ReadScaledImage(plane, 1, true, reader.orientation, progress);
        profile = profileOf(reader, root);
        if (metaData) {
            // Runs after the pixels were read, since only then can the reader tell whether the
            // data ended early.
            addStandardValues(root, reader);
            // The image is kept; the flag lets the caller say that the file is incomplete.
            if (reader.DataEndedEarly())
                childOf(childOf(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("FileHints"))
                    .AddNode(PDataNode(QByteArrayLiteral("Incomplete"), true));
            NodeContainerToMetaData(metaData, root);
        }
        if (thumbnail) {
            PixelPlane small;
            // The embedded EXIF thumbnail is preferred; only without a usable one is the image
            // decoded a second time at reduced size.
            if (reader.LoadThumbnail(root, small, 256, nullptr)) {
                ThumbnailToQImage(*thumbnail, small, 256);
            } else {
                // A second header read restarts the datastream; comments and ICC chunks were
                // taken above.
                reader.ReadHeader(true, false);
                reader.ReadScaledImage(small, JpegPreviewDenominator(plane.width(), plane.height()), false,
                                       reader.orientation, nullptr);
                // The reduced decode gets the image's profile before it is converted, as in
                // LoadThumbnail; for the embedded thumbnail no profile is set here.
                small.setProfile(profile);
                ThumbnailToQImage(*thumbnail, small, 256);
            }
            // Given the full plane, not the preview, and reached only when a thumbnail was asked
            // for.
            CheckMonotone(plane);
        }
        return true;
    });
}

// Answers from the header without decoding pixels. CanLoadFile goes first to open the device and
// to set the error text for foreign data.
bool FileFormatJpeg::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    try {
        JpegFileStruct reader(dev, true);
        if (reader.ReadHeader(false, true) != 1) {
            lastError = FormatText("Bad File Format");
            return false;
        }
        return reader.GetImageInfo(info);
    } catch (const FileFormatError& e) {
        lastError = e.message;
    } catch (...) {
        lastError = FormatText("Unknown exception");
    }
    return false;
}

bool FileFormatJpeg::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (!CanLoadFile(dev) || !metaData)
        return false;
    try {
        JpegFileStruct reader(dev, true);
        if (reader.ReadHeader(true, true) != 1)
            return false;
        PContainerNode root;
        if (!reader.ReadMetaData(root))
            return false;
        // The EXIF resolution or 72 per inch: the JFIF density is not read here.
        addStandardValues(root, reader);
        // The caller's metadata is touched only here, after everything was read, so an earlier
        // failure leaves it as it was.
        NodeContainerToMetaData(metaData, root);
        return true;
    } catch (const FileFormatError& e) {
        lastError = e.message;
    } catch (...) {
        lastError = FormatText("Unknown exception");
    }
    return false;
}

std::list<Tavno::Detail::SizeT<int>> FileFormatJpeg::GetThumbnailSizes(QIODevice* dev) const
{
    if (!CanLoadFile(dev))
        return {};
    try {
        JpegFileStruct reader(dev, true);
        if (reader.ReadHeader(true, true) != 1) {
            lastError = FormatText("Bad File Format");
            return {};
        }
        PContainerNode root;
        // Without metadata there can be no embedded thumbnail, so the full image is the only size
        // offered. An empty list means that the file could not be read.
        if (!reader.ReadMetaData(root))
            return {Tavno::Detail::SizeT<int>(int(reader.Width()), int(reader.Height()))};
        return reader.GetSizesOfImages(root);
    } catch (const FileFormatError& e) {
        lastError = containsNotJpeg(e.message) ? FormatText("Bad File Format") : e.message;
    } catch (...) {
        lastError = FormatText("Unknown exception");
    }
    return {};
}

bool FileFormatJpeg::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    try {
        JpegFileStruct reader(dev, true);
        if (reader.ReadHeader(true, true) != 1)
            return false;
        PContainerNode root;
        const bool found = reader.ReadMetaData(root);
        PixelPlane plane;
        // Tried only when metadata was found, since the embedded thumbnail is looked up in root.
        if (found && reader.LoadThumbnail(root, plane, size, progress))
            return ThumbnailToQImage(image, plane, ThumbnailMaxSize(size));
        // Unlike in LoadPlane, no second header read is needed, because no image data has been
        // decoded from this reader yet. The denominator follows from the image's sides and the
        // wanted size, so a small preview need not cost a full decode.
        reader.ReadScaledImage(plane, JpegThumbnailDenominator(int(reader.Width()), int(reader.Height()), size),
                               false, reader.orientation, progress);
        plane.setProfile(profileOf(reader, root));
        return ThumbnailToQImage(image, plane, ThumbnailMaxSize(size));
    } catch (const FileFormatError& e) {
        lastError = e.message;
    } catch (...) {
        lastError = FormatText("Unknown exception");
    }
    return false;
}

// Differs from CreateSaveOptions only in the last argument, false here and true there.
FileSaveOptionsBase::ptr_t FileFormatJpeg::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                   const Tavno::Detail::SizeT<int>& size,
                                                                   BaseCapsFlags features,
                                                                   LostFeaturesFlags lost) const
{
    return CreateSaveOptionsOf(eFileJpeg, this, space, type, size, features, lost, false);
}

FileSaveOptionsBase::ptr_t FileFormatJpeg::CreateSaveOptions(ColorSpace space, int type,
                                                             const Tavno::Detail::SizeT<int>& size,
                                                             BaseCapsFlags features, LostFeaturesFlags lost) const
{
    return CreateSaveOptionsOf(eFileJpeg, this, space, type, size, features, lost, true);
}

} // namespace Tavno::Document::FileFormat
