#pragma once

#include "formats/FileFormatBase.h"

namespace Tavno::Document::FileFormat {

// TIFF in the image registry, over libtiff (TiffFileStruct): every sample layout of 1 to 64
// bits, Gray, RGB, palette, CMYK, CIELab and JPEG-compressed YCbCr, strips or tiles,
// contiguous or separate planes, with alpha, orientation, profile, metadata, a preview from
// the same pass, embedded thumbnails and a transparency-mask directory as layer mask; saved as
// Gray, RGB, CMYK or Lab of 8, 16 or 32-bit float samples with any compression, layout and
// byte order, with texts, IPTC, EXIF, profile and a thumbnail directory.
//
// A file that is no classic TIFF (BigTIFF included), or whose name does not end in "tif" or
// "tiff", leaves "Bad File Format". Holds nothing but its last error.
class FileFormatTiff : public FileFormatBase {
public:
    FileFormatTiff();
    ~FileFormatTiff() override;

    int Priority() const override;
    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    bool CanLoadFile(QIODevice* dev) const override;
    // The two halves of CanLoadFile's test, for the registry to tell a TIFF held under another
    // name from a file of no format. The header is peeked at byte 0; the device stays there.
    static bool HasTiffName(const QString& fileName);
    static bool HasTiffHeader(QIODevice* dev);
    BaseCapsFlags BaseCaps() const override;
    eFileType FileFormatType() const override;
    Tavno::DataStorage::ColorSpace TrueColorSpace(Tavno::DataStorage::ColorSpace space) const override;
    int TrueChannelType(int type) const override;
    Tavno::DataStorage::ChannelSet TrueChannelSet(const Tavno::DataStorage::ChannelSet& set) const override;

    // The first image, its profile (embedded, else the colour space's default) through profile,
    // the directories' metadata with "/STD", and a 256 preview from the same pass when asked.
    bool LoadPlane(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                   QImage* thumbnail, Tavno::DataStorage::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const override;
    bool GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const override;
    std::list<Tavno::Detail::SizeT<int>> GetThumbnailSizes(QIODevice* dev) const override;
    bool LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) const override;
    // A transparency-mask directory of exactly the channel's size; any failure leaves the
    // channel as it was and gives false (the load goes on without a mask).
    bool LoadMask(QIODevice* dev, Tavno::DataStorage::DataChannel::shared_ptr_t& mask) const override;

    FileSaveOptionsBase::ptr_t CreateNativeSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                       const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                       LostFeaturesFlags lost) const override;
    FileSaveOptionsBase::ptr_t CreateSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                 const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                 LostFeaturesFlags lost) const override;
    // Every libtiff call is checked: a refused one fails the save with libtiff's text.
    bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const override;
};

} // namespace Tavno::Document::FileFormat
