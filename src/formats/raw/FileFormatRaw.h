#pragma once

#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatBase.h"

#include <QMetaType>
#include <QVariant>

#include <list>
#include <memory>


namespace Tavno::Document::FileFormat {

class CameraSensor;
class PContainerNode;


// A camera file's reader as the shared load sequence drives it: the metadata step, the
// sensor image, the colour matrices, the demosaic and the previews of its format.
class RawReader {
public:
    virtual ~RawReader();
    virtual CameraSensor& Sensor() = 0;
    virtual bool ReadMetaData(PContainerNode root) = 0;
    virtual void SetCodec() = 0;
    // The undeveloped mosaic (16-bit) of the visible size.
    virtual void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) = 0;
    virtual void SetMatrix() = 0;
    virtual void DeMosaic(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    virtual bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                               Tavno::DataStorage::ProgressData* progress) = 0;
    virtual bool GetImageInfo(ImageInfoStruct& info) = 0;
    virtual unsigned int VisibleWidth() const = 0;
    virtual unsigned int VisibleHeight() const = 0;
    virtual double XResolution() const = 0;
    virtual double YResolution() const = 0;
    // The "ResolutionUnit" value in its format's type.
    virtual QVariant ResolutionUnit() const = 0;
    // The share of the load that reading the sensor image takes, and whether the image it
    // reads still needs demosaicing (a reader may deliver full colour).
    virtual double ReadShare() const { return 0.44; }
    virtual bool NeedsDeMosaic() const { return true; }
    // Whether the file holds an image to read at all; without one the loads end quietly.
    virtual bool HasImageData() const { return true; }
    // Whether the developed plane's uniform tiles are collapsed at the end of the load.
    virtual bool CollapseUniformTiles() const { return true; }
};

// What one RAW format adds to the shared sequence.
struct RawFormatRow {
    eFileType type;
    const char* hint;    // "/TMP/FileHints" "FileFormat"
    const char* logName; // class name in critical messages
    // Throws FileFormatError when the reader cannot use the device.
    std::unique_ptr<RawReader> (*makeReader)(QIODevice* device);
    // The content probe; refusals set lastError.
    bool (*probe)(QIODevice* device, QString& lastError);
    // The sizes of the file's listed images; throws as the readers do.
    std::list<Tavno::Detail::SizeT<int>> (*thumbnailSizes)(QIODevice* device);
    // Whether a failed load writes a critical message (logName) or only sets lastError.
    bool logged = true;
};

// The content probes of the readers (CanLoadArw, CanLoadCr2, ...): a refusal sets lastError
// ("Bad File Format", or "Can not open file" for a device that cannot be read) and leaves the
// device where its last read ended.
// Opening a device for a probe: null gives false untouched, one that cannot be opened for
// reading "Can not open file".
bool OpenForProbe(QIODevice* device, QString& lastError);
// The TIFF probe the camera formats with a maker name share: the first make.size() bytes at
// the value offset of IFD0's Make entry equal make (whatever its type and count, so a value
// held in the entry's own field never matches), and the EXIF directory lists a MakerNote.
bool ProbeTiffMaker(QIODevice* device, QString& lastError, const QByteArray& make);
// Whether IFD0 of a TIFF-structured device holds an entry of this tag (the KDC and MOS probes);
// false for anything that does not read as such a header and directory.
bool Ifd0HoldsTag(QIODevice* device, unsigned short tag);

// A camera RAW format: read-only, developed into 16-bit RGB with an opaque Alpha, the default
// RGB profile, the file's metadata with the development parameters, and a small preview.
// Every entry point probes first and reads through a reader of its own; errors end in the
// last error (the loads also log them).
class FileFormatRaw : public FileFormatBase {
public:
    explicit FileFormatRaw(const RawFormatRow& row);
    ~FileFormatRaw() override;

    int Priority() const override;
    const char* Extension() const override;
    const char* SupportedExtensions() const override;
    bool CanLoadFile(QIODevice* dev) const override;
    BaseCapsFlags BaseCaps() const override;
    eFileType FileFormatType() const override;

    bool LoadPlane(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                   QImage* thumbnail, Tavno::DataStorage::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const override;
    bool GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const override;
    std::list<Tavno::Detail::SizeT<int>> GetThumbnailSizes(QIODevice* dev) const override;
    bool LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) const override;
    // The linearised mosaic as float with Alpha 0, and every development parameter; the
    // profile is not touched.
    bool LoadRawData(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                     Tavno::DataStorage::ProgressData* progress) const override;

    FileSaveOptionsBase::ptr_t CreateNativeSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                       const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                       LostFeaturesFlags lost) const override;
    FileSaveOptionsBase::ptr_t CreateSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                 const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                 LostFeaturesFlags lost) const override;
    bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const override;

protected:
    void AddHints(PContainerNode& root, RawReader& reader, unsigned int width, unsigned int height) const;

private:

    const RawFormatRow& row_;
};

} // namespace Tavno::Document::FileFormat

Q_DECLARE_METATYPE(Tavno::DataStorage::PixelPlane)
