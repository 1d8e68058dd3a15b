// The JPEG reader against djpeg and ImageMagick on files that cjpeg, exiftool and byte patches
// make at test time: full and reduced decodes, CMYK, orientation, resolution, the ICC chunks,
// the marker processors and hostile headers. Data that end early are judged against libjpeg's
// own plain decode of them, never a peer's.

#include "JpegLibraryDecode.h"
#include "../JpegTestSupport.h"

#include "colour/IccSignatures.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/ImageInfoStruct.h"
#include "formats/codecs/JpegSourceManagers.h"

#include <QDir>

#include <functional>

#include <jpeglib.h>

using namespace JpegTest;

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own temporary
// directory. Fixed names such as thumb.jpg or ours.ppm therefore cannot clash between tests;
// within one test the loops overwrite them on each pass.
class JpegReader : public FormatsTestBase {
protected:
    void SetUp() override
    {
        // The base class is set up first. A fatal failure in SetUp keeps the test body from
        // running, so a test does not start without a usable directory.
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

// The turned image by the orientation rule: mirror columns and rows, then exchange the axes.
Image turned(const Image& im, int code)
{
    // The codes are the Exif orientation values. Code 6 mirrors the rows and swaps, sending (x, y)
    // to (height - 1 - y, x), a clockwise quarter turn; code 8 mirrors the columns and swaps, a
    // counter-clockwise one. Code 5 only swaps, code 3 mirrors both ways without swapping, and any
    // other code outside 2 to 8 copies the image as it is.
    const bool mirrorRows = code == 3 || code == 4 || code == 6 || code == 7;
    const bool mirrorColumns = code == 2 || code == 3 || code == 7 || code == 8;
    const bool swap = code >= 5 && code <= 8;
    Image out{swap ? im.height : im.width, swap ? im.width : im.height, im.components, {}};
    out.samples.resize(im.samples.size());
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            // The mirrors use the width and height of the source, so they must come before the
            // swap. After it X runs along the source height, and mirroring by im.width would leave
            // the image whenever the sides differ.
            int X = mirrorColumns ? im.width - 1 - x : x;
            int Y = mirrorRows ? im.height - 1 - y : y;
            if (swap)
                std::swap(X, Y);
            for (int c = 0; c < im.components; ++c)
                out.samples[(std::size_t(Y) * out.width + X) * im.components + c] = im.at(x, y, c);
        }
    return out;
}

// Builds one APP2 segment: the 12 identifier bytes, then the chunk number and the chunk count as
// one byte each, then the data. The explicit length 12 keeps the closing zero, at which a plain C
// string would end. Numbers and counts are not checked, so tests can make chunks such as 3 of 2.
QByteArray iccChunk(int number, int count, const QByteArray& data)
{
    QByteArray p("ICC_PROFILE\0", 12);
    p.append(char(number));
    p.append(char(count));
    p.append(data);
    return segmentBytes(0xE2, p);
}

// Serialises a profile into memory so that tests can embed it in a file. The check is an EXPECT
// because the fatal ASSERT macros return without a value and do not compile in a function that
// returns one.
QByteArray profileBytes(const Tavno::CMM::cProfile::ptr_t& profile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(profile->Save(buffer));
    return bytes;
}

// A null profile and a profile without the description tag both give an empty string, so a failed
// load shows up as a failed comparison and not as a null dereference.
QString descriptionOf(const FF::ProfileRef& p)
{
    const QString* t = p ? p->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag) : nullptr;
    return t ? *t : QString();
}

} // namespace

TEST_F(JpegReader, full_size_decodes_equal_djpeg_for_every_kind_of_datastream)
{
    struct Case {
        const char* name;
        int w, h, components;
        QStringList args;
    };
    // In each case at least one side is not a multiple of 8, so blocks at the right or bottom edge
    // are only partly visible. With cjpeg's default 2x2 chroma sampling, 130 by 67 leaves 2
    // columns and 3 rows in the last 16 by 16 units, and the 200 by 3 image is lower than a single
    // block.
    const Case cases[] = {
        {"gray", 70, 45, 1, {}},
        {"rgb_420", 130, 67, 3, {}},
        {"rgb_444", 97, 64, 3, {"-sample", "1x1"}},
        {"progressive", 150, 101, 3, {"-progressive"}},
        {"restart_intervals", 129, 80, 3, {"-restart", "1"}},
        {"arithmetic_coding", 65, 66, 3, {"-arithmetic"}},
        {"gray_progressive", 200, 3, 1, {"-progressive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = cjpeg(photo(c.w, c.h, c.components), c.args);
        // The expected samples come from decoding the same compressed bytes, not from the source
        // photo. The loss of compression is then the same on both sides and the comparison needs
        // no tolerance.
        const Image expected = djpeg(jpeg);
        BytesReader r(jpeg);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, 1, nullptr);
        const DS::ColorSpace space = c.components == 1 ? DS::CS_Gray : DS::CS_RGB;
        EXPECT_EQ(plane.channelSet(DS::CF_Color).colorSpace(), space);
        ASSERT_EQ(plane.width(), c.w);
        ASSERT_EQ(plane.height(), c.h);
        EXPECT_TRUE(imageOf(plane, space).samples == expected.samples);
        // An opaque Alpha channel.
        std::uint8_t alpha = 0;
        // The variable starts at 0, so the 255 checked below must have been stored by isMonotone,
        // which also has to report that the whole channel holds one value.
        ASSERT_TRUE(plane.hasChannel(DS::Alpha));
        EXPECT_TRUE(plane.channelReadOnly(DS::Alpha)->isMonotone(&alpha));
        EXPECT_EQ(alpha, 255);
    }
}

TEST_F(JpegReader, reduced_decodes_equal_djpeg_scale_and_round_sizes_up)
{
    // Neither side divides evenly by 2, 4 or 8, so rounding down would be noticed: at 1/8, 1001 /
    // 8 = 125.125 becomes 126 and 999 / 8 = 124.875 becomes 125.
    const QByteArray jpeg = cjpeg(photo(1001, 999, 3, 7), {"-quality", "85"});
    for (int d : {2, 4, 8}) {
        SCOPED_TRACE(d);
        BytesReader r(jpeg);
        ASSERT_EQ(r.reader->ReadHeader(true, false), 1);
        DS::PixelPlane plane;
        r.reader->ReadScaledImage(plane, unsigned(d), false, 1, nullptr);
        // The third argument of ReadScaledImage is false here and the plane gets no Alpha channel,
        // whereas ReadImage in the test above gives one.
        EXPECT_FALSE(plane.hasChannel(DS::Alpha));
        const Image ours = imageOf(plane, DS::CS_RGB);
        // ImageMagick compares the two as images: no pixel may differ.
        const QString a = dir.filePath(QStringLiteral("ours.ppm"));
        const QString b = dir.filePath(QStringLiteral("djpeg.ppm"));
        writeFile(a, toPnm(ours));
        writeFile(b, run(QStringLiteral("djpeg"), {"-pnm", "-scale", QStringLiteral("1/%1").arg(d)}, jpeg).out);
        const ToolRun ae = run(QStringLiteral("compare"), {"-metric", "AE", a, b, "null:"});
        // ImageMagick's compare prints its metric on the error stream, which is why err and not
        // out is read. AE counts the differing pixels; a failure to compare would leave some other
        // text than 0 there.
        EXPECT_EQ(ae.err.trimmed(), QByteArray("0"));
        // The samples are also compared directly, so the result does not rest on ImageMagick's
        // reading of the two PNM files alone.
        EXPECT_TRUE(ours.samples == djpeg(jpeg, d).samples);
        if (d == 8) {
            EXPECT_EQ(plane.width(), 126);
            EXPECT_EQ(plane.height(), 125);
        }
    }
}

TEST_F(JpegReader, a_datastream_cut_inside_its_scan_completes_like_the_library_does)
{
    const QByteArray whole = cjpeg(photo(160, 120, 3, 3));
    // Keeping 60 percent of the bytes puts the cut well behind the tables and the frame header, in
    // the entropy-coded data. The header read still succeeds and the shortage appears only while
    // rows are decoded.
    const QByteArray cut = whole.left(whole.size() * 6 / 10);
    BytesReader r(cut);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    DS::PixelPlane plane;
    EXPECT_NO_THROW(r.reader->ReadImage(plane, 1, nullptr));
    // A shortage inside the scan is not an error: ReadImage finishes normally and this flag is how
    // a caller learns that part of the image was filled in.
    EXPECT_TRUE(r.reader->DataEndedEarly());
    // The library, driven plainly over the same bytes, completes the image the same way.
    const Image reference = libraryDecode(cut);
    ASSERT_EQ(reference.width, 160);
    EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == reference.samples);
}

