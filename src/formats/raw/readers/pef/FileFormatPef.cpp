// The Pentax format class and its probe.
#include "formats/raw/readers/pef/FileFormatPef.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/pef/PefFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

using PefReader = FileStructReader<PefFileStruct, &PefFileStruct::ActiveWidth, &PefFileStruct::ActiveHeight,
                       &PefFileStruct::XResolution, &PefFileStruct::YResolution, &PefFileStruct::ResolutionUnit>;

// Ties the PEF format id to its reader factory, probe and thumbnail-size function, the templates
// being instantiated for PefFileStruct. The constructor passes this row to FileFormatRaw, so the
// class needs no overrides beyond its destructor.
const RawFormatRow kPefRow = {eFilePef, "PEF", "FileFormatPef",
                              &MakeRawReader<PefReader>, &CanLoadPef, &FileStructThumbnailSizes<PefFileStruct>};

} // namespace

FileFormatPef::FileFormatPef() : FileFormatRaw(kPefRow) { }

FileFormatPef::~FileFormatPef() = default;

bool CanLoadPef(QIODevice* device, QString& lastError)
{
    // Only the maker text is specific to Pentax; the shared TIFF probe does the checking and
    // receives lastError.
    return ProbeTiffMaker(device, lastError, QByteArrayLiteral("PENTAX"));
}

} // namespace Tavno::Document::FileFormat
