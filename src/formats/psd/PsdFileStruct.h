#pragma once

#include "core/base/SmartPtr.h"
#include "core/channels/Channel.h"
#include "core/progress/ProgressStage.h"
#include "document/ScriptablePtr.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/MetaDataNodes.h"
#include "formats/psd/PSDLayerStruct.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class QIODevice;

namespace Tavno::CMM {
class cProfile;
}
namespace Tavno::DataStorage {
class DataChannel;
class PixelPlane;
class ChannelSet;
class ProgressData;
} // namespace Tavno::DataStorage
namespace Tavno::Document {
class MetaData;
class DocumentData;
class Layer;
class LayerGroup;
struct ActiveLayers;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

// Compression code in front of the image data and of every layer channel.
enum ePSDCompression : unsigned short {
    ePSDRaw = 0,
    ePSDRle = 1,
    ePSDZip = 2,
    ePSDZipPred = 3,
};

// Called by the row readers after every row; this one does nothing.
class BaseProgressEngine {
public:
    virtual ~BaseProgressEngine() = default;
    virtual void Next() { }
};

// Reports the stream position as a percentage of the device size, in whole steps, inside an
// isolation of 100 steps of the caller's progress; throws "Canceled by user" once the
// progress object is cancelled. A device of size 0 reports nothing.
class ProgressEngine : public BaseProgressEngine {
public:
    ProgressEngine(BaseReadWrite* reader, Tavno::DataStorage::ProgressData* progress);
    ~ProgressEngine() override;
    ProgressEngine(const ProgressEngine&) = delete;
    ProgressEngine& operator=(const ProgressEngine&) = delete;
    void Next() override;

private:
    BaseReadWrite* reader_;
    Tavno::DataStorage::ProgressData* progress_;
    Tavno::DataStorage::ProgressStage stage_;
    std::uint64_t total_;
    std::uint32_t last_ = 0;
};

// The header of the thumbnail resource.
struct PsdThumbnailHeader {
    std::uint32_t format = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowBytes = 0;
    std::uint32_t totalSize = 0;
    std::uint32_t compressedSize = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint16_t planes = 0;
};

// Reader and writer of one PSD (version 1) or PSB (version 2) file, big-endian throughout. An
// entry point builds one over its device, reads or writes the sections in file order and
// destroys it; the device is neither flushed nor closed.
//
// Everything the file says is untrusted: lengths and counts are bounded by the section that
// holds them and by what the device can still deliver before anything is allocated, and the
// image readers refuse a header whose picture cannot come from the data present.
class PsdFileStruct : public BaseReadWrite {
public:
    // A null device throws "Can not create PsdFileStruct!".
    PsdFileStruct(QIODevice* device, unsigned short version);
    ~PsdFileStruct() override;
    PsdFileStruct(const PsdFileStruct&) = delete;
    PsdFileStruct& operator=(const PsdFileStruct&) = delete;

    // ---- header, colour mode data, codecs, progress ----
    void ReadFileHeader();
    void WriteHeader();
    void ReadColorModeData(unsigned long long offset);
    void WriteColorModeData();
    static Tavno::DataStorage::ColorSpace GetColorSpace(unsigned short mode);
    static Tavno::DataStorage::ChannelType GetChannelType(unsigned short depth);
    // Installs the row codec of a compression code; any other code installs the raw codec and
    // gives false.
    bool SetCodec(unsigned int compression);
    void StartProgress(Tavno::DataStorage::ProgressData* progress);
    void EndProgress();

    // ---- image resources ----
    // The full walk: every handled resource, guides, EXIF and IPTC into container. Catches
    // everything; false for an empty section or a walk an exception ended.
    bool ReadImageResources(unsigned long long offset, PContainerNode container);
    // The thumbnail walk: thumbnail, profile, indexed colour count, transparency index and
    // alpha identifiers only. Failures pass to the caller.
    void FindThumbnailResource(unsigned long long offset);
    void ReadResolutionInfo();
    void ReadGuideLines(PContainerNode container, unsigned size);
    void ReadAlphaIdentifiers(unsigned size);
    void ReadActiveLayers();
    void ReadLayerGroups(unsigned size);
    void ReadThumbnailInfo(unsigned size);
    void ReadEXIF(PContainerNode container, unsigned size);
    void ReadIPTC(PContainerNode container, unsigned size);

