// The Sony format class, the camera RAW probes and the registration of the RAW formats.
#include "formats/raw/FileFormatArw.h"

#include "formats/FormatCatalogue.h"
#include "formats/TagsFileStruct.h"
#include "formats/raw/ArwFileStruct.h"
#include "formats/raw/FileFormatCr2.h"
#include "formats/raw/FileFormatCrw.h"
#include "formats/raw/FileFormatKdc.h"
#include "formats/raw/FileFormatMos.h"
#include "formats/raw/FileFormatRaf.h"
#include "formats/raw/FileFormatPef.h"
#include "formats/raw/FileFormatRw2.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

#include <unordered_set>

namespace Tavno::Document::FileFormat {

namespace {

using ArwReader = FileStructReader<ArwFileStruct, &ArwFileStruct::visibleWidth, &ArwFileStruct::visibleHeight,
                       &ArwFileStruct::xResolution, &ArwFileStruct::yResolution, &ArwFileStruct::resolutionUnit>;

// The plain TIFF view of the file: the Sony structures are not read.
std::list<Tavno::Detail::SizeT<int>> arwThumbnailSizes(QIODevice* device)
{
    TagsFileStruct tags(device, 0x4949);
    PContainerNode root;
    // When the tags cannot be read the list is empty, which a caller sees as a file without
    // thumbnails.
    if (!tags.ReadMetaData(root))
        return {};
    return tags.GetSizesOfImages(root, 3);
}

const RawFormatRow kArwRow = {eFileArw, "ARW", "FileFormatArw",
                              &MakeRawReader<ArwReader>, &CanLoadArw, &arwThumbnailSizes};

// Entries the ARW probe may visit in all, so that directories pointing at each other many
// times cannot keep it reading.
constexpr unsigned long long kProbeEntryBudget = 1ull << 20;

} // namespace

FileFormatArw::FileFormatArw() : FileFormatRaw(kArwRow) { }

FileFormatArw::~FileFormatArw() = default;

// Accepts a file only if the first TIFF directory names the maker and also leads to an Exif
// directory with a maker note. Both flags must be set, in whichever order the entries come.
bool CanLoadArw(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    bool maker = false;
    bool makerNote = false;
    try {
        TagsFileStruct tags(device, 0x4949);
        // Both order marks consist of two equal bytes, so they compare correctly before the file's
        // byte order is known.
        const unsigned short order = tags.ReadFormat();
        // Turns a failed seek into an exception, so that a bad offset ends in the catch block
        // below instead of reading on from the wrong place.
        auto seek = [&](unsigned long long pos) {
            if (!tags.Seek(pos))
                ThrowFormatError("Seek error!");
        };
        if ((order == 0x4949 || order == 0x4D4D) && tags.ReadWord() == 42) {
            seek(tags.ReadLong());
            const unsigned int count = tags.ReadWord();
            // Shared by the outer and inner loops. Entry counts are 16-bit, so 65535 entries each
            // leading to a directory of 65535 could otherwise mean over four billion reads; this
            // stops after 1048576.
            unsigned long long budget = kProbeEntryBudget;
            // Offsets of the Exif directories already walked; a second pointer to the same one is
            // passed over.
            std::unordered_set<unsigned int> exifSeen;
            for (unsigned int e = 0; e < count && !(maker && makerNote); ++e) {
                if (budget-- == 0)
                    ThrowFormatError("Read error!");
                const unsigned short tag = tags.ReadWord();
                if (tag == 271) {
                    // A TIFF entry has 12 bytes: tag 2, type 2, count 4, value or offset 4. With
                    // the tag read, skipping 6 reaches the offset, and after that is read the
                    // position is the next entry, which back remembers.
                    tags.Skip(6);
                    const unsigned int offset = tags.ReadLong();
                    const unsigned long long back = tags.Position();
                    unsigned char make[4] = {};
                    seek(offset);
                    // Four letters and the closing zero make 5 bytes, too many for the entry's
                    // 4-byte value field, so the text is looked up at an offset. Only the start is
                    // compared, so longer names beginning with SONY match too.
                    const long long got = tags.ReadBuffer(make, 4);
                    if (got == 4 && make[0] == 'S' && make[1] == 'O' && make[2] == 'N' && make[3] == 'Y')
                        maker = true;
                    seek(back);
                } else if (tag == 34665) {
                    tags.Skip(6);
                    const unsigned int offset = tags.ReadLong();
                    const unsigned long long back = tags.Position();
                    // Once a maker note is found, further Exif directories need no walk; the loop
                    // then goes on only to find the maker.
                    if (!makerNote && exifSeen.insert(offset).second) {
                        seek(offset);
                        const unsigned int entries = tags.ReadWord();
                        for (unsigned int k = 0; k < entries; ++k) {
                            if (budget-- == 0)
                                ThrowFormatError("Read error!");
                            if (tags.ReadWord() == 37500) {
                                makerNote = true;
                                // Leaving in the middle of an entry does no harm, as the seek to
                                // back restores the outer position.
                                break;
                            }
                            tags.Skip(10);
                        }
                    }
                    seek(back);
                } else {
                    tags.Skip(10);
                }
            }
        }
    } catch (...) {
        // A read that fails part way discards what was found so far, so a cut file is no match
        // even if its maker was already seen.
        maker = makerNote = false;
    }
    if (maker && makerNote)
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

bool CanLoadCr2(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    // The explicit length of 4 matters: without it the array would end before the zero byte and
    // could not equal the four bytes peeked. The second mark is looked for at offset 8.
    if (device->seek(0) && device->peek(4) == QByteArray("II\x2A\x00", 4) && device->seek(8) &&
        device->peek(4) == QByteArray("CR\x02\x00", 4))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

bool CanLoadCrw(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    if (device->seek(0)) {
        const QByteArray order = device->peek(2);
        // The byte order mark is at offset 0, and the eight signature letters fill offsets 6 to
        // 13.
        if ((order == "II" || order == "MM") && device->seek(6) && device->peek(8) == "HEAPCCDR")
            return true;
    }
    static const qint64 kSizes[] = {5298000,  6553440,  6573120,  6653280,  7710960,  9219600,  9243240,
                                    10341600, 10383120, 12945240, 15467760, 15534576, 15636240, 18653760};
    const qint64 size = device->size();
    // Without that header a file is accepted when its size equals one of these values exactly; a
    // single byte more or less is no match.
    for (qint64 s : kSizes)
        if (size == s)
            return true;
    lastError = FormatText("Bad File Format");
    return false;
}

// Ties each format id to a function that returns a new object on every call. The return type is
// spelled out so that each lambda yields the base pointer and not its own class.
void RegisterRawFormats()
{
    SetFormatCreator(eFileArw, []() -> FileFormatBase* { return new FileFormatArw; });
    SetFormatCreator(eFileCr2, []() -> FileFormatBase* { return new FileFormatCr2; });
    SetFormatCreator(eFileCRW, []() -> FileFormatBase* { return new FileFormatCRW; });
    SetFormatCreator(eFileKdc, []() -> FileFormatBase* { return new FileFormatKdc; });
    SetFormatCreator(eFileMos, []() -> FileFormatBase* { return new FileFormatMos; });
    SetFormatCreator(eFileRaf, []() -> FileFormatBase* { return new FileFormatRaf; });
    SetFormatCreator(eFilePef, []() -> FileFormatBase* { return new FileFormatPef; });
    SetFormatCreator(eFileRw2, []() -> FileFormatBase* { return new FileFormatRw2; });
}

} // namespace Tavno::Document::FileFormat
