// The camera colour model: interpolation of the calibrations, white-balance gains, the matrix to
// the connection space, the white point of a neutral and the recorded temperatures. Eigen is the
// reference of the matrix algebra.
#include "DevelopmentTestSupport.h"

#include "core/matrix/MatrixOperations.h"
#include "formats/raw/development/RawChromaticity.h"
#include "formats/raw/development/RawTemperature.h"

#include <Eigen/Dense>

#include <cmath>
#include <limits>

using namespace RawTest;
using Matrix = Tavno::MatrixDynamic<double>;
using XY = std::pair<double, double>;

namespace {

const XY kD50{0.3457, 0.3585};
const XY kD65{0.3127, 0.3290};
const XY kTungsten{0.4476, 0.4074};

Matrix fromEigen(const Eigen::MatrixXd& e)
{
    Matrix m(SizeT<int>{int(e.cols()), int(e.rows())});
    for (int r = 0; r < e.rows(); ++r)
        for (int c = 0; c < e.cols(); ++c)
            m.row(r)[c] = e(r, c);
    return m;
}

Eigen::MatrixXd toEigen(const Matrix& m)
{
    Eigen::MatrixXd e(m.height(), m.width());
    for (int r = 0; r < m.height(); ++r)
        for (int c = 0; c < m.width(); ++c)
            e(r, c) = m.row(r)[c];
    return e;
}

Eigen::Vector3d xyzOf(XY w)
{
    const std::vector<double> v = FF::XYtoXYZ(w);
    return {v[0], v[1], v[2]};
}

double temperatureOf(XY w)
{
    FF::RawTemperature t;
    t.Set_xy_coord(w);
    return t.temperature;
}

// XYZ-to-camera matrices of a plausible three-colour camera under tungsten and daylight.
Eigen::Matrix3d cameraUnderTungsten()
{
    return (Eigen::Matrix3d() << 1.1, -0.3, -0.05, -0.45, 1.35, 0.08, -0.02, 0.15, 0.62).finished();
}
Eigen::Matrix3d cameraUnderDaylight()
{
    return (Eigen::Matrix3d() << 0.95, -0.25, -0.08, -0.4, 1.3, 0.12, -0.05, 0.2, 0.7).finished();
}

CameraSensor threeColourCamera()
{
    CameraSensor s;
    s.ColorCount = 3;
    s.ColorMatrix1 = fromEigen(cameraUnderTungsten());
    s.ColorMatrix2 = fromEigen(cameraUnderDaylight());
    s.Temperature1 = 2850;
    s.Temperature2 = 6500;
    return s;
}

template <class F>
std::string matrixErrorOf(F&& f)
{
    try {
        f();
    } catch (const Tavno::MatrixError& e) {
        return e.what();
    }
    return "no matrix error";
}

} // namespace

TEST(ColourModel, calibrations_blend_by_inverse_temperature)
{
    Matrix ones(SizeT<int>{3, 3}), zeros(SizeT<int>{3, 3});
    ones.fill(1.0);
    const Matrix atD50 = CameraSensor::FindXYZtoCamera(kD50, ones, zeros, 2850, 6500);
    const double T = temperatureOf(kD50);
    const double g = (1 / T - 1 / 6500.0) / (1 / 2850.0 - 1 / 6500.0);
    EXPECT_NEAR(g, 0.2341, 1e-4);
    EXPECT_NEAR(atD50.row(1)[2], g, 1e-12);
    // Above the second temperature the second matrix alone; at or below the first the first.
    EXPECT_EQ(CameraSensor::FindXYZtoCamera(kD65, ones, zeros, 2850, 6500).row(0)[0], 0.0);
    EXPECT_EQ(CameraSensor::FindXYZtoCamera(kTungsten, ones, zeros, 2900, 6500).row(0)[0], 1.0);
    // Equal temperatures: 5000.7 K is already above both.
    EXPECT_EQ(CameraSensor::FindXYZtoCamera(kD50, ones, zeros, 5000, 5000).row(0)[0], 0.0);
    EXPECT_EQ(CameraSensor::FindXYZtoCamera(kD50, Matrix(), ones, 2850, 6500).width(), 0);
}