    // The whole section at the current position; the position is left at its end. Returns
    // the section length.
    std::uint32_t WriteImageResources(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata,
                                      const PContainerNode& exifContainer, bool layered);
    // Each writer returns the bytes it wrote, head and padding included, 0 when it writes
    // nothing.
    std::uint32_t WriteResolutionInfo();
    std::uint32_t WriteLayerState();
    std::uint32_t WriteGuideLines(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata);
    std::uint32_t WriteURL();
    std::uint32_t WriteThumbnail();
    std::uint32_t WriteProfile();
    std::uint32_t WriteAlphaIdentifiers();
    std::uint32_t WriteEXIF(const PContainerNode& exifContainer);
    std::uint32_t WriteIPTC(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata);
    std::uint32_t WriteActiveLayers();

    // The preview JPEG (longer side at most 160, over white) of the plane being saved.
    void MakeThumbnail(const Tavno::DataStorage::PixelPlane& plane);
    // The thumbnail JPEG decoded into plane when its longer side reaches minSize; never throws.
    bool LoadThumbnail(Tavno::DataStorage::PixelPlane& plane, unsigned minSize,
                       Tavno::DataStorage::ProgressData* progress);
    // A profile from the ICC bytes; false, profile untouched, without bytes.
    bool LoadICCProfile(Tavno::SmartPtr<Tavno::CMM::cProfile>& profile) const;

    // ---- layer and mask information ----
    // Reads the section length alone and sets the image data offset behind the section.
    bool SkipLayerAndMaskInfo(unsigned long long offset);
    // The whole section: records appended to layers, channels decoded. Sets the image data
    // offset first; false for an empty section or one that cannot be read (never throws).
    bool ReadLayerAndMaskInfo(unsigned long long offset);
    // Each returns the bytes it covers by the declared lengths; none reads past end.
    std::uint64_t ReadLayerInfo(std::uint64_t end);
    std::uint64_t ReadLayerStruct(std::uint64_t end);
    // The channel data of the records from index first on.
    std::uint64_t ReadLayerData(std::size_t first, std::uint64_t end);
    std::uint32_t ReadGlobalLayerMaskInfo(std::uint64_t end);
    std::uint64_t ReadAdditionalLayerInfo(std::uint64_t size);
    // Sets mergedTransparency when the section at offset says the first extra channel of the
    // merged image is its transparency: a negative layer count (of the section or of a 16- or
    // 32-bit layer block) or a merged-transparency block ("Mtrn", "Mt16", "Mt32"). Reads only
    // lengths, keys and counts, within the section and the device; never throws.
    void ScanMergedTransparency(unsigned long long offset);
    // ---- writing the layer and mask information from layers ----
    // The whole section at the current position; the lengths are patched once known. Every
    // write returns the bytes written; a short write throws "Write error!".
    bool WriteLayerAndMaskInfo();
    std::uint64_t WriteLayerInfo();
    std::uint64_t WriteGlobalLayerMaskInfo();
    std::uint64_t WriteAdditionalLayerInfo();
    std::uint64_t WriteLayerStruct();
    std::uint64_t WriteExtraData(const PSDLayerStruct& record);
    std::uint64_t WriteLayerMaskData(const PSDLayerStruct& record);
    std::uint64_t WriteLayerBlendingRanges(const PSDLayerStruct& record);
    std::uint64_t WriteLayerName(const QString& name);
    std::uint64_t WriteLayerTags(const PSDLayerStruct& record);
    // Every record's channels; each channel's written size becomes its data length.
    std::uint64_t WriteLayerData(ePSDCompression compression);

    // ---- descriptors and the type-tool block of text layers ----
    // A descriptor at the current position becomes a container named by its class id, appended
    // to parent; items past the enclosing block or "Objc" nesting deeper than
    // kMaxDescriptorDepth are a damaged file.
    void ReadDescriptor(PContainerNode parent);
    void ReadEnum(PContainerNode container);
    // EngineData text of the raw-data item key, parsed into container when it is a dictionary;
    // the position ends behind the raw data whatever the parser consumed.
    void ReadRawData(const QByteArray& key, PContainerNode container);
    // Writers take each item's type code from the node's attribute "Type"; each returns the
    // bytes written.
    std::uint64_t WriteDescriptor(const PContainerNode& container);
    std::uint64_t WriteEnum(const PContainerNode& container);
    std::uint64_t WriteRawData(const PContainerNode& container);
    // The body of a "TySh" block of length bytes into the record's (shared) text container,
    // named by its layer id; content past the length is "Damaged file!".
    void ReadLayerTextData(PSDLayerStruct record, std::uint32_t length);
    // The body for the record's text container, padded to even length; 0 for an empty one.
    std::uint64_t WriteLayerTextData(const PSDLayerStruct& record);
    static constexpr int kMaxDescriptorDepth = 32;

