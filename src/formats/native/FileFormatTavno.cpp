#include "formats/native/FileFormatTavno.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/ArtisticLayer.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "document/TextLayer.h"
#include "formats/CheckMonotone.h"
#include "formats/FileFormatError.h"
#include "formats/native/FileSaveOptionsTavno.h"
#include "formats/SingleLayerDocument.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/TavnoFileStruct.h"
#include "formats/native/TavnoLayerVisitor.h"
#include "formats/native/TilesDump.h"

#include <QIODevice>
#include <QImage>

#include <list>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;
namespace Doc = Tavno::Document;

namespace {

constexpr std::uint64_t kSignatureSize = 8;

// "/STD" as every native load leaves it (72 per inch whatever the file said) and the format's
// name in "/TMP/FileHints".
void setStandardValues(MetaDataRef& meta, int width, int height)
{
    meta.ExclusiveData();
    auto& standard = meta->rwGetSection("/STD");
    if (standard) {
        standard->SetValue("XResolution", 72.0);
        standard->SetValue("YResolution", 72.0);
        standard->SetValue("ResolutionUnit", 2);
        standard->SetValue("Width", unsigned(width));
        standard->SetValue("Height", unsigned(height));
    }
    auto& hints = meta->rwGetSection("/TMP/FileHints");
    if (hints)
        hints->SetValue("FileFormat", QStringLiteral("Tavno"));
}

// The reader refuses a state with more layers or selections, or layers nested deeper, than
// TilesDump allows; such a state is refused before anything is written, or the file saved
// could not be opened again. The root group is read at the first level of nesting and each
// layer one level below its group.
void checkReadable(const SnapshotStruct& snapshot)
{
    if (snapshot.selections.size() > std::size_t(TilesDump::kMaxSelectionsPerState))
        throw FileFormatError(FormatText("A document can hold at most %1 selections.").arg(TilesDump::kMaxSelectionsPerState));
    int layers = 0;
    std::vector<std::pair<const TavnoLayerStruct*, int>> open;
    if (snapshot.rootLayer)
        open.emplace_back(snapshot.rootLayer.get(), 1);
    while (!open.empty()) {
        const auto [record, level] = open.back();
        open.pop_back();
        for (const PTavnoLayerStruct& child : record->children) {
            if (level >= TilesDump::kMaxNesting)
                throw FileFormatError(FormatText("Layers can lie at most %1 groups deep.").arg(TilesDump::kMaxNesting - 2));
            if (++layers > TilesDump::kMaxLayersPerState)
                throw FileFormatError(FormatText("A document can hold at most %1 layers.").arg(TilesDump::kMaxLayersPerState));
            open.emplace_back(child.get(), level + 1);
        }
    }
}

// The tile slots the reader takes, over all states, to render their text and artistic layers: no
// form of the file makes those cheaper, so a document asking more than the budget is refused.
std::uint64_t renderedSlots(const std::list<SnapshotStruct>& snapshots)
{
    std::uint64_t taken = 0;
    for (const SnapshotStruct& snapshot : snapshots) {
        const int channels = snapshot.channels.count();
        std::vector<const TavnoLayerStruct*> open;
        if (snapshot.rootLayer)
            open.push_back(snapshot.rootLayer.get());
        while (!open.empty()) {
            const TavnoLayerStruct* record = open.back();
            open.pop_back();
            if (record->tag == TAG_TextLayer && record->text)
                taken += TilesDump::TextSlotsOf(*record->text, channels);
            if (record->tag == TAG_ArtisticLayer && record->artistic) {
                const auto& paint = record->artistic->paint;
                if (paint && paint->width() > 0 && paint->height() > 0)
                    taken += TilesDump::PaintSlotsOf(paint->width(), paint->height(), channels);
            }
            for (const PTavnoLayerStruct& child : record->children)
                open.push_back(child.get());
        }
        if (taken > TilesDump::kUniformTileBudget)
            throw FileFormatError(FormatText("The text and painted layers of the document's states are too large for one file."));
    }
    return taken;
}

// The root block: everything after the signature.
std::unique_ptr<BlockFileStruct> openRoot(TavnoFileStruct& file)
{
    return std::make_unique<BlockFileStruct>(&file, kSignatureSize, file.Size() - std::min<std::uint64_t>(file.Size(), kSignatureSize));
}

// A read whose running out of memory means a damaged file: a sound one never makes a load ask
// for more than the machine has ("Damaged file!", not "Unknown exception").
template <class F>
auto reading(F&& body)
{
    return [&body] {
        try {
            return body();
        } catch (const std::bad_alloc&) {
            ThrowFormatError("Damaged file!");
        } catch (const std::length_error&) {
            ThrowFormatError("Damaged file!");
        }
    };
}

} // namespace

FileFormatTavno::FileFormatTavno() = default;
FileFormatTavno::~FileFormatTavno() = default;

int FileFormatTavno::Priority() const
{
    return 0;
}

