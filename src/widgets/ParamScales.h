#pragma once

// The drawing scales of the compact parameter controls: value <-> slider position, one
// position per pixel of the slider's working width w. Linear with the pixel step
// k = (c - 1) / (w - 1), or a power curve with a linear start that puts a chosen middle value
// at the middle position. A slider of one pixel or less, or a range of one value, maps every
// value to position 0 and every position to the minimum.

namespace Tavno::GUI::ScaleMath {

double linearStep(double count, int width);
// The exponent g of the non-linear scale: 1 unless mid lies in the lower half of the range.
double exponentFor(double count, double minimum, double mid);
// Position of a value on the linear scale.
int linearPosition(double value, double minimum, double count, int width);
// Fraction f in 0..1 of the range at a slider position of the non-linear scale; 0 when narrow.
double nonLinearFraction(int position, int width, double g);
int nonLinearPosition(double value, double minimum, double count, int width, double g);

} // namespace Tavno::GUI::ScaleMath
