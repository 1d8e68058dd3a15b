// Uncompressed and Deflate strips are decoded whole into bands of rows, other files row by row.
// Uncompressed, Deflate and LZW strips of a file, and its tiles of whole plane tiles, are read
// and decoded by the threads that store them; the others, and the same bytes from memory, are
// decoded on the caller.
// All against libtiff's own scanline and tile reads of the same files, on one thread and on
// sixteen, with odd sizes, strips of one row up to the whole image and strips that end inside
// a band, tiles, 8 and 16 bits, contiguous and separate planes; the preview against an LZW copy
// (read from memory row by row); strips whose byte counts or offsets do not hold their rows
// refused as before; and Deflate and LZW streams that only libtiff can judge read as libtiff
// reads them from memory.
#include "TiffTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "formats/codecs/WholeBufferLzw.h"

#include <QBuffer>

#include <zlib.h>
#include <QTemporaryDir>

#include <functional>
#include <random>

using namespace TiffTest;

namespace {

// The samples of the first directory as libtiff reads them, interleaved: height rows of
// width pixels of every sample.
std::vector<unsigned char> libtiffSamples(const QString& path, std::uint32_t& width, std::uint32_t& height,
                                          unsigned& samples, unsigned& bytes)
{
    std::vector<unsigned char> out;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return out;
    std::uint16_t spp = 1, bits = 8, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    samples = spp;
    bytes = bits / 8;
    const std::size_t pixel = std::size_t(spp) * bytes;
    out.assign(std::size_t(width) * height * pixel, 0);
    const unsigned planes = planar == PLANARCONFIG_SEPARATE ? spp : 1;
    const std::size_t perPixel = planes > 1 ? bytes : pixel; // bytes of one pixel in a stored row
    auto put = [&](const unsigned char* from, std::uint32_t x, std::uint32_t y, unsigned plane) {
        std::memcpy(out.data() + (std::size_t(y) * width + x) * pixel + (planes > 1 ? plane * bytes : 0), from,
                    perPixel);
    };
    if (TIFFIsTiled(tif)) {
        std::uint32_t tw = 0, tl = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
        std::vector<unsigned char> tile(std::size_t(TIFFTileSize(tif)));
        for (unsigned p = 0; p < planes; ++p)
            for (std::uint32_t y0 = 0; y0 < height; y0 += tl)
                for (std::uint32_t x0 = 0; x0 < width; x0 += tw) {
                    TIFFReadTile(tif, tile.data(), x0, y0, 0, std::uint16_t(p));
                    for (std::uint32_t y = y0; y < std::min(height, y0 + tl); ++y)
                        for (std::uint32_t x = x0; x < std::min(width, x0 + tw); ++x)
                            put(tile.data() + (std::size_t(y - y0) * tw + (x - x0)) * perPixel, x, y, p);
                }
    } else {
        std::vector<unsigned char> row(std::size_t(TIFFScanlineSize(tif)));
        for (unsigned p = 0; p < planes; ++p)
            for (std::uint32_t y = 0; y < height; ++y) {
                TIFFReadScanline(tif, row.data(), y, std::uint16_t(p));
                for (std::uint32_t x = 0; x < width; ++x)
                    put(row.data() + x * perPixel, x, y, p);
            }
    }
    TIFFClose(tif);
    return out;
}

// What planeBytes gives for those samples: the colour samples and the alpha sample, or an
// opaque alpha when there is none; every step-th pixel of every step-th row.
QByteArray expectedBytes(const std::vector<unsigned char>& s, std::uint32_t width, std::uint32_t height,
                         unsigned samples, unsigned bytes, bool alpha, std::uint32_t step)
{
    QByteArray out;
    const std::size_t pixel = std::size_t(samples) * bytes;
    for (std::uint32_t y = 0; y < height; y += step)
        for (std::uint32_t x = 0; x < width; x += step) {
            out.append(reinterpret_cast<const char*>(s.data()) + (std::size_t(y) * width + x) * pixel, int(pixel));
            if (!alpha)
                out.append(QByteArray(int(bytes), char(0xFF)));
        }
    return out;
}

// The reduction of a preview plane of at most size: the largest of 8, 4, 2 and 1 that keeps a
// side at the size.
std::uint32_t previewStep(std::uint32_t w, std::uint32_t h, std::uint32_t size)
{
    std::uint32_t f = 8;
    while (f > 1 && w / f < size && h / f < size)
        f /= 2;
    return f;
}

struct Read {
    QByteArray image, preview, shown;
    QString error;
    bool ok = false;
};

// Both planes of ReadImage (a preview plane of at most 16) and the registry's load with its
// preview image, at the given thread count.
Read readAll(const QString& path, int threads)
{
    Tavno::Tasks::ScopedThreadCount count(threads);
    Read r;
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        FF::TiffFileStruct reader(&f);
        DS::PixelPlane image, preview;
        reader.ReadImage(image, preview, 16, nullptr);
        r.image = planeBytes(image);
        r.preview = planeBytes(preview);
    }
    // The same bytes from memory: no file to read the strips from on every thread, so the
    // caller decodes them while the others store.
    QByteArray inMemory;
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        inMemory = f.readAll();
        QBuffer buffer(&inMemory);
        EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
        FF::TiffFileStruct reader(&buffer);
        DS::PixelPlane image, preview;
        reader.ReadImage(image, preview, 16, nullptr);
        if (planeBytes(image) != r.image || planeBytes(preview) != r.preview)
            r.error = QStringLiteral("the read from memory differs from the read from the file");
    }
    const Loaded l = load(path, true);
    r.ok = l.ok && r.error.isEmpty();
    if (r.error.isEmpty())
        r.error = l.error;
    r.shown = QByteArray(reinterpret_cast<const char*>(l.thumbnail.constBits()), int(l.thumbnail.sizeInBytes()));
    if (r.ok && planeBytes(l.plane) != r.image)
        r.error = QStringLiteral("the registry's plane differs from ReadImage's");
    return r;
}

