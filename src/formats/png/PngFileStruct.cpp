#include "formats/png/PngFileStruct.h"

#include "colour/ChromaticAdaptation.h"
#include "colour/GammaTable.h"
#include "colour/ManagerCMM_Profile.h"
#include "formats/FileFormatError.h"
#include "formats/png/PngChunkTypes.h"
#include "formats/png/PngCrc.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::CMM::cGammaTable;
using Tavno::CMM::cProfile;

namespace {

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint16_t be16(const unsigned char* p)
{
    return std::uint16_t((p[0] << 8) | p[1]);
}

// The chunk readers that report a bad chunk as false also report a chunk the file cuts short
// that way.
template <class F>
bool quietly(F&& body)
{
    try {
        return body();
    } catch (const FileFormatError&) {
        return false;
    }
}

constexpr std::uint32_t kMaxDimension = 0x7FFFFFFFu;
// Deflate cannot expand data more than about 1032 times.
constexpr std::uint64_t kMaxInflateRatio = 1032;

} // namespace

PngFileStruct::PngFileStruct(QIODevice* device) : BaseReadWrite(device, 0x4D4D)
{
    Seek(0);
}

PngFileStruct::~PngFileStruct() = default;

std::uint64_t PngFileStruct::BytesLeft()
{
    const std::uint64_t size = Size();
    const std::uint64_t pos = Position();
    return size > pos ? size - pos : 0;
}

bool PngFileStruct::OpenChunk(std::uint32_t type, std::uint32_t& length, std::uint32_t& crc)
{
    const auto it = chunks.find(type);
    if (it == chunks.end())
        return false;
    if (!Seek(it->second))
        ThrowFormatError("Read error!");
    length = ReadLong();
    unsigned char code[4];
    ReadChunkBytes(code, 4, crc = PngCrc::kStart);
    return true;
}

void PngFileStruct::ReadChunkBytes(unsigned char* data, std::uint32_t n, std::uint32_t& crc)
{
    if (n == 0)
        return;
    if (BaseReadWrite::ReadBuffer(data, n) != (long long)n)
        ThrowFormatError("Read error!");
    crc = PngCrc::Update(crc, data, n);
}

void PngFileStruct::CheckCrc(std::uint32_t crc)
{
    if (ReadLong() != PngCrc::Value(crc))
        ThrowFormatError("CRC error!");
}

void PngFileStruct::ReadHeader()
{
    if (!Seek(8))
        ThrowFormatError("Read error!");
    // Before IHDR only "CgBI" and IHDR itself are recorded.
    for (;;) {
        const std::uint64_t pos = Position();
        const std::uint32_t length = ReadLong();
        const std::uint32_t type = ReadLong();
        if (type == kChunkCgBI)
            chunks.emplace(type, pos);
        if (!Skip((long long)length + 4))
            ThrowFormatError("Read error!");
        if (type == kChunkIHDR) {
            chunks.emplace(type, pos);
            break;
        }
    }
    // After it every chunk is recorded, up to IEND; the sum of length and CRC is taken in 64
    // bits, so a huge length cannot wrap around into the chunk's own data.
    while (!device->atEnd()) {
        const std::uint64_t pos = Position();
        const std::uint32_t length = ReadLong();
        const std::uint32_t type = ReadLong();
        chunks.emplace(type, pos);
        if (type == kChunkIEND)
            break;
        if (!Skip((long long)length + 4))
            break;
    }
    if (chunks.find(kChunkIDAT) == chunks.end())
        ThrowFormatError("Missing 'IDAT' chunk!");
    if (chunks.find(kChunkIEND) == chunks.end())
        ThrowFormatError("Missing 'IEND' chunk!");

    ReadIHDR();
    ReadPLTE();
    ReadpHYs();
    isCgBI = chunks.find(kChunkCgBI) != chunks.end();

    if (colorType & 1) {
        samplesPerPixel = 1;
        const bool tagged = chunks.count(kChunkiCCP) || chunks.count(kChunksRGB) || chunks.count(kChunkcHRM);
        colorSpace = (!tagged && IsGrayPalette()) ? CS_Gray : CS_RGB;
    } else if (colorType & 2) {
        samplesPerPixel = 3;
        colorSpace = CS_RGB;
    } else {
        samplesPerPixel = 1;
        colorSpace = CS_Gray;
    }
    if (colorType & 4)
        samplesPerPixel = colorSpace == CS_Gray ? 2 : 4;
    channelType = bitDepth == 16 ? CT_UInt16 : CT_UInt8;
}

