// The DNG format class: its row of the RAW formats and its own full and raw load order.
#include "formats/raw/readers/dng/FileFormatDng.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "formats/CheckMonotone.h"
#include "formats/FileFormatError.h"
#include "formats/io/TiledRows.h"
#include "formats/raw/readers/dng/DngFileStruct.h"
#include "formats/raw/RawMetaNodes.h"

#include <QIODevice>
#include <QImage>

#include <cstdint>
#include <exception>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Whether the plane the pixel aspect scales to, in whole tile rows, is still describable by
// the file's data as the frame must be; the scale itself is judged by AdjustToScale.
bool scaledPlaneFits(const PixelPlane& plane, float scaleH, float scaleV, unsigned long long size)
{
    // Adding 0.5 before the later cut to int rounds to the nearest size.
    const float w = float(plane.width()) * scaleH + 0.5f;
    const float h = float(plane.height()) * scaleV + 0.5f;
    // Written as a negated test so that NaN fails it too. 2147483520 is the largest float below
    // 2^31, so sizes that pass can be converted to int. The others return true here because they
    // are not this function's to refuse.
    if (!(w >= 1.0f && h >= 1.0f && w < 2147483520.0f && h < 2147483520.0f))
        return true;
    // Computed in double, where the product of two large sizes cannot wrap.
    const double tiled = double(int(w)) * double(TiledRows(std::uint64_t(int(h))));
    return tiled <= double(kFreeTiledPixels) || tiled <= 2.0 * (double(size) * 64.0 + 65536.0);
}

// Presents a DngFileStruct through the RawReader interface. The file member is public because the
// loads of FileFormatDng run their own order of steps on it and pass the reader itself only to
// AddHints.
class DngReader : public RawReader {
public:
    explicit DngReader(QIODevice* device) : file(device) { }
    CameraSensor& Sensor() override { return file; }
    bool ReadMetaData(PContainerNode root) override { return file.ReadMetaData(root); }
    void SetCodec() override { file.SetCodec(); }
    // Called without the third argument, the read leaves linearisation to a separate Linearize
    // call, as the branch for the first opcode list does below.
    void ReadImage(PixelPlane& plane, ProgressData* progress) override { file.ReadLayoutImage(plane, progress); }
    // Empty, as the DNG loads do their colour work through PreTransform and Transform of the file.
    void SetMatrix() override { }
    bool LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress) override
    {
        return file.LoadThumbnail(root, plane, size, progress);
    }
    bool GetImageInfo(ImageInfoStruct& info) override { return file.GetImageInfo(info); }
    // The size before pixel aspect and rotation; callers that need the final size work it out
    // themselves.
    unsigned int VisibleWidth() const override { return file.m_Width; }
    unsigned int VisibleHeight() const override { return file.m_Height; }
    double XResolution() const override { return file.xResolution; }
    double YResolution() const override { return file.yResolution; }
    QVariant ResolutionUnit() const override { return QVariant(file.resolutionUnit); }
    double ReadShare() const override { return file.ReadShare(); }

    DngFileStruct file;
};

std::unique_ptr<RawReader> makeDngReader(QIODevice* device)
{
    return std::make_unique<DngReader>(device);
}

// Opens a reader of its own on the device, since the sizes depend on the tags. Unreadable tags
// give an empty list, not an error.
std::list<Tavno::Detail::SizeT<int>> dngThumbnailSizes(QIODevice* device)
{
    DngFileStruct file(device);
    PContainerNode root;
    if (!file.ReadMetaData(root))
        return {};
    return file.GetSizesOfImages(root);
}

// Ties the format's identity to its functions: creating a reader, probing a device and listing the
// preview sizes. FileFormatDng hands this row to its base class.
const RawFormatRow kDngRow = {eFileDng, "DNG", "FileFormatDng", &makeDngReader, &CanLoadDng, &dngThumbnailSizes};

// Cancelling leaves the load by an exception, so the steps in between need no return value for it.
// Without a progress object nothing can be cancelled.
void throwIfCancelled(ProgressData* progress)
{
    if (progress && progress->isCancelled())
        ThrowFormatError("Canceled by user");
}