const char* FileFormatTavno::Extension() const
{
    return "tavno";
}

const char* FileFormatTavno::SupportedExtensions() const
{
    return "TAVNO Document (*.tavno)";
}

BaseCapsFlags FileFormatTavno::BaseCaps() const
{
    return BaseCapsFlags(eCapAll);
}

eFileType FileFormatTavno::FileFormatType() const
{
    return eFileTavno;
}

bool FileFormatTavno::CanLoadFile(QIODevice* dev) const
{
    if (!OpenForReading(dev))
        return false;
    if (!dev->isSequential())
        dev->seek(0);
    if (dev->peek(8) != QByteArray(kTavnoSignature, 8)) {
        lastError = FormatText("Bad File Format");
        return false;
    }
    return true;
}

bool FileFormatTavno::LoadData(QIODevice* dev, Doc::snapshots_t& states, ProgressData* progress) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatTavno", "LoadData", reading([&] {
        TavnoFileStruct file(dev);
        file.ReadSignature();
        openRoot(file)->ReadBlocks(states, progress);
        Doc::SnapshotInfo& current =
            states.snapshots[states.current < 0 ? states.snapshots.size() - 1 : std::size_t(states.current)];
        if (current.document) {
            current.document.ExclusiveData();
            MetaDataRef meta = current.document->GetMetaData();
            if (!meta)
                meta = new MetaData;
            current.document->SetMetaData(MetaDataRef());
            setStandardValues(meta, current.document->GetSize().width, current.document->GetSize().height);
            current.document->SetMetaData(meta);
        }
        return true;
    }));
}

bool FileFormatTavno::LoadPlane(QIODevice* dev, PixelPlane& plane, ProfileRef& profile, MetaDataRef& metaData,
                                QImage* thumbnail, ProgressData*) const
{
    if (!CanLoadFile(dev))
        return false;
    return Guarded("FileFormatTavno", "LoadPlane", reading([&] {
        TavnoFileStruct file(dev);
        file.ReadSignature();
        PixelPlane read;
        openRoot(file)->ReadBlocks(read, profile, metaData, thumbnail, nullptr);
        if (!profile)
            profile = [&] {
                cManagerCMM_Profile* profiles = ManagerCMM_Profile();
                return profiles ? profiles->GetDefault(read.channelSet(CF_Color | CF_AlphaMask).colorSpace())
                                : ProfileRef();
            }();
        if (metaData)
            setStandardValues(metaData, read.width(), read.height());
        CheckMonotone(read);
        plane.swap(read);
        return true;
    }));
}

bool FileFormatTavno::LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const
{
    if (!CanLoadFile(dev) || !metaData)
        return false;
    return Quiet(reading([&] {
        TavnoFileStruct file(dev);
        file.ReadSignature();
        std::unique_ptr<BlockFileStruct> root = openRoot(file);
        root->ReadMetaInfo(metaData);
        ImageInfoStruct info;
        // The size of the snapshot whose metadata was read.
        std::unique_ptr<BlockFileStruct> again = openRoot(file);
        int width = 0, height = 0;
        try {
            const std::vector<TableElement> table = again->ReadTable();
            int snapshots = 0;
            for (const TableElement& e : table)
                snapshots += e.tag == TAG_Snapshot;
            again->Seek(0);
            const unsigned current = again->ReadWord();
            const int index = int(current) < snapshots ? int(current) : 0;
            const std::uint64_t base = again->Position();
            int n = 0;
            for (const TableElement& e : table)
                if (e.tag == TAG_Snapshot && n++ == index) {
                    if (again->OpenEntry(base, e)->ReadSnapshotInfo(info)) {
                        width = int(info.width);
                        height = int(info.height);
                    }
                    break;
                }
        } catch (const FileFormatError&) {
        }
        setStandardValues(metaData, width, height);
        return true;
    }));
}

bool FileFormatTavno::GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet(reading([&] {
        TavnoFileStruct file(dev);
        file.ReadSignature();
        return openRoot(file)->GetImageInfo(info);
    }));
}

std::list<Tavno::Detail::SizeT<int>> FileFormatTavno::GetThumbnailSizes(QIODevice* dev) const
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    if (!CanLoadFile(dev))
        return sizes;
    Quiet(reading([&] {
        TavnoFileStruct file(dev);
        file.ReadSignature();
        // From the root block's data start: after the current-snapshot word.
        const std::uint64_t start = kSignatureSize + 2;
        BlockFileStruct data(&file, start, file.Size() - std::min<std::uint64_t>(file.Size(), start));
        sizes = data.GetSizesOfImages();
        return true;
    }));
    return sizes;
}

bool FileFormatTavno::LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size, ProgressData*) const
{
    if (!CanLoadFile(dev))
        return false;
    return Quiet(reading([&] {
        TavnoFileStruct file(dev);
        file.ReadSignature();
        return openRoot(file)->LoadThumbnail(&image, int(std::min(size, 0x7FFFFFFFu)));
    }));
}

