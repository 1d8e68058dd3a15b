// The BMP writer: the header, table and rows it stores, read back by this reader and by
// ImageMagick, which must see the source image.

#include "BmpTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/bmp/FileSaveOptionsBMP.h"

using namespace BmpTest;

namespace {

// What one save leaves behind. The format object lives only inside saveBmp, so its lastError is
// copied out here along with the bytes. A refused save shows as ok false, with the message and
// whatever had been written by then.
struct Saved {
    bool ok = false;
    QByteArray file;
    QString error;
};

// Saves the plane through the format as the registry would after its conversion.
Saved saveBmp(const DS::PixelPlane& plane, bool keepAlpha = true,
              const std::function<void(FF::FileSaveOptionsBMP&)>& tweak = {}, const FF::MetaDataRef& meta = {})
{
    FF::FileFormatBMP format;
    const DS::ColorSpace space = plane.channelSet(DS::CF_Color).colorSpace();
    // The capability follows from the plane itself: an alpha channel in it asks for alpha in the
    // file, and a plane without one gives empty flags. The sample type is fixed at 8 bits, so
    // callers have to hand in 8-bit planes.
    const FF::BaseCapsFlags caps = plane.hasChannel(DS::Alpha) ? FF::BaseCapsFlags(FF::eCapAlpha) : FF::BaseCapsFlags();
    FF::FileSaveOptionsBase::ptr_t options =
        format.CreateNativeSaveOptions(space, DS::CT_UInt8, plane.size(), caps, FF::LostFeaturesFlags());
    auto* bmp = dynamic_cast<FF::FileSaveOptionsBMP*>(options.get());
    EXPECT_TRUE(bmp);
    options->plane = plane;
    options->metaData = meta;
    // Leaving out the alpha takes two settings that belong together, the use of alpha and the
    // depth of 24 bits. The colour test relies on both: it expects 24 in the header and three
    // bytes per pixel in the rows.
    if (!keepAlpha) {
        options->SetUsedAlpha(false);
        bmp->bitDepth = 24;
    }
    // The tweak runs after the defaults and the alpha choice, so what it sets has the last word
    // before Save.
    if (tweak)
        tweak(*bmp);
    Saved s;
    // The buffer writes straight into s.file, so the bytes are in the result as soon as Save
    // returns.
    QBuffer buffer(&s.file);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    s.ok = format.Save(options, nullptr);
    s.error = format.lastError;
    return s;
}

DS::PixelPlane grayPlane(int w, int h, unsigned seed = 1)
{
    return planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_Gray, false), DS::CT_UInt8, w, h,
                                   photo(w, h, 1, seed));
}

DS::PixelPlane rgbaPlane(int w, int h, unsigned seed = 1)
{
    return planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, w, h,
                                   photo(w, h, 4, seed));
}

class BmpWriting : public FormatsTestBase {
protected:
    // The base class is set up first. A failed ASSERT here keeps the test body from running, so no
    // test goes on to write into a directory that could not be made.
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    // Returns the path, so that a call can stand directly as the argument of a tool that wants a
    // file on disk.
    QString put(const char* name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(QString::fromLatin1(name));
        writeFile(p, bytes);
        return p;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(BmpWriting, gray_is_an_8_bit_file_with_the_gray_ramp)
{
    const int w = 13, h = 7;
    const std::vector<std::uint8_t> gray = photo(w, h, 1, 2);
    const DS::PixelPlane plane =
        planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_Gray, false), DS::CT_UInt8, w, h, gray);
    const Saved s = saveBmp(plane);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(s.file.left(2), QByteArrayLiteral("BM"));
    // The pixels start after 14 bytes of file header, 40 of info header and 256 table entries of 4
    // bytes: 54 + 1024 = 1078.
    EXPECT_EQ(le32(s.file, 10), 1078u);
    EXPECT_EQ(le32(s.file, 14), 40u);
    EXPECT_EQ(le16(s.file, 28), 8);
    EXPECT_EQ(le32(s.file, 30), 0u);
    EXPECT_EQ(le32(s.file, 2), std::uint32_t(s.file.size()));
    // Thirteen one-byte pixels are filled up to 16, so the file has 1078 + 16 * 7 = 1190 bytes.
    // The length is asserted, not just expected, because the loops below index into slices of the
    // file.
    ASSERT_EQ(s.file.size(), 1078 + 16 * h);
    // Entry i is gray level i with a zero fourth byte, which makes a stored index equal to its
    // gray value. Entry 200, for example, lies at 54 + 800 = 854.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(s.file.mid(54 + 4 * i, 4), bytes({i, i, i, 0})) << i;
    // Bottom row first, each padded with zeros to 16 bytes.
    for (int r = 0; r < h; ++r) {
        const QByteArray stored = s.file.mid(1078 + 16 * r, 16);
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(std::uint8_t(stored[x]), gray[std::size_t(h - 1 - r) * w + x]);
        EXPECT_EQ(stored.mid(w), QByteArray(16 - w, '\0'));
    }
    const Loaded back = loadBmp(s.file);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.plane.channelSet(DS::CF_Color).colorSpace(), DS::CS_Gray);
    // The reader gives a gray file back with an alpha channel, so two samples per pixel are
    // expected: a source value of 90 comes back as 90, 255.
    std::vector<std::uint8_t> expected;
    for (std::uint8_t v : gray)
        expected.insert(expected.end(), {v, 255});
    EXPECT_EQ(samples(back.plane), expected);
    EXPECT_EQ(differingPixels(magickRgba(put("g.bmp", s.file)), planeRgba(back.plane)), 0);
}

