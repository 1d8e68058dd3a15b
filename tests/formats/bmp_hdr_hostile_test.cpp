// Seeded corruption and truncation of real BMP and Radiance files through every read-side entry
// point, and forged sizes: no fault, no endless work, no large allocation; a damaged file fails
// with a message. A program of its own, which watches the size of every heap request.

#include "bmp/BmpTestSupport.h"
#include "LargestAllocation.h"

#include "ReadEverything.h"
#include "document/MetaData.h"
#include "formats/hdr/FileFormatHDR.h"

#include <QImage>

#include <random>

using namespace BmpTest;

namespace {

#ifdef TAVNO_SLOW_SANITIZER
// The ten BMP and two Radiance fixtures make 12 * 250 = 3000 mutants in a slow sanitizer build and
// 12 * 700 = 8400 otherwise. Each of them goes through the whole read side, so the count sets the
// running time.
constexpr int kMutantsPerFile = 250;
constexpr int kCutsPerFile = 40;
#else
constexpr int kMutantsPerFile = 700;
constexpr int kCutsPerFile = 100;
#endif
// Every request of these small files stays far below this.
constexpr std::size_t kLargestRequest = 64u << 20;

// Builds intact files first and then damages them. mutateAll and the truncation test send the
// results through readEverything, which counts refused files in failures, while LargestAllocation
// watches the heap requests made on the way.
class RasterHostile : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // ImageMagick's file of a photograph-like source, in the coder given (none: by extension).
    QByteArray magick(const QStringList& args, const QString& coder, const char* name)
    {
        const QString source = dir.filePath(QStringLiteral("src.ppm"));
        // The same 41 x 27 image is behind each ImageMagick fixture, so they differ in format and
        // not in content. The odd width gives padded rows: 41 * 3 = 123 bytes become 124.
        writeFile(source, toPnm(photo(41, 27, 3, 5), 41, 27, 3));
        const QString out = dir.filePath(QString::fromLatin1(name));
        // ImageMagick applies operations in the order given, so the arguments stand between the
        // input and the output. A coder before the colon fixes the format whatever the extension
        // says.
        const ToolRun r = run(QStringLiteral("convert"), QStringList{source} + args +
                                                             QStringList{coder.isEmpty() ? out : coder + ':' + out});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return readFile(out);
    }

