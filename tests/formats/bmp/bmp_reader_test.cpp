// The BMP reader and the format's load-side entry points: files of every header version, bit
// count and compression made by ImageMagick and by a Python script, decoded as ImageMagick
// decodes them; the format's own cases with the values it states.

#include "BmpTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"

#include <QImage>

using namespace BmpTest;

namespace {

// A width of 45 makes rows of 1, 4, 8 and 24 bits end in padding: 6 bytes grow to 8, 23 to 24, 45
// to 48 and 135 to 136. A reader that forgets the padding shears the picture.
constexpr int kW = 45, kH = 29;

// Gives each test a temporary folder of its own with the same picture in it twice, as RGB and as
// RGBA, for ImageMagick to turn into bitmaps.
class BmpReading : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
        const std::vector<std::uint8_t> rgb = photo(kW, kH, 3);
        writeFile(path("in.ppm"), toPnm(rgb, kW, kH, 3));
        // An RGBA source with a soft alpha ramp.
        QByteArray pam = "P7\nWIDTH " + QByteArray::number(kW) + "\nHEIGHT " + QByteArray::number(kH) +
            "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (int i = 0; i < kW * kH; ++i) {
            pam.append(reinterpret_cast<const char*>(&rgb[std::size_t(i) * 3]), 3);
            // The alpha depends on the column alone: column 0 gives 0, column 22 gives 22 * 255 /
            // 44 = 127 and column 44 gives 255.
            pam.append(char((i % kW) * 255 / (kW - 1)));
        }
        writeFile(path("in.pam"), pam);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // ImageMagick's file of the source with the arguments, in the output's coder.
    QByteArray magick(const QString& source, const QStringList& args, const QString& output)
    {
        const ToolRun r = run(QStringLiteral("convert"), QStringList{source} + args + QStringList{output});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // The output reads like "BMP3:/folder/out.bmp"; what follows the last colon is the file's
        // path. The folder's own path must therefore hold no colon.
        return readFile(output.section(QLatin1Char(':'), -1));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(BmpReading, imagemagick_files_of_every_kind_decode_to_its_colours)
{
    // The header size, bit count and compression are what the file itself must state: compression
    // 0 is plain rows, 1 is RLE8 and 3 is bit fields. The colour space is what the reader must
    // make of it.
    struct Case {
        const char* name;
        const char* source;
        QStringList args;
        const char* coder;
        int headerSize;
        int bits;
        int compression;
        DS::ColorSpace space;
    };
    // Palette files meant to hold plain indices must say so: the case "RLE8, 124-byte header"
    // passes no -compress and is still expected to come out run-length coded.
    const QString none = QStringLiteral("None");
    const Case cases[] = {
        {"24 bits, 40-byte header", "in.ppm", {"-type", "TrueColor"}, "BMP3", 40, 24, 0, DS::CS_RGB},
        {"24 bits, 124-byte header", "in.ppm", {"-type", "TrueColor"}, "BMP", 124, 24, 0, DS::CS_RGB},
        {"32-bit bit fields with alpha", "in.pam", {"-type", "TrueColorAlpha"}, "BMP", 124, 32, 3, DS::CS_RGB},
        {"8-bit colour table", "in.ppm", {"-colors", "200", "-type", "Palette", "-compress", none}, "BMP3", 40, 8, 0,
         DS::CS_RGB},
        {"RLE8, 40-byte header", "in.ppm", {"-colors", "200", "-type", "Palette", "-compress", "RLE"}, "BMP3", 40, 8, 1,
         DS::CS_RGB},
        {"RLE8, 124-byte header", "in.ppm", {"-colors", "60", "-type", "Palette"}, "BMP", 124, 8, 1, DS::CS_RGB},
        {"8-bit gray table", "in.ppm", {"-colorspace", "Gray", "-type", "Palette", "-compress", none}, "BMP3", 40, 8, 0,
         DS::CS_Gray},
        {"4-bit colour table", "in.ppm", {"-colors", "12", "-type", "Palette", "-compress", none}, "BMP3", 40, 4, 0,
         DS::CS_RGB},
        {"1 bit, 40-byte header", "in.ppm", {"-monochrome"}, "BMP3", 40, 1, 0, DS::CS_RGB},
        {"1 bit, 108-byte header", "in.ppm", {"-monochrome"}, "BMP", 108, 1, 0, DS::CS_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path("out.bmp");
        const QByteArray file =
            magick(path(c.source), c.args, QString::fromLatin1(c.coder) + QLatin1Char(':') + out);
        // 54 is the 14-byte file header and a 40-byte info header. The fields read next lie within
        // them, so this must stop the test before they are read from an empty file.
        ASSERT_GT(file.size(), 54);
        // The file is of the kind the case is about.
        EXPECT_EQ(int(le32(file, 14)), c.headerSize);
        // Should ImageMagick choose another form for the same arguments, the decode could still
        // match while the intended kind went untested; these checks make that visible.
        EXPECT_EQ(int(le16(file, 28)), c.bits);
        EXPECT_EQ(int(le32(file, 30)), c.compression);
        const Loaded r = loadBmp(file);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The black and white files are expected as RGB too, since Gray takes a full table of 256
        // gray entries; a test below covers that rule.
        EXPECT_EQ(r.plane.channelSet(DS::CF_Color).colorSpace(), c.space);
        // Alpha is there for the 24-bit and table files as well; the comparison with ImageMagick
        // below checks its values.
        EXPECT_TRUE(r.plane.hasChannel(DS::Alpha));
        int w = 0, h = 0;
        // Reads the file still lying in the folder, while loadBmp got its bytes. The sizes stay 0
        // if identify fails, and then the size checks stop the case.
        const std::vector<std::uint8_t> reference = magickRgba(out, &w, &h);
        ASSERT_EQ(r.plane.width(), w);
        ASSERT_EQ(r.plane.height(), h);
        // differingPixels gives -1 for arrays of unequal size, so 0 also says that the sizes
        // agree.
        EXPECT_EQ(differingPixels(planeRgba(r.plane), reference), 0);
    }
}

TEST_F(BmpReading, python_made_files_decode_to_imagemagick_colours)
{
    const QString icc = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    ASSERT_TRUE(QFile::exists(icc));
    // The script writes its bitmaps into the folder and prints their names one per line; the
    // profile is passed for the file that embeds one.
    const ToolRun made = run(QStringLiteral("python3"), {QStringLiteral(BMP_FIXTURES_SCRIPT), dir.path(), icc});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QStringList names = QString::fromLatin1(made.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without a lower bound, a script that printed nothing would leave the loop empty and the test
    // passing.
    ASSERT_GE(names.size(), 12);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString file = dir.filePath(name);
        const Loaded r = loadBmp(readFile(file));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // ImageMagick takes the fourth byte of a 32-bit file without bit fields for padding;
        // this reader keeps it as alpha unless it is 0 everywhere (checked below).
        const bool alphaToo = name != QLatin1String("bgr0_one_alpha.bmp");
        // The colours of the excepted file are still compared; just its alpha is left out.
        EXPECT_EQ(differingPixels(planeRgba(r.plane), magickRgba(file), alphaToo), 0);
    }
}

TEST_F(BmpReading, the_format_s_stated_cases)
{
    ASSERT_EQ(run(QStringLiteral("python3"), {QStringLiteral(BMP_FIXTURES_SCRIPT), dir.path()}).code, 0);
    // Gives one pixel as four ints, so that a failure prints numbers instead of characters. It
    // does not check the coordinates or the load, hence the ASSERTs on ok before its use.
    auto pixel = [](const Loaded& r, int x, int y) {
        const std::vector<std::uint8_t> all = planeRgba(r.plane);
        const std::size_t at = (std::size_t(y) * r.plane.width() + x) * 4;
        return std::vector<int>{all[at], all[at + 1], all[at + 2], all[at + 3]};
    };
    // Stored row 0 is the bottom row; its first pixel is the first value of each file.
    const Loaded p555 = loadBmp(readFile(path("rgb555.bmp")));
    ASSERT_TRUE(p555.ok);
    EXPECT_EQ(pixel(p555, 0, p555.plane.height() - 1), (std::vector<int>{255, 255, 255, 255}));
    // 0x84 is 132, which is 16 of 31 scaled to 8 bits: 16 * 255 / 31 = 131.6, rounded up. Dropping
    // the fraction, or shifting left by 3 to get 128, would fail here.
    EXPECT_EQ(pixel(p555, 1, p555.plane.height() - 1), (std::vector<int>{0x84, 0x84, 0x84, 255}));
    const Loaded p565 = loadBmp(readFile(path("rgb565_v4.bmp")));
    ASSERT_TRUE(p565.ok);
    EXPECT_EQ(pixel(p565, 0, p565.plane.height() - 1), (std::vector<int>{0, 255, 0, 255}));

    // All fourth bytes 0: opaque. One of them not 0: kept, the others transparent.
    const Loaded zero = loadBmp(readFile(path("bgr0_all_zero.bmp")));
    const Loaded one = loadBmp(readFile(path("bgr0_one_alpha.bmp")));
    ASSERT_TRUE(zero.ok && one.ok);
    // Walks both pictures with the size of the first, so the two files must be equally large.
    for (int y = 0; y < zero.plane.height(); ++y)
        for (int x = 0; x < zero.plane.width(); ++x) {
            EXPECT_EQ(pixel(zero, x, y)[3], 255);
            // Stored row 2 from the bottom, pixel 3.
            const bool marked = x == 3 && y == one.plane.height() - 1 - 2;
            // Pixels in rows without the marked one must read 0 as well: the choice between opaque
            // and kept alpha is made for the whole picture, not row by row.
            EXPECT_EQ(pixel(one, x, y)[3], marked ? 200 : 0) << x << "," << y;
        }

    // Top row first with a negative height, or bottom row first: the same plane.
    const Loaded top = loadBmp(readFile(path("top_down.bmp")));
    const Loaded bottom = loadBmp(readFile(path("bottom_up.bmp")));
    ASSERT_TRUE(top.ok && bottom.ok);
    EXPECT_EQ(samples(top.plane), samples(bottom.plane));
}

TEST_F(BmpReading, gray_needs_a_full_gray_table)
{
    // Both stored rows are alike, so it does not matter below which one is on top, and four 8-bit
    // pixels fill a row without padding.
    QByteArray pixels;
    for (int y = 0; y < 2; ++y)
        pixels.append(bytes({0, 100, 200, 254}));
    struct Case {
        const char* name;
        QByteArray table;
        int colorsUsed;
        DS::ColorSpace space;
    };
    QByteArray coloured = grayTable();
    // Table entries lie as blue, green, red, 0, so this is the red of entry 100. The pixels use
    // that entry, so the changed colour must also appear in the decoded plane.
    coloured[4 * 100 + 2] = char(7);
    // With 255 entries the values are i * 255 / 254, so index 254 reads 255. A reader that took
    // the indices themselves for gray values would give 254.
    const Case cases[] = {
        {"256 gray entries", grayTable(), 0, DS::CS_Gray},
        {"one coloured entry", coloured, 0, DS::CS_RGB},
        {"255 gray entries", grayTable(255), 255, DS::CS_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded r = loadBmp(bmpFile(4, 2, 8, 0, c.table, pixels, 40, c.colorsUsed));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.plane.channelSet(DS::CF_Color).colorSpace(), c.space);
        const std::vector<std::uint8_t> rgba = planeRgba(r.plane);
        for (int x = 0; x < 4; ++x) {
            // The cast is needed where char is signed: the byte 200 would otherwise be -56 and
            // index before the table.
            const int index = std::uint8_t(pixels[x]);
            EXPECT_EQ(rgba[std::size_t(x) * 4], std::uint8_t(c.table[4 * index + 2]));
            EXPECT_EQ(rgba[std::size_t(x) * 4 + 1], std::uint8_t(c.table[4 * index + 1]));
            EXPECT_EQ(rgba[std::size_t(x) * 4 + 3], 255);
        }
    }
}

TEST_F(BmpReading, indices_past_the_table_read_black)
{
    // Two entries in blue, green, red order, so index 0 must come out as 30, 20, 10. Indices 2 and
    // 255 lie outside the table and must read as opaque black.
    QByteArray table = bytes({10, 20, 30, 0, 40, 50, 60, 0});
    const Loaded r = loadBmp(bmpFile(4, 1, 8, 0, table, bytes({0, 1, 2, 255}), 40, 2));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(planeRgba(r.plane), (std::vector<std::uint8_t>{30, 20, 10, 255, 60, 50, 40, 255, 0, 0, 0, 255, 0, 0,
                                                              0, 255}));
}

TEST_F(BmpReading, damaged_and_unsupported_files_fail_with_the_format_s_messages)
{
    // Two rows of four 8-bit pixels. The header cases start from a complete file of these rows and
    // change one field, so that the field alone explains the failure.
    const QByteArray rows = QByteArray(8, char(1));
    QByteArray shortHeader = bmpFile(4, 2, 8, 0, grayTable(), rows);
    // The info header's first field is its own size; the bytes behind it stay those of a 40-byte
    // header.
    putLE32(shortHeader, 14, 12);
    QByteArray negativeWidth = bmpFile(4, 2, 8, 0, grayTable(), rows);
    // A negative height is allowed and means top row first; a negative width has no such meaning
    // and must be refused.
    putLE32(negativeWidth, 18, std::uint32_t(-4));
    QByteArray hugeTable = bmpFile(4, 2, 8, 0, grayTable(), rows);
    // At 4 bytes an entry this table takes 2^32 bytes, which wraps to 0 in 32-bit arithmetic. The
    // size has to be checked without that wrap for the load to fail here.
    putLE32(hugeTable, 46, 0x40000000u);
    // RLE8: a run for row 0, then end of bitmap before rows 1 and 2.
    const QByteArray endOfBitmap = bmpFile(4, 3, 8, 1, grayTable(), bytes({4, 9, 0, 0, 0, 1}));
    struct Case {
        const char* name;
        QByteArray file;
        QString error;
    };
    // In "rows missing before the last" a 24-bit row of 4 pixels takes 12 bytes, so 20 bytes hold
    // one row and part of the second of six. The message tells the kinds apart: bad headers, an
    // unsupported bit count, and pixel or table data that end too early.
    const Case cases[] = {
        {"a bit count of 2", bmpFile(4, 2, 2, 0, grayTable(4), rows), QStringLiteral("Unsupported color space!")},
        {"end of bitmap before the last row", endOfBitmap, QStringLiteral("Read error!")},
        {"a 12-byte info header", shortHeader, QStringLiteral("Bad File Format")},
        {"a negative width", negativeWidth, QStringLiteral("Bad File Format")},
        {"a table larger than the file", hugeTable, QStringLiteral("Read error!")},
        {"rows missing before the last", bmpFile(4, 6, 24, 0, {}, QByteArray(20, '\0')), QStringLiteral("Read error!")},
        {"not a bitmap", QByteArrayLiteral("MB") + rows, QStringLiteral("Bad File Format")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case, so the previous message handler is back before the next case
        // installs its own.
        MessageCapture quiet;
        const Loaded r = loadBmp(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
    }
    // A missing file cannot be opened.
    QFile missing(path("missing.bmp"));
    // The file is handed over unopened, and the failure to open it must be reported through
    // lastError like the others.
    FF::FileFormatBMP format;
    EXPECT_FALSE(format.CanLoadFile(&missing));
    EXPECT_EQ(format.lastError, QStringLiteral("Can not open file"));
}

TEST_F(BmpReading, the_last_row_may_come_short)
{
    // Two 24-bit rows of 3 pixels (12 bytes each); the file ends 5 bytes into the second.
    QByteArray data(12, char(0x40));
    // Bytes 4 and 5 begin a second pixel whose red is missing. No value is expected of it below;
    // the first pixel alone is complete.
    data.append(bytes({1, 2, 3, 4, 5}));
    const Loaded r = loadBmp(bmpFile(3, 2, 24, 0, {}, data));
    // The load succeeds because the shortage is in the last stored row; with whole rows missing
    // before it, the test above expects "Read error!".
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const std::vector<std::uint8_t> rgba = planeRgba(r.plane);
    // The second stored row is the top one: its first pixel came, blue 1, green 2, red 3.
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2]}), (std::vector<int>{3, 2, 1}));
}

