// The output colour spaces and the per-pixel colour conversion of developed planes, with Eigen
// as the reference of the matrices applied.
#include "DevelopmentTestSupport.h"

#include "core/matrix/MatrixOperations.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/raw/development/RawColorSpace.h"

#include <Eigen/Dense>

using namespace RawTest;
using Matrix = Tavno::MatrixDynamic<double>;

namespace {

// Checks the output colour matrices and the in-place plane conversions against pixels worked out
// separately with Eigen. The pixel tests fill a float plane with known values, run a CameraSensor
// call on it and read the channels back. The function applied computes the expected result in
// double from the same input vector, and expectClose compares the two within a tolerance.
// fromEigen and toEigen carry matrices between the two libraries, whose size arguments run in
// opposite orders.
Matrix fromEigen(const Eigen::MatrixXd& e)
{
    // Width comes first here, so a 3 x 4 Eigen matrix needs the size {4, 3}.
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

const Eigen::Vector3d kPcsWhite(0.3457 / 0.3585, 1.0, (1 - 0.3457 - 0.3585) / 0.3585);

// Applies m to every pixel of interleaved values (n inputs, three outputs) in double, stored as
// floats.
std::vector<float> applied(const Eigen::MatrixXd& m, const std::vector<float>& in, int n)
{
    // The input length must be a multiple of n: 4620 pixels of four values are 18480 floats in and
    // 13860 out.
    std::vector<float> out(in.size() / std::size_t(n) * 3);
    for (std::size_t p = 0; p < in.size() / std::size_t(n); ++p) {
        Eigen::VectorXd v(n);
        for (int k = 0; k < n; ++k)
            v(k) = in[p * std::size_t(n) + std::size_t(k)];
        // The matrix needs at least three rows and n columns, since Eigen does not allow a corner
        // larger than the matrix.
        const Eigen::Vector3d r = m.topLeftCorner(3, n) * v;
        for (int k = 0; k < 3; ++k)
            out[p * 3 + std::size_t(k)] = float(r(k));
    }
    return out;
}

void expectClose(const std::vector<float>& got, const std::vector<float>& expected, float tolerance)
{
    // A failed ASSERT leaves this helper at once, so the loop below does not index past the
    // shorter vector. It does not end the calling test.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], expected[i], tolerance) << i;
}

// Three output rows by four camera colours, filled row by row. The rows sum to 0.95, 1.0 and 0.85,
// so swapped rows or columns change the result.
Eigen::MatrixXd camera3x4()
{
    Eigen::MatrixXd m(3, 4);
    m << 0.5, 0.2, 0.1, 0.15, 0.25, 0.6, 0.05, 0.1, 0.05, 0.1, 0.6, 0.1;
    return m;
}

} // namespace

TEST(OutputColourSpaces, their_white_meets_the_connection_white)
{
    const FF::RawColorSpace* spaces[] = {&FF::ColorSpace_sRGB::Get(), &FF::ColorSpace_ProPhoto::Get()};
    for (const FF::RawColorSpace* space : spaces) {
        // Multiplying by (1, 1, 1) gives the row sums, so each row has to add up to one component
        // of the white. For ProPhoto the first row gives 0.797779 + 0.135213 + 0.031303 =
        // 0.964295.
        const Eigen::Vector3d white = toEigen(space->MatrixToPCS) * Eigen::Vector3d::Ones();
        EXPECT_LT((white - kPcsWhite).norm(), 1e-12);
        EXPECT_LT((toEigen(space->MatrixFromPCS) * toEigen(space->MatrixToPCS) - Eigen::Matrix3d::Identity()).norm(),
                  1e-12);
    }
    // Comparing addresses shows that Get() hands out one shared object, not a new one per call.
    EXPECT_EQ(&FF::ColorSpace_sRGB::Get(), &FF::ColorSpace_sRGB::Get());
}

TEST(OutputColourSpaces, rescaled_rows_match_the_published_values)
{
    const Eigen::Matrix3d proPhoto = toEigen(FF::ColorSpace_ProPhoto::Get().MatrixToPCS);
    const Eigen::Matrix3d published =
        (Eigen::Matrix3d() << 0.797779, 0.135213, 0.031303, 0.288, 0.7119, 0.0001, 0, 0, 0.825105).finished();
    // Six printed decimals are off by up to 5e-7 from rounding alone, so the tolerance cannot be
    // much tighter.
    EXPECT_LT((proPhoto - published).cwiseAbs().maxCoeff(), 1e-6);
    const Eigen::Matrix3d sRGBFrom = toEigen(FF::ColorSpace_sRGB::Get().MatrixFromPCS);
    const Eigen::Matrix3d publishedFrom = (Eigen::Matrix3d() << 3.133617, -1.616821, -0.490740, -0.978655, 1.916061,
                                           0.033513, 0.072077, -0.229066, 1.405352)
                                              .finished();
    EXPECT_LT((sRGBFrom - publishedFrom).cwiseAbs().maxCoeff(), 1e-5);
}

TEST(ConvertFromProPhoto, keeps_white_and_black_and_lets_out_of_gamut_values_stay)
{
    // Three pixels: white, black and pure ProPhoto green.
    DS::PixelPlane plane = floatPlane(rgbIds(), 3, 1, {1, 1, 1, 0, 0, 0, 0, 1, 0});
    CameraSensor::ConvertFromProPhotoRGB(plane, nullptr);
    const std::vector<float> out = readFloats(plane, rgbIds());
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(out[std::size_t(k)], 1.0f, 1e-6f);
        // Black can be compared exactly, because zero inputs give zero whatever the coefficients
        // are.
        EXPECT_EQ(out[3 + std::size_t(k)], 0.0f);
    }
    // ProPhoto green lies outside sRGB and comes out near (-0.73, 1.23, -0.15). Clamping to 0..1
    // would fail these three checks.
    EXPECT_LT(out[6], 0.0f);
    EXPECT_LT(out[8], 0.0f);
    EXPECT_GT(out[7], 1.0f);
}

