// Seeded corruption, truncation and forged sizes of real TIFF files through every entry point of
// the format: no fault, no endless work and no large allocation; a damaged file fails with a
// message. A program of its own, which watches the size of every heap request.

#include "TiffTestSupport.h"
#include "../LargestAllocation.h"

#include "../formats/TiffBytes.h"
#include "../MutateBytes.h"

#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/tiff/FileSaveOptionsTiff.h"

#include <QTemporaryDir>

#include <random>

using namespace TiffTest;

namespace {

#ifdef TAVNO_SLOW_SANITIZER
// Each count is per fixture, and every mutant goes through all the read calls of readEverything.
// With twelve fixtures, 250 means 3000 damaged files a run and 800 means 9600.
constexpr int kMutantsPerFile = 250;
constexpr int kCutsPerFile = 40;
#else
constexpr int kMutantsPerFile = 800;
// One more length than this is tried, because the loop runs from the empty file to the whole one
// inclusive.
constexpr int kCutsPerFile = 100;
#endif
// Every request for these small files stays far below this.
constexpr std::size_t kLargestRequest = 64u << 20;

// Thousands of damaged files would flood the log with Qt messages, so they are swallowed while a
// test runs.
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&)
{ }

class TiffHostile : public FormatsTestBase {
protected:
    // An invalid directory ends this before the handler is installed. TearDown still runs then,
    // and passing it the null pointer in previous gives Qt its default handler back.
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
        previous = qInstallMessageHandler(&quietHandler);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Files of the layouts the reader meets, with every kind of metadata our writer puts in.
    std::vector<std::pair<const char*, QByteArray>> fixtures()
    {
        // The names are kept as plain pointers, so they must be string literals, which outlive the
        // returned list.
        std::vector<std::pair<const char*, QByteArray>> out;
        {
            FF::FileFormatTiff format;
            const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
            std::vector<std::uint8_t> samples(40 * 30 * 4);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = std::uint8_t(i * 7);
            // 0x4949 is "II", little-endian, and 0x4D4D is "MM", big-endian. The order also picks
            // the rest of the layout, so two files cover both orders, both codecs and both
            // divisions.
            for (std::uint16_t order : {std::uint16_t(0x4949), std::uint16_t(0x4D4D)}) {
                FF::FileSaveOptionsBase::ptr_t o = format.CreateNativeSaveOptions(
                    DS::CS_RGB, DS::CT_UInt8, SizeT<int>(40, 30), FF::BaseCapsFlags(FF::eCapAll), {});
                auto* tiff = static_cast<FF::FileSaveOptionsTiff*>(o.get());
                tiff->format = order;
                // In TIFF's numbering 8 is Deflate and 5 is LZW.
                tiff->compression = order == 0x4949 ? 8 : 5;
                tiff->division = order == 0x4949 ? 1 : 2;
                // Sizes that do not divide 40 by 30 evenly: strips of 7 rows leave a last one of
                // 2, and tiles of 16 make a grid of 3 by 2 whose right and bottom tiles are partly
                // padding. Strip and tile sizes are both set, and division selects which applies.
                tiff->rowsPerStrip = 7;
                tiff->tileWidth = tiff->tileHeight = 16;
                o->docFeatures = FF::BaseCapsFlags(FF::eCapAlpha | FF::eCapProfile | FF::eCapExif);
                o->plane = planeFrom(rgba, DS::CT_UInt8, 40, 30, samples);
                o->metaData = FF::MetaDataRef(new Doc::MetaData);
                o->metaData->rwGetSection("/STD")->SetValue("Author", QStringLiteral("A"));
                o->metaData->rwGetSection("/IPTC")->SetValue("Keywords", QStringLiteral("k"));
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadWrite);
                // The options receive the address of a local buffer, so the save has to finish
                // inside this loop body.
                o->device = &buffer;
                EXPECT_TRUE(format.Save(o, nullptr)) << format.lastError.toStdString();
                out.emplace_back(order == 0x4949 ? "written_strips_deflate" : "written_tiles_lzw_big_endian", bytes);
            }
        }
        // Writes the file with the test support's own writer, not with the format under test, and
        // reads it back whole. The name serves as the file name too, so it must be unique among
        // the fixtures.
        auto generated = [&](const char* name, const Spec& spec) {
            const QString path = file(name);
            EXPECT_TRUE(writeTiff(path, spec));
            out.emplace_back(name, readFile(path));
        };
        Spec planes;
        planes.width = 37;
        planes.height = 21;
        planes.bits = 16;
        planes.samples = 4;
        planes.photometric = PHOTOMETRIC_RGB;
        // Each plane has its own tiles: 37 by 21 needs 3 by 2 of them, so four planes make 24
        // offsets and byte counts that a mutation can hit.
        planes.planar = PLANARCONFIG_SEPARATE;
        planes.extras = {EXTRASAMPLE_UNASSALPHA};
        planes.tileWidth = planes.tileLength = 16;
        planes.compression = COMPRESSION_ADOBE_DEFLATE;
        generated("tiled_planes_16", planes);
        Spec plain;
        plain.width = 70;
        plain.height = 140;
        plain.samples = 3;
        plain.photometric = PHOTOMETRIC_RGB;
        // 140 rows make five full strips and a sixth of 20 rows.
        plain.rowsPerStrip = 24;
        generated("strips_uncompressed", plain);
        Spec differenced = plain;
        differenced.bits = 16;
        differenced.compression = COMPRESSION_ADOBE_DEFLATE;
        differenced.predictor = PREDICTOR_HORIZONTAL;
        differenced.bigEndian = true;
        generated("strips_deflate_differenced_16_big_endian", differenced);
        // Copied from the strip file, so 16 bits, Deflate, the predictor and big-endian order
        // carry over. The strip height is inherited as well and has to be cleared before tiles are
        // set.
        Spec tiles = differenced;
        tiles.rowsPerStrip = 0;
        tiles.samples = 4;
        tiles.extras = {EXTRASAMPLE_UNASSALPHA};
        tiles.planar = PLANARCONFIG_SEPARATE;
        tiles.tileWidth = tiles.tileLength = 64;
        generated("tiles_64_deflate_differenced_planes", tiles);
        Spec lzwStrips = plain;
        // Strips of 48 rows do not line up with the plane's tiles of 64: the second strip holds
        // rows 48 to 95 and crosses row 64.
        lzwStrips.rowsPerStrip = 48; // strips that two bands share
        lzwStrips.compression = COMPRESSION_LZW;
        lzwStrips.predictor = PREDICTOR_HORIZONTAL;
        generated("strips_lzw_differenced_shared", lzwStrips);
        Spec lzwTiles = plain;
        lzwTiles.rowsPerStrip = 0;
        lzwTiles.tileWidth = lzwTiles.tileLength = 64;
        lzwTiles.compression = COMPRESSION_LZW;
        generated("tiles_64_lzw", lzwTiles);
        Spec palette;
        palette.width = 33;
        palette.height = 17;
        palette.bits = 4;
        palette.photometric = PHOTOMETRIC_PALETTE;
        // Three colours of 2^4 = 16 entries each, the size a 4-bit palette needs.
        palette.colormap.assign(3 * 16, 0x4000);
        palette.rowsPerStrip = 5;
        palette.compression = COMPRESSION_LZW;
        generated("palette_4", palette);
        Spec packed;
        packed.width = 29;
        packed.height = 11;
        // A row is 29 * 2 * 3 = 174 bits, so it fills 22 bytes with 2 bits of padding, and samples
        // straddle byte borders.
        packed.bits = 3;
        packed.samples = 2;
        packed.extras = {EXTRASAMPLE_UNSPECIFIED};
        packed.photometric = PHOTOMETRIC_MINISWHITE;
        packed.rowsPerStrip = 3;
        generated("packed_3_white", packed);
        Spec floats;
        floats.width = 20;
        floats.height = 20;
        floats.bits = 32;
        floats.sampleFormat = SAMPLEFORMAT_IEEEFP;
        floats.samples = 3;
        floats.photometric = PHOTOMETRIC_CIELAB;
        floats.tileWidth = floats.tileLength = 16;
        generated("float_lab_tiles", floats);
        Spec ycbcr;
        ycbcr.width = 48;
        ycbcr.height = 32;
        ycbcr.samples = 3;
        ycbcr.photometric = PHOTOMETRIC_YCBCR;
        ycbcr.compression = COMPRESSION_JPEG;
        // JPEG strips must hold whole blocks: a multiple of 8 rows times the vertical subsampling.
        // 16 fits a subsampling of 1 or 2.
        ycbcr.rowsPerStrip = 16;
        generated("jpeg_ycbcr", ycbcr);
        return out;
    }

    // Every read-side entry point over the bytes; failures must leave a message.
    void readEverything(const QByteArray& data)
    {
        // The buffer works on its own copy and is passed unopened, so opening it is up to the
        // format.
        QByteArray bytes = data;
        QBuffer buffer(&bytes);
        FF::FileFormatTiff format;
        // Loads once with a preview image and once without. A mutant may still load, since a
        // changed byte can be harmless; only a load that returns false must explain itself.
        for (bool preview : {true, false}) {
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Doc::MetaData);
            QImage image;
            // Cleared before each load, or the message of an earlier failure would satisfy the
            // check for this one.
            format.lastError.clear();
            if (!format.LoadPlane(&buffer, plane, profile, meta, preview ? &image : nullptr, nullptr)) {
                EXPECT_FALSE(format.lastError.isEmpty());
                ++failures;
            }
        }
        // From a file too, whose strips the threads read and decode themselves.
        {
            const QString path = file("mutant.tif");
            // The same file is overwritten for each mutant. A failed assertion here leaves only
            // this helper; the calling test goes on.
            ASSERT_TRUE(writeFile(path, data));
            QFile onDisk(path);
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Doc::MetaData);
            QImage image;
            format.lastError.clear();
            if (!format.LoadPlane(&onDisk, plane, profile, meta, &image, nullptr)) {
                EXPECT_FALSE(format.lastError.isEmpty());
                ++failures;
            }
        }
        // Results of the remaining calls are ignored: damaged input may give anything, and what
        // counts is that they return and stay within the heap limit the caller checks.
        Doc::snapshots_t states;
        format.LoadData(&buffer, states, nullptr);
        FF::ImageInfoStruct info;
        format.GetImageInfo(&buffer, info);
        FF::MetaDataRef metaOnly(new Doc::MetaData);
        format.LoadMetaInfo(&buffer, metaOnly);
        format.GetThumbnailSizes(&buffer);
        QImage thumbnail;
        format.LoadThumbnail(&buffer, thumbnail, 16, nullptr);
        // The mask has the 40 by 30 size of the two files our writer makes, so with the other
        // fixtures the reader meets a mask that differs in size from the image.
        DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(SizeT<int>(40, 30), DS::CT_UInt8));
        format.LoadMask(&buffer, mask);
    }

    QTemporaryDir dir;
    // Failed plane loads, summed over all readEverything calls of one test. Each test has a
    // fixture object of its own, so it starts at zero.
    int failures = 0;
    QtMessageHandler previous = nullptr;
};

