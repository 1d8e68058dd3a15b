// The BMP format's constants and load-side entry points.
#include "formats/bmp/FileFormatBMP.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "formats/bmp/BmpFileStruct.h"
#include "formats/CheckMonotone.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/registry/FormatCatalogue.h"

#include <QIODevice>
#include <QImage>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

ProfileRef defaultProfile(ColorSpace space)
{
    // Without a profile manager the result is an empty reference, which callers pass on as the
    // profile.
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    return profiles ? profiles->GetDefault(space) : ProfileRef();
}

// The headers as every read-side entry point takes them.
void readHeaders(BmpFileStruct& bmp)
{
    // The order matters, and a malformed header throws, so callers run this inside Guarded or
    // Quiet.
    bmp.GetFileHeader();
    bmp.GetInfoHeader();
}

void fillMetaData(const BmpFileStruct& bmp, MetaDataRef& meta)
{
    meta.ExclusiveData();
    auto& standard = meta->rwGetSection("/STD");
    // The header counts pixels per metre and the metadata gets them per centimetre, unit 3: 3780
    // becomes 37.8. Save multiplies by 100 to return to metres.
    double x = bmp.xPelsPerMeter / 100.0;
    double y = bmp.yPelsPerMeter / 100.0;
    int unit = 3;
    // One missing value discards both, so 3780 by 0 becomes 72 by 72 per inch, unit 2. The pair
    // shares one unit and can't be mixed.
    if (!(x > 0.0 && y > 0.0)) {
        x = y = 72.0;
        unit = 2;
    }
    standard->SetValue("XResolution", x);
    standard->SetValue("YResolution", y);
    standard->SetValue("ResolutionUnit", unit);
    standard->SetValue("Width", unsigned(bmp.width));
    // The height field is negative for images stored top row first, so the absolute value from
    // Rows() is used.
    standard->SetValue("Height", unsigned(bmp.Rows()));
    meta->rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("BMP"));
}

} // namespace

FileFormatBMP::FileFormatBMP() = default;
FileFormatBMP::~FileFormatBMP() = default;

int FileFormatBMP::Priority() const
{
    return 0;
}

const char* FileFormatBMP::Extension() const
{
    return "bmp";
}

const char* FileFormatBMP::SupportedExtensions() const
{
    return "Windows Bitmap (*.bmp)";
}

BaseCapsFlags FileFormatBMP::BaseCaps() const
{
    return BaseCapsFlags(eCapSave | eCapAlpha);
}

unsigned int FileFormatBMP::MaxImageDimension() const
{
    // The largest value that the header's signed 32-bit width and height can hold.
    return 0x7FFFFFFFu;
}

eFileType FileFormatBMP::FileFormatType() const
{
    return eFileBMP;
}

ColorSpace FileFormatBMP::TrueColorSpace(ColorSpace space) const
{
    return TrueColorSpaceOf(eFileBMP, space);
}

int FileFormatBMP::TrueChannelType(int type) const
{
    return TrueChannelTypeOf(eFileBMP, type);
}

ChannelSet FileFormatBMP::TrueChannelSet(const ChannelSet& set) const
{
    return TrueChannelSetOf(eFileBMP, set);
}

// Each load entry point calls this first, and it does more than test: it rewinds the device, so
// that headers are read from the start even after an earlier call has moved the position.
bool FileFormatBMP::CanLoadFile(QIODevice* dev) const
{
    if (!OpenForReading(dev))
        return false;
    if (!dev->isSequential())
        dev->seek(0);
    // Peeking leaves the two bytes in place for GetFileHeader to read again. A device with fewer
    // than two bytes fails the comparison as well.
    if (dev->peek(2) != QByteArrayLiteral("BM")) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    return true;
}

