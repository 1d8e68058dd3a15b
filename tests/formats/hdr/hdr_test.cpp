// The Radiance reader and writer: the bytes the writer stores, ImageMagick reading them, the
// reader on ImageMagick's files and on files written here, with the automatic exposure checked
// against a flat reference written from the format's rules.

#include "../RasterTestSupport.h"

#include "colour/Profile.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/hdr/FileFormatHDR.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/hdr/HdrFileStruct.h"
#include "formats/TavnoSoftware.h"
#include "formats/codecs/NewRleCodec.h"
#include "formats/codecs/OldRleCodec.h"

#include <QImage>

#include <csignal>
#include <map>
#include <random>
#include <sys/resource.h>

using namespace RasterTest;

namespace {

// ---- a flat reference of the format ----------------------------------------------------------

struct Picture {
    int columns = 0; // stored row length
    int rows = 0;    // stored rows
    // The line as stored, without its newline. Its first number is taken as the row count and its
    // second as the row length; signs and letters are left to the caller.
    QByteArray resolution;
    std::vector<std::uint8_t> rgbe; // stored rows, 4 bytes a pixel
};

// Reads a Radiance file independently: header up to the empty line, the resolution line, then
// each row plain or in the run-length form.
bool parseRadiance(const QByteArray& file, Picture& p)
{
    // The newline belongs to the signature, so a file whose first line ends in CR LF is refused
    // here too.
    if (!file.startsWith("#?RADIANCE\n"))
        return false;
    int at = file.indexOf("\n\n");
    if (at < 0)
        return false;
    // Steps over both newlines, the one ending the last header line and the one that is the empty
    // line, to the start of the resolution line.
    at += 2;
    const int end = file.indexOf('\n', at);
    p.resolution = file.mid(at, end - at);
    const QList<QByteArray> t = p.resolution.split(' ');
    if (t.size() != 4)
        return false;
    // These are sizes as stored, not upright: "+X 640 +Y 480" gives 640 rows of 480 pixels.
    p.rows = t[1].toInt();
    p.columns = t[3].toInt();
    at = end + 1;
    p.rgbe.assign(std::size_t(p.rows) * p.columns * 4, 0);
    for (int r = 0; r < p.rows; ++r) {
        std::uint8_t* out = &p.rgbe[std::size_t(r) * p.columns * 4];
        // A run-length row opens with 2, 2 and its length, high byte first: for 300 pixels that is
        // 2, 2, 1, 44, as 1 * 256 + 44 = 300. The test is made anew for each row, and a row
        // without this marker is copied as plain pixels.
        const bool runLength = at + 4 <= file.size() && std::uint8_t(file[at]) == 2 && std::uint8_t(file[at + 1]) == 2 &&
            ((std::uint8_t(file[at + 2]) << 8) | std::uint8_t(file[at + 3])) == p.columns;
        if (!runLength) {
            if (at + p.columns * 4 > file.size())
                return false;
            std::memcpy(out, file.constData() + at, std::size_t(p.columns) * 4);
            at += p.columns * 4;
            continue;
        }
        // After the marker the row holds four separate sequences: all reds, all greens, all blues,
        // then all exponents. Writing to x * 4 + c puts them back together pixel by pixel.
        at += 4;
        for (int c = 0; c < 4; ++c)
            for (int x = 0; x < p.columns;) {
                if (at >= file.size())
                    return false;
                int code = std::uint8_t(file[at++]);
                // A code above 128 repeats the next byte code - 128 times, so 131, 7 stands for 7,
                // 7, 7. A code from 1 to 128 is followed by that many literal bytes. The bound on
                // x keeps an overlong packet from writing beyond the row.
                if (code > 128) {
                    code -= 128;
                    for (int k = 0; k < code && x < p.columns; ++k)
                        out[std::size_t(x++) * 4 + c] = std::uint8_t(file[at]);
                    ++at;
                } else {
                    // A count of 0 would take a byte without moving x forward. No valid row needs
                    // it, so the file is treated as damaged.
                    if (code == 0)
                        return false;
                    for (int k = 0; k < code && x < p.columns; ++k)
                        out[std::size_t(x++) * 4 + c] = std::uint8_t(file[at++]);
                }
            }
    }
    return true;
}

// (m + 0.5) * 2^(e - 136), 0 for e = 0.
float sampleOf(std::uint8_t m, std::uint8_t e)
{
    // 136 is the exponent bias of 128 plus the 8 bits of the mantissa. The half puts the value in
    // the middle of its step: m = 127, e = 129 gives 127.5 / 128 = 0.99609375. An exponent of 0
    // means black whatever the mantissa holds.
    return e == 0 ? 0.0f : float((m + 0.5) * std::ldexp(1.0, e - 136));
}

// Turns 4 bytes a pixel into 3 floats a pixel. Sample i therefore belongs to pixel i / 3, and its
// exponent is byte i / 3 * 4 + 3 of the input, an index the tests use to find the size of a
// mantissa step.
std::vector<float> decodeFlat(const std::vector<std::uint8_t>& rgbe)
{
    std::vector<float> out;
    for (std::size_t i = 0; i < rgbe.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            out.push_back(sampleOf(rgbe[i + c], rgbe[i + 3]));
    return out;
}

// The automatic exposure on a list of samples: thresholds that cut the darkest and brightest
// 1/128 without passing the mean, the mean between them mapped to 0.5.
std::vector<float> exposeFlat(const std::vector<float>& v)
{
    // The three components share one histogram, so the exposure is common to them and not set
    // channel by channel. The map keeps values in ascending order, which both threshold searches
    // rely on: one walks up from the darkest, the other down from the brightest.
    std::map<float, std::uint64_t> histogram;
    double sum = 0;
    for (float s : v) {
        ++histogram[s];
        sum += s;
    }
    // With a single distinct value there is no range to stretch, and the samples come back
    // unchanged. An all-black picture stays black this way.
    if (histogram.size() < 2)
        return v;
    const double n = double(v.size());
    const double mean = sum / n;
    float low = 0, high = 0;
    double c = 0;
    for (const auto& [value, count] : histogram) {
        // The threshold is set before the two tests, so the value that stops the loop is itself
        // the threshold. Values passed earlier hold together fewer than 1/128 of the samples.
        low = value;
        if (value >= mean)
            break;
        c += double(count);
        if (128 * c >= n)
            break;
    }
    c = 0;
    for (auto it = histogram.rbegin(); it != histogram.rend(); ++it) {
        // The same search from the bright end, with the comparison against the mean turned round.
        // With two equally frequent values, 10.5 and 30.5, each end stops at once and low and high
        // are those two values.
        high = it->first;
        if (mean >= it->first)
            break;
        c += double(it->second);
        if (128 * c >= n)
            break;
    }
    double cs = 0, ps = 0;
    for (const auto& [value, count] : histogram)
        if (value >= low && value <= high) {
            // Both thresholds count as inside, so the mean is taken over the samples kept and the
            // cut tails do not pull on it.
            cs += double(count);
            ps += double(value) * double(count);
        }
    const float middle = cs != 0 ? float(ps / cs) : float(mean);
    const float range = high - low;
    const float d = middle - low;
    // Solves (d / range)^exponent = 0.5. If the middle lies a quarter of the way up, the exponent
    // is log 2 / log 4 = 0.5, and 0.25^0.5 = 0.5. A middle halfway up gives 1, a linear map. When
    // low and high meet, d is not positive and the fallback of 1 avoids a division by zero.
    const float exponent = d > 0 ? std::log(2.0f) / std::log(range / d) : 1.0f;
    std::vector<float> out;
    for (float s : v) {
        // Equal thresholds leave nothing to divide by, so the map becomes a step: samples below
        // the threshold turn 0, the threshold and above turn 1.
        if (range <= 0) {
            out.push_back(s >= low ? 1.0f : 0.0f);
            continue;
        }
        // The inner minimum caps samples above high at 1 and the outer maximum lifts samples below
        // low to 0, so pow never sees a negative base.
        const float base = std::max(0.0f, std::min(range, s - low) / range);
        out.push_back(std::pow(base, exponent));
    }
    return out;
}

// ---- files -----------------------------------------------------------------------------------

QByteArray plainFile(const QByteArray& resolution, const std::vector<std::uint8_t>& rgbe,
                     const QByteArray& header = "FORMAT=32-bit_rle_rgbe\n")
{
    // The header argument brings its own newline after each line. The single newline added behind
    // it then forms the empty line that ends the header, also when the argument is empty.
    QByteArray f = "#?RADIANCE\n" + header + "\n" + resolution + "\n";
    f.append(reinterpret_cast<const char*>(rgbe.data()), int(rgbe.size()));
    return f;
}

// Run-length rows of a picture through an independent encoder: one literal per component.
QByteArray runLengthFile(const QByteArray& resolution, int columns, const std::vector<std::uint8_t>& rgbe)
{
    // Packets of at most 100 bytes stay under the limit of 128 for a literal, so wider rows are
    // simply split. A row of 9 pixels takes 4 + 4 * (1 + 9) = 44 bytes, and the tests that cut or
    // damage files count on this fixed size.
    QByteArray f = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + resolution + "\n";
    const int rows = int(rgbe.size() / 4 / std::size_t(columns));
    for (int r = 0; r < rows; ++r) {
        f.append(bytes({2, 2, columns >> 8, columns & 0xFF}));
        for (int c = 0; c < 4; ++c)
            for (int x = 0; x < columns; x += 100) {
                const int n = std::min(100, columns - x);
                f.append(char(n));
                for (int k = 0; k < n; ++k)
                    f.append(char(rgbe[(std::size_t(r) * columns + x + k) * 4 + c]));
            }
    }
    return f;
}

// Everything one load leaves behind, copied out so that a test can look at it after the format
// object is gone. Each load starts with a new MetaData of its own, and the preview stays null
// unless it was asked for.
struct Loaded {
    bool ok = false;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta{new Doc::MetaData};
    QImage preview;
    QString error;
};

Loaded loadHdr(const QByteArray& data, bool preview = false, DS::ProgressData* progress = nullptr)
{
    // QBuffer needs a byte array it may modify, hence the copy. The buffer is handed over
    // unopened, and opening it is left to LoadPlane.
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    FF::FileFormatHDR format;
    Loaded r;
    r.ok = format.LoadPlane(&buffer, r.plane, r.profile, r.meta, preview ? &r.preview : nullptr, progress);
    r.error = format.lastError;
    return r;
}

// Reads the plane back as three floats a pixel in red, green, blue order without alpha, the same
// layout decodeFlat and exposeFlat produce, so the vectors can be compared index by index.
std::vector<float> rgbOf(const DS::PixelPlane& plane)
{
    return samplesOf<float>(plane, DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_Float);
}

// Builds an RGB plane without alpha from w * h * 3 interleaved floats, rows from the top.
DS::PixelPlane floatPlane(int w, int h, const std::vector<float>& rgb)
{
    return planeFrom<float>(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_Float, w, h, rgb);
}

// The outcome of one save. The bytes are kept even when the save fails, so ok has to be looked at
// first.
struct Saved {
    bool ok = false;
    QByteArray file;
    QString error;
};

Saved saveHdr(const DS::PixelPlane& plane, DS::ProgressData* progress = nullptr)
{
    FF::FileFormatHDR format;
    // The options come from the format itself, for an RGB float picture with no special flags. The
    // plane and the device have to be filled in before Save.
    FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
        DS::CS_RGB, DS::CT_Float, plane.size(), FF::BaseCapsFlags(), FF::LostFeaturesFlags());
    options->plane = plane;
    Saved s;
    // The buffer writes straight into the result's byte array, and the options point at this local
    // buffer, so neither may be used once the function returns.
    QBuffer buffer(&s.file);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    s.ok = format.Save(options, progress);
    s.error = format.lastError;
    return s;
}

void expectNear(const std::vector<float>& got, const std::vector<float>& expected, float tolerance = 1e-6f)
{
    // A fatal assertion leaves only this function, not the calling test; it is needed here because
    // the loop indexes both vectors by the size of the first.
    ASSERT_EQ(got.size(), expected.size());
    int bad = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!(std::fabs(got[i] - expected[i]) <= tolerance) && ++bad < 5)
            ADD_FAILURE() << "sample " << i << ": " << got[i] << " instead of " << expected[i];
    EXPECT_EQ(bad, 0);
}