void PngFileStruct::ReadIHDR()
{
    std::uint32_t length = 0, crc = 0;
    OpenChunk(kChunkIHDR, length, crc);
    unsigned char data[13];
    ReadChunkBytes(data, 13, crc);
    width = be32(data);
    height = be32(data + 4);
    bitDepth = data[8];
    colorType = data[9];
    compressionMethod = data[10];
    filterMethod = data[11];
    interlaceMethod = data[12];
    if (length != 13 || width > kMaxDimension || height > kMaxDimension)
        ThrowFormatError("Damaged file!");
    if (width == 0)
        ThrowFormatError("Image width is zero!");
    if (height == 0)
        ThrowFormatError("Image height is zero!");
    if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        ThrowFormatError("Invalid bit depth!");
    if (colorType == 1 || colorType == 5 || colorType > 6)
        ThrowFormatError("Invalid color type!");
    if (compressionMethod != 0)
        ThrowFormatError("Unknown compression method!");
    if (filterMethod != 0)
        ThrowFormatError("Unknown filter method!");
    if (interlaceMethod > 1)
        ThrowFormatError("Unknown interlace method!");
    CheckCrc(crc);
}

void PngFileStruct::ReadPLTE()
{
    std::uint32_t length = 0, crc = 0;
    if (!OpenChunk(kChunkPLTE, length, crc))
        return;
    if (length >= 769)
        ThrowFormatError("Invalid palette size!");
    palette.assign(length / 3, RGBstruct<unsigned char>{0, 0, 0});
    if (length > 2) {
        unsigned char data[768];
        ReadChunkBytes(data, length / 3 * 3, crc);
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
    }
    // A length that is no multiple of 3 leaves bytes unread, so the stored CRC is read from
    // the wrong place and the check fails.
    CheckCrc(crc);
}

bool PngFileStruct::ReadpHYs()
{
    return quietly([&] {
        std::uint32_t length = 0, crc = 0;
        if (!OpenChunk(kChunkpHYs, length, crc) || length != 9)
            return false;
        unsigned char data[9];
        ReadChunkBytes(data, 9, crc);
        if (ReadLong() != PngCrc::Value(crc))
            return false;
        const std::uint32_t x = be32(data);
        const std::uint32_t y = be32(data + 4);
        if (x == 0 || y == 0 || data[8] != 1)
            return false;
        xResolution = x * 0.0254;
        yResolution = y * 0.0254;
        return true;
    });
}

bool PngFileStruct::ReadtRNS()
{
    return quietly([&] {
        std::uint32_t length = 0, crc = 0;
        if (!OpenChunk(kChunktRNS, length, crc))
            return false;
        switch (colorType & 3) {
        case 0: {
            if (length != 2)
                return false;
            unsigned char data[2];
            ReadChunkBytes(data, 2, crc);
            transparentGray = be16(data);
            break;
        }
        case 2: {
            if (length != 6)
                return false;
            unsigned char data[6];
            ReadChunkBytes(data, 6, crc);
            transparentRed = be16(data);
            transparentGreen = be16(data + 2);
            transparentBlue = be16(data + 4);
            break;
        }
        case 3:
            // Every byte of the chunk, however many entries the palette has; but no more
            // than the file holds.
            if (std::uint64_t(length) + 4 > BytesLeft())
                return false;
            paletteAlpha.assign(length, 0);
            ReadChunkBytes(paletteAlpha.data(), length, crc);
            break;
        default:
            return false;
        }
        return ReadLong() == PngCrc::Value(crc);
    });
}