TEST_F(BmpReading, every_ending_of_run_length_data_decodes_as_the_properly_ended_data)
{
    // Three rows of five pixels; the first two end with end of line, the last (the top row)
    // holds runs, an absolute run, or runs over part of it, and then the data end with end of
    // line and end of bitmap, end of bitmap alone, or nothing.
    //
    // ImageMagick is the reference only for the properly ended data (end of line, end of
    // bitmap): how it treats the other endings changes between its security updates. Our own
    // rule for the others: what the last row holds is decoded and the pixels it does not reach
    // read index 0, as the end of line gives them, so every ending decodes as the ended data.
    struct Last {
        const char* name;
        QByteArray rle4, rle8;
    };
    // In RLE4 a pair is a count and two indices used in turn: 03 12 gives 1 2 1, and 02 34 adds 3
    // 4. An absolute run is 00, a count, and the indices, filled up to an even number of bytes: 56
    // 78 90 hold five indices and a spare half byte, then 00 fills. In the third case 03 AB gives
    // A B A, and the last two pixels must read index 0.
    const Last lasts[] = {
        {"runs over the row", bytes({0x03, 0x12, 0x02, 0x34}), bytes({0x03, 0x05, 0x02, 0x09})},
        {"an absolute run over the row", bytes({0x00, 0x05, 0x56, 0x78, 0x90, 0x00}),
         bytes({0x00, 0x05, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x00})},
        {"runs over part of the row", bytes({0x03, 0xAB}), bytes({0x03, 0x07})},
    };
    // 00 00 ends a line and 00 01 ends the bitmap.
    const QByteArray properEnd = bytes({0, 0, 0, 1});
    const struct {
        const char* name;
        QByteArray bytes;
    } endings[] = {{"end of line, end of bitmap", properEnd},
                   {"end of bitmap", bytes({0, 1})},
                   {"the data running out", QByteArray()}};
    QByteArray table;
    // The char casts wrap at 256. As 37 is odd, no two entries share a blue value, so a wrong
    // index shows as a wrong colour. Entry 0 is red 60, green 255, blue 0 and not black, so a
    // pixel left unset cannot pass for index 0.
    for (int i = 0; i < 256; ++i)
        table.append(char(i * 37)).append(char(255 - i * 11)).append(char(i * 5 + 60)).append('\0');
    constexpr int w = 5, h = 3;
    for (const bool four : {true, false})
        for (const Last& last : lasts) {
            // The first row is full, 05 1F giving 1 F 1 F 1 in RLE4. The second holds four pixels
            // before its end of line, so a skipped pixel also occurs outside the last row.
            const QByteArray rows = four ? bytes({0x05, 0x1F, 0x00, 0x00, 0x04, 0xE2, 0x00, 0x00})
                                         : bytes({0x05, 0xC8, 0x00, 0x00, 0x04, 0x21, 0x00, 0x00});
            auto file = [&](const QByteArray& ending) {
                // Compression 2 is RLE4 and 1 is RLE8. The 4-bit file takes the first 16 entries
                // of the table, 16 * 4 = 64 bytes.
                return bmpFile(w, h, four ? 4 : 8, four ? 2 : 1, four ? table.left(64) : table,
                               rows + (four ? last.rle4 : last.rle8) + ending, 40, four ? 16 : 256);
            };
            const QString name = path("ending.bmp");
            // The properly ended file alone goes to disk for ImageMagick; the other endings are
            // built in memory and compared with its pixels.
            writeFile(name, file(properEnd));
            const ToolRun m = run(QStringLiteral("/usr/bin/convert"),
                                  {name, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
            // 5 * 3 * 4 = 60 bytes. This also stands in for a check of the exit code, as a tool
            // that did not start leaves the output empty.
            ASSERT_EQ(m.out.size(), w * h * 4) << m.err.toStdString();
            const std::vector<std::uint8_t> ended(m.out.begin(), m.out.end());
            for (const auto& ending : endings) {
                SCOPED_TRACE(std::string(four ? "RLE4, " : "RLE8, ") + last.name + ", " + ending.name);
                const Loaded r = loadBmp(file(ending.bytes));
                ASSERT_TRUE(r.ok) << r.error.toStdString();
                EXPECT_EQ(planeRgba(r.plane), ended);
            }
        }
}

TEST_F(BmpReading, reduced_reads_take_every_n_th_stored_row_and_pixel)
{
    // Top row first: stored row r is gray r * 10, pixel x adds x.
    QByteArray pixels;
    // Eight one-byte pixels fill a row without padding, and the full gray table maps each index to
    // the same value, so the samples read back tell their stored row and column.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.append(char(y * 10 + x));
    QByteArray file = bmpFile(8, -5, 8, 0, grayTable(), pixels);
    QBuffer buffer(&file);
    // The file struct is driven directly here, without the format class around it, so the test
    // opens the device itself.
    buffer.open(QIODevice::ReadOnly);
    FF::BmpFileStruct bmp(&buffer);
    // The headers are read in file order and before the pixels, since size, bit count and data
    // offset come from them.
    bmp.GetFileHeader();
    bmp.GetInfoHeader();
    DS::PixelPlane plane;
    bmp.ReadScaledImage(plane, 2, nullptr);
    ASSERT_EQ(plane.width(), 4);
    // Five rows at a factor of 2 give three, rows 0, 2 and 4: the division rounds up, and the last
    // stored row is kept.
    ASSERT_EQ(plane.height(), 3);
    const std::vector<std::uint8_t> g =
        samplesOf<std::uint8_t>(plane, DS::ChannelSet::standardChannels(DS::CS_Gray, false), DS::CT_UInt8);
    EXPECT_EQ(g, (std::vector<std::uint8_t>{0, 2, 4, 6, 20, 22, 24, 26, 40, 42, 44, 46}));

    struct Factor {
        std::uint32_t w, h;
        unsigned size, factor;
    };
    // The expected factors are the largest powers of two that keep the longer side at least at the
    // size asked: 4000 / 8 = 500 but 4000 / 16 = 250 is below 256, and 1000 / 2 = 500 is already
    // below 512, so that one stays at 1.
    for (const Factor& f : {Factor{4000, 3000, 256, 8}, Factor{600, 400, 256, 2}, Factor{300, 200, 256, 1},
                            Factor{1000, 600, 512, 1}, Factor{3000, 2000, 512, 4}})
        EXPECT_EQ(FF::BmpFileStruct::ReductionFactor(f.w, f.h, f.size), f.factor) << f.w << "x" << f.h;
}

TEST_F(BmpReading, the_preview_pass_gives_the_same_plane_and_a_small_picture)
{
    const QString out = path("big.bmp");
    const std::vector<std::uint8_t> rgb = photo(1100, 700, 3, 4);
    writeFile(path("big.ppm"), toPnm(rgb, 1100, 700, 3));
    const QByteArray file = magick(path("big.ppm"), {"-colors", "100", "-type", "Palette"}, QStringLiteral("BMP3:") + out);
    const Loaded plain = loadBmp(file);
    const Loaded withPreview = loadBmp(file, true);
    ASSERT_TRUE(plain.ok && withPreview.ok);
    // Asking for a preview must not change the full plane, although both come out of the same
    // load.
    EXPECT_EQ(samples(plain.plane), samples(withPreview.plane));
    EXPECT_EQ(withPreview.preview.width(), 256);
    // 700 * 256 / 1100 = 162.9, rounded to 163.
    EXPECT_EQ(withPreview.preview.height(), 163);
    // The thumbnail entry point reads at 1/4 and draws the longer side at the size asked.
    // A size past the image, also past an int, gives the image at its own size.
    FF::FileFormatBMP format;
    // Converted to int, 0x80000000 is the lowest negative number and 0xFFFFFFFF is -1, so a
    // comparison with the width in int would take them for tiny sizes.
    for (const unsigned size : {200u, 0x80000000u, 0xFFFFFFFFu}) {
        // Each size gets a fresh buffer, so no round depends on the state the one before left the
        // device in.
        QByteArray bytes = file;
        QBuffer buffer(&bytes);
        QImage thumbnail;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, thumbnail, size, nullptr)) << size;
        EXPECT_EQ(thumbnail.width(), size == 200 ? 200 : 1100) << size;
    }
}

