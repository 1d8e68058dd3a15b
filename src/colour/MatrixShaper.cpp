/*
 * Converts three-channel 16-bit pixels through optional curves and an optional 3 x 3 matrix in
 * 16.16 fixed point. A constructor given a matrix keeps the direction bits, then SetMatrix and
 * TakeCurves store the parts that change values and record them as flag bits. CalcEvaluator runs
 * last and turns those bits into a pointer to one template instance, so the per-pixel code tests
 * no flags. Samples, flags and evaluator belong together: an instance reads just the parts whose
 * bits chose it.
 */
#include "colour/MatrixShaper.h"

#include "colour/GammaTable.h"
#include "colour/Rounding.h"

#include <QtGlobal>

#include <cmath>
#include <utility>

namespace Tavno::CMM {

namespace {

inline std::int32_t DeviceToWorking(std::uint16_t x)
{
    return Detail::WordToFixed(x);
}

inline std::uint16_t WorkingToDevice(std::int64_t w)
{
    return Detail::FixedToWord(w);
}

inline std::uint16_t WorkingToXYZ(std::int64_t w)
{
    // 1.0 is 65536 in working form but 32768 in 1.15, hence the halving. It comes before the clamp
    // so that values above 1.0 survive: 98304 (1.5) becomes 49152.
    return Detail::ClampToWord(w >> 1);
}

} // namespace

// Leaves the evaluator null: IsValid() is false and Eval must not be called.
cMatrixShaper::cMatrixShaper()
    : m_Matrix(mat33fixed_t::Identity())
{
}

// Caller bits other than the two directions are masked off, because the matrix and curve bits must
// reflect what is really stored.
cMatrixShaper::cMatrixShaper(const mat33real_t& m, const cGammaTable* inputCurves, const cGammaTable* curves, MtxShaperFlags flags)
    : m_Flags(flags & (eMtxShaper_DeviceIn | eMtxShaper_DeviceOut))
    , m_Matrix(mat33fixed_t::Identity())
{
    SetMatrix(m);
    if (TakeCurves(m_InputCurves, inputCurves))
        m_Flags |= eMtxShaper_InputCurves;
    if (TakeCurves(m_Curves, curves))
        m_Flags |= eMtxShaper_Curves;
    CalcEvaluator();
}

cMatrixShaper::cMatrixShaper(const mat33real_t& m, const cGammaTable* curves, MtxShaperFlags flags)
    : m_Flags(flags & (eMtxShaper_DeviceIn | eMtxShaper_DeviceOut))
    , m_Matrix(mat33fixed_t::Identity())
{
    SetMatrix(m);
    if (TakeCurves(m_Curves, curves))
        m_Flags |= eMtxShaper_Curves;
    CalcEvaluator();
}

cMatrixShaper& cMatrixShaper::operator=(const cMatrixShaper& o)
{
    if (this != &o) {
        // Copying first means that an exception while the sample vectors are allocated leaves this
        // object as it was. The copied evaluator stays usable, being a pointer to member bound to
        // no object.
        cMatrixShaper copy(o);
        swap(copy);
    }
    return *this;
}

void cMatrixShaper::swap(cMatrixShaper& o)
{
    std::swap(m_Flags, o.m_Flags);
    std::swap(m_Matrix, o.m_Matrix);
    std::swap(m_Curves, o.m_Curves);
    std::swap(m_InputCurves, o.m_InputCurves);
    std::swap(m_Evaluator, o.m_Evaluator);
}

void cMatrixShaper::SetMatrix(const mat33real_t& m)
{
    // A deviation of 0.00001 is about 0.66 of a fixed-point step (1/65536), so dropping such a
    // matrix moves a coefficient by one step at most.
    if (m.IsEqual(mat33real_t::Identity(), 0.00001f)) {
        m_Matrix = mat33fixed_t::Identity();
    } else {
        m_Matrix = m;
        m_Flags |= eMtxShaper_Matrix;
    }
}

bool cMatrixShaper::TakeCurves(sCurves& side, const cGammaTable* curves)
{
    if (!curves)
        return false;
    // One verdict covers the side: a single non-identity curve keeps all three, since one flag bit
    // switches them together.
    bool identity = true;
    for (int c = 0; c < 3; ++c) {
        side.samples[c] = curves[c].Table();
        if (!identity)
            continue;
        const std::vector<std::uint16_t>& s = side.samples[c];
        const int n = static_cast<int>(s.size());
        for (int j = 0; j < n && identity; ++j) {
            // The straight line through n samples: with 256 of them sample 1 should be 257, and
            // 254 to 260 pass. An empty curve skips this loop and counts as identity.
            const float e = n > 1 ? static_cast<float>(j) * 65535.0f / static_cast<float>(n - 1) : 0.0f;
            const std::int64_t expected = Detail::RoundHalfAway(e);
            if (std::llabs(static_cast<std::int64_t>(s[j]) - expected) > 3)
                identity = false;
        }
    }
    if (identity) {
        for (int c = 0; c < 3; ++c) {
            side.samples[c].clear();
            side.ipol[c].Set(0);
        }
        return false;
    }
    for (int c = 0; c < 3; ++c)
        side.ipol[c].Set(static_cast<int>(side.samples[c].size()));
    return true;
}

void cMatrixShaper::CalcEvaluator()
{
    const std::uint32_t f = static_cast<std::uint32_t>(m_Flags);
    const bool in = f & eMtxShaper_DeviceIn, out = f & eMtxShaper_DeviceOut;
    if (in && out) {
        // Clearing the direction bits (8 + 16) leaves the part bits: flags 27 give 3, matrix and
        // shaper curves.
        switch (f & ~24u) {
        case 0: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<0>>; return;
        case 1: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<1>>; return;
        case 2: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<2>>; return;
        case 3: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<3>>; return;
        case 4: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<4>>; return;
        case 5: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<5>>; return;
        case 6: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<6>>; return;
        case 7: m_Evaluator = &cMatrixShaper::Eval_NonePCS<Int2Type<7>>; return;
        default: break;
        }
    } else if (in) {
        switch (f & ~8u) {
        case 0: m_Evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<0>>; return;
        case 1: m_Evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<1>>; return;
        case 2: m_Evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<2>>; return;
        case 3: m_Evaluator = &cMatrixShaper::Eval_ToPCS<Int2Type<3>>; return;
        default: break;
        }
    } else {
        // Also reached when neither direction bit is set.
        switch (f & ~16u) {
        case 0: m_Evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<0>>; return;
        case 1: m_Evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<1>>; return;
        case 2: m_Evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<2>>; return;
        case 3: m_Evaluator = &cMatrixShaper::Eval_FromPCS<Int2Type<3>>; return;
        default: break;
        }
    }
    qFatal("Unexpected flag combination: %x\n", f);
}

template <class N>
void cMatrixShaper::Eval_NonePCS(const std::uint16_t* in, std::uint16_t* out) const
{
    // A compile-time constant, so the choices below are settled per instance. The inputs are all
    // read into v before an output is written, so in and out may be the same buffer.
    constexpr int n = N::value;
    vec3fixed_t v;
    for (int c = 0; c < 3; ++c)
        v[c].v = (n & 4) ? m_InputCurves.ipol[c].Eval016To1516(in[c], m_InputCurves.samples[c].data()).v : DeviceToWorking(in[c]);
    if (n & 1)
        v = m_Matrix * v;
    for (int c = 0; c < 3; ++c) {
        const std::uint16_t d = WorkingToDevice(v[c].v);
        out[c] = (n & 2) ? m_Curves.ipol[c].Eval016(d, m_Curves.samples[c].data()) : d;
    }
}

template <class N>
void cMatrixShaper::Eval_ToPCS(const std::uint16_t* in, std::uint16_t* out) const
{
    constexpr int n = N::value;
    vec3fixed_t v;
    for (int c = 0; c < 3; ++c)
        v[c].v = (n & 2) ? m_Curves.ipol[c].Eval016To1516(in[c], m_Curves.samples[c].data()).v : DeviceToWorking(in[c]);
    if (n & 1)
        v = m_Matrix * v;
    for (int c = 0; c < 3; ++c)
        out[c] = WorkingToXYZ(v[c].v);
}

template <class N>
void cMatrixShaper::Eval_FromPCS(const std::uint16_t* in, std::uint16_t* out) const
{
    constexpr int n = N::value;
    vec3fixed_t v;
    // 1.15 to 16.16: 32768 becomes 65536, and the largest word gives 131070, so values up to
    // almost 2.0 enter the matrix unclipped.
    for (int c = 0; c < 3; ++c)
        v[c].v = 2 * static_cast<std::int32_t>(in[c]);
    if (n & 1)
        v = m_Matrix * v;
    for (int c = 0; c < 3; ++c) {
        const std::uint16_t d = WorkingToDevice(v[c].v);
        out[c] = (n & 2) ? m_Curves.ipol[c].Eval016(d, m_Curves.samples[c].data()) : d;
    }
}

} // namespace Tavno::CMM
