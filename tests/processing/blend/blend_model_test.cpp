// The blend modes against the combination formula evaluated in double precision on the
// inputs as the kernels convert them: within one unit on opaque pairs, within 4 full / U + 1
// units under any alphas, within 1e-6 in single precision where U is at least 1/8; every input
// combination with the result in its working type, then every other result type.
#include "BlendTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace BlendTest;

namespace {

constexpr int kBatch = 4096;

std::string instanceName(Mode m, int r, int cb, int cs, int as, bool inverted, float k)
{
    return std::string(modeName(m)) + " <" + std::to_string(r) + "," + std::to_string(cb) + "," + std::to_string(cb) +
           "," + std::to_string(cs) + "," + std::to_string(as) + ">" + (inverted ? " inverted" : "") +
           " k=" + std::to_string(k);
}

// A stored value of the code: every integer, or a float in [0, 1] with the ends now and then.
double randomValue(std::mt19937& rng, int code)
{
    if (code == -1)
        return double(rng() % 256);
    if (code == -2)
        return double(rng() % 65536);
    const unsigned pick = rng() % 64;
    if (pick == 0)
        return 0.0;
    if (pick == 1)
        return 1.0;
    return double(float(std::uniform_real_distribution<double>(0.0, 1.0)(rng)));
}

struct Inputs {
    Buffer cb, ab, cs, as;
    Inputs(int cbCode, int csCode, int asCode)
        : cb(cbCode, kBatch), ab(cbCode, kBatch), cs(csCode, kBatch), as(asCode, kBatch)
    {
    }
};

// Element i as the kernel meets it: colours (complemented first when inverted) and alphas as
// fractions of full in working type w, the top alpha weighted.
struct Working {
    double cb, ab, cs, asp;
};

Working workingAt(const Inputs& in, std::size_t i, int w, bool inverted, float k)
{
    auto colour = [&](const Buffer& b) {
        const double stored = inverted ? complementIn(b.code(), b.get(i)) : b.get(i);
        return working(b.code(), w, stored);
    };
    return {colour(in.cb), working(in.ab.code(), w, in.ab.get(i)), colour(in.cs),
            working(in.as.code(), w, in.as.get(i)) * typedCoefficient(w, k)};
}

// The model's value for element i, in units of the working type's full value, and the union
// alpha it divides by.
ModelResult modelAt(Mode m, const Working& x, int w, bool inverted)
{
    ModelResult r = model(m, x.cb, x.ab, x.cs, x.asp);
    if (inverted)
        r.value = 1.0 - r.value;
    r.value *= fullOf(w);
    return r;
}

// Colour burn takes a top whose premultiplied value rounds to nothing for black, and a base
// whose premultiplied value rounds to its alpha for white: the model knows neither, so elements
// within a unit of either edge are left to the tables of stated values.
bool nearColourBurnEdge(const Working& x, int w)
{
    const double unit = w == -3 ? 1e-6 : 1.0 / fullOf(w);
    return x.cs * x.asp < unit || (1.0 - x.cb) * x.ab < unit;
}

// Colour dodge likewise takes a top whose premultiplied value rounds to its alpha for full and a
// base whose premultiplied value rounds to nothing for black.
bool nearColourDodgeEdge(const Working& x, int w)
{
    const double unit = w == -3 ? 1e-6 : 1.0 / fullOf(w);
    return (1.0 - x.cs) * x.asp < unit || x.cb * x.ab < unit;
}

// Runs the instance (result in working type) over one batch and checks every element against
// the model; opaque: the one-unit bound.
void checkBatch(Mode m, const Inputs& in, bool inverted, float k, bool opaque)
{
    const int w = workingType(in.cb.code(), in.cs.code(), in.as.code());
    OpPtr op = makeOp(m, w, in.cb.code(), in.cs.code(), in.as.code(), inverted, k);
    ASSERT_TRUE(op);
    Buffer out(w, kBatch);
    runDo(*op, out, in.cb, in.ab, in.cs, in.as, kBatch, 1);
    int failures = 0;
    for (std::size_t i = 0; i < std::size_t(kBatch) && failures < 5; ++i) {
        const Working x = workingAt(in, i, w, inverted, k);
        if ((m == ColorBurn && nearColourBurnEdge(x, w)) || (m == ColorDodge && nearColourDodgeEdge(x, w)))
            continue;
        const ModelResult want = modelAt(m, x, w, inverted);
        const double got = out.get(i);
        double bound;
        if (w == -3) {
            if (want.u < 0.125)
                continue;
            bound = 1e-6;
        } else {
            bound = opaque ? 1.0 : 4.0 / want.u + 1.0;
        }
        if (!(std::fabs(got - want.value) <= bound)) {
            ++failures;
            ADD_FAILURE() << instanceName(m, w, in.cb.code(), in.cs.code(), in.as.code(), inverted, k) << " cb "
                          << in.cb.get(i) << " ab " << in.ab.get(i) << " cs " << in.cs.get(i) << " as "
                          << in.as.get(i) << ": got " << got << ", model " << want.value << " (U " << want.u
                          << ", bound " << bound << ")";
        }
    }
}

TEST(BlendModel, every_opaque_eight_bit_pair_is_within_one_unit)
{
    for (Mode m : kModes)
        for (bool inverted : {false, true})
            for (int first = 0; first < 65536; first += kBatch) {
                Inputs in(-1, -1, -1);
                for (int i = 0; i < kBatch; ++i) {
                    const int pair = first + i;
                    in.cb.set(std::size_t(i), pair >> 8);
                    in.cs.set(std::size_t(i), pair & 255);
                    in.ab.set(std::size_t(i), 255);
                    in.as.set(std::size_t(i), 255);
                }
                checkBatch(m, in, inverted, 1.0f, true);
            }
}

TEST(BlendModel, sampled_opaque_sixteen_bit_pairs_are_within_one_unit)
{
    const double ends[] = {0, 1, 2, 256, 257, 32767, 32768, 65533, 65534, 65535};
    std::mt19937 rng(16);
    for (Mode m : kModes)
        for (bool inverted : {false, true})
            for (int batch = 0; batch < 8; ++batch) {
                Inputs in(-2, -2, -2);
                for (std::size_t i = 0; i < std::size_t(kBatch); ++i) {
                    const bool corner = batch == 0 && i < 100;
                    in.cb.set(i, corner ? ends[i / 10] : double(rng() % 65536));
                    in.cs.set(i, corner ? ends[i % 10] : double(rng() % 65536));
                    in.ab.set(i, 65535);
                    in.as.set(i, 65535);
                }
                checkBatch(m, in, inverted, 1.0f, true);
            }
}

TEST(BlendModel, any_alphas_in_every_input_combination_stay_within_the_bound)
{
    std::mt19937 rng(29);
    for (Mode m : kModes)
        for (int cb : kCodes)
            for (int cs : kCodes)
                for (int as : kCodes)
                    for (bool inverted : {false, true})
                        for (float k : {1.0f, 0.6f, 0.05f}) {
                            Inputs in(cb, cs, as);
                            for (std::size_t i = 0; i < std::size_t(kBatch); ++i) {
                                in.cb.set(i, randomValue(rng, cb));
                                in.ab.set(i, randomValue(rng, cb));
                                in.cs.set(i, randomValue(rng, cs));
                                in.as.set(i, randomValue(rng, as));
                            }
                            checkBatch(m, in, inverted, k, false);
                        }
}

// ---- other result types ------------------------------------------------------------------------

// A working-type value v (the result before any complement) as R stores it: the integer
// scalings, the single-precision products with the floats nearest 1/255 and 1/65535, and
// float to integer by v full + 0.5 in single precision, truncated, clamped (NaN 0).
double convertResult(int r, int w, double v)
{
    if (r == w)
        return v;
    if (w == -1)
        return r == -2 ? v * 257.0 : double(float(v) * (1.0f / 255.0f));
    if (w == -2)
        return r == -1 ? std::floor((v + 127.0) / 257.0) : double(float(v) * (1.0f / 65535.0f));
    const float full = float(fullOf(r));
    const float z = float(v) * full + 0.5f;
    if (!(z > 0.0f))
        return 0.0;
    return z < full ? double(std::int32_t(z)) : double(full);
}

TEST(BlendModel, every_result_type_stores_the_working_result_converted)
{
    // The base alpha is never 0, so the base is never copied straight (that conversion has its
    // own rounding). Inverted loops complement around the conversion; the float arithmetic's
    // complement cannot be undone exactly, so it is checked plain only.
    std::mt19937 rng(30);
    for (Mode m : kModes)
        for (int cb : kCodes)
            for (int cs : kCodes)
                for (int as : kCodes) {
                    const int w = workingType(cb, cs, as);
                    for (bool inverted : {false, true}) {
                        if (inverted && w == -3)
                            continue;
                        for (float k : {1.0f, 0.7f}) {
                            Inputs in(cb, cs, as);
                            for (std::size_t i = 0; i < std::size_t(kBatch); ++i) {
                                in.cb.set(i, randomValue(rng, cb));
                                double a = randomValue(rng, cb);
                                in.ab.set(i, a == 0.0 ? 1.0 : a);
                                in.cs.set(i, randomValue(rng, cs));
                                in.as.set(i, randomValue(rng, as));
                            }
                            OpPtr own = makeOp(m, w, cb, cs, as, inverted, k);
                            Buffer base(w, kBatch);
                            runDo(*own, base, in.cb, in.ab, in.cs, in.as, kBatch, 1);
                            for (int r : kCodes) {
                                if (r == w)
                                    continue;
                                OpPtr op = makeOp(m, r, cb, cs, as, inverted, k);
                                Buffer out(r, kBatch);
                                runDo(*op, out, in.cb, in.ab, in.cs, in.as, kBatch, 1);
                                int failures = 0;
                                for (std::size_t i = 0; i < std::size_t(kBatch) && failures < 5; ++i) {
                                    double v = base.get(i);
                                    if (inverted)
                                        v = fullOf(w) - v;
                                    double want = convertResult(r, w, v);
                                    if (inverted)
                                        want = r == -3 ? double((1.0f - float(want)) + 0.0f) : fullOf(r) - want;
                                    if (out.get(i) != want) {
                                        ++failures;
                                        ADD_FAILURE() << instanceName(m, r, cb, cs, as, inverted, k) << " element "
                                                      << i << ": got " << out.get(i) << ", want " << want;
                                    }
                                }
                            }
                        }
                    }
                }
}

} // namespace