TEST_F(BmpReading, metadata_resolution_sizes_and_image_facts)
{
    struct Case {
        std::uint32_t x, y;
        double rx, ry;
        int unit;
    };
    // The header counts pixels per metre: 2835 / 100 = 28.35 per centimetre, which is unit 3. If
    // either direction is 0, both fall back to 72 per inch, unit 2, even where the other has a
    // value.
    for (const Case& c : {Case{2835, 2835, 28.35, 28.35, 3}, Case{0, 0, 72, 72, 2}, Case{2835, 0, 72, 72, 2}}) {
        SCOPED_TRACE(c.x);
        // The height is stored as -2 for top row first, but the metadata must state 2. A row of
        // three 24-bit pixels takes 9 bytes, padded to 12, so 24 bytes hold both rows.
        QByteArray file = bmpFile(3, -2, 24, 0, {}, QByteArray(24, '\0'));
        putLE32(file, 38, c.x);
        putLE32(file, 42, c.y);
        const Loaded r = loadBmp(file);
        ASSERT_TRUE(r.ok);
        const auto& standard = r.meta->GetSection("/STD");
        ASSERT_TRUE(standard);
        EXPECT_DOUBLE_EQ(standard->GetValue("XResolution").toDouble(), c.rx);
        EXPECT_DOUBLE_EQ(standard->GetValue("YResolution").toDouble(), c.ry);
        EXPECT_EQ(standard->GetValue("ResolutionUnit").toInt(), c.unit);
        EXPECT_EQ(standard->GetValue("Width").toUInt(), 3u);
        EXPECT_EQ(standard->GetValue("Height").toUInt(), 2u);
        EXPECT_EQ(r.meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("BMP"));
    }
    struct Info {
        int bits;
        std::uint32_t bitsPerSample, samples;
    };
    // The entry of 2 bits is a count the reader does not support: the call must still succeed and
    // give width and height, leaving the two sample fields as they were.
    for (const Info& c : {Info{1, 1, 1}, Info{4, 4, 1}, Info{8, 8, 1}, Info{16, 4, 4}, Info{24, 8, 3}, Info{32, 8, 4},
                          Info{2, 77, 77}}) {
        SCOPED_TRACE(c.bits);
        QByteArray file = bmpFile(3, 2, c.bits, 0, c.bits <= 8 ? grayTable(1 << c.bits) : QByteArray(),
                                  QByteArray(32, '\0'));
        QBuffer buffer(&file);
        FF::FileFormatBMP format;
        FF::ImageInfoStruct info;
        // 77 is a value no supported bit count gives, so a field that was not written can be told
        // from one that was.
        info.bitsPerSample = info.samplesPerPixel = 77;
        ASSERT_TRUE(format.GetImageInfo(&buffer, info));
        EXPECT_EQ(info.width, 3u);
        EXPECT_EQ(info.height, 2u);
        EXPECT_EQ(info.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ(info.samplesPerPixel, c.samples);
        // Uses the buffer the previous call has already read from, so the answer must not depend
        // on the device's position. The one size offered is that of the image itself.
        const auto sizes = format.GetThumbnailSizes(&buffer);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes.front().width, 3);
        EXPECT_EQ(sizes.front().height, 2);
    }
}

