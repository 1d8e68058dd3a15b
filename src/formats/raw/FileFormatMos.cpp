// The Leaf format class and its probe.
#include "formats/raw/FileFormatMos.h"

#include "formats/FormatCatalogue.h"
#include "formats/raw/FileFormatKdc.h"
#include "formats/raw/MosFileStruct.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

// Adapts MosFileStruct to the RawReader interface and supplies the probe for the format. Calls
// pass straight to the one file object the reader owns, except that reading the image takes two
// steps there, whose order matters. The probe creates no reader: it relies on the directory search
// shared with the KDC format.
class MosReader : public RawReader {
public:
    explicit MosReader(QIODevice* device) : file(device) { }
    CameraSensor& Sensor() override { return file; }
    bool ReadMetaData(PContainerNode root) override { return file.ReadMetaData(root); }
    void SetCodec() override { file.SetCodec(); }
    // The pattern moves with the crop origin before the sensor data is read.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        file.MovingMosaic();
        file.ReadImage(plane, progress);
    }
    void SetMatrix() override { file.SetMatrix(); }
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) override
    {
        return file.LoadThumbnail(root, plane, size, progress);
    }
    bool GetImageInfo(ImageInfoStruct& info) override { return file.GetImageInfo(info); }
    unsigned int VisibleWidth() const override { return file.OutputWidth; }
    unsigned int VisibleHeight() const override { return file.OutputHeight; }
    double XResolution() const override { return file.XResolution; }
    double YResolution() const override { return file.YResolution; }
    QVariant ResolutionUnit() const override { return QVariant(file.ResolutionUnit); }

private:
    MosFileStruct file;
};

std::unique_ptr<RawReader> makeMosReader(QIODevice* device)
{
    return std::make_unique<MosReader>(device);
}

// Works on a file object of its own, so listing thumbnails needs no reader. Metadata has to be
// read first, because the sizes come from the tree under root; if that fails the list is empty.
std::list<Tavno::Detail::SizeT<int>> mosThumbnailSizes(QIODevice* device)
{
    MosFileStruct file(device);
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

const RawFormatRow kMosRow = {eFileMos, "MOS", "FileFormatMos", &makeMosReader, &CanLoadMos, &mosThumbnailSizes};

} // namespace

FileFormatMos::FileFormatMos() : FileFormatRaw(kMosRow) { }

FileFormatMos::~FileFormatMos() = default;

// One tag in the first directory decides. A file that is not TIFF, or is cut off before the tag,
// gets the same answer as one without it, since Ifd0HoldsTag returns false for all of them.
bool CanLoadMos(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    if (Ifd0HoldsTag(device, 0x8606))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
