#pragma once

#include <QFont>

#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/Size.h"
#include "document/ScriptablePtr.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/MetaDataNodes.h"
#include "formats/native/TagId.h"
#include "formats/native/TavnoLayerStruct.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class QImage;

namespace Tavno::CMM {
class cProfile;
}
namespace Tavno::DataStorage {
class ColorExchange;
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage
namespace Tavno::Document {
class LayerEffect;
struct ActiveLayers;
class DocumentData;
class Layer;
class LayerCombiner;
class MetaData;
class Selection;
struct snapshots_t;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

struct ImageInfoStruct;
class TilesDump;

// A bounded view of one block of a native file, and the readers of every native block.
//
// A view is opened on its parent (the file stream or another view) at a start and size that
// are clamped into the parent: start at most the parent's last byte, size at most what is left
// after it; a view of size 0 throws "Invalid block size!". Offsets compose once: the view knows
// its absolute place in the device. Every read is bounded by the view: single values throw
// "Read beyond of file!" past its end, buffer reads (also those of the codecs and of the JPEG
// reader) stop at it. Views of one file share the device and its position, so reading is
// strictly sequential and each reader seeks to what it reads.
//
// Files are untrusted: sizes, counts and offsets are checked before they allocate, read or
// recurse; a bad file is refused with FileFormatError ("Damaged file!", "Read beyond of file!",
// "CRC error!", "Read error!", "Invalid block size!" or a zlib or JPEG text). Readers build new
// objects and hand them over only when complete.
class BlockFileStruct : public BaseReadWrite {
public:
    BlockFileStruct(BaseReadWrite* parent, std::uint64_t start, std::uint64_t size);
    ~BlockFileStruct() override;
    BlockFileStruct(const BlockFileStruct&) = delete;
    BlockFileStruct& operator=(const BlockFileStruct&) = delete;

    // ---- bounded stream ----
    unsigned char GetChar() override;
    unsigned char GetChar(unsigned long long& pos) override;
    bool Seek(unsigned long long pos) override;
    unsigned long long Position() override;
    unsigned long long Size() override;
    unsigned short ReadWord() override;
    unsigned short ReadWord(unsigned long long& pos) override;
    unsigned int ReadLong() override;
    unsigned int ReadLong(unsigned long long& pos) override;
    unsigned long long ReadLongLong() override;
    unsigned long long ReadLongLong(unsigned long long& pos) override;
    float ReadFloat() override;
    float ReadFloat(unsigned long long& pos) override;
    double ReadDouble() override;
    double ReadDouble(unsigned long long& pos) override;
    long long ReadBuffer(unsigned char* data, long long n) override;
    long long ReadBuffer(unsigned short* data, long long n) override;
    long long ReadBuffer(unsigned int* data, long long n) override;
    long long ReadBuffer(float* data, long long n) override;
    long long ReadBuffer(double* data, long long n) override;
    long long ReadBuffer(unsigned char* data, long long n, unsigned long long& pos) override;

    // Bytes from the position to the end of the view (0 when the device stands outside it).
    std::uint64_t Remaining();
    // The absolute device offset of the view's first byte.
    std::uint64_t AbsoluteStart() const { return absStart_; }
    // The codec number of ReadDecoded (inherited from the parent view; 2 below the file).
    int CodecNumber() const { return codecNumber_; }
    void SetCodecNumber(int number);

    // A view on the entry of this block's table whose offsets count from base.
    std::unique_ptr<BlockFileStruct> OpenEntry(std::uint64_t base, const TableElement& entry);

    // ---- container ----
    QByteArray ReadByteArray();
    std::vector<TableElement> ReadTable();

    // ---- channels, planes and tiles ----
    // At most 5 (10) bytes; longer, or a value past 32 bits: "Damaged file!".
    unsigned int ReadPackedLong();
    unsigned long long ReadPackedLongLong();
    Tavno::DataStorage::ChannelSet ReadChannelSet();
    // A channel block from the current position (callers of a channel block seek to 0).
    void ReadDataChannel(TilesDump& tiles, Tavno::DataStorage::DataChannel& channel,
                         Tavno::DataStorage::ProgressData* progress);
    // The old channel block: no form byte; uniform exactly when the bytes after its 9-byte
    // header are one element.
    void ReadDataChannelOld(TilesDump& tiles, Tavno::DataStorage::DataChannel& channel,
                            Tavno::DataStorage::ProgressData* progress);
    void ReadPixelPlane(TilesDump& tiles, Tavno::DataStorage::PixelPlane& plane,
                        Tavno::DataStorage::ProgressData* progress);
    Tavno::Detail::SizeT<int> GetPixelPlaneSize();
    // This view being the tile store: the codec byte (when asked) and the record positions.
    void ReadTiles(std::vector<long long>& positions, bool withCodec);