// The headers come first because metadata, profile and pixels all depend on them. Metadata is
// optional here, and a null reference just skips it. The profile is handed back through its
// parameter and is not set on the full plane.
bool FileFormatBMP::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                              QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatBMP", "LoadPlane", [&] {
        BmpFileStruct bmp(dev);
        readHeaders(bmp);
        if (metaData)
            fillMetaData(bmp, metaData);
        // False means that the file gives no usable profile, not that loading failed, so the
        // default for the image's colour space takes its place.
        if (!bmp.LoadICCProfile(profile))
            profile = defaultProfile(bmp.colorSpace);
        else
            ReplaceForeignProfile(profile, bmp.colorSpace);
        if (thumbnail) {
            PixelPlane reduced;
            // One pass fills both planes, so the file isn't decoded twice for a thumbnail. The
            // reduced plane needs its profile set before it is converted to a QImage.
            bmp.ReadImage(plane, reduced, TwoMaxThumbnailSize, progress);
            reduced.setProfile(profile);
            ThumbnailToQImage(*thumbnail, reduced, 256);
        } else {
            bmp.ReadScaledImage(plane, 1, progress);
        }
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatBMP::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    // Unlike LoadPlane, a null reference is a failure here, since metadata is all this call
    // delivers.
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet([&] {
        BmpFileStruct bmp(dev);
        readHeaders(bmp);
        fillMetaData(bmp, metaData);
        return true;
    });
}

// Reads headers only and describes the stored samples, not the decoded ones: a 4-bit indexed image
// reports one sample of 4 bits although it loads as 8-bit channels.
bool FileFormatBMP::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        BmpFileStruct bmp(dev);
        readHeaders(bmp);
        info.width = std::uint32_t(bmp.width);
        info.height = bmp.Rows();
        info.colorSpace = std::uint32_t(bmp.colorSpace);
        switch (bmp.bitCount) {
        case 1:
        case 4:
        case 8:
            info.bitsPerSample = bmp.bitCount;
            info.samplesPerPixel = 1;
            break;
        case 16:
            // Reported as it always was: 4 bits in 4 channels.
            info.bitsPerSample = 4;
            info.samplesPerPixel = 4;
            break;
        case 24:
            info.bitsPerSample = 8;
            info.samplesPerPixel = 3;
            break;
        case 32:
            info.bitsPerSample = 8;
            info.samplesPerPixel = 4;
            break;
        // With another bit count the two sample fields keep the caller's values, while width,
        // height and colour space are already set.
        default:
            break;
        }
        return true;
    });
}

std::list<Tavno::Detail::SizeT<int>> FileFormatBMP::GetThumbnailSizes(QIODevice* dev) const
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    if (!CanLoadFile(dev))
        return sizes;
    Quiet([&] {
        BmpFileStruct bmp(dev);
        readHeaders(bmp);
        // The list gets a single entry, the full image size. It is added after the headers are
        // read, so a bad header leaves the list empty.
        sizes.emplace_back(int(bmp.width), int(bmp.Rows()));
        return true;
    });
    return sizes;
}

bool FileFormatBMP::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        BmpFileStruct bmp(dev);
        readHeaders(bmp);
        // Decoding at a reduced size saves memory: 4000 by 3000 pixels for size 256 gives factor 8
        // and a plane of 500 by 375. ThumbnailToQImage then makes the image from that.
        const unsigned f = BmpFileStruct::ReductionFactor(std::uint32_t(bmp.width), bmp.Rows(), size);
        PixelPlane plane;
        bmp.ReadScaledImage(plane, f, progress);
        ProfileRef profile;
        // The colour space comes from the decoded plane, so the profile is chosen after the pixels
        // are read. That order works because the profile and image reads each seek to their own
        // data.
        const ColorSpace space = plane.channelSet(CF_Color).colorSpace();
        if (!bmp.LoadICCProfile(profile))
            profile = defaultProfile(space);
        else
            VerificationProfile(profile, space);
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, ThumbnailMaxSize(size));
    });
}

FileSaveOptionsBase::ptr_t FileFormatBMP::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                  const Tavno::Detail::SizeT<int>&,
                                                                  BaseCapsFlags features, LostFeaturesFlags lost) const
{
    // The two factories differ only in the last argument, false here and true in
    // CreateSaveOptions. The image size plays no part in either.
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsBMP(this, space, type, features, lost, false));
}

FileSaveOptionsBase::ptr_t FileFormatBMP::CreateSaveOptions(ColorSpace space, int type,
                                                            const Tavno::Detail::SizeT<int>&, BaseCapsFlags features,
                                                            LostFeaturesFlags lost) const
{
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsBMP(this, space, type, features, lost, true));
}

} // namespace Tavno::Document::FileFormat
