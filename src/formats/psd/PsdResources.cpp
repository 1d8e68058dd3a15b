// The image resources section: both reading walks, the small resources, the thumbnail, the
// ICC profile, EXIF and IPTC, and the section writer.
#include "formats/psd/PsdFileStruct.h"

#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "formats/FileFormatBase.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/JpegFileStruct.h"
#include "formats/tags/TagsFileStruct.h"
#include "formats/TavnoSoftware.h"

#include <QBuffer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// The characters 8BIM as a big-endian number. Each block begins with them, and the walk ends at
// the first one that does not.
constexpr std::uint32_t k8BIM = 0x3842494Du;

// Resource ids in decimal. kUrl is only written here; kIndexedCount, kTransparency and kExif3 are
// only read, EXIF being written back under kExif1.
enum : unsigned short {
    kResolution = 1005,
    kLayerState = 1024,
    kLayerGroups = 1026,
    kIptc = 1028,
    kGuides = 1032,
    kUrl = 1035,
    kThumbnail = 1036,
    kIccProfile = 1039,
    kIndexedCount = 1046,
    kTransparency = 1047,
    kAlphaIds = 1053,
    kExif1 = 1058,
    kExif3 = 1059,
    kSelectedLayers = 1069,
};

// Six 32-bit fields and two 16-bit ones, 24 + 4 bytes; the JPEG data follows directly.
constexpr unsigned kThumbnailHeaderBytes = 28;

// Truncated toward zero, and 0 for what no integer holds.
long long truncated(double v)
{
    // Negated so that NaN is caught too. Converting a double that the integer type cannot hold is
    // undefined in C++, and the bounds lie just inside the 64-bit range of about 9.22e18.
    if (!(v > -9.0e18 && v < 9.0e18))
        return 0;
    return static_cast<long long>(v);
}

// Returns the container's TAVNO node, and names and attaches a new one when there is none, so the
// caller can add values to it straight away.
PContainerNode tavnoOf(PContainerNode container)
{
    PContainerNode tavno = container.GetSubContainer(QByteArrayLiteral("TAVNO"));
    if (tavno.IsEmpty()) {
        tavno->name = QByteArrayLiteral("TAVNO");
        container.AddNode(tavno);
    }
    return tavno;
}

// The numbers of a guide text ("12.5;100;"), full stop as decimal point in any locale.
std::vector<double> guidePositions(const QVariant& value)
{
    std::vector<double> positions;
    if (!value.isValid())
        return positions;
    // Each number ends with a semicolon, so the empty piece after the last one has to be dropped:
    // "12.5;100;" gives two parts.
    const QStringList parts = value.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const double v = part.toDouble(&ok); // QString::toDouble always reads the C locale
        // Qt converts "inf" and "nan" too; the document shows no guide there.
        if (ok && std::isfinite(v))
            positions.push_back(v);
    }
    return positions;
}

} // namespace

// ---- reading ----------------------------------------------------------------------------------

bool PsdFileStruct::ReadImageResources(unsigned long long offset, PContainerNode container)
{
    // A format error becomes false, but what the walk stored before it stays. An empty section
    // gives false as well, so the result alone does not tell the two apart.
    try {
        return walkResources(offset, container, Walk::Full);
    } catch (const FileFormatError&) {
        return false;
    }
}

// The empty container does no harm, as the readers that fill one run only in the full walk.
// Besides the thumbnail, this walk still collects the profile, the indexed colour count, the
// transparency index and the alpha identifiers. Format errors reach the caller.
void PsdFileStruct::FindThumbnailResource(unsigned long long offset)
{
    walkResources(offset, PContainerNode(), Walk::Thumbnail);
}

