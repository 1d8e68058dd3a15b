// Sensor states a damaged file could leave: every development step either works or refuses with
// "Damaged file!" (or a matrix error of the colour model), never crashes, never allocates past
// the picture and a 65,536-entry curve. A seeded run of mutations, in a program of its own: it
// watches the size of every heap request.
#include "../LargestAllocation.h"
#include "DevelopmentTestSupport.h"

#include "core/matrix/MatrixError.h"

#include <cmath>
#include <cstdio>
#include <limits>

using namespace RawTest;
using Matrix = Tavno::MatrixDynamic<double>;

namespace {

// Kept small so that hundreds of runs stay quick and the picture needs less memory than a full
// curve.
constexpr int kW = 96, kH = 80;

// A complete state with no damage, so whatever goes wrong in a run comes from the mutations laid
// over it. Members not set here keep their defaults.
void validCamera(CameraSensor& s)
{
    s.ColorCount = 3;
    s.WhiteLevel = 4095;
    s.MosaicType = 5;
    s.CFAPattern = rggb();
    s.BlackLevel = {64, 64, 64};
    s.Temperature1 = 2850;
    s.Temperature2 = 6500;
    const double m[9] = {1.1, -0.3, -0.05, -0.45, 1.35, 0.08, -0.02, 0.15, 0.62};
    s.ColorMatrix1.resize({3, 3});
    std::copy(m, m + 9, s.ColorMatrix1.data());
    // Equal matrices make the starting state independent of how the two temperatures are blended.
    s.ColorMatrix2 = s.ColorMatrix1;
    s.AsShotNeutral = {0.6, 1.0, 0.75};
}

// All three colours get random values at every pixel, not just the measured one, and none exceeds
// the undamaged white level of 4095. The alpha channel exists but is not written here.
DS::PixelPlane mosaic(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> value(0, 4095);
    std::vector<unsigned short> samples(std::size_t(kW) * kH * 3);
    for (auto& v : samples)
        v = static_cast<unsigned short>(value(rng));
    DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt16, SizeT<int>{kW, kH});
    write(plane, rgbIds(), DS::CT_UInt16, samples);
    return plane;
}

// Values a file could hold: ordinary, zero, negative, huge, not a number, infinite.
double oddValue(std::mt19937& rng)
{
    const double values[] = {0.0, -1.0, 1e300, -1e-300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 0.5, 2.0, 65536.0, 1e-9};
    // The bounds cover the ten values above; a longer list needs a higher upper bound to be used
    // in full.
    std::uniform_int_distribution<int> pick(0, 9);
    return values[pick(rng)];
}

Matrix oddMatrix(std::mt19937& rng)
{
    // The two sides are drawn separately, so empty and non-square matrices occur too. Inside
    // braces the draws happen from left to right, which keeps the sequence repeatable.
    std::uniform_int_distribution<int> side(0, 6);
    Matrix m(SizeT<int>{side(rng), side(rng)});
    // About a third of the elements are odd values; the others lie between -1.00 and 0.99.
    for (std::size_t i = 0; i < m.count(); ++i)
        m.data()[i] = rng() % 3 == 0 ? oddValue(rng) : double(rng() % 200) / 100.0 - 1.0;
    return m;
}

std::vector<double> oddVector(std::mt19937& rng)
{
    // Length 0 to 5, so the vector may be empty or disagree with the number of colours.
    std::vector<double> v(rng() % 6);
    for (double& e : v)
        e = rng() % 2 ? oddValue(rng) : double(rng() % 100) / 100.0;
    return v;
}

