// The JPEG format's load-side entry points and its place in the image registry, on files that
// cjpeg, exiftool and byte patches make at test time.

#include "JpegLibraryDecode.h"
#include "../JpegTestSupport.h"

#include "colour/IccSignatures.h"
#include "core/progress/ProgressData.h"
#include "core/qimage/QImageBridge.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/ImageInfoStruct.h"

#include <QImage>

using namespace JpegTest;

namespace {

// Each test gets a fresh fixture, so neither the scratch directory nor the format's lastError
// carries over from one test to the next.
class JpegFormat : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        // A fatal assertion in SetUp keeps the test body from running, so no test writes its files
        // into a directory that was not created.
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
    FF::FileFormatJpeg format;
};

// Serialises a profile to the bytes an ICC segment carries. The check is EXPECT because gtest's
// fatal assertions need a function that returns void.
QByteArray profileBytes(const Tavno::CMM::cProfile::ptr_t& profile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(profile->Save(buffer));
    return bytes;
}

// Wraps a profile as a single APP2 segment. It makes just one chunk, so the profile has to fit
// with its 14-byte prefix into one JPEG segment, whose length field counts at most 65535 bytes
// including itself.
QByteArray iccSegment(const QByteArray& profile)
{
    // The length is given because the literal holds a NUL: without it the array would end after
    // "ICC_PROFILE". The 14 bytes are the 12-byte signature with its NUL, then chunk number 1 and
    // chunk count 1.
    QByteArray p("ICC_PROFILE\0\1\1", 14);
    return segmentBytes(0xE2, p + profile);
}

// Gives an empty string both for a null or unconvertible profile and for one without a description
// tag, so a comparison with an expected name fails cleanly instead of dereferencing null.
QString descriptionOf(const Tavno::CMM::ProfilePtr& base)
{
    const Tavno::CMM::cProfile::ptr_t p = Tavno::CMM::cProfile::fromBase(base);
    const QString* t = p ? p->Tag<QString>(Tavno::CMM::icSigProfileDescriptionTag) : nullptr;
    return t ? *t : QString();
}

// Three equal channels at one level, so that a mean over the decoded picture tells which source
// image it came from. The size is widened before multiplying, so the product is not computed in
// int.
Image uniformImage(int w, int h, std::uint8_t value)
{
    return Image{w, h, 3, std::vector<std::uint8_t>(std::size_t(w) * h * 3, value)};
}

// The mean of the image's red samples.
double meanRed(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qRed(image.pixel(x, y));
    // A null image has no pixels to divide by; -1 lies outside the sample range and so cannot pass
    // for a dark picture.
    return image.isNull() ? -1 : sum / (double(image.width()) * image.height());
}

// The results of one LoadPlane call. The metadata handle starts with a real, empty tree, because a
// load given an empty handle delivers no metadata at all.
struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta{new Doc::MetaData};
    QImage preview;
};

// Runs LoadPlane on bytes in memory. The array is taken by value because QBuffer wants a mutable
// one, and the caller's copy stays as it was. The result must not refer to the buffer, which ends
// with this call.
Loaded loadPlane(const FF::FileFormatJpeg& format, QByteArray bytes, bool preview = false,
                 DS::ProgressData* progress = nullptr)
{
    QBuffer buffer(&bytes);
    Loaded l;
    // A null preview pointer means that no preview is wanted, which also spares the load the extra
    // work of making one.
    l.ok = format.LoadPlane(&buffer, l.plane, l.profile, l.meta, preview ? &l.preview : nullptr, progress);
    return l;
}

// Reads one metadata value without creating anything. A missing section gives an invalid QVariant,
// which converts to 0, false or an empty string, so an expected false also holds when the value
// was never set.
QVariant stdValue(const FF::MetaDataRef& meta, const char* section, const char* name)
{
    const auto& s = meta->GetSection(section);
    return s ? s->GetValue(name) : QVariant();
}

} // namespace

