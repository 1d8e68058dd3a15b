#pragma once

// Resampling of one channel through an affine transform given from destination coordinates to
// source coordinates, sampled at pixel centres (x + 0.5, y + 0.5). Pixels of rect whose
// sample lies outside the source take the background, which also stands for every source
// pixel outside the channel in the bilinear and bicubic weightings. rect is clipped to dst;
// nothing outside it changes. progress may be null; the result is false only when the cancel
// flag stopped the work (the rest of rect then holds the background). src and dst are
// different channels of element type T; instances for unsigned char, unsigned short, float.

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Rect.h"

namespace Tavno::DataStorage {

class DataChannel;
class ProgressData;

// Takes the source pixel at the sample position truncated toward zero (not floored).
template <typename T>
bool nearestTransform(const DataChannel& src, DataChannel& dst, const Detail::RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background);

// Four taps around (X - 0.5, Y - 0.5); integer results rounded half away from zero.
template <typename T>
bool bilinearTransform(const DataChannel& src, DataChannel& dst, const Detail::RectT<int>& rect,
                       const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background);

// Sixteen taps with Keys' cubic convolution weights (a = -0.75), not normalised; integer
// results rounded and limited to the type; float results limited to [0, 1] when clamp is set
// (the integer instances ignore clamp).
template <typename T>
bool bicubicTransform(const DataChannel& src, DataChannel& dst, const Detail::RectT<int>& rect,
                      const Tavno::tAffineTransform<double>& xf, ProgressData* progress, T background, bool clamp);

} // namespace Tavno::DataStorage
