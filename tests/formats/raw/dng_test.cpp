// DNG: the probe, the tag reading, every sample layout against LibRaw (test-only peer) and
// the generated sample arrays, and the full and raw loads, on files written with libtiff.

#include "../FormatsTestSupport.h"
#include "DngTestSupport.h"
#include "RawLoadTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "formats/FileFormatError.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/raw/readers/dng/DngHueSatMap.h"
#include "formats/raw/readers/dng/DngLinearRow.h"
#include "formats/raw/readers/dng/FileFormatDng.h"
#include "formats/raw/development/SensorColor.h"

#include <libraw/libraw.h>

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <tuple>

namespace {

using namespace DngTest;
using RawLoadTest::Device;

// Checks the DNG reader on generated files: layouts, tags, linearisation, opcode lists, white
// level, hue/saturation maps, previews and loads. A DngLayout describes a file, randomImage fills
// it from a seed, and WriteFile or WriteDng makes the bytes; the result is compared with the
// generated samples, with LibRaw, or with a second path through the reader. Tests that look inside
// use an Opened, whose tags are already parsed. They may edit its offsets or byte counts, then
// call SetCodec, then read. Many cases run on 1 and 16 threads, since the result must not depend
// on how the work is split.
class DngTest : public FormatsTest::FormatsTestBase { };

// Counts samples, not pixels, so layouts of two, three or four samples a pixel are filled as well:
// 40 x 24 at three samples gives 2,880 values. The depth may be lower than the layout's, which
// leaves the top bits zero.
Samples randomImage(const DngLayout& l, unsigned int bits, unsigned int seed)
{
    return RawTest::RandomSamples(std::size_t(l.width) * l.height * l.samplesPerPixel, bits, seed);
}

// What LibRaw makes of a file. raw covers the whole stored frame, rawWidth by rawHeight, margins
// included; left, top, width and height place the visible window in it. An empty raw means that
// LibRaw did not read the file, so callers check for that before they compare.
struct Peer {
    Samples raw;
    unsigned int rawWidth = 0, rawHeight = 0, width = 0, height = 0, left = 0, top = 0;
};

// Returns the samples as a copy, because LibRaw frees its buffers when the local object goes. A
// refusal is no test failure here: the caller gets an empty Peer and decides what it means.
Peer librawOf(const QByteArray& file)
{
    Peer p;
    LibRaw raw;
    // LibRaw reads from the caller's bytes and keeps no copy of them, so the array has to live as
    // long as the LibRaw object does.
    if (raw.open_buffer(const_cast<char*>(file.constData()), std::size_t(file.size())) != LIBRAW_SUCCESS)
        return p;
    // raw_image is set for one sample a pixel. Pictures of three or four samples come out in
    // color4_image instead and would end here with an empty Peer; the full-colour test reads that
    // field itself.
    if (raw.unpack() != LIBRAW_SUCCESS || !raw.imgdata.rawdata.raw_image)
        return p;
    const auto& s = raw.imgdata.sizes;
    p.rawWidth = s.raw_width;
    p.rawHeight = s.raw_height;
    p.width = s.width;
    p.height = s.height;
    p.left = s.left_margin;
    p.top = s.top_margin;
    p.raw.assign(raw.imgdata.rawdata.raw_image, raw.imgdata.rawdata.raw_image + std::size_t(p.rawWidth) * p.rawHeight);
    return p;
}

// The mosaic sample per pixel of our plane (the channel its pattern names).
std::vector<unsigned> ourMosaic(const QByteArray& file)
{
    // The file is opened here for its pattern and read again by ReadPlane for its samples. The
    // pattern is needed because a mosaic sample lies in one colour channel of the plane, and
    // mosaicOf has to know which one to take at each pixel.
    Opened o(file);
    const DS::PixelPlane plane = ReadPlane(file);
    return RawLoadTest::mosaicOf(plane, o.file->CFAPattern);
}

// ---------------------------------------------------------------- layouts

TEST_F(DngTest, every_layout_gives_the_generated_mosaic_and_libraws_sizes_and_samples)
{
    struct Case {
        const char* name;
        unsigned bits;
        unsigned short compression;
        unsigned tile; // 0: strips
        unsigned rowsPerStrip;
        bool big;
        std::vector<uint32_t> area;
        bool peer; // LibRaw reads this layout
    };
    // Strip heights include some that do not divide the 40 rows: strips of 7 make five whole ones
    // and a last one of 5 rows. 64 rows a strip is more than the frame has, so that file is a
    // single strip ended by the height.
    const Case cases[] = {
        {"16-bit strips", 16, 1, 0, 7, false, {}, true},
        {"16-bit strips, big-endian", 16, 1, 0, 64, true, {}, true},
        {"8-bit strips", 8, 1, 0, 10, false, {}, true},
        {"10-bit strips", 10, 1, 0, 10, false, {}, true},
        {"12-bit strips", 12, 1, 0, 10, false, {}, true},
        // The installed LibRaw stops short in uncompressed tiles ("Unexpected end of file").
        {"16-bit tiles", 16, 1, 32, 0, false, {}, false},
        {"16-bit tiles, active area", 16, 1, 32, 0, false, {2, 4, 38, 60}, false},
        {"16-bit strips, active area", 16, 1, 0, 5, false, {4, 2, 38, 62}, true},
        // LibRaw drops a row to keep the pattern's phase at an odd top margin; the file's area holds.
        {"16-bit strips, odd active area", 16, 1, 0, 5, false, {3, 1, 37, 63}, false},
        {"lossless JPEG tiles", 16, 7, 32, 0, false, {}, true},
        {"lossless JPEG tiles, active area", 14, 7, 32, 0, false, {2, 2, 40, 62}, true},
        {"lossless JPEG strip", 12, 7, 0, 40, false, {}, true},
        {"PackBits strips", 16, 32773, 0, 8, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(64, 40, c.bits, c.compression);
        // A case with 0 rows per strip is tiled; the field still gets a valid value of 40, the
        // whole height.
        l.rowsPerStrip = c.rowsPerStrip ? c.rowsPerStrip : 40;
        l.tileWidth = l.tileLength = c.tile;
        l.bigEndian = c.big;
        l.activeArea = c.area;
        // Samples stay within the stored depth, so nothing is lost in packing and the generated
        // array can be compared value for value.
        const Samples image = randomImage(l, c.bits == 14 ? 14 : std::min(c.bits, 16u), c.bits + c.tile);
        const QByteArray file = WriteFile(l, image);
        ASSERT_FALSE(file.isEmpty());
        Opened o(file);
        ASSERT_TRUE(o.ok);
        // The area is top, left, bottom, right. {2, 4, 38, 60} on the 64 x 40 frame gives w = 60 -
        // 4 = 56 and h = 38 - 2 = 36. An empty area stands for the whole frame.
        const unsigned top = c.area.empty() ? 0 : c.area[0], left = c.area.empty() ? 0 : c.area[1];
        const unsigned w = c.area.empty() ? 64 : c.area[3] - left, h = c.area.empty() ? 40 : c.area[2] - top;
        EXPECT_EQ(o.file->m_Width, w);
        EXPECT_EQ(o.file->m_Height, h);
        const std::vector<unsigned> ours = ourMosaic(file);
        ASSERT_EQ(ours.size(), std::size_t(w) * h);
        // The plane begins at the corner of the area, so its pixel (0, 0) is stored sample (left,
        // top), while stored rows still step by the full 64 samples.
        std::vector<unsigned> generated;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                generated.push_back(image[std::size_t(y + top) * 64 + x + left]);
        EXPECT_EQ(ours, generated);
        if (!c.peer)
            continue; // the generated array above is this layout's oracle
        const Peer p = librawOf(file);
        ASSERT_FALSE(p.raw.empty());
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
        // LibRaw keeps the margins in its raw frame, so the visible window is cut out of it before
        // the comparison.
        EXPECT_EQ(ours, RawLoadTest::window(p.raw, p.rawWidth, p.left, p.top, p.width, p.height));
    }
}

// Uncompressed rows of packed samples, most significant bit first, of a width whose samples may
// end inside a byte: each row starts on a byte of its own, the last of the row padded, in strips
// of rows that need not divide the height.
TEST_F(DngTest, uncompressed_rows_padded_to_a_whole_byte_read_as_libraw_reads_them)
{
    struct Case {
        unsigned bits, width, height, rowsPerStrip;
    };
    // 67 samples of 10 bits are 670 bits, so a row takes 84 bytes with 2 bits of padding, while 64
    // samples of 12 bits fill exactly 96 bytes. 30 rows in strips of 7 leave a last strip of 2
    // rows.
    const Case cases[] = {{10, 67, 30, 7},  {12, 67, 30, 7},  {12, 65, 31, 31}, {10, 33, 24, 24},
                          {12, 64, 30, 7},  {14, 64, 30, 7},  {14, 67, 30, 7},  {9, 67, 30, 7},
                          {11, 65, 31, 31}, {13, 33, 24, 24}, {15, 67, 30, 7},  {15, 64, 24, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.width << " x " << c.height << ", "
                                        << c.rowsPerStrip << " rows a strip");
        DngLayout l = BayerLayout(c.width, c.height, c.bits, 1);
        l.rowsPerStrip = c.rowsPerStrip;
        const Samples image = randomImage(l, c.bits, c.bits * c.width);
        std::vector<Bytes> units;
        for (unsigned y = 0; y < c.height; y += c.rowsPerStrip) {
            Bytes strip;
            for (unsigned r = y; r < std::min(c.height, y + c.rowsPerStrip); ++r) {
                const auto row = image.begin() + std::ptrdiff_t(std::size_t(r) * c.width);
                // Each row is packed on its own, which pads it to a whole byte. Packing a strip in
                // one go would let a row begin inside the last byte of the row before.
                const Bytes packed = RawTest::PackMsb(Samples(row, row + c.width), int(c.bits));
                strip.insert(strip.end(), packed.begin(), packed.end());
            }
            units.push_back(strip);
        }
        QTemporaryDir dir;
        const QByteArray file =
            RawTest::toQt(RawTest::WriteDng(dir.filePath(QStringLiteral("p.dng")).toStdString(), l, units));
        ASSERT_FALSE(file.isEmpty());
        const Peer p = librawOf(file);
        // A refused file leaves raw empty, so the size check catches it. These files have no
        // active area, so LibRaw's stored frame has the size of the image and needs no window.
        ASSERT_EQ(p.raw.size(), image.size()) << "LibRaw refused the file";
        EXPECT_EQ(std::vector<unsigned>(p.raw.begin(), p.raw.end()), std::vector<unsigned>(image.begin(), image.end()));
        EXPECT_EQ(ourMosaic(file), std::vector<unsigned>(image.begin(), image.end()));
    }
}

// The deltas are applied by the 16-bit read itself, before any table or white level, so the result
// can be checked in plain sample units.
TEST_F(DngTest, black_level_deltas_are_subtracted_per_column_and_row_and_clamped)
{
    DngLayout l = BayerLayout(16, 8, 16, 1);
    // Five column deltas and three row deltas for 16 columns and 8 rows: those past the end of a
    // list have a delta of 0. 5.4 counts as 5, and 35000 has to be subtracted in full although a
    // signed 16-bit value could not hold it.
    l.deltaH = {-32768.0f, 1000.0f, 0.0f, 70000.0f / 2, 5.4f};
    l.deltaV = {0.0f, 100.0f, -200.0f};
    Samples image = randomImage(l, 16, 9);
    image[0] = 65000; // brightened by a negative delta: stays at the top, never wraps dark
    const QByteArray file = WriteFile(l, image);
    const std::vector<unsigned> ours = ourMosaic(file);
    ASSERT_EQ(ours.size(), image.size());
    const double dh[16] = {-32768, 1000, 0, 35000, 5};
    const double dv[8] = {0, 100, -200};
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            // Both deltas are taken off before the clamp. Sample 65000 in column 0 and row 1 gives
            // 65000 + 32768 - 100 = 97668, held at 65535; clamping after the first delta would
            // give 65435. A sample of 600 in column 1 and row 1 falls to -500 and becomes 0.
            const double v = double(image[y * 16 + x]) - dh[x] - dv[y];
            EXPECT_EQ(ours[y * 16 + x], unsigned(std::clamp(v, 0.0, 65535.0))) << x << "," << y;
        }
}

TEST_F(DngTest, cut_strips_leave_zeros_and_an_unreadable_tile_is_a_read_error)
{
    DngLayout l = BayerLayout(32, 40, 16, 1);
    l.rowsPerStrip = 10;
    const Samples image = randomImage(l, 15, 4);
    std::vector<Bytes> units = Units(l, image);
    units.resize(1); // one strip of ten rows stored
    QTemporaryDir dir;
    l.height = 40;
    const std::string path = dir.filePath(QStringLiteral("cut.dng")).toStdString();
    // libtiff writes the offsets of the strips given; the rest point at nothing readable.
    QByteArray file = RawTest::toQt(RawTest::WriteDng(path, l, units));
    Opened o(file);
    ASSERT_TRUE(o.ok);
    // The offsets are cut after the tags are parsed, so the reader knows a single strip while the
    // height still says 40 rows. SetCodec follows the edit and comes before the read.
    o.file->m_Offsets.resize(1);
    o.file->SetCodec();
    DS::PixelPlane plane;
    o.file->ReadLayoutImage(plane, nullptr);
    const std::vector<unsigned> ours = RawLoadTest::mosaicOf(plane, o.file->CFAPattern);
    ASSERT_EQ(ours.size(), image.size());
    // The strip kept holds 10 rows of 32 samples, so indices 0 to 319 are data. What follows has
    // to be zero, neither an error nor whatever the memory held before.
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], i < 320 ? image[i] : 0u) << i;

    DngLayout t = BayerLayout(64, 64, 16, 1);
    t.tileWidth = t.tileLength = 32;
    const QByteArray tiled = WriteFile(t, randomImage(t, 16, 5));
    Opened ot(tiled);
    ASSERT_TRUE(ot.ok);
    ASSERT_EQ(ot.file->m_Offsets.size(), 4u);
    // A tile of 32 x 32 words needs 2,048 bytes, and 10 are left after this offset. For a tile
    // that is an error, where strips that are not there leave zeros.
    ot.file->m_Offsets[2] = unsigned(tiled.size()) - 10; // the third tile runs off the end
    ot.file->SetCodec();
    try {
        ot.file->ReadLayoutImage(plane, nullptr);
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Read error!"));
    }
}

// Strips are read in bands of plane tile rows and stored in parallel blocks of tile columns:
// over several bands and blocks, with an active area and with the strips cut short in the
// second band, the mosaic is the generated one (zeros after the cut), on 1 and on 16 threads.
TEST_F(DngTest, strip_bands_and_column_blocks_give_the_mosaic_on_one_and_many_threads)
{
    // 150 rows in strips of 9 make 17 strips, the last of 6 rows. The area then moves the stored
    // rows by 2 and the columns by 4, so neither the strips nor the stored columns line up with
    // the plane's tiles.
    DngLayout l = BayerLayout(700, 150, 16, 1);
    l.rowsPerStrip = 9;
    l.activeArea = {2, 4, 148, 698};
    const Samples image = randomImage(l, 16, 21);
    const QByteArray file = WriteFile(l, image);
    std::vector<unsigned> generated;
    for (unsigned y = 2; y < 148; ++y)
        for (unsigned x = 4; x < 698; ++x)
            generated.push_back(image[std::size_t(y) * 700 + x]);
    for (const int threads : {1, 16}) {
        // The thread count holds until this object goes at the end of the pass, so both the whole
        // read and the cut read below run under it.
        Tavno::Tasks::ScopedThreadCount count(threads);
        EXPECT_EQ(ourMosaic(file), generated) << threads << " threads";
        // Eleven strips stored: 99 rows less the two of the top margin, the rest zero.
        Opened o(file);
        ASSERT_TRUE(o.ok);
        o.file->m_Offsets.resize(11);
        o.file->SetCodec();
        DS::PixelPlane plane;
        o.file->ReadLayoutImage(plane, nullptr);
        const std::vector<unsigned> cut = RawLoadTest::mosaicOf(plane, o.file->CFAPattern);
        ASSERT_EQ(cut.size(), generated.size());
        // 97 rows of 698 - 4 = 694 samples, 67,318 in all, come from the file. A block that stored
        // past the cut would show here as a sample other than zero.
        for (std::size_t i = 0; i < cut.size(); ++i)
            ASSERT_EQ(cut[i], i < std::size_t(97) * 694 ? generated[i] : 0u) << threads << " threads, " << i;
    }
}

