// The PSD and PSB format objects: identity, recognition and the flattened entry points.
#include "formats/psd/FileFormatPSD.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/qimage/Thumbnails.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/CheckMonotone.h"
#include "formats/FileFormatError.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/MetaDataNodes.h"
#include "formats/psd/PsdFileStruct.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Where the colour mode data starts: right after the header.
constexpr unsigned long long kColorModeOffset = 26;
constexpr unsigned kThumbnailSize = 256;
constexpr unsigned kLargestThumbnailResource = 160;

// Finds the named child, or makes one and hangs it under parent. Callers add nodes through the
// returned handle after it has joined the tree, so the handle must refer to the parent's node and
// not to a detached one.
PContainerNode childOf(PContainerNode parent, const QByteArray& name)
{
    PContainerNode c = parent.GetSubContainer(name);
    if (c.IsEmpty()) {
        c->name = name;
        parent.AddNode(c);
    }
    return c;
}

// "/TMP/FileHints" "FileFormat" (PSD for PSB files too) and the "/STD" values.
void addFileValues(const PContainerNode& root, const PsdFileStruct& psd)
{
    childOf(childOf(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("FileHints"))
        .AddNode(PDataNode(QByteArrayLiteral("FileFormat"), QStringLiteral("PSD")));
    PContainerNode standard = childOf(root, QByteArrayLiteral("STD"));
    standard.AddNode(PDataNode(QByteArrayLiteral("XResolution"), psd.xResolution));
    standard.AddNode(PDataNode(QByteArrayLiteral("YResolution"), psd.yResolution));
    standard.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), unsigned(psd.resolutionUnit)));
    standard.AddNode(PDataNode(QByteArrayLiteral("Width"), unsigned(psd.width)));
    standard.AddNode(PDataNode(QByteArrayLiteral("Height"), unsigned(psd.height)));
}

// Gives an empty reference when there is no profile manager, so loaders go on without a profile
// instead of failing.
ProfileRef defaultProfile(ColorSpace space)
{
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    return profiles ? ProfileRef(profiles->GetDefault(space)) : ProfileRef();
}

// The sections every loader reads before the layers.
void readFront(PsdFileStruct& psd, const PContainerNode& root)
{
    // The order is fixed: imageResourcesOffset is used after the colour mode data has been read,
    // and layerMaskOffset after the image resources, so each step finds where the next one starts.
    psd.ReadFileHeader();
    psd.ReadColorModeData(kColorModeOffset);
    psd.ReadImageResources(psd.imageResourcesOffset, root);
    // The layer records are not read yet: only where the merged image starts.
    try {
        // Only FileFormatError is swallowed here; other exceptions reach the caller. LoadMetaInfo
        // needs nothing past this point, so a damaged layer section does not cost it the metadata
        // already in root.
        psd.SkipLayerAndMaskInfo(psd.layerMaskOffset);
    } catch (const FileFormatError&) {
        // A damaged layer section leaves only the merged image's start unknown.
    }
}

} // namespace

FileFormatPSD::FileFormatPSD() = default;
FileFormatPSD::~FileFormatPSD() = default;

int FileFormatPSD::Priority() const
{
    return 0;
}

const char* FileFormatPSD::Extension() const
{
    return "psd";
}

const char* FileFormatPSD::SupportedExtensions() const
{
    return "Photoshop Format (*.psd)";
}

BaseCapsFlags FileFormatPSD::BaseCaps() const
{
    // eCapTavnoSpecific is absent, which is what makes CollectFeatures report leftover maker data
    // as lost.
    return BaseCapsFlags(QFlag(int(eCapSave | eCapAlpha | eCapProfile | eCapExif | eCapLayers)));
}

unsigned int FileFormatPSD::MaxImageDimension() const
{
    // LoadData does not consult this limit but checks against PsdFileStruct::kMaxSide, since this
    // class reads version 2 files as well.
    return 30000u;
}

eFileType FileFormatPSD::FileFormatType() const
{
    return eFilePSD;
}

ColorSpace FileFormatPSD::TrueColorSpace(ColorSpace space) const
{
    return TrueColorSpaceOf(eFilePSD, space);
}

int FileFormatPSD::TrueChannelType(int type) const
{
    return TrueChannelTypeOf(eFilePSD, type);
}

