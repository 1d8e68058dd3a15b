#pragma once

#include "formats/MetaDataNodes.h"
#include "formats/raw/FileFormatRaw.h"

#include <QVariant>

#include <list>
#include <memory>

namespace Tavno::Document::FileFormat {

// The reader of the shared load sequence over one format's file structure: each step goes to
// the structure's function of the same name. The geometry members differ in name from format
// to format, so they are given as member pointers; a format whose steps differ overrides them.
template <class File, auto Width, auto Height, auto XRes, auto YRes, auto Unit>
class FileStructReader : public RawReader {
public:
    explicit FileStructReader(QIODevice* device) : file(device) { }
    CameraSensor& Sensor() override { return file; }
    bool ReadMetaData(PContainerNode root) override { return file.ReadMetaData(root); }
    void SetCodec() override { file.SetCodec(); }
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        file.ReadImage(plane, progress);
    }
    void SetMatrix() override { file.SetMatrix(); }
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) override
    {
        return file.LoadThumbnail(root, plane, size, progress);
    }
    bool GetImageInfo(ImageInfoStruct& info) override { return file.GetImageInfo(info); }
    unsigned int VisibleWidth() const override { return file.*Width; }
    unsigned int VisibleHeight() const override { return file.*Height; }
    double XResolution() const override { return file.*XRes; }
    double YResolution() const override { return file.*YRes; }
    QVariant ResolutionUnit() const override { return QVariant(file.*Unit); }

protected:
    File file;
};

template <class Reader>
std::unique_ptr<RawReader> MakeRawReader(QIODevice* device)
{
    return std::make_unique<Reader>(device);
}

// The sizes of the images a file lists, read through the format's own structure.
template <class File>
std::list<Tavno::Detail::SizeT<int>> FileStructThumbnailSizes(QIODevice* device)
{
    File file(device);
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

} // namespace Tavno::Document::FileFormat
