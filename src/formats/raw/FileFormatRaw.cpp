// The load sequence every camera RAW format shares: probe, reader, development, hints and
// previews, each format adding its row.
#include "formats/raw/FileFormatRaw.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/qimage/Thumbnails.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "formats/raw/development/CameraSensor.h"
#include "formats/CheckMonotone.h"
#include "formats/FileFormatError.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/MetaDataNodes.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/tags/TagsFileStruct.h"

#include <QIODevice>
#include <QImage>

#include <unordered_set>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Point steps stop quietly between tiles when cancelled; the load must not then pass for done.
void ThrowIfCancelled(ProgressData* progress)
{
    // A null progress means nobody can cancel, so the load runs through.
    if (progress && progress->isCancelled())
        ThrowFormatError("Canceled by user");
}

// Registers PixelPlane under its full name so that LoadPlane can put a copy of the plane into a
// QVariant. The result is kept in a static there, so registration runs once per process.
int registerPlaneType()
{
    return qRegisterMetaType<PixelPlane>("Tavno::DataStorage::PixelPlane");
}

} // namespace

RawReader::~RawReader() = default;

// The default demosaic interpolates by the sensor's CFAPattern. A reader whose mosaic needs
// another method overrides this, and one that delivers full colour returns false from
// NeedsDeMosaic instead.
void RawReader::DeMosaic(PixelPlane& plane, ProgressData* progress)
{
    CameraSensor::DeMosaic(plane, Sensor().CFAPattern, progress);
}

bool OpenForProbe(QIODevice* device, QString& lastError)
{
    if (!device)
        return false;
    if (!device->isOpen() || !device->isReadable()) {
        // Reached for a closed device and for one open without read access. A device opened here
        // stays open after the probe, because the loads go on reading from it.
        if (!device->open(QIODevice::ReadOnly)) {
            lastError = FormatText("Can not open file");
            return false;
        }
    }
    return true;
}

// Entries the probe may visit in all, so that directories pointing at each other many times
// cannot keep it reading.
constexpr unsigned long long kProbeEntryBudget = 1ull << 20;

