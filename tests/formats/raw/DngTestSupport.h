#pragma once

// DNG files of every layout written with libtiff (an independent writer) from a flat sample
// array, and our reader's mosaic of them.

#include "DevelopmentTestSupport.h"
#include "DngFixtures.h"
#include "RawMakerEncoders.h"

#include "formats/raw/readers/dng/DngFileStruct.h"

#include <QBuffer>

#include <cstring>

namespace DngTest {

using RawTest::Bytes;
using RawTest::DngLayout;
using RawTest::Samples;
using RawTest::BayerLayout;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

inline Bytes Words16(const Samples& s, bool big)
{
    Bytes b;
    for (unsigned short v : s) {
        b.push_back(static_cast<unsigned char>(big ? v >> 8 : v & 0xFF));
        b.push_back(static_cast<unsigned char>(big ? v & 0xFF : v >> 8));
    }
    return b;
}

// PackBits of literal runs only (a valid stream of the scheme).
inline Bytes PackBitsLiteral(const Bytes& data)
{
    Bytes out;
    for (std::size_t i = 0; i < data.size(); i += 128) {
        const std::size_t n = std::min<std::size_t>(128, data.size() - i);
        out.push_back(static_cast<unsigned char>(n - 1));
        out.insert(out.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + n));
    }
    return out;
}

// The stored bytes of a run of samples for the layout's depth and compression.
inline Bytes StoredUnit(const DngLayout& l, const Samples& part)
{
    Bytes raw;
    if (l.bits == 8)
        for (unsigned short v : part)
            raw.push_back(static_cast<unsigned char>(v));
    else if (l.bits == 10)
        raw = RawTest::PackMsb(part, 10);
    else if (l.bits == 12)
        raw = RawTest::PackRaw12(part);
    else if (l.bits > 8 && l.bits < 16)
        raw = RawTest::PackMsb(part, int(l.bits));
    else
        raw = Words16(part, l.bigEndian);
    return l.compression == 32773 ? PackBitsLiteral(raw) : raw;
}

// The image (width x height x samples per pixel, row by row) in the layout's strips or tiles.
inline std::vector<Bytes> Units(const DngLayout& l, const Samples& image)
{
    const unsigned int s = l.samplesPerPixel;
    std::vector<Bytes> units;
    if (l.compression == 7) {
        if (l.tileWidth)
            return RawTest::LosslessTiles(image, l.width, l.height, l.tileWidth, l.tileLength, 1, false, l.bits,
                                          l.restartRows);
        // One strip per RowsPerStrip rows.
        const unsigned int perStrip = l.rowsPerStrip ? std::min(l.rowsPerStrip, l.height) : l.height;
        for (unsigned int y = 0; y < l.height; y += perStrip) {
            RawTest::LosslessOptions o;
            o.width = l.width;
            o.height = std::min(perStrip, l.height - y);
            o.frameComponents = 1;
            o.tableCount = 1;
            o.predictor = 1;
            o.precision = l.bits;
            o.seed = y + 1;
            if (l.restartRows) {
                o.writeDri = true;
                o.restartInterval = static_cast<unsigned short>(l.restartRows * l.width);
                o.restartsAsScans = true;
            }
            units.push_back(RawTest::EncodeLosslessJpeg(
                Samples(image.begin() + std::ptrdiff_t(std::size_t(y) * l.width),
                        image.begin() + std::ptrdiff_t(std::size_t(y + o.height) * l.width)),
                o));
        }
        return units;
    }
    if (l.tileWidth) {
        for (unsigned int ty = 0; ty < l.height; ty += l.tileLength)
            for (unsigned int tx = 0; tx < l.width; tx += l.tileWidth) {
                Samples tile(std::size_t(l.tileWidth) * l.tileLength * s, 0);
                for (unsigned int y = 0; y < l.tileLength && ty + y < l.height; ++y)
                    for (unsigned int x = 0; x < l.tileWidth && tx + x < l.width; ++x)
                        for (unsigned int c = 0; c < s; ++c)
                            tile[(std::size_t(y) * l.tileWidth + x) * s + c] =
                                image[(std::size_t(ty + y) * l.width + tx + x) * s + c];
                units.push_back(StoredUnit(l, tile));
            }
        return units;
    }
    const std::size_t row = std::size_t(l.width) * s;
    for (unsigned int y = 0; y < l.height; y += l.rowsPerStrip) {
        const unsigned int rows = std::min(l.rowsPerStrip, l.height - y);
        units.push_back(StoredUnit(l, Samples(image.begin() + std::ptrdiff_t(y * row),
                                              image.begin() + std::ptrdiff_t((y + rows) * row))));
    }
    return units;
}

// An opcode list as the DNG format stores it (big-endian).
class OpcodeListBytes {
public:
    struct Polynomial {
        unsigned top = 0, left = 0, bottom = 1u << 20, right = 1u << 20;
        unsigned plane = 0, planes = 1, rowPitch = 1, colPitch = 1;
        std::vector<double> coefficients;
    };
    OpcodeListBytes& map(const Polynomial& p, unsigned version = 0x01030000u)
    {
        Bytes params;
        for (unsigned v : {p.top, p.left, p.bottom, p.right, p.plane, p.planes, p.rowPitch, p.colPitch,
                           unsigned(p.coefficients.size() - 1)})
            put32(params, v);
        for (double c : p.coefficients) {
            unsigned long long bits;
            std::memcpy(&bits, &c, 8);
            put32(params, unsigned(bits >> 32));
            put32(params, unsigned(bits));
        }
        return other(8, params, version);
    }
    OpcodeListBytes& other(unsigned id, const Bytes& params, unsigned version = 0x01030000u)
    {
        put32(records, id);
        put32(records, version);
        put32(records, 1);
        put32(records, unsigned(params.size()));
        records.insert(records.end(), params.begin(), params.end());
        ++count;
        return *this;
    }
    Bytes bytes() const
    {
        Bytes out;
        put32(out, count);
        out.insert(out.end(), records.begin(), records.end());
        return out;
    }

private:
    static void put32(Bytes& b, unsigned v)
    {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<unsigned char>(v >> s));
    }
    Bytes records;
    unsigned count = 0;
};

inline QByteArray WriteFile(const DngLayout& l, const Samples& image)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("t.dng")).toStdString();
    return RawTest::toQt(RawTest::WriteDng(path, l, Units(l, image)));
}

struct Opened {
    explicit Opened(const QByteArray& bytes) : data(bytes), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        file = std::make_unique<FF::DngFileStruct>(&buffer);
        ok = file->ReadMetaData(root);
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<FF::DngFileStruct> file;
    FF::PContainerNode root;
    bool ok = false;
};

// Our reader's undeveloped 16-bit plane of the file.
inline DS::PixelPlane ReadPlane(const QByteArray& bytes)
{
    Opened o(bytes);
    DS::PixelPlane plane;
    if (!o.ok)
        return plane;
    o.file->SetCodec();
    o.file->ReadLayoutImage(plane, nullptr);
    return plane;
}

} // namespace DngTest
