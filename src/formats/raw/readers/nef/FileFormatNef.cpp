// The Nikon format class, its reader of the shared sequence and its probe.
#include "formats/raw/readers/nef/FileFormatNef.h"

#include "core/pixel/PixelPlane.h"
#include "formats/CheckMonotone.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/nef/NefFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

namespace Tavno::Document::FileFormat {

namespace {

using NefBase = FileStructReader<NefFileStruct, &NefFileStruct::OutputWidth, &NefFileStruct::OutputHeight,
                                 &NefFileStruct::xResolution, &NefFileStruct::yResolution,
                                 &NefFileStruct::resolutionUnit>;

class NefReader : public NefBase {
public:
    using NefBase::NefBase;

    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        imageRead_ = true;
        file.ReadChosenImage(plane, progress, false);
    }
    // The four-colour sensor has its own demosaic; non-square pixels are then made square.
    void DeMosaic(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        if (file.FourColors)
            CameraSensor::GCMYDeMosaic(plane, file.CFAPattern, progress);
        else
            CameraSensor::DeMosaic(plane, file.CFAPattern, progress);
        if (file.DefaultScaleH != 1.0f || file.DefaultScaleV != 1.0f) {
            CameraSensor::AdjustToScale(plane, file.DefaultScaleH, file.DefaultScaleV);
            CheckMonotone(plane);
        }
    }
    // Once the sensor data was read for the full image, the preview comes from the embedded
    // reduced images only.
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) override
    {
        if (imageRead_)
            return file.TiffFileStruct::LoadThumbnail(root, plane, 1, size, progress);
        return file.LoadThumbnail(root, plane, size, progress);
    }
    // Before the mosaic is read: the size the load develops (its pixel aspect made square), 0
    // where the load refuses that aspect or the frame; after: the mosaic's own.
    unsigned int VisibleWidth() const override { return imageRead_ ? file.OutputWidth : developed().width; }
    unsigned int VisibleHeight() const override { return imageRead_ ? file.OutputHeight : developed().height; }
    QVariant ResolutionUnit() const override { return QVariant(int(short(file.resolutionUnit))); }
    bool HasImageData() const override { return file.HasImageData; }
    bool CollapseUniformTiles() const override { return false; }

private:
    Tavno::Detail::SizeT<unsigned int> developed() const
    {
        unsigned int w = 0, h = 0;
        if (!file.FrameFitsData() || !CameraSensor::ScaledSize(file.OutputWidth, file.OutputHeight, file.DefaultScaleH, file.DefaultScaleV, w, h))
            return {0u, 0u};
        return {w, h};
    }

    bool imageRead_ = false;
};

// The generic directory walk, without the maker note: reduced and full-size images.
std::list<Tavno::Detail::SizeT<int>> nefThumbnailSizes(QIODevice* device)
{
    TagsFileStruct tags(device, 0x4949);
    PContainerNode root;
    if (!tags.ReadMetaData(root))
        return {};
    return tags.GetSizesOfImages(root, 3);
}

const RawFormatRow kNefRow = {eFileNef, "NEF", "FileFormatNef", &MakeRawReader<NefReader>, &CanLoadNef,
                              &nefThumbnailSizes};

} // namespace

FileFormatNef::FileFormatNef() : FileFormatRaw(kNefRow) { }

FileFormatNef::~FileFormatNef() = default;

bool CanLoadNef(QIODevice* device, QString& lastError)
{
    return ProbeTiffMaker(device, lastError, QByteArrayLiteral("NIKON"));
}

} // namespace Tavno::Document::FileFormat