// Distinct RGBE pixels, exponents around 128.
std::vector<std::uint8_t> patternRgbe(int pixels, unsigned seed)
{
    // The seed fixes the picture, as the standard prescribes the output of mt19937. The same count
    // and seed give the same bytes in every run.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> v(std::size_t(pixels) * 4);
    for (int i = 0; i < pixels; ++i) {
        v[std::size_t(i) * 4] = std::uint8_t(random());
        v[std::size_t(i) * 4 + 1] = std::uint8_t(random());
        v[std::size_t(i) * 4 + 2] = std::uint8_t(random());
        // Gives exponents from 124 to 131. None is 0, so no pixel falls under the special case for
        // black, and the samples stay below 255.5 / 32, about 8.
        v[std::size_t(i) * 4 + 3] = std::uint8_t(124 + random() % 8);
    }
    return v;
}

// Gives each test a temporary directory of its own, removed with the fixture, so that files shared
// with command-line tools cannot meet between tests.
class Radiance : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    // Writes the data under the given name in the temporary directory and returns the full path,
    // ready to pass to a tool or to the registry.
    QString put(const char* name, const QByteArray& data)
    {
        const QString p = dir.filePath(QString::fromLatin1(name));
        writeFile(p, data);
        return p;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Radiance, the_writer_s_header_and_scan_lines)
{
    std::vector<float> rgb(300 * 2 * 3);
    // The values run from 0 to 96/97 in a cycle that does not match the row length, so the two
    // rows differ.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = float(i % 97) / 97.0f;
    const Saved s = saveHdr(floatPlane(300, 2, rgb));
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    const QByteArray head = "#?RADIANCE\nSOFTWARE=" + QByteArray(FF::TavnoSoftware) +
        "\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 300\n";
    ASSERT_TRUE(s.file.startsWith(head));
    // The marker of the first row: 0x012C is 300, high byte first.
    EXPECT_EQ(s.file.mid(head.size(), 4), bytes({0x02, 0x02, 0x01, 0x2C}));
    Picture p;
    ASSERT_TRUE(parseRadiance(s.file, p));
    EXPECT_EQ(p.rows, 2);
    EXPECT_EQ(p.columns, 300);
    // Each stored sample lies within one mantissa step below the value written.
    const std::vector<float> back = decodeFlat(p.rgbe);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // A step is one unit of the mantissa at the pixel's shared exponent. The writer rounds
        // down and decoding adds half a step, so a sample cannot be further off than one whole
        // step; dim components of a bright pixel get the bright one's coarse step.
        const float step = std::ldexp(1.0f, int(p.rgbe[i / 3 * 4 + 3]) - 136);
        EXPECT_LE(std::fabs(back[i] - rgb[i]), step) << i;
    }
}

