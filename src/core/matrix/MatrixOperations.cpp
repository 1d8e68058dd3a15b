/*
 * Implements products, sums, transposes and inverses for dense row-major matrices. Results go into
 * new matrices, so the operands stay as they were, and shapes that do not fit raise MatrixError.
 * Inversion picks its path by shape: cofactors for 3 x 3, elimination for other square sizes, and
 * for the rest a product that is square, built with the transpose or a caller's matrix. Elements
 * are addressed column first, so an entry in row r and column c is m(c, r).
 */
#include "core/matrix/MatrixOperations.h"

#include <cmath>

namespace Tavno {

namespace {

using Size = Detail::SizeT<int>;

// Magnitude below which a determinant or a pivot counts as zero.
constexpr double kSingular = 1e-16;

} // namespace

template <typename T>
MatrixDynamic<T> operator*(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b)
{
    // The columns of a must match the rows of b: a 3 wide and 2 high times b 4 wide and 3 high
    // gives 4 wide and 2 high.
    if (a.width() != b.height())
        throw MatrixError("Matrix operator* error");
    MatrixDynamic<T> result(Size{b.width(), a.height()});
    for (int i = 0; i < a.height(); ++i)
        for (int j = 0; j < b.width(); ++j) {
            T sum = T(0);
            for (int k = 0; k < a.width(); ++k) {
                const T product = a(k, i) * b(j, k);
                sum += product;
            }
            result(j, i) = sum;
        }
    return result;
}

// Treats v as a column: one element per matrix column goes in, one per matrix row comes out.
template <typename T>
std::vector<T> operator*(const MatrixDynamic<T>& m, const std::vector<T>& v)
{
    if (std::size_t(m.width()) != v.size())
        throw MatrixError("Matrix operator* error");
    std::vector<T> result(std::size_t(m.height()), T(0));
    for (int r = 0; r < m.height(); ++r) {
        T sum = T(0);
        for (int c = 0; c < m.width(); ++c) {
            const T product = m(c, r) * v[std::size_t(c)];
            sum += product;
        }
        result[std::size_t(r)] = sum;
    }
    return result;
}

template <typename T>
MatrixDynamic<T> operator*(const T& s, const MatrixDynamic<T>& m)
{
    MatrixDynamic<T> result(m);
    T* e = result.data();
    for (std::size_t i = 0, n = result.count(); i < n; ++i)
        e[i] = e[i] * s;
    return result;
}

template <typename T>
MatrixDynamic<T> operator+(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        throw MatrixError("Matrix operator+ error");
    // Equal shapes make the linear indices of both blocks line up, so one loop over the copy is
    // enough.
    MatrixDynamic<T> result(a);
    T* e = result.data();
    const T* f = b.data();
    for (std::size_t i = 0, n = result.count(); i < n; ++i)
        e[i] = e[i] + f[i];
    return result;
}

template <typename T>
MatrixDynamic<T> Transpose(const MatrixDynamic<T>& m)
{
    MatrixDynamic<T> t(Size{m.height(), m.width()});
    for (int r = 0; r < m.height(); ++r)
        for (int c = 0; c < m.width(); ++c)
            t(r, c) = m(c, r);
    return t;
}

// The adjugate divided by the determinant. The size is not checked here: m must hold nine elements
// in 3 x 3 order.
template <typename T>
MatrixDynamic<T> Invert3by3(const MatrixDynamic<T>& m)
{
    // Rows a b c / d e f / g h i.
    const T* s = m.data();
    const T a = s[0], b = s[1], c = s[2];
    const T d = s[3], e = s[4], f = s[5];
    const T g = s[6], h = s[7], i = s[8];
    T adj[9];
    adj[0] = e * i - h * f;
    adj[1] = h * c - b * i;
    adj[2] = b * f - e * c;
    adj[3] = g * f - d * i;
    adj[4] = i * a - g * c;
    adj[5] = d * c - f * a;
    adj[6] = d * h - g * e;
    adj[7] = g * b - h * a;
    adj[8] = a * e - d * b;
    // Expansion along the first row, reusing the cofactors. The threshold is absolute: 2, 4, 5 on
    // the diagonal give 40 and pass, while 1e-6 three times gives 1e-18 and throws.
    const T det = (adj[0] * a + adj[3] * b) + adj[6] * c;
    // Strict: a determinant of exactly 1e-16, or one that is not a number, passes.
    if (std::fabs(det) < T(kSingular))
        throw MatrixError("Matrix Invert3by3 error");
    MatrixDynamic<T> result(Size{3, 3});
    T* out = result.data();
    for (int k = 0; k < 9; ++k)
        out[k] = adj[k] / det;
    return result;
}

// Gauss-Jordan elimination on m with the identity appended at its right; once the left half is the
// identity, the right half is the inverse. Expects a square m, as n comes from the height alone.
// For rows 2 1 / 1 1 the pivots are 2 and 0.5, and the result is 1 -1 / -1 2.
template <typename T>
MatrixDynamic<T> InvertNbyN(const MatrixDynamic<T>& m)
{
    const int n = m.height();
    const int w = 2 * n;
    MatrixDynamic<T> A(Size{w, n});
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            A(c, r) = m(c, r);
        // The new matrix starts zeroed, so only the ones of the identity need writing.
        A(n + r, r) = T(1);
    }
    for (int k = 0; k < n; ++k) {
        // Copied because the division below overwrites this element with 1.
        const T p = A(k, k);
        // No row exchanges: a small pivot fails even where another row would serve.
        if (std::fabs(p) < T(kSingular))
            throw MatrixError("Matrix InvertNbyN error");
        T* pivotRow = A.row(k);
        for (int c = 0; c < w; ++c)
            pivotRow[c] = pivotRow[c] / p;
        for (int r = 0; r < n; ++r) {
            if (r == k)
                continue;
            T* row = A.row(r);
            // Also a copy: the loop turns row[k] into 0 while later columns still need the old
            // value.
            const T factor = row[k];
            for (int c = 0; c < w; ++c)
                row[c] = row[c] - factor * pivotRow[c];
        }
    }
    MatrixDynamic<T> result(Size{n, n});
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            result(c, r) = A(n + c, r);
    return result;
}

