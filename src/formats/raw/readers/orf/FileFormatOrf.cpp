// The Olympus format class and its probe.
#include "formats/raw/readers/orf/FileFormatOrf.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/orf/OrfFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

using OrfBase = FileStructReader<OrfFileStruct, &OrfFileStruct::OutputWidth, &OrfFileStruct::OutputHeight,
                                 &OrfFileStruct::XResolution, &OrfFileStruct::YResolution,
                                 &OrfFileStruct::ResolutionUnit>;

// RGB data (Photometric 2) is stored as two interlaced fields.
class OrfReader : public OrfBase {
public:
    using OrfBase::OrfBase;
    // Photometric is filled by ReadMetaData and starts at 1, so a file without that tag is read as
    // one field. LoadThumbnail makes the same choice between the half-size readers, and the two
    // have to agree.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        if (file.Photometric == 2)
            file.ReadImage2(plane, progress);
        else
            file.ReadImage(plane, progress);
    }
};

const RawFormatRow kOrfRow = {eFileOrf, "ORF", "FileFormatOrf",
                              &MakeRawReader<OrfReader>, &CanLoadOrf, &FileStructThumbnailSizes<OrfFileStruct>};

} // namespace

FileFormatOrf::FileFormatOrf() : FileFormatRaw(kOrfRow) { }

FileFormatOrf::~FileFormatOrf() = default;

bool CanLoadOrf(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    device->seek(0);
    // Peeking leaves the device at position 0 for whoever reads next. A file of fewer than four
    // bytes gives a shorter array, which equals none of the marks and is refused.
    const QByteArray head = device->peek(4);
    // Each pair is one number in two byte orders: "RO" read little-endian and "OR" read big-endian
    // are both 0x4F52, and "RS" and "SR" are both 0x5352.
    if (head == "IIRO" || head == "MMOR" || head == "IIRS" || head == "MMSR")
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
