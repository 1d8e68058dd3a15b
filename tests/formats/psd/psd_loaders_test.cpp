// The PSD entry points: thumbnail sizes and thumbnails, the single-plane load with profile,
// metadata and preview, metadata-only loading, cancel, and refusals.

#include "PsdTestSupport.h"

#include "colour/ManagerCMM_Profile.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"

#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"

#include <QImage>
#include <QTemporaryDir>

using namespace PsdTest;

namespace {

// Adds nothing to its base, so each test builds its own input, format object and result holders.
class PsdLoaders : public FormatsTestBase { };

// A JPEG of one colour from ImageMagick.
QByteArray solidJpeg(int w, int h, const char* colour)
{
    // The target "jpg:-" makes convert write the JPEG to standard output, so the picture comes
    // back in r.out without a temporary file.
    const ToolRun r = run(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(w).arg(h),
                                                      QStringLiteral("xc:%1").arg(QLatin1String(colour)),
                                                      QStringLiteral("jpg:-")});
    return r.out;
}

// Builds a thumbnail resource: a 28-byte big-endian header (six 32-bit fields, then two 16-bit
// ones) followed directly by the JPEG. The sizes in the header come from w and h, not from the
// JPEG, so callers must pass the dimensions the JPEG was made with.
QByteArray thumbnailResource(int w, int h, const QByteArray& jpeg)
{
    QByteArray data;
    be32(data, 1);
    be32(data, std::uint32_t(w));
    be32(data, std::uint32_t(h));
    // Row length of the unpacked 24-bit picture, rounded up to a multiple of 4: a width of 5 gives
    // 15 bytes, stored as 16, while 160 gives 480, which is already aligned.
    const std::uint32_t rowBytes = (3u * std::uint32_t(w) + 3u) & ~3u;
    be32(data, rowBytes);
    be32(data, rowBytes * std::uint32_t(h));
    be32(data, std::uint32_t(jpeg.size()));
    be16(data, 24);
    be16(data, 1);
    return resourceBlock(1036, data + jpeg);
}

// An RGB composite of one colour, PackBits.
PsdBuilder solidRgb(int w, int h, int r, int g, int b)
{
    // Mode and channel count stay at the builder's defaults, which have to mean three-channel RGB
    // for the rows below to fit.
    PsdBuilder p;
    p.width = std::uint32_t(w);
    p.height = std::uint32_t(h);
    p.compression = 1;
    const int v[] = {r, g, b};
    // The rows are stored as finished bytes, so the lambda's reference to the local v does not
    // outlive this function.
    p.rows = rows8(3, w, h, [&](int c, int, int) { return v[c]; });
    return p;
}

// Samples the middle pixel, away from any edge effects of scaling. Callers compare it with loose
// bounds such as 200 and 60, because JPEG coding and resizing do not keep exact values.
QRgb centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

