// The TIFF reader against files of python3-tifffile (every photometric interpretation, depth
// and layout it writes, with the expected planes computed by numpy from the sample rules),
// against files written directly with libtiff (packed 1 to 6, 10, 12, 14 and 24 bits), against
// copies recompressed by tiffcp, and against ImageMagick's decode of JPEG-compressed files;
// the frame's reductions, progress and refusals.

#include "TiffTestSupport.h"

#include "core/tasks/TaskScheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace TiffTest;

namespace {

struct Sample {
    QString name;
    int width, height, colorSpace, type;
};

// The files of tiff_samples.py, made once for the program and removed when it exits.
class TifffileSamples {
public:
    TifffileSamples()
    {
        // The constructor cannot use ASSERT, so a failed script leaves its error output in the
        // error field, which the tests check before they use the samples.
        const ToolRun r = run(python(), {QStringLiteral(TIFF_SAMPLES_SCRIPT), dir.path()});
        error = r.code == 0 ? QString() : QString::fromLocal8Bit(r.err);
        // Text that is not valid JSON parses to an empty array, so a broken manifest shows up as
        // too few samples and not as a crash.
        const QJsonArray list = QJsonDocument::fromJson(readFile(dir.filePath(QStringLiteral("manifest.json")))).array();
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            samples.push_back({o[QStringLiteral("name")].toString(), o[QStringLiteral("width")].toInt(),
                               o[QStringLiteral("height")].toInt(), o[QStringLiteral("colorSpace")].toInt(),
                               o[QStringLiteral("type")].toInt()});
        }
    }
    QString path(const Sample& s, const char* suffix = ".tif") const { return dir.filePath(s.name + suffix); }

    QTemporaryDir dir;
    QString error;
    std::vector<Sample> samples;
};

const TifffileSamples& tifffileSamples()
{
    // The script runs at the first call, so a run that selects none of the tests using these files
    // does not start it. Later calls share the same files, and tests must leave them unchanged.
    static const TifffileSamples made;
    return made;
}

// "" when the load of path gives the plane the sample describes.
std::string check(const QString& path, const Sample& s, const QByteArray& expected, bool withThumbnail)
{
    const Loaded r = load(path, withThumbnail);
    if (!r.ok)
        return "load failed: " + r.error.toStdString();
    // Size, element type and channels are compared before any bytes, so firstDifference gets a
    // plane of the expected layout and a wrong shape is named as such.
    if (r.plane.width() != s.width || r.plane.height() != s.height)
        return "size " + std::to_string(r.plane.width()) + "x" + std::to_string(r.plane.height());
    if (r.plane.colorChannelType() != s.type)
        return "element type " + std::to_string(r.plane.colorChannelType());
    const DS::ChannelSet colours = r.plane.channelSet(DS::CF_Color);
    // Alpha is demanded of every loaded plane, also when the file stores none; the expected bytes
    // must hold it too.
    if (colours.colorSpace() != s.colorSpace || !r.plane.hasChannel(DS::Alpha))
        return "channels";
    if (withThumbnail && r.thumbnail.isNull())
        return "no thumbnail";
    // The 1 stands for the alpha sample after the colours: an RGB plane is compared with four
    // samples per pixel.
    return firstDifference(planeBytes(r.plane), expected, s.type, colours.count() + 1);
}

