// The set-up of a JPEG save: the writer, the segments of the file and the reading of rows.
#include "formats/jpeg/JpegSaveJob.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/MetaDataNodes.h"
#include "formats/ExifColorSpace.h"
#include "formats/TavnoSoftware.h"

#include <QBuffer>
#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <jpeglib.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;

namespace {

// From this many threads the bands compressed side by side outrun the rows compressed in
// order, though the frame's coding at the end stays on one.
constexpr int kBandThreads = 4;

// A resolution as a JFIF density: whole numbers of 0 to 65535 (NaN gives 0).
UINT16 densityOf(double resolution)
{
    if (!(resolution > 0))
        return 0;
    return UINT16(std::min(std::floor(resolution), 65535.0));
}

// The first directory with the EXIF sub-directory when the options keep EXIF.
PContainerNode firstDirectory(const FileSaveOptionsJpeg& o, const DocumentValues& v, ColorSpace space)
{
    PContainerNode ifd0(QByteArrayLiteral("IFD0"));
    MetaDataSectionToNodeContainer(ifd0, o.metaData->GetSection("/TMP/IFD0"));
    ifd0->containers.clear();
    // The pixels are stored upright.
    // The directory writer puts the entries in tag order.
    ifd0.AddNode(PDataNode(QByteArrayLiteral("Orientation"), 1u));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("XResolution"), v.xResolution));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("YResolution"), v.yResolution));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), v.unit));
    // As libjpeg subsamples, with the chroma centred (JFIF); EXIF requires it of a JPEG.
    ifd0.AddNode(PDataNode(QByteArrayLiteral("YCbCrPositioning"), 1u));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("Software"), QByteArray(TavnoSoftware)));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("DateTime"), QDateTime::currentDateTime()));
    if (!v.author.isEmpty())
        ifd0.AddNode(PDataNode(QByteArrayLiteral("Artist"), v.author));
    if (!v.copyright.isEmpty())
        ifd0.AddNode(PDataNode(QByteArrayLiteral("Copyright"), v.copyright));
    if (o.Keeps(eCapExif)) {
        PContainerNode exif(QByteArrayLiteral("EXIF"));
        MetaDataSectionToNodeContainer(exif, o.metaData->GetSection("/EXIF"));
        // The fraction of the modification time replaced above.
        exif.RemoveDataNode(QByteArrayLiteral("SubSecTime"));
        // The version written, and the tags it requires of every file.
        exif.AddNode(PDataNode(QByteArrayLiteral("ExifVersion"), QByteArray("0220")));
        exif.AddNode(PDataNode(QByteArrayLiteral("FlashpixVersion"), QByteArray("0100")));
        exif.AddNode(PDataNode(QByteArrayLiteral("PixelXDimension"), unsigned(o.plane.width())));
        exif.AddNode(PDataNode(QByteArrayLiteral("PixelYDimension"), unsigned(o.plane.height())));
        exif.AddNode(PDataNode(QByteArrayLiteral("ColorSpace"), ExifColorSpace(o.plane, space)));
        // The stored components (Y, Cb, Cr), which EXIF requires of a JPEG; it has no code for
        // CMYK, whose file gets none rather than the source's.
        if (space == CS_CMYK)
            exif.RemoveDataNode(QByteArrayLiteral("ComponentsConfiguration"));
        else
            exif.AddNode(PDataNode(QByteArrayLiteral("ComponentsConfiguration"),
                                   space == CS_Gray ? QByteArray("\x01\0\0\0", 4) : QByteArray("\x01\x02\x03\0", 4)));
        if (v.created.isValid())
            exif.AddNode(PDataNode(QByteArrayLiteral("DateTimeOriginal"), v.created));
        ifd0.AddNode(exif);
    }
    return ifd0;
}

