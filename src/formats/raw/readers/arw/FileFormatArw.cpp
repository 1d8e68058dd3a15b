// The Sony format class and its content probe.
#include "formats/raw/readers/arw/FileFormatArw.h"

#include "formats/tags/TagsFileStruct.h"
#include "formats/raw/readers/arw/ArwFileStruct.h"
#include "formats/raw/RawReaderAdapter.h"

#include <QIODevice>

namespace Tavno::Document::FileFormat {

namespace {

using ArwReader = FileStructReader<ArwFileStruct, &ArwFileStruct::visibleWidth, &ArwFileStruct::visibleHeight,
                       &ArwFileStruct::xResolution, &ArwFileStruct::yResolution, &ArwFileStruct::resolutionUnit>;

// The plain TIFF view of the file: the Sony structures are not read.
std::list<Tavno::Detail::SizeT<int>> arwThumbnailSizes(QIODevice* device)
{
    TagsFileStruct tags(device, 0x4949);
    PContainerNode root;
    if (!tags.ReadMetaData(root))
        return {};
    return tags.GetSizesOfImages(root, 3);
}

const RawFormatRow kArwRow = {eFileArw, "ARW", "FileFormatArw",
                              &MakeRawReader<ArwReader>, &CanLoadArw, &arwThumbnailSizes};

} // namespace

FileFormatArw::FileFormatArw() : FileFormatRaw(kArwRow) { }

FileFormatArw::~FileFormatArw() = default;

bool CanLoadArw(QIODevice* device, QString& lastError)
{
    return ProbeTiffMaker(device, lastError, QByteArrayLiteral("SONY"));
}

} // namespace Tavno::Document::FileFormat