class TiffReader : public FormatsTestBase {
protected:
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(TiffReader, every_tifffile_layout_reads_as_the_sample_rules_say)
{
    const TifffileSamples& all = tifffileSamples();
    ASSERT_TRUE(all.error.isEmpty()) << all.error.toStdString();
    // A loop over an empty or shortened list would pass without testing much, so the number of
    // samples is checked first.
    ASSERT_GT(all.samples.size(), 300u);
    int failures = 0;
    for (const Sample& s : all.samples) {
        const QByteArray expected = readFile(all.path(s, ".expected"));
        for (bool thumbnail : {false, true}) {
            const std::string d = check(all.path(s), s, expected, thumbnail);
            // The counter grows only on a difference, since && stops at an empty text. The first
            // 19 are printed, and the check after the loop fails for any number of them.
            if (!d.empty() && ++failures < 20)
                ADD_FAILURE() << s.name.toStdString() << (thumbnail ? " (with preview)" : "") << ": " << d;
        }
    }
    EXPECT_EQ(failures, 0);
}

// The expected planes are those of the source files: both codecs are lossless, so recompressing
// must change no sample.
TEST_F(TiffReader, lzw_and_packbits_copies_read_like_their_sources)
{
    const TifffileSamples& all = tifffileSamples();
    ASSERT_TRUE(all.error.isEmpty());
    int checked = 0;
    for (const Sample& s : all.samples) {
        // tiffcp itself garbles separate planes of 16-bit tiles: those are left out.
        if (!s.name.endsWith(QLatin1String("_strips")) && !s.name.endsWith(QLatin1String("_tiles")) &&
            !s.name.endsWith(QLatin1String("_planes")))
            continue;
        const QByteArray expected = readFile(all.path(s, ".expected"));
        for (const char* codec : {"lzw", "packbits"}) {
            const QString copy = file("copy.tif");
            // The name is reused for each copy. Removing the old file makes sure the check reads
            // what this run of tiffcp wrote.
            QFile::remove(copy);
            ASSERT_EQ(run(QStringLiteral("tiffcp"), {"-c", codec, all.path(s), copy}).code, 0) << s.name.toStdString();
            EXPECT_EQ(check(copy, s, expected, true), "") << s.name.toStdString() << " " << codec;
            ++checked;
        }
    }
    // Two copies are checked per sample, so at least 26 names must match the suffixes above. This
    // notices when the names change and the filter drops nearly everything.
    EXPECT_GT(checked, 50);
}

// A smooth picture: what JPEG is for.
QByteArray photoTiff(const QString& path, int w, int h, const QString& options)
{
    // arg() fills the lowest marker first, so w goes to %1 and h to %2 although %2 comes first in
    // the text. The space in "% 256" is needed, or arg() would take the digits for a marker.
    // Options follow the last argument directly, so they must begin with a comma.
    const QString script = QStringLiteral(
                               "import numpy as np, tifffile, sys\n"
                               "y, x = np.mgrid[0:%2, 0:%1]\n"
                               "a = np.stack([128 + 100*np.sin(x/17.0), 128 + 90*np.cos(y/13.0), (x + y) % 256], -1)\n"
                               "tifffile.imwrite(sys.argv[1], a.astype(np.uint8), photometric='rgb'%3)\n")
                               .arg(w)
                               .arg(h)
                               .arg(options);
    const ToolRun r = run(python(), {QStringLiteral("-c"), script, path});
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // the caller goes on.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return readFile(path);
}

TEST_F(TiffReader, jpeg_compressed_copies_are_near_imagemagicks_decode)
{
    const QString source = file("photo.tif");
    photoTiff(source, 203, 131, QString());
    // Strips of 16 rows and tiles of 32 x 48 are whole multiples of 16, as JPEG blocks need. The
    // picture of 203 x 131 is not, so the last strip and the edge tiles are partial.
    for (const QStringList& layout : {QStringList{"-r", "16"}, QStringList{"-t", "-w", "32", "-l", "48"}}) {
        const QString copy = file("jpeg.tif");
        QFile::remove(copy);
        ASSERT_EQ(run(QStringLiteral("tiffcp"), QStringList{"-c", "jpeg:95"} + layout + QStringList{source, copy}).code, 0);
        const ToolRun magick = run(QStringLiteral("convert"), {copy, "-depth", "8", "rgb:-"});
        ASSERT_EQ(magick.code, 0) << magick.err.toStdString();
        const Loaded r = load(copy, true);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(r.plane.width(), 203);
        ASSERT_EQ(r.plane.height(), 131);
        const std::vector<std::uint8_t> ours =
            samplesOf<std::uint8_t>(r.plane, DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8);
        // The sizes must agree before the loop indexes ImageMagick's output by the positions of
        // our samples.
        ASSERT_EQ(int(ours.size()), magick.out.size());
        double total = 0;
        int worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // The cast through uint8_t matters where char is signed: byte 255 would otherwise
            // enter the difference as -1.
            const int d = std::abs(int(ours[i]) - int(std::uint8_t(magick.out[int(i)])));
            total += d;
            worst = std::max(worst, d);
        }
        // JPEG decoders may round differently, so equality is not asked. The mean may differ by
        // one step, and the limit on the worst sample catches a local fault such as a misplaced
        // block.
        EXPECT_LE(total / double(ours.size()), 1.0) << layout.join(' ').toStdString();
        EXPECT_LE(worst, 12) << layout.join(' ').toStdString();
    }
}

// ---- packed samples and wide integers from libtiff directly ---------------------------------

