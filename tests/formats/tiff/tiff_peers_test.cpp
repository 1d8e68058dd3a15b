// TIFF files of every save option combination (compression, planar configuration, division,
// byte order, 8/16-bit and float, with and without alpha) read by tifffile and ImageMagick:
// their decode must be the plane that was saved; the JPEG combinations libtiff cannot write
// are refused before any byte is written.

#include "TiffTestSupport.h"

#include "formats/registry/FileFormatManager.h"

#include <QTemporaryDir>

#include <algorithm>
#include <random>

using namespace TiffTest;

namespace {

// With the tile side of 32 and the strips of 20 rows set below, this size leaves partial pieces at
// the edges: 18 of 32 columns, 13 of 32 rows, and 5 of 20 rows in the last strip.
const int kWidth = 50, kHeight = 45;

// RGBA samples: edges and noise over the whole range, alpha 0 and full among the others;
// smooth when the file is to be JPEG-compressed.
DS::PixelPlane picture(int type, unsigned seed, bool smooth)
{
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    const std::size_t n = std::size_t(kWidth) * kHeight * 4;
    // The seed fixes the noise, so a row of the table gets the same picture on each run of the
    // same build and a reported pixel can be found again.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> v(n);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                // The smooth wave stays within 0.1 to 0.9, and 5 * c shifts each channel by five
                // columns, so swapped channels would show.
                double f = smooth ? 0.5 + 0.4 * std::sin(0.07 * (x + 5 * c) + 0.05 * y) : unit(rng);
                // Every seventh diagonal gets an extreme alpha: x + y = 7 is odd and gives 1.0, x
                // + y = 14 is even and gives 0.0. The colours under alpha 0 stay noise, so a
                // reader or writer that premultiplies would lose them.
                if (c == 3 && !smooth && (x + y) % 7 == 0)
                    f = (x + y) % 2 ? 1.0 : 0.0;
                v[(std::size_t(y) * kWidth + x) * 4 + c] = f;
            }
    if (type == DS::CT_Float) {
        std::vector<float> f(v.begin(), v.end());
        return planeFrom(rgba, DS::CT_Float, kWidth, kHeight, f);
    }
    if (type == DS::CT_UInt16) {
        std::vector<std::uint16_t> s(n);
        // lround gives the nearest integer where a bare cast would cut the fraction off. The
        // inputs lie in 0 to 1, so the result fits: 1.0 becomes 65535.
        std::transform(v.begin(), v.end(), s.begin(), [](double f) { return std::uint16_t(std::lround(f * 65535)); });
        return planeFrom(rgba, DS::CT_UInt16, kWidth, kHeight, s);
    }
    std::vector<std::uint8_t> s(n);
    std::transform(v.begin(), v.end(), s.begin(), [](double f) { return std::uint8_t(std::lround(f * 255)); });
    return planeFrom(rgba, DS::CT_UInt8, kWidth, kHeight, s);
}

// Sample i of a plane's interleaved bytes on the scale of ImageMagick's 16-bit output.
double onSixteenBits(const QByteArray& bytes, int type, int i)
{
    // 257 is 65535 / 255, so 8-bit values land exactly on the 16-bit scale: 255 gives 65535 and 1
    // gives 257.
    if (type == DS::CT_UInt8)
        return 257.0 * std::uint8_t(bytes[i]);
    if (type == DS::CT_UInt16) {
        std::uint16_t v;
        // The index counts samples, hence the factor 2. memcpy reads the bytes in host order
        // without needing them aligned.
        std::memcpy(&v, bytes.constData() + 2 * i, 2);
        return v;
    }
    float f;
    std::memcpy(&f, bytes.constData() + 4 * i, 4);
    // The product is left unrounded, so the comparison must allow for the rounding to a 16-bit
    // quantum.
    return 65535.0 * f;
}

// One row of the table. The numbers are copied unchanged into the Layout for the save, and text()
// names the row in each failure message.
struct Combination {
    std::uint16_t compression;
    std::uint16_t planar;
    int division;
    std::uint16_t order;
    int type;
    bool alpha;

    std::string text() const
    {
        return "compression " + std::to_string(compression) + ", planar " + std::to_string(planar) + ", division " +
            std::to_string(division) + ", order " + (order == 0x4949 ? "II" : "MM") + ", " +
            (type == DS::CT_UInt8 ? "8-bit" : type == DS::CT_UInt16 ? "16-bit" : "float") +
            (alpha ? ", alpha" : ", no alpha");
    }
    // libtiff's JPEG codec takes 8-bit samples, and YCbCr no fourth sample.
    bool jpegRefused() const { return compression == COMPRESSION_JPEG && (type != DS::CT_UInt8 || alpha); }
};

