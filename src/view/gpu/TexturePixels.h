#pragma once

// Pixel work on texture buffers: conversion between texture formats, the next mip level and
// the uniformity test. Plain memory, no OpenGL.

#include "core/geometry/Size.h"
#include "view/gpu/GPUTypes.h"

#include <cstdint>

namespace Tavno::GPU {

// Converts size.width x size.height pixels of tightly packed source rows into destination
// rows a pitch apart. Pairs: 0, 1, 2 and 6 into 7; 1 and 0 into 2. Any other pair is fatal.
// Source and destination may be one buffer only for 6 into 7 (only the alpha bytes change).
void ConvertTexture(void* destination, eTexFormat destinationFormat, int destinationPitch, const void* source,
                    const Detail::SizeT<int>& size, eTexFormat sourceFormat);

// The next mip level of a tightly packed source, each byte its own channel: 2 x 2 sums
// shifted right by 2; a source one pixel wide or high averages pairs as (a + b + 1) >> 1.
void GenMipMap(void* destination, int destinationPitch, const void* source, const Detail::SizeT<int>& sourceSize,
               eTexFormat format);

// Whether a tightly packed buffer is uniform: 1 uniform with a visible colour, -1 uniform and
// fully transparent, -2 fully transparent with differing colours, 0 not uniform. key is the
// colour as 0xAARRGGBB.
int CheckMonotone(std::uint32_t& key, const void* pixels, const Detail::SizeT<int>& size, eTexFormat format);

} // namespace Tavno::GPU
