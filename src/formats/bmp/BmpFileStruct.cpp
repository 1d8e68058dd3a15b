// The BMP headers, colour table, row codec choice, colour profile and header writer.
#include "formats/bmp/BmpFileStruct.h"

#include "colour/ManagerCMM_Profile.h"
#include "formats/FileFormatError.h"
#include "formats/codecs/BitFields.h"
#include "formats/codecs/RLE4.h"
#include "formats/codecs/RLE8.h"

#include <QIODevice>

#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::CMM::cProfile;

namespace {

// The four letters in file order, read as a little-endian word.
constexpr std::uint32_t kTypeSRGB = 0x42475273;
// Stored low byte first, this word puts 4D 42 45 44 in the file, the letters M, B, E, D.
constexpr std::uint32_t kTypeEmbedded = 0x4445424D;
// The same constants as Windows defines them ('sRGB', 'MBED' as words), which Windows,
// ImageMagick and GIMP store little-endian: the letters lie reversed in the file.
constexpr std::uint32_t kTypeSRGBWindows = 0x73524742;
constexpr std::uint32_t kTypeEmbeddedWindows = 0x4D424544;

// The offset of the info header.
constexpr std::uint64_t kInfoHeader = 14;

} // namespace

BmpFileStruct::BmpFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4949)
{
    Seek(0);
}

BmpFileStruct::~BmpFileStruct()
{
    // The codecs made in SetCodec hold a pointer to this object, so the codec is released here,
    // while the object is still whole.
    codec.reset();
}

// Reads the 14 bytes in front of the info header, in file order. The values are only stored here;
// fileType is not compared with anything.
void BmpFileStruct::GetFileHeader()
{
    if (!Seek(0))
        ThrowFormatError("Read error!");
    fileType = ReadWord();
    fileSize = ReadLong();
    fileReserved1 = ReadWord();
    fileReserved2 = ReadWord();
    pixelOffset = ReadLong();
}

// The fields are read strictly in sequence, so their order is the file layout. Fields beyond the
// length given by headerSize keep the values they had. GetPalette and IsGray depend on what is
// read here, so they come last.
void BmpFileStruct::GetInfoHeader()
{
    if (!Seek(kInfoHeader))
        ThrowFormatError("Read error!");
    headerSize = ReadLong();
    // The 12-byte form (16-bit sizes, 3-byte table entries) is not read.
    if (headerSize < 40)
        ThrowFormatError("Bad File Format");
    width = std::int32_t(ReadLong());
    // The sign carries meaning: a stored 0xFFFFFFFE becomes -2, an image of two rows. Rows() gives
    // the count without the sign.
    height = std::int32_t(ReadLong());
    planes = ReadWord();
    bitCount = ReadWord();
    compression = ReadLong();
    imageSize = ReadLong();
    xPelsPerMeter = ReadLong();
    yPelsPerMeter = ReadLong();
    colorsUsed = ReadLong();
    colorsImportant = ReadLong();
    if (headerSize >= 108) {
        redMask = ReadLong();
        greenMask = ReadLong();
        blueMask = ReadLong();
        alphaMask = ReadLong();
        colorSpaceType = ReadLong();
        for (std::uint32_t& e : endpoints)
            e = ReadLong();
        gammaRed = ReadLong();
        gammaGreen = ReadLong();
        gammaBlue = ReadLong();
    }
    if (headerSize >= 124) {
        intent = ReadLong();
        profileData = ReadLong();
        profileSize = ReadLong();
    }
    if (width <= 0 || height == 0 || height == INT_MIN)
        ThrowFormatError("Bad File Format");
    GetPalette();
    colorSpace = IsGray() ? CS_Gray : CS_RGB;
    channelType = CT_UInt8;
}

