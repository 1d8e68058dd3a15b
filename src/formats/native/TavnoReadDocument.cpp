// The native reader's document blocks: the root block, snapshots, thumbnails and profiles,
// layers and selections.
#include "formats/native/BlockFileStruct.h"
#include "document/LayerEffect.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "core/qimage/Thumbnails.h"
#include <QApplication>
#include <cmath>
#include <QFontInfo>
#include <QTextDocument>
#include <QTextOption>

#include "document/AdjustLayer.h"
#include "document/ArtisticLayer.h"
#include "document/Adjustment.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Placement.h"
#include "document/Selection.h"
#include "document/TextLayer.h"
#include "document/Snapshots.h"
#include "formats/FileFormatError.h"
#include "formats/ImageInfoStruct.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/native/TavnoZipCodec.h"
#include "formats/native/TilesDump.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
namespace Doc = Tavno::Document;

namespace {

// The largest value a signed 32-bit int holds. ReadSnapshot compares the unsigned sides with it
// before casting them, since a stored side of 0x80000000 would otherwise turn into a negative
// size.
constexpr std::uint64_t kMaxSide = 0x7FFFFFFFu;
// Stored thumbnails are at most 256 pixels; a larger frame is no thumbnail of this format.
constexpr unsigned kMaxThumbnailSide = 2048;
// The largest side of an artistic layer's canvas texture.
constexpr int kMaxTextureSide = 16384;
// Deflate expands by at most this factor: a longer profile cannot come from the block.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The result points into the table that was passed in, so that vector must outlive it and stay
// unchanged; the readers keep theirs as a local for the whole call. With duplicate tags the first
// in table order wins, and null means the entry is absent.
template <class Pred>
const TableElement* findFirst(const std::vector<TableElement>& table, Pred pred)
{
    const auto it = std::find_if(table.begin(), table.end(), pred);
    return it == table.end() ? nullptr : &*it;
}

// Used to range-check the stored snapshot index and to share out the progress between snapshots.
int countOf(const std::vector<TableElement>& table, std::uint32_t tag)
{
    return int(std::count_if(table.begin(), table.end(), [tag](const TableElement& e) { return e.tag == tag; }));
}

// The n-th entry of a tag (from 0, in table order).
const TableElement* nthOf(const std::vector<TableElement>& table, std::uint32_t tag, int n)
{
    // The decrement sits behind the tag test, so it counts matching entries and not table rows.
    // With n = 1, the first match sees 1 and leaves 0, and the second match sees 0 and is
    // returned.
    for (const TableElement& e : table)
        if (e.tag == tag && n-- == 0)
            return &e;
    return nullptr;
}

// Gives an empty pointer when there is no profile manager, so a caller may end up with no profile
// at all.
cProfile::ptr_t defaultProfile(ColorSpace space)
{
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    return profiles ? profiles->GetDefault(space) : cProfile::ptr_t();
}

// The tile store of a root table: the new form (with its codec byte) first, else the old one.
TilesDump openTiles(BlockFileStruct& root, const std::vector<TableElement>& table, std::uint64_t base)
{
    // Each branch releases the view from its unique_ptr and hands the raw pointer to the
    // TilesDump; nothing in this function deletes it afterwards. The flag tells the store which of
    // the two forms it is reading.
    if (const TableElement* e = findFirst(table, IfTag<TAG_Tiles>()))
        return TilesDump(root.OpenEntry(base, *e).release(), true);
    if (const TableElement* e = findFirst(table, IfTag<TAG_TilesOld>()))
        return TilesDump(root.OpenEntry(base, *e).release(), false);
    // With neither entry present the store is empty, and the file is not rejected at this point.
    return TilesDump();
}

// A text layer's transform and resolution as a file may hold them: finite, a scale other than 0
// and a resolution from 0 (not set) to this many dots per inch.
constexpr double kMaxTextDpi = 100000.0;

// Both directions are tested because a finite forward matrix does not ensure a finite inverse: a
// scale of 1e-310 is an ordinary finite double, but its reciprocal overflows to infinity.
bool finite(const Doc::sDocXForm& x)
{
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(x.forward.m[i]) || !std::isfinite(x.inverse.m[i]))
            return false;
    return true;
}

// The raster a text layer renders into is its transformed bounds: each side at most twice the
// larger of the text box cap and the document's side (room for a full box turned and somewhat
// enlarged), its tile slots taken from the load's budget. A file asking for more would render
// for minutes; it is damaged.
void checkTextRaster(const Doc::TextLayer::sDataHolder& holder, const DocumentData& document, TilesDump& tiles);

// The paint is rendered at load, a tile of every channel for each of its tiles, however few
// bytes its uniform channels took: those tiles come from the load's budget, as a text layer's.
void takeArtisticPaint(const SizeT<int>& paint, const DocumentData& document, TilesDump& tiles)
{
    tiles.TakeUniformSlots(TilesDump::PaintSlotsOf(paint.width, paint.height, document.GetChannelSet().count()));
}

// A work space taking a state re-places each layer plane, layer mask and selection mask to
// cover the canvas and its content: content far off the canvas would make a channel spanning
// the distance. The slots such a channel takes beyond those of the canvas come from the load's
// budget, as a uniform channel's do (a channel covering the canvas is what every layer may
// take). A placement beyond int coordinates is not made: such a channel stays where it is.
std::uint64_t placementSlots(const RectT<int>& bounds, const SizeT<int>& size, const PointT<int>& offset,
                             const SizeT<int>& canvas)
{
    // An empty canvas or channel has nothing to re-place, so it costs nothing.
    if (canvas.isEmpty() || size.isEmpty())
        return 0;
    Doc::sPlacement placed;
    // Zero covers two cases: the placement cannot be made in int coordinates, or it leaves the
    // size as it is, so that no larger channel comes about.
    if (!Doc::PlaceInDocument(bounds, size, offset, false, canvas, placed) || placed.size == size)
        return 0;
    const std::uint64_t placedSlots = TilesDump::SlotsOf(std::uint64_t(placed.size.width), std::uint64_t(placed.size.height));
    const std::uint64_t canvasSlots = TilesDump::SlotsOf(std::uint64_t(canvas.width), std::uint64_t(canvas.height));
    // The slots are unsigned, so the comparison must come before the subtraction or a small
    // placement would wrap to a huge charge. If the canvas takes 100 slots, a placement of 140
    // costs 40 and one of 80 costs nothing.
    return placedSlots > canvasSlots ? placedSlots - canvasSlots : 0;
}

// Needs the selection's offset, opacity bounds and raster already in place, so ReadSnapshot calls
// it after ReadSelection. A selection without a raster costs nothing.
void takeSelectionPlacement(const Selection& selection, const DocumentData& document, TilesDump& tiles)
{
    if (const DataChannel::shared_ptr_t& raster = selection.Raster())
        tiles.TakeUniformSlots(placementSlots(selection.OpacityBounds(), raster->size(), selection.Offset(), document.GetSize()));
}

