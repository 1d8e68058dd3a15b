// The Sony format class, the camera RAW probes and the registration of the RAW formats.
#include "formats/raw/readers/arw/FileFormatArw.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/tags/TagsFileStruct.h"
#include "formats/raw/readers/arw/ArwFileStruct.h"
#include "formats/raw/readers/cr2/FileFormatCr2.h"
#include "formats/raw/readers/crw/FileFormatCrw.h"
#include "formats/raw/readers/kdc/FileFormatKdc.h"
#include "formats/raw/readers/mos/FileFormatMos.h"
#include "formats/raw/readers/raf/FileFormatRaf.h"
#include "formats/raw/readers/pef/FileFormatPef.h"
#include "formats/raw/readers/rw2/FileFormatRw2.h"
#include "formats/raw/readers/srw/FileFormatSrw.h"
#include "formats/raw/readers/orf/FileFormatOrf.h"
#include "formats/raw/readers/nef/FileFormatNef.h"
#include "formats/raw/readers/dng/FileFormatDng.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

using ArwReader = FileStructReader<ArwFileStruct, &ArwFileStruct::visibleWidth, &ArwFileStruct::visibleHeight,
                       &ArwFileStruct::xResolution, &ArwFileStruct::yResolution, &ArwFileStruct::resolutionUnit>;

// The plain TIFF view of the file: the Sony structures are not read.
std::list<Tavno::Detail::SizeT<int>> arwThumbnailSizes(QIODevice* device)
{
    TagsFileStruct tags(device, 0x4949);
    PContainerNode root;
    if (!tags.ReadMetaData(root))
        return {};
    return tags.GetSizesOfImages(root, 3);
}

const RawFormatRow kArwRow = {eFileArw, "ARW", "FileFormatArw",
                              &MakeRawReader<ArwReader>, &CanLoadArw, &arwThumbnailSizes};

} // namespace

FileFormatArw::FileFormatArw() : FileFormatRaw(kArwRow) { }

FileFormatArw::~FileFormatArw() = default;

bool CanLoadArw(QIODevice* device, QString& lastError)
{
    return ProbeTiffMaker(device, lastError, QByteArrayLiteral("SONY"));
}

bool CanLoadCr2(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    if (device->seek(0) && device->peek(4) == QByteArray("II\x2A\x00", 4) && device->seek(8) &&
        device->peek(4) == QByteArray("CR\x02\x00", 4))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

bool CanLoadCrw(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    if (device->seek(0)) {
        const QByteArray order = device->peek(2);
        if ((order == "II" || order == "MM") && device->seek(6) && device->peek(8) == "HEAPCCDR")
            return true;
    }
    static const qint64 kSizes[] = {5298000,  6553440,  6573120,  6653280,  7710960,  9219600,  9243240,
                                    10341600, 10383120, 12945240, 15467760, 15534576, 15636240, 18653760};
    const qint64 size = device->size();
    for (qint64 s : kSizes)
        if (size == s)
            return true;
    lastError = FormatText("Bad File Format");
    return false;
}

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
