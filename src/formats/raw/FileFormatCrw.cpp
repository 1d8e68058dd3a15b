// The Canon CRW format class: the reader adapter of the shared load sequence.
#include "formats/raw/FileFormatCrw.h"

#include "formats/raw/CrwFileStruct.h"
#include "formats/raw/FileFormatArw.h"

namespace Tavno::Document::FileFormat {

namespace {

// Adapts CrwFileStruct to the RawReader interface, with the file object as the reader's only
// state. FourColors is the one switch: it selects the sensor reading routine and, later, the
// matching demosaic routine. The load and the thumbnail listing use separate file objects, so
// neither sees what the other has read.
class CrwReader : public RawReader {
public:
    explicit CrwReader(QIODevice* device) : file(device) { }
    CameraSensor& Sensor() override { return file; }
    bool ReadMetaData(PContainerNode root) override { return file.ReadMetaData(root); }
    void SetCodec() override { file.SetCodec(); }
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        // The plane filled here is meant for the DeMosaic branch chosen by the same flag, so
        // FourColors must not change between the two calls.
        if (file.FourColors)
            file.ReadGCMYImage(plane, progress);
        else
            file.ReadImage(plane, progress);
    }
    void SetMatrix() override { file.SetMatrix(); }
    void DeMosaic(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        // Both routines are static and know nothing of the file, which is why the colour pattern
        // is passed along.
        if (file.FourColors)
            CameraSensor::GCMYDeMosaic(plane, file.CFAPattern, progress);
        else
            CameraSensor::DeMosaic(plane, file.CFAPattern, progress);
    }
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) override
    {
        return file.LoadThumbnail(root, plane, size, progress);
    }
    bool GetImageInfo(ImageInfoStruct& info) override { return file.GetImageInfo(info); }
    unsigned int VisibleWidth() const override { return file.m_Width; }
    unsigned int VisibleHeight() const override { return file.m_Height; }
    double XResolution() const override { return file.m_XResolution; }
    double YResolution() const override { return file.m_YResolution; }
    QVariant ResolutionUnit() const override { return QVariant(file.m_ResolutionUnit); }

private:
    CrwFileStruct file;
};

// Each call makes a reader of its own, which belongs to the caller.
std::unique_ptr<RawReader> makeCrwReader(QIODevice* device)
{
    return std::make_unique<CrwReader>(device);
}

std::list<Tavno::Detail::SizeT<int>> crwThumbnailSizes(QIODevice* device)
{
    CrwFileStruct file(device);
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

// The trailing false sets a value that the CR2, KDC and MOS rows leave at its default.
const RawFormatRow kCrwRow = {eFileCRW, "CRW", "FileFormatCRW", &makeCrwReader, &CanLoadCrw, &crwThumbnailSizes, false};

} // namespace

FileFormatCRW::FileFormatCRW() : FileFormatRaw(kCrwRow) { }

FileFormatCRW::~FileFormatCRW() = default;

} // namespace Tavno::Document::FileFormat