    std::vector<std::pair<const char*, QByteArray>> bmpFixtures()
    {
        std::vector<std::pair<const char*, QByteArray>> out;
        out.emplace_back("24_bits", magick({"-type", "TrueColor"}, "BMP3", "a.bmp"));
        out.emplace_back("rle8", magick({"-colors", "90", "-type", "Palette", "-compress", "RLE"}, "BMP3", "b.bmp"));
        out.emplace_back("four_bits", magick({"-colors", "12", "-type", "Palette", "-compress", "None"}, "BMP3", "c.bmp"));
        out.emplace_back("one_bit_v4", magick({"-monochrome"}, "BMP", "d.bmp"));
        out.emplace_back("rle8_v5", magick({"-colors", "40", "-type", "Palette"}, "BMP", "e.bmp"));
        // The script has to run before the loop below, which reads the files it leaves in the
        // directory.
        EXPECT_EQ(run(QStringLiteral("python3"),
                      {QStringLiteral(BMP_FIXTURES_SCRIPT), dir.path(),
                       QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc")})
                      .code,
                  0);
        for (const char* name : {"rgb565_v4.bmp", "argb32_v4.bmp", "rle4_delta.bmp", "rle8_delta.bmp", "v5_embedded.bmp"})
            out.emplace_back(name, readFile(dir.filePath(QString::fromLatin1(name))));
        return out;
    }

    std::vector<std::pair<const char*, QByteArray>> hdrFixtures()
    {
        std::vector<std::pair<const char*, QByteArray>> out;
        out.emplace_back("imagemagick", magick({}, QString(), "f.hdr"));
        // The size line names X before Y, so the file stores its pixels column by column. Twelve
        // by nine pixels of four plain bytes follow, 432 in all, with exponents from 120 to 135.
        QByteArray plain = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1.5\n"
                           "PRIMARIES=0.7347 0.2653 0.1596 0.8404 0.0366 0.0001 0.3457 0.3585\n\n+X 12 -Y 9\n";
        for (int i = 0; i < 12 * 9; ++i)
            plain.append(bytes({i * 7 & 0xFF, i * 13 & 0xFF, i * 29 & 0xFF, 120 + i % 16}));
        out.emplace_back("plain_turned", plain);
        return out;
    }

    // Every read-side entry point over the bytes; failures must leave a message.
    void readEverything(FF::FileFormatBase& format, const QByteArray& data)
    {
        // The leading :: picks the free function. Without it the name would find this member and
        // the call would go round in circles. A refused file is counted, not reported, since a
        // changed byte may make a file unreadable or may do no harm.
        if (!::readEverything(format, data))
            ++failures;
    }

    void mutateAll(FF::FileFormatBase& format, const std::vector<std::pair<const char*, QByteArray>>& fixtures,
                   std::uint32_t seed)
    {
        // This generator gives the same sequence for the same seed on any platform, so a failing
        // mutant comes back on the next run. Adding or reordering draws changes the mutants that
        // follow.
        std::mt19937 random(seed);
        for (const auto& [name, original] : fixtures) {
            SCOPED_TRACE(name);
            // Stops on a fixture that came out empty or without a full header, which would make
            // the mutations below pointless.
            ASSERT_GT(original.size(), 60);
            LargestAllocation::reset();
            for (int k = 0; k < kMutantsPerFile; ++k) {
                QByteArray mutant = original;
                const int changes = 1 + int(random() % 6);
                for (int c = 0; c < changes; ++c) {
                    // Most changes fall into the headers, where the sizes and offsets are.
                    const int limit = random() % 2 ? std::min(int(mutant.size()), 140) : int(mutant.size());
                    // The lower bound of 1 keeps the modulus from being zero, since earlier
                    // removals shorten the mutant.
                    const int at = int(random() % unsigned(std::max(1, limit)));
                    switch (random() % 5) {
                    case 0:
                        mutant[at] = char(random() & 0xFF);
                        break;
                    case 1:
                        mutant[at] = char(std::uint8_t(mutant[at]) ^ (1u << (random() % 8)));
                        break;
                    case 2:
                        mutant[at] = char(random() % 2 ? 0xFF : 0x00);
                        break;
                    case 3:
                        // Radiance headers give their sizes as text, so a digit in place of a
                        // digit makes a header that still parses but states another size.
                        mutant[at] = char('0' + random() % 10);
                        break;
                    default:
                        // Taking out up to 15 bytes moves what follows, so offsets and lengths in
                        // the header no longer match the data.
                        mutant.remove(at, int(random() % 16));
                        break;
                    }
                }
                readEverything(format, mutant);
            }
            // The record was reset before the first mutant, so this one check covers the largest
            // request over all mutants of the fixture. Where requests are not tracked, the size is
            // not checked.
            if (LargestAllocation::tracking())
                EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
        }
    }

    QTemporaryDir dir;
    int failures = 0;
    // The critical lines of thousands of failed loads are not shown.
    MessageCapture quiet;
};

} // namespace

TEST_F(RasterHostile, seeded_byte_changes_never_fault_or_allocate_much)
{
    FF::FileFormatBMP bmp;
    mutateAll(bmp, bmpFixtures(), 20240612u);
    FF::FileFormatHDR hdr;
    mutateAll(hdr, hdrFixtures(), 20240613u);
    // Shows that the mutations really reach the failing paths; if they damaged nothing, the checks
    // above would pass without having tested much.
    EXPECT_GT(failures, 0);
}

TEST_F(RasterHostile, truncation_anywhere_never_faults)
{
    FF::FileFormatBMP bmp;
    FF::FileFormatHDR hdr;
    auto cut = [&](FF::FileFormatBase& format, const std::vector<std::pair<const char*, QByteArray>>& fixtures) {
        for (const auto& [name, original] : fixtures) {
            SCOPED_TRACE(name);
            LargestAllocation::reset();
            // Both ends are included: k = 0 gives an empty file and the last k the whole one. The
            // product is taken in 64 bits before the division; 1000 bytes at k = 37 of 100 are cut
            // to 370.
            for (int k = 0; k <= kCutsPerFile; ++k)
                readEverything(format, original.left(int(qint64(original.size()) * k / kCutsPerFile)));
            if (LargestAllocation::tracking())
                EXPECT_LT(LargestAllocation::largest(), kLargestRequest);
        }
    };
    cut(bmp, bmpFixtures());
    cut(hdr, hdrFixtures());
}

TEST_F(RasterHostile, forged_sizes_fail_before_anything_large_is_made)
{
    const QByteArray rows(64, char(3));
    // Starts from a consistent 4 x 2 file and overwrites just the size fields, so the header
    // claims far more than the 64 bytes of rows behind it. The table has 2^bits entries and is
    // left out above 8 bits.
    auto forged = [&](int w, int h, int bits, int compression, std::uint32_t colorsUsed = 0) {
        QByteArray f = bmpFile(4, 2, bits, compression, bits <= 8 ? grayTable(1 << std::min(bits, 8)) : QByteArray(),
                               rows);
        putLE32(f, 18, std::uint32_t(w));
        putLE32(f, 22, std::uint32_t(h));
        if (colorsUsed)
            putLE32(f, 46, colorsUsed);
        return f;
    };
    // One row of 4 million pixels in runs of 63 and 1: 250 KB of data, while the plane's tiles
    // keep 64 rows of it.
    QByteArray shortRuns;
    // 4000000 / 64 gives 62500 rounds of four bytes: 63 pixels of index 1, then one of index 2.
    // They fill the row exactly, so the data does not run short.
    for (int x = 0; x < 4000000; x += 64)
        shortRuns.append(bytes({63, 1, 1, 2}));
    shortRuns.append(bytes({0, 0, 0, 1}));
    // One Radiance row of 512000 pixels, each component in runs of 63 and 1: 128 KB,
    // while the plane's tiles keep 64 rows of it.
    QByteArray hdrRuns = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 512000\n";
    // The row marker has two bytes for the width, so only the low 16 bits of 512000 go in: D0 00.
    hdrRuns.append(bytes({2, 2, 512000 >> 8 & 0xFF, 512000 & 0xFF}));
    for (int c = 0; c < 4; ++c)
        for (int x = 0; x < 512000; x += 64)
            hdrRuns.append(bytes({128 + 63, 100 + c, 1, 140 + c}));
    QByteArray hugeProfile = bmpFile(4, 2, 24, 0, {}, rows, 124);
    putLE32(hugeProfile, 70, 0x4445424D);
    putLE32(hugeProfile, 126, 100);
    // The profile is said to be nearly 2 GB long, in a file of a few hundred bytes.
    putLE32(hugeProfile, 130, 0x7FFFFFF0u);
    struct Case {
        const char* name;
        QByteArray file;
        bool hdr;
        QString error;
    };
    // The two messages tell the stages apart. A row of 2^30 pixels takes 2^31 bytes at 16 bits,
    // one more than an int holds, and is a bad format; at 8 bits the row length still fits, and
    // the missing data is a read error.
    const Case cases[] = {
        {"bmp 2^31 - 1 square, uncompressed", forged(0x7FFFFFFF, 0x7FFFFFFF, 24, 0), false, "Bad File Format"},
        {"bmp 100000 square, uncompressed", forged(100000, 100000, 24, 0), false, "Read error!"},
        {"bmp 100000 square, RLE8", forged(100000, 100000, 8, 1), false, "Read error!"},
        {"bmp one row of 2^30 pixels", forged(1 << 30, 1, 8, 0), false, "Read error!"},
        {"bmp one row of 2^30 pixels, RLE4", forged(1 << 30, 1, 4, 2), false, "Read error!"},
        {"bmp 16 bits, 2^30 wide", forged(1 << 30, 1, 16, 0), false, "Bad File Format"},
        {"bmp one row of 4 million pixels in short RLE8 runs", bmpFile(4000000, 1, 8, 1, grayTable(), shortRuns), false,
         "Read error!"},
        {"bmp a colour table of 2^30 entries", forged(4, 2, 8, 0, 1u << 30), false, "Read error!"},
        {"bmp height -2^31", forged(4, int(0x80000000u), 24, 0), false, "Bad File Format"},
        {"bmp width 0", forged(0, 2, 24, 0), false, "Bad File Format"},
        {"hdr 30000 square", "#?RADIANCE\n\n-Y 30000 +X 30000\n" + rows, true, "Read error!"},
        {"hdr one row of 2^28", "#?RADIANCE\n\n-Y 1 +X 268435456\n" + rows, true, "Read error!"},
        {"hdr one row of 512000 in short runs", hdrRuns, true, "Read error!"},
    };
    FF::FileFormatBMP bmp;
    FF::FileFormatHDR hdr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LargestAllocation::reset();
        // Two measures are taken. The largest single request shows one oversized buffer, while the
        // growth of the peak also shows many small ones adding up.
        const long peakBefore = LargestAllocation::peakKilobytes();
        QByteArray bytes = c.file;
        QBuffer buffer(&bytes);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Doc::MetaData);
        QImage preview;
        // The two formats are different types, so one branch is cast to the base to give the
        // expression a common type. The result is a reference and nothing is copied.
        FF::FileFormatBase& format = c.hdr ? static_cast<FF::FileFormatBase&>(hdr) : bmp;
        EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr));
        EXPECT_EQ(format.lastError, c.error);
        if (LargestAllocation::tracking())
            EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 20);
        EXPECT_LT(LargestAllocation::peakKilobytes() - peakBefore, LargestAllocation::kLoadKilobytes);
    }
    // An embedded profile said to be larger than the file is no profile.
    LargestAllocation::reset();
    QByteArray bytes = hugeProfile;
    QBuffer buffer(&bytes);
    // LoadPlane is given a closed buffer, but here the reader is used directly, so the buffer is
    // opened by hand. The file header and the info header are read in this order before the
    // profile is asked for.
    buffer.open(QIODevice::ReadOnly);
    FF::BmpFileStruct reader(&buffer);
    reader.GetFileHeader();
    reader.GetInfoHeader();
    FF::ProfileRef profile;
    EXPECT_FALSE(reader.LoadICCProfile(profile));
    if (LargestAllocation::tracking())
        EXPECT_LT(LargestAllocation::largest(), std::size_t(1) << 20);
}