TEST_F(BmpWriting, resolution_in_pixels_per_metre)
{
    // A unit of 0 means that no resolution goes into the metadata; then screen is the value put
    // into the settings, and -1 leaves the settings empty too. px and py are the two header fields
    // expected from that.
    struct Case {
        const char* name;
        double x, y;
        int unit;
        int screen;
        std::uint32_t px, py;
    };
    // The values given per inch are expected at the next whole number up, not the nearest: 300 /
    // 0.0254 is 11811.02 and is stored as 11812, and 72 / 0.0254 is 2834.65 and is stored as 2835.
    const Case cases[] = {
        {"72 per inch", 72, 72, 2, 0, 2835, 2835},
        {"300 per inch", 300, 300, 2, 0, 11812, 11812},
        {"100 per centimetre", 100, 100, 3, 0, 10000, 10000},
        {"none: the screen setting", 0, 0, 0, 96, 3780, 3780},
        {"none and no setting: 72", 0, 0, 0, -1, 2835, 2835},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, since the last case needs a missing screen setting and would
        // otherwise find the 96 stored by the case before it.
        QSettings().clear();
        FF::MetaDataRef meta(new Doc::MetaData);
        if (c.unit) {
            auto& standard = meta->rwGetSection("/STD");
            standard->SetValue("XResolution", c.x);
            standard->SetValue("YResolution", c.y);
            standard->SetValue("ResolutionUnit", c.unit);
        } else if (c.screen > 0) {
            QSettings().setValue(QStringLiteral("Units/ScreenResolution"), c.screen);
        }
        const Saved s = saveBmp(grayPlane(4, 2), true, {}, meta);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(le32(s.file, 38), c.px);
        EXPECT_EQ(le32(s.file, 42), c.py);
    }
}

