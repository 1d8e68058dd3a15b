// The TIFF writer: every compression, layout, colour space, depth and byte order read back by
// the reader and by tifffile; the directories against tiffinfo, tiffdump and exiftool; straight
// alpha against ImageMagick; failures of libtiff and of the device.

#include "TiffTestSupport.h"

#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/TavnoSoftware.h"
#include "colour/IccSignatures.h"
#include "core/qimage/QImageBridge.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <random>

using namespace TiffTest;

namespace {

// A picture of smooth gradients in every channel (the last, alpha, too), with edges and a
// little noise unless it is to be JPEG-compressed.
template <class T>
std::vector<T> picture(int w, int h, int channels, unsigned seed, bool smooth)
{
    // Samples are interleaved by pixel, rows top to bottom without padding: sample c of pixel (x,
    // y) lies at (y * w + x) * channels + c. The tests that compare against this vector index it
    // the same way.
    std::vector<T> v(std::size_t(w) * h * channels);
    // The generator starts from the caller's seed, so a repeated call with the same arguments
    // gives the same picture, and a failing case can be run again.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // The phase depends on the channel, so swapped channels or planes do not compare
                // equal. The sine keeps f within 0.1 to 0.9; halving and noise widen that to 0.03
                // to 0.92 at most, so the conversion to an integer type cannot overflow and floats
                // stay inside 0..1.
                double f = 0.5 + 0.4 * std::sin(0.05 * (x + 3 * c) + 0.03 * y * (c + 1));
                if (!smooth) {
                    // Blocks of 11 by 7 pixels are halved to give hard edges. Adding c moves the
                    // halved blocks from channel to channel: block (0, 0) is halved in channel 0,
                    // while channel 1 is halved where the block numbers add up to 3.
                    if ((x / 11 + y / 7 + c) % 4 == 0)
                        f = 0.5 * f;
                    f += noise(rng);
                }
                // Floats keep f as it is; integers scale it to their full range and round, so 0.5
                // becomes 128 in 8 bits and 32768 in 16. The branch is chosen at compile time, so
                // the integer rounding is not built for float.
                if constexpr (std::is_same_v<T, float>)
                    v[(std::size_t(y) * w + x) * channels + c] = float(f);
                else
                    v[(std::size_t(y) * w + x) * channels + c] = T(std::lround(f * std::numeric_limits<T>::max()));
            }
    return v;
}

// The plane always carries alpha; whether alpha reaches the file is decided later by
// Layout::alpha. A type other than the two integer ones falls through to float.
DS::PixelPlane makePlane(DS::ColorSpace space, int type, int w, int h, unsigned seed = 1, bool smooth = false)
{
    const DS::ChannelSet channels = DS::ChannelSet::standardChannels(space, true);
    const int n = channels.count();
    if (type == DS::CT_UInt8)
        return planeFrom(channels, DS::CT_UInt8, w, h, picture<std::uint8_t>(w, h, n, seed, smooth));
    if (type == DS::CT_UInt16)
        return planeFrom(channels, DS::CT_UInt16, w, h, picture<std::uint16_t>(w, h, n, seed, smooth));
    return planeFrom(channels, DS::CT_Float, w, h, picture<float>(w, h, n, seed, smooth));
}

// The fixture adds short names over the shared helpers, so that a test can build options, save and
// read back within its own folder. Tests that need their own device call options() and then the
// format's Save themselves; the others go through save().
class TiffWriter : public FormatsFolderTest {
protected:
    QString file(const QString& name) const { return path(name); }

    FF::FileSaveOptionsBase::ptr_t options(const FF::FileFormatTiff& format, const DS::PixelPlane& plane,
                                          const Layout& l, const FF::MetaDataRef& meta = {})
    {
        return saveOptions(format, plane, l, meta);
    }

    Saved save(const QString& path, const DS::PixelPlane& plane, const Layout& l, const FF::MetaDataRef& meta = {},
               DS::ProgressData* progress = nullptr)
    {
        return saveTiff(path, plane, l, meta, progress);
    }
};

// The plane's colour channels, with Alpha when it is written, as bytes.
QByteArray written(const DS::PixelPlane& plane, bool alpha)
{
    // The alpha argument must match the Layout the file was saved with. Otherwise the pixel size
    // differs between the expected bytes and the file's, and each comparison after the first pixel
    // is shifted.
    const DS::ChannelSet channels = plane.channelSet(alpha ? (DS::CF_Color | DS::CF_AlphaMask) : DS::CF_Color);
    const DS::PixelFormat format(channels, DS::ChannelType(plane.colorChannelType()));
    // Rows are packed without padding: the stride given to getData is exactly width times pixel
    // size. Two planes of equal size and format can therefore be compared byte by byte.
    QByteArray out(plane.width() * plane.height() * format.pixelSize(), '\0');
    DS::getData(plane, RectT<int>(0, 0, plane.width(), plane.height()), out.data(),
                unsigned(plane.width() * format.pixelSize()), format);
    return out;
}

// The samples as a TIFF stores them: a and b of Lab with their top bit flipped, floats
// clamped to 0..1.
QByteArray storedSamples(const DS::PixelPlane& plane, bool alpha)
{
    // The samples begin in the machine's own byte order and are changed in place. The tifffile
    // script turns what it reads into little-endian before comparing, and the top-byte rule below
    // counts on the same order.
    QByteArray bytes = written(plane, alpha);
    const int type = plane.colorChannelType();
    const int n = plane.channelSet(alpha ? (DS::CF_Color | DS::CF_AlphaMask) : DS::CF_Color).count();
    const bool lab = plane.channelSet(DS::CF_Color).colorSpace() == DS::CS_Lab;
    const int size = DS::elementSize(type);
    for (int i = 0; i < bytes.size() / size; ++i) {
        char* p = bytes.data() + i * size;
        // The samples are interleaved, so the remainder by the channel count gives the channel:
        // with Lab and alpha (n = 4), sample 6 is channel 2 of the second pixel, which is b.
        const int c = i % n;
        if (type == DS::CT_Float) {
            float f;
            std::memcpy(&f, p, 4);
            // The values picture() makes already lie within 0..1, so this changes nothing for
            // planes from makePlane. It matters only for a plane holding samples outside that
            // range.
            f = std::min(1.0f, std::max(0.0f, f));
            std::memcpy(p, &f, 4);
        } else if (lab && (c == 1 || c == 2)) {
            // In little-endian order the last byte of a sample holds its top bit. Flipping it
            // turns the offset form into the signed one: 128 becomes 0 and 0 becomes 0x80 in 8
            // bits, and 32768 becomes 0 in 16. Lab floats took the branch above and are not
            // flipped.
            p[size - 1] = char(p[size - 1] ^ 0x80);
        }
    }
    return bytes;
}

// Gives the mean absolute difference in 8-bit levels, for lossy results. Both arrays must have the
// same length, since the loop runs over a and reads b at the same index. The bytes 10, 20 against
// 12, 20 give 1.0.
double meanDifference(const QByteArray& a, const QByteArray& b)
{
    double total = 0;
    for (int i = 0; i < a.size(); ++i)
        total += std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i])));
    return a.isEmpty() ? 0 : total / a.size();
}