// Walks IFD0 and, through its EXIF pointer, the EXIF directory until both marks are found. The two
// may turn up in either order, and one without the other is a refusal.
bool ProbeTiffMaker(QIODevice* device, QString& lastError, const QByteArray& make)
{
    if (!OpenForProbe(device, lastError))
        return false;
    bool maker = false;
    bool makerNote = false;
    try {
        // The order given here is only a start value. Both marks, 0x4949 and 0x4D4D, are two equal
        // bytes, so they read the same in either byte order.
        TagsFileStruct tags(device, 0x4949);
        const unsigned short order = tags.ReadFormat();
        auto seek = [&](unsigned long long pos) {
            if (!tags.Seek(pos))
                ThrowFormatError("Seek error!");
        };
        if ((order == 0x4949 || order == 0x4D4D) && tags.ReadWord() == 42) {
            seek(tags.ReadLong());
            const unsigned int count = tags.ReadWord();
            // One budget covers the entries of IFD0 and of the EXIF directories together. With
            // 16-bit counts, 65535 pointers to different directories of 65535 entries would
            // otherwise mean over four billion reads; the budget ends the walk after 1048576.
            unsigned long long budget = kProbeEntryBudget;
            std::unordered_set<unsigned int> exifSeen;
            for (unsigned int e = 0; e < count && !(maker && makerNote); ++e) {
                if (budget-- == 0)
                    ThrowFormatError("Read error!");
                const unsigned short tag = tags.ReadWord();
                if (tag == 271) {
                    // An entry has 12 bytes: tag 2, type 2, count 4, value or offset 4. With the
                    // tag read, skipping 6 leads to the offset, and after that the position is the
                    // start of the next entry, kept in back.
                    tags.Skip(6);
                    const unsigned int offset = tags.ReadLong();
                    const unsigned long long back = tags.Position();
                    QByteArray value(make.size(), '\0');
                    seek(offset);
                    const long long got = tags.ReadBuffer(reinterpret_cast<unsigned char*>(value.data()),
                                                          (unsigned long long)value.size());
                    // A short read near the end of the file gives got below make.size() and is no
                    // match, even if the bytes that were read agree.
                    if (got == make.size() && value == make)
                        maker = true;
                    seek(back);
                } else if (tag == 34665) {
                    tags.Skip(6);
                    const unsigned int offset = tags.ReadLong();
                    const unsigned long long back = tags.Position();
                    // A directory already scanned held no MakerNote, or the flag would be set, so
                    // a second pointer to the same offset is not followed again.
                    if (!makerNote && exifSeen.insert(offset).second) {
                        seek(offset);
                        const unsigned int entries = tags.ReadWord();
                        for (unsigned int k = 0; k < entries; ++k) {
                            if (budget-- == 0)
                                ThrowFormatError("Read error!");
                            if (tags.ReadWord() == 37500) {
                                makerNote = true;
                                break;
                            }
                            tags.Skip(10);
                        }
                    }
                    // The scan may stop in the middle of an EXIF entry, so the position is
                    // restored in every case; otherwise the next IFD0 tag would be read from the
                    // wrong place.
                    seek(back);
                } else {
                    // The 2 tag bytes are read, and 10 more complete the 12-byte entry.
                    tags.Skip(10);
                }
            }
        }
    } catch (...) {
        // A maker name found before the failure does not count: any exception turns the probe into
        // a plain "Bad File Format".
        maker = makerNote = false;
    }
    if (maker && makerNote)
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

// Neither opens the device nor sets lastError; both are left to the caller. It stops at the first
// entry with the tag and looks at neither its type nor its value.
bool Ifd0HoldsTag(QIODevice* device, unsigned short wanted)
{
    try {
        TagsFileStruct tags(device, 0x4949);
        const unsigned short order = tags.ReadFormat();
        if ((order != 0x4949 && order != 0x4D4D) || tags.ReadWord() != 42)
            return false;
        if (!tags.Seek(tags.ReadLong()))
            return false;
        // Reads past the end throw: a cut directory is no match.
        const unsigned int count = tags.ReadWord();
        for (unsigned int e = 0; e < count; ++e) {
            if (tags.ReadWord() == wanted)
                return true;
            tags.Skip(10);
        }
    } catch (...) {
        // A probe only answers: it runs before the entry points' handlers, so nothing may leave it.
    }
    return false;
}

// Keeps a reference to the row, not a copy, so the row must outlive the format object. A constant
// at namespace scope, as the RW2 format uses, does.
FileFormatRaw::FileFormatRaw(const RawFormatRow& row) : row_(row) { }

FileFormatRaw::~FileFormatRaw() = default;

int FileFormatRaw::Priority() const
{
    return 0;
}

const char* FileFormatRaw::Extension() const
{
    return DescriptorOf(row_.type).extension;
}

const char* FileFormatRaw::SupportedExtensions() const
{
    return DescriptorOf(row_.type).filter;
}

// Also prepares the device: the loads call this first and rely on the probe to have opened it. The
// refusal text goes into lastError although the method is const.
bool FileFormatRaw::CanLoadFile(QIODevice* dev) const
{
    return row_.probe(dev, lastError);
}

BaseCapsFlags FileFormatRaw::BaseCaps() const
{
    // The catalogue's caps are passed on as a plain integer through QFlag, so their bits must
    // agree with those of BaseCapsFlags.
    return BaseCapsFlags(QFlag(int(DescriptorOf(row_.type).caps)));
}

eFileType FileFormatRaw::FileFormatType() const
{
    return row_.type;
}

// Width and height come from the caller because they depend on the kind of load: LoadPlane gives
// the size after rotation, LoadMetaInfo swaps the sides to agree with it, and LoadRawData gives
// the unrotated visible size.
void FileFormatRaw::AddHints(PContainerNode& root, RawReader& reader, unsigned int width, unsigned int height) const
{
    PContainerNode hints = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("FileHints"));
    hints.AddNode(PDataNode(QByteArrayLiteral("FileFormat"), QString::fromLatin1(row_.hint)));
    PContainerNode std = AttachedContainer(root, QByteArrayLiteral("STD"));
    std.AddNode(PDataNode(QByteArrayLiteral("XResolution"), reader.XResolution()));
    std.AddNode(PDataNode(QByteArrayLiteral("YResolution"), reader.YResolution()));
    std.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), reader.ResolutionUnit()));
    std.AddNode(PDataNode(QByteArrayLiteral("Width"), width));
    std.AddNode(PDataNode(QByteArrayLiteral("Height"), height));
}

