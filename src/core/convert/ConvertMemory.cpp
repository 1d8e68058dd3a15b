#include "core/convert/ConvertMemory.h"

#include "core/channels/Channel.h"
#include "core/convert/MemoryChunks.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Tavno::DataStorage {

namespace {

using std::ptrdiff_t;

// Integer -> float is a multiplication by the nearest value of 1/255 or 1/65535 in the target
// precision, not a division: the two differ in the last bit for many samples, and every
// reader and writer of pixel storage has to agree on the same floats.
constexpr float kInv255f = 1.0f / 255.0f;
constexpr float kInv65535f = 1.0f / 65535.0f;
constexpr double kInv255d = 1.0 / 255.0;
constexpr double kInv65535d = 1.0 / 65535.0;

// Float -> integer: y = v * top and y + 0.5 in the source precision, truncated. A negative y
// would be rounded as y - 0.5, but every negative y ends at 0 once clamped, so + 0.5 serves
// for both. Values above the range saturate and NaN gives 0 (the comparisons are false),
// instead of wrapping the low bits; this also keeps the truncation well defined.
template <typename I, typename F>
inline I roundToInteger(F v, F top)
{
    F z = v * top + F(0.5);
    z = z > F(0) ? z : F(0);
    z = z < top ? z : top;
    return static_cast<I>(static_cast<std::int32_t>(z));
}

template <typename D, typename S>
inline D convertSample(S v);

// Equal element types travel as unsigned words of their size, so float bits (NaN payloads
// included) are copied unchanged.
template <> inline std::uint8_t convertSample(std::uint8_t v) { return v; }
template <> inline std::uint16_t convertSample(std::uint16_t v) { return v; }
template <> inline std::uint32_t convertSample(std::uint32_t v) { return v; }
template <> inline std::uint64_t convertSample(std::uint64_t v) { return v; }

template <> inline std::uint16_t convertSample(std::uint8_t v) { return static_cast<std::uint16_t>(v * 257u); }
template <> inline float convertSample(std::uint8_t v) { return static_cast<float>(v) * kInv255f; }
template <> inline double convertSample(std::uint8_t v) { return static_cast<double>(v) * kInv255d; }

// + 127, not + 128: 257k + 129 rounds down. Kept so that stored 8-bit data stays as it was.
template <> inline std::uint8_t convertSample(std::uint16_t v) { return static_cast<std::uint8_t>((v + 127u) / 257u); }
template <> inline float convertSample(std::uint16_t v) { return static_cast<float>(v) * kInv65535f; }
template <> inline double convertSample(std::uint16_t v) { return static_cast<double>(v) * kInv65535d; }

template <> inline std::uint8_t convertSample(float v) { return roundToInteger<std::uint8_t>(v, 255.0f); }
template <> inline std::uint16_t convertSample(float v) { return roundToInteger<std::uint16_t>(v, 65535.0f); }
template <> inline double convertSample(float v) { return static_cast<double>(v); }

template <> inline std::uint8_t convertSample(double v) { return roundToInteger<std::uint8_t>(v, 255.0); }
template <> inline std::uint16_t convertSample(double v) { return roundToInteger<std::uint16_t>(v, 65535.0); }
template <> inline float convertSample(double v) { return static_cast<float>(v); }

// One run of count samples, steps in bytes (possibly negative). The buffers may be unaligned
// (one component of an interleaved pixel), hence the memcpy loads and stores.
using RunFn = void (*)(unsigned char* dst, const unsigned char* src, ptrdiff_t count, ptrdiff_t dstStep,
                       ptrdiff_t srcStep);

template <typename D, typename S>
struct RunKernels {
    static void one(unsigned char* dst, const unsigned char* src)
    {
        S v;
        std::memcpy(&v, src, sizeof v);
        const D r = convertSample<D, S>(v);
        std::memcpy(dst, &r, sizeof r);
    }