// A raster layer's plane is re-placed with every channel of the document.
void takeLayerPlacement(const Doc::Layer& layer, const DocumentData& document, TilesDump& tiles)
{
    // The mask is a single channel, so it is charged once, whatever kind of layer carries it. It
    // is dealt with before the early return below, which leaves out layers that are not raster
    // layers or have no channels.
    if (const DataChannel::shared_ptr_t& mask = layer.Mask())
        tiles.TakeUniformSlots(placementSlots(layer.MaskOpacityBounds(), mask->size(), layer.MaskOffset(), document.GetSize()));
    if (layer.LayerType() != Doc::LT_Raster || layer.RasterPlane().channelCount() == 0)
        return;
    const std::uint64_t placed =
        placementSlots(layer.OpacityBounds(), layer.RasterPlane().size(), layer.Offset(), document.GetSize());
    // The factor is the document's channel count, not the plane's own, and at least 1. An excess
    // of 40 slots in a document of 4 channels takes 160 from the budget.
    tiles.TakeUniformSlots(placed * std::uint64_t(std::max(document.GetChannelSet().count(), 1)));
}

} // namespace

// ---- thumbnail and profile ----------------------------------------------------------------------

void BlockFileStruct::ReadThumbnail(QImage* image, int size)
{
    JpegFileStruct jpeg(this, 0);
    // The header alone gives the dimensions, so an oversized frame is refused before
    // ReadScaledImage decodes any pixels into the plane.
    jpeg.ReadHeader(true, false);
    if (jpeg.Width() > kMaxThumbnailSide || jpeg.Height() > kMaxThumbnailSide)
        ThrowFormatError("Damaged file!");
    PixelPlane plane;
    jpeg.ReadScaledImage(plane, 1, false, 1, nullptr);
    if (image)
        ThumbnailToQImage(*image, plane, size);
}

// True means that profile holds a newly loaded profile. A false length, short data or a decoding
// error returns false and leaves profile as the caller passed it, while data that decodes but does
// not load clears it. No failure handled here stops the load of the document.
bool BlockFileStruct::ReadProfile(Tavno::SmartPtr<cProfile>& profile)
{
    // The stored length is that of the profile after decoding. A block of 100 bytes can give at
    // most 103200 bytes, so a larger claim is turned down before the buffer is made. The INT_MAX
    // test keeps the cast to int valid in the comparison with ReadDecoded's result.
    const std::uint32_t length = ReadLong();
    // A length the block's bytes cannot inflate to gives no profile, without allocating it.
    if (std::uint64_t(length) > kMaxDeflateRatio * Size() || length > std::uint32_t(INT_MAX))
        return false;
    std::vector<unsigned char> bytes(length);
    try {
        if (ReadDecoded(bytes.data(), length) < int(length))
            return false;
    } catch (const FileFormatError&) {
        // Damaged profile data: the document is read without it.
        return false;
    }
    // The profile is loaded into a new object and assigned after success, so a caller never
    // receives one that is half loaded.
    cProfile::ptr_t fresh(new cProfile);
    if (!fresh->Load(bytes.data(), length)) {
        profile = cProfile::ptr_t();
        return false;
    }
    profile = fresh;
    return true;
}

// ---- root block -----------------------------------------------------------------------------------

void BlockFileStruct::ReadBlocks(Doc::snapshots_t& states, ProgressData* progress)
{
    // The table is read first and the position then set back to the start, because the header
    // fields are read in sequence and base is wherever they end. The other block readers here
    // follow the same pattern, and OpenEntry needs that base to locate an entry.
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned current = ReadWord();
    const std::uint64_t base = Position();
    const int snapshots = countOf(table, TAG_Snapshot);
    if (table.empty() || snapshots == 0)
        ThrowFormatError("Damaged file!");
    const ProgressStage isolation(progress);
    // One store serves the whole file, so what the snapshots take from its budget adds up across
    // them.
    TilesDump tiles = openTiles(*this, table, base);
    QImage thumbnail;
    bool hasThumbnail = false;
    if (const TableElement* e = findFirst(table, IfTag<TAG_Thumbnail>())) {
        // The picture is only kept for now: the documents that could take it do not exist until
        // the loop below has read the snapshots.
        OpenEntry(base, *e)->ReadThumbnail(&thumbnail, 160);
        hasThumbnail = true;
    }
    // Entries are handled in table order, so the snapshots land in the list in the order that the
    // stored current index counts them.
    for (const TableElement& entry : table) {
        // Every entry gets its view first: one of size 0 fails the load.
        std::unique_ptr<BlockFileStruct> view = OpenEntry(base, entry);
        if (entry.tag == TAG_ListMetaData) {
            Doc::shared_ptr<MetaData> meta(new MetaData);
            view->ReadMetaData(tiles, meta);
            states.fileMetaData = meta;
        } else if (entry.tag == TAG_Snapshot) {
            // Each snapshot gets an equal part of the progress: with 4 snapshots, 0.25 each.
            if (progress)
                progress->setComplexity(1.0 / snapshots);
            view->ReadSnapshot(tiles, states, progress);
        }
    }
    // An index past the end becomes -1, meaning no current snapshot, and does not fail the load.
    // With 3 snapshots, a stored 5 gives -1 and a stored 2 stays 2.
    states.current = current < states.snapshots.size() ? int(current) : -1;
    if (hasThumbnail && !states.snapshots.empty()) {
        // The file has a single thumbnail, which goes to the current snapshot or, when there is
        // none, to the last one read.
        const std::size_t k = states.current < 0 ? states.snapshots.size() - 1 : std::size_t(states.current);
        if (states.snapshots[k].document)
            states.snapshots[k].document->UpdateThumbnail(Doc::TT_Layer, 0, thumbnail, QString());
    }
}

// Reads the flattened picture without building any layers: the pixels come from the composite
// entry, the profile and metadata from one snapshot's header block. Both a snapshot and a
// composite are required, otherwise the load fails. A null thumbnail skips the stored picture, and
// a null meta skips the metadata.
void BlockFileStruct::ReadBlocks(PixelPlane& plane, Tavno::SmartPtr<cProfile>& profile,
                                 Doc::shared_ptr<MetaData>& meta, QImage* thumbnail, ProgressData* progress)
{
    const std::vector<TableElement> table = ReadTable();
    const int snapshots = countOf(table, TAG_Snapshot);
    if (snapshots == 0)
        ThrowFormatError("Damaged file!");
    Seek(0);
    const unsigned current = ReadWord();
    // Unlike the full load, which marks an index out of range as -1, this one falls back to the
    // first snapshot: with 3 snapshots a stored 7 reads snapshot 0.
    const int index = int(current) < snapshots ? int(current) : 0;
    const std::uint64_t base = Position();
    TilesDump tiles = openTiles(*this, table, base);
    const TableElement* composite = findFirst(table, IfTag<TAG_Composite>());
    if (!composite)
        ThrowFormatError("Damaged file!");
    OpenEntry(base, *composite)->ReadPixelPlane(tiles, plane, progress);
    if (thumbnail)
        if (const TableElement* e = findFirst(table, IfTag<TAG_Thumbnail>()))
            OpenEntry(base, *e)->ReadThumbnail(thumbnail, 160);
    // The index was brought into range above and at least one snapshot exists, so the lookup finds
    // an entry.
    if (const TableElement* e = nthOf(table, TAG_Snapshot, index))
        OpenEntry(base, *e)->ReadSnapshot(tiles, profile, meta);
}