TEST_F(JpegFormat, other_formats_and_damaged_headers_are_told_apart)
{
    const QByteArray good = cjpeg(photo(40, 30, 3));
    QByteArray twelveBit = good;
    // In a frame header the marker takes bytes 0 and 1 and the length bytes 2 and 3, so byte 4 is
    // the sample precision. Only that byte changes; the rest of the file stays a valid JPEG.
    twelveBit[frameAt(good) + 4] = char(12);
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    {
        QBuffer b(&pngBytes);
        b.open(QIODevice::WriteOnly);
        png.save(&b, "PNG");
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
        QString error;
    };
    // The tables-only file is cut just before its frame header and closed with an end marker: it
    // starts like a JPEG but describes no image, and so counts as a wrong format. The 12-bit file
    // does have a frame, so the library's own message comes through.
    const Case cases[] = {
        {"a_png_file", pngBytes, false, QStringLiteral("Bad File Format")},
        {"an_empty_file", QByteArray(), false, QStringLiteral("Bad File Format")},
        {"tables_only", good.left(frameAt(good)) + QByteArray("\xFF\xD9", 2), false, QStringLiteral("Bad File Format")},
        {"twelve_bit_samples", twelveBit, false, QStringLiteral("Unsupported JPEG data precision 12")},
        {"a_jpeg", good, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        // One buffer serves all three calls and is not rewound here, so each call has to cope with
        // the position the one before it left.
        QBuffer buffer(&bytes);
        // The preset text shows both directions: a successful check must leave lastError alone,
        // and a failing one must replace it.
        format.lastError = QStringLiteral("before");
        EXPECT_EQ(format.CanLoadFile(&buffer), c.loads);
        EXPECT_EQ(format.lastError, c.loads ? QStringLiteral("before") : c.error);
        FF::ImageInfoStruct info;
        EXPECT_EQ(format.GetImageInfo(&buffer, info), c.loads);
        if (!c.loads)
            EXPECT_EQ(format.lastError, c.error);
        EXPECT_EQ(format.GetThumbnailSizes(&buffer).empty(), !c.loads);
    }
    EXPECT_FALSE(format.CanLoadFile(nullptr));
}

// The file is passed in unopened. The check opens it itself and leaves it open and readable for
// whoever loads from it next.
TEST_F(JpegFormat, a_closed_file_is_opened_for_reading)
{
    const QString path = dir.filePath(QStringLiteral("closed.jpg"));
    writeFile(path, cjpeg(photo(20, 10, 3)));
    QFile file(path);
    EXPECT_TRUE(format.CanLoadFile(&file));
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(file.isReadable());
}

TEST_F(JpegFormat, load_plane_turns_by_orientation_and_records_the_stored_frame)
{
    const QByteArray upright = cjpeg(photo(120, 80, 3, 4));
    // With -n exiftool takes the numeric code. Code 6 asks for a clockwise quarter turn, so the
    // stored 120 x 80 opens as 80 x 120.
    const QByteArray jpeg = exiftoolEdit(dir, upright, {"-n", "-Orientation=6"});
    Loaded l = loadPlane(format, jpeg);
    ASSERT_TRUE(l.ok) << format.lastError.toStdString();
    EXPECT_EQ(l.plane.width(), 80);
    EXPECT_EQ(l.plane.height(), 120);
    // Turned clockwise: the first row of the plane is the first column of the file, bottom up.
    const Image stored = djpeg(jpeg);
    const Image ours = imageOf(l.plane, DS::CS_RGB);
    // Column x of the plane's first row comes from stored row 79 - x: x = 0 reads the bottom left
    // sample (0, 79) and x = 79 the top left one (0, 0). A turn the other way or a mirrored one
    // would not match.
    for (int x = 0; x < 80; ++x)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(ours.at(x, 0, c), stored.at(0, 79 - x, c)) << x;
    EXPECT_TRUE(l.plane.hasChannel(DS::Alpha));
    // The profile is handed back beside the plane, not attached to it. Without an ICC segment it
    // is the shared default object itself, hence the comparison of pointers.
    EXPECT_FALSE(l.plane.profile());
    EXPECT_EQ(l.profile.get(), DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB).get());
    // The metadata keeps the frame as stored, 120 x 80, although the plane is already turned;
    // GetImageInfo below reports the turned size instead.
    EXPECT_EQ(stdValue(l.meta, "/STD", "Width").toUInt(), 120u);
    EXPECT_EQ(stdValue(l.meta, "/STD", "Height").toUInt(), 80u);
    EXPECT_EQ(stdValue(l.meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("JPEG"));
    QByteArray bytes = jpeg;
    QBuffer buffer(&bytes);
    FF::ImageInfoStruct info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 80u);
    EXPECT_EQ(info.height, 120u);
}