bool PngFileStruct::ReadbKGD()
{
    backgroundLength = 0;
    return quietly([&] {
        std::uint32_t length = 0, crc = 0;
        if (!OpenChunk(kChunkbKGD, length, crc))
            return false;
        // The layout follows the length, not the colour type.
        unsigned char data[6];
        switch (length) {
        case 6:
            ReadChunkBytes(data, 6, crc);
            backgroundRed = be16(data);
            backgroundGreen = be16(data + 2);
            backgroundBlue = be16(data + 4);
            break;
        case 2:
            ReadChunkBytes(data, 2, crc);
            backgroundGray = be16(data);
            break;
        case 1:
            ReadChunkBytes(data, 1, crc);
            backgroundIndex = data[0];
            break;
        default:
            return false;
        }
        if (ReadLong() != PngCrc::Value(crc))
            return false;
        backgroundLength = length;
        return true;
    });
}

bool PngFileStruct::ReadtIME()
{
    return quietly([&] {
        std::uint32_t length = 0, crc = 0;
        if (!OpenChunk(kChunktIME, length, crc) || length != 7)
            return false;
        unsigned char data[7];
        ReadChunkBytes(data, 7, crc);
        if (ReadLong() != PngCrc::Value(crc))
            return false;
        // In UTC, as PNG has it; the document's times are local.
        const QDateTime time(QDate(be16(data), data[2], data[3]), QTime(data[4], data[5], data[6], 0), Qt::UTC);
        if (!time.isValid())
            return false;
        modificationTime = time.toLocalTime();
        return true;
    });
}

bool PngFileStruct::IsGrayPalette() const
{
    const std::size_t entries = std::size_t(1) << std::min<unsigned>(bitDepth, 16);
    const std::size_t n = std::min(entries, palette.size());
    if (n == 0)
        return false;
    // The step divides by the low byte of the largest sample value, so it is 1 at depth 16.
    const unsigned low = unsigned((entries - 1) & 0xFFu);
    const unsigned step = low ? 255u / low : 0u;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned v = unsigned(i * step);
        if (palette[i].red != v || palette[i].green != v || palette[i].blue != v)
            return false;
    }
    return true;
}

namespace {

// The ICC profile of an iCCP chunk's deflate data, or an empty array when the data cannot be
// inflated. At most the size the profile's own header declares is inflated, and only a size
// that the compressed bytes could hold.
QByteArray inflateProfile(const std::vector<unsigned char>& data, bool raw)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    if ((raw ? inflateInit2(&zs, -15) : inflateInit(&zs)) != Z_OK)
        return QByteArray();
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    QByteArray out;
    std::uint64_t declared = 0;
    unsigned char block[4096];
    bool ok = false;
    for (;;) {
        zs.next_out = block;
        zs.avail_out = sizeof(block);
        const int r = inflate(&zs, Z_SYNC_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END)
            break;
        out.append(reinterpret_cast<const char*>(block), int(sizeof(block) - zs.avail_out));
        if (declared == 0 && out.size() >= 4) {
            declared = be32(reinterpret_cast<const unsigned char*>(out.constData()));
            if (declared < 132 || declared >= 0x80000000u || declared > kMaxInflateRatio * data.size() + 64)
                break;
        }
        if (declared && std::uint64_t(out.size()) >= declared) {
            out.truncate(int(declared));
            ok = true;
            break;
        }
        if (r == Z_STREAM_END) {
            ok = true;
            break;
        }
    }
    inflateEnd(&zs);
    return ok ? out : QByteArray();
}

} // namespace