TEST_F(JpegReader, rows_past_the_end_of_the_data_are_what_the_library_completes_them_with)
{
    // Cut files and a frame declared taller than its data; the library completes the rest
    // with flat blocks, which the reader sets by whole tiles instead of decoding them.
    const QByteArray colour = cjpeg(photo(256, 1024, 3, 7));
    const QByteArray unsampled = cjpeg(photo(200, 900, 3, 8), {"-sample", "1x1"});
    const QByteArray gray = cjpeg(photo(300, 700, 1, 9));
    struct Case {
        const char* name;
        QByteArray bytes;
        unsigned denominator;
        DS::ColorSpace space;
    };
    // The cases cover subsampled and unsampled colour, gray and a reduced decode. In the last one
    // no byte is cut: the data describe 256 rows while the frame declares 20000, so 19744 rows
    // have to be completed.
    const Case cases[] = {
        {"cut_at_a_quarter", colour.left(colour.size() / 4), 1, DS::CS_RGB},
        {"cut_at_a_quarter_read_at_a_quarter", colour.left(colour.size() / 4), 4, DS::CS_RGB},
        {"cut_unsampled", unsampled.left(unsampled.size() * 2 / 5), 1, DS::CS_RGB},
        {"cut_gray", gray.left(gray.size() / 3), 1, DS::CS_Gray},
        {"declared_20000_rows", withFrameSize(cjpeg(photo(256, 256, 3, 10)), 256, 20000), 1, DS::CS_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BytesReader r(c.bytes);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        DS::PixelPlane plane;
        ASSERT_NO_THROW(r.reader->ReadScaledImage(plane, c.denominator, false, 1, nullptr));
        const Image ours = imageOf(plane, c.space);
        // The flag is also expected for the file with the enlarged frame, whose data run to their
        // normal end but hold fewer rows than declared.
        EXPECT_TRUE(r.reader->DataEndedEarly());
        // The library's own completion, every row decoded by it.
        const Image reference = libraryDecode(c.bytes, c.denominator);
        // Both sides are asserted before the samples because the sample vectors carry no shape:
        // two images with swapped sides would have vectors of equal length.
        ASSERT_EQ(ours.width, reference.width);
        ASSERT_EQ(ours.height, reference.height);
        EXPECT_TRUE(ours.samples == reference.samples);
        // The last tile row is one value held once, not decoded tiles.
        const DS::DataChannel* first = plane.channelReadOnly(c.space == DS::CS_Gray ? DS::Gray : DS::Red);
        EXPECT_TRUE(first->isTileMonotone(first->tileCount() - 1));
    }
}

TEST_F(JpegReader, a_datastream_cut_inside_its_header_has_no_image)
{
    const QByteArray whole = cjpeg(photo(40, 30, 3));
    // The cut is made 20 bytes ahead of the position found, so no frame header is left to read.
    // The assertion comes first because the cut means nothing if the search found no frame.
    const int frame = frameAt(whole);
    ASSERT_GT(frame, 0);
    BytesReader r(whole.left(frame - 20));
    // The message is part of what is tested, and EXPECT_THROW does not hand out the exception.
    // FAIL returns from the test if nothing is thrown, so the test cannot pass by skipping the
    // catch block.
    try {
        r.reader->ReadHeader(true, true);
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("JPEG datastream contains no image"));
    }
    // After an error the object only answers with the same error.
    EXPECT_THROW(r.reader->ReadHeader(true, false), FF::FileFormatError);
}

