// Quality of the Bayer demosaic on synthetic edges and fine lines: above a bilinear demosaic made
// here, reported beside LibRaw's dcraw_emu (linear and AHD) on the same mosaic written as a DNG.
#include "DngWriter.h"
#include "DevelopmentTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fstream>

using namespace RawTest;

namespace {

// Shared by the picture, the mosaic and the measure. The shapes below use fixed pixel positions,
// so a smaller size would cut some of them off.
constexpr int kW = 256, kH = 192;

// Gradients crossed by sharp shapes and one- and two-pixel lines, values in 0.05 .. 0.95.
std::vector<float> edgesAndLines()
{
    // Three floats per pixel, red first. Later shapes paint over earlier ones, so the order of the
    // tests below decides who wins where they cross.
    std::vector<float> p(std::size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The float factor is multiplied first, so x / kW is never an integer division: at x =
            // 128 red is 0.2 + 0.4 * 128 / 256 = 0.4.
            float r = 0.2f + 0.4f * x / kW, g = 0.3f + 0.3f * y / kH, b = 0.6f - 0.3f * x / kW;
            const float dx = x - 70.0f, dy = y - 60.0f;
            if (dx * dx + dy * dy < 40.0f * 40.0f)
                r = 0.85f, g = 0.25f, b = 0.1f;
            // The sum equals twice the larger of the two distances, so this is an upright square,
            // not a diamond: it covers offsets of -34 to 34 around (170, 100), 69 pixels a side.
            if (std::abs((x - 170) + (y - 100)) + std::abs((x - 170) - (y - 100)) < 70)
                r = 0.1f, g = 0.3f, b = 0.9f;
            // A slanted edge that starts below row 110 at the left and meets the bottom of the
            // picture near x = 135.
            if (y > x * 0.6f + 110)
                r = 0.9f, g = 0.9f, b = 0.4f;
            // Gaps of 3, 4 and 5 pixels between bright columns, the last one two pixels wide.
            // Single columns are hard because a Bayer row measures red or blue at every second
            // pixel at most.
            if (x == 20 || x == 23 || x == 27 || x == 32 || x == 33)
                r = g = b = 0.92f;
            if (y == 150 || y == 153 || y == 157)
                r = g = b = 0.06f;
            // A line that moves two columns per row and is three pixels wide: in row 30 it covers
            // x = 19 to 21.
            if (std::abs(x - 2 * y + 40) <= 1)
                r = 0.1f, g = 0.8f, b = 0.2f;
            float* px = &p[(std::size_t(y) * kW + x) * 3];
            px[0] = r, px[1] = g, px[2] = b;
        }
    return p;
}

// The mosaic quantised to 16 bits, as a DNG would store it.
std::vector<std::uint16_t> samplesOf(const std::vector<float>& picture)
{
    // One number per pixel: the pattern names the colour to keep and the other two are lost. The
    // pattern is 8 rows of 2 entries, hence y & 7 and x & 1. A value of 0.92 is stored as 60292.
    std::vector<std::uint16_t> s(std::size_t(kW) * kH);
    const QByteArray pattern = rggb();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            s[std::size_t(y) * kW + x] = std::uint16_t(
                std::lround(picture[(std::size_t(y) * kW + x) * 3 + std::size_t(pattern[(y & 7) * 2 + (x & 1)])] * 65535.0f));
    return s;
}

// Starts from the quantised samples and not from the picture, so that the demosaic under test, the
// bilinear one and the external program all work from the same rounded data. Colours that were not
// measured stay 0.
std::vector<float> mosaicPlaneValues(const std::vector<std::uint16_t>& samples)
{
    std::vector<float> m(std::size_t(kW) * kH * 3, 0.0f);
    const QByteArray pattern = rggb();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            m[(std::size_t(y) * kW + x) * 3 + std::size_t(pattern[(y & 7) * 2 + (x & 1)])] =
                float(samples[std::size_t(y) * kW + x]) / 65535.0f;
    return m;
}

// Each missing colour the mean of its nearest measured neighbours of that colour.
std::vector<float> bilinear(const std::vector<float>& mosaic)
{
    const QByteArray pattern = rggb();
    auto colour = [&](int x, int y) { return int(pattern[(y & 7) * 2 + (x & 1)]); };
    // Starting from a copy keeps the measured values. Sums are taken from the untouched mosaic, so
    // a filled-in value never feeds into a later one.
    std::vector<float> out(mosaic);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int k = 0; k < 3; ++k) {
                if (colour(x, y) == k)
                    continue;
                float sum = 0;
                int n = 0;
                for (int v = -1; v <= 1; ++v)
                    for (int u = -1; u <= 1; ++u) {
                        const int xx = x + u, yy = y + v;
                        // Neighbours outside the picture are left out and the mean is taken over
                        // those that remain: green at (0, 0) is the mean of two values, not four.
                        if (xx < 0 || yy < 0 || xx >= kW || yy >= kH || colour(xx, yy) != k)
                            continue;
                        // Green from its four direct neighbours only.
                        if (k == 1 && u != 0 && v != 0)
                            continue;
                        sum += mosaic[(std::size_t(yy) * kW + xx) * 3 + std::size_t(k)];
                        ++n;
                    }
                out[(std::size_t(y) * kW + x) * 3 + std::size_t(k)] = n ? sum / float(n) : 0.0f;
            }
    return out;
}