    // Contiguous sides use a compile-time step, and blocks of a fixed length let the compiler
    // vectorise without a runtime cost model; the tail goes one by one.
    template <bool DstContiguous, bool SrcContiguous>
    static void run(unsigned char* __restrict dst, const unsigned char* __restrict src, ptrdiff_t count,
                    ptrdiff_t dstStep, ptrdiff_t srcStep)
    {
        constexpr ptrdiff_t kBlock = 16;
        const ptrdiff_t ds = DstContiguous ? ptrdiff_t(sizeof(D)) : dstStep;
        const ptrdiff_t ss = SrcContiguous ? ptrdiff_t(sizeof(S)) : srcStep;
        ptrdiff_t i = 0;
        for (; i + kBlock <= count; i += kBlock) {
            unsigned char* __restrict d = dst + i * ds;
            const unsigned char* __restrict s = src + i * ss;
            for (ptrdiff_t k = 0; k < kBlock; ++k)
                one(d + k * ds, s + k * ss);
        }
        for (; i < count; ++i)
            one(dst + i * ds, src + i * ss);
    }

    static void strided(unsigned char* dst, const unsigned char* src, ptrdiff_t n, ptrdiff_t d, ptrdiff_t s)
    {
        run<false, false>(dst, src, n, d, s);
    }
    static void dstContiguous(unsigned char* dst, const unsigned char* src, ptrdiff_t n, ptrdiff_t d, ptrdiff_t s)
    {
        run<true, false>(dst, src, n, d, s);
    }
    static void srcContiguous(unsigned char* dst, const unsigned char* src, ptrdiff_t n, ptrdiff_t d, ptrdiff_t s)
    {
        run<false, true>(dst, src, n, d, s);
    }
    static void contiguous(unsigned char* dst, const unsigned char* src, ptrdiff_t n, ptrdiff_t d, ptrdiff_t s)
    {
        run<true, true>(dst, src, n, d, s);
    }
};

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;

// Element copies by word size (equal types and opaque elements of 1, 2, 4 or 8 bytes).
template struct RunKernels<U8, U8>;
template struct RunKernels<U16, U16>;
template struct RunKernels<U32, U32>;
template struct RunKernels<U64, U64>;
// The twelve conversions.
template struct RunKernels<U16, U8>;
template struct RunKernels<float, U8>;
template struct RunKernels<double, U8>;
template struct RunKernels<U8, U16>;
template struct RunKernels<float, U16>;
template struct RunKernels<double, U16>;
template struct RunKernels<U8, float>;
template struct RunKernels<U16, float>;
template struct RunKernels<double, float>;
template struct RunKernels<U8, double>;
template struct RunKernels<U16, double>;
template struct RunKernels<float, double>;

// Indexed by (destination contiguous) * 2 + (source contiguous).
struct RunVariants {
    RunFn fn[4];
};

template <typename D, typename S>
constexpr RunVariants variantsOf()
{
    using K = RunKernels<D, S>;
    return {{&K::strided, &K::srcContiguous, &K::dstContiguous, &K::contiguous}};
}

// [destination][source], index = -code - 1. Float and double copies move their bits as words.
const RunVariants kConversions[4][4] = {
    {variantsOf<U8, U8>(), variantsOf<U8, U16>(), variantsOf<U8, float>(), variantsOf<U8, double>()},
    {variantsOf<U16, U8>(), variantsOf<U16, U16>(), variantsOf<U16, float>(), variantsOf<U16, double>()},
    {variantsOf<float, U8>(), variantsOf<float, U16>(), variantsOf<U32, U32>(), variantsOf<float, double>()},
    {variantsOf<double, U8>(), variantsOf<double, U16>(), variantsOf<double, float>(), variantsOf<U64, U64>()},
};

// Opaque elements of any other size: a run of bytes per element.
void copyOpaqueElements(unsigned char* dst, const unsigned char* src, ptrdiff_t count, ptrdiff_t dstStep,
                        ptrdiff_t srcStep, size_t size)
{
    for (ptrdiff_t i = 0; i < count; ++i)
        std::memcpy(dst + i * dstStep, src + i * srcStep, size);
}

// Copies of one component of interleaved pixels of K elements from or into a contiguous run,
// with K known to the compiler so that the loops vectorise (the layouts of setData and getData
// on 2, 3 and 4-channel pixels). Null when there is none for the element size and steps.
// (The base instruction set has no byte shuffles: the loops get copies for AVX2 and AVX-512,
// which move the same bytes.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&              \
    !defined(__SANITIZE_ADDRESS__)
#define COMPONENT_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define COMPONENT_CLONES
#endif

template <typename T, int K>
inline __attribute__((always_inline)) void gatherComponentT(unsigned char* __restrict dst,
                                                            const unsigned char* __restrict src, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        std::memcpy(dst + i * ptrdiff_t(sizeof(T)), src + i * K * ptrdiff_t(sizeof(T)), sizeof(T));
}

template <typename T, int K>
inline __attribute__((always_inline)) void scatterComponentT(unsigned char* __restrict dst,
                                                             const unsigned char* __restrict src, ptrdiff_t n)
{
    for (ptrdiff_t i = 0; i < n; ++i)
        std::memcpy(dst + i * K * ptrdiff_t(sizeof(T)), src + i * ptrdiff_t(sizeof(T)), sizeof(T));
}

// Plain functions: the machine-specific copies are made of plain functions only.
#define COMPONENT_COPIES(T, K)                                                                                         \
    COMPONENT_CLONES void gather_##T##_##K(unsigned char* __restrict d, const unsigned char* __restrict s, ptrdiff_t n) \
    {                                                                                                                  \
        gatherComponentT<std::T, K>(d, s, n);                                                                          \
    }                                                                                                                  \
    COMPONENT_CLONES void scatter_##T##_##K(unsigned char* __restrict d, const unsigned char* __restrict s,             \
                                           ptrdiff_t n)                                                               \
    {                                                                                                                  \
        scatterComponentT<std::T, K>(d, s, n);                                                                         \
    }