bool PsdFileStruct::walkResources(unsigned long long offset, PContainerNode container, Walk walk)
{
    if (!Seek(offset))
        ThrowFormatError("Read error!");
    const std::uint32_t length = ReadLong();
    // Set before any block is looked at, so the section after this one can be found even if the
    // walk stops early. A section at 1000 with length 200 puts it at 1204, past the 4 bytes of the
    // length itself.
    layerMaskOffset = offset + 4 + std::uint64_t(length);
    if (length == 0)
        return false;
    std::uint64_t remaining = length;
    while (remaining != 0) {
        if (ReadLong() != k8BIM)
            break;
        const unsigned short id = ReadWord();
        // The name and its length byte together fill an even number of bytes, so the part after
        // the length byte is odd: a length of 0 gives 1, 4 gives 5 and 5 stays 5. The largest
        // value, 255, fits the buffer.
        const unsigned nameBytes = unsigned(GetChar()) | 1u;
        unsigned char name[256];
        if (ReadBuffer(name, nameBytes) != (long long)nameBytes)
            ThrowFormatError("Read error!");
        const std::uint32_t declared = ReadLong();
        // Data is padded to an even length that the declared one does not include: 5 becomes 6.
        const std::uint32_t padded = (declared + 1u) & ~1u;
        // The signature, id, name length byte and data length take 4 + 2 + 1 + 4 bytes. With an
        // empty name the head comes to 12, the value writeBlockHead returns.
        const std::uint64_t head = 11u + nameBytes;
        // A block that does not fit what is left of the section ends the walk there (its
        // padding byte may lie beyond; a length of 0xFFFFFFFF pads to nothing).
        if (head + std::min(declared, padded) > remaining)
            break;
        const std::uint64_t dataStart = Position();
        bool stop = false;
        if (padded != 0) {
            const bool full = walk == Walk::Full;
            switch (id) {
            case kResolution:
                if (full)
                    ReadResolutionInfo();
                break;
            case kLayerState:
                if (full)
                    targetLayerIndex = std::int16_t(ReadWord());
                break;
            case kLayerGroups:
                if (full)
                    ReadLayerGroups(padded);
                break;
            case kIptc:
                if (full)
                    ReadIPTC(container, padded);
                break;
            case kGuides:
                if (full)
                    ReadGuideLines(container, padded);
                break;
            case kThumbnail:
                // Too short for its header: skipped whole, so later blocks stay readable.
                if (padded >= kThumbnailHeaderBytes)
                    ReadThumbnailInfo(padded);
                break;
            case kIccProfile:
                // A profile larger than the rest of the file is not read at all, and one that
                // comes back short also ends the walk, since nothing can follow it.
                if (padded > bytesLeft()) {
                    stop = true;
                } else {
                    iccProfile = Read(padded);
                    stop = iccProfile.size() != int(padded);
                }
                break;
            case kIndexedCount:
                indexedColorCount = std::int16_t(ReadWord());
                break;
            case kTransparency:
                // Read as signed, so 0xFFFF becomes -1, which CompositeTransparency and readMerged
                // take as no transparent index.
                transparencyIndex = std::int16_t(ReadWord());
                break;
            case kAlphaIds:
                ReadAlphaIdentifiers(padded);
                break;
            case kExif1:
            case kExif3:
                if (full)
                    ReadEXIF(container, padded);
                break;
            case kSelectedLayers:
                if (full)
                    ReadActiveLayers();
                break;
            default:
                break;
            }
        }
        if (stop)
            break;
        // Every block ends where its length says, whatever its reader took.
        const std::uint64_t end = dataStart + padded;
        if (end > Size() || !Seek(end))
            break;
        const std::uint64_t used = head + padded;
        // The last block may pass the end of the section by its padding byte, and the unsigned
        // difference would then wrap. With 17 bytes left, an empty name and 5 bytes of data, used
        // is 12 + 6 = 18 and remaining becomes 0.
        remaining = used >= remaining ? 0 : remaining - used;
    }
    return true;
}

void PsdFileStruct::ReadResolutionInfo()
{
    // This is 1 / 65536, the weight of the fraction word of a 16.16 number: the words 300 and
    // 32768 give 300.5.
    const double factor = 1.52587890625e-5;
    const unsigned short hInt = ReadWord();
    const unsigned short hFrac = ReadWord();
    xResolution = double(hInt) + double(hFrac) * factor;
    const unsigned short hUnit = ReadWord();
    // From the file's 1 for inches to 2, and from anything else to 3, the numbers TIFF uses for
    // inch and centimetre. WriteResolutionInfo turns them back.
    resolutionUnit = hUnit == 1 ? 2u : 3u;
    ReadWord();
    const unsigned short vInt = ReadWord();
    const unsigned short vFrac = ReadWord();
    yResolution = double(vInt) + double(vFrac) * factor;
    const unsigned short vUnit = ReadWord();
    const bool hInch = hUnit == 1;
    const bool vInch = vUnit == 1;
    // Only one unit is kept, that of the horizontal value, so a vertical value in the other unit
    // is converted to it. With the horizontal one per centimetre, 254 per inch becomes 100.
    if (vInch && !hInch)
        yResolution /= 2.54;
    else if (!vInch && hInch)
        yResolution *= 2.54;
    ReadWord();
}

