// The JPEG writer and the format's save against djpeg, ImageMagick's identify, exiftool and a
// segment walker in Python.

#include "../JpegTestSupport.h"

#include "colour/IccSignatures.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/jpeg/JpegSymbolCounts.h"
#include "formats/tags/TagsFileStruct.h"

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>

#include <functional>

#include <jpeglib.h>

using namespace JpegTest;

namespace {

// Shared ground of the tests: one temporary directory and one format object per test. save() runs
// the whole format and gives back the bytes, segments() and exif() hand such bytes to outside
// tools as text. Tests that need a single step of the writer go past save() and use StartedWriter
// instead.
class JpegWriter : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        // A fatal failure here keeps the test body from running, so no test goes on to write files
        // into a directory that was never made.
        ASSERT_TRUE(dir.isValid());
    }

    // The bytes are filled in whether or not the save succeeded, so a test of a refused save can
    // check that nothing reached the device.
    struct Saved {
        bool ok = false;
        QByteArray bytes;
    };

    // The plane saved through the format with the options the record gets from the settings,
    // as the registry hands them over (plane already converted).
    Saved save(const DS::PixelPlane& plane, const FF::MetaDataRef& meta, FF::BaseCapsFlags features,
               const std::function<void(FF::FileSaveOptionsJpeg&)>& tweak = {}, DS::ProgressData* progress = nullptr)
    {
        // The options are asked for with the plane's own colour space and fixed 8-bit samples, so
        // a grey, RGB or CMYK plane each gets the defaults that belong to it.
        const DS::ColorSpace space = plane.channelSet(DS::CF_Color).colorSpace();
        FF::FileSaveOptionsBase::ptr_t options =
            format.CreateNativeSaveOptions(space, DS::CT_UInt8, plane.size(), features, FF::LostFeaturesFlags());
        auto* o = dynamic_cast<FF::FileSaveOptionsJpeg*>(options.get());
        EXPECT_TRUE(o);
        o->plane = plane;
        o->metaData = meta;
        // Runs after the plane and metadata are set, so a test can override them as well as the
        // defaults. The device is set afterwards and stays the buffer whatever the tweak does.
        if (tweak)
            tweak(*o);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // The options hold a plain pointer to this local buffer, so the save has to run and the
        // bytes be taken before the function returns.
        o->device = &buffer;
        Saved s;
        s.ok = format.Save(options, progress);
        s.bytes = buffer.data();
        return s;
    }

    // One line of text per segment, the name first and its details after it, such as "APP2 17
    // ICC_PROFILE 2 2". Each call overwrites the same walk.jpg, so the result belongs to the bytes
    // just passed.
    QStringList segments(const QByteArray& jpeg)
    {
        const QString path = dir.filePath(QStringLiteral("walk.jpg"));
        writeFile(path, jpeg);
        const ToolRun r = run(QStringLiteral("python3"), {QStringLiteral(JPEG_SEGMENTS_SCRIPT), path});
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
        return QString::fromLatin1(r.out).split('\n', Qt::SkipEmptyParts);
    }

    // The names of the segments before the tables of the image; a run of one kind (the
    // chunks of a profile) counts once.
    QStringList applicationSegments(const QByteArray& jpeg)
    {
        QStringList out;
        for (const QString& line : segments(jpeg))
            if (line == "SOI" || line.startsWith("APP") || line.startsWith("COM")) {
                const QString name = line.section(' ', 0, 0);
                // Compares with the last name kept only: APP2, APP2 becomes one entry, while APP1,
                // APP2, APP1 would stay three. A segment out of its place therefore still shows.
                if (out.isEmpty() || out.last() != name)
                    out << name;
            }
        return out;
    }

    // The default -n makes exiftool print raw numbers instead of words, which is why the tests
    // look for "Orientation : 1" and "Compression : 6".
    QString exif(const QByteArray& jpeg, const QStringList& args = {"-n"})
    {
        return exiftoolList(dir, jpeg, args);
    }

    QTemporaryDir dir;
    FF::FileFormatJpeg format;
};

// The features a save is asked to keep. Leaving eCapExif out does not remove all metadata; the
// test that passes eCapProfile alone shows what stays.
const FF::BaseCapsFlags kAll = FF::eCapProfile | FF::eCapExif;

// Builds a new object at every call, so a test may change its copy without touching another case.
// The fields are spread over the document's sections, and the tests look for them under EXIF
// names: Author comes out as Artist, CreationDate as Date/Time Original.
FF::MetaDataRef documentMeta()
{
    FF::MetaDataRef meta(new Doc::MetaData);
    meta->rwGetSection("/STD")->SetValue("XResolution", 300.0);
    meta->rwGetSection("/STD")->SetValue("YResolution", 300.0);
    meta->rwGetSection("/STD")->SetValue("ResolutionUnit", 2u);
    meta->rwGetSection("/STD")->SetValue("Author", QStringLiteral("Jane Roe"));
    meta->rwGetSection("/STD")->SetValue("CreationDate", QDateTime(QDate(2012, 5, 1), QTime(10, 20, 30)));
    meta->rwGetSection("/TMP/IFD0")->SetValue("Make", QStringLiteral("Maker"));
    // Deliberately not 1: the saved files are expected to say 1, so a value copied straight
    // through from the document would be noticed.
    meta->rwGetSection("/TMP/IFD0")->SetValue("Orientation", 6u);
    meta->rwGetSection("/EXIF")->SetValue("ExposureTime", 0.01);
    return meta;
}

// The pattern may match anywhere in the listing. Patterns for numbers therefore often end in a
// line break, or "1" would also be found in "10".
bool has(const QString& listing, const QString& pattern)
{
    return listing.contains(QRegularExpression(pattern));
}

// A null profile and a profile without the tag both give an empty string, so callers can compare
// without checking first.
QString descriptionOf(const Tavno::CMM::cProfile::ptr_t& p)
{
    const QString* t = p ? p->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag) : nullptr;
    return t ? *t : QString();
}