class TiffPeers : public FormatsTestBase {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no file is written to an
    // invalid directory.
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

// All rows are saved first, then the files are read in bulk: one Python run over a list of files,
// then convert in batches. JPEG rows skip the tifffile step, which demands exact samples, and are
// judged by their mean error in the ImageMagick step.
TEST_F(TiffPeers, every_save_option_combination_reads_back_in_tifffile_and_imagemagick)
{
    std::vector<Combination> table;
    // The loops give 5 * 2 * 3 * 2 * 3 * 2 = 360 rows, 72 for each compression.
    for (std::uint16_t compression : {1, 5, 7, 8, 32773})
        for (std::uint16_t planar : {1, 2})
            for (int division : {0, 1, 2})
                for (std::uint16_t order : {0x4949, 0x4D4D})
                    for (int type : {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float})
                        for (bool alpha : {true, false})
                            table.push_back({compression, planar, division, order, type, alpha});

    // The plane is kept beside its file name because the ImageMagick comparison runs after all the
    // files are saved.
    struct Written {
        Combination row;
        QString name;
        DS::PixelPlane plane;
    };
    std::vector<Written> files;
    QStringList listing;
    int refused = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Combination& row = table[i];
        const bool jpeg = row.compression == COMPRESSION_JPEG;
        // The row number is the seed, so the noise differs from file to file and a mix-up of files
        // would show.
        const DS::PixelPlane plane = picture(row.type, unsigned(i), jpeg);
        Layout l;
        l.compression = row.compression;
        l.planar = row.planar;
        l.division = row.division;
        l.order = row.order;
        l.alpha = row.alpha;
        // Tiles of 32 and strips of 20 rows: neither divides the picture; JPEG strips hold
        // whole blocks of 16 rows, so the writer takes 16.
        l.tile = 32;
        l.rows = 20;
        const QString name = QStringLiteral("c%1.tif").arg(i);
        const QString path = dir.filePath(name);
        const Saved s = saveTiff(path, plane, l);
        if (row.jpegRefused()) {
            ++refused;
            EXPECT_FALSE(s.ok) << row.text();
            EXPECT_FALSE(s.error.isEmpty()) << row.text();
            EXPECT_NE(s.error, QStringLiteral("Unknown exception")) << row.text();
            // QFileInfo gives size 0 for a missing file too, so this holds whether the refused
            // save left an empty file or none.
            EXPECT_EQ(QFileInfo(path).size(), 0) << row.text() << ": bytes written before the refusal";
            continue;
        }
        // A failed save is reported and the loop goes on. The file stays out of both lists, so the
        // later steps do not stumble over it.
        if (!s.ok) {
            ADD_FAILURE() << row.text() << ": " << s.error.toStdString();
            continue;
        }
        files.push_back({row, name, plane});
        if (!jpeg) {
            const int n = row.alpha ? 4 : 3;
            const char* dtype = row.type == DS::CT_UInt8 ? "u1" : row.type == DS::CT_UInt16 ? "u2" : "f4";
            // A line of the list reads for example "c0.tif 50 45 4 u1": name, width, height,
            // samples per pixel and element type.
            listing << QStringLiteral("%1 %2 %3 %4 %5").arg(name).arg(kWidth).arg(kHeight).arg(n).arg(dtype);
            ASSERT_TRUE(writeFile(path + QStringLiteral(".want"), planeSamples(plane, row.alpha)));
        }
    }
    // Twelve layouts times six pairs of type and alpha, less the one pair JPEG accepts (8-bit
    // without alpha): 60 refusals. This count also catches a table that no longer holds the JPEG
    // rows.
    EXPECT_EQ(refused, 2 * 3 * 2 * (3 * 2 - 1));

    // tifffile, a reader that owes nothing to libtiff: the stored samples exactly.
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(writeFile(list, listing.join('\n').toUtf8()));
    const ToolRun t = run(python(), {QStringLiteral(TIFF_PEERS_SCRIPT), dir.path(), list});
    ASSERT_EQ(t.code, 0) << t.err.toStdString();
    // The script must exit with 0 and print nothing; what it does print becomes the text of the
    // failure.
    EXPECT_EQ(t.out.toStdString(), "") << "files of the list: c<row>.tif";