ChannelSet FileFormatPSD::TrueChannelSet(const ChannelSet& set) const
{
    const ColorSpace space = set.colorSpace();
    // RGB needs no mention: it falls to the CS_RGB side together with the spaces the format cannot
    // hold. The result therefore has one of the four spaces that colorModeOf accepts in Save.
    const bool kept = space == CS_Gray || space == CS_CMYK || space == CS_Lab;
    return ChannelSet::standardChannels(kept ? space : CS_RGB, true);
}

bool FileFormatPSD::CanLoadFile(QIODevice* dev) const
{
    if (!OpenForReading(dev))
        return false;
    // peek leaves the device at 0 for the reader that follows. A file shorter than 12 bytes yields
    // a shorter array, which equals neither signature.
    dev->seek(0);
    const QByteArray head = dev->peek(12);
    // The length is given to QByteArray below because the zero bytes would end a C string after
    // the four letters. The version is big-endian: bytes 0, 1 are version 1 and bytes 0, 2 version
    // 2, so both classes recognise both kinds.
    static const char v1[12] = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    static const char v2[12] = {'8', 'B', 'P', 'S', 0, 2, 0, 0, 0, 0, 0, 0};
    if (head == QByteArray(v1, 12) || head == QByteArray(v2, 12))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

bool FileFormatPSD::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        PsdFileStruct psd(dev, 1);
        // The info is filled after the header has been read, so an exception from the reader
        // leaves the caller's struct untouched. Later sections are not visited, and damage there
        // does not matter.
        psd.ReadFileHeader();
        info.width = psd.width;
        info.height = psd.height;
        info.bitsPerSample = psd.bitDepth;
        info.samplesPerPixel = psd.channelCount;
        info.colorSpace = std::uint32_t(psd.colorSpace);
        return true;
    });
}

bool FileFormatPSD::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                              QImage* thumbnail, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatPSD", "LoadPlane", [&] {
        PsdFileStruct psd(dev, 1);
        psd.StartProgress(progress);
        PContainerNode root;
        readFront(psd, root);
        // An embedded profile goes through ReplaceForeignProfile with the file's colour space;
        // without one the default of that space is used. It is settled before the pixels because
        // the preview made below needs it.
        if (!psd.LoadICCProfile(profile))
            profile = defaultProfile(psd.colorSpace);
        else
            ReplaceForeignProfile(profile, psd.colorSpace);
        if (!thumbnail) {
            psd.ReadImage(plane);
        } else {
            PixelPlane preview;
            // An embedded thumbnail spares making a preview, and the image is read on its own.
            // Otherwise one ReadImage call fills both the plane and a reduced preview, whose
            // profile is set before it is converted.
            if (psd.LoadThumbnail(preview, kThumbnailSize, nullptr)) {
                ThumbnailToQImage(*thumbnail, preview, int(kThumbnailSize));
                psd.ReadImage(plane);
            } else {
                psd.ReadImage(plane, preview, TwoMaxThumbnailSize);
                preview.setProfile(profile);
                ThumbnailToQImage(*thumbnail, preview, int(kThumbnailSize));
            }
        }
        if (metaData) {
            addFileValues(root, psd);
            NodeContainerToMetaData(metaData, root);
        }
        CheckMonotone(plane);
        return true;
    });
}