TEST_F(Radiance, pixels_become_mantissas_and_a_shared_exponent)
{
    struct Case {
        float r, g, b;
        QByteArray rgbe;
    };
    // The largest component sets the exponent, stored with 128 added: 0.18 is 0.72 * 2^-2, so the
    // exponent is 126 and the mantissa 0.72 * 256 = 184.32, cut to 184. Exactly 1 is 0.5 * 2^1 and
    // stores 127, not 128, so the scale lies slightly under 256. Negative components become 0, and
    // a largest component of 1e-33 is stored as black.
    const Case cases[] = {
        {1.0f, 0.5f, 0.25f, bytes({127, 63, 31, 129})},
        {0.18f, 0.18f, 0.18f, bytes({184, 184, 184, 126})},
        {1000.0f, 10.0f, 0.1f, bytes({249, 2, 0, 138})},
        {-1.0f, 2.0f, 0.0f, bytes({0, 127, 0, 130})},
        {0.0f, 0.0f, 0.0f, bytes({0, 0, 0, 0})},
        {-1.0f, -2.0f, -0.5f, bytes({0, 0, 0, 0})},
        {1e-33f, 0.0f, 0.0f, bytes({0, 0, 0, 0})},
        {std::ldexp(1.0f, 127), 0.0f, 0.0f, bytes({127, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        const Saved s = saveHdr(floatPlane(1, 1, {c.r, c.g, c.b}));
        ASSERT_TRUE(s.ok);
        // A one-pixel row: the header, then a literal of one per component.
        const QByteArray row = s.file.right(12);
        // The 12 bytes are the marker, then count and value for each of the four components, so
        // the values sit at 5, 7, 9 and 11.
        EXPECT_EQ(row.left(4), bytes({2, 2, 0, 1}));
        // Starting from an empty QByteArray makes each plus append a byte; adding the characters
        // directly would sum them as integers.
        EXPECT_EQ(QByteArray() + row[5] + row[7] + row[9] + row[11], c.rgbe);
    }
}

TEST_F(Radiance, imagemagick_reads_our_files_within_a_mantissa_step)
{
    const int w = 97, h = 41;
    std::mt19937 random(4);
    std::vector<float> rgb(std::size_t(w) * h * 3);
    for (float& v : rgb)
        v = float(random() % 100000) / 100000.0f;
    const Saved s = saveHdr(floatPlane(w, h, rgb));
    ASSERT_TRUE(s.ok);
    const QString file = put("ours.hdr", s.file);
    const ToolRun size = run(QStringLiteral("identify"), {"-format", "%w %h", file});
    // The odd, unequal sides would show a swap of width and height.
    EXPECT_EQ(size.out.trimmed(), QByteArrayLiteral("97 41"));
    // ImageMagick's linear values, without a colour-space change on the way out.
    const ToolRun r = run(QStringLiteral("convert"), {file, "-set", "colorspace", "sRGB", "-depth", "16", "rgb:-"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Two bytes a sample; a shorter output would make the loop below read past its end.
    ASSERT_EQ(r.out.size(), qsizetype(rgb.size() * 2));
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        // Low byte first, scaled so that 65535 is 1.
        const double im = double(std::uint8_t(r.out[int(2 * i)]) | (std::uint8_t(r.out[int(2 * i + 1)]) << 8)) / 65535.0;
        int e = 0;
        // The exponent is shared, so the step follows from the largest of the pixel's three
        // components. A maximum of 0.7 has e = 0 and a step of 2^-8 = 1/256. The extra 1/65535
        // allows for rounding to 16 bits on the way out.
        std::frexp(double(*std::max_element(&rgb[i / 3 * 3], &rgb[i / 3 * 3] + 3)), &e);
        const double step = std::ldexp(1.0, e - 8);
        EXPECT_LE(std::fabs(im - rgb[i]), step + 1.0 / 65535) << i;
    }
}

TEST_F(Radiance, imagemagick_files_load_with_the_automatic_exposure)
{
    // A 16-bit source, so that the picture holds many distinct values.
    const int w = 120, h = 70;
    QByteArray ppm = "P6\n120 70\n65535\n";
    std::mt19937 random(11);
    for (int i = 0; i < w * h * 3; ++i) {
        // The sine term lies between 0 and 60000 and the noise adds at most 199, so the sum stays
        // inside 16 bits.
        const int v = int(30000 + 30000 * std::sin(i * 0.013)) + int(random() % 200);
        // PPM stores 16-bit samples high byte first, the reverse of the raw output read further
        // down.
        ppm.append(char(v >> 8)).append(char(v & 0xFF));
    }
    const QString source = put("src.ppm", ppm);
    const QString file = dir.filePath(QStringLiteral("im.hdr"));
    ASSERT_EQ(run(QStringLiteral("convert"), {source, file}).code, 0);
    const QByteArray bytes = readFile(file);
    Picture p;
    ASSERT_TRUE(parseRadiance(bytes, p));
    ASSERT_EQ(p.columns, w);
    // The flat decoder agrees with ImageMagick's (which leaves out the half step).
    const std::vector<float> flat = decodeFlat(p.rgbe);
    const ToolRun im = run(QStringLiteral("convert"), {file, "-set", "colorspace", "sRGB", "-depth", "16", "rgb:-"});
    ASSERT_EQ(im.out.size(), qsizetype(flat.size() * 2));
    // A stride of 37 is not a multiple of 3, so the samples looked at take turns among red, green
    // and blue.
    for (std::size_t i = 0; i < flat.size(); i += 37) {
        const double v = double(std::uint8_t(im.out[int(2 * i)]) | (std::uint8_t(im.out[int(2 * i + 1)]) << 8)) / 65535.0;
        const double step = std::ldexp(1.0, int(p.rgbe[i / 3 * 4 + 3]) - 136);
        EXPECT_NEAR(v, flat[i], step + 1.0 / 65535) << i;
    }

    const Loaded r = loadHdr(bytes);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.plane.width(), w);
    ASSERT_EQ(r.plane.height(), h);
    EXPECT_EQ(r.plane.channelType(DS::Red), DS::CT_Float);
    // The reader has to give the exposed values, not the raw ones, so the flat decode goes through
    // exposeFlat first.
    expectNear(rgbOf(r.plane), exposeFlat(flat));
    // Alpha is opaque; the values lie in 0..1.
    const std::vector<float> all = samplesOf<float>(r.plane, DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float);
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_GE(all[i], 0.0f);
        ASSERT_LE(all[i], 1.0f);
        // Four samples a pixel here, so index 3 of each group is the alpha.
        if (i % 4 == 3)
            ASSERT_EQ(all[i], 1.0f);
    }
}

TEST_F(Radiance, all_eight_orientations_turn_upright)
{
    // Upright W x H; the resolution line names how the stored scan lines run.
    const int W = 5, H = 3;
    const std::vector<std::uint8_t> upright = patternRgbe(W * H, 5);
    // The exposure depends on how often each value occurs and not on where it lies, so one
    // expected picture serves all eight orientations.
    const std::vector<float> uprightValues = exposeFlat(decodeFlat(upright));
    struct Case {
        const char* line;
        int orientation;
    };
    // The axis named first tells what the stored scan lines count. In the first four cases these
    // are rows of 5, in the last four columns of 3. The signs say from which edge each axis runs:
    // -Y goes down from the top, +X from the left.
    const Case cases[] = {{"-Y 3 +X 5", 1}, {"-Y 3 -X 5", 2}, {"+Y 3 -X 5", 3}, {"+Y 3 +X 5", 4},
                          {"+X 5 -Y 3", 5}, {"-X 5 -Y 3", 6}, {"-X 5 +Y 3", 7}, {"+X 5 +Y 3", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const bool columns = c.orientation >= 5;
        // For stored columns the roles swap: 5 scan lines of 3 pixels instead of 3 lines of 5.
        const int length = columns ? H : W, count = columns ? W : H;
        // Stored sample (r, k): for rows, row r read along x; for columns, column r along y.
        std::vector<std::uint8_t> stored(std::size_t(W) * H * 4);
        for (int r = 0; r < count; ++r)
            for (int k = 0; k < length; ++k) {
                int x = 0, y = 0;
                switch (c.orientation) {
                case 1: y = r, x = k; break;
                case 2: y = r, x = W - 1 - k; break;
                case 3: y = H - 1 - r, x = W - 1 - k; break;
                case 4: y = H - 1 - r, x = k; break;
                case 5: x = r, y = k; break;
                case 6: x = W - 1 - r, y = k; break;
                case 7: x = W - 1 - r, y = H - 1 - k; break;
                default: x = r, y = H - 1 - k; break;
                }
                std::memcpy(&stored[(std::size_t(r) * length + k) * 4], &upright[(std::size_t(y) * W + x) * 4], 4);
            }
        const Loaded l = loadHdr(plainFile(c.line, stored));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        ASSERT_EQ(l.plane.width(), W);
        ASSERT_EQ(l.plane.height(), H);
        expectNear(rgbOf(l.plane), uprightValues);
        // The metadata carries the upright size too, also where the file stores columns.
        EXPECT_EQ(l.meta->GetSection("/STD")->GetValue("Width").toUInt(), unsigned(W));
        EXPECT_EQ(l.meta->GetSection("/STD")->GetValue("Height").toUInt(), unsigned(H));
    }
}

TEST_F(Radiance, plus_x_640_plus_y_480_is_640_rows_of_480_turned_to_640_by_480)
{
    const Loaded l = loadHdr(plainFile("+X 640 +Y 480", std::vector<std::uint8_t>(640 * 480 * 4, 0)));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    EXPECT_EQ(l.plane.width(), 640);
    EXPECT_EQ(l.plane.height(), 480);
    // Every exponent 0: one sample value, no correction, all black and opaque.
    const std::vector<float> rgb = rgbOf(l.plane);
    EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](float v) { return v == 0.0f; }));
    // A second pass at the level of the header structure. No pixel data is needed, as only the two
    // header calls are made, in file order: header lines first, then the resolution line.
    QByteArray file = plainFile("+X 640 +Y 480", {});
    QBuffer buffer(&file);
    FF::HdrFileStruct hdr(&buffer);
    buffer.open(QIODevice::ReadOnly);
    hdr.ReadFileHeader(FF::PContainerNode());
    ASSERT_TRUE(hdr.ReadResolutionString());
    EXPECT_EQ(hdr.width, 640u);
    EXPECT_EQ(hdr.height, 480u);
    EXPECT_EQ(hdr.orientation, 8);
    // Width and height are upright, while RowLength and RowCount describe the storage, so for this
    // orientation they are exchanged.
    EXPECT_EQ(hdr.RowLength(), 480u);
    EXPECT_EQ(hdr.RowCount(), 640u);
}

