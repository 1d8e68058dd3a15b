#pragma once

#include "document/MetaDataSection.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/MetaDataNodes.h"
#include "formats/tags/TagWriterTables.h"

#include "core/geometry/Size.h"

#include <QByteArray>
#include <QHash>

#include <list>
#include <vector>

namespace Tavno::Document {
class MetaData;
}

namespace Tavno::Document::FileFormat {

// Node type of a date-time entry (one past TIFF's 13); IPTC dates and times are 16 and 17.
constexpr int TIFF_DATETIME = 14;

// Reader and writer of TIFF-structured metadata: IFD chains with their sub-directories, EXIF
// with Interoperability, GPS, the private layer directory, IPTC records and XMP packets, read
// into the metadata node tree; directories and IPTC records written back.
//
// Offsets are 32-bit and count from the start of the structure; one embedded in a larger
// stream is read with its position as a base. The readers never throw: a bad entry or a short
// read ends the directory in hand, keeps what was read and restores the stream position (and
// byte order, for the big-endian IPTC code). Every walk is bounded whatever the file says:
// a directory still open up the nesting is not entered again, nesting is limited in depth, and
// one outermost walk reads a limited number of directories, entries and values, so a hostile
// file cannot loop, recurse without end or allocate beyond what it holds.
//
// Reader structures of camera files derive from it and replace the five hooks below (kept in
// this slot order). An object belongs to one thread.
class TagsFileStruct : public BaseReadWrite {
public:
    using BaseReadWrite::BaseReadWrite;
    ~TagsFileStruct() override;

    // The byte order word at the device's position 0, stored and returned; 42 is not read.
    unsigned short ReadFormat();

    // The whole structure from position 0 into root: "TMP" with IFD0, IFD1, ..., and "EXIF",
    // "GPS", "IPTC" under root. True when the header and the first offset could be read.
    virtual bool ReadMetaData(PContainerNode root);
    // Hook for maker notes (and Leaf data): offset is the absolute position of the bytes.
    virtual void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length);
    virtual void SetMakerNoteDescription(PDataNode node);
    // Hook for the DNGPrivateData entry; offset as stored, without base.
    virtual void ReadDNGPrivateData(PContainerNode container, unsigned int offset);
    // Names a TIFF, EXIF or DNG entry from its "Id"; date-times become one QDateTime.
    virtual void SetDescription(PDataNode node);

    // The directory at offset + base and its chain into containers of parent named after
    // name ("IFD" numbers them). False when a failure ended the chain; the position is kept.
    bool ReadIFD(PContainerNode root, PContainerNode parent, unsigned int offset, const QByteArray& name, int base);
    // The 12-byte entry at the current position; afterwards the stream stands right after
    // it. Throws FileFormatError "Bad TIFF tag!" for a type above 13 or a value block the
    // stream cannot hold, and the stream's own errors.
    void GetTiffTag(PDataNode node, int base);

    // Offsets of these readers are absolute: no base is added.
    bool ReadEXIF(PContainerNode root, unsigned int offset);
    bool ReadGPS(PContainerNode root, unsigned int offset);
    bool ReadTavnoIFD(PContainerNode container, unsigned int offset);

    void SetTavnoDescription(PDataNode node);
    void SetGPSDescription(PDataNode node);
    void SetDNGDescription(PDataNode node);

    // IPTC: one image resource block at the current position; its 0x0404 data parsed into
    // "IPTC" under node. Header read failures of the block throw "Read error!".
    bool ReadIPTC(PContainerNode node);
    bool Find8BIMSegment(QByteArray& data, unsigned short id);
    // length bytes at absolute position offset, parsed big-endian; position and byte order
    // are restored on every way out. False when the stream ended before the block.
    bool ParseIPTC(PContainerNode node, unsigned int offset, unsigned int length);
    void SetIPTCDescription(PDataNode node);
    bool ParseXMP(PContainerNode node, const unsigned char* data, unsigned int length);

    // The document's "IPTC" section as IPTC-IIM datasets at the current position, big-endian
    // whatever the stream's order (restored afterwards). The number of bytes written; 0 when
    // there was nothing to write or a write failed.
    unsigned int WriteIPTC(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& meta);