class TiffStripBands : public FormatsTestBase {
protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(TiffStripBands, every_layout_reads_as_libtiff_reads_it_on_one_thread_and_on_sixteen)
{
    struct Case {
        std::uint32_t width, height;
        std::uint16_t bits, samples, planar, compression;
        std::uint32_t rowsPerStrip, tileWidth, tileLength;
        bool bigEndian;
        std::uint16_t predictor; // 0: none written
    };
    constexpr std::uint16_t kNone = COMPRESSION_NONE, kDeflate = COMPRESSION_ADOBE_DEFLATE;
    const Case cases[] = {
        {1, 1, 8, 3, 1, kNone, 0, 0, 0, false, 0},
        {65, 67, 8, 3, 1, kNone, 7, 0, 0, false, 0},       // bands of nine strips of seven rows
        {129, 130, 8, 4, 1, kNone, 64, 0, 0, false, 0},    // RGBA, a band per tile row
        {1001, 70, 8, 3, 1, kNone, 70, 0, 0, false, 0},    // one strip
        {333, 90, 16, 3, 1, kNone, 5, 0, 0, false, 0},
        {99, 40, 16, 3, 1, kNone, 8, 0, 0, true, 0},       // samples swapped by libtiff
        {333, 90, 16, 1, 1, kNone, 1, 0, 0, false, 0},     // grey, strips of one row
        {300, 75, 8, 2, 1, kNone, 100, 0, 0, false, 0},    // grey and alpha, a strip past the end
        {257, 65, 8, 3, 2, kNone, 9, 0, 0, false, 0},      // one plane per sample
        {257, 65, 16, 4, 2, kNone, 64, 0, 0, false, 0},
        {255, 131, 8, 3, 1, kDeflate, 13, 0, 0, false, 0},
        {255, 131, 16, 4, 1, kDeflate, 200, 0, 0, false, 0},
        {255, 131, 8, 3, 2, kDeflate, 13, 0, 0, false, 0}, // separate Deflate planes: row by row
        {130, 70, 8, 3, 1, kNone, 0, 32, 16, false, 0},
        {130, 70, 16, 4, 2, kDeflate, 0, 48, 32, false, 0},
        // Many bands of one plane tile row of whole strips, the last one partial.
        {301, 1001, 8, 3, 1, kNone, 32, 0, 0, false, 0},
        {211, 777, 16, 3, 1, kDeflate, 16, 0, 0, false, 0},
        {150, 700, 8, 3, 1, kNone, 100, 0, 0, false, 0},   // strips longer than a band of tile rows
        // Strips that end inside a band of tile rows, band after band.
        {301, 1001, 8, 3, 1, kNone, 48, 0, 0, false, 0},
        {203, 530, 16, 3, 1, kNone, 24, 0, 0, true, 0},
        {211, 777, 8, 4, 2, kNone, 7, 0, 0, false, 0},
        {199, 1300, 8, 3, 1, kDeflate, 100, 0, 0, false, 0},
        {97, 650, 16, 2, 1, kDeflate, 37, 0, 0, false, 0},
        // Images of 8 MB and more, stored past the caches; the last tile column partial.
        {2001, 1430, 8, 3, 1, kNone, 32, 0, 0, false, 0},
        {1501, 1400, 8, 4, 1, kNone, 48, 0, 0, false, 0},
        // Deflate with horizontal differencing, in either byte order.
        {301, 1001, 8, 3, 1, kDeflate, 48, 0, 0, false, PREDICTOR_HORIZONTAL},
        {203, 530, 16, 4, 1, kDeflate, 64, 0, 0, true, PREDICTOR_HORIZONTAL},
        {97, 650, 16, 2, 1, kDeflate, 37, 0, 0, false, PREDICTOR_HORIZONTAL},
        {130, 300, 8, 1, 1, kDeflate, 1, 0, 0, false, PREDICTOR_HORIZONTAL},
        // Tiles of whole plane tiles, read by the threads that store them; partial at the edges.
        {300, 200, 8, 3, 1, kNone, 0, 64, 64, false, 0},
        {129, 65, 16, 1, 1, kNone, 0, 64, 64, true, 0},
        {260, 140, 16, 4, 2, kDeflate, 0, 128, 64, true, PREDICTOR_HORIZONTAL},
        {200, 333, 8, 4, 1, kDeflate, 0, 64, 128, false, PREDICTOR_HORIZONTAL},
        {190, 130, 8, 2, 1, kDeflate, 0, 64, 64, false, 0},
    };
    for (const Case& c : cases) {
        Spec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.bits = c.bits;
        spec.samples = c.samples;
        spec.photometric = c.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
        const bool alpha = c.samples == 2 || c.samples == 4;
        if (alpha)
            spec.extras = {EXTRASAMPLE_UNASSALPHA};
        spec.planar = c.planar;
        spec.compression = c.compression;
        spec.rowsPerStrip = c.rowsPerStrip;
        spec.tileWidth = c.tileWidth;
        spec.tileLength = c.tileLength;
        spec.bigEndian = c.bigEndian;
        spec.predictor = c.predictor;
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                                 std::to_string(c.bits) + " bits, " + std::to_string(c.samples) + " samples, planar " +
                                 std::to_string(c.planar) + ", compression " + std::to_string(c.compression) +
                                 ", rows " + std::to_string(c.rowsPerStrip) + ", tile " + std::to_string(c.tileWidth) +
                                 ", predictor " + std::to_string(c.predictor);
        const QString path = file(QStringLiteral("case.tif"));
        ASSERT_TRUE(writeTiff(path, spec)) << name;
        // The same pixels stored with LZW: from the file decoded by the threads, from memory
        // row by row.
        Spec lzw = spec;
        lzw.compression = COMPRESSION_LZW;
        const QString rows = file(QStringLiteral("rows.tif"));
        ASSERT_TRUE(writeTiff(rows, lzw)) << name;

        std::uint32_t w = 0, h = 0;
        unsigned samples = 0, bytes = 0;
        const std::vector<unsigned char> reference = libtiffSamples(path, w, h, samples, bytes);
        ASSERT_EQ(w, c.width) << name;
        const QByteArray wantImage = expectedBytes(reference, w, h, samples, bytes, alpha, 1);
        const QByteArray wantPreview = expectedBytes(reference, w, h, samples, bytes, alpha, previewStep(w, h, 16));
        const int type = c.bits == 8 ? DS::CT_UInt8 : DS::CT_UInt16;
        const int entries = c.samples >= 3 ? 4 : 2;

        const Read plain = readAll(rows, 1);
        ASSERT_TRUE(plain.ok) << name << ": " << plain.error.toStdString();
        // Rows decoded on the caller while the threads store the bands before: the same.
        const Read plainOnSixteen = readAll(rows, 16);
        ASSERT_TRUE(plainOnSixteen.ok) << name << ": " << plainOnSixteen.error.toStdString();
        EXPECT_TRUE(plainOnSixteen.image == plain.image && plainOnSixteen.preview == plain.preview &&
                    plainOnSixteen.shown == plain.shown)
            << name << ": the row-by-row read on 16 threads";
        EXPECT_EQ(firstDifference(plain.image, wantImage, type, entries), "") << name << ": the row-by-row read";
        for (int threads : {1, 16}) {
            const Read r = readAll(path, threads);
            ASSERT_TRUE(r.ok) << name << ", " << threads << " threads: " << r.error.toStdString();
            EXPECT_EQ(firstDifference(r.image, wantImage, type, entries), "") << name << ", " << threads << " threads";
            EXPECT_EQ(firstDifference(r.preview, wantPreview, type, entries), "")
                << name << ", " << threads << " threads";
            EXPECT_TRUE(r.shown == plain.shown) << name << ", " << threads << " threads: the preview image";
            EXPECT_TRUE(r.image == plain.image) << name << ", " << threads << " threads";
        }
    }
}

namespace {

// The places of the entries of one SHORT or LONG array tag (StripOffsets, StripByteCounts)
// of the first directory of a little-endian file, and their size.
struct Entry {
    int at, size;
};

std::vector<Entry> arrayEntries(const QByteArray& data, std::uint16_t tag)
{
    auto u16 = [&](int at) { return int(std::uint8_t(data[at]) | (std::uint8_t(data[at + 1]) << 8)); };
    auto u32 = [&](int at) { return int(u16(at) | (u16(at + 2) << 16)); };
    const int ifd = u32(4);
    std::vector<Entry> places;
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

std::uint32_t valueAt(const QByteArray& data, const Entry& e)
{
    std::uint32_t v = 0;
    std::memcpy(&v, data.constData() + e.at, std::size_t(e.size));
    return v;
}

void setValue(QByteArray& data, const Entry& e, std::uint32_t v)
{
    std::memcpy(data.data() + e.at, &v, std::size_t(e.size));
}

} // namespace

TEST_F(TiffStripBands, strips_that_do_not_hold_their_rows_are_refused_and_longer_counts_read)
{
    Spec spec;
    spec.width = 70;
    spec.height = 50;
    spec.samples = 3;
    spec.photometric = PHOTOMETRIC_RGB;
    spec.rowsPerStrip = 8;
    const QString source = file(QStringLiteral("source.tif"));
    ASSERT_TRUE(writeTiff(source, spec));
    const QByteArray original = readFile(source);
    const std::vector<Entry> counts = arrayEntries(original, TIFFTAG_STRIPBYTECOUNTS);
    const std::vector<Entry> offsets = arrayEntries(original, TIFFTAG_STRIPOFFSETS);
    ASSERT_EQ(counts.size(), 7u);
    ASSERT_EQ(offsets.size(), 7u);

    struct Case {
        const char* name;
        int entry;          // into counts (>= 0) or offsets (~index)
        std::int64_t delta; // added to the entry
        bool loads;
        const char* error;  // when it does not: the row that cannot be read
    };
    const Case cases[] = {
        {"a middle strip a byte short", 3, -1, false, "Can not read row 32 of the image."},
        {"the last strip (two rows) a byte short", 6, -1, false, "Can not read row 50 of the image."},
        {"a middle strip's count a byte long", 2, 1, true, ""},
        // Each of these moves the strip so that its last rows lie past the end of the file
        // (less than the size check's slack).
        {"the last strip moved to end past the file", ~6, 0, false, "Can not read row 49 of the image."},
    };
    for (const Case& c : cases) {
        QByteArray data = original;
        if (c.entry >= 0) {
            const Entry& e = counts[std::size_t(c.entry)];
            setValue(data, e, std::uint32_t(std::int64_t(valueAt(data, e)) + c.delta));
        } else {
            // Its byte count stays; its offset goes to 100 bytes before the end.
            ASSERT_GT(valueAt(data, counts[std::size_t(~c.entry)]), 100u);
            setValue(data, offsets[std::size_t(~c.entry)], std::uint32_t(data.size() - 100));
        }
        const QString path = file(QStringLiteral("patched.tif"));
        ASSERT_TRUE(writeFile(path, data));
        for (int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            for (bool preview : {false, true}) {
                const Loaded r = load(path, preview);
                ASSERT_EQ(r.ok, c.loads) << c.name << ", " << threads << " threads";
                if (!c.loads) {
                    EXPECT_EQ(r.error.toStdString(), c.error) << c.name;
                    continue;
                }
                std::uint32_t w = 0, h = 0;
                unsigned samples = 0, bytes = 0;
                const std::vector<unsigned char> reference = libtiffSamples(path, w, h, samples, bytes);
                EXPECT_EQ(firstDifference(planeBytes(r.plane), expectedBytes(reference, w, h, samples, bytes, false, 1),
                                          DS::CT_UInt8, 4),
                          "")
                    << c.name;
            }
        }
    }
}

namespace {

// A file to write 8-bit strips into: RGB, or grey with one sample.
TIFF* openStrips(const QString& path, std::uint32_t width, std::uint32_t height, std::uint16_t samples,
                 std::uint16_t compression, std::uint32_t rowsPerStrip)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return nullptr;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    return tif;
}

// An RGB file of strips written raw with the compression: strip i holds the stream that
// encode(i, rows) makes of rowsHeld[i] rows of the pattern (more than the strip's own rows where
// a writer got it wrong); an empty stream fails the writing.
bool writeRawStrips(const QString& path, std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                    const std::vector<std::uint32_t>& rowsHeld, std::uint16_t compression,
                    const std::function<std::vector<unsigned char>(std::uint32_t, const std::vector<unsigned char>&)>& encode)
{
    TIFF* tif = openStrips(path, width, height, 3, compression, rowsPerStrip);
    if (!tif)
        return false;
    bool ok = true;
    for (std::uint32_t i = 0; i < rowsHeld.size() && ok; ++i) {
        std::vector<unsigned char> rows(std::size_t(rowsHeld[i]) * width * 3);
        for (std::uint32_t r = 0; r < rowsHeld[i]; ++r)
            for (std::uint32_t x = 0; x < width; ++x)
                for (unsigned s = 0; s < 3; ++s)
                    rows[(std::size_t(r) * width + x) * 3 + s] =
                        std::uint8_t(patternValue(x, i * rowsPerStrip + r, s, 8));
        std::vector<unsigned char> stream = encode(i, rows);
        ok = !stream.empty() && TIFFWriteRawStrip(tif, i, stream.data(), tmsize_t(stream.size())) != -1;
    }
    TIFFClose(tif);
    return ok;
}

// The same with Deflate strips, each the zlib stream of its rows.
bool writeRawDeflate(const QString& path, std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                     const std::vector<std::uint32_t>& rowsHeld)
{
    return writeRawStrips(path, width, height, rowsPerStrip, rowsHeld, COMPRESSION_ADOBE_DEFLATE,
                          [](std::uint32_t, const std::vector<unsigned char>& rows) {
                              uLongf size = compressBound(uLong(rows.size()));
                              std::vector<unsigned char> stream(size);
                              if (compress2(stream.data(), &size, rows.data(), uLong(rows.size()), 6) != Z_OK)
                                  return std::vector<unsigned char>();
                              stream.resize(size);
                              return stream;
                          });
}

} // namespace

namespace {

// The file read on 1 and 16 threads against the same bytes read from memory, where libtiff
// decodes every strip: the same verdict and message, and when it loads, the same plane and
// preview, equal to libtiff's own samples; loads is the verdict expected.
void expectFileReadsAsMemory(const QString& path, const std::string& what, bool loads)
{
    QByteArray bytes = readFile(path);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        const Loaded fromFile = load(path, true);
        QBuffer memory(&bytes);
        FF::FileFormatTiff format;
        Loaded fromMemory;
        fromMemory.meta = FF::MetaDataRef(new Doc::MetaData);
        fromMemory.ok = format.LoadPlane(&memory, fromMemory.plane, fromMemory.profile, fromMemory.meta,
                                         &fromMemory.thumbnail, nullptr);
        fromMemory.error = format.lastError;
        const std::string name = what + ", " + std::to_string(threads) + " threads";
        EXPECT_EQ(fromFile.ok, loads) << name << ": " << fromFile.error.toStdString();
        EXPECT_EQ(fromMemory.ok, fromFile.ok) << name;
        EXPECT_EQ(fromMemory.error, fromFile.error) << name;
        if (!fromFile.ok || !fromMemory.ok)
            continue;
        EXPECT_TRUE(planeBytes(fromFile.plane) == planeBytes(fromMemory.plane)) << name;
        EXPECT_TRUE(fromFile.thumbnail == fromMemory.thumbnail) << name;
        std::uint32_t w = 0, h = 0;
        unsigned samples = 0, bytesPerSample = 0;
        const std::vector<unsigned char> reference = libtiffSamples(path, w, h, samples, bytesPerSample);
        EXPECT_EQ(firstDifference(planeBytes(fromFile.plane),
                                  expectedBytes(reference, w, h, samples, bytesPerSample, false, 1), DS::CT_UInt8, 4),
                  "")
            << name;
    }
}

} // namespace

