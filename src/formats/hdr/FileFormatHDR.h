#pragma once

#include "formats/FileFormatBase.h"

namespace Tavno::Document::FileFormat {

// Radiance HDR pictures, offered only by a registry built with the HDR group: read as 32-bit
// float RGB mapped into 0..1 by the automatic exposure, upright, with an opaque Alpha, the
// header lines as metadata ("IFD0") and an RGB profile from a "PRIMARIES" line; saved as
// run-length scan lines of RGBE pixels without alpha, profile or metadata. Every reader and
// writer goes through HdrFileStruct.
class FileFormatHDR : public FileFormatBase {
public:
    FileFormatHDR();
    ~FileFormatHDR() override;

    int Priority() const override;
    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    // "File is sequential!" for a device that cannot seek.
    bool CanLoadFile(QIODevice* dev) const override;
    BaseCapsFlags BaseCaps() const override;
    unsigned int MaxImageDimension() const override;
    eFileType FileFormatType() const override;
    Tavno::DataStorage::ColorSpace TrueColorSpace(Tavno::DataStorage::ColorSpace space) const override;
    int TrueChannelType(int type) const override;
    Tavno::DataStorage::ChannelSet TrueChannelSet(const Tavno::DataStorage::ChannelSet& set) const override;
    bool LoadPlane(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                   QImage* thumbnail, Tavno::DataStorage::ProgressData* progress) const override;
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
    bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const override;
};

} // namespace Tavno::Document::FileFormat