    // One directory with its sub-directories as a self-contained block at out's end; every
    // offset in it counts from out's position 0, and the positions of the offset fields are
    // appended to offsets. The number of entries; 0 when nothing was written.
    static unsigned int SaveTiffIfd(const PContainerNode& container, BaseReadWrite& out,
                                    std::vector<unsigned int>& offsets, unsigned int nextIfd);
    static unsigned int SaveTiffIfd(const Tavno::Document::shared_ptr<Tavno::Document::MetaDataSection>& section,
                                    BaseReadWrite& out, std::vector<unsigned int>& offsets, unsigned int nextIfd);
    // Fills entry for WriteTag when the source's name (case-sensitive) has a record among the
    // first count of table.
    static bool ValueToTag(const PDataNode& source, PDataNode entry, const TAG* table, unsigned int count);
    static bool ValueToTag(const Tavno::Document::MetaDataSection::Entry& source, PDataNode entry, const TAG* table,
                           unsigned int count);
    // One entry; values that do not fit the entry go to data. The position of the entry's
    // value field in entries when it holds an offset into data, else 0.
    static unsigned int WriteTag(PDataNode entry, BaseReadWrite& entries, BaseReadWrite& data);
    // The pointer entry of a finished sub-directory block ("EXIF", "GPS", "SubIFD..."), the
    // block moved into data and its offset fields listed; 0 for another name.
    static unsigned int WriteIfdTag(const QByteArray& name, BaseReadWrite& subDirectory,
                                    const std::vector<unsigned int>& subOffsets, BaseReadWrite& entries,
                                    BaseReadWrite& data, std::vector<unsigned int>& dataOffsets);

    // One image a TIFF-structured file holds: its directory's node path, size, compression,
    // kind (1 reduced, 2 full or page, 4 transparency mask, 8 without dimensions) and where its
    // data starts (the directory offset; the stream for JPEG images).
    struct ImageData_t {
        unsigned int pageNumber = 0;
        QByteArray path;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int compression = 0;
        unsigned int subfileType = 0;
        unsigned int offset = 0;
    };
    // Every image of a tree this reader filled, full images by page and area first, then
    // reduced ones by area, then those without dimensions. JPEG images are measured from this
    // reader's stream; one whose header does not read is left out.
    std::list<ImageData_t> GetImageDataList(PContainerNode root);
    // The sizes, and the node paths, of the listed images whose kind shares a bit with mask.
    std::list<Tavno::Detail::SizeT<int>> GetSizesOfImages(PContainerNode root, unsigned int mask);
    std::list<QByteArray> GetListOfImages(PContainerNode root, unsigned int mask);

protected:
    // Charges a walk's budget; throws once it is spent.
    void chargeWalk(unsigned long long units);

private:
    class WalkScope;
    class OpenDirectory;

    bool parseIPTC(PContainerNode node, unsigned long long offset, unsigned long long length);
    // Seeks within the stream; throws "Seek error!" for a position past its end.
    void seekWithin(unsigned long long position);
    // Charges the bytes of a value block read out of the stream; throws once they pass the
    // stream's size by more than a small slack.
    void chargeValueBytes(unsigned long long bytes);
    // Counts one directory read of the walk; false when it must not be entered (open up the
    // nesting, read too often, or the walk's directories are spent).
    bool mayEnterDirectory(unsigned long long position);

    // The state of the outermost walk in progress, shared by its nested readers.
    struct Walk {
        int depth = 0;
        unsigned long long units = 0;
        unsigned long long unitLimit = 0;
        unsigned long long valueBytes = 0;
        unsigned long long valueByteLimit = 0;
        unsigned int directories = 0;
        std::vector<unsigned long long> open;
        QHash<unsigned long long, int> reads;
    };
    Walk walk_;
};

// The order of the image list: true when a goes before b.
struct Greater {
    bool operator()(const TagsFileStruct::ImageData_t& a, const TagsFileStruct::ImageData_t& b) const;
};

// The IPTC dataset id, (record << 16) | dataset, of an entry name of the IPTC section; names
// are matched by their CRC-32 alone. False, id untouched, for other names.
bool GetIPTCId(const Tavno::Document::MetaDataSection::Entry& entry, unsigned int& id);

} // namespace Tavno::Document::FileFormat