TEST_F(TiffStripBands, deflate_strips_only_libtiff_can_answer_for_read_as_from_memory_where_libtiff_decodes_them)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> rowsHeld;
        int damagedStrip; // -1: none
        bool loads;
    };
    // 100 rows in strips of 32: the last strip holds 4.
    const Case cases[] = {
        {"a last strip holding a whole strip's rows", {32, 32, 32, 32}, -1, true},
        {"a strip holding fewer rows than its own", {32, 20, 32, 4}, -1, false},
        {"a damaged stream", {32, 32, 32, 4}, 1, false},
    };
    for (const Case& c : cases) {
        const QString path = file(QStringLiteral("raw.tif"));
        ASSERT_TRUE(writeRawDeflate(path, 150, 100, 32, c.rowsHeld)) << c.name;
        if (c.damagedStrip >= 0) {
            TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
            ASSERT_TRUE(tif);
            const std::uint64_t at = TIFFGetStrileOffset(tif, std::uint32_t(c.damagedStrip)) +
                                     TIFFGetStrileByteCount(tif, std::uint32_t(c.damagedStrip)) / 2;
            TIFFClose(tif);
            QByteArray data = readFile(path);
            for (int i = 0; i < 8; ++i)
                data[int(at) + i] = char(~data[int(at) + i]);
            ASSERT_TRUE(writeFile(path, data));
        }
        expectFileReadsAsMemory(path, c.name, c.loads);
    }
}

