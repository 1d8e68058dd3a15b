// PSD and PSB files of other programs read against their own decodes: ImageMagick's files in
// every colour mode, depth and compression against `convert 'f.psd[0]'`, psd-tools' files and
// its merged image at 8 bits, exiftool's tags against `exiftool -j -n`, and our resource
// writers read by exiftool.

#include "PsdTestSupport.h"

#include "document/MetaData.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace PsdTest;

namespace {

// GoogleTest makes a new fixture object for each test, so each test starts from its own directory
// with one source picture, and files such as f.psd from one test never meet those of another.
class PsdPeers : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test goes on to
        // start external programs on paths in a directory that was never made.
        ASSERT_TRUE(dir.isValid());
        photoPath = dir.filePath(QStringLiteral("photo.ppm"));
        // The picture is 61 x 37 with three samples a pixel. At one bit a pixel a row of 61 needs
        // 8 bytes with 3 bits left over, so row padding matters in the bitmap case. The same size
        // is written out again where the loaded plane is checked, so the two must change together.
        writeFile(photoPath, toPnm(photo(61, 37, 3, 7), 61, 37, 3));
    }
    QString file(const QString& name) const { return dir.filePath(name); }

    // QTemporaryDir deletes the directory with its contents when the fixture is destroyed; paths
    // from file() are of use only during the test.
    QTemporaryDir dir;
    QString photoPath;
};

// The colour channels of a loaded plane, interleaved, 8 or 16 bits (big-endian like
// ImageMagick's raw output with -endian MSB).
QByteArray interleaved(const DS::PixelPlane& plane, const std::vector<int>& ids, int depth)
{
    QByteArray out;
    const std::size_t n = std::size_t(plane.width()) * std::size_t(plane.height());
    // The depth argument alone picks the sample type, the plane's own type is not looked at, and a
    // value other than 8 takes the 16-bit way. A 61 x 37 RGB plane gives 6771 bytes at 8 bits and
    // 13542 at 16.
    if (depth == 8) {
        std::vector<std::vector<std::uint8_t>> cs;
        for (int id : ids)
            cs.push_back(channelOf<std::uint8_t>(plane, id));
        // Pixels run in the outer loop and channels in the inner one, so the order of ids is the
        // order of bytes: with kRgb two pixels come out as R0 G0 B0 R1 G1 B1, which is what the
        // peers' raw output is compared with.
        for (std::size_t i = 0; i < n; ++i)
            for (const auto& c : cs)
                out.append(char(c[i]));
    } else {
        std::vector<std::vector<std::uint16_t>> cs;
        for (int id : ids)
            cs.push_back(channelOf<std::uint16_t>(plane, id));
        for (std::size_t i = 0; i < n; ++i)
            for (const auto& c : cs)
                be16(out, c[i]);
    }
    return out;
}

// Loads with our own PSD format, which also gets the PSB files of these tests. A failed load is
// recorded with the format's message and returned as false; ADD_FAILURE does not stop the test, so
// callers wrap the call in ASSERT_TRUE before they touch the plane.
bool loadPlane(const QString& path, DS::PixelPlane& plane, FF::MetaDataRef* meta = nullptr,
               FF::ProfileRef* profileOut = nullptr)
{
    QFile f(path);
    FF::FileFormatPSD format;
    FF::ProfileRef profile;
    // The metadata object is made before the load and handed in to be filled; the caller's meta
    // then shares it.
    FF::MetaDataRef m(new Doc::MetaData);
    const bool ok = format.LoadPlane(&f, plane, profile, m, nullptr, nullptr);
    if (!ok)
        ADD_FAILURE() << format.lastError.toStdString();
    if (meta)
        *meta = m;
    if (profileOut)
        *profileOut = profile;
    return ok;
}

// The order in these lists is a contract with the tools: it has to match the sample order of
// ImageMagick's rgb, gray and cmyk raw formats and of the script's merged output.
const std::vector<int> kRgb{DS::Red, DS::Green, DS::Blue};
const std::vector<int> kGray{DS::Gray};
const std::vector<int> kCmyk{DS::Cyan, DS::Magenta, DS::Yellow, DS::Black};

} // namespace

