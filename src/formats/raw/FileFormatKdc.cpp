// The Kodak format class and its probe.
#include "formats/raw/FileFormatKdc.h"

#include "formats/FormatCatalogue.h"
#include "formats/raw/KdcFileStruct.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

// Adapts KdcFileStruct to the RawReader interface and decides which files belong to the format.
// Loading goes through a reader that owns its file object, while the probe needs neither and looks
// only for one tag in the first TIFF directory. That search is kept general, taking the tag as a
// parameter, and the MOS probe uses it too.
class KdcReader : public RawReader {
public:
    explicit KdcReader(QIODevice* device) : file(device) { }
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
    unsigned int VisibleWidth() const override { return file.OutputWidth; }
    unsigned int VisibleHeight() const override { return file.OutputHeight; }
    double XResolution() const override { return file.XResolution; }
    double YResolution() const override { return file.YResolution; }
    QVariant ResolutionUnit() const override { return QVariant(file.ResolutionUnit); }

private:
    KdcFileStruct file;
};

std::unique_ptr<RawReader> makeKdcReader(QIODevice* device)
{
    return std::make_unique<KdcReader>(device);
}

std::list<Tavno::Detail::SizeT<int>> kdcThumbnailSizes(QIODevice* device)
{
    KdcFileStruct file(device);
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

const RawFormatRow kKdcRow = {eFileKdc, "KDC", "FileFormatKdc", &makeKdcReader, &CanLoadKdc, &kdcThumbnailSizes};

} // namespace

FileFormatKdc::FileFormatKdc() : FileFormatRaw(kKdcRow) { }

FileFormatKdc::~FileFormatKdc() = default;

// Returns true at the first entry with the wanted tag, whatever its type or value. It looks at the
// first directory alone and follows no pointers, so the 16-bit count limits it to 65535 entries.
bool Ifd0HoldsTag(QIODevice* device, unsigned short wanted)
{
    try {
        TagsFileStruct tags(device, 0x4949);
        const unsigned short order = tags.ReadFormat();
        // The word after the order mark is read only when the mark is valid, and must be 42, the
        // TIFF signature.
        if ((order != 0x4949 && order != 0x4D4D) || tags.ReadWord() != 42)
            return false;
        if (!tags.Seek(tags.ReadLong()))
            return false;
        // Reads past the end throw: a cut directory is no match.
        const unsigned int count = tags.ReadWord();
        for (unsigned int e = 0; e < count; ++e) {
            if (tags.ReadWord() == wanted)
                return true;
            // The tag took 2 of the entry's 12 bytes; these 10 are type, count and value.
            tags.Skip(10);
        }
    } catch (...) {
    }
    return false;
}

bool CanLoadKdc(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    // lastError is set here only when the tag is not found; a match leaves it as it was.
    if (Ifd0HoldsTag(device, 0xFE00))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