    // ---- writing the merged image ----
    // The image data section at the current position: the compression word, for PackBits a
    // count table patched after the rows, then every row of the colour channels (and Alpha
    // when alpha is set) in ascending channel id, Convert applied with the channel's place.
    // One progress step per row; a cancelled progress throws "Canceled by user".
    template <class T, class Convert>
    void WriteImage(const Tavno::DataStorage::PixelPlane& plane, bool alpha, ePSDCompression compression,
                    Tavno::DataStorage::ProgressData* progress);

    // ---- document layers from the records ----
    // The records from current on become children of group (the root when null), up to the
    // folder record that closes it; current is left on that record or at the end.
    void GetLayers(Tavno::Document::DocumentData& document, std::size_t& current,
                   Tavno::Document::ActiveLayers& active, Tavno::Document::LayerGroup* group);
    void GetLayerGroup(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                       Tavno::Document::ActiveLayers& active, Tavno::Document::LayerGroup* group);
    void GetRasterLayer(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                        Tavno::Document::ActiveLayers& active, unsigned parentId);
    bool GetAdjustmentLayer(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                            Tavno::Document::ActiveLayers& active, unsigned parentId);
    // Text records are built from their pixels for now.
    bool GetTextLayer(Tavno::Document::DocumentData& document, const PSDLayerStruct& record,
                      Tavno::Document::ActiveLayers& active, unsigned parentId);
    void ReadMask(Tavno::Document::Layer& layer, const Tavno::Document::DocumentData& document,
                  const ChannelStruct& mask, const PSDLayerStruct& record);
    // Groups nest no deeper than this; a file that does is damaged.
    static constexpr int kMaxGroupDepth = 256;

    // The code tables between file numbers and keys and the system's ids and modes.
    Tavno::DataStorage::Channel GetChannelId(std::int16_t number) const;
    static std::uint32_t GetBlendMode(std::uint32_t key);
    static std::uint32_t SetBlendMode(std::uint32_t mode);

    // ---- merged image and layer channels ----
    // The merged image at full size and, in the same pass, a preview reduced by the largest
    // power of two up to 32 that keeps one side at previewSize or more.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane& preview,
                   unsigned int previewSize);
    void ReadScaledImage(Tavno::DataStorage::PixelPlane& plane, unsigned int factor);
    void ReadImage(Tavno::DataStorage::PixelPlane& plane);
    // One layer channel at the current position; swallows every failure and flushes the codec.
    long long ReadChannel(Tavno::DataStorage::DataChannel& channel, Tavno::DataStorage::Channel id);
    // The row readers by sample type and accessor (the 1-bit, 8-bit, 16-bit and float
    // accessors of LoadArray.h, with PSD's float clamp): the merged image into a full plane
    // and a reduced one, into one reduced plane, or one layer channel.
    template <class T, class Layout>
    void Processing(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane& reduced, unsigned int factor,
                    bool alpha);
    template <class T, class Layout>
    void Processing(Tavno::DataStorage::PixelPlane& plane, unsigned int factor, bool alpha);
    template <class T, class Layout>
    void Processing(Tavno::DataStorage::DataChannel& channel);
    // The preview factor of a size: 32 down to 1.
    unsigned PreviewFactor(unsigned int size) const;
    // Alpha comes from the file: a transparency index, alpha identifier 0, a layer section
    // that says the first extra channel is the merged image's transparency, or an extra
    // channel of a file that identifies none of its alpha channels (as psd-tools writes them,
    // and reads them).
    bool CompositeTransparency() const;