// The size the file window shows is the size the picture opens at, for every code a file may
// carry: the eight that turn it and the odd ones that leave it as stored.
TEST_F(JpegFormat, image_facts_give_the_size_of_the_loaded_plane_for_every_orientation_code)
{
    // The sides differ so that a missing swap shows: codes 5 to 8 exchange them to 30 x 48, while
    // the others, including 0, 9 and 65535, keep 48 x 30.
    const QByteArray upright = cjpeg(photo(48, 30, 3, 4));
    for (unsigned code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 65535u}) {
        SCOPED_TRACE(code);
        const QByteArray jpeg = exiftoolEdit(dir, upright, {"-n", QStringLiteral("-Orientation=%1").arg(code)});
        Loaded l = loadPlane(format, jpeg);
        ASSERT_TRUE(l.ok) << format.lastError.toStdString();
        QByteArray bytes = jpeg;
        QBuffer buffer(&bytes);
        FF::ImageInfoStruct info;
        ASSERT_TRUE(format.GetImageInfo(&buffer, info));
        EXPECT_EQ(info.width, unsigned(l.plane.width()));
        EXPECT_EQ(info.height, unsigned(l.plane.height()));
    }
}

TEST_F(JpegFormat, profiles_follow_the_decoded_colour_space)
{
    auto* profiles = DS::ManagerCMM_Profile();
    const QByteArray rgbProfile = profileBytes(ownRgbProfile());
    // A CMYK file: ImageMagick's Adobe YCCK.
    const QString ppm = dir.filePath(QStringLiteral("in.ppm"));
    const QString cmykPath = dir.filePath(QStringLiteral("cmyk.jpg"));
    writeFile(ppm, toPnm(photo(32, 24, 3)));
    ASSERT_EQ(run(QStringLiteral("convert"), {ppm, "-colorspace", "CMYK", cmykPath}).code, 0);
    struct Case {
        const char* name;
        QByteArray bytes;
        DS::ColorSpace space;
        QString description; // empty: the default object of the space
    };
    // The same RGB profile is used twice: it is taken for an RGB image, but on a CMYK image it
    // does not fit the samples and the default CMYK profile stands in. Junk in the ICC segment
    // must not fail the load.
    const Case cases[] = {
        {"gray_without_icc", cjpeg(photo(16, 16, 1)), DS::CS_Gray, QString()},
        {"rgb_with_its_own_profile", insertAfterSoi(cjpeg(photo(16, 16, 3)), iccSegment(rgbProfile)), DS::CS_RGB,
         QStringLiteral("Wide test RGB")},
        {"cmyk_with_an_rgb_profile", insertAfterSoi(readFile(cmykPath), iccSegment(rgbProfile)), DS::CS_CMYK, QString()},
        {"rgb_whose_chunks_do_not_load", insertAfterSoi(cjpeg(photo(16, 16, 3)), iccSegment("junk")), DS::CS_RGB,
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l = loadPlane(format, c.bytes);
        ASSERT_TRUE(l.ok) << format.lastError.toStdString();
        EXPECT_EQ(l.plane.channelSet(DS::CF_Color).colorSpace(), c.space);
        // For the junk profile only the successful load and the colour space are checked; which
        // profile comes back is left open.
        if (c.description.isEmpty() && std::string(c.name) != "rgb_whose_chunks_do_not_load")
            EXPECT_EQ(l.profile.get(), profiles->GetDefault(c.space).get());
        else if (!c.description.isEmpty())
            EXPECT_EQ(descriptionOf(l.profile), c.description);
    }
}

TEST_F(JpegFormat, resolution_of_a_load_prefers_exif_then_jfif_then_the_setting)
{
    const QByteArray base = cjpeg(photo(24, 24, 3));
    struct Case {
        const char* name;
        QStringList args;
        int setting;
        double x;
        unsigned unit;
    };
    // An EXIF value wins even when JFIF says 300. A density without a unit is just an aspect
    // ratio, so the setting's 96 applies, in inches (unit 2). Values per centimetre are kept as 50
    // with unit 3, not converted to inches.
    const Case cases[] = {
        {"jfif_300_and_exif_72", {"-JFIF:XResolution=300", "-JFIF:YResolution=300", "-JFIF:ResolutionUnit=inches",
                                  "-EXIF:XResolution=72", "-EXIF:YResolution=72", "-EXIF:ResolutionUnit=inches"}, 72, 72, 2},
        {"jfif_300_alone", {"-JFIF:XResolution=300", "-JFIF:YResolution=300", "-JFIF:ResolutionUnit=inches"}, 72, 300, 2},
        {"aspect_only_density_with_setting_96", {"-JFIF:ResolutionUnit=None"}, 96, 96, 2},
        {"exif_per_centimetre", {"-EXIF:XResolution=50", "-EXIF:YResolution=50", "-EXIF:ResolutionUnit=cm"}, 72, 50, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting outlives a single load, so every case writes its own value first rather than
        // inheriting the last one.
        QSettings().setValue(QStringLiteral("Units/ScreenResolution"), c.setting);
        Loaded l = loadPlane(format, exiftoolEdit(dir, base, c.args));
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(stdValue(l.meta, "/STD", "XResolution").toDouble(), c.x);
        EXPECT_EQ(stdValue(l.meta, "/STD", "YResolution").toDouble(), c.x);
        EXPECT_EQ(stdValue(l.meta, "/STD", "ResolutionUnit").toUInt(), c.unit);
    }
}

// LoadMetaInfo succeeds only when the file holds something for the metadata tree and there is a
// tree to fill. The three blocks take a file with a comment, a file with just an ICC profile, and
// an empty handle.
TEST_F(JpegFormat, metadata_alone_ignores_the_jfif_density_and_needs_real_metadata)
{
    const QByteArray base = cjpeg(photo(24, 24, 3));
    const QByteArray commented =
        exiftoolEdit(dir, base, {"-JFIF:XResolution=300", "-JFIF:YResolution=300", "-JFIF:ResolutionUnit=inches",
                                 "-Comment=remark"});
    {
        QByteArray bytes = commented;
        QBuffer buffer(&bytes);
        FF::MetaDataRef meta(new Doc::MetaData);
        ASSERT_TRUE(format.LoadMetaInfo(&buffer, meta));
        EXPECT_EQ(stdValue(meta, "/TMP/TEXT", "0").toString(), QStringLiteral("remark"));
        EXPECT_EQ(stdValue(meta, "/TMP/FileHints", "FileFormat").toString(), QStringLiteral("JPEG"));
        // The file's JFIF density is 300, yet 72 is expected: unlike a full load, reading metadata
        // alone does not take over that density.
        EXPECT_EQ(stdValue(meta, "/STD", "XResolution").toDouble(), 72.0);
        EXPECT_EQ(stdValue(meta, "/STD", "Width").toUInt(), 24u);
    }
    {
        // An ICC profile is no metadata of the tree: nothing changes.
        QByteArray bytes = insertAfterSoi(base, iccSegment(profileBytes(ownRgbProfile())));
        QBuffer buffer(&bytes);
        FF::MetaDataRef meta(new Doc::MetaData);
        // A section of the caller's own, together with the raw pointer below, shows that a failed
        // read neither swaps the tree for another nor adds standard sections to it.
        meta->rwGetSection("/Mine")->SetValue("kept", 1);
        const Doc::MetaData* before = meta.get();
        EXPECT_FALSE(format.LoadMetaInfo(&buffer, meta));
        EXPECT_EQ(meta.get(), before);
        EXPECT_FALSE(meta->GetSection("/STD"));
    }
    {
        QByteArray bytes = commented;
        QBuffer buffer(&bytes);
        // The bytes are the ones that loaded in the first block, so the empty handle alone makes
        // this call fail.
        FF::MetaDataRef none;
        EXPECT_FALSE(format.LoadMetaInfo(&buffer, none));
    }
}

// Unlike LoadMetaInfo, LoadPlane accepts an empty handle: the picture and its profile still
// arrive, and the handle stays empty instead of being given a new tree.
TEST_F(JpegFormat, an_empty_metadata_handle_gets_the_plane_without_metadata)
{
    QByteArray bytes = cjpeg(photo(24, 24, 3));
    QBuffer buffer(&bytes);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta;
    ASSERT_TRUE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_FALSE(meta);
    EXPECT_EQ(plane.width(), 24);
    EXPECT_TRUE(profile);
}

TEST_F(JpegFormat, reduction_factors_follow_the_stated_examples)
{
    struct Preview {
        int w, h;
        unsigned d;
    };
    // These rows fit the largest factor of 1, 2, 4 and 8 that leaves the longer side at least 512:
    // 4000 / 4 = 1000 passes but 4000 / 8 = 500 does not, while 1024 / 2 = 512 just does.
    for (const Preview& p : {Preview{4000, 3000, 4}, Preview{1024, 100, 2}, Preview{600, 400, 1}, Preview{8000, 10, 8},
                             Preview{100, 80, 1}})
        EXPECT_EQ(FF::JpegPreviewDenominator(p.w, p.h), p.d) << p.w << "x" << p.h;
    struct Thumb {
        int w, h;
        unsigned size, d;
    };
    // Here the longer side must stay at or above the requested size: 1000 / 2 = 500 passes and
    // 1000 / 4 = 250 falls below 256, while 2048 / 8 = 256 still counts.
    for (const Thumb& t : {Thumb{4000, 3000, 256, 8}, Thumb{1000, 800, 256, 2}, Thumb{600, 400, 256, 2},
                           Thumb{100, 80, 256, 1}, Thumb{2048, 10, 256, 8}})
        EXPECT_EQ(FF::JpegThumbnailDenominator(t.w, t.h, t.size), t.d) << t.w << "x" << t.h;
}

TEST_F(JpegFormat, the_preview_comes_from_a_large_enough_exif_thumbnail_or_a_reduced_decode)
{
    // The main image is dark (30) and the embedded thumbnails are bright (220), so the mean red
    // level reveals which of them a preview was made from.
    const QByteArray dark = cjpeg(uniformImage(1200, 900, 30));
    const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
    struct Case {
        const char* name;
        int tw, th;
        bool fromThumbnail;
    };
    const Case cases[] = {
        {"thumbnail_of_256", 256, 192, true},
        {"thumbnail_too_small", 160, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same thumbnail file is overwritten for each case, and exiftool embeds its content
        // right after, so the write has to come first.
        writeFile(thumb, cjpeg(uniformImage(c.tw, c.th, 220)));
        Loaded l = loadPlane(format, exiftoolEdit(dir, dark, {QStringLiteral("-ThumbnailImage<=") + thumb}), true);
        ASSERT_TRUE(l.ok);
        // Both sources have a 4:3 shape and end at 256 x 192, so the size cannot tell them apart;
        // the level below does. Its tolerance of 3 allows for JPEG rounding.
        EXPECT_EQ(l.preview.width(), 256);
        EXPECT_EQ(l.preview.height(), 192);
        EXPECT_NEAR(meanRed(l.preview), c.fromThumbnail ? 220 : 30, 3);
        // Uniform tiles of the loaded plane are stored as one value on this path.
        EXPECT_TRUE(l.plane.channelReadOnly(DS::Red)->isTileMonotone(0));
    }
}

TEST_F(JpegFormat, thumbnails_use_the_exif_image_from_exactly_the_size_in_the_main_orientation)
{
    const QByteArray dark = cjpeg(uniformImage(400, 300, 30));
    const QString thumb = dir.filePath(QStringLiteral("thumb.jpg"));
    struct Case {
        const char* name;
        int tw, th;
        unsigned size;
        bool fromThumbnail;
    };
    // A longer side of 160 serves a request for 160 but not one for 161. The upright 120 x 160
    // thumbnail is large enough for 100, but the main image lies across, so it is passed over.
    const Case cases[] = {
        {"exactly_the_size", 160, 120, 160, true},
        {"one_pixel_under", 160, 120, 161, false},
        {"other_orientation", 120, 160, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(thumb, cjpeg(uniformImage(c.tw, c.th, 220)));
        QByteArray bytes = exiftoolEdit(dir, dark, {QStringLiteral("-ThumbnailImage<=") + thumb});
        QBuffer buffer(&bytes);
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, image, c.size, nullptr)) << format.lastError.toStdString();
        EXPECT_LE(std::max(image.width(), image.height()), int(c.size));
        EXPECT_NEAR(meanRed(image), c.fromThumbnail ? 220 : 30, 3);
        const auto sizes = format.GetThumbnailSizes(&buffer);
        // A thumbnail that is merely too small for this request is still listed beside the main
        // size; one in the other orientation is not listed at all.
        EXPECT_EQ(sizes.size(), std::string(c.name) == "other_orientation" ? 1u : 2u);
    }
    // Without any metadata: the main size alone and a reduced decode.
    QByteArray plain = dark;
    QBuffer buffer(&plain);
    const auto sizes = format.GetThumbnailSizes(&buffer);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes.front().width, 400);
    // A size past the image, also past an int, gives the image at its own size.
    for (const unsigned size : {100u, 1000u, 0x80000000u, 0xFFFFFFFFu}) {
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, image, size, nullptr)) << size;
        EXPECT_EQ(image.width(), size == 100 ? 100 : 400) << size;
        EXPECT_EQ(image.height(), size == 100 ? 75 : 300) << size;
    }
}

