#include "colour/PrecalculatedRun.h"

#include "colour/SampleConverters.h"
#include "colour/XForm.h"

#include <cstring>

namespace Tavno::CMM {

template <bool Curves>
inline void cPrecalculatedRun::Locate(int axis, std::uint16_t v, std::int32_t& low, std::int32_t& high,
                                      std::int32_t& frac) const
{
    if constexpr (Curves)
        v = m_CurveIpol.Eval016(v, m_Curves[axis]);
    // The grid kernel's 16.16 position; 65535 lands exactly on the last node.
    const std::int32_t x = static_cast<std::int32_t>(v) * m_Domain;
    const std::int32_t p = x + (x + 32767) / 65535;
    low = (p >> 16) * m_Stride[axis];
    high = v == 65535 ? low : low + m_Stride[axis];
    frac = p & 0xFFFF;
}

namespace {

template <class T>
inline std::uint16_t LoadWord(const T* p);
template <>
inline std::uint16_t LoadWord<std::uint8_t>(const std::uint8_t* p) { return Detail::In8(*p); }
template <>
inline std::uint16_t LoadWord<std::uint16_t>(const std::uint16_t* p) { return *p; }

template <class T>
inline T StoreWord(std::int64_t v);
template <>
inline std::uint8_t StoreWord<std::uint8_t>(std::int64_t v)
{
    const std::uint32_t w = v < 0 ? 0u : (v > 65535 ? 65535u : std::uint32_t(v));
    return static_cast<std::uint8_t>((w * 65281u) >> 24);
}
template <>
inline std::uint16_t StoreWord<std::uint16_t>(std::int64_t v)
{
    return static_cast<std::uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

} // namespace

template <class TIn, class TOut, int NOut, bool Curves>
void cPrecalculatedRun::Kernel(const cPrecalculatedRun& self, const void* source, void* destination, int count)
{
    // An output pixel is never larger than the input pixel when both share a buffer, so no
    // store reaches a sample still to be read: the pointers may be taken as unaliased.
    const TIn* __restrict s = static_cast<const TIn*>(source);
    TOut* __restrict d = static_cast<TOut*>(destination);
    const std::uint16_t* __restrict grid = self.m_Grid;
    const sAxis* __restrict axes = self.m_Axis;
    TIn last[3] = {};
    TOut lastOut[NOut] = {};
    bool cached = false;
    for (int i = 0; i < count; ++i, s += 3, d += NOut) {
        const TIn c0 = s[0], c1 = s[1], c2 = s[2];
        if (cached && c0 == last[0] && c1 == last[1] && c2 == last[2]) {
            for (int o = 0; o < NOut; ++o)
                d[o] = lastOut[o];
            continue;
        }
        std::int32_t x0, x1, rx, y0, y1, ry, z0, z1, rz;
        if constexpr (sizeof(TIn) == 1) {
            const sAxis& ax = axes[0];
            const sAxis& ay = axes[1];
            const sAxis& az = axes[2];
            x0 = ax.low[c0], x1 = ax.high[c0], rx = ax.frac[c0];
            y0 = ay.low[c1], y1 = ay.high[c1], ry = ay.frac[c1];
            z0 = az.low[c2], z1 = az.high[c2], rz = az.frac[c2];
        } else {
            self.Locate<Curves>(0, c0, x0, x1, rx);
            self.Locate<Curves>(1, c1, y0, y1, ry);
            self.Locate<Curves>(2, c2, z0, z1, rz);
        }
        // The tetrahedron's path from the low corner: first along the axis of the largest
        // fraction, last along the axis of the smallest. Where fractions tie, the corner
        // that a tie leaves ambiguous has weight 0, so the value is the grid kernel's.
        const std::int32_t a = x0 + y0 + z0, e = x1 + y1 + z1;
        const std::int32_t sx = x1 - x0, sy = y1 - y0, sz = z1 - z0;
        const std::uint32_t r1 = std::uint32_t(rx > ry ? (rx > rz ? rx : rz) : (ry > rz ? ry : rz));
        const std::uint32_t r3 = std::uint32_t(rx < ry ? (rx < rz ? rx : rz) : (ry < rz ? ry : rz));
        const std::uint32_t r2 = std::uint32_t(rx + ry + rz) - r1 - r3;
        const std::int32_t b = a + (rx >= ry && rx >= rz ? sx : (ry >= rz ? sy : sz));
        const std::int32_t c = e - (rx <= ry && rx <= rz ? sx : (ry <= rz ? sy : sz));
        // The corners weighted in 32 bits (the weights add up to 65535), divided the way
        // the grid kernel divides its signed sum: truncating toward zero.
        const std::uint32_t wa = 65535u - r1, wb = r1 - r2, wc = r2 - r3, we = r3;
        for (int o = 0; o < NOut; ++o) {
            const std::uint32_t ga = grid[a + o];
            const std::uint32_t sum = ga * wa + grid[b + o] * wb + grid[c + o] * wc + grid[e + o] * we + 32767u;
            // Below the low corner's value the quotient is rounded up, as truncation does.
            const std::uint32_t q = (sum + (sum < ga * 65535u ? 65534u : 0u)) / 65535u;
            d[o] = StoreWord<TOut>(std::int64_t(q));
        }
        last[0] = c0, last[1] = c1, last[2] = c2;
        for (int o = 0; o < NOut; ++o)
            lastOut[o] = d[o];
        cached = true;
    }
}

std::unique_ptr<cPrecalculatedRun> cPrecalculatedRun::Choose(const cXForm& xf, CMM_PF in, CMM_PF out)
{
    if (!xf.IsValid())
        return nullptr;
    const cLUT& table = xf.PrecalculatedTable();
    bool curves;
    if (xf.MainRoutine() == &cXForm::DoPrecalcTetra16)
        curves = false;
    else if (xf.MainRoutine() == &cXForm::DoPrecalc && table.Flags() == LUTFlags(eLUT_TL1 | eLUT_CLUT))
        curves = true;
    else
        return nullptr;
    if (!table.IsValid() || table.InputChannels() != 3 || table.GridKernel() != &cIpol3D::EvalTetrahedral16)
        return nullptr;
    const int nOut = table.OutputChannels();
    const int inType = PF::ElementType(in), outType = PF::ElementType(out);
    if (PF::Layout(in) != 0 || PF::Extras(in) != 0 || PF::Colours(in) != 3 || (in & (PF::kPlanar | PF::kFlavour)))
        return nullptr;
    if (PF::Layout(out) != 0 || PF::Extras(out) != 0 || PF::Colours(out) != nOut || (out & (PF::kPlanar | PF::kFlavour)))
        return nullptr;
    if ((inType != PF::k8Bit && inType != PF::k16Bit) || (outType != PF::k8Bit && outType != PF::k16Bit))
        return nullptr;
    if (nOut != 3 && nOut != 4)
        return nullptr;

    std::unique_ptr<cPrecalculatedRun> run(new cPrecalculatedRun);
    const cIpol3D& ipol = table.Interpolator();
    run->m_Grid = table.Grid().data();
    run->m_Domain = ipol.GridPoints() - 1;
    run->m_Stride[0] = ipol.Stride(2);
    run->m_Stride[1] = ipol.Stride(1);
    run->m_Stride[2] = ipol.Stride(0);
    if (curves) {
        run->m_CurveIpol.Set(table.CurveSamples(1));
        for (int k = 0; k < 3; ++k)
            run->m_Curves[k] = table.Curves(1)[k].Table().data();
    }
    if (inType == PF::k8Bit)
        for (int axis = 0; axis < 3; ++axis)
            for (int v = 0; v < 256; ++v) {
                sAxis& a = run->m_Axis[axis];
                if (curves)
                    run->Locate<true>(axis, Detail::In8(std::uint8_t(v)), a.low[v], a.high[v], a.frac[v]);
                else
                    run->Locate<false>(axis, Detail::In8(std::uint8_t(v)), a.low[v], a.high[v], a.frac[v]);
            }

#define TAVNO_RUN(TI, TO, N)                                                                   \
    run->m_Loop = curves ? &Kernel<TI, TO, N, true> : &Kernel<TI, TO, N, false>;
    const bool in8 = inType == PF::k8Bit, out8 = outType == PF::k8Bit;
    if (nOut == 3) {
        if (in8 && out8) TAVNO_RUN(std::uint8_t, std::uint8_t, 3)
        else if (in8) TAVNO_RUN(std::uint8_t, std::uint16_t, 3)
        else if (out8) TAVNO_RUN(std::uint16_t, std::uint8_t, 3)
        else TAVNO_RUN(std::uint16_t, std::uint16_t, 3)
    } else {
        if (in8 && out8) TAVNO_RUN(std::uint8_t, std::uint8_t, 4)
        else if (in8) TAVNO_RUN(std::uint8_t, std::uint16_t, 4)
        else if (out8) TAVNO_RUN(std::uint16_t, std::uint8_t, 4)
        else TAVNO_RUN(std::uint16_t, std::uint16_t, 4)
    }
#undef TAVNO_RUN
    return run;
}

} // namespace Tavno::CMM