// Develops the image in a fixed order: read, linearise, white balance, demosaic, rotate, convert
// colour, tone curve. LoadRawData repeats the steps up to PreTransform in the same order, so a
// change to that part usually concerns both.
bool FileFormatRaw::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                              QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    // Both wrappers run the same body; the row decides whether a failure is also logged under
    // logName.
    auto guard = [&](auto&& body) { return row_.logged ? Guarded(row_.logName, "LoadPlane", body) : Quiet(body); };
    return guard([&] {
        std::unique_ptr<RawReader> reader = row_.makeReader(dev);
        // The sensor belongs to the reader, so this reference is good only while the reader lives,
        // which is to the end of the body.
        CameraSensor& sensor = reader->Sensor();
        PContainerNode root;
        if (!reader->ReadMetaData(root)) {
            // The probe took the file: it is one of ours that cannot be read.
            lastError = FormatText("Damaged file!");
            return false;
        }
        reader->SetCodec();
        if (!reader->HasImageData())
            return false;
        {
            ProgressStage stage(progress);
            // With the default ReadShare the shares add up to the whole: 0.44 + 0.03 + 0.03 + 0.47
            // + 0.03 = 1.00. A reader that skips the demosaic leaves out 0.47 and can make up for
            // it with a larger ReadShare.
            stage.share(reader->ReadShare());
            reader->ReadImage(plane, progress);
            sensor.BuildLinearizationTable();
            stage.share(0.03);
            sensor.Linearize(plane, progress);
            // WhiteBalance and CameraToPCS are used below, after the matrices are set and
            // PreTransform has run; keep both calls ahead of them.
            reader->SetMatrix();
            sensor.PreTransform();
            stage.share(0.03);
            // Balanced before the demosaic, so that the interpolation compares neighbouring
            // samples of different colours on a common scale.
            CameraSensor::SetWhiteBalance(plane, sensor.WhiteBalance, progress);
            if (reader->NeedsDeMosaic()) {
                stage.share(0.47);
                reader->DeMosaic(plane, progress);
            }
            // Must follow the demosaic: the colour pattern is tied to the unrotated positions.
            // Rotation can swap the sides, so the code below takes the size from the plane.
            CameraSensor::Rotate(plane, sensor.Orientation);
            CameraSensor::Transform(plane, sensor.CameraToPCS);
            const float one = 1.0f;
            // Fills the whole rotated plane with full opacity; a plane without an Alpha channel is
            // left as it is.
            if (DataChannel* alpha = plane.channelWriteOnly(Alpha))
                alpha->fillRect(Tavno::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &one);
            bool rawStored = false;
            // The copy is taken before the tone curve, so it holds linear data that is already
            // balanced, rotated and colour converted. Further down, the curve changes the plane
            // itself.
            if ((loadCapabilities & KeepRawData) && metaData) {
                static const int planeType = registerPlaneType();
                (void)planeType;
                metaData.ExclusiveData();
                Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section =
                    metaData->rwGetSection("/TMP/FILTER_Raw");
                section.ExclusiveData();
                section->SetValue("rawData", QVariant::fromValue(PixelPlane(plane)));
                rawStored = true;
            }
            stage.share(0.03);
            CameraSensor::SetToneCurve(plane, sensor.ToneCurve, progress);
            // Checked before metadata and preview are made, so that a half-developed plane ends as
            // an error and not as a result.
            ThrowIfCancelled(progress);

            AddHints(root, *reader, unsigned(plane.width()), unsigned(plane.height()));
            sensor.SetRawMetaData(root, rawStored);
            cManagerCMM_Profile* profiles = ManagerCMM_Profile();
            // Without a profile manager the load still succeeds, with an empty profile.
            profile = profiles ? profiles->GetDefault(CS_RGB) : ProfileRef();
            if (thumbnail) {
                // A preview that cannot be made leaves the developed image as it is.
                try {
                    PixelPlane preview;
                    // No progress is passed, so the preview does not disturb the stage of the main
                    // image. A refusal leaves the thumbnail untouched; an exception other than
                    // FileFormatError still fails the load.
                    if (reader->LoadThumbnail(root, preview, RawThumbnailSize, nullptr))
                        ThumbnailToQImage(*thumbnail, preview, int(RawThumbnailSize));
                } catch (const FileFormatError&) {
                    // The developed image stands without its preview.
                }
            }
            if (metaData)
                NodeContainerToMetaData(metaData, root);
            if (reader->CollapseUniformTiles())
                CheckMonotone(plane);
        }
        return true;
    });
}

