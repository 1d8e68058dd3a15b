// Lighten, screen, colour dodge, plus and the unclipped plus in the 8-bit and 16-bit working
// types against their stated integer steps, carried out here element by element with plain
// divisions: widening, weighted top alpha, union, the mode's numerator with every rounding point,
// the truncating quotient and the conversions into each result type, plain and inverted. Every
// one of the 24 integer input combinations, random inputs with the alphas' edges.
#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

using namespace BlendTest;

namespace {

using u32 = std::uint32_t;

// One element as the buffers hold it, before any complementing or widening, so each value is
// bounded by the maximum of its own type code and not by the working scale.
struct Raw {
    u32 cb, ab, cs, as; // stored values
};

struct Instance {
    Mode mode;
    int r, cb, cs, as; // type codes; the base alpha has the base colour's
    bool inverted;
    u32 k; // the typed opacity on the working scale
};

// Any code but -1 gives the 16-bit maximum, float included, so a result code of -3 has to be
// handled before asking here.
u32 maxOf(int code)
{
    return code == -1 ? 255u : 65535u;
}

// The stated numerator N from working values (cb, ab, cs) and the weighted top alpha asp.
u32 numerator(Mode m, int w, u32 cb, u32 ab, u32 cs, u32 asp)
{
    const u32 full = maxOf(w);
    // Adding just under half the divisor rounds to nearest: on the 8-bit scale 127 gives 0 and 128
    // gives 1. Even 65535 * 65535 plus its addend fits in 32 bits.
    auto rnd = [w](u32 x) { return w == -1 ? (x + 127u) / 255u : (x + 32767u) / 65535u; };
    // For products of three 8-bit values, over 255 * 255. The addend is a little under half the
    // divisor, so 32766 still gives 0 and 32767 gives 1.
    auto triple = [](u32 x) { return (x + 32258u) / 65025u; };
    const u32 a = rnd(ab * asp);
    switch (m) {
    case Plus: {
        const u32 b = cb + cs < full ? cb + cs : full;
        // In 8 bits the two uncovered parts are rounded as one sum and the overlap on its own.
        // Triple products of 16-bit values would wrap in 32 bits, so there each pair is rounded
        // before the next factor.
        if (w == -1)
            return triple((255u - asp) * ab * cb + (255u - ab) * asp * cs) + triple(b * (ab * asp));
        // A premultiplied colour is at most its alpha, which keeps this sum within 65535 * 65535.
        const u32 s = (full - asp) * rnd(cb * ab) + rnd(cs * asp) * (full - ab);
        return rnd(s) + rnd(rnd(b * ab) * asp);
    }
    // The sum is clamped to full and not to the union, so N may exceed U. Two whites at alpha 128
    // give 128 + 128, cut to 255, over a union of 192; element() then saturates the result.
    case PlusNoclip: {
        const u32 s = rnd(cb * ab) + rnd(cs * asp);
        return s < full ? s : full;
    }
    case Screen: {
        const u32 x = rnd(cb * ab), y = rnd(cs * asp);
        // The rounded product is at most the smaller of x and y, so the unsigned subtraction
        // cannot wrap.
        return x + y - rnd(x * y);
    }
    case Lighten: {
        if (w == -1) {
            // Both candidates are rounded before they are compared, and the uncovered parts are
            // rounded separately from the winner.
            const u32 pb = triple(cb * ab * asp), ps = triple(cs * asp * ab);
            return (ps > pb ? ps : pb) + triple(cb * ab * (255u - asp) + (255u - ab) * asp * cs);
        }
        const u32 x = rnd(cb * ab), y = rnd(cs * asp);
        const u32 pb = rnd(x * asp), ps = rnd(y * ab);
        return (ps > pb ? ps : pb) + ((65535u - asp) * x + (65535u - ab) * y + 32767u) / 65535u;
    }
    case ColorDodge: {
        const u32 pb = rnd(cb * ab), ps = rnd(cs * asp);
        const u32 s = rnd((full - asp) * pb + (full - ab) * ps);
        // A top whose premultiplied value rounds to its alpha counts as white, and so does one of
        // no weight. The overlap is then full unless the base is black.
        if (ps >= asp)
            return pb == 0 ? s : s + a;
        // d is not 0 here, since a full cs would have made ps equal asp. With cb 100 and cs 100 in
        // 8 bits, d is 155 and q is (25500 + 77) / 155 = 165.
        const u32 d = full - cs;
        u32 q = (cb * full + d / 2u) / d;
        q = q < full ? q : full;
        // The 8-bit overlap uses the unrounded alpha product; in 16 bits that triple product would
        // not fit, so the rounded a stands in.
        return (w == -1 ? triple(q * (ab * asp)) : rnd(q * a)) + s;
    }
    default:
        ADD_FAILURE() << "no stated integer steps for " << modeName(m);
        return 0;
    }
}

// The element as R stores it, a float result as its value.
double element(const Instance& in, Raw v)
{
    const int w = workingType(in.cb, in.cs, in.as);
    const u32 full = maxOf(w);
    // Colours are complemented in their own stored type, before widening; alphas are left alone.
    // The result is complemented back at the end on the scale of R.
    if (in.inverted) {
        v.cb = maxOf(in.cb) - v.cb;
        v.cs = maxOf(in.cs) - v.cs;
    }
    // Multiplying by 257 maps 255 exactly onto 65535.
    auto widen = [w](int code, u32 x) { return w == -2 && code == -1 ? x * 257u : x; };
    const u32 cb = widen(in.cb, v.cb), ab = widen(in.cb, v.ab), cs = widen(in.cs, v.cs), as = widen(in.as, v.as);
    auto rnd = [w](u32 x) { return w == -1 ? (x + 127u) / 255u : (x + 32767u) / 65535u; };
    const u32 asp = in.k == full ? as : rnd(as * in.k);
    // The rounded product never exceeds either alpha, so U is at least the larger one and is 0
    // only when both are 0.
    const u32 u = ab + asp - rnd(ab * asp);
    // Float results are multiplied by a single-precision reciprocal; a division by the maximum
    // could differ in the last bit.
    const float k8 = float(1.0 / 255.0), k16 = float(1.0 / 65535.0);
    double r;
    // The conversion depends on the base's own type, not the working type. Narrowing adds 127, so
    // 129 gives 0 and 130 gives 1. Inverted, a 16-bit 128 becomes 65407, narrows to 254 and comes
    // back as 1.
    if (u == 0) {
        // The stored base straight into R.
        if (in.r == -3)
            r = double(float(v.cb) * (in.cb == -1 ? k8 : k16));
        else if (in.r == in.cb)
            r = v.cb;
        else
            r = in.r == -2 ? v.cb * 257.0 : double((v.cb + 127u) / 257u);
    } else {
        const u32 n = numerator(in.mode, w, cb, ab, cs, asp);
        if (n >= u) {
            r = in.r == -3 ? 1.0 : maxOf(in.r);
        } else {
            // Truncated, not rounded: N 100 over U 128 gives 199. N is below U here, so the
            // product fits in 32 bits and q stays below full.
            const u32 q = n * full / u;
            if (in.r == -3)
                r = double(float(q) * (w == -1 ? k8 : k16));
            else if (in.r == w)
                r = q;
            else
                r = in.r == -2 ? q * 257.0 : double((q + 127u) / 257u);
        }
    }
    if (in.inverted)
        r = in.r == -3 ? double(1.0f - float(r)) : maxOf(in.r) - r;
    return r;
}

// Alphas are 0, full or 1 to 3 in three draws of eight, because the thin and empty cases are where
// rounding changes the branch taken. Colours lean slightly towards the top of the range, which
// reaches the white test of colour dodge.
u32 randomStored(std::mt19937& rng, int code, bool alpha)
{
    const u32 full = maxOf(code);
    if (alpha) {
        switch (rng() % 8) {
        case 0:
            return 0;
        case 1:
            return full;
        case 2:
            return 1 + rng() % 3;
        default:
            break;
        }
    } else if (rng() % 16 == 0) {
        return rng() % 2 ? full : full - 1 - rng() % 2;
    }
    return rng() % (full + 1);
}

TEST(BlendFixedPointSteps, every_integer_instance_equals_the_stated_steps_bit_for_bit)
{
    constexpr int kCount = 4096;
    // The fixed seed repeats the same inputs on every run. Adding a mode, a code or a draw shifts
    // all the data that follows.
    std::mt19937 rng(51);
    for (Mode m : {Lighten, Screen, ColorDodge, Plus, PlusNoclip})
        for (int cb : {-1, -2})
            for (int cs : {-1, -2})
                for (int as : {-1, -2})
                    for (int r : kCodes)
                        for (bool inverted : {false, true})
                            for (float k : {1.0f, 0.6f, 0.003f}) {
                                const int w = workingType(cb, cs, as);
                                // Scaled in single precision and truncated after adding a half:
                                // 0.003 becomes 1 on the 8-bit scale and 197 on the 16-bit one.
                                const u32 typed = u32(std::int32_t(k * float(maxOf(w)) + 0.5f));
                                const Instance in{m, r, cb, cs, as, inverted, typed};
                                Buffer bcb(cb, kCount), bab(cb, kCount), bcs(cs, kCount), bas(as, kCount),
                                    out(r, kCount);
                                std::vector<Raw> raw(kCount);
                                for (std::size_t i = 0; i < raw.size(); ++i) {
                                    // Braced initialisers are evaluated left to right, so the
                                    // order of the random draws is fixed.
                                    raw[i] = {randomStored(rng, cb, false), randomStored(rng, cb, true),
                                              randomStored(rng, cs, false), randomStored(rng, as, true)};
                                    bcb.set(i, raw[i].cb);
                                    bab.set(i, raw[i].ab);
                                    bcs.set(i, raw[i].cs);
                                    bas.set(i, raw[i].as);
                                }
                                OpPtr op = makeOp(m, r, cb, cs, as, inverted, k);
                                runDo(*op, out, bcb, bab, bcs, bas, kCount, 1);
                                int failures = 0;
                                // At most five mismatches are reported per combination, to keep a
                                // broken mode's output readable.
                                for (std::size_t i = 0; i < raw.size() && failures < 5; ++i) {
                                    const double want = element(in, raw[i]);
                                    const double got = r == -3 ? double(out.getFloat(i)) : out.get(i);
                                    if (got != want) {
                                        ++failures;
                                        ADD_FAILURE() << modeName(m) << " <" << r << "," << cb << "," << cs << ","
                                                      << as << ">" << (inverted ? " inverted" : "") << " k " << k
                                                      << " cb " << raw[i].cb << " ab " << raw[i].ab << " cs "
                                                      << raw[i].cs << " as " << raw[i].as << ": got " << got
                                                      << ", steps give " << want;
                                    }
                                }
                            }
}

} // namespace