TEST_F(JpegReader, a_reader_at_an_offset_sees_its_datastream_from_position_zero)
{
    const QByteArray jpeg = cjpeg(photo(90, 50, 3, 5));
    // The padding in front shows whether the offset is applied, and the text behind shows that
    // bytes after the end of the datastream do not disturb the decode.
    QByteArray outer = QByteArray(1234, 'x') + jpeg + QByteArray("trailing bytes");
    QBuffer buffer(&outer);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    FF::BaseReadWrite stream(&buffer, 0);
    FF::JpegFileStruct reader(&stream, 1234);
    // Positions are counted from the start of the datastream: 0 here stands for byte 1234 of the
    // buffer. The two characters read next are therefore the SOI marker and not the padding.
    EXPECT_EQ(reader.Position(), 0u);
    EXPECT_EQ(reader.GetChar(), 0xFF);
    EXPECT_EQ(reader.GetChar(), 0xD8);
    // Two bytes have already been taken by GetChar. The header read still succeeds although
    // libjpeg needs SOI as the first bytes, so ReadHeader has to go back to position zero by
    // itself.
    ASSERT_EQ(reader.ReadHeader(true, true), 1);
    DS::PixelPlane plane;
    reader.ReadImage(plane, 1, nullptr);
    EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == djpeg(jpeg).samples);
}

TEST_F(JpegReader, a_second_header_read_decodes_the_datastream_again_at_another_scale)
{
    const QByteArray jpeg = cjpeg(photo(300, 200, 3, 9), {"-progressive"});
    BytesReader r(jpeg);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    DS::PixelPlane full;
    r.reader->ReadImage(full, 1, nullptr);
    // The same reader object is used again after a complete decode. The second ReadHeader has to
    // rewind the source and reset the decoder, or the next read would start at the end of the
    // data. The new scale of 1/4 gives 75 by 50 from 300 by 200.
    ASSERT_EQ(r.reader->ReadHeader(true, false), 1);
    DS::PixelPlane quarter;
    r.reader->ReadScaledImage(quarter, 4, true, 1, nullptr);
    EXPECT_TRUE(imageOf(full, DS::CS_RGB).samples == djpeg(jpeg).samples);
    EXPECT_TRUE(imageOf(quarter, DS::CS_RGB).samples == djpeg(jpeg, 4).samples);
}

TEST_F(JpegReader, decoding_gives_the_same_bytes_on_one_thread_and_on_many)
{
    const QByteArray jpeg = cjpeg(photo(700, 333, 3, 11));
    std::vector<std::uint8_t> first;
    // The first pass, on one thread, stores its samples, and the pass with eight threads is
    // compared with them. The guard is declared ahead of the reader in the loop body, so the
    // thread count covers the header read, the decode and the conversion.
    for (int threads : {1, 8}) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        BytesReader r(jpeg);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        DS::PixelPlane plane;
        // Orientation 6 brings the turning of the plane into the comparison too, not just the
        // decoding: the result is 333 wide and 700 high.
        r.reader->ReadImage(plane, 6, nullptr);
        const Image im = imageOf(plane, DS::CS_RGB);
        if (first.empty())
            first = im.samples;
        else
            EXPECT_TRUE(im.samples == first);
    }
}

TEST_F(JpegReader, adobe_cmyk_is_inverted_and_plain_cmyk_is_not)
{
    // ImageMagick writes Adobe YCCK and reads its ink values back itself.
    const QString ppm = dir.filePath(QStringLiteral("in.ppm"));
    const QString cmykPath = dir.filePath(QStringLiteral("cmyk.jpg"));
    writeFile(ppm, toPnm(photo(72, 40, 3, 4)));
    ASSERT_EQ(run(QStringLiteral("convert"), {ppm, "-colorspace", "CMYK", "-quality", "95", cmykPath}).code, 0);
    const QByteArray ycck = readFile(cmykPath);
    // The 0xEE segment is the APP14 marker that announces Adobe data. The comparison below relies
    // on it, so its presence is asserted and not taken for granted.
    ASSERT_GE(segmentAt(ycck, 0xEE), 0);
    // The cmyk: format writes bare interleaved samples without a header. With -depth 8 that is one
    // byte per ink, so 72 * 40 * 4 = 11520 bytes are expected.
    const ToolRun raw = run(QStringLiteral("convert"), {cmykPath, "-depth", "8", "cmyk:-"});
    ASSERT_EQ(raw.code, 0);
    {
        BytesReader r(ycck);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        FF::ImageInfoStruct info;
        EXPECT_TRUE(r.reader->GetImageInfo(info));
        // The file stores YCCK, yet the reader reports CMYK with four samples: the facts describe
        // the samples that a decode delivers, not the coding inside the file.
        EXPECT_EQ(info.colorSpace, unsigned(DS::CS_CMYK));
        EXPECT_EQ(info.samplesPerPixel, 4u);
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, 1, nullptr);
        const Image ours = imageOf(plane, DS::CS_CMYK);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ours.samples.data()), int(ours.samples.size())), raw.out);
    }

    // Without the Adobe segment the same samples come out as stored.
    const QByteArray adobe = [] {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const Image im = photo(40, 24, 4, 8);
        FF::JpegFileStruct w(&out);
        // The calls follow the order libjpeg needs: the image format before the defaults, which
        // depend on it, the quality after the defaults, which would reset it, and both before
        // compression starts. The buffer is declared ahead of the writer, so it outlives it.
        w.SetImage(40, 24, 4, JCS_CMYK);
        w.SetDefaults();
        w.SetQuality(95);
        w.StartCompress(TRUE);
        std::vector<std::uint8_t> row(40 * 4);
        unsigned char* rows[1] = {row.data()};
        for (int y = 0; y < 24; ++y) {
            // One row is 40 pixels of 4 samples, 160 bytes, so row 23 starts at sample 3680. The
            // library takes an array of row pointers; here it holds a single row for each call.
            std::copy_n(im.samples.begin() + y * 160, 160, row.begin());
            w.WriteScanlines(rows, 1);
        }
        w.FinishCompress();
        return out.data();
    }();
    ASSERT_GE(segmentAt(adobe, 0xEE), 0);
    // Only the marker segment is taken out, so both files hold identical coded data. Any
    // difference between the two decodes then comes from how the reader treats the marker, not
    // from compression.
    const QByteArray plain = withoutSegments(adobe, 0xEE);
    auto decode = [](const QByteArray& bytes) {
        BytesReader r(bytes);
        EXPECT_EQ(r.reader->ReadHeader(true, true), 1);
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, 1, nullptr);
        return imageOf(plane, DS::CS_CMYK);
    };
    const Image a = decode(adobe);
    const Image p = decode(plain);
    ASSERT_EQ(a.samples.size(), p.samples.size());
    // Inversion means that a sample and its counterpart add up to 255, for example 30 and 225. The
    // sizes were asserted equal above, which keeps the index inside both vectors.
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        ASSERT_EQ(int(a.samples[i]), 255 - int(p.samples[i])) << i;
}