TEST_F(Radiance, the_row_form_is_chosen_by_size_then_by_its_first_bytes)
{
    std::vector<std::uint8_t> data = patternRgbe(8, 2);
    // The first pixel now starts with the same two bytes as a run-length marker, which makes the
    // choice ambiguous unless the size is looked at first.
    data[0] = 2;
    data[1] = 2;
    struct Case {
        const char* name;
        int extra;
        bool startsTwoTwo;
        const char* kind;
    };
    const Case cases[] = {
        {"exact plain size, even at 02 02", 0, true, "plain"},
        {"one byte more at 02 02", 1, true, "run-length"},
        {"one byte more elsewhere", 1, false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> d = data;
        if (!c.startsTwoTwo)
            d[0] = 3;
        // Eight pixels take 32 bytes plain. With 33 the size no longer fits, and the first bytes
        // decide.
        d.resize(d.size() + std::size_t(c.extra), 0);
        QByteArray file = plainFile("-Y 1 +X 8", d);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        FF::HdrFileStruct hdr(&buffer);
        hdr.ReadFileHeader(FF::PContainerNode());
        ASSERT_TRUE(hdr.ReadResolutionString());
        // Comes after the resolution line: the choice needs the picture size to know the plain
        // byte count, and the device has to stand at the first pixel byte.
        hdr.SetCodec();
        const auto codec = hdr.GetCodec();
        // The codec is known only by its dynamic type. Whatever is neither of the two run-length
        // classes is reported as plain.
        const bool runLength = dynamic_cast<FF::Codecs::NewRleCodec*>(codec.get()) != nullptr;
        const bool old = dynamic_cast<FF::Codecs::OldRleCodec*>(codec.get()) != nullptr;
        EXPECT_EQ(QString::fromLatin1(runLength ? "run-length" : old ? "old" : "plain"), QString::fromLatin1(c.kind));
    }
}

TEST_F(Radiance, reduced_reads_decode_every_s_th_row_and_no_row_after_the_last)
{
    for (int rows : {9, 10}) {
        SCOPED_TRACE(rows);
        const int columns = 11;
        const std::vector<std::uint8_t> rgbe = patternRgbe(columns * rows, unsigned(rows));
        const QByteArray line = "-Y " + QByteArray::number(rows) + " +X 11";
        QByteArray file = runLengthFile(line, columns, rgbe);
        // Nine rows: stored rows 7 and 8 are never needed; take them away.
        if (rows == 9) {
            // The bytes after the resolution line and its newline, divided by the row count. For
            // 11 columns this is 4 + 4 * 12 = 52.
            const int perRow = (file.size() - file.indexOf(line) - line.size() - 1) / rows;
            // Every third row means rows 0, 3 and 6, so a reader that goes on past row 6 runs into
            // the end of the file. With ten rows, row 9 is needed and the file stays whole.
            file.chop(2 * perRow);
        }
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        FF::HdrFileStruct hdr(&buffer);
        hdr.ReadFileHeader(FF::PContainerNode());
        ASSERT_TRUE(hdr.ReadResolutionString());
        hdr.SetCodec();
        ASSERT_TRUE(dynamic_cast<FF::Codecs::NewRleCodec*>(hdr.GetCodec().get()));
        DS::PixelPlane plane;
        hdr.ReadScaledImage(plane, 3, nullptr);
        // Rounds up: 9 rows give 3 and 10 give 4. The 11 columns give 4 in the same way, taken at
        // 0, 3, 6 and 9.
        const int outRows = (rows + 2) / 3;
        ASSERT_EQ(plane.height(), outRows);
        ASSERT_EQ(plane.width(), 4);
        std::vector<std::uint8_t> sampled;
        for (int r = 0; r < rows; r += 3)
            for (int x = 0; x < columns; x += 3)
                sampled.insert(sampled.end(), &rgbe[(std::size_t(r) * columns + x) * 4],
                               &rgbe[(std::size_t(r) * columns + x) * 4] + 4);
        // The expected exposure is computed from the sampled pixels alone, so the reduced read
        // must build its histogram from those and not from the full picture.
        expectNear(rgbOf(plane), exposeFlat(decodeFlat(sampled)));
    }
}

TEST_F(Radiance, header_lines_become_metadata_in_file_order)
{
    // One line for each rule. A line is split at its first equals sign, so "SOFTWARE=x=y" keeps
    // "x=y" as its value. A line without one becomes a comment, "#" included. Names are not
    // trimmed, so "FORMAT " with a space is a key of its own, and repeated keys give repeated
    // nodes.
    const QByteArray header = "FORMAT=32-bit_rle_rgbe\nEXPOSURE=2.5\nmade by hand\nSOFTWARE=x=y\n"
                              "FORMAT =spaced\n#KEY=1\n#\nEXPOSURE=none\n";
    QByteArray file = plainFile("-Y 1 +X 2", patternRgbe(2, 1), header);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    FF::HdrFileStruct hdr(&buffer);
    FF::PContainerNode root;
    hdr.ReadFileHeader(root);
    const FF::PContainerNode ifd0 = root.GetSubContainer(QByteArrayLiteral("IFD0"));
    QStringList names;
    for (const FF::PDataNode& n : ifd0->dataNodes)
        names << QString::fromLatin1(n->name);
    EXPECT_EQ(names, (QStringList{"FORMAT", "Exposure", "Comment", "SOFTWARE", "FORMAT ", "#KEY", "Comment", "Exposure"}));
    // The value types differ: exposure is a number, a comment stays a byte array, other values are
    // strings. An exposure that is no number reads as 0.
    EXPECT_EQ(ifd0->dataNodes[0].GetValue(0), QVariant(QStringLiteral("32-bit_rle_rgbe")));
    EXPECT_EQ(ifd0->dataNodes[1].GetValue(0), QVariant(2.5));
    EXPECT_EQ(ifd0->dataNodes[2].GetValue(0), QVariant(QByteArrayLiteral("made by hand")));
    EXPECT_EQ(ifd0->dataNodes[3].GetValue(0), QVariant(QStringLiteral("x=y")));
    EXPECT_EQ(ifd0->dataNodes[7].GetValue(0), QVariant(0.0));

    // Through the format: the header, the file hints and the screen resolution.
    QSettings().setValue(QStringLiteral("Units/ScreenResolution"), 96);
    FF::FileFormatHDR format;
    FF::MetaDataRef meta(new Doc::MetaData);
    // The buffer has already been read past the header by the calls above, so LoadMetaInfo has to
    // go back to the start by itself.
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, meta));
    EXPECT_EQ(meta->GetSection("/IFD0")->GetValue("SOFTWARE").toString(), QStringLiteral("x=y"));
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("HDR"));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("XResolution").toDouble(), 96.0);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("ResolutionUnit").toUInt(), 2u);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toUInt(), 2u);
}

