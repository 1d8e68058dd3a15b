// The PNG reader against libpng's expanded output and against the cases the format's rules
// state, over real files in a temporary folder.
#include "PngTestSupport.h"

#include "formats/png/PngFileStruct.h"

#include "TimeZone.h"

#include <QDateTime>

#include <sys/resource.h>

#include <random>

using namespace PngTest;

namespace {

// Tests write their PNG bytes through files and read them back by name; googletest builds a new
// fixture object for each test, so this member is not shared between them.
class PngReader : public FormatsTestBase {
protected:
    Files files;
};

// Packs samples of the given depth into PNG rows (16-bit big-endian).
std::vector<std::uint8_t> packRow(const std::vector<int>& samples, int depth)
{
    std::vector<std::uint8_t> row;
    // The high byte goes first and the cast drops what lies above it: 0x1234 is stored as 12, then
    // 34.
    if (depth == 16) {
        for (int s : samples) {
            row.push_back(std::uint8_t(s >> 8));
            row.push_back(std::uint8_t(s));
        }
        return row;
    }
    if (depth == 8) {
        for (int s : samples)
            row.push_back(std::uint8_t(s));
        return row;
    }
    // The bit count is rounded up to whole bytes, so five 2-bit samples take (10 + 7) / 8 = 2
    // bytes. The zero fill matters because the samples are or-ed in below, and it also leaves the
    // unused bits at the row's end zero.
    row.assign((samples.size() * std::size_t(depth) + 7) / 8, 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t bit = i * std::size_t(depth);
        // The leftmost sample takes the highest bits. At depth 2 the second sample has bit 2 and
        // is shifted by 8 - 2 - 2 = 4, so samples 0, 1, 2, 3 pack to 0x1B. Depths 1, 2 and 4
        // divide 8, so a sample does not straddle two bytes.
        row[bit / 8] |= std::uint8_t(samples[i] << (8 - depth - int(bit % 8)));
    }
    return row;
}

// One combination of the PNG header fields and optional chunks, from which makeImage builds a
// picture. The colour types are PNG's own codes: 0 gray, 2 RGB, 3 palette, 4 gray with alpha, 6
// RGB with alpha.
struct Fixture {
    int colorType, depth, interlace;
    bool key;        // tRNS (a colour key, or palette alpha)
    bool background; // bKGD of the image's kind
};

// Fills an image with random samples that are legal for the fixture. The generator is the caller's
// and moves on with each draw, so adding or reordering fixtures, or draws in here, changes the
// pictures that follow.
LibpngImage makeImage(const Fixture& fx, int w, int h, std::mt19937& rng)
{
    LibpngImage img;
    img.width = w;
    img.height = h;
    img.depth = fx.depth;
    img.colorType = fx.colorType;
    img.interlace = fx.interlace;
    // Samples per pixel as stored in the file: a palette image has one, its index, whatever the
    // palette holds.
    const int channels = fx.colorType == 0 || fx.colorType == 3 ? 1 : fx.colorType == 4 ? 2 : fx.colorType == 2 ? 3 : 4;
    const int maxValue = (1 << fx.depth) - 1;
    if (fx.colorType == 3) {
        // Depths 1, 2 and 4 get full palettes of 2, 4 and 16 entries, while depth 8 stops at 200
        // of the 256 an index could name. The limit used for the samples below keeps the indices
        // inside the palette.
        const int entries = std::min(1 << fx.depth, 200);
        for (int i = 0; i < entries; ++i)
            img.palette.push_back(png_color{png_byte(rng() % 256), png_byte(rng() % 256), png_byte(rng() % 256)});
        // Only the first half of the entries gets an alpha (100 of 200 at depth 8, 1 of 2 at depth
        // 1), so images also cover entries past the end of tRNS, which PNG defines as opaque.
        if (fx.key)
            for (int i = 0; i < std::max(1, entries / 2); ++i)
                img.paletteAlpha.push_back(png_byte(rng() % 256));
    }
    const int keyGray = maxValue / 3;
    // The three parts differ, 127, 51 and 255 at depth 8, so a reader that compares the key with
    // channels in the wrong order does not find it.
    const int keyRgb[3] = {maxValue / 2, maxValue / 5, maxValue};
    // A palette image with the key flag keeps hasKey false, since its tRNS is the alpha list made
    // above. The sample loop and expectedPixels both rely on that to tell the two kinds apart.
    if (fx.key && (fx.colorType == 0 || fx.colorType == 2)) {
        img.hasKey = true;
        img.key.gray = png_uint_16(keyGray);
        img.key.red = png_uint_16(keyRgb[0]);
        img.key.green = png_uint_16(keyRgb[1]);
        img.key.blue = png_uint_16(keyRgb[2]);
    }
    // Values are at the file's own depth, and integer division takes small depths to zero: gray is
    // 36 at depth 8, 2 at depth 4 and 0 at depth 1. At depth 1 the gray key is 0 as well, so a
    // keyed pixel there differs only in its alpha.
    if (fx.background) {
        img.hasBackground = true;
        img.background.gray = png_uint_16(maxValue / 7);
        img.background.red = png_uint_16(maxValue / 9);
        img.background.green = png_uint_16(maxValue / 4);
        img.background.blue = png_uint_16(maxValue / 6);
    }
    // The largest value a sample may take: the last palette index for palette images, otherwise
    // the depth's maximum.
    const int limit = fx.colorType == 3 ? int(img.palette.size()) - 1 : maxValue;
    for (int y = 0; y < h; ++y) {
        std::vector<int> samples;
        for (int x = 0; x < w; ++x) {
            // Every fourth pixel takes the key, so keyed pixels occur in every pass.
            const bool keyed = img.hasKey && rng() % 4 == 0;
            // A key exists only for colour types 0 and 2, so c stays below 3 when keyRgb is
            // indexed. A random pixel can also equal the key by chance; that does no harm, as the
            // expected result is taken from the reference's alpha and not from this flag.
            for (int c = 0; c < channels; ++c)
                samples.push_back(keyed ? (channels == 1 ? keyGray : keyRgb[c]) : int(rng() % unsigned(limit + 1)));
        }
        img.rows.push_back(packRow(samples, fx.depth));
    }
    return img;
}

// What the reader must give for the reference pixels: colour channels (Gray plane for gray
// images), Alpha from the reference or opaque; a key pixel with a background of the image's
// kind takes the background, scaled, and stays opaque.
std::vector<int> expectedPixels(const Reference& ref, const LibpngImage& img)
{
    // Output has 16 bits a sample only for 16-bit files; the lower depths are all expected on the
    // 0 to 255 scale.
    const int maxOut = img.depth == 16 ? 65535 : 255;
    // Factor from the file's depth to 8 bits: 255 at depth 1, 85 at depth 2, 17 at depth 4. It is
    // needed for the background alone, because that comes from the file's description while the
    // reference samples are already expanded.
    const int scale = img.depth >= 8 ? 1 : 255 / ((1 << img.depth) - 1);
    const bool keyed = img.hasKey;
    const int colours = ref.channels >= 3 ? 3 : 1;
    std::vector<int> out;
    for (int p = 0; p < ref.width * ref.height; ++p) {
        const int* s = &ref.samples[std::size_t(p) * ref.channels];
        const bool hasAlpha = ref.channels == 2 || ref.channels == 4;
        // For a reference without alpha the pixel counts as opaque, so the result has an alpha for
        // each pixel whichever kind the file was.
        int alpha = hasAlpha ? s[ref.channels - 1] : maxOut;
        int colour[3] = {s[0], colours == 3 ? s[1] : 0, colours == 3 ? s[2] : 0};
        // Alpha 0 marks a key pixel only where the image has a colour key. In types 4 and 6, or
        // with palette alpha, a zero alpha is ordinary transparency and has to stay as it is.
        if (keyed && alpha == 0 && img.hasBackground) {
            if (colours == 1)
                colour[0] = img.background.gray * scale;
            else {
                // The background is stored at the file's depth, so it is scaled like the pixels;
                // the gray branch turns 2 at depth 4 into 2 * 17 = 34.
                colour[0] = img.background.red * scale;
                colour[1] = img.background.green * scale;
                colour[2] = img.background.blue * scale;
            }
            alpha = maxOut;
        }
        // Gives two values a pixel for gray and four for colour, the same layout pixelsOf is
        // compared with; subSample needs that count as nc.
        for (int c = 0; c < colours; ++c)
            out.push_back(colour[c]);
        out.push_back(alpha);
    }
    return out;
}

// Keeps the top left pixel of each f by f block and averages nothing. Partial blocks at the right
// and bottom count too: width 37 at factor 8 keeps columns 0, 8, 16, 24 and 32, which is (37 + 7)
// / 8 = 5.
std::vector<int> subSample(const std::vector<int>& pixels, int w, int h, int nc, int f)
{
    std::vector<int> out;
    for (int y = 0; y < h; y += f)
        for (int x = 0; x < w; x += f)
            for (int c = 0; c < nc; ++c)
                out.push_back(pixels[(std::size_t(y) * w + x) * nc + c]);
    return out;
}

// Lists the combinations PNG allows, 66 in all: 30 gray, 12 RGB, 16 palette, and 4 for each of the
// two types with alpha.
std::vector<Fixture> allFixtures()
{
    std::vector<Fixture> list;
    // Each colour type is paired with the bit depths the PNG standard permits for it.
    const std::pair<int, std::vector<int>> kinds[] = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& kind : kinds)
        for (int depth : kind.second)
            for (int interlace = 0; interlace < 2; ++interlace) {
                list.push_back({kind.first, depth, interlace, false, false});
                // Types 4 and 6 are left out because they carry an alpha channel, and PNG does not
                // allow tRNS beside one.
                if (kind.first == 0 || kind.first == 2 || kind.first == 3)
                    list.push_back({kind.first, depth, interlace, true, false});
                // A background is combined only with a key, since in expectedPixels it changes
                // nothing but keyed pixels. Palette images are left out, as a palette's bKGD is an
                // index and makeImage does not fill one in.
                if (kind.first == 0 || kind.first == 2)
                    list.push_back({kind.first, depth, interlace, true, true});
            }
    return list;
}

} // namespace

