// libFuzzer entry: any bytes as a TIFF-structured stream, read, merged into document metadata
// and written back, and as an image resource block with IPTC data.
#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/MetaDataNodes.h"
#include "formats/tags/TagsFileStruct.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace FF = Tavno::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::TagsFileStruct tags(&buffer, 0);
        FF::PContainerNode root;
        tags.ReadMetaData(root);
        Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta;
        FF::NodeContainerToMetaData(meta, root);
        QByteArray out;
        QBuffer outBuffer(&out);
        outBuffer.open(QIODevice::ReadWrite);
        FF::TagsFileStruct writer(&outBuffer, 0x4D4D);
        std::vector<unsigned int> offsets;
        FF::TagsFileStruct::SaveTiffIfd(root.FindContainer("/TMP/IFD0"), writer, offsets, 0);
        FF::TagsFileStruct::SaveTiffIfd(meta->GetSection("EXIF"), writer, offsets, 0);
        writer.WriteIPTC(meta);
    }
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::TagsFileStruct tags(&buffer, 0x4D4D);
        FF::PContainerNode root;
        try {
            tags.ReadIPTC(root); // a short resource header throws by design
        } catch (const FF::FileFormatError&) {
        }
    }
    return 0;
}