TEST_F(PsdPeers, imagemagick_files_in_every_mode_depth_and_compression)
{
    struct Case {
        const char* name;
        QStringList options;
        // May carry a coder prefix before a colon: "PSB:f.psb" makes ImageMagick write the large
        // format into f.psb.
        const char* target;
        const char* map;
        // The depth at which samples are compared, not always that of the file: the bitmap case
        // writes 1-bit samples and compares 8-bit gray ones.
        int depth;
        std::vector<int> ids;
        // Set for cases whose samples are compared at 8 bits as psd-tools reads them; the 16-bit
        // cases and the bitmap are judged by ImageMagick alone.
        bool psdTools;
    };
    const Case cases[] = {
        {"rgb8_rle", {"-depth", "8"}, "f.psd", "rgb", 8, kRgb, true},
        {"rgb8_raw", {"-depth", "8", "-compress", "none"}, "f.psd", "rgb", 8, kRgb, true},
        {"gray8_rle", {"-colorspace", "gray", "-depth", "8"}, "f.psd", "gray", 8, kGray, true},
        {"cmyk8_rle", {"-colorspace", "cmyk", "-depth", "8"}, "f.psd", "cmyk", 8, kCmyk, true},
        {"cmyk8_raw", {"-colorspace", "cmyk", "-depth", "8", "-compress", "none"}, "f.psd", "cmyk", 8, kCmyk, true},
        {"rgb16_rle", {"-depth", "16"}, "f.psd", "rgb", 16, kRgb, false},
        {"gray16_raw", {"-colorspace", "gray", "-depth", "16", "-compress", "none"}, "f.psd", "gray", 16, kGray, false},
        {"cmyk16_rle", {"-colorspace", "cmyk", "-depth", "16"}, "f.psd", "cmyk", 16, kCmyk, false},
        {"indexed", {"-depth", "8", "-colors", "200", "-type", "palette"}, "f.psd", "rgb", 8, kRgb, true},
        {"bitmap", {"-monochrome", "-depth", "1"}, "f.psd", "gray", 8, kGray, false},
        {"psb_rgb8_rle", {"-depth", "8"}, "PSB:f.psb", "rgb", 8, kRgb, true},
        {"psb_gray16_rle", {"-colorspace", "gray", "-depth", "16"}, "PSB:f.psb", "gray", 16, kGray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last field after a colon is the file name, and a target without a colon is returned
        // whole. The prefix is put back only for the command line, since our loader and the script
        // open the plain path.
        const QString target = file(QString::fromLatin1(c.target).section(QLatin1Char(':'), -1));
        const QString prefix = QString::fromLatin1(c.target).contains(QLatin1Char(':')) ? QStringLiteral("PSB:") : QString();
        QStringList args{photoPath};
        args += c.options;
        args << prefix + target;
        ASSERT_EQ(run(QStringLiteral("convert"), args).code, 0);
        const QByteArray bytes = readFile(target);
        // The PSD header takes 26 bytes (4 signature, 2 version, 6 reserved, 2 channels, 4 height,
        // 4 width, 2 depth, 2 mode), so a file no longer than this holds no picture.
        ASSERT_GT(bytes.size(), 26);
        DS::PixelPlane plane;
        ASSERT_TRUE(loadPlane(target, plane));
        ASSERT_EQ(plane.size(), SizeT<int>(61, 37));
        // ImageMagick does not read back its Indexed files: psd-tools alone judges them.
        const QByteArray ours = interleaved(plane, c.ids, c.depth);
        // The name is turned into a std::string because comparing two char pointers with != would
        // compare addresses, not text.
        if (std::string(c.name) != "indexed") {
            // "[0]" picks the first image of the file, the merged one; without it the layers of a
            // file would follow in the same output. "-endian MSB" gives the high byte first, as
            // interleaved() writes 16-bit samples.
            const ToolRun magick = run(QStringLiteral("convert"),
                                       {target + QStringLiteral("[0]"), QStringLiteral("-depth"),
                                        QString::number(c.depth), QStringLiteral("-endian"), QStringLiteral("MSB"),
                                        QString::fromLatin1(c.map) + QStringLiteral(":-")});
            ASSERT_EQ(magick.code, 0) << magick.err.toStdString();
            ASSERT_EQ(ours.size(), magick.out.size());
            EXPECT_TRUE(ours == magick.out);
        }
        if (c.psdTools) {
            // The mode for the script follows from the number of channels: 4 is CMYK, 3 is RGB, 1
            // is L. The indexed case lists three, so its palette colours are compared after they
            // are expanded to RGB.
            const ToolRun tools = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("merged"), target,
                                                 c.ids.size() == 4 ? QStringLiteral("CMYK")
                                                 : c.ids.size() == 3 ? QStringLiteral("RGB")
                                                                     : QStringLiteral("L")});
            ASSERT_EQ(tools.code, 0) << tools.err.toStdString();
            EXPECT_TRUE(ours == tools.out);
        }
    }
}