void PngFileStruct::ReadProfile(cProfile::ptr_t& profile)
{
    std::uint32_t length = 0, crc = 0;
    if (OpenChunk(kChunkiCCP, length, crc)) {
        // The chunk must be in the file before anything of its size is allocated.
        if (std::uint64_t(length) + 4 > BytesLeft())
            ThrowFormatError("Read error!");
        // A name of at most 79 bytes and its terminator, inside the chunk; otherwise the
        // profile is dropped like one that does not inflate.
        std::uint32_t nameLength = 0;
        for (;;) {
            if (nameLength >= length || nameLength > 79)
                return;
            unsigned char c;
            ReadChunkBytes(&c, 1, crc);
            if (c == 0)
                break;
            ++nameLength;
        }
        if (nameLength + 2 > length)
            return;
        unsigned char method;
        ReadChunkBytes(&method, 1, crc);
        if (method != 0)
            ThrowFormatError("Unknown profile compression method!");
        std::vector<unsigned char> data(length - nameLength - 2);
        ReadChunkBytes(data.data(), std::uint32_t(data.size()), crc);
        CheckCrc(crc);
        const QByteArray bytes = inflateProfile(data, isCgBI);
        if (bytes.isEmpty())
            return;
        cProfile::ptr_t loaded(new cProfile);
        profile = loaded;
        if (!loaded->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), (unsigned long)bytes.size()))
            profile = cProfile::ptr_t();
        return;
    }
    if (OpenChunk(kChunksRGB, length, crc)) {
        unsigned char intent;
        ReadChunkBytes(&intent, 1, crc);
        CheckCrc(crc);
        cManagerCMM_Profile* profiles = ManagerCMM_Profile();
        const cProfile::ptr_t standard = profiles ? profiles->GetDefault(CS_RGB) : cProfile::ptr_t();
        if (!standard)
            return;
        // A copy: the manager's shared profile keeps its own intent.
        cProfile::ptr_t copy(new cProfile(*standard));
        copy->SetRenderingIntent(Tavno::CMM::icRenderingIntent(intent));
        profile = copy;
        return;
    }
    if (OpenChunk(kChunkcHRM, length, crc)) {
        unsigned char data[32];
        ReadChunkBytes(data, 32, crc);
        CheckCrc(crc);
        double v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = be32(data + 4 * i) / 100000.0;
        Tavno::CMM::sCIExyY d65 = {0.3127f, 0.3290f, 1.0f};
        d65.SetWhitePointFromTemp(6504);
        const double reference[8] = {d65.x, d65.y, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
        bool standard = true;
        for (int i = 0; i < 8; ++i) {
            const double off = std::trunc((v[i] - reference[i]) * 1000.0);
            if (off < -2 || off > 2)
                standard = false;
        }
        if (standard)
            return;
        cGammaTable curve;
        std::uint32_t gammaLength = 0, gammaCrc = 0;
        if (OpenChunk(kChunkgAMA, gammaLength, gammaCrc)) {
            unsigned char g[4];
            ReadChunkBytes(g, 4, gammaCrc);
            CheckCrc(gammaCrc);
            const std::uint32_t gamma = be32(g);
            float params[cGammaTable::kMaxParams] = {float(gamma / 100000.0)};
            // A zero gamma would make a step, not a curve: the sRGB curve stands in.
            if (gamma != 0)
                curve.Build(1024, -1, params);
        }
        if (curve.Count() == 0) {
            const float params[cGammaTable::kMaxParams] = {2.4f, 0.9478673f, 0.0521327f, 0.0773994f, 0.04045f};
            curve.Build(1024, 4, params);
        }
        const Tavno::CMM::sCIExyY white = {float(v[0]), float(v[1]), 1.0f};
        const Tavno::CMM::sCIExyYTriple primaries = {
            {float(v[2]), float(v[3]), 1.0f}, {float(v[4]), float(v[5]), 1.0f}, {float(v[6]), float(v[7]), 1.0f}};
        // Chromaticities of no colour space, as libpng judges them, leave the default: each point
        // on the chromaticity plane (x, y >= 0, x + y <= 1), and a white that every primary adds
        // light to (each colorant's luminance above 0).
        for (int i = 0; i < 8; i += 2)
            if (v[i] < 0.0 || v[i + 1] < 0.0 || v[i] + v[i + 1] > 1.0)
                return;
        Tavno::CMM::mat33real_t colorants;
        if (!Tavno::CMM::BuildRGB2XYZ_TransferMatrix(colorants, white, primaries))
            return;
        for (int j = 0; j < 3; ++j)
            if (!(colorants[1][j] > 0.0f))
                return;
        const cGammaTable curves[3] = {curve, curve, curve};
        profile = cProfile::CreateRGB(&white, &primaries, curves);
    }
}

} // namespace Tavno::Document::FileFormat