TEST_F(TiffHostile, seeded_byte_changes_never_fault_or_allocate_much)
{
    // A fixed seed, with numbers drawn by remainder instead of a standard distribution: the
    // generator's sequence is set by the standard, while a distribution's results vary between
    // libraries.
    std::mt19937 random(20240611u);
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        ASSERT_GT(original.size(), 100);
        // The list of fixtures is built once before the loop starts, so writing them is not
        // counted, and resetting for each file ties a large request to the name in the trace.
        LargestAllocation::reset();
        for (int k = 0; k < kMutantsPerFile; ++k) {
            QByteArray mutant = original;
            const int changes = 1 + int(random() % 8);
            for (int c = 0; c < changes; ++c) {
                // Most changes fall into the directories, where the sizes and offsets are.
                const bool directories = random() % 2;
                // Half of the changes aim at the last 900 bytes and the others fall anywhere, the
                // tail included. In a file of 5000 bytes the first kind lands in 4100 to 4999; a
                // file shorter than 900 is covered whole.
                const int from = directories ? std::max(0, int(mutant.size()) - 900) : 0;
                // The lower bound of 1 keeps the remainder from dividing by zero if the array is
                // empty.
                const int at = from + int(random() % unsigned(std::max(1, int(mutant.size()) - from)));
                mutateAt(mutant, at, random);
            }
            readEverything(mutant);
        }
        // Where heap requests cannot be tracked the limit is not checked, and the test still looks
        // for faults and missing messages.
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
    // Guards the test itself: if no mutant failed to load, the changes would not be reaching
    // anything the reader checks.
    EXPECT_GT(failures, 0);
}

