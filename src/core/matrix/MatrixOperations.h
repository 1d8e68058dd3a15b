#pragma once

// Products, sums and inverses of dense matrices. Every operand mismatch or singular inverse
// throws MatrixError with a fixed message; nothing is caught and no partial result is left.
// Pure functions: any thread may call them. Instantiated for double.

#include "core/geometry/Point.h"
#include "core/matrix/MatrixDynamic.h"
#include "core/matrix/MatrixError.h"

#include <vector>

namespace Tavno {

// a x b: a's rows and b's columns, each element summed over k in increasing order from 0.
// "Matrix operator* error" when a's width differs from b's height. a and b may be one object.
template <typename T>
MatrixDynamic<T> operator*(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b);

// m x v: one element per row of m. "Matrix operator* error" when m's width is not v's length.
template <typename T>
std::vector<T> operator*(const MatrixDynamic<T>& m, const std::vector<T>& v);

// m x p, p a column: x = m(0,0) p.x + m(0,1) p.y, y = m(1,0) p.x + m(1,1) p.y; rows past the
// second are ignored. "Matrix operator* error" unless m is two columns wide with two rows or more.
template <typename T>
Detail::PointT<T> operator*(const MatrixDynamic<T>& m, const Detail::PointT<T>& p);

// Every element of m times s.
template <typename T>
MatrixDynamic<T> operator*(const T& s, const MatrixDynamic<T>& m);

// Element by element; "Matrix operator+ error" unless a and b have the same shape.
template <typename T>
MatrixDynamic<T> operator+(const MatrixDynamic<T>& a, const MatrixDynamic<T>& b);

// The rows of m as columns.
template <typename T>
MatrixDynamic<T> Transpose(const MatrixDynamic<T>& m);

// A 3 x 3 inverse by the adjugate; "Matrix Invert3by3 error" when |determinant| < 1e-16. The
// shape is not checked.
template <typename T>
MatrixDynamic<T> Invert3by3(const MatrixDynamic<T>& m);

// A square inverse by Gauss-Jordan elimination without row exchanges: "Matrix InvertNbyN
// error" at the first pivot whose magnitude is below 1e-16, even when m is invertible. The
// shape is not checked.
template <typename T>
MatrixDynamic<T> InvertNbyN(const MatrixDynamic<T>& m);

// The inverse of a square m (3 x 3 by the adjugate, other sizes by elimination), or for a
// rectangular m the left pseudo-inverse (mT m)^-1 mT. "Matrix Invert error" when m has fewer
// than 2 rows or 2 columns.
template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& m);

// With a hint of m's shape transposed and m not square: Invert(hint x m) x hint; otherwise
// Invert(m).
template <typename T>
MatrixDynamic<T> Invert(const MatrixDynamic<T>& m, const MatrixDynamic<T>& hint);

extern template MatrixDynamic<double> operator*(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
extern template std::vector<double> operator*(const MatrixDynamic<double>&, const std::vector<double>&);
extern template MatrixDynamic<double> operator*(const double&, const MatrixDynamic<double>&);
extern template Detail::PointT<double> operator*(const MatrixDynamic<double>&, const Detail::PointT<double>&);
extern template MatrixDynamic<double> operator+(const MatrixDynamic<double>&, const MatrixDynamic<double>&);
extern template MatrixDynamic<double> Transpose(const MatrixDynamic<double>&);
extern template MatrixDynamic<double> Invert3by3(const MatrixDynamic<double>&);
extern template MatrixDynamic<double> InvertNbyN(const MatrixDynamic<double>&);
extern template MatrixDynamic<double> Invert(const MatrixDynamic<double>&);
extern template MatrixDynamic<double> Invert(const MatrixDynamic<double>&, const MatrixDynamic<double>&);

} // namespace Tavno