// Lossless JPEG tiles decode side by side in batches (of up to 64 tiles) from copies of
// their bytes. On 1 and 16 threads, on and off the plane's tile grid, the mosaic is the one
// the tile cursor reads: a frame shorter than its tile leaves the rest of the tile before
// (also across a batch), and tiles whose stated byte counts are short, missing or too long
// are read through the cursor instead; the reduced read of previews is the cursor's too. A
// tile running off the file is "Read error!".
TEST_F(DngTest, lossless_jpeg_tiles_side_by_side_read_as_the_tile_cursor_does)
{
    struct Case {
        const char* name;
        unsigned width, height, tile, tileLength;
        std::vector<uint32_t> area; // top, left, bottom, right
        std::vector<unsigned> shortTiles; // frames of half the tile's rows
        int counts;                       // 0 as written, 1 some understated, 2 none, 3 all past the end
    };
    // 1024 x 512 in tiles of 64 makes 16 x 8 = 128 tiles, two batches. Short tile 64 opens the
    // second batch and takes its lower rows from tile 63 of the first. 480 x 320 in tiles of 48 x
    // 32 makes 100 tiles, of which 99 is the last.
    const Case cases[] = {
        {"on the grid, two batches", 1024, 512, 64, 64, {}, {5, 64}, 0},
        {"on the grid of the reduced read too", 1280, 896, 128, 128, {}, {5, 64}, 0},
        {"off the grid, active area", 480, 320, 48, 32, {3, 5, 317, 470}, {64, 99}, 0},
        {"understated counts", 1024, 512, 64, 64, {}, {64}, 1},
        {"no counts", 480, 320, 48, 32, {}, {}, 2},
        {"counts past the end", 1024, 512, 64, 64, {}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(c.width, c.height, 16, 7);
        l.tileWidth = c.tile;
        l.tileLength = c.tileLength;
        l.activeArea = c.area;
        const Samples image = randomImage(l, 16, c.width + c.tile);
        std::vector<Bytes> units = RawTest::LosslessTiles(image, c.width, c.height, c.tile, c.tileLength, 1, false, 16);
        const unsigned across = (c.width + c.tile - 1) / c.tile;
        // The cursor's buffer: each short tile's lower rows keep the tile before's samples.
        Samples expected = image;
        // Sample (x, y) of tile k, found in the frame. With 16 tiles of 64 across, tile 18 starts
        // at column 2 x 64 = 128 and row 64. Coordinates past the edge are held at the last column
        // and row, so a tile that hangs over it still has a value everywhere.
        auto tileSample = [&](const Samples& from, unsigned k, unsigned x, unsigned y) {
            const unsigned gx = std::min(k % across * c.tile + x, c.width - 1);
            const unsigned gy = std::min(k / across * c.tileLength + y, c.height - 1);
            return from[std::size_t(gy) * c.width + gx];
        };
        // The tiles are taken in ascending order, because expected is both read and written: a
        // tile copies what tile k - 1 holds in the end, which an earlier pass may have changed. k
        // has to be at least 1.
        for (unsigned k : c.shortTiles) {
            Samples part(std::size_t(c.tile) * (c.tileLength / 2));
            for (unsigned y = 0; y < c.tileLength / 2; ++y)
                for (unsigned x = 0; x < c.tile; ++x)
                    part[std::size_t(y) * c.tile + x] = tileSample(image, k, x, y);
            RawTest::LosslessOptions o;
            o.width = c.tile;
            o.height = c.tileLength / 2;
            o.precision = 16;
            o.seed = k;
            // The tile is encoded again at half its height. For a tile length of 64 the JPEG frame
            // then says 32 rows, while the tags of the file go on saying 64.
            units[k] = RawTest::EncodeLosslessJpeg(part, o);
            for (unsigned y = c.tileLength / 2; y < c.tileLength; ++y)
                for (unsigned x = 0; x < c.tile; ++x) {
                    // Only samples inside the frame are expected; the part of an edge tile that
                    // hangs over the right or lower border has no place in the picture.
                    const unsigned gx = k % across * c.tile + x, gy = k / across * c.tileLength + y;
                    if (gx < c.width && gy < c.height)
                        expected[std::size_t(gy) * c.width + gx] = tileSample(expected, k - 1, x, y);
                }
        }
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("tiles.dng")).toStdString();
        const QByteArray file = RawTest::toQt(RawTest::WriteDng(path, l, units));
        ASSERT_FALSE(file.isEmpty());
        const unsigned top = c.area.empty() ? 0 : c.area[0], left = c.area.empty() ? 0 : c.area[1];
        const unsigned bottom = c.area.empty() ? c.height : c.area[2], right = c.area.empty() ? c.width : c.area[3];
        std::vector<unsigned> generated;
        for (unsigned y = top; y < bottom; ++y)
            for (unsigned x = left; x < right; ++x)
                generated.push_back(expected[std::size_t(y) * c.width + x]);
        std::vector<unsigned short> reduced[2];
        for (const int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            Opened o(file);
            ASSERT_TRUE(o.ok);
            // The counts parsed from the file have to match the units written. The cases below
            // then change them in memory, so the data in the file stays whole.
            ASSERT_EQ(o.file->m_ByteCounts.size(), units.size());
            for (std::size_t k = 0; k < units.size(); ++k)
                ASSERT_EQ(o.file->m_ByteCounts[k], units[k].size()) << k;
            // Every third count becomes 1 and the others stay right, so tiles of both kinds meet
            // within one batch.
            if (c.counts == 1)
                for (std::size_t k = 0; k < units.size(); k += 3)
                    o.file->m_ByteCounts[k] = 1;
            if (c.counts == 2)
                o.file->m_ByteCounts.clear();
            if (c.counts == 3)
                for (unsigned& n : o.file->m_ByteCounts)
                    n = 0xFFFFFFFFu;
            // Keeps the counts as changed for the second reader, which parses the file afresh and
            // would otherwise work with the right ones.
            const std::vector<unsigned> kept = o.file->m_ByteCounts;
            o.file->SetCodec();
            DS::PixelPlane plane;
            o.file->ReadLayoutImage(plane, nullptr);
            EXPECT_EQ(RawLoadTest::mosaicOf(plane, o.file->CFAPattern), generated) << threads << " threads";
            // The reduced read (previews) takes the same tiles; on one thread the cursor's.
            Opened r(file);
            ASSERT_TRUE(r.ok);
            r.file->m_ByteCounts = kept;
            r.file->SetCodec();
            DS::PixelPlane small;
            r.file->ReadReducedImage<unsigned short, 3, FF::SensorColor, 2>(
                small, DS::ChannelSet::standardChannels(DS::CS_RGB, true), nullptr);
            reduced[threads == 1 ? 0 : 1] = RawTest::readWords(small, RawTest::rgbIds());
        }
        EXPECT_FALSE(reduced[0].empty());
        EXPECT_EQ(reduced[0], reduced[1]);
    }

    DngLayout l = BayerLayout(1024, 512, 16, 7);
    l.tileWidth = l.tileLength = 64;
    const QByteArray file = WriteFile(l, randomImage(l, 16, 3));
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        Opened o(file);
        ASSERT_TRUE(o.ok);
        // Tile 70 is the seventh of the second batch, 64 to 127, so the failure comes after a
        // whole batch has been decoded. On 16 threads it still has to reach the caller as the same
        // exception.
        o.file->m_Offsets[70] = unsigned(file.size()) - 10; // in the second batch
        o.file->SetCodec();
        DS::PixelPlane plane;
        try {
            o.file->ReadLayoutImage(plane, nullptr);
            // ADD_FAILURE records the failure and goes on, so the other thread count is tried as
            // well; FAIL would leave the test.
            ADD_FAILURE() << "no error on " << threads << " threads";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, QStringLiteral("Read error!"));
        }
    }
}

