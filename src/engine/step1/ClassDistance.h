#pragma once

#include <cstdint>

namespace Tavno::Cluster {
struct ClassSig;
}

// -2 ln of the weighted density of the best subclass of a three-band class (band 0 blue,
// 1 green, 2 red) at a packed colour 0xAARRGGBB; constants holds one float per subclass,
// 2 (-constant - ln pi). Smaller is more likely. Accumulated in single precision after every
// addition, as the models were always scored.
float ClassDistance(const Tavno::Cluster::ClassSig& c, std::uint32_t color, const float* constants);

// The subclass constants of a class: 2 (-constant - ln pi), the logarithm taken in single
// precision of pi as a float, the rest in double, stored as floats (count: subclassCount).
void ClassConstants(const Tavno::Cluster::ClassSig& c, float* constants);
