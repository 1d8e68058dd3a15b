// The TIFF format's constants and load-side entry points.
#include "formats/tiff/FileFormatTiff.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "formats/CheckMonotone.h"
#include "formats/FileFormatError.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QFile>
#include <QIODevice>
#include <QImage>

#include <tiffio.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

const FormatDescriptor& descriptor()
{
    return DescriptorOf(eFileTiff);
}

// The reference is empty when there is no profile manager or the colour space is CS_None, so
// profileOf, and through it LoadPlane, can end up with no profile.
ProfileRef defaultProfile(ColorSpace space)
{
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    return profiles && space != CS_None ? profiles->GetDefault(space) : ProfileRef();
}

// The embedded profile checked against the colour space, or the colour space's default.
ProfileRef profileOf(TiffFileStruct& reader)
{
    const ColorSpace space = reader.GetColorSpace();
    ProfileRef profile;
    if (reader.LoadICCProfile(profile)) {
        FileFormatBase::VerificationProfile(profile, space);
        return profile;
    }
    return defaultProfile(space);
}

} // namespace

FileFormatTiff::FileFormatTiff() = default;
FileFormatTiff::~FileFormatTiff() = default;

int FileFormatTiff::Priority() const
{
    return 0;
}

const char* FileFormatTiff::Extension() const
{
    return descriptor().extension;
}

const char* FileFormatTiff::SupportedExtensions() const
{
    return descriptor().filter;
}

BaseCapsFlags FileFormatTiff::BaseCaps() const
{
    return BaseCapsFlags(QFlag(int(descriptor().caps)));
}

eFileType FileFormatTiff::FileFormatType() const
{
    return eFileTiff;
}

ColorSpace FileFormatTiff::TrueColorSpace(ColorSpace space) const
{
    return TrueColorSpaceOf(eFileTiff, space);
}

int FileFormatTiff::TrueChannelType(int type) const
{
    return TrueChannelTypeOf(eFileTiff, type);
}

ChannelSet FileFormatTiff::TrueChannelSet(const ChannelSet& set) const
{
    return TrueChannelSetOf(eFileTiff, set);
}

// The tests run from the device through the name to the content, and the first failure ends them.
// Every loader but LoadMask calls this before it makes a reader.
bool FileFormatTiff::CanLoadFile(QIODevice* dev) const
{
    if (!OpenForReading(dev))
        return false;
    // libtiff jumps between directories and sample data at stored offsets, and the header test
    // seeks to byte 0; a sequential device can do neither.
    if (dev->isSequential()) {
        lastError = FormatText("File is sequential!");
        return false;
    }
    // Only a QFile has a name to test here. Another device, such as a QBuffer, is judged by its
    // header alone.
    if (const auto* file = qobject_cast<const QFile*>(dev)) {
        if (!HasTiffName(file->fileName())) {
            lastError = FormatText("Bad File Format");
            return false;
        }
    }
    if (HasTiffHeader(dev))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

bool FileFormatTiff::HasTiffName(const QString& fileName)
{
    // "phototif" passes too: the test is on how the name ends, not on its suffix.
    return fileName.endsWith(QLatin1String("tif"), Qt::CaseInsensitive) ||
        fileName.endsWith(QLatin1String("tiff"), Qt::CaseInsensitive);
}

bool FileFormatTiff::HasTiffHeader(QIODevice* dev)
{
    dev->seek(0);
    // Classic TIFF only: BigTIFF's 43 is refused here.
    const QByteArray head = dev->peek(4);
    // "II" with 42 low byte first, or "MM" with 42 high byte first. The lengths are given because
    // the zero byte would end a plain C string early. A device of fewer than four bytes gives a
    // shorter peek, which equals neither.
    return head == QByteArray("II\x2A\x00", 4) || head == QByteArray("MM\x00\x2A", 4);
}

bool FileFormatTiff::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                               QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatTiff", "LoadPlane", [&] {
        TiffFileStruct reader(dev);
        PContainerNode root;
        // A false result is ignored here, so an image whose metadata cannot be read may still load
        // its pixels; LoadMetaInfo, which has nothing else to give, stops on it.
        reader.ReadMetaData(root);
        reader.GetResolution();
        // Settled before the pixels are read because the preview needs it below. It goes into the
        // caller's reference at once, so a read that fails later has already replaced what was
        // there.
        profile = profileOf(reader);
        if (thumbnail) {
            PixelPlane reduced;
            // One call fills both the full plane and the reduced one. The reduced plane is new, so
            // it is given the profile before it is turned into the preview.
            reader.ReadImage(plane, reduced, TwoMaxThumbnailSize, progress);
            reduced.setProfile(profile);
            ThumbnailToQImage(*thumbnail, reduced, 256);
        } else {
            reader.ReadScaledImage(plane, 1, 1, progress);
        }
        if (metaData) {
            reader.AddStdContainer(root);
            NodeContainerToMetaData(metaData, root);
        }
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatTiff::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet([&] {
        TiffFileStruct reader(dev);
        PContainerNode root;
        if (!reader.ReadMetaData(root))
            return false;
        // The file's resolution, as a full load reports it.
        reader.GetResolution();
        reader.AddStdContainer(root);
        NodeContainerToMetaData(metaData, root);
        return true;
    });
}