TEST(ColourModel, the_member_blend_fills_forward_reduction_and_calibration)
{
    CameraSensor s = threeColourCamera();
    Matrix f1(SizeT<int>{3, 3}), f2(SizeT<int>{3, 3}), r1(SizeT<int>{4, 3});
    f1.fill(1.0);
    f2.fill(3.0);
    r1.fill(0.5);
    s.ForwardMatrix1 = f1;
    s.ForwardMatrix2 = f2;
    s.ReductionMatrix2 = r1;
    s.CameraCalibration1 = f1;
    s.CameraCalibration2 = f2;
    Matrix forward, reduction, calibration;
    const Matrix m = s.FindXYZtoCamera(kD50, &forward, &reduction, &calibration);
    const double g = (1 / temperatureOf(kD50) - 1 / 6500.0) / (1 / 2850.0 - 1 / 6500.0);
    const Eigen::MatrixXd expected = g * cameraUnderTungsten() + (1 - g) * cameraUnderDaylight();
    EXPECT_LT((toEigen(m) - expected).norm(), 1e-12);
    EXPECT_NEAR(forward.row(2)[2], g * 1 + (1 - g) * 3, 1e-12);
    EXPECT_NEAR(calibration.row(0)[1], g * 1 + (1 - g) * 3, 1e-12);
    EXPECT_EQ(reduction.width(), 4); // only one given: that one
    Matrix untouched(SizeT<int>{2, 2});
    untouched.fill(7.0);
    CameraSensor plain = threeColourCamera();
    plain.FindXYZtoCamera(kD50, &untouched, nullptr, nullptr);
    EXPECT_EQ(untouched.row(1)[1], 7.0);
}

TEST(ColourModel, gains_make_the_most_sensitive_colour_one)
{
    struct Case {
        Eigen::Vector3d cameraWhite;
        Eigen::Vector3d gains;
    };
    const Case cases[] = {{{0.5, 1.0, 0.25}, {2, 1, 4}}, {{0.0, 0.0, 0.0}, {1000, 1000, 1000}},
                          {{-0.3, 2.0, 1.0}, {1000, 1, 2}}};
    for (const Case& c : cases) {
        CameraSensor s;
        s.ColorCount = 3;
        // A camera that sees the white point as the given camera white.
        s.ColorMatrix1 = fromEigen(c.cameraWhite.cwiseQuotient(xyzOf(kD50)).asDiagonal().toDenseMatrix());
        s.ColorMatrix2 = s.ColorMatrix1;
        try {
            s.SetWhiteXY(kD50);
        } catch (const Tavno::MatrixError&) {
            // The blind camera cannot be inverted; its gains are set before that.
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s.WhiteBalance[k], c.gains(k), 1e-4) << k;
        EXPECT_EQ(s.WhiteBalance[3], 1.0f);
    }
}

TEST(ColourModel, balanced_neutrals_go_to_the_connection_white)
{
    const Eigen::Vector3d pcs = xyzOf(kD50);
    for (XY w : {kD50, kD65, kTungsten, XY{0.36, 0.37}}) {
        CameraSensor s = threeColourCamera();
        s.SetWhiteXY(w);
        const Eigen::Vector3d mapped = toEigen(s.CameraToPCS) * Eigen::Vector3d(1, 1, 1);
        EXPECT_LT((mapped - pcs).norm(), 1e-9) << w.first;
    }
}

TEST(ColourModel, camera_to_pcs_follows_the_adapted_inverse_of_the_interpolated_matrix)
{
    CameraSensor s = threeColourCamera();
    const XY w{0.38, 0.38};
    s.SetWhiteXY(w);
    const double T = temperatureOf(w);
    const double g = (1 / T - 1 / 6500.0) / (1 / 2850.0 - 1 / 6500.0);
    ASSERT_GT(g, 0.0);
    ASSERT_LT(g, 1.0);
    const Eigen::Matrix3d colour = g * cameraUnderTungsten() + (1 - g) * cameraUnderDaylight();
    Eigen::Vector3d white = colour * xyzOf(w);
    white /= white.maxCoeff();
    Eigen::Matrix3d pcsToCamera = colour * toEigen(FF::MapWhiteMatrix(kD50, w));
    pcsToCamera /= (pcsToCamera * xyzOf(kD50)).maxCoeff();
    const Eigen::Matrix3d expected = pcsToCamera.inverse() * white.asDiagonal();
    EXPECT_LT((toEigen(s.CameraToPCS) - expected).norm(), 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s.WhiteBalance[k], 1.0 / white(k), 1e-5);
}