TEST_F(RasterHostile, short_wide_hdr_images_their_data_can_fill_still_load)
{
    // One row stored plainly, and one in literals (what noise takes), each wider than the
    // plane's free size in whole tile rows.
    const int plainWidth = 100000, literalWidth = 300000;
    // Values stay between 0 and 127. The first plain pixel is 0, 31, 62, which does not start with
    // the 2, 2 that marks a run-length row.
    auto value = [](int x, int c) { return (x * 7 + c * 31 + (x >> 5)) & 0x7F; };
    QByteArray plain = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X " + QByteArray::number(plainWidth) + '\n';
    for (int x = 0; x < plainWidth; ++x)
        plain.append(bytes({value(x, 0), value(x, 1), value(x, 2), 128}));
    QByteArray literals = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X " + QByteArray::number(literalWidth) + '\n';
    literals.append(bytes({2, 2, literalWidth >> 8 & 0xFF, literalWidth & 0xFF}));
    for (int c = 0; c < 4; ++c)
        for (int x = 0; x < literalWidth; x += 128) {
            // A literal stretch has at most 128 values, as larger counts mean a run. 300000 is
            // 2343 * 128 + 96, so the last stretch of each component has 96.
            const int n = std::min(128, literalWidth - x);
            literals.append(char(n));
            for (int i = 0; i < n; ++i)
                literals.append(char(c == 3 ? 128 : value(x + i, c)));
        }
    struct Case {
        const char* name;
        QByteArray file;
        int width;
    } cases[] = {{"plain", plain, plainWidth}, {"literals", literals, literalWidth}};
    FF::FileFormatHDR hdr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = c.file;
        QBuffer buffer(&data);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Doc::MetaData);
        ASSERT_TRUE(hdr.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) << hdr.lastError.toStdString();
        EXPECT_EQ(plane.width(), c.width);
        EXPECT_EQ(plane.height(), 1);
    }
}
