#pragma once

// The drawing scales of the compact parameter controls: value <-> slider position, one
// position per pixel of the slider's working width w. Linear with the pixel step
// k = (c - 1) / (w - 1), or a power curve with a linear start that puts a chosen middle value
// at the middle position. A slider of one pixel or less, or a range of one value, maps every
// value to position 0 and every position to the minimum.
// Products are taken before the divisions, so that a value that lies exactly half-way between
// two positions (500 of 0..1000 on 200 pixels) rounds up as the mapping intends instead of
// falling a hair short through the rounded step.

namespace Tavno::GUI::ScaleMath {

// The exponent g of the non-linear scale: 1 unless mid lies in the lower half of the range.
double exponentFor(double count, double minimum, double mid);
// Position of a value on the linear scale.
int linearPosition(double value, double minimum, double count, int width);
// Offset from the minimum at a position of the linear scale, s x k (unrounded).
double linearOffset(int position, double count, int width);
// Offset from the minimum at a position of the non-linear scale, (c - 1) x f (unrounded).
double nonLinearOffset(int position, double count, int width, double g);
int nonLinearPosition(double value, double minimum, double count, int width, double g);

} // namespace Tavno::GUI::ScaleMath
