// The Kodak format class and its probe.
#include "formats/raw/readers/kdc/FileFormatKdc.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/kdc/KdcFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

using KdcReader = FileStructReader<KdcFileStruct, &KdcFileStruct::OutputWidth, &KdcFileStruct::OutputHeight,
                       &KdcFileStruct::XResolution, &KdcFileStruct::YResolution, &KdcFileStruct::ResolutionUnit>;

// Ties the Kodak format id and name to its reader factory, its probe and its thumbnail-size
// function. The class below hands this row to FileFormatRaw and adds no loading code of its own.
const RawFormatRow kKdcRow = {eFileKdc, "KDC", "FileFormatKdc",
                              &MakeRawReader<KdcReader>, &CanLoadKdc, &FileStructThumbnailSizes<KdcFileStruct>};

} // namespace

FileFormatKdc::FileFormatKdc() : FileFormatRaw(kKdcRow) { }

FileFormatKdc::~FileFormatKdc() = default;

bool CanLoadKdc(QIODevice* device, QString& lastError)
{
    // OpenForProbe is given lastError too, so its failure returns at once and the general text
    // further down does not replace what it reported.
    if (!OpenForProbe(device, lastError))
        return false;
    if (Ifd0HoldsTag(device, 0xFE00))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
