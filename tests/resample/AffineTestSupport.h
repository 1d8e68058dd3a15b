#pragma once

#include "core/geometry/AffineTransform.h"

namespace ResampleTest {

// x' = m11 x + m21 y + m31, y' = m12 x + m22 y + m32.
inline Tavno::tAffineTransform<double> affine(double m11, double m12, double m21, double m22, double m31, double m32)
{
    Tavno::tAffineTransform<double> t;
    t.m[0] = m11;
    t.m[1] = m12;
    t.m[3] = m21;
    t.m[4] = m22;
    t.m[6] = m31;
    t.m[7] = m32;
    return t;
}

} // namespace ResampleTest