TEST_F(Radiance, primaries_build_a_profile_only_when_they_differ)
{
    struct Case {
        const char* name;
        QByteArray line;
        bool profile;
        bool node;
    };
    // The eight numbers are x and y of red, green, blue and white. Two answers are expected from
    // each line: the metadata node appears when all eight can be read, even if they equal the
    // defaults; the profile needs in addition a coordinate that is off by about 0.003 or more. In
    // the second case red x is off by 0.0025 and counts as equal.
    const Case cases[] = {
        {"the defaults", "PRIMARIES=0.64 0.33 0.29 0.60 0.15 0.06 0.333 0.333\n", false, true},
        {"within 0.003", "PRIMARIES=0.6425 0.33 0.29 0.60 0.15 0.06 0.333 0.333\n", false, true},
        {"0.003 off", "PRIMARIES=0.637 0.33 0.29 0.60 0.15 0.06 0.333 0.333\n", true, true},
        {"wide gamut", "PRIMARIES=0.7347 0.2653 0.1596 0.8404 0.0366 0.0001 0.3457 0.3585\n", true, true},
        {"seven numbers", "PRIMARIES=0.7347 0.2653 0.1596 0.8404 0.0366 0.0001 0.3457\n", false, false},
        {"a word among them", "PRIMARIES=0.7347 0.2653 green 0.8404 0.0366 0.0001 0.3457 0.3585\n", false, false},
        // Numbers, but a white of no colour space: no profile of NaN colorants.
        {"a white on y = 0", "PRIMARIES=0.64 0.33 0.29 0.60 0.15 0.06 0.333 0\n", false, true},
        {"no line", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = loadHdr(plainFile("-Y 2 +X 2", patternRgbe(4, 3), "FORMAT=32-bit_rle_rgbe\n" + c.line));
        ASSERT_TRUE(l.ok) << l.error.toStdString();
        EXPECT_EQ(bool(l.profile), c.profile);
        EXPECT_EQ(l.meta->GetSection("/IFD0")->IsExistValue("Primaries"), c.node);
    }
    // The XYZ form decodes by the same rule.
    const std::vector<std::uint8_t> px = patternRgbe(6, 4);
    // The same pixels under either format name must give identical floats, with no tolerance.
    EXPECT_EQ(rgbOf(loadHdr(plainFile("-Y 2 +X 3", px, "FORMAT=32-bit_rle_xyze\n")).plane),
              rgbOf(loadHdr(plainFile("-Y 2 +X 3", px)).plane));
}

TEST_F(Radiance, exposure_edge_cases)
{
    auto load = [](const std::vector<std::uint8_t>& rgbe, int w) {
        const Loaded l = loadHdr(plainFile("-Y 1 +X " + QByteArray::number(w), rgbe));
        // A fatal assertion cannot be used here, because it returns without a value and this
        // lambda returns a vector.
        EXPECT_TRUE(l.ok) << l.error.toStdString();
        return rgbOf(l.plane);
    };
    // Every exponent 0: all black.
    EXPECT_EQ(load(std::vector<std::uint8_t>(16, 0), 4), std::vector<float>(12, 0.0f));
    // One colour with three different components: the smallest to 0, the largest to 1.
    const std::vector<float> uniform = load({10, 200, 90, 128, 10, 200, 90, 128}, 2);
    // In units of 1/256 the samples are 10.5, 200.5 and 90.5, twice each, so every value holds
    // more than 1/128 and the thresholds are the extremes. The mean is 100.5, the exponent log 2 /
    // log(190 / 90), about 0.93, and the third component comes to about 0.45.
    EXPECT_EQ(uniform[0], 0.0f);
    EXPECT_EQ(uniform[1], 1.0f);
    EXPECT_GT(uniform[2], 0.0f);
    EXPECT_LT(uniform[2], 1.0f);
    // Two values: the correction runs. Mean halfway between them: a linear map.
    const std::vector<float> two = load({10, 10, 10, 128, 30, 30, 30, 128}, 2);
    // The middle is 20.5 between 10.5 and 30.5, so the exponent is 1 and the two values land on 0
    // and 1.
    EXPECT_EQ(two, (std::vector<float>{0, 0, 0, 1, 1, 1}));
    // Most samples at one value with a few on each side: low = high, and samples below give 0,
    // the others 1; nothing becomes infinite or NaN.
    std::vector<std::uint8_t> crowd;
    for (int i = 0; i < 300; ++i)
        crowd.insert(crowd.end(), {100, 100, 100, 128});
    // Adds one darker and one brighter pixel, 3 samples each out of 906. That is below 906 / 128,
    // about 7.1, so neither end stops there, and both searches arrive at the crowded value.
    crowd.insert(crowd.end(), {50, 50, 50, 128, 200, 200, 200, 128});
    const std::vector<float> equal = load(crowd, 302);
    expectNear(equal, exposeFlat(decodeFlat(crowd)));
    // Pixel 300 is the dark one and 301 the bright one; the factor of 3 finds their red samples.
    EXPECT_EQ(equal[3 * 300], 0.0f);
    EXPECT_EQ(equal[3 * 301], 1.0f);
    EXPECT_EQ(equal[0], 1.0f);
}

TEST_F(Radiance, damaged_files_fail_with_messages)
{
    MessageCapture quiet;
    // Four rows of 44 bytes. Cutting 30 bytes from the end leaves the last row with its marker and
    // reds only.
    const QByteArray good = runLengthFile("-Y 4 +X 9", 9, patternRgbe(36, 8));
    struct Case {
        const char* name;
        QByteArray file;
        QString error;
    };
    // The last 20 bytes are the blue and exponent packets of the last row, 10 bytes each, so the
    // byte changed is the count in front of the blues.
    QByteArray zeroCode = good;
    zeroCode[zeroCode.size() - 20] = 0; // a packet count of 0 in the last row
    // The last three cases concern sizes. The forged row count would need 8 * 10^14 bytes, which
    // the file plainly lacks. A row of 2000000000 pixels needs more bytes than a signed 32-bit
    // count can express. 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits, matching
    // the single pixel supplied, so it has to be refused while parsing.
    const Case cases[] = {
        {"a signature ended by CR LF", "#?RADIANCE\r\n" + good.mid(11), QStringLiteral("Bad File Format")},
        {"truncated pixel data", good.left(good.size() - 30), QStringLiteral("Read error!")},
        {"a zero packet count", zeroCode, QStringLiteral("Read error!")},
        {"no empty line", QByteArrayLiteral("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"), QStringLiteral("Read error!")},
        {"lower-case axes", plainFile("-y 1 +x 1", {1, 1, 1, 128}), QStringLiteral("Bad File Format")},
        {"a size of zero", plainFile("-Y 0 +X 1", {}), QStringLiteral("Bad File Format")},
        {"a negative size", plainFile("-Y -3 +X 1", {1, 1, 1, 128}), QStringLiteral("Bad File Format")},
        {"a forged row count", plainFile("-Y 2000000000 +X 100000", patternRgbe(64, 1)), QStringLiteral("Read error!")},
        {"a row too long to read", plainFile("-Y 2 +X 2000000000", patternRgbe(64, 1)), QStringLiteral("Bad File Format")},
        {"sizes past 32 bits", plainFile("-Y 4294967297 +X 1", {1, 1, 1, 128}), QStringLiteral("Bad File Format")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A preview is requested as well, to check that a failed load leaves it null.
        const Loaded l = loadHdr(c.file, true);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.error, c.error);
        EXPECT_TRUE(l.preview.isNull());
    }
    // A device that cannot seek.
    class Pipe : public QIODevice {
    public:
        // Open and readable, so that being sequential is the reason for the refusal.
        Pipe() { open(QIODevice::ReadOnly); }
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return 0; }
        qint64 writeData(const char*, qint64) override { return -1; }
    } pipe;
    FF::FileFormatHDR format;
    EXPECT_FALSE(format.CanLoadFile(&pipe));
    EXPECT_EQ(format.lastError, QStringLiteral("File is sequential!"));
}