// Standard exceptions of the colour preparation and exhausted memory read as a damaged file.
template <class F>
auto damagedOnStandard(F&& body)
{
    // Sits inside Guarded, so a standard exception has already become a format error when it gets
    // there.
    try {
        return body();
    } catch (const std::exception&) {
        ThrowFormatError("Damaged file!");
    }
}

// The tags and the row codec before an image read; a file the probe took whose tags give no
// image is a damaged file.
bool readTagsForImage(DngFileStruct& file, PContainerNode& root, QString& lastError)
{
    // The one failure here that is reported through lastError and false instead of an exception;
    // callers just pass the false on.
    if (!file.ReadMetaData(root)) {
        lastError = FormatText("Damaged file!");
        return false;
    }
    file.SetCodec();
    return true;
}

// The DNG steps from the read to the colour preparation, shared by both loads.
void readAndLinearize(DngFileStruct& file, PixelPlane& plane, ProgressData* progress, const ProgressStage* stage)
{
    // The stage is null for the raw load, which reports no shares. A share is announced before the
    // step it covers.
    if (stage)
        stage->share(file.ReadShare());
    // The third argument lets the read linearise as well. That is possible only while the first
    // list is empty, because its opcodes must see the values before linearisation.
    if (file.m_OpcodeList1.empty()) {
        // Nothing between the read and the linearisation: one pass where the layout allows.
        file.ReadLayoutImage(plane, progress, true);
        if (stage)
            stage->share(0.03);
    } else {
        file.ReadLayoutImage(plane, progress);
        file.ApplyOpcodeList(plane, file.m_OpcodeList1);
        if (stage)
            stage->share(0.03);
        file.Linearize(plane, progress);
    }
    throwIfCancelled(progress);
    // The second list works on linearised values, and the white level is taken after it, so the
    // estimate sees the corrected samples. PreTransform comes last, once the neutral is settled.
    file.ApplyOpcodeList(plane, file.m_OpcodeList2);
    file.FindLayoutWhiteLevel(plane);
    file.PreTransform();
}

} // namespace

FileFormatDng::FileFormatDng() : FileFormatRaw(kDngRow) { }

FileFormatDng::~FileFormatDng() = default;