    // ImageMagick over libtiff, in batches: 16 bits a sample, its float samples held as 16-bit
    // quanta (scaled in single precision), so a float is within half a quantum.
    const std::size_t batch = 40;
    const int pixels = kWidth * kHeight;
    for (std::size_t first = 0; first < files.size(); first += batch) {
        const std::size_t last = std::min(files.size(), first + batch);
        QStringList args;
        // "[0]" picks the first directory. Output of a further directory would shift the pixels of
        // the files after it in the batch.
        for (std::size_t f = first; f < last; ++f)
            args << dir.filePath(files[f].name) + QStringLiteral("[0]");
        // The output has four samples of two bytes for each pixel, even for files without alpha,
        // so every picture takes 50 * 45 * 8 = 18000 bytes.
        args << QStringLiteral("-endian") << QStringLiteral("LSB") << QStringLiteral("-depth") << QStringLiteral("16")
             << QStringLiteral("rgba:-");
        const ToolRun m = run(QStringLiteral("/usr/bin/convert"), args);
        // The exact size is checked before the output is indexed below; a batch that falls short
        // is reported and skipped whole.
        if (m.code != 0 || m.out.size() != qsizetype(last - first) * pixels * 8) {
            ADD_FAILURE() << "ImageMagick refused files " << files[first].name.toStdString() << " to "
                          << files[last - 1].name.toStdString() << ": " << m.err.toStdString();
            continue;
        }
        for (std::size_t f = first; f < last; ++f) {
            const Written& w = files[f];
            const int n = w.row.alpha ? 4 : 3;
            const QByteArray want = planeSamples(w.plane, w.row.alpha);
            const char* decoded = m.out.constData() + (f - first) * std::size_t(pixels) * 8;
            // Integer samples must match exactly. Floats may be off by the half quantum of
            // rounding plus a little slack for the single-precision scaling.
            const double tolerance = w.row.type == DS::CT_Float ? 0.51 : 0.0;
            double worst = 0, total = 0;
            int worstAt = 0;
            for (int p = 0; p < pixels; ++p)
                for (int c = 0; c < n; ++c) {
                    std::uint16_t got;
                    // The two sides have different strides: decoded pixels hold four samples,
                    // wanted ones hold n. For p = 10, c = 2 and n = 3 this reads sample 42 of the
                    // output against sample 32 of the plane.
                    std::memcpy(&got, decoded + (std::size_t(p) * 4 + c) * 2, 2);
                    const double d = std::abs(got - onSixteenBits(want, w.row.type, p * n + c));
                    total += d;
                    if (d > worst)
                        worst = d, worstAt = p * n + c;
                }
            if (w.row.compression == COMPRESSION_JPEG) {
                // JPEG is lossy, so the mean error counts and not the worst. Dividing by 257
                // brings it back to 8-bit steps, of which 1.5 are allowed.
                EXPECT_LE(total / (pixels * n) / 257.0, 1.5) << w.row.text();
                continue;
            }
            EXPECT_LE(worst, tolerance) << w.row.text() << ": pixel " << worstAt / n << ", sample " << worstAt % n;
        }
    }
}

} // namespace

namespace {

TEST_F(TiffPeers, imagemagick_reads_the_thumbnail_directory_as_tifffile_does)
{
    // The reduced RGBA copy is one whole strip too: ImageMagick must not premultiply it.
    const QString path = dir.filePath(QStringLiteral("thumb.tif"));
    ASSERT_TRUE(saveTiff(path, picture(DS::CT_UInt8, 7, false), Layout()).ok);
    const ToolRun m = run(QStringLiteral("/usr/bin/convert"),
                          {path + QStringLiteral("[1]"), QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
    ASSERT_EQ(m.code, 0) << m.err.toStdString();
    // The script's assert turns a wrong directory into a non-zero exit code: it must be marked as
    // a reduced image and its fourth sample as unassociated alpha.
    const ToolRun t = run(python(), {QStringLiteral("-c"),
                                     QStringLiteral("import sys, tifffile\n"
                                                    "p = tifffile.TiffFile(sys.argv[1]).pages[1]\n"
                                                    "assert p.subfiletype == 1 and p.extrasamples == (2,)\n"
                                                    "sys.stdout.buffer.write(p.asarray().tobytes())\n"),
                                     path});
    ASSERT_EQ(t.code, 0) << t.err.toStdString();
    // The second directory is expected at the full 50 x 45, so a small picture is not shrunk for
    // its thumbnail.
    ASSERT_EQ(t.out.size(), kWidth * kHeight * 4);
    EXPECT_TRUE(m.out == t.out);
}

} // namespace