// Describes the current snapshot from its header alone, without opening the tile store or decoding
// pixels. There is no fallback to the first snapshot here: an index out of range returns false.
bool BlockFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned current = ReadWord();
    const std::uint64_t base = Position();
    const TableElement* e = nthOf(table, TAG_Snapshot, int(current));
    if (!e)
        return false;
    return OpenEntry(base, *e)->ReadSnapshotInfo(info);
}

bool BlockFileStruct::ReadSnapshotInfo(ImageInfoStruct& info)
{
    // The fields must be read in the order in which ReadSnapshot takes them. The name comes first
    // and has no fixed length, so it has to be read through to reach the width even though its
    // value is dropped.
    Seek(0);
    ReadText();
    info.width = ReadLong();
    info.height = ReadLong();
    const ChannelSet channels = ReadChannelSet();
    // The type is a signed byte. Without the cast, a stored 0xFF would read as 255 instead of -1
    // and be taken for a size in bytes.
    const int type = static_cast<signed char>(GetChar());
    info.samplesPerPixel = std::uint32_t(channels.count());
    info.colorSpace = std::uint32_t(channels.colorSpace());
    info.channelType = type;
    // A type below the lowest known code has no sample size, so the call returns false, although
    // the fields filled in above keep their values.
    if (type < CT_Double)
        return false;
    // A negative type encodes a power of two and any other type is itself the byte count. Type -1
    // gives 1 << 0 = 1 byte or 8 bits, type -3 gives 1 << 2 = 4 bytes or 32 bits, and type 6 gives
    // 6 bytes or 48 bits.
    const unsigned bytes = type < 0 ? 1u << (-type - 1) : unsigned(type);
    info.bitsPerSample = 8 * bytes;
    // Steps over the active selection id that closes the header; the image info has no use for it.
    ReadLong();
    return true;
}

// Tries the small stored picture first and reduces the whole composite when that will not do.
// False means that there is no snapshot or no composite to make a picture from; damaged data can
// still throw from the readers called here.
bool BlockFileStruct::LoadThumbnail(QImage* image, int size)
{
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const unsigned current = ReadWord();
    const std::uint64_t base = Position();
    // Up to 256 pixels the stored picture is enough. A request for 512, or a file without a stored
    // thumbnail, goes on to the composite.
    if (size < 257)
        if (const TableElement* e = findFirst(table, IfTag<TAG_Thumbnail>())) {
            OpenEntry(base, *e)->ReadThumbnail(image, size);
            return true;
        }
    const int snapshots = countOf(table, TAG_Snapshot);
    if (table.empty() || snapshots == 0)
        return false;
    const int index = int(current) < snapshots ? int(current) : 0;
    TilesDump tiles = openTiles(*this, table, base);
    Tavno::SmartPtr<cProfile> profile;
    // The empty pointer tells the short ReadSnapshot to leave out the metadata; just the profile
    // is wanted here.
    Doc::shared_ptr<MetaData> none;
    OpenEntry(base, *nthOf(table, TAG_Snapshot, index))->ReadSnapshot(tiles, profile, none);
    const TableElement* composite = findFirst(table, IfTag<TAG_Composite>());
    if (!composite)
        return false;
    PixelPlane plane;
    OpenEntry(base, *composite)->ReadPixelPlane(tiles, plane, nullptr);
    // The profile comes from the snapshot and is not part of the composite entry, so it is
    // attached before the plane is handed over for reduction. A snapshot without a readable
    // profile leaves the plane as it was read.
    if (profile)
        plane.setProfile(profile);
    if (image)
        ThumbnailToQImage(*image, plane, size);
    return true;
}

// Lists the composite's size first and the stored thumbnail's second, leaving out whichever entry
// is absent; with neither, the list is empty. For the thumbnail only the JPEG header is read.
std::list<SizeT<int>> BlockFileStruct::GetSizesOfImages()
{
    std::list<SizeT<int>> sizes;
    const std::vector<TableElement> table = ReadTable();
    if (const TableElement* e = findFirst(table, IfTag<TAG_Composite>()))
        sizes.push_back(OpenEntry(0, *e)->GetPixelPlaneSize());
    if (const TableElement* e = findFirst(table, IfTag<TAG_Thumbnail>())) {
        std::unique_ptr<BlockFileStruct> view = OpenEntry(0, *e);
        JpegFileStruct jpeg(view.get(), 0);
        jpeg.ReadHeader(true, false);
        sizes.emplace_back(int(jpeg.Width()), int(jpeg.Height()));
    }
    return sizes;
}

// The caller must pass a meta that already holds an object, since ReadSnapshot skips the metadata
// for an empty one. True says that a snapshot was found and read, not that it had a metadata
// entry: without one, meta keeps its earlier content.
bool BlockFileStruct::ReadMetaInfo(Doc::shared_ptr<MetaData>& meta)
{
    const std::vector<TableElement> table = ReadTable();
    if (table.empty())
        return false;
    const int snapshots = countOf(table, TAG_Snapshot);
    if (snapshots == 0)
        return false;
    Seek(0);
    const unsigned current = ReadWord();
    const int index = int(current) < snapshots ? int(current) : 0;
    const std::uint64_t base = Position();
    TilesDump tiles = openTiles(*this, table, base);
    Tavno::SmartPtr<cProfile> profile;
    // The profile is read along with the metadata because both come from the same call; here it is
    // dropped.
    OpenEntry(base, *nthOf(table, TAG_Snapshot, index))->ReadSnapshot(tiles, profile, meta);
    return true;
}

// ---- snapshots ------------------------------------------------------------------------------------

