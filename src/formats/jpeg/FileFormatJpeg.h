#pragma once

#include "formats/FileFormatBase.h"

namespace Tavno::Document::FileFormat {

// JPEG in the image registry: 8-bit Gray, RGB and CMYK/YCCK images turned upright by their EXIF
// orientation, with profile, resolution, comments, EXIF, IPTC, XMP and the EXIF thumbnail;
// saved as baseline files of 8-bit Gray, RGB or CMYK with quality, density, EXIF with a
// thumbnail, IPTC and ICC profile. Every reader and writer goes through JpegFileStruct.
//
// A file that is no JPEG datastream leaves "Bad File Format"; a damaged one leaves libjpeg's
// message, so the registry tries no other format for it.
class FileFormatJpeg : public FileFormatBase {
public:
    FileFormatJpeg();
    ~FileFormatJpeg() override;

    int Priority() const override;
    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    bool CanLoadFile(QIODevice* dev) const override;
    BaseCapsFlags BaseCaps() const override;
    unsigned int MaxImageDimension() const override;
    eFileType FileFormatType() const override;
    Tavno::DataStorage::ColorSpace TrueColorSpace(Tavno::DataStorage::ColorSpace space) const override;
    int TrueChannelType(int type) const override;
    Tavno::DataStorage::ChannelSet TrueChannelSet(const Tavno::DataStorage::ChannelSet& set) const override;

    // The image with an opaque Alpha, its profile through profile (the plane carries none),
    // "/TMP/FileHints" and "/STD" with the metadata, and a preview of at most 256 when asked.
    bool LoadPlane(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                   QImage* thumbnail, Tavno::DataStorage::ProgressData* progress) const override;
    // The metadata without the pixels; false for a file without comments, EXIF, IPTC or XMP.
    // The resolution is the EXIF one or 72 per inch (the JFIF density is not read).
    bool LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const override;
    bool GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const override;
    std::list<Tavno::Detail::SizeT<int>> GetThumbnailSizes(QIODevice* dev) const override;
    bool LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) const override;

    FileSaveOptionsBase::ptr_t CreateNativeSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                       const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                       LostFeaturesFlags lost) const override;
    FileSaveOptionsBase::ptr_t CreateSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                 const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                 LostFeaturesFlags lost) const override;
    // The EXIF block that would exceed a segment is written without its thumbnail, and left
    // out (with a warning) when even that does not fit.
    bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const override;
};

} // namespace Tavno::Document::FileFormat
