#pragma once

// Dense matrix algebra of the clustering library, on matrices made by G_alloc_matrix.

namespace Tavno::Cluster {

// Inverts the n x n matrix a in place by LU decomposition with implicit row scaling and
// partial pivoting, and reports the determinant of the given matrix as mantissa * 10^exponent
// (mantissa magnitude in [0.1, 10], or 0). pivots (n ints), work (n x n) and column (n) are
// the caller's work storage. Returns 1; 0 when a row of a is all zero (determinant 0 with
// exponent 0, a unchanged). For n < 1: mantissa 1, exponent 0, result 1.
int clust_invert(double** a, int n, double* detMantissa, int* detExponent, int* pivots, double** work,
                 double* column);

// The same inversion with its own work storage, without the determinant.
int invert(double** a, int n);

// The eigenvalues of the symmetric n x n matrix a (Householder reduction to tridiagonal form,
// then implicit-shift QL), unsorted, into values; a is not changed.
void eigen(double** a, double* values, int n);

} // namespace Tavno::Cluster