TEST(ColourModel, four_colour_cameras_invert_through_the_reduction_or_pseudo_inverse)
{
    Eigen::MatrixXd colour(4, 3);
    colour << 0.9, -0.2, 0.05, 0.3, 0.8, -0.1, -0.1, 0.4, 0.9, 0.5, 0.5, 0.2;
    Eigen::MatrixXd reduction(3, 4);
    reduction << 0.6, 0.2, 0.1, 0.1, 0.1, 0.7, 0.1, 0.1, 0.1, 0.1, 0.7, 0.1;
    for (bool withReduction : {false, true}) {
        CameraSensor s;
        s.ColorCount = 4;
        s.FourColors = true;
        s.ColorMatrix1 = fromEigen(colour);
        s.ColorMatrix2 = s.ColorMatrix1;
        if (withReduction)
            s.ReductionMatrix1 = fromEigen(reduction);
        s.SetWhiteXY(kD65);
        ASSERT_EQ(s.CameraToPCS.height(), 3);
        ASSERT_EQ(s.CameraToPCS.width(), 4);
        Eigen::Vector4d white = colour * xyzOf(kD65);
        white /= white.maxCoeff();
        Eigen::MatrixXd pcsToCamera = colour * toEigen(FF::MapWhiteMatrix(kD50, kD65));
        pcsToCamera /= (pcsToCamera * xyzOf(kD50)).maxCoeff();
        const Eigen::MatrixXd inverse = withReduction ? Eigen::MatrixXd((reduction * pcsToCamera).inverse() * reduction)
                                                      : pcsToCamera.completeOrthogonalDecomposition().pseudoInverse();
        EXPECT_LT((toEigen(s.CameraToPCS) - inverse * white.asDiagonal()).norm(), 1e-10) << withReduction;
        EXPECT_LT((toEigen(s.CameraToPCS) * Eigen::Vector4d::Ones() - xyzOf(kD50)).norm(), 1e-9);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(s.WhiteBalance[k], 1.0 / white(k), 1e-5);
    }
}

TEST(ColourModel, forward_matrices_map_balanced_camera_values_directly)
{
    CameraSensor s = threeColourCamera();
    const Eigen::Matrix3d forward =
        (Eigen::Matrix3d() << 0.6, 0.25, 0.11, 0.28, 0.7, 0.02, 0.05, 0.0, 0.78).finished();
    const Eigen::Vector3d balance(1.1, 1.0, 0.9), calibrate(0.98, 1.0, 1.03);
    s.ForwardMatrix1 = fromEigen(forward);
    s.AnalogBalance = fromEigen(balance.asDiagonal().toDenseMatrix());
    s.CameraCalibration1 = fromEigen(calibrate.asDiagonal().toDenseMatrix());
    s.CameraCalibration2 = s.CameraCalibration1;
    s.SetWhiteXY(kD65);
    const Eigen::Matrix3d individualToReference = Eigen::Matrix3d(balance.cwiseProduct(calibrate).asDiagonal()).inverse();
    const Eigen::Vector3d referenceWhite = individualToReference * Eigen::Vector3d::Ones();
    const Eigen::Matrix3d expected =
        forward * referenceWhite.asDiagonal().toDenseMatrix().inverse() * individualToReference;
    EXPECT_LT((toEigen(s.CameraToPCS) - expected).norm(), 1e-12);
    // Without calibrations the product of the balance and an empty calibration does not fit.
    CameraSensor bare = threeColourCamera();
    bare.ForwardMatrix1 = fromEigen(forward);
    bare.AnalogBalance = fromEigen(Eigen::Matrix3d::Identity());
    EXPECT_EQ(matrixErrorOf([&] { bare.SetWhiteXY(kD65); }), "Matrix operator* error");
}

TEST(ColourModel, the_white_of_a_neutral_is_where_it_came_from)
{
    for (XY w : {kD50, kD65, kTungsten, XY{0.33, 0.36}}) {
        CameraSensor s = threeColourCamera();
        const double g = [&] {
            const double T = temperatureOf(w);
            return T <= 2850 ? 1.0 : T >= 6500 ? 0.0 : (1 / T - 1 / 6500.0) / (1 / 2850.0 - 1 / 6500.0);
        }();
        const Eigen::Vector3d white = (g * cameraUnderTungsten() + (1 - g) * cameraUnderDaylight()) * xyzOf(w);
        const XY found = s.NeutralToXY({white(0), white(1), white(2)});
        EXPECT_NEAR(found.first, w.first, 1e-6);
        EXPECT_NEAR(found.second, w.second, 1e-6);
    }
    CameraSensor s = threeColourCamera();
    EXPECT_EQ(s.NeutralToXY({0, 0, 0}), kD50);
}