    // ---- thumbnail and profile ----
    void ReadThumbnail(QImage* image, int size);
    bool ReadProfile(Tavno::SmartPtr<Tavno::CMM::cProfile>& profile);

    // ---- root block and snapshots ----
    void ReadBlocks(Tavno::Document::snapshots_t& states, Tavno::DataStorage::ProgressData* progress);
    void ReadBlocks(Tavno::DataStorage::PixelPlane& plane, Tavno::SmartPtr<Tavno::CMM::cProfile>& profile,
                    Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta, QImage* thumbnail,
                    Tavno::DataStorage::ProgressData* progress);
    void ReadSnapshot(TilesDump& tiles, Tavno::Document::snapshots_t& states,
                      Tavno::DataStorage::ProgressData* progress);
    void ReadSnapshot(TilesDump& tiles, Tavno::SmartPtr<Tavno::CMM::cProfile>& profile,
                      Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta);
    bool GetImageInfo(ImageInfoStruct& info);
    bool ReadSnapshotInfo(ImageInfoStruct& info);
    bool LoadThumbnail(QImage* image, int size);
    // This view starting at the root block's data.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages();
    bool ReadMetaInfo(Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta);

    // ---- layers ----
    QString ReadText();
    PTavnoLayerStruct ReadLayerHeader();
    PTavnoLayerStruct ReadAdjustLayerHeader();
    PTavnoLayerStruct ReadArtisticLayerHeader();
    PTavnoLayerStruct ReadTextLayerHeader();
    QFont ReadFont();
    // Empty when the codec delivers fewer code units than the count announces.
    QString ReadTextBlock();
    Tavno::Document::shared_ptr<Tavno::Document::LayerCombiner> ReadLayerCombiner(Tavno::Document::LayerCombiner* combiner);
    void ReadLayerGroup(TilesDump& tiles, Tavno::Document::DocumentData& document, Tavno::Document::ActiveLayers& active,
                        unsigned int parentId, Tavno::DataStorage::ProgressData* progress);
    void ReadRasterLayer(TilesDump& tiles, Tavno::Document::DocumentData& document,
                         Tavno::Document::ActiveLayers& active, unsigned int parentId,
                         Tavno::DataStorage::ProgressData* progress);
    void ReadAdjustLayer(TilesDump& tiles, Tavno::Document::DocumentData& document,
                         Tavno::Document::ActiveLayers& active, unsigned int parentId,
                         Tavno::DataStorage::ProgressData* progress);
    void ReadTextLayer(TilesDump& tiles, Tavno::Document::DocumentData& document,
                       Tavno::Document::ActiveLayers& active, unsigned int parentId,
                       Tavno::DataStorage::ProgressData* progress);
    void ReadArtisticLayer(TilesDump& tiles, Tavno::Document::DocumentData& document,
                           Tavno::Document::ActiveLayers& active, unsigned int parentId,
                           Tavno::DataStorage::ProgressData* progress);

    // ---- metadata, colours, selections ----
    bool ReadMetaData(TilesDump& tiles, Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta);
    bool ReadMetaDataSection(TilesDump& tiles, PContainerNode parent);
    bool ReadMetaDataValue(TilesDump& tiles, PContainerNode parent);
    bool ReadColor(Tavno::DataStorage::ColorExchange& colour);
    // An effects block: appends the effects of the known record tags in table order.
    void ReadLayerEffects(std::vector<Tavno::Document::shared_ptr<Tavno::Document::LayerEffect>>& effects);
    // One effect record of the given tag (14 to 24); null for another tag.
    Tavno::Document::shared_ptr<Tavno::Document::LayerEffect> ReadEffect(std::uint32_t tag);
    void ReadSelection(TilesDump& tiles, Tavno::Document::Selection& selection);

private:
    // Throws "Read beyond of file!" unless n bytes lie between the position and the end.
    std::uint64_t need(std::uint64_t n);
    template <class T>
    T readValue();
    template <class T>
    T readValueAt(unsigned long long& pos);
    long long boundedElements(long long n, int size);
    void readChannel(TilesDump& tiles, Tavno::DataStorage::DataChannel& channel, bool withForm,
                     Tavno::DataStorage::ProgressData* progress);
    // The common steps of a layer block: table, header (by the reader given), base.
    void applyMaskAndAdd(TilesDump& tiles, Tavno::Document::DocumentData& document,
                         Tavno::Document::ActiveLayers& active, unsigned int parentId,
                         Tavno::Document::shared_ptr<Tavno::Document::Layer>& layer, const PTavnoLayerStruct& header,
                         const std::vector<TableElement>& table, std::uint64_t base, bool oldMask,
                         Tavno::DataStorage::ProgressData* progress);
    bool readMetaDataSection(TilesDump& tiles, PContainerNode parent);

    std::uint64_t absStart_ = 0;
    std::uint64_t size_ = 0;
    int codecNumber_ = 2;
};

} // namespace Tavno::Document::FileFormat