// Develops the full image: read and linearise, white balance, demosaic, pixel aspect, rotation,
// colour transform and tone curve, with the metadata and the optional thumbnail added at the end.
// A device that fails CanLoadFile or has unreadable tags returns false; later failures leave the
// inner body as exceptions and pass through Guarded.
bool FileFormatDng::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                              QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatDng", "LoadPlane", [&] {
        return damagedOnStandard([&] {
            DngReader reader(dev);
            DngFileStruct& file = reader.file;
            PContainerNode root;
            if (!readTagsForImage(file, root, lastError))
                return false;
            ProgressStage stage(progress);
            readAndLinearize(file, plane, progress, &stage);
            // Without a colour matrix the plane is left unbalanced, as in the reduced preview.
            if (!file.m_NoColorMatrix) {
                stage.share(0.03);
                CameraSensor::SetWhiteBalance(plane, file.WhiteBalance, progress);
            }
            // MosaicType selects the interpolation; a value without a case leaves the plane as it
            // is. In the cases below the third opcode list follows directly, as it works on full
            // colour pixels.
            switch (file.MosaicType) {
            case 1:
                stage.share(0.47);
                CameraSensor::GCMYDeMosaic(plane, file.CFAPattern, progress);
                file.ApplyOpcodeList(plane, file.m_OpcodeList3);
                break;
            case 2:
            case 3:
                // The usual 0.47 is split between the interpolation and the turn: 0.24 + 0.23.
                stage.share(0.24);
                if (file.MosaicType == 2)
                    CameraSensor::FujiDeMosaic(plane, file.CFAPattern, progress);
                else
                    CameraSensor::FujiDeMosaicEXR(plane, file.CFAPattern, progress);
                // Opcode areas and pitches count from the image origin, so the list has to run
                // before Turn45 moves the pixels.
                file.ApplyOpcodeList(plane, file.m_OpcodeList3);
                stage.share(0.23);
                CameraSensor::Turn45(plane, progress);
                break;
            case 4:
                stage.share(0.47);
                CameraSensor::FujiDeMosaic6x6(plane, file.CFAPattern, progress);
                file.ApplyOpcodeList(plane, file.m_OpcodeList3);
                break;
            case 5:
                stage.share(0.47);
                CameraSensor::DeMosaic(plane, file.CFAPattern, progress);
                file.ApplyOpcodeList(plane, file.m_OpcodeList3);
                break;
            default:
                break;
            }
            throwIfCancelled(progress);
            // Planes that went through Turn45 are not scaled, nor are those whose two factors are
            // exactly 1.
            if (file.MosaicType != 2 && file.MosaicType != 3 &&
                (file.DefaultScaleH != 1.0f || file.DefaultScaleV != 1.0f)) {
                // Tested before AdjustToScale, so that a tiny file with an extreme aspect is
                // refused before the large plane is made.
                if (!scaledPlaneFits(plane, file.DefaultScaleH, file.DefaultScaleV, file.Size()))
                    ThrowFormatError("Damaged file!");
                CameraSensor::AdjustToScale(plane, file.DefaultScaleH, file.DefaultScaleV);
                CheckMonotone(plane);
            }
            // Rotation follows the scaling, because the horizontal and vertical factors refer to
            // the axes as stored; with orientations from 5 on, the other order would stretch the
            // wrong side.
            CameraSensor::Rotate(plane, file.Orientation);
            file.Transform(plane);
            const float one = 1.0f;
            if (DataChannel* alpha = plane.channelWriteOnly(Alpha))
                alpha->fillRect(Tavno::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &one);
            bool rawStored = false;
            // The plane is kept at this point since it is developed but has no tone curve yet; the
            // curve below then changes the result and not the kept data. rawStored tells
            // SetRawMetaData later whether this happened.
            if ((loadCapabilities & KeepRawData) && metaData) {
                metaData.ExclusiveData();
                Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section =
                    metaData->rwGetSection("/TMP/FILTER_Raw");
                section.ExclusiveData();
                section->SetValue("rawData", QVariant::fromValue(PixelPlane(plane)));
                rawStored = true;
            }
            stage.share(0.03);
            CameraSensor::SetToneCurve(plane, file.ToneCurve, progress);
            throwIfCancelled(progress);
            // Takes the plane's size after scaling and rotation, which may differ from the
            // reader's own width and height.
            AddHints(root, reader, unsigned(plane.width()), unsigned(plane.height()));
            file.SetRawMetaData(root, rawStored);
            cManagerCMM_Profile* profiles = ManagerCMM_Profile();
            // Without a profile manager the caller gets an empty profile, and the load goes on.
            profile = profiles ? profiles->GetDefault(CS_RGB) : ProfileRef();
            if (thumbnail) {
                // The image is developed: a preview that fails leaves the thumbnail untouched.
                try {
                    PixelPlane preview;
                    // Embedded reduced images only: the full load never develops a second time.
                    if (file.TiffFileStruct::LoadThumbnail(root, preview, 1, RawThumbnailSize, nullptr))
                        ThumbnailToQImage(*thumbnail, preview, int(RawThumbnailSize));
                } catch (const FileFormatError&) {
                    // The developed image stands without its preview.
                }
            }
            if (metaData)
                NodeContainerToMetaData(metaData, root);
            CheckMonotone(plane);
            return true;
        });
    });
}