// The loops make 5 * 2 * 3 * 4 * 3 * 2 = 720 combinations. Each is saved and then either refused
// as it must be or read back, and the lossless files of two compressions are left in the folder
// for a single tifffile run at the end, which is much cheaper than starting Python for each file.
TEST_F(TiffWriter, every_compression_layout_colour_space_depth_and_byte_order_reads_back)
{
    // The numbers are those of the TIFF Compression tag: none, LZW, JPEG, Deflate and PackBits.
    const std::uint16_t compressions[] = {1, 5, 7, 8, 32773};
    const DS::ColorSpace spaces[] = {DS::CS_Gray, DS::CS_RGB, DS::CS_CMYK, DS::CS_Lab};
    const int types[] = {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float};
    int cases = 0, refused = 0;
    QStringList tifffileChecks;
    for (std::uint16_t compression : compressions)
        for (std::uint16_t planar : {1, 2})
            for (int division : {0, 1, 2})
                for (DS::ColorSpace space : spaces)
                    for (int type : types)
                        for (std::uint16_t order : {std::uint16_t(0x4949), std::uint16_t(0x4D4D)}) {
                            Layout l;
                            l.compression = compression;
                            l.planar = planar;
                            l.division = division;
                            l.order = order;
                            // Neither side of the 70 by 45 picture is a multiple of the tile or
                            // strip size, so partial pieces are tested too: two tile columns, the
                            // second only 22 pixels full, and strips of 16, 16 and 13 rows.
                            l.tile = 48;
                            l.rows = 16;
                            // JPEG holds no alpha beside YCbCr, nor a fifth component.
                            l.alpha = compression != 7 || space == DS::CS_Gray || space == DS::CS_Lab;
                            // The case number is the seed, so no two cases share a picture and a
                            // stale file could not pass for a new one. JPEG gets the smooth
                            // picture because edges and noise would push its loss over the
                            // tolerance below.
                            const DS::PixelPlane plane = makePlane(space, type, 70, 45, unsigned(cases), compression == 7);
                            const QString name = QStringLiteral("m%1.tif").arg(cases++);
                            const QString path = file(name);
                            const Saved s = save(path, plane, l);
                            const std::string what = "compression " + std::to_string(compression) + ", planar " +
                                std::to_string(planar) + ", division " + std::to_string(division) + ", space " +
                                std::to_string(space) + ", type " + std::to_string(type) + ", order " +
                                std::to_string(order);
                            if (compression == 7 && type != DS::CT_UInt8) {
                                // libtiff's JPEG codec takes 8-bit samples only: its text is the error.
                                EXPECT_FALSE(s.ok) << what;
                                EXPECT_FALSE(s.error.isEmpty()) << what;
                                EXPECT_NE(s.error, QStringLiteral("Unknown exception")) << what;
                                // Refusals are counted so that the check after the loops can tell
                                // a refused case from one that was never reached.
                                ++refused;
                                continue;
                            }
                            if (!s.ok) {
                                // An unexpected failure is recorded and the loop goes on, so that
                                // one run reports every broken combination rather than the first.
                                ADD_FAILURE() << what << ": " << s.error.toStdString();
                                continue;
                            }
                            const Loaded r = load(path, true);
                            ASSERT_TRUE(r.ok) << what << ": " << r.error.toStdString();
                            // The expected bytes are the plane's own samples, not the stored ones:
                            // the reader has to undo the Lab flip, so a round trip ends where it
                            // began.
                            const QByteArray want = written(plane, l.alpha);
                            const QByteArray got = written(r.plane, l.alpha);
                            if (compression == 7) {
                                // JPEG is lossy, so only the mean error is bounded, at two levels
                                // of 255.
                                EXPECT_LE(meanDifference(got, want), 2.0) << what;
                            } else {
                                EXPECT_EQ(firstDifference(got, want, type, 1), "") << what;
                                if (compression == 1 || compression == 8) {
                                    tifffileChecks << name;
                                    // The expected samples go next to the picture, as
                                    // m12.tif.stored for m12.tif. The script finds them by that
                                    // name, and the list it reads holds only names with such a
                                    // file.
                                    writeFile(path + QStringLiteral(".stored"), storedSamples(plane, l.alpha));
                                }
                            }
                        }
    // Two refused types, times three divisions, four colour spaces, two planar layouts and two
    // byte orders: 96 refusals.
    EXPECT_EQ(refused, 2 * 3 * 4 * 2 * 2);
    // With an empty list the script would print nothing and seem to succeed. When every save
    // works, the list holds 288 names, 144 for each of the two compressions.
    ASSERT_GT(tifffileChecks.size(), 100);
    // tifffile, a reader of its own, finds the stored samples in every uncompressed and Deflate file.
    writeFile(file(QStringLiteral("list.txt")), tifffileChecks.join('\n').toUtf8());
    // The script moves the plane axis of separate files to the end, so both planar layouts compare
    // with the same interleaved samples. astype converts the values to little-endian rather than
    // relabelling the bytes. It also checks that the first page is a full image and the second a
    // reduced one. It prints the names that failed, so empty output means success.
    const QString script = QStringLiteral(
        "import sys, os, numpy as np, tifffile\n"
        "d = sys.argv[1]\n"
        "bad = []\n"
        "for name in open(os.path.join(d, 'list.txt')).read().split():\n"
        "    with tifffile.TiffFile(os.path.join(d, name)) as t:\n"
        "        p = t.pages[0]\n"
        "        a = p.asarray()\n"
        "        if p.planarconfig == 2 and a.ndim == 3: a = np.moveaxis(a, 0, -1)\n"
        "        if p.subfiletype != 0 or t.pages[1].subfiletype != 1: bad.append(name + ' kinds')\n"
        "    want = open(os.path.join(d, name + '.stored'), 'rb').read()\n"
        "    if a.astype(a.dtype.newbyteorder('<')).tobytes() != want: bad.append(name)\n"
        "print(' '.join(bad))\n");
    // With -c, Python puts "-c" itself in sys.argv[0], so the folder arrives as sys.argv[1].
    const ToolRun r = run(python(), {QStringLiteral("-c"), script, dir.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QByteArray());
}

// ---- directories ------------------------------------------------------------------------

// A tag of directory d read with libtiff: a string, or the number as text.
QString tagText(const QString& path, int directory, unsigned tag)
{
    // The file is opened anew for each call, so no current directory carries over from one
    // question to the next. A file that cannot be opened and a tag that is absent give different
    // texts, which keeps a failed open from passing as a missing tag.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return QStringLiteral("<no file>");
    QString text = QStringLiteral("<none>");
    if (TIFFSetDirectory(tif, std::uint16_t(directory))) {
        // libtiff returns null for a tag it does not know, so the pointer is tested before its
        // data type is read.
        const TIFFField* field = TIFFFieldWithTag(tif, tag);
        char* string = nullptr;
        std::uint16_t u16 = 0;
        // libtiff writes through the pointer in the tag's own type. Text tags hand back a char
        // pointer; the other branch suits only tags with a single 16-bit value. The tests here ask
        // for text tags only.
        if (field && TIFFFieldDataType(field) == TIFF_ASCII) {
            if (TIFFGetField(tif, tag, &string) == 1)
                text = QString::fromLocal8Bit(string);
        } else if (TIFFGetField(tif, tag, &u16) == 1) {
            text = QString::number(u16);
        }
    }
    // The string belongs to the open TIFF and dies with it, so it has been copied into a QString
    // before this call.
    TIFFClose(tif);
    return text;
}

// Each triple names the section, the entry and its value. A test can thus state all the metadata
// it depends on in one expression.
FF::MetaDataRef metadata(std::initializer_list<std::tuple<const char*, const char*, QVariant>> values)
{
    FF::MetaDataRef meta(new Doc::MetaData);
    for (const auto& [section, name, value] : values)
        meta->rwGetSection(section)->SetValue(name, value);
    return meta;
}

// The source is 16-bit grey and much larger than the thumbnail, so size, depth and colour model
// must all change. The longer side becomes 256 and the other follows: 2000 * 256 / 3000 = 170.7,
// rounded to 171.
TEST_F(TiffWriter, the_second_directory_is_a_deflate_rgb_thumbnail_of_at_most_256)
{
    const QString path = file(QStringLiteral("large.tif"));
    Layout l;
    l.compression = 8;
    ASSERT_TRUE(save(path, makePlane(DS::CS_Gray, DS::CT_UInt16, 3000, 2000), l).ok);
    const ToolRun info = run(QStringLiteral("tiffinfo"), {path});
    ASSERT_EQ(info.code, 0);
    const QString text = QString::fromLocal8Bit(info.out);
    // Directories are numbered from 0. Cutting the text at the second one's heading keeps a line
    // about the large picture from satisfying the checks on the thumbnail.
    const QString second = text.mid(text.indexOf(QLatin1String("TIFF directory 1")));
    EXPECT_TRUE(second.contains(QLatin1String("Subfile Type: reduced-resolution image (1 = 0x1)"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("Image Width: 256 Image Length: 171"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("Bits/Sample: 8"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("Compression Scheme: AdobeDeflate"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("Photometric Interpretation: RGB color"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("Samples/Pixel: 4"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("Extra Samples: 1<unassoc-alpha>"))) << second.toStdString();
    // This one searches the whole text, since the full-size picture is described ahead of the cut.
    EXPECT_TRUE(text.contains(QLatin1String("Image Width: 3000 Image Length: 2000")));
}

TEST_F(TiffWriter, ten_iptc_bytes_are_stored_as_three_longs_holding_them_in_order)
{
    // Keywords "hello": 1C 02 19 00 05 "hello", padded to twelve bytes. As LONGs of the file's
    // byte order, the bytes in the file as they are (tiffdump shows the LONGs it reads).
    const QByteArray iptc = QByteArray::fromHex("1c021900056865") + "llo" + QByteArray(2, '\0');
    // Both byte orders must give the same bytes in the file, although the LONG values a reader
    // sees differ.
    for (std::uint16_t order : {std::uint16_t(0x4949), std::uint16_t(0x4D4D)}) {
        SCOPED_TRACE(order);
        const QString path = file(QStringLiteral("iptc.tif"));
        FF::MetaDataRef meta = metadata({{"/IPTC", "Keywords", QStringLiteral("hello")}});
        Layout l;
        l.order = order;
        ASSERT_TRUE(save(path, makePlane(DS::CS_RGB, DS::CT_UInt8, 20, 10), l, meta).ok);
        QStringList longs;
        for (int i = 0; i < 12; i += 4) {
            const auto b = [&](int k) { return std::uint32_t(std::uint8_t(iptc[i + k])); };
            // The first four bytes, 1C 02 19 00, read as 0x0019021C = 1638940 in a little-endian
            // file and as 0x1C021900 = 469899520 in a big-endian one. The bytes are widened to 32
            // unsigned bits first, so that shifting by 24 cannot overflow.
            longs << QString::number(order == 0x4949 ? b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24
                                                     : b(3) | b(2) << 8 | b(1) << 16 | b(0) << 24);
        }
        const ToolRun dump = run(QStringLiteral("tiffdump"), {path});
        ASSERT_EQ(dump.code, 0);
        // The count has to be 3, the number of LONGs, not the 12 bytes they cover.
        EXPECT_TRUE(dump.out.contains(QStringLiteral("33723 (0x83bb) LONG (4) 3<%1>").arg(longs.join(' ')).toLatin1()))
            << dump.out.toStdString();
        const QByteArray bytes = readFile(path);
        // Finding the plain byte sequence shows that it was not swapped in the big-endian file;
        // finding it once shows that the block is stored a single time.
        EXPECT_EQ(bytes.count(iptc), 1);
        // libtiff reads the block back, without a warning, and so does the format.
        const ToolRun info = run(QStringLiteral("tiffinfo"), {path});
        // tiffinfo reports what libtiff complains about on its error stream, so that stream must
        // be empty, not merely the exit code zero.
        EXPECT_EQ(info.err.toStdString(), "");
        const Loaded back = load(path, false);
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        EXPECT_EQ(back.meta->GetSection("/IPTC")->GetValue("Keywords").toString(), QStringLiteral("hello"));
    }
}

TEST_F(TiffWriter, exiftool_reads_the_exif_and_iptc_of_both_byte_orders_without_a_warning)
{
    const auto srgb = DS::ManagerCMM_Profile()->GetDefault(DS::CS_RGB);
    Tavno::CMM::cProfile::ptr_t adobe = ownRgbProfile();
    // Only the description is replaced, so the case tests an RGB profile that goes by another name
    // than sRGB.
    adobe->SetTag(Tavno::CMM::icSigProfileDescriptionTag, QStringLiteral("Adobe RGB (1998)"));
    // colorSpace is the word exiftool prints for the EXIF value, not the number in the file.
    struct Case {
        DS::ColorSpace space;
        Tavno::CMM::ProfilePtr profile;
        const char* colorSpace;
    };
    // The last two cases have no profile: RGB is then declared sRGB, while grey is Uncalibrated.
    const Case cases[] = {{DS::CS_RGB, srgb, "sRGB"},
                          {DS::CS_RGB, adobe, "Uncalibrated"},
                          {DS::CS_RGB, {}, "sRGB"},
                          {DS::CS_Gray, {}, "Uncalibrated"}};
    for (std::uint16_t order : {std::uint16_t(0x4949), std::uint16_t(0x4D4D)})
        for (const Case& c : cases) {
            DS::PixelPlane plane = makePlane(c.space, DS::CT_UInt8, 40, 30);
            // The profile is set even when it is empty, so that the case decides what the plane
            // carries and not what planeFrom may have given it.
            plane.setProfile(c.profile);
            // The date has a different value in every field, so swapped parts would show. The
            // keyword list has two entries, which exiftool prints joined by a comma.
            FF::MetaDataRef meta = metadata({{"/STD", "CreationDate", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))},
                                             {"/IPTC", "Keywords", QVariantList{QStringLiteral("leaf"), QStringLiteral("tree")}}});
            Layout l;
            l.order = order;
            const QString path = file(QStringLiteral("exif.tif"));
            ASSERT_TRUE(save(path, plane, l, meta).ok);
            // The first two bytes of a TIFF name its byte order. This proves that the option took
            // effect, without which both passes could test the same kind of file.
            EXPECT_TRUE(readFile(path).startsWith(order == 0x4D4D ? "MM" : "II"));
            // -a also shows duplicate tags, -G1 puts the exact group before each name, and -s
            // prints tag names instead of descriptions; the patterns below rely on the last two.
            const ToolRun r = run(QStringLiteral("exiftool"), {"-a", "-G1", "-s", path});
            ASSERT_EQ(r.code, 0);
            const QString out = QString::fromLocal8Bit(r.out);
            // exiftool pads its names into columns, so a fixed string would not match. The line is
            // escaped first, and each escaped space then becomes "one or more blanks"; a single
            // space in the wanted text therefore matches any padding.
            auto has = [&](const QString& line) {
                return out.contains(QRegularExpression(QRegularExpression::escape(line).replace(QLatin1String("\\ "), QLatin1String("\\s+"))));
            };
            EXPECT_TRUE(has(QStringLiteral("[ExifIFD] ExifVersion : 0220"))) << out.toStdString();
            EXPECT_TRUE(has(QStringLiteral("[ExifIFD] ColorSpace : ") + QLatin1String(c.colorSpace))) << out.toStdString();
            // EXIF gives the pixel dimensions to compressed files alone.
            EXPECT_FALSE(out.contains(QLatin1String("ExifImageWidth"))) << out.toStdString();
            EXPECT_FALSE(out.contains(QLatin1String("ExifImageHeight"))) << out.toStdString();
            EXPECT_TRUE(has(QStringLiteral("[ExifIFD] DateTimeOriginal : 2021:03:04 05:06:07"))) << out.toStdString();
            EXPECT_TRUE(has(QStringLiteral("[IPTC] Keywords : leaf, tree"))) << out.toStdString();
            // exiftool gives its complaints as a tag called Warning in normal output, so a zero
            // exit code would not reveal them.
            EXPECT_FALSE(out.contains(QLatin1String("Warning"))) << out.toStdString();
        }
}

TEST_F(TiffWriter, texts_and_resolution_come_from_the_document_metadata)
{
    // The screen resolution is what the second block expects in the file, so it is set here rather
    // than left to the machine.
    QSettings().setValue(QStringLiteral("Units/ScreenResolution"), 96);
    const DS::PixelPlane plane = makePlane(DS::CS_RGB, DS::CT_UInt8, 16, 8);
    {
        const QString path = file(QStringLiteral("bare.tif"));
        ASSERT_TRUE(save(path, plane, Layout()).ok);
        EXPECT_EQ(tagText(path, 0, TIFFTAG_SOFTWARE), QString::fromLatin1(FF::TavnoSoftware));
        // The value is the time of the save, so only its form is checked: "YYYY:MM:DD HH:MM:SS"
        // has 19 characters.
        EXPECT_EQ(tagText(path, 0, TIFFTAG_DATETIME).size(), 19);
        EXPECT_EQ(tagText(path, 0, TIFFTAG_ARTIST), QStringLiteral("<none>"));
        EXPECT_EQ(tagText(path, 0, TIFFTAG_COPYRIGHT), QStringLiteral("<none>"));
        const QByteArray dump = run(QStringLiteral("tiffdump"), {path}).out;
        // A document without metadata still gets its colour profile, but neither an IPTC block
        // (33723) nor an EXIF directory (34665); empty ones must not be written.
        EXPECT_TRUE(dump.contains("ICC Profile (34675)"));
        EXPECT_FALSE(dump.contains("33723"));
        EXPECT_FALSE(dump.contains("34665"));
    }
    {
        FF::MetaDataRef meta = metadata({{"/TMP/IFD0", "Artist", QStringLiteral("Stored artist")},
                                         {"/TMP/IFD0", "Copyright", QStringLiteral("Stored copyright")},
                                         {"/TMP/IFD0", "Make", QStringLiteral("Maker")},
                                         {"/TMP/IFD0", "imagedescription", QStringLiteral("A picture")},
                                         {"/STD", "Author", QStringLiteral("Author")},
                                         {"/STD", "Copyright", QString()},
                                         {"/STD", "XResolution", 300.0},
                                         {"/STD", "YResolution", 300.0},
                                         {"/STD", "ResolutionUnit", 1}});
        const QString path = file(QStringLiteral("texts.tif"));
        ASSERT_TRUE(save(path, plane, Layout(), meta).ok);
        EXPECT_EQ(tagText(path, 0, TIFFTAG_ARTIST), QStringLiteral("Author"));
        EXPECT_EQ(tagText(path, 0, TIFFTAG_COPYRIGHT), QStringLiteral("<none>"));
        EXPECT_EQ(tagText(path, 0, TIFFTAG_MAKE), QStringLiteral("Maker"));
        EXPECT_EQ(tagText(path, 0, TIFFTAG_IMAGEDESCRIPTION), QStringLiteral("A picture"));
        const QString info = QString::fromLocal8Bit(run(QStringLiteral("tiffinfo"), {path}).out);
        // A unit other than inch or centimetre: the screen resolution per inch.
        EXPECT_TRUE(info.contains(QLatin1String("Resolution: 96, 96 pixels/inch"))) << info.toStdString();
        // The document's own metadata has not changed.
        EXPECT_FALSE(meta->IsExistSection("/EXIF"));
    }
}

// Every pixel is grey 100 at alpha 128, which makes a wrong alpha kind visible: colour multiplied
// by alpha would be about 50, and a reader told that the colour is already multiplied would divide
// it up to about 199.
TEST_F(TiffWriter, straight_alpha_is_marked_unassociated_and_imagemagick_keeps_the_colour)
{
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    std::vector<std::uint8_t> samples(std::size_t(12 * 6 * 4));
    for (std::size_t i = 0; i < samples.size(); i += 4) {
        samples[i] = samples[i + 1] = samples[i + 2] = 100;
        samples[i + 3] = 128;
    }
    const QString path = file(QStringLiteral("alpha.tif"));
    for (std::uint16_t order : {std::uint16_t(0x4949), std::uint16_t(0x4D4D)}) {
        Layout l;
        l.order = order;
        ASSERT_TRUE(save(path, planeFrom(rgba, DS::CT_UInt8, 12, 6, samples), l).ok);
        // Both the picture and its thumbnail must be marked, since a viewer may show either.
        for (int directory : {0, 1}) {
            TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
            ASSERT_TRUE(TIFFSetDirectory(tif, std::uint16_t(directory)));
            std::uint16_t count = 0;
            std::uint16_t* kinds = nullptr;
            // libtiff returns a pointer into its own data for this tag, so the kinds are read
            // before the file is closed.
            ASSERT_EQ(TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds), 1);
            ASSERT_EQ(count, 1);
            EXPECT_EQ(kinds[0], EXTRASAMPLE_UNASSALPHA) << "directory " << directory << ", order " << order;
            TIFFClose(tif);
        }
        // The [0] selects the first directory; without it the thumbnail's pixels would be written
        // too. With rgba output, byte 0 is the red and byte 3 the alpha of the first pixel.
        const ToolRun magick = run(QStringLiteral("convert"), {path + QStringLiteral("[0]"), "-depth", "8", "rgba:-"});
        ASSERT_EQ(magick.code, 0) << magick.err.toStdString();
        ASSERT_GE(magick.out.size(), 4);
        EXPECT_EQ(std::uint8_t(magick.out[0]), 100);
        EXPECT_EQ(std::uint8_t(magick.out[3]), 128);
    }
}

// The samples of the first directory's first strip or tile, as stored.
QByteArray firstStoredSamples(const QString& path)
{
    // The encoded read decompresses and puts the samples into the machine's byte order but
    // converts no colour, so the signed a and b of Lab show as they are in the file. Any failure
    // gives an empty array, which then fails the caller's comparison.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    QByteArray out;
    if (!tif)
        return out;
    out.resize(int(TIFFIsTiled(tif) ? TIFFTileSize(tif) : TIFFStripSize(tif)));
    const tmsize_t n = TIFFIsTiled(tif) ? TIFFReadEncodedTile(tif, 0, out.data(), out.size())
                                        : TIFFReadEncodedStrip(tif, 0, out.data(), out.size());
    // A short last piece returns fewer bytes than the buffer holds and an error returns -1; the
    // buffer is cut to what was really read.
    out.resize(n > 0 ? int(n) : 0);
    TIFFClose(tif);
    return out;
}

TEST_F(TiffWriter, lab_and_float_samples_are_stored_by_their_rules)
{
    const QString path = file(QStringLiteral("rules.tif"));
    const DS::ChannelSet lab = DS::ChannelSet::standardChannels(DS::CS_Lab, true);
    // Three Lab pixels with L = 7 and alpha = 9 throughout, so that a flip applied to the wrong
    // channel shows up at once. The a and b values cover both ends of the range and the middle.
    ASSERT_TRUE(save(path, planeFrom<std::uint8_t>(lab, DS::CT_UInt8, 3, 1, {7, 128, 0, 9, 7, 0, 255, 9, 7, 255, 128, 9}),
                     Layout())
                    .ok);
    // The pairs (128, 0), (0, 255) and (255, 128) become (00, 80), (80, 7F) and (7F, 00). The
    // length is given because the expected bytes include zeros, which would end a plain C string.
    EXPECT_EQ(firstStoredSamples(path), QByteArray("\x07\x00\x80\x09\x07\x80\x7F\x09\x07\x7F\x00\x09", 12));

    // The same rule in 16 bits: only the top bit changes, so 32768 becomes 0 and 0 becomes 0x8000,
    // while L and alpha stay.
    ASSERT_TRUE(save(path, planeFrom<std::uint16_t>(lab, DS::CT_UInt16, 1, 1, {1000, 32768, 0, 65535}), Layout()).ok);
    const QByteArray words = firstStoredSamples(path);
    ASSERT_EQ(words.size(), 8);
    std::uint16_t w[4];
    std::memcpy(w, words.constData(), 8);
    EXPECT_EQ(w[0], 1000);
    EXPECT_EQ(w[1], 0x0000);
    EXPECT_EQ(w[2], 0x8000);
    EXPECT_EQ(w[3], 65535);

    const DS::ChannelSet gray = DS::ChannelSet::standardChannels(DS::CS_Gray, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two pixels of grey and alpha: -0.25 is raised to 0 and 2.0 lowered to 1, and the NaN, here
    // an alpha sample, must come through as NaN and not turn into a number.
    ASSERT_TRUE(save(path, planeFrom<float>(gray, DS::CT_Float, 2, 1, {-0.25f, 0.5f, 2.0f, nan}), Layout()).ok);
    const QByteArray floats = firstStoredSamples(path);
    ASSERT_EQ(floats.size(), 16);
    float f[4];
    std::memcpy(f, floats.constData(), 16);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_EQ(f[1], 0.5f);
    EXPECT_EQ(f[2], 1.0f);
    EXPECT_TRUE(std::isnan(f[3]));
}

// The first half saves straight to a buffer, to show that the refusal comes before any output. The
// second goes through the registry, to show what that means for a file that already exists.
TEST_F(TiffWriter, jpeg_options_libtiff_cannot_write_are_refused_before_any_byte_and_the_target_stays)
{
    struct Case {
        const char* name;
        DS::ColorSpace space;
        int type;
        bool alpha;
        int width;
        QString message;
    };
    // Each case breaks one rule only, so the message tells which check answered: the deep and wide
    // ones drop alpha, and the alpha ones are 8-bit and narrow. 65501 is one pixel over the limit
    // named in the message.
    for (const Case& c :
         {Case{"16 bits", DS::CS_RGB, DS::CT_UInt16, false, 32, QStringLiteral("JPEG compression takes 8-bit images only.")},
          Case{"float", DS::CS_Gray, DS::CT_Float, false, 32, QStringLiteral("JPEG compression takes 8-bit images only.")},
          Case{"YCbCr with alpha", DS::CS_RGB, DS::CT_UInt8, true, 32,
               QStringLiteral("JPEG compression cannot keep the transparency of an RGB or CMYK image.")},
          Case{"five components", DS::CS_CMYK, DS::CT_UInt8, true, 32,
               QStringLiteral("JPEG compression cannot keep the transparency of an RGB or CMYK image.")},
          Case{"wider than libjpeg's side", DS::CS_Gray, DS::CT_UInt8, false, 65501,
               QStringLiteral("JPEG compression takes strips of at most 65500 pixels a side.")}}) {
        Layout l;
        l.compression = 7;
        l.alpha = c.alpha;
        FF::FileFormatTiff format;
        FF::FileSaveOptionsBase::ptr_t o = options(format, makePlane(c.space, c.type, c.width, 2), l);
        QBuffer device;
        ASSERT_TRUE(device.open(QIODevice::ReadWrite));
        o->device = &device;
        EXPECT_FALSE(format.Save(o, nullptr)) << c.name;
        EXPECT_EQ(format.lastError, c.message) << c.name;
        EXPECT_EQ(device.size(), 0) << c.name << ": written before the refusal";
    }
    // Through the registry the target keeps its old contents.
    const QString target = file(QStringLiteral("target.tif"));
    ASSERT_TRUE(writeFile(target, "old contents"));
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);
    FF::FileFormatTiff format;
    Layout l;
    l.compression = 7;
    // The 16-bit picture is refused for its depth and the 8-bit one for its alpha, which a default
    // Layout keeps.
    for (int type : {DS::CT_UInt16, DS::CT_UInt8}) {
        FF::FileSaveOptionsBase::ptr_t o = options(format, makePlane(DS::CS_RGB, type, 16, 16), l);
        o->fileName = target;
        EXPECT_FALSE(registry.Save(o, nullptr)) << type;
        EXPECT_FALSE(registry.LastError().isEmpty()) << type;
        EXPECT_EQ(readFile(target), QByteArray("old contents")) << type;
    }
}

// The picture has 70 rows, which no tested strip height divides, so the last strip is always a
// partial one and has to be accepted all the same.
TEST_F(TiffWriter, jpeg_strips_take_whole_blocks_of_sixteen_rows)
{
    // libtiff takes JPEG strips of whole blocks only; a count between becomes the nearest.
    for (std::uint32_t rows : {1u, 20u, 24u, 40u}) {
        Layout l;
        l.compression = 7;
        l.division = 1;
        l.rows = rows;
        l.alpha = false;
        const QString path = file(QStringLiteral("rows.tif"));
        const DS::PixelPlane plane = makePlane(DS::CS_RGB, DS::CT_UInt8, 40, 70, 1, true);
        const Saved s = save(path, plane, l);
        ASSERT_TRUE(s.ok) << rows << ": " << s.error.toStdString();
        // Adding 8 before the division rounds to the nearest multiple of 16, with halves going up:
        // 20 gives 16, 24 gives 32 and 40 gives 48. For 1 the division gives 0, which the lower
        // bound lifts to 16.
        const std::uint32_t want = std::max(16u, (rows + 8) / 16 * 16);
        TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
        ASSERT_TRUE(tif);
        std::uint32_t stored = 0;
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &stored), 1);
        TIFFClose(tif);
        EXPECT_EQ(stored, want) << rows;
        const Loaded r = load(path, false);
        ASSERT_TRUE(r.ok) << rows;
        EXPECT_LE(meanDifference(written(r.plane, false), written(plane, false)), 2.0) << rows;
    }
}

TEST_F(TiffWriter, jpeg_tiles_keep_the_colours_of_the_last_row_and_column)
{
    // A smooth picture, its last tile column and row partly outside it: what the tiles hold
    // beyond the picture must not bleed into its pixels through the blocks and halved chroma.
    struct Shape {
        int w, h;
    };
    // With tiles of 16, a side of 65 leaves a single pixel in the fifth tile, and a side of 1 or 2
    // leaves nearly the whole tile as padding; in these the padding can do the most damage.
    for (const Shape& shape : {Shape{1, 1}, Shape{2, 1}, Shape{1, 2}, Shape{65, 1}, Shape{1, 65}, Shape{17, 33},
                               Shape{65, 65}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        const DS::PixelPlane plane = makePlane(DS::CS_RGB, DS::CT_UInt8, shape.w, shape.h, 1, true);
        // worst[0] belongs to strips and worst[1] to tiles, by division less one. The largest
        // error is kept, not the mean, because one spoiled column among 65 would hardly move a
        // mean.
        int worst[2] = {0, 0};
        for (int division : {1, 2}) {
            Layout l;
            l.compression = 7;
            l.division = division;
            l.tile = 16;
            l.rows = 16;
            l.alpha = false;
            const QString path = file(QStringLiteral("edge.tif"));
            ASSERT_TRUE(save(path, plane, l).ok);
            const Loaded r = load(path, false);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            const QByteArray got = written(r.plane, false), want = written(plane, false);
            // Checked before the loop, which reads both arrays by the index of one.
            ASSERT_EQ(got.size(), want.size());
            for (int i = 0; i < got.size(); ++i)
                worst[division - 1] = std::max(worst[division - 1], std::abs(int(std::uint8_t(got[i])) - int(std::uint8_t(want[i]))));
        }
        // Strips end where the picture does; tiles must do about as well (a colour lost to the
        // padding is off by tens of levels).
        EXPECT_LE(worst[0], 12);
        EXPECT_LE(worst[1], 12);
    }
}

// A device that takes the first limit bytes and refuses the rest.
class FailingDevice : public QBuffer {
public:
    explicit FailingDevice(qint64 limit) : limit_(limit) { }

protected:
    qint64 writeData(const char* data, qint64 n) override
    {
        // A write that would cross the limit is refused whole, with nothing stored: at limit 100,
        // eight bytes at position 96 give -1. The test uses the position and not a running total,
        // so rewriting bytes before the limit, such as an offset in the header, still works.
        if (pos() + n > limit_)
            return -1;
        return QBuffer::writeData(data, n);
    }

private:
    qint64 limit_;
};

// Five compressions, three divisions and six limits make 90 saves. Small limits stop near the
// start and larger ones in the image data or later, depending on how well the picture compresses.
TEST_F(TiffWriter, a_device_that_refuses_bytes_fails_the_save_with_a_message_of_ours)
{
    // Wherever the device stops taking bytes (the header, a strip or tile, a directory, the
    // thumbnail), in every layout: the save fails with our translated sentence, never with
    // libtiff's own English text ("Write error at scanline 0").
    const DS::PixelPlane plane = makePlane(DS::CS_RGB, DS::CT_UInt8, 100, 100);
    int failed = 0;
    for (std::uint16_t compression : {std::uint16_t(1), std::uint16_t(5), std::uint16_t(7), std::uint16_t(8),
                                      std::uint16_t(32773)})
        for (int division : {0, 1, 2})
            for (qint64 limit : {qint64(0), qint64(100), qint64(3000), qint64(9000), qint64(20000), qint64(40000)}) {
                const std::string what = "compression " + std::to_string(compression) + ", division " +
                                         std::to_string(division) + ", " + std::to_string(limit) + " bytes";
                Layout l;
                l.compression = compression;
                l.division = division;
                // JPEG with alpha would be refused before the device is touched, and the test
                // would then not reach a write error.
                l.alpha = compression != 7;
                l.tile = 32;
                l.rows = 10;
                FF::FileFormatTiff format;
                FF::FileSaveOptionsBase::ptr_t o =
                    options(format, plane, l, metadata({{"/STD", "Author", QStringLiteral("A")}}));
                FailingDevice device(limit);
                ASSERT_TRUE(device.open(QIODevice::ReadWrite));
                o->device = &device;
                // At the larger limits a well-compressed file may fit. Success is accepted only if
                // the device really holds no more than the limit; a save that reports success
                // after a refused write would be the worst outcome.
                if (format.Save(o, nullptr)) {
                    // The whole file fitted.
                    EXPECT_LE(device.size(), limit) << what;
                    continue;
                }
                ++failed;
                EXPECT_TRUE(format.lastError == QStringLiteral("Write error!") ||
                            format.lastError == QStringLiteral("Can not create TiffFileStruct!"))
                    << what << ": " << format.lastError.toStdString();
            }
    // Guards against limits so generous that most saves fit and the message checks hardly run.
    EXPECT_GT(failed, 60);
}

TEST_F(TiffWriter, cancelling_a_save_fails_as_cancelled_by_the_user)
{
    DS::ProgressData progress;
    // Cancelled before the save begins, so the result does not depend on timing.
    progress.cancel();
    const Saved s = save(file(QStringLiteral("cancel.tif")), makePlane(DS::CS_RGB, DS::CT_UInt8, 64, 64), Layout(), {},
                         &progress);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, QStringLiteral("Canceled by user"));
    // Leaving early must restore the progress object like a normal end does, so the depth has to
    // be back at zero.
    EXPECT_EQ(progress.isolationDepth(), 0);
}

TEST_F(TiffWriter, tile_sides_become_whole_multiples_of_sixteen)
{
    Layout l;
    l.division = 2;
    // 100 is no multiple of 16 and becomes 96. The 130 by 70 picture then takes two tiles side by
    // side, the second holding only 34 columns, and the exact comparison below shows that the
    // padding is cut off again on reading.
    l.tile = 100;
    const QString path = file(QStringLiteral("tiles.tif"));
    const DS::PixelPlane plane = makePlane(DS::CS_RGB, DS::CT_UInt8, 130, 70);
    ASSERT_TRUE(save(path, plane, l).ok);
    const QString info = QString::fromLocal8Bit(run(QStringLiteral("tiffinfo"), {path}).out);
    EXPECT_TRUE(info.contains(QLatin1String("Tile Width: 96 Tile Length: 96"))) << info.toStdString();
    const Loaded r = load(path, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(written(r.plane, true), written(plane, true));
}

TEST_F(TiffWriter, the_same_pixels_are_stored_from_one_thread_and_from_many)
{
    // The Layout values stand in the order compression, planar, division, byte order, tile, rows,
    // alpha. Deflate and LZW are both covered, with strips, scan lines and tiles, joined and
    // separate planes.
    for (const Layout& l : {Layout{8, 1, 1, 0x4949, 64, 40, true}, Layout{8, 2, 1, 0x4949, 64, 16, true},
                            Layout{8, 1, 0, 0x4949, 64, 0, false}, Layout{5, 2, 2, 0x4D4D, 80, 20, true},
                            Layout{5, 1, 1, 0x4949, 64, 16, true}, Layout{5, 2, 1, 0x4949, 64, 7, false}}) {
        const DS::PixelPlane plane = makePlane(DS::CS_CMYK, DS::CT_UInt16, 700, 300, 3);
        QByteArray stored[2];
        for (int i = 0; i < 2; ++i) {
            // The count applies until the end of the loop body, so the save runs wholly on one
            // thread in the first pass and on up to sixteen in the second.
            Tavno::Tasks::ScopedThreadCount threads(i == 0 ? 1 : 16);
            const QString path = file(QStringLiteral("threads%1.tif").arg(i));
            ASSERT_TRUE(save(path, plane, l).ok);
            TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
            const std::uint32_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
            for (std::uint32_t p = 0; p < pieces; ++p) {
                QByteArray raw(int(TIFFGetStrileByteCount(tif, p)), '\0');
                // Raw reads return the compressed bytes without decoding. This is stricter than
                // comparing pixels: the streams themselves must not depend on how the work was
                // shared out or which thread finished first.
                TIFFIsTiled(tif) ? TIFFReadRawTile(tif, p, raw.data(), raw.size()) : TIFFReadRawStrip(tif, p, raw.data(), raw.size());
                stored[i] += raw;
            }
            TIFFClose(tif);
        }
        EXPECT_FALSE(stored[0].isEmpty());
        // Compared inside EXPECT_TRUE so that a mismatch does not print both streams in full.
        EXPECT_TRUE(stored[0] == stored[1]);
    }
}

// libtiff writing the samples the plane stores, each strip at once, with its own LZW encoder.
QByteArray libtiffLzwStrips(const QString& path, const DS::PixelPlane& plane, const Layout& l)
{
    // The file is written in the machine's own byte order, whatever l.order says, so the samples
    // pass unswapped. The cases using this function all ask for little-endian files.
    const QByteArray samples = storedSamples(plane, l.alpha);
    const int n = plane.channelSet(l.alpha ? (DS::CF_Color | DS::CF_AlphaMask) : DS::CF_Color).count();
    const int size = DS::elementSize(plane.colorChannelType());
    const std::uint32_t w = std::uint32_t(plane.width()), h = std::uint32_t(plane.height());
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8 * size);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, n);
    // One photometric value serves all colour spaces, since it has no part in the LZW coding; only
    // the sample bytes and the strip size do.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rows);
    QByteArray strips;
    // Joined samples form one run of strips with n samples per pixel; separate planes form n runs
    // with one sample per pixel.
    const int planes = l.planar == 1 ? 1 : n;
    const int perPixel = l.planar == 1 ? n : 1;
    for (int k = 0; k < planes; ++k)
        for (std::uint32_t top = 0; top < h; top += l.rows) {
            // The last strip holds only the rows left over: 203 rows in strips of 16 leave 11.
            const std::uint32_t rows = std::min(l.rows, h - top);
            QByteArray strip(int(rows * w * perPixel * size), '\0');
            // The source is always interleaved by n. For joined samples c walks through the
            // pixel's channels; for separate planes the fixed channel k is picked out of each
            // pixel.
            for (std::uint32_t i = 0; i < rows * w; ++i)
                for (int c = 0; c < perPixel; ++c)
                    std::memcpy(strip.data() + (i * perPixel + c) * size,
                                samples.constData() + ((top * w + i) * n + (planes == 1 ? c : k)) * size, size);
            // Strips of separate planes are numbered plane after plane: 203 rows by 33 make 7
            // strips per plane, so the strip at row 33 of plane 1 has index 1 + 7 = 8.
            const std::uint32_t index = TIFFComputeStrip(tif, top, std::uint16_t(k));
            TIFFWriteEncodedStrip(tif, index, strip.data(), strip.size());
        }
    // Closing writes the directory with the strip offsets and sizes, so the file has to be closed
    // and opened again before the raw strips can be read.
    TIFFClose(tif);
    tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        QByteArray raw(int(TIFFGetStrileByteCount(tif, s)), '\0');
        TIFFReadRawStrip(tif, s, raw.data(), raw.size());
        strips += raw;
    }
    TIFFClose(tif);
    return strips;
}

