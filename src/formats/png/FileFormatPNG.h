#pragma once

#include "formats/FileFormatBase.h"

namespace Tavno::Document::FileFormat {

// The PNG entry of the registry: detection, loading of the plane with its profile, metadata
// and preview, image facts, reduced thumbnails, save options and saving of Gray or RGB, 8 or
// 16 bits, with or without alpha, optionally interlaced. Holds nothing but its last error.
class FileFormatPNG : public FileFormatBase {
public:
    FileFormatPNG();
    ~FileFormatPNG() override;

    int Priority() const override;
    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    bool CanLoadFile(QIODevice* dev) const override;
    BaseCapsFlags BaseCaps() const override;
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
