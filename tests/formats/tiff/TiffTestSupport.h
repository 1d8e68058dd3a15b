/*
 * Gives the TIFF tests two independent ways to make a file and the means to compare what comes
 * back. saveTiff() goes through the program's own format with options from a Layout, while the
 * writeTiff() family drives libtiff directly from a Spec, so the reader can be tested on layouts
 * described sample by sample. load() brings a file back as a plane, planeBytes() and
 * planeSamples() flatten it, and firstDifference() names the first element that is off. run()
 * calls outside programs for a second opinion. Failures come back as values such as false, -1 or
 * an error text, for the test to judge.
 */
#pragma once

// Helpers of the TIFF tests: the test-only tools (tifffile through Debian's python, tiffcp,
// tiffinfo, tiffdump, exiftool, ImageMagick), files written directly with libtiff, loads
// through the format, and planes as flat arrays.

#include "../FormatsTestSupport.h"

#include "core/progress/ProgressData.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <tiffio.h>
#include <vector>

namespace TiffTest {

using namespace FormatsTest;

struct ToolRun {
    // Stays -1 when the program does not start, and is -1 again when it crashes, so neither looks
    // like an exit code of 0.
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end, with up to 10 seconds to start and 300 seconds to finish. QProcess
// collects both output channels while it waits, so a tool that prints a lot does not block on a
// full pipe.
inline ToolRun run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted(10000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // Sends end of file once the pending input is written; a tool that reads standard input to its
    // end would otherwise keep waiting.
    p.closeWriteChannel();
    p.waitForFinished(300000);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Debian's interpreter, which has python3-tifffile; not the first python3 on PATH.
inline const QString& python()
{
    static const QString path = QStringLiteral("/usr/bin/python3");
    return path;
}

// A file that cannot be opened gives the same empty array as an empty file.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content; a short write counts as failure.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A progress object that counts what it is told.
class CountingProgress : public DS::ProgressData {
public:
    // Counts the step, then passes it on, so the base class still does its own work.
    void incStep() override
    {
        ++steps;
        DS::ProgressData::incStep();
    }
    int steps = 0;
};

// The result of a load through the format.
struct Loaded {
    bool ok = false;
    QString error;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta;
    QImage thumbnail;
};

// The file is handed to LoadPlane unopened. The metadata object is created first because LoadPlane
// fills one it is given, and without withThumbnail the thumbnail stays a null image. The error
// text is copied whatever the result, as format ends with this function.
inline Loaded load(const QString& path, bool withThumbnail, DS::ProgressData* progress = nullptr)
{
    Loaded r;
    FF::FileFormatTiff format;
    QFile file(path);
    r.meta = FF::MetaDataRef(new Doc::MetaData);
    r.ok = format.LoadPlane(&file, r.plane, r.profile, r.meta, withThumbnail ? &r.thumbnail : nullptr, progress);
    r.error = format.lastError;
    return r;
}

// The plane's colour channels and Alpha as one flat interleaved array of bytes.
inline QByteArray planeBytes(const DS::PixelPlane& plane)
{
    const DS::ChannelSet channels = plane.channelSet(DS::CF_Color | DS::CF_AlphaMask);
    const DS::PixelFormat format(channels, DS::ChannelType(plane.colorChannelType()));
    // The product is formed in size_t and then narrowed to int, so the flattened plane has to stay
    // below 2 GiB. A 64 x 48 plane with four 8-bit channels gives 64 * 48 * 4 = 12288 bytes.
    QByteArray out(int(std::size_t(plane.width()) * plane.height() * format.pixelSize()), '\0');
    // The row stride is exactly width * pixelSize, so rows follow each other without padding and
    // an element's index alone tells its pixel.
    DS::getData(plane, RectT<int>(0, 0, plane.width(), plane.height()), out.data(),
                unsigned(plane.width() * format.pixelSize()), format);
    return out;
}

// The colour channels, with Alpha when asked, interleaved.
inline QByteArray planeSamples(const DS::PixelPlane& plane, bool alpha)
{
    const DS::ChannelSet channels = plane.channelSet(alpha ? (DS::CF_Color | DS::CF_AlphaMask) : DS::CF_Color);
    const DS::PixelFormat format(channels, DS::ChannelType(plane.colorChannelType()));
    QByteArray out(int(std::size_t(plane.width()) * plane.height() * format.pixelSize()), '\0');
    DS::getData(plane, RectT<int>(0, 0, plane.width(), plane.height()), out.data(),
                unsigned(plane.width() * format.pixelSize()), format);
    return out;
}

// Equal element by element, NaN equal to NaN for float planes; the first difference or "".
inline std::string firstDifference(const QByteArray& got, const QByteArray& want, int type, int pixelElements)
{
    // Checked first because the loop below reads both arrays by the size of got. The size must
    // also be a multiple of the element size, or the last element would reach past the end.
    if (got.size() != want.size())
        return "size " + std::to_string(got.size()) + " != " + std::to_string(want.size());
    const int size = DS::elementSize(type);
    for (int i = 0; i < got.size(); i += size) {
        bool same;
        std::string a, b;
        if (type == DS::CT_Float) {
            float x, y;
            std::memcpy(&x, got.constData() + i, 4);
            std::memcpy(&y, want.constData() + i, 4);
            // Two NaNs match whatever their bits, while all other values are compared by their
            // bytes, so 0.0 and -0.0 differ. The message prints six decimals, and two floats that
            // differ may therefore look alike in it.
            same = (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, 4) == 0;
            a = std::to_string(x);
            b = std::to_string(y);
        } else {
            same = std::memcmp(got.constData() + i, want.constData() + i, std::size_t(size)) == 0;
            // Start at zero because an element of one or two bytes fills just the low part.
            // Elements wider than four bytes would not fit.
            unsigned x = 0, y = 0;
            std::memcpy(&x, got.constData() + i, std::size_t(size));
            std::memcpy(&y, want.constData() + i, std::size_t(size));
            a = std::to_string(x);
            b = std::to_string(y);
        }
        if (!same) {
            // With four elements per pixel, element 13 is reported as pixel 3, entry 1.
            const int element = i / size;
            return "element " + std::to_string(element) + " (pixel " + std::to_string(element / pixelElements) +
                ", entry " + std::to_string(element % pixelElements) + "): " + a + " != " + b;
        }
    }
    return "";
}

// ---- saves through the format ---------------------------------------------------------------

// The save options a test sets; the rest are a new record's.
struct Layout {
    std::uint16_t compression = 1;
    std::uint16_t planar = 1;
    int division = 0;
    std::uint16_t order = 0x4949;
    // Used for both the width and the height of a tile.
    std::uint32_t tile = 64;
    std::uint32_t rows = 20;
    bool alpha = true;
};

struct Saved {
    bool ok = false;
    QString error;
};

// Lets the format create options that suit the plane's colour space, element type and size, then
// overwrites what the Layout controls. The device is not set here: a caller that saves by itself
// has to set it, as saveTiff() does.
inline FF::FileSaveOptionsBase::ptr_t saveOptions(const FF::FileFormatTiff& format, const DS::PixelPlane& plane,
                                                  const Layout& l, const FF::MetaDataRef& meta = {})
{
    const DS::ColorSpace space = plane.channelSet(DS::CF_Color).colorSpace();
    FF::FileSaveOptionsBase::ptr_t o = format.CreateNativeSaveOptions(
        space, plane.colorChannelType(), plane.size(), FF::BaseCapsFlags(FF::eCapAll), FF::LostFeaturesFlags());
    // A view of the object that o owns, needed for the fields the base class lacks.
    auto* tiff = dynamic_cast<FF::FileSaveOptionsTiff*>(o.get());
    EXPECT_TRUE(tiff);
    tiff->compression = l.compression;
    tiff->planar = l.planar;
    tiff->division = l.division;
    tiff->format = l.order;
    tiff->tileWidth = tiff->tileHeight = l.tile;
    tiff->rowsPerStrip = l.rows;
    tiff->quality = 100;
    o->docFeatures = FF::BaseCapsFlags(FF::eCapAlpha | FF::eCapProfile | FF::eCapExif);
    o->SetUsedAlpha(l.alpha);
    o->plane = plane;
    o->metaData = meta;
    return o;
}

inline Saved saveTiff(const QString& path, const DS::PixelPlane& plane, const Layout& l,
                      const FF::MetaDataRef& meta = {}, DS::ProgressData* progress = nullptr)
{
    FF::FileFormatTiff format;
    FF::FileSaveOptionsBase::ptr_t o = saveOptions(format, plane, l, meta);
    QFile f(path);
    // As the registry gives it: libtiff reads back what it links.
    EXPECT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
    // The options hold a plain pointer, so f has to stay alive and open until Save returns.
    o->device = &f;
    Saved s;
    s.ok = format.Save(o, progress);
    s.error = format.lastError;
    return s;
}

// ---- files written with libtiff directly ------------------------------------------------------

// What a generated file holds: samples of any width (packed most significant bit first) in
// strips or tiles, contiguous or one plane per sample.
struct Spec {
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t predictor = 0;       // Predictor; not written when 0
    std::vector<std::uint16_t> extras; // ExtraSamples; none when empty
    std::uint32_t rowsPerStrip = 0;    // 0: libtiff's default
    // A tileWidth other than 0 selects tiles, and rowsPerStrip is then ignored. tileLength must be
    // set with it, since the loop over tile rows advances by that amount.
    std::uint32_t tileWidth = 0, tileLength = 0;
    std::uint16_t orientation = 0;
    std::vector<std::uint16_t> colormap; // 3 << bits entries
    // Applies to writeTiff(); writeTiffDirectories() does not look at it.
    bool bigEndian = false;
    std::uint32_t newSubfileType = 0;
    // A separate flag because 0 is a valid subfile type and cannot mean "not written".
    bool hasNewSubfileType = false;
};

// The value of sample s of pixel (x, y) in the generated files: any deterministic pattern.
inline std::uint64_t patternValue(std::uint32_t x, std::uint32_t y, unsigned s, unsigned bits)
{
    // Unsigned arithmetic wraps, so large coordinates are well defined. With 8 bits, pixel (2, 0)
    // gives 98 for sample 0 and 50 for sample 1.
    std::uint64_t v = (std::uint64_t(x) * 2654435761u + std::uint64_t(y) * 40503u + s * 977u) ^ (x * y + s);
    if (x == 0 && y == 0)
        v = 0;
    // Pixels (0, 0) and (1, 0) hold all zeros and all ones, so both extremes of any width occur in
    // an image at least two pixels wide. As a 32-bit float, all ones is a NaN, which
    // firstDifference() accepts against another NaN.
    if (x == 1 && y == 0)
        v = ~std::uint64_t(0);
    // Shifting a 64-bit value by 64 is undefined, so full-width samples skip the mask.
    return bits >= 64 ? v : (v & ((std::uint64_t(1) << bits) - 1));
}

// Packs values MSB first into a row of bytes (or, for whole bytes of 16, 24, 32, 64 bits,
// little-endian elements as libtiff takes them on this host).
inline void putSample(std::vector<unsigned char>& row, std::uint64_t index, unsigned bits, std::uint64_t v)
{
    // Whole bytes are stored low byte first: with 16 bits, index 3 and 0x1234, byte 6 becomes 0x34
    // and byte 7 becomes 0x12.
    if (bits % 8 == 0) {
        const unsigned bytes = bits / 8;
        for (unsigned b = 0; b < bytes; ++b)
            row[std::size_t(index * bytes + b)] = static_cast<unsigned char>(v >> (8 * b));
        return;
    }
    // Other widths may straddle bytes. With 12 bits, index 1 starts at bit 12, so 0xABC puts A in
    // the low half of byte 1 and BC in byte 2. Bits are just ORed in, so the row must start
    // zeroed.
    const std::uint64_t bit = index * bits;
    for (unsigned b = 0; b < bits; ++b) {
        const std::uint64_t p = bit + b;
        if ((v >> (bits - 1 - b)) & 1)
            row[std::size_t(p / 8)] |= static_cast<unsigned char>(0x80u >> (p % 8));
    }
}

// Writes one directory into an open file; the value of each sample from value(x, y, s).
template <class Value>
inline bool writeDirectory(TIFF* tif, const Spec& spec, Value&& value)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, spec.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
    // Comes after the compression because libtiff knows this tag once a codec that supports it has
    // been chosen. The JPEG colour mode below depends on the same order.
    if (spec.predictor != 0)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, spec.predictor);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, spec.sampleFormat);
    // JPEG-compressed YCbCr is given as RGB and converted by libtiff.
    if (spec.compression == COMPRESSION_JPEG && spec.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (spec.hasNewSubfileType)
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, spec.newSubfileType);
    // libtiff takes the count first and refuses more extras than samples per pixel; spec.samples
    // has to include them and be set before.
    if (!spec.extras.empty())
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, std::uint16_t(spec.extras.size()), spec.extras.data());
    if (spec.orientation)
        TIFFSetField(tif, TIFFTAG_ORIENTATION, spec.orientation);
    if (!spec.colormap.empty()) {
        // The table holds all reds, then all greens, then all blues. With 8 bits it has 768
        // entries, so n is 256 and the parts start at 0, 256 and 512. libtiff reads 2^bits entries
        // from each, which is why the bit depth is set earlier.
        const std::size_t n = spec.colormap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, spec.colormap.data(), spec.colormap.data() + n,
                     spec.colormap.data() + 2 * n);
    }
    // Three contiguous samples give perPixel 3 and one plane; stored separately they give perPixel
    // 1 and three planes. The loops below then serve both arrangements.
    const unsigned perPixel = spec.planar == PLANARCONFIG_CONTIG ? spec.samples : 1;
    const unsigned planes = spec.planar == PLANARCONFIG_CONTIG ? 1 : spec.samples;
    bool ok = true;
    if (spec.tileWidth) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, spec.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, spec.tileLength);
        // Rounded up to whole bytes, as each row starts on a byte boundary: 5 pixels of 3 one-bit
        // samples are 15 bits and take 2 bytes.
        const std::uint64_t rowBytes = (std::uint64_t(spec.tileWidth) * perPixel * spec.bits + 7) / 8;
        for (unsigned p = 0; p < planes; ++p)
            for (std::uint32_t y0 = 0; y0 < spec.height; y0 += spec.tileLength)
                for (std::uint32_t x0 = 0; x0 < spec.width; x0 += spec.tileWidth) {
                    // Tiles at the right and bottom edges are written at full size. With a width
                    // of 100 and tiles of 64, the second tile has 36 columns of image and 28 of
                    // zeros.
                    std::vector<unsigned char> tile(std::size_t(rowBytes * spec.tileLength), 0);
                    for (std::uint32_t r = 0; r < spec.tileLength; ++r) {
                        std::vector<unsigned char> row(std::size_t(rowBytes) + 8, 0);
                        for (std::uint32_t c = 0; c < spec.tileWidth; ++c) {
                            const std::uint32_t x = x0 + c, y = y0 + r;
                            for (unsigned s = 0; s < perPixel; ++s) {
                                // With separate planes s is always 0, and the plane's number tells
                                // which sample is wanted.
                                const unsigned sample = planes > 1 ? p : s;
                                // value() is asked just for pixels inside the image, so a callback
                                // may index its own data without checking bounds.
                                const std::uint64_t v = (x < spec.width && y < spec.height) ? value(x, y, sample) : 0;
                                putSample(row, std::uint64_t(c) * perPixel + s, spec.bits, v);
                            }
                        }
                        std::memcpy(tile.data() + std::size_t(r * rowBytes), row.data(), std::size_t(rowBytes));
                    }
                    // After the first failure ok stays false and the remaining tiles are not
                    // written.
                    ok = ok && TIFFWriteTile(tif, tile.data(), x0, y0, 0, std::uint16_t(p)) != -1;
                }
    } else {
        if (spec.rowsPerStrip)
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
        const std::uint64_t rowBytes = (std::uint64_t(spec.width) * perPixel * spec.bits + 7) / 8;
        // A plane is finished before the next begins, and its rows go from top to bottom, the
        // sequence libtiff needs for compressed strips.
        for (unsigned p = 0; p < planes; ++p)
            for (std::uint32_t y = 0; y < spec.height; ++y) {
                // A new buffer for each scanline: putSample() needs zeros, and libtiff may swap
                // the bytes of the buffer in place when the file's order is not the host's.
                std::vector<unsigned char> row(std::size_t(rowBytes) + 8, 0);
                for (std::uint32_t x = 0; x < spec.width; ++x)
                    for (unsigned s = 0; s < perPixel; ++s)
                        putSample(row, std::uint64_t(x) * perPixel + s, spec.bits, value(x, y, planes > 1 ? p : s));
                ok = ok && TIFFWriteScanline(tif, row.data(), y, std::uint16_t(p)) != -1;
            }
    }
    // Finishes this directory and leaves the handle ready for a new one, which lets
    // writeTiffDirectories() call this function repeatedly.
    return ok && TIFFWriteDirectory(tif) == 1;
}

