// The creators of every RAW reader, handed to the registry's catalogue.
#include "formats/raw/RegisterRawFormats.h"

#include "formats/raw/readers/arw/FileFormatArw.h"
#include "formats/raw/readers/cr2/FileFormatCr2.h"
#include "formats/raw/readers/crw/FileFormatCrw.h"
#include "formats/raw/readers/dng/FileFormatDng.h"
#include "formats/raw/readers/kdc/FileFormatKdc.h"
#include "formats/raw/readers/mos/FileFormatMos.h"
#include "formats/raw/readers/nef/FileFormatNef.h"
#include "formats/raw/readers/orf/FileFormatOrf.h"
#include "formats/raw/readers/pef/FileFormatPef.h"
#include "formats/raw/readers/raf/FileFormatRaf.h"
#include "formats/raw/readers/rw2/FileFormatRw2.h"
#include "formats/raw/readers/srw/FileFormatSrw.h"
#include "formats/registry/FormatCatalogue.h"

namespace Tavno::Document::FileFormat {

void RegisterRawFormats()
{
    SetFormatCreator(eFileArw, []() -> FileFormatBase* { return new FileFormatArw; });
    SetFormatCreator(eFileCr2, []() -> FileFormatBase* { return new FileFormatCr2; });
    SetFormatCreator(eFileCRW, []() -> FileFormatBase* { return new FileFormatCRW; });
    SetFormatCreator(eFileKdc, []() -> FileFormatBase* { return new FileFormatKdc; });
    SetFormatCreator(eFileMos, []() -> FileFormatBase* { return new FileFormatMos; });
    SetFormatCreator(eFileRaf, []() -> FileFormatBase* { return new FileFormatRaf; });
    SetFormatCreator(eFilePef, []() -> FileFormatBase* { return new FileFormatPef; });
    SetFormatCreator(eFileRw2, []() -> FileFormatBase* { return new FileFormatRw2; });
    SetFormatCreator(eFileSRW, []() -> FileFormatBase* { return new FileFormatSRW; });
    SetFormatCreator(eFileOrf, []() -> FileFormatBase* { return new FileFormatOrf; });
    SetFormatCreator(eFileNef, []() -> FileFormatBase* { return new FileFormatNef; });
    SetFormatCreator(eFileDng, []() -> FileFormatBase* { return new FileFormatDng; });
}

} // namespace Tavno::Document::FileFormat