// Needs headerSize, bitCount and colorsUsed to be set. Above 8 bits per pixel it returns without
// touching the palette.
void BmpFileStruct::GetPalette()
{
    if (bitCount > 8)
        return;
    // A zero colorsUsed means a full table: at 4 bits per pixel that is 16 entries, or 64 bytes.
    // The count is 64 bits wide so that count * 4 cannot wrap for a large colorsUsed.
    const std::uint64_t count = colorsUsed ? colorsUsed : (std::uint64_t(1) << bitCount);
    const std::uint64_t at = kInfoHeader + headerSize;
    const std::uint64_t size = Size();
    // The table must lie within the file before it is made.
    if (at > size || count * 4 > size - at)
        ThrowFormatError("Read error!");
    palette.assign(std::size_t(count), Private::RGBQUAD());
    if (!Seek(at) || ReadBuffer(reinterpret_cast<unsigned char*>(palette.data()), (long long)(count * 4)) !=
                         (long long)(count * 4))
        ThrowFormatError("Read error!");
}

// True only for a table of at least 256 entries whose three components are equal throughout. A
// 16-entry grey ramp therefore counts as RGB, as does an image without a table. The order of the
// greys is not tested, so an index need not equal its grey level.
bool BmpFileStruct::IsGray() const
{
    if (palette.size() < 256)
        return false;
    for (const Private::RGBQUAD& e : palette)
        if (e.rgbBlue != e.rgbGreen || e.rgbGreen != e.rgbRed)
            return false;
    return true;
}

ColorSpace BmpFileStruct::GetColorSpace(unsigned short) const
{
    return IsGray() ? CS_Gray : CS_RGB;
}

ChannelType BmpFileStruct::GetChannelType(unsigned short) const
{
    return CT_UInt8;
}

std::uint64_t BmpFileStruct::ScanlineSize() const
{
    const std::uint64_t w = width > 0 ? std::uint64_t(width) : 0;
    // Bits are rounded up to bytes, then to a multiple of four. Five pixels of 24 bits are 120
    // bits, 15 bytes, stored as 16.
    const std::uint64_t stored = ((w * bitCount + 7) / 8 + 3) / 4 * 4;
    // Rows of 16-bit pixels get twice their stored size: three pixels take 6 bytes, padded to 8,
    // and give 16.
    return bitCount == 16 ? stored * 2 : stored;
}

std::uint32_t BmpFileStruct::Rows() const
{
    // Widened before the sign changes, since negating the smallest 32-bit value would overflow.
    return height < 0 ? std::uint32_t(-std::int64_t(height)) : std::uint32_t(height);
}

// The parameters hide the members of the same names, while width, headerSize, pixelOffset and
// colorsUsed come from the object, so the headers must be read first. Compression 3 also moves the
// file position.
void BmpFileStruct::SetCodec(unsigned compression, unsigned bitCount)
{
    boost::shared_ptr<Codecs::BaseCodec> made;
    if (compression == 1) {
        made.reset(new Codecs::RLE8(this, bitCount == 8 && width > 0 ? int(width) : 0));
    } else if (compression == 2) {
        made.reset(new Codecs::RLE4(this));
    } else if (compression == 3) {
        // The masks follow a 40-byte header or are the mask fields of a longer one. A header
        // of fewer than 56 bytes holds no alpha mask: the fourth value counts only when the
        // pixel data starts behind it and behind the colour table that may follow the three
        // masks.
        if (!Seek(54))
            ThrowFormatError("Read error!");
        const std::uint32_t red = ReadLong();
        const std::uint32_t green = ReadLong();
        const std::uint32_t blue = ReadLong();
        std::uint32_t alpha = 0;
        // With a 40-byte header and no colour table the three masks end at 66, so a pixelOffset of
        // 66 leaves alpha at 0, since the next four bytes are pixels. From 70 on there is room for
        // a fourth mask.
        if (headerSize >= 56 || std::uint64_t(pixelOffset) >= 70 + std::uint64_t(colorsUsed) * 4)
            alpha = ReadLong();
        if (bitCount == 16)
            made.reset(new Codecs::BitFields16(this, (unsigned short)red, (unsigned short)green,
                                               (unsigned short)blue, (unsigned short)alpha));
        else
            made.reset(new Codecs::BitFields32(this, red, green, blue, alpha));
    } else if (bitCount == 16) {
        // Without masks in the file, 16-bit pixels have five bits per component, and the top bit
        // is unused.
        made.reset(new Codecs::BitFields16(this, 0x7C00, 0x03E0, 0x001F, 0));
    } else {
        made.reset(new Codecs::BaseCodec(this));
    }
    BaseReadWrite::SetCodec(made);
}