// A file read and saved again keeps its pixels per metre: the reader's per-centimetre value
// times 100 falls just short of the whole number for many of them (37.8 * 100 is
// 3779.9999999999995), and truncating that lost one.
TEST_F(BmpWriting, a_saved_file_keeps_the_pixels_per_metre_it_was_read_with)
{
    // The unequal pairs would show the two axes being exchanged. 29 is one of the values that fall
    // short: 0.29 * 100 is 28.999999999999996 in a double. The last pair holds the smallest value
    // above zero and the largest that 32 bits can take.
    const std::uint32_t stored[][2] = {{3780, 3780}, {7874, 3780}, {29, 57}, {11811, 113}, {2835, 2835}, {1, 4294967295u}};
    for (const auto& s : stored) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        // Two one-byte pixels and two bytes of padding make the single row. The resolution is then
        // patched into the finished header, so that the test decides the exact integers the reader
        // meets.
        QByteArray file = bmpFile(2, 1, 8, 0, grayTable(), QByteArray(4, '\x40'));
        putLE32(file, 38, s[0]);
        putLE32(file, 42, s[1]);
        const Loaded read = loadBmp(file);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        // The resolution travels in the metadata and not in the plane, so the second save has to
        // be given read.meta.
        const Saved again = saveBmp(read.plane, true, {}, read.meta);
        ASSERT_TRUE(again.ok) << again.error.toStdString();
        EXPECT_EQ(le32(again.file, 38), s[0]);
        EXPECT_EQ(le32(again.file, 42), s[1]);
    }
    // Values with a fraction are still cut to the whole pixel below.
    FF::MetaDataRef meta(new Doc::MetaData);
    auto& standard = meta->rwGetSection("/STD");
    // With unit 3 these are 3789.9 and 29999.5 per metre. Rounding to the nearest would give 3790
    // and 30000, so whatever makes up for the tiny shortfall above must stay far smaller than half
    // a pixel.
    standard->SetValue("XResolution", 37.899);
    standard->SetValue("YResolution", 299.995);
    standard->SetValue("ResolutionUnit", 3);
    const Saved s = saveBmp(grayPlane(4, 2), true, {}, meta);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(le32(s.file, 38), 3789u);
    EXPECT_EQ(le32(s.file, 42), 29999u);
}

TEST_F(BmpWriting, colour_rows_are_blue_green_red_padded_or_with_alpha)
{
    const int w = 3, h = 4;
    const std::vector<std::uint8_t> rgba = photo(w, h, 4, 3);
    const DS::PixelPlane plane =
        planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, w, h, rgba);
    const Saved s24 = saveBmp(plane, false);
    ASSERT_TRUE(s24.ok);
    EXPECT_EQ(le16(s24.file, 28), 24);
    EXPECT_EQ(le32(s24.file, 10), 54u);
    // Three pixels take 9 bytes and 3 zeros.
    ASSERT_EQ(s24.file.size(), 54 + 12 * h);
    // The record keeps the alpha choice in the settings: back to the default.
    QSettings().clear();
    // At a width of 3 both depths take 12 bytes per row, 9 + 3 of padding or 3 * 4, so the file
    // size cannot tell them apart and the depth field has to.
    const Saved s32 = saveBmp(plane, true);
    ASSERT_TRUE(s32.ok);
    EXPECT_EQ(le16(s32.file, 28), 32);
    ASSERT_EQ(s32.file.size(), 54 + 12 * h);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            // p is the source pixel behind the stored one. For r = 0 and x = 1 it is pixel 3 * 3 +
            // 1 = 10, at rgba[40]; the file has it at 54 + 3 = 57 with 24 bits and at 54 + 4 = 58
            // with 32.
            const std::uint8_t* p = &rgba[(std::size_t(h - 1 - r) * w + x) * 4];
            EXPECT_EQ(s24.file.mid(54 + 12 * r + 3 * x, 3), bytes({p[2], p[1], p[0]}));
            EXPECT_EQ(s32.file.mid(54 + 12 * r + 4 * x, 4), bytes({p[2], p[1], p[0], p[3]}));
        }
    for (int r = 0; r < h; ++r)
        EXPECT_EQ(s24.file.mid(54 + 12 * r + 9, 3), QByteArray(3, '\0'));
    // Read back: colours and alpha as they were.
    const Loaded back = loadBmp(s32.file);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(samples(back.plane), rgba);
    EXPECT_EQ(differingPixels(magickRgba(put("c.bmp", s24.file)), planeRgba(back.plane), false), 0);
}

// Zero alpha throughout does not turn the save into a 24-bit one: the depth must still be 32. It
// is on reading that the alpha samples have to come out as 255, so this image does not return with
// the alpha it was saved with.
TEST_F(BmpWriting, alpha_zero_everywhere_reads_back_opaque)
{
    std::vector<std::uint8_t> rgba = photo(5, 3, 4);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 0;
    const Saved s = saveBmp(
        planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, 5, 3, rgba));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(le16(s.file, 28), 32);
    const std::vector<std::uint8_t> back = samples(loadBmp(s.file).plane);
    for (std::size_t i = 3; i < back.size(); i += 4)
        EXPECT_EQ(back[i], 255);
}

