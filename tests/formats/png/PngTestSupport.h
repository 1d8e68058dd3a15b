#pragma once

// Shared by the PNG tests: PNG files assembled chunk by chunk (checksums from zlib, filters of
// the test's own), libpng as the reference reader and writer, and the PNG format driven over
// real files in a temporary folder.

#include "../FormatsTestSupport.h"

#include "formats/png/FileFormatPNG.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <string>

namespace PngTest {

using namespace FormatsTest;

inline void put32(QByteArray& b, std::uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

inline void put16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v >> 8)).append(char(v));
}

inline std::uint32_t get32(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline const QByteArray& signature()
{
    static const QByteArray s("\x89PNG\r\n\x1a\n", 8);
    return s;
}

// One chunk: length, type, data and the CRC (zlib's), or a wrong CRC when asked.
inline QByteArray chunk(const char* type, const QByteArray& data, bool badCrc = false, int lengthOverride = -1)
{
    QByteArray out;
    put32(out, lengthOverride >= 0 ? std::uint32_t(lengthOverride) : std::uint32_t(data.size()));
    QByteArray body(type, 4);
    body.append(data);
    out.append(body);
    std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    put32(out, badCrc ? crc ^ 1u : crc);
    return out;
}

inline QByteArray ihdr(std::uint32_t w, std::uint32_t h, int depth, int colorType, int interlace = 0)
{
    QByteArray d;
    put32(d, w);
    put32(d, h);
    d.append(char(depth)).append(char(colorType)).append('\0').append('\0').append(char(interlace));
    return d;
}

// The test's own PNG filters, straight from their definitions.
inline QByteArray filterRow(int type, const QByteArray& row, const QByteArray& prev, int bpp)
{
    QByteArray out(1, char(type));
    auto at = [](const QByteArray& r, int i) { return i >= 0 && i < r.size() ? int(std::uint8_t(r[i])) : 0; };
    for (int i = 0; i < row.size(); ++i) {
        const int x = at(row, i), a = at(row, i - bpp), b = at(prev, i), c = at(prev, i - bpp);
        int pred = 0;
        switch (type) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            break;
        }
        default: break;
        }
        out.append(char((x - pred) & 0xFF));
    }
    return out;
}

// zlib data (or raw deflate data) of the given bytes.
inline QByteArray deflateBytes(const QByteArray& in, bool raw = false)
{
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(in.size()))) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(int(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// Filtered rows (each row filtered with the given types in turn) as one zlib stream.
inline QByteArray imageData(const std::vector<QByteArray>& rows, int bpp, const std::vector<int>& filters = {0},
                            bool raw = false)
{
    QByteArray filtered;
    QByteArray prev;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        filtered.append(filterRow(filters[y % filters.size()], rows[y], prev, bpp));
        prev = rows[y];
    }
    return deflateBytes(filtered, raw);
}

// A whole file: signature, IHDR, the extra chunks before the data, IDAT and IEND.
inline QByteArray pngFile(const QByteArray& header, const QByteArray& before, const QByteArray& idatData)
{
    return signature() + chunk("IHDR", header) + before + chunk("IDAT", idatData) + chunk("IEND", QByteArray());
}

// A file in the test's temporary folder.
class Files {
public:
    QString write(const QByteArray& bytes)
    {
        const QString name = dir.filePath(QStringLiteral("f%1.png").arg(counter++));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return name;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    int counter = 0;
};

inline QByteArray readAll(const QString& name)
{
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// What a load gives: the plane, its profile, its metadata, and the error of a failure.
struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta{new Doc::MetaData};
    QString error;
};

inline Loaded load(const QString& name, QImage* preview = nullptr)
{
    Loaded r;
    FF::FileFormatPNG format;
    QFile f(name);
    r.ok = format.LoadPlane(&f, r.plane, r.profile, r.meta, preview, nullptr);
    r.error = format.lastError;
    return r;
}

// The interleaved samples of a loaded plane with its Alpha (8- or 16-bit values as ints).
inline std::vector<int> pixelsOf(const DS::PixelPlane& plane)
{
    const DS::ChannelSet set = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
    std::vector<int> out;
    if (plane.colorChannelType() == DS::CT_UInt16) {
        for (auto v : samplesOf<std::uint16_t>(plane, set, DS::CT_UInt16))
            out.push_back(v);
    } else {
        for (auto v : samplesOf<std::uint8_t>(plane, set, DS::CT_UInt8))
            out.push_back(v);
    }
    return out;
}

// ---- libpng as the reference ------------------------------------------------------------------

// An image as libpng expands it: palette to RGB, depths below 8 to 8, tRNS to an alpha
// channel; 16-bit samples in machine order.
struct Reference {
    bool ok = false;
    int width = 0, height = 0, channels = 0, depth = 0;
    std::vector<int> samples;
};

inline Reference libpngRead(const QString& name, bool expand = true)
{
    Reference r;
    FILE* fp = std::fopen(name.toLocal8Bit().constData(), "rb");
    if (!fp)
        return r;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> data;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        return Reference();
    }
    png_init_io(png, fp);
    png_set_crc_action(png, PNG_CRC_WARN_USE, PNG_CRC_WARN_USE);
    png_read_info(png, info);
    if (expand)
        png_set_expand(png);
    if (png_get_bit_depth(png, info) == 16)
        png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    r.width = int(png_get_image_width(png, info));
    r.height = int(png_get_image_height(png, info));
    r.channels = png_get_channels(png, info);
    r.depth = png_get_bit_depth(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    data.resize(rowBytes * std::size_t(r.height));
    std::vector<png_bytep> rows(std::size_t(r.height));
    for (int y = 0; y < r.height; ++y)
        rows[std::size_t(y)] = data.data() + std::size_t(y) * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    const std::size_t n = std::size_t(r.width) * r.height * r.channels;
    r.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        r.samples[i] = r.depth == 16 ? reinterpret_cast<const std::uint16_t*>(data.data())[i] : data[i];
    r.ok = true;
    return r;
}

// A file written by libpng: rows of packed samples as the depth and colour type lay them out.
struct LibpngImage {
    int width = 0, height = 0, depth = 8, colorType = 0, interlace = 0;
    std::vector<std::vector<std::uint8_t>> rows; // packed, 16-bit samples big-endian
    std::vector<png_color> palette;
    std::vector<std::uint8_t> paletteAlpha;
    bool hasKey = false;
    png_color_16 key{};
    bool hasBackground = false;
    png_color_16 background{};
};

inline bool libpngWrite(const QString& name, const LibpngImage& img)
{
    FILE* fp = std::fopen(name.toLocal8Bit().constData(), "wb");
    if (!fp)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), img.depth, img.colorType, img.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!img.palette.empty())
        png_set_PLTE(png, info, img.palette.data(), int(img.palette.size()));
    if (!img.paletteAlpha.empty())
        png_set_tRNS(png, info, img.paletteAlpha.data(), int(img.paletteAlpha.size()), nullptr);
    if (img.hasKey)
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&img.key));
    if (img.hasBackground)
        png_set_bKGD(png, info, &img.background);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& r : img.rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(fp);
    return true;
}

// Runs a program; its standard output, or an empty text with ok false when it cannot run.
inline QString run(const QString& program, const QStringList& args, bool* ok = nullptr, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool started = p.waitForStarted(10000) && p.waitForFinished(60000);
    if (ok)
        *ok = started;
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace PngTest