TEST_F(BmpReading, header_profiles_srgb_and_embedded)
{
    const QString icc = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    ASSERT_EQ(run(QStringLiteral("python3"), {QStringLiteral(BMP_FIXTURES_SCRIPT), dir.path(), icc}).code, 0);
    const Loaded srgb = loadBmp(readFile(path("v5_srgb.bmp")));
    ASSERT_TRUE(srgb.ok);
    // The default profile is one shared object, which lets the checks below tell by pointer
    // whether a load returned it or a profile of its own.
    const Tavno::CMM::cProfile::ptr_t shared = DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB);
    ASSERT_TRUE(srgb.profile);
    EXPECT_EQ(int(srgb.profile->RenderingIntent()), 4);
    EXPECT_EQ(srgb.profile->Tags().size(), shared->Tags().size());
    EXPECT_NE(srgb.profile.get(), shared.get());
    // The file's rendering intent must be set on a copy. Written into the shared default, it would
    // reach everything else that uses that profile.
    EXPECT_NE(int(shared->RenderingIntent()), 4);

    const Loaded embedded = loadBmp(readFile(path("v5_embedded.bmp")));
    ASSERT_TRUE(embedded.ok);
    // Loads the same profile file without a bitmap around it, as the reference for the embedded
    // one.
    Tavno::CMM::cProfile direct;
    const QByteArray iccBytes = readFile(icc);
    ASSERT_TRUE(direct.Load(reinterpret_cast<const unsigned char*>(iccBytes.constData()), iccBytes.size()));
    ASSERT_TRUE(embedded.profile);
    const QString* a = embedded.profile->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag);
    const QString* b = direct.Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag);
    // Tag gives a pointer, tested here before the two descriptions are read through it.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);

    // A 40-byte header names no profile: the colour space's default.
    const Loaded plain = loadBmp(readFile(path("bottom_up.bmp")));
    EXPECT_EQ(plain.profile.get(), shared.get());

    // A gray profile cannot convert RGB data, and a save would embed it beside RGB pixels.
    QTemporaryDir other;
    // The script uses the same file names each time; a second folder keeps its gray variant apart
    // from the files made above.
    ASSERT_TRUE(other.isValid());
    ASSERT_EQ(run(QStringLiteral("python3"), {QStringLiteral(BMP_FIXTURES_SCRIPT), other.path(),
                                              QStringLiteral("/usr/share/color/icc/Gray.icc")})
                  .code,
              0);
    const Loaded gray = loadBmp(readFile(other.filePath(QStringLiteral("v5_embedded.bmp"))));
    ASSERT_TRUE(gray.ok);
    // An unsuitable profile does not fail the load: the picture arrives with the shared default in
    // place of the embedded profile.
    EXPECT_EQ(gray.profile.get(), shared.get());
}