namespace {

// Where each restart marker (FF D0 .. FF D7) of a lossless JPEG unit starts: in entropy-coded
// data a 0xFF is followed by 0x00 or by a marker.
std::vector<std::size_t> restartMarkers(const Bytes& unit)
{
    std::vector<std::size_t> at;
    // The test on i + 1 keeps the look at the next byte inside the unit, and it makes a unit of no
    // or one byte give an empty list. The position kept is that of the 0xFF, with the marker's
    // number one byte later.
    for (std::size_t i = 0; i + 1 < unit.size(); ++i)
        if (unit[i] == 0xFF && unit[i + 1] >= 0xD0 && unit[i + 1] <= 0xD7)
            at.push_back(i);
    return at;
}

// The image area of the generated samples, row by row.
std::vector<unsigned> areaOf(const Samples& image, unsigned width, unsigned height)
{
    // Widens the samples to unsigned, the element type of the mosaics they are compared with. The
    // image has to hold at least width x height samples.
    return std::vector<unsigned>(image.begin(), image.begin() + std::ptrdiff_t(std::size_t(width) * height));
}

// Samples that differ (all of the longer when the sizes differ).
std::size_t differences(const std::vector<unsigned>& a, const std::vector<unsigned>& b)
{
    // Lists of different sizes count as wrong throughout, so a short or empty mosaic cannot pass
    // for the one expected. A single count also keeps a failure report short for frames of
    // thousands of samples.
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Our reader's mosaic on that many threads, or the message it fails with.
std::pair<std::vector<unsigned>, QString> readOn(const QByteArray& file, int threads)
{
    // The thread count is set before the file is opened and lasts until the return. Either the
    // samples or the message is filled: a read that fails gives no samples, even if part of the
    // plane was already stored.
    Tavno::Tasks::ScopedThreadCount count(threads);
    Opened o(file);
    if (!o.ok)
        return {{}, QStringLiteral("no raw image")};
    o.file->SetCodec();
    DS::PixelPlane plane;
    try {
        o.file->ReadLayoutImage(plane, nullptr);
    } catch (const FF::FileFormatError& e) {
        return {{}, e.message};
    }
    return {RawLoadTest::mosaicOf(plane, o.file->CFAPattern), QString()};
}

} // namespace

// Lossless JPEG with restart intervals (DRI, RST0 .. RST7 in turn, each interval predicted as a
// scan of its own): every row, every few rows, intervals that do not divide the tile or run past
// the image's edge, one longer than the tile, strips. On 1 thread (the tile cursor) and on 16
// (tiles side by side) the mosaic is the generated one and LibRaw's.
TEST_F(DngTest, lossless_jpeg_with_restart_intervals_reads_as_libraw_reads_it)
{
    struct Case {
        const char* name;
        unsigned width, height, tile, tileLength; // tile 0: strips of tileLength rows
        unsigned restartRows, bits;
    };
    const Case cases[] = {
        {"tiles, every row", 64, 64, 32, 32, 1, 16},
        {"tiles, every two rows", 64, 64, 32, 32, 2, 14},
        {"tiles, every three rows (a shorter last interval)", 64, 64, 32, 32, 3, 12},
        {"tiles past the image's edge, every five rows", 100, 70, 32, 48, 5, 14},
        {"tiles, every seven rows", 96, 64, 48, 64, 7, 16},
        {"tiles, an interval longer than the tile", 64, 64, 32, 32, 40, 16},
        {"one strip, every four rows", 64, 40, 0, 40, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(c.width, c.height, c.bits, 7);
        l.tileWidth = l.tileLength = 0;
        if (c.tile) {
            l.tileWidth = c.tile;
            l.tileLength = c.tileLength;
        } else {
            l.rowsPerStrip = c.tileLength;
        }
        l.restartRows = c.restartRows;
        const Samples image = randomImage(l, c.bits, c.width + c.restartRows);
        const std::vector<Bytes> units = Units(l, image);
        // The markers are there, in turn, one fewer than the intervals of each unit.
        const std::size_t markers = (c.tileLength + c.restartRows - 1) / c.restartRows - 1;
        // Tiles of 32 rows with an interval of 3 give (32 + 3 - 1) / 3 - 1 = 10 markers between 11
        // intervals, the last of 2 rows. An interval of 40 rows gives none. Units at the frame's
        // edge are held to the same count, as they are encoded at full size.
        for (const Bytes& unit : units) {
            const std::vector<std::size_t> at = restartMarkers(unit);
            ASSERT_EQ(at.size(), markers);
            // The number runs from 0 to 7 and starts again: the ninth marker is FF D0 once more,
            // which m & 7 reproduces.
            for (std::size_t m = 0; m < at.size(); ++m)
                ASSERT_EQ(unit[at[m] + 1], 0xD0 + (m & 7u));
        }
        QTemporaryDir dir;
        const QByteArray file = RawTest::toQt(
            RawTest::WriteDng(dir.filePath(QStringLiteral("restarts.dng")).toStdString(), l, units));
        ASSERT_FALSE(file.isEmpty());
        const Peer peer = librawOf(file);
        ASSERT_EQ(peer.raw.size(), image.size()) << "LibRaw refused the file";
        // Checks the encoder against a second decoder first. Without that, samples the encoder
        // wrote wrongly would be blamed on the reader.
        EXPECT_TRUE(peer.raw == image) << "LibRaw disagrees with the encoder";
        const std::vector<unsigned> generated = areaOf(image, c.width, c.height);
        for (const int threads : {1, 16}) {
            const auto [mosaic, error] = readOn(file, threads);
            EXPECT_TRUE(error.isEmpty()) << threads << " threads: " << error.toStdString();
            EXPECT_EQ(differences(mosaic, generated), 0u) << threads << " threads, of " << generated.size();
            EXPECT_EQ(differences(mosaic, std::vector<unsigned>(peer.raw.begin(), peer.raw.end())), 0u)
                << threads << " threads";
        }
    }
}

// Restart intervals that do not hold together are refused as damaged, on the cursor and side by
// side: a marker left out, markers out of turn, a marker of another number, an interval of one
// and a half rows, and the same in a strip. Fill bytes 0xFF before a marker are no damage.
TEST_F(DngTest, damaged_restart_intervals_are_a_damaged_file_never_other_samples)
{
    struct Case {
        const char* name;
        bool strips;
        // Works on the encoded units before the file is written, so the stored byte counts fit the
        // edited data and the damage lies in the JPEG stream alone.
        std::function<void(std::vector<Bytes>&)> edit;
        bool sound;
    };
    // The second marker of unit k.
    auto second = [](std::vector<Bytes>& units, std::size_t k) {
        const std::vector<std::size_t> at = restartMarkers(units[k]);
        // at() throws when a unit has fewer than two markers, so an edit cannot land somewhere
        // else. With two rows an interval, a tile of 32 rows has 15 markers and the strip of 64
        // rows has 31.
        return at.at(1);
    };
    // The second marker of a unit is FF D1. The codes D5 and D6 written over it are restart
    // markers too, but not the one that is due.
    const Case cases[] = {
        {"a marker left out", false,
         [&](std::vector<Bytes>& u) {
             const std::size_t m = second(u, 1);
             u[1].erase(u[1].begin() + std::ptrdiff_t(m), u[1].begin() + std::ptrdiff_t(m + 2));
         },
         false},
        {"markers out of turn", false,
         [&](std::vector<Bytes>& u) {
             const std::vector<std::size_t> at = restartMarkers(u[2]);
             // Exchanges the numbers of the second and third markers: both are still present and
             // in the right places, but 2 now comes before 1.
             std::swap(u[2][at[1] + 1], u[2][at[2] + 1]);
         },
         false},
        {"a marker of another number", false, [&](std::vector<Bytes>& u) { u[3][second(u, 3) + 1] = 0xD5; }, false},
        {"an interval of one and a half rows", false,
         [&](std::vector<Bytes>& u) {
             // DRI: FF DD 00 04 and the interval.
             for (std::size_t i = 0; i + 5 < u[0].size(); ++i)
                 if (u[0][i] == 0xFF && u[0][i + 1] == 0xDD) {
                     // JPEG stores the interval with its high byte first. 48 samples against rows
                     // of 32 make one and a half rows, where the encoder had written 64 for two.
                     u[0][i + 4] = 0;
                     u[0][i + 5] = 48;
                     break;
                 }
         },
         false},
        {"a strip's marker of another number", true, [&](std::vector<Bytes>& u) { u[0][second(u, 0) + 1] = 0xD6; },
         false},
        {"fill bytes before a marker", false,
         [&](std::vector<Bytes>& u) {
             const std::size_t m = second(u, 1);
             // JPEG allows extra 0xFF bytes in front of a marker's code, so three more must change
             // no sample. The insertion comes right before the marker's own 0xFF.
             u[1].insert(u[1].begin() + std::ptrdiff_t(m), {0xFF, 0xFF, 0xFF});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(64, 64, 14, 7);
        if (c.strips) {
            l.rowsPerStrip = 64;
        } else {
            l.tileWidth = l.tileLength = 32;
        }
        l.restartRows = 2;
        const Samples image = randomImage(l, 14, 9);
        std::vector<Bytes> units = Units(l, image);
        c.edit(units);
        QTemporaryDir dir;
        const QByteArray file =
            RawTest::toQt(RawTest::WriteDng(dir.filePath(QStringLiteral("damaged.dng")).toStdString(), l, units));
        ASSERT_FALSE(file.isEmpty());
        for (const int threads : {1, 16}) {
            const auto [mosaic, error] = readOn(file, threads);
            if (c.sound) {
                EXPECT_TRUE(error.isEmpty()) << threads << " threads: " << error.toStdString();
                EXPECT_EQ(differences(mosaic, areaOf(image, 64, 64)), 0u) << threads << " threads";
            } else {
                // A read that fails gives an empty mosaic through readOn, so the check is on the
                // message, which has to be the same from the cursor and from the tiles decoded
                // side by side.
                EXPECT_EQ(error, QStringLiteral("Damaged file!")) << threads << " threads";
            }
        }
    }
}

// The colour channels' float bits of a plane, in channel order, and their ids.
std::pair<DS::ChannelSet, std::vector<std::uint32_t>> colourBits(const DS::PixelPlane& plane)
{
    const DS::ChannelSet ids = plane.channelSet(DS::CF_Color);
    // A channel that is not float gives the ids with an empty list of bits. Callers assert that
    // the reference list is not empty, so a plane left at 16 bits fails there and does not compare
    // equal to another one.
    for (int id : ids)
        if (plane.channelType(id) != DS::CT_Float)
            return {ids, {}};
    const std::vector<float> values = RawTest::readFloats(plane, ids);
    std::vector<std::uint32_t> bits(values.size());
    // The floats are compared as bits, because == takes 0.0 and -0.0 for equal and a NaN for
    // different from itself.
    std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
    return {ids, bits};
}

// The raw read of the first `strips` strips (0: all): the plain path (the 16-bit read, then
// Linearize on the plane it made), or the one pass the loads take without an OpcodeList1.
DS::PixelPlane readRaw(const QByteArray& file, std::size_t strips, bool onePass)
{
    Opened o(file);
    DS::PixelPlane plane;
    if (!o.ok)
        return plane;
    // The cut has to come before SetCodec and the read. The reader then knows nothing of the
    // dropped strips, and their rows become the rule of 0.
    if (strips)
        o.file->m_Offsets.resize(strips);
    o.file->SetCodec();
    o.file->ReadLayoutImage(plane, nullptr, onePass);
    // The one-pass read already stores linear floats. Calling Linearize after it as well would
    // apply the table and take off the black level twice.
    if (!onePass)
        o.file->Linearize(plane, nullptr);
    return plane;
}

// While alive, the one-pass row stores take the eight-at-a-time path (where the processor
// has it) or the one-by-one path.
class VectorRows {
public:
    // The switch is a static one, shared by all threads and readers. The destructor sets it to
    // allowed and not to what it was before, so two objects with different settings must not be
    // nested.
    explicit VectorRows(bool allowed) { setAllowed(allowed); }
    ~VectorRows() { setAllowed(true); }
    // A copy would switch the eight-at-a-time path back on when it goes, while the first object is
    // still meant to hold it off.
    VectorRows(const VectorRows&) = delete;
    VectorRows& operator=(const VectorRows&) = delete;

private:
    static void setAllowed(bool allowed) { FF::DngLinearRow<3>::setVectorAllowed(allowed); }
};

DS::PixelPlane readThenLinearise(const QByteArray& file, std::size_t strips)
{
    return readRaw(file, strips, false);
}

DS::PixelPlane readLinear(const QByteArray& file, std::size_t strips)
{
    return readRaw(file, strips, true);
}

// Strips go from the samples to the linear plane in one pass: bit for bit the plane that the
// 16-bit read and Linearize make, on 1 and 16 threads and through the eight-at-a-time and the
// one-by-one row stores, over odd widths, several bands and column blocks, short last strips,
// every depth, sample and colour layout, with and without black deltas, and strips cut short.
TEST_F(DngTest, one_pass_strips_equal_the_read_then_linearise_on_any_thread_count)
{
    struct Case {
        const char* name;
        unsigned bits, width, height, rowsPerStrip;
        unsigned short compression;
        unsigned short samples; // 1 mosaic, 2 paired, 3 linear RGB; 0 monochrome
        std::size_t strips;     // strips kept, 0 all
        bool big;
        bool shortTable = false; // a LinearizationTable that most samples run past
        bool deltas = true;      // black level deltas per column and row
        unsigned short cfa = 2;  // the pattern's rows and columns: 2, 4 (staggered) or 6
    };
    // 400 rows in strips of 7 make 57 whole strips and a last one of a single row. 5 strips keep
    // 35 rows and 45 strips 315, which puts the cut into the first or the second band.
    const Case cases[] = {
        {"16-bit, odd width over three column blocks and two bands", 16, 601, 400, 7, 1, 1, 0, false},
        {"16-bit without black deltas", 16, 601, 400, 7, 1, 1, 0, false, false, false},
        {"a staggered four by four pattern", 16, 301, 140, 5, 1, 1, 0, false, false, true, 4},
        {"a six by six pattern without deltas", 16, 301, 140, 5, 1, 1, 0, false, false, false, 6},
        {"16-bit big-endian, one band", 16, 131, 67, 5, 1, 1, 0, true},
        {"8-bit", 8, 333, 70, 9, 1, 1, 0, false},
        {"10-bit", 10, 333, 70, 9, 1, 1, 0, false},
        {"12-bit", 12, 333, 70, 9, 1, 1, 0, false},
        {"PackBits", 16, 129, 65, 8, 32773, 1, 0, false},
        {"lossless JPEG strip", 12, 77, 40, 40, 7, 1, 0, false},
        {"paired samples", 16, 150, 70, 6, 1, 2, 0, false},
        {"three samples a pixel", 16, 97, 66, 4, 1, 3, 0, false},
        {"monochrome", 16, 99, 70, 9, 1, 0, 0, false},
        {"cut in the first band", 16, 601, 400, 7, 1, 1, 5, false},
        {"cut in the second band", 16, 601, 400, 7, 1, 1, 45, false},
        {"a short linearisation table", 16, 301, 140, 5, 1, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(c.width, c.height, c.bits, c.compression);
        l.rowsPerStrip = c.rowsPerStrip;
        l.bigEndian = c.big;
        // 3,000 entries for samples up to 65535, so about one random sample in 22 has an entry of
        // its own and the others run past the end. The term with i % 7 keeps the table from rising
        // evenly, so a neighbouring entry shows. Its largest value is 59,969.
        if (c.shortTable)
            for (unsigned i = 0; i < 3000; ++i)
                l.linearization.push_back(static_cast<unsigned short>(i * i / 150 + (i % 7) * 3));
        l.blackLevel = {64};
        // 12 bits give a white of 4095. At 16 bits 60000 lies below the largest samples, so values
        // above white occur too.
        l.whiteLevel = {c.bits == 16 ? 60000u : (1u << c.bits) - 1u};
        // The area starts at row 1 and column 3. Both are odd, so the pattern as seen from the
        // area's corner has another phase than at the corner of the stored frame.
        l.activeArea = {1, 3, c.height, c.width};
        if (c.deltas) {
            l.deltaH = {5.0f, -3.0f, 100.0f, 0.0f, 7.5f};
            l.deltaV = {2.0f, -1.0f, 4.0f};
        }
        if (c.cfa == 4) {
            l.cfaLayout = 2;
            l.cfaRows = l.cfaColumns = 4;
            l.cfaPattern = {0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0, 1};
        } else if (c.cfa == 6) {
            // Row by row the rule gives 0 1 2 0 1 2, then 1 2 0 1 2 0, then 2 0 1 2 0 1: each row
            // is shifted by one against the one before, so the three colours occur in every row
            // and column.
            l.cfaRows = l.cfaColumns = 6;
            l.cfaPattern.clear();
            for (unsigned i = 0; i < 36; ++i)
                l.cfaPattern.push_back(static_cast<unsigned char>((i * 7 + i / 6) % 3));
        }
        if (c.samples == 2)
            l.samplesPerPixel = 2;
        // Both kinds are stored without a pattern. Three samples a pixel keep their matrix and
        // neutral and read as linear RGB; the single sample loses those too and reads as
        // monochrome.
        if (c.samples == 3 || c.samples == 0) {
            l.cfaPattern.clear();
            l.photometric = 34892;
            l.samplesPerPixel = c.samples == 3 ? 3 : 1;
        }
        if (c.samples == 0) {
            l.colorMatrix1.clear();
            l.asShotNeutral.clear();
        }
        const QByteArray file = WriteFile(l, randomImage(l, c.bits, c.width + c.bits));
        ASSERT_FALSE(file.isEmpty());
        // The reference is made once, outside the loops over row path and threads, from the same
        // bytes and the same number of strips. The check that it is not empty matters, since two
        // empty lists would compare equal.
        const auto plain = colourBits(readThenLinearise(file, c.strips));
        ASSERT_FALSE(plain.second.empty());
        for (const bool vector : {true, false})
            for (const int threads : {1, 16}) {
                SCOPED_TRACE(vector ? "eight at a time" : "one by one");
                // Both settings end with the pass, also when an ASSERT leaves the test early, so
                // nothing is left switched for later tests.
                const VectorRows rows(vector);
                Tavno::Tasks::ScopedThreadCount count(threads);
                const auto ours = colourBits(readLinear(file, c.strips));
                EXPECT_TRUE(ours.first == plain.first) << threads << " threads";
                ASSERT_EQ(ours.second.size(), plain.second.size()) << threads << " threads";
                EXPECT_TRUE(ours.second == plain.second) << threads << " threads";
            }
    }
}

// A row piece names the channels it gives two different values: another colour's site (the
// rule of 0) beside a site of its own whose value is not that rule of 0, after the black
// level and the deltas.
TEST_F(DngTest, a_row_names_the_channels_it_gives_two_values)
{
    // Entry i is i / 1000, so a sample reads directly as thousandths of white. Green's rule takes
    // off 0.05, which makes sample 50 its black; red and blue have a black of 0.
    std::vector<float> ramp(1001);
    for (unsigned i = 0; i < ramp.size(); ++i)
        ramp[i] = float(double(i) / 1000.0);
    const FF::LinearSample rules[3] = {{ramp, 0.0f}, {ramp, 0.05f}, {ramp, 0.0f}};
    const FF::DngLinearRow<3> row(rules);
    struct Case {
        const char* name;
        std::vector<unsigned short> samples;
        std::vector<unsigned char> colours;
        std::vector<short> deltaH; // empty: none
        int deltaV;
        // One bit for each channel: 1 red, 2 green, 4 blue. 6 therefore says that green and blue
        // got two values.
        unsigned expected;
    };
    // With the deltas, 30 - 20 - 10 = 0 and 31 - 21 - 10 = 0 leave red at the value of 0, so no
    // bit is set; 32 in place of 31 leaves 1 and sets red's bit. A row of one colour has no other
    // colour's site to put a 0 beside it.
    const Case cases[] = {
        {"every sample 0", {0, 0, 0, 0}, {0, 1, 0, 1}, {}, 0, 0u},
        {"a bright red site", {500, 0, 0, 0}, {0, 1, 0, 1}, {}, 0, 1u},
        {"one colour only", {500, 600, 700, 800}, {0, 0, 0, 0}, {}, 0, 0u},
        {"green under its black", {0, 40, 0, 49}, {0, 1, 0, 1}, {}, 0, 0u},
        {"green over its black, blue", {0, 51, 2, 900}, {0, 1, 2, 2}, {}, 0, 6u},
        {"deltas take the red away", {30, 0, 31, 0}, {0, 1, 0, 1}, {20, 0, 21, 0}, 10, 0u},
        {"deltas leave red", {30, 0, 32, 0}, {0, 1, 0, 1}, {20, 0, 21, 0}, 10, 1u},
        {"past the table's end", {0, 0, 65535, 0}, {0, 1, 0, 1}, {}, 0, 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer stands for no column deltas. The row delta is a plain number, so its 0
        // already means none.
        EXPECT_EQ(row.mixedChannels(c.samples.data(), c.deltaH.empty() ? nullptr : c.deltaH.data(), c.deltaV,
                                    c.colours.data(), unsigned(c.samples.size())),
                  c.expected);
    }
}

// The raw load's mosaic site holds the stated rule of its sample: the ramp table value less
// black over white, at least 0; the cut strips' rows hold the rule of 0.
TEST_F(DngTest, raw_load_of_strips_holds_the_ramp_less_black_and_zeros_after_a_cut)
{
    DngLayout l = BayerLayout(301, 140, 16, 1);
    l.rowsPerStrip = 9;
    l.blackLevel = {640};
    l.whiteLevel = {60000};
    const Samples image = randomImage(l, 16, 77);
    const QByteArray file = WriteFile(l, image);
    const int pattern[4] = {0, 1, 1, 2};
    for (const std::size_t strips : {std::size_t(0), std::size_t(10)}) {
        const std::vector<float> rgb = RawTest::readFloats(readLinear(file, strips), RawTest::rgbIds());
        ASSERT_EQ(rgb.size(), image.size() * 3);
        // 10 strips of 9 rows of 301 samples hold 27,090 samples. A count of 0 strips keeps the
        // whole frame.
        const std::size_t stored = strips ? strips * 9 * 301 : image.size();
        for (std::size_t i = 0; i < image.size(); ++i) {
            // Sample 30000 gives 0.5 less 640 / 60000, about 0.4893. Samples above 60000 count as
            // white, and 640 or less gives 0. The comparison is exact, so the quotient rounded
            // from double to float and then the float subtraction are part of the rule.
            const unsigned v = i < stored ? std::min(image[i], (unsigned short)60000) : 0u;
            const float ramp = float(double(v) / 60000.0);
            const float expected = std::max(0.0f, ramp - 640.0f / 60000.0f);
            const unsigned x = unsigned(i % 301), y = unsigned(i / 301);
            ASSERT_EQ(rgb[i * 3 + std::size_t(pattern[(y & 1) * 2 + (x & 1)])], expected) << strips << ": " << i;
        }
    }
}

// A last strip that runs off the end of the file (its offset patched in the stored array):
// the raw load gives the rows it holds and zeros after, as the read then Linearize does; so
// does a lossless JPEG strip that starts 50 bytes before the end. (Forged sizes keep their
// "Damaged file!" in the hostile tests, which load through the one-pass read.)
TEST_F(DngTest, strips_running_off_the_file_load_as_the_read_then_linearise)
{
    DngLayout l = BayerLayout(301, 140, 16, 1);
    l.rowsPerStrip = 9;
    QByteArray file = WriteFile(l, randomImage(l, 16, 78));
    Opened whole(file);
    ASSERT_TRUE(whole.ok);
    const std::vector<unsigned> offsets = whole.file->m_Offsets;
    // 140 rows in strips of 9 make 15 whole strips and a last one of 5 rows. The search below uses
    // entries 14 and 15, the last two.
    ASSERT_EQ(offsets.size(), 16u);
    auto le32 = [](unsigned v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The last two offsets are sought side by side: eight bytes in a row point to the offset
    // array, where four alone could also turn up among random samples. at + 4 is then the last
    // offset.
    const int at = file.indexOf(le32(offsets[14]) + le32(offsets[15]));
    ASSERT_GE(at, 0);
    // Three rows and a half of the last strip remain before the end.
    const unsigned last = unsigned(file.size()) - 301 * 2 * 3 - 301;
    // A row is 301 x 2 = 602 bytes. Three rows and another 301 bytes put the start of the strip
    // 2,107 bytes before the end of the file.
    file.replace(at + 4, 4, le32(last));
    Opened patched(file);
    ASSERT_TRUE(patched.ok);
    // Opened again to show that the patch hit the entry the reader uses. Otherwise the file would
    // simply load whole and the comparison below would say nothing about a strip that ends early.
    ASSERT_EQ(patched.file->m_Offsets.back(), last);

    const auto plain = colourBits(readThenLinearise(file, 0));
    ASSERT_FALSE(plain.second.empty());
    for (const int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        FF::FileFormatDng format;
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        // This goes through the public load, not through readRaw, so the choice of the one-pass
        // read inside the load is covered as well.
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr)) << format.lastError.toStdString();
        EXPECT_TRUE(colourBits(plane).second == plain.second) << threads << " threads";
    }

    DngLayout j = BayerLayout(64, 40, 12, 7);
    const QByteArray jpeg = WriteFile(j, randomImage(j, 12, 79));
    Opened oj(jpeg);
    ASSERT_TRUE(oj.ok);
    // The one strip's StripOffsets entry (LONG, one value) moved to 50 bytes before the end.
    QByteArray cut = jpeg;
    // Tag 0x0111, type 4 (LONG), count 1, then the value. A single LONG fits into the entry
    // itself, so e + 8 is the offset to replace and no array has to be looked up.
    const QByteArray entry = QByteArray::fromHex("1101040001000000") + le32(oj.file->m_Offsets[0]);
    const int e = cut.indexOf(entry);
    ASSERT_GE(e, 0);
    cut.replace(e + 8, 4, le32(unsigned(cut.size()) - 50));
    const auto plainJpeg = colourBits(readThenLinearise(cut, 0));
    ASSERT_FALSE(plainJpeg.second.empty());
    EXPECT_TRUE(colourBits(readLinear(cut, 0)).second == plainJpeg.second);
}

TEST_F(DngTest, tiles_over_margins_fill_the_active_rectangles_with_nine_steps_estimated)
{
    DngLayout l = BayerLayout(512, 512, 16, 1);
    l.tileWidth = l.tileLength = 256;
    // The margin of 2 shifts stored against plane coordinates: stored column 256 is plane column
    // 254, so the seams between stored tiles do not fall on the plane's own tile grid.
    l.activeArea = {2, 2, 510, 510};
    const Samples image = randomImage(l, 16, 6);
    const QByteArray file = WriteFile(l, image);
    Opened o(file);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.file->m_Width, 508u);
    EXPECT_EQ(o.file->m_Height, 508u);
    const std::vector<unsigned> ours = ourMosaic(file);
    ASSERT_EQ(ours.size(), 508u * 508u);
    // Pixel (253, 253) comes from the first tile, (254, 0) from the second, across the seam.
    for (auto [x, y] : {std::pair<unsigned, unsigned>{253, 253}, {254, 0}, {507, 507}, {0, 254}})
        EXPECT_EQ(ours[y * 508 + x], image[(y + 2) * 512 + x + 2]) << x << "," << y;
}

// ---------------------------------------------------------------- probe and tags

TEST_F(DngTest, probe_takes_dng_in_either_byte_order_and_refuses_other_files)
{
    DngLayout l = BayerLayout(16, 8, 16, 1);
    const QByteArray little = WriteFile(l, randomImage(l, 16, 1));
    l.bigEndian = true;
    const QByteArray big = WriteFile(l, randomImage(l, 16, 1));
    l.bigEndian = false;
    l.rawInSubIfd = true;
    const QByteArray sub = WriteFile(l, randomImage(l, 16, 1));
    QByteArray bigTiff = little;
    // Byte 2 is the low byte of the magic number in a little-endian file: 42 becomes 43, the
    // number of BigTIFF.
    bigTiff[2] = 43;
    // A plain TIFF: the DNGVersion tag id changed to one no reader knows.
    QByteArray plain = little;
    const int at = plain.indexOf(QByteArray("\x12\xC6", 2));
    ASSERT_GT(at, 0);
    // The id becomes 0xC713 and everything else stays, so the lack of the version tag is what the
    // probe has to notice.
    plain[at] = 0x13;
    plain[at + 1] = char(0xC7);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
        const char* message;
    };
    // A single byte is too short even for the two bytes of the byte order mark. That is a failed
    // read and not a wrong format, hence the other message.
    const Case cases[] = {
        {"little-endian", little, true, ""},
        {"big-endian", big, true, ""},
        {"DNGVersion in IFD0 beside a SubIFD", sub, true, ""},
        {"magic 43", bigTiff, false, "Bad File Format"},
        {"plain TIFF", plain, false, "Bad File Format"},
        {"one byte", QByteArray("I"), false, "Read error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FF::FileFormatDng format;
        format.lastError.clear();
        Device d(c.bytes);
        EXPECT_EQ(format.CanLoadFile(&d.buffer), c.accepted);
        if (!c.accepted)
            EXPECT_EQ(format.lastError, QString::fromLatin1(c.message));
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        // A file that the probe refuses must fail in the load too, since a caller may load without
        // asking first.
        if (!c.accepted)
            EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    }
}

TEST_F(DngTest, refused_compressions_name_themselves_and_the_others_pass)
{
    // A null name marks a compression that the tag check lets through. The data is stored plainly
    // in each of these files, so the check of the tag is tested and no decoding.
    const std::pair<unsigned short, const char*> cases[] = {
        {5, "LZW"}, {6, "OldJPEG"}, {8, "Deflate"}, {32946, "OldDeflate"}, {7, nullptr}, {34892, nullptr}, {1, nullptr}};
    for (auto [compression, name] : cases) {
        SCOPED_TRACE(compression);
        DngLayout l = BayerLayout(16, 8, 16, 1);
        QByteArray file = WriteFile(l, randomImage(l, 16, 2));
        // The Compression entry's value patched in place (tag 259, SHORT, count 1).
        const int at = file.indexOf(QByteArray("\x03\x01\x03\x00\x01\x00\x00\x00\x01\x00", 10));
        ASSERT_GT(at, 0);
        // Eight bytes of tag, type and count come before the value, and a SHORT lies in the first
        // two bytes of the value field, low byte first: 32946, 0x80B2, is written as B2 80.
        file[at + 8] = char(compression & 0xFF);
        file[at + 9] = char(compression >> 8);
        try {
            // A refused compression throws out of the constructor, so the two checks after it run
            // for accepted values. That is why the null name is expected here and a name in the
            // handler.
            Opened o(file);
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(o.file->m_Compression, compression);
        } catch (const FF::FileFormatError& e) {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(e.message, QStringLiteral("Unsupported compression: ") + QLatin1String(name));
        }
        if (name) {
            FF::FileFormatDng format;
            Device d(file);
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Tavno::Document::MetaData);
            EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
            EXPECT_EQ(format.lastError, QStringLiteral("Unsupported compression: ") + QLatin1String(name));
        }
    }
}

TEST_F(DngTest, tag_reading_follows_the_stated_cases)
{
    {
        SCOPED_TRACE("monochrome: unit matrices, one colour, no automatic neutral");
        DngLayout l = BayerLayout(16, 8, 16, 1);
        l.colorMatrix1.clear();
        l.asShotNeutral.clear();
        l.cfaPattern.clear();
        l.photometric = 34892;
        Opened o(WriteFile(l, randomImage(l, 16, 3)));
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.file->m_NoColorMatrix);
        EXPECT_FALSE(o.file->m_AutoNeutral);
        EXPECT_EQ(o.file->ColorCount, 1u);
        EXPECT_EQ(o.file->MosaicType, 0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(o.file->ColorMatrix1(c, r), r == c ? 1.0 : 0.0);
                EXPECT_EQ(o.file->ColorMatrix2(c, r), r == c ? 1.0 : 0.0);
            }
    }
    // 1.01 and 0.99 are left as they are, while 1.02 and 2.0 are scaled to a largest response of
    // 1. The tolerance around 1 thus has to include 0.01 and leave out 0.02.
    for (auto [scale, expected] : {std::pair<float, double>{1.01f, 1.01}, {0.99f, 0.99}, {1.02f, 1.0}, {2.0f, 1.0}}) {
        SCOPED_TRACE("normalisation at " + std::to_string(scale));
        DngLayout l = BayerLayout(16, 8, 16, 1);
        l.colorMatrix1 = {scale, 0, 0, 0, scale, 0, 0, 0, scale};
        Opened o(WriteFile(l, randomImage(l, 16, 3)));
        ASSERT_TRUE(o.ok);
        // The PCS white's Y is 1: the green row's response is the diagonal value itself.
        EXPECT_NEAR(o.file->ColorMatrix1(1, 1), expected, 1e-6);
        EXPECT_NEAR(o.file->ColorMatrix2(1, 1), expected, 1e-6);
    }
    // Illuminant 21 gives 6500 and 17 gives 2850. 16 has no temperature here and gives 0. A second
    // illuminant of 0 takes over the first one's temperature, so 21 with 0 gives 6500 twice.
    for (auto [i1, i2, t1, t2] : {std::tuple<int, int, double, double>{21, 0, 6500, 6500}, {16, 0, 0, 0}, {17, 21, 2850, 6500}}) {
        SCOPED_TRACE(i1);
        DngLayout l = BayerLayout(16, 8, 16, 1);
        l.illuminant1 = (unsigned short)i1;
        l.illuminant2 = (unsigned short)i2;
        Opened o(WriteFile(l, randomImage(l, 16, 3)));
        EXPECT_EQ(o.file->Temperature1, t1);
        EXPECT_EQ(o.file->Temperature2, t2);
    }
    {
        SCOPED_TRACE("8 bits: an i / 255 table and a white level of 65535");
        DngLayout l = BayerLayout(16, 8, 8, 1);
        Opened o(WriteFile(l, randomImage(l, 8, 3)));
        ASSERT_TRUE(o.ok);
        ASSERT_EQ(o.file->LinearizationTable.size(), 256u);
        for (unsigned i = 0; i < 256; ++i)
            EXPECT_FLOAT_EQ(o.file->LinearizationTable[i], float(double(i) / 255.0));
        EXPECT_EQ(o.file->WhiteLevel, 65535);
    }
    {
        SCOPED_TRACE("WhiteLevel 70000 keeps its low 16 bits");
        DngLayout l = BayerLayout(16, 8, 16, 1);
        l.whiteLevel = {70000};
        Opened o(WriteFile(l, randomImage(l, 16, 3)));
        // 70000 - 65536 = 4464 is what remains.
        EXPECT_EQ(o.file->WhiteLevel, 70000 & 0xFFFF);
    }
    {
        SCOPED_TRACE("per-model margins replace the active area");
        DngLayout l = BayerLayout(400, 300, 16, 1);
        // The margins are looked up by the model's name and win over the area in the file, which
        // would have left 398 x 298. Left 120 and right 16 take 136 of the 400 columns.
        l.model = "Canon PowerShot G7 X";
        l.activeArea = {1, 1, 299, 399};
        Opened o(WriteFile(l, Samples(400 * 300, 100)));
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.file->TopBorder, 28u);
        EXPECT_EQ(o.file->LeftBorder, 120u);
        EXPECT_EQ(o.file->RightBorder, 16u);
        EXPECT_EQ(o.file->BottomBorder, 10u);
        EXPECT_EQ(o.file->m_Width, 400u - 136u);
    }
    {
        SCOPED_TRACE("four colours: rows 1 and 2 and neutral values 1 and 2 exchanged, mosaic 1");
        DngLayout l = BayerLayout(16, 8, 16, 1);
        l.colorMatrix1 = {0.5f, 0, 0, 0, 0.6f, 0, 0, 0, 0.7f, 0.1f, 0.1f, 0.1f};
        // The second and third values change places together with the matrix rows, so 0.25 is
        // expected at index 1 and 0.5 at index 2. The first and last stay where they are.
        l.asShotNeutral = {1.0f, 0.5f, 0.25f, 0.75f};
        l.cfaPattern = {1, 3, 4, 5};
        Opened o(WriteFile(l, randomImage(l, 16, 3)));
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.file->FourColors);
        EXPECT_EQ(o.file->MosaicType, 1);
        ASSERT_EQ(o.file->AsShotNeutral.size(), 4u);
        EXPECT_NEAR(o.file->AsShotNeutral[1], 0.25, 1e-6);
        EXPECT_NEAR(o.file->AsShotNeutral[2], 0.5, 1e-6);
        // Largest response is the file's row 2 (0.7 x 0.8249 < 0.6 x 1? no: 0.6); the ratio
        // between the exchanged rows survives any scaling.
        EXPECT_NEAR(o.file->ColorMatrix1(2, 1) / o.file->ColorMatrix1(1, 2), 0.7 / 0.6, 1e-6);
        // The column index comes first. The file's 0.6 in row 1 and 0.7 in row 2 move to (1, 2)
        // and (2, 1), which leaves the zero of the file's row 2 at (1, 1).
        EXPECT_EQ(o.file->ColorMatrix1(1, 1), 0.0);
    }
    {
        SCOPED_TRACE("raw image in a SubIFD behind a reduced IFD0");
        DngLayout l = BayerLayout(16, 8, 16, 1);
        l.rawInSubIfd = true;
        const Samples image = randomImage(l, 16, 8);
        const QByteArray file = WriteFile(l, image);
        Opened o(file);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.file->m_Width, 16u);
        EXPECT_EQ(ourMosaic(file), std::vector<unsigned>(image.begin(), image.end()));
    }
}