// Changes one property per call, and a second call may hit the same one again. Adding or
// reordering draws shifts the whole random sequence and with it every later run.
void mutate(CameraSensor& s, std::mt19937& rng)
{
    switch (rng() % 22) {
    case 0: s.WhiteLevel = static_cast<unsigned short>(rng() % 3 == 0 ? 0 : rng()); break;
    case 1: s.BlackLevel.assign(rng() % 5, static_cast<unsigned short>(rng())); break;
    case 2: {
        // Up to 69,999 entries, so some curves are longer than the 65,536 a 16-bit sample can
        // address.
        s.CameraCurve.assign(std::size_t(rng() % 70000), static_cast<unsigned short>(rng()));
        // Half of the non-empty curves end in 0, so their last entry cannot serve as a divisor.
        if (!s.CameraCurve.empty() && rng() % 2)
            s.CameraCurve.back() = 0;
        break;
    }
    case 3: {
        // Lengths of 0 to 39 around the valid 16, filled with any byte, so colour numbers outside
        // 0 to 2 appear as well.
        QByteArray p(int(rng() % 40), '\0');
        for (char& c : p)
            c = char(rng());
        s.CFAPattern = p;
        break;
    }
    case 4: s.ColorCount = rng() % 9; break;
    case 5: s.ColorMatrix1 = oddMatrix(rng); break;
    case 6: s.ColorMatrix2 = oddMatrix(rng); break;
    case 7: (rng() % 2 ? s.ForwardMatrix1 : s.ForwardMatrix2) = oddMatrix(rng); break;
    case 8: (rng() % 2 ? s.ReductionMatrix1 : s.ReductionMatrix2) = oddMatrix(rng); break;
    case 9: (rng() % 2 ? s.CameraCalibration1 : s.AnalogBalance) = oddMatrix(rng); break;
    case 10: s.Temperature1 = oddValue(rng); break;
    case 11: s.Temperature2 = oddValue(rng); break;
    case 12: s.WhiteXY = {oddValue(rng), oddValue(rng)}; break;
    case 13: s.AsShotNeutral = oddVector(rng); break;
    case 14: s.AutoNeutral = oddVector(rng); break;
    case 15: s.DefaultScaleH = float(oddValue(rng)); break;
    // Values 0 to 11 go past both ends of the EXIF range of 1 to 8.
    case 16: s.Orientation = static_cast<unsigned short>(rng() % 12); break;
    case 17: s.BaselineExposure = oddValue(rng); break;
    case 18: s.ExposureGain = oddValue(rng); break;
    case 19: s.Gamma = oddValue(rng); break;
    case 20: s.Shadows = oddValue(rng); break;
    default: s.ColorimetricReference = static_cast<unsigned short>(rng()); break;
    }
}

} // namespace

TEST(DevelopmentHostile, damaged_states_are_refused_without_crash_or_large_allocation)
{
#ifdef TAVNO_SLOW_SANITIZER
    // Checked builds run slower, so they do a quarter of the runs.
    const int runs = 150;
#else
    const int runs = 600;
#endif
    // The picture as float RGB with alpha, or a full 16-bit curve, whichever is larger.
    const std::size_t limit = std::max<std::size_t>(std::size_t(kW) * kH * 4 * sizeof(float), 65536 * sizeof(float));
    std::mt19937 rng(53);
    int refused = 0, developed = 0;
    std::size_t largest = 0;
    for (int run = 0; run < runs; ++run) {
        // A new sensor each time, so damage does not build up from run to run.
        CameraSensor s;
        validCamera(s);
        const int mutations = 1 + int(rng() % 3);
        for (int m = 0; m < mutations; ++m)
            mutate(s, rng);
        DS::PixelPlane plane = mosaic(unsigned(run));
        // Comes after the plane is made, so the test's own buffers do not count towards the
        // largest request.
        LargestAllocation::reset();
        try {
            // The order matters: samples are made linear first, and PreTransform runs before the
            // steps that take the balance, the matrix and the tone curve.
            s.BuildLinearizationTable();
            s.Linearize(plane, nullptr);
            s.PreTransform();
            CameraSensor::SetWhiteBalance(plane, s.WhiteBalance, nullptr);
            CameraSensor::DeMosaic(plane, s.CFAPattern, nullptr);
            // A scale that is not a number also differs from 1, so it enters AdjustToScale and
            // must be dealt with there.
            if (s.DefaultScaleH != 1.0f || s.DefaultScaleV != 1.0f)
                CameraSensor::AdjustToScale(plane, s.DefaultScaleH, s.DefaultScaleV);
            CameraSensor::Rotate(plane, s.Orientation);
            CameraSensor::Transform(plane, Matrix(s.CameraToPCS));
            CameraSensor::SetToneCurve(plane, s.ToneCurve, nullptr);
            ++developed;
            // Whatever the damage, a run that gets through must end in 16-bit integers.
            EXPECT_EQ(plane.channelType(DS::Red), DS::CT_UInt16) << "run " << run;
        } catch (const FF::FileFormatError& e) {
            // Another message fails the test, and an exception of a type not listed here, such as
            // a failed allocation, is not caught and fails it too.
            EXPECT_EQ(e.message, "Damaged file!") << "run " << run;
            ++refused;
        } catch (const Tavno::MatrixError&) {
            ++refused;
        }
        if (LargestAllocation::tracking()) {
            // The limit comes to 65,536 * 4 = 262,144 bytes, since the picture needs just 96 * 80
            // * 4 * 4 = 122,880.
            ASSERT_LE(LargestAllocation::largest(), limit) << "run " << run;
            largest = std::max(largest, LargestAllocation::largest());
        }
    }
    std::printf("[ hostile ] %d refused, %d developed, largest heap request %zu bytes\n", refused, developed, largest);
    // Both outcomes must occur in more than a tenth of the runs, 60 of 600. Otherwise the test
    // could pass while refusing everything, or while the mutations did no harm.
    EXPECT_GT(refused, runs / 10);
    EXPECT_GT(developed, runs / 10);
}
