/*
 * Inverts square matrices in place through an LU factorisation with row pivoting, and finds the
 * eigenvalues of symmetric ones. The inversion core works entirely in buffers its caller supplies
 * and also yields the determinant; a wrapper allocates those buffers, drops the determinant and
 * frees them on every path. The eigenvalue path copies the input into 1-based vectors, reduces the
 * copy to tridiagonal form and then iterates on the two diagonals, so its input stays unchanged.
 * No eigenvectors are formed.
 */
#include "engine/step1/cluster/ClusterMatrix.h"

#include "engine/step1/cluster/ClusterMemory.h"

#include <cmath>
#include <vector>

namespace Tavno::Cluster {

// Returns 1 with the inverse in a, or 0 with a untouched when a row is all zeros. The determinant
// is detMantissa times 10 to the power detExponent, which keeps long pivot products in range.
// pivots and column need n entries, work n rows of n.
int clust_invert(double** a, int n, double* detMantissa, int* detExponent, int* pivots, double** work,
                 double* column)
{
    if (n < 1) {
        *detMantissa = 1.0;
        *detExponent = 0;
        return 1;
    }
    double* scale = column; // the row scales, until the substitutions reuse the vector
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::fmax(big, std::fabs(a[i][j]));
        if (big == 0.0) {
            *detMantissa = 0.0;
            *detExponent = 0;
            return 0;
        }
        // Pivots are compared relative to their row's largest entry: with rows (1, 100) and (1, 1)
        // the first column's candidates are 0.01 and 1, so the second row is taken.
        scale[i] = 1.0 / big;
    }

    double sign = 1.0;
    // Column by column, a is overwritten by both factors: U on and above the diagonal, L below it
    // with its unit diagonal not stored.
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int pivot = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            // Equal candidates: the last row met wins.
            const double candidate = scale[i] * std::fabs(sum);
            if (candidate >= big) {
                big = candidate;
                pivot = i;
            }
        }
        if (pivot != j) {
            // Whole rows are exchanged, including the multipliers already stored left of column j,
            // so L stays consistent. Each exchange flips the determinant's sign.
            for (int k = 0; k < n; ++k) {
                const double t = a[pivot][k];
                a[pivot][k] = a[j][k];
                a[j][k] = t;
            }
            const double t = scale[pivot];
            scale[pivot] = scale[j];
            scale[j] = t;
            sign = -sign;
        }
        pivots[j] = pivot;
        // Tiny pivots are pushed out to 1e-20 with their sign kept, so the divisions below and in
        // the back substitution never meet a zero. A singular matrix without a zero row therefore
        // still returns 1.
        if (a[j][j] >= 0.0 && a[j][j] < 1e-20)
            a[j][j] = 1e-20;
        else if (a[j][j] < 0.0 && a[j][j] > -1e-20)
            a[j][j] = -1e-20;
        if (j != n - 1)
            for (int i = j + 1; i < n; ++i)
                a[i][j] /= a[j][j];
    }

    double mantissa = sign;
    int exponent = 0;
    // Pivots 50 and 40 give 50, stored as 5 with exponent 1, then 200, stored as 2 with exponent
    // 3.
    for (int j = 0; j < n; ++j) {
        mantissa *= a[j][j];
        // A zero could never be scaled up to 0.1, so the second loop below would not end.
        if (mantissa == 0.0)
            continue;
        while (std::fabs(mantissa) > 10.0) {
            mantissa /= 10.0;
            ++exponent;
        }
        while (std::fabs(mantissa) < 0.1) {
            mantissa *= 10.0;
            --exponent;
        }
    }
    *detMantissa = mantissa;
    *detExponent = exponent;

    // Solves for one column of the unit matrix at a time. The results gather in work because a
    // still holds the factors that the following columns need.
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i)
            column[i] = i == j ? 1.0 : 0.0;
        // Forward substitution with the row swaps, skipping the leading zeros.
        int first = -1;
        for (int i = 0; i < n; ++i) {
            const int p = pivots[i];
            double sum = column[p];
            column[p] = column[i];
            if (first >= 0) {
                for (int k = first; k < i; ++k)
                    sum -= a[i][k] * column[k];
            } else if (sum != 0.0) {
                first = i;
            }
            column[i] = sum;
        }
        for (int i = n - 1; i >= 0; --i) {
            double sum = column[i];
            for (int k = i + 1; k < n; ++k)
                sum -= a[i][k] * column[k];
            column[i] = sum / a[i][i];
        }
        for (int i = 0; i < n; ++i)
            work[i][j] = column[i];
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = work[i][j];
    return 1;
}

int invert(double** a, int n)
{
    if (n < 1)
        return 1;
    int* pivots = G_alloc_ivector(n);
    double** work = nullptr;
    double* column = nullptr;
    int result = 0;
    // pivots is allocated before the try: if that throws, nothing is held yet.
    try {
        work = G_alloc_matrix(n, n);
        column = G_alloc_vector(n);
        double mantissa = 0.0;
        int exponent = 0;
        result = clust_invert(a, n, &mantissa, &exponent, pivots, work, column);
    } catch (...) {
        G_free_ivector(pivots);
        G_free_matrix(work);
        G_free_vector(column);
        throw;
    }
    G_free_ivector(pivots);
    G_free_matrix(work);
    G_free_vector(column);
    return result;
}