// The element the rules give a stored value of the width: 8-bit for 1 to 8 bits, 16-bit for 10
// to 16, a float fraction of the largest value above.
double element(std::uint64_t v, unsigned bits, bool inverted)
{
    // The largest value the width can store, for example 15 for 4 bits. The shift needs bits below
    // 64.
    const std::uint64_t max = (std::uint64_t(1) << bits) - 1;
    if (bits <= 8) {
        // The division cuts off the fraction, and the inversion comes after it. For 3 bits and v =
        // 5 this gives 1275 / 7 = 182, inverted 73; scaling the inverted value 2 instead would
        // give 72, so the order cannot be exchanged.
        const std::uint64_t e = v * 255 / max;
        return double(inverted ? 255 - e : e);
    }
    if (bits <= 16) {
        // The same rule on the 16-bit scale: 1000 of 12 bits gives 65535000 / 4095 = 16003. The
        // 64-bit type keeps the product from overflowing.
        const std::uint64_t e = v * 65535 / max;
        return double(inverted ? 65535 - e : e);
    }
    // The divisor is the largest 24-bit value, so this branch fits no other width. A float holds
    // every 24-bit integer exactly, and dividing in single precision lets the test compare with
    // !=.
    const float f = float(v) / 16777215.0f;
    return inverted ? double(1.0f - f) : double(f);
}

// Reads one sample by asking for a single pixel with a single channel in the plane's own element
// type. The result is the stored number, 0 to 255 or 0 to 65535, or the float itself.
double planeValue(const DS::PixelPlane& plane, int x, int y, int channel)
{
    DS::ChannelSet one;
    one.add(channel);
    const int type = plane.colorChannelType();
    unsigned char buffer[8] = {};
    DS::getData(plane, RectT<int>(x, y, x + 1, y + 1), buffer, 8, DS::PixelFormat(one, DS::ChannelType(type)));
    if (type == DS::CT_UInt8)
        return buffer[0];
    if (type == DS::CT_UInt16) {
        std::uint16_t v;
        std::memcpy(&v, buffer, 2);
        return v;
    }
    // Every type other than the two above is read as a float, so a plane of another element type
    // must not be passed.
    float f;
    std::memcpy(&f, buffer, 4);
    return f;
}

// tile is the side of square tiles, and 0 stands for strips. photometric decides whether the
// expected values are inverted.
struct PackedCase {
    unsigned bits;
    std::uint16_t photometric;
    unsigned samples;
    bool alpha;
    std::uint16_t planar;
    std::uint32_t tile;
};

