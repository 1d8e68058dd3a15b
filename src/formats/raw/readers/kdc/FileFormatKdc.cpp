// The Kodak format class and its probe.
#include "formats/raw/readers/kdc/FileFormatKdc.h"

#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/kdc/KdcFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

using KdcReader = FileStructReader<KdcFileStruct, &KdcFileStruct::OutputWidth, &KdcFileStruct::OutputHeight,
                       &KdcFileStruct::XResolution, &KdcFileStruct::YResolution, &KdcFileStruct::ResolutionUnit>;

const RawFormatRow kKdcRow = {eFileKdc, "KDC", "FileFormatKdc",
                              &MakeRawReader<KdcReader>, &CanLoadKdc, &FileStructThumbnailSizes<KdcFileStruct>};

} // namespace

FileFormatKdc::FileFormatKdc() : FileFormatRaw(kKdcRow) { }

FileFormatKdc::~FileFormatKdc() = default;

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

bool CanLoadKdc(QIODevice* device, QString& lastError)
{
    if (!OpenForProbe(device, lastError))
        return false;
    if (Ifd0HoldsTag(device, 0xFE00))
        return true;
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
