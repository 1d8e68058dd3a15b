#pragma once

#include "formats/FileFormatBase.h"

namespace Tavno::Document::FileFormat {

// Windows bitmaps in the image registry: every header version (40, 108 and 124 bytes), bit
// count (1, 4, 8, 16, 24, 32) and compression (none, RLE8, RLE4, bit fields) read as 8-bit Gray
// or RGB with Alpha, with the sRGB or embedded profile of a 124-byte header; saved with the
// 40-byte header as 8-bit gray (optionally RLE8), 24-bit RGB or 32-bit RGB with alpha, bottom
// row first or flipped. Every reader and writer goes through BmpFileStruct.
class FileFormatBMP : public FileFormatBase {
public:
    FileFormatBMP();
    ~FileFormatBMP() override;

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
