// The Leaf format class and its probe.
#include "formats/raw/readers/mos/FileFormatMos.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/mos/MosFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

// Registers the MOS format: one row ties the probe, a reader over MosFileStruct and the thumbnail
// size function together, and the format class hands that row to its base. The probe decides by a
// tag in IFD0. When an image is read, the pattern is moved first and the sensor rows follow.
class MosReader : public FileStructReader<MosFileStruct, &MosFileStruct::OutputWidth, &MosFileStruct::OutputHeight,
                       &MosFileStruct::XResolution, &MosFileStruct::YResolution, &MosFileStruct::ResolutionUnit> {
public:
    using FileStructReader::FileStructReader;
    // The pattern moves with the crop origin before the sensor data is read.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        file.MovingMosaic();
        file.ReadImage(plane, progress);
    }
};

const RawFormatRow kMosRow = {eFileMos, "MOS", "FileFormatMos",
                              &MakeRawReader<MosReader>, &CanLoadMos, &FileStructThumbnailSizes<MosFileStruct>};

} // namespace

FileFormatMos::FileFormatMos() : FileFormatRaw(kMosRow) { }

FileFormatMos::~FileFormatMos() = default;

bool CanLoadMos(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    if (Ifd0HoldsTag(device, 0x8606))
        return true;
    // The file opened but lacks the tag, so this text is the answer; a failed open returns earlier
    // with whatever OpenForProbe reported.
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