namespace {

// An LZW stream as a test writes it: every byte as its own code (each code still adds its
// table entry, so the code width grows as any decoder expects), with the faults a case asks for.
struct LzwStream {
    bool clearFirst = true;
    bool endCode = true;
    unsigned clearAt = 4094; // the table size at which a clear code follows; 0: never
    int badCodeAt = -1;      // a code one past the table's end in place of this byte
    std::size_t cut = 0;     // bytes left off the stream's end
};

std::vector<unsigned char> lzwEncode(const std::vector<unsigned char>& data, const LzwStream& how)
{
    std::vector<unsigned char> out;
    std::uint32_t bits = 0;
    unsigned held = 0;
    auto put = [&](unsigned code, unsigned width) {
        bits = (bits << width) | code;
        held += width;
        while (held >= 8) {
            held -= 8;
            out.push_back(std::uint8_t(bits >> held));
        }
    };
    unsigned width = 9, free = 258;
    bool first = true; // the next code follows a clear code and adds no entry
    if (how.clearFirst)
        put(256, width);
    for (std::size_t i = 0; i < data.size(); ++i) {
        put(int(i) == how.badCodeAt ? free + 1 : data[i], width);
        if (first) {
            first = false;
            continue;
        }
        ++free;
        if (free == (1u << width) - 1 && width < 12)
            ++width;
        if (how.clearAt != 0 && free == how.clearAt) {
            put(256, width);
            width = 9;
            free = 258;
            first = true;
        }
    }
    if (how.endCode)
        put(257, width);
    if (held > 0)
        out.push_back(std::uint8_t(bits << (8 - held)));
    out.resize(out.size() - std::min(how.cut, out.size()));
    return out;
}

// The same with LZW strips, strip i as streams[i] says.
bool writeRawLzw(const QString& path, std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                 const std::vector<std::uint32_t>& rowsHeld, const std::vector<LzwStream>& streams)
{
    return writeRawStrips(path, width, height, rowsPerStrip, rowsHeld, COMPRESSION_LZW,
                          [&](std::uint32_t i, const std::vector<unsigned char>& rows) {
                              return lzwEncode(rows, streams[i]);
                          });
}

} // namespace