TEST_F(DngTest, a_zero_white_level_with_a_table_and_a_missing_pattern_are_damaged_files)
{
    DngLayout zeroWhite = BayerLayout(16, 8, 16, 1);
    // 65536 has nothing in its low 16 bits, so the white level reads as 0, and the entries of a
    // table cannot be divided by it.
    zeroWhite.whiteLevel = {65536};
    zeroWhite.linearization = {0, 100, 200};
    DngLayout noPattern = BayerLayout(16, 8, 16, 1);
    noPattern.cfaPattern.clear();
    for (const DngLayout& l : {zeroWhite, noPattern}) {
        FF::FileFormatDng format;
        Device d(WriteFile(l, randomImage(l, 16, 3)));
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
    }
}

// ---------------------------------------------------------------- loads

// The 16 x 8 RGGB mosaic of white 4000 and black 64: each sample its table entry less black.
void expectTableLinearised(const DS::PixelPlane& plane, const DngLayout& l, const Samples& image)
{
    const std::vector<float> rgb = RawTest::readFloats(plane, RawTest::rgbIds());
    const int pattern[4] = {0, 1, 1, 2};
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 16; ++x) {
            // The sample indexes the table without a bound, so a caller needs an entry for each
            // value its samples can take: 4,096 for 12 bits. An entry of 2000 gives 0.5 - 0.016 =
            // 0.484, and entries of 64 or less give 0.
            const float table = float(double(l.linearization[image[y * 16 + x]]) / 4000.0);
            const float expected = std::max(0.0f, table - 64.0f / 4000.0f);
            EXPECT_NEAR(rgb[(y * 16 + x) * 3 + pattern[(y & 1) * 2 + (x & 1)]], expected, 1e-6f);
        }
}