TEST_F(TiffReader, packed_and_wide_integer_samples_become_elements_by_their_rule)
{
    std::vector<PackedCase> cases;
    // Grey with alpha in 10 widths, 2 photometrics, 2 planar layouts, and strips or tiles: 80
    // cases. The RGB cases below add 8.
    for (unsigned bits : {1u, 2u, 3u, 4u, 5u, 6u, 10u, 12u, 14u, 24u})
        for (std::uint16_t photometric : {std::uint16_t(PHOTOMETRIC_MINISBLACK), std::uint16_t(PHOTOMETRIC_MINISWHITE)})
            for (std::uint16_t planar : {std::uint16_t(1), std::uint16_t(2)})
                for (std::uint32_t tile : {0u, 16u})
                    cases.push_back({bits, photometric, 2, true, planar, tile});
    for (unsigned bits : {3u, 5u, 10u, 14u})
        for (std::uint32_t tile : {0u, 32u})
            cases.push_back({bits, PHOTOMETRIC_RGB, 3, false, 1, tile});
    int failures = 0;
    for (const PackedCase& c : cases) {
        Spec spec;
        // The odd width makes packed rows end inside a byte: 45 pixels of two 3-bit samples take
        // 270 bits, or 33.75 bytes. The next row must start on a new byte, which a reader that
        // runs on through the bits would miss.
        spec.width = 45;
        spec.height = 19;
        spec.bits = std::uint16_t(c.bits);
        spec.samples = std::uint16_t(c.samples);
        spec.photometric = c.photometric;
        spec.planar = c.planar;
        spec.rowsPerStrip = 4;
        spec.tileWidth = spec.tileLength = c.tile;
        if (c.alpha)
            spec.extras = {EXTRASAMPLE_UNASSALPHA};
        const QString path = file("packed.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        const Loaded r = load(path, true);
        ASSERT_TRUE(r.ok) << c.bits << " bits: " << r.error.toStdString();
        // With MINISWHITE the inversion is expected of every sample, the alpha included, as the
        // loop below applies it to both channels.
        const bool inverted = c.photometric == PHOTOMETRIC_MINISWHITE;
        const std::vector<int> channels = c.samples == 3 ? std::vector<int>{DS::Red, DS::Green, DS::Blue}
                                                         : std::vector<int>{DS::Gray, DS::Alpha};
        for (std::uint32_t y = 0; y < spec.height; ++y)
            for (std::uint32_t x = 0; x < spec.width; ++x)
                for (unsigned s = 0; s < c.samples; ++s) {
                    const double want = element(patternValue(x, y, s, c.bits), c.bits, inverted);
                    const double got = planeValue(r.plane, int(x), int(y), channels[s]);
                    // At most nine differences are printed, since one wrong rule could otherwise
                    // report every pixel of a case; the count after the loops decides.
                    if (got != want && ++failures < 10)
                        ADD_FAILURE() << c.bits << " bits, photometric " << c.photometric << ", planar " << c.planar
                                      << ", tile " << c.tile << " at " << x << "," << y << "," << s << ": " << got
                                      << " != " << want;
                }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(TiffReader, packed_palette_indices_take_the_high_byte_of_the_colour_map)
{
    for (unsigned bits : {1u, 2u, 4u}) {
        Spec spec;
        spec.width = 33;
        spec.height = 7;
        spec.bits = std::uint16_t(bits);
        spec.photometric = PHOTOMETRIC_PALETTE;
        const unsigned entries = 1u << bits;
        // The map holds all reds, then all greens, then all blues. Entry 0 is 0x00FF, whose high
        // byte is 0 while rounding to the nearest 8-bit value would give 1, so the test tells the
        // two apart.
        for (unsigned i = 0; i < 3 * entries; ++i)
            spec.colormap.push_back(std::uint16_t(i * 40503u + 0x00FF));
        const QString path = file("palette.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        const Loaded r = load(path, false);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        for (std::uint32_t y = 0; y < spec.height; ++y)
            for (std::uint32_t x = 0; x < spec.width; ++x) {
                const std::uint64_t index = patternValue(x, y, 0, bits);
                // DS::Red + c relies on red, green and blue having consecutive channel numbers.
                // With 4 bits, the green of index 5 is entry 16 + 5 = 21.
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(planeValue(r.plane, int(x), int(y), DS::Red + c), spec.colormap[c * entries + index] >> 8)
                        << bits << " bits at " << x << "," << y;
                ASSERT_EQ(planeValue(r.plane, int(x), int(y), DS::Alpha), 255);
            }
    }
}

TEST_F(TiffReader, a_palette_sample_with_an_alpha_sample_gives_colour_from_the_map_and_alpha_as_stored)
{
    struct Case {
        std::uint16_t bits, planar;
        std::uint32_t tile;
    };
    // The 16-bit case needs a map of 65536 entries per colour and keeps 16-bit elements; the 8-bit
    // and 2-bit cases give 8-bit ones.
    for (const Case& c : {Case{8, 1, 0}, Case{8, 2, 0}, Case{8, 1, 16}, Case{8, 2, 16}, Case{16, 2, 0}, Case{2, 1, 16}}) {
        Spec spec;
        spec.width = 37;
        spec.height = 21;
        spec.bits = c.bits;
        spec.samples = 2;
        spec.extras = {EXTRASAMPLE_UNASSALPHA};
        spec.photometric = PHOTOMETRIC_PALETTE;
        spec.planar = c.planar;
        spec.rowsPerStrip = 6;
        spec.tileWidth = spec.tileLength = c.tile;
        const std::size_t entries = std::size_t(1) << c.bits;
        // The product is formed before the shift, and the cast keeps its low 16 bits, which
        // spreads neighbouring entries far apart. Entry 1 becomes 28403, seen as 110 in an 8-bit
        // plane.
        for (std::size_t i = 0; i < 3 * entries; ++i)
            spec.colormap.push_back(std::uint16_t(i * 2654435761u >> 7));
        const QString path = file("palette_alpha.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        for (bool preview : {false, true}) {
            CountingProgress progress;
            const Loaded r = load(path, preview, &progress);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            // Separate strip planes: one pass over the indices, one over the alpha samples.
            if (!c.tile && c.planar == 2)
                EXPECT_EQ(progress.steps, 2 * 21);
            // For 8-bit planes the floor of the value over 256 is its high byte; a power of two
            // keeps the product exact.
            const double scale = c.bits == 16 ? 1.0 : 1.0 / 256.0;
            for (std::uint32_t y = 0; y < spec.height; ++y)
                for (std::uint32_t x = 0; x < spec.width; ++x) {
                    const std::uint64_t index = patternValue(x, y, 0, c.bits);
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(planeValue(r.plane, int(x), int(y), DS::Red + k),
                                  std::floor(spec.colormap[k * entries + index] * scale))
                            << c.bits << " bits, planar " << c.planar << ", tile " << c.tile;
                    // The alpha sample does not go through the map but is scaled by its own width:
                    // 2 of 2 bits becomes 2 * 255 / 3 = 170.
                    ASSERT_EQ(planeValue(r.plane, int(x), int(y), DS::Alpha),
                              element(patternValue(x, y, 1, c.bits), c.bits, false))
                        << c.bits << " bits, planar " << c.planar << ", tile " << c.tile;
                }
        }
    }
}

// Spec.extras stays empty, so nothing declares what the fourth sample is. Its stored values vary,
// and alpha reading 255 everywhere shows that they were not used.
TEST_F(TiffReader, four_rgb_samples_without_extra_samples_leave_the_fourth_unread_and_alpha_opaque)
{
    Spec spec;
    spec.width = 20;
    spec.height = 9;
    spec.samples = 4;
    spec.photometric = PHOTOMETRIC_RGB;
    const QString path = file("rgbx.tif");
    ASSERT_TRUE(writeTiff(path, spec));
    const Loaded r = load(path, false);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(planeValue(r.plane, x, y, DS::Blue), double(patternValue(x, y, 2, 8)));
            EXPECT_EQ(planeValue(r.plane, x, y, DS::Alpha), 255);
        }
}

// ---- the frame -------------------------------------------------------------------------------

struct Planes {
    DS::PixelPlane image, thumbnail;
};

// Calls the reader directly, without load(), so an exception from the reader reaches the test. The
// file is declared before the reader that holds a pointer to it and so outlives it.
Planes readTwoPlanes(const QString& path, unsigned size = FF::TwoMaxThumbnailSize)
{
    Planes p;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    FF::TiffFileStruct reader(&f);
    reader.ReadImage(p.image, p.thumbnail, size, nullptr);
    return p;
}

TEST_F(TiffReader, the_preview_plane_is_reduced_by_the_largest_step_that_keeps_a_side_at_the_size)
{
    struct Case {
        std::uint32_t w, h;
        int tw, th, step;
    };
    // The chosen step divides without rounding up: 4095 / 8 is 511.875, below 512, so the step
    // stays at 4. The resulting sides are rounded up: 100 / 8 gives 13 rows and 10 / 4 gives 3.
    for (const Case& c : {Case{4096, 100, 512, 13, 8}, Case{4095, 10, 1024, 3, 4}, Case{1024, 768, 512, 384, 2},
                          Case{1023, 1023, 1023, 1023, 1}}) {
        Spec spec;
        spec.width = c.w;
        spec.height = c.h;
        spec.rowsPerStrip = 16;
        const QString path = file("wide.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        const Planes p = readTwoPlanes(path);
        ASSERT_EQ(p.image.width(), int(c.w));
        ASSERT_EQ(p.thumbnail.width(), c.tw) << c.w << "x" << c.h;
        ASSERT_EQ(p.thumbnail.height(), c.th) << c.w << "x" << c.h;
        // Pixels are picked and not averaged: preview pixel (x, y) is image pixel (x * step, y *
        // step). With step 8 the last column 511 comes from column 4088. Looking at some of the
        // rows and columns keeps the one-pixel reads few.
        for (int y = 0; y < c.th; y += 3)
            for (int x = 0; x < c.tw; x += 7)
                ASSERT_EQ(planeValue(p.thumbnail, x, y, DS::Gray), double(patternValue(x * c.step, y * c.step, 0, 8)));
    }
}

// A 10 x 11 grey image in strips of one row, the strip of row 10 damaged.
QString imageWithDamagedLastRow(const QString& path)
{
    Spec spec;
    spec.width = 10;
    spec.height = 11;
    spec.rowsPerStrip = 1;
    // Compression is what makes the damage visible: the decoder rejects the broken stream, while
    // uncompressed bytes would simply be read as other grey values.
    spec.compression = COMPRESSION_ADOBE_DEFLATE;
    EXPECT_TRUE(writeTiff(path, spec));
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    // libtiff counts strips from 0, so index 10 is the strip of row 10, which the reader's message
    // calls strip 11.
    const std::uint64_t offset = TIFFGetStrileOffset(tif, 10);
    const std::uint64_t bytes = TIFFGetStrileByteCount(tif, 10);
    TIFFClose(tif);
    QByteArray data = readFile(path);
    // The strip is overwritten in place, so the file keeps its length and its directory stays
    // valid. The first byte becomes 0xA5, whose low four bits do not name the Deflate method, so
    // the zlib header is already refused.
    for (std::uint64_t i = 0; i < bytes; ++i)
        data[int(offset + i)] = char(0xA5 ^ i);
    writeFile(path, data);
    return path;
}

TEST_F(TiffReader, a_reduced_read_never_reads_rows_after_the_last_it_takes)
{
    const QString path = imageWithDamagedLastRow(file("damaged_last_row.tif"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    FF::TiffFileStruct reader(&f);
    DS::PixelPlane plane;
    // Step 3 takes rows 0, 3, 6 and 9 of 11, and columns 0, 3, 6 and 9 of 10, hence the 4 x 4
    // plane. Row 10 lies after the last row taken, so its damage must go unnoticed.
    reader.ReadScaledImage(plane, 3, 1, nullptr);
    ASSERT_EQ(plane.width(), 4);
    ASSERT_EQ(plane.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(planeValue(plane, x, y, DS::Gray), double(patternValue(3 * x, 3 * y, 0, 8)));
    // At full size the damaged row is read and the load fails, naming its strip.
    const Loaded r = load(path, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.toStdString(), "Can not read strip 11 of the image.");
}

TEST_F(TiffReader, progress_takes_one_step_per_tile_and_per_row_of_every_plane)
{
    struct Case {
        std::uint32_t tile;
        std::uint16_t planar, samples;
        int steps;
    };
    // A side of 100 takes 2 x 2 tiles of 64. Separate planes do not multiply the tile steps, which
    // stay at 4, but they do multiply the row steps: 4 planes of 100 rows give 400.
    for (const Case& c : {Case{64, 1, 3, 4}, Case{64, 2, 4, 4}, Case{0, 1, 3, 100}, Case{0, 2, 4, 400}}) {
        Spec spec;
        spec.width = spec.height = 100;
        spec.samples = c.samples;
        spec.photometric = PHOTOMETRIC_RGB;
        spec.planar = c.planar;
        spec.rowsPerStrip = 10;
        spec.tileWidth = spec.tileLength = c.tile;
        if (c.samples == 4)
            spec.extras = {EXTRASAMPLE_ASSOCALPHA};
        const QString path = file("steps.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        CountingProgress progress;
        const Loaded r = load(path, true, &progress);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(progress.steps, c.steps) << "tile " << c.tile << ", planar " << c.planar;
        // The depth must be back at 0 after the load, so each isolation the reader entered on the
        // caller's progress was also left.
        EXPECT_EQ(progress.isolationDepth(), 0);
    }
}

TEST_F(TiffReader, the_same_bytes_come_from_one_thread_and_from_many)
{
    struct Case {
        std::uint16_t bits, planar;
        std::uint32_t tile;
    };
    // The four cases mix widths, planar layouts, strips and tiles. Neither 37 rows nor tiles of 48
    // x 32 or 32 x 32 divide the picture evenly, so partial pieces are decoded among the full
    // ones.
    for (const Case& c : {Case{16, 2, 48}, Case{8, 1, 0}, Case{4, 2, 0}, Case{32, 1, 32}}) {
        Spec spec;
        spec.width = 1500;
        spec.height = 301;
        spec.bits = c.bits;
        spec.samples = 4;
        spec.extras = {EXTRASAMPLE_UNASSALPHA};
        spec.photometric = PHOTOMETRIC_RGB;
        spec.planar = c.planar;
        spec.rowsPerStrip = 37;
        spec.tileWidth = c.tile;
        spec.tileLength = c.tile ? 32 : 0;
        spec.compression = COMPRESSION_ADOBE_DEFLATE;
        const QString path = file("threads.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        QByteArray one, many, oneThumb, manyThumb;
        {
            // The thread count is tied to the scope, so the braces end this setting before the one
            // with 16 threads starts.
            Tavno::Tasks::ScopedThreadCount threads(1);
            const Planes p = readTwoPlanes(path, 100);
            one = planeBytes(p.image);
            oneThumb = planeBytes(p.thumbnail);
        }
        {
            Tavno::Tasks::ScopedThreadCount threads(16);
            const Planes p = readTwoPlanes(path, 100);
            many = planeBytes(p.image);
            manyThumb = planeBytes(p.thumbnail);
        }
        // Planes are compared as whole byte arrays: pieces finished in another order must still
        // land in the same places, in the image as well as in the preview.
        EXPECT_TRUE(one == many) << c.bits << " bits";
        EXPECT_TRUE(oneThumb == manyThumb) << c.bits << " bits";
    }
}

// ---- refusals --------------------------------------------------------------------------------

// Sets the value (or, with id, the tag number) of a SHORT entry of the first directory in place.
void patchShortTag(QByteArray& data, std::uint16_t tag, std::uint16_t value, bool id = false)
{
    // Reads little-endian, so the file must be a classic TIFF of that byte order; this is not
    // checked. The casts keep bytes above 127 from being sign-extended.
    auto u16 = [&](int at) { return std::uint16_t(std::uint8_t(data[at]) | (std::uint8_t(data[at + 1]) << 8)); };
    // Bytes 4 to 7 of the header hold the offset of the first directory.
    const int ifd = int(std::uint8_t(data[4]) | (std::uint8_t(data[5]) << 8) | (std::uint8_t(data[6]) << 16) |
                        (std::uint8_t(data[7]) << 24));
    const int count = u16(ifd);
    for (int e = 0; e < count; ++e) {
        // The directory starts with a count of two bytes, followed by entries of 12 bytes. Within
        // an entry the tag number is at byte 0 and the value at byte 8.
        const int at = ifd + 2 + 12 * e;
        if (u16(at) == tag) {
            // The two bytes written are the whole value only for a single SHORT; a longer value
            // would be an offset or be changed in part. A tag that is not in the directory leaves
            // the data as it was.
            data[at + (id ? 0 : 8)] = char(value & 0xFF);
            data[at + (id ? 1 : 9)] = char(value >> 8);
        }
    }
}

TEST_F(TiffReader, unsupported_and_damaged_files_are_refused_with_the_formats_messages)
{
    struct Case {
        const char* name;
        QString message;
    };
    std::vector<std::pair<Case, QString>> cases;
    // Files are loaded only after all of them are made, so each case needs a name of its own; a
    // repeated name would overwrite an earlier case.
    auto made = [&](const char* name, const Spec& spec) {
        const QString path = file(name);
        EXPECT_TRUE(writeTiff(path, spec));
        return path;
    };
    // The readable base file. Each case below changes a copy of it or damages the written bytes,
    // so the refusal can be traced to that one change.
    Spec plain;
    plain.width = 40;
    plain.height = 30;
    plain.rowsPerStrip = 8;

    {
        const QString path = made("ojpeg.tif", plain);
        QByteArray data = readFile(path);
        // Only the compression tag is changed and the strip data stay as written, so the refusal
        // has to come from the tag.
        patchShortTag(data, 259, 6);
        writeFile(path, data);
        cases.push_back({{"old-style JPEG", QStringLiteral("Unsupported compression: COMPRESSION_OJPEG")}, path});
    }
    {
        Spec s = plain;
        s.bits = 7;
        cases.push_back({{"7 bits", QStringLiteral("Unsupported color space!")}, made("seven.tif", s)});
    }
    {
        Spec s = plain;
        s.bits = 16;
        s.samples = 3;
        s.sampleFormat = SAMPLEFORMAT_IEEEFP;
        s.photometric = PHOTOMETRIC_CIELAB;
        cases.push_back({{"16-bit float Lab", QStringLiteral("Unsupported color space!")}, made("lab16f.tif", s)});
    }
    {
        Spec s = plain;
        s.photometric = PHOTOMETRIC_RGB;
        cases.push_back({{"RGB of one sample", QStringLiteral("Unsupported color space!")}, made("rgb1.tif", s)});
    }
    {
        Spec s = plain;
        s.samples = 3;
        s.photometric = PHOTOMETRIC_YCBCR;
        s.compression = COMPRESSION_ADOBE_DEFLATE;
        cases.push_back({{"Deflate YCbCr", QStringLiteral("Unsupported color space!")}, made("ycbcr.tif", s)});
    }
    {
        const QString path = made("source.tif", plain);
        const QString big = file("big.tif");
        // The switch -8 makes tiffcp write a BigTIFF, which differs from the source in its header
        // and offsets but holds the same picture.
        EXPECT_EQ(run(QStringLiteral("tiffcp"), {"-8", path, big}).code, 0);
        cases.push_back({{"BigTIFF", QStringLiteral("Bad File Format")}, big});
        // This copy has the same bytes as source.tif, so only its name can be the reason for the
        // refusal.
        const QString bak = file("copy.tif.bak");
        QFile::copy(path, bak);
        cases.push_back({{".tif.bak", QStringLiteral("Bad File Format")}, bak});
    }
    {
        // Cut before its first directory, in it, and right after the header: libtiff cannot
        // read the directory.
        const QByteArray whole = readFile(made("whole.tif", plain));
        const int ifd = int(std::uint8_t(whole[4]) | (std::uint8_t(whole[5]) << 8) | (std::uint8_t(whole[6]) << 16) |
                            (std::uint8_t(whole[7]) << 24));
        // The directory must lie after the pixel data. Were it right behind the 8-byte header, the
        // first and the last cut would be the same file.
        ASSERT_GT(ifd, 8);
        // The cuts end where the directory should begin, after its count and the first four bytes
        // of its first entry, and right behind the header. In each of them the header still points
        // to ifd.
        for (const int keep : {ifd, ifd + 6, 8}) {
            const QString path = file(qPrintable(QStringLiteral("cut%1.tif").arg(keep)));
            writeFile(path, whole.left(keep));
            cases.push_back({{"cut before its first directory", QStringLiteral("Can not read the image directory of the file.")},
                             path});
        }
    }
    cases.push_back({{"damaged strip", QStringLiteral("Can not read strip 11 of the image.")},
                     imageWithDamagedLastRow(file("damaged_strip.tif"))});
    {
        Spec s = plain;
        s.tileWidth = s.tileLength = 16;
        s.compression = COMPRESSION_ADOBE_DEFLATE;
        const QString path = made("damaged_tile.tif", s);
        TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
        // Tiles of 16 on 40 x 30 give three across and two down. Index 3 is the first tile of the
        // second row, and the message counts from 1, hence tile 4.
        const std::uint64_t offset = TIFFGetStrileOffset(tif, 3);
        const std::uint64_t bytes = TIFFGetStrileByteCount(tif, 3);
        TIFFClose(tif);
        QByteArray data = readFile(path);
        // As with the damaged strip, the first byte, 0x3C, cannot begin a zlib stream, so decoding
        // fails at once. The steps of 7 wrap around in the cast to char.
        for (std::uint64_t i = 0; i < bytes; ++i)
            data[int(offset + i)] = char(0x3C + 7 * i);
        writeFile(path, data);
        cases.push_back({{"damaged tile", QStringLiteral("Can not read tile 4 of the image.")}, path});
    }
    for (const auto& [c, path] : cases) {
        // Reading with a preview must fail with the same text as reading without one.
        for (bool thumbnail : {false, true}) {
            const Loaded r = load(path, thumbnail);
            EXPECT_FALSE(r.ok) << c.name;
            EXPECT_EQ(r.error.toStdString(), c.message.toStdString()) << c.name;
        }
    }
}

TEST_F(TiffReader, a_cancelled_read_fails_as_cancelled_by_the_user)
{
    Spec spec;
    spec.width = 300;
    spec.height = 200;
    spec.rowsPerStrip = 16;
    const QString path = file("cancel.tif");
    ASSERT_TRUE(writeTiff(path, spec));
    DS::ProgressData progress;
    // The cancel is set before the load starts, so the result does not depend on timing.
    progress.cancel();
    const Loaded r = load(path, true, &progress);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Canceled by user"));
    // The failing path must leave the progress isolation as well; a depth above 0 would stay with
    // the caller's object.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST_F(TiffReader, a_directory_libtiff_refuses_still_gives_its_metadata_and_its_pixels_are_refused)
{
    Spec spec;
    spec.width = 12;
    spec.height = 9;
    const QString path = file("refused.tif");
    ASSERT_TRUE(writeTiff(path, spec));
    QByteArray data = readFile(path);
    // Without ImageLength libtiff refuses the directory.
    patchShortTag(data, 257, 50000, true);
    // The entry was renumbered and not removed, so the count, the other entries and all offsets in
    // the file still hold.
    writeFile(path, data);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    FF::TiffFileStruct reader(&f);
    FF::PContainerNode root;
    // Metadata must be readable without libtiff's consent: the same reader gives ImageWidth here
    // and throws below when asked for the picture's width.
    ASSERT_TRUE(reader.ReadMetaData(root));
    EXPECT_EQ(root.FindContainer("/TMP/IFD0").GetDataNode(QByteArrayLiteral("ImageWidth")).GetUIntValue(0), 12u);
    EXPECT_THROW(reader.Width(), FF::FileFormatError);
    const Loaded r = load(path, false);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // The refusal has to carry a message of its own and not the catch-all text.
    EXPECT_NE(r.error, QStringLiteral("Unknown exception"));
}

TEST_F(TiffReader, displayed_size_exchanges_width_and_height_for_turned_orientations)
{
    for (std::uint16_t orientation = 1; orientation <= 8; ++orientation) {
        Spec spec;
        spec.width = 30;
        spec.height = 20;
        spec.orientation = orientation;
        const QString path = file("turned.tif");
        ASSERT_TRUE(writeTiff(path, spec));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        FF::TiffFileStruct reader(&f);
        // Orientations 5 to 8 swap rows and columns, so the stored 30 x 20 is shown as 20 x 30; 1
        // to 4 only mirror or turn by 180 degrees and keep the size.
        EXPECT_EQ(reader.Width(), orientation >= 5 ? 20u : 30u);
        EXPECT_EQ(reader.Height(), orientation >= 5 ? 30u : 20u);
        const Loaded r = load(path, true);
        ASSERT_TRUE(r.ok);
        // The loaded plane must have the displayed width too, so for orientations 5 to 8 load()
        // has to give a plane already turned, 20 pixels wide.
        EXPECT_EQ(r.plane.width(), int(reader.Width()));
    }
}

} // namespace