COMPONENT_COPIES(uint8_t, 2)
COMPONENT_COPIES(uint8_t, 3)
COMPONENT_COPIES(uint8_t, 4)
COMPONENT_COPIES(uint16_t, 2)
COMPONENT_COPIES(uint16_t, 3)
COMPONENT_COPIES(uint16_t, 4)
COMPONENT_COPIES(uint32_t, 2)
COMPONENT_COPIES(uint32_t, 3)
COMPONENT_COPIES(uint32_t, 4)
#undef COMPONENT_COPIES

using ComponentFn = void (*)(unsigned char*, const unsigned char*, ptrdiff_t);

// One byte of every three (an 8-bit channel of RGB pixels, the commonest gather): byte
// shuffles of 48 source bytes per 16 results, where the compiler's loops leave a tile row's
// second half to the one-by-one tail. A block never reads past the last sample it takes: the
// last one is moved back to end there, its masks two bytes later.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVNO_BYTE_SHUFFLES 1
__attribute__((target("ssse3"))) inline void shuffleSixteen(unsigned char* d, const unsigned char* from, __m128i a,
                                                            __m128i b, __m128i c)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    const __m128i r =
        _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(x, a), _mm_shuffle_epi8(y, b)), _mm_shuffle_epi8(z, c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), r);
}

__attribute__((target("ssse3"))) void gatherBytesOfThreeSsse3(unsigned char* __restrict d,
                                                              const unsigned char* __restrict s, ptrdiff_t n)
{
    if (n < 17) {
        gather_uint8_t_3(d, s, n);
        return;
    }
    const __m128i a0 = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i b0 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i c0 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    ptrdiff_t i = 0;
    // Bytes 3i .. 3i + 47 are read; the last sample taken is at 3(n - 1).
    for (; i + 17 <= n; i += 16)
        shuffleSixteen(d + i, s + 3 * i, a0, b0, c0);
    if (i < n) {
        const __m128i a2 = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m128i b2 = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
        const __m128i c2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
        const ptrdiff_t last = n - 16;
        shuffleSixteen(d + last, s + 3 * last - 2, a2, b2, c2);
    }
}

bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

ComponentFn gatherBytesOfThree()
{
#ifdef TAVNO_BYTE_SHUFFLES
    if (hasSsse3())
        return &gatherBytesOfThreeSsse3;
#endif
    return &gather_uint8_t_3;
}

// One to four 8-bit planes into interleaved pixels, every plane's row read once: the whole
// pixels are written in order, where a component at a time would store every third or fourth
// byte alone and wait on each plane's cache line in turn.
void interleaveRow(unsigned char* __restrict d, const unsigned char* const* planes, int count, ptrdiff_t from,
                   ptrdiff_t n)
{
    for (ptrdiff_t x = from; x < n; ++x)
        for (int c = 0; c < count; ++c)
            d[x * count + c] = planes[c][x];
}

#ifdef TAVNO_BYTE_SHUFFLES
// The shuffle of output bytes 16 * part .. 16 * part + 15 from the plane `plane`: byte j holds
// component j % 3 of pixel j / 3.
struct ThreeMasks {
    signed char m[3][3][16];
    constexpr ThreeMasks() : m()
    {
        for (int part = 0; part < 3; ++part)
            for (int plane = 0; plane < 3; ++plane)
                for (int j = 0; j < 16; ++j) {
                    const int at = 16 * part + j;
                    m[part][plane][j] = static_cast<signed char>(at % 3 == plane ? at / 3 : -1);
                }
    }
};
alignas(16) constexpr ThreeMasks kThreeMasks;

// Where a row's 16-byte groups go: with Stream, those inside the whole 64-byte lines of the row
// [lo, hi) past the caches (the row's groups all aligned, or none streamed), the rest through
// them, so that no line is left half written by a streamed store.
template <bool Stream>
struct RowStores {
    unsigned char* lo = nullptr;
    unsigned char* hi = nullptr;

    RowStores(unsigned char* d, ptrdiff_t bytes)
    {
        if (!Stream || (reinterpret_cast<std::uintptr_t>(d) & 15u) != 0)
            return;
        const auto begin = reinterpret_cast<std::uintptr_t>(d);
        const auto end = begin + std::uintptr_t(bytes);
        const std::uintptr_t first = (begin + 63u) & ~std::uintptr_t(63);
        const std::uintptr_t last = end & ~std::uintptr_t(63);
        if (first < last) {
            lo = d + (first - begin);
            hi = d + (last - begin);
        }
    }
    void operator()(unsigned char* at, __m128i v) const
    {
        if (Stream && at >= lo && at < hi)
            _mm_stream_si128(reinterpret_cast<__m128i*>(at), v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    }
};

template <bool Stream>
__attribute__((target("ssse3"))) inline void interleaveThreeSsse3(unsigned char* __restrict d,
                                                                  const unsigned char* const* planes, ptrdiff_t n)
{
    const auto mask = [](int part, int plane) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kThreeMasks.m[part][plane]));
    };
    const RowStores<Stream> store(d, 3 * n);
    ptrdiff_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[0] + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[1] + x));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[2] + x));
        for (int part = 0; part < 3; ++part) {
            const __m128i r = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, mask(part, 0)),
                                                        _mm_shuffle_epi8(b, mask(part, 1))),
                                           _mm_shuffle_epi8(c, mask(part, 2)));
            store(d + 3 * x + 16 * part, r);
        }
    }
    interleaveRow(d, planes, 3, x, n);
}

