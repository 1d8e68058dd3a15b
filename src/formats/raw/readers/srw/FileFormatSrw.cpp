// The Samsung format class and its probe.
#include "formats/raw/readers/srw/FileFormatSrw.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/RawReaderAdapter.h"
#include "formats/raw/readers/srw/SrwFileStruct.h"

namespace Tavno::Document::FileFormat {

namespace {

using SrwBase = FileStructReader<SrwFileStruct, &SrwFileStruct::ActiveWidth, &SrwFileStruct::ActiveHeight,
                                 &SrwFileStruct::XResolution, &SrwFileStruct::YResolution, &SrwFileStruct::ResolutionUnit>;

// Files with a row table store their rows in pairs; the others one after the other.
class SrwReader : public SrwBase {
public:
    using SrwBase::SrwBase;
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        if (file.Compression == 32768)
            file.ReadImage2(plane, progress);
        else
            file.ReadImage(plane, progress);
    }
};

const RawFormatRow kSrwRow = {eFileSRW, "SRW", "FileFormatSRW",
                              &MakeRawReader<SrwReader>, &CanLoadSrw, &FileStructThumbnailSizes<SrwFileStruct>};

} // namespace

FileFormatSRW::FileFormatSRW() : FileFormatRaw(kSrwRow) { }

FileFormatSRW::~FileFormatSRW() = default;

bool CanLoadSrw(QIODevice* device, QString& lastError)
{
    return ProbeTiffMaker(device, lastError, QByteArrayLiteral("SAMSUNG"));
}

} // namespace Tavno::Document::FileFormat