void BlockFileStruct::ReadSnapshot(TilesDump& tiles, Doc::snapshots_t& states, ProgressData* progress)
{
    // Builds one document in a fixed order: header, metadata, profile, layers, selections. The
    // state is added to the list at the very end, so an exception on the way leaves no half-read
    // snapshot behind.
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const QString name = ReadText();
    const std::uint64_t width = ReadLong();
    const std::uint64_t height = ReadLong();
    const ChannelSet channels = ReadChannelSet();
    const int type = static_cast<signed char>(GetChar());
    const unsigned activeSelection = ReadLong();
    const std::uint64_t base = Position();
    // The sides are held in 64 bits until this test has passed, and the type must be one of the
    // built-in element types from CT_Double to CT_UInt8. This is stricter than ReadSnapshotInfo,
    // which also describes types above that range.
    if (width > kMaxSide || height > kMaxSide || type < CT_Double || type > CT_UInt8)
        ThrowFormatError("Damaged file!");
    // Comes before any id is drawn from the store, so that the layer and selection numbering
    // belongs to this state and does not run on from a snapshot read earlier.
    tiles.BeginState();

    // Size, channel set, type and profile must be set before ReadLayerGroup runs: the text and
    // artistic layer readers create their planes from them, and the budget checks compare against
    // the document's size.
    Doc::shared_ptr<DocumentData> state(new DocumentData);
    state->SetChannelSet(channels);
    state->SetChannelType(type);
    state->SetSize(SizeT<int>(int(width), int(height)));

    // The document gets a metadata object even when the snapshot has no such entry; it is then an
    // empty one.
    Doc::shared_ptr<MetaData> meta(new MetaData);
    if (const TableElement* e = findFirst(table, IfTag<TAG_SnapshotMetaData>()))
        OpenEntry(base, *e)->ReadMetaData(tiles, meta);
    state->SetMetaData(meta);

    Tavno::SmartPtr<cProfile> profile;
    bool hasProfile = false;
    if (const TableElement* e = findFirst(table, IfTag<TAG_Profile>()))
        hasProfile = OpenEntry(base, *e)->ReadProfile(profile);
    // A missing or unreadable profile is replaced by the default for the colour space. The flag
    // decides and not the pointer, because ReadProfile reports failure through its return value.
    state->SetProfile(hasProfile ? profile : defaultProfile(channels.colorSpace()));

    const TableElement* root = findFirst(table, IfTag<TAG_LayerGroup>());
    if (!root)
        ThrowFormatError("Damaged file!");
    Doc::ActiveLayers active;
    // Parent 0 is the top of the layer tree. The ids of layers flagged as active are gathered in
    // the local list and handed to the snapshot afterwards.
    OpenEntry(base, *root)->ReadLayerGroup(tiles, *state, active, 0, progress);

    // Holds the id of the selection added last. Each new one goes below it, so the selections keep
    // their table order; the first has no neighbour and passes 0.
    unsigned previous = 0;
    for (const TableElement& entry : table) {
        if (entry.tag != TAG_Selection)
            continue;
        Doc::shared_ptr<Selection> selection(new Selection);
        OpenEntry(base, entry)->ReadSelection(tiles, *selection);
        takeSelectionPlacement(*selection, *state, tiles);
        // The id the state would give (the smallest unused: 1, 2, 3 ... in reading order).
        selection->SetId(tiles.NextSelectionId());
        previous = state->AddSelection(selection, previous, Doc::IM_Below);
    }
    // Set after the loop, when the selections have been given the ids that this value can name.
    state->SetActiveSelection(activeSelection);

    // The active layers belong to the snapshot entry and not to the document, so they can be set
    // only once the entry is in the list.
    states.snapshots.push_back(Doc::SnapshotInfo(state, name));
    if (!active.layers.empty())
        states.snapshots.back().SetActiveLayers(active);
}

// The light variant: it reads the profile and, if meta holds an object, the metadata, and builds
// no document. ReadProfile's result is ignored, so a failure can leave the caller's profile
// unchanged or empty.
void BlockFileStruct::ReadSnapshot(TilesDump& tiles, Tavno::SmartPtr<cProfile>& profile,
                                   Doc::shared_ptr<MetaData>& meta)
{
    // The values are dropped, but the reads have to step over the same fields as the full
    // ReadSnapshot: name, width, height, channel set, type and active selection. One read too few
    // would put base, and with it the entries, in the wrong place.
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    ReadText();
    ReadLong();
    ReadLong();
    ReadLong();
    GetChar();
    ReadLong();
    const std::uint64_t base = Position();
    if (const TableElement* e = findFirst(table, IfTag<TAG_Profile>()))
        OpenEntry(base, *e)->ReadProfile(profile);
    if (meta)
        if (const TableElement* e = findFirst(table, IfTag<TAG_SnapshotMetaData>()))
            OpenEntry(base, *e)->ReadMetaData(tiles, meta);
}

// ---- layers ---------------------------------------------------------------------------------------

QString BlockFileStruct::ReadText()
{
    // The text carries no length: it is a run of 16-bit units closed by a zero, so it must be read
    // to its end before the next field can be reached. A zero as the first unit gives an empty
    // string.
    std::vector<char16_t> units;
    for (;;) {
        const unsigned short unit = ReadWord();
        if (unit == 0)
            break;
        units.push_back(char16_t(unit));
    }
    return QString::fromUtf16(units.data(), int(units.size()));
}

PTavnoLayerStruct BlockFileStruct::ReadLayerHeader()
{
    // The part of the header shared by all layer kinds. The adjustment, text and artistic readers
    // call this first and then read their own fields from where it stops, so the order and number
    // of reads here also fix where theirs begin.
    PTavnoLayerStruct r;
    r->id = ReadLong();
    r->name = ReadText();
    r->state = ReadLong();
    r->locks = ReadLong();
    // Offsets are stored as unsigned longs and cast back to signed ones: 0xFFFFFFF6 becomes -10, a
    // layer starting 10 pixels left of the document.
    r->offset.x = int(ReadLong());
    r->offset.y = int(ReadLong());
    r->maskOffset.x = int(ReadLong());
    r->maskOffset.y = int(ReadLong());
    r->blendChannels = ReadChannelSet();
    r->blendMode = ReadLong();
    r->opacity = ReadFloat();
    for (std::uint8_t& b : r->blendIf)
        b = GetChar();
    r->active = GetChar() != 0;
    return r;
}

PTavnoLayerStruct BlockFileStruct::ReadAdjustLayerHeader()
{
    // The stored code is the enum value plus one. For an unknown code the adjustment stays unset
    // and nothing is thrown, so ReadAdjustLayer still adds the layer, with its mask and effects.
    PTavnoLayerStruct r = ReadLayerHeader();
    r->tag = TAG_AdjustLayer;
    // Only the invert adjustment (type 5) is known: any other code is none.
    if (ReadLong() == std::uint32_t(Doc::Adjustment::AT_Invert + 1))
        r->adjustment = Doc::shared_ptr<Doc::Adjustment>(new Doc::Adjustment_Invert);
    return r;
}

namespace {

void checkTextRaster(const Doc::TextLayer::sDataHolder& holder, const DocumentData& document, TilesDump& tiles)
{
    // Bounds without an area give nothing to render, so neither the check nor the charge applies.
    const SizeT<int> bounds = holder.BoundsSize();
    if (bounds.width <= 0 || bounds.height <= 0)
        return;
    const Doc::sDocXForm x = holder.GetXForm(PointT<int>(0, 0));
    // Tested before the bounds are computed, because infinite or undefined matrix entries would
    // spoil the comparisons that follow.
    if (!finite(x))
        ThrowFormatError("Damaged file!");
    // The box is measured after rotation, scale and shear. With a cap of 16000, a document 3000
    // pixels wide allows the right edge up to 32000 and one 20000 wide up to 40000. The condition
    // is a negated conjunction on purpose: a NaN edge makes its comparison false and so counts as
    // damage, which the reversed tests would let through.
    const RectT<double> raster = x.ContentsToImage(RectT<double>(0, 0, bounds.width, bounds.height));
    const double cap = Doc::TextLayer::sDataHolder::kMaxSide;
    const SizeT<int> size = document.GetSize();
    if (!(raster.right <= 2.0 * std::max(cap, double(size.width)) &&
          raster.bottom <= 2.0 * std::max(cap, double(size.height)) && raster.left >= -1.0 && raster.top >= -1.0))
        ThrowFormatError("Damaged file!");
    // Charged only after the size has been accepted, and before ReadTextLayer renders anything.
    tiles.TakeUniformSlots(TilesDump::TextSlotsOf(holder, document.GetChannelSet().count()));
}

} // namespace