// Two and four planes need only the base instruction set's unpacks: put(out, v) writes the
// 16 pixels of the plane rows v[0 .. K) at out through store.
template <int K, bool Stream, class Put>
inline void unpackPlanes(unsigned char* __restrict d, const unsigned char* const* planes, ptrdiff_t n, Put&& put)
{
    const RowStores<Stream> store(d, K * n);
    ptrdiff_t x = 0;
    for (; x + 16 <= n; x += 16) {
        __m128i v[K];
        for (int c = 0; c < K; ++c)
            v[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[c] + x));
        put(d + K * x, v, store);
    }
    interleaveRow(d, planes, K, x, n);
}

template <bool Stream>
inline void interleaveTwoSse2(unsigned char* __restrict d, const unsigned char* const* planes, ptrdiff_t n)
{
    unpackPlanes<2, Stream>(d, planes, n, [](unsigned char* out, const __m128i* v, const RowStores<Stream>& store) {
        store(out, _mm_unpacklo_epi8(v[0], v[1]));
        store(out + 16, _mm_unpackhi_epi8(v[0], v[1]));
    });
}

template <bool Stream>
inline void interleaveFourSse2(unsigned char* __restrict d, const unsigned char* const* planes, ptrdiff_t n)
{
    unpackPlanes<4, Stream>(d, planes, n, [](unsigned char* out, const __m128i* v, const RowStores<Stream>& store) {
        const __m128i abLow = _mm_unpacklo_epi8(v[0], v[1]);
        const __m128i abHigh = _mm_unpackhi_epi8(v[0], v[1]);
        const __m128i cdLow = _mm_unpacklo_epi8(v[2], v[3]);
        const __m128i cdHigh = _mm_unpackhi_epi8(v[2], v[3]);
        store(out, _mm_unpacklo_epi16(abLow, cdLow));
        store(out + 16, _mm_unpackhi_epi16(abLow, cdLow));
        store(out + 32, _mm_unpacklo_epi16(abHigh, cdHigh));
        store(out + 48, _mm_unpackhi_epi16(abHigh, cdHigh));
    });
}

// The rows of K planes, each row's stores as Stream says, and after each row its share of the
// lines of the blocks read next (see interleaveBytes). Built whole for one plane count, so that
// a tile's short rows pay no choice each.
template <int K, bool Stream>
__attribute__((target("ssse3"))) void interleaveRowsSsse3(unsigned char* destination, ptrdiff_t destinationStride,
                                                          const unsigned char* const* planes,
                                                          const ptrdiff_t* planeStrides, int width, int height,
                                                          const unsigned char* const* ahead)
{
    const unsigned char* rows[K];
    for (int c = 0; c < K; ++c)
        rows[c] = planes[c];
    constexpr int kAheadLines = int(kInterleaveAheadBytes / 64);
    int requested = 0;
    for (int y = 0; y < height; ++y) {
        unsigned char* d = destination + ptrdiff_t(y) * destinationStride;
        if constexpr (K == 3)
            interleaveThreeSsse3<Stream>(d, rows, width);
        else if constexpr (K == 2)
            interleaveTwoSse2<Stream>(d, rows, width);
        else if constexpr (K == 4)
            interleaveFourSse2<Stream>(d, rows, width);
        else
            interleaveRow(d, rows, K, 0, width);
        for (int c = 0; c < K; ++c)
            rows[c] += planeStrides[c];
        if (ahead) {
            const int until = int(std::int64_t(y + 1) * kAheadLines / height);
            for (; requested < until; ++requested)
                for (int c = 0; c < K; ++c)
                    if (ahead[c])
                        __builtin_prefetch(ahead[c] + ptrdiff_t(requested) * 64);
        }
    }
}

using InterleaveRowsFn = void (*)(unsigned char*, ptrdiff_t, const unsigned char* const*, const ptrdiff_t*, int, int,
                                  const unsigned char* const*);

InterleaveRowsFn interleaveRowsFor(int planeCount, bool stream)
{
    static const InterleaveRowsFn table[2][4] = {
        {&interleaveRowsSsse3<1, false>, &interleaveRowsSsse3<2, false>, &interleaveRowsSsse3<3, false>,
         &interleaveRowsSsse3<4, false>},
        {&interleaveRowsSsse3<1, true>, &interleaveRowsSsse3<2, true>, &interleaveRowsSsse3<3, true>,
         &interleaveRowsSsse3<4, true>}};
    return table[stream ? 1 : 0][planeCount - 1];
}
#endif

