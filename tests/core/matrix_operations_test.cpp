// Products, sums, unit matrices and inverses of double matrices against Eigen.
#include "core/matrix/MatrixOperations.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <random>
#include <string>

using Tavno::MatrixDynamic;
using Tavno::MatrixError;
using Matrix = MatrixDynamic<double>;
using Size = Tavno::Detail::SizeT<int>;

namespace {

// rows x columns of values in [-1, 1]; with a dominant diagonal when asked, so that elimination
// without row exchanges never meets a small pivot.
Matrix randomMatrix(std::mt19937& rng, int rows, int columns, bool dominant = false)
{
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    // Size takes the width first, so the column count comes before the row count, the reverse of
    // this helper's own parameters.
    Matrix m(Size{columns, rows});
    // With three columns the dominant diagonal lies in [5, 7], while the other two values of a row
    // add up to at most 2 in magnitude.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.row(r)[c] = value(rng) + (dominant && r == c ? 2.0 * columns : 0.0);
    return m;
}

Eigen::MatrixXd toEigen(const Matrix& m)
{
    // Eigen takes rows before columns, and MatrixXd stores by column. Copying by (r, c) therefore
    // keeps the layout right where a copy of the raw buffer would transpose it.
    Eigen::MatrixXd e(m.height(), m.width());
    for (int r = 0; r < m.height(); ++r)
        for (int c = 0; c < m.width(); ++c)
            e(r, c) = m.row(r)[c];
    return e;
}

Matrix fromRows(int rows, int columns, std::initializer_list<double> values)
{
    Matrix m(Size{columns, rows});
    // The values fill the buffer row after row: 2 rows and 3 columns of 1 to 6 give 1 2 3 above 4
    // 5 6. The list must hold exactly rows x columns values.
    int i = 0;
    for (double v : values)
        m.data()[i++] = v;
    return m;
}

void expectNear(const Matrix& m, const Eigen::MatrixXd& e, double tolerance)
{
    // A failed ASSERT leaves only this helper, before the loop could index past either matrix; the
    // calling test goes on.
    ASSERT_EQ(m.height(), e.rows());
    ASSERT_EQ(m.width(), e.cols());
    // A tolerance of 0.0 demands equal values, and a NaN fails at any tolerance.
    for (int r = 0; r < m.height(); ++r)
        for (int c = 0; c < m.width(); ++c)
            EXPECT_NEAR(m.row(r)[c], e(r, c), tolerance) << "row " << r << " column " << c;
}

template <class F>
std::string messageOf(F&& f)
{
    try {
        f();
    } catch (const MatrixError& e) {
        // Only MatrixError is turned into text. An exception of another type leaves the helper and
        // fails the test.
        return e.what();
    }
    return "no exception";
}

bool sameElements(const Matrix& a, const Matrix& b)
{
    // The shapes are compared first, so that one count bounds the index into both buffers.
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (std::size_t i = 0; i < a.count(); ++i)
        if (a.data()[i] != b.data()[i])
            return false;
    return true;
}

} // namespace

TEST(MatrixOperations, products_of_chained_shapes_match_eigen)
{
    // The fixed seed makes a failure repeat on the next run.
    std::mt19937 rng(11);
    // The element type is deduced from the first entry alone, so that one names std::tuple and the
    // braced ones convert to it.
    for (auto [rows, inner, columns] : {std::tuple{2, 3, 4}, {3, 3, 3}, {4, 3, 1}, {1, 5, 2}}) {
        const Matrix a = randomMatrix(rng, rows, inner);
        const Matrix b = randomMatrix(rng, inner, columns);
        expectNear(a * b, toEigen(a) * toEigen(b), 1e-15);
    }
    const Matrix sq = randomMatrix(rng, 3, 3);
    expectNear(sq * sq, toEigen(sq) * toEigen(sq), 1e-15);
}

TEST(MatrixOperations, a_product_without_inner_extent_is_zero)
{
    // Two rows of no columns times no rows of three columns: each of the 2 x 3 results is an empty
    // sum, which must be written as 0.
    const Matrix p = Matrix(Size{0, 2}) * Matrix(Size{3, 0});
    ASSERT_EQ(p.height(), 2);
    ASSERT_EQ(p.width(), 3);
    for (std::size_t i = 0; i < p.count(); ++i)
        EXPECT_EQ(p.data()[i], 0.0);
}