TEST_F(TiffWriter, lzw_strips_hold_the_streams_libtiff_writes_for_the_stored_samples)
{
    struct Case {
        DS::ColorSpace space;
        int type;
        Layout layout;
    };
    // The cases differ in what happens to the samples before coding: RGB is stored as it is, Lab
    // has a and b flipped, grey uses two bytes per sample and CMYK uses floats. The strip of 100
    // rows is the longest stream, and 203 rows leave a last one of 3.
    const Case cases[] = {
        {DS::CS_RGB, DS::CT_UInt8, Layout{5, 1, 1, 0x4949, 64, 16, true}},
        {DS::CS_Lab, DS::CT_UInt8, Layout{5, 2, 1, 0x4949, 64, 33, false}},
        {DS::CS_Gray, DS::CT_UInt16, Layout{5, 1, 1, 0x4949, 64, 100, true}},
        {DS::CS_CMYK, DS::CT_Float, Layout{5, 2, 1, 0x4949, 64, 9, false}},
    };
    for (const Case& c : cases) {
        const DS::PixelPlane plane = makePlane(c.space, c.type, 301, 203, 9);
        const std::string what = "space " + std::to_string(c.space) + ", type " + std::to_string(c.type);
        const QString path = file(QStringLiteral("ours.tif"));
        for (int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount scoped(threads);
            ASSERT_TRUE(save(path, plane, c.layout).ok) << what;
            TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
            ASSERT_TRUE(tif);
            QByteArray ours;
            // Only the first directory is current after opening, so the thumbnail's strips are not
            // mixed in. Joining them in index order matches the order of libtiffLzwStrips.
            for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
                QByteArray raw(int(TIFFGetStrileByteCount(tif, s)), '\0');
                TIFFReadRawStrip(tif, s, raw.data(), raw.size());
                ours += raw;
            }
            TIFFClose(tif);
            const QByteArray theirs = libtiffLzwStrips(file(QStringLiteral("libtiff.tif")), plane, c.layout);
            // Two failures would otherwise compare as equal, empty against empty.
            EXPECT_FALSE(theirs.isEmpty()) << what;
            EXPECT_TRUE(ours == theirs) << what << ", " << threads << " threads: " << ours.size() << " bytes, libtiff's "
                                        << theirs.size();
        }
    }
}

} // namespace