#define COMPONENT_CHOICE(T)                                                                                            \
    {                                                                                                                  \
        constexpr ptrdiff_t e = ptrdiff_t(sizeof(std::T));                                                             \
        const ptrdiff_t k = dstStep == e ? (srcStep > 0 && srcStep % e == 0 ? srcStep / e : 0)                          \
                                         : (srcStep == e && dstStep > 0 && dstStep % e == 0 ? -(dstStep / e) : 0);     \
        switch (k) {                                                                                                   \
        case 2:                                                                                                        \
            return &gather_##T##_2;                                                                                    \
        case 3:                                                                                                        \
            return &gather_##T##_3;                                                                                    \
        case 4:                                                                                                        \
            return &gather_##T##_4;                                                                                    \
        case -2:                                                                                                       \
            return &scatter_##T##_2;                                                                                   \
        case -3:                                                                                                       \
            return &scatter_##T##_3;                                                                                   \
        case -4:                                                                                                       \
            return &scatter_##T##_4;                                                                                   \
        default:                                                                                                       \
            return nullptr;                                                                                            \
        }                                                                                                              \
    }

ComponentFn componentCopy(ptrdiff_t size, ptrdiff_t dstStep, ptrdiff_t srcStep)
{
    switch (size) {
    case 1:
        if (dstStep == 1 && srcStep == 3)
            return gatherBytesOfThree();
        COMPONENT_CHOICE(uint8_t)
    case 2:
        COMPONENT_CHOICE(uint16_t)
    case 4:
        COMPONENT_CHOICE(uint32_t)
    default:
        return nullptr;
    }
}

#undef COMPONENT_CHOICE

// What a call does, decided once from the two type codes.
struct Plan {
    bool valid = false;
    bool sameType = false; // block copies allowed where the layout is contiguous
    ptrdiff_t dstSize = 0;
    ptrdiff_t srcSize = 0;
    const RunVariants* variants = nullptr; // null: opaque elements of an odd size

    RunFn select(ptrdiff_t dstStep, ptrdiff_t srcStep) const
    {
        return variants->fn[(dstStep == dstSize ? 2 : 0) + (srcStep == srcSize ? 1 : 0)];
    }
};

bool isSampleType(int type)
{
    return type >= CT_Double && type <= CT_UInt8;
}

Plan makePlan(int destinationType, int sourceType)
{
    Plan p;
    if (isSampleType(sourceType)) {
        if (!isSampleType(destinationType))
            return p;
        p.variants = &kConversions[-destinationType - 1][-sourceType - 1];
    } else {
        if (destinationType != sourceType || sourceType <= 0)
            return p;
        switch (sourceType) {
        case 1:
            p.variants = &kConversions[0][0];
            break;
        case 2:
            p.variants = &kConversions[1][1];
            break;
        case 4:
            p.variants = &kConversions[2][2];
            break;
        case 8:
            p.variants = &kConversions[3][3];
            break;
        default:
            break;
        }
    }
    p.valid = true;
    p.sameType = destinationType == sourceType;
    p.dstSize = elementSize(destinationType);
    p.srcSize = elementSize(sourceType);
    return p;
}

// The message names the source type first although the signatures put the destination first.
bool refuse(int destinationType, int sourceType)
{
    qCritical("can't convert memory for src type: %d, dst type: %d\n", sourceType, destinationType);
    return false;
}

