// The list of the images a TIFF-structured file holds: main images, pages, reduced images,
// transparency masks and JPEG previews, found in the metadata tree and sorted.
#include "formats/tags/TagsFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"

#include <climits>
#include <cstdint>

namespace Tavno::Document::FileFormat {

namespace {

bool present(const PDataNode& node)
{
    return !node.IsEmpty();
}

// Kind 0 counts as full; a lone mask bit as a full-resolution mask.
unsigned normalised(unsigned kind)
{
    // The result is used as a sort key in Greater only; the record keeps its own kind. Kind 0 is
    // compared as 2 and kind 4 as 6, while 5 stays 5 because its reduced bit already places it.
    return (kind & ~4u) ? kind : (kind | 2u);
}

// The JPEG frame size of the stream at offset; false when its header does not read.
bool measureJpeg(BaseReadWrite* stream, unsigned offset, unsigned& width, unsigned& height)
{
    // Only FileFormatError is turned into false; an exception of another type passes through to
    // the caller of the list.
    try {
        JpegFileStruct jpeg(stream, offset);
        jpeg.ReadHeader(false, false);
        width = jpeg.Width();
        height = jpeg.Height();
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

} // namespace

bool Greater::operator()(const TagsFileStruct::ImageData_t& a, const TagsFileStruct::ImageData_t& b) const
{
    const unsigned ka = normalised(a.subfileType), kb = normalised(b.subfileType);
    // Page order comes ahead of area, but only between two full images: a small image of page 0
    // goes before a large one of page 1. Reduced images are compared without regard to their page.
    if ((ka & 2) && (kb & 2) && a.pageNumber != b.pageNumber)
        return a.pageNumber < b.pageNumber;
    if (ka != kb) {
        // Ranks the kinds as full, then reduced (1), then without dimensions (8).
        if ((ka & 2) && (kb & (1 | 8)))
            return true;
        if (ka & 1)
            return (kb & 8) != 0;
        return false;
    }
    // In 64 bits: two 32-bit sides make more pixels than an unsigned holds.
    return std::uint64_t(a.width) * a.height > std::uint64_t(b.width) * b.height;
}

std::list<TagsFileStruct::ImageData_t> TagsFileStruct::GetImageDataList(PContainerNode root)
{
    std::list<ImageData_t> list;
    // Rules 1 to 4 of one directory node; false when it yields no record.
    auto read = [this](const PContainerNode& d, ImageData_t& r) {
        const PDataNode page = d.GetDataNode(QByteArrayLiteral("PageNumber"));
        // TIFF stores the page index and the page total in this entry; value 0 is the index.
        // Without the entry the page stays 0.
        if (present(page))
            r.pageNumber = page.GetUIntValue(0);
        const PDataNode compression = d.GetDataNode(QByteArrayLiteral("Compression"));
        if (present(compression))
            r.compression = compression.GetUIntValue(0);
        const PDataNode newKind = d.GetDataNode(QByteArrayLiteral("NewSubfileType"));
        const PDataNode oldKind = d.GetDataNode(QByteArrayLiteral("SubfileType"));
        if (present(newKind)) {
            // A negative value counts by its magnitude: a stored 0xFFFFFFFF reads as -1 and gives
            // kind 1. The subtraction is done unsigned because negating the smallest 32-bit
            // integer would overflow.
            const std::int32_t v = std::int32_t(newKind.GetUIntValue(0));
            r.subfileType = v < 0 ? 0u - unsigned(v) : unsigned(v);
        } else if (present(oldKind)) {
            // The older entry numbers its kinds differently: 2 is the reduced image there, so it
            // maps to 1, and other values, such as 3 for a page, map to 2. It is consulted only
            // when NewSubfileType is absent.
            r.subfileType = oldKind.GetUIntValue(0) == 2 ? 1u : 2u;
        }
        const PDataNode width = d.GetDataNode(QByteArrayLiteral("ImageWidth"));
        const PDataNode height = d.GetDataNode(QByteArrayLiteral("ImageLength"));
        const PDataNode jpeg = d.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormat"));
        const PDataNode jpegLength = d.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatLength"));
        if (present(width) && present(height)) {
            r.width = width.GetUIntValue(0);
            r.height = height.GetUIntValue(0);
            const PDataNode strips = d.GetDataNode(QByteArrayLiteral("StripOffsets"));
            // Compression 6 is TIFF's old-style JPEG, so the offset moves from the directory, as
            // the caller set it, to the first strip.
            if (r.compression == 6 && present(strips))
                r.offset = strips.GetUIntValue(0);
            return true;
        }
        if (present(jpeg) && present(jpegLength)) {
            r.offset = jpeg.GetUIntValue(0);
            r.compression = 6;
            return measureJpeg(this, r.offset, r.width, r.height);
        }
        // The offset tested here is still the directory's own, set before the call. Kind 8
        // replaces whatever kind was read above, and width and height stay 0.
        if (r.compression != 0 && r.offset != 0) {
            r.subfileType = 8;
            return true;
        }
        return false;
    };

    const PContainerNode tmp = root.GetSubContainer(QByteArrayLiteral("TMP"));
    const int directories = int(tmp->containers.size());
    for (int i = 0; i < directories; ++i) {
        const PContainerNode main = tmp.GetSubContainer(i);
        if (!main->name.startsWith("IFD"))
            continue;
        const QByteArray base = QByteArrayLiteral("/TMP/") + main->name;
        const int subs = int(main->containers.size());
        for (int j = 0; j < subs; ++j) {
            const PContainerNode sub = main.GetSubContainer(j);
            if (!sub->name.startsWith("SubIFD"))
                continue;
            ImageData_t r;
            r.path = base + '/' + sub->name;
            r.offset = sub.GetAttribute(QByteArrayLiteral("IFD")).toUInt();
            if (!read(sub, r))
                continue;
            // Settled here, before the sort, so that the size comparison at the end applies to
            // main directories only.
            if (r.subfileType == 0)
                r.subfileType = 2;
            list.push_back(r);
        }
        ImageData_t r;
        r.path = base;
        r.offset = main.GetAttribute(QByteArrayLiteral("IFD")).toUInt();
        if (read(main, r))
            list.push_back(r);
    }

    const PContainerNode preview = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote/PreviewImage"));
    const PDataNode jpeg = preview.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormat"));
    if (!preview.IsEmpty() && present(jpeg) && present(preview.GetDataNode(QByteArrayLiteral("JPEGInterchangeFormatLength")))) {
        ImageData_t r;
        r.path = QByteArrayLiteral("/TMP/MakerNote/PreviewImage");
        // The position comes from the node's "Offset" attribute, whereas the directories above use
        // the entry's value.
        r.offset = jpeg.GetAttribute(QByteArrayLiteral("Offset")).toUInt();
        r.compression = 6;
        r.subfileType = 1;
        if (measureJpeg(this, r.offset, r.width, r.height))
            list.push_back(r);
    }

    // Must run before the loop below, which takes the front record as its reference. Of two main
    // directories without a kind, 6000x4000 and 160x120, the larger comes first and becomes 2, the
    // other 1.
    list.sort(Greater());
    if (!list.empty()) {
        const unsigned w0 = list.front().width, h0 = list.front().height;
        for (ImageData_t& r : list)
            if (r.subfileType == 0)
                r.subfileType = (r.width == w0 && r.height == h0) ? 2u : 1u;
    }
    return list;
}

std::list<Tavno::Detail::SizeT<int>> TagsFileStruct::GetSizesOfImages(PContainerNode root, unsigned int mask)
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    // A size past an int describes no image a load can make: left out.
    for (const ImageData_t& r : GetImageDataList(root))
        if ((r.subfileType & mask) && r.width <= unsigned(INT_MAX) && r.height <= unsigned(INT_MAX))
            sizes.emplace_back(int(r.width), int(r.height));
    return sizes;
}

std::list<QByteArray> TagsFileStruct::GetListOfImages(PContainerNode root, unsigned int mask)
{
    std::list<QByteArray> paths;
    // No size limit applies here, so this list can be longer than that of GetSizesOfImages for the
    // same mask; do not pair the two by index.
    for (const ImageData_t& r : GetImageDataList(root))
        if (r.subfileType & mask)
            paths.push_back(r.path);
    return paths;
}

} // namespace Tavno::Document::FileFormat