TEST_F(TiffStripBands, lzw_strips_only_libtiff_can_answer_for_read_as_from_memory_where_libtiff_decodes_them)
{
    // 100 x 60 pixels in strips of 14 rows (4 200 bytes, more codes than a table holds): the
    // last strip holds 4 rows. Strip 1 carries each case's stream.
    struct Case {
        const char* name;
        LzwStream stream;
        std::uint32_t rowsHeld;
        bool loads; // as libtiff decides from memory
    };
    const Case cases[] = {
        {"streams as encoders write them", {}, 14, true},
        {"a stream with no clear code first", {false, true, 4094, -1, 0}, 14, false},
        {"a stream with no end code", {true, false, 4094, -1, 0}, 14, true},
        {"a table filled without a clear code", {true, true, 0, -1, 0}, 14, true},
        {"a strip holding more rows than its own", {}, 20, true},
        {"a strip holding fewer rows than its own", {}, 9, false},
        {"a truncated stream", {true, true, 4094, -1, 1000}, 14, false},
        {"a code not yet in the table", {true, true, 4094, 700, 0}, 14, false},
    };
    for (const Case& c : cases) {
        std::vector<LzwStream> streams(5);
        std::vector<std::uint32_t> rowsHeld = {14, 14, 14, 14, 4};
        streams[1] = c.stream;
        rowsHeld[1] = c.rowsHeld;
        const QString path = file(QStringLiteral("raw-lzw.tif"));
        ASSERT_TRUE(writeRawLzw(path, 100, 60, 14, rowsHeld, streams)) << c.name;
        expectFileReadsAsMemory(path, c.name, c.loads);
    }
}

