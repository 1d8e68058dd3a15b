#pragma once

#include <cstdint>

// The element types of the point operations by type code (-1 8-bit, -2 16-bit, -3 float),
// their full values and the width order.
namespace Tavno::DataStorage::Elements {

template <int Code>
struct Elem;
template <>
struct Elem<-1> {
    using type = std::uint8_t;
    static constexpr type full = 255;
};
template <>
struct Elem<-2> {
    using type = std::uint16_t;
    static constexpr type full = 65535;
};
template <>
struct Elem<-3> {
    using type = float;
    static constexpr type full = 1.0f;
};

template <int Code>
using elem_t = typename Elem<Code>::type;

template <int Code>
constexpr elem_t<Code> fullOf()
{
    return Elem<Code>::full;
}

// Width order 8-bit < 16-bit < float is the reverse order of the codes.
constexpr int wider(int a, int b)
{
    return a < b ? a : b;
}
constexpr int wider(int a, int b, int c)
{
    return wider(wider(a, b), c);
}
constexpr int wider(int a, int b, int c, int d)
{
    return wider(wider(a, b, c), d);
}
constexpr bool isFloatCode(int c)
{
    return c == -3;
}

} // namespace Tavno::DataStorage::Elements
