// The Canon CRW format class: the reader adapter of the shared load sequence.
#include "formats/raw/readers/crw/FileFormatCrw.h"

#include "formats/raw/readers/crw/CrwFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

// Plugs the CRW reader into the shared raw load sequence: the row names the adapter, the probe and
// the thumbnail function, and the adapter hands reading and demosaicing on to CrwFileStruct and
// CameraSensor. FourColors picks the method in both steps, so it must not change between them, or
// the demosaic would not match the way the plane was read.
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

bool CanLoadCrw(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    // peek leaves the position alone, so each test sets its own with seek. A file that fails here
    // is still tried by its size.
    if (device->seek(0)) {
        const QByteArray order = device->peek(2);
        if ((order == "II" || order == "MM") && device->seek(6) && device->peek(8) == "HEAPCCDR")
            return true;
    }
    // The same sizes as kHeaderless in CrwMetaData.cpp, which supplies the dimensions; the two
    // must change together, or a file is accepted with no row to describe it.
    static const qint64 kSizes[] = {5298000,  6553440,  6573120,  6653280,  7710960,  9219600,  9243240,
                                    10341600, 10383120, 12945240, 15467760, 15534576, 15636240, 18653760};
    const qint64 size = device->size();
    for (qint64 s : kSizes)
        if (size == s)
            return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
