#pragma once

#include <type_traits>

namespace Tavno::Detail {

template <typename T>
struct SizeT {
    T width{};
    T height{};

    constexpr SizeT() = default;
    constexpr SizeT(T w, T h) : width(w), height(h) {}

    template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
    SizeT operator*(S s) const { return {T(width * static_cast<T>(s)), T(height * static_cast<T>(s))}; }
    template <typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>>
    SizeT operator/(S s) const { return {T(width / static_cast<T>(s)), T(height / static_cast<T>(s))}; }
    SizeT operator+(const SizeT& o) const { return {T(width + o.width), T(height + o.height)}; }
    SizeT operator-(const SizeT& o) const { return {T(width - o.width), T(height - o.height)}; }

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const SizeT& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const SizeT& o) const { return !(*this == o); }
};

using Size = SizeT<int>;
using SizeD = SizeT<double>;

} // namespace Tavno::Detail