void runRow(const Plan& p, unsigned char* dst, const unsigned char* src, ptrdiff_t count, ptrdiff_t dstStep,
            ptrdiff_t srcStep)
{
    if (p.sameType && dstStep == p.dstSize && srcStep == p.srcSize) {
        std::memcpy(dst, src, size_t(count) * size_t(p.dstSize));
        return;
    }
    if (!p.variants) {
        copyOpaqueElements(dst, src, count, dstStep, srcStep, size_t(p.dstSize));
        return;
    }
    if (p.sameType)
        if (const ComponentFn fn = componentCopy(p.dstSize, dstStep, srcStep)) {
            fn(dst, src, count);
            return;
        }
    p.select(dstStep, srcStep)(dst, src, count, dstStep, srcStep);
}

// A run, split into fixed chunks when it is large (every sample converts on its own, so the
// chunks give the bytes of one pass).
void runChunked(const Plan& p, unsigned char* dst, const unsigned char* src, ptrdiff_t count, ptrdiff_t dstStep,
                ptrdiff_t srcStep)
{
    MemoryChunks::forRun(count, [&](std::int64_t b, std::int64_t e) {
        runRow(p, dst + b * dstStep, src + b * srcStep, e - b, dstStep, srcStep);
    });
}

} // namespace

bool convertMemory(void* destination, const void* source, int destinationType, int sourceType, int count)
{
    if (count < 1)
        return true;
    const Plan p = makePlan(destinationType, sourceType);
    if (!p.valid)
        return refuse(destinationType, sourceType);
    runChunked(p, static_cast<unsigned char*>(destination), static_cast<const unsigned char*>(source), count,
               p.dstSize, p.srcSize);
    return true;
}

bool convertMemory(void* destination, const void* source, int destinationType, int sourceType, int count,
                   int destinationStep, int sourceStep)
{
    if (count < 1)
        return true;
    const Plan p = makePlan(destinationType, sourceType);
    if (!p.valid)
        return refuse(destinationType, sourceType);
    runChunked(p, static_cast<unsigned char*>(destination), static_cast<const unsigned char*>(source), count,
               destinationStep, sourceStep);
    return true;
}

bool canConvertMemory(int destinationType, int sourceType)
{
    return makePlan(destinationType, sourceType).valid;
}

bool convertMemory2D(void* destination, const void* source, int destinationType, int sourceType, int width,
                     int height, int destinationStep, int sourceStep, int destinationStride, int sourceStride)
{
    if (width < 1 || height < 1)
        return true;
    const Plan p = makePlan(destinationType, sourceType);
    if (!p.valid)
        return refuse(destinationType, sourceType);

    auto* dst = static_cast<unsigned char*>(destination);
    const auto* src = static_cast<const unsigned char*>(source);
    const ptrdiff_t dstRow = ptrdiff_t(width) * p.dstSize;
    const ptrdiff_t srcRow = ptrdiff_t(width) * p.srcSize;
    if (destinationStep == p.dstSize && sourceStep == p.srcSize && destinationStride == dstRow
        && sourceStride == srcRow) {
        // Rows follow one another on both sides: the block is one run (one copy for equal types).
        runChunked(p, dst, src, ptrdiff_t(width) * height, p.dstSize, p.srcSize);
        return true;
    }

    // Bands of rows; each row as the one-row forms convert it.
    const ComponentFn component = p.sameType && p.variants ? componentCopy(p.dstSize, destinationStep, sourceStep)
                                                           : nullptr;
    MemoryChunks::forRows(width, height, [&](std::int64_t r0, std::int64_t r1) {
        for (std::int64_t r = r0; r < r1; ++r) {
            unsigned char* d = dst + ptrdiff_t(r) * destinationStride;
            const unsigned char* s = src + ptrdiff_t(r) * sourceStride;
            if (p.sameType && destinationStep == p.dstSize && sourceStep == p.srcSize)
                std::memcpy(d, s, size_t(dstRow));
            else if (component)
                component(d, s, width);
            else if (!p.variants)
                copyOpaqueElements(d, s, width, destinationStep, sourceStep, size_t(p.dstSize));
            else
                p.select(destinationStep, sourceStep)(d, s, width, destinationStep, sourceStep);
        }
    });
    return true;
}