TEST_F(JpegFormat, a_cancelled_load_fails_with_one_critical_line)
{
    QByteArray bytes = cjpeg(photo(200, 150, 3));
    QBuffer buffer(&bytes);
    DS::ProgressData progress;
    // The cancel is set before the load starts, so the outcome does not depend on timing.
    progress.cancel();
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Doc::MetaData);
    // Capturing has to begin before the load, since the critical line is written while it fails.
    MessageCapture messages;
    EXPECT_FALSE(format.LoadPlane(&buffer, plane, profile, meta, nullptr, &progress));
    EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user"));
    // Fatal, because the next line indexes the first message and would read past the end of an
    // empty list.
    ASSERT_EQ(messages.critical.size(), 1);
    EXPECT_TRUE(messages.critical[0].startsWith(QStringLiteral("FileFormatJpeg::LoadPlane() : exception caught Canceled by user")));
    // The load must leave every isolation level it entered on the progress object, also when an
    // exception ends it; otherwise the caller's object would stay unbalanced.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST_F(JpegFormat, a_thumbnail_cancelled_while_decoding_reports_the_cancel)
{
    // The file has no embedded thumbnail, so the request has to go through a decode of the main
    // image, and there the cancel is noticed.
    QByteArray bytes = cjpeg(photo(300, 200, 3));
    QBuffer buffer(&bytes);
    DS::ProgressData progress;
    progress.cancel();
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&buffer, image, 64, &progress));
    EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user"));
}