PTavnoLayerStruct BlockFileStruct::ReadTextLayerHeader()
{
    // The text fields follow directly after the common header. The font and the text itself are
    // separate table entries, which ReadTextLayer reads later.
    PTavnoLayerStruct r = ReadLayerHeader();
    r->tag = TAG_TextLayer;
    Doc::TextLayer::HolderPtr holder(new Doc::TextLayer::sDataHolder);
    holder->box.width = int(ReadLong());
    holder->box.height = int(ReadLong());
    // Text bounds stay within 16000 pixels a side, boxes included.
    holder->box.width = std::min(holder->box.width, Doc::TextLayer::sDataHolder::kMaxSide);
    // Only the upper end is limited here. A box side of 0 or less passes, and ReadTextLayer then
    // sets no text width.
    holder->box.height = std::min(holder->box.height, Doc::TextLayer::sDataHolder::kMaxSide);
    holder->rotation = ReadFloat();
    holder->scale.x = ReadDouble();
    holder->scale.y = ReadDouble();
    holder->shear.x = ReadDouble();
    holder->shear.y = ReadDouble();
    const double dpiX = ReadDouble();
    const double dpiY = ReadDouble();
    // The text is laid out and rendered with these: nothing the program makes is infinite,
    // flat or laid out for billions of dots per inch.
    const auto resolution = [](double dpi) { return dpi >= 0.0 && dpi <= kMaxTextDpi; };
    // NaN resolutions are caught as well: both comparisons in the lambda are false for NaN, so its
    // negated result is true.
    if (!std::isfinite(holder->rotation) || !std::isfinite(holder->scale.x) || !std::isfinite(holder->scale.y) ||
        holder->scale.x == 0.0 || holder->scale.y == 0.0 || !std::isfinite(holder->shear.x) ||
        !std::isfinite(holder->shear.y) || !resolution(dpiX) || !resolution(dpiY))
        ThrowFormatError("Damaged file!");
    // Set only after the check, so the holder never carries a resolution outside 0 to 100000.
    holder->SetDPI(PointT<double>(dpiX, dpiY));
    holder->antialias = GetChar() != 0;
    r->text = holder;
    return r;
}

QFont BlockFileStruct::ReadFont()
{
    // The fields must be read in this order. Bits 1, 2 and 4 of the flags are italic, underline
    // and strike-out, and bit 8 asks for antialiased, high-quality glyphs.
    const QString family = ReadText();
    const float points = ReadFloat();
    const std::uint32_t weight = ReadLong();
    const std::uint8_t capitalization = GetChar();
    const std::uint8_t flags = GetChar();
    // Whole points from 1 to 2000 (larger glyphs would not fit the text bounds), weights 0 to
    // 99, as Qt takes them.
    const int size = std::isfinite(points) ? int(std::clamp(points, 1.0f, 2000.0f)) : 12;
    QFont font(family, size, int(std::min<std::uint32_t>(weight, 99u)), (flags & 1u) != 0);
    // Replaces the whole font, its size, weight and italic included, so it has to come before the
    // capitalization, underline and strike-out settings, which then apply to either font.
    if (QFontInfo(font).family().isEmpty())
        font = QApplication::font();
    // Clamped before the cast because 4 is the last value of Qt's capitalization enum; a stored
    // 200 is taken as 4.
    font.setCapitalization(QFont::Capitalization(std::min<int>(capitalization, 4)));
    font.setUnderline(flags & 2u);
    font.setStrikeOut(flags & 4u);
    if (flags & 8u)
        font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality));
    return font;
}

// Returns the decoded text, or an empty string for an empty, false or damaged block. The text
// layer is then loaded without words, and the rest of the document is kept.
QString BlockFileStruct::ReadTextBlock()
{
    // The stored count is in bytes and the text in 16-bit units, so an odd byte is dropped: 7
    // bytes give 3 units. A block of 100 bytes may claim at most 103200 bytes, or 51600 units.
    const std::uint32_t bytes = ReadLong();
    const std::uint64_t n = bytes / 2u;
    // Deflate gives at most 1032 bytes for each byte of the block: a larger count is false.
    if (n == 0 || 2 * n > kMaxDeflateRatio * Size() || n > std::uint64_t(INT_MAX / 2))
        return QString();
    // The buffer is made only after the count has passed the limits. From here on n counts units,
    // for both ReadDecoded's argument and its result, and a short read is not used in part.
    std::vector<unsigned short> units(n);
    try {
        if (ReadDecoded(units.data(), unsigned(n)) != int(n))
            return QString();
    } catch (const FileFormatError&) {
        return QString();
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(units.data()), int(n));
}

PTavnoLayerStruct BlockFileStruct::ReadArtisticLayerHeader()
{
    // Reads the rendering parameters only; paint, channels and texture are table entries that
    // ReadArtisticLayer adds to this same holder. A colour that cannot be read fails the load,
    // unlike a bad profile or text block.
    PTavnoLayerStruct r = ReadLayerHeader();
    r->tag = TAG_ArtisticLayer;
    Doc::ArtisticLayer::HolderPtr holder(new Doc::ArtisticLayer::sDataHolder);
    holder->flags = ReadLong();
    holder->textureScale = ReadFloat();
    holder->textureDepth = ReadFloat();
    holder->opacity = ReadFloat();
    holder->transition = ReadFloat();
    if (!ReadColor(holder->color1) || !ReadColor(holder->color2))
        ThrowFormatError("Damaged file!");
    r->artistic = holder;
    return r;
}

Doc::shared_ptr<LayerCombiner> BlockFileStruct::ReadLayerCombiner(LayerCombiner* combiner)
{
    // Takes over the raw pointer: the shared pointer owns the combiner from this line on, so the
    // caller must not delete it and should go on with the returned one.
    Doc::shared_ptr<LayerCombiner> held(combiner);
    held.ExclusiveData();
    // Mode first and opacity second, the same order that the layer header uses for its own pair.
    held->SetMode(LayerCombiner::eMode(ReadLong()));
    held->SetOpacityCoeff(ReadFloat());
    return held;
}

