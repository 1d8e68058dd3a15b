#include "colour/PrecalculatedRun.h"

#include "colour/BridgeSampleRules.h"
#include "colour/SampleConverters.h"
#include "colour/XForm.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVNO_VECTOR_RUN 1
#endif

namespace Tavno::CMM {

namespace {

std::atomic<bool> g_VectorKernels{true};

constexpr int kPlainRule = cPrecalculatedRun::ePlainRule;
constexpr int kLabRule = cPrecalculatedRun::eLabRule;
constexpr int kCieLabRule = cPrecalculatedRun::eCieLabRule;

// The plain rules of both sample sets; extra channels always take them.
inline std::uint16_t InWord(std::uint8_t v) { return Detail::In8(v); }
inline std::uint16_t InWord(std::uint16_t v) { return v; }
inline std::uint16_t InWord(float v) { return Detail::InF(v); }

template <class T>
inline T OutPlain(std::uint16_t w);
template <>
inline std::uint8_t OutPlain<std::uint8_t>(std::uint16_t w) { return Detail::Out8(w); }
template <>
inline std::uint16_t OutPlain<std::uint16_t>(std::uint16_t w) { return w; }
template <>
inline float OutPlain<float>(std::uint16_t w) { return Detail::OutF(w); }

// Colour o of an output pixel.
template <class T, int Rule>
inline T OutColour(std::uint16_t w, int o)
{
    if constexpr (Rule == kLabRule) {
        return Tavno::DataStorage::Detail::Rule::tRules<T>::OutLab(w);
    } else if constexpr (Rule == kCieLabRule) {
        static_assert(std::is_same_v<T, float>, "CIE Lab samples are floats");
        return o == 0 ? Detail::OutFIccLabL(w) : Detail::OutFIccLabAB(w);
    } else {
        return OutPlain<T>(w);
    }
}

int SampleBytes(int elementType)
{
    return elementType == PF::kFloat ? 4 : elementType;
}

// Where sample i of the standard order sits among n samples under the layout bits.
int Place(std::uint32_t layout, int i, int n)
{
    switch (layout) {
    case PF::kReversed: return Detail::Position<0x400>(i, n);
    case PF::kRotated: return Detail::Position<0x800>(i, n);
    case PF::kLayoutBits: return Detail::Position<0xC00>(i, n);
    default: return Detail::Position<0>(i, n);
    }
}

} // namespace

bool cPrecalculatedRun::SetVectorKernels(bool allowed)
{
    return g_VectorKernels.exchange(allowed);
}

template <bool Curves>
inline cPrecalculatedRun::sNode cPrecalculatedRun::Locate(int axis, std::uint16_t v) const
{
    if constexpr (Curves)
        v = m_CurveIpol.Eval016(v, m_Curves[axis]);
    // The grid kernel's 16.16 position; 65535 lands exactly on the last node.
    const std::int32_t x = static_cast<std::int32_t>(v) * m_Domain;
    const std::int32_t p = x + (x + 32767) / 65535;
    return {(p >> 16) * m_Stride[axis], v == 65535 ? 0 : m_Stride[axis], p & 0xFFFF, 0};
}

namespace {

template <class T>
inline T FromSum(std::uint32_t x);
// x / 65535 is the grid kernel's 16-bit result, never above 65535; truncating that to 8 bits
// divides once more by 257, which is one division by 65535 * 257.
template <>
inline std::uint8_t FromSum<std::uint8_t>(std::uint32_t x) { return static_cast<std::uint8_t>(x / 16842495u); }
template <>
inline std::uint16_t FromSum<std::uint16_t>(std::uint32_t x) { return static_cast<std::uint16_t>(x / 65535u); }

// The tetrahedral kernel's sum of one output, a + trunc((rest + 32767) / 65535) in unsigned
// form: the corners weighted (the weights add up to 65535) plus 32767, rounded up by 65534
// where rest is negative, so that the division truncates toward zero as the kernel does.
inline std::uint32_t TetraSum(const std::uint16_t* __restrict g, std::int32_t a, std::int32_t b, std::int32_t c,
                              std::int32_t e, std::uint32_t wa, std::uint32_t wb, std::uint32_t wc, std::uint32_t we)
{
    const std::uint32_t ga = g[a];
    const std::uint32_t sum = ga * wa + g[b] * wb + g[c] * wc + g[e] * we + 32767u;
    return sum + (sum < ga * 65535u ? 65534u : 0u);
}

// The axes of a tetrahedron by the order of the three fractions, keyed by the bits
// rx >= ry, rx >= rz, ry >= rz: the axis of the largest and of the smallest fraction. The
// two impossible keys (a cycle) never occur.
constexpr std::uint8_t kFirstAxis[8] = {2, 2, 0, 0, 1, 0, 1, 0};
constexpr std::uint8_t kMidAxis[8] = {1, 0, 1, 2, 2, 1, 0, 1};
constexpr std::uint8_t kLastAxis[8] = {0, 1, 2, 1, 0, 2, 2, 2};

} // namespace

template <class TIn, class TOut, int NIn, int NOut, bool Curves>
void cPrecalculatedRun::Kernel(const cPrecalculatedRun& self, const void* source, void* destination, int count)
{
    // An output pixel is never larger than the input pixel when both share a buffer, so no
    // store reaches a sample still to be read: the pointers may be taken as unaliased.
    const unsigned char* __restrict s = static_cast<const unsigned char*>(source);
    unsigned char* __restrict d = static_cast<unsigned char*>(destination);
    const std::uint16_t* __restrict grid = self.m_Grid;
    const int stride = self.m_InBytes;
    int place[NIn];
#pragma GCC unroll 4
    for (int k = 0; k < NIn; ++k)
        place[k] = int(sizeof(TIn)) * self.m_InPlace[k];
    // 8-bit samples index the tables of positions; the others are compared as words.
    using Key = std::conditional_t<sizeof(TIn) == 1, std::uint8_t, std::uint16_t>;
    Key last[NIn] = {};
    TOut lastOut[NOut] = {};
    bool cached = false;
    for (int i = 0; i < count; ++i, s += stride, d += NOut * sizeof(TOut)) {
        Key key[NIn];
#pragma GCC unroll 4
        for (int k = 0; k < NIn; ++k) {
            if constexpr (sizeof(TIn) == 1)
                key[k] = s[place[k]];
            else
                key[k] = InWord(Detail::LoadSample<TIn>(s + place[k]));
        }
        bool same = cached;
#pragma GCC unroll 4
        for (int k = 0; k < NIn; ++k)
            same &= key[k] == last[k];
        if (same) {
#pragma GCC unroll 4
            for (int o = 0; o < NOut; ++o)
                Detail::StoreSample<TOut>(d + sizeof(TOut) * o, lastOut[o]);
            continue;
        }
        // Axis 0 of a four-input grid is interpolated linearly between two tetrahedral
        // evaluations of the other three.
        constexpr int T = NIn - 3;
        sNode n[NIn];
#pragma GCC unroll 4
        for (int k = 0; k < NIn; ++k) {
            if constexpr (sizeof(TIn) == 1)
                n[k] = self.m_Axis[k][key[k]];
            else
                n[k] = self.Locate<Curves>(k, key[k]);
        }
        const std::int32_t r[3] = {n[T].frac, n[T + 1].frac, n[T + 2].frac};
        const std::int32_t step[3] = {n[T].step, n[T + 1].step, n[T + 2].step};
        const std::int32_t a = n[T].low + n[T + 1].low + n[T + 2].low;
        const std::int32_t e = a + step[0] + step[1] + step[2];
        // The tetrahedron's path from the low corner: first along the axis of the largest
        // fraction, last along the axis of the smallest. Where fractions tie, the corner that
        // a tie leaves ambiguous has weight 0, so the value is the grid kernel's. Chosen by
        // table, without branches: the order of the fractions is as good as random.
        const unsigned order = unsigned(r[0] >= r[1]) | unsigned(r[0] >= r[2]) << 1 | unsigned(r[1] >= r[2]) << 2;
        const int first = kFirstAxis[order], lastAxis = kLastAxis[order];
        const std::int32_t r1 = r[first], r2 = r[kMidAxis[order]], r3 = r[lastAxis];
        const std::int32_t b = a + step[first];
        const std::int32_t c = e - step[lastAxis];
        const std::uint32_t wa = 65535u - std::uint32_t(r1), wb = std::uint32_t(r1 - r2),
                            wc = std::uint32_t(r2 - r3), we = std::uint32_t(r3);
        if constexpr (NIn == 3) {
#pragma GCC unroll 4
            for (int o = 0; o < NOut; ++o)
                lastOut[o] = FromSum<TOut>(TetraSum(grid + o, a, b, c, e, wa, wb, wc, we));
        } else {
            const std::uint16_t* __restrict g0 = grid + n[0].low;
            const std::uint16_t* __restrict g1 = g0 + n[0].step;
            const std::int64_t f = n[0].frac;
#pragma GCC unroll 4
            for (int o = 0; o < NOut; ++o) {
                const std::int64_t t0 = TetraSum(g0 + o, a, b, c, e, wa, wb, wc, we) / 65535u;
                const std::int64_t t1 = TetraSum(g1 + o, a, b, c, e, wa, wb, wc, we) / 65535u;
                const auto w = static_cast<std::uint16_t>(t0 + ((f * (t1 - t0) + 32768) >> 16));
                if constexpr (sizeof(TOut) == 1)
                    lastOut[o] = Detail::Out8(w);
                else
                    lastOut[o] = w;
            }
        }
#pragma GCC unroll 4
        for (int o = 0; o < NOut; ++o)
            Detail::StoreSample<TOut>(d + sizeof(TOut) * o, lastOut[o]);
#pragma GCC unroll 4
        for (int k = 0; k < NIn; ++k)
            last[k] = key[k];
        cached = true;
    }
}

bool cPrecalculatedRun::Run(const void* source, void* destination, int count) const
{
    if (m_Transform->BuildSerial() != m_Serial)
        return false;
    if (count <= 0)
        return true;
    // A short run is often a row piece of a larger image, whose lines the processor's own
    // prefetching does not foresee: all of them are asked for at once.
    const auto* d = static_cast<const char*>(destination);
    const std::size_t bytes = std::size_t(count) * std::size_t(m_OutBytes);
    for (std::size_t o = 0; o < bytes && o < kPrefetchBytes; o += 64)
        __builtin_prefetch(d + o, 1);
    if (m_Pack)
        RunBlocks(m_Words, m_Pack, source, destination, count);
    else
        m_Words(*this, source, destination, count);
    return true;
}

void cPrecalculatedRun::RunScalar(const void* source, void* destination, int count) const
{
    RunBlocks(m_ScalarWords, m_ScalarPack, source, destination, count);
}

void cPrecalculatedRun::RunBlocks(Loop toWords, Pack pack, const void* source, void* destination, int count) const
{
    alignas(32) std::uint16_t words[kBlock * 4];
    const auto* s = static_cast<const unsigned char*>(source);
    auto* d = static_cast<unsigned char*>(destination);
    while (count > 0) {
        const int n = count < kBlock ? count : kBlock;
        toWords(*this, s, words, n);
        pack(*this, words, s, d, n);
        s += std::size_t(n) * std::size_t(m_InBytes);
        d += std::size_t(n) * std::size_t(m_OutBytes);
        count -= n;
    }
}

// Any layout and extras: each pixel's extras are read before its samples are written, so that
// one buffer may serve both sides.
template <class TIn, class TOut, int Rule>
void cPrecalculatedRun::PackAny(const cPrecalculatedRun& self, const std::uint16_t* words, const void* source,
                                void* destination, int count)
{
    const auto* s = static_cast<const unsigned char*>(source);
    auto* d = static_cast<unsigned char*>(destination);
    const int nOut = self.m_OutColours, eOut = self.m_OutExtras, eIn = self.m_InExtras;
    const int nIn = self.m_InSamples - eIn;
    for (int i = 0; i < count; ++i, words += nOut, s += self.m_InBytes, d += self.m_OutBytes) {
        std::uint16_t extra[8];
        for (int k = 0; k < eOut; ++k)
            extra[k] = k < eIn ? InWord(Detail::LoadSample<TIn>(s + sizeof(TIn) * self.m_InPlace[nIn + k])) : 65535;
        for (int o = 0; o < nOut; ++o)
            Detail::StoreSample<TOut>(d + sizeof(TOut) * self.m_OutPlace[o], OutColour<TOut, Rule>(words[o], o));
        for (int k = 0; k < eOut; ++k)
            Detail::StoreSample<TOut>(d + sizeof(TOut) * self.m_OutPlace[nOut + k], OutPlain<TOut>(extra[k]));
    }
}

// Colours alone in the standard order: one sample per word.
template <class TOut, int Rule>
void cPrecalculatedRun::PackDense(const cPrecalculatedRun& self, const std::uint16_t* words, const void*,
                                  void* destination, int count)
{
    TOut* d = static_cast<TOut*>(destination);
    const int nOut = self.m_OutColours;
    if constexpr (Rule == kCieLabRule) {
        for (int i = 0; i < count; ++i, words += nOut, d += nOut)
            for (int o = 0; o < nOut; ++o)
                d[o] = OutColour<TOut, Rule>(words[o], o);
    } else {
        const int n = count * nOut;
        for (int i = 0; i < n; ++i)
            d[i] = OutColour<TOut, Rule>(words[i], 0);
    }
}

template <class TIn, class TOut, int NIn, bool Curves>
cPrecalculatedRun::Loop cPrecalculatedRun::PickKernel(int nOut)
{
    switch (nOut) {
    case 1: return &Kernel<TIn, TOut, NIn, 1, Curves>;
    case 3: return &Kernel<TIn, TOut, NIn, 3, Curves>;
    default: return &Kernel<TIn, TOut, NIn, 4, Curves>;
    }
}

template <class TIn>
cPrecalculatedRun::Loop cPrecalculatedRun::PickScalar(bool out8, bool words, int nIn, int nOut, bool curves)
{
    using U8 = std::uint8_t;
    using U16 = std::uint16_t;
    // 8-bit samples find their curves in the tables of positions.
    if constexpr (std::is_same_v<TIn, U8>)
        curves = false;
    const bool direct8 = out8 && !words;
    if (nIn == 4)
        return direct8 ? PickKernel<TIn, U8, 4, false>(nOut) : PickKernel<TIn, U16, 4, false>(nOut);
    if (curves)
        return direct8 ? PickKernel<TIn, U8, 3, true>(nOut) : PickKernel<TIn, U16, 3, true>(nOut);
    return direct8 ? PickKernel<TIn, U8, 3, false>(nOut) : PickKernel<TIn, U16, 3, false>(nOut);
}

template <class TIn>
cPrecalculatedRun::Pack cPrecalculatedRun::PickPack(int outType, int rule, bool dense, bool vector)
{
    using U8 = std::uint8_t;
    using U16 = std::uint16_t;
    switch (outType) {
    case PF::k8Bit:
        if (dense)
            return rule == kLabRule ? &PackDense<U8, kLabRule> : &PackDense<U8, kPlainRule>;
        return rule == kLabRule ? &PackAny<TIn, U8, kLabRule> : &PackAny<TIn, U8, kPlainRule>;
    case PF::k16Bit:
        if (dense)
            return rule == kLabRule ? &PackDense<U16, kLabRule> : &PackDense<U16, kPlainRule>;
        return rule == kLabRule ? &PackAny<TIn, U16, kLabRule> : &PackAny<TIn, U16, kPlainRule>;
    default:
        if (dense) {
#ifdef TAVNO_VECTOR_RUN
            if (vector && rule != kCieLabRule)
                return PickVectorPack(rule);
#endif
            return rule == kLabRule      ? &PackDense<float, kLabRule>
                   : rule == kCieLabRule ? &PackDense<float, kCieLabRule>
                                         : &PackDense<float, kPlainRule>;
        }
        return rule == kLabRule      ? &PackAny<TIn, float, kLabRule>
               : rule == kCieLabRule ? &PackAny<TIn, float, kCieLabRule>
                                     : &PackAny<TIn, float, kPlainRule>;
    }
}

std::unique_ptr<cPrecalculatedRun> cPrecalculatedRun::Choose(const cXForm& xf, CMM_PF in, CMM_PF out, eRules rules)
{
    if (!xf.IsValid())
        return nullptr;
    const cLUT& table = xf.PrecalculatedTable();
    if (!table.IsValid())
        return nullptr;
    const int nIn = table.InputChannels(), nOut = table.OutputChannels();
    bool curves;
    if (nIn == 3 && xf.MainRoutine() == &cXForm::DoPrecalcTetra16)
        curves = false;
    else if (nIn == 3 && xf.MainRoutine() == &cXForm::DoPrecalc && table.Flags() == LUTFlags(eLUT_TL1 | eLUT_CLUT))
        curves = true;
    else if (nIn == 4 && xf.MainRoutine() == &cXForm::DoPrecalc && table.Flags() == LUTFlags(eLUT_CLUT))
        curves = false;
    else
        return nullptr;
    if (nIn == 3 ? table.GridKernel() != &cIpol3D::EvalTetrahedral16 : table.GridKernel() != &cIpol3D::Eval4Inputs)
        return nullptr;
    if ((in | out) & (PF::kPlanar | PF::kFlavour))
        return nullptr;
    const int inType = PF::ElementType(in), outType = PF::ElementType(out);
    if (inType > PF::k16Bit || outType > PF::k16Bit)
        return nullptr;
    if (PF::Colours(in) != nIn || PF::Colours(out) != nOut || (nOut != 1 && nOut != 3 && nOut != 4))
        return nullptr;
    // The colours' rules: Lab words by the bridge's Lab rules, float Lab by the engine's CIE
    // units; the input's only where its samples are looked up (8 bits).
    const bool labIn = PF::SpaceCode(in) == 4, labOut = PF::SpaceCode(out) == 4;
    const bool inLab = labIn && (rules == eBridgeRules || inType == PF::kFloat);
    int rule = kPlainRule;
    if (labOut && rules == eBridgeRules)
        rule = kLabRule;
    else if (labOut && outType == PF::kFloat)
        rule = kCieLabRule;
    if ((inLab && (inType != PF::k8Bit || nIn != 3)) || (rule != kPlainRule && nOut != 3))
        return nullptr;

    std::unique_ptr<cPrecalculatedRun> run(new cPrecalculatedRun);
    run->m_Transform = &xf;
    run->m_Serial = xf.BuildSerial();
    const cIpol3D& ipol = table.Interpolator();
    run->m_Grid = table.Grid().data();
    run->m_Domain = ipol.GridPoints() - 1;
    // Input k of n varies with stride n - 1 - k: the first input slowest.
    for (int k = 0; k < nIn; ++k)
        run->m_Stride[k] = ipol.Stride(nIn - 1 - k);
    if (curves) {
        run->m_CurveIpol.Set(table.CurveSamples(1));
        for (int k = 0; k < 3; ++k)
            run->m_Curves[k] = table.Curves(1)[k].Table().data();
    }
    run->m_InExtras = PF::Extras(in);
    run->m_InSamples = nIn + run->m_InExtras;
    run->m_InBytes = run->m_InSamples * SampleBytes(inType);
    run->m_OutColours = nOut;
    run->m_OutExtras = PF::Extras(out);
    run->m_OutSamples = nOut + run->m_OutExtras;
    run->m_OutBytes = run->m_OutSamples * SampleBytes(outType);
    for (int i = 0; i < run->m_InSamples; ++i)
        run->m_InPlace[i] = std::uint8_t(Place(PF::Layout(in), i, run->m_InSamples));
    for (int i = 0; i < run->m_OutSamples; ++i)
        run->m_OutPlace[i] = std::uint8_t(Place(PF::Layout(out), i, run->m_OutSamples));

    const bool in8 = inType == PF::k8Bit, out8 = outType == PF::k8Bit;
    if (in8)
        for (int axis = 0; axis < nIn; ++axis)
            for (int v = 0; v < 256; ++v) {
                const std::uint16_t w = inLab ? Tavno::DataStorage::Detail::Rule::In8Lab(std::uint8_t(v))
                                              : Detail::In8(std::uint8_t(v));
                run->m_Axis[axis][v] = curves ? run->Locate<true>(axis, w) : run->Locate<false>(axis, w);
            }

    // Plain 8- and 16-bit colours alone are the interpolation's own results; everything else
    // is packed from 16-bit words, except where the vector loop converts them itself.
    const bool dense = PF::Layout(out) == 0 && run->m_OutExtras == 0;
    const bool direct = dense && rule == kPlainRule && outType != PF::kFloat;
    bool vector = false;
#ifdef TAVNO_VECTOR_RUN
    __builtin_cpu_init();
    vector = g_VectorKernels.load() && __builtin_cpu_supports("avx2");
#endif
    switch (inType) {
    case PF::k8Bit:
        run->m_ScalarWords = PickScalar<std::uint8_t>(false, true, nIn, nOut, curves);
        run->m_ScalarPack = PickPack<std::uint8_t>(outType, rule, dense, false);
        run->m_Words = PickScalar<std::uint8_t>(out8, !direct, nIn, nOut, curves);
        run->m_Pack = direct ? nullptr : PickPack<std::uint8_t>(outType, rule, dense, vector);
        break;
    case PF::k16Bit:
        run->m_ScalarWords = PickScalar<std::uint16_t>(false, true, nIn, nOut, curves);
        run->m_ScalarPack = PickPack<std::uint16_t>(outType, rule, dense, false);
        run->m_Words = PickScalar<std::uint16_t>(out8, !direct, nIn, nOut, curves);
        run->m_Pack = direct ? nullptr : PickPack<std::uint16_t>(outType, rule, dense, vector);
        break;
    default:
        run->m_ScalarWords = PickScalar<float>(false, true, nIn, nOut, curves);
        run->m_ScalarPack = PickPack<float>(outType, rule, dense, false);
        run->m_Words = PickScalar<float>(out8, !direct, nIn, nOut, curves);
        run->m_Pack = direct ? nullptr : PickPack<float>(outType, rule, dense, vector);
        break;
    }
#ifdef TAVNO_VECTOR_RUN
    // Three colours of 8 bits, or of 16 bits without curves, with at most one extra.
    const bool in16 = inType == PF::k16Bit;
    if (vector && (in8 || (in16 && !curves)) && nIn == 3 && nOut != 1
        && (run->m_InSamples == 3 || run->m_InSamples == 4)) {
        sVectorTables& t = run->m_Tables;
        if (in8) {
            for (int axis = 0; axis < 3; ++axis)
                for (int v = 0; v < 256; ++v) {
                    const sNode& n = run->m_Axis[axis][v];
                    const std::int32_t cell = n.low / run->m_Stride[axis];
                    t.position[axis][v] = (cell << 16 | n.frac) | (n.step == 0 ? std::int32_t(0x80000000u) : 0);
                }
            // Colour k of pixel q to byte 4k + q.
            for (int b = 0; b < 16; ++b)
                t.split[0][b] = b < 12 ? std::uint8_t((b % 4) * run->m_InSamples + run->m_InPlace[b / 4]) : 0x80;
        } else {
            // Colour k of pixel q to bytes 8k + 2q (colour 2 in a register of its own), from the
            // first 16 bytes of four pixels (shuffles 0 and 2) and the rest (1 and 3).
            for (int m = 0; m < 4; ++m)
                for (int b = 0; b < 16; ++b)
                    t.split[m][b] = 0x80;
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 4; ++q)
                    for (int half = 0; half < 2; ++half) {
                        const int from = 2 * (q * run->m_InSamples + run->m_InPlace[k]) + half;
                        const int to = k == 2 ? 2 * q + half : 8 * k + 2 * q + half;
                        const int shuffle = (k == 2 ? 2 : 0) + (from < 16 ? 0 : 1);
                        t.split[shuffle][to] = std::uint8_t(from < 16 ? from : from - 16);
                    }
        }
        t.domain = run->m_Domain;
        for (int axis = 0; axis < 3; ++axis)
            run->m_NodeStride[axis] = run->m_Stride[axis] / nOut;
        // Dense colours the vector loop writes itself; other layouts and extras are packed from
        // its words.
        if (dense) {
            run->m_Words = PickVector(inType, run->m_InSamples, outType, rule, nOut);
            run->m_Pack = nullptr;
        } else {
            run->m_Words = PickVector(inType, run->m_InSamples, PF::k16Bit, kPlainRule, nOut);
        }
        run->m_Vector = true;
    }
#endif
    return run;
}

} // namespace Tavno::CMM
