// A whole development as a reader runs it: a 16-bit mosaic with a filled sensor state becomes
// 16-bit RGB with opaque alpha, and the development parameters are recorded.
#include "DevelopmentTestSupport.h"

#include "document/MetaData.h"
#include "formats/MetaDataNodes.h"

#include <cmath>

using namespace RawTest;
using Matrix = Tavno::MatrixDynamic<double>;

namespace {

constexpr int kW = 90, kH = 70;
constexpr unsigned short kBlack = 64, kWhite = 4095;

// A camera whose as-shot neutral is (0.6, 1, 0.75), the state a reader leaves before loading.
void describeCamera(CameraSensor& s)
{
    s.ColorCount = 3;
    s.BitsPerSample = 12;
    s.WhiteLevel = kWhite;
    s.MosaicType = 5;
    s.CFAPattern = rggb();
    s.CFARepeatPatternDIM[0] = s.CFARepeatPatternDIM[1] = 2;
    s.Orientation = 6;
    s.Make = "Maker";
    s.Model = "Model";
    s.Temperature1 = 2850;
    s.Temperature2 = 6500;
    const double tungsten[9] = {1.1, -0.3, -0.05, -0.45, 1.35, 0.08, -0.02, 0.15, 0.62};
    const double daylight[9] = {0.95, -0.25, -0.08, -0.4, 1.3, 0.12, -0.05, 0.2, 0.7};
    s.ColorMatrix1.resize({3, 3});
    s.ColorMatrix2.resize({3, 3});
    std::copy(tungsten, tungsten + 9, s.ColorMatrix1.data());
    std::copy(daylight, daylight + 9, s.ColorMatrix2.data());
    s.AsShotNeutral = {0.6, 1.0, 0.75};
}

// A neutral scene of the given reflectances per column band, as the camera records it: each
// sample is the neutral times the reflectance above black, with its histogram per colour.
DS::PixelPlane neutralMosaic(CameraSensor& s, const std::vector<double>& reflectances)
{
    std::vector<unsigned short> samples(std::size_t(kW) * kH * 3, 0);
    s.Histograms.assign(3, std::vector<unsigned int>(65536, 0));
    const QByteArray pattern = rggb();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int c = pattern[(y & 7) * 2 + (x & 1)];
            const double level = reflectances[std::size_t(x) * reflectances.size() / kW] * s.AsShotNeutral[std::size_t(c)];
            const auto v = static_cast<unsigned short>(std::lround(kBlack + level * (kWhite - kBlack)));
            samples[(std::size_t(y) * kW + x) * 3 + std::size_t(c)] = v;
            ++s.Histograms[std::size_t(c)][v];
        }
    DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16, SizeT<int>{kW, kH});
    write(plane, rgbIds(), DS::CT_UInt16, samples);
    // Readers estimate the black levels the file did not give from the darkest samples.
    for (int c = 0; c < 3; ++c)
        s.BlackLevel.push_back(static_cast<unsigned short>(
            CameraSensor::GetMinimum(s.Histograms[std::size_t(c)], c == 1 ? kW * kH / 2 : kW * kH / 4)));
    s.AutoNeutral = CameraSensor::GetAutoWhiteBalance(s.Histograms, s.BlackLevel);
    return plane;
}

// The development sequence of a reader, from linearisation to the tone curve.
void develop(CameraSensor& s, DS::PixelPlane& plane)
{
    s.BuildLinearizationTable();
    s.Linearize(plane, nullptr);
    s.PreTransform();
    CameraSensor::SetWhiteBalance(plane, s.WhiteBalance, nullptr);
    CameraSensor::DeMosaic(plane, s.CFAPattern, nullptr);
    CameraSensor::Rotate(plane, s.Orientation);
    CameraSensor::Transform(plane, Matrix(s.CameraToPCS));
    const float opaque = 1.0f;
    plane.channelWriteOnly(DS::Alpha)->fillRect(plane.rect(), &opaque);
    CameraSensor::SetToneCurve(plane, s.ToneCurve, nullptr);
}

} // namespace