TEST_F(DngTest, raw_load_is_the_table_linearised_mosaic_less_black)
{
    DngLayout l = BayerLayout(16, 8, 12, 1);
    l.whiteLevel = {4000};
    l.blackLevel = {64};
    // A square curve, so a table that was skipped cannot look right: sample 2048 gives 2048 x 2048
    // / 4096 = 1024. The last entries would pass white and are held at 4000.
    for (unsigned i = 0; i < 4096; ++i)
        l.linearization.push_back((unsigned short)std::min(4000u, i * i / 4096u));
    const Samples image = randomImage(l, 12, 11);
    FF::FileFormatDng format;
    Device d(WriteFile(l, image));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
    ASSERT_EQ(plane.width(), 16);
    ASSERT_EQ(plane.height(), 8);
    expectTableLinearised(plane, l, image);
    EXPECT_EQ(RawLoadTest::metaValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("DNG"));
}

// A table longer than 16-bit samples can reach: the first 65,536 entries are the table (its
// count taken as a 16-bit value would make every sample its first entry).
TEST_F(DngTest, a_linearisation_table_longer_than_the_samples_reach_is_read_up_to_its_65536th_entry)
{
    DngLayout l = BayerLayout(16, 8, 12, 1);
    l.whiteLevel = {4000};
    l.blackLevel = {64};
    // The largest square, 65534 x 65534 = 4,294,705,156, still fits into 32 bits, so min sees the
    // true value and the long tail is 4000 throughout.
    for (unsigned i = 0; i < 65535; ++i)
        l.linearization.push_back((unsigned short)std::min(4000u, i * i / 4096u));
    const Samples image = randomImage(l, 12, 13);
    QByteArray file = WriteFile(l, image);
    // The writer's count is 16-bit: make the entry say 65,537 and give the two more entries room.
    ASSERT_TRUE(file.startsWith("II*"));
    // Both readers put the low byte first, which the check for "II*" before them justifies.
    const auto u16 = [&](int at) { return unsigned(uchar(file[at])) | unsigned(uchar(file[at + 1])) << 8; };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const int ifd = int(u32(4));
    int entry = -1;
    // A directory starts with a 16-bit count, followed by entries of 12 bytes: tag, type, count,
    // value or offset. So entry i starts at ifd + 2 + 12 i and its count is 4 bytes further on.
    for (unsigned i = 0; i < u16(ifd); ++i)
        if (u16(ifd + 2 + 12 * int(i)) == 0xC618)
            entry = ifd + 2 + 12 * int(i);
    ASSERT_GE(entry, 0);
    ASSERT_EQ(u32(entry + 4), 65535u);
    const unsigned count = 65537;
    for (int b = 0; b < 4; ++b)
        file[entry + 4 + b] = char((count >> (8 * b)) & 0xFF);
    // Two more 16-bit entries. What they hold does not matter to the result, since 12-bit samples
    // reach entry 4095 at most.
    file.append(QByteArray(4, char(0xFF)));
    FF::FileFormatDng format;
    Device d(file);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
    expectTableLinearised(plane, l, image);
}

TEST_F(DngTest, sizes_follow_orientation_and_default_scale)
{
    DngLayout l = BayerLayout(400, 300, 16, 1);
    // A quarter turn. LoadMetaInfo describes the developed picture and reports 300 x 400, while
    // the raw load does not turn the plane and reports the stored 400 x 300.
    l.orientation = 8;
    const QByteArray turned = WriteFile(l, Samples(400 * 300, 1000));
    FF::FileFormatDng format;
    {
        Device d(turned);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadMetaInfo(&d.buffer, meta));
        EXPECT_EQ(RawLoadTest::metaValue(meta, "/STD", "Width").toUInt(), 300u);
        EXPECT_EQ(RawLoadTest::metaValue(meta, "/STD", "Height").toUInt(), 400u);
    }
    {
        Device d(turned);
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr));
        EXPECT_EQ(RawLoadTest::metaValue(meta, "/STD", "Width").toUInt(), 400u);
        EXPECT_EQ(RawLoadTest::metaValue(meta, "/STD", "Height").toUInt(), 300u);
    }
    {
        Device d(turned);
        // The reference is null, so there is nothing to write the facts to, and the call has to
        // answer false.
        FF::MetaDataRef meta;
        EXPECT_FALSE(format.LoadMetaInfo(&d.buffer, meta));
    }
    DngLayout tall = BayerLayout(64, 40, 16, 1);
    tall.defaultScale[0] = 1.0f;
    // Scales of 1 and 2 leave the 64 columns and double the 40 rows to 80. Both the plane and the
    // recorded height have to show it.
    tall.defaultScale[1] = 2.0f;
    Device d(WriteFile(tall, Samples(64 * 40, 3000)));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(plane.width(), 64);
    EXPECT_EQ(plane.height(), 80);
    EXPECT_EQ(RawLoadTest::metaValue(meta, "/STD", "Height").toUInt(), 80u);
}

TEST_F(DngTest, image_facts_count_every_sample_of_whole_pixels_and_one_of_a_mosaic)
{
    // The file dialog shows bits per pixel: a mosaic has one sample a pixel, linear raw three.
    struct Case {
        const char* name;
        unsigned bits, samples;
        unsigned expectedSamples;
    };
    // Paired samples are read as a mosaic of double width, so a pixel counts one sample although
    // the file says two. Linear RGB really holds three, 48 bits a pixel at 16 bits.
    const Case cases[] = {
        {"16-bit mosaic", 16, 1, 1},
        {"12-bit mosaic", 12, 1, 1},
        {"16-bit linear RGB", 16, 3, 3},
        {"8-bit linear RGB", 8, 3, 3},
        {"paired samples", 16, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(48, 30, c.bits, 1);
        l.samplesPerPixel = static_cast<unsigned short>(c.samples);
        if (c.samples == 3) {
            l.cfaPattern.clear();
            l.photometric = 34892;
        }
        Device d(WriteFile(l, randomImage(l, c.bits, 7)));
        FF::ImageInfoStruct info;
        ASSERT_TRUE(FF::FileFormatDng().GetImageInfo(&d.buffer, info));
        // Two samples a pixel take the default scale of their layout (see the sizes test).
        if (c.samples != 2) {
            EXPECT_EQ(info.width, 48u);
            EXPECT_EQ(info.height, 30u);
        }
        EXPECT_EQ(info.bitsPerSample, c.bits);
        EXPECT_EQ(info.samplesPerPixel, c.expectedSamples);
        EXPECT_EQ(info.colorSpace, 2u);
    }
}

// A flat grey whose camera values are the as-shot neutral.
QByteArray flatGrey(unsigned w, unsigned h)
{
    DngLayout l = BayerLayout(w, h, 16, 1);
    l.colorMatrix1 = {1.2f, -0.2f, 0.0f, -0.3f, 1.2f, 0.1f, 0.0f, -0.1f, 1.1f};
    l.asShotNeutral = {0.5f, 1.0f, 0.25f};
    // Red sites hold 30000 x 0.5 = 15000, green 30000 and blue 7500. Divided by the neutral all
    // three come to 30000, so a development with the right gains gives grey.
    const float neutral[3] = {0.5f, 1.0f, 0.25f};
    const int pattern[4] = {0, 1, 1, 2};
    Samples image(std::size_t(w) * h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            image[y * w + x] = (unsigned short)std::lround(30000.0f * neutral[pattern[(y & 1) * 2 + (x & 1)]]);
    return WriteFile(l, image);
}

TEST_F(DngTest, flat_grey_matching_the_as_shot_neutral_develops_neutral_on_any_thread_count)
{
    const QByteArray file = flatGrey(64, 48);
    const std::vector<unsigned short> one = RawLoadTest::developedWith<FF::FileFormatDng>(file, 1);
    // The thread counts are compared with each other exactly, while the grey below has a
    // tolerance: the split of the work must not change a single unit, but the colour arithmetic
    // may round.
    const std::vector<unsigned short> many = RawLoadTest::developedWith<FF::FileFormatDng>(file, 16);
    ASSERT_EQ(one.size(), 64u * 48u * 3u);
    EXPECT_EQ(one, many);
    // Away from the borders every pixel is grey.
    for (unsigned y = 4; y < 44; ++y)
        for (unsigned x = 4; x < 60; ++x) {
            // The border of 4 pixels is left out, since interpolation has fewer neighbours there.
            // The floor of 1000 rules out a picture that is grey just because it is black.
            const unsigned short* p = &one[(y * 64 + x) * 3];
            EXPECT_NEAR(p[0], p[1], 2);
            EXPECT_NEAR(p[2], p[1], 2);
            ASSERT_GT(p[1], 1000);
        }
}

TEST_F(DngTest, monochrome_develops_to_equal_rgb_with_the_default_profile)
{
    DngLayout l = BayerLayout(32, 16, 16, 1);
    l.colorMatrix1.clear();
    l.asShotNeutral.clear();
    l.cfaPattern.clear();
    l.photometric = 34892;
    const Samples image = randomImage(l, 16, 12);
    FF::FileFormatDng format;
    Device d(WriteFile(l, image));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    ASSERT_EQ(rgb.size(), 32u * 16u * 3u);
    unsigned previous = 0;
    bool ordered = true;
    std::vector<std::pair<unsigned short, unsigned short>> byInput;
    for (std::size_t i = 0; i < image.size(); ++i) {
        EXPECT_EQ(rgb[i * 3], rgb[i * 3 + 1]);
        EXPECT_EQ(rgb[i * 3 + 2], rgb[i * 3 + 1]);
        byInput.push_back({image[i], rgb[i * 3]});
    }
    // Developed grey rises with the stored sample.
    std::sort(byInput.begin(), byInput.end());
    // After the sort the output must not fall as the input rises. Pairs of equal input are ordered
    // by output, so they cannot look like a fall.
    for (auto [in, out] : byInput) {
        ordered = ordered && out >= previous;
        previous = out;
    }
    EXPECT_TRUE(ordered);
}

TEST_F(DngTest, embedded_preview_serves_the_thumbnail_and_the_registry_builds_the_format)
{
    DngLayout l = BayerLayout(64, 40, 16, 1);
    l.rawInSubIfd = true;
    const QByteArray file = WriteFile(l, randomImage(l, 16, 13));
    FF::FileFormatDng format;
    {
        Device d(file);
        const auto sizes = format.GetThumbnailSizes(&d.buffer);
        // The raw data of 64 x 40 is offered at half size, 32 x 20; the embedded preview is 16 x
        // 12.
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_EQ(sizes.front().width, 32); // the raw data at half size comes first
        EXPECT_EQ(sizes.front().height, 20);
        EXPECT_EQ(sizes.back().width, 16);
        EXPECT_EQ(sizes.back().height, 12);
    }
    {
        Device d(file);
        QImage image;
        // A size of 16 is covered by the embedded preview, so the colours 200 and 50 checked below
        // are those of the preview and cannot come from the random mosaic.
        ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 16, nullptr));
        EXPECT_EQ(image.width(), 16);
        const QRgb p = image.pixel(3, 3);
        EXPECT_EQ(qRed(p), 200);
        EXPECT_EQ(qGreen(p), 50);
    }
    {
        Device d(file);
        QImage thumb;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, &thumb, nullptr));
        EXPECT_FALSE(thumb.isNull());
        EXPECT_EQ(plane.width(), 64);
    }
    EXPECT_STREQ(format.Extension(), "dng");
    EXPECT_STREQ(format.SupportedExtensions(), "Adobe Digital Negative(*.dng)");
    EXPECT_EQ(int(format.FileFormatType()), 7);
    EXPECT_EQ(int(format.BaseCaps()), 8);
}

} // namespace

namespace {

// ---------------------------------------------------------------- opcode lists

TEST_F(DngTest, opcode_lists_keep_only_map_polynomials_of_known_versions)
{
    OpcodeListBytes::Polynomial p;
    p.coefficients = {0.25, 0.5};
    OpcodeListBytes::Polynomial nan = p;
    nan.coefficients = {std::nan(""), 2.0};
    const Bytes other(20, 7);
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t kept;
    };
    // Opcodes of other ids and of a later version are passed over and not refused. Each stands in
    // front of the map, so it has to be skipped by its exact length or the map behind it would be
    // parsed from the wrong byte.
    const Case cases[] = {
        {"version 1.4.0.0 read", OpcodeListBytes().map(p, 0x01040000u).bytes(), 1},
        {"version 1.4.0.1 skipped", OpcodeListBytes().map(p, 0x01040001u).bytes(), 0},
        {"ids 9, 7, 8", OpcodeListBytes().other(9, other).other(7, other).map(p).bytes(), 1},
        {"id 14 first", OpcodeListBytes().other(14, other).map(p).map(nan).bytes(), 2},
        {"empty list", OpcodeListBytes().bytes(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::list<FF::Opcode> list = FF::ParseOpcodeList(RawTest::toQt(c.bytes), false);
        ASSERT_EQ(list.size(), c.kept);
        for (const FF::Opcode& op : list) {
            // The cast gives null for an opcode of another kind, so it also shows that what was
            // kept really is a polynomial.
            const auto* m = dynamic_cast<const FF::MapPolynomial*>(op.m_Data.get());
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->m_Coefficients.size(), 2u);
            // The written polynomial keeps 0.25; the one written with NaN reads 0.0 there.
            EXPECT_EQ(m->m_Coefficients[0], m->m_Coefficients[1] == 0.5 ? 0.25 : 0.0);
        }
    }
    Bytes cut = OpcodeListBytes().map(p).bytes();
    // Four bytes less end the list in the middle of its last coefficient, a double of 8 bytes.
    // Data that runs out is an error, where an opcode that is merely unknown is not.
    cut.resize(cut.size() - 4);
    try {
        FF::ParseOpcodeList(RawTest::toQt(cut), false);
        FAIL() << "a cut list was read";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Read error!"));
    }
}

// The mapping rule element by element: the flat reference of a polynomial opcode.
double polynomial(const std::vector<double>& c, double x)
{
    // For {0.1, 0.5, 0.8} at x = 0.5 the sum is 0.1 + 0.25 + 0.2 = 0.55. At x = 0 the first term
    // still counts, because pow(0, 0) is 1.
    double y = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k)
        y += c[k] * std::pow(x, double(k));
    return y;
}