// Windows, ImageMagick and GIMP store the colour-space type as the four-letter constant in a
// little-endian word, so its letters lie reversed in the file ("BGRs", "DEBM"): such a file's
// embedded profile is its colours' profile, not sRGB's.
TEST_F(BmpReading, header_profiles_in_the_windows_byte_order_as_imagemagick_writes_them)
{
    const QString icc = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    const QByteArray iccBytes = readFile(icc);
    Tavno::CMM::cProfile direct;
    ASSERT_TRUE(direct.Load(reinterpret_cast<const unsigned char*>(iccBytes.constData()), iccBytes.size()));
    const QString* adobe = direct.Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag);
    ASSERT_TRUE(adobe);
    const Tavno::CMM::cProfile::ptr_t shared = DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB);
    struct Case {
        const char* name;
        QStringList args;
        const char* letters; // the type's bytes in the file
        bool embedded;
    };
    // The first case embeds a profile unlike sRGB, so that mistaking its type for sRGB changes the
    // description. The second embeds none and has the header name sRGB.
    const Case cases[] = {
        {"embedded", {QStringLiteral("-profile"), icc}, "DEBM", true},
        {"srgb", {QStringLiteral("-intent"), QStringLiteral("Perceptual")}, "BGRs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(c.name) + QStringLiteral(".bmp");
        const QByteArray file =
            magick(path("in.ppm"), c.args + QStringList{QStringLiteral("-define"), QStringLiteral("bmp:format=bmp5")},
                   QStringLiteral("BMP:") + out);
        // The check itself: a 124-byte header with the type in ImageMagick's byte order.
        ASSERT_GE(file.size(), 14 + 124);
        // 0x7c is 124. The explicit length is needed, as the literal would otherwise end at its
        // first zero byte.
        ASSERT_EQ(file.mid(14, 4), QByteArray("\x7c\0\0\0", 4));
        // The colour-space type stands 56 bytes into the info header, which itself starts behind
        // the 14-byte file header.
        ASSERT_EQ(file.mid(14 + 56, 4), QByteArray(c.letters));
        const Loaded loaded = loadBmp(file);
        ASSERT_TRUE(loaded.ok);
        ASSERT_TRUE(loaded.profile);
        // In the sRGB case the default has the same description as the profile expected, so the
        // text alone could not show a fallback; the pointer does.
        EXPECT_NE(loaded.profile.get(), shared.get()) << "the header's profile was not taken";
        const QString* description = loaded.profile->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag);
        const QString* srgb = shared->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag);
        ASSERT_TRUE(description && srgb);
        EXPECT_EQ(description->toStdString(), (c.embedded ? *adobe : *srgb).toStdString());
    }
}