namespace {

void applyLayerHeader(Doc::Layer& layer, const TavnoLayerStruct& r)
{
    // Copies the common fields onto a layer of any kind. The id and the active flag are left out
    // on purpose: ids are handed out afresh in applyMaskAndAdd, which also records the active
    // layers.
    layer.SetName(r.name);
    layer.SetState(Doc::LayerStates(QFlag(int(r.state))));
    layer.SetLayerLocks(Doc::LayerLocks(QFlag(int(r.locks))));
    layer.SetOffset(r.offset);
    layer.SetMaskOffset(r.maskOffset);
    layer.SetBlendChannels(r.blendChannels);
    Doc::shared_ptr<LayerCombiner> combiner(new LayerCombiner);
    combiner->SetMode(LayerCombiner::eMode(r.blendMode));
    combiner->SetOpacityCoeff(r.opacity);
    layer.SetCombiner(combiner);
    // The eight range bytes are compared with the defaults so that a layer with ordinary blending
    // gets no filter object at all.
    if (std::memcmp(r.blendIf, Doc::LayerCombinerFilter::DefaultRanges(), 8) != 0) {
        Doc::LayerCombinerFilter::ptr_t filter(new Doc::LayerCombinerFilter);
        filter->SetRanges(r.blendIf);
        layer.SetCombinerFilter(filter);
    }
}

} // namespace

void BlockFileStruct::applyMaskAndAdd(TilesDump& tiles, DocumentData& document, Doc::ActiveLayers& active,
                                      unsigned int parentId, Doc::shared_ptr<Doc::Layer>& layer,
                                      const PTavnoLayerStruct& header, const std::vector<TableElement>& table,
                                      std::uint64_t base, bool oldMask, ProgressData* progress)
{
    // The closing step shared by all layer kinds. It expects a layer whose own content is complete
    // and adds mask, effects, budget charge and id, in that order, before the layer enters the
    // document.
    const TableElement* mask = findFirst(table, IfTag<TAG_LayerMask>());
    // The older mask form counts only when the newer one is absent and the caller allows it; the
    // flag also picks the matching channel reader below.
    const bool old = !mask && oldMask;
    if (old)
        mask = findFirst(table, IfTag<TAG_LayerMaskOld>());
    if (mask) {
        DataChannel::shared_ptr_t channel(new DataChannel);
        std::unique_ptr<BlockFileStruct> view = OpenEntry(base, *mask);
        if (old)
            view->ReadDataChannelOld(tiles, *channel, progress);
        else
            view->ReadDataChannel(tiles, *channel, progress);
        layer->SetMask(channel);
        // The thumbnail is made only if the layer reports a mask after SetMask. A failed
        // conversion just leaves it without one.
        if (layer->Mask()) {
            QImage image;
            if (ThumbnailToQImage(image, channel.get(), QColor(Qt::white), 256))
                layer->UpdateThumbnail(image, true, QString());
        }
    }
    if (const TableElement* effects = findFirst(table, IfTag<TAG_LayerEffects>())) {
        std::vector<Doc::shared_ptr<Doc::LayerEffect>> read;
        OpenEntry(base, *effects)->ReadLayerEffects(read);
        // Position -1 is passed for each effect, and they are added in the order in which they
        // were read.
        for (const auto& effect : read)
            layer->AddEffect(effect, -1);
    }
    // The charge depends on the mask, the offsets and the opacity bounds, so it must follow
    // SetMask, and it comes before the document takes the layer.
    takeLayerPlacement(*layer, document, tiles);
    // The id the state would give a new layer (one above those used: 1, 2, 3 ... in order).
    layer->SetId(tiles.NextLayerId());
    // The parent id must be 0 or that of a layer already in the document, which is why
    // ReadLayerGroup adds a group before it reads the children.
    const unsigned id = document.internalAddLayer(layer, parentId, 0, Doc::IM_Above);
    // The stored flag is turned into the new id here, because the ids in the file are not kept. An
    // id of 0 means the layer was not added and is not listed.
    if (header->active && id != 0)
        active.layers.push_back(id);
}

void BlockFileStruct::ReadLayerGroup(TilesDump& tiles, DocumentData& document, Doc::ActiveLayers& active,
                                     unsigned int parentId, ProgressData* progress)
{
    // Held for the whole call, so a child group is read while its parent's level is still open.
    // Being a local object, it is also released when an exception leaves the function.
    TilesDump::Nesting level(tiles);
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PTavnoLayerStruct header = ReadLayerHeader();
    const std::uint64_t base = Position();
    // Counts the entries that share the progress bar. The mask is taken off below because it is
    // read without progress: a group with a mask and 3 children gives 4 - 1 = 3 parts, a third
    // each.
    int parts = int(table.size());
    unsigned groupId = 0;
    // An id of 0 marks a group with no layer of its own, such as a bare root. Nothing is added for
    // it, groupId stays 0 and its children go to the top level.
    if (header->id != 0) {
        Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
        applyLayerHeader(*group, *header);
        if (findFirst(table, IfTag<TAG_LayerMask>()) || findFirst(table, IfTag<TAG_LayerMaskOld>()))
            --parts;
        applyMaskAndAdd(tiles, document, active, parentId, group, header, table, base, true, nullptr);
        // Read back after the layer was added, since the stored id was replaced by a newly
        // assigned one. The children need this value as their parent.
        groupId = group->Id();
    }
    const ProgressStage isolation(progress);
    for (const TableElement& entry : table) {
        // Masks, effects and unknown tags are passed over here, so an unfamiliar entry does not
        // stop the load.
        const std::uint32_t tag = entry.tag;
        if (tag != TAG_LayerGroup && tag != TAG_RasterLayer && tag != TAG_AdjustLayer && tag != TAG_ArtisticLayer &&
            tag != TAG_TextLayer)
            continue;
        if (progress && parts > 0)
            progress->setComplexity(1.0 / parts);
        // Each child gets its own view and reads its own table and header from it. A nested group
        // comes back into this same method with groupId as its parent.
        std::unique_ptr<BlockFileStruct> view = OpenEntry(base, entry);
        if (tag == TAG_LayerGroup)
            view->ReadLayerGroup(tiles, document, active, groupId, progress);
        else if (tag == TAG_RasterLayer)
            view->ReadRasterLayer(tiles, document, active, groupId, progress);
        else if (tag == TAG_ArtisticLayer)
            view->ReadArtisticLayer(tiles, document, active, groupId, progress);
        else if (tag == TAG_TextLayer)
            view->ReadTextLayer(tiles, document, active, groupId, progress);
        else
            view->ReadAdjustLayer(tiles, document, active, groupId, progress);
    }
}