void interleaveBytes(unsigned char* destination, std::ptrdiff_t destinationStride, const unsigned char* const* planes,
                     const std::ptrdiff_t* planeStrides, int planeCount, int width, int height)
{
    interleaveBytes(destination, destinationStride, planes, planeStrides, planeCount, width, height, nullptr, false);
}

namespace {

// Any processor: a pixel at a time, through the caches.
void interleaveBytesScalar(unsigned char* destination, std::ptrdiff_t destinationStride,
                           const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                           int width, int height, const unsigned char* const*, bool)
{
    const unsigned char* rows[4] = {};
    for (int c = 0; c < planeCount; ++c)
        rows[c] = planes[c];
    for (int y = 0; y < height; ++y) {
        interleaveRow(destination + ptrdiff_t(y) * destinationStride, rows, planeCount, 0, width);
        for (int c = 0; c < planeCount; ++c)
            rows[c] += planeStrides[c];
    }
}

#ifdef TAVNO_BYTE_SHUFFLES
void interleaveBytesSsse3(unsigned char* destination, std::ptrdiff_t destinationStride,
                          const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                          int width, int height, const unsigned char* const* ahead, bool stream)
{
    interleaveRowsFor(planeCount, stream)(destination, destinationStride, planes, planeStrides, width, height, ahead);
}
#endif

} // namespace

void interleaveBytesVbmi(unsigned char* destination, std::ptrdiff_t destinationStride,
                         const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                         int width, int height, const unsigned char* const* ahead, bool stream);
void interleaveBytesVbmiSeams(unsigned char* destination, std::ptrdiff_t destinationStride,
                              const unsigned char* const* planes, const std::ptrdiff_t* planeStrides, int planeCount,
                              int width, int height, const unsigned char* const* ahead, bool stream,
                              InterleaveSeams* seams, bool keep);

std::vector<InterleaveBytesRoutine> interleaveBytesRoutines()
{
    std::vector<InterleaveBytesRoutine> routines;
#ifdef TAVNO_BYTE_SHUFFLES
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        routines.push_back({"avx512vbmi", &interleaveBytesVbmi});
    if (hasSsse3())
        routines.push_back({"ssse3", &interleaveBytesSsse3});
#endif
    routines.push_back({"scalar", &interleaveBytesScalar});
    return routines;
}

void interleaveBytes(unsigned char* destination, std::ptrdiff_t destinationStride, const unsigned char* const* planes,
                     const std::ptrdiff_t* planeStrides, int planeCount, int width, int height,
                     const unsigned char* const* ahead, bool stream)
{
    if (width < 1 || height < 1 || planeCount < 1 || planeCount > 4)
        return;
    // Chosen once: the processor does not change while the program runs.
    static const InterleaveBytesKernel kernel = interleaveBytesRoutines().front().kernel;
    kernel(destination, destinationStride, planes, planeStrides, planeCount, width, height, ahead, stream);
}

void interleaveBytes(unsigned char* destination, std::ptrdiff_t destinationStride, const unsigned char* const* planes,
                     const std::ptrdiff_t* planeStrides, int planeCount, int width, int height,
                     const unsigned char* const* ahead, bool stream, InterleaveSeams* seams, bool keep)
{
    if (width < 1 || height < 1 || planeCount < 1 || planeCount > 4)
        return;
    static const InterleaveBytesKernel kernel = interleaveBytesRoutines().front().kernel;
#ifdef TAVNO_BYTE_SHUFFLES
    if (seams && kernel == &interleaveBytesVbmi) {
        interleaveBytesVbmiSeams(destination, destinationStride, planes, planeStrides, planeCount, width, height, ahead,
                                 stream, seams, keep);
        return;
    }
#endif
    // The other kernels store every row's ends themselves: none is kept, and none was.
    kernel(destination, destinationStride, planes, planeStrides, planeCount, width, height, ahead, stream);
    if (seams)
        seams->held = false;
}

} // namespace Tavno::DataStorage
