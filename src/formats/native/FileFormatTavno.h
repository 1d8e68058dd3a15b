#pragma once

#include "formats/FileFormatBase.h"

namespace Tavno::Document::FileFormat {

// The native layered format (".tavno") as the registry sees it: detection by signature, the
// whole history (every state with its layers, masks, selections, metadata and profile), the
// composite, metadata, facts and thumbnails alone, and saving of a state list over one store of
// shared tiles. Holds nothing but its last error.
class FileFormatTavno : public FileFormatBase {
public:
    FileFormatTavno();
    ~FileFormatTavno() override;

    int Priority() const override;
    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    bool CanLoadFile(QIODevice* dev) const override;
    BaseCapsFlags BaseCaps() const override;
    eFileType FileFormatType() const override;
    bool LoadData(QIODevice* dev, Tavno::Document::snapshots_t& states,
                  Tavno::DataStorage::ProgressData* progress) const override;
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
    using FileFormatBase::FinalizeSaveOptions;
    // Every state of the list becomes a snapshot record (layer records built by the native
    // visitor); the plane is the composite.
    void FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Tavno::Document::snapshots_t& states,
                             const Tavno::DataStorage::PixelPlane& plane) const override;
    // One image becomes a one-state document with the image as its one layer: a native file
    // without a state would be refused by every reader.
    void FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Tavno::DataStorage::PixelPlane& plane,
                             const ProfileRef& profile, const MetaDataRef& metaData) const override;
    bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const override;
};

} // namespace Tavno::Document::FileFormat