TEST_F(JpegReader, every_orientation_turns_the_decoded_plane_by_its_rule)
{
    const QByteArray jpeg = cjpeg(photo(131, 70, 3, 12));
    const Image upright = djpeg(jpeg);
    // The loop goes one past the valid range 1 to 8 at both ends. Codes 0 and 9 must behave like
    // code 1 and leave the image upright, neither failing nor turning it.
    for (int code = 0; code <= 9; ++code) {
        SCOPED_TRACE(code);
        BytesReader r(jpeg);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, unsigned(code), nullptr);
        // For codes 5 to 8 the expected image is 70 by 131, so the width and height assertions
        // below already catch a plane whose axes were not exchanged.
        const Image expected = code >= 2 && code <= 8 ? turned(upright, code) : upright;
        ASSERT_EQ(plane.width(), expected.width);
        ASSERT_EQ(plane.height(), expected.height);
        EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == expected.samples);
    }
}

TEST_F(JpegReader, resolution_comes_from_the_jfif_density_or_the_screen_setting)
{
    // The fields unit, x and y go into the file and setting into the application settings; ex, ey
    // and eunit are what the reader must report. Its units are one higher than those of JFIF: 1,
    // per inch, becomes 2, and 2, per centimetre, becomes 3. Without a usable density the setting
    // counts, as dots per inch.
    struct Case {
        int unit, x, y, setting;
        double ex, ey;
        unsigned eunit;
    };
    const Case cases[] = {
        {0, 1, 1, 96, 96, 96, 2},       // aspect ratio only
        {2, 118, 118, 72, 118, 118, 3}, // per centimetre
        {1, 300, 200, 72, 300, 200, 2}, // per inch
        {1, 0, 0, 80, 80, 80, 2},       // a zero density says nothing
    };
    const QByteArray jpeg = cjpeg(photo(16, 16, 1));
    const int app0 = segmentAt(jpeg, 0xE0);
    ASSERT_GE(app0, 0);
    for (const Case& c : cases) {
        // The trace number identifies the case: 1, 2118, 1300 and 1000 for the four rows of the
        // table.
        SCOPED_TRACE(c.unit * 1000 + c.x);
        // The offsets count from the 0xFF of the marker: 2 marker bytes, 2 length bytes, 5
        // identifier bytes and 2 version bytes put the unit at 11. Each case starts from a new
        // copy, so patches do not add up.
        QByteArray patched = jpeg;
        // APP0: length, "JFIF\0", version, unit, X density, Y density.
        patched[app0 + 11] = char(c.unit);
        // Densities are stored as 16 bits with the high byte first: 300 is 0x012C and is written
        // as 1 and 44.
        patched[app0 + 12] = char(c.x >> 8);
        patched[app0 + 13] = char(c.x & 0xFF);
        patched[app0 + 14] = char(c.y >> 8);
        patched[app0 + 15] = char(c.y & 0xFF);
        // The setting is stored before the reader exists, so the result does not depend on whether
        // it is looked up on construction or in GetResolution.
        QSettings().setValue(QStringLiteral("Units/ScreenResolution"), c.setting);
        BytesReader r(patched);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        r.reader->GetResolution();
        EXPECT_EQ(r.reader->xResolution, c.ex);
        EXPECT_EQ(r.reader->yResolution, c.ey);
        EXPECT_EQ(r.reader->resolutionUnit, c.eunit);
    }
}