bool FileFormatTiff::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        TiffFileStruct reader(dev);
        const unsigned width = reader.Width();
        const unsigned height = reader.Height();
        // TIFFGetFieldDefaulted is variadic and writes through the pointers it gets, so both
        // variables must have the 16-bit type of these tags. A file lacking both tags is reported
        // with TIFF's defaults, 1 bit and 1 sample; an ordinary RGB file gives 8 and 3.
        std::uint16_t bits = 1, samples = 1;
        TIFFGetFieldDefaulted(reader.Handle(), TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(reader.Handle(), TIFFTAG_SAMPLESPERPIXEL, &samples);
        info.width = width;
        info.height = height;
        info.bitsPerSample = bits;
        info.samplesPerPixel = samples;
        info.colorSpace = std::uint32_t(reader.GetColorSpace());
        return true;
    });
}

std::list<Tavno::Detail::SizeT<int>> FileFormatTiff::GetThumbnailSizes(QIODevice* dev) const
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    if (!CanLoadFile(dev))
        return sizes;
    // The result of Quiet is dropped: sizes is assigned only once the listing has succeeded, so a
    // failure leaves the list empty.
    Quiet([&] {
        TiffFileStruct reader(dev);
        PContainerNode root;
        if (reader.ReadMetaData(root))
            sizes = reader.GetSizesOfImages(root, 3);
        return true;
    });
    return sizes;
}

bool FileFormatTiff::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        TiffFileStruct reader(dev);
        PContainerNode root;
        if (!reader.ReadMetaData(root))
            return false;
        PixelPlane plane;
        // Keep the 3 equal to the one in GetThumbnailSizes, so that a size listed there is looked
        // for among the same images here.
        if (!reader.LoadThumbnail(root, plane, 3, size, progress))
            return false;
        return ThumbnailToQImage(image, plane, ThumbnailMaxSize(size));
    });
}

bool FileFormatTiff::LoadMask(QIODevice* dev, DataChannel::shared_ptr_t& mask) const
{
    if (!dev || !mask)
        return false;
    try {
        TiffFileStruct reader(dev);
        PContainerNode root;
        reader.ReadMetaData(root);
        for (const QByteArray& path : reader.GetListOfImages(root, 4)) {
            const PContainerNode d = root.FindContainer(path);
            const PDataNode photometric = d.GetDataNode(QByteArrayLiteral("PhotometricInterpretation"));
            const PDataNode width = d.GetDataNode(QByteArrayLiteral("ImageWidth"));
            const PDataNode height = d.GetDataNode(QByteArrayLiteral("ImageLength"));
            // Both stay 0 when either tag is missing, so such a directory cannot match a mask that
            // has a size.
            unsigned w = 0, h = 0;
            if (!width.IsEmpty() && !height.IsEmpty()) {
                w = width.GetUIntValue(0);
                h = height.GetUIntValue(0);
            }
            // 4 is TIFF's code for a transparency mask; a missing tag counts as 0 and the
            // directory is passed over. Kind and size are tested on the tags first, which saves
            // decoding directories that cannot serve.
            const unsigned kind = photometric.IsEmpty() ? 0u : photometric.GetUIntValue(0);
            if (kind != 4 || w != unsigned(mask->width()) || h != unsigned(mask->height()))
                continue;
            // Moves the reader to this directory, since ReadScaledImage is not told which one to
            // decode. A missing or unreadable attribute converts to 0.
            if (!reader.SetSubDirectory(d.GetAttribute(QByteArrayLiteral("IFD")).toULongLong()))
                continue;
            // Decoded into a plane of its own, so that the caller's mask stays untouched until
            // size and channel have been checked.
            PixelPlane read;
            reader.ReadScaledImage(read, 1, 1, nullptr);
            // An Orientation of the mask directory's own turns it into the other shape, which
            // no longer covers the image.
            if (read.width() != mask->width() || read.height() != mask->height())
                continue;
            // A fitting directory without a Gray channel ends the search; the ones after it are
            // not tried.
            DataChannel* gray = read.channelReadWrite(Gray);
            if (!gray)
                return false;
            mask.exclusiveData()->swap(*gray);
            return true;
        }
    } catch (const FileFormatError&) {
        // A mask that cannot be read leaves the image without one.
    }
    return false;
}

FileSaveOptionsBase::ptr_t FileFormatTiff::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                   const Tavno::Detail::SizeT<int>& size,
                                                                   BaseCapsFlags features,
                                                                   LostFeaturesFlags lost) const
{
    // Differs from CreateSaveOptions only in the last argument, false here and true there.
    return CreateSaveOptionsOf(eFileTiff, this, space, type, size, features, lost, false);
}

FileSaveOptionsBase::ptr_t FileFormatTiff::CreateSaveOptions(ColorSpace space, int type,
                                                             const Tavno::Detail::SizeT<int>& size,
                                                             BaseCapsFlags features, LostFeaturesFlags lost) const
{
    return CreateSaveOptionsOf(eFileTiff, this, space, type, size, features, lost, true);
}

} // namespace Tavno::Document::FileFormat
