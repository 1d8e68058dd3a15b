// The Canon CR2 format class: the reader adapter of the shared load sequence.
#include "formats/raw/FileFormatCr2.h"

#include "formats/raw/Cr2FileStruct.h"
#include "formats/raw/FileFormatArw.h"

namespace Tavno::Document::FileFormat {

namespace {

// Lets the common RAW loader handle a CR2 file by passing its calls on to one Cr2FileStruct. The
// reader owns that object and has no other state, so what one step leaves in it is there for the
// next. BitsPerSample steers the image step, where 15 takes a separate route. The row at the end
// joins factory, probe and thumbnail listing, and FileFormatCr2 gives it to its base.
class Cr2Reader : public RawReader {
public:
    explicit Cr2Reader(QIODevice* device) : file(device) { }
    // The reference points into this reader and must not be used after the reader is gone.
    CameraSensor& Sensor() override { return file; }
    bool ReadMetaData(PContainerNode root) override { return file.ReadMetaData(root); }
    void SetCodec() override { file.SetCodec(); }
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        if (smallRaw())
            file.ReadImage15(plane, progress);
        else
            file.ReadImage(plane, progress);
    }
    void SetMatrix() override { file.SetMatrix(); }
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) override
    {
        return file.LoadThumbnail(root, plane, size, progress);
    }
    bool GetImageInfo(ImageInfoStruct& info) override { return file.GetImageInfo(info); }
    // Negative sizes become 0 first; converted directly, -1 would turn into 4294967295.
    unsigned int VisibleWidth() const override { return unsigned(std::max(0, file.visibleWidth)); }
    unsigned int VisibleHeight() const override { return unsigned(std::max(0, file.visibleHeight)); }
    double XResolution() const override { return file.xResolution; }
    double YResolution() const override { return file.yResolution; }
    // CR2 stores its unit as a signed number.
    QVariant ResolutionUnit() const override { return QVariant(int(file.resolutionUnit)); }
    double ReadShare() const override { return smallRaw() ? 0.91 : 0.44; }
    bool NeedsDeMosaic() const override { return file.MosaicType == 5; }

private:
    // Looked up on each call and not stored, so ReadImage and ReadShare follow the value the file
    // object holds at that moment.
    bool smallRaw() const { return file.BitsPerSample == 15; }
    Cr2FileStruct file;
};

std::unique_ptr<RawReader> makeCr2Reader(QIODevice* device)
{
    return std::make_unique<Cr2Reader>(device);
}

std::list<Tavno::Detail::SizeT<int>> cr2ThumbnailSizes(QIODevice* device)
{
    Cr2FileStruct file(device);
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

const RawFormatRow kCr2Row = {eFileCr2, "CR2", "FileFormatCr2", &makeCr2Reader, &CanLoadCr2, &cr2ThumbnailSizes};

} // namespace

FileFormatCr2::FileFormatCr2() : FileFormatRaw(kCr2Row) { }

FileFormatCr2::~FileFormatCr2() = default;

} // namespace Tavno::Document::FileFormat