TEST_F(PsdLoaders, thumbnail_sizes_list_the_image_then_a_resource_of_at_most_160)
{
    FF::FileFormatPSD format;
    struct Case {
        const char* name;
        int tw, th;
        bool listed;
    };
    const Case cases[] = {{"resource_160x120", 160, 120, true}, {"resource_200x150", 200, 150, false},
                          {"no_resource", 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b = solidRgb(640, 480, 0, 0, 255);
        // A width of 0 stands for a file without a thumbnail resource, where the list must hold
        // the image size alone.
        if (c.tw)
            b.resources = thumbnailResource(c.tw, c.th, solidJpeg(c.tw, c.th, "red"));
        ByteDevice d(b.build());
        const auto sizes = format.GetThumbnailSizes(&d.buffer);
        std::list<SizeT<int>> expected{SizeT<int>(640, 480)};
        if (c.listed)
            expected.emplace_back(c.tw, c.th);
        // Lists are compared in order, so the full size has to come first, and the 200 x 150
        // resource must leave no entry at all.
        EXPECT_EQ(sizes, expected);
    }
    PsdBuilder bad = solidRgb(4, 4, 0, 0, 0);
    bad.mode = 7;
    ByteDevice d(bad.build());
    EXPECT_TRUE(format.GetThumbnailSizes(&d.buffer).empty());
    EXPECT_EQ(format.lastError, QStringLiteral("Unsupported color space!"));
}

TEST_F(PsdLoaders, thumbnail_prefers_a_resource_large_enough_and_else_reads_the_composite_reduced)
{
    // A gray 4000 x 3000 composite lit only at (8i, 8j) with i or j odd: read with factor 8 a
    // quarter of it is dark, with 16 all of it, with 4 most of it.
    PsdBuilder b;
    b.channels = 1;
    b.mode = 1;
    b.width = 4000;
    b.height = 3000;
    b.compression = 1;
    // Traced by sampling: factor 8 lands on every (8i, 8j), and three of the four parities of i
    // and j are lit, a mean near 191. Factor 16 lands only on the dark points, mean 0. Factor 4
    // adds points off the grid of 8, leaving 3 lit in 16, a mean near 48.
    b.rows = rows8(1, 4000, 3000, [](int, int x, int y) {
        const bool lit = x % 8 == 0 && y % 8 == 0 && !(x % 16 == 0 && y % 16 == 0);
        return lit ? 255 : 0;
    });
    b.resources = thumbnailResource(160, 120, solidJpeg(160, 120, "red"));
    const QByteArray bytes = b.build();
    {
        OpenedPsd o(bytes);
        // 8 is the largest power of two that still leaves enough pixels: 4000 / 8 = 500 covers
        // 256, while 4000 / 16 = 250 would have to be enlarged.
        EXPECT_EQ(o.psd.PreviewFactor(256), 8u);
        DS::PixelPlane plane;
        o.psd.ReadScaledImage(plane, 8);
        EXPECT_EQ(plane.size(), SizeT<int>(500, 375));
    }
    FF::FileFormatPSD format;
    {
        ByteDevice d(bytes);
        QImage image;
        // The 160-pixel resource is too small for 256, so the picture must come from the
        // composite, read as 500 x 375 and then scaled down to 256 wide.
        ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 256, nullptr));
        EXPECT_EQ(image.width(), 256);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        const double mean = sum / (image.width() * image.height());
        // The margin of 20 absorbs the smoothing and rounding of the last scaling step and still
        // keeps 191 well apart from the 48 of factor 4 and the 0 of factor 16.
        EXPECT_NEAR(mean, 0.75 * 255, 20.0);
    }
    {
        // Asked for 128, the 160-pixel JPEG serves.
        ByteDevice d(bytes);
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, 128, nullptr));
        EXPECT_EQ(image.width(), 128);
        // The composite is gray, so its red and green would be equal; high red with low green can
        // only come from the JPEG.
        EXPECT_GT(qRed(centre(image)), 200);
        EXPECT_LT(qGreen(centre(image)), 60);
    }
    // A size past an int gives the image at its own size.
    for (const unsigned size : {0x80000000u, 0xFFFFFFFFu}) {
        // Taken as a signed int these two sizes would be negative, the smallest int and -1, so
        // they check that the request is not narrowed before it is compared with the image.
        ByteDevice d(bytes);
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&d.buffer, image, size, nullptr)) << size;
        EXPECT_EQ(image.width(), 4000) << size;
    }
}

TEST_F(PsdLoaders, load_plane_takes_the_preview_from_a_large_resource_or_from_the_composite)
{
    FF::FileFormatPSD format;
    // The two widths lie on either side of the 256-pixel preview: 300 x 200 is large enough to be
    // used, 160 x 106 is not. Red marks the resource and blue the composite, so the colour of the
    // preview tells its source.
    for (int tw : {300, 160}) {
        SCOPED_TRACE(tw);
        PsdBuilder b = solidRgb(600, 400, 0, 0, 255);
        b.resources = thumbnailResource(tw, tw * 2 / 3, solidJpeg(tw, tw * 2 / 3, "red"));
        ByteDevice d(b.build());
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        QImage thumbnail;
        ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, &thumbnail, nullptr));
        EXPECT_EQ(plane.size(), SizeT<int>(600, 400));
        // The full plane has to come from the composite in both cases, whichever source served the
        // preview.
        EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Blue), std::vector<std::uint8_t>(600 * 400, 255));
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 256);
        if (tw == 300) {
            EXPECT_GT(qRed(centre(thumbnail)), 200);
            EXPECT_LT(qBlue(centre(thumbnail)), 60);
        } else {
            EXPECT_LT(qRed(centre(thumbnail)), 60);
            EXPECT_GT(qBlue(centre(thumbnail)), 200);
        }
    }
}

