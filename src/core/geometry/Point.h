#pragma once

#include <type_traits>

namespace Tavno::Detail {

// A point of integer or floating-point geometry. Operators keep the object's coordinate
// type: an int point added to a double point gives a double point.
template <typename T>
struct PointT {
    T x{};
    T y{};

    constexpr PointT() = default;
    constexpr PointT(T x_, T y_) : x(x_), y(y_) {}

    template <typename U>
    PointT& operator+=(const PointT<U>& o)
    {
        x += static_cast<T>(o.x);
        y += static_cast<T>(o.y);
        return *this;
    }
    template <typename U>
    PointT& operator-=(const PointT<U>& o)
    {
        x -= static_cast<T>(o.x);
        y -= static_cast<T>(o.y);
        return *this;
    }

    template <typename U>
    PointT operator+(const PointT<U>& o) const { return {T(x + static_cast<T>(o.x)), T(y + static_cast<T>(o.y))}; }
    template <typename U>
    PointT operator-(const PointT<U>& o) const { return {T(x - static_cast<T>(o.x)), T(y - static_cast<T>(o.y))}; }
    template <typename U>
    PointT operator*(const PointT<U>& o) const { return {T(x * static_cast<T>(o.x)), T(y * static_cast<T>(o.y))}; }
    template <typename U>
    PointT operator/(const PointT<U>& o) const { return {T(x / static_cast<T>(o.x)), T(y / static_cast<T>(o.y))}; }

    template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
    PointT operator+(S s) const { return {T(x + static_cast<T>(s)), T(y + static_cast<T>(s))}; }
    template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
    PointT operator-(S s) const { return {T(x - static_cast<T>(s)), T(y - static_cast<T>(s))}; }
    template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
    PointT operator*(S s) const { return {T(x * static_cast<T>(s)), T(y * static_cast<T>(s))}; }
    template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
    PointT operator/(S s) const { return {T(x / static_cast<T>(s)), T(y / static_cast<T>(s))}; }

    constexpr bool operator==(const PointT& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const PointT& o) const { return !(*this == o); }
};

using Point = PointT<int>;
using PointF = PointT<float>;
using PointD = PointT<double>;

} // namespace Tavno::Detail