TEST_F(BmpWriting, compressed_gray_rows_are_rle8)
{
    // Ten 0x80 and two padding zeros: a run of ten, a run of two zeros, the end of line.
    const DS::PixelPlane flat = planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_Gray, false),
                                                        DS::CT_UInt8, 10, 1, std::vector<std::uint8_t>(10, 0x80));
    const Saved s = saveBmp(flat, true, [](FF::FileSaveOptionsBMP& o) { o.compress = true; });
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(le32(s.file, 30), 1u);
    // The slice runs to the end of the file, so an extra byte after the end of line would fail
    // here as well.
    EXPECT_EQ(s.file.mid(1078).toHex(), bytes({0x0A, 0x80, 0x02, 0x00, 0x00, 0x00}).toHex());
    EXPECT_EQ(le32(s.file, 2), std::uint32_t(s.file.size()));

    const int w = 101, h = 37;
    const DS::PixelPlane plane = grayPlane(w, h, 5);
    const Saved photoFile = saveBmp(plane, true, [](FF::FileSaveOptionsBMP& o) { o.compress = true; });
    ASSERT_TRUE(photoFile.ok);
    const Loaded back = loadBmp(photoFile.file);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // The source has no alpha channel while the plane read back has one, so their samples differ
    // in number. Both are compared as RGBA instead.
    EXPECT_EQ(planeRgba(back.plane), planeRgba(plane));
    EXPECT_EQ(differingPixels(magickRgba(put("rle.bmp", photoFile.file)), planeRgba(plane)), 0);
}

// Pillow's gray samples of a file, row after row from the top.
QByteArray pillowGray(const QString& path)
{
    // Pillow decodes lazily, so load() forces the whole image to be read and makes a broken stream
    // fail inside the script. The path goes in as an argument and needs no quoting in the script
    // text. The output is w * h bytes without padding.
    const ToolRun r = run(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"),
                           QStringLiteral("import sys;from PIL import Image;im=Image.open(sys.argv[1]);im.load();"
                                          "sys.stdout.buffer.write(im.convert('L').tobytes())"),
                           path});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return r.out;
}

TEST_F(BmpWriting, compressed_rows_of_any_width_read_back_in_pillow)
{
    // Rows whose width is no multiple of 4 end in padding; a literal stretch that ran on into
    // it would put pixels past the row's end, which Pillow carries into the next row.
    struct Case {
        int w, h;
        std::vector<std::uint8_t> rows;
    };
    std::vector<Case> cases;
    // These widths leave remainders of 1, 2 and 3 when divided by 4, which gives rows with three,
    // two and one bytes of padding.
    for (int w : {1, 2, 3, 5, 6, 7, 9, 13, 101})
        cases.push_back({w, 7, photo(w, 7, 1, unsigned(w))});
    // Literal stretches right up to the end, and a row that ends in zeros like its padding.
    cases.push_back({5, 2, {1, 2, 3, 4, 5, 9, 8, 7, 0, 0}});
    cases.push_back({6, 1, {10, 20, 30, 40, 50, 60}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const DS::PixelPlane plane = planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_Gray, false),
                                                             DS::CT_UInt8, c.w, c.h, c.rows);
        for (bool flipped : {false, true}) {
            const Saved s = saveBmp(plane, true, [&](FF::FileSaveOptionsBMP& o) {
                o.compress = true;
                o.flipped = flipped;
            });
            ASSERT_TRUE(s.ok) << s.error.toStdString();
            // Pillow reads the rows bottom-up only.
            if (!flipped) {
                const QByteArray seen = pillowGray(put("rle.bmp", s.file));
                // The source rows run from the top without padding, the same layout pillowGray
                // returns. They are compared as hex text so that a mismatch can be read in the
                // test output.
                const QByteArray want(reinterpret_cast<const char*>(c.rows.data()), int(c.rows.size()));
                EXPECT_EQ(seen.toHex().toStdString(), want.toHex().toStdString());
            }
            const Loaded back = loadBmp(s.file);
            ASSERT_TRUE(back.ok) << back.error.toStdString();
            EXPECT_EQ(planeRgba(back.plane), planeRgba(plane));
        }
    }
}