TEST_F(BmpReading, the_same_planes_on_one_thread_and_on_many)
{
    const std::vector<std::uint8_t> rgb = photo(1500, 1100, 3, 9);
    writeFile(path("t.ppm"), toPnm(rgb, 1500, 1100, 3));
    // One file of each kind: run-length rows can be found only by decoding those before them,
    // while plain rows lie at fixed distances.
    for (const QStringList& args : {QStringList{"-colors", "180", "-type", "Palette", "-compress", "RLE"},
                                    QStringList{"-type", "TrueColor"}}) {
        const QByteArray file = magick(path("t.ppm"), args, QStringLiteral("BMP3:") + path("t.bmp"));
        std::vector<std::uint8_t> one, many, previewOne, previewMany;
        {
            // The thread count holds for the enclosing block, so each load gets a block of its
            // own.
            Tavno::Tasks::ScopedThreadCount threads(1);
            const Loaded r = loadBmp(file, true);
            ASSERT_TRUE(r.ok);
            one = samples(r.plane);
            // The picture's bytes are copied out because r ends with the block, before the two
            // runs are compared.
            previewOne.assign(r.preview.constBits(), r.preview.constBits() + r.preview.sizeInBytes());
        }
        {
            Tavno::Tasks::ScopedThreadCount threads(16);
            const Loaded r = loadBmp(file, true);
            ASSERT_TRUE(r.ok);
            many = samples(r.plane);
            previewMany.assign(r.preview.constBits(), r.preview.constBits() + r.preview.sizeInBytes());
        }
        EXPECT_EQ(one, many);
        EXPECT_EQ(previewOne, previewMany);
        // A further load, without a preview and outside both blocks, is held against ImageMagick:
        // equal results on one and on 16 threads could still be equally wrong.
        EXPECT_EQ(differingPixels(planeRgba(loadBmp(file).plane), magickRgba(path("t.bmp"))), 0);
    }
}

TEST_F(BmpReading, a_cancel_stops_the_read)
{
    // 64 pixels of 3 bytes make 192, a multiple of 4, so the rows need no padding and the file is
    // complete: the failure expected below can come from the cancel alone.
    const QByteArray file = bmpFile(64, 300, 24, 0, {}, QByteArray(64 * 3 * 300, char(9)));
    DS::ProgressData progress;
    // Set before the load starts, so the outcome does not depend on timing.
    cancel(progress);
    MessageCapture quiet;
    const Loaded r = loadBmp(file, false, &progress);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Canceled by user"));
}

TEST_F(BmpReading, the_image_registry_offers_bmp)
{
    FF::FileFormatManager registry;
    const QString file = path("r.bmp");
    // The returned bytes are not needed; the registry reads the file this leaves in the folder.
    magick(path("in.ppm"), {"-type", "TrueColor"}, QStringLiteral("BMP3:") + file);
    Doc::snapshots_t states;
    ASSERT_TRUE(registry.LoadData(file, states, nullptr)) << registry.LastError().toStdString();
    // A bitmap holds one picture, so one snapshot is expected.
    EXPECT_EQ(states.snapshots.size(), 1u);
}
