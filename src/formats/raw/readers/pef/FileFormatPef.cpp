// The Pentax format class and the TIFF maker probe.
#include "formats/raw/readers/pef/FileFormatPef.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/pef/PefFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

#include <unordered_set>

namespace Tavno::Document::FileFormat {

namespace {

using PefReader = FileStructReader<PefFileStruct, &PefFileStruct::ActiveWidth, &PefFileStruct::ActiveHeight,
                       &PefFileStruct::XResolution, &PefFileStruct::YResolution, &PefFileStruct::ResolutionUnit>;

const RawFormatRow kPefRow = {eFilePef, "PEF", "FileFormatPef",
                              &MakeRawReader<PefReader>, &CanLoadPef, &FileStructThumbnailSizes<PefFileStruct>};

// Entries the probe may visit in all, so that directories pointing at each other many times
// cannot keep it reading.
constexpr unsigned long long kProbeEntryBudget = 1ull << 20;

} // namespace

FileFormatPef::FileFormatPef() : FileFormatRaw(kPefRow) { }

FileFormatPef::~FileFormatPef() = default;

bool ProbeTiffMaker(QIODevice* device, QString& lastError, const QByteArray& make)
{
    if (!OpenForProbe(device, lastError))
        return false;
    bool maker = false;
    bool makerNote = false;
    try {
        TagsFileStruct tags(device, 0x4949);
        const unsigned short order = tags.ReadFormat();
        auto seek = [&](unsigned long long pos) {
            if (!tags.Seek(pos))
                ThrowFormatError("Seek error!");
        };
        if ((order == 0x4949 || order == 0x4D4D) && tags.ReadWord() == 42) {
            seek(tags.ReadLong());
            const unsigned int count = tags.ReadWord();
            unsigned long long budget = kProbeEntryBudget;
            std::unordered_set<unsigned int> exifSeen;
            for (unsigned int e = 0; e < count && !(maker && makerNote); ++e) {
                if (budget-- == 0)
                    ThrowFormatError("Read error!");
                const unsigned short tag = tags.ReadWord();
                if (tag == 271) {
                    tags.Skip(6);
                    const unsigned int offset = tags.ReadLong();
                    const unsigned long long back = tags.Position();
                    QByteArray value(make.size(), '\0');
                    seek(offset);
                    const long long got = tags.ReadBuffer(reinterpret_cast<unsigned char*>(value.data()),
                                                          (unsigned long long)value.size());
                    if (got == make.size() && value == make)
                        maker = true;
                    seek(back);
                } else if (tag == 34665) {
                    tags.Skip(6);
                    const unsigned int offset = tags.ReadLong();
                    const unsigned long long back = tags.Position();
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
                    seek(back);
                } else {
                    tags.Skip(10);
                }
            }
        }
    } catch (...) {
        maker = makerNote = false;
    }
    if (maker && makerNote)
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

bool CanLoadPef(QIODevice* device, QString& lastError)
{
    return ProbeTiffMaker(device, lastError, QByteArrayLiteral("PENTAX"));
}

} // namespace Tavno::Document::FileFormat