TEST(MatrixOperations, mismatched_operands_throw_their_messages)
{
    // Both are 2 wide and 3 high, so the two columns of a do not meet the three rows of b.
    const Matrix a(Size{2, 3}), b(Size{2, 3});
    EXPECT_EQ(messageOf([&] { (void)(a * b); }), "Matrix operator* error");
    EXPECT_EQ(messageOf([&] { (void)(Matrix(Size{3, 3}) * std::vector<double>(4, 1.0)); }), "Matrix operator* error");
    // The widths agree here; the heights, 3 and 4, alone make the sum fail.
    EXPECT_EQ(messageOf([&] { (void)(Matrix(Size{3, 3}) + Matrix(Size{3, 4})); }), "Matrix operator+ error");
    EXPECT_EQ(messageOf([&] { (void)(Matrix() * std::vector<double>(3, 1.0)); }), "Matrix operator* error");
}

TEST(MatrixOperations, vector_products_sums_and_scaling_match_eigen)
{
    std::mt19937 rng(12);
    const Matrix m = randomMatrix(rng, 4, 3);
    const std::vector<double> v{0.25, -1.5, 3.0};
    const std::vector<double> mv = m * v;
    const Eigen::VectorXd ev = toEigen(m) * Eigen::Vector3d(0.25, -1.5, 3.0);
    ASSERT_EQ(mv.size(), 4u);
    for (int r = 0; r < 4; ++r)
        EXPECT_NEAR(mv[std::size_t(r)], ev(r), 1e-15);
    const Matrix n = randomMatrix(rng, 4, 3);
    expectNear(m + n, toEigen(m) + toEigen(n), 1e-15);
    expectNear(0.375 * m, 0.375 * toEigen(m), 1e-15);
    // The blend the colour model forms.
    expectNear(0.3 * m + 0.7 * n, 0.3 * toEigen(m) + 0.7 * toEigen(n), 1e-15);
}

TEST(MatrixOperations, in_place_product_of_mismatched_shapes_changes_nothing)
{
    std::mt19937 rng(13);
    Matrix m = randomMatrix(rng, 3, 4); // width 4, height 3
    const Matrix before = m;
    // Width 4 against height 3 does not chain. Unlike operator*, the in-place form must not throw
    // here: an exception would end the test.
    m *= randomMatrix(rng, 3, 3);
    EXPECT_TRUE(sameElements(m, before));
    const Matrix right = randomMatrix(rng, 4, 3); // width 3, height 4
    m *= right;
    // The product has replaced m and narrowed it from 4 to 3 columns, so the expected value comes
    // from the copy taken earlier.
    expectNear(m, toEigen(before) * toEigen(right), 1e-15);
    EXPECT_EQ(m.width(), 3);
    EXPECT_EQ(m.height(), 3);
}

TEST(MatrixOperations, unit_matrix_needs_a_square_size)
{
    std::mt19937 rng(14);
    Matrix m = randomMatrix(rng, 2, 2);
    const Matrix before = m;
    m.MakeUnit(Size{3, 4});
    EXPECT_TRUE(sameElements(m, before));
    Matrix e;
    e.MakeUnit(Size{3, 3});
    expectNear(e, Eigen::MatrixXd::Identity(3, 3), 0.0);
    // Here m still holds random 2 x 2 values, so both its size and its old contents must give way.
    m.MakeUnit(Size{4, 4});
    expectNear(m, Eigen::MatrixXd::Identity(4, 4), 0.0);
}

TEST(MatrixOperations, inverses_of_square_matrices_match_eigen)
{
    std::mt19937 rng(15);
    for (int n = 2; n <= 7; ++n) {
        const Matrix m = randomMatrix(rng, n, n, true);
        expectNear(Tavno::Invert(m), toEigen(m).inverse(), 1e-13);
    }
    // A 3 x 3 matrix needs no dominant diagonal: the adjugate takes any regular one.
    const Matrix m = fromRows(3, 3, {0, 1, 2, 1, 0, 3, 4, -3, 8});
    // The determinant is -2, though the leading element is 0 and would stop an elimination without
    // row exchanges.
    expectNear(Tavno::Invert(m), toEigen(m).inverse(), 1e-13);
    // Powers of two have exact reciprocals, which allows a tolerance of 0.0.
    expectNear(Tavno::Invert(fromRows(3, 3, {2, 0, 0, 0, 4, 0, 0, 0, 8})),
               Eigen::Vector3d(0.5, 0.25, 0.125).asDiagonal().toDenseMatrix(), 0.0);
    for (int n = 2; n <= 5; ++n) {
        Matrix id;
        id.MakeUnit(Size{n, n});
        expectNear(Tavno::Invert(id), Eigen::MatrixXd::Identity(n, n), 0.0);
    }
}