TEST_F(PsdPeers, psd_tools_files_equal_its_merged_image)
{
    // Three modes by two compressions make six files, 0 for raw and 1 for RLE rows. They share one
    // path, so each round overwrites the file of the round before.
    for (const char* mode : {"RGB", "L", "CMYK"})
        for (int compression : {0, 1}) {
            SCOPED_TRACE(std::string(mode) + " " + std::to_string(compression));
            const QString target = file(QStringLiteral("pt.psd"));
            const ToolRun made = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("make"),
                                                QString::fromLatin1(mode), QString::number(compression), photoPath,
                                                target});
            ASSERT_EQ(made.code, 0) << made.err.toStdString();
            DS::PixelPlane plane;
            ASSERT_TRUE(loadPlane(target, plane));
            const ToolRun tools = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("merged"), target,
                                                 QString::fromLatin1(mode)});
            ASSERT_EQ(tools.code, 0);
            const std::vector<int>& ids = std::string(mode) == "RGB" ? kRgb : std::string(mode) == "L" ? kGray : kCmyk;
            EXPECT_TRUE(interleaved(plane, ids, 8) == tools.out);
        }
}

TEST_F(PsdPeers, tags_written_by_exiftool_load_with_its_values)
{
    const QString target = file(QStringLiteral("tagged.psd"));
    ASSERT_EQ(run(QStringLiteral("convert"), {photoPath, QStringLiteral("-depth"), QStringLiteral("8"), target}).code, 0);
    const QString icc = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    // The two resolutions differ so that swapped axes would show, and Keywords is given twice
    // because exiftool collects repeated assignments into a list. "-icc_profile<=" takes the tag's
    // value from the named file, which must be installed on the machine.
    const ToolRun tag = run(QStringLiteral("exiftool"),
                            {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                             QStringLiteral("-Photoshop:XResolution=300"), QStringLiteral("-Photoshop:YResolution=150"),
                             QStringLiteral("-IPTC:Keywords=harbour"), QStringLiteral("-IPTC:Keywords=boat"),
                             QStringLiteral("-EXIF:Artist=Jane Roe"), QStringLiteral("-icc_profile<=") + icc, target});
    ASSERT_EQ(tag.code, 0) << tag.err.toStdString();
    const ToolRun json = run(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-n"),
                                                         QStringLiteral("-G1"), target});
    const QJsonObject tags = QJsonDocument::fromJson(json.out).array().at(0).toObject();
    ASSERT_FALSE(tags.isEmpty());
    const QByteArray profileBytes =
        run(QStringLiteral("exiftool"), {QStringLiteral("-icc_profile"), QStringLiteral("-b"), target}).out;
    ASSERT_FALSE(profileBytes.isEmpty());

    DS::PixelPlane plane;
    FF::MetaDataRef meta;
    FF::ProfileRef profile;
    ASSERT_TRUE(loadPlane(target, plane, &meta, &profile));
    const auto& standard = meta->GetSection("/STD");
    EXPECT_DOUBLE_EQ(standard->GetValue("XResolution").toDouble(), tags.value("Photoshop:XResolution").toDouble());
    EXPECT_DOUBLE_EQ(standard->GetValue("YResolution").toDouble(), tags.value("Photoshop:YResolution").toDouble());
    QStringList keywords;
    for (const QJsonValue& v : tags.value("IPTC:Keywords").toArray())
        keywords << v.toString();
    EXPECT_EQ(meta->GetSection("/IPTC")->GetValue("Keywords").toStringList(), keywords);
    EXPECT_EQ(meta->GetSection("/TMP/IFD0")->GetValue("Artist").toString(), tags.value("IFD0:Artist").toString());
    // Compares pointers: getting the colour manager's default RGB profile here would mean that the
    // embedded profile was passed over.
    const FF::ProfileRef fallback(DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB));
    EXPECT_NE(profile.get(), fallback.get());
    OpenedPsd o(readFile(target));
    // Image resources are padded to an even length, so the profile we hold may be one byte longer
    // than exiftool's. The first check needs all of exiftool's bytes to be there, the second
    // allows at most that one extra byte.
    EXPECT_EQ(o.psd.iccProfile.left(profileBytes.size()), profileBytes);
    EXPECT_LE(o.psd.iccProfile.size() - profileBytes.size(), 1);
}