void PsdFileStruct::ReadGuideLines(PContainerNode container, unsigned size)
{
    // The fixed part is 16 bytes: a 32-bit word, 8 bytes stepped over and the 32-bit guide count.
    if (size < 16) {
        Skip(size);
        return;
    }
    ReadLong();
    Skip(8);
    const std::uint32_t count = ReadLong();
    std::uint64_t left = size - 16u;
    QString horizontal, vertical;
    // Each guide takes 5 bytes, a position and a direction. The loop is held by the bytes present
    // as well as by the count, so an overlarge count ends with the data. Three guides pad to 32
    // bytes, which leaves 16 here and 1 to skip afterwards.
    for (std::uint32_t i = 0; left >= 5 && i < count; ++i, left -= 5) {
        const std::int32_t position = std::int32_t(ReadLong());
        // Anything but 0 is a horizontal guide; WriteGuideLines writes 1 and 0 to match.
        const unsigned char direction = GetChar();
        // Positions are in 32nds of a pixel: 400 becomes 12.5 and is stored as "12.5;", the form
        // guidePositions takes apart again on saving.
        const float pixels = float(position) * 0.03125f;
        // %g: six significant digits, no trailing zeros, "." whatever the locale.
        const QString text = QString::number(double(pixels), 'g', 6) + QLatin1Char(';');
        (direction ? horizontal : vertical) += text;
    }
    Skip((long long)left);
    // Leaves before tavnoOf, which would otherwise attach an empty node to the container.
    if (horizontal.isEmpty() && vertical.isEmpty())
        return;
    PContainerNode tavno = tavnoOf(container);
    if (!horizontal.isEmpty())
        tavno.AddNode(PDataNode(QByteArrayLiteral("GuidelinesHorz"), horizontal));
    if (!vertical.isEmpty())
        tavno.AddNode(PDataNode(QByteArrayLiteral("GuidelinesVert"), vertical));
}

void PsdFileStruct::ReadAlphaIdentifiers(unsigned size)
{
    if (size < 4)
        return;
    // One to three bytes left over are not read here; the walk seeks past them.
    for (unsigned i = 0; i < size / 4; ++i)
        alphaIdentifiers.insert(ReadLong());
}

void PsdFileStruct::ReadActiveLayers()
{
    const unsigned short count = ReadWord();
    for (unsigned i = 0; i < count; ++i)
        selectedLayerIds.insert(ReadLong());
}

void PsdFileStruct::ReadLayerGroups(unsigned size)
{
    for (unsigned i = 0; i < size / 2; ++i)
        layerGroups.push_back(ReadWord());
}

void PsdFileStruct::ReadThumbnailInfo(unsigned size)
{
    PsdThumbnailHeader h;
    h.format = ReadLong();
    h.width = ReadLong();
    h.height = ReadLong();
    h.rowBytes = ReadLong();
    h.totalSize = ReadLong();
    h.compressedSize = ReadLong();
    h.bitsPerPixel = ReadWord();
    h.planes = ReadWord();
    thumbnailHeader = h;
    // Tested first because the subtraction is unsigned and would wrap for a short size. The JPEG
    // length comes from the block, not from compressedSize, and is held to the data present, so a
    // file cut short yields a shorter picture.
    const std::uint64_t jpeg = size >= kThumbnailHeaderBytes ? size - kThumbnailHeaderBytes : 0;
    thumbnailJpeg = Read((long long)std::min<std::uint64_t>(jpeg, bytesLeft()));
}