// A writer over a buffer, started for an 8 x 8 RGB image.
struct StartedWriter {
    // The order matters to libjpeg: the defaults depend on the input colour space, and they reset
    // the quality, so SetQuality comes after them. Once compression has started, and before the
    // first row, is the time when extra segments can be written; tests do that between this
    // constructor and finish().
    StartedWriter()
    {
        buffer.open(QIODevice::ReadWrite);
        writer.reset(new FF::JpegFileStruct(&buffer));
        writer->SetImage(8, 8, 3, JCS_RGB);
        writer->SetDefaults();
        writer->SetQuality(90);
        writer->StartCompress(TRUE);
    }
    QByteArray finish()
    {
        // 24 bytes are 8 pixels of 3 samples. The same grey row is given eight times, since these
        // tests care about the segments and not the picture.
        std::vector<unsigned char> row(24, 128);
        unsigned char* rows[1] = {row.data()};
        while (writer->NextScanline() < 8)
            writer->WriteScanlines(rows, 1);
        writer->FinishCompress();
        return buffer.data();
    }
    // Declared before the writer on purpose: members are destroyed in reverse order, so the device
    // outlives the writer that points to it.
    QBuffer buffer;
    std::unique_ptr<FF::JpegFileStruct> writer;
};

} // namespace

TEST_F(JpegWriter, saved_files_decode_with_djpeg_at_quality_90_without_subsampling)
{
    const Image im = photo(300, 200, 3, 5);
    const Saved s = save(planeOf(im), documentMeta(), kAll);
    ASSERT_TRUE(s.ok) << format.lastError.toStdString();
    const Image back = djpeg(s.bytes);
    ASSERT_EQ(back.width, 300);
    EXPECT_GT(psnr(back, im), 30.0);
    const QString path = dir.filePath(QStringLiteral("saved.jpg"));
    writeFile(path, s.bytes);
    const ToolRun id = run(QStringLiteral("identify"), {"-format", "%Q %[jpeg:sampling-factor]", path});
    // The first number is the quality ImageMagick estimates from the quantisation tables. 1x1 for
    // all three components means that chroma is stored at full resolution.
    EXPECT_EQ(id.out.trimmed(), QByteArray("90 1x1,1x1,1x1"));
    // Our own reader sees what djpeg sees.
    BytesReader r(s.bytes);
    ASSERT_EQ(r.reader->ReadHeader(true, true), 1);
    DS::PixelPlane plane;
    r.reader->ReadImage(plane, 1, nullptr);
    // Exact equality, not a PSNR: both decode the same file, so the loss of compression plays no
    // part and a single differing sample is an error.
    EXPECT_TRUE(imageOf(plane, DS::CS_RGB).samples == back.samples);
}