TEST_F(Radiance, a_cancel_stops_reading_and_saving)
{
    MessageCapture messages;
    DS::ProgressData progress;
    // Cancelled before either call starts, so both have to notice it on their own during the work.
    cancel(progress);
    const Loaded l = loadHdr(runLengthFile("-Y 5 +X 9", 9, patternRgbe(45, 2)), false, &progress);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QStringLiteral("Canceled by user"));
    const Saved s = saveHdr(floatPlane(2, 2, std::vector<float>(12, 0.5f)), &progress);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, QStringLiteral("Canceled by user"));
    // Guards the call to last() below, which must not be made on an empty list.
    ASSERT_FALSE(messages.critical.isEmpty());
    EXPECT_EQ(messages.critical.last(), QStringLiteral("FileFormatHDR::Save() : exception caught Canceled by user\n"));
}

TEST_F(Radiance, a_refused_write_fails_the_save_and_keeps_the_target)
{
    MessageCapture quiet;
    FF::FileFormatHDR format;
    FF::FileSaveOptionsBase::ptr_t options =
        format.CreateNativeSaveOptions(DS::CS_RGB, DS::CT_Float, SizeT<int>(64, 64), {}, {});
    options->plane = floatPlane(64, 64, std::vector<float>(64 * 64 * 3, 0.25f));
    RefusingDevice device;
    options->device = &device;
    EXPECT_FALSE(format.Save(options, nullptr));
    EXPECT_EQ(format.lastError, QStringLiteral("Write error!"));

    // Through the registry into a file whose writes stop at 4 kB: the old target stays.
    const QString target = put("kept.hdr", "the old file");
    FF::FileFormatManager registry(false, false, false, true, true);
    registry.SetSilentMode(true);
    std::mt19937 random(1);
    // Noise compresses badly, and 120000 pixels take far more than the 4096 bytes allowed, so the
    // limit is sure to be hit.
    std::vector<float> noise(400 * 300 * 3);
    for (float& v : noise)
        v = float(random() % 1000) / 1000.0f;
    FF::FileSaveOptionsBase::ptr_t saving =
        registry.GetNativeSaveOptions(target, floatPlane(400, 300, noise), FF::MetaDataRef());
    ASSERT_TRUE(saving);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, the write
    // fails with an error instead, which is what the save has to handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be set
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = registry.Save(saving, nullptr);
    // Limit and signal handler apply to the whole process, so both are put back before any check
    // that could report or write something.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(target), QByteArrayLiteral("the old file"));
}