TEST_F(BmpWriting, flipped_files_have_a_negative_height_and_the_same_image)
{
    const DS::PixelPlane plane = rgbaPlane(17, 9, 6);
    const Saved normal = saveBmp(plane, false);
    const Saved flipped = saveBmp(plane, false, [](FF::FileSaveOptionsBMP& o) { o.flipped = true; });
    ASSERT_TRUE(normal.ok && flipped.ok);
    EXPECT_EQ(std::int32_t(le32(flipped.file, 22)), -9);
    EXPECT_EQ(std::int32_t(le32(normal.file, 22)), 9);
    // Top row first: the first stored row is the plane's row 0.
    EXPECT_EQ(flipped.file.mid(54, 51), normal.file.mid(54 + 52 * 8, 51));
    EXPECT_EQ(samples(loadBmp(flipped.file).plane), samples(loadBmp(normal.file).plane));
    EXPECT_EQ(differingPixels(magickRgba(put("f.bmp", flipped.file)), planeRgba(loadBmp(normal.file).plane)), 0);
}

TEST_F(BmpWriting, unsupported_planes_and_refused_writes_fail)
{
    MessageCapture messages;
    const DS::PixelPlane cmyk(DS::ChannelSet::standardChannels(DS::CS_CMYK, false), DS::CT_UInt8, SizeT<int>(4, 4));
    const Saved s = saveBmp(cmyk);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, QStringLiteral("Unsupported color space!"));
    // The colour space is refused before a single byte goes to the device. The text in lastError
    // and the critical line are worded differently, so both are checked.
    EXPECT_TRUE(s.file.isEmpty());
    ASSERT_FALSE(messages.critical.isEmpty());
    EXPECT_EQ(messages.critical.last(), QStringLiteral("FileFormatBMP::Save() : Unsupported color space\n"));

    // saveBmp writes into a buffer of its own, so the options are built by hand here to put a
    // refusing device in its place.
    FF::FileFormatBMP format;
    FF::FileSaveOptionsBase::ptr_t options =
        format.CreateNativeSaveOptions(DS::CS_Gray, DS::CT_UInt8, SizeT<int>(8, 8), {}, {});
    options->plane = grayPlane(8, 8);
    RefusingDevice device;
    options->device = &device;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Write error!"));
}

TEST_F(BmpWriting, registry_saves_read_back_as_the_source)
{
    const int w = 64, h = 33;
    const std::vector<std::uint8_t> rgb = photo(w, h, 3, 8);
    const QString source = put("src.ppm", toPnm(rgb, w, h, 3));
    const DS::PixelPlane plane =
        planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, w, h, rgb);
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);
    const QString target = dir.filePath(QStringLiteral("saved.bmp"));
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(target, plane, FF::MetaDataRef());
    ASSERT_TRUE(options);
    ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
    // The options are let go before another program opens the target, so that nothing they hold
    // stands between the file and compare.
    options = nullptr;
    // With the AE metric compare counts the differing pixels and prints the number on the error
    // stream, which is why err is read and not out. The null: output drops the difference image.
    const ToolRun compare = run(QStringLiteral("compare"), {"-metric", "AE", source, target, "null:"});
    EXPECT_EQ(compare.err.trimmed(), QByteArrayLiteral("0"));
}

TEST_F(BmpWriting, the_same_bytes_on_one_thread_and_on_many)
{
    const DS::PixelPlane colour = rgbaPlane(700, 300, 2);
    const DS::PixelPlane gray = grayPlane(700, 300, 3);
    auto compressed = [](FF::FileSaveOptionsBMP& o) { o.compress = true; };
    QByteArray one[2], many[2];
    {
        Tavno::Tasks::ScopedThreadCount threads(1);
        one[0] = saveBmp(colour).file;
        one[1] = saveBmp(gray, true, compressed).file;
    }
    {
        Tavno::Tasks::ScopedThreadCount threads(16);
        many[0] = saveBmp(colour).file;
        many[1] = saveBmp(gray, true, compressed).file;
    }
    EXPECT_EQ(one[0], many[0]);
    EXPECT_EQ(one[1], many[1]);
    // Two empty arrays from failed saves would be equal as well. The colour file has to hold more
    // than its 840000 bytes of pixels, so a real file was compared.
    EXPECT_GT(one[0].size(), 700 * 300 * 4);
}
