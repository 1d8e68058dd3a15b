// The Canon CR2 format class: the reader adapter of the shared load sequence.
#include "formats/raw/readers/cr2/FileFormatCr2.h"

#include "formats/raw/readers/cr2/Cr2FileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

// Plugs the CR2 reader into the shared raw load: a probe recognises the file by its signature, and
// a table row hands over the reader factory, the probe and the thumbnail size lister.
// BitsPerSample of 15 marks a small raw, which selects the read routine and its share of the
// progress; MosaicType alone decides whether demosaicing follows.
class Cr2Reader : public FileStructReader<Cr2FileStruct, &Cr2FileStruct::visibleWidth, &Cr2FileStruct::visibleHeight,
                       &Cr2FileStruct::xResolution, &Cr2FileStruct::yResolution, &Cr2FileStruct::resolutionUnit> {
public:
    using FileStructReader::FileStructReader;
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        if (smallRaw())
            file.ReadImage15(plane, progress);
        else
            file.ReadImage(plane, progress);
    }
    // The stored width is signed; a negative one becomes 0 here instead of wrapping to a huge
    // unsigned size.
    unsigned int VisibleWidth() const override { return unsigned(std::max(0, file.visibleWidth)); }
    unsigned int VisibleHeight() const override { return unsigned(std::max(0, file.visibleHeight)); }
    // CR2 stores its unit as a signed number.
    QVariant ResolutionUnit() const override { return QVariant(int(file.resolutionUnit)); }
    double ReadShare() const override { return smallRaw() ? 0.91 : 0.44; }
    bool NeedsDeMosaic() const override { return file.MosaicType == 5; }

private:
    bool smallRaw() const { return file.BitsPerSample == 15; }
};

const RawFormatRow kCr2Row = {eFileCr2, "CR2", "FileFormatCr2",
                              &MakeRawReader<Cr2Reader>, &CanLoadCr2, &FileStructThumbnailSizes<Cr2FileStruct>};

} // namespace

FileFormatCr2::FileFormatCr2() : FileFormatRaw(kCr2Row) { }

FileFormatCr2::~FileFormatCr2() = default;

bool CanLoadCr2(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    // The length 4 is passed because the signature ends in a zero byte, which a plain C string
    // would drop. A file that is too short gives fewer bytes and compares unequal.
    if (device->seek(0) && device->peek(4) == QByteArray("II\x2A\x00", 4) && device->seek(8) &&
        device->peek(4) == QByteArray("CR\x02\x00", 4))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