TEST_F(Radiance, the_registry_offers_the_format_only_with_its_group)
{
    std::vector<float> rgb(40 * 30 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = float(i % 50) / 50.0f;
    const QString file = put("r.hdr", saveHdr(floatPlane(40, 30, rgb)).file);
    {
        // A registry built with its default arguments does not know the format and must refuse the
        // file; the one below, with the last two flags set, must load the same bytes.
        FF::FileFormatManager images;
        images.SetSilentMode(true);
        Doc::snapshots_t states;
        EXPECT_FALSE(images.LoadData(file, states, nullptr));
    }
    FF::FileFormatManager withHdr(false, false, false, true, true);
    withHdr.SetSilentMode(true);
    Doc::snapshots_t states;
    ASSERT_TRUE(withHdr.LoadData(file, states, nullptr)) << withHdr.LastError().toStdString();
    // A Lab document is saved as RGB: the writer reads red, green and blue.
    FF::FileFormatHDR format;
    // Both queries have to agree, since the colour space and the channel set describe the same
    // conversion before saving.
    EXPECT_EQ(format.TrueColorSpace(DS::CS_Lab), DS::CS_RGB);
    EXPECT_EQ(format.TrueChannelSet(DS::ChannelSet::standardChannels(DS::CS_Lab, false)).colorSpace(), DS::CS_RGB);
}

TEST_F(Radiance, thumbnails_and_previews_read_reduced)
{
    std::vector<float> rgb(1000 * 800 * 3);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(std::size_t(y) * 1000 + x) * 3 + c] = float((x + y * (c + 1)) % 701) / 700.0f;
    const QByteArray file = saveHdr(floatPlane(1000, 800, rgb)).file;
    struct Case {
        // The size bounds the longer side: 100 turns 1000 x 800 into 100 x 80. It is unsigned, and
        // 0x80000000 and 0xFFFFFFFF would become negative if put into a 32-bit int.
        unsigned size;
        int w, h;
    };
    // A size past the image, also past an int, gives the image at its own size.
    for (const Case& c : {Case{100, 100, 80}, Case{300, 300, 240}, Case{2000, 1000, 800}, Case{0x80000000u, 1000, 800},
                          Case{0xFFFFFFFFu, 1000, 800}}) {
        QByteArray bytes = file;
        QBuffer buffer(&bytes);
        FF::FileFormatHDR format;
        QImage image;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, image, c.size, nullptr));
        EXPECT_EQ(image.width(), c.w);
        EXPECT_EQ(image.height(), c.h);
    }
    const Loaded plain = loadHdr(file);
    const Loaded withPreview = loadHdr(file, true);
    ASSERT_TRUE(plain.ok && withPreview.ok);
    // Making a preview during the load must not change the plane, down to the last bit.
    EXPECT_EQ(rgbOf(plain.plane), rgbOf(withPreview.plane));
    EXPECT_EQ(withPreview.preview.width(), 256);
    // 800 * 256 / 1000 is 204.8, rounded to 205.
    EXPECT_EQ(withPreview.preview.height(), 205);
}