TEST_F(DngTest, map_polynomial_matches_the_flat_reference_on_words_and_floats)
{
    struct Case {
        const char* name;
        bool floats;
        std::vector<double> coefficients;
        unsigned pitch;
        unsigned plane, planes;
    };
    const Case cases[] = {
        {"degree 0 on words", false, {0.5}, 1, 0, 3},
        {"above white and below 0 on words", false, {-0.2, 3.0}, 1, 0, 3},
        {"quadratic on floats, capped at 1, negatives kept", true, {-0.3, 0.5, 2.0}, 1, 1, 2},
        {"pitch 2 on a uniform float plane", true, {0.1, 0.5}, 2, 0, 3},
        {"planes past the last one select nothing more", false, {0.1, 1.0}, 1, 2, 9},
    };
    const unsigned short white = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 70, h = 66; // more than one 64-element tile across and down
        // The case with pitch 2 starts from one value everywhere. Mapping every second row and
        // column then has to change single elements and must not treat the equal values of a tile
        // as one.
        const bool uniform = c.pitch == 2;
        std::vector<float> floats(std::size_t(w) * h * 3);
        std::vector<unsigned short> words(floats.size());
        for (std::size_t i = 0; i < floats.size(); ++i) {
            floats[i] = uniform ? 0.4f : float(i % 97) / 80.0f;
            words[i] = (unsigned short)(i * 37 % 1200);
        }
        DS::PixelPlane plane = c.floats
                                   ? FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_Float, w, h, floats)
                                   : FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_UInt16, w, h, words);
        FF::MapPolynomial m;
        // An area far larger than the plane: the map has to stop at the plane's 70 x 66 elements
        // by itself.
        m.m_Area = Tavno::Detail::RectT<int>(0, 0, 1 << 20, 1 << 20);
        m.m_Plane = c.plane;
        m.m_Planes = c.planes;
        m.m_RowPitch = m.m_ColPitch = c.pitch;
        m.m_Coefficients = c.coefficients;
        m.Apply(plane, white);
        const std::vector<float> outFloats = c.floats ? RawTest::readFloats(plane, RawTest::rgbIds()) : std::vector<float>();
        const std::vector<unsigned short> outWords =
            c.floats ? std::vector<unsigned short>() : RawTest::readWords(plane, RawTest::rgbIds());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (unsigned ch = 0; ch < 3; ++ch) {
                    const std::size_t i = (std::size_t(y) * w + x) * 3 + ch;
                    // Channels below the first plane, past the count of planes or off the pitch
                    // keep their value. Plane 2 with a count of 9 selects the third channel and
                    // nothing after it.
                    const bool mapped = ch >= c.plane && ch < c.plane + c.planes && x % int(c.pitch) == 0 &&
                                        y % int(c.pitch) == 0;
                    if (c.floats) {
                        const float in = floats[i];
                        float expected = in;
                        // Floats are capped from above and not from below: with {-0.3, 0.5, 2.0}
                        // an x of 0 gives -0.3, which stays, and an x of 1 gives 2.2, which
                        // becomes 1.
                        if (mapped)
                            expected = std::min(1.0f, float(polynomial(c.coefficients, double(in))));
                        ASSERT_FLOAT_EQ(outFloats[i], expected) << x << "," << y;
                    } else {
                        const unsigned short in = words[i];
                        unsigned short expected = in;
                        // Words are mapped as fractions of white. With {-0.2, 3.0}, 500 of 1000
                        // gives 1.3 and so 1300, which is above white and stays, as the limit is
                        // 65535; 50 gives -0.05 and becomes 0. The product is cut, not rounded.
                        if (mapped)
                            expected = (unsigned short)std::clamp(
                                std::trunc(polynomial(c.coefficients, double(in) / white) * white), 0.0, 65535.0);
                        ASSERT_EQ(outWords[i], expected) << x << "," << y;
                    }
                }
    }
}

// The value each mapped element must have to the last bit: the powers of x built by repeated
// products, the terms added in order, as the map has always computed one element alone.
double productPolynomial(const std::vector<double>& c, double x)
{
    // pow may round differently from repeated products, so polynomial() above would not do for a
    // comparison of bits.
    double y = 0.0, power = 1.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        y += c[k] * power;
        if (k + 1 < c.size())
            power *= x;
    }
    return y;
}

TEST_F(DngTest, map_polynomial_on_offset_areas_maps_exactly_the_grid_elements)
{
    // Areas off the origin, pitches that do and do not divide the offset, one past the int
    // range; rows of more than one group of elements (the map takes them in groups).
    struct Case {
        int left, top, right, bottom;
        unsigned pitch;
    };
    // The grid is counted from the origin of the plane and not from the corner of the area: with
    // left 5, top 3 and pitch 2 the first element mapped is (6, 4). Within this plane the huge
    // pitch has 0 as its sole multiple, so it maps one element or none.
    const Case cases[] = {{0, 0, 300, 70, 1}, {5, 3, 290, 69, 1}, {5, 3, 300, 70, 2}, {6, 1, 299, 70, 3},
                          {13, 0, 300, 70, 7}, {0, 0, 300, 70, 0x80000001u}, {5, 0, 300, 70, 0x80000001u}};
    const std::vector<double> coefficients = {0.01, 0.9, 0.25, -0.125};
    const unsigned short white = 4000;
    const int w = 300, h = 70;
    std::vector<float> floats(std::size_t(w) * h * 3);
    std::vector<unsigned short> words(floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        floats[i] = float((i * 7919) % 1201) / 1000.0f;
        words[i] = (unsigned short)((i * 104729) % 5000);
    }
    // Values whose mapping tells the order of the operations and the cap apart.
    const float special[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1e-40f, -3.5f};
    // 89 shares no factor with 3, so the special values reach all three interleaved channels, both
    // the two that are mapped and the one that has to stay untouched.
    for (std::size_t i = 0; i < floats.size(); i += 89)
        floats[i] = special[(i / 89) % 6];
    const auto bitsOf = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    for (const Case& c : cases)
        for (const bool asFloats : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " pitch " << c.pitch << (asFloats ? " floats" : " words"));
            DS::PixelPlane plane = asFloats ? FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_Float, w, h, floats)
                                            : FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_UInt16, w, h, words);
            FF::MapPolynomial m;
            m.m_Area = Tavno::Detail::RectT<int>(c.left, c.top, c.right, c.bottom);
            m.m_Plane = 1;
            m.m_Planes = 2;
            m.m_RowPitch = m.m_ColPitch = c.pitch;
            m.m_Coefficients = coefficients;
            m.Apply(plane, white);
            const std::vector<float> outFloats = asFloats ? RawTest::readFloats(plane, RawTest::rgbIds()) : std::vector<float>();
            const std::vector<unsigned short> outWords =
                asFloats ? std::vector<unsigned short>() : RawTest::readWords(plane, RawTest::rgbIds());
            std::size_t mappedCount = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (unsigned ch = 0; ch < 3; ++ch) {
                        const std::size_t i = (std::size_t(y) * w + x) * 3 + ch;
                        const bool mapped = ch >= 1 && x >= c.left && x < c.right && y >= c.top && y < c.bottom &&
                                            unsigned(x) % c.pitch == 0 && unsigned(y) % c.pitch == 0;
                        mappedCount += mapped;
                        if (asFloats) {
                            float expected = floats[i];
                            if (mapped) {
                                // A NaN fails the comparison and stays a NaN, where std::min(1.0f,
                                // f) would turn it into 1. The sum is made in double and rounded
                                // to float once, before the cap.
                                const float f = float(productPolynomial(coefficients, double(floats[i])));
                                expected = f > 1.0f ? 1.0f : f;
                            }
                            ASSERT_EQ(bitsOf(outFloats[i]), bitsOf(expected)) << x << "," << y << "," << ch;
                        } else {
                            unsigned short expected = words[i];
                            if (mapped)
                                expected = (unsigned short)std::clamp(
                                    std::trunc(productPolynomial(coefficients, double(words[i]) / white) * white), 0.0,
                                    65535.0);
                            ASSERT_EQ(outWords[i], expected) << x << "," << y << "," << ch;
                        }
                    }
            // Guards the reference itself against a test that maps nothing. That is right in one
            // case alone: left 5 with a pitch wider than the plane, where column 0, the one column
            // on the grid, lies outside the area.
            EXPECT_EQ(mappedCount == 0, c.left > 0 && c.pitch > unsigned(w));
        }
}

TEST_F(DngTest, map_polynomial_planes_follow_the_four_colour_order)
{
    // With four colours the file's planes 1 and 2 are exchanged against the channels, so plane 1
    // selects Magenta, the third channel, and not Cyan. A count of all four planes selects every
    // channel in either order.
    for (auto [plane, planes, expected] : {std::tuple<unsigned, unsigned, std::array<bool, 4>>{1, 1, {false, false, true, false}},
                                           {0, 4, {true, true, true, true}}}) {
        std::vector<float> data(4 * 4 * 4, 0.25f);
        // Channels in id order: Green, Cyan, Magenta, Yellow.
        DS::PixelPlane p = FormatsTest::planeFrom(RawTest::gcmyIds(), DS::CT_Float, 4, 4, data);
        FF::MapPolynomial m;
        m.m_Area = Tavno::Detail::RectT<int>(0, 0, 4, 4);
        m.m_Plane = plane;
        m.m_Planes = planes;
        m.m_Coefficients = {0.75};
        m.m_FourColor = true;
        m.Apply(p, 1000);
        const std::vector<float> out = RawTest::readFloats(p, RawTest::gcmyIds());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out[std::size_t(k)], expected[std::size_t(k)] ? 0.75f : 0.25f) << k;
    }
}

TEST_F(DngTest, opcode_list_2_maps_the_linearised_raw_load)
{
    DngLayout l = BayerLayout(16, 8, 16, 1);
    OpcodeListBytes::Polynomial p;
    p.planes = 3;
    p.coefficients = {0.1, 0.5, 0.8};
    // Index 1 is the second list. It works on linear values, so its polynomial is applied to
    // sample / 65535 and not to the stored words.
    l.opcodeLists[1] = OpcodeListBytes().map(p).bytes();
    const Samples image = randomImage(l, 16, 21);
    FF::FileFormatDng format;
    Device d(WriteFile(l, image));
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadRawData(&d.buffer, plane, profile, meta, nullptr)) << format.lastError.toStdString();
    const std::vector<float> rgb = RawTest::readFloats(plane, RawTest::rgbIds());
    const int pattern[4] = {0, 1, 1, 2};
    for (unsigned i = 0; i < 16 * 8; ++i) {
        // A sample of 32768 is about 0.5 and maps to 0.1 + 0.25 + 0.2 = 0.55. Samples near the top
        // reach 1.4 and are capped at 1.
        const float lin = float(double(image[i]) / 65535.0);
        const float expected = std::min(1.0f, float(polynomial(p.coefficients, double(lin))));
        EXPECT_NEAR(rgb[i * 3 + pattern[((i / 16) & 1) * 2 + (i & 1)]], expected, 1e-6f) << i;
    }
}

// ---------------------------------------------------------------- white level

TEST_F(DngTest, white_level_estimate_gives_the_neutral_of_the_highlights)
{
    DngLayout l = BayerLayout(16, 8, 16, 1);
    l.asShotNeutral.clear(); // the estimate becomes the as-shot neutral
    Opened o(WriteFile(l, randomImage(l, 16, 3)));
    ASSERT_TRUE(o.ok);
    ASSERT_TRUE(o.file->m_AutoNeutral);
    // The file is needed for its tags alone. The size is set to that of the planes made below,
    // which would not fit the file's 16 x 8.
    o.file->m_Width = 32;
    o.file->m_Height = 32;
    // A plane without any light has no highlights to compare, and the estimate has to come out as
    // equal values of 1.
    std::vector<float> zero(32 * 32 * 3, 0.0f);
    o.file->FindWhiteLevel<3, FF::SensorColor3, 3>(
        FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_Float, 32, 32, zero));
    EXPECT_EQ(o.file->AutoNeutral, std::vector<double>({1.0, 1.0, 1.0}));

    // Ramps whose tops are 0.5, 1.0 and 0.25 of white.
    std::vector<float> ramps(32 * 32 * 3);
    const float tops[3] = {0.5f, 1.0f, 0.25f};
    // Each channel rises evenly to its top at the last pixel. The neutral is the ratio of these
    // tops to the largest, 0.5 : 1 : 0.25. The largest channel is 1 almost exactly, the others
    // depend on the histogram's steps and get a wider tolerance.
    for (std::size_t i = 0; i < 32 * 32; ++i)
        for (int c = 0; c < 3; ++c)
            ramps[i * 3 + std::size_t(c)] = tops[c] * float(i) / 1023.0f;
    o.file->FindWhiteLevel<3, FF::SensorColor3, 3>(
        FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_Float, 32, 32, ramps));
    ASSERT_EQ(o.file->AutoNeutral.size(), 3u);
    EXPECT_NEAR(o.file->AutoNeutral[0], 0.5, 0.01);
    EXPECT_NEAR(o.file->AutoNeutral[1], 1.0, 1e-9);
    EXPECT_NEAR(o.file->AutoNeutral[2], 0.25, 0.01);
    EXPECT_EQ(o.file->AsShotNeutral, o.file->AutoNeutral);
}

// The histograms, read a plane tile at a time, count each site's level (sample times white
// plus a half, NaN and negatives in bin 0, the top in 65535) in its colour, on 1 and on 16
// threads: a float plane of odd size with uniform tiles, and a 16-bit plane read as floats.
TEST_F(DngTest, white_level_histograms_count_every_site_on_any_thread_count)
{
    DngLayout l = BayerLayout(16, 8, 16, 1);
    Opened o(WriteFile(l, randomImage(l, 16, 3)));
    ASSERT_TRUE(o.ok);
    // Neither side is a multiple of 64, so tiles at the right and lower edges are only partly
    // filled, and what lies beyond the picture must not be counted.
    const unsigned w = 301, h = 333;
    o.file->m_Width = w;
    o.file->m_Height = h;
    const float white = float(o.file->WhiteLevel);
    std::mt19937 rng(5);
    // Levels below 0 and above 1 are drawn on purpose, so the first and the last bin collect
    // clipped values.
    std::uniform_real_distribution<float> level(-0.1f, 1.2f);
    std::vector<float> floats(std::size_t(w) * h * 3);
    std::vector<unsigned short> words(floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const unsigned x = unsigned(i / 3 % w), y = unsigned(i / 3 / w);
        floats[i] = x < 128 && y < 128 ? 0.25f : level(rng); // four uniform tiles per channel
        words[i] = static_cast<unsigned short>(rng() & 0xFFFF);
    }
    // The second value of pixel 700, which is column 98 of row 2. It lies in the corner filled
    // with 0.25, so one of the tiles there is no longer uniform in this channel.
    floats[3 * 700 + 1] = std::numeric_limits<float>::quiet_NaN();
    const FF::SensorColor colour(o.file->CFAPattern);
    for (const bool wordPlane : {false, true}) {
        SCOPED_TRACE(wordPlane ? "16-bit plane" : "float plane");
        const DS::PixelPlane plane =
            wordPlane ? FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_UInt16, int(w), int(h), words)
                      : FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_Float, int(w), int(h), floats);
        const std::vector<float> values = RawTest::readFloats(plane, RawTest::rgbIds());
        std::vector<std::vector<unsigned>> expected(3, std::vector<unsigned>(65536, 0u));
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const unsigned c = std::min(2u, unsigned(colour(x, y, 0)));
                // With a white of 65535 a level of 0.25 gives 16383.75 + 0.5 and falls into bin
                // 16384. A NaN fails the comparison with 0 and goes to bin 0. The minimum is taken
                // before the conversion, so larger values end in the last bin.
                const float v = values[(std::size_t(y) * w + x) * 3 + c] * white + 0.5f;
                ++expected[c][v >= 0.0f ? unsigned(std::min(v, 65535.0f)) : 0u];
            }
        for (const int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            o.file->FindWhiteLevel<3, FF::SensorColor, 1>(plane);
            EXPECT_TRUE(o.file->Histograms == expected) << threads << " threads";
        }
    }
}

