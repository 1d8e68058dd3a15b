#pragma once

#include <QFont>

#include "core/base/SmartPtr.h"
#include "core/tiles/TileDescriptor.h"
#include "document/MetaDataSection.h"
#include "document/ScriptablePtr.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/native/TavnoLayerStruct.h"
#include "formats/native/TavnoZipCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class QIODevice;

namespace Tavno::CMM {
class cProfile;
}
namespace Tavno::DataStorage {
class ChannelSet;
class ColorExchange;
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage
namespace Tavno::Document {
class LayerCombiner;
class LayerEffect;
class MetaData;
class Selection;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

struct SnapshotStruct;

// The native file's signature: "Tavno", CR, LF, 0.
extern const char kTavnoSignature[8];

// (tag, size) of the sub-blocks of one block, in file order.
using TagsTable = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

// The writer of a native file: little-endian, in one forward pass. Every block writer writes
// its block completely at the current position and returns its byte count (0: nothing
// written, no table entry); a parent lists the children that wrote something, then closes with
// its table (entries, CRC-32 of the entries, table length).
//
// Tiles: every channel block refers to its tiles by record index in the file's one tile store;
// a tile is registered by its descriptor the first time a channel refers to it and is held by
// a counted reference until the writer dies, so no descriptor address is reused meanwhile and
// the tile cannot change (copy on write). WriteTiles writes the store last; its records are
// coded on the task scheduler and written in record order, the same bytes on any thread count.
//
// Failures throw FileFormatError ("Write error!", zlib texts, "Canceled by user"). One thread.
class TavnoFileStruct : public BaseReadWrite {
public:
    explicit TavnoFileStruct(QIODevice* device);
    ~TavnoFileStruct() override;

    // ---- container ----
    std::uint64_t WriteSignature();
    // Seeks to 0 and compares 8 bytes with the signature.
    bool ReadSignature();
    std::uint64_t WriteTagsTable(const TagsTable& entries);
    // The bytes and a zero byte.
    std::uint64_t WriteByteArray(const QByteArray& bytes);

    // ---- channels, planes and tiles ----
    std::uint64_t WritePackedLong(unsigned int value);
    std::uint64_t WritePackedLongLong(unsigned long long value);
    std::uint64_t WriteChannelSet(const Tavno::DataStorage::ChannelSet& channels);
    // Tiled form; every tile enters the registry. 0 for a channel without tiles.
    std::uint64_t WriteDataChannel(const Tavno::DataStorage::DataChannel& channel);
    // Uniform form with the value of tile 0.
    std::uint64_t WriteMonotoneDataChannel(const Tavno::DataStorage::DataChannel& channel);
    // 0 for a plane without channels. A channel holding one value takes the uniform form while
    // the reader's budget of uniform tile slots (TilesDump) lasts; past it, the tiled form,
    // whose tile indices pay for the slots in file bytes.
    std::uint64_t WritePixelPlane(const Tavno::DataStorage::PixelPlane& plane);
    // The composite and the snapshots are read by different loads, each with a budget of its
    // own: the budget starts again for what is written next, less the slots taken (those the
    // load renders text and artistic layers into).
    void StartUniformBudget(std::uint64_t taken = 0) { uniformSlots_ = taken; }
    std::uint64_t WriteImage(const Tavno::DataStorage::PixelPlane& plane);
    // The tile store's body with the codec: codec byte, one record per registered tile.
    // Steps the progress once per record; a cancel ends the save with "Canceled by user".
    std::uint64_t WriteTiles(eCodecType codec, Tavno::DataStorage::ProgressData* progress);
    std::size_t RegisteredTiles() const { return tiles_.size(); }

    // ---- thumbnail and profile ----
    // A JPEG (quality 100, no subsampling) of the plane reduced to at most 256 pixels, over
    // white. 0 for a plane without area.
    std::uint64_t WriteThumbnail(const Tavno::DataStorage::PixelPlane& plane);
    // Length, then the profile's bytes through the stream's codec. The profile must not be
    // null.
    std::uint64_t WriteProfile(const Tavno::SmartPtr<Tavno::CMM::cProfile>& profile);
    // The plane as a complete JPEG file through the JPEG format (no profile, no metadata).
    std::uint64_t WriteJpegImage(const Tavno::DataStorage::PixelPlane& plane);

    // ---- snapshots and layers ----
    std::uint64_t WriteSnapshot(const SnapshotStruct& snapshot, bool withExif, bool withProfile);
    std::uint64_t WriteLayer(PTavnoLayerStruct record);
    std::uint64_t WriteLayerHeader(PTavnoLayerStruct record);
    std::uint64_t WriteAdjustLayerHeader(PTavnoLayerStruct record);
    // The common header and the 61 bytes of the text settings.
    std::uint64_t WriteTextLayerHeader(PTavnoLayerStruct record);
    // Family, point size, weight, capitalization and style flags.
    std::uint64_t WriteFont(const QFont& font);
    // The byte count 2 n and the n UTF-16 code units through the stream's codec.
    std::uint64_t WriteTextBlock(const QString& text);
    // The common header and the artistic settings.
    std::uint64_t WriteArtisticLayerHeader(PTavnoLayerStruct record);
    std::uint64_t WriteLayerCombinerFilter(PTavnoLayerStruct record);
    std::uint64_t WriteLayerCombiner(PTavnoLayerStruct record);
    std::uint64_t WriteLayerCombiner(const Tavno::Document::shared_ptr<Tavno::Document::LayerCombiner>& combiner);
    // UTF-16 code units up to the first zero unit, and a zero unit.
    std::uint64_t WriteText(const QString& text);
    // The effects block: one record per effect of a kind the format stores, then the table.
    std::uint64_t WriteLayerEffects(std::vector<Tavno::Document::shared_ptr<Tavno::Document::LayerEffect>> effects);

    // ---- metadata, colours, selections ----
    std::uint64_t WriteMetaData(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta, bool withExif);
    std::uint64_t WriteMetaDataSection(const Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section);
    std::uint64_t WriteMetaDataValue(const Tavno::Document::MetaDataSection::Entry& entry);
    std::uint64_t WriteColor(const Tavno::DataStorage::ColorExchange& colour);
    std::uint64_t WriteSelection(const Tavno::Document::shared_ptr<Tavno::Document::Selection>& selection);

private:
    std::uint64_t here();
    // The effect's record: (tag, bytes); (0, 0) for a kind the format does not store.
    std::pair<std::uint32_t, std::uint64_t> WriteEffect(const Tavno::Document::shared_ptr<Tavno::Document::LayerEffect>& effect);
    std::uint32_t registerTile(const Tavno::DataStorage::TileRef& tile);

    std::unordered_map<const Tavno::DataStorage::TileDescriptor*, std::uint32_t> tileIndex_;
    std::vector<Tavno::DataStorage::TileRef> tiles_;
    std::uint64_t uniformSlots_ = 0;
};

} // namespace Tavno::Document::FileFormat