TEST_F(JpegReader, icc_chunks_join_in_sequence_order_and_stray_chunks_are_dropped)
{
    const QByteArray profile = profileBytes(ownRgbProfile());
    // The halves need not be equal: for an odd size the division rounds down and the second chunk
    // takes the extra byte.
    const int half = profile.size() / 2;
    const QByteArray one = profile.left(half), two = profile.mid(half);
    const QByteArray jpeg = cjpeg(photo(20, 20, 3));
    struct Case {
        const char* name;
        QByteArray segments;
        bool loads;
    };
    // Chunk numbers start at 1. The first count above zero fixes how many chunks are expected, and
    // numbers outside 1 to that count are ignored, so 0 and 3 of 2 do no harm. A repeated chunk
    // makes the load fail even though both copies are equal and all the bytes are present.
    const Case cases[] = {
        {"in_order", iccChunk(1, 2, one) + iccChunk(2, 2, two), true},
        {"second_before_first", iccChunk(2, 2, two) + iccChunk(1, 2, one), true},
        {"chunk_zero_and_three_of_two_dropped",
         iccChunk(0, 2, "junk") + iccChunk(2, 2, two) + iccChunk(3, 2, "more junk") + iccChunk(1, 2, one), true},
        {"a_first_count_of_zero_is_dropped_and_the_next_sizes",
         iccChunk(1, 0, "junk") + iccChunk(2, 2, two) + iccChunk(1, 2, one), true},
        {"a_later_count_changes_nothing", iccChunk(1, 2, one) + iccChunk(2, 3, two), true},
        {"the_same_chunk_twice_spoils_it", iccChunk(1, 2, one) + iccChunk(1, 2, one) + iccChunk(2, 2, two), false},
        {"a_missing_chunk", iccChunk(2, 2, two), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BytesReader r(insertAfterSoi(jpeg, c.segments));
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        FF::ProfileRef loaded;
        // ReadHeader has gathered the chunks by now; LoadICCProfile joins them and tries the
        // result. The profile description checked next shows that the joined bytes are the
        // original profile and not just some profile that loads.
        EXPECT_EQ(r.reader->LoadICCProfile(loaded), c.loads);
        if (c.loads)
            EXPECT_EQ(descriptionOf(loaded), QStringLiteral("Wide test RGB"));
    }
    BytesReader none(jpeg);
    ASSERT_EQ(none.reader->ReadHeader(true, true), 1);
    // The reference starts out filled to show that a file without ICC chunks leaves the caller's
    // profile alone. LoadExifICCProfile differs: on data that do not load it clears the pointer.
    FF::ProfileRef untouched = ownRgbProfile();
    EXPECT_FALSE(none.reader->LoadICCProfile(untouched));
    EXPECT_TRUE(untouched);
}

TEST_F(JpegReader, marker_processors_capture_what_their_identifiers_announce)
{
    const QByteArray jpeg = cjpeg(photo(20, 12, 3));
    // The length 29 includes the closing zero. A segment holding nothing but this identifier has a
    // length field of 29 + 2 = 31, which is the case that must yield no packet.
    const QByteArray xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    // Each case carries its own check because the segments end up in different members of the
    // source manager.
    struct Case {
        const char* name;
        QByteArray segments;
        std::function<void(const FF::MyJpegSourceMgr&)> check;
    };
    // Identifiers are matched with their case, while the two bytes after Exif are not examined.
    // The Photoshop data begin behind the first zero, or after 16 characters when none is found:
    // with version 2.5 that is offset 14, and the text ending in xyz fills all 16, so 8BIM starts
    // right behind it.
    const Case cases[] = {
        {"exif_padding_may_hold_anything", segmentBytes(0xE1, QByteArray("Exif\x01\x02", 6) + "MMblock"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_EQ(m.exifData, QByteArray("MMblock")); }},
        {"exif_in_other_case_is_skipped", segmentBytes(0xE1, QByteArray("EXIF\0\0", 6) + "MMblock"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_TRUE(m.exifData.isEmpty()); }},
        {"the_later_of_two_exif_blocks_stays",
         segmentBytes(0xE1, QByteArray("Exif\0\0", 6) + "first") + segmentBytes(0xE1, QByteArray("Exif\0\0", 6) + "second"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_EQ(m.exifData, QByteArray("second")); }},
        {"xmp_packet", segmentBytes(0xE1, xmpId + "<x:xmpmeta/>"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_EQ(m.xmpData, QByteArray("<x:xmpmeta/>")); }},
        {"xmp_of_length_31_is_skipped_whole", segmentBytes(0xE1, xmpId.left(29)),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_TRUE(m.xmpData.isEmpty()); }},
        {"extended_xmp_keeps_the_packet",
         segmentBytes(0xE1, xmpId + "packet") +
             segmentBytes(0xE1, QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) + "0123456789"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_EQ(m.xmpData, QByteArray("packet")); }},
        {"photoshop_of_another_version", segmentBytes(0xED, QByteArray("Photoshop 2.5\0", 14) + "8BIMdata"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_EQ(m.iptcData, QByteArray("8BIMdata")); }},
        {"photoshop_in_lower_case_is_skipped", segmentBytes(0xED, QByteArray("photoshop 3.0\0", 14) + "8BIMdata"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_TRUE(m.iptcData.isEmpty()); }},
        {"sixteen_characters_without_a_zero", segmentBytes(0xED, QByteArray("Photoshop 3.0xyz") + "8BIMdata"),
         [](const FF::MyJpegSourceMgr& m) { EXPECT_EQ(m.iptcData, QByteArray("8BIMdata")); }},
        {"comments_in_file_order_latin1",
         segmentBytes(0xFE, "") + segmentBytes(0xFE, QByteArray("caf\xE9\0x", 6)),
         [](const FF::MyJpegSourceMgr& m) {
             // Two entries are expected because an empty comment is kept and takes its place in
             // the order. The assertion also guards the two index accesses that follow.
             ASSERT_EQ(m.comments.size(), 2u);
             EXPECT_EQ(m.comments[0], QString());
             // The explicit length 6 keeps the embedded zero and the x after it: a comment does
             // not end at a zero byte. Byte 0xE9 has to become the single character of that
             // Latin-1 code.
             EXPECT_EQ(m.comments[1], QString::fromLatin1("caf\xE9\0x", 6));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = insertAfterSoi(jpeg, c.segments);
        BytesReader r(bytes);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        // The check runs before any pixel is decoded, so the segments must have been captured
        // during ReadHeader.
        c.check(*r.reader->SourceManager());
        // The image behind the segments is untouched.
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, 1, nullptr);
        EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == djpeg(jpeg).samples);
    }
}