// The one-pass read of mosaic strips counts the white level's histograms as it stores the
// sites: the estimate takes them, and they are the counts of the plane it stored, on 1 and 16
// threads, over several bands, column blocks, an odd width and black deltas, for a Bayer and
// an EXR layout. A read cut short, paired samples and the 16-bit read count nothing, and the
// estimate counts the plane itself.
TEST_F(DngTest, the_one_pass_read_counts_the_white_level_of_the_plane_it_stores)
{
    struct Case {
        const char* name;
        unsigned width, height, rowsPerStrip;
        std::size_t strips; // strips kept, 0 all
        int two; // 0: one sample a pixel; 1: two, read as EXR column pairs; 2: two, paired
        bool onePass, counted;
        bool shortTable = false; // a LinearizationTable that most samples run past
        bool deltas = true;      // black level deltas per column and row
    };
    const Case cases[] = {
        {"over bands and column blocks", 601, 400, 7, 0, 0, true, true},
        {"EXR column pairs", 150, 70, 6, 0, 1, true, true},
        {"cut in the second band", 601, 400, 7, 45, 0, true, false},
        {"paired samples", 150, 70, 6, 0, 2, true, false},
        {"the 16-bit read", 333, 70, 9, 0, 0, false, false},
        {"a short linearisation table", 301, 140, 5, 0, 0, true, true, true},
        {"a short table without black deltas", 301, 140, 5, 0, 0, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(c.width, c.height, 16, 1);
        l.rowsPerStrip = c.rowsPerStrip;
        if (c.shortTable)
            for (unsigned i = 0; i < 3000; ++i)
                l.linearization.push_back(static_cast<unsigned short>(i * i / 150 + (i % 7) * 3));
        l.blackLevel = {64};
        l.whiteLevel = {60000u};
        l.activeArea = {1, 3, c.height, c.width};
        if (c.deltas) {
            l.deltaH = {5.0f, -3.0f, 100.0f, 0.0f, 7.5f};
            l.deltaV = {2.0f, -1.0f, 4.0f};
        }
        if (c.two)
            l.samplesPerPixel = 2;
        if (c.two == 2) {
            // A black pattern of 1 x 1 makes the reader take the two samples as pairs to exchange;
            // without it they are read as EXR column pairs.
            l.blackRepeat[0] = 1;
            l.blackRepeat[1] = 1;
        }
        const QByteArray file = WriteFile(l, randomImage(l, 16, c.width + 16));
        ASSERT_FALSE(file.isEmpty());
        for (const bool vector : {true, false})
            for (const int threads : {1, 16}) {
                SCOPED_TRACE(vector ? "eight at a time" : "one by one");
                const VectorRows rows(vector);
                Tavno::Tasks::ScopedThreadCount count(threads);
                Opened o(file);
                ASSERT_TRUE(o.ok);
                if (c.strips)
                    o.file->m_Offsets.resize(c.strips);
                o.file->SetCodec();
                DS::PixelPlane plane;
                o.file->ReadLayoutImage(plane, nullptr, c.onePass);
                EXPECT_EQ(!o.file->ReadHistograms.empty(), c.counted) << threads << " threads";
                // This call uses up the counts that the read left in ReadHistograms. The second
                // call finds none and has to count the plane itself, so equal histograms show that
                // the read counted what it stored.
                o.file->FindLayoutWhiteLevel(plane);
                const std::vector<std::vector<unsigned>> taken = o.file->Histograms;
                EXPECT_TRUE(o.file->ReadHistograms.empty()) << threads << " threads";
                o.file->FindLayoutWhiteLevel(plane);
                EXPECT_TRUE(taken == o.file->Histograms) << threads << " threads";
                // Each site is counted once, in its own colour, so the three histograms together
                // hold width x height counts. This would catch a strip or block that both ways of
                // counting left out.
                unsigned long long total = 0;
                for (const auto& h : taken)
                    for (unsigned n : h)
                        total += n;
                EXPECT_EQ(total, (unsigned long long)(plane.width()) * unsigned(plane.height()))
                    << threads << " threads";
            }
    }
}

} // namespace

namespace {

// ---------------------------------------------------------------- hue/saturation map

std::vector<FF::DngFileStruct::HSBModify> uniformMap(unsigned h, unsigned s, float shift, float sat, float val)
{
    // The same entry everywhere makes interpolation give that entry at any hue and saturation, so
    // a test sees the shift and the scales alone.
    return std::vector<FF::DngFileStruct::HSBModify>(std::size_t(h) * s, {shift, sat, val});
}

TEST_F(DngTest, hue_shifts_and_scales_follow_the_stated_colours)
{
    struct Case {
        const char* name;
        float shift, sat, val;
        std::array<float, 3> in, out;
    };
    // Grey has no saturation, so a shift of 90 degrees and a doubled saturation leave it grey and
    // only its value is halved. 0.5 times 4 is capped at 1, and the other channels follow in
    // proportion, 0.25 of 0.5 giving 0.5.
    const Case cases[] = {
        {"red +60 degrees is yellow", 60.0f, 1.0f, 1.0f, {1, 0, 0}, {1, 1, 0}},
        {"red -30 degrees", -30.0f, 1.0f, 1.0f, {1, 0, 0}, {1, 0, 0.5f}},
        {"720 degrees unchanged", 720.0f, 1.0f, 1.0f, {0.8f, 0.3f, 0.1f}, {0.8f, 0.3f, 0.1f}},
        {"grey stays grey", 90.0f, 2.0f, 0.5f, {0.6f, 0.6f, 0.6f}, {0.3f, 0.3f, 0.3f}},
        {"value capped at 1", 0.0f, 1.0f, 4.0f, {0.5f, 0.25f, 0.25f}, {1.0f, 0.5f, 0.5f}},
        {"saturation scale 0 gives grey of the value", 0.0f, 0.0f, 1.0f, {0.5f, 0.25f, 0.1f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = uniformMap(6, 3, c.shift, c.sat, c.val);
        const FF::ProcessingHueSatMap map(6, 3, 1, table);
        ASSERT_TRUE(map.Usable());
        float r = c.in[0], g = c.in[1], b = c.in[2];
        map.processPixel(r, g, b);
        EXPECT_NEAR(r, c.out[0], 1e-6f);
        EXPECT_NEAR(g, c.out[1], 1e-6f);
        EXPECT_NEAR(b, c.out[2], 1e-6f);
    }
    // Maps that break the divisions are not used; NaN pixels pass untouched.
    const auto small = uniformMap(1, 1, 60.0f, 1.0f, 1.0f);
    EXPECT_FALSE(FF::ProcessingHueSatMap(1, 1, 1, small).Usable());
    EXPECT_FALSE(FF::ProcessingHueSatMap(0, 2, 1, small).Usable());
    EXPECT_FALSE(FF::ProcessingHueSatMap(6, 3, 1, small).Usable()); // table shorter than 6 x 3
    const auto table = uniformMap(6, 3, 60.0f, 1.0f, 1.0f);
    // One channel is NaN and the next must keep its 0.5: the pixel is left alone as a whole, not
    // channel by channel.
    float r = std::nanf(""), g = 0.5f, b = 0.25f;
    FF::ProcessingHueSatMap(6, 3, 1, table).processPixel(r, g, b);
    EXPECT_TRUE(std::isnan(r));
    EXPECT_EQ(g, 0.5f);
}

TEST_F(DngTest, whole_plane_map_equals_the_pixel_rule_on_any_thread_count)
{
    std::vector<FF::DngFileStruct::HSBModify> table;
    // The order of the loops is the order of the table: saturation runs fastest, then hue, then
    // value, so entry (h, s, v) is at (v * 6 + h) * 4 + s. Different steps in each direction make
    // a confusion of two of them visible.
    for (unsigned v = 0; v < 3; ++v)
        for (unsigned h = 0; h < 6; ++h)
            for (unsigned s = 0; s < 4; ++s)
                table.push_back({float(h * 7) - 20.0f, 0.8f + 0.1f * float(s), 0.9f + 0.05f * float(v)});
    const FF::ProcessingHueSatMap map(6, 4, 3, table);
    ASSERT_TRUE(map.Usable());
    const int w = 130, h = 70;
    std::vector<float> rgb(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = float((i * 7919) % 1000) / 900.0f;
    std::vector<float> expected = rgb;
    // processPixel changes its arguments in place, so the reference is worked out on a copy and
    // rgb stays as the input of both runs.
    for (std::size_t i = 0; i < expected.size(); i += 3)
        map.processPixel(expected[i], expected[i + 1], expected[i + 2]);
    for (int threads : {1, 16}) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        DS::PixelPlane plane = FormatsTest::planeFrom(RawTest::rgbIds(), DS::CT_Float, w, h, rgb);
        map.Run(plane);
        EXPECT_EQ(RawTest::readFloats(plane, RawTest::rgbIds()), expected) << threads;
    }
}

TEST_F(DngTest, map_in_force_is_interpolated_by_inverse_temperature)
{
    // (1/4000 - 1/6504) / (1/2856 - 1/6504) = 0.49009 is the share of the first map. For the maps
    // below, a hue of 10 and one of -10 then give -0.198, and saturations of 1.2 and 0.8 give
    // 0.996.
    EXPECT_NEAR(FF::DngFileStruct::HueSatWeight(4000.0, 2856.0, 6504.0), 0.49009, 1e-5);
    DngLayout l = BayerLayout(16, 8, 16, 1);
    Opened o(WriteFile(l, randomImage(l, 16, 3)));
    FF::DngFileStruct& f = *o.file;
    f.m_HueSatMap1 = {{10.0f, 1.2f, 1.0f}};
    f.m_HueSatMap2 = {{-10.0f, 0.8f, 1.0f}};
    struct Case {
        double t1, t2, temperature;
        float hue, sat;
    };
    // Outside the two temperatures the nearer map holds unmixed. With 6504 and 2856 exchanged,
    // 2000 is nearest to the second temperature, so map 2 is expected there.
    const Case cases[] = {
        {2856, 6504, 4000, -0.19816f, 0.99604f},
        {2856, 6504, 2000, 10.0f, 1.2f},
        {2856, 6504, 9000, -10.0f, 0.8f},
        {6504, 2856, 2000, -10.0f, 0.8f},
        {5000, 5000, 2000, 10.0f, 1.2f}, // equal temperatures: map 1
        {0, 6504, 4000, 10.0f, 1.2f},     // a temperature that is not positive: map 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        f.Temperature1 = c.t1;
        f.Temperature2 = c.t2;
        f.InterpolateHueSatMap(c.temperature);
        ASSERT_EQ(f.m_HueSatMap.size(), 1u);
        EXPECT_NEAR(f.m_HueSatMap[0].hueShift, c.hue, 1e-4f);
        EXPECT_NEAR(f.m_HueSatMap[0].satScale, c.sat, 1e-5f);
        EXPECT_NEAR(f.m_HueSatMap[0].valScale, 1.0f, 1e-6f);
    }
    f.m_HueSatMap2.clear(); // map 2 shorter than map 1
    f.Temperature1 = 2856;
    f.Temperature2 = 6504;
    // The second map has no entry to mix with, so the first is used alone and its hue of 10
    // returns unchanged.
    f.InterpolateHueSatMap(4000);
    EXPECT_NEAR(f.m_HueSatMap[0].hueShift, 10.0f, 1e-6f);
}

} // namespace

namespace {

// ---------------------------------------------------------------- previews

TEST_F(DngTest, reduced_read_takes_one_pixel_per_block_with_the_later_green)
{
    for (unsigned tile : {0u, 16u}) {
        SCOPED_TRACE(tile);
        DngLayout l = BayerLayout(32, 16, 16, 1);
        l.tileWidth = l.tileLength = tile;
        Samples image(32 * 16);
        // Row by row a block is red, the upper right green, the lower left green and blue. The two
        // greens differ by 100, so the output tells which of them was kept.
        const unsigned short block[4] = {100, 200, 300, 400};
        // Adds a number to each block, one per column and 50 per row: block (3, 2) gets 3 + 100 =
        // 103, so its red is 203. A block read from the wrong place shows at once.
        for (unsigned y = 0; y < 16; ++y)
            for (unsigned x = 0; x < 32; ++x)
                image[y * 32 + x] = (unsigned short)(block[(y & 1) * 2 + (x & 1)] + x / 2 + 50 * (y / 2));
        Opened o(WriteFile(l, image));
        ASSERT_TRUE(o.ok);
        o.file->SetCodec();
        DS::PixelPlane plane;
        // The blocks are 2 x 2, and the words come out as they were stored, before any black level
        // or gain.
        o.file->ReadReducedImage<unsigned short, 3, FF::SensorColor, 2>(
            plane, DS::ChannelSet::standardChannels(DS::CS_RGB, true), nullptr);
        ASSERT_EQ(plane.width(), 16);
        ASSERT_EQ(plane.height(), 8);
        const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
        for (unsigned Y = 0; Y < 8; ++Y)
            for (unsigned X = 0; X < 16; ++X) {
                const unsigned short* p = &rgb[(Y * 16 + X) * 3];
                const unsigned offset = X + 50 * Y;
                EXPECT_EQ(p[0], 100 + offset);
                EXPECT_EQ(p[1], 300 + offset); // the lower left green replaces the upper right one
                EXPECT_EQ(p[2], 400 + offset);
            }
    }
}

TEST_F(DngTest, preview_sizes_and_reduced_developments_follow_the_layout)
{
    struct Case {
        const char* name;
        unsigned width, height;
        unsigned short layout, orientation;
        int sizeW, sizeH;
    };
    // The rectangular layout is halved each way. Staggered, the area is divided by 4 and 2 and
    // scaled by about 0.7071 and 1.4142: 4000 gives 707 and 3000 gives 2121. Orientation 6
    // exchanges the two sides.
    const Case cases[] = {
        {"rectangular", 4000, 3000, 1, 1, 2000, 1500},
        {"staggered", 4000, 3000, 2, 1, 707, 2121},
        {"rectangular, turned", 4000, 3000, 1, 6, 1500, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(c.width, c.height, 16, 1);
        l.cfaLayout = c.layout;
        l.orientation = c.orientation;
        QTemporaryDir dir;
        // Only the tags are read: one short strip stands for the data.
        const QByteArray file =
            RawTest::toQt(RawTest::WriteDng(dir.filePath(QStringLiteral("s.dng")).toStdString(), l, {Bytes(64, 0)}));
        FF::FileFormatDng format;
        Device d(file);
        const auto sizes = format.GetThumbnailSizes(&d.buffer);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes.front().width, c.sizeW);
        EXPECT_EQ(sizes.front().height, c.sizeH);
    }
    // Developed without the default scale: the area divided by 4 and 2 in the staggered layout.
    DngLayout l = BayerLayout(400, 300, 16, 1);
    l.cfaLayout = 2;
    l.cfaRows = l.cfaColumns = 4;
    l.cfaPattern = {0, 1, 2, 1, 2, 1, 0, 1, 0, 1, 2, 1, 2, 1, 0, 1};
    Device d(WriteFile(l, Samples(400 * 300, 20000)));
    QImage image;
    FF::FileFormatDng format;
    ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 2000, nullptr)) << format.lastError.toStdString();
    // 400 / 4 = 100 and 300 / 2 = 150. A request for 2000 does not enlarge the result.
    EXPECT_EQ(image.width(), 100);
    EXPECT_EQ(image.height(), 150);
}

TEST_F(DngTest, preview_larger_than_the_embedded_one_develops_the_raw_data_grey_when_flat)
{
    FF::FileFormatDng format;
    Device d(flatGrey(64, 48));
    QImage image;
    // The file has no embedded preview, so the mosaic is developed at half size. 500 is more than
    // that offers, and the picture comes back at its own 32 x 24.
    ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 500, nullptr)) << format.lastError.toStdString();
    ASSERT_EQ(image.width(), 32);
    ASSERT_EQ(image.height(), 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = image.pixel(x, y);
            EXPECT_NEAR(qRed(p), qGreen(p), 2);
            EXPECT_NEAR(qBlue(p), qGreen(p), 2);
        }
    // The monochrome file is built where it is needed. It has no pattern to fold into one pixel,
    // but its preview is halved all the same, from 32 x 16 to 16 x 8.
    Device mono([] {
        DngLayout l = BayerLayout(32, 16, 16, 1);
        l.colorMatrix1.clear();
        l.asShotNeutral.clear();
        l.cfaPattern.clear();
        l.photometric = 34892;
        return WriteFile(l, RawTest::RandomSamples(32 * 16, 16, 4));
    }());
    ASSERT_TRUE(format.LoadThumbnail(&mono.buffer, image, 500, nullptr)) << format.lastError.toStdString();
    EXPECT_EQ(image.width(), 16);
    EXPECT_EQ(image.height(), 8);
}

} // namespace

