// The Panasonic format class and its probe.
#include "formats/raw/readers/rw2/FileFormatRw2.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/RawReaderAdapter.h"
#include "formats/raw/readers/rw2/Rw2FileStruct.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

using Rw2Reader = FileStructReader<Rw2FileStruct, &Rw2FileStruct::ActiveWidth, &Rw2FileStruct::ActiveHeight,
                       &Rw2FileStruct::XResolution, &Rw2FileStruct::YResolution, &Rw2FileStruct::ResolutionUnit>;

// Ties the format to its reader factory, its probe and its thumbnail sizes in one row, which the
// constructor passes to FileFormatRaw.
const RawFormatRow kRw2Row = {eFileRw2, "RW2", "FileFormatRw2",
                              &MakeRawReader<Rw2Reader>, &CanLoadRw2, &FileStructThumbnailSizes<Rw2FileStruct>};

} // namespace

FileFormatRw2::FileFormatRw2() : FileFormatRaw(kRw2Row) { }

FileFormatRw2::~FileFormatRw2() = default;

bool CanLoadRw2(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    device->seek(0);
    // peek leaves the position at 0, and a file shorter than four bytes gives a shorter array that
    // matches neither mark.
    const QByteArray head = device->peek(4);
    // The lengths are spelled out because both marks contain a zero byte, which would otherwise
    // end the string.
    if (head == QByteArray("IIU\0", 4) || head == QByteArray("MM\0U", 4))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