template <class Value>
inline bool writeTiff(const QString& path, const Spec& spec, Value&& value)
{
    // In libtiff's mode string the second letter is the byte order, so "wb" means big-endian and
    // not binary.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), spec.bigEndian ? "wb" : "wl");
    if (!tif)
        return false;
    const bool ok = writeDirectory(tif, spec, value);
    TIFFClose(tif);
    return ok;
}

// Several directories in one file, each sample of directory d from value(d, x, y, s).
template <class Value>
inline bool writeTiffDirectories(const QString& path, const std::vector<Spec>& specs, Value&& value)
{
    // The byte order belongs to the file's header, so one order serves all directories:
    // little-endian here.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "wl");
    if (!tif)
        return false;
    bool ok = true;
    // Directories follow the order of specs. The first failure stops further writing, though the
    // file is still closed below, and an empty list returns true.
    for (std::size_t d = 0; d < specs.size(); ++d)
        ok = ok && writeDirectory(tif, specs[d], [&](std::uint32_t x, std::uint32_t y, unsigned s) {
                 return value(d, x, y, s);
             });
    TIFFClose(tif);
    return ok;
}


// Fills the file with patternValue() at the Spec's own bit depth, so a test can compute any
// expected sample again from its coordinates.
inline bool writeTiff(const QString& path, const Spec& spec)
{
    return writeTiff(path, spec,
                     [&](std::uint32_t x, std::uint32_t y, unsigned s) { return patternValue(x, y, s, spec.bits); });
}

} // namespace TiffTest
