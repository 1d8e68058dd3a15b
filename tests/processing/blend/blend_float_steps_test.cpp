// The modes of the shared numerator and the lightening ones in single precision, against their
// stated steps carried out here one float operation at a time in the stated grouping: the last
// bit of every element depends on that grouping, which a double-precision model cannot see.
#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace BlendTest;

namespace {

// N of one element from the straight colours, the alphas (As' weighted) and t = Ab As'.
float steppedNumerator(Mode m, float cb, float ab, float cs, float asp, float t)
{
    const float bp = cb * ab;
    const float sp = cs * asp;
    // The parts of each layer outside the other, which most modes add to their own overlap term.
    // Its grouping is part of what is checked.
    const float pd = (1.0f - asp) * bp + (1.0f - ab) * sp;
    switch (m) {
    case Overlay:
    case HardLight: {
        // The two modes differ only in which layer picks the side: the top for hard light, the
        // base for overlay. Opaque hard light of 0.75 over 0.5 takes the screen side and gives 1 -
        // 2 * (0.5 * 0.25) = 0.75.
        const bool multiplySide = m == HardLight ? asp >= sp + sp : ab >= bp + bp;
        const float p = multiplySide ? 2.0f * (sp * bp) : t - 2.0f * ((ab - bp) * (asp - sp));
        return pd + p;
    }
    case SoftLight: {
        const float d2 = sp + sp;
        float term;
        // A top of at most half darkens: opaque 0.25 over 0.5 gives ((0.5 - 1) * 0.5 + 1) * 0.5 =
        // 0.375.
        if (asp >= d2) {
            // Bases up to a quarter use a cubic, brighter ones the square root. Both curves add
            // 0.25 at a base of 0.25, so they meet at the threshold.
            term = ((d2 - asp) * (1.0f - cb) + asp) * bp;
        } else if (d2 > asp && ab >= bp * 4.0f) {
            const float q = (d2 - asp) * ab;
            const float c4 = cb * 4.0f;
            term = bp * asp + (cb * 7.0f + (cb - 1.0f) * ((c4 + 1.0f) * c4)) * q;
        } else {
            term = bp * asp + ((d2 - asp) * ab) * (std::sqrt(cb) - cb);
        }
        return pd + term;
    }
    case Multiply:
        return pd + bp * sp;
    case ColorBurn: {
        // A black or weightless top leaves only the uncovered base, plus the whole overlap when
        // the base is white. Testing first also keeps cs from being 0 in the division below.
        if (sp == 0.0f) {
            const float n = (1.0f - asp) * bp;
            return bp == ab ? n + t : n;
        }
        const float q = (1.0f - cb) / cs;
        const float mq = 1.0f < q ? 1.0f : q;
        // The quotient is capped at 1 so the overlap cannot go negative. Opaque 0.5 over 0.75
        // gives 0.25 / 0.5 = 0.5 and N = 1 - 0.5.
        return (pd + t) - mq * t;
    }
    case Darken: {
        const float x = sp * ab;
        const float y = bp * asp;
        return pd + (x < y ? x : y);
    }
    case Lighten: {
        const float x = cb * ab;
        const float y = cs * asp;
        const float pb = x * asp;
        const float ps = y * ab;
        const float most = ps > pb ? ps : pb;
        // The uncovered parts are summed before the larger overlap is added; adding them one at a
        // time could change the last bit.
        return most + ((1.0f - ab) * y + (1.0f - asp) * x);
    }
    case Screen: {
        const float x = cb * ab;
        const float y = cs * asp;
        return (x + y) - x * y;
    }
    case Plus: {
        const float sum = cb + cs;
        // A clamp to 0..1 without comparisons: 0.75 + 0.5 gives twice = 2.5 and (4.5 - 0.5) * 0.25
        // = 1. It is not interchangeable with a min and max, because the additions round: a sum of
        // 1e-9 comes out as 0.
        const float twice = sum + std::fabs(sum);
        const float b = ((twice + 2.0f) - std::fabs(twice - 2.0f)) * 0.25f;
        return ((cs * asp) * (1.0f - ab) + (cb * ab) * (1.0f - asp)) + (b * ab) * asp;
    }
    case ColorDodge: {
        const float top = cs * asp;
        const float base = cb * ab;
        const float sides = (1.0f - asp) * base + (1.0f - ab) * top;
        // Strictly greater, so a cs of 1 never reaches the division by 1 - cs. A top equal to its
        // alpha, including both 0, takes the line below the block.
        if (asp > top) {
            const float q = cb / (1.0f - cs);
            return t * (q < 1.0f ? q : 1.0f) + sides;
        }
        return base != 0.0f ? t + sides : top * (1.0f - ab);
    }
    case PlusNoclip: {
        // The same clamp as in Plus, applied to the premultiplied sum, so N can exceed U and is
        // then cut to 1 by the caller.
        const float x = cb * ab + asp * cs;
        const float twice = x + std::fabs(x);
        return ((twice + 2.0f) - std::fabs(twice - 2.0f)) * 0.25f;
    }
    default:
        ADD_FAILURE() << "no stated steps for " << modeName(m);
        return 0.0f;
    }
}

float steppedElement(Mode m, float cb, float ab, float cs, float as, float k)
{
    const float asp = k == 1.0f ? as : as * k;
    const float t = ab * asp;
    const float u = (ab + asp) - t;
    // Tested before dividing, since 0 / 0 would give NaN; the base colour is returned unclamped.
    if (u == 0.0f)
        return cb;
    const float n = steppedNumerator(m, cb, ab, cs, asp, t);
    // Adding +0.0 turns a quotient of -0.0 into +0.0, which the bitwise comparison would otherwise
    // tell apart.
    return n >= u ? 1.0f : n / u + 0.0f;
}

TEST(BlendFloatSteps, every_float_element_equals_the_stated_steps_bit_for_bit)
{
    std::mt19937 rng(50);
    // One draw in four is exactly 0, 1, 0.5 or 0.25. These land on the branch thresholds, such as
    // the half of hard light and the quarter of soft light, which uniform draws would almost never
    // hit.
    auto value = [&] {
        switch (rng() % 16) {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        case 2:
            return 0.5f;
        case 3:
            return 0.25f;
        default:
            return float(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        }
    };
    constexpr int kCount = 4096;
    // Only modes with a case in steppedNumerator can be listed; any other one fails through its
    // default.
    for (Mode m : {Overlay, HardLight, SoftLight, Darken, ColorBurn, Multiply, Lighten, Screen, ColorDodge, Plus,
                   PlusNoclip})
        for (float k : {1.0f, 0.6f, 0.05f})
            for (int batch = 0; batch < 8; ++batch) {
                Buffer cb(-3, kCount), ab(-3, kCount), cs(-3, kCount), as(-3, kCount), out(-3, kCount);
                for (std::size_t i = 0; i < std::size_t(kCount); ++i) {
                    cb.set(i, value());
                    ab.set(i, value());
                    cs.set(i, value());
                    as.set(i, value());
                }
                OpPtr op = makeOp(m, -3, -3, -3, -3, false, k);
                runDo(*op, out, cb, ab, cs, as, kCount, 1);
                int failures = 0;
                for (std::size_t i = 0; i < std::size_t(kCount) && failures < 5; ++i) {
                    const float want =
                        steppedElement(m, cb.getFloat(i), ab.getFloat(i), cs.getFloat(i), as.getFloat(i), k);
                    const float got = out.getFloat(i);
                    // Bits are compared instead of values, so zeros of different sign count as a
                    // mismatch.
                    if (std::memcmp(&got, &want, 4) != 0) {
                        ++failures;
                        ADD_FAILURE() << modeName(m) << " k " << k << " cb " << cb.getFloat(i) << " ab "
                                      << ab.getFloat(i) << " cs " << cs.getFloat(i) << " as " << as.getFloat(i)
                                      << ": got " << got << ", steps give " << want;
                    }
                }
            }
}

} // namespace
