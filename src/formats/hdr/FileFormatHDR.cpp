// The Radiance format's constants and entry points.
#include "formats/hdr/FileFormatHDR.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "formats/CheckMonotone.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/hdr/HdrFileStruct.h"
#include "formats/MetaDataNodes.h"
#include "formats/TavnoSoftware.h"

#include <QIODevice>
#include <QImage>

#include <cstring>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

PContainerNode childOf(PContainerNode parent, const QByteArray& name)
{
    PContainerNode c = parent.GetSubContainer(name);
    if (c.IsEmpty()) {
        c->name = name;
        parent.AddNode(c);
    }
    return c;
}

// "/TMP/FileHints" "FileFormat" and the "/STD" resolution and picture size.
void addStandardValues(const PContainerNode& root, const HdrFileStruct& hdr)
{
    childOf(childOf(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("FileHints"))
        .AddNode(PDataNode(QByteArrayLiteral("FileFormat"), QStringLiteral("HDR")));
    PContainerNode standard = childOf(root, QByteArrayLiteral("STD"));
    standard.AddNode(PDataNode(QByteArrayLiteral("XResolution"), hdr.xResolution));
    standard.AddNode(PDataNode(QByteArrayLiteral("YResolution"), hdr.yResolution));
    standard.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), hdr.resolutionUnit));
    standard.AddNode(PDataNode(QByteArrayLiteral("Width"), hdr.width));
    standard.AddNode(PDataNode(QByteArrayLiteral("Height"), hdr.height));
}

// The header and the resolution line; a line that gives no picture size fails with "Bad File
// Format", so that the caller never sees a failure without a message.
void readHeader(HdrFileStruct& hdr, PContainerNode root)
{
    hdr.ReadFileHeader(root);
    if (!hdr.ReadResolutionString())
        ThrowFormatError("Bad File Format");
}

void writeText(HdrFileStruct& hdr, const char* text)
{
    hdr.WriteBuffer(reinterpret_cast<const unsigned char*>(text), (long long)std::strlen(text));
}

} // namespace

FileFormatHDR::FileFormatHDR() = default;
FileFormatHDR::~FileFormatHDR() = default;

int FileFormatHDR::Priority() const
{
    return 0;
}

const char* FileFormatHDR::Extension() const
{
    return "hdr";
}

const char* FileFormatHDR::SupportedExtensions() const
{
    return "High Dynamic Range Image File (*.hdr)";
}

BaseCapsFlags FileFormatHDR::BaseCaps() const
{
    return BaseCapsFlags(eCapSave);
}

unsigned int FileFormatHDR::MaxImageDimension() const
{
    return 32767u;
}

eFileType FileFormatHDR::FileFormatType() const
{
    return eFileHDR;
}

ColorSpace FileFormatHDR::TrueColorSpace(ColorSpace space) const
{
    return TrueColorSpaceOf(eFileHDR, space);
}

int FileFormatHDR::TrueChannelType(int type) const
{
    return TrueChannelTypeOf(eFileHDR, type);
}

ChannelSet FileFormatHDR::TrueChannelSet(const ChannelSet& set) const
{
    return TrueChannelSetOf(eFileHDR, set);
}

bool FileFormatHDR::CanLoadFile(QIODevice* dev) const
{
    if (!OpenForReading(dev))
        return false;
    if (dev->isSequential()) {
        lastError = FormatText("File is sequential!");
        return false;
    }
    dev->seek(0);
    if (dev->peek(11) != QByteArrayLiteral("#?RADIANCE\n")) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    return true;
}

bool FileFormatHDR::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                              QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatHDR", "LoadPlane", [&] {
        HdrFileStruct hdr(dev);
        PContainerNode root;
        hdr.ReadFileHeader(root);
        hdr.SetProfile(profile);
        if (!hdr.ReadResolutionString())
            ThrowFormatError("Bad File Format");
        hdr.SetCodec();
        if (thumbnail) {
            PixelPlane reduced;
            hdr.ReadImage(plane, reduced, TwoMaxThumbnailSize, progress);
            reduced.setProfile(profile);
            ThumbnailToQImage(*thumbnail, reduced, 256);
        } else {
            hdr.ReadScaledImage(plane, 1, progress);
        }
        if (metaData) {
            addStandardValues(root, hdr);
            NodeContainerToMetaData(metaData, root);
        }
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatHDR::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet([&] {
        HdrFileStruct hdr(dev);
        PContainerNode root;
        readHeader(hdr, root);
        addStandardValues(root, hdr);
        NodeContainerToMetaData(metaData, root);
        return true;
    });
}

bool FileFormatHDR::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        HdrFileStruct hdr(dev);
        readHeader(hdr, PContainerNode());
        info.width = hdr.width;
        info.height = hdr.height;
        info.bitsPerSample = 8;
        info.samplesPerPixel = 4;
        info.colorSpace = std::uint32_t(CS_RGB);
        return true;
    });
}

std::list<Tavno::Detail::SizeT<int>> FileFormatHDR::GetThumbnailSizes(QIODevice* dev) const
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    if (!CanLoadFile(dev))
        return sizes;
    Quiet([&] {
        HdrFileStruct hdr(dev);
        readHeader(hdr, PContainerNode());
        sizes.emplace_back(int(hdr.width), int(hdr.height));
        return true;
    });
    return sizes;
}

bool FileFormatHDR::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        HdrFileStruct hdr(dev);
        readHeader(hdr, PContainerNode());
        hdr.SetCodec();
        unsigned f = 8;
        while (f > 1 && hdr.width / f < size && hdr.height / f < size)
            f /= 2;
        PixelPlane plane;
        hdr.ReadScaledImage(plane, f, progress);
        ProfileRef profile;
        hdr.SetProfile(profile);
        plane.setProfile(profile);
        return ThumbnailToQImage(image, plane, ThumbnailMaxSize(size));
    });
}

FileSaveOptionsBase::ptr_t FileFormatHDR::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                  const Tavno::Detail::SizeT<int>&,
                                                                  BaseCapsFlags features, LostFeaturesFlags lost) const
{
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsHDR(this, space, type, features, lost, false));
}

FileSaveOptionsBase::ptr_t FileFormatHDR::CreateSaveOptions(ColorSpace space, int type,
                                                            const Tavno::Detail::SizeT<int>&, BaseCapsFlags features,
                                                            LostFeaturesFlags lost) const
{
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsHDR(this, space, type, features, lost, true));
}

bool FileFormatHDR::Save(const FileSaveOptionsBase::ptr_t& options, ProgressData* progress) const
{
    return Guarded("FileFormatHDR", "Save", [&] {
        if (!options)
            return false;
        const PixelPlane& plane = options->plane;
        HdrFileStruct hdr(options->device);
        writeText(hdr, "#?RADIANCE\n");
        writeText(hdr, "SOFTWARE=");
        writeText(hdr, TavnoSoftware);
        hdr.PutChar(0x0A);
        writeText(hdr, "FORMAT=32-bit_rle_rgbe\n");
        hdr.PutChar(0x0A);
        writeText(hdr, "-Y ");
        writeText(hdr, QByteArray::number(plane.height()).constData());
        writeText(hdr, " +X ");
        writeText(hdr, QByteArray::number(plane.width()).constData());
        hdr.PutChar(0x0A);
        hdr.WriteImage(plane, progress);
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