void BlockFileStruct::ReadRasterLayer(TilesDump& tiles, DocumentData& document, Doc::ActiveLayers& active,
                                      unsigned int parentId, ProgressData* progress)
{
    TilesDump::Nesting level(tiles);
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PTavnoLayerStruct header = ReadLayerHeader();
    const std::uint64_t base = Position();
    Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
    applyLayerHeader(*layer, *header);
    auto* raster = static_cast<Doc::RasterLayer*>(layer.get());
    const ProgressStage isolation(progress);
    // More than one entry suggests that a mask follows the pixels. The pixels then get 0.8 of the
    // progress and the rest 0.2; with a single entry the pixels get it all.
    const double maskShare = table.size() > 1 ? 0.2 : 0.0;
    // A raster layer stored without pixels (its plane had none) reads as a layer without them.
    if (const TableElement* pixels = findFirst(table, IfTag<TAG_LayerPlane>())) {
        if (progress)
            progress->setComplexity(1.0 - maskShare);
        PixelPlane::ptr_t plane(new PixelPlane);
        OpenEntry(base, *pixels)->ReadPixelPlane(tiles, *plane, progress);
        // The plane is set before the thumbnail is tried, so a layer whose thumbnail fails or is
        // refused still has its pixels.
        raster->SetPlane(plane);
        // The layer's thumbnail: its pixels at its offset on the document. Only a document of
        // up to twice the thumbnail's side is made whole; a larger one is reduced from the
        // layer's own pixels, so each layer costs the thumbnail's tiles, not the document's.
        constexpr int kThumbnailSide = 256;
        const SizeT<int> size = document.GetSize();
        const ChannelSet channels = plane->channelSet(CF_Color | CF_AlphaMask | CF_User);
        // A document of 500 x 300 is within 512 and is counted whole. For 4000 x 2000, if the
        // target size is 256 x 128, the count is made for 512 x 256 instead of eight million
        // pixels.
        const SizeT<int> made = std::max(size.width, size.height) <= 2 * kThumbnailSide
                                    ? size
                                    : ThumbnailTargetSize(size.width, size.height, kThumbnailSide) * 2;
        // Negative sides are raised to 0 before the cast, as they would become enormous unsigned
        // numbers. If the store refuses this many slots, the thumbnail is skipped and the load
        // goes on.
        const std::uint64_t madeTiles = TilesDump::SlotsOf(std::uint64_t(std::max(made.width, 0)), std::uint64_t(std::max(made.height, 0))) *
                                        std::uint64_t(channels.count());
        if (size.width > 0 && size.height > 0 && plane->width() > 0 && !channels.isEmpty() &&
            tiles.TakeThumbnailSlots(madeTiles)) {
            QImage image;
            if (ThumbnailToQImage(image, *plane, size, header->offset, kThumbnailSide) && !image.isNull())
                layer->UpdateThumbnail(image, false, QString());
        }
    }
    if (progress)
        progress->setComplexity(maskShare);
    applyMaskAndAdd(tiles, document, active, parentId, layer, header, table, base, true, progress);
}

void BlockFileStruct::ReadAdjustLayer(TilesDump& tiles, DocumentData& document, Doc::ActiveLayers& active,
                                      unsigned int parentId, ProgressData*)
{
    TilesDump::Nesting level(tiles);
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PTavnoLayerStruct header = ReadAdjustLayerHeader();
    const std::uint64_t base = Position();
    Doc::shared_ptr<Doc::Layer> layer(new Doc::AdjustLayer);
    applyLayerHeader(*layer, *header);
    static_cast<Doc::AdjustLayer*>(layer.get())->SetAdjustment(header->adjustment);
    // Passes false for the older mask form, so an adjustment layer takes a mask only from the
    // newer entry. The other layer kinds accept both.
    applyMaskAndAdd(tiles, document, active, parentId, layer, header, table, base, false, nullptr);
}

void BlockFileStruct::ReadTextLayer(TilesDump& tiles, DocumentData& document, Doc::ActiveLayers& active,
                                    unsigned int parentId, ProgressData*)
{
    TilesDump::Nesting level(tiles);
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PTavnoLayerStruct header = ReadTextLayerHeader();
    const std::uint64_t base = Position();
    Doc::shared_ptr<Doc::Layer> layer(new Doc::TextLayer);
    applyLayerHeader(*layer, *header);
    // The raw pointer works on the data held by header->text, so what is filled in below reaches
    // the layer when that same holder is handed over near the end.
    Doc::TextLayer::sDataHolder* holder = header->text.exclusiveData();
    QTextDocument* text = holder->document;
    // Turned off while the content is set up, so that loading does not appear as steps the user
    // could undo; it is turned on again once the text is complete.
    text->setUndoRedoEnabled(false);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    text->setDefaultTextOption(option);
    text->setIndentWidth(40.0);
    text->setDocumentMargin(0.0);
    // With a width the text wraps at the box. Without one, Qt's default of no fixed width stays
    // and lines break only where the text says so.
    if (holder->box.width > 0 && holder->box.height > 0)
        text->setTextWidth(holder->box.width);
    // The default font must be in place before the HTML is set, as it applies to text for which
    // the HTML names no font of its own.
    if (const TableElement* font = findFirst(table, IfTag<TAG_TextLayerFont>()))
        text->setDefaultFont(OpenEntry(base, *font)->ReadFont());
    if (const TableElement* html = findFirst(table, IfTag<TAG_TextLayerText>())) {
        text->setHtml(OpenEntry(base, *html)->ReadTextBlock());
        // Acts on the text that has just been set, so it has to follow setHtml.
        if (holder->antialias)
            holder->UpdateAntialias();
    }
    text->setUndoRedoEnabled(true);
    // Must stand between the text and the rendering: the bounds are known only once font and
    // content are set, and UpdateRasterPlane below is the costly step that the check guards.
    checkTextRaster(*holder, document, tiles);
    // Starts with no area and only fixes channels, type and profile.
    holder->plane = PixelPlane(document.GetChannelSet(), document.GetChannelType(), SizeT<int>(0, 0),
                               document.GetProfile());
    QAbstractTextDocumentLayout::PaintContext context;
    // In Qt a cursor position of -1 means that no text cursor is painted.
    context.cursorPosition = -1;
    holder->UpdateRasterPlane(Tavno::Detail::tRegion<int>(), document.GetSize(), context);
    // The text document belongs to the thread that shows the document.
    if (QCoreApplication::instance())
        text->moveToThread(QCoreApplication::instance()->thread());
    static_cast<Doc::TextLayer*>(layer.get())->SetDataHolder(header->text);
    applyMaskAndAdd(tiles, document, active, parentId, layer, header, table, base, true, nullptr);
}