// Each fixture is written by libpng, read back by libpng as the reference, and then read by the
// reader in three ways: a full load, a reduced read and a combined read of both planes. All three
// are checked against the one expected vector, so a mistake in expectedPixels shows up everywhere.
TEST_F(PngReader, every_colour_type_depth_and_interlace_equals_libpngs_expanded_output_at_full_and_reduced_size)
{
    // The fixed seed makes a failing fixture come out the same on each run.
    std::mt19937 rng(1234);
    for (const Fixture& fx : allFixtures()) {
        SCOPED_TRACE(testing::Message() << "type " << fx.colorType << " depth " << fx.depth << " interlace "
                                        << fx.interlace << " key " << fx.key << " bKGD " << fx.background);
        // Neither side is a multiple of 2, 4 or 8, so each reduction ends in a partial block, and
        // rows of depth 1 and 2 end inside a byte.
        const int w = 37, h = 23;
        const LibpngImage img = makeImage(fx, w, h, rng);
        const QString name = files.path(QStringLiteral("fixture.png"));
        ASSERT_TRUE(libpngWrite(name, img));
        const Reference ref = libpngRead(name);
        ASSERT_TRUE(ref.ok);
        const std::vector<int> expected = expectedPixels(ref, img);
        // Has to agree with what expectedPixels pushed per pixel; a wrong count would make
        // subSample mix up channels.
        const int nc = ref.channels >= 3 ? 4 : 2;

        Loaded full = load(name);
        ASSERT_TRUE(full.ok) << full.error.toStdString();
        EXPECT_EQ(full.plane.width(), w);
        EXPECT_EQ(full.plane.height(), h);
        // Depths 1, 2 and 4 are widened to 8 bits, so a plane has only two possible sample types
        // here.
        EXPECT_EQ(full.plane.colorChannelType(), fx.depth == 16 ? DS::CT_UInt16 : DS::CT_UInt8);
        EXPECT_EQ(pixelsOf(full.plane), expected);

        for (unsigned f : {2u, 4u, 8u}) {
            QFile file(name);
            file.open(QIODevice::ReadOnly);
            FF::PngFileStruct png(&file);
            // The header is read before any image call; the tests that use PngFileStruct directly
            // keep this order.
            png.ReadHeader();
            DS::PixelPlane reduced;
            png.ReadScaledImage(reduced, f, nullptr);
            // Sizes round up: at factor 8 the width is (37 + 7) / 8 = 5.
            EXPECT_EQ(reduced.width(), int((w + f - 1) / f));
            EXPECT_EQ(pixelsOf(reduced), subSample(expected, w, h, nc, int(f))) << "factor " << f;
            // Both planes from the same rows: size 5 picks factor 4 here (37 / 4 >= 5).
            DS::PixelPlane whole, preview;
            png.ReadImage(whole, preview, f + 1, nullptr);
            // The factor is asked of the reader itself, so this checks that the preview agrees
            // with ReductionFactor. Which factors are right for which sizes is pinned separately
            // by the test of two-plane reads.
            const unsigned pf = FF::PngFileStruct::ReductionFactor(w, h, f + 1);
            // The full plane is compared again because making the preview from the same rows must
            // not disturb it.
            EXPECT_EQ(pixelsOf(whole), expected);
            EXPECT_EQ(pixelsOf(preview), subSample(expected, w, h, nc, int(pf))) << "preview factor " << pf;
        }
    }
}

namespace {

// A gray image of 2-bit samples 0..3 in a row, with optional tRNS and bKGD.
QByteArray twoBitGray(const QByteArray& extra)
{
    QByteArray row;
    row.append(char(0x1B)); // samples 0, 1, 2, 3
    // The 1 is the distance in bytes that PNG filters look back. It is at least one byte, also for
    // pixels smaller than that.
    return pngFile(ihdr(4, 1, 2, 0), extra, imageData({row}, 1));
}

// Payload of a gray tRNS or bKGD chunk. Both hold a two-byte value at any bit depth, so key 3 of a
// 2-bit image is still two bytes long.
QByteArray gray16(std::uint16_t v)
{
    QByteArray d;
    put16(d, v);
    return d;
}

} // namespace

