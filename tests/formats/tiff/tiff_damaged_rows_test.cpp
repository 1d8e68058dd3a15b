// Damaged TIFFs whose rows cannot be read: bad LZW and Deflate data, strips and tiles cut
// short, a strip running past the end of the file, a plane of a separate layout, and an image
// larger than its data. Each load fails with the reader's message naming the strip, tile or
// row that failed (or saying the file is too short), on one thread and on sixteen, with and
// without a preview; never "Unknown exception".
#include "TiffTestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include <QTemporaryDir>

#include <functional>
#include <set>

using namespace TiffTest;

namespace {

// The first directory of a little-endian file: the places of the values of one SHORT or LONG
// tag, and their size.
struct Place {
    int at, size;
};

std::vector<Place> tagValues(const QByteArray& data, std::uint16_t tag)
{
    auto u16 = [&](int at) { return int(std::uint8_t(data[at]) | (std::uint8_t(data[at + 1]) << 8)); };
    auto u32 = [&](int at) { return int(u16(at) | (u16(at + 2) << 16)); };
    const int ifd = u32(4);
    std::vector<Place> places;
    for (int e = 0; e < u16(ifd); ++e) {
        const int at = ifd + 2 + 12 * e;
        if (u16(at) != tag)
            continue;
        const int size = u16(at + 2) == TIFF_SHORT ? 2 : 4;
        const int count = u32(at + 4);
        const int first = count * size <= 4 ? at + 8 : u32(at + 8);
        for (int i = 0; i < count; ++i)
            places.push_back({first + size * i, size});
    }
    return places;
}

void setValue(QByteArray& data, const Place& p, std::uint32_t v)
{
    for (int b = 0; b < p.size; ++b)
        data[p.at + b] = char(v >> (8 * b));
}

std::uint32_t valueAt(const QByteArray& data, const Place& p)
{
    std::uint32_t v = 0;
    for (int b = 0; b < p.size; ++b)
        v |= std::uint32_t(std::uint8_t(data[p.at + b])) << (8 * b);
    return v;
}

enum class Damage { Garbage, CutShort, PastTheEnd, TooTall };

struct Case {
    const char* name;
    Spec spec;
    Damage damage;
    std::uint32_t unit; // the strip or tile damaged
};

Spec strips(std::uint16_t compression)
{
    Spec s;
    s.width = 64;
    s.height = 40;
    s.rowsPerStrip = 8;
    s.compression = compression;
    return s;
}

Spec tiles(std::uint16_t compression)
{
    Spec s;
    s.width = 64;
    s.height = 64;
    s.tileWidth = s.tileLength = 16;
    s.compression = compression;
    return s;
}

// What the reader may name for the case: the unit (counted from 1), or, for strips, one of
// its rows.
std::set<std::string> accepted(const Case& c)
{
    if (c.damage == Damage::TooTall)
        return {"The file is too short for the size of its image."};
    if (c.spec.tileWidth)
        return {"Can not read tile " + std::to_string(c.unit + 1) + " of the image."};
    std::set<std::string> out = {"Can not read strip " + std::to_string(c.unit + 1) + " of the image."};
    const std::uint32_t perPlane = (c.spec.height + c.spec.rowsPerStrip - 1) / c.spec.rowsPerStrip;
    const std::uint32_t first = (c.unit % perPlane) * c.spec.rowsPerStrip;
    for (std::uint32_t r = first; r < std::min(first + c.spec.rowsPerStrip, c.spec.height); ++r)
        out.insert("Can not read row " + std::to_string(r + 1) + " of the image.");
    return out;
}

class TiffDamagedRows : public FormatsTestBase {
protected:
    // The case's file, written by libtiff and then damaged.
    QString damaged(const Case& c)
    {
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(' ', '_') + ".tif");
        EXPECT_TRUE(writeTiff(path, c.spec));
        QByteArray data = readFile(path);
        const bool tiled = c.spec.tileWidth != 0;
        const std::vector<Place> offsets = tagValues(data, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS);
        const std::vector<Place> counts = tagValues(data, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS);
        EXPECT_LT(c.unit, counts.size());
        if (c.unit >= counts.size())
            return path;
        const std::uint32_t offset = valueAt(data, offsets[c.unit]), count = valueAt(data, counts[c.unit]);
        switch (c.damage) {
        case Damage::Garbage:
            for (std::uint32_t i = 0; i < count; ++i)
                data[int(offset + i)] = char(0xA5 ^ (i * 7));
            break;
        case Damage::CutShort:
            setValue(data, counts[c.unit], count / 3);
            break;
        case Damage::PastTheEnd:
            // Its byte count stays; it starts a few bytes before the end of the file.
            setValue(data, offsets[c.unit], std::uint32_t(data.size() - 10));
            break;
        case Damage::TooTall:
            // A thousand times the rows, in the one strip the file has.
            setValue(data, tagValues(data, TIFFTAG_IMAGELENGTH).at(0), c.spec.height * 1000);
            setValue(data, tagValues(data, TIFFTAG_ROWSPERSTRIP).at(0), c.spec.height * 1000);
            break;
        }
        EXPECT_TRUE(writeFile(path, data));
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TiffDamagedRows, a_row_libtiff_or_the_reader_cannot_read_is_named_in_the_message)
{
    std::vector<Case> cases = {
        {"lzw strip of bad codes", strips(COMPRESSION_LZW), Damage::Garbage, 2},
        {"deflate strip of bad data", strips(COMPRESSION_ADOBE_DEFLATE), Damage::Garbage, 2},
        {"deflate strip cut short", strips(COMPRESSION_ADOBE_DEFLATE), Damage::CutShort, 1},
        {"lzw strip cut short", strips(COMPRESSION_LZW), Damage::CutShort, 3},
        {"packbits strip cut short", strips(COMPRESSION_PACKBITS), Damage::CutShort, 2},
        {"uncompressed strip past the end", strips(COMPRESSION_NONE), Damage::PastTheEnd, 4},
        {"deflate tile of bad data", tiles(COMPRESSION_ADOBE_DEFLATE), Damage::Garbage, 3},
        {"lzw tile cut short", tiles(COMPRESSION_LZW), Damage::CutShort, 5},
        {"uncompressed tile past the end", tiles(COMPRESSION_NONE), Damage::PastTheEnd, 15},
    };
    {
        Spec s = strips(COMPRESSION_ADOBE_DEFLATE);
        s.samples = 3;
        s.photometric = PHOTOMETRIC_RGB;
        s.planar = PLANARCONFIG_SEPARATE;
        cases.push_back({"deflate strip of the second plane", s, Damage::Garbage, 5 + 1});
    }
    {
        Spec s = strips(COMPRESSION_LZW);
        s.bits = 16;
        s.predictor = PREDICTOR_HORIZONTAL;
        cases.push_back({"16-bit lzw with predictor, bad codes", s, Damage::Garbage, 1});
    }
    {
        Spec s = strips(COMPRESSION_NONE);
        s.rowsPerStrip = s.height;
        cases.push_back({"image taller than its data", s, Damage::TooTall, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = damaged(c);
        const std::set<std::string> names = accepted(c);
        for (int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            for (bool preview : {false, true}) {
                SCOPED_TRACE(std::to_string(threads) + (preview ? " threads, preview" : " threads"));
                const Loaded r = load(path, preview);
                EXPECT_FALSE(r.ok);
                EXPECT_TRUE(names.count(r.error.toStdString())) << r.error.toStdString();
            }
        }
    }
}