PContainerNode thumbnailDirectory(const PixelPlane& plane)
{
    PContainerNode ifd1(QByteArrayLiteral("IFD1"));
    // In ascending tag order.
    ifd1.AddNode(PDataNode(QByteArrayLiteral("Compression"), 6u));
    ifd1.AddNode(PDataNode(QByteArrayLiteral("Orientation"), 1u));
    ifd1.AddNode(PDataNode(QByteArrayLiteral("XResolution"), 72.0));
    ifd1.AddNode(PDataNode(QByteArrayLiteral("YResolution"), 72.0));
    ifd1.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), 2u));
    ifd1.AddNode(PDataNode(QByteArrayLiteral("JPEGInterchangeFormatArray"), JpegFileStruct::MakeThumbnail(plane)));
    return ifd1;
}

// The plane's own profile when the options keep it, else the default of its colour space.
ProfileRef profileToEmbed(const FileSaveOptionsJpeg& o)
{
    const ProfileRef own = Tavno::CMM::cProfile::fromBase(o.plane.profile());
    if (own && o.Keeps(eCapProfile))
        return own;
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    return profiles ? profiles->GetDefault(o.plane.channelSet(CF_Color | CF_AlphaMask).colorSpace()) : ProfileRef();
}

} // namespace

JpegSaveJob::JpegSaveJob(const FileSaveOptionsJpeg& options, int components, ColorSpace space)
    : options_(options),
      components_(components),
      space_(space),
      width_(unsigned(std::max(options.plane.width(), 0))),
      height_(unsigned(std::max(options.plane.height(), 0))),
      rowSize_(std::size_t(width_) * unsigned(components)),
      format_(ChannelSet::standardChannels(space, false), CT_UInt8),
      values_(DocumentValues::Of(options.metaData)),
      writer_(options.device)
{
    writer_.SetImage(width_, height_, components_, int(options_.jpegColorSpace));
    writer_.SetDefaults();
    jpeg_compress_struct* c = writer_.CompressInfo();
    c->optimize_coding = TRUE;
    writer_.SetQuality(int(options_.quality));
    c->write_Adobe_marker = TRUE;

    c->density_unit = values_.unit == 2 ? 1 : 2;
    c->X_density = densityOf(values_.xResolution);
    c->Y_density = densityOf(values_.yResolution);
}

bool JpegSaveJob::InBands(unsigned int height)
{
    return Tavno::Tasks::threadCount() >= kBandThreads && height > kBand;
}

void JpegSaveJob::WriteMarkers()
{
    if (options_.metaData) {
        const PContainerNode ifd0 = firstDirectory(options_, values_, space_);
        // A block too large for one segment goes without its thumbnail, and without both is
        // left out: the image is still written.
        if (!writer_.WriteExif(ifd0, thumbnailDirectory(options_.plane)) && !writer_.WriteExif(ifd0, PContainerNode()))
            qWarning("FileFormatJpeg::Save() : EXIF data larger than one segment, not written\n");
        writer_.WriteIPTC(options_.metaData);
    }
    if (const ProfileRef profile = profileToEmbed(options_)) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (profile->Save(buffer))
            writer_.WriteProfile(reinterpret_cast<const unsigned char*>(bytes.constData()), unsigned(bytes.size()));
    }
}

void JpegSaveJob::ReadRows(unsigned char* band, unsigned int top, unsigned int count, unsigned int x0,
                           unsigned int x1) const
{
    unsigned char* origin = band + std::size_t(x0) * unsigned(components_);
    getData(options_.plane, RectT<int>(int(x0), int(top), int(x1), int(top + count)), origin, unsigned(rowSize_),
            format_);
    if (space_ == CS_CMYK)
        for (unsigned y = 0; y < count; ++y) {
            unsigned char* p = origin + y * rowSize_;
            for (std::size_t i = 0, n = std::size_t(x1 - x0) * 4; i < n; ++i)
                p[i] = static_cast<unsigned char>(255 - p[i]);
        }
}

void JpegSaveJob::SetUpBandWriter(JpegFileStruct& band, unsigned int rows) const
{
    band.SetImage(width_, rows, components_, int(options_.jpegColorSpace));
    band.SetDefaults();
    band.SetQuality(int(options_.quality));
}

} // namespace Tavno::Document::FileFormat