template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& m)
{
    if (m.height() < 2 || m.width() < 2)
        throw MatrixError("Matrix Invert error");
    if (m.height() == m.width())
        return m.height() == 3 ? Invert3by3(m) : InvertNbyN(m);
    // Not square: the left inverse (t * m)^-1 * t, the least-squares solution for a tall m. It
    // needs independent columns, else t * m is singular. That product is square, so the recursion
    // goes one level deep.
    const MatrixDynamic<T> t = Transpose(m);
    return Invert(t * m) * t;
}

template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& m, const MatrixDynamic<T>& hint)
{
    // A hint of the transposed shape takes the transpose's place, and the result times m is still
    // the identity. A hint of another shape, or a square m, leaves the hint unused.
    if (m.width() != m.height() && hint.height() == m.width() && hint.width() == m.height())
        return Invert(hint * m) * hint;
    return Invert(m);
}

template <typename T>
Detail::PointT<T> operator*(const MatrixDynamic<T>& m, const Detail::PointT<T>& p)
{
    // Rows past the second are accepted and ignored.
    if (m.width() != 2 || m.height() < 2)
        throw MatrixError("Matrix operator* error");
    return Detail::PointT<T>(m.row(0)[0] * p.x + m.row(0)[1] * p.y, m.row(1)[0] * p.x + m.row(1)[1] * p.y);
}

// The template bodies are in this source file, so another element type needs its own
// instantiations here to link.
template MatrixDynamic<double> operator*(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
template Detail::PointT<double> operator*(const MatrixDynamic<double>&, const Detail::PointT<double>&);
template std::vector<double> operator*(const MatrixDynamic<double>&, const std::vector<double>&);
template MatrixDynamic<double> operator*(const double&, const MatrixDynamic<double>&);
template MatrixDynamic<double> operator+(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
template MatrixDynamic<double> Transpose(const MatrixDynamic<double>&);
template MatrixDynamic<double> Invert3by3(const MatrixDynamic<double>&);
template MatrixDynamic<double> InvertNbyN(const MatrixDynamic<double>&);
template MatrixDynamic<double> Invert(const MatrixDynamic<double>&);
template MatrixDynamic<double> Invert(const MatrixDynamic<double>&, const MatrixDynamic<double>&);

} // namespace Tavno
