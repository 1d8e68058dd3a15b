/*
 * Moves a run of samples in place towards a source run by a weight, which a mask can scale sample
 * by sample. Both entry points pass through blendByType, which settles the early returns and picks
 * a blender from the element type. The blender comes back to the entry point's lambda, which lets
 * MemoryChunks::forRun cut the run and calls the blender's static loop on each piece. Pieces cover
 * separate samples and share only the weight and the base pointers, so they may run in any order.
 */
#include "core/convert/ConvertMemory.h"

#include "core/channels/Channel.h"
#include "core/convert/MemoryChunks.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tavno::DataStorage {

namespace {

using std::ptrdiff_t;

// The index counts samples, not bytes; memcpy lets the buffer have any alignment for T.
template <typename T>
inline T load(const unsigned char* p, ptrdiff_t i)
{
    T v;
    std::memcpy(&v, p + i * ptrdiff_t(sizeof(T)), sizeof v);
    return v;
}

template <typename T>
inline void store(unsigned char* p, ptrdiff_t i, T v)
{
    std::memcpy(p + i * ptrdiff_t(sizeof(T)), &v, sizeof v);
}

// The weight on the integer scale: w * top + 0.5 in single precision, truncated. Only called
// with w > 0; huge weights stop at the 32-bit maximum instead of overflowing the conversion.
inline std::int64_t integerWeight(float w, float top)
{
    const float z = w * top + 0.5f;
    // Written as a negation so that a NaN weight, which passes the `weight <= 0` test in
    // blendByType, ends as 0 and leaves the destination as it was.
    if (!(z > 0.0f))
        return 0;
    // 2^31 is exact in single precision while INT32_MAX is not, hence >= against the former.
    if (z >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<std::int32_t>(z);
}

// d + (s - d) * a / top, truncating toward zero. The products need 64 bits for 16-bit samples
// (so that a full weight gives s exactly) and for weights above 1. A weight above 1
// extrapolates; the result saturates at the type's range instead of wrapping.
template <typename T>
struct IntegerBlend {
    // ~ works on the promoted int and gives -1; the cast back to T makes it 255 or 65535.
    static constexpr std::int64_t top = T(~T(0));

    static T blend(std::int64_t d, std::int64_t s, std::int64_t a)
    {
        // For 8 bits, d = 200, s = 100, a = 128: -12800 / 255 truncates to -50, giving 150. The
        // product stays below 2^47, as a is at most INT32_MAX.
        std::int64_t r = d + (s - d) * a / top;
        r = r < 0 ? 0 : r;
        r = r > top ? top : r;
        return static_cast<T>(r);
    }

    static void run(unsigned char* __restrict dst, const unsigned char* __restrict src, float weight, ptrdiff_t count)
    {
        const std::int64_t w = integerWeight(weight, float(top));
        for (ptrdiff_t i = 0; i < count; ++i)
            store<T>(dst, i, blend(load<T>(dst, i), load<T>(src, i), w));
    }

    static void runMasked(unsigned char* __restrict dst, const unsigned char* __restrict src,
                          const unsigned char* __restrict mask, float weight, ptrdiff_t count)
    {
        const std::int64_t w = integerWeight(weight, float(top));
        for (ptrdiff_t i = 0; i < count; ++i) {
            // A full mask keeps w and a zero mask keeps the destination; mask 128 with w 128 gives
            // 16384 / 255 = 64. The blend then truncates a second time.
            const std::int64_t a = std::int64_t(load<T>(mask, i)) * w / top;
            store<T>(dst, i, blend(load<T>(dst, i), load<T>(src, i), a));
        }
    }
};

// (s - d) * k + d in the sample's own precision; weights above 1 extrapolate.
template <typename F>
struct FloatBlend {
    static void run(unsigned char* __restrict dst, const unsigned char* __restrict src, float weight, ptrdiff_t count)
    {
        const F k = static_cast<F>(weight);
        for (ptrdiff_t i = 0; i < count; ++i) {
            const F d = load<F>(dst, i);
            store<F>(dst, i, (load<F>(src, i) - d) * k + d);
        }
    }

    static void runMasked(unsigned char* __restrict dst, const unsigned char* __restrict src,
                          const unsigned char* __restrict mask, float weight, ptrdiff_t count)
    {
        const F w = static_cast<F>(weight);
        for (ptrdiff_t i = 0; i < count; ++i) {
            const F d = load<F>(dst, i);
            // The mask is used as it stands, with no limit to 0 .. 1: values outside that range
            // extrapolate too.
            const F k = load<F>(mask, i) * w;
            store<F>(dst, i, (load<F>(src, i) - d) * k + d);
        }
    }
};

template struct IntegerBlend<std::uint8_t>;
template struct IntegerBlend<std::uint16_t>;
template struct FloatBlend<float>;
template struct FloatBlend<double>;

bool blendable(int destinationType, int sourceType)
{
    // Relies on the four codes being consecutive, from -4 (double) to -1 (u8); positive opaque
    // codes fall outside.
    return destinationType == sourceType && destinationType >= CT_Double && destinationType <= CT_UInt8;
}

// The checks both entry points make, then run(Blend()) with the blender of the element type.
template <typename Run>
bool blendByType(int destinationType, int sourceType, float weight, int count, Run&& run)
{
    // Tested before the types, so a zero weight returns true even for a pair that cannot blend;
    // the count comes after them, so an empty run of such a pair still returns false.
    if (weight <= 0.0f)
        return true;
    if (!blendable(destinationType, sourceType))
        return false;
    if (count < 1)
        return true;
    switch (destinationType) {
    case CT_UInt8:
        run(IntegerBlend<std::uint8_t>());
        break;
    case CT_UInt16:
        run(IntegerBlend<std::uint16_t>());
        break;
    case CT_Float:
        run(FloatBlend<float>());
        break;
    // Only double is left here, since blendable has refused every other code.
    default:
        run(FloatBlend<double>());
        break;
    }
    return true;
}

} // namespace

bool interpolateMemory(void* destination, const void* source, int destinationType, int sourceType, float weight,
                       int count)
{
    auto* dst = static_cast<unsigned char*>(destination);
    const auto* src = static_cast<const unsigned char*>(source);
    return blendByType(destinationType, sourceType, weight, count, [&](auto blend) {
        using Blend = decltype(blend);
        const ptrdiff_t size = elementSize(destinationType);
        // b and e are sample indexes, turned into byte offsets by size; a run of 262144 samples or
        // more arrives in several pieces.
        MemoryChunks::forRun(count, [&](std::int64_t b, std::int64_t e) {
            Blend::run(dst + b * size, src + b * size, weight, e - b);
        });
    });
}

bool interpolateMemory(void* destination, const void* source, const void* mask, int destinationType,
                       int sourceType, float weight, int count)
{
    auto* dst = static_cast<unsigned char*>(destination);
    const auto* src = static_cast<const unsigned char*>(source);
    const auto* m = static_cast<const unsigned char*>(mask);
    return blendByType(destinationType, sourceType, weight, count, [&](auto blend) {
        using Blend = decltype(blend);
        const ptrdiff_t size = elementSize(destinationType);
        MemoryChunks::forRun(count, [&](std::int64_t b, std::int64_t e) {
            // The mask advances by the same byte offset because its elements have the
            // destination's type.
            Blend::runMasked(dst + b * size, src + b * size, m + b * size, weight, e - b);
        });
    });
}

} // namespace Tavno::DataStorage