FileSaveOptionsBase::ptr_t FileFormatTavno::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                    const Tavno::Detail::SizeT<int>&,
                                                                    BaseCapsFlags features, LostFeaturesFlags lost) const
{
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsTavno(this, space, type, features, lost, false));
}

FileSaveOptionsBase::ptr_t FileFormatTavno::CreateSaveOptions(ColorSpace space, int type,
                                                              const Tavno::Detail::SizeT<int>&, BaseCapsFlags features,
                                                              LostFeaturesFlags lost) const
{
    return FileSaveOptionsBase::ptr_t(new FileSaveOptionsTavno(this, space, type, features, lost, true));
}

void FileFormatTavno::FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Doc::snapshots_t& states,
                                          const PixelPlane& plane) const
{
    auto* tavno = dynamic_cast<FileSaveOptionsTavno*>(options.get());
    if (!tavno || states.snapshots.empty()) {
        // Another format's record (a save dialog's options go on whatever format the typed
        // name selects) still gets its data the common way.
        FileFormatBase::FinalizeSaveOptions(options, states, plane);
        return;
    }
    for (const Doc::SnapshotInfo& info : states.snapshots) {
        const Doc::DocumentData* document = info.document.get();
        FileFormatBase::FinalizeSaveOptions(options, plane,
                                            document ? cProfile::fromBase(document->GetProfile()) : ProfileRef(),
                                            document ? document->GetMetaData() : MetaDataRef());
        SnapshotStruct record;
        record.name = info.name;
        if (document) {
            TavnoLayerVisitor visitor(info.ActiveLayers());
            if (document->GetRootGroup())
                document->GetRootGroup()->Accept(&visitor);
            record.rootLayer = visitor.root;
            record.width = std::uint32_t(std::max(document->GetSize().width, 0));
            record.height = std::uint32_t(std::max(document->GetSize().height, 0));
            record.channels = document->GetChannelSet();
            record.channelType = document->GetChannelType();
            record.profile = cProfile::fromBase(document->GetProfile());
            record.metaData = document->GetMetaData();
            record.selections = document->GetSelections();
            record.activeSelection = document->GetActiveSelectionId();
        }
        tavno->snapshots.push_back(record);
    }
    const int n = int(states.snapshots.size());
    tavno->currentSnapshot = std::uint32_t(states.current < 0 ? n - 1 : states.current);
    tavno->snapshotsMetaData = states.fileMetaData;
}

void FileFormatTavno::FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const PixelPlane& plane,
                                          const ProfileRef& profile, const MetaDataRef& metaData) const
{
    auto* tavno = dynamic_cast<FileSaveOptionsTavno*>(options.get());
    if (!tavno || !tavno->snapshots.empty()) {
        FileFormatBase::FinalizeSaveOptions(options, plane, profile, metaData);
        return;
    }
    Doc::snapshots_t states;
    states.snapshots.push_back(Doc::SnapshotInfo(
        SingleLayerDocument(PixelPlane::ptr_t(new PixelPlane(plane)),
                            profile ? Tavno::CMM::ProfilePtr(profile) : plane.profile(), metaData),
        QString()));
    FinalizeSaveOptions(options, states, plane);
}

bool FileFormatTavno::Save(const FileSaveOptionsBase::ptr_t& options, ProgressData* progress) const
{
    return Guarded("FileFormatTavno", "Save", [&] {
        const auto* tavno = dynamic_cast<const FileSaveOptionsTavno*>(options.get());
        if (!tavno)
            return false;
        for (const SnapshotStruct& snapshot : tavno->snapshots)
            checkReadable(snapshot);
        const std::uint64_t rendered = renderedSlots(tavno->snapshots);
        TavnoFileStruct file(options->device);
        file.WriteSignature();
        file.WriteWord(std::uint16_t(tavno->currentSnapshot & 0xFFFFu));
        const bool withExif = options->Keeps(eCapExif);
        const bool withProfile = options->Keeps(eCapProfile);
        TagsTable entries;
        if (tavno->thumbnail)
            if (const std::uint64_t size = file.WriteThumbnail(options->plane))
                entries.emplace_back(TAG_Thumbnail, size);
        if (const std::uint64_t size = file.WritePixelPlane(options->plane))
            entries.emplace_back(TAG_Composite, size);
        file.StartUniformBudget(rendered);
        if (const std::uint64_t size = file.WriteMetaData(tavno->snapshotsMetaData, false))
            entries.emplace_back(TAG_ListMetaData, size);
        for (const SnapshotStruct& snapshot : tavno->snapshots)
            if (const std::uint64_t size = file.WriteSnapshot(snapshot, withExif, withProfile))
                entries.emplace_back(TAG_Snapshot, size);
        if (file.RegisteredTiles() > 0)
            entries.emplace_back(TAG_Tiles, file.WriteTiles(eCodecType(tavno->tileCodec), progress));
        file.WriteTagsTable(entries);
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