// These files are put together by hand and their pixels written out, so the result does not lean
// on libpng. That matters where the reader has choices of its own, such as turning a gray palette
// into a gray plane.
TEST_F(PngReader, colour_keys_palettes_and_gray_ramps_follow_the_stated_cases)
{
    struct Case {
        const char* name;
        QByteArray file;
        std::vector<int> pixels; // gray, alpha or red, green, blue, alpha
    };
    // Entries (10, 20, 30) to (13, 23, 33): no two channels are alike, so the palette cannot pass
    // for gray and swapped channels would show.
    QByteArray palette4;
    for (int i = 0; i < 4; ++i)
        palette4.append(char(10 + i)).append(char(20 + i)).append(char(30 + i));
    QByteArray indices;
    indices.append(char(0x1B)); // 2-bit indices 0, 1, 2, 3
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first one.
    const QByteArray bw("\x00\x00\x00\xff\xff\xff", 6);
    QByteArray ramp;
    // Grays 0, 85, 170 and 255, exactly what 2-bit gray samples 0 to 3 expand to. That equality is
    // what lets the palette be read as a gray plane.
    for (int i = 0; i < 4; ++i)
        ramp.append(QByteArray(3, char(i * 85)));
    // The expected values follow from the sample and its scale. With key 3 and background 1, the
    // samples 0, 1, 2, 3 give 0, 85, 170 and 255; the last one matches the key, so it becomes 1 *
    // 85 = 85 and stays opaque.
    const Case cases[] = {
        {"2-bit gray, key 3 transparent", twoBitGray(chunk("tRNS", gray16(3))), {0, 255, 85, 255, 170, 255, 255, 0}},
        {"2-bit gray, key 3 with 2-byte background 1",
         twoBitGray(chunk("tRNS", gray16(3)) + chunk("bKGD", gray16(1))),
         {0, 255, 85, 255, 170, 255, 85, 255}},
        {"2-bit gray, key 3 with an RGB background stays transparent",
         twoBitGray(chunk("tRNS", gray16(3)) + chunk("bKGD", QByteArray(6, '\x01'))),
         {0, 255, 85, 255, 170, 255, 255, 0}},
        {"palette of 4, tRNS of 2",
         pngFile(ihdr(4, 1, 2, 3), chunk("PLTE", palette4) + chunk("tRNS", QByteArray("\x07\x09", 2)),
                 imageData({indices}, 1)),
         {10, 20, 30, 7, 11, 21, 31, 9, 12, 22, 32, 255, 13, 23, 33, 255}},
        {"black and white palette at depth 1 is gray",
         pngFile(ihdr(2, 1, 1, 3), chunk("PLTE", bw), imageData({QByteArray(1, char(0x40))}, 1)),
         {0, 255, 255, 255}},
        {"black and white palette at depth 8 is RGB",
         pngFile(ihdr(2, 1, 8, 3), chunk("PLTE", bw), imageData({QByteArray("\x00\x01", 2)}, 1)),
         {0, 0, 0, 255, 255, 255, 255, 255}},
        {"gray ramp palette is gray", pngFile(ihdr(4, 1, 2, 3), chunk("PLTE", ramp), imageData({indices}, 1)),
         {0, 255, 85, 255, 170, 255, 255, 255}},
        {"gray ramp palette with sRGB is RGB",
         pngFile(ihdr(4, 1, 2, 3), chunk("sRGB", QByteArray(1, '\0')) + chunk("PLTE", ramp), imageData({indices}, 1)),
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"indices past the palette read black",
         pngFile(ihdr(4, 1, 2, 3), chunk("PLTE", QByteArray("\x05\x06\x07", 3)), imageData({indices}, 1)),
         {5, 6, 7, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
        {"2-bit gray, a tRNS with a bad CRC is no key", twoBitGray(chunk("tRNS", gray16(3), true)),
         {0, 255, 85, 255, 170, 255, 255, 255}},
        {"2-bit gray, a bKGD with a bad CRC is no background",
         twoBitGray(chunk("tRNS", gray16(3)) + chunk("bKGD", gray16(1), true)), {0, 255, 85, 255, 170, 255, 255, 0}},
        {"a PLTE before IHDR is not read, and of two after it the first is",
         signature() + chunk("PLTE", QByteArray(12, '\x44')) + chunk("IHDR", ihdr(4, 1, 2, 3)) +
             chunk("PLTE", palette4) + chunk("PLTE", QByteArray(12, '\x55')) + chunk("IDAT", imageData({indices}, 1)) +
             chunk("IEND", QByteArray()),
         {10, 20, 30, 255, 11, 21, 31, 255, 12, 22, 32, 255, 13, 23, 33, 255}},
        {"empty IDAT chunks between the data are passed over",
         [&] {
             const QByteArray z = imageData({QByteArray("\x01\x02", 2), QByteArray("\x03\x04", 2)}, 1);
             // The zlib stream is cut after its fifth byte and an empty chunk put into the gap, so
             // the reader has to join the data across chunks and not take a chunk without bytes
             // for the end.
             return signature() + chunk("IHDR", ihdr(2, 2, 8, 0)) + chunk("IDAT", z.left(5)) + chunk("IDAT", {}) +
                 chunk("IDAT", z.mid(5)) + chunk("IEND", QByteArray());
         }(),
         {1, 255, 2, 255, 3, 255, 4, 255}},
        {"16-bit sample bytes 12 34 are 0x1234",
         pngFile(ihdr(1, 1, 16, 0), QByteArray(), imageData({QByteArray("\x12\x34", 2)}, 2)), {0x1234, 65535}},
        {"filter type 5 reads unfiltered",
         pngFile(ihdr(2, 1, 8, 0), QByteArray(), deflateBytes(QByteArray("\x05\x09\x08", 3))), {9, 255, 8, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded r = load(files.write(c.file));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Comparing whole vectors checks the kind of plane as well: gray gives two values a pixel
        // and RGB four, so a palette read as the wrong kind fails by its length.
        EXPECT_EQ(pixelsOf(r.plane), c.pixels);
    }
}

// Covers what is reported without decoding pixels. The palette cases show that the samples count
// stays 1 for a palette image even when its colour space is RGB.
TEST_F(PngReader, image_facts_report_the_palettes_colour_space_and_the_files_depth_and_samples)
{
    QByteArray evenRamp, spread;
    for (int i = 0; i < 8; ++i) {
        // Step 17 is 255 / 15, the spacing of 4-bit gray, so entry i equals what gray sample i
        // would expand to. Eight of the sixteen possible entries are enough for the palette to
        // count as gray.
        evenRamp.append(QByteArray(3, char(i * 17)));
        // Also all grays, but spaced 36 apart: index 1 is 36 where a 4-bit gray sample would be
        // 17. Reading the indices as gray would change the picture, so this one is reported as
        // RGB.
        spread.append(QByteArray(3, char(i * 36)));
    }
    const QByteArray bw("\x00\x00\x00\xff\xff\xff", 6);
    struct Case {
        QByteArray file;
        // The space is 1 for gray and 2 for RGB, as the rows show. Black and white gives 1 at
        // depth 1 but 2 at depth 8, where index 1 taken as gray would be nearly black and not 255.
        unsigned bits, samples, space;
    } cases[] = {
        {pngFile(ihdr(2, 1, 1, 3), chunk("PLTE", bw), imageData({QByteArray(1, '\0')}, 1)), 1, 1, 1},
        {pngFile(ihdr(2, 1, 8, 3), chunk("PLTE", bw), imageData({QByteArray(2, '\0')}, 1)), 8, 1, 2},
        {pngFile(ihdr(2, 1, 4, 3), chunk("PLTE", evenRamp), imageData({QByteArray(1, '\0')}, 1)), 4, 1, 1},
        {pngFile(ihdr(2, 1, 4, 3), chunk("PLTE", spread), imageData({QByteArray(1, '\0')}, 1)), 4, 1, 2},
        {pngFile(ihdr(1, 1, 16, 4), QByteArray(), imageData({QByteArray(4, '\0')}, 4)), 16, 2, 1},
    };
    for (const Case& c : cases) {
        FF::FileFormatPNG format;
        // The file is passed on without being opened, unlike in the tests that build a
        // PngFileStruct themselves.
        QFile f(files.write(c.file));
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&f, info));
        EXPECT_EQ(info.bitsPerSample, c.bits);
        EXPECT_EQ(info.samplesPerPixel, c.samples);
        EXPECT_EQ(info.colorSpace, c.space);
    }
}

namespace {

// An interlaced gray 8-bit image whose first IDAT chunk holds the zlib data of the first
// `goodPasses` passes, flushed, and a second chunk (the rest) with a wrong CRC: a read that
// needs only those passes succeeds, any other meets "CRC error!".
QByteArray interlacedWithBadTail(int w, int h, int goodPasses)
{
    // The Adam7 passes as first row, row step, first column, column step; the two divisions below
    // depend on this order.
    static const int passes[7][4] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                                     {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};
    QByteArray head, tail;
    for (int p = 0; p < 7; ++p) {
        // Number of columns from the pass's first one to the edge, rounded up. For 64 x 40 the
        // first pass has (64 - 0 + 7) / 8 = 8 columns and, by the next line, (40 - 0 + 7) / 8 = 5
        // rows.
        const int pw = (w - passes[p][2] + passes[p][3] - 1) / passes[p][3];
        const int ph = (h - passes[p][0] + passes[p][1] - 1) / passes[p][1];
        // A pass without pixels has no rows in the stream, not even filter bytes. At width 4, for
        // example, the second pass has (4 - 4 + 7) / 8 = 0 columns; writing its rows would shift
        // all that follows.
        if (pw <= 0 || ph <= 0)
            continue;
        for (int y = 0; y < ph; ++y) {
            // Each row begins with its filter byte, here 0 for unfiltered.
            QByteArray row(1, '\0');
            for (int x = 0; x < pw; ++x)
                row.append(char((x * 7 + y * 3 + p * 40) & 0xFF));
            (p < goodPasses ? head : tail).append(row);
        }
    }
    z_stream zs{};
    deflateInit(&zs, 6);
    // One buffer takes both parts. deflateBound reckons with a single finishing call, so the extra
    // 256 bytes leave room for what the flush in between adds.
    QByteArray out1(int(deflateBound(&zs, uLong(head.size() + tail.size()))) + 256, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(head.data());
    zs.avail_in = uInt(head.size());
    zs.next_out = reinterpret_cast<Bytef*>(out1.data());
    zs.avail_out = uInt(out1.size());
    // The flush brings the whole of head out, ending on a byte boundary. Without it the compressor
    // could hold back the last rows, and the good passes would then need bytes from the damaged
    // chunk.
    deflate(&zs, Z_SYNC_FLUSH);
    const int firstPart = int(zs.total_out);
    // The same stream goes on with new input and is not started again, so the two chunks together
    // form one zlib stream. The output pointer already stands behind the first part.
    zs.next_in = reinterpret_cast<Bytef*>(tail.data());
    zs.avail_in = uInt(tail.size());
    deflate(&zs, Z_FINISH);
    // total_out counts from the start of the stream, so the second part is total less firstPart
    // bytes long.
    const int total = int(zs.total_out);
    deflateEnd(&zs);
    return signature() + chunk("IHDR", ihdr(std::uint32_t(w), std::uint32_t(h), 8, 0, 1)) +
        chunk("IDAT", out1.left(firstPart)) + chunk("IDAT", out1.mid(firstPart, total - firstPart), true) +
        chunk("IEND", QByteArray());
}

} // namespace

TEST_F(PngReader, reduced_reads_of_interlaced_files_inflate_only_the_passes_they_need)
{
    // Factor 8 needs only pass 1, factor 4 passes 1 to 3, factor 2 passes 1 to 5 and factor 1 all
    // seven. So with one good pass factor 8 succeeds, while factor 4 goes on to pass 2 and meets
    // the wrong CRC.
    struct Case {
        int w, h, goodPasses;
        unsigned thumbnailSize; // 0: ReadScaledImage with factor
        unsigned factor;
        bool ok;
    } cases[] = {
        {64, 40, 1, 0, 8, true}, {64, 40, 1, 0, 4, false}, {64, 40, 3, 0, 4, true}, {64, 40, 5, 0, 2, true},
        {64, 40, 5, 0, 1, false},
        // Thumbnails at 100: 1000 x 300 uses factor 8 (pass 1 suffices), 300 x 300 factor 2.
        {1000, 300, 1, 100, 0, true}, {300, 300, 5, 100, 0, true}, {300, 300, 3, 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " good passes " << c.goodPasses);
        const QString name = files.write(interlacedWithBadTail(c.w, c.h, c.goodPasses));
        QFile f(name);
        // The two entry points report failure differently: LoadThumbnail returns false and leaves
        // the message in lastError, while ReadScaledImage throws FileFormatError. Both have to
        // give the same text.
        if (c.thumbnailSize) {
            FF::FileFormatPNG format;
            QImage image;
            EXPECT_EQ(format.LoadThumbnail(&f, image, c.thumbnailSize, nullptr), c.ok) << format.lastError.toStdString();
            if (!c.ok)
                EXPECT_EQ(format.lastError, QStringLiteral("CRC error!"));
            continue;
        }
        f.open(QIODevice::ReadOnly);
        FF::PngFileStruct png(&f);
        png.ReadHeader();
        DS::PixelPlane plane;
        bool ok = true;
        try {
            png.ReadScaledImage(plane, c.factor, nullptr);
        } catch (const FF::FileFormatError& e) {
            ok = false;
            EXPECT_EQ(e.message, QStringLiteral("CRC error!"));
        }
        EXPECT_EQ(ok, c.ok) << "factor " << c.factor;
    }
}

TEST_F(PngReader, two_plane_reads_choose_the_reduction_from_the_larger_side_at_512)
{
    // The expected factors leave the larger side at 512 or more: 3000 / 4 is 750 but 3000 / 8 only
    // 375, 5000 / 8 is 625, and 1000 / 2 = 500 is already too small. The smaller side does not
    // count, so 5000 x 300 still takes 8.
    struct Case {
        int w, h;
        unsigned f;
    } cases[] = {{3000, 2000, 4}, {5000, 300, 8}, {1000, 800, 1}, {17, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // One bit a pixel keeps these large pictures small: a row of 3000 pixels is 375 bytes.
        std::vector<QByteArray> rows(std::size_t(c.h), QByteArray((c.w + 7) / 8, char(0x5A)));
        QFile f(files.write(pngFile(ihdr(std::uint32_t(c.w), std::uint32_t(c.h), 1, 0), QByteArray(), imageData(rows, 1))));
        f.open(QIODevice::ReadOnly);
        FF::PngFileStruct png(&f);
        png.ReadHeader();
        DS::PixelPlane whole, reduced;
        png.ReadImage(whole, reduced, FF::TwoMaxThumbnailSize, nullptr);
        EXPECT_EQ(whole.width(), c.w);
        EXPECT_EQ(reduced.width(), int((c.w + c.f - 1) / c.f));
        // Rounded up like the width: 300 rows at factor 8 give (300 + 7) / 8 = 38.
        EXPECT_EQ(reduced.height(), int((c.h + c.f - 1) / c.f));
    }
}

// A thumbnail asked for at a size past the image, also past an int, is the image at its size.
TEST_F(PngReader, a_thumbnail_larger_than_the_image_is_the_image)
{
    std::vector<QByteArray> rows(30, QByteArray(40, char(0x80)));
    const QString name = files.write(pngFile(ihdr(40, 30, 8, 0), QByteArray(), imageData(rows, 1)));
    for (const unsigned size : {20u, 1000u, 0x80000000u, 0xFFFFFFFFu}) {
        QFile f(name);
        FF::FileFormatPNG format;
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&f, image, size, nullptr)) << size;
        // Size 20 is exactly half of the larger side, so factor 2 applies and gives 20 x 15. The
        // other sizes lie above 40 and must not enlarge the picture.
        EXPECT_EQ(image.width(), size == 20 ? 20 : 40) << size;
        EXPECT_EQ(image.height(), size == 20 ? 15 : 30) << size;
    }
}

TEST_F(PngReader, factor_8_on_17_by_9_samples_columns_0_8_16_of_rows_0_and_8)
{
    std::vector<QByteArray> rows;
    for (int y = 0; y < 9; ++y) {
        QByteArray r;
        // The values run up to 8 * 17 + 16 = 152 and so fit a byte without repeating; each result
        // names the pixel it came from. Row 8 begins at 136, hence 136, 144 and 152.
        for (int x = 0; x < 17; ++x)
            r.append(char(y * 17 + x));
        rows.push_back(r);
    }
    // The filter types 0 to 4 are all named here. Up, Average and Paeth build on the row above, so
    // rows that the reduction leaves out still have to be unfiltered for later ones.
    QFile f(files.write(pngFile(ihdr(17, 9, 8, 0), QByteArray(), imageData(rows, 1, {0, 1, 2, 3, 4}))));
    f.open(QIODevice::ReadOnly);
    FF::PngFileStruct png(&f);
    png.ReadHeader();
    DS::PixelPlane plane;
    png.ReadScaledImage(plane, 8, nullptr);
    ASSERT_EQ(plane.width(), 3);
    ASSERT_EQ(plane.height(), 2);
    EXPECT_EQ(pixelsOf(plane), (std::vector<int>{0, 255, 8, 255, 16, 255, 136, 255, 144, 255, 152, 255}));
}

TEST_F(PngReader, cgbi_files_with_up_average_and_paeth_rows_decode_in_red_green_blue_order)
{
    std::mt19937 rng(7);
    const int w = 9, h = 8;
    std::vector<QByteArray> rgba, bgra;
    std::vector<int> expected;
    for (int y = 0; y < h; ++y) {
        QByteArray a, b;
        for (int x = 0; x < w; ++x) {
            const int p[4] = {int(rng() % 256), int(rng() % 256), int(rng() % 256), int(rng() % 256)};
            for (int c = 0; c < 4; ++c) {
                a.append(char(p[c]));
                // Expected as stored: the reader is to reorder the channels but not to divide the
                // colours by the alpha.
                expected.push_back(p[c]);
            }
            // Blue, green, red, alpha is the order inside a CgBI file; the alpha keeps its place
            // and only red and blue change sides.
            b.append(char(p[2])).append(char(p[1])).append(char(p[0])).append(char(p[3]));
        }
        rgba.push_back(a);
        bgra.push_back(b);
    }
    // The CgBI chunk stands ahead of IHDR, where an ordinary PNG has its header. The eight filter
    // types belong to the eight rows; the Up, Average and Paeth rows need the row before them.
    const QByteArray file = signature() + chunk("CgBI", QByteArray("\x50\x00\x20\x06", 4)) +
        chunk("IHDR", ihdr(w, h, 8, 6)) + chunk("IDAT", imageData(bgra, 4, {0, 2, 3, 4, 1, 4, 3, 2}, true)) +
        chunk("IEND", QByteArray());
    const Loaded r = load(files.write(file));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(pixelsOf(r.plane), expected);
}

TEST_F(PngReader, colour_chunks_give_the_default_a_built_profile_or_the_default_with_the_intent)
{
    // A cHRM payload is eight numbers in units of 1 / 100000: x and y of the white, then of red,
    // green and blue. So 31270 stands for 0.3127.
    auto points = [](std::initializer_list<std::uint32_t> values) {
        QByteArray d;
        for (std::uint32_t v : values)
            put32(d, v);
        return chunk("cHRM", d);
    };
    auto chrm = [&](std::uint32_t wx, std::uint32_t wy) {
        return points({wx, wy, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u});
    };
    const QByteArray data = imageData({QByteArray(3, '\0')}, 3);
    struct Case {
        const char* name;
        QByteArray chunks;
        // The green of 30000 and 80000 adds up to 1.1 and is refused, while the ProPhoto green of
        // 15960 and 84040 adds up to exactly 1 and is accepted: the edge of the plane still
        // belongs to it.
        bool built; // a profile of its own rather than untouched
    } cases[] = {
        {"sRGB primaries, D65 white", chrm(31270, 32900), false},
        {"sRGB primaries, another white", chrm(34570, 35850), true},
        {"another white with gAMA", chrm(34570, 35850) + chunk("gAMA", QByteArray("\x00\x00\xb1\x8f", 4)), true},
        {"gAMA alone", chunk("gAMA", QByteArray("\x00\x00\xb1\x8f", 4)), false},
        // Chromaticities of no colour space (libpng refuses them too): the default stands.
        {"a white on y = 0", chrm(31270, 0), false},
        {"a white at the origin, with gAMA", chrm(0, 0) + chunk("gAMA", QByteArray("\x00\x00\xb1\x8f", 4)), false},
        {"a red on y = 0", points({31270u, 32900u, 64000u, 0u, 30000u, 60000u, 15000u, 6000u}), false},
        {"a green off the plane (x + y > 1)", points({31270u, 32900u, 64000u, 33000u, 30000u, 80000u, 15000u, 6000u}), false},
        {"a white beyond the green", points({10000u, 80000u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}), false},
        {"a white x above 1", points({120000u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}), false},
        // Wide primaries up to the plane's edge are a colour space.
        {"ProPhoto primaries, D50 white", points({34570u, 35850u, 73470u, 26530u, 15960u, 84040u, 3660u, 10u}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(files.write(pngFile(ihdr(1, 1, 8, 2), c.chunks, data)));
        f.open(QIODevice::ReadOnly);
        FF::PngFileStruct png(&f);
        png.ReadHeader();
        // Begins empty, and ReadProfile leaves it empty when the file gives no reason for a
        // profile of its own; that is how the test tells built from default.
        FF::ProfileRef profile;
        png.ReadProfile(profile);
        EXPECT_EQ(bool(profile), c.built);
        if (profile)
            EXPECT_EQ(profile->ColorSpace(), Tavno::CMM::icSigRgbData);
    }
    // sRGB: a copy of the default RGB profile with the chunk's intent; the shared one keeps its.
    QFile f(files.write(pngFile(ihdr(1, 1, 8, 2), chunk("sRGB", QByteArray(1, '\x03')), data)));
    f.open(QIODevice::ReadOnly);
    FF::PngFileStruct png(&f);
    png.ReadHeader();
    FF::ProfileRef profile;
    png.ReadProfile(profile);
    const FF::ProfileRef standard = DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB);
    ASSERT_TRUE(profile);
    // Comparing the pointers shows that the reader made a copy. Setting the intent on the shared
    // default would change it for all other users, which the last check of this test would notice.
    EXPECT_NE(profile.get(), standard.get());
    EXPECT_EQ(int(profile->RenderingIntent()), 3);
    EXPECT_NE(int(standard->RenderingIntent()), 3);
}

TEST_F(PngReader, metadata_holds_resolution_size_format_and_a_valid_modification_time_only)
{
    // Year in two bytes, then one byte each for month, day, hour, minute and second. Only the
    // month varies, as 13 is enough to make the whole time invalid.
    auto time = [](int month) {
        QByteArray d;
        put16(d, 2021);
        d.append(char(month)).append(char(5)).append(char(14)).append(char(30)).append(char(9));
        return chunk("tIME", d);
    };
    // The two resolutions take four bytes each and the unit one; unit 1 means pixels per metre.
    QByteArray phys;
    put32(phys, 11811);
    put32(phys, 5906);
    phys.append('\x01');
    const QByteArray data = imageData({QByteArray(1, '\0')}, 1);
    {
        const Loaded r = load(files.write(pngFile(ihdr(1, 1, 8, 0), time(6) + chunk("pHYs", phys), data)));
        ASSERT_TRUE(r.ok);
        const auto& std_ = r.meta->GetSection("/STD");
        // An inch is 0.0254 m, so 11811 pixels a metre give 299.9994 an inch. The value is kept as
        // it comes out and not rounded to 300, hence the narrow tolerance.
        EXPECT_NEAR(std_->GetValue("XResolution").toDouble(), 11811 * 0.0254, 1e-9);
        EXPECT_NEAR(std_->GetValue("YResolution").toDouble(), 5906 * 0.0254, 1e-9);
        EXPECT_EQ(std_->GetValue("ResolutionUnit").toInt(), 2);
        EXPECT_EQ(std_->GetValue("Width").toUInt(), 1u);
        EXPECT_EQ(r.meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PNG"));
        EXPECT_EQ(r.meta->GetSection("/TMP/IFD0")->GetValue("DateTime").toDateTime(),
                  QDateTime(QDate(2021, 6, 5), QTime(14, 30, 9), Qt::UTC));
    }
    {
        QByteArray aspect = phys;
        aspect[8] = '\0'; // unit 0: an aspect ratio only
        const Loaded r = load(files.write(pngFile(ihdr(1, 1, 8, 0), time(13) + chunk("pHYs", aspect), data)));
        ASSERT_TRUE(r.ok);
        // Without a physical unit the numbers give no resolution, so 72 is reported and not 11811
        // * 0.0254.
        EXPECT_EQ(r.meta->GetSection("/STD")->GetValue("XResolution").toDouble(), 72.0);
        const auto& ifd0 = r.meta->GetSection("/TMP/IFD0");
        // The section may be missing or may exist without this entry; the pointer is tested first
        // so that both count as no time.
        EXPECT_FALSE(ifd0 && ifd0->IsExistValue("DateTime"));
    }
}

// tIME holds UTC: whatever the local zone, the modification time read is that instant, also
// where its clock time does not exist locally or comes twice (the changes of daylight-saving
// time in Berlin in 2024) and on both sides of the date line.
TEST_F(PngReader, the_modification_time_is_read_as_utc_in_every_time_zone)
{
    struct Case {
        const char* zone;
        QDate date;
        QTime time;
    };
    // For Berlin, 31 March 2024 at 02:30 UTC is 04:30 on the clock, but 02:30 itself was skipped
    // there that night; a reader that took the digits for local time could not return this
    // instant. The 1969 case lies an hour before the epoch and so has a negative time stamp.
    const Case cases[] = {
        {"UTC", QDate(2021, 6, 5), QTime(14, 30, 9)},
        {"Asia/Kolkata", QDate(2021, 6, 5), QTime(14, 30, 9)},
        {"America/St_Johns", QDate(2021, 12, 31), QTime(23, 59, 59)},
        {"Pacific/Kiritimati", QDate(2021, 1, 1), QTime(0, 0, 0)},
        {"Etc/GMT+12", QDate(1969, 12, 31), QTime(23, 0, 0)},
        {"Europe/Berlin", QDate(2024, 3, 31), QTime(2, 30, 0)},
        {"Europe/Berlin", QDate(2024, 10, 27), QTime(2, 30, 0)},
        {"America/New_York", QDate(2088, 3, 14), QTime(7, 0, 0)},
    };
    const QByteArray data = imageData({QByteArray(1, '\0')}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.date.toString(Qt::ISODate).toStdString());
        // Has to exist before the load, which turns the time into local time, and stay until the
        // comparisons are done; it therefore lives for the whole round of the loop.
        TestSupport::TimeZone zone(c.zone);
        QByteArray d;
        put16(d, quint16(c.date.year()));
        d.append(char(c.date.month())).append(char(c.date.day()));
        d.append(char(c.time.hour())).append(char(c.time.minute())).append(char(c.time.second()));
        const Loaded r = load(files.write(pngFile(ihdr(1, 1, 8, 0), chunk("tIME", d), data)));
        ASSERT_TRUE(r.ok);
        const auto& ifd0 = r.meta->GetSection("/TMP/IFD0");
        ASSERT_TRUE(ifd0 && ifd0->IsExistValue("DateTime")) << "no modification time";
        const QDateTime read = ifd0->GetValue("DateTime").toDateTime();
        // Compared as instants in UTC, since a local clock time can be ambiguous where an hour
        // comes twice.
        EXPECT_EQ(read.toUTC(), QDateTime(c.date, c.time, Qt::UTC)) << read.toString(Qt::ISODate).toStdString();
        // The document's times are local.
        EXPECT_EQ(read.timeSpec(), Qt::LocalTime);
    }
}

TEST_F(PngReader, image_data_ending_early_gives_whole_planes_repeating_the_last_complete_row)
{
    const int w = 40, h = 30;
    std::mt19937 rng(3);
    // Random bytes hardly compress, so half of the compressed data holds roughly half of the rows
    // and the cut falls well inside the picture.
    std::vector<QByteArray> rows;
    QByteArray filtered;
    for (int y = 0; y < h; ++y) {
        QByteArray r;
        for (int x = 0; x < w; ++x)
            r.append(char(rng() % 256));
        rows.push_back(r);
        // Filter type 0 in front of each row keeps the rows independent of each other, and makes a
        // row w + 1 = 41 bytes in the stream.
        filtered.append(char(0)).append(r);
    }
    const QByteArray full = deflateBytes(filtered);
    // Only the zlib data is shortened. It is wrapped into a complete file below, so the missing
    // rows are the one thing wrong with it.
    const QByteArray cut = full.left(full.size() / 2);
    // zlib itself says how many rows the cut data holds.
    z_stream zs{};
    inflateInit(&zs);
    QByteArray out(filtered.size(), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(cut.constData()));
    zs.avail_in = uInt(cut.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    inflate(&zs, Z_SYNC_FLUSH);
    // The division drops a row that is only partly there: 620 bytes, say, would be 15 rows of 41
    // with 5 bytes left over.
    const int complete = int(zs.total_out) / (w + 1);
    inflateEnd(&zs);
    // With no complete row there would be nothing to repeat and the index below would become -1;
    // with all rows complete the test would show nothing. Both are ruled out before the file is
    // read.
    ASSERT_GT(complete, 0);
    ASSERT_LT(complete, h);

    const Loaded r = load(files.write(pngFile(ihdr(w, h, 8, 0), QByteArray(), cut)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    std::vector<int> expected;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // From the first incomplete row on, min keeps taking row complete - 1.
            expected.push_back(std::uint8_t(rows[std::size_t(std::min(y, complete - 1))][x]));
            expected.push_back(255);
        }
    EXPECT_EQ(pixelsOf(r.plane), expected);
}

// A wrong CRC in IHDR, PLTE or IDAT refuses the file, while the earlier cases with one in tRNS or
// bKGD only lose that chunk: the picture can be decoded without those two.
TEST_F(PngReader, damaged_copies_are_refused_with_the_formats_messages)
{
    const QByteArray header = ihdr(2, 2, 8, 0);
    const QByteArray data = imageData({QByteArray(2, '\0'), QByteArray(2, '\0')}, 1);
    // 771 is 257 * 3, a multiple of three but one entry more than the 256 a palette may have.
    QByteArray palette771(771, '\0');
    QByteArray iccpMethod1("name");
    // After the name come its closing zero and the compression method, where PNG defines only 0.
    // The data behind it is valid, so the method alone is at fault.
    iccpMethod1.append('\0').append('\x01').append(deflateBytes("x"));
    // IHDR has 13 bytes; here the last one, the interlace method, is missing.
    QByteArray twelve = header.left(12);
    struct Case {
        const char* name;
        QByteArray file;
        // Null where only some message is required and its wording is left open.
        const char* message;
    } cases[] = {
        {"IHDR CRC", signature() + chunk("IHDR", header, true) + chunk("IDAT", data) + chunk("IEND", {}), "CRC error!"},
        {"IDAT CRC", signature() + chunk("IHDR", header) + chunk("IDAT", data, true) + chunk("IEND", {}), "CRC error!"},
        {"PLTE CRC", pngFile(ihdr(2, 2, 8, 3), chunk("PLTE", QByteArray(6, 'a'), true), data), "CRC error!"},
        {"no IDAT and no IEND", signature() + chunk("IHDR", header), "Missing 'IDAT' chunk!"},
        {"no IEND", signature() + chunk("IHDR", header) + chunk("IDAT", data), "Missing 'IEND' chunk!"},
        {"bit depth 3", pngFile(ihdr(2, 2, 3, 0), {}, data), "Invalid bit depth!"},
        {"colour type 5", pngFile(ihdr(2, 2, 8, 5), {}, data), "Invalid color type!"},
        {"IHDR of 12 bytes",
         signature() + chunk("IHDR", twelve) + chunk("IDAT", data) + chunk("IEND", {}), "Damaged file!"},
        {"width above 2^31 - 1", pngFile(ihdr(0x80000000u, 2, 8, 0), {}, data), "Damaged file!"},
        {"width zero", pngFile(ihdr(0, 2, 8, 0), {}, data), "Image width is zero!"},
        {"interlace 2", pngFile(ihdr(2, 2, 8, 0, 2), {}, data), "Unknown interlace method!"},
        {"palette of 771 bytes", pngFile(ihdr(2, 2, 8, 3), chunk("PLTE", palette771), data), "Invalid palette size!"},
        {"iCCP method 1", pngFile(header, chunk("iCCP", iccpMethod1), data), "Unknown profile compression method!"},
        {"JPEG bytes", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(100, 'j'), "Bad File Format"},
        {"broken zlib data", pngFile(header, {}, QByteArray("\x78\x9c\xff\xff\xff\xff", 6)), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded r = load(files.write(c.file));
        EXPECT_FALSE(r.ok);
        if (c.message)
            EXPECT_EQ(r.error, QString::fromLatin1(c.message));
        else
            EXPECT_FALSE(r.error.isEmpty());
    }
}

namespace {

// The largest resident size the process has had so far, which Linux gives in kilobytes. It does
// not go down when memory is freed, so the difference of two calls tells how far the work between
// them raised the peak.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST_F(PngReader, sizes_the_file_cannot_hold_fail_at_once_without_large_allocations)
{
    // Put together by hand so that the length field can claim nearly 2 GiB while only a few bytes
    // follow. The two zeros end the name and give the compression method.
    QByteArray hugeIccp;
    put32(hugeIccp, 0x7FFFFFF0u);
    hugeIccp.append("iCCPname", 8).append('\0').append('\0');
    // The compressed data of one gray pixel, far too little for the sizes it is paired with below.
    const QByteArray small = imageData({QByteArray(1, '\0')}, 1);
    // One row of 4 million RGB pixels, each 64th of another colour: 46 KB of data, while the
    // plane's tiles keep 64 rows of it.
    QByteArray stripes;
    // The raw row is 12 MB, but 64 rows of it at three bytes a pixel would be 768 MB. The odd
    // pixel in each 64 keeps the row from being one flat colour while it still compresses very
    // well.
    for (int x = 0; x < 4000000; ++x)
        stripes.append(x % 64 == 63 ? "\x90\x90\x90" : "\x10\x20\x30", 3);
    // Its column: 4 million rows of one RGB pixel and their filter bytes, while the tiles keep 64
    // columns of it.
    QByteArray column;
    // Length 4 is passed because the string begins with a zero, the row's filter byte. With that
    // byte in each row the data is deflated directly and not sent through imageData.
    for (int y = 0; y < 4000000; ++y)
        column.append(y % 64 == 63 ? "\0\x90\x90\x90" : "\0\x10\x20\x30", 4);
    // The widest case has 2^31 - 1 pixels of 8 bytes, about 17 GB for a single row, so its row
    // size does not fit 32 bits either.
    struct Case {
        const char* name;
        QByteArray file;
        const char* message;
    } cases[] = {
        {"4000000 x 1 RGB in whole tiles over a small stream",
         pngFile(ihdr(4000000, 1, 8, 2), {}, imageData({stripes}, 3)), "Damaged file!"},
        {"1 x 4000000 RGB in whole tiles over a small stream", pngFile(ihdr(1, 4000000, 8, 2), {}, deflateBytes(column)),
         "Damaged file!"},
        {"1 x (2^31 - 1) over 100 bytes of image data",
         pngFile(ihdr(1, 0x7FFFFFFFu, 8, 0), {}, QByteArray(100, '\x01')), "Damaged file!"},
        {"(2^31 - 1) x 1 RGBA16 over a small stream", pngFile(ihdr(0x7FFFFFFFu, 1, 16, 6), {}, small), "Damaged file!"},
        {"an iCCP length past the end of the file",
         signature() + chunk("IHDR", ihdr(1, 1, 8, 0)) + hugeIccp + QByteArray(64, '\0') + chunk("IDAT", small) +
             chunk("IEND", {}),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken after all the files were built in memory, so that their size is already part of
        // the peak and only the load is measured.
        const long before = peakKilobytes();
        const Loaded r = load(files.write(c.file));
        EXPECT_FALSE(r.ok);
        if (c.message)
            EXPECT_EQ(r.error, QString::fromLatin1(c.message));
        EXPECT_LT(peakKilobytes() - before, 64 * 1024) << "kilobytes";
    }
}

// The counterpart of the test before: the check that refuses impossible sizes must not turn away
// real pictures that are long and thin or compress very well.
TEST_F(PngReader, short_wide_images_their_data_can_fill_still_load)
{
    // Rows of noise (which deflate cannot shrink), or few enough pixels, or 32 rows and more.
    std::mt19937 noise(7);
    auto noiseRow = [&](int bytes) {
        QByteArray row(bytes, '\0');
        for (char& c : row)
            c = char(noise() & 0xFF);
        return row;
    };
    struct Case {
        const char* name;
        int w, h, colorType, bpp;
        std::vector<QByteArray> rows;
    };
    std::vector<Case> cases;
    cases.push_back({"noise 300000 x 2 RGB", 300000, 2, 2, 3, {noiseRow(900000), noiseRow(900000)}});
    cases.push_back({"flat 60000 x 1 gray", 60000, 1, 0, 1, {QByteArray(60000, '\x55')}});
    // Flat colour compresses as far as deflate can go, but with 32 rows the picture fills a good
    // part of its tiles.
    cases.push_back({"flat 200000 x 32 gray", 200000, 32, 0, 1, std::vector<QByteArray>(32, QByteArray(200000, '\x33'))});
    // Rows a deflater shrinks hundreds of times, as the program saves a wide gradient.
    auto gradientRow = [](int w) {
        // Red falls from 255 to 0 while blue rises from 0 to 255, and green keeps the zero fill.
        // Dividing by w - 1 makes the ends exact, so w has to be at least 2.
        QByteArray row(w * 3, '\0');
        for (int x = 0; x < w; ++x) {
            row[3 * x] = char(255 - x * 255 / (w - 1));
            row[3 * x + 2] = char(x * 255 / (w - 1));
        }
        return row;
    };
    cases.push_back({"gradient 70000 x 1 RGB", 70000, 1, 2, 3, {gradientRow(70000)}});
    {
        // The same gradient stood on end: pixel y of the row becomes row y, one pixel wide, which
        // tests the other direction of the size check.
        const QByteArray row = gradientRow(70000);
        std::vector<QByteArray> pixels;
        for (int y = 0; y < 70000; ++y)
            pixels.push_back(row.mid(3 * y, 3));
        cases.push_back({"gradient 1 x 70000 RGB", 1, 70000, 2, 3, pixels});
    }
    cases.push_back({"gradient 250000 x 1 RGB", 250000, 1, 2, 3, {gradientRow(250000)}});
    cases.push_back({"gradient 100000 x 3 RGB", 100000, 3, 2, 3, std::vector<QByteArray>(3, gradientRow(100000))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded r = load(files.write(pngFile(ihdr(std::uint32_t(c.w), std::uint32_t(c.h), 8, c.colorType), {},
                                                  imageData(c.rows, c.bpp))));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.plane.width(), c.w);
        EXPECT_EQ(r.plane.height(), c.h);
        const std::vector<int> got = pixelsOf(r.plane);
        // The files have no alpha, but the planes read from them do, so the step is one more than
        // the stored samples: 2 for gray and 4 for RGB.
        const int n = c.bpp + 1;
        // Visits just the first and the last row; max keeps the step above zero for a single row,
        // where the loop would not end otherwise. The columns may repeat at width 1 but stay
        // inside the picture.
        for (int y = 0; y < c.h; y += std::max(1, c.h - 1))
            for (int x : {0, std::min(1, c.w - 1), c.w / 2, c.w - 1})
                for (int k = 0; k < c.bpp; ++k)
                    EXPECT_EQ(got[(std::size_t(y) * c.w + x) * n + k], std::uint8_t(c.rows[y][x * c.bpp + k]))
                        << x << "," << y;
    }
}

TEST_F(PngReader, unusable_embedded_profiles_are_dropped_for_the_default)
{
    // Real profiles, to embed under names, sizes and colour types that must not be trusted.
    const auto bytesOf = [](const Tavno::CMM::cProfile::ptr_t& p) {
        // The check inside is an EXPECT, as googletest's ASSERT macros can only be used in
        // functions that return nothing.
        QBuffer buffer;
        EXPECT_TRUE(p->Save(buffer));
        return buffer.data();
    };
    const QByteArray icc = bytesOf(ownRgbProfile());
    Tavno::CMM::sCIExyY white = {0.3457f, 0.3585f, 1.0f};
    Tavno::CMM::cGammaTable curve;
    const float gamma[Tavno::CMM::cGammaTable::kMaxParams] = {1.8f};
    curve.Build(256, 1, gamma);
    Tavno::CMM::cProfile::ptr_t ownGray = Tavno::CMM::cProfile::CreateGray(&white, &curve);
    // The description marks this profile as the test's own; the cases that keep a profile
    // recognise it by this text.
    ownGray->SetTag(Tavno::CMM::icSigProfileDescriptionTag, QStringLiteral("Own test gray"));
    const QByteArray grayIcc = bytesOf(ownGray);
    QByteArray lyingSize = icc;
    lyingSize[0] = '\x7F'; // declares almost 2 GiB
    // The first tag placed past the end: the profile loads with none of its tags.
    QByteArray cutTable = icc;
    // An ICC header is 128 bytes, followed by four for the tag count and four for the first tag's
    // signature, so the first tag's offset begins at byte 136.
    cutTable.replace(136, 4, QByteArray("\x7F\xFF\xFF\xF0", 4));
    // A device link from RGB (to RGB, here a gamma change) describes a conversion for a pair
    // of devices, not the colours of the pixels it comes with; libpng refuses one too.
    std::vector<Tavno::CMM::cGammaTable> linkCurves(3, curve);
    const QByteArray linkIcc =
        bytesOf(Tavno::CMM::cProfile::CreateLinearizationDeviceLink(Tavno::CMM::icSigRgbData, linkCurves.data()));
    auto iccp = [](const QByteArray& name, const QByteArray& profile) {
        QByteArray d = name;
        // The first zero ends the name, the second is the compression method.
        d.append('\0').append('\0').append(deflateBytes(profile));
        return chunk("iCCP", d);
    };
    struct Case {
        const char* name;
        QByteArray chunks;
        int colorType; // 2 RGB, 0 gray
        // The rows with null differ from the two good ones in a single respect each; the name of
        // 80 bytes, for instance, is one longer than PNG allows.
        const char* kept; // the description of the kept profile, or null for the default
    } cases[] = {
        {"a good profile", iccp("Wide", icc), 2, "Wide test RGB"},
        {"a good gray profile", iccp("Gray", grayIcc), 0, "Own test gray"},
        {"a name of 80 bytes", iccp(QByteArray(80, 'n'), icc), 2, nullptr},
        {"a name running past the chunk", chunk("iCCP", QByteArray(20, 'n')), 2, nullptr},
        {"a size the data cannot hold", iccp("Wide", lyingSize), 2, nullptr},
        {"data that does not inflate", chunk("iCCP", QByteArray("P\0\0garbage", 10)), 2, nullptr},
        // A profile of another colour space cannot convert the pixels, and a save would embed
        // it beside pixels it does not describe.
        {"a gray profile on RGB data", iccp("Gray", grayIcc), 2, nullptr},
        {"an RGB profile on gray data", iccp("Wide", icc), 0, nullptr},
        {"a tag table that lies past the profile", iccp("Wide", cutTable), 2, nullptr},
        {"a device link", iccp("Link", linkIcc), 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pixel has to suit the colour type, so that the profile is the only thing a case can
        // fail on.
        const int samples = c.colorType == 2 ? 3 : 1;
        const QByteArray data = imageData({QByteArray(samples, '\0')}, samples);
        const FF::ProfileRef standard =
            DS::ManagerCMM_Profile()->GetDefault(c.colorType == 2 ? DS::CS_RGB : DS::CS_Gray);
        // Each file is loaded with and without a preview image, and both ways have to settle on
        // the same profile.
        for (bool preview : {false, true}) {
            QImage image;
            const Loaded r = load(files.write(pngFile(ihdr(1, 1, 8, c.colorType), c.chunks, data)),
                                  preview ? &image : nullptr);
            // A bad profile must not cost the picture: the load succeeds, and the plane still has
            // a profile.
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_TRUE(r.profile);
            if (c.kept) {
                EXPECT_NE(r.profile.get(), standard.get());
                const QString* desc = r.profile->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag);
                ASSERT_TRUE(desc);
                EXPECT_EQ(*desc, QString::fromLatin1(c.kept));
            } else {
                // The same object as the manager's default, not merely an equal one, so nothing of
                // the dropped profile can be left in it.
                EXPECT_EQ(r.profile.get(), standard.get());
            }
        }
    }
}