TEST(ConvertToRGB, applies_the_product_with_the_space_per_pixel)
{
    // Neither side is a multiple of 64 (131 = 2 x 64 + 3, 70 = 64 + 6), so tiles of that size are
    // cut short at the right and bottom edges.
    const int w = 131, h = 70;
    // The range reaches below 0 and above 1, so a clamp before or after the matrix would show up.
    const std::vector<float> in = randomValues(std::size_t(w) * h * 3, 31, -0.2f, 1.3f);
    const Eigen::Matrix3d camera =
        (Eigen::Matrix3d() << 0.7, 0.2, 0.1, 0.3, 0.65, 0.05, 0.02, 0.1, 0.7).finished();
    DS::PixelPlane plane = floatPlane(rgbIds(), w, h, in, true);
    const std::vector<float> alpha = randomValues(std::size_t(w) * h, 32);
    write(plane, DS::ChannelSet(1, DS::Alpha), DS::CT_Float, alpha);
    CameraSensor::ConvertToRGB(plane, fromEigen(camera), nullptr);
    // The product reads from right to left: the camera matrix leads to the connection space, then
    // MatrixFromPCS to the output space.
    expectClose(readFloats(plane, rgbIds()), applied(toEigen(FF::ColorSpace_sRGB::Get().MatrixFromPCS) * camera, in, 3),
                1e-6f);
    EXPECT_EQ(readFloats(plane, DS::ChannelSet(1, DS::Alpha)), alpha);

    // The first plane was converted in place, so the second space needs a fresh one from the same
    // input.
    DS::PixelPlane wide = floatPlane(rgbIds(), w, h, in);
    CameraSensor::ConvertToProPhotoRGB(wide, fromEigen(camera), nullptr);
    expectClose(readFloats(wide, rgbIds()), applied(toEigen(FF::ColorSpace_ProPhoto::Get().MatrixFromPCS) * camera, in, 3),
                1e-6f);
}

