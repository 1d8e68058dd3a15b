#pragma once

#include "processing/BaseDataProcessing.h"
#include "processing/blend/ColorBurn.h"
#include "processing/blend/ColorDodge.h"
#include "processing/blend/Darken.h"
#include "processing/blend/Difference.h"
#include "processing/blend/Divide.h"
#include "processing/blend/Exclusion.h"
#include "processing/blend/HardLight.h"
#include "processing/blend/Lighten.h"
#include "processing/blend/Multiply.h"
#include "processing/blend/Overlay.h"
#include "processing/blend/Plus.h"
#include "processing/blend/PlusNoclip.h"
#include "processing/blend/Screen.h"
#include "processing/blend/SoftLight.h"
#include "processing/blend/Subtract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The separable blend modes driven by type codes chosen at run time: typed element
// buffers, operations made and configured by code, and the element conversions the kernels
// apply to their inputs (the tests feed their oracles the same converted values).
namespace BlendTest {

using Tavno::DataStorage::BaseDataProcessing;
using OpPtr = Tavno::SmartPtr<BaseDataProcessing>;

enum Mode {
    Subtract,
    Difference,
    Exclusion,
    Divide,
    Overlay,
    HardLight,
    SoftLight,
    Darken,
    ColorBurn,
    Multiply,
    Lighten,
    Screen,
    ColorDodge,
    Plus,
    PlusNoclip
};
constexpr Mode kModes[] = {Subtract, Difference, Exclusion, Divide,  Overlay, HardLight,  SoftLight, Darken,
                           ColorBurn, Multiply,  Lighten,   Screen,  ColorDodge, Plus,    PlusNoclip};
constexpr int kCodes[] = {-1, -2, -3};

inline const char* modeName(Mode m)
{
    static const char* names[] = {"subtract",   "difference", "exclusion", "divide",      "overlay",
                                  "hard light", "soft light", "darken",    "color burn",  "multiply",
                                  "lighten",    "screen",     "color dodge", "plus",      "plus noclip"};
    return names[m];
}

using Factory = OpPtr (*)(int, int, int, int, int);

inline Factory factoryOf(Mode m)
{
    static const Factory f[] = {&Tavno::DataStorage::GetDataProcessing_subtract,
                                &Tavno::DataStorage::GetDataProcessing_difference,
                                &Tavno::DataStorage::GetDataProcessing_exclusion,
                                &Tavno::DataStorage::GetDataProcessing_divide,
                                &Tavno::DataStorage::GetDataProcessing_overlay,
                                &Tavno::DataStorage::GetDataProcessing_hard_light,
                                &Tavno::DataStorage::GetDataProcessing_soft_light,
                                &Tavno::DataStorage::GetDataProcessing_darken,
                                &Tavno::DataStorage::GetDataProcessing_color_burn,
                                &Tavno::DataStorage::GetDataProcessing_multiply,
                                &Tavno::DataStorage::GetDataProcessing_lighten,
                                &Tavno::DataStorage::GetDataProcessing_screen,
                                &Tavno::DataStorage::GetDataProcessing_color_dodge,
                                &Tavno::DataStorage::GetDataProcessing_plus,
                                &Tavno::DataStorage::GetDataProcessing_plus_noclip};
    return f[m];
}

// The working type of an input combination: the widest of the inputs (codes grow narrower).
inline int workingType(int cb, int cs, int as)
{
    return std::min(std::min(cb, cs), as);
}

inline double fullOf(int code)
{
    return code == -1 ? 255.0 : code == -2 ? 65535.0 : 1.0;
}

inline std::size_t sizeOf(int code)
{
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

inline OpPtr makeOp(Mode m, int r, int cb, int cs, int as, bool inverted = false, float k = 1.0f)
{
    OpPtr op = factoryOf(m)(r, cb, cb, cs, as);
    if (op) {
        op->SetMasterCoeff(k);
        op->inverted = inverted;
    }
    return op;
}

// Elements of one type code, rows 64 apart as in a tile (or one long row).
class Buffer {
public:
    Buffer(int code, std::size_t count) : code_(code), bytes_(count * sizeOf(code)) {}

    int code() const { return code_; }
    std::size_t count() const { return bytes_.size() / sizeOf(code_); }
    void* data() { return bytes_.data(); }
    const void* data() const { return bytes_.data(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

    // v is the stored value: an integer for -1 and -2, any float for -3.
    void set(std::size_t i, double v)
    {
        unsigned char* p = bytes_.data() + i * sizeOf(code_);
        if (code_ == -1) {
            *p = static_cast<std::uint8_t>(v);
        } else if (code_ == -2) {
            const auto x = static_cast<std::uint16_t>(v);
            std::memcpy(p, &x, 2);
        } else {
            const auto x = static_cast<float>(v);
            std::memcpy(p, &x, 4);
        }
    }
    double get(std::size_t i) const
    {
        const unsigned char* p = bytes_.data() + i * sizeOf(code_);
        if (code_ == -1)
            return *p;
        if (code_ == -2) {
            std::uint16_t x;
            std::memcpy(&x, p, 2);
            return x;
        }
        float x;
        std::memcpy(&x, p, 4);
        return x;
    }
    float getFloat(std::size_t i) const
    {
        float x;
        std::memcpy(&x, bytes_.data() + i * 4, 4);
        return x;
    }

private:
    int code_;
    std::vector<unsigned char> bytes_;
};

inline void runDo(const BaseDataProcessing& op, Buffer& out, const Buffer& cb, const Buffer& ab, const Buffer& cs,
                  const Buffer& as, int width, int height)
{
    op.Do(out.data(), cb.data(), ab.data(), cs.data(), as.data(), Tavno::Detail::SizeT<int>(width, height), 0);
}

// A stored value as the kernel complements it in its own type (inverted loops).
inline double complementIn(int code, double v)
{
    if (code == -3)
        return double((1.0f - float(v)) + 0.0f);
    return fullOf(code) - v;
}

// A stored value as a fraction of full, the way the kernel brings it into working type w: the
// exact integer scaling, or the single-precision product with the float nearest 1/255 or
// 1/65535.
inline double working(int code, int w, double v)
{
    if (code == -3)
        return v;
    if (w != -3)
        return v / fullOf(code);
    const float c = code == -1 ? 1.0f / 255.0f : 1.0f / 65535.0f;
    return double(float(v) * c);
}

// The typed coefficient the kernel computes with, as a fraction of full.
inline double typedCoefficient(int w, float k)
{
    if (!(k > 0.0f))
        return 0.0;
    if (k > 1.0f)
        return 1.0;
    if (w == -3)
        return k;
    const double full = fullOf(w);
    return double(std::int32_t(k * float(full) + 0.5f)) / full;
}

// The combination in double precision: B by mode, then the three-term numerator over the union
// alpha (the unclipped plus limits that numerator to 1 instead of B); r in [0, 1] (full where
// N >= U), the base colour where U is 0.
inline double hardLightB(double cb, double cs)
{
    return cs <= 0.5 ? 2.0 * cb * cs : 1.0 - 2.0 * (1.0 - cb) * (1.0 - cs);
}

// The W3C compositing model's soft light.
inline double softLightB(double cb, double cs)
{
    if (cs <= 0.5)
        return cb - (1.0 - 2.0 * cs) * cb * (1.0 - cb);
    const double d = cb <= 0.25 ? ((16.0 * cb - 12.0) * cb + 4.0) * cb : std::sqrt(cb);
    return cb + (2.0 * cs - 1.0) * (d - cb);
}

inline double modelB(Mode m, double cb, double cs)
{
    switch (m) {
    case Subtract:
        return cb > cs ? cb - cs : 0.0;
    case Difference:
        return std::fabs(cb - cs);
    case Exclusion:
        return cb + cs - 2.0 * cb * cs;
    case Divide:
        return cb >= cs ? 1.0 : cb / cs;
    case Overlay:
        return hardLightB(cs, cb);
    case HardLight:
        return hardLightB(cb, cs);
    case SoftLight:
        return softLightB(cb, cs);
    case Darken:
        return std::min(cb, cs);
    case ColorBurn:
        if (cb >= 1.0)
            return 1.0;
        return cs <= 0.0 ? 0.0 : 1.0 - std::min(1.0, (1.0 - cb) / cs);
    case Multiply:
        return cb * cs;
    case Lighten:
        return std::max(cb, cs);
    case Screen:
        return cb + cs - cb * cs;
    case ColorDodge:
        if (cs >= 1.0)
            return cb <= 0.0 ? 0.0 : 1.0;
        return std::min(1.0, cb / (1.0 - cs));
    case Plus:
        return std::min(1.0, cb + cs);
    case PlusNoclip:
        return cb + cs; // unclipped: the numerator is limited instead
    }
    return 0.0;
}

struct ModelResult {
    double value; // fraction of full
    double u;     // union alpha
};

inline ModelResult model(Mode m, double cb, double ab, double cs, double asp)
{
    const double u = ab + asp - ab * asp;
    if (u == 0.0)
        return {cb, u};
    double n = (1.0 - asp) * ab * cb + (1.0 - ab) * asp * cs + ab * asp * modelB(m, cb, cs);
    if (m == PlusNoclip)
        n = std::min(1.0, n);
    return {n >= u ? 1.0 : n / u, u};
}

// One element through a configured operation, for tables of stated values.
struct Case {
    Mode mode;
    int r, cb, cs, as; // type codes; the base alpha has the base colour's
    bool inverted;
    float k;
    double vcb, vab, vcs, vas;
    double want; // for a float result: compared as the single-precision value, sign included
};

inline double runOne(const Case& c)
{
    OpPtr op = makeOp(c.mode, c.r, c.cb, c.cs, c.as, c.inverted, c.k);
    Buffer out(c.r, 1), cb(c.cb, 1), ab(c.cb, 1), cs(c.cs, 1), as(c.as, 1);
    cb.set(0, c.vcb);
    ab.set(0, c.vab);
    cs.set(0, c.vcs);
    as.set(0, c.vas);
    runDo(*op, out, cb, ab, cs, as, 1, 1);
    return out.get(0);
}

inline std::string describe(const Case& c)
{
    return std::string(modeName(c.mode)) + " <" + std::to_string(c.r) + "," + std::to_string(c.cb) + "," +
           std::to_string(c.cs) + "," + std::to_string(c.as) + ">" + (c.inverted ? " inverted" : "") +
           " k=" + std::to_string(c.k) + " cb=" + std::to_string(c.vcb) + " ab=" + std::to_string(c.vab) +
           " cs=" + std::to_string(c.vcs) + " as=" + std::to_string(c.vas);
}

// The element against its stated value; a float result bit for bit (any NaN matches a NaN).
inline void check(const Case& c)
{
    const double got = runOne(c);
    if (c.r != -3) {
        EXPECT_EQ(got, c.want) << describe(c);
        return;
    }
    const float g = float(got);
    const float w = float(c.want);
    if (std::isnan(w)) {
        EXPECT_TRUE(std::isnan(g)) << describe(c) << " gave " << g;
        return;
    }
    EXPECT_TRUE(std::memcmp(&g, &w, 4) == 0) << describe(c) << ": got " << g << " want " << w;
}

} // namespace BlendTest