namespace {

// ---------------------------------------------------------------- paired samples, kept data

TEST_F(DngTest, two_sample_pixels_read_at_double_width_with_pairs_exchanged)
{
    DngLayout l = BayerLayout(16, 8, 16, 1);
    l.samplesPerPixel = 2;
    l.blackRepeat[0] = l.blackRepeat[1] = 1;
    const Samples image = randomImage(l, 16, 31); // 32 samples per row
    const QByteArray file = WriteFile(l, image);
    Opened o(file);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.file->RawWidth, 32u);
    EXPECT_EQ(o.file->m_Width, 32u);
    EXPECT_EQ(o.file->m_SamplesPerPixel, 1u);
    EXPECT_TRUE(o.file->m_PairedSamples);
    EXPECT_EQ(o.file->MosaicType, 3);
    // These scales restore the shape after the width was doubled: 32 x 0.7071 = 22.6 and 8 x
    // 1.4142 = 11.3 are again 2 : 1, like the 16 x 8 pixels of the file. They are compared
    // exactly, as constants of the reader.
    EXPECT_EQ(o.file->DefaultScaleH, 0.70710677f);
    EXPECT_EQ(o.file->DefaultScaleV, 1.4142135f);
    const DS::PixelPlane plane = ReadPlane(file);
    ASSERT_EQ(plane.width(), 32);
    const std::vector<unsigned short> rgb = RawTest::readWords(plane, RawTest::rgbIds());
    // Output column x holds the sample of column x ^ 1, in the channel of that sample's column.
    const FF::SensorColorEXR colour(o.file->CFAPattern);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 32; ++x) {
            const unsigned source = x ^ 1u;
            const unsigned c = std::min(2u, unsigned(colour(source, y, 0)));
            EXPECT_EQ(rgb[(y * 32 + x) * 3 + c], image[y * 32 + source]) << x << "," << y;
        }
}

// Counts the progress steps of a load, whether reported singly or in groups, and passes each on to
// the base class. The total tells the cancellation test which step is the last.
class CountSteps : public DS::ProgressData {
public:
    void incStep() override
    {
        DS::ProgressData::incStep();
        ++steps;
    }
    void addStep(int n) override
    {
        DS::ProgressData::addStep(n);
        steps += n;
    }
    int steps = 0;
};

TEST_F(DngTest, kept_raw_data_and_cancellation_at_the_read_and_at_the_end)
{
    FF::FileFormatDng format;
    // With this flag the load also leaves the undeveloped plane and the tone curve in the
    // metadata.
    format.loadCapabilities = FF::LoadCapabilityFlags(FF::KeepRawData);
    const QByteArray file = flatGrey(64, 48);
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        // Without embedded previews the caller's thumbnail stays as it was.
        QImage thumb(5, 5, QImage::Format_RGB32);
        thumb.fill(Qt::red);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, &thumb, nullptr));
        EXPECT_EQ(thumb.size(), QSize(5, 5));
        EXPECT_EQ(thumb.pixel(2, 2), QColor(Qt::red).rgb());
        const QVariant raw = RawLoadTest::metaValue(meta, "/TMP/FILTER_Raw", "rawData");
        ASSERT_TRUE(raw.canConvert<DS::PixelPlane>());
        // The kept plane is still float, so it is the linear data and not the finished 16-bit
        // picture.
        EXPECT_EQ(raw.value<DS::PixelPlane>().colorChannelType(), DS::CT_Float);
        EXPECT_TRUE(RawLoadTest::metaValue(meta, "/TMP/FILTER_Raw", "ToneCurve").isValid());
    }
    CountSteps counting;
    {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &counting));
    }
    // The picture has 48 rows, so more steps than that show that the load reports progress
    // throughout, and that step 3 comes early.
    ASSERT_GT(counting.steps, 48);
    // Step 3 cancels during the read; the full count cancels at the very last step, where a
    // picture that is all but finished still has to be given up.
    for (int steps : {3, counting.steps}) {
        Device d(file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        RawTest::CancelAfter cancel(steps);
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &cancel)) << steps;
        EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user")) << steps;
        // A depth of 0 shows that whatever the load had isolated was released again on the way
        // out.
        EXPECT_EQ(cancel.isolationDepth(), 0);
    }
}

} // namespace

namespace {

TEST_F(DngTest, sixteen_bit_differences_carry_extra_bits_only_before_version_1_1)
{
    struct Case {
        unsigned char version[4];
        bool extraBits;
    };
    // Only version 1.0 takes the extra bits. A version of all zeros counts as one without them,
    // like 1.1 and later.
    const Case cases[] = {{{1, 0, 0, 0}, true}, {{1, 1, 0, 0}, false}, {{0, 0, 0, 0}, false}, {{1, 4, 0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.version[1]));
        DngLayout l = BayerLayout(32, 8, 16, 7);
        std::copy(c.version, c.version + 4, l.version);
        // Steps of exactly 32768 between neighbours: differences of category 16.
        Samples image(32 * 8);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = (unsigned short)((i & 1) ? 32768 + (i % 7) : (i % 7));
        RawTest::LosslessOptions o;
        o.width = 32;
        o.height = 8;
        o.precision = 16;
        // The encoder follows the same rule as the version written into the tags. A reader that
        // chose wrongly would take 16 bits too many or too few after such a difference and lose
        // its place in all the samples behind it.
        o.category16Bits = c.extraBits;
        QTemporaryDir dir;
        const QByteArray file = RawTest::toQt(RawTest::WriteDng(dir.filePath(QStringLiteral("v.dng")).toStdString(), l,
                                                                {RawTest::EncodeLosslessJpeg(image, o)}));
        EXPECT_EQ(ourMosaic(file), std::vector<unsigned>(image.begin(), image.end()));
    }
}

} // namespace

namespace {

TEST_F(DngTest, hue_saturation_grid_reads_with_and_without_the_zero_saturation_column)
{
    struct Case {
        const char* name;
        // Hue, saturation and value divisions. Each entry of the values is three floats: shift,
        // saturation scale, value scale.
        std::vector<uint32_t> dims;
        std::vector<float> values;
        std::vector<std::array<float, 3>> expected;
    };
    // Both sound cases have 12 floats; the divisions tell them apart. 2 x 2 x 1 entries need
    // exactly 12. 2 x 3 x 1 would need 18, and the 12 given are what remains without one
    // saturation column. The oversized map asks for a billion entries, stays empty, and the file
    // still opens.
    const Case cases[] = {
        // Full grid: every entry read; at saturation 0 the value scale is 1.
        {"full", {2, 2, 1}, {5, 1.1f, 0.9f, 6, 1.2f, 0.8f, 7, 1.3f, 0.7f, 8, 1.4f, 0.6f},
         {{5, 1.1f, 1}, {6, 1.2f, 0.8f}, {7, 1.3f, 1}, {8, 1.4f, 0.6f}}},
        // (3S - 3) V H values: the zero-saturation column is left out and takes the next
        // entry's hue shift and saturation scale with a value scale of 1.
        {"without zero column", {2, 3, 1}, {1, 1.5f, 0.5f, 2, 1.6f, 0.6f, 3, 1.7f, 0.7f, 4, 1.8f, 0.8f},
         {{1, 1.5f, 1}, {1, 1.5f, 0.5f}, {2, 1.6f, 0.6f}, {3, 1.7f, 1}, {3, 1.7f, 0.7f}, {4, 1.8f, 0.8f}}},
        // Divisions beyond what the values can fill are not read at all.
        {"oversized", {1000, 1000, 1000}, {1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DngLayout l = BayerLayout(16, 8, 16, 1);
        l.hueSatDims = c.dims;
        l.hueSatData1 = c.values;
        Opened o(WriteFile(l, randomImage(l, 16, 3)));
        ASSERT_TRUE(o.ok);
        const auto& map = o.file->m_HueSatMap1;
        ASSERT_EQ(map.size(), c.expected.size());
        for (std::size_t i = 0; i < map.size(); ++i) {
            EXPECT_FLOAT_EQ(map[i].hueShift, c.expected[i][0]) << i;
            EXPECT_FLOAT_EQ(map[i].satScale, c.expected[i][1]) << i;
            EXPECT_FLOAT_EQ(map[i].valScale, c.expected[i][2]) << i;
        }
    }
}

// Full-colour samples of three or four a pixel, packed at every depth: the samples LibRaw reads,
// and a load and a preview equal to those of the same picture stored at 16 bits.
TEST_F(DngTest, full_colour_samples_of_every_depth_read_as_libraw_reads_them)
{
    struct Case {
        unsigned samples, bits;
    };
    const Case cases[] = {{3, 8}, {3, 10}, {3, 12}, {3, 14}, {3, 16}, {4, 8}, {4, 10}, {4, 12}, {4, 14}, {4, 16}};
    // The file's sample of each of our channels: RGB in order, GCMY from samples 0, 2, 1, 3.
    const unsigned sampleOf[2][4] = {{0, 1, 2, 0}, {0, 2, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples of " << c.bits << " bits");
        // Called once with the depth under test and once with 16 for the twin, so the two files
        // differ in nothing but depth and white level.
        auto layout = [&](unsigned bits) {
            DngLayout l = BayerLayout(40, 24, bits, 1);
            l.rowsPerStrip = 5;
            l.cfaPattern.clear();
            l.photometric = 34892;
            l.samplesPerPixel = static_cast<unsigned short>(c.samples);
            // At 10 bits the white is 1023; in the 16-bit twin it is 1023 << 6 = 65472. White and
            // samples grow by the same factor, so the fractions of white are equal in both files.
            l.whiteLevel = {((1u << c.bits) - 1u) << (bits - c.bits)};
            if (c.samples == 4) {
                // A fourth colour needs a fourth matrix row and a fourth neutral value.
                l.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0};
                l.asShotNeutral = {1, 1, 1, 1};
            }
            return l;
        };
        const DngLayout l = layout(c.bits);
        const Samples image = randomImage(l, c.bits, c.bits * c.samples);
        const QByteArray file = WriteFile(l, image);
        ASSERT_FALSE(file.isEmpty());

        LibRaw raw;
        ASSERT_EQ(raw.open_buffer(const_cast<char*>(file.constData()), std::size_t(file.size())), LIBRAW_SUCCESS);
        ASSERT_EQ(raw.unpack(), LIBRAW_SUCCESS);
        const auto* peer = raw.imgdata.rawdata.color4_image;
        ASSERT_NE(peer, nullptr);
        ASSERT_EQ(raw.imgdata.sizes.raw_width, 40u);
        ASSERT_EQ(raw.imgdata.sizes.raw_height, 24u);
        const DS::PixelPlane plane = ReadPlane(file);
        const std::vector<unsigned short> ours =
            RawTest::readWords(plane, c.samples == 3 ? RawTest::rgbIds() : RawTest::gcmyIds());
        ASSERT_EQ(ours.size(), image.size());
        for (std::size_t p = 0; p < 40u * 24u; ++p)
            for (unsigned k = 0; k < c.samples; ++k) {
                // The first index picks the table for three or four samples. With four, our second
                // channel, Cyan, is the file's sample 2 and the third, Magenta, is sample 1.
                const unsigned sample = sampleOf[c.samples - 3][k];
                // LibRaw is held against the generated samples first, so a file written wrongly is
                // reported as such and not as a mistake of the reader.
                ASSERT_EQ(peer[p][sample], image[p * c.samples + sample]) << "LibRaw disagrees with the writer";
                ASSERT_EQ(ours[p * c.samples + k], peer[p][sample]) << "pixel " << p << ", channel " << k;
            }

        // The preview against its twin at 16 bits, each sample and the white level moved to the
        // top bits: the same picture, but for the rounding of the fewer bits.
        Samples wide(image);
        // Moves each sample to the top of its word: 4095 at 12 bits becomes 65520. At 16 bits the
        // shift is 0, and the twin holds the same samples.
        for (unsigned short& v : wide)
            v = static_cast<unsigned short>(v << (16 - c.bits));
        const QByteArray twin = WriteFile(layout(16), wide);
        QImage preview, twinPreview;
        Device d(file), t(twin);
        ASSERT_TRUE(FF::FileFormatDng().LoadThumbnail(&d.buffer, preview, 1000, nullptr));
        ASSERT_TRUE(FF::FileFormatDng().LoadThumbnail(&t.buffer, twinPreview, 1000, nullptr));
        ASSERT_EQ(preview.size(), QSize(20, 12));
        ASSERT_EQ(twinPreview.size(), QSize(20, 12));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                const QRgb p = preview.pixel(x, y), q = twinPreview.pixel(x, y);
                // A difference of 2 out of 255 is allowed for rounding. A channel that was
                // unpacked or scaled wrongly would be off by far more on random samples.
                ASSERT_LE(std::abs(qRed(p) - qRed(q)), 2) << x << ", " << y;
                ASSERT_LE(std::abs(qGreen(p) - qGreen(q)), 2) << x << ", " << y;
                ASSERT_LE(std::abs(qBlue(p) - qBlue(q)), 2) << x << ", " << y;
            }
    }
}

} // namespace