TEST_F(PsdLoaders, profile_is_the_files_or_the_default_of_its_colour_space)
{
    FF::FileFormatPSD format;
    const QByteArray rgb = readFile(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"));
    const QByteArray gray = readFile(QStringLiteral("/usr/share/color/icc/Gray.icc"));
    // An empty array means "no profile" in the cases below, so a missing system profile must stop
    // the test here instead of quietly changing what a case checks.
    ASSERT_FALSE(rgb.isEmpty());
    ASSERT_FALSE(gray.isEmpty());
    struct Case {
        const char* what;
        QByteArray icc;
        bool kept;
    } cases[] = {
        {"no profile", QByteArray(), false},
        {"an RGB profile", rgb, true},
        // It cannot convert RGB data, and a save would write it beside RGB pixels.
        {"a gray profile on RGB data", gray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PsdBuilder b = solidRgb(8, 8, 1, 2, 3);
        if (!c.icc.isEmpty())
            b.resources = resourceBlock(1039, c.icc);
        // The comparisons below are by pointer, not by content: a load that falls back must hand
        // out the very object the manager returns as its RGB default.
        const FF::ProfileRef fallback(DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB));
        {
            ByteDevice d(b.build());
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            FF::MetaDataRef meta;
            ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
            ASSERT_TRUE(profile);
            EXPECT_EQ(profile.get() == fallback.get(), !c.kept);
            // The profile travels only through the output argument; the plane itself must not
            // carry one as well.
            EXPECT_FALSE(plane.profile());
        }
        // The same bytes on a fresh device, now through LoadData, where the profile is read from
        // the document in the snapshot. Both entry points must make the same choice.
        ByteDevice d(b.build());
        Doc::snapshots_t states;
        ASSERT_TRUE(format.LoadData(&d.buffer, states, nullptr));
        ASSERT_EQ(states.snapshots.size(), 1u);
        const auto document = states.snapshots.front().document;
        ASSERT_TRUE(document);
        const Tavno::CMM::ProfilePtr profile = document->GetProfile();
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile.get() == fallback.get(), !c.kept);
    }
}

TEST_F(PsdLoaders, metadata_of_a_psb_names_psd_and_carries_the_header_and_default_resolution)
{
    FF::FileFormatPSB format;
    PsdBuilder b = solidRgb(9, 7, 1, 2, 3);
    b.version = 2;
    // Both ways of loading must fill the same entries, so the checks after the branch are shared;
    // only the plane load can also check pixels, 9 x 7 = 63 green samples of value 2.
    for (bool planeLoad : {true, false}) {
        SCOPED_TRACE(planeLoad);
        ByteDevice d(b.build());
        FF::MetaDataRef meta(new Doc::MetaData);
        if (planeLoad) {
            DS::PixelPlane plane;
            FF::ProfileRef profile;
            ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
            EXPECT_EQ(channelOf<std::uint8_t>(plane, DS::Green), std::vector<std::uint8_t>(63, 2));
        } else {
            ASSERT_TRUE(format.LoadMetaInfo(&d.buffer, meta));
        }
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PSD"));
        const auto& standard = meta->GetSection("/STD");
        EXPECT_EQ(standard->GetValue("XResolution").toDouble(), 72.0);
        EXPECT_EQ(standard->GetValue("YResolution").toDouble(), 72.0);
        EXPECT_EQ(standard->GetValue("ResolutionUnit").toUInt(), 2u);
        EXPECT_EQ(standard->GetValue("Width").toUInt(), 9u);
        EXPECT_EQ(standard->GetValue("Height").toUInt(), 7u);
    }
    ByteDevice d(b.build());
    // LoadMetaInfo has nowhere to put its result when the reference is null and must return false,
    // whereas LoadPlane succeeds in other tests with a reference that starts out null.
    FF::MetaDataRef none;
    EXPECT_FALSE(format.LoadMetaInfo(&d.buffer, none));
}