TEST(ColourModel, pre_transform_records_the_as_shot_and_automatic_temperatures)
{
    CameraSensor s = threeColourCamera();
    s.ColorTempAuto = 1234;
    s.TintAuto = -5;
    s.PreTransform();
    // The default white point.
    EXPECT_NEAR(s.ColorTempAsShot, 5502, 1);
    EXPECT_EQ(s.TintAsShot, 10);
    EXPECT_EQ(s.ColorTempAuto, 1234);
    EXPECT_EQ(s.TintAuto, -5);
    EXPECT_EQ(s.WhiteXY, XY(0.3324, 0.3474));

    CameraSensor shot = threeColourCamera();
    shot.AsShotNeutral = {0.5, 1.0, 0.7};
    shot.AutoNeutral = {0.45, 1.0, 0.8};
    shot.PreTransform();
    EXPECT_NEAR(shot.WhiteBalance[0], 2.0, 1e-4);
    EXPECT_NEAR(shot.WhiteBalance[1], 1.0, 1e-4);
    EXPECT_NEAR(shot.WhiteBalance[2], 1.0 / 0.7, 1e-4);
    FF::RawTemperature asShot, automatic;
    asShot.Set_xy_coord(shot.NeutralToXY(shot.AsShotNeutral));
    automatic.Set_xy_coord(shot.NeutralToXY(shot.AutoNeutral));
    EXPECT_EQ(shot.ColorTempAsShot, std::lround(asShot.temperature));
    EXPECT_EQ(shot.TintAsShot, std::lround(asShot.tint));
    EXPECT_EQ(shot.ColorTempAuto, std::lround(automatic.temperature));
    EXPECT_EQ(shot.TintAuto, std::lround(automatic.tint));
}

TEST(ColourModel, temperatures_beyond_sixteen_bits_saturate)
{
    CameraSensor s = threeColourCamera();
    s.WhiteXY = {0.2, 0.2}; // bluer than the 10-mired line: 100000 K
    s.PreTransform();
    EXPECT_EQ(s.ColorTempAsShot, 65535);
}

TEST(ColourModel, an_automatic_neutral_of_another_length_leaves_the_automatic_temperature)
{
    CameraSensor s = threeColourCamera();
    s.ColorTempAuto = 4321;
    s.AutoNeutral = {1.0, 1.0};
    s.PreTransform();
    EXPECT_EQ(s.ColorTempAuto, 4321);
}

TEST(ColourModel, refuses_colour_fields_no_camera_has)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(CameraSensor&)> spoil;
    };
    const Case cases[] = {
        {"five colours", [](CameraSensor& s) { s.ColorCount = 5; }},
        {"more colours than matrix rows", [](CameraSensor& s) { s.ColorCount = 4; }},
        {"a matrix of five rows", [](CameraSensor& s) { s.ColorMatrix2.resize({3, 5}); }},
        {"a huge reduction matrix", [](CameraSensor& s) { s.ReductionMatrix1.resize({1000, 3}); }},
        {"a matrix element that is not a number", [nan](CameraSensor& s) { s.ColorMatrix1.row(1)[1] = nan; }},
        {"an infinite temperature", [](CameraSensor& s) { s.Temperature2 = std::numeric_limits<double>::infinity(); }},
    };
    for (const Case& c : cases) {
        CameraSensor s = threeColourCamera();
        c.spoil(s);
        EXPECT_EQ(formatErrorOf([&] { s.PreTransform(); }), "Damaged file!") << c.what;
        EXPECT_EQ(s.WhiteBalance[0], 1.0f) << c.what;
        EXPECT_EQ(s.CameraToPCS.width(), 0) << c.what;
    }
}

TEST(ColourModel, unusable_matrices_report_their_matrix_errors)
{
    CameraSensor empty;
    empty.ColorCount = 3;
    EXPECT_EQ(matrixErrorOf([&] { empty.PreTransform(); }), "Matrix operator* error");
    empty.AsShotNeutral = {1, 1, 1};
    EXPECT_EQ(matrixErrorOf([&] { empty.PreTransform(); }), "Matrix Invert error");
    CameraSensor singular = threeColourCamera();
    singular.ColorMatrix1.fill(0.0);
    singular.ColorMatrix2.fill(0.0);
    EXPECT_EQ(matrixErrorOf([&] { singular.PreTransform(); }), "Matrix Invert3by3 error");
    CameraSensor oneCalibration = threeColourCamera();
    oneCalibration.ForwardMatrix1 = oneCalibration.ColorMatrix1;
    oneCalibration.CameraCalibration1 = oneCalibration.ColorMatrix1;
    oneCalibration.WhiteXY = kD50;
    EXPECT_EQ(matrixErrorOf([&] { oneCalibration.PreTransform(); }), "Matrix operator+ error");
}