    // ---- fields ----
    Tavno::DataStorage::ColorSpace colorSpace = Tavno::DataStorage::CS_None;
    int channelType = 0;
    unsigned short version = 1;
    unsigned short channelCount = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    unsigned short bitDepth = 0;
    unsigned short colorMode = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint32_t resolutionUnit = 2;
    unsigned long long imageResourcesOffset = 0;
    unsigned long long layerMaskOffset = 0;
    unsigned long long imageDataOffset = 0;
    std::vector<unsigned char> paletteRed;
    std::vector<unsigned char> paletteGreen;
    std::vector<unsigned char> paletteBlue;
    std::vector<unsigned char> colorModeBytes;
    QByteArray iccProfile;
    QByteArray thumbnailJpeg;
    PsdThumbnailHeader thumbnailHeader;
    std::int16_t transparencyIndex = -1;
    std::int16_t indexedColorCount = -1;
    std::set<std::uint32_t> alphaIdentifiers;
    std::vector<PSDLayerStruct> layers;
    std::int16_t targetLayerIndex = 0;
    std::vector<std::uint16_t> layerGroups;
    std::set<std::uint32_t> selectedLayerIds;
    // Written: the layer count is stored negated. Read: ScanMergedTransparency.
    bool mergedTransparency = false;
    bool textLayers = false;
    // A record signature other than "8BIM" ended the record list.
    bool damagedRecords = false;

    // The largest side a PSB may have; no file that opens is larger.
    static constexpr std::uint32_t kMaxSide = 300000;
    // Deflate's best ratio: no compressed data gives more than this many bytes per byte.
    static constexpr std::uint64_t kMaxExpansion = 1032;
    // PackBits' best ratio: a run of 128 bytes from 2.
    static constexpr std::uint64_t kMaxPackBitsExpansion = 64;

    BaseProgressEngine& Progress() { return *progress_; }

private:
    enum class Walk { Full, Thumbnail };
    bool walkResources(unsigned long long offset, PContainerNode container, Walk walk);
    // Bytes the device still holds after the current position.
    std::uint64_t bytesLeft();
    // The merged image's readers after the checks and the codec.
    void prepareImage();
    template <class T, class Layout>
    void readMerged(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane* reduced, unsigned factor,
                    bool alpha);
    void readMergedByDepth(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane* reduced,
                           unsigned factor, bool alpha);
    std::uint32_t writeBlockHead(unsigned short id, std::uint32_t length);

    // Reads one record's tagged blocks up to end.
    void readRecordBlocks(PSDLayerStruct& record, std::uint64_t end);
    void readRanges(BlendingRanges& ranges);
    void getLayers(Tavno::Document::DocumentData& document, std::size_t& current,
                   Tavno::Document::ActiveLayers& active, unsigned parentId, int depth);
    // Blend channels of a record, with its mask read into layer.
    Tavno::DataStorage::ChannelSet blendChannels(Tavno::Document::Layer& layer,
                                                 const Tavno::Document::DocumentData& document,
                                                 const PSDLayerStruct& record);
    std::uint64_t writeRecordsAndData(ePSDCompression compression);
    std::uint64_t writeChannel(const Tavno::DataStorage::DataChannel& channel, std::uint32_t id,
                               ePSDCompression compression);
    template <class T>
    std::uint64_t writeRows(const Tavno::DataStorage::DataChannel& channel, T full, bool invert,
                            ePSDCompression compression);
    void markActive(const PSDLayerStruct& record, unsigned id, Tavno::Document::ActiveLayers& active) const;
    // Adds a layer the records made, with the id the document would give it.
    unsigned addLayer(Tavno::Document::DocumentData& document, Tavno::Document::shared_ptr<Tavno::Document::Layer>& layer,
                      unsigned parentId);

    void readDescriptor(PContainerNode parent, int depth);
    // A class id, key, type id or enumerator: a length (0 for four bytes) and its bytes.
    QByteArray readId();
    // A count and that many UTF-16 units, zero units left out.
    QString readUnits();
    std::uint64_t writeKey(const QByteArray& name);
    // "Damaged file!" when bytes more would pass the block being read (or the device).
    void needInBlock(std::uint64_t bytes);

    std::unique_ptr<BaseProgressEngine> progress_;
    // While a type-tool block is read: its end (0 when none).
    std::uint64_t blockEnd_ = 0;
    // While a layer channel decodes: the end of its declared data (0 when none), past which
    // no further rows of raw or PackBits data are read.
    std::uint64_t channelEnd_ = 0;
    // While the records become layers: the id the document's next layer gets, when every id
    // from it on is free (0: the document picks, searching its tree each time).
    unsigned nextLayerId_ = 0;
};

} // namespace Tavno::Document::FileFormat