TEST_F(TiffHostile, truncation_anywhere_never_faults)
{
    for (const auto& [name, original] : fixtures()) {
        SCOPED_TRACE(name);
        LargestAllocation::reset();
        // k = 0 gives an empty file and the last k the untouched one. The product is taken in 64
        // bits before the division, so it cannot overflow an int.
        for (int k = 0; k <= kCutsPerFile; ++k)
            readEverything(original.left(int(qint64(original.size()) * k / kCutsPerFile)));
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
    }
}

TEST_F(TiffHostile, forged_sizes_fail_without_large_requests)
{
    using TagsTest::TiffBytes;
    // What the header claims. A tile of 0 means strips; otherwise it is the side of a square tile.
    struct Case {
        std::uint32_t w, h;
        std::uint16_t bits, samples, compression;
        std::uint32_t tile;
    };
    // Some sizes pass the range of int: 4000000000 would turn into -294967296. Others fit but
    // claim huge data: 60000 by 60000 with five 64-bit samples is 144 GB. The last is a tiny image
    // with 65535 samples per pixel.
    const Case cases[] = {
        {2000000000, 2000000000, 8, 3, 1, 0}, {4000000000u, 1, 8, 1, 1, 0}, {1, 0x80000000u, 8, 1, 1, 0},
        {100000, 100000, 16, 4, 8, 0},
        {60000, 60000, 64, 5, 5, 0},          {70000, 70000, 8, 3, 8, 65536}, {1, 2000000000, 1, 1, 4, 0},
        {3, 3, 8, 65535, 1, 0},
    };
    for (const Case& c : cases) {
        TiffBytes t(false);
        // The only pixel data in the file, 256 bytes, whatever size the header claims.
        const std::uint32_t data = t.block(QByteArray(256, '\x5A'));
        // Entries go in ascending tag order, as TIFF demands: size, bits, compression, photometric
        // (2 is RGB, 1 is black at zero), strip offsets and samples. The tags added below are all
        // higher.
        std::vector<TagsTest::TiffEntry> e = {t.longs(256, {c.w}), t.longs(257, {c.h}),
                                               t.shorts(258, {c.bits}), t.shorts(259, {c.compression}),
                                               t.shorts(262, {std::uint16_t(c.samples >= 3 ? 2 : 1)}),
                                               t.longs(273, {data}), t.shorts(277, {c.samples})};
        if (c.tile) {
            // Tile width, length, offsets and byte counts. One tile is listed although 70000 by
            // 70000 in tiles of 65536 needs four, and that one would hold about 12.9 GB.
            e.push_back(t.longs(322, {c.tile}));
            e.push_back(t.longs(323, {c.tile}));
            e.push_back(t.longs(324, {data}));
            e.push_back(t.longs(325, {256}));
        } else {
            // The whole image is claimed to be a single strip of 256 bytes.
            e.push_back(t.longs(278, {c.h}));
            e.push_back(t.longs(279, {256}));
        }
        t.setFirst(t.dir(e));
        LargestAllocation::reset();
        readEverything(t.data);
        QByteArray bytes = t.data;
        QBuffer buffer(&bytes);
        FF::FileFormatTiff format;
        // A listed size is one a plane can have: none wraps to a negative number.
        for (const SizeT<int>& size : format.GetThumbnailSizes(&buffer)) {
            EXPECT_GT(size.width, 0) << c.w << "x" << c.h;
            EXPECT_GT(size.height, 0) << c.w << "x" << c.h;
        }
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        // Stricter than readEverything, which accepts a load that succeeds: none of these sizes
        // may load.
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) << c.w << "x" << c.h;
        EXPECT_FALSE(format.lastError.isEmpty());
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), kLargestRequest) << c.w << "x" << c.h;
    }
}