TEST_F(PsdPeers, our_resources_over_a_raw_composite_read_cleanly_by_exiftool_and_imagemagick)
{
    const QByteArray icc = readFile(QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc"));
    ASSERT_FALSE(icc.isEmpty());
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    meta->rwGetSection("IPTC")->SetValue("Keywords", QVariantList({QStringLiteral("harbour"), QStringLiteral("boat")}));
    meta->rwGetSection("TAVNO")->SetValue("GuidelinesVert", QStringLiteral("10;"));
    // The EXIF tree is built by hand and given straight to the resource writer, so this test
    // covers the writing of nodes without the step that derives them from metadata.
    FF::PContainerNode exif("IFD0");
    FF::PDataNode artist;
    artist->name = "Artist";
    artist.AddValue(QStringLiteral("Jane Roe"));
    exif.AddNode(artist);

    const int w = 61, h = 37;
    const std::vector<std::uint8_t> samples = photo(w, h, 3, 7);
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(w, h));
    DS::setData(plane, plane.rect(), samples.data(), unsigned(3 * w),
                DS::PixelFormat(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8));

    QByteArray bytes;
    {
        // QBuffer writes into bytes itself; the inner scope closes it before bytes is stored as a
        // file.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        FF::PsdFileStruct psd(&buffer, 1);
        psd.channelCount = 3;
        psd.width = w;
        psd.height = h;
        psd.bitDepth = 8;
        psd.colorMode = 3;
        psd.xResolution = 300;
        psd.yResolution = 300;
        psd.iccProfile = icc;
        // The fields above must be filled by now, as the header is written from them. The calls
        // then follow the order of the file: header, colour mode data, image resources, layer
        // section, compression, samples.
        psd.WriteHeader();
        psd.WriteColorModeData();
        psd.MakeThumbnail(plane);
        psd.WriteImageResources(meta, exif, false);
        // A zero length stands for an empty layer and mask section, and the zero word after it
        // says that the merged image is raw.
        psd.WriteLong(0);
        psd.WriteWord(0);
        // The file holds one whole channel after another while samples is interleaved, so the
        // channel loop is the outer one: sample c of pixel i is at 3 * i + c.
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < w * h; ++i)
                psd.PutChar(samples[std::size_t(3 * i + c)]);
    }
    const QString target = file(QStringLiteral("ours.psd"));
    writeFile(target, bytes);
    const ToolRun listing = run(QStringLiteral("exiftool"), {QStringLiteral("-a"), QStringLiteral("-G1"),
                                                            QStringLiteral("-s"), target});
    ASSERT_EQ(listing.code, 0);
    const QString text = QString::fromUtf8(listing.out);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\[Photoshop\\]\\s+XResolution\\s+: 300"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\[ICC_Profile\\]\\s+ProfileDescription"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\[IPTC\\]\\s+Keywords\\s+: harbour, boat"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\[IFD0\\]\\s+Artist\\s+: Jane Roe"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\[Photoshop\\]\\s+PhotoshopThumbnail"))));
    // Exiftool reports damaged or oddly built structures as Warning entries in its listing, so
    // this checks the layout of the resources as well as the values above.
    EXPECT_FALSE(text.contains(QStringLiteral("Warning"))) << text.toStdString();
    const ToolRun magick = run(QStringLiteral("convert"), {target + QStringLiteral("[0]"), QStringLiteral("-depth"),
                                                          QStringLiteral("8"), QStringLiteral("rgb:-")});
    ASSERT_EQ(magick.code, 0) << magick.err.toStdString();
    EXPECT_TRUE(magick.out == QByteArray(reinterpret_cast<const char*>(samples.data()), int(samples.size())));
    // And we read back our own guides.
    DS::PixelPlane loaded;
    FF::MetaDataRef back;
    ASSERT_TRUE(loadPlane(target, loaded, &back));
    EXPECT_EQ(back->GetSection("/TAVNO")->GetValue("GuidelinesVert").toString(), QStringLiteral("10;"));
}

