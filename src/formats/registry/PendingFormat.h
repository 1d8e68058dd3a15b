/*
 * Declares a concrete FileFormatBase that is built around one FormatDescriptor and keeps nothing
 * else of its own. Callers go through the same virtual calls as for a working format: they ask for
 * capabilities, probe a device, load, or create save options and pass them to Save. The calls are
 * const, and loaders hand back their results through reference parameters, with the bool telling
 * whether those were obtained.
 */
#pragma once

#include "formats/FileFormatBase.h"
#include "formats/registry/FormatCatalogue.h"

namespace Tavno::Document::FileFormat {

// Stands for a format whose reader and writer are not built yet: it has the format's
// registry constants, conversion targets and save-options record, recognises no file
// ("Bad File Format") and saves nothing.
class PendingFormat : public FileFormatBase {
public:
    // Explicit, so that a descriptor passed where a format is expected does not turn into a
    // temporary format unnoticed.
    explicit PendingFormat(const FormatDescriptor& descriptor);
    ~PendingFormat() override;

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
    bool LoadRawData(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                     Tavno::DataStorage::ProgressData* progress) const override;
    // Takes the same parameters in the same order as CreateSaveOptions, so calling one in place of
    // the other still compiles.
    FileSaveOptionsBase::ptr_t CreateNativeSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                       const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                       LostFeaturesFlags lost) const override;
    FileSaveOptionsBase::ptr_t CreateSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                 const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                 LostFeaturesFlags lost) const override;
    bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const override;

private:
    // Held by reference, not copied: the descriptor must outlive this object, and a temporary must
    // not be passed to the constructor. The reference also rules out assigning one PendingFormat
    // to another.
    const FormatDescriptor& descriptor_;
};

} // namespace Tavno::Document::FileFormat