TEST_F(JpegWriter, exif_of_a_saved_file_describes_the_image)
{
    struct Case {
        const char* name;
        int components;
        Tavno::CMM::cProfile::ptr_t profile;
        QString colourSpace;
        QString description;
    };
    // In EXIF, 1 stands for sRGB and 65535 for uncalibrated. Only RGB without a profile of its own
    // may claim sRGB; a wide RGB profile and grey must both give 65535.
    const Case cases[] = {
        {"rgb_without_profile", 3, {}, "1", "^sRGB"},
        {"rgb_with_its_own_profile", 3, ownRgbProfile(), "65535", "Wide test RGB"},
        {"gray_without_profile", 1, {}, "65535", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Saved s = save(planeOf(photo(64, 40, c.components), c.profile), documentMeta(), kAll);
        ASSERT_TRUE(s.ok) << format.lastError.toStdString();
        const QString text = exif(s.bytes);
        EXPECT_TRUE(has(text, "\\[ExifIFD\\]\\s+Exif Version\\s+: 0220")) << text.toStdString();
        EXPECT_TRUE(has(text, "\\[ExifIFD\\]\\s+Exif Image Width\\s+: 64"));
        EXPECT_TRUE(has(text, "\\[ExifIFD\\]\\s+Exif Image Height\\s+: 40"));
        EXPECT_TRUE(has(text, "\\[ExifIFD\\]\\s+Color Space\\s+: " + c.colourSpace + "\\n"));
        EXPECT_TRUE(has(text, "\\[ExifIFD\\]\\s+Exposure Time\\s+: 0.01"));
        EXPECT_TRUE(has(text, "\\[ExifIFD\\]\\s+Date/Time Original\\s+: 2012:05:01 10:20:30"));
        EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+Orientation\\s+: 1\\n"));
        EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+Make\\s+: Maker"));
        EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+Artist\\s+: Jane Roe"));
        EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+Software\\s+: TAVNO Mattecore"));
        EXPECT_TRUE(has(text, "\\[IFD1\\]\\s+Compression\\s+: 6\\n"));
        EXPECT_TRUE(has(text, "\\[IFD1\\]\\s+Thumbnail Length\\s+: \\d+"));
        // Takes what follows the first "Profile Description" label and cuts it at the line end.
        // Without such a label the result is empty.
        const QString description = text.section(QRegularExpression("Profile Description\\s+: "), 1).section('\n', 0, 0);
        // Grey has no fixed text to look for: the file must carry the description of the colour
        // manager's default grey profile, whatever that is. The description in the case table is
        // not used here.
        if (c.components == 1) {
            EXPECT_EQ(description,
                      descriptionOf(DS::ManagerCMM_Profile()->GetDefault(DS::CS_Gray)));
        } else {
            EXPECT_TRUE(description.contains(QRegularExpression(c.description))) << description.toStdString();
        }
    }
}

TEST_F(JpegWriter, resolution_goes_into_the_jfif_density_and_the_first_directory)
{
    struct Case {
        const char* name;
        std::function<void(Doc::MetaData&)> fill;
        bool withMeta;
        // jfif is a whole line of the segment walker. ifd0 holds X, Y and unit separated by
        // blanks, and an empty string skips the check of the directory.
        QString jfif;
        QString ifd0;
    };
    // The two places number their units differently: centimetres are 3 in the directory and 2 in
    // JFIF, inches 2 and 1. A resolution without a unit is not used at all, so 300 gives way to
    // the 96 of the settings. JFIF densities have 16 bits, so 1e9 becomes 65535 and -5 becomes 0.
    const Case cases[] = {
        {"per_centimetre",
         [](Doc::MetaData& m) {
             m.rwGetSection("/STD")->SetValue("XResolution", 300.0);
             m.rwGetSection("/STD")->SetValue("YResolution", 300.0);
             m.rwGetSection("/STD")->SetValue("ResolutionUnit", 3u);
         },
         true, "APP0 16 JFIF unit=2 x=300 y=300", "300 300 3"},
        {"without_a_unit_the_setting_per_inch",
         [](Doc::MetaData& m) {
             m.rwGetSection("/STD")->SetValue("XResolution", 300.0);
             m.rwGetSection("/STD")->SetValue("YResolution", 300.0);
         },
         true, "APP0 16 JFIF unit=1 x=96 y=96", "96 96 2"},
        {"no_metadata_the_setting", [](Doc::MetaData&) {}, false, "APP0 16 JFIF unit=1 x=96 y=96", ""},
        {"a_huge_resolution_is_clamped",
         [](Doc::MetaData& m) {
             m.rwGetSection("/STD")->SetValue("XResolution", 1e9);
             m.rwGetSection("/STD")->SetValue("YResolution", -5.0);
             m.rwGetSection("/STD")->SetValue("ResolutionUnit", 2u);
         },
         true, "APP0 16 JFIF unit=1 x=65535 y=0", ""},
    };
    // Has to be set before the saves, because two of the cases expect exactly this value in place
    // of a resolution from the document.
    QSettings().setValue(QStringLiteral("Units/ScreenResolution"), 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays a null reference in the case without metadata, which is a different input from an
        // empty metadata object.
        FF::MetaDataRef meta;
        if (c.withMeta) {
            meta = FF::MetaDataRef(new Doc::MetaData);
            c.fill(*meta);
        }
        const Saved s = save(planeOf(photo(16, 16, 3)), meta, kAll);
        ASSERT_TRUE(s.ok);
        EXPECT_TRUE(segments(s.bytes).contains(c.jfif)) << segments(s.bytes).join('|').toStdString();
        if (!c.ifd0.isEmpty()) {
            const QStringList v = c.ifd0.split(' ');
            const QString text = exif(s.bytes);
            EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+X Resolution\\s+: " + v[0] + "\\n")) << text.toStdString();
            EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+Y Resolution\\s+: " + v[1] + "\\n"));
            EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+Resolution Unit\\s+: " + v[2] + "\\n"));
        }
    }
}

TEST_F(JpegWriter, segments_come_in_their_order_and_cmyk_has_no_jfif)
{
    FF::MetaDataRef withIptc = documentMeta();
    // Changes this copy only. The grey case calls documentMeta() again and so has no keywords and
    // no APP13.
    withIptc->rwGetSection("IPTC")->SetValue("Keywords", QStringLiteral("leaf"));
    struct Case {
        const char* name;
        int components;
        FF::MetaDataRef meta;
        QStringList expected;
    };
    // APP0 is JFIF, APP14 the Adobe marker, APP1 EXIF, APP13 IPTC and APP2 the colour profile.
    // APP2 is expected in each case although no plane here is given a profile, and CMYK differs
    // from RGB just by the absent APP0.
    const Case cases[] = {
        {"rgb_with_exif_and_iptc", 3, withIptc, {"SOI", "APP0", "APP14", "APP1", "APP13", "APP2"}},
        {"cmyk_with_exif_and_iptc", 4, withIptc, {"SOI", "APP14", "APP1", "APP13", "APP2"}},
        {"gray_without_iptc", 1, documentMeta(), {"SOI", "APP0", "APP14", "APP1", "APP2"}},
        {"without_metadata", 3, FF::MetaDataRef(), {"SOI", "APP0", "APP14", "APP2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Saved s = save(planeOf(photo(40, 30, c.components)), c.meta, kAll);
        ASSERT_TRUE(s.ok) << format.lastError.toStdString();
        EXPECT_EQ(applicationSegments(s.bytes), c.expected);
        // Also shows that the walker got through the image data to the very end of the file.
        EXPECT_EQ(segments(s.bytes).last(), QStringLiteral("EOI"));
    }
}

TEST_F(JpegWriter, without_kept_exif_the_directories_are_written_without_the_exif_one)
{
    FF::MetaDataRef meta = documentMeta();
    meta->rwGetSection("IPTC")->SetValue("Keywords", QStringLiteral("leaf"));
    // An empty author must leave the Artist tag out altogether, not write it with an empty value.
    meta->rwGetSection("/STD")->SetValue("Author", QString());
    // Without eCapExif the ExifIFD goes, but the orientation, the thumbnail directory and the IPTC
    // keywords are still written.
    const Saved s = save(planeOf(photo(40, 30, 3)), meta, FF::eCapProfile);
    ASSERT_TRUE(s.ok);
    const QString text = exif(s.bytes);
    EXPECT_FALSE(has(text, "\\[ExifIFD\\]"));
    EXPECT_TRUE(has(text, "\\[IFD0\\]\\s+Orientation\\s+: 1"));
    EXPECT_TRUE(has(text, "\\[IFD1\\]\\s+Compression\\s+: 6"));
    EXPECT_TRUE(has(text, "\\[IPTC\\]\\s+Keywords\\s+: leaf"));
    EXPECT_FALSE(has(text, "Artist"));
}

TEST_F(JpegWriter, cmyk_is_stored_inverted_under_the_adobe_marker)
{
    const Image im = photo(48, 32, 4, 3);
    const Saved s = save(planeOf(im), documentMeta(), kAll);
    ASSERT_TRUE(s.ok);
    const QString path = dir.filePath(QStringLiteral("cmyk.jpg"));
    writeFile(path, s.bytes);
    // ImageMagick reads Adobe CMYK back into ink values.
    const ToolRun raw = run(QStringLiteral("convert"), {path, "-depth", "8", "cmyk:-"});
    ASSERT_EQ(raw.code, 0);
    Image magick{48, 32, 4, std::vector<std::uint8_t>(raw.out.begin(), raw.out.end())};
    EXPECT_GT(psnr(magick, im), 30.0);
    EXPECT_TRUE(has(exif(s.bytes), "\\[ExifIFD\\]\\s+Color Space\\s+: 65535"));
}

TEST_F(JpegWriter, profiles_are_cut_into_chunks_of_at_most_65519_bytes)
{
    struct Case {
        unsigned length;
        QStringList expected;
    };
    // A segment's length field counts itself, so 65535 is made of 2 length bytes, 14 bytes of
    // chunk header and 65519 of profile. One byte more needs a second chunk of 2 + 14 + 1 = 17.
    // The chunk count is a single byte, so 255 * 65519 + 1 bytes would need chunk 256 and nothing
    // is written.
    const Case cases[] = {
        {65519, {"APP2 65535 ICC_PROFILE 1 1"}},
        {65520, {"APP2 65535 ICC_PROFILE 1 2", "APP2 17 ICC_PROFILE 2 2"}},
        {2 * 65519, {"APP2 65535 ICC_PROFILE 1 2", "APP2 65535 ICC_PROFILE 2 2"}},
        {0, {}},
        {255 * 65519 + 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<unsigned char> profile(c.length);
        // The pattern repeats every 256 bytes, which does not divide 65519, so the second chunk
        // starts with 137 and not 0. Chunks in the wrong order would not join to the same profile.
        for (std::size_t i = 0; i < profile.size(); ++i)
            profile[i] = static_cast<unsigned char>(i * 7);
        StartedWriter w;
        MessageCapture messages;
        w.writer->WriteProfile(profile.data(), c.length);
        const QByteArray jpeg = w.finish();
        QStringList app2;
        for (const QString& line : segments(jpeg))
            if (line.startsWith("APP2"))
                app2 << line;
        EXPECT_EQ(app2, c.expected);
        // An empty profile is passed over in silence; only one too long for 255 chunks gives a
        // warning.
        EXPECT_EQ(messages.warnings.size(), c.length > 255u * 65519u ? 1 : 0);
        // The chunks joined give the profile back.
        if (!c.expected.isEmpty()) {
            QByteArray joined;
            // The 14 bytes skipped are the 12 of the "ICC_PROFILE" signature with its zero, the
            // chunk's number and the count of chunks.
            for (const Segment& s : headerSegments(jpeg))
                if (s.marker == 0xE2)
                    joined += s.payload.mid(14);
            EXPECT_EQ(joined, QByteArray(reinterpret_cast<const char*>(profile.data()), int(profile.size())));
        }
    }
}

TEST_F(JpegWriter, an_exif_payload_up_to_65530_bytes_is_written_and_a_larger_one_is_not)
{
    // The payload grows with the text (by two bytes at a time: values start on a word
    // boundary): find the longest text that makes it 65530.
    auto payloadSize = [](int textLength) {
        FF::PContainerNode ifd0;
        ifd0.AddNode(FF::PDataNode("ImageDescription", QString(textLength, QLatin1Char('d'))));
        QByteArray tiff;
        QBuffer b(&tiff);
        b.open(QIODevice::ReadWrite);
        FF::BaseReadWrite out(&b, 0x4D4D);
        QBuffer unused;
        unused.open(QIODevice::WriteOnly);
        // The writer needs a device to exist, but SaveTiffTags puts its output into the stream it
        // is given, so this buffer is only a stand.
        FF::JpegFileStruct w(&unused);
        w.SaveTiffTags(ifd0, FF::PContainerNode(), out);
        // The 6 bytes are the "Exif" identifier with its two zeros, which stands before the TIFF
        // data in the segment.
        return 6 + tiff.size();
    };
    int length = 65000;
    // Jumps to just under the limit, leaving 2 bytes of room for padding, and the loop then goes
    // on one character at a time. It ends on the longest text that still gives 65530, so that a
    // single further character must pass the limit.
    length += 65530 - payloadSize(length) - 2;
    while (payloadSize(length + 1) <= 65530)
        ++length;
    ASSERT_EQ(payloadSize(length), 65530);
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        FF::PContainerNode ifd0;
        ifd0.AddNode(FF::PDataNode("ImageDescription", QString(length + extra, QLatin1Char('d'))));
        StartedWriter w;
        // The result says whether the segment was written. A refusal leaves the writer usable:
        // finish() still has to give a complete file, just without APP1.
        EXPECT_EQ(w.writer->WriteExif(ifd0, FF::PContainerNode()), extra == 0);
        const QByteArray jpeg = w.finish();
        const int at = segmentAt(jpeg, 0xE1);
        EXPECT_EQ(at >= 0, extra == 0);
        for (const Segment& seg : headerSegments(jpeg))
            if (seg.marker == 0xE1)
                EXPECT_EQ(seg.payload.size(), 65530);
    }
}

TEST_F(JpegWriter, the_tiff_structure_leads_from_the_first_directory_to_the_second)
{
    FF::PContainerNode ifd0;
    ifd0.AddNode(FF::PDataNode("Orientation", 1u));
    ifd0.AddNode(FF::PDataNode("Software", QByteArray("x")));
    FF::PContainerNode ifd1;
    ifd1.AddNode(FF::PDataNode("Orientation", 1u));
    QByteArray tiff;
    QBuffer b(&tiff);
    b.open(QIODevice::ReadWrite);
    FF::BaseReadWrite out(&b, 0x4D4D);
    QBuffer unused;
    unused.open(QIODevice::WriteOnly);
    FF::JpegFileStruct w(&unused);
    w.SaveTiffTags(ifd0, ifd1, out);
    // The big-endian TIFF header: "MM", the number 42 and the offset 8 of the first directory. The
    // length is passed explicitly because the bytes contain zeros.
    EXPECT_EQ(tiff.left(8), QByteArray("MM\0\x2A\0\0\0\x08", 8));
    const int m = (std::uint8_t(tiff[8]) << 8) | std::uint8_t(tiff[9]);
    EXPECT_EQ(m, 2);
    // A directory is a 2-byte count, 12 bytes per entry and then the 4-byte offset of the next
    // one. With two entries that offset is at 10 + 24 = 34.
    const std::uint32_t next = (std::uint32_t(std::uint8_t(tiff[10 + 12 * m])) << 24) |
        (std::uint32_t(std::uint8_t(tiff[11 + 12 * m])) << 16) | (std::uint32_t(std::uint8_t(tiff[12 + 12 * m])) << 8) |
        std::uint8_t(tiff[13 + 12 * m]);
    // Fatal, because the next line reads the file at this offset. The count found there must be 1,
    // the single entry given to ifd1.
    ASSERT_LT(next, std::uint32_t(tiff.size()));
    EXPECT_EQ((std::uint8_t(tiff[int(next)]) << 8) | std::uint8_t(tiff[int(next) + 1]), 1);
    // The directory reader finds both.
    QBuffer in(&tiff);
    in.open(QIODevice::ReadOnly);
    FF::TagsFileStruct tags(&in, 0);
    FF::PContainerNode root;
    ASSERT_TRUE(tags.ReadMetaData(root));
    EXPECT_FALSE(root.FindContainer("/TMP/IFD1").GetDataNode("Orientation").IsEmpty());
}

TEST_F(JpegWriter, iptc_records_of_odd_length_are_padded_after_an_unpadded_length)
{
    // A record is 5 bytes of header and its text. "odd" thus makes 8 bytes and needs no padding,
    // while "even" makes 9 and is the one that gets a pad byte.
    for (const QString& keyword : {QStringLiteral("odd"), QStringLiteral("even")}) {
        SCOPED_TRACE(keyword.toStdString());
        FF::MetaDataRef meta(new Doc::MetaData);
        meta->rwGetSection("IPTC")->SetValue("Keywords", keyword);
        StartedWriter w;
        w.writer->WriteIPTC(meta);
        const QByteArray jpeg = w.finish();
        const std::vector<Segment> s = headerSegments(jpeg);
        const auto app13 = std::find_if(s.begin(), s.end(), [](const Segment& x) { return x.marker == 0xED; });
        ASSERT_NE(app13, s.end());
        const QByteArray& p = app13->payload;
        EXPECT_EQ(p.left(18), QByteArray("Photoshop 3.0\0" "8BIM", 18));
        // The resource number of IPTC data, followed by an empty name padded to two bytes.
        EXPECT_EQ(p.mid(18, 4), QByteArray("\x04\x04\0\0", 4));
        // The big-endian length must be the true one. For 9 bytes of records it says 9, while the
        // payload is 26 + 9 + 1 = 36 bytes long.
        const int n = (std::uint8_t(p[22]) << 24) | (std::uint8_t(p[23]) << 16) | (std::uint8_t(p[24]) << 8) |
            std::uint8_t(p[25]);
        EXPECT_EQ(p.size(), 26 + n + (n % 2));
        EXPECT_TRUE(p.mid(26, n).contains(keyword.toLatin1()));
        const QString text = exif(jpeg);
        EXPECT_TRUE(has(text, "\\[IPTC\\]\\s+Keywords\\s+: " + keyword)) << text.toStdString();
    }
    StartedWriter w;
    // Metadata without IPTC values must produce no APP13 at all, not an empty one.
    w.writer->WriteIPTC(FF::MetaDataRef(new Doc::MetaData));
    EXPECT_LT(segmentAt(w.finish(), 0xED), 0);
}

// The library takes at most 65533 bytes in a segment: IPTC records past what one APP13 holds
// are left out with a warning, and the image is saved (the library's "Bogus marker length"
// failed the whole save before).
TEST_F(JpegWriter, iptc_too_large_for_a_segment_is_left_out_and_the_image_saved)
{
    // Keywords of 60 bytes and a last one that brings the records to the given size.
    auto metaOf = [](int size) {
        QVariantList keywords;
        int left = size;
        // Stops while 71 to 135 bytes are left, so the last keyword gets 66 to 130 letters and
        // brings the sum out exactly. For 65506 that is 1006 keywords of 65 bytes and a last
        // record of 116.
        while (left > 65 + 70) {
            keywords << QString(60, QLatin1Char('k'));
            left -= 65;
        }
        keywords << QString(left - 5, QLatin1Char('z'));
        FF::MetaDataRef meta = documentMeta();
        meta->rwGetSection("IPTC")->SetValue("Keywords", keywords);
        return meta;
    };
    // Measures the records with the tag writer alone. The sizes in the cases lie on the very edge
    // of the limit, so the test stops if metaOf() missed its target.
    auto recordsOf = [](const FF::MetaDataRef& meta) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        FF::TagsFileStruct tags(&b, 0x4D4D);
        tags.WriteIPTC(meta);
        return int(b.data().size());
    };
    // The header takes 26 bytes and an odd size one pad byte: 65506 is the most that fits.
    struct Case {
        int records;
        bool written;
    };
    // 65506 records make a payload of 26 + 65506 = 65532 bytes, which fits. 65507 is odd and makes
    // 26 + 65507 + 1 = 65534, one more than the library takes.
    for (const Case& c : {Case{65506, true}, Case{65507, false}, Case{90000, false}}) {
        SCOPED_TRACE(c.records);
        const FF::MetaDataRef meta = metaOf(c.records);
        ASSERT_EQ(recordsOf(meta), c.records);
        MessageCapture messages;
        const Saved saved = save(planeOf(photo(40, 30, 3, 5)), meta, kAll);
        ASSERT_TRUE(saved.ok) << format.lastError.toStdString();
        EXPECT_EQ(messages.warnings.size(), c.written ? 0 : 1);
        EXPECT_EQ(segmentAt(saved.bytes, 0xED) >= 0, c.written);
        for (const Segment& s : headerSegments(saved.bytes))
            if (s.marker == 0xED)
                EXPECT_EQ(s.payload.size(), 26 + c.records + c.records % 2);
        const QString text = exif(saved.bytes, {"-IPTC:Keywords", "-EXIF:ExifVersion", "-s"});
        // The blank and comma after the 60 letters appear only between list entries, so a match
        // shows that more than one keyword was read back.
        EXPECT_EQ(has(text, "Keywords\\s+: k{60}, "), c.written) << text.toStdString();
        // Leaving out the IPTC must not take the EXIF with it.
        EXPECT_TRUE(has(text, "ExifVersion")) << text.toStdString();
        EXPECT_GT(psnr(djpeg(saved.bytes), photo(40, 30, 3, 5)), 30.0);
    }
}

TEST_F(JpegWriter, library_misuse_and_failing_devices_become_format_errors)
{
    {
        StartedWriter w;
        std::vector<unsigned char> row(24, 0);
        unsigned char* rows[1] = {row.data()};
        // The first row moves the library past the point where segments are allowed, so the
        // WriteMarker that follows is refused. The library reports this through its error handler,
        // which has to arrive here as an exception.
        w.writer->WriteScanlines(rows, 1);
        try {
            w.writer->WriteMarker(0xE1, reinterpret_cast<const unsigned char*>("x"), 1);
            FAIL() << "no error";
        } catch (const FF::FileFormatError& e) {
            // Only the beginning is compared, because the library puts its state number at the
            // end.
            EXPECT_TRUE(e.message.startsWith(QStringLiteral("Improper call to JPEG library in state"))) << e.message.toStdString();
        }
    }
    {
        // A device that takes nothing.
        QByteArray storage;
        QBuffer readOnly(&storage);
        readOnly.open(QIODevice::ReadOnly);
        FF::JpegFileStruct w(&readOnly);
        w.SetImage(300, 300, 3, JCS_RGB);
        w.SetDefaults();
        // Full quality and an uneven row make plenty of output. The library collects bytes before
        // it hands them to the device, so the error may come from a row or only from
        // FinishCompress, and the block around both has to throw.
        w.SetQuality(100);
        w.StartCompress(TRUE);
        std::vector<unsigned char> row(900, 0);
        for (int i = 0; i < 900; ++i)
            row[std::size_t(i)] = static_cast<unsigned char>(i * 37);
        unsigned char* rows[1] = {row.data()};
        EXPECT_THROW(
            {
                while (w.NextScanline() < 300)
                    w.WriteScanlines(rows, 1);
                w.FinishCompress();
            },
            FF::FileFormatError);
    }
}

TEST_F(JpegWriter, a_coefficient_no_baseline_scan_codes_fails_the_count_as_an_internal_check)
{
    // The parallel save's own count of symbols: two blocks, the first with one AC coefficient.
    FF::JpegSymbolCounts counts;
    // Two blocks of 64 coefficients one after the other, with the DC value first in each: index 1
    // is the first AC coefficient of block one, index 64 the DC of block two.
    std::vector<short> blocks(128, 0);
    blocks[1] = 5;  // run 0, category 3
    blocks[64] = 6; // a DC difference of category 3
    counts.addBlocks(blocks.data(), 2);
    // An AC symbol has the run of zeros in its high four bits and the number of bits in the low
    // four. 5 takes three bits and follows no zeros, hence 0x03.
    EXPECT_EQ(counts.ac[0x03], 1);
    EXPECT_EQ(counts.ac[0], 2); // each block's end
    // DC values are counted as differences from the block before: 0 for the first block, then 6 -
    // 0 = 6, which takes three bits.
    EXPECT_EQ(counts.dc[3], 1);
    // A coefficient of 16 bits, and a DC difference of as many: what no block of 8-bit samples
    // holds, a fault of the save itself and no failing write.
    const std::function<void()> beyond[] = {[&] {
                                                // The first AC coefficient of the second block. Its
                                                // magnitude of 32768 needs 16 bits, as does 40000 in
                                                // the other case.
                                                blocks[65] = -32768;
                                                counts.addBlocks(blocks.data(), 2);
                                            },
                                            [&] { counts.addDifference(40000); }};
    for (const auto& count : beyond) {
        try {
            count();
            ADD_FAILURE() << "no error";
        } catch (const FF::FileFormatError& e) {
            EXPECT_EQ(e.message, QStringLiteral("An internal check of the JPEG compression failed."));
        }
    }
}

TEST_F(JpegWriter, thumbnails_fit_256_and_show_transparency_as_white)
{
    struct Case {
        int w, h;
        int tw, th;
    };
    // The longer side is brought down to 256 and the other follows: 1000 x 500 becomes 256 x 128.
    // A picture that already fits is not enlarged.
    for (const Case& c : {Case{1000, 500, 256, 128}, Case{500, 1000, 128, 256}, Case{100, 50, 100, 50}}) {
        SCOPED_TRACE(c.w);
        const QByteArray jpeg = FF::JpegFileStruct::MakeThumbnail(planeOf(photo(c.w, c.h, 3)));
        const Image im = djpeg(jpeg);
        EXPECT_EQ(im.width, c.tw);
        EXPECT_EQ(im.height, c.th);
        // A thumbnail carries neither EXIF nor a profile of its own, which saves room in the
        // segment it is to be put into.
        EXPECT_EQ(applicationSegments(jpeg), QStringList({"SOI", "APP0", "APP14"}));
    }
    // Transparent black shows white; a grey plane shows grey, not black.
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    // 2 x 2 pixels of four samples, all zero, so colour is black and alpha fully transparent.
    // Without blending on white the result would be black.
    const DS::PixelPlane clear = planeFrom<std::uint8_t>(rgba, DS::CT_UInt8, 2, 2, std::vector<std::uint8_t>(16, 0));
    const Image white = djpeg(FF::JpegFileStruct::MakeThumbnail(clear));
    for (std::uint8_t v : white.samples)
        EXPECT_GE(v, 250);
    const Image grey = djpeg(FF::JpegFileStruct::MakeThumbnail(planeOf(Image{4, 4, 1, std::vector<std::uint8_t>(16, 128)})));
    // Grey is stored as three components, so the loop that follows checks that each of them
    // carries the grey value.
    ASSERT_EQ(grey.components, 3);
    for (std::uint8_t v : grey.samples)
        EXPECT_NEAR(v, 128, 3);
}

TEST_F(JpegWriter, a_cancelled_save_fails_with_one_critical_line)
{
    DS::ProgressData progress;
    // Cancelled before the save begins, so the outcome does not depend on timing.
    progress.cancel();
    MessageCapture messages;
    const Saved s = save(planeOf(photo(100, 100, 3)), FF::MetaDataRef(), kAll, {}, &progress);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user"));
    ASSERT_EQ(messages.critical.size(), 1);
    EXPECT_TRUE(messages.critical[0].startsWith(QStringLiteral("FileFormatJpeg::Save() : exception caught Canceled by user")));
    // The save leaves by way of an exception, and the progress object belongs to the caller, so
    // its isolation has to be undone on that path too.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST_F(JpegWriter, an_unsupported_colour_space_writes_nothing)
{
    MessageCapture messages;
    const Saved s = save(planeOf(photo(10, 10, 3)), FF::MetaDataRef(), kAll,
                         [](FF::FileSaveOptionsJpeg& o) { o.jpegColorSpace = 3; });
    EXPECT_FALSE(s.ok);
    // The colour space is refused before the first byte, so the device holds no half-written file.
    EXPECT_TRUE(s.bytes.isEmpty());
    EXPECT_EQ(format.lastError, QStringLiteral("Unsupported color space!"));
    EXPECT_EQ(messages.critical, QStringList({QStringLiteral("FileFormatJpeg::Save() : Unsupported color space\n")}));
}

TEST_F(JpegWriter, quality_zero_is_passed_to_the_library)
{
    const Saved s = save(planeOf(photo(32, 32, 3)), FF::MetaDataRef(), kAll,
                         [](FF::FileSaveOptionsJpeg& o) { o.quality = 0; });
    ASSERT_TRUE(s.ok);
    const QString path = dir.filePath(QStringLiteral("q0.jpg"));
    writeFile(path, s.bytes);
    // libjpeg raises a quality of 0 to 1, its lowest. A 90 here would mean that zero had been
    // taken for "not set".
    EXPECT_EQ(run(QStringLiteral("identify"), {"-format", "%Q", path}).out.trimmed(), QByteArray("1"));
}

TEST_F(JpegWriter, exif_too_large_for_a_segment_drops_the_thumbnail_first_then_itself)
{
    // Noise makes a large thumbnail; a long description makes a large first directory.
    Image noise = photo(600, 400, 3, 99);
    // A fixed seed gives the same noise on each run. The top eight bits are used because the low
    // bits of such a generator repeat after a few steps.
    std::uint32_t s = 7;
    for (auto& v : noise.samples) {
        s = s * 1103515245u + 12345u;
        v = std::uint8_t(s >> 24);
    }
    const DS::PixelPlane plane = planeOf(noise);
    // The cases rest on this size: with more than 30000 bytes of thumbnail, a description of 40000
    // passes the segment's limit of about 65530 and fits once the thumbnail is gone. 70000 does
    // not fit even alone.
    ASSERT_GT(FF::JpegFileStruct::MakeThumbnail(plane).size(), 30000);
    struct Case {
        const char* name;
        int description;
        bool exif;
        bool thumbnail;
        int warnings;
    };
    const Case cases[] = {
        {"fits_with_its_thumbnail", 100, true, true, 0},
        {"fits_only_without_it", 40000, true, false, 0},
        {"does_not_fit_at_all", 70000, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FF::MetaDataRef meta = documentMeta();
        meta->rwGetSection("/TMP/IFD0")->SetValue("ImageDescription", QString(c.description, QLatin1Char('w')));
        MessageCapture messages;
        const Saved saved = save(plane, meta, kAll);
        ASSERT_TRUE(saved.ok) << format.lastError.toStdString();
        const QString text = exif(saved.bytes);
        EXPECT_EQ(has(text, "\\[ExifIFD\\]\\s+Exif Version"), c.exif);
        EXPECT_EQ(has(text, "\\[IFD1\\]"), c.thumbnail);
        // Dropping the thumbnail is silent; only the loss of the whole EXIF block is worth a
        // warning.
        EXPECT_EQ(messages.warnings.size(), c.warnings);
        // A lower bound than elsewhere, since noise loses much more in compression than the smooth
        // test pictures.
        EXPECT_GT(psnr(djpeg(saved.bytes), noise), 20.0);
    }
}

TEST_F(JpegWriter, saving_gives_the_same_bytes_on_one_thread_and_on_many)
{
    const DS::PixelPlane plane = planeOf(photo(333, 190, 4, 6));
    QByteArray first;
    for (int threads : {1, 8}) {
        Tavno::Tasks::ScopedThreadCount guard(threads);
        // Saved without metadata, as an EXIF directory would bring in the time of the save and two
        // runs could differ for that reason alone.
        const Saved s = save(plane, FF::MetaDataRef(), kAll);
        ASSERT_TRUE(s.ok);
        if (first.isEmpty())
            first = s.bytes;
        else
            EXPECT_EQ(s.bytes, first);
    }
}

TEST_F(JpegWriter, bands_coded_side_by_side_give_the_bytes_of_rows_coded_in_order)
{
    // One thread codes the rows in order with the library's two passes; from four threads on,
    // bands are coded side by side and the tables made from their counts. Sizes about the
    // blocks and bands, grey, RGB and CMYK, qualities with long zero runs (5) and large
    // coefficients (100), smooth pictures and noise; the profile and metadata segments too.
    struct Case {
        int w, h, components, quality;
        bool noise, meta;
    };
    // Heights such as 65 and 129 leave a single row after whole 8-row blocks, so the last one has
    // to be filled up; 64 x 64 leaves nothing over. A width of 1 does the same across.
    const Case cases[] = {{1, 65, 3, 90, false, false},  {9, 130, 1, 90, false, false}, {64, 64, 3, 90, false, false},
                          {71, 200, 3, 5, false, false}, {333, 190, 4, 90, false, false}, {130, 129, 3, 100, true, false},
                          {200, 257, 1, 100, true, false}, {96, 300, 4, 50, true, false}, {300, 200, 3, 90, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " components " << c.components << " quality "
                                        << c.quality << (c.noise ? " noise" : "") << (c.meta ? " metadata" : ""));
        Image im = photo(c.w, c.h, c.components, unsigned(c.w + c.h));
        if (c.noise) {
            std::uint32_t n = 5;
            for (auto& v : im.samples) {
                n = n * 1103515245u + 12345u;
                v = std::uint8_t(n >> 24);
            }
        }
        const DS::PixelPlane plane = planeOf(im);
        QByteArray first;
        for (int threads : {1, 4, 16}) {
            Tavno::Tasks::ScopedThreadCount guard(threads);
            const Saved saved = save(plane, c.meta ? documentMeta() : FF::MetaDataRef(), kAll,
                                     [&](FF::FileSaveOptionsJpeg& o) { o.quality = std::uint32_t(c.quality); });
            ASSERT_TRUE(saved.ok) << format.lastError.toStdString();
            // The EXIF directory holds the time of the save.
            const QByteArray bytes = c.meta ? withoutSegments(saved.bytes, 0xE1) : saved.bytes;
            if (first.isEmpty())
                first = bytes;
            else
                EXPECT_EQ(bytes, first) << threads << " threads";
        }
        // Guards the comparison itself: the bytes without APP1 must be fewer than those of a full
        // save, or there was no EXIF to strip and the case tested nothing extra.
        if (c.meta)
            EXPECT_LT(first.size(), save(plane, documentMeta(), kAll).bytes.size()); // EXIF was there
    }
}

TEST_F(JpegWriter, the_registry_saves_a_document_and_reads_it_back)
{
    FF::FileFormatManager registry(false, false, false, true, false);
    registry.SetSilentMode(true);
    const Image im = photo(120, 90, 3, 8);
    const QString path = dir.filePath(QStringLiteral("doc.jpg"));
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, planeOf(im), documentMeta());
    ASSERT_TRUE(options);
    ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
    DS::PixelPlane plane;
    FF::MetaDataRef meta(new Doc::MetaData);
    ASSERT_TRUE(registry.LoadPlane(path, plane, meta, nullptr, nullptr)) << registry.LastError().toStdString();
    EXPECT_GT(psnr(imageOf(plane, DS::CS_RGB), im), 30.0);
    // Stored upright: the orientation of the document's directory is not carried over.
    EXPECT_EQ(plane.width(), 120);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("XResolution").toDouble(), 300.0);
    // The author went in under /STD and comes back under the directory's own name for it.
    EXPECT_EQ(meta->GetSection("/TMP/IFD0")->GetValue("Artist").toString(), QStringLiteral("Jane Roe"));
}

// libjpeg writes at most 65500 pixels a side: the registry offers JPEG up to that and no
// further, so a longer picture is not tried (the library's untranslated "Maximum supported
// image dimension is 65500 pixels" failed its save before).
TEST_F(JpegWriter, jpeg_is_offered_for_sides_up_to_the_librarys_65500_pixels)
{
    FF::FileFormatManager registry(false, false, false, true, false);
    registry.SetSilentMode(true);
    // Each side is tried at the limit while the other stays tiny, which keeps the pictures small.
    // 65535 is the most a JPEG header can state, yet it is still beyond what the library writes.
    for (const SizeT<int>& size : {SizeT<int>(65500, 2), SizeT<int>(3, 65500), SizeT<int>(65501, 2), SizeT<int>(2, 65535)}) {
        const bool fits = size.width <= 65500 && size.height <= 65500;
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const Image im = photo(size.width, size.height, 3, 4);
        const QString path = dir.filePath(QStringLiteral("long.jpg"));
        // The cases share one path, so a file left from the turn before could otherwise be loaded
        // in place of the one just saved.
        QFile::remove(path);
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, planeOf(im), FF::MetaDataRef());
        // Empty options are how the registry says that the format is not offered. For sizes too
        // large the turn ends here, with no save tried.
        EXPECT_EQ(bool(options), fits);
        if (!options)
            continue;
        ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
        DS::PixelPlane plane;
        FF::MetaDataRef meta;
        ASSERT_TRUE(registry.LoadPlane(path, plane, meta, nullptr, nullptr)) << registry.LastError().toStdString();
        EXPECT_EQ(plane.size(), size);
    }
}