void BlockFileStruct::ReadArtisticLayer(TilesDump& tiles, DocumentData& document, Doc::ActiveLayers& active,
                                        unsigned int parentId, ProgressData* progress)
{
    TilesDump::Nesting level(tiles);
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const PTavnoLayerStruct header = ReadArtisticLayerHeader();
    const std::uint64_t base = Position();
    Doc::shared_ptr<Doc::Layer> layer(new Doc::ArtisticLayer);
    applyLayerHeader(*layer, *header);
    // As with text layers, the entries are filled into the data that header->artistic holds, and
    // the layer receives it at the end.
    Doc::ArtisticLayer::sDataHolder* holder = header->artistic.exclusiveData();
    const ProgressStage isolation(progress);
    // An equal part for each table entry: with 5 entries every plane or channel read advances by
    // 0.2.
    const double share = table.empty() ? 1.0 : 1.0 / double(table.size());

    const TableElement* paint = findFirst(table, IfTag<TAG_ArtisticPlane>());
    // For each channel the newer entry wins, and the older one is looked up only when it is
    // missing. The two channels are decided separately, so a layer may mix the forms.
    const TableElement* first = findFirst(table, IfTag<TAG_ArtisticChannel1>());
    const TableElement* firstOld = first ? nullptr : findFirst(table, IfTag<TAG_ArtisticChannel1Old>());
    const TableElement* second = findFirst(table, IfTag<TAG_ArtisticChannel2>());
    const TableElement* secondOld = second ? nullptr : findFirst(table, IfTag<TAG_ArtisticChannel2Old>());
    const bool anyPaint = paint || first || firstOld || second || secondOld;
    // A layer written without any paint (a new one) reads as a paintless layer; a partial set
    // is damage.
    if (anyPaint && (!paint || !(first || firstOld) || !(second || secondOld)))
        ThrowFormatError("Damaged file!");
    // Reads one channel in either form and returns a new object. The entry must not be null, so
    // callers test for it first.
    const auto readChannel = [&](const TableElement* entry, bool old) {
        Doc::ArtisticLayer::sDataHolder::ChannelPtr channel(new DataChannel);
        if (progress)
            progress->setComplexity(share);
        std::unique_ptr<BlockFileStruct> view = OpenEntry(base, *entry);
        if (old)
            view->ReadDataChannelOld(tiles, *channel, progress);
        else
            view->ReadDataChannel(tiles, *channel, progress);
        return channel;
    };
    // The size of the rendered plane: the document's for a paintless layer, replaced below by the
    // paint's own size when there is paint.
    SizeT<int> size = document.GetSize();
    if (anyPaint) {
        if (progress)
            progress->setComplexity(share);
        PixelPlane::ptr_t plane(new PixelPlane);
        OpenEntry(base, *paint)->ReadPixelPlane(tiles, *plane, progress);
        holder->paint = plane;
        // The second argument is true exactly when the older entry was chosen, so the reader
        // matches the stored form.
        holder->heights = readChannel(first ? first : firstOld, !first);
        holder->third = readChannel(second ? second : secondOld, !second);
        size = plane->size();
        // The paint data must cover the rendered plane: other sizes are damage.
        if (holder->heights->size() != size || holder->third->size() != size)
            ThrowFormatError("Damaged file!");
        // A scaled layer's paint may be larger than the document: its size is not damage.
        takeArtisticPaint(size, document, tiles);
        // The heights are brought to float whatever type they were stored in; the third channel
        // keeps its own type.
        if (holder->heights->type() != CT_Float)
            holder->heights = Doc::ArtisticLayer::sDataHolder::ChannelPtr(new DataChannel(*holder->heights, CT_Float));
    }
    // The texture is optional and independent of the paint: a layer without paint may have one,
    // and its size need not match the plane.
    const TableElement* relief = findFirst(table, IfTag<TAG_ArtisticChannel3>());
    const bool reliefOld = !relief;
    if (!relief)
        relief = findFirst(table, IfTag<TAG_ArtisticChannel3Old>());
    if (relief) {
        // The side limit is tested before the conversion to 8 bits, so no second copy of an
        // oversized texture is made.
        holder->texture = readChannel(relief, reliefOld);
        // Every render reads the whole texture into memory, a byte a pixel: a canvas texture
        // is a small picture, and one of gigabytes is damage.
        if (holder->texture->width() > kMaxTextureSide || holder->texture->height() > kMaxTextureSide)
            ThrowFormatError("Damaged file!");
        if (holder->texture->type() != CT_UInt8)
            holder->texture = Doc::ArtisticLayer::sDataHolder::ChannelPtr(new DataChannel(*holder->texture, CT_UInt8));
    }
    const std::uint64_t planeTiles = TilesDump::SlotsOf(std::uint64_t(std::max(size.width, 0)), std::uint64_t(std::max(size.height, 0))) *
                                     std::uint64_t(std::max(document.GetChannelSet().count(), 1));
    // With paint, the slots were already taken by takeArtisticPaint, and the short circuit avoids
    // charging them twice. Without paint, the plane is as large as the document and asks the store
    // first; a refusal leaves the layer without a rendered plane, but it is still added.
    if (size.width > 0 && size.height > 0 && !document.GetChannelSet().isEmpty() &&
        (anyPaint || tiles.TakeThumbnailSlots(planeTiles))) {
        holder->plane = PixelPlane(document.GetChannelSet(), document.GetChannelType(), size, document.GetProfile());
        // Renders the whole plane at once, which needs paint, heights and texture already in the
        // holder and in their final types.
        holder->UpdateRasterPlane(holder->plane.rect(), nullptr);
    }
    static_cast<Doc::ArtisticLayer*>(layer.get())->SetDataHolder(header->artistic);
    applyMaskAndAdd(tiles, document, active, parentId, layer, header, table, base, true, nullptr);
}

// ---- selections -----------------------------------------------------------------------------------

void BlockFileStruct::ReadSelection(TilesDump& tiles, Selection& selection)
{
    // Fills a selection created by the caller, who gives it an id and adds it to the document
    // afterwards.
    const std::vector<TableElement> table = ReadTable();
    Seek(0);
    const QString name = ReadText();
    const std::uint32_t flags = ReadLong();
    PointT<int> offset;
    offset.x = int(ReadLong());
    offset.y = int(ReadLong());
    RectT<int> bounds;
    // The bounds are stored as four edges, left, top, right, bottom, not as a position and size.
    // Like the offset they may be negative.
    bounds.left = int(ReadLong());
    bounds.top = int(ReadLong());
    bounds.right = int(ReadLong());
    bounds.bottom = int(ReadLong());
    selection.SetName(name);
    // Bit 0 of the flags is the lock; the other bits are ignored.
    selection.SetLocked(flags & 1u);
    selection.SetOffset(offset);
    selection.SetOpacityBounds(bounds, true);
    const std::uint64_t base = Position();
    const TableElement* raster = findFirst(table, IfTag<TAG_DataChannel>());
    const bool old = !raster;
    if (old)
        raster = findFirst(table, IfTag<TAG_DataChannelOld>());
    // A selection without a raster is valid: it keeps its name, lock, offset and bounds.
    if (!raster)
        return;
    DataChannel::shared_ptr_t channel(new DataChannel);
    std::unique_ptr<BlockFileStruct> view = OpenEntry(base, *raster);
    if (old)
        view->ReadDataChannelOld(tiles, *channel, nullptr);
    else
        view->ReadDataChannel(tiles, *channel, nullptr);
    // Every reader of a selection takes its values as 8-bit; opaque elements mean nothing.
    if (channel->type() > 0)
        ThrowFormatError("Damaged file!");
    // The built-in types are the negative codes, so whatever passed the test above can be
    // converted. After this the raster is 8-bit whatever it was stored as.
    if (channel->type() != CT_UInt8)
        channel = DataChannel::shared_ptr_t(new DataChannel(*channel, CT_UInt8));
    selection.SetRaster(channel);
    if (selection.Raster()) {
        // Made from the converted channel, at most 256 pixels a side as for layer masks. If it
        // cannot be made, the selection just has no thumbnail.
        QImage image;
        if (ThumbnailToQImage(image, channel.get(), QColor(Qt::white), 256))
            selection.UpdateThumbnail(image, QString());
    }
}

} // namespace Tavno::Document::FileFormat