TEST_F(JpegFormat, the_image_registry_loads_jpeg_and_stops_at_a_damaged_one)
{
    // PNG answers only to its own files here.
    FF::SetFormatCreator(FF::eFilePNG, [] () -> FF::FileFormatBase* {
        auto* f = new FakeFormat(FF::eFilePNG);
        f->magic = "PNGDATA";
        return f;
    });
    // The creator is set for the whole process, so it is put back by a destructor, which also runs
    // when an ASSERT returns from the test early. Being declared before the registry, it acts
    // after the registry is gone.
    struct Restore {
        ~Restore() { FF::SetFormatCreator(FF::eFilePNG, nullptr); }
    } restore;
    FF::FileFormatManager registry(false, false, false, true, false);
    registry.SetSilentMode(true);
    FakeFormat* png = nullptr;
    // The registry makes its own PNG object through the creator set above, so the test has to look
    // it up to read its call counter. The pointer is borrowed and valid only while the registry
    // lives.
    for (FF::FileFormatBase* f : registry.Formats())
        if (f->FileFormatType() == FF::eFilePNG)
            png = dynamic_cast<FakeFormat*>(f);
    ASSERT_TRUE(png);

    const QByteArray jpeg = cjpeg(photo(64, 48, 3));
    const QString good = dir.filePath(QStringLiteral("good.jpg"));
    writeFile(good, jpeg);
    Doc::snapshots_t states;
    ASSERT_TRUE(registry.LoadData(good, states, nullptr)) << registry.LastError().toStdString();
    ASSERT_EQ(states.snapshots.size(), 1u);

    // A header that breaks off inside its tables: libjpeg's message, and no other format tried.
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QByteArray damaged = jpeg;
    // The tables are untouched; only the precision byte of the frame header becomes 12. The file
    // is thus still recognisable as a JPEG, but the library refuses it.
    damaged[frameAt(jpeg) + 4] = char(12);
    writeFile(broken, damaged);
    Doc::snapshots_t none;
    EXPECT_FALSE(registry.LoadData(broken, none, nullptr));
    EXPECT_EQ(registry.LastError(), QStringLiteral("Unsupported JPEG data precision 12"));
    // No load call on the PNG format shows that the registry ended its search at the JPEG's error,
    // and so kept that message instead of a later one.
    EXPECT_EQ(png->loadCalls, 0);
}