// Describes the image from the metadata step alone, without reading the sensor data. The size
// therefore comes from the reader and not from a plane.
bool FileFormatRaw::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet([&] {
        std::unique_ptr<RawReader> reader = row_.makeReader(dev);
        PContainerNode root;
        if (!reader->ReadMetaData(root))
            return false;
        unsigned int w = reader->VisibleWidth(), h = reader->VisibleHeight();
        // No size is a size the load refuses: no 0 x N image is described.
        if (w == 0 || h == 0) {
            lastError = FormatText("Damaged file!");
            return false;
        }
        // Orientations 5 to 8 exchange rows and columns. A 6000 x 4000 sensor with orientation 6
        // is described as 4000 x 6000, the size LoadPlane reaches by rotating.
        if (reader->Sensor().Orientation >= 5)
            std::swap(w, h);
        AddHints(root, *reader, w, h);
        reader->Sensor().SetRawMetaData(root, false);
        NodeContainerToMetaData(metaData, root);
        return true;
    });
}

bool FileFormatRaw::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] { return row_.makeReader(dev)->GetImageInfo(info); });
}

std::list<Tavno::Detail::SizeT<int>> FileFormatRaw::GetThumbnailSizes(QIODevice* dev) const
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    if (!CanLoadFile(dev))
        return sizes;
    // The result of Quiet is not needed: if the row's function throws, sizes is not assigned and
    // the empty list is returned.
    Quiet([&] {
        sizes = row_.thumbnailSizes(dev);
        return true;
    });
    return sizes;
}

bool FileFormatRaw::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        std::unique_ptr<RawReader> reader = row_.makeReader(dev);
        PContainerNode root;
        // The preview is looked up with the help of the metadata nodes, so they are read first.
        if (!reader->ReadMetaData(root))
            return false;
        PixelPlane plane;
        if (!reader->LoadThumbnail(root, plane, size, progress))
            return false;
        return ThumbnailToQImage(image, plane, ThumbnailMaxSize(size));
    });
}

// Stops after linearisation: no white balance, demosaic, rotation or tone curve. Failures go
// through Guarded whatever the row's logged flag says.
bool FileFormatRaw::LoadRawData(QIODevice* dev, PixelPlane& plane, ProfileRef&, MetaDataRef& metaData,
                                ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded(row_.logName, "LoadRawData", [&] {
        std::unique_ptr<RawReader> reader = row_.makeReader(dev);
        CameraSensor& sensor = reader->Sensor();
        PContainerNode root;
        if (!reader->ReadMetaData(root)) {
            lastError = FormatText("Damaged file!");
            return false;
        }
        reader->SetCodec();
        if (!reader->HasImageData())
            return false;
        reader->ReadImage(plane, progress);
        sensor.BuildLinearizationTable();
        sensor.Linearize(plane, progress);
        ThrowIfCancelled(progress);
        // The plane is not changed from here on. The matrices are still worked out so that
        // SetRawMetaData can record the parameters for a later development.
        reader->SetMatrix();
        sensor.PreTransform();
        AddHints(root, *reader, reader->VisibleWidth(), reader->VisibleHeight());
        sensor.SetRawMetaData(root, true);
        if (metaData)
            NodeContainerToMetaData(metaData, root);
        return true;
    });
}

// The format is read-only: both option makers return an empty pointer, and Save refuses.
FileSaveOptionsBase::ptr_t FileFormatRaw::CreateNativeSaveOptions(ColorSpace, int, const Tavno::Detail::SizeT<int>&,
                                                                  BaseCapsFlags, LostFeaturesFlags) const
{
    return {};
}

FileSaveOptionsBase::ptr_t FileFormatRaw::CreateSaveOptions(ColorSpace, int, const Tavno::Detail::SizeT<int>&,
                                                            BaseCapsFlags, LostFeaturesFlags) const
{
    return {};
}

bool FileFormatRaw::Save(const FileSaveOptionsBase::ptr_t&, ProgressData*) const
{
    return false;
}

} // namespace Tavno::Document::FileFormat