bool FileFormatPSD::LoadData(QIODevice* dev, Tavno::Document::snapshots_t& states, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatPSD", "LoadData", [&] {
        PsdFileStruct psd(dev, 1);
        // Set before the layer records are read. FinalizeSaveOptions tests the same bit for its
        // layer visitor, so loading and saving follow one switch.
        psd.textLayers = (unsigned(loadCapabilities) & 2u) != 0;
        psd.StartProgress(progress);
        PContainerNode root;
        psd.ReadFileHeader();
        psd.ReadColorModeData(kColorModeOffset);
        psd.ReadImageResources(psd.imageResourcesOffset, root);
        // The records are read here, not skipped as in readFront, and no exception is caught: one
        // from this section ends the load. A quiet false leads to the merged image below instead.
        const bool recordsRead = psd.ReadLayerAndMaskInfo(psd.layerMaskOffset);
        // The section reader ends quietly on a cancel; the load must not pass for complete.
        if (progress && progress->isCancelled())
            ThrowFormatError("Canceled by user");
        // Records after which the list could not be followed hold no trustworthy pixels: the
        // merged image stands in for them.
        if (psd.damagedRecords || !recordsRead)
            psd.layers.clear();
        ProfileRef profile;
        if (!psd.LoadICCProfile(profile))
            profile = defaultProfile(psd.colorSpace);
        else
            ReplaceForeignProfile(profile, psd.colorSpace);
        // Stays null when the file has no usable thumbnail. Both branches below test that: with
        // layers the document then gets none here, without them a preview of the merged image
        // takes its place.
        QImage thumbnail;
        {
            PixelPlane preview;
            if (psd.LoadThumbnail(preview, kThumbnailSize, nullptr))
                ThumbnailToQImage(thumbnail, preview, int(kThumbnailSize));
        }
        addFileValues(root, psd);
        MetaDataRef metaData(new Tavno::Document::MetaData);
        NodeContainerToMetaData(metaData, root);

        Tavno::Document::shared_ptr<Tavno::Document::DocumentData> document(new Tavno::Document::DocumentData);
        const ChannelSet channels = ChannelSet::standardChannels(psd.colorSpace, true);
        document->SetChannelSet(channels);
        document->SetChannelType(psd.channelType);
        document->SetSize(Tavno::Detail::SizeT<int>(int(psd.width), int(psd.height)));
        document->SetProfile(profile);
        document->SetMetaData(metaData);

        Tavno::Document::ActiveLayers active;
        if (!psd.layers.empty()) {
            // The composite is not read here, yet every file carries one: sides it could not have
            // (as its reader refuses them), or a document larger than any data of this file could
            // encode, are damage, before planes of its size are made.
            const std::uint32_t most = PsdFileStruct::kMaxSide;
            // The product is taken in 64 bits: 300000 by 300000 is 90,000,000,000, which 32 bits
            // cannot hold. The limit grows with the file's size, so a tiny file that declares huge
            // sides is refused before its layers are built.
            if (psd.width == 0 || psd.height == 0 || psd.width > most || psd.height > most ||
                std::uint64_t(psd.width) * psd.height > PsdFileStruct::kMaxExpansion * std::uint64_t(dev->size()))
                ThrowFormatError("Damaged file!");
            // GetLayers also fills active, which the snapshot takes over below; nothing else sets
            // the selection in this branch.
            std::size_t current = 0;
            psd.GetLayers(*document, current, active, nullptr);
            if (!thumbnail.isNull())
                document->UpdateThumbnail(Tavno::Document::TT_Layer, 0, thumbnail, QString());
        } else {
            PixelPlane::ptr_t plane(new PixelPlane);
            if (!thumbnail.isNull()) {
                // The plane becomes the layer's pixels, so it is read at factor 1 and not reduced
                // as in LoadThumbnail.
                psd.ReadScaledImage(*plane, 1);
            } else {
                PixelPlane preview;
                // The preview is asked for at 512, twice kThumbnailSize, and ThumbnailToQImage
                // then makes the 256 version from it.
                psd.ReadImage(*plane, preview, 512);
                preview.setProfile(profile);
                ThumbnailToQImage(thumbnail, preview, int(kThumbnailSize));
            }
            CheckMonotone(*plane);
            Tavno::Document::shared_ptr<Tavno::Document::Layer> made(new Tavno::Document::RasterLayer);
            auto* raster = static_cast<Tavno::Document::RasterLayer*>(made.get());
            raster->SetLayerLocks(Tavno::Document::LayerLocks(5));
            raster->SetName(QCoreApplication::translate("Document", "Background"));
            raster->SetBlendChannels(channels);
            raster->SetPlane(plane);
            raster->SetCombiner(
                Tavno::Document::shared_ptr<Tavno::Document::LayerCombiner>(new Tavno::Document::LayerCombiner));
            // The document hands out the id, so the layer can be made active only after it has
            // been added.
            const unsigned id = document->internalAddLayer(made, 0, 0, Tavno::Document::IM_Above);
            active.SetSingleActiveLayer(id);
            if (!thumbnail.isNull()) {
                document->UpdateThumbnail(Tavno::Document::TT_Layer, 0, thumbnail, QString());
                raster->UpdateThumbnail(thumbnail, false, QString());
            }
        }
        // The caller's states are touched last: an exception in an earlier step leaves the list as
        // it was, without a half-built document. The snapshot is appended, so entries already
        // there stay.
        Tavno::Document::SnapshotInfo snapshot(document, QString());
        snapshot.SetActiveLayers(active);
        states.snapshots.push_back(snapshot);
        return true;
    });
}

bool FileFormatPSD::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    // Unlike in LoadPlane, a null reference is a failure here, since metadata is the whole result.
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet([&] {
        PsdFileStruct psd(dev, 1);
        PContainerNode root;
        readFront(psd, root);
        addFileValues(root, psd);
        NodeContainerToMetaData(metaData, root);
        return true;
    });
}