void PsdFileStruct::ReadEXIF(PContainerNode container, unsigned size)
{
    // The block is copied out and given a stream of its own, so that the offsets inside the tags
    // count from the start of the block and not of the PSD file. 0x4D4D is the TIFF mark for
    // big-endian order.
    QByteArray bytes = Read((long long)std::min<std::uint64_t>(size, bytesLeft()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0x4D4D);
    tags.ReadMetaData(container);
}

void PsdFileStruct::ReadIPTC(PContainerNode container, unsigned size)
{
    QByteArray bytes = Read((long long)std::min<std::uint64_t>(size, bytesLeft()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0x4D4D);
    // IPTC records come without a TIFF header, so the parser is given the start and the length
    // directly.
    tags.ParseIPTC(container, 0, unsigned(bytes.size()));
}

// Works on the JPEG bytes an earlier walk or MakeThumbnail left behind. It returns false if there
// are none, if the longer side is below minSize or if the JPEG is damaged.
bool PsdFileStruct::LoadThumbnail(PixelPlane& plane, unsigned minSize, ProgressData* progress)
{
    if (thumbnailJpeg.isEmpty())
        return false;
    try {
        QBuffer buffer(&thumbnailJpeg);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct reader(&buffer, true);
        reader.ReadHeader(true, false);
        // Checked from the header alone, so a picture that is too small is never decoded.
        if (std::max(reader.Width(), reader.Height()) < minSize)
            return false;
        reader.ReadScaledImage(plane, 1, false, 1, progress);
        return true;
    } catch (const FileFormatError&) {
        return false;
    }
}

bool PsdFileStruct::LoadICCProfile(Tavno::SmartPtr<Tavno::CMM::cProfile>& profile) const
{
    if (iccProfile.isEmpty())
        return false;
    // Replaced before loading, so after a failed Load the caller holds a new profile and not its
    // former one; without profile data the caller's pointer is left as it was.
    profile = Tavno::SmartPtr<Tavno::CMM::cProfile>(new Tavno::CMM::cProfile);
    return profile->Load(reinterpret_cast<const unsigned char*>(iccProfile.constData()),
                         (unsigned long)iccProfile.size());
}

// ---- writing ----------------------------------------------------------------------------------

std::uint32_t PsdFileStruct::writeBlockHead(unsigned short id, std::uint32_t length)
{
    WriteLong(k8BIM);
    WriteWord(id);
    WriteWord(0); // empty name and its padding byte
    // The length of the data alone. The caller writes any padding byte itself and counts it in its
    // own total.
    WriteLong(length);
    // The signature, id, empty name and length: 4 + 2 + 2 + 4 bytes.
    return 12;
}

std::uint32_t PsdFileStruct::WriteImageResources(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata,
                                                 const PContainerNode& exifContainer, bool layered)
{
    const std::uint64_t start = Position();
    // Holds the place of the section length, which is known only once the blocks are written.
    WriteLong(0);
    // Each writer has to return exactly the bytes it put out, head and padding included, and 0
    // when it wrote nothing. The sum becomes the section length and also the place where writing
    // resumes, so a wrong count would damage all that follows.
    std::uint32_t total = WriteResolutionInfo();
    if (layered)
        total += WriteLayerState();
    total += WriteIPTC(metadata);
    total += WriteGuideLines(metadata);
    total += WriteURL();
    total += WriteThumbnail();
    total += WriteProfile();
    total += WriteAlphaIdentifiers();
    total += WriteEXIF(exifContainer);
    if (layered)
        total += WriteActiveLayers();
    if (!Seek(start))
        ThrowFormatError("Write error!");
    WriteLong(total);
    // Returns to the end of the section, past its 4 length bytes, so that the next section is
    // written after it.
    if (!Seek(start + 4 + total))
        ThrowFormatError("Write error!");
    return total;
}

std::uint32_t PsdFileStruct::WriteResolutionInfo()
{
    auto fixed = [this](double resolution) {
        // 16.16 words: a resolution past their range is held to its end, not wrapped round.
        constexpr double kLargest = 65535.0 + 65535.0 / 65536.0;
        // NaN and negative values fail the comparison and become 0. For 300.5 the words are 300
        // and 32768; the fraction is always below 1, so its word cannot overflow.
        const double held = resolution > 0.0 ? std::min(resolution, kLargest) : 0.0;
        const unsigned short whole = static_cast<unsigned short>(held);
        const unsigned short fraction = static_cast<unsigned short>((held - double(whole)) * 65536.0);
        WriteWord(whole);
        WriteWord(fraction);
    };
    const unsigned short unit = resolutionUnit == 2 ? 1 : 2;
    writeBlockHead(kResolution, 16);
    fixed(xResolution);
    WriteWord(unit);
    WriteWord(3);
    fixed(yResolution);
    WriteWord(unit);
    WriteWord(3);
    // The head of 12 and the data of 16, two groups of a 4-byte resolution and two words.
    return 28;
}

std::uint32_t PsdFileStruct::WriteLayerState()
{
    writeBlockHead(kLayerState, 2);
    WriteWord(static_cast<unsigned short>(targetLayerIndex));
    return 14;
}

std::uint32_t PsdFileStruct::WriteGuideLines(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata)
{
    if (!metadata)
        return 0;
    const auto& section = metadata->GetSection("/TAVNO");
    if (!section)
        return 0;
    const std::vector<double> horizontal = guidePositions(section->GetValue("GuidelinesHorz"));
    const std::vector<double> vertical = guidePositions(section->GetValue("GuidelinesVert"));
    // Counted from the parsed numbers, not from the text, so the length and count fields agree
    // with the guides written below. Pieces that were not finite numbers are already gone.
    const std::uint32_t n = std::uint32_t(horizontal.size() + vertical.size());
    if (n == 0)
        return 0;
    // Three guides give 31. The padding byte added at the end is not part of it, but it is part of
    // the returned total, here 12 + 31 + 1 = 44.
    const std::uint32_t length = 16 + 5 * n;
    std::uint32_t written = writeBlockHead(kGuides, length);
    WriteLong(1);
    WriteLong(576);
    WriteLong(576);
    WriteLong(n);
    for (const std::vector<double>* list : {&horizontal, &vertical}) {
        for (double v : *list) {
            // Beyond the field's range a guide stays on its side, at the range's end.
            const double fixed = std::clamp(v * 32.0, double(std::numeric_limits<std::int32_t>::min()),
                                            double(std::numeric_limits<std::int32_t>::max()));
            // The inverse of the reading side: 12.5 pixels become 400. The value was clamped
            // before, so the narrowing keeps it, and going through the signed type keeps negative
            // positions in two's complement.
            WriteLong(std::uint32_t(std::int32_t(truncated(fixed))));
            PutChar(list == &horizontal ? 1 : 0);
        }
    }
    written += length;
    if (length & 1u) {
        PutChar(0);
        ++written;
    }
    return written;
}

std::uint32_t PsdFileStruct::WriteURL()
{
    // The text goes out without its terminating zero.
    const std::uint32_t length = std::uint32_t(std::strlen(TavnoSoftware));
    std::uint32_t written = writeBlockHead(kUrl, length);
    written += std::uint32_t(WriteBuffer(reinterpret_cast<const unsigned char*>(TavnoSoftware), length));
    if (length & 1u) {
        PutChar(0);
        ++written;
    }
    return written;
}

std::uint32_t PsdFileStruct::WriteThumbnail()
{
    // Taken before the padding byte is appended, so the block declares the true length while the
    // count from WriteBuffer covers the padding. A JPEG of 5001 bytes declares 5029 and returns 12
    // + 28 + 5002 = 5042.
    const std::uint32_t jpeg = std::uint32_t(thumbnailJpeg.size());
    if (jpeg == 0)
        return 0;
    std::uint32_t written = writeBlockHead(kThumbnail, kThumbnailHeaderBytes + jpeg);
    // The padding byte travels with the bytes themselves.
    if (jpeg & 1u)
        thumbnailJpeg.append('\0');
    const PsdThumbnailHeader& h = thumbnailHeader;
    for (std::uint32_t v : {h.format, h.width, h.height, h.rowBytes, h.totalSize, h.compressedSize})
        WriteLong(v);
    WriteWord(h.bitsPerPixel);
    WriteWord(h.planes);
    written += kThumbnailHeaderBytes;
    written += std::uint32_t(
        WriteBuffer(reinterpret_cast<const unsigned char*>(thumbnailJpeg.constData()), thumbnailJpeg.size()));
    return written;
}

std::uint32_t PsdFileStruct::WriteProfile()
{
    // The unpadded length, taken before the append as in WriteThumbnail.
    const std::uint32_t length = std::uint32_t(iccProfile.size());
    if (length == 0)
        return 0;
    std::uint32_t written = writeBlockHead(kIccProfile, length);
    if (length & 1u)
        iccProfile.append('\0');
    written +=
        std::uint32_t(WriteBuffer(reinterpret_cast<const unsigned char*>(iccProfile.constData()), iccProfile.size()));
    return written;
}

std::uint32_t PsdFileStruct::WriteAlphaIdentifiers()
{
    if (alphaIdentifiers.empty())
        return 0;
    // Four bytes an identifier, so the length is always even and no padding is needed.
    const std::uint32_t length = std::uint32_t(4 * alphaIdentifiers.size());
    std::uint32_t written = writeBlockHead(kAlphaIds, length);
    for (std::uint32_t id : alphaIdentifiers)
        WriteLong(id);
    return written + length;
}

namespace {

// A block of bytes made elsewhere, with its padding byte.
std::uint32_t writeBytesBlock(PsdFileStruct& psd, std::uint32_t head, const QByteArray& bytes)
{
    // head is the size of the block head, which the caller has already written; it is only added
    // to the total here.
    std::uint32_t written =
        head + std::uint32_t(psd.WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()));
    if (bytes.size() & 1) {
        psd.PutChar(0);
        ++written;
    }
    return written;
}

} // namespace

std::uint32_t PsdFileStruct::WriteEXIF(const PContainerNode& exifContainer)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TagsFileStruct writer(&buffer, 0x4D4D);
        // The TIFF header takes 2 + 2 + 4 bytes, so the first directory starts at 8, the offset
        // written in its last field.
        writer.WriteWord(0x4D4D);
        writer.WriteWord(42);
        writer.WriteLong(8);
        std::vector<unsigned int> offsets;
        // The tags are built in memory, so with nothing to save the method can still return
        // without having touched the PSD stream.
        if (TagsFileStruct::SaveTiffIfd(exifContainer, writer, offsets, 0) == 0)
            return 0;
        buffer.close();
    }
    // writeBlockHead runs while the arguments are evaluated, so the head reaches the file before
    // the bytes do.
    return writeBytesBlock(*this, writeBlockHead(kExif1, std::uint32_t(bytes.size())), bytes);
}