// Higher is better. With a peak of 1.0, a mean squared error of 0.001 gives 30 dB.
double psnr(const std::vector<float>& got, const std::vector<float>& truth)
{
    double sum = 0;
    std::size_t n = 0;
    // Eight pixels at each side are left out, so different treatment of the picture's edge does
    // not count. That leaves 240 by 176 pixels.
    for (int y = 8; y < kH - 8; ++y)
        for (int x = 8; x < kW - 8; ++x)
            for (int k = 0; k < 3; ++k) {
                const std::size_t i = (std::size_t(y) * kW + x) * 3 + std::size_t(k);
                const double d = double(got[i]) - double(truth[i]);
                sum += d * d;
                ++n;
            }
    return 10.0 * std::log10(1.0 / (sum / double(n)));
}

#ifdef DCRAW_EMU
// dcraw_emu's linear 16-bit output in raw colours with unit multipliers, as floats; empty when it
// fails.
std::vector<float> dcrawEmu(const QString& dng, int quality, const QString& out)
{
    QProcess p;
    p.start(DCRAW_EMU, {"-q", QString::number(quality), "-c", "0", "-4", "-o", "0", "-r", "1", "1", "1", "1", "-H", "0", "-Z", out, dng});
    // A program that does not start, runs longer than a minute or reports an error gives an empty
    // result, which the caller turns into a test failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    std::ifstream f(out.toStdString(), std::ios::binary);
    std::string magic;
    int w = 0, h = 0, top = 0;
    f >> magic >> w >> h >> top;
    // Exactly one whitespace byte separates the header from the pixels. Left in place, it would
    // shift every 16-bit value by one byte.
    f.get();
    // A picture of another size or depth could not be compared pixel by pixel with the original.
    if (magic != "P6" || w != kW || h != kH || top != 65535)
        return {};
    std::vector<unsigned char> bytes(std::size_t(w) * h * 6);
    f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    std::vector<float> v(std::size_t(w) * h * 3);
    // PPM stores 16-bit values high byte first: 80 00 is 32768, or about 0.5.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = float((bytes[2 * i] << 8) | bytes[2 * i + 1]) / 65535.0f;
    return v;
}
#endif

} // namespace

TEST(DemosaicQuality, edges_and_fine_lines_come_out_better_than_bilinear)
{
    const std::vector<float> truth = edgesAndLines();
    const std::vector<std::uint16_t> samples = samplesOf(truth);
    const std::vector<float> mosaic = mosaicPlaneValues(samples);

    DS::PixelPlane plane = floatPlane(rgbIds(), kW, kH, mosaic);
    // Works in place: the plane goes in with one measured colour per pixel and comes out with all
    // three.
    CameraSensor::DeMosaic(plane, rggb(), nullptr);
    const double ours = psnr(readFloats(plane, rgbIds()), truth);
    const double baseline = psnr(bilinear(mosaic), truth);
    std::printf("[ quality ] PSNR over the interior: ours %.2f dB, bilinear (here) %.2f dB\n", ours, baseline);
    // A lead of 1 dB means a mean squared error about a fifth lower than the bilinear one.
    EXPECT_GT(ours, baseline + 1.0);

#ifdef DCRAW_EMU
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dng = dir.filePath("edges.dng");
    // Must describe the same layout as rggb(), or the peer would take the samples for other
    // colours.
    const std::uint8_t cfa[4] = {0, 1, 1, 2};
    ASSERT_TRUE(DngWriter::save(dng.toStdString(), DngWriter::make(samples, kW, kH, cfa)));
    const std::vector<float> linear = dcrawEmu(dng, 0, dir.filePath("q0.ppm"));
    const std::vector<float> ahd = dcrawEmu(dng, 3, dir.filePath("q3.ppm"));
    ASSERT_FALSE(linear.empty());
    ASSERT_FALSE(ahd.empty());
    const double peerLinear = psnr(linear, truth), peerAhd = psnr(ahd, truth);
    std::printf("[ quality ] dcraw_emu on the same mosaic as a DNG: -q 0 %.2f dB, -q 3 (AHD) %.2f dB\n", peerLinear,
                peerAhd);
    RecordProperty("ours_dB", std::to_string(ours));
    RecordProperty("dcraw_q0_dB", std::to_string(peerLinear));
    RecordProperty("dcraw_q3_dB", std::to_string(peerAhd));
    // The peer read the file as written: its linear demosaic is a bilinear one of the same data.
    EXPECT_NEAR(peerLinear, baseline, 0.1);
    // Compared with the linear result alone; the AHD figure is printed and recorded but sets no
    // bar.
    EXPECT_GT(ours, peerLinear);
#endif
}