// Uncompressed strips of a wide image, written a band of a few megabytes at a time straight
// from the plane's tiles: whatever the strip height (a band then ends on a tile row, or on a
// strip where whole tile rows would make it too large), the planar layout, the depth and the
// byte order (16-bit samples of the other order go through libtiff's swap), on one thread and
// on sixteen, libtiff reads every sample back as the plane holds it.
TEST_F(TiffWriter, wide_uncompressed_strips_of_every_height_read_back_as_stored)
{
    // At this size the samples take 12.6 million bytes in 8 bits and 25.2 million in 16, so the
    // writer needs several bands per image and their boundaries are put to the test.
    const int w = 6000, h = 700;
    const DS::ChannelSet rgb = DS::ChannelSet::standardChannels(DS::CS_RGB, false);
    // The vectors outlive the planes' construction and serve as the reference, so the check does
    // not rely on reading the planes back.
    const std::vector<std::uint8_t> bytes = picture<std::uint8_t>(w, h, 3, 5, false);
    const std::vector<std::uint16_t> words = picture<std::uint16_t>(w, h, 3, 6, false);
    const DS::PixelPlane planes[2] = {planeFrom(rgb, DS::CT_UInt8, w, h, bytes),
                                      planeFrom(rgb, DS::CT_UInt16, w, h, words)};
    struct Depth {
        int plane;
        std::uint16_t order;
    };
    // Byte order cannot change 8-bit samples, so only the 16-bit plane is saved in both orders.
    // With two planar layouts, seven strip heights and two thread counts this makes 84 files.
    for (const Depth d : {Depth{0, 0x4949}, Depth{1, 0x4949}, Depth{1, 0x4D4D}})
        for (std::uint16_t planar : {std::uint16_t(1), std::uint16_t(2)})
            for (std::uint32_t rows : {1u, 7u, 32u, 40u, 64u, 100u, 333u})
                for (int threads : {1, 16}) {
                    Tavno::Tasks::ScopedThreadCount scope(threads);
                    const QString path = file(QStringLiteral("wide%1_%2_%3.tif").arg(planar).arg(rows).arg(threads));
                    ASSERT_TRUE(save(path, planes[d.plane], Layout{1, planar, 1, d.order, 64, rows, false}).ok);
                    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
                    ASSERT_NE(tif, nullptr);
                    std::uint32_t stored = 0;
                    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &stored);
                    // Uncompressed strips keep the requested height exactly, even 1 or 7; unlike
                    // JPEG strips they are not rounded.
                    EXPECT_EQ(stored, rows);
                    // A scan line of a joined file holds three samples per pixel, that of a
                    // separate plane only one, and the buffer is sized to match.
                    const std::size_t samples = planar == 1 ? 3 : 1;
                    const std::size_t size = d.plane == 0 ? 1 : 2;
                    std::vector<std::uint8_t> line(std::size_t(w) * samples * size);
                    for (std::uint16_t k = 0; k < (planar == 1 ? 1 : 3); ++k)
                        for (int y = 0; y < h; ++y) {
                            // libtiff swaps 16-bit samples to the machine's order while reading,
                            // so a file of the other order compares directly with the words here.
                            ASSERT_EQ(TIFFReadScanline(tif, line.data(), std::uint32_t(y), k), 1);
                            for (int x = 0; x < w; ++x)
                                for (std::size_t c = 0; c < samples; ++c) {
                                    // The reference is always interleaved by three, whatever the
                                    // file's layout. For separate planes, x = 2 in row 0 of plane
                                    // 1 is reference sample 7 but sample 2 of the line.
                                    const std::size_t at = (std::size_t(y) * w + x) * 3 + (planar == 1 ? c : k);
                                    const std::size_t i = std::size_t(x) * samples + c;
                                    std::uint16_t got = line[i];
                                    // A 16-bit sample lies at twice the index and replaces the
                                    // byte just read. It is copied with memcpy because the line is
                                    // a byte buffer.
                                    if (size == 2)
                                        std::memcpy(&got, line.data() + 2 * i, 2);
                                    ASSERT_EQ(got, size == 1 ? bytes[at] : words[at])
                                        << "depth " << 8 * size << ", order " << d.order << ", planar " << planar
                                        << ", rows " << rows << ", " << threads << " threads, at " << x << "," << y;
                                }
                        }
                    TIFFClose(tif);
                }
}