// Flat RGBA files of psd-tools (no layer section, no alpha identifiers) and of ImageMagick (a
// negative layer count) at 8 and 16 bits, PSD and PSB: their transparency is read, and the
// colours as each program reads its own file (taking out the white that Photoshop puts
// under a transparent merged image).
TEST_F(PsdPeers, flat_transparent_files_of_psd_tools_and_imagemagick_read_as_they_read_them)
{
    const int w = 29, h = 19;
    QImage source(w, h, QImage::Format_RGBA8888);
    const std::vector<std::uint8_t> rgb = photo(w, h, 3, 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
            // Alpha climbs with the pixel's index over 551 pixels: 0 at the first, 127 at index
            // 275 (275 * 255 / 550, cut down), 255 at the last.
            source.setPixelColor(x, y, QColor(p[0], p[1], p[2], (x + y * w) * 255 / (w * h - 1)));
        }
    const QString png = file(QStringLiteral("rgba.png"));
    ASSERT_TRUE(source.save(png));
    const std::vector<int> rgba{DS::Red, DS::Green, DS::Blue, DS::Alpha};

    struct Case {
        const char* name;
        bool psdTools;
        // For psd-tools the single entry is the compression number given to the script; for
        // ImageMagick the entries are arguments of convert.
        QStringList options;
        const char* target;
        int depth;
    };
    const Case cases[] = {
        {"psd-tools, raw", true, {QStringLiteral("0")}, "pt.psd", 8},
        {"psd-tools, RLE", true, {QStringLiteral("1")}, "pt.psd", 8},
        {"ImageMagick, 8 bits", false, {QStringLiteral("-depth"), QStringLiteral("8")}, "im.psd", 8},
        {"ImageMagick, 16 bits", false, {QStringLiteral("-depth"), QStringLiteral("16")}, "im.psd", 16},
        {"ImageMagick, PSB", false, {QStringLiteral("-depth"), QStringLiteral("8")}, "PSB:im.psb", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = file(QString::fromLatin1(c.target).section(QLatin1Char(':'), -1));
        QByteArray theirs;
        if (c.psdTools) {
            const ToolRun made = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("make"),
                                                QStringLiteral("RGBA"), c.options[0], png, target});
            ASSERT_EQ(made.code, 0) << made.err.toStdString();
            const ToolRun tools = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("merged"), target,
                                                 QStringLiteral("RGBA")});
            ASSERT_EQ(tools.code, 0) << tools.err.toStdString();
            theirs = tools.out;
        } else {
            const QString prefix = QString::fromLatin1(c.target).contains(QLatin1Char(':')) ? QStringLiteral("PSB:")
                                                                                            : QString();
            ASSERT_EQ(run(QStringLiteral("/usr/bin/convert"), QStringList{png} + c.options + QStringList{prefix + target}).code,
                      0);
            const ToolRun magick = run(QStringLiteral("/usr/bin/convert"),
                                       {target + QStringLiteral("[0]"), QStringLiteral("-depth"),
                                        QString::number(c.depth), QStringLiteral("-endian"), QStringLiteral("MSB"),
                                        QStringLiteral("rgba:-")});
            ASSERT_EQ(magick.code, 0) << magick.err.toStdString();
            theirs = magick.out;
        }
        DS::PixelPlane plane;
        ASSERT_TRUE(loadPlane(target, plane));
        const QByteArray ours = interleaved(plane, rgba, c.depth);
        ASSERT_EQ(ours.size(), theirs.size());
        // The samples as stored, read by psd-tools: a colour darker than white under its alpha
        // allows (s < max - a) has no straight value; psd-tools reads it 0, ImageMagick 6
        // wraps it around, we read it 0.
        const ToolRun stored = run(python(), {QStringLiteral(PSD_FIXTURES_SCRIPT), QStringLiteral("composite"), target});
        ASSERT_EQ(stored.code, 0) << stored.err.toStdString();
        const QJsonArray data = QJsonDocument::fromJson(stored.out).object()[QStringLiteral("data")].toArray();
        ASSERT_EQ(data.size(), 4);
        std::vector<QByteArray> planes;
        for (const QJsonValue& v : data)
            planes.push_back(QByteArray::fromHex(v.toString().toLatin1()));
        const int bytes = c.depth / 8;
        const double max = c.depth == 8 ? 255.0 : 65535.0;
        // Takes a byte offset and joins two bytes, high one first, at 16 bits. The casts to
        // unsigned keep bytes above 127 from turning negative.
        auto sample = [&](const QByteArray& b, int i) {
            return bytes == 1 ? int(std::uint8_t(b[i])) : (int(std::uint8_t(b[i])) << 8) | std::uint8_t(b[i + 1]);
        };
        int worst = 0, at = -1, beyond = 0;
        for (int i = 0; i < ours.size(); i += bytes) {
            // Turns a byte offset into pixel and channel: at 16 bits offset 10 is sample 5, which
            // is pixel 1, place 1 (green).
            const int pixel = i / bytes / 4, place = i / bytes % 4;
            const double a = sample(planes[3], pixel * bytes);
            // Undoes s = max - (max - c) * a / max. At 8 bits with a = 51, a stored 230 gives 255
            // - 25 * 5 = 130, while 200 gives 255 - 55 * 5 = -20, which no colour can be. Alpha 0
            // cannot be divided by and full alpha needs no undoing, so both give 0 and never count
            // as beyond.
            const double straight =
                a > 0 && a < max ? max - (max - sample(planes[std::size_t(place < 3 ? place : 3)], pixel * bytes)) * max / a : 0.0;
            if (place < 3 && straight < -0.5) {
                ++beyond;
                EXPECT_EQ(sample(ours, i), 0) << "pixel " << pixel << ", sample " << place;
                // ImageMagick's wrapped value is no reference, so the sample is left out of the
                // comparison; psd-tools' value goes on to it.
                if (!c.psdTools)
                    continue;
            }
            // Within a level: psd-tools truncates where we round.
            const int d = std::abs(sample(ours, i) - sample(theirs, i));
            if (d > worst)
                worst = d, at = i / bytes;
        }
        EXPECT_LE(worst, 1) << "pixel " << at / 4 << ", sample " << at % 4 << " (alpha among them)";
        // Keeps the special case from passing unseen: each file must hold at least one such
        // sample.
        EXPECT_GT(beyond, 0) << "the picture holds colours darker than their alpha allows";
    }
}