TEST(Development, a_neutral_scene_develops_to_neutral_sixteen_bit_rgb_with_opaque_alpha)
{
    CameraSensor s;
    describeCamera(s);
    // Reflectance 0 leaves the darkest band at black, so the estimate finds it.
    const std::vector<double> bands = {0.0, 0.05, 0.2, 0.45, 0.8, 0.95};
    DS::PixelPlane plane = neutralMosaic(s, bands);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(s.BlackLevel[std::size_t(c)], kBlack);
    develop(s, plane);

    // Orientation 6 turns the picture a quarter clockwise.
    ASSERT_EQ(plane.width(), kH);
    ASSERT_EQ(plane.height(), kW);
    EXPECT_EQ(plane.channelType(DS::Red), DS::CT_UInt16);
    EXPECT_EQ(readWords(plane, DS::ChannelSet(1, DS::Alpha)), std::vector<unsigned short>(std::size_t(kW) * kH, 65535));
    // The camera's neutral gets gains 1 / neutral, and balanced neutrals stay neutral.
    EXPECT_NEAR(s.WhiteBalance[0], 1.0 / 0.6, 1e-4);
    EXPECT_NEAR(s.WhiteBalance[2], 1.0 / 0.75, 1e-4);
    const std::vector<unsigned short> out = readWords(plane, rgbIds());
    for (int y = 0; y < kW; ++y) {
        // Rotated: output row y is input column y, whose band sets its grey.
        const double reflectance = bands[std::size_t(y) * bands.size() / kW];
        const bool bandEdge = std::size_t(y - 2 < 0 ? 0 : y - 2) * bands.size() / kW != std::size_t(std::min(y + 2, kW - 1)) * bands.size() / kW;
        if (bandEdge)
            continue;
        // The green samples are the reflectance quantised; red and blue scaled by their gains.
        const double linear = (std::lround(kBlack + reflectance * (kWhite - kBlack)) - kBlack) / double(kWhite);
        const int expected = int(s.ToneCurve[std::size_t(linear * kWhite + 0.5)] * 65535.0f);
        for (int x = 2; x < kH - 2; ++x) {
            const unsigned short* px = &out[(std::size_t(y) * kH + x) * 3];
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(px[k], expected, 100) << "row " << y << " column " << x << " channel " << k
                                                  << " reflectance " << reflectance;
            ASSERT_LE(std::abs(int(px[0]) - int(px[1])), 100);
            ASSERT_LE(std::abs(int(px[2]) - int(px[1])), 100);
        }
    }
    // Darker stays darker.
    EXPECT_LT(out[(std::size_t(20) * kH + 10) * 3], out[(std::size_t(80) * kH + 10) * 3]);
}

TEST(Development, records_the_parameters_under_tmp_filter_raw)
{
    CameraSensor s;
    describeCamera(s);
    DS::PixelPlane plane = neutralMosaic(s, {0.0, 0.3, 0.6});
    develop(s, plane);
    FF::PContainerNode root;
    s.SetRawMetaData(root, false);
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta;
    FF::NodeContainerToMetaData(meta, root);
    FF::PContainerNode back;
    FF::MetaDataToNodeContainer(back, meta);
    const FF::PContainerNode raw = back.FindContainer("/TMP/FILTER_Raw");
    EXPECT_EQ(raw.GetDataNode(QByteArray("Type")).GetStringValue(0), "Tavno::Document::Filters::PostProcessing");
    EXPECT_EQ(raw.GetDataNode(QByteArray("ColorTempAsShot")).GetIntValue(0), int(s.ColorTempAsShot));
    EXPECT_GT(s.ColorTempAsShot, 1000);
    EXPECT_GT(s.ColorTempAuto, 1000);
    EXPECT_NEAR(raw.GetDataNode(QByteArray("WhiteBalance0")).GetDoubleValue(0), 1.0 / 0.6, 1e-4);
    EXPECT_EQ(raw.GetDataNode(QByteArray("CameraToPCS_Size")).GetIntValue(0), 3);
    EXPECT_TRUE(raw.GetDataNode(QByteArray("ToneCurve")).IsEmpty());
}