namespace {

// The thumbnail directory's samples as the file stores them.
QByteArray thumbnailDirectorySamples(const QString& path, int& samples)
{
    // The samples argument is set only when the directory and both tags are found. Every failure
    // returns an empty array, which the caller checks before comparing.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return {};
    QByteArray out;
    std::uint32_t h = 0;
    std::uint16_t spp = 0;
    if (TIFFSetDirectory(tif, 1) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) &&
        TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp)) {
        samples = spp;
        QByteArray row(int(TIFFScanlineSize(tif)), '\0');
        for (std::uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(tif, row.data(), y, 0) != 1) {
                // Rows read before the failure are dropped, so a partial thumbnail cannot be taken
                // for a whole one.
                out.clear();
                break;
            }
            out += row;
        }
    }
    TIFFClose(tif);
    return out;
}

// The thumbnail made of the whole plane, in the samples the thumbnail directory stores.
QByteArray wholePlaneThumbnail(const DS::PixelPlane& plane, int samples)
{
    DS::PixelPlane small;
    // The reference comes from the writer's own thumbnail function applied to the whole plane. The
    // test therefore proves that building the thumbnail band by band gives the same pixels, not
    // that the scaling itself is good.
    DS::QImage2DataStorage(small, FF::TiffFileStruct::ThumbnailImage(plane), false, true);
    // The sample count comes from the file: four asks for RGB with alpha, three for RGB alone. The
    // thumbnail is RGB whatever the plane's colour space.
    const DS::PixelFormat format(DS::ChannelSet::standardChannels(DS::CS_RGB, samples == 4), DS::CT_UInt8);
    QByteArray bytes(small.width() * small.height() * samples, '\0');
    DS::getData(small, small.rect(), bytes.data(), unsigned(small.width() * samples), format);
    return bytes;
}

} // namespace