TEST_F(JpegReader, segments_shorter_than_their_headers_are_skipped_whole)
{
    const QByteArray jpeg = cjpeg(photo(24, 16, 3));
    // One complete segment of each kind fills the members first. A short segment taken for data
    // would then replace a kept value or add an entry, and one of the checks below would notice.
    const QByteArray exif = segmentBytes(0xE1, QByteArray("Exif\0\0", 6) + "MMkeep");
    const QByteArray icc = iccChunk(1, 1, "icc");
    const QByteArray app13 = segmentBytes(0xED, QByteArray("Photoshop 3.0\0", 14) + "8BIMkeep");
    const QByteArray comment = segmentBytes(0xFE, "kept");
    // A length field counts its own two bytes: the 5 bytes of Exif and one zero give 7, the 13
    // bytes of the ICC case give 15, and an empty segment gives 2. Each case stops before the
    // header of its kind is complete.
    struct Case {
        const char* name;
        QByteArray segment;
    };
    // Each short segment is followed by bytes that would be taken as data by a reader that read
    // on past its end.
    const Case cases[] = {
        {"app1_shorter_than_its_identifier", segmentBytes(0xE1, "Ex")},
        {"exif_without_its_padding", segmentBytes(0xE1, "Exif")},
        {"exif_of_length_7", segmentBytes(0xE1, QByteArray("Exif\0", 5))},
        {"app2_shorter_than_icc_profile", segmentBytes(0xE2, "ICC_PRO")},
        {"icc_without_its_numbers", segmentBytes(0xE2, "ICC_PROFILE")},
        {"icc_of_length_15", segmentBytes(0xE2, QByteArray("ICC_PROFILE\0\1", 13))},
        {"app13_ending_inside_its_identifier", segmentBytes(0xED, "Photo")},
        {"app13_of_length_2", segmentBytes(0xED, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The short segment goes last, directly ahead of the rest of the JPEG file. Reading past
        // its end would swallow the following marker, which the pixel comparison at the end of the
        // loop would show as well.
        const QByteArray bytes = insertAfterSoi(jpeg, exif + icc + app13 + comment + c.segment);
        BytesReader r(bytes);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        const FF::MyJpegSourceMgr& m = *r.reader->SourceManager();
        EXPECT_EQ(m.exifData, QByteArray("MMkeep"));
        ASSERT_EQ(m.iccChunks.size(), 1u);
        EXPECT_EQ(m.iccChunks[0], QByteArray("icc"));
        EXPECT_EQ(m.iptcData, QByteArray("8BIMkeep"));
        ASSERT_EQ(m.comments.size(), 1u);
        DS::PixelPlane plane;
        r.reader->ReadImage(plane, 1, nullptr);
        EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == djpeg(jpeg).samples);
    }
    // Lengths of 0 and 1 consume only the length field: the library then looks for the next
    // marker and finds the frame.
    for (int marker : {0xE1, 0xE2, 0xED, 0xFE}) {
        SCOPED_TRACE(marker);
        // The last argument of segmentBytes declares a length of 1, less than the length field
        // itself takes up. Subtracting 2 from it without a check would give a negative or huge
        // count of bytes to skip.
        BytesReader r(insertAfterSoi(jpeg, segmentBytes(marker, "", 1) + comment));
        EXPECT_NO_THROW(r.reader->ReadHeader(true, true));
    }
}

TEST_F(JpegReader, a_forged_progressive_header_is_refused_before_its_arrays_are_allocated)
{
    const QByteArray small = cjpeg(photo(16, 16, 3), {"-progressive"});
    // With more bytes than a frame of that size needs at least, so that the data could
    // describe it.
    const QByteArray forged = withFrameSize(small, 65500, 65500) + QByteArray(1 << 20, '\0');
    // A progressive decode keeps the coefficients of the whole image. At 2 bytes each, the first
    // component alone needs 65500 * 65500 * 2 bytes, about 8.6 GB, far above the highest limit
    // accepted at the end of this test.
    BytesReader r(forged);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    // The header itself is accepted and its size reported. The refusal belongs to ReadImage, where
    // the coefficient arrays are requested.
    EXPECT_EQ(r.reader->Width(), 65500u);
    DS::PixelPlane plane;
    try {
        r.reader->ReadImage(plane, 1, nullptr);
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        // This is libjpeg's own message for arrays that do not fit its memory limit when no
        // temporary storage is available, so the limit is what stopped the decode.
        EXPECT_EQ(e.message, QStringLiteral("Backing store not supported"));
    }
    // The limit may vary between machines, so only its bounds are checked: 256 MiB and 2 GiB.
    EXPECT_GE(FF::JpegMemoryLimit(), 256l << 20);
    EXPECT_LE(FF::JpegMemoryLimit(), 2048l << 20);
}

TEST_F(JpegReader, a_large_real_progressive_file_still_loads)
{
#ifdef TAVNO_SLOW_SANITIZER
    // Instrumented builds get a smaller image to keep the run time bearable; the checks stay the
    // same.
    const int w = 1500, h = 1000;
#else
    const int w = 4000, h = 3000;
#endif
    // Without subsampling the coefficients take 4000 * 3000 * 3 * 2 = 72000000 bytes. That fits
    // even the lowest memory limit of 256 MiB, so the guard against forged headers must not refuse
    // this file.
    const QByteArray jpeg = cjpeg(photo(w, h, 3, 2), {"-progressive", "-sample", "1x1"});
    BytesReader r(jpeg);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    DS::PixelPlane plane;
    r.reader->ReadScaledImage(plane, 1, false, 1, nullptr);
    EXPECT_EQ(plane.width(), w);
    EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == djpeg(jpeg).samples);
}

TEST_F(JpegReader, a_datastream_of_too_many_scans_is_refused)
{
    const QByteArray jpeg = cjpeg(photo(16, 16, 1), {"-progressive"});
    // The first scan (segment and data up to the next marker) repeated: the library only warns
    // about the repeated progression.
    const int sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    // The search starts behind the SOS marker, or it would stop at that marker at once.
    int end = sos + 2;
    // Inside coded data 0xFF followed by 0 is a stuffed data byte, and 0xFF followed by 0xD0 to
    // 0xD7 is a restart marker; both belong to the scan. Any other pair is the next marker. The
    // end marker of the file stops the loop at the latest.
    while (!(std::uint8_t(jpeg[end]) == 0xFF && std::uint8_t(jpeg[end + 1]) != 0 &&
             (std::uint8_t(jpeg[end + 1]) < 0xD0 || std::uint8_t(jpeg[end + 1]) > 0xD7)))
        ++end;
    const QByteArray scan = jpeg.mid(sos, end - sos);
    // Everything ahead of the first scan is kept, including the tables it needs, so each
    // repetition can be decoded without copying them again.
    QByteArray many = jpeg.left(sos);
    for (int i = 0; i < FF::JpegMaxScans + 10; ++i)
        many += scan;
    // The rest of the file follows the copies, so the datastream is complete up to its end marker
    // and the number of scans is what sets it apart from the original.
    many += jpeg.mid(end);
    BytesReader r(many);
    // Reading the header stops at the first scan, so the excess is not noticed here but while
    // ReadImage takes in the scans.
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    DS::PixelPlane plane;
    try {
        r.reader->ReadImage(plane, 1, nullptr);
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Progressive JPEG image has more than %1 scans").arg(FF::JpegMaxScans));
    }
    // The real file is far below the limit.
    BytesReader ok(jpeg);
    ASSERT_EQ(ok.reader->ReadHeader(true, true), 1);
    // The plane from the refused decode is used again on purpose: a failed read must leave it in a
    // state that a later read can fill.
    EXPECT_NO_THROW(ok.reader->ReadImage(plane, 1, nullptr));
}

TEST_F(JpegReader, null_devices_and_the_end_of_data_are_refused_with_their_messages)
{
    try {
        FF::JpegFileStruct reader(nullptr, true);
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Can not create JpegFileStruct!"));
    }
    // The single byte is 0xFF, which must come back as 255. Passed through a signed char it would
    // be -1, the usual sign for the end of data. The end itself is reported by an exception and
    // not by a return value.
    BytesReader r(QByteArray("\xFF", 1));
    EXPECT_EQ(r.reader->GetChar(), 0xFF);
    try {
        r.reader->GetChar();
        FAIL() << "no error";
    } catch (const FF::FileFormatError& e) {
        EXPECT_EQ(e.message, QStringLiteral("Read error!"));
    }
}

