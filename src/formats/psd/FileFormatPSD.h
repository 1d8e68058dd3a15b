#pragma once

#include "formats/FileFormatBase.h"

namespace Tavno::Document::FileFormat {

// Photoshop documents (version 1), offered only by a registry built with the PSD group. Both
// this class and FileFormatPSB read PSD and PSB files alike: header, image resources
// (resolution, guides, profile, EXIF, IPTC, thumbnail) and the merged image as one plane.
// LoadData gives the layer tree of the layer records, or a locked background of the merged
// image when the file has none. A save writes Gray, RGB, CMYK or Lab at 8, 16 or 32 bits, with
// the layer records the options were finalised with and the merged image.
class FileFormatPSD : public FileFormatBase {
public:
    FileFormatPSD();
    ~FileFormatPSD() override;

    int Priority() const override;
    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    // "8BPS", version 1 or 2 and six zero bytes.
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
    bool LoadData(QIODevice* dev, Tavno::Document::snapshots_t& states,
                  Tavno::DataStorage::ProgressData* progress) const override;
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
    using FileFormatBase::CollectFeatures;
    // The framework's collection, then maker data: sections the file does not keep (a "TAVNO"
    // section of guides alone is kept, "TEXT" is not).
    void CollectFeatures(const Tavno::DataStorage::PixelPlane& plane, const ProfileRef& profile,
                         const MetaDataRef& metaData, BaseCapsFlags& features, LostFeaturesFlags& lost) const override;
    // The current state's layer records and selected ids when layers or alpha are kept.
    void FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Tavno::Document::snapshots_t& states,
                             const Tavno::DataStorage::PixelPlane& plane) const override;
    // With alpha kept, the plane becomes one layer record (id 1, selected).
    void FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Tavno::DataStorage::PixelPlane& plane,
                             const ProfileRef& profile, const MetaDataRef& metaData) const override;
    // Header, colour mode data, resources, layer and mask information, merged image. A colour
    // space other than Gray, RGB, CMYK or Lab is refused before anything is written; 64-bit
    // samples are written as 32-bit floats.
    bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const override;
};

// Large documents (version 2): the same reader; its own extension, filter, largest side and
// type, and save options of version 2.
class FileFormatPSB : public FileFormatPSD {
public:
    FileFormatPSB();
    ~FileFormatPSB() override;

    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    unsigned int MaxImageDimension() const override;
    eFileType FileFormatType() const override;
    FileSaveOptionsBase::ptr_t CreateNativeSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                       const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                       LostFeaturesFlags lost) const override;
    FileSaveOptionsBase::ptr_t CreateSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                 const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                 LostFeaturesFlags lost) const override;
};

} // namespace Tavno::Document::FileFormat