TEST_F(TiffWriter, the_thumbnail_directory_holds_the_thumbnail_of_the_whole_plane_in_every_layout)
{
    // planeAlpha says what the plane has and l.alpha what the file keeps. They are separate so
    // that a plane can have alpha that is not saved.
    struct Case {
        DS::ColorSpace space;
        bool planeAlpha;
        int w, h;
        Layout l;
    };
    // Strips of every kind (whose bands give the thumbnail its pixels), scan lines, tiles and
    // separate planes; planes with alpha, kept or not, and without; wide, tall, thin and just
    // over twice the side.
    const Case cases[] = {
        {DS::CS_RGB, true, 1300, 700, Layout{1, 1, 1, 0x4949, 64, 32, true}},
        {DS::CS_RGB, false, 1300, 700, Layout{1, 1, 1, 0x4D4D, 64, 7, false}},
        {DS::CS_RGB, true, 1300, 700, Layout{1, 1, 1, 0x4949, 64, 32, false}},
        {DS::CS_RGB, true, 700, 1301, Layout{5, 1, 1, 0x4949, 64, 16, true}},
        {DS::CS_RGB, false, 2000, 9, Layout{8, 1, 0, 0x4949, 64, 0, false}},
        {DS::CS_RGB, true, 513, 300, Layout{1, 1, 0, 0x4949, 64, 0, true}},
        {DS::CS_RGB, false, 900, 600, Layout{7, 1, 1, 0x4949, 64, 16, false}},
        {DS::CS_CMYK, true, 1100, 530, Layout{1, 1, 1, 0x4949, 64, 64, true}},
        {DS::CS_CMYK, false, 1100, 530, Layout{8, 1, 1, 0x4D4D, 64, 64, false}},
        {DS::CS_Gray, true, 1000, 800, Layout{5, 1, 1, 0x4949, 64, 24, true}},
        {DS::CS_RGB, true, 1000, 800, Layout{1, 1, 2, 0x4949, 64, 20, true}},
        {DS::CS_RGB, false, 1000, 800, Layout{1, 2, 1, 0x4949, 64, 20, false}},
        {DS::CS_Lab, true, 1000, 800, Layout{1, 1, 1, 0x4949, 64, 20, true}},
    };
    for (const Case& c : cases)
        for (int threads : {1, 16}) {
            Tavno::Tasks::ScopedThreadCount count(threads);
            const DS::ChannelSet channels = DS::ChannelSet::standardChannels(c.space, c.planeAlpha);
            const DS::PixelPlane plane =
                planeFrom(channels, DS::CT_UInt8, c.w, c.h,
                          picture<std::uint8_t>(c.w, c.h, channels.count(), unsigned(c.w + c.h), false));
            const QString path = file(QStringLiteral("thumb.tif"));
            ASSERT_TRUE(save(path, plane, c.l).ok);
            int samples = 0;
            const QByteArray stored = thumbnailDirectorySamples(path, samples);
            ASSERT_FALSE(stored.isEmpty()) << c.w << "x" << c.h;
            // The match is exact even for the JPEG case, so the thumbnail must come from the
            // plane's pixels and not from the lossy result, and must itself be stored without
            // loss.
            EXPECT_TRUE(stored == wholePlaneThumbnail(plane, samples))
                << "colour space " << c.space << (c.planeAlpha ? " with alpha" : "") << ", " << c.w << "x" << c.h << ", compression " << c.l.compression
                << ", division " << c.l.division << ", planar " << c.l.planar << ", alpha " << c.l.alpha << ", "
                << threads << " threads";
        }
}