std::list<Tavno::Detail::SizeT<int>> FileFormatPSD::GetThumbnailSizes(QIODevice* dev) const
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    if (!CanLoadFile(dev))
        return sizes;
    const bool ok = Quiet([&] {
        PsdFileStruct psd(dev, 1);
        psd.ReadFileHeader();
        sizes.emplace_back(int(psd.width), int(psd.height));
        psd.ReadColorModeData(kColorModeOffset);
        psd.FindThumbnailResource(psd.imageResourcesOffset);
        const PsdThumbnailHeader& t = psd.thumbnailHeader;
        // The declared sides are used without decoding the thumbnail, so they are checked: 160 by
        // 120 is listed, 0 by 120 and 161 by 120 are not, and the document size then stands alone.
        if (t.width >= 1 && t.width <= kLargestThumbnailResource && t.height >= 1 &&
            t.height <= kLargestThumbnailResource)
            sizes.emplace_back(int(t.width), int(t.height));
        return true;
    });
    // A throw after the first emplace_back would leave the document size behind; clearing makes
    // failure an empty list.
    if (!ok)
        sizes.clear();
    return sizes;
}

bool FileFormatPSD::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet([&] {
        PsdFileStruct psd(dev, 1);
        psd.ReadFileHeader();
        psd.ReadColorModeData(kColorModeOffset);
        psd.FindThumbnailResource(psd.imageResourcesOffset);
        PixelPlane preview;
        if (psd.LoadThumbnail(preview, size, progress))
            return ThumbnailToQImage(image, preview, ThumbnailMaxSize(size));
        // Without a thumbnail the merged image is the last source, and finding it means passing
        // the layer section. Damage there is not caught as in readFront, so it ends the attempt.
        psd.SkipLayerAndMaskInfo(psd.layerMaskOffset);
        psd.ReadScaledImage(preview, psd.PreviewFactor(size));
        const ColorSpace space = preview.channelSet(CF_Color).colorSpace();
        ProfileRef profile;
        if (psd.LoadICCProfile(profile))
            VerificationProfile(profile, space);
        else
            profile = defaultProfile(space);
        preview.setProfile(profile);
        return ThumbnailToQImage(image, preview, ThumbnailMaxSize(size));
    });
}

FileSaveOptionsBase::ptr_t FileFormatPSD::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                  const Tavno::Detail::SizeT<int>& size,
                                                                  BaseCapsFlags features, LostFeaturesFlags lost) const
{
    // The last argument is what separates native options from those of CreateSaveOptions, which
    // passes true.
    return CreateSaveOptionsOf(eFilePSD, this, space, type, size, features, lost, false);
}

FileSaveOptionsBase::ptr_t FileFormatPSD::CreateSaveOptions(ColorSpace space, int type,
                                                            const Tavno::Detail::SizeT<int>& size,
                                                            BaseCapsFlags features, LostFeaturesFlags lost) const
{
    return CreateSaveOptionsOf(eFilePSD, this, space, type, size, features, lost, true);
}

FileFormatPSB::FileFormatPSB() = default;
FileFormatPSB::~FileFormatPSB() = default;

const char* FileFormatPSB::Extension() const
{
    return "psb";
}

const char* FileFormatPSB::SupportedExtensions() const
{
    return "Large Document Photoshop Format (*.psb)";
}

unsigned int FileFormatPSB::MaxImageDimension() const
{
    return 300000u;
}

eFileType FileFormatPSB::FileFormatType() const
{
    return eFilePSB;
}

FileSaveOptionsBase::ptr_t FileFormatPSB::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                  const Tavno::Detail::SizeT<int>& size,
                                                                  BaseCapsFlags features, LostFeaturesFlags lost) const
{
    // eFilePSB here is what leads to options of version 2; the inherited Save takes the version
    // from the options, so it needs no override of its own.
    return CreateSaveOptionsOf(eFilePSB, this, space, type, size, features, lost, false);
}

FileSaveOptionsBase::ptr_t FileFormatPSB::CreateSaveOptions(ColorSpace space, int type,
                                                            const Tavno::Detail::SizeT<int>& size,
                                                            BaseCapsFlags features, LostFeaturesFlags lost) const
{
    return CreateSaveOptionsOf(eFilePSB, this, space, type, size, features, lost, true);
}

} // namespace Tavno::Document::FileFormat