namespace {

// Square root of a² + b² with the larger magnitude factored out, so that squaring cannot overflow:
// 3 and 4 give 4 · sqrt(1 + 0.5625) = 5.
double pythag(double a, double b)
{
    const double aa = std::fabs(a);
    const double bb = std::fabs(b);
    if (aa > bb)
        return aa * std::sqrt(1.0 + (bb / aa) * (bb / aa));
    return bb == 0.0 ? 0.0 : bb * std::sqrt(1.0 + (aa / bb) * (aa / bb));
}

// Householder reduction of the symmetric matrix m (1-based, n x n) to tridiagonal form:
// diagonal d, sub-diagonal e (e[1] = 0).
void tridiagonal(std::vector<std::vector<double>>& m, int n, std::vector<double>& d, std::vector<double>& e)
{
    // Works from the last row up and reads only the lower triangle; row i's left part is
    // overwritten by its reflection vector.
    for (int i = n; i >= 2; --i) {
        const int l = i - 1;
        double h = 0.0;
        if (l > 1) {
            double scale = 0.0;
            for (int k = 1; k <= l; ++k)
                scale += std::fabs(m[i][k]);
            if (scale == 0.0) {
                e[i] = m[i][l];
            } else {
                for (int k = 1; k <= l; ++k) {
                    m[i][k] /= scale;
                    h += m[i][k] * m[i][k];
                }
                double f = m[i][l];
                // g takes the sign opposite to f, so f - g adds magnitudes and loses no digits.
                // For a row part (3, 4) the scale is 7, g is -5/7 and e[i] becomes -5.
                double g = f >= 0.0 ? -std::sqrt(h) : std::sqrt(h);
                e[i] = scale * g;
                h -= f * g;
                m[i][l] = f - g;
                f = 0.0;
                for (int j = 1; j <= l; ++j) {
                    g = 0.0;
                    for (int k = 1; k <= j; ++k)
                        g += m[j][k] * m[i][k];
                    for (int k = j + 1; k <= l; ++k)
                        g += m[k][j] * m[i][k];
                    // The entries of e below i are not final yet and serve as scratch for the
                    // update of the remaining block.
                    e[j] = g / h;
                    f += e[j] * m[i][j];
                }
                const double hh = f / (h + h);
                for (int j = 1; j <= l; ++j) {
                    f = m[i][j];
                    e[j] = g = e[j] - hh * f;
                    for (int k = 1; k <= j; ++k)
                        m[j][k] -= f * e[k] + g * m[i][k];
                }
            }
        } else {
            e[i] = m[i][l];
        }
        d[i] = h;
    }
    e[1] = 0.0;
    for (int i = 1; i <= n; ++i)
        d[i] = m[i][i];
}

// Implicit-shift QL iterations on the tridiagonal matrix (d, e), 1-based; d gets the
// eigenvalues. A value that does not settle within 30 iterations is left as it is.
void tridiagonalQL(std::vector<double>& d, std::vector<double>& e, int n)
{
    for (int i = 2; i <= n; ++i)
        e[i - 1] = e[i];
    e[n] = 0.0;
    for (int l = 1; l <= n; ++l) {
        int iterations = 0;
        int m;
        do {
            // Looks for the first sub-diagonal entry too small to change the sum of its diagonal
            // neighbours in floating point; the matrix splits there. m == l means d[l] has
            // settled.
            for (m = l; m <= n - 1; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd)
                    break;
            }
            if (m != l) {
                if (iterations++ == 30)
                    break;
                // e[l] cannot be zero here, since the search would then have stopped at l.
                double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
                double r = pythag(g, 1.0);
                g = d[m] - d[l] + e[l] / (g + (g >= 0.0 ? std::fabs(r) : -std::fabs(r)));
                double s = 1.0;
                double c = 1.0;
                double p = 0.0;
                int i;
                for (i = m - 1; i >= l; --i) {
                    const double f = s * e[i];
                    const double b = c * e[i];
                    e[i + 1] = (r = pythag(f, g));
                    // The rotation has vanished early: the pending shift is taken off and the
                    // sweep is abandoned.
                    if (r == 0.0) {
                        d[i + 1] -= p;
                        e[m] = 0.0;
                        break;
                    }
                    s = f / r;
                    c = g / r;
                    g = d[i + 1] - p;
                    r = (d[i] - g) * s + 2.0 * c * b;
                    d[i + 1] = g + (p = s * r);
                    g = c * r - b;
                }
                // i >= l tells that early exit from a full sweep whose last r happens to be zero.
                // The continue goes to the loop condition, which holds, so the split search runs
                // again.
                if (r == 0.0 && i >= l)
                    continue;
                d[l] -= p;
                e[l] = g;
                e[m] = 0.0;
            }
        } while (m != l);
    }
}

} // namespace

// Only the lower triangle of a affects the result. The values come out in the order the iteration
// leaves them, not sorted; with n below 1 values is not written.
void eigen(double** a, double* values, int n)
{
    if (n < 1)
        return;
    std::vector<std::vector<double>> m(std::size_t(n) + 1, std::vector<double>(std::size_t(n) + 1, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[std::size_t(i) + 1][std::size_t(j) + 1] = a[i][j];
    std::vector<double> d(std::size_t(n) + 1, 0.0);
    std::vector<double> e(std::size_t(n) + 1, 0.0);
    tridiagonal(m, n, d, e);
    tridiagonalQL(d, e, n);
    for (int i = 0; i < n; ++i)
        values[i] = d[std::size_t(i) + 1];
}

} // namespace Tavno::Cluster
