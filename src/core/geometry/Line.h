#pragma once

#include "core/geometry/Point.h"

namespace Tavno::Detail {

// A line segment from (x1, y1) to (x2, y2).
template <typename T>
struct LineT {
    T x1{};
    T y1{};
    T x2{};
    T y2{};

    constexpr LineT() = default;
    constexpr LineT(T ax, T ay, T bx, T by) : x1(ax), y1(ay), x2(bx), y2(by) {}
    constexpr LineT(const PointT<T>& a, const PointT<T>& b) : x1(a.x), y1(a.y), x2(b.x), y2(b.y) {}
    template <typename U>
    constexpr explicit LineT(const LineT<U>& o)
        : x1(static_cast<T>(o.x1)), y1(static_cast<T>(o.y1)), x2(static_cast<T>(o.x2)), y2(static_cast<T>(o.y2)) {}

    constexpr PointT<T> p1() const { return {x1, y1}; }
    constexpr PointT<T> p2() const { return {x2, y2}; }
    constexpr T dx() const { return x2 - x1; }
    constexpr T dy() const { return y2 - y1; }

    constexpr bool operator==(const LineT& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    constexpr bool operator!=(const LineT& o) const { return !(*this == o); }
};

using Line = LineT<int>;
using LineD = LineT<double>;

} // namespace Tavno::Detail