TEST(MatrixOperations, singular_and_degenerate_shapes_throw_their_messages)
{
    // Invertible, but elimination without row exchanges meets a zero pivot first.
    EXPECT_EQ(messageOf([] { (void)Tavno::Invert(fromRows(2, 2, {0, 1, 1, 0})); }), "Matrix InvertNbyN error");
    // The determinant is 1e-17: the matrix is regular, but falls under the threshold that the next
    // case just reaches.
    EXPECT_EQ(messageOf([] { (void)Tavno::Invert(fromRows(3, 3, {1e-17, 0, 0, 0, 1, 0, 0, 0, 1})); }),
              "Matrix Invert3by3 error");
    // Exactly 1e-16 still passes.
    EXPECT_EQ(messageOf([] { (void)Tavno::Invert(fromRows(3, 3, {1e-16, 0, 0, 0, 1, 0, 0, 0, 1})); }),
              "no exception");
    // These shapes, a single element among them, get a message of their own, distinct from those
    // for a failed pivot or a small determinant.
    for (Size s : {Size{1, 1}, Size{3, 1}, Size{1, 3}, Size{0, 0}})
        EXPECT_EQ(messageOf([&] { (void)Tavno::Invert(Matrix(s)); }), "Matrix Invert error");
    // Three rows of the identity with a zero fourth column: the last pivot of (MT M) is 0.
    EXPECT_EQ(messageOf([] { (void)Tavno::Invert(fromRows(3, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0})); }),
              "Matrix InvertNbyN error");
}

TEST(MatrixOperations, pseudo_inverse_of_a_tall_matrix_is_a_left_inverse)
{
    std::mt19937 rng(16);
    const Matrix m = randomMatrix(rng, 4, 3, true);
    const Matrix r = Tavno::Invert(m);
    ASSERT_EQ(r.height(), 3);
    ASSERT_EQ(r.width(), 4);
    // Only this order can give the identity: m * r is 4 x 4 but has rank 3 at most.
    expectNear(r * m, Eigen::MatrixXd::Identity(3, 3), 1e-13);
    expectNear(r, toEigen(m).completeOrthogonalDecomposition().pseudoInverse(), 1e-13);
}

TEST(MatrixOperations, inverse_with_a_hint_uses_it_only_for_a_fitting_shape)
{
    std::mt19937 rng(17);
    const Matrix a = randomMatrix(rng, 4, 3, true);
    // The hint is 3 high and 4 wide, so hint * a is a 3 x 3 matrix that can be inverted. The
    // diagonals, near 8 and 6, keep it well away from singular.
    const Matrix hint = randomMatrix(rng, 3, 4, true);
    expectNear(Tavno::Invert(a, hint), (toEigen(hint) * toEigen(a)).inverse() * toEigen(hint), 1e-12);
    // A hint of another shape falls back to the pseudo-inverse; a square matrix ignores it.
    expectNear(Tavno::Invert(a, randomMatrix(rng, 4, 3)), toEigen(a).completeOrthogonalDecomposition().pseudoInverse(),
               1e-12);
    const Matrix sq = randomMatrix(rng, 3, 3, true);
    expectNear(Tavno::Invert(sq, hint), toEigen(sq).inverse(), 1e-13);
}

TEST(MatrixOperations, matrix_times_point_matches_eigen_and_checks_its_shape)
{
    using Point = Tavno::Detail::PointT<double>;
    std::mt19937 rng(7);
    for (int rows : {2, 3}) {
        const Matrix m = randomMatrix(rng, rows, 2);
        const Point p(0.75, -1.5);
        // Only the top two rows enter the expected value, since a point has just x and y to
        // receive them.
        const Eigen::Vector2d want = toEigen(m).topRows(2) * Eigen::Vector2d(p.x, p.y);
        const Point got = m * p;
        // Rows past the second take no part.
        EXPECT_NEAR(got.x, want(0), 1e-15) << rows;
        EXPECT_NEAR(got.y, want(1), 1e-15) << rows;
    }
    // Three columns are refused: no third coordinate of 1 is implied for the point. The next case
    // has the right width but no second row to give y.
    EXPECT_EQ(messageOf([&] { (void)(fromRows(2, 3, {1, 2, 3, 4, 5, 6}) * Point(1, 1)); }), "Matrix operator* error");
    EXPECT_EQ(messageOf([&] { (void)(fromRows(1, 2, {1, 2}) * Point(1, 1)); }), "Matrix operator* error");
}