TEST_F(JpegFormat, the_preview_read_does_not_repeat_comments_or_spoil_the_profile)
{
    // No EXIF thumbnail: the preview reads the header a second time, which captures the
    // comment and the ICC chunk again.
    const QByteArray jpeg = insertAfterSoi(cjpeg(photo(700, 500, 3)),
                                           iccSegment(profileBytes(ownRgbProfile())) + segmentBytes(0xFE, "once"));
    Loaded l = loadPlane(format, jpeg, true);
    ASSERT_TRUE(l.ok);
    // The ICC chunk calls itself 1 of 1. Collected twice, it would no longer form a valid set, and
    // the file's own profile could be lost.
    EXPECT_EQ(descriptionOf(l.profile), QStringLiteral("Wide test RGB"));
    const auto& text = l.meta->GetSection("/TMP/TEXT");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetValue("0").toString(), QStringLiteral("once"));
    // Comments are stored under running numbers from "0", so a comment captured a second time
    // would show up as "1".
    EXPECT_FALSE(text->IsExistValue("1"));
    EXPECT_EQ(l.preview.width(), 256);
}

// A truncated file still loads at its full declared size. The Incomplete hint in the metadata, not
// the return value, tells the caller that part of the picture was made up.
TEST_F(JpegFormat, a_file_that_ends_before_its_image_is_kept_and_marked_incomplete)
{
    const QByteArray baseline = cjpeg(photo(320, 240, 3));
    const QByteArray progressive = cjpeg(photo(320, 240, 3), {"-progressive"});
    const QByteArray restarts = cjpeg(photo(320, 240, 3), {"-restart", "1"});
    // The case without an end marker drops exactly two bytes; this makes sure that they are the
    // marker and not image data.
    ASSERT_TRUE(baseline.endsWith("\xFF\xD9") && progressive.endsWith("\xFF\xD9"));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool incomplete;
    };
    // What counts is missing image data, not a missing marker, so the file short of just its last
    // two bytes is complete. Restart markers and progressive scans take other paths through the
    // decoder, so each has its own cut.
    const Case cases[] = {
        {"whole", baseline, false},
        {"whole_progressive", progressive, false},
        // Every row's data is there; only the end marker is missing.
        {"without_its_end_marker", baseline.left(baseline.size() - 2), false},
        {"cut_after_a_third", baseline.left(baseline.size() / 3), true},
        {"cut_after_a_third_with_restart_markers", restarts.left(restarts.size() / 3), true},
        {"progressive_cut_in_half", progressive.left(progressive.size() / 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l = loadPlane(format, c.bytes);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.plane.width(), 320);
        EXPECT_EQ(l.plane.height(), 240);
        // For the complete files the hint may be false or absent altogether; both read as false
        // here.
        EXPECT_EQ(stdValue(l.meta, "/TMP/FileHints", "Incomplete").toBool(), c.incomplete);
    }
    // What was read, and what the rest was completed with, is what libjpeg's own decoder
    // makes of the same bytes.
    const QByteArray cut = baseline.left(baseline.size() / 3);
    Loaded l = loadPlane(format, cut);
    ASSERT_TRUE(l.ok);
    const Image ours = imageOf(l.plane, DS::CS_RGB);
    const Image library = libraryDecode(cut);
    ASSERT_EQ(library.width, 320);
    ASSERT_EQ(library.height, 240);
    // The whole picture is compared sample by sample, including the part below the cut, so the
    // reader's way of filling missing rows may not differ from the library's even by one level.
    EXPECT_TRUE(ours.samples == library.samples);
}