std::uint32_t PsdFileStruct::WriteIPTC(const Tavno::Document::shared_ptr<Tavno::Document::MetaData>& metadata)
{
    // Gathered in memory first because the head needs the length before the data, and an empty
    // result must leave no block.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TagsFileStruct writer(&buffer, 0x4D4D);
        writer.WriteIPTC(metadata);
        buffer.close();
    }
    if (bytes.isEmpty())
        return 0;
    return writeBytesBlock(*this, writeBlockHead(kIptc, std::uint32_t(bytes.size())), bytes);
}

std::uint32_t PsdFileStruct::WriteActiveLayers()
{
    if (selectedLayerIds.empty())
        return 0;
    // A 16-bit count and 32-bit ids, always an even length: three layers give 14 bytes, 26 with
    // the head.
    const std::uint32_t length = std::uint32_t(4 * selectedLayerIds.size() + 2);
    std::uint32_t written = writeBlockHead(kSelectedLayers, length);
    WriteWord(static_cast<unsigned short>(selectedLayerIds.size() & 0xFFFF));
    for (std::uint32_t id : selectedLayerIds)
        WriteLong(id);
    return written + length;
}

// Fills the JPEG bytes and the header that WriteThumbnail puts out, so it has to run before
// WriteImageResources; without JPEG bytes the section gets no thumbnail.
void PsdFileStruct::MakeThumbnail(const PixelPlane& plane)
{
    thumbnailJpeg.clear();
    QBuffer buffer(&thumbnailJpeg);
    buffer.open(QIODevice::WriteOnly);
    const Tavno::Detail::SizeT<int> size = JpegFileStruct::WriteThumbnail(&buffer, plane, 160, 100);
    buffer.close();
    const unsigned w = unsigned(size.width);
    const unsigned h = unsigned(size.height);

    PsdThumbnailHeader& t = thumbnailHeader;
    t.format = 1;
    t.width = w;
    t.height = h;
    // The row size of the uncompressed 24-bit picture, rounded up to a multiple of 4: a width of
    // 159 takes 477 bytes and becomes 480.
    t.rowBytes = (3 * w + 3) & ~3u;
    t.totalSize = t.rowBytes * h;
    // Read after the buffer is closed and before WriteThumbnail can append its padding, so it is
    // the exact JPEG length.
    t.compressedSize = std::uint32_t(thumbnailJpeg.size());
    t.bitsPerPixel = 24;
    t.planes = 1;
}

} // namespace Tavno::Document::FileFormat
