// The Fujifilm format class: the RAF row of the shared RAW sequence and its reader adapter.
#include "formats/raw/readers/raf/FileFormatRaf.h"

#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "formats/FileFormatError.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/raf/RafFileStruct.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

// Adapts one owned RafFileStruct to the shared RawReader sequence. Most overrides forward; the
// choice of mosaic reader and of demosaic is made here, from the layout flags that ReadMetaData
// leaves in file. Metadata must therefore be read before ReadImage, and ReadImage must run before
// DeMosaic.
class RafReader : public RawReader {
public:
    explicit RafReader(QIODevice* device) : file(device) { }
    CameraSensor& Sensor() override { return file; }

    // The RAF header comes first: without it there is nothing to read (the loads then report
    // a damaged file, without a log line).
    bool ReadMetaData(PContainerNode root) override { return file.ReadHeader() && file.ReadMetaData(root); }
    void SetCodec() override { file.SetCodec(); }

    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        // The order of the tests matters: a 6 x 6 sensor with a second data area has both
        // PatternEXR and Pattern6x6 set, and EXR wins. DeMosaic tests in the same order, so a
        // change here needs the same change there.
        if (file.DiagonalLayout && file.FujiLayoutBit7)
            file.ReadFujiImage(plane, progress);
        else if (file.DiagonalLayout)
            file.ReadFujiImage2(plane, progress);
        else if (file.PatternEXR)
            file.ReadFujiImageEXR(plane, progress);
        else if (file.Pattern6x6)
            file.ReadFujiImage6x6(plane, progress);
        else
            file.ReadImage(plane, progress); // the pattern was aligned with the borders once
        // Reached only when the reader returned normally. If it throws, the Visible sizes keep
        // giving the predicted values.
        mosaicRead = true;
    }
    void SetMatrix() override { file.SetMatrix(); }

    void DeMosaic(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        const QByteArray& pattern = file.CFAPattern;
        if (file.DiagonalLayout || file.PatternEXR) {
            Tavno::DataStorage::ProgressStage stage(progress);
            // The two shares add up to 1: about 0.51 of the progress goes to the demosaic and 0.49
            // to the 45-degree turn.
            stage.share(0.24 / 0.47);
            if (file.DiagonalLayout)
                CameraSensor::FujiDeMosaic(plane, pattern, progress);
            else
                CameraSensor::FujiDeMosaicEXR(plane, pattern, progress);
            stage.share(0.23 / 0.47);
            CameraSensor::Turn45(plane, progress);
            // The model whose sensor lies on its side.
            if (file.DiagonalLayout && file.QuarterTurn)
                CameraSensor::Rotate(plane, 6);
        } else if (file.Pattern6x6) {
            CameraSensor::FujiDeMosaic6x6(plane, pattern, progress);
        } else {
            CameraSensor::DeMosaic(plane, pattern, progress);
        }
    }

    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) override
    {
        return file.LoadThumbnail(root, plane, size, progress);
    }
    // The header is read here because RafFileStruct::GetImageInfo calls ReadMetaData itself, and
    // that starts from the header's offsets.
    bool GetImageInfo(ImageInfoStruct& info) override { return file.ReadHeader() && file.GetImageInfo(info); }
    // Before the mosaic is read: the developed size the metadata predicts; after: the mosaic's
    // own (the undeveloped plane the raw-data load hands on).
    unsigned int VisibleWidth() const override { return mosaicRead ? file.ActiveWidth : file.PredictedWidth(); }
    unsigned int VisibleHeight() const override { return mosaicRead ? file.ActiveHeight : file.PredictedHeight(); }
    double XResolution() const override { return file.XResolution; }
    double YResolution() const override { return file.YResolution; }
    QVariant ResolutionUnit() const override { return QVariant(file.ResolutionUnit); }

private:
    RafFileStruct file;
    bool mosaicRead = false;
};

std::unique_ptr<RawReader> makeRafReader(QIODevice* device)
{
    return std::make_unique<RafReader>(device);
}

// Works on a RafFileStruct of its own. The metadata is read first because GetSizesOfImages
// receives the filled tree. An unreadable header or preview gives an empty list, while an
// exception from ReadMetaData passes to the caller.
std::list<Tavno::Detail::SizeT<int>> rafThumbnailSizes(QIODevice* device)
{
    RafFileStruct file(device);
    if (!file.ReadHeader())
        return {};
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

const RawFormatRow kRafRow = {eFileRaf, "RAF", "FileFormatRaf", &makeRafReader, &CanLoadRaf, &rafThumbnailSizes};

// An accepted file too short for its header would otherwise leave an empty or stale error.
bool HeaderUnreadable(QIODevice* device)
{
    try {
        // A null device makes the constructor throw. The catch turns that into false, so callers
        // keep the error they already have.
        return RafFileStruct(device).ReadHeader() == false;
    } catch (...) {
        return false;
    }
}

} // namespace

FileFormatRaf::FileFormatRaf() : FileFormatRaw(kRafRow) { }

// The shared sequence runs first. Only after it fails is the header tried again on a fresh reader,
// and the message is replaced only if that header is unreadable, so other failures keep their own
// text. A file that has the signature but ends before offset 84 gets "Damaged file!".
bool FileFormatRaf::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (FileFormatRaw::LoadMetaInfo(dev, metaData))
        return true;
    if (metaData && CanLoadFile(dev) && HeaderUnreadable(dev))
        lastError = FormatText("Damaged file!");
    return false;
}

// Uses the same fallback as LoadMetaInfo; keep the two conditions in step.
bool FileFormatRaf::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (FileFormatRaw::GetImageInfo(dev, info))
        return true;
    if (CanLoadFile(dev) && HeaderUnreadable(dev))
        lastError = FormatText("Damaged file!");
    return false;
}

// When the shared load fails for a reason other than the header, such as an undecodable preview,
// its message stays in lastError.
bool FileFormatRaf::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size,
                                  Tavno::DataStorage::ProgressData* progress) const
{
    if (FileFormatRaw::LoadThumbnail(dev, image, size, progress))
        return true;
    if (CanLoadFile(dev) && HeaderUnreadable(dev))
        lastError = FormatText("Damaged file!");
    return false;
}

FileFormatRaf::~FileFormatRaf() = default;

bool CanLoadRaf(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    device->seek(0);
    // A device with fewer than eight bytes yields a shorter array, which compares unequal and is
    // refused like a wrong signature.
    if (device->peek(8) == QByteArray("FUJIFILM", 8))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