TEST_F(JpegReader, image_facts_swap_the_size_for_turned_orientations)
{
    const QByteArray base = cjpeg(photo(64, 40, 1));
    // Codes 4 and 5 lie on either side of the border at which the axes are exchanged; 1 and 8 are
    // the ends of the range.
    for (int code : {1, 4, 5, 8}) {
        SCOPED_TRACE(code);
        // With -n exiftool takes the orientation as a number; otherwise it expects the descriptive
        // text.
        const QByteArray jpeg = exiftoolEdit(dir, base, {"-n", QStringLiteral("-Orientation=%1").arg(code)});
        BytesReader r(jpeg);
        ASSERT_EQ(r.reader->ReadHeader(false, true), 1);
        FF::ImageInfoStruct info;
        // GetImageInfo is called without ReadMetaData or a decode before it, so it has to find the
        // orientation itself. For code 5 the stored 64 by 40 is reported as 40 by 64.
        EXPECT_TRUE(r.reader->GetImageInfo(info));
        EXPECT_EQ(info.width, code > 4 ? 40u : 64u);
        EXPECT_EQ(info.height, code > 4 ? 64u : 40u);
        EXPECT_EQ(info.bitsPerSample, 8u);
        EXPECT_EQ(info.samplesPerPixel, 1u);
        EXPECT_EQ(info.colorSpace, unsigned(DS::CS_Gray));
    }
}

TEST_F(JpegReader, exif_thumbnails_are_used_from_their_size_up_in_the_main_orientation)
{
    const QByteArray main = cjpeg(photo(400, 300, 3, 1));
    struct Case {
        const char* name;
        int tw, th;
        unsigned size;
        bool used;
    };
    // The requested size is met by the 160 pixel side: 160 is accepted and 161 is not, while the
    // 120 pixel side would fail both. The portrait thumbnail is large enough for 100 but is
    // refused because its shape contradicts the 400 by 300 image.
    const Case cases[] = {
        {"exactly_the_size", 160, 120, 160, true},
        {"one_pixel_under", 160, 120, 161, false},
        {"portrait_for_a_landscape_image", 120, 160, 100, false},
        {"square_agrees_with_everything", 100, 100, 100, true},
        {"size_zero_takes_any_agreeing", 40, 30, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
        writeFile(thumb, cjpeg(photo(c.tw, c.th, 3, 77)));
        const QByteArray jpeg = exiftoolEdit(dir, main, {QStringLiteral("-ThumbnailImage<=") + thumb});
        BytesReader r(jpeg);
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        FF::PContainerNode root;
        // The metadata tree has to be read first: LoadThumbnail and GetSizesOfImages both work on
        // the root it fills.
        ASSERT_TRUE(r.reader->ReadMetaData(root));
        DS::PixelPlane plane;
        EXPECT_EQ(r.reader->LoadThumbnail(root, plane, c.size, nullptr), c.used);
        const auto sizes = r.reader->GetSizesOfImages(root);
        // The name is turned into a std::string because comparing two char pointers would compare
        // addresses, not text.
        const bool agrees = std::string(c.name) != "portrait_for_a_landscape_image";
        // The main image comes first and an agreeing thumbnail second. The requested size plays no
        // part here: the thumbnail that is one pixel too small for LoadThumbnail is still listed.
        ASSERT_EQ(sizes.size(), agrees ? 2u : 1u);
        EXPECT_EQ(sizes.front().width, 400);
        if (agrees)
            EXPECT_EQ(sizes.back().width, c.tw);
        if (c.used) {
            EXPECT_EQ(plane.width(), c.tw);
            // Equality with the decoded thumbnail file shows that the embedded picture itself was
            // used, not the main image reduced to that size.
            EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == djpeg(readFile(thumb)).samples);
        }
    }
}

TEST_F(JpegReader, the_exif_thumbnail_is_turned_like_the_main_image)
{
    const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
    const QByteArray thumbBytes = cjpeg(photo(80, 60, 3, 5));
    writeFile(thumb, thumbBytes);
    const QByteArray jpeg =
        exiftoolEdit(dir, cjpeg(photo(200, 150, 3)), {"-n", "-Orientation=6", QStringLiteral("-ThumbnailImage<=") + thumb});
    BytesReader r(jpeg);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    FF::PContainerNode root;
    ASSERT_TRUE(r.reader->ReadMetaData(root));
    // ReadMetaData stores the Exif orientation in the reader. LoadThumbnail receives no code of
    // its own, so the turn expected below depends on this value.
    EXPECT_EQ(r.reader->orientation, 6);
    DS::PixelPlane plane;
    ASSERT_TRUE(r.reader->LoadThumbnail(root, plane, 80, nullptr));
    // The thumbnail is stored upright as 80 by 60, and under code 6 it must arrive as 60 by 80.
    // The sample order differs from the upright one, so an unturned plane would fail.
    EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == turned(djpeg(thumbBytes), 6).samples);
}

TEST_F(JpegReader, a_damaged_exif_thumbnail_is_passed_over_quietly)
{
    // exiftool stores a real thumbnail (what it makes of other bytes is its own affair); its
    // bytes are then overwritten in place with text of the same length.
    const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
    const QByteArray thumbBytes = cjpeg(photo(40, 30, 3, 6));
    writeFile(thumb, thumbBytes);
    QByteArray jpeg = exiftoolEdit(dir, cjpeg(photo(200, 150, 3)), {QStringLiteral("-ThumbnailImage<=") + thumb});
    // The thumbnail is embedded byte for byte, so its position can be found by searching for the
    // bytes themselves.
    const int at = jpeg.indexOf(thumbBytes);
    ASSERT_GT(at, 0);
    const QByteArray text("not a jpeg at all, but long enough to be stored ");
    // The text is repeated to cover exactly the old bytes. The Exif offsets and lengths stay
    // valid, and the picture data are the only thing damaged.
    for (int i = 0; i < thumbBytes.size(); ++i)
        jpeg[at + i] = text[i % text.size()];
    BytesReader r(jpeg);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    FF::PContainerNode root;
    r.reader->ReadMetaData(root);
    DS::PixelPlane plane;
    // Size 0 accepts any thumbnail of agreeing shape, so the refusal cannot be due to its size; it
    // must come from the unreadable bytes.
    EXPECT_FALSE(r.reader->LoadThumbnail(root, plane, 0, nullptr));
    // The list must not name a picture that cannot be read, so the main image stays the single
    // entry.
    EXPECT_EQ(r.reader->GetSizesOfImages(root).size(), 1u);
}

