/*
 * Scales a factor f by how well a pixel's value falls within a range a, b, c, d: nothing outside a
 * to d, all of it between b and c, and linear ramps between. The constructor brings the 8-bit
 * limits to the scale of the element type, each Do derives one value per pixel from its colour
 * inputs, and filter applies the range to it. MonotoneHint lets a caller ask, from single values,
 * whether the pixel loop matters. The three variants differ in that value: given directly, the
 * mean of r, g, b, or k less the mean of c, m, y.
 */
#include "document/BlendIfProcessing.h"

#include <algorithm>
#include <cstdint>

namespace Tavno::Document::Detail {

namespace {

// Maps the type codes to elements: -1 is 8-bit, -2 is 16-bit and -3 is float. full is the largest
// integer value and stands for a factor of one; float has none because its branch of filter does
// not use it.
template <int T>
struct Elem;
template <>
struct Elem<-1> {
    using type = std::uint8_t;
    static constexpr std::uint64_t full = 255;
};
template <>
struct Elem<-2> {
    using type = std::uint16_t;
    static constexpr std::uint64_t full = 65535;
};
template <>
struct Elem<-3> {
    using type = float;
};

template <int T>
using elem_t = typename Elem<T>::type;

// Rows are 64 elements apart whatever the width, so every buffer must be laid out that way and the
// width must not pass 64. A size of 10 by 2 visits 0 to 9 and 64 to 73.
template <typename F>
void forEach(const Tavno::Detail::SizeT<int>& size, F&& f)
{
    for (int y = 0; y < size.height; ++y) {
        const int row = y * 64;
        for (int x = 0; x < size.width; ++x)
            f(row + x);
    }
}

} // namespace

template <int T>
DP_BlendIf<T>::DP_BlendIf(const LayerCombinerFilter::sParam& range)
{
    if constexpr (T == -3) {
        a_ = range.a / 255.0f;
        b_ = range.b / 255.0f;
        c_ = range.c / 255.0f;
        d_ = range.d / 255.0f;
    } else {
        // 257 maps 8-bit onto 16-bit exactly: 255 becomes 65535 and 128 becomes 32896.
        const std::uint32_t scale = T == -2 ? 257u : 1u;
        a_ = range.a * scale;
        b_ = range.b * scale;
        c_ = range.c * scale;
        d_ = range.d * scale;
    }
}

template <int T>
int DP_BlendIf<T>::ArgumentType(int i) const
{
    return i >= 0 && i < ArgumentCount() ? T : 0;
}

// values[0] has to be f. A given f of 0 returns 1 even if other inputs are null, since filter then
// yields 0 for any value. Otherwise a null input returns 0, and -1 means that all inputs are
// given.
template <int T>
int DP_BlendIf<T>::hint(const void* const* values, int n) const
{
    if (values[0] && *static_cast<const elem_t<T>*>(values[0]) == elem_t<T>(0))
        return 1;
    for (int i = 0; i < n; ++i)
        if (!values[i])
            return 0;
    return -1;
}

template <int T>
template <typename E, typename V>
E DP_BlendIf<T>::filter(E f, V v) const
{
    // A float value beyond 0 or 1 (an HDR image) counts as that end of the scale, so that a
    // range open at the end lets it through; NaN is left to the tests.
    if constexpr (T == -3) {
        if (v < 0.0f)
            v = 0.0f;
        else if (v > 1.0f)
            v = 1.0f;
    }
    // The tests in this order: where the ramps overlap the lower one wins.
    if (v < a_ || v > d_)
        return E(0);
    if constexpr (T == -3) {
        if (a_ != b_ && v <= b_)
            return f * (v - a_) / (b_ - a_);
        if (c_ != d_ && v >= c_)
            return f - f * (v - c_) / (d_ - c_);
        return f;
    } else {
        // 16-bit t * f + 32767 passes 2^31: the products are formed in 64 bits.
        constexpr std::uint64_t full = Elem<T>::full;
        const std::uint64_t fv = f;
        if (a_ != b_ && v <= b_) {
            // v is at least a_ here, so the difference cannot wrap. With a = 50, b = 100, v = 75
            // and f = 200 in 8 bits, t = 25 * 255 / 50 = 127, and the result is (127 * 200 + 127)
            // / 255 = 100.
            const std::uint64_t t = (std::uint64_t(v) - a_) * full / (b_ - a_);
            return E((t * fv + full / 2) / full);
        }
        if (c_ != d_ && v >= c_) {
            // v is at most d_, so t does not pass full and neither form below goes under 0. Both
            // give the same value: full is odd, so the rounding meets no ties.
            const std::uint64_t t = (std::uint64_t(v) - c_) * full / (d_ - c_);
            if constexpr (T == -1)
                return E(((full - t) * fv + full / 2) / full);
            else
                return E(fv - (t * fv + full / 2) / full);
        }
        return f;
    }
}

template <int T>
int DP_BlendIf<T>::MonotoneHint(const void* f, const void* v) const
{
    const void* values[] = {f, v};
    return hint(values, 2);
}

template <int T>
void DP_BlendIf<T>::Do(void* dst, const void* f, const void* v, const Tavno::Detail::SizeT<int>& size, int) const
{
    using E = elem_t<T>;
    E* out = static_cast<E*>(dst);
    const E* fin = static_cast<const E*>(f);
    const E* vin = static_cast<const E*>(v);
    // Each element depends on its own index alone, so dst may be the same buffer as one of the
    // inputs.
    forEach(size, [&](int i) { out[i] = this->template filter<E>(fin[i], vin[i]); });
}

template <int T>
int DP_BlendIf_RGB<T>::MonotoneHint(const void* f, const void* r, const void* g, const void* b) const
{
    const void* values[] = {f, r, g, b};
    return this->hint(values, 4);
}

template <int T>
void DP_BlendIf_RGB<T>::Do(void* dst, const void* f, const void* r, const void* g, const void* b,
                           const Tavno::Detail::SizeT<int>& size, int) const
{
    using E = elem_t<T>;
    E* out = static_cast<E*>(dst);
    const E* fin = static_cast<const E*>(f);
    const E* rin = static_cast<const E*>(r);
    const E* gin = static_cast<const E*>(g);
    const E* bin = static_cast<const E*>(b);
    forEach(size, [&](int i) {
        if constexpr (T == -3) {
            out[i] = this->template filter<E>(fin[i], (rin[i] + gin[i] + bin[i]) / 3.0f);
        } else {
            // The sum is formed in 32 bits because three 16-bit values can reach 196605. The mean
            // is unweighted and rounded down: 10, 20, 31 gives 20.
            const std::uint32_t v = (std::uint32_t(rin[i]) + gin[i] + bin[i]) / 3u;
            out[i] = this->template filter<E>(fin[i], v);
        }
    });
}

template <int T>
int DP_BlendIf_CMYK<T>::MonotoneHint(const void* f, const void* c, const void* m, const void* y,
                                     const void* k) const
{
    const void* values[] = {f, c, m, y, k};
    return this->hint(values, 5);
}

template <int T>
void DP_BlendIf_CMYK<T>::Do(void* dst, const void* f, const void* c, const void* m, const void* y, const void* k,
                            const Tavno::Detail::SizeT<int>& size, int) const
{
    using E = elem_t<T>;
    E* out = static_cast<E*>(dst);
    const E* fin = static_cast<const E*>(f);
    const E* cin = static_cast<const E*>(c);
    const E* min = static_cast<const E*>(m);
    const E* yin = static_cast<const E*>(y);
    const E* kin = static_cast<const E*>(k);
    forEach(size, [&](int i) {
        if constexpr (T == -3) {
            const float v = std::clamp(kin[i] - (cin[i] + min[i] + yin[i]) / 3.0f, 0.0f, 1.0f);
            out[i] = this->template filter<E>(fin[i], v);
        } else {
            // Signed, because the mean of the inks can exceed k; unsigned, the difference would
            // wrap to a huge value and fall beyond d_. k = 200 with 30, 60, 90 gives 140, while k
            // = 20 gives -40 and counts as 0.
            const std::int32_t v = std::int32_t(kin[i]) - std::int32_t((std::uint32_t(cin[i]) + min[i] + yin[i]) / 3u);
            out[i] = this->template filter<E>(fin[i], std::uint32_t(std::max(v, 0)));
        }
    });
}

// The member templates are defined here and not in the header, so every type code used elsewhere
// has to be instantiated in this list.
template class DP_BlendIf<-1>;
template class DP_BlendIf<-2>;
template class DP_BlendIf<-3>;
template class DP_BlendIf_RGB<-1>;
template class DP_BlendIf_RGB<-2>;
template class DP_BlendIf_RGB<-3>;
template class DP_BlendIf_CMYK<-1>;
template class DP_BlendIf_CMYK<-2>;
template class DP_BlendIf_CMYK<-3>;

} // namespace Tavno::Document::Detail
