// The Panasonic format class and its probe.
#include "formats/raw/FileFormatRw2.h"

#include "formats/FormatCatalogue.h"
#include "formats/raw/Rw2FileStruct.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

// Adapts Rw2FileStruct to the shared load sequence by forwarding. The file object is also the
// sensor, so both live as long as the reader. The demosaic, the read share and the other optional
// hooks keep the defaults of RawReader.
class Rw2Reader : public RawReader {
public:
    explicit Rw2Reader(QIODevice* device) : file(device) { }
    CameraSensor& Sensor() override { return file; }
    bool ReadMetaData(PContainerNode root) override { return file.ReadMetaData(root); }
    void SetCodec() override { file.SetCodec(); }
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress) override
    {
        file.ReadImage(plane, progress);
    }
    void SetMatrix() override { file.SetMatrix(); }
    bool LoadThumbnail(PContainerNode root, Tavno::DataStorage::PixelPlane& plane, unsigned int size,
                       Tavno::DataStorage::ProgressData* progress) override
    {
        return file.LoadThumbnail(root, plane, size, progress);
    }
    bool GetImageInfo(ImageInfoStruct& info) override { return file.GetImageInfo(info); }
    unsigned int VisibleWidth() const override { return file.ActiveWidth; }
    unsigned int VisibleHeight() const override { return file.ActiveHeight; }
    double XResolution() const override { return file.XResolution; }
    double YResolution() const override { return file.YResolution; }
    QVariant ResolutionUnit() const override { return QVariant(file.ResolutionUnit); }

private:
    Rw2FileStruct file;
};

std::unique_ptr<RawReader> makeRw2Reader(QIODevice* device)
{
    return std::make_unique<Rw2Reader>(device);
}

// Uses a file object of its own and needs just the metadata step; an exception passes on to
// GetThumbnailSizes.
std::list<Tavno::Detail::SizeT<int>> rw2ThumbnailSizes(QIODevice* device)
{
    Rw2FileStruct file(device);
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

// logged is left at its default, true, so failed loads are written under "FileFormatRw2".
const RawFormatRow kRw2Row = {eFileRw2, "RW2", "FileFormatRw2", &makeRw2Reader, &CanLoadRw2, &rw2ThumbnailSizes};

} // namespace

FileFormatRw2::FileFormatRw2() : FileFormatRaw(kRw2Row) { }

FileFormatRw2::~FileFormatRw2() = default;

bool CanLoadRw2(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    // peek reads from the current position, so the device is set to the start first, and it stays
    // there.
    device->seek(0);
    const QByteArray head = device->peek(4);
    // The mark is the byte order followed by 0x55, where plain TIFF has 42. The explicit length 4
    // is needed because of the zero byte: without it "MM\0U" would end after two characters. A
    // shorter file gives a shorter head and matches neither.
    if (head == QByteArray("IIU\0", 4) || head == QByteArray("MM\0U", 4))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
