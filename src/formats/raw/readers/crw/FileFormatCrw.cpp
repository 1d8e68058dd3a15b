// The Canon CRW format class: the reader adapter of the shared load sequence.
#include "formats/raw/readers/crw/FileFormatCrw.h"

#include "formats/raw/readers/crw/CrwFileStruct.h"
#include "formats/raw/readers/arw/FileFormatArw.h"
#include "formats/raw/RawReaderAdapter.h"

namespace Tavno::Document::FileFormat {

namespace {

class CrwReader : public FileStructReader<CrwFileStruct, &CrwFileStruct::m_Width, &CrwFileStruct::m_Height,
                       &CrwFileStruct::m_XResolution, &CrwFileStruct::m_YResolution, &CrwFileStruct::m_ResolutionUnit> {
public:
    using FileStructReader::FileStructReader;
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        if (file.FourColors)
            file.ReadGCMYImage(plane, progress);
        else
            file.ReadImage(plane, progress);
    }
    void DeMosaic(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        if (file.FourColors)
            CameraSensor::GCMYDeMosaic(plane, file.CFAPattern, progress);
        else
            CameraSensor::DeMosaic(plane, file.CFAPattern, progress);
    }
};

const RawFormatRow kCrwRow = {eFileCRW, "CRW", "FileFormatCRW",
                              &MakeRawReader<CrwReader>, &CanLoadCrw, &FileStructThumbnailSizes<CrwFileStruct>, false};

} // namespace

FileFormatCRW::FileFormatCRW() : FileFormatRaw(kCrwRow) { }

FileFormatCRW::~FileFormatCRW() = default;

} // namespace Tavno::Document::FileFormat