namespace {

// Strips libtiff writes with its LZW encoder, raw as stored and as libtiff decodes them.
struct LzwStrips {
    std::vector<std::vector<unsigned char>> stored, decoded;
};

bool lzwStripsOf(const QString& path, const std::vector<unsigned char>& rows, std::uint32_t width,
                 std::uint32_t height, std::uint32_t rowsPerStrip, LzwStrips& out)
{
    TIFF* tif = openStrips(path, width, height, 1, COMPRESSION_LZW, rowsPerStrip);
    if (!tif)
        return false;
    bool ok = true;
    for (std::uint32_t y = 0; y < height && ok; ++y)
        ok = TIFFWriteScanline(tif, const_cast<unsigned char*>(rows.data()) + std::size_t(y) * width, y, 0) == 1;
    TIFFClose(tif);
    tif = ok ? TIFFOpen(QFile::encodeName(path).constData(), "r") : nullptr;
    if (!tif)
        return false;
    for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif) && ok; ++s) {
        std::vector<unsigned char> stored(std::size_t(TIFFGetStrileByteCount(tif, s)));
        std::vector<unsigned char> decoded(std::size_t(TIFFVStripSize64(tif, std::min(rowsPerStrip, height - s * rowsPerStrip))));
        ok = TIFFReadRawStrip(tif, s, stored.data(), tmsize_t(stored.size())) == tmsize_t(stored.size()) &&
             TIFFReadEncodedStrip(tif, s, decoded.data(), tmsize_t(decoded.size())) == tmsize_t(decoded.size());
        out.stored.push_back(std::move(stored));
        out.decoded.push_back(std::move(decoded));
    }
    TIFFClose(tif);
    return ok;
}

} // namespace