// Gathers the metadata without reading pixels. Failures inside Quiet give the caller no more than
// false.
bool FileFormatDng::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet([&] {
        DngReader reader(dev);
        DngFileStruct& file = reader.file;
        PContainerNode root;
        if (!file.ReadMetaData(root))
            return false;
        unsigned int w = 0, h = 0;
        // The size is calculated the way the full load produces it, first the aspect and then the
        // swap of sides: 4000 by 3000 with factors of 1 and orientation 6 is reported as 3000 by
        // 4000.
        if (!CameraSensor::ScaledSize(file.m_Width, file.m_Height, file.DefaultScaleH, file.DefaultScaleV, w, h))
            return false;
        if (file.Orientation >= 5)
            std::swap(w, h);
        AddHints(root, reader, w, h);
        // False, as no raw data is stored with the metadata here.
        file.SetRawMetaData(root, false);
        NodeContainerToMetaData(metaData, root);
        return true;
    });
}

// Stops after readAndLinearize: the plane is not balanced, demosaiced, scaled or rotated, and the
// profile argument is left untouched.
bool FileFormatDng::LoadRawData(QIODevice* dev, PixelPlane& plane, ProfileRef&, MetaDataRef& metaData,
                                ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatDng", "LoadRawData", [&] {
        DngReader reader(dev);
        DngFileStruct& file = reader.file;
        PContainerNode root;
        if (!readTagsForImage(file, root, lastError))
            return false;
        readAndLinearize(file, plane, progress, nullptr);
        // The reader's own size is right here, because the plane has been neither scaled nor
        // turned.
        AddHints(root, reader, file.m_Width, file.m_Height);
        file.SetRawMetaData(root, true);
        if (metaData)
            NodeContainerToMetaData(metaData, root);
        return true;
    });
}

// Decides by the TIFF header and one tag: a file is accepted when its first directory contains tag
// 50706. Failures set lastError, with "Read error!" for data that ends early and "Bad File Format"
// for data that is something else.
bool CanLoadDng(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    // The header and the first directory's entries, read without a reader of our own.
    if (!device->seek(0)) {
        lastError = FormatText("Read error!");
        return false;
    }
    const QByteArray head = device->read(8);
    if (head.size() < 8) {
        lastError = FormatText("Read error!");
        return false;
    }
    // TIFF states its byte order in the first two bytes: "II" for little-endian, "MM" for
    // big-endian. The readers of numbers below depend on it.
    const bool little = head.startsWith("II");
    if (!little && !head.startsWith("MM")) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    // The bytes go through quint8 because char may be signed, and a byte of 0xFF would otherwise
    // become -1. The bytes 2A 00 read as 42 after "II", as do 00 2A after "MM".
    auto word = [little](const char* p) {
        const unsigned a = quint8(p[0]), b = quint8(p[1]);
        return little ? (a | (b << 8)) : ((a << 8) | b);
    };
    // Built from two words, the low one first in little-endian files: 08 00 00 00 gives 8.
    auto dword = [&](const char* p) {
        return little ? (word(p) | (word(p + 2) << 16)) : ((word(p) << 16) | word(p + 2));
    };
    if (word(head.constData() + 2) != 42) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    // The offset of the first directory, counted from the start of the device. It starts with a
    // 16-bit count, so the loop below runs at most 65535 times.
    const unsigned int ifd = dword(head.constData() + 4);
    if (!device->seek(qint64(ifd))) {
        lastError = FormatText("Read error!");
        return false;
    }
    const QByteArray countBytes = device->read(2);
    if (countBytes.size() < 2) {
        lastError = FormatText("Read error!");
        return false;
    }
    const unsigned int count = word(countBytes.constData());
    for (unsigned int i = 0; i < count; ++i) {
        // Directory entries are 12 bytes long with the tag number in the first two.
        const QByteArray entry = device->read(12);
        // Two bytes are enough to judge the tag, so a file that ends within its 50706 entry is
        // still accepted. For other tags the entry must be complete, as the next one begins right
        // after it.
        if (entry.size() < 2) {
            lastError = FormatText("Read error!");
            return false;
        }
        if (word(entry.constData()) == 50706)
            return true;
        if (entry.size() < 12) {
            lastError = FormatText("Read error!");
            return false;
        }
    }
    // The directory was read to its end without the tag: a well-formed TIFF perhaps, but not one
    // for this reader.
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