TEST_F(Radiance, the_same_planes_and_files_on_one_thread_and_on_many)
{
    std::mt19937 random(12);
    std::vector<float> rgb(700 * 450 * 3);
    // Values reach 4.999, so the exposure has a range above 1 to bring down.
    for (float& v : rgb)
        v = float(random() % 5000) / 1000.0f;
    const DS::PixelPlane plane = floatPlane(700, 450, rgb);
    QByteArray fileOne, fileMany;
    std::vector<float> one, many;
    {
        // The thread count is tied to this object's scope, so saving and loading both happen
        // inside the block.
        Tavno::Tasks::ScopedThreadCount threads(1);
        fileOne = saveHdr(plane).file;
        one = rgbOf(loadHdr(fileOne, true).plane);
    }
    {
        Tavno::Tasks::ScopedThreadCount threads(16);
        fileMany = saveHdr(plane).file;
        many = rgbOf(loadHdr(fileMany, true).plane);
    }
    // Exact equality, without tolerance: how the work is divided must not show in the bytes or the
    // floats.
    EXPECT_EQ(fileOne, fileMany);
    EXPECT_EQ(one, many);
    Picture p;
    ASSERT_TRUE(parseRadiance(fileOne, p));
    // Equal results could still be equally wrong, so one of them is held against the flat
    // reference too.
    expectNear(one, exposeFlat(decodeFlat(p.rgbe)));
}

TEST_F(Radiance, rows_too_wide_for_the_run_length_form_are_written_plain)
{
    // 32768 pixels do not fit the scan-line header's signed 16-bit count.
    const int w = 32768;
    std::vector<float> rgb(std::size_t(w) * 2 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = float(i % 251) / 251.0f;
    const Saved s = saveHdr(floatPlane(w, 2, rgb));
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    // Everything after the resolution line; 9 is the length of "+X 32768" with its newline.
    const int data = s.file.size() - (s.file.indexOf("+X 32768\n") + 9);
    // Exactly 4 bytes a pixel, with no room for row markers. This is also the size by which the
    // reader recognises plain rows.
    EXPECT_EQ(data, w * 2 * 4);
    Picture p;
    ASSERT_TRUE(parseRadiance(s.file, p));
    const Loaded l = loadHdr(s.file);
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    expectNear(rgbOf(l.plane), exposeFlat(decodeFlat(p.rgbe)));
}

TEST_F(Radiance, the_registry_with_the_group_saves_files_imagemagick_reads)
{
    const int w = 33, h = 17;
    std::vector<float> rgb(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = float((i * 7) % 113) / 113.0f;
    // An alpha channel in use is put over white by the registry: this one is opaque.
    std::vector<float> rgba;
    // Adds an alpha of 1 to every pixel, so putting the picture over white leaves the colours as
    // they are and rgb can serve as the expected result.
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 1.0f});
    const DS::PixelPlane plane =
        planeFrom<float>(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_Float, w, h, rgba);
    FF::FileFormatManager registry(false, false, false, true, true);
    registry.SetSilentMode(true);
    const QString target = dir.filePath(QStringLiteral("saved.hdr"));
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(target, plane, FF::MetaDataRef());
    ASSERT_TRUE(options);
    ASSERT_TRUE(registry.Save(options, nullptr)) << registry.LastError().toStdString();
    // The options are let go before another program opens the file.
    options = nullptr;
    const ToolRun r = run(QStringLiteral("convert"), {target, "-set", "colorspace", "sRGB", "-depth", "16", "rgb:-"});
    ASSERT_EQ(r.out.size(), qsizetype(rgb.size() * 2));
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const double im = double(std::uint8_t(r.out[int(2 * i)]) | (std::uint8_t(r.out[int(2 * i + 1)]) << 8)) / 65535.0;
        // All values are below 1, so a mantissa step is at most 1/256, and 1/128 leaves room for
        // two.
        EXPECT_NEAR(im, rgb[i], 1.0 / 128 + 1.0 / 65535) << i;
    }
}
