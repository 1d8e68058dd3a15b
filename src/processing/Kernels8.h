#pragma once

// Runs of 8-bit elements for the commonest point operations, a vector at a time where the
// processor has one: the same integer formulas, so the bytes are those of the per-element
// loops. out may be one of the inputs (never a partial overlap).
#include <cstdint>

namespace Tavno::DataStorage::Kernels8 {

// out = 255 - in.
void invert(std::uint8_t* out, const std::uint8_t* in, int n);
// out = (a b + 127) / 255.
void product(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n);
// out = (c0 255 + (c1 - c0) a + 127) / 255: c0 moved toward c1 by a / 255, rounded.
void lerp(std::uint8_t* out, const std::uint8_t* c0, const std::uint8_t* c1, const std::uint8_t* a, int n);

// f(offset, count) for each row of a piece of width x height elements 64 apart (a piece of
// whole rows comes as one row of 64 h).
template <class F>
inline void forEachRow(int width, int height, F&& f)
{
    for (int y = 0; y < height; ++y)
        f(y * 64, width);
}

} // namespace Tavno::DataStorage::Kernels8