TEST_F(PsdLoaders, cancel_during_the_composite_fails_with_one_log_line)
{
    class CancellingProgress : public DS::ProgressData {
    public:
        // Cancels from inside the first progress step, so the load is already running when it
        // finds the flag. The base call comes first to keep the step count going as usual.
        void addStep(int n) override
        {
            DS::ProgressData::addStep(n);
            setCancelled(true);
        }
    };
    FF::FileFormatPSD format;
    PsdBuilder b;
    b.width = 200;
    b.height = 200;
    b.rows = rows8(3, 200, 200, [](int c, int x, int y) { return (c + x * y) & 0xFF; });
    ByteDevice d(b.build());
    CancellingProgress progress;
    // Noted before the load and compared at the end: leaving through the exception must undo any
    // isolation levels the load has opened, or the caller's progress would stay nested.
    const int depth = progress.isolationDepth();
    MessageCapture messages;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta;
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, &progress));
    EXPECT_EQ(format.lastError, QStringLiteral("Canceled by user"));
    EXPECT_EQ(messages.critical,
              QStringList({QStringLiteral("FileFormatPSD::LoadPlane() : exception caught Canceled by user\n")}));
    EXPECT_EQ(progress.isolationDepth(), depth);
}

TEST_F(PsdLoaders, a_refused_device_leaves_the_recognition_error_and_no_log_line)
{
    FF::FileFormatPSD format;
    // Longer than twelve bytes, so the refusal has to come from the wrong signature and not from
    // the data being too short.
    ByteDevice d(QByteArray("GIF89a and more bytes than twelve"));
    MessageCapture messages;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta;
    EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Bad File Format"));
    QImage image;
    EXPECT_FALSE(format.LoadThumbnail(&d.buffer, image, 64, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Bad File Format"));
    // Unlike a cancel, which logs one critical line, a file that is simply another format is an
    // ordinary answer and must stay silent through both calls.
    EXPECT_TRUE(messages.critical.isEmpty());
    // No options, nothing to save.
    EXPECT_FALSE(format.Save(FF::FileSaveOptionsBase::ptr_t(), nullptr));
}

TEST_F(PsdLoaders, a_header_bigger_than_its_data_is_refused_before_any_plane)
{
    FF::FileFormatPSD format;
    struct Case {
        const char* name;
        std::uint32_t w, h;
        std::uint16_t channels;
    };
    // The first case would need 2.7 billion samples from 100 bytes. In the last, 4 x 4 with two
    // channels is only 32 samples, which the 100 bytes cover, so the channel count alone must
    // refuse it.
    const Case cases[] = {{"30000_by_30000_over_100_bytes", 30000, 30000, 3},
                          {"zero_width", 0, 10, 3},
                          {"side_over_300000", 300001, 1, 3},
                          {"two_channels_for_rgb", 4, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdBuilder b;
        b.width = c.w;
        b.height = c.h;
        b.channels = c.channels;
        // No rows are set, so build() ends where the composite's data would begin and these 100
        // bytes are all the data there is.
        QByteArray bytes = b.build() + QByteArray(100, '\x7F');
        ByteDevice d(bytes);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        MessageCapture quiet;
        EXPECT_FALSE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
        EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
        // A width still at 0 shows that the header was refused before the plane was given its
        // size.
        EXPECT_EQ(plane.width(), 0);
    }
}

TEST_F(PsdLoaders, a_raw_composite_cut_in_half_opens)
{
    FF::FileFormatPSD format;
    PsdBuilder b;
    b.width = 50;
    b.height = 40;
    // The largest value is 1 + 2 + 49 + 39 = 91, so nothing wraps in 8 bits, and the leading 1
    // keeps every stored sample above zero.
    b.rows = rows8(3, 50, 40, [](int c, int x, int y) { return 1 + c + x + y; });
    QByteArray bytes = b.build();
    // The raw samples are the last 6000 bytes of the file, one channel after another. Keeping 3000
    // leaves the 2000 of red and the first 1000 of green, which are its rows 0 to 19.
    const int dataStart = bytes.size() - 3 * 50 * 40;
    bytes.truncate(dataStart + 3 * 50 * 40 / 2);
    ByteDevice d(bytes);
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta;
    ASSERT_TRUE(format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr));
    // Red complete, green's first half as stored.
    const auto red = channelOf<std::uint8_t>(plane, DS::Red);
    const auto green = channelOf<std::uint8_t>(plane, DS::Green);
    EXPECT_EQ(red[std::size_t(39 * 50 + 49)], 1 + 39 + 49);
    // Row 9, column 3 of green is sample 453, well inside the 1000 that remain, with the value 14.
    EXPECT_EQ(green[std::size_t(9 * 50 + 3)], 2 + 9 + 3);
}

// The composite's header is believed as far as its coding could fill it from the data present:
// PackBits gives at most 128 bytes from 2, Deflate about 1032 from 1. Rows of one value, 128
// of them a run, are PackBits at its best; the same cut to a third could hold only a third.
TEST_F(PsdLoaders, a_composite_needs_the_data_its_coding_could_expand_to_its_size)
{
    constexpr int kWidth = 128 * 100, kHeight = 64;
    PsdBuilder b;
    b.mode = 1;
    b.channels = 1;
    b.width = kWidth;
    b.height = kHeight;
    b.rows = rows8(1, kWidth, kHeight, [](int, int, int) { return 0x55; });
    b.compression = 1;
    const QByteArray packed = b.build();
    const int table = kHeight * 2;
    const int packedData = kHeight * 100 * 2;
    // Checks the assumed layout before anything is cut: the first entry of the row length table
    // must read 200, 100 runs of 2 bytes. Otherwise the cuts below would not leave the shares
    // their names state.
    ASSERT_EQ(rd16(packed, packed.size() - packedData - table), 100 * 2);
    QByteArray all;
    for (const QByteArray& row : b.rows.front())
        all.append(row);
    b.compression = 2;
    // Rows are set aside and cleared so that build() ends with the compression code and the
    // deflated stream can be appended; they are put back for the raw file.
    const std::vector<std::vector<QByteArray>> rows = b.rows;
    b.rows.clear();
    // qCompress puts the length before the zlib stream.
    const QByteArray deflated = b.build() + qCompress(all, 9).mid(4);
    b.rows = rows;
    b.compression = 0;
    const QByteArray raw = b.build();
    struct Case {
        const char* name;
        QByteArray file;
        bool opens;
        bool whole;
    };
    // The image has 819200 samples. A third of the PackBits data, 4267 bytes, could expand to
    // about 273000, and half to 409600, so both are refused. Raw data may be far shorter than the
    // image: 13653 bytes still open, 8192 do not.
    const Case cases[] = {
        {"PackBits at its best", packed, true, true},
        {"PackBits cut to a third", packed.left(packed.size() - packedData * 2 / 3), false, false},
        {"PackBits cut to a half", packed.left(packed.size() - packedData / 2), false, false},
        {"Deflate near its best", deflated, true, true},
        {"raw cut to a sixtieth", raw.left(raw.size() - kWidth * kHeight + kWidth * kHeight / 60), true, false},
        {"raw cut to a hundredth", raw.left(raw.size() - kWidth * kHeight + kWidth * kHeight / 100), false, false},
    };
    FF::FileFormatPSD format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDevice d(c.file);
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta;
        MessageCapture quiet;
        const bool ok = format.LoadPlane(&d.buffer, plane, profile, meta, nullptr, nullptr);
        // Not fatal, so the remaining cases still run; a file that should have opened but did not
        // is skipped further down, before its plane is read.
        EXPECT_EQ(ok, c.opens) << format.lastError.toStdString();
        if (!c.opens) {
            EXPECT_EQ(format.lastError, QStringLiteral("Damaged file!"));
            EXPECT_EQ(plane.width(), 0);
            continue;
        }
        if (!ok)
            continue;
        ASSERT_EQ(plane.size(), SizeT<int>(kWidth, kHeight));
        const auto grey = channelOf<std::uint8_t>(plane, DS::Gray);
        EXPECT_EQ(grey.front(), 0x55);
        // The last sample is known only where the data is complete; the shortened raw file opens
        // too, but holds no bytes for the end of the image.
        if (c.whole)
            EXPECT_EQ(grey.back(), 0x55);
    }
}

TEST_F(PsdLoaders, a_registry_with_its_psd_group_on_loads_psd_and_psb_files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Of the five switches only the second is on, the PSD group, so no other group can be the one
    // that accepts the files.
    FF::FileFormatManager registry(false, true, false, false, false);
    registry.SetSilentMode(true);
    // Version 1 is written as .psd and version 2 as .psb, so extension and header agree and the
    // single group has to recognise both.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        PsdBuilder b = solidRgb(12, 10, 9, 8, 7);
        b.version = std::uint16_t(version);
        const QString path = dir.filePath(version == 1 ? QStringLiteral("a.psd") : QStringLiteral("a.psb"));
        writeFile(path, b.build());
        Doc::snapshots_t states;
        ASSERT_TRUE(registry.LoadData(path, states, nullptr)) << registry.LastError().toStdString();
        EXPECT_EQ(states.snapshots.size(), 1u);
    }
}