namespace {

// Rows of one strip of each kind the encoder's table rules meet.
std::vector<unsigned char> lzwRows(int kind, std::uint32_t width, std::uint32_t height, std::mt19937& random)
{
    std::vector<unsigned char> rows(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            unsigned char& v = rows[std::size_t(y) * width + x];
            switch (kind) {
            case 0: v = std::uint8_t(random()); break;
            case 1: v = 77; break;
            case 2: v = std::uint8_t(x / 3 + 2 * y); break;
            case 3: v = std::uint8_t("\x10\x20\x30"[random() % 3]); break;
            // One value, then four at random: at the first checkpoint after the change the
            // ratio has fallen while the table still has room.
            default: v = y < 12 ? 50 : std::uint8_t(random() % 4); break;
            }
        }
    return rows;
}

// Strips of each kind of lzwRows, with the rules of the encoder's table they meet.
struct LzwCase {
    const char* name;
    std::uint32_t width, height, rowsPerStrip;
    int kind;
};
const LzwCase kLzwCases[] = {
    {"noise: the table fills and clears again and again", 700, 90, 30, 0},
    {"one value: long strings, each code the one just made", 999, 50, 50, 1},
    {"gradients", 513, 77, 16, 2},
    {"few values", 640, 64, 64, 3},
    {"one value, then a little noise: cleared when the ratio falls", 1000, 40, 40, 4},
    {"a single byte", 1, 1, 1, 2},
};

} // namespace