TEST(ConvertToRGB, four_colour_planes_become_float_rgb_with_alpha)
{
    const int w = 70, h = 66;
    const std::vector<float> in = randomValues(std::size_t(w) * h * 4, 33);
    DS::PixelPlane plane = floatPlane(gcmyIds(), w, h, in);
    CameraSensor::ConvertToRGB(plane, fromEigen(camera3x4()), nullptr);
    // The four colour channels are replaced by RGB plus alpha, so the channel layout of the plane
    // itself changes.
    EXPECT_EQ(plane.channelSet(DS::CF_Color | DS::CF_AlphaMask), DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    EXPECT_EQ(plane.channelType(DS::Red), DS::CT_Float);
    EXPECT_FALSE(plane.profile());
    expectClose(readFloats(plane, rgbIds()),
                applied(toEigen(FF::ColorSpace_sRGB::Get().MatrixFromPCS) * camera3x4(), in, 4), 1e-6f);
}

TEST(ConvertToRGB, planes_of_five_colour_channels_pass_unchanged)
{
    const DS::ChannelSet five(5, DS::Gray, DS::Red, DS::Green, DS::Blue, DS::Cyan);
    const std::vector<float> in = randomValues(5 * 4, 34);
    DS::PixelPlane plane = floatPlane(five, 2, 2, in);
    // The empty matrix would not fit any pixel. It does no harm here because five colour channels
    // are passed over.
    CameraSensor::ConvertToRGB(plane, Matrix(), nullptr);
    EXPECT_EQ(readFloats(plane, five), in);
}

TEST(Transform, adapts_a_four_column_matrix_to_three_channels)
{
    const int w = 9, h = 5;
    const std::vector<float> in = randomValues(std::size_t(w) * h * 3, 35);
    Eigen::MatrixXd spread(4, 3), ycc(3, 3);
    // Each row rebuilds one of four colours from luma and two colour differences. With ycc in
    // front, a grey pixel (g, g, g) becomes luma g with differences near 0, and so g in all four
    // colours.
    spread << 1, -0.25, -0.25, 1, 0.25, -0.25, 1, 0.25, 0.25, 1, -0.25, 0.25;
    ycc << 0.299, 0.587, 0.114, -0.16874, -0.33126, 0.5, 0.5, -0.41869, -0.081313;
    const Eigen::MatrixXd sRGB = toEigen(FF::ColorSpace_sRGB::Get().MatrixFromPCS);

    DS::PixelPlane three = floatPlane(rgbIds(), w, h, in);
    CameraSensor::Transform(three, fromEigen(camera3x4()));
    expectClose(readFloats(three, rgbIds()), applied(sRGB * camera3x4() * spread * ycc, in, 3), 1e-6f);

    // A 3 x 3 matrix already fits three channels, so neither spread nor ycc enters the expected
    // product.
    const Eigen::Matrix3d square = camera3x4().leftCols(3);
    DS::PixelPlane plain = floatPlane(rgbIds(), w, h, in);
    CameraSensor::Transform(plain, fromEigen(square));
    expectClose(readFloats(plain, rgbIds()), applied(sRGB * square, in, 3), 1e-6f);

    const std::vector<float> in4 = randomValues(std::size_t(w) * h * 4, 36);
    DS::PixelPlane four = floatPlane(gcmyIds(), w, h, in4);
    CameraSensor::Transform(four, fromEigen(camera3x4()));
    expectClose(readFloats(four, rgbIds()), applied(sRGB * camera3x4(), in4, 4), 1e-6f);
}

TEST(Transform, a_matrix_that_does_not_fit_throws_before_any_pixel_changes)
{
    const std::vector<float> in = randomValues(4 * 4 * 3, 37);
    // Sizes are width first: an empty matrix, one of four rows by three columns, and one of three
    // rows by two columns. The second is the transpose of the shape that the test above accepts.
    for (const Matrix& m : {Matrix(), Matrix(SizeT<int>{3, 4}), Matrix(SizeT<int>{2, 3})}) {
        DS::PixelPlane plane = floatPlane(rgbIds(), 4, 4, in);
        try {
            CameraSensor::Transform(plane, m);
            // ADD_FAILURE records the error without leaving the test, so the pixel check below
            // still runs.
            ADD_FAILURE() << "no error for " << m.height() << " x " << m.width();
        } catch (const Tavno::MatrixError& e) {
            EXPECT_STREQ(e.what(), "Matrix operator* error");
        }
        EXPECT_EQ(readFloats(plane, rgbIds()), in);
    }
}

TEST(Transform, refuses_a_plane_without_red_green_and_blue)
{
    Matrix m;
    // A unit matrix fits three channels, so the refusal comes from the plane and not from the
    // matrix size.
    m.MakeUnit(SizeT<int>{3, 3});
    // The last set does hold red, green and blue, but the added cyan still makes it refused.
    for (const DS::ChannelSet& ids : {DS::ChannelSet(1, DS::Gray), DS::ChannelSet(2, DS::Red, DS::Green),
                                      DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Cyan)}) {
        DS::PixelPlane plane(ids, DS::CT_Float, SizeT<int>{2, 2});
        EXPECT_EQ(formatErrorOf([&] { CameraSensor::Transform(plane, m); }), "Damaged file!");
    }
    // The channels are right here; the 16-bit integer sample type is what gets refused.
    DS::PixelPlane words(rgbIds(), DS::CT_UInt16, SizeT<int>{2, 2});
    EXPECT_EQ(formatErrorOf([&] { CameraSensor::ConvertFromProPhotoRGB(words, nullptr); }), "Damaged file!");
}

TEST(ConvertToRGB, gives_the_same_bytes_on_one_thread_and_many_and_stops_between_tiles)
{
    // At 64 x 64 this makes 7 x 5 = 35 tiles, enough to give eight threads several each.
    const int w = 400, h = 300;
    const std::vector<float> in = randomValues(std::size_t(w) * h * 3, 38);
    const Matrix camera = fromEigen(camera3x4().leftCols(3));
    DS::PixelPlane one = floatPlane(rgbIds(), w, h, in), many = floatPlane(rgbIds(), w, h, in);
    {
        // The thread count holds until the end of this block, so each conversion runs under its
        // own setting.
        Tavno::Tasks::ScopedThreadCount single(1);
        CameraSensor::ConvertToRGB(one, camera, nullptr);
    }
    {
        Tavno::Tasks::ScopedThreadCount eight(8);
        CameraSensor::ConvertToRGB(many, camera, nullptr);
    }
    EXPECT_EQ(readFloats(one, rgbIds()), readFloats(many, rgbIds()));

    DS::PixelPlane cancelled = floatPlane(rgbIds(), w, h, in);
    DS::ProgressData progress;
    // Cancelled before the call, so the conversion meets the request from the start.
    progress.cancel();
    CameraSensor::ConvertToRGB(cancelled, camera, &progress);
    const std::vector<float> out = readFloats(cancelled, rgbIds());
    // At most one tile per thread was converted before the cancel was seen.
    std::size_t changed = 0;
    // Steps by pixel and compares red alone, because the limit below is counted in pixels and not
    // in floats.
    for (std::size_t i = 0; i < out.size(); i += 3)
        changed += out[i] != in[i];
    EXPECT_LE(changed, std::size_t(64 * 64) * std::size_t(Tavno::Tasks::threadCount()));
    EXPECT_EQ(progress.isolationDepth(), 0);
}