TEST_F(JpegReader, exif_resolution_and_orientation_replace_the_reader_values_only_when_valid)
{
    const QByteArray base = cjpeg(photo(32, 32, 3));
    struct Case {
        QStringList args;
        double x;
        unsigned unit;
        unsigned short orientation;
    };
    // A per-centimetre value is kept as 150 with unit 3, not converted to inches. Unit 1 gives no
    // physical length and a zero X makes the resolution unusable, so both cases end at 72 per
    // inch. Orientation 9 is stored as it stands; a decode treats that code as upright.
    const Case cases[] = {
        {{"-XResolution=150", "-YResolution=150", "-ResolutionUnit=3", "-Orientation=3"}, 150, 3, 3},
        {{"-XResolution=150", "-YResolution=150", "-ResolutionUnit=1"}, 72, 2, 1},
        {{"-XResolution=0", "-YResolution=150", "-ResolutionUnit=2"}, 72, 2, 1},
        {{"-Orientation=9"}, 72, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        BytesReader r(exiftoolEdit(dir, base, QStringList{"-n"} + c.args));
        ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
        FF::PContainerNode root;
        EXPECT_TRUE(r.reader->ReadMetaData(root));
        EXPECT_EQ(r.reader->xResolution, c.x);
        EXPECT_EQ(r.reader->resolutionUnit, c.unit);
        EXPECT_EQ(r.reader->orientation, c.orientation);
    }
}

TEST_F(JpegReader, metadata_of_comments_exif_iptc_and_xmp_enters_the_tree)
{
    const QByteArray jpeg = exiftoolEdit(dir, cjpeg(photo(32, 32, 3)),
                                         {"-Comment=first words", "-Make=Maker", "-IPTC:Keywords=leaf",
                                          "-XMP-dc:Title=Titled", "-EXIF:ExposureTime=0.01"});
    BytesReader r(jpeg);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    FF::PContainerNode root;
    ASSERT_TRUE(r.reader->ReadMetaData(root));
    // Comments are filed under /TMP/TEXT with their number as the name, starting at 0.
    EXPECT_EQ(root.FindContainer("/TMP/TEXT").GetDataNode("0").GetStringValue(0), QStringLiteral("first words"));
    EXPECT_EQ(root.FindContainer("/TMP/IFD0").GetDataNode("Make").GetStringValue(0), QStringLiteral("Maker"));
    EXPECT_DOUBLE_EQ(root.FindContainer("/EXIF").GetDataNode("ExposureTime").GetDoubleValue(0), 0.01);
    EXPECT_FALSE(root.FindContainer("/IPTC").IsEmpty());
    EXPECT_TRUE(root.FindContainer("/XMP").GetDataNode("XMP").GetByteArrayValue(0).contains("Titled"));

    // A file whose only metadata is an ICC profile has none for the tree.
    BytesReader icc(insertAfterSoi(cjpeg(photo(8, 8, 3)), iccChunk(1, 1, profileBytes(ownRgbProfile()))));
    ASSERT_EQ(icc.reader->ReadHeader(true, true), 1);
    FF::PContainerNode empty;
    // The profile has its own path through LoadICCProfile. ReadMetaData answers false when it has
    // nothing to put into the tree.
    EXPECT_FALSE(icc.reader->ReadMetaData(empty));
}

// The comments enter the tree as they are read, each under its number: a file of many short
// comments costs in proportion to its length, every one kept in file order.
TEST_F(JpegReader, many_comments_enter_the_tree_in_file_order)
{
    // The count is large enough to expose a search through all earlier nodes at each insertion:
    // that would take about 40000 * 40000 / 2 = 800 million comparisons.
    const int n = 40000;
    QByteArray segments;
    // Each comment's text is its own position, so the loop below can check the order, the name and
    // the value against a single counter.
    for (int i = 0; i < n; ++i)
        segments += segmentBytes(0xFE, QByteArray::number(i));
    BytesReader r(insertAfterSoi(cjpeg(photo(8, 8, 3)), segments));
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    FF::PContainerNode root;
    ASSERT_TRUE(r.reader->ReadMetaData(root));
    const FF::PContainerNode text = root.FindContainer("/TMP/TEXT");
    // The count is asserted before the loop, which indexes the nodes directly. That checks their
    // position as well, which a lookup by name would not.
    ASSERT_EQ(text->dataNodes.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(text->dataNodes[std::size_t(i)]->name, QByteArray::number(i)) << i;
        ASSERT_EQ(text->dataNodes[std::size_t(i)].GetStringValue(0), QString::number(i)) << i;
    }
}

TEST_F(JpegReader, an_exif_profile_that_does_not_load_leaves_a_null_pointer)
{
    FF::PContainerNode root;
    FF::PContainerNode exif("EXIF");
    exif.AddNode(FF::PDataNode("InterColorProfile", QByteArray("no profile")));
    root.AddNode(exif);
    BytesReader r(cjpeg(photo(8, 8, 3)));
    // The pointer starts out filled, so finding it null after the failed load proves that the call
    // cleared it and did not merely leave it alone.
    FF::ProfileRef profile = ownRgbProfile();
    EXPECT_FALSE(r.reader->LoadExifICCProfile(root, profile));
    EXPECT_FALSE(profile);
    // The node is added to exif after exif was added to root, and the load through root must still
    // find it: the node objects act as shared handles, not copies. The new entry must also take
    // precedence over the unusable one of the same name.
    exif.AddNode(FF::PDataNode("InterColorProfile", profileBytes(ownRgbProfile())));
    EXPECT_TRUE(r.reader->LoadExifICCProfile(root, profile));
    EXPECT_EQ(descriptionOf(profile), QStringLiteral("Wide test RGB"));
}

TEST_F(JpegReader, a_reader_refuses_writer_calls_and_a_writer_reader_calls)
{
    BytesReader r(cjpeg(photo(8, 8, 3)));
    EXPECT_THROW(r.reader->SetDefaults(), FF::FileFormatError);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The constructor fixes the direction: given just a device it makes a writer, on which the
    // reading calls must throw instead of touching decoder state that was not set up.
    FF::JpegFileStruct writer(&out);
    EXPECT_THROW(writer.ReadHeader(true, true), FF::FileFormatError);
    DS::PixelPlane plane;
    EXPECT_THROW(writer.ReadScaledImage(plane, 1, true, 1, nullptr), FF::FileFormatError);
}