TEST_F(TiffHostile, short_wide_images_need_data_for_whole_tile_rows)
{
    // The plane keeps whole tiles of 64 rows; a row of a few repeated bytes deflates to almost
    // nothing, while noise does not shrink.
    auto stripes = [](std::uint32_t x, std::uint32_t, unsigned) -> std::uint64_t { return x % 64 == 63 ? 1 : 0; };
    // Multiplies the position by large odd constants and keeps bits 7 to 14, so neighbours differ
    // widely: x = 0 gives 0 and x = 1 gives 243 in the first row.
    auto noise = [](std::uint32_t x, std::uint32_t y, unsigned s) -> std::uint64_t {
        return (std::uint64_t(x) * 2654435761u + y * 40503u + s * 977u) >> 7 & 0xFF;
    };
    struct Case {
        const char* name;
        std::uint32_t w, h;
        std::uint16_t bits;
        bool noisy;
        bool loads;
        std::uint16_t compression = COMPRESSION_ADOBE_DEFLATE;
    };
    // The outcome depends on the data as well as the size. One row of 8 million needs 64 rows, 512
    // million samples, from a strip that deflates to little and is refused, while 300000 pixels of
    // noise need 19.2 million and load.
    const Case cases[] = {
        {"8 bits, one row of 8 million in stripes", 8000000, 1, 8, false, false},
        {"1 bit, one row of 8 million in stripes", 8000000, 1, 1, false, false},
        {"8 bits, 8 rows of 2 million in stripes", 2000000, 8, 8, false, false},
        {"8 bits, one row of 300000 of noise", 300000, 1, 8, true, true},
        {"8 bits, 32 rows of 200000 in stripes", 200000, 32, 8, false, true},
        {"8 bits, one row of 60000 in stripes", 60000, 1, 8, false, true},
        {"8 bits, one row of 200000 in stripes", 200000, 1, 8, false, true},
        {"8 bits, one column of 8 million", 1, 8000000, 8, false, false},
        // Uncompressed rows are all there: the padding cannot come from the data.
        {"uncompressed 8 bits, one row of 70000", 70000, 1, 8, false, true, COMPRESSION_NONE},
        {"uncompressed 8 bits, 20 rows of 300000", 300000, 20, 8, false, true, COMPRESSION_NONE},
        {"uncompressed 1 bit, one row of 8 million", 8000000, 1, 1, false, false, COMPRESSION_NONE},
        {"uncompressed 1 bit, 2 rows of 4 million", 4000000, 2, 1, false, false, COMPRESSION_NONE},
        {"uncompressed 8 bits, one column of 300000", 1, 300000, 8, false, true, COMPRESSION_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spec spec;
        spec.width = c.w;
        spec.height = c.h;
        spec.bits = c.bits;
        spec.compression = c.compression;
        // One strip for the whole image, so all the data sits in one block.
        spec.rowsPerStrip = c.h;
        const QString path = file("wide.tif");
        if (c.noisy)
            ASSERT_TRUE(writeTiff(path, spec, noise));
        else
            ASSERT_TRUE(writeTiff(path, spec, stripes));
        QByteArray bytes = readFile(path);
        QBuffer buffer(&bytes);
        FF::FileFormatTiff format;
        bool loaded = false;
        DS::PixelPlane plane;
        // Only the load is measured. The plane is declared outside, so it outlives the measurement
        // and can be checked below.
        const LargestAllocation::Cost cost = LargestAllocation::costOf([&] {
            FF::ProfileRef profile;
            FF::MetaDataRef meta(new Doc::MetaData);
            loaded = format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr);
        });
        if (!c.loads) {
            EXPECT_FALSE(loaded);
            // The exact message shows that the size check refused the file and not some other
            // error; the memory limit shows that this happened before room for the plane was
            // taken.
            EXPECT_EQ(format.lastError, QStringLiteral("The file is too short for the size of its image."));
            EXPECT_LT(cost.peakGrowthKilobytes, LargestAllocation::kLoadKilobytes);
            continue;
        }
        ASSERT_TRUE(loaded) << format.lastError.toStdString();
        ASSERT_EQ(plane.width(), int(c.w));
        ASSERT_EQ(plane.height(), int(c.h));
        // The gray value of a few pixels against the pattern written.
        const QByteArray gray = planeSamples(plane, false);
        // Every case that loads has 8 bits and one sample, so this is a byte per pixel. The size
        // must be right before the indexing below.
        ASSERT_EQ(gray.size(), qint64(c.w) * c.h);
        // Column 63 is the first one where the stripes are 1. The minimum keeps it inside an image
        // one pixel wide, where all four columns are 0.
        for (std::uint32_t y : {0u, c.h - 1})
            for (std::uint32_t x : {0u, std::min(63u, c.w - 1), c.w / 2, c.w - 1})
                EXPECT_EQ(std::uint8_t(gray[int(std::size_t(y) * c.w + x)]),
                          std::uint8_t(c.noisy ? noise(x, y, 0) : stripes(x, y, 0)))
                    << x << "," << y;
    }
    QFile::remove(file("wide.tif"));
}

} // namespace
