#pragma once

#include "core/geometry/Point.h"

#include <vector>

namespace Tavno::GUI {

// Samples the natural cubic spline through `points` (x ascending, both coordinates in 0..1)
// into `table[0..N)`, values scaled to 0..M-1 and rounded half away from zero. Entry i is the
// spline at t = i / N (not N - 1: kept so, tables already stored depend on it); the table is
// flat left of the first point and right of the last.
// A point whose x is not above the last kept x is skipped (a zero-width segment would divide
// by zero); nothing is written when N <= 0, N exceeds the table, or M <= 0.
// Instantiated for unsigned char, unsigned short and unsigned int.
template <typename T>
void SplineFunc(const std::vector<Tavno::Detail::PointT<float>>& points, std::vector<T>& table, int N, int M);

} // namespace Tavno::GUI