TEST_F(TiffStripBands, lzw_streams_libtiff_writes_decode_whole_to_libtiffs_bytes_and_no_other_length)
{
    std::mt19937 random(11);
    for (const LzwCase& c : kLzwCases) {
        const std::vector<unsigned char> rows = lzwRows(c.kind, c.width, c.height, random);
        LzwStrips strips;
        ASSERT_TRUE(lzwStripsOf(file(QStringLiteral("lzw.tif")), rows, c.width, c.height, c.rowsPerStrip, strips))
            << c.name;
        for (std::size_t s = 0; s < strips.stored.size(); ++s) {
            const std::vector<unsigned char>& in = strips.stored[s];
            const std::vector<unsigned char>& want = strips.decoded[s];
            const std::string name = std::string(c.name) + ", strip " + std::to_string(s);
            std::vector<unsigned char> got(want.size() + 1, 0xA5);
            ASSERT_TRUE(FF::Codecs::lzwDecodeWholeBuffer(in.data(), in.size(), got.data(), want.size())) << name;
            EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin())) << name;
            EXPECT_EQ(got.back(), 0xA5) << name << ": written past its bytes";
            EXPECT_FALSE(FF::Codecs::lzwDecodeWholeBuffer(in.data(), in.size(), got.data(), want.size() - 1))
                << name << ": one byte less";
            EXPECT_FALSE(FF::Codecs::lzwDecodeWholeBuffer(in.data(), in.size(), got.data(), want.size() + 1))
                << name << ": one byte more";
            EXPECT_FALSE(FF::Codecs::lzwDecodeWholeBuffer(in.data(), in.size() / 2, got.data(), want.size()))
                << name << ": half the stream";
        }
    }
}

TEST_F(TiffStripBands, lzw_strips_encoded_here_are_the_bytes_libtiff_writes_for_the_same_rows)
{
    std::mt19937 random(5);
    for (const LzwCase& c : kLzwCases) {
        const std::vector<unsigned char> rows = lzwRows(c.kind, c.width, c.height, random);
        LzwStrips strips;
        ASSERT_TRUE(lzwStripsOf(file(QStringLiteral("lzw.tif")), rows, c.width, c.height, c.rowsPerStrip, strips))
            << c.name;
        std::vector<unsigned char> ours{1, 2, 3}; // replaced, not appended to
        for (std::size_t s = 0; s < strips.stored.size(); ++s) {
            const std::size_t first = s * c.rowsPerStrip * std::size_t(c.width);
            const std::size_t bytes = strips.decoded[s].size();
            FF::Codecs::lzwEncodeWholeBuffer(rows.data() + first, bytes, ours);
            EXPECT_TRUE(ours == strips.stored[s]) << c.name << ", strip " << s << ": " << ours.size() << " bytes, libtiff's "
                                                  << strips.stored[s].size();
        }
    }
}