// Returns false when there is no usable profile; exceptions end up as false too. The argument may
// already have been replaced when Load fails, so go by the result.
bool BmpFileStruct::LoadICCProfile(cProfile::ptr_t& profile)
{
    try {
        if (headerSize < 124)
            return false;
        if (colorSpaceType == kTypeSRGB || colorSpaceType == kTypeSRGBWindows) {
            cManagerCMM_Profile* profiles = ManagerCMM_Profile();
            const cProfile::ptr_t shared = profiles ? profiles->GetDefault(CS_RGB) : cProfile::ptr_t();
            if (!shared)
                return false;
            // The shared default keeps its own intent: the file's goes onto a copy.
            cProfile::ptr_t own(new cProfile(*shared));
            own->SetRenderingIntent(Tavno::CMM::icRenderingIntent(intent));
            profile = own;
            return true;
        }
        if (colorSpaceType != kTypeEmbedded && colorSpaceType != kTypeEmbeddedWindows)
            return false;
        // The profile offset counts from the info header, not from the start of the file: 124
        // means byte 138.
        const std::uint64_t at = kInfoHeader + profileData;
        const std::uint64_t size = Size();
        // at is compared first, so that size - at cannot wrap below zero.
        if (profileSize == 0 || at > size || profileSize > size - at)
            return false;
        std::vector<unsigned char> bytes(profileSize, 0);
        if (Seek(at))
            ReadBuffer(bytes.data(), (long long)profileSize);
        profile = cProfile::ptr_t(new cProfile);
        return profile->Load(bytes.data(), profileSize);
    } catch (...) {
        return false;
    }
}

// Finds the largest of 8, 4, 2 and 1 that leaves at least one side no smaller than size. For 4000
// x 3000 and size 800, 8 gives 500 x 375, too small, and 4 gives 1000 x 750, so the result is 4.
// Images too small for any reduction get 1.
unsigned BmpFileStruct::ReductionFactor(std::uint32_t w, std::uint32_t h, unsigned size)
{
    unsigned f = 8;
    while (f >= 2 && w / f < size && h / f < size)
        f /= 2;
    return f;
}

// Writes the members as they stand from the current position, so the caller sets them and the
// position beforehand. The colour table is not written here.
void BmpFileStruct::WriteHeader()
{
    WriteWord(0x4D42);
    WriteLong(fileSize);
    WriteWord(0);
    WriteWord(0);
    WriteLong(pixelOffset);
    WriteLong(headerSize);
    WriteLong(std::uint32_t(width));
    WriteLong(std::uint32_t(height));
    WriteWord(planes);
    WriteWord(bitCount);
    WriteLong(compression);
    WriteLong(imageSize);
    WriteLong(xPelsPerMeter);
    WriteLong(yPelsPerMeter);
    WriteLong(colorsUsed);
    WriteLong(colorsImportant);
    if (headerSize >= 108) {
        WriteLong(redMask);
        WriteLong(greenMask);
        WriteLong(blueMask);
        WriteLong(alphaMask);
        WriteLong(colorSpaceType);
        for (std::uint32_t e : endpoints)
            WriteLong(e);
        WriteLong(gammaRed);
        WriteLong(gammaGreen);
        WriteLong(gammaBlue);
    }
    if (headerSize >= 124) {
        WriteLong(intent);
        WriteLong(profileData);
        WriteLong(profileSize);
        // The reserved last field, which completes the 124 bytes; GetInfoHeader does not read it.
        WriteLong(0);
    }
}

} // namespace Tavno::Document::FileFormat
