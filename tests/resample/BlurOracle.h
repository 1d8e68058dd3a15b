/*
 * Computes reference blur results by plain summation over each pixel's neighbours, so that a
 * faster blur can be compared with them. oracleBlur widens the pixels to double and has blurPasses
 * run down the columns, then along the rows. Radius and weights come from the library's own
 * MakeValues, so an error in those would not show here.
 */
#pragma once

// Flat oracle of the extended-box blur: three passes per axis of the one-pass kernel
// (innerWeight inside, edgeWeight on the two end taps), edges repeated, in double.

#include "resample/ExtendedBoxBlur.h"

#include "ResampleTestSupport.h"

#include <vector>

namespace ResampleTest {

inline std::vector<double> blurPasses(const std::vector<double>& in, int w, int h, float sigma, bool vertical)
{
    Tavno::DataStorage::ns_cltBlur::TB_AlgData a{};
    Tavno::DataStorage::ns_cltBlur::TB_AlgData2D::MakeValues(sigma, 3, a);
    std::vector<double> cur = in, next(in.size());
    const int R = a.radius;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int k = -R; k <= R; ++k) {
                    const double wt = (k == -R || k == R) ? a.edgeWeight : a.innerWeight;
                    const int xx = vertical ? x : std::clamp(x + k, 0, w - 1);
                    const int yy = vertical ? std::clamp(y + k, 0, h - 1) : y;
                    s += wt * cur[size_t(yy) * w + xx];
                }
                next[size_t(y) * w + x] = s;
            }
        // A pass reads only cur and writes only next. After the swap the next pass starts from the
        // new values, and after the third cur holds the result.
        cur.swap(next);
    }
    return cur;
}

template <typename T>
Image<double> oracleBlur(const Image<T>& src, float sigmaX, float sigmaY)
{
    std::vector<double> v(src.px.begin(), src.px.end());
    v = blurPasses(v, src.w, src.h, sigmaY, true);
    v = blurPasses(v, src.w, src.h, sigmaX, false);
    Image<double> out(src.w, src.h);
    out.px = v;
    return out;
}

} // namespace ResampleTest
