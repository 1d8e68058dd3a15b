/*
 * Runs 16-bit colour samples through optional matrices, curve sets and an interpolated grid, and
 * edits those stages. Setters that add or drop a stage update its bit in m_Flags and then run
 * CalcEvaluators, which stores a grid kernel and one evaluator as member pointers; Eval merely
 * follows the latter. Channel counts, flags and the interpolator must therefore be in place before
 * that call. Edits of the data also clear the kept tag bytes through Touch. The samplers pass grid
 * nodes through a callback and can undo the curves around the grid, while EvalReverse searches for
 * device values by evaluating the table repeatedly.
 */
#include "colour/LUT.h"

#include "colour/ColourValues.h"
#include "colour/Rounding.h"
#include "core/tasks/TaskScheduler.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tavno::CMM {

namespace {

constexpr int kMax = cLUT::kMaxChannels;

// Transforms the first three channels in place and leaves a fourth as it is. The offset is added
// in 64 bits, because the sum of two large fixed-point values may not fit in 32.
inline void ApplyMatrix(const mat33fixed_t& m, const vec3fixed_t* offset, std::uint16_t* v)
{
    const vec3fixed_t w{{{Detail::WordToFixed(v[0])}, {Detail::WordToFixed(v[1])}, {Detail::WordToFixed(v[2])}}};
    const vec3fixed_t r = m * w;
    for (int i = 0; i < 3; ++i) {
        std::int64_t x = r[i].v;
        if (offset)
            x += (*offset)[i].v;
        v[i] = Detail::FixedToWord(x);
    }
}

// Every curve is read with the single sample count held by ipol, so all n tables must have that
// length; SetLinearTable ensures this by resampling.
inline void ApplyCurves(const cLinearIpol1D& ipol, const cGammaTable* curves, std::uint16_t* v, int n)
{
    for (int k = 0; k < n; ++k)
        v[k] = ipol.Eval016(v[k], curves[k].Table().data());
}

// A stage without a table: each output with an input of its own takes it, the others are 0.
inline void PassThrough(const std::uint16_t* in, std::uint16_t* out, int nIn, int nOut)
{
    const int n = std::min(nIn, nOut);
    for (int k = 0; k < n; ++k)
        out[k] = in[k];
    for (int k = n; k < nOut; ++k)
        out[k] = 0;
}

} // namespace

// Leaves the evaluator null and the channel counts zero, so IsValid() is false until a grid or
// channel counts are set.
cLUT::cLUT()
    : m_Matrix1(mat33fixed_t::Identity())
    , m_Matrix2(mat33fixed_t::Identity())
    , m_Offset2{}
    , m_Matrix3(mat33fixed_t::Identity())
    , m_Offset3{}
{
}

// The grid holds outputs * gridPoints^inputs zeroed words: 33 points with 3 inputs and 3 outputs
// give 35937 nodes and 107811 words. With gridPoints 0 there is no grid stage and the LUT passes
// its inputs through.
cLUT::cLUT(int gridPoints, int inputs, int outputs, bool tetrahedral)
    : cLUT()
{
    m_nInputs = inputs;
    m_nOutputs = outputs;
    if (gridPoints > 0) {
        m_Flags = eLUT_CLUT;
        std::size_t n = static_cast<std::size_t>(outputs);
        for (int i = 0; i < inputs; ++i)
            n *= static_cast<std::size_t>(gridPoints);
        m_Grid.assign(n, 0);
    }
    // The interpolator has to know the dimensions first, since CalcEvaluators asks it for the
    // kernel.
    m_Ipol.Set(gridPoints, inputs, outputs, tetrahedral);
    CalcEvaluators();
}

cLUT::cLUT(const cLUT& o) = default;

// Copies first and swaps afterwards, so an allocation failure during the copy leaves this LUT
// unchanged.
cLUT& cLUT::operator=(const cLUT& o)
{
    if (this != &o) {
        cLUT copy(o);
        swap(copy);
    }
    return *this;
}

cLUT::~cLUT() = default;

// Assignment and Construct3DGrid both rely on this, so a new data member must be added here or
// they will lose it. The kernel and evaluator can be exchanged as they are: pointers to members
// are not tied to one object.
void cLUT::swap(cLUT& o)
{
    std::swap(m_Flags, o.m_Flags);
    std::swap(m_LabMatrixShift, o.m_LabMatrixShift);
    std::swap(m_Matrix1, o.m_Matrix1);
    std::swap(m_nInputs, o.m_nInputs);
    std::swap(m_TL1, o.m_TL1);
    m_Ipol.swap(o.m_Ipol);
    m_Grid.swap(o.m_Grid);
    std::swap(m_GridKernel, o.m_GridKernel);
    std::swap(m_nOutputs, o.m_nOutputs);
    std::swap(m_TL2, o.m_TL2);
    std::swap(m_Matrix2, o.m_Matrix2);
    std::swap(m_Offset2, o.m_Offset2);
    std::swap(m_TL3, o.m_TL3);
    std::swap(m_Matrix3, o.m_Matrix3);
    std::swap(m_Offset3, o.m_Offset3);
    std::swap(m_TL4, o.m_TL4);
    std::swap(m_TagType, o.m_TagType);
    std::swap(m_Precision, o.m_Precision);
    std::swap(m_Evaluator, o.m_Evaluator);
    m_Mft1Bytes.swap(o.m_Mft1Bytes);
}

// Unlike Set3DGrid, this also resets matrices, curves, tag type and precision to those of a new
// LUT.
cLUT& cLUT::Construct3DGrid(int gridPoints, int inputs, int outputs, bool tetrahedral)
{
    cLUT fresh(gridPoints, inputs, outputs, tetrahedral);
    swap(fresh);
    return *this;
}

// The kept tag bytes are dropped when the reference is taken, not at each write through it. Keep
// the vector's size, as the interpolator's dimensions do not follow it.
std::vector<std::uint16_t>& cLUT::MutableGrid()
{
    Touch();
    return m_Grid;
}

cLUT::sCurveSet* cLUT::CurveSet(int which)
{
    switch (which) {
    case 1:
        return &m_TL1;
    case 2:
        return &m_TL2;
    case 3:
        return &m_TL3;
    case 4:
        return &m_TL4;
    default:
        return nullptr;
    }
}

const cLUT::sCurveSet* cLUT::CurveSet(int which) const
{
    return const_cast<cLUT*>(this)->CurveSet(which);
}

const cGammaTable* cLUT::Curves(int which) const
{
    const sCurveSet* s = CurveSet(which);
    return s ? s->curves : nullptr;
}

int cLUT::CurveSamples(int which) const
{
    const sCurveSet* s = CurveSet(which);
    return s ? s->ipol.SampleCount() : 0;
}

const mat33fixed_t& cLUT::Matrix(eLUT_Flags which) const
{
    return which == eLUT_Matrix2 ? m_Matrix2 : (which == eLUT_Matrix3 ? m_Matrix3 : m_Matrix1);
}

const vec3fixed_t& cLUT::Offset(eLUT_Flags which) const
{
    return which == eLUT_Matrix3 ? m_Offset3 : m_Offset2;
}

// No evaluator needs choosing: the shift is not a stage bit, and EvalLUT_Full_XX tests it at run
// time when matrix 1 is present.
void cLUT::SetLabMatrixShift(bool on)
{
    Touch();
    m_LabMatrixShift = on;
}

// Changes the bits alone and creates no data. A stage switched on here must already have its
// matrix, curves or grid, and the grid bit needs an input count for which a kernel exists.
void cLUT::SetFlags(LUTFlags flags)
{
    Touch();
    m_Flags = flags;
    CalcEvaluators();
}

// A matrix within 0.0001 of identity and, for matrices 2 and 3, with a zero offset has no effect,
// so its stage is removed, which may allow a faster evaluator. An identity matrix with a non-zero
// offset stays a stage. Matrix 1 is applied without an offset, so the argument is ignored for it.
void cLUT::SetMatrix(eLUT_Flags which, const mat33fixed_t& m, const vec3fixed_t& offset)
{
    Touch();
    const bool unit = m.IsEqual(mat33fixed_t::Identity(), 0.0001f);
    const bool zero = offset[0].v == 0 && offset[1].v == 0 && offset[2].v == 0;
    if (which == eLUT_Matrix2 || which == eLUT_Matrix3) {
        mat33fixed_t& mat = which == eLUT_Matrix2 ? m_Matrix2 : m_Matrix3;
        vec3fixed_t& off = which == eLUT_Matrix2 ? m_Offset2 : m_Offset3;
        if (unit && zero) {
            if (m_Flags.testFlag(which)) {
                m_Flags &= ~LUTFlags(which);
                mat = mat33fixed_t::Identity();
                off = vec3fixed_t{};
            }
        } else {
            m_Flags |= which;
            mat = m;
            off = offset;
        }
    } else if (which == eLUT_Matrix1) {
        if (unit) {
            if (m_Flags.testFlag(eLUT_Matrix1)) {
                m_Flags &= ~LUTFlags(eLUT_Matrix1);
                m_Matrix1 = mat33fixed_t::Identity();
            }
        } else {
            m_Flags |= eLUT_Matrix1;
            m_Matrix1 = m;
        }
    }
    CalcEvaluators();
}

void cLUT::SetMatrix(eLUT_Flags which, const mat33real_t& m, const vec3real_t& offset)
{
    mat33fixed_t f;
    f = m;
    vec3fixed_t o;
    for (int i = 0; i < 3; ++i)
        o[i].v = Detail::ClampToInt32(Detail::RoundHalfAway(static_cast<double>(offset[i]) * 65536.0));
    SetMatrix(which, f, o);
}

void cLUT::SetMatrix(const mat33fixed_t& m)
{
    SetMatrix(eLUT_Matrix1, m, vec3fixed_t{});
}

void cLUT::SetMatrix(const mat33real_t& m)
{
    SetMatrix(eLUT_Matrix1, m, vec3real_t{});
}

// An unknown set number or null curves change nothing, and the kept tag bytes survive. Otherwise
// the curves are copied and the stage is switched on.
void cLUT::SetLinearTable(int which, const cGammaTable* curves)
{
    static const eLUT_Flags bits[5] = {eLUT_Flags(0), eLUT_TL1, eLUT_TL2, eLUT_TL3, eLUT_TL4};
    sCurveSet* set = CurveSet(which);
    if (!set || !curves)
        return;
    Touch();
    // Sets 1 and 3 lie before the grid and have one curve per input; sets 2 and 4 lie after it and
    // have one per output. The channel counts must be set beforehand, as they decide how many
    // curves are read from the caller's array.
    const int count = std::min(which == 1 || which == 3 ? m_nInputs : m_nOutputs, kMax);
    const int n = count > 0 ? curves[0].Count() : 0;
    for (int k = 0; k < count; ++k) {
        set->curves[k] = curves[k];
        if (set->curves[k].Count() != n)
            set->curves[k].Resample(n);
    }
    set->ipol.Set(n);
    m_Flags |= bits[which];
    CalcEvaluators();
}

// Matrices and curve sets stay in place. When the channel counts change, install the curve sets
// again, because they cover only the channels known when they were set.
void cLUT::Set3DGrid(int gridPoints, int inputs, int outputs, bool tetrahedral)
{
    Touch();
    m_nInputs = inputs;
    m_nOutputs = outputs;
    if (gridPoints == 0) {
        m_Flags &= ~LUTFlags(eLUT_CLUT);
        m_Grid.clear();
    } else {
        m_Flags |= eLUT_CLUT;
        std::size_t n = static_cast<std::size_t>(outputs);
        for (int i = 0; i < inputs; ++i)
            n *= static_cast<std::size_t>(gridPoints);
        // Old words keep their array positions, not their place in colour space, so after a change
        // of dimensions the grid has to be filled anew.
        m_Grid.resize(n, 0);
    }
    m_Ipol.Set(gridPoints, inputs, outputs, tetrahedral);
    CalcEvaluators();
}

// The grid data is the same in both modes, so the kept tag bytes remain. The evaluator can stay
// too, because it reaches the kernel through m_GridKernel.
void cLUT::SetTetrahedralCLUT(bool tetrahedral)
{
    if (m_Ipol.IsTetrahedral() == tetrahedral)
        return;
    m_Ipol.SetTetrahedral(tetrahedral);
    if (m_Flags.testFlag(eLUT_CLUT))
        m_GridKernel = m_Ipol.CalcEvaluator();
}

// Must run after each change to the flags, channel counts or grid dimensions. Without a grid the
// kernel is null, which is fine because evaluators call it only when the grid bit is set.
void cLUT::CalcEvaluators()
{
    m_GridKernel = m_Flags.testFlag(eLUT_CLUT) ? m_Ipol.CalcEvaluator() : nullptr;

    const std::uint32_t f = static_cast<std::uint32_t>(m_Flags);
    const int in = m_nInputs, out = m_nOutputs;
    auto small = [](int n) { return n == 1 || n == 3 || n == 4; };

// The return leaves CalcEvaluators itself, so the general evaluator assigned after a list of pairs
// is reached only when no pair matched.
#define TAVNO_PICK_XX(FAMILY, I, O)                                                \
    if (in == I && out == O) {                                                     \
        m_Evaluator = &cLUT::FAMILY<Channels2Type<I, O>>;                         \
        return;                                                                    \
    }
#define TAVNO_PICK_NINE(FAMILY)                                                     \
    TAVNO_PICK_XX(FAMILY, 1, 1) TAVNO_PICK_XX(FAMILY, 1, 3) TAVNO_PICK_XX(FAMILY, 1, 4) \
    TAVNO_PICK_XX(FAMILY, 3, 1) TAVNO_PICK_XX(FAMILY, 3, 3) TAVNO_PICK_XX(FAMILY, 3, 4) \
    TAVNO_PICK_XX(FAMILY, 4, 1) TAVNO_PICK_XX(FAMILY, 4, 3) TAVNO_PICK_XX(FAMILY, 4, 4)

    if ((f & ~std::uint32_t(0xC000)) == 0) {
        if (small(in) && small(out)) {
            TAVNO_PICK_NINE(EvalLUT_Empty_XX)
        }
        m_Evaluator = &cLUT::EvalLUT_Empty;
    } else if (f == eLUT_CLUT) {
        m_Evaluator = &cLUT::EvalLUT_CLUT;
    } else if (f == (eLUT_TL1 | eLUT_CLUT)) {
        if (small(in) && small(out)) {
            TAVNO_PICK_NINE(EvalLUT_TL1_CLUT_XX)
        }
        m_Evaluator = &cLUT::EvalLUT_TL1_CLUT;
    } else {
        // The shortcuts above compare the flags exactly, so a grid with, say, a Lab bit or TL4
        // ends up here, where each stage is tested at run time.
        TAVNO_PICK_XX(EvalLUT_Full_XX, 3, 3)
        TAVNO_PICK_XX(EvalLUT_Full_XX, 3, 4)
        TAVNO_PICK_XX(EvalLUT_Full_XX, 4, 3)
        TAVNO_PICK_XX(EvalLUT_Full_XX, 4, 4)
        m_Evaluator = &cLUT::EvalLUT_Full;
    }
#undef TAVNO_PICK_NINE
#undef TAVNO_PICK_XX
}

// --- evaluators ---

template <class C>
void cLUT::EvalLUT_Empty_XX(const std::uint16_t* in, std::uint16_t* out) const
{
    // A count of 0 in the type means that the member's count is used at run time; other counts are
    // compile-time constants, which give the channel loops a fixed length.
    constexpr int I = C::inputs, O = C::outputs;
    const int nIn = I != 0 ? I : m_nInputs;
    const int nOut = O != 0 ? O : m_nOutputs;
    PassThrough(in, out, nIn, nOut);
}

void cLUT::EvalLUT_Empty(const std::uint16_t* in, std::uint16_t* out) const
{
    EvalLUT_Empty_XX<Channels2Type<0, 0>>(in, out);
}

void cLUT::EvalLUT_CLUT(const std::uint16_t* in, std::uint16_t* out) const
{
    (m_Ipol.*m_GridKernel)(in, out, m_Grid.data());
}

template <class C>
void cLUT::EvalLUT_TL1_CLUT_XX(const std::uint16_t* in, std::uint16_t* out) const
{
    constexpr int I = C::inputs, O = C::outputs;
    const int nIn = I != 0 ? I : m_nInputs;
    const int nOut = O != 0 ? O : m_nOutputs;
    // Inputs are copied to v and results collected in r, so in and out may be the same buffer.
    // Both hold 16 channels, the upper limit for either count.
    std::uint16_t v[kMax];
    std::uint16_t r[kMax];
    for (int k = 0; k < nIn; ++k)
        v[k] = m_TL1.ipol.Eval016(in[k], m_TL1.curves[k].Table().data());
    (m_Ipol.*m_GridKernel)(v, r, m_Grid.data());
    for (int k = 0; k < nOut; ++k)
        out[k] = r[k];
}

void cLUT::EvalLUT_TL1_CLUT(const std::uint16_t* in, std::uint16_t* out) const
{
    EvalLUT_TL1_CLUT_XX<Channels2Type<0, 0>>(in, out);
}

// Stages run in a fixed order, whatever the order in which they were set. Those before the grid
// work on v with the input count, those after it on r with the output count.
template <class C>
void cLUT::EvalLUT_Full_XX(const std::uint16_t* in, std::uint16_t* out) const
{
    constexpr int I = C::inputs, O = C::outputs;
    const int nIn = I != 0 ? I : m_nInputs;
    const int nOut = O != 0 ? O : m_nOutputs;
    std::uint16_t v[kMax];
    std::uint16_t r[kMax];

    for (int k = 0; k < nIn; ++k)
        v[k] = in[k];
    // Scales by 257/256 with rounding: 0x8000 becomes 0x8080 and 0xFF00 becomes 0xFFFF. Larger
    // values are capped, since 0xFF01 would already give 65536 and wrap to 0.
    if (m_Flags & eLUT_LabInV4)
        for (int k = 0; k < 3; ++k)
            v[k] = v[k] > 0xFF00 ? 0xFFFF : static_cast<std::uint16_t>((v[k] * 257u + 128u) >> 8);

    if (m_Flags & eLUT_Matrix1) {
        if (m_LabMatrixShift) {
            // The values are unsigned, so 128 or less must become 0 explicitly; 100 - 128 would
            // otherwise wrap to 65508.
            v[1] = v[1] > 128 ? static_cast<std::uint16_t>(v[1] - 128) : 0;
            v[2] = v[2] > 128 ? static_cast<std::uint16_t>(v[2] - 128) : 0;
        }
        ApplyMatrix(m_Matrix1, nullptr, v);
    }
    if (m_Flags & eLUT_TL1)
        ApplyCurves(m_TL1.ipol, m_TL1.curves, v, nIn);
    if (m_Flags & eLUT_Matrix2)
        ApplyMatrix(m_Matrix2, &m_Offset2, v);
    if (m_Flags & eLUT_TL3)
        ApplyCurves(m_TL3.ipol, m_TL3.curves, v, nIn);

    // Without a grid, this step still has to get from the input count to the output count.
    if (m_Flags & eLUT_CLUT) {
        (m_Ipol.*m_GridKernel)(v, r, m_Grid.data());
    } else {
        PassThrough(v, r, nIn, nOut);
    }

    if (m_Flags & eLUT_TL4)
        ApplyCurves(m_TL4.ipol, m_TL4.curves, r, nOut);
    if (m_Flags & eLUT_Matrix3)
        ApplyMatrix(m_Matrix3, &m_Offset3, r);
    if (m_Flags & eLUT_TL2)
        ApplyCurves(m_TL2.ipol, m_TL2.curves, r, nOut);

    for (int k = 0; k < nOut; ++k)
        out[k] = r[k];
    // Reverses the scaling of the Lab input step: adding 128, half of 257, rounds to nearest, so
    // 0xFFFF becomes 0xFF00 and 0x8080 becomes 0x8000.
    if (m_Flags & eLUT_LabOutV2)
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<std::uint16_t>(((static_cast<std::uint32_t>(r[k]) << 8) | 128u) / 257u);
}

void cLUT::EvalLUT_Full(const std::uint16_t* in, std::uint16_t* out) const
{
    EvalLUT_Full_XX<Channels2Type<0, 0>>(in, out);
}

// --- table operations ---

bool cLUT::sampledNodes(SamplerFlags flags, std::size_t& nodes)
{
    const int g = m_Ipol.GridPoints();
    const int n = m_nInputs, m = m_nOutputs;
    // Up to 16 channels fit the buffers of sampleNode. False means there is nothing to sample,
    // which both samplers report as success.
    if (!(m_Flags & eLUT_CLUT) || g <= 0 || n <= 0 || n > kMax || m > kMax)
        return false;
    // Done once before any node is visited, so that concurrent sampleNode calls do not modify the
    // shared byte array.
    if (!(flags & eSampler_Inspect))
        Touch();
    nodes = 1;
    for (int i = 0; i < n; ++i)
        nodes *= static_cast<std::size_t>(g);
    return true;
}

// Handles one node without changing anything but that node's own words, which is what lets
// different nodes run on different threads.
bool cLUT::sampleNode(std::size_t i, SamplerCallback callback, void* context, SamplerFlags flags)
{
    const int g = m_Ipol.GridPoints();
    const int n = m_nInputs, m = m_nOutputs;
    std::uint16_t in[kMax], out[kMax];
    std::size_t rest = i;
    // Splits the index into digits of base g, the last input varying fastest. With g = 17 and 3
    // inputs, node 300 has axes 1, 0 and 11, giving the inputs 4096, 0 and 45055. A single grid
    // point maps to 0, which avoids dividing by zero.
    for (int t = n - 1; t >= 0; --t) {
        const int axis = static_cast<int>(rest % static_cast<std::size_t>(g));
        rest /= static_cast<std::size_t>(g);
        const float value = g > 1 ? static_cast<float>(axis) * 65535.0f / static_cast<float>(g - 1) : 0.0f;
        in[t] = Detail::ClampToWord(Detail::RoundHalfAway(value));
    }
    // The grid lies behind TL1, so the node position is taken back through the curves to the input
    // that reaches this node.
    if (flags & eSampler_HasTL1)
        for (int t = 0; t < n; ++t)
            in[t] = m_TL1.ipol.EvalReverse016(in[t], m_TL1.curves[t].Table().data());

    std::uint16_t* node = m_Grid.data() + i * static_cast<std::size_t>(m);
    for (int k = 0; k < m; ++k)
        out[k] = node[k];
    // Shows the callback the node's present value as it looks after TL2.
    if (flags & eSampler_HasTL2)
        for (int k = 0; k < m; ++k)
            out[k] = m_TL2.ipol.Eval016(out[k], m_TL2.curves[k].Table().data());

    // A stop leaves this node as it was, because nothing has been stored yet.
    if (!callback(in, out, context))
        return false;

    // Nodes hold values from before TL2, so the callback's result goes back through those curves
    // first. When inspecting, whatever the callback wrote to out is discarded.
    if (!(flags & eSampler_Inspect)) {
        if (flags & eSampler_HasTL2)
            for (int k = 0; k < m; ++k)
                out[k] = m_TL2.ipol.EvalReverse016(out[k], m_TL2.curves[k].Table().data());
        for (int k = 0; k < m; ++k)
            node[k] = out[k];
    }
    return true;
}

// Visits nodes in ascending order. After a stop, the earlier nodes keep their new values and the
// return value is false.
bool cLUT::Sample3DGrid(SamplerCallback callback, void* context, SamplerFlags flags)
{
    std::size_t nodes = 0;
    if (!sampledNodes(flags, nodes))
        return true;
    for (std::size_t i = 0; i < nodes; ++i)
        if (!sampleNode(i, callback, context, flags))
            return false;
    return true;
}

bool cLUT::Sample3DGridConcurrently(SamplerCallback callback, void* context, SamplerFlags flags)
{
    std::size_t nodes = 0;
    if (!sampledNodes(flags, nodes))
        return true;
    // Each node is written from its own evaluation only, so any split gives the same grid.
    constexpr std::size_t kNodesPerBlock = 512;
    // Rounds up so that a partial block counts: 4913 nodes make 10 blocks, the last with 305
    // nodes.
    const std::int64_t blocks = std::int64_t((nodes + kNodesPerBlock - 1) / kNodesPerBlock);
    return Tasks::parallelForEachWhile(blocks, [&](std::int64_t k) {
        const std::size_t end = std::min(nodes, std::size_t(k + 1) * kNodesPerBlock);
        for (std::size_t i = std::size_t(k) * kNodesPerBlock; i < end; ++i)
            if (!sampleNode(i, callback, context, flags))
                return false;
        return true;
    });
}

// Newton search over three device values in 0..1, with the fourth held at target[3] for four-input
// LUTs. Result needs room for four values. An invalid LUT returns 0 and leaves result unwritten,
// so 0 alone does not prove an exact match.
float cLUT::EvalReverse(const std::uint16_t* target, std::uint16_t* result, const std::uint16_t* hint) const
{
    if (!IsValid()) {
        qCritical("cLUT::EvalReverse, LUT is not valid\n");
        return 0.0f;
    }
    sCIELab goal;
    goal.SetFromFixed(target);
    const std::uint16_t k = m_nInputs == 4 ? target[3] : 0;

    double x[3] = {0.3, 0.3, 0.3};
    if (hint && hint[3] != 0)
        for (int i = 0; i < 3; ++i)
            x[i] = hint[i] / 65535.0;

    auto evalLab = [&](const double* p) {
        std::uint16_t in[kMax] = {}, out[kMax] = {};
        for (int i = 0; i < 3; ++i)
            in[i] = Detail::ClampToWord(Detail::RoundHalfAway(p[i] * 65535.0));
        // Harmless for three-input LUTs, where k is 0.
        in[3] = k;
        Eval(in, out);
        sCIELab lab;
        lab.SetFromFixed(out);
        return lab;
    };

    float bestError = 1.0e20f;
    std::uint16_t best[3] = {0, 0, 0};
    for (int iter = 0; iter < 30; ++iter) {
        const sCIELab here = evalLab(x);
        const float error = here.DeltaE(goal);
        // Ends the search once a step brings no improvement; best still holds the closer, earlier
        // point.
        if (error >= bestError)
            break;
        bestError = error;
        for (int i = 0; i < 3; ++i)
            best[i] = Detail::ClampToWord(Detail::RoundHalfAway(x[i] * 65535.0));

        mat33real_t jacobian;
        for (int j = 0; j < 3; ++j) {
            double xp[3] = {x[0], x[1], x[2]};
            xp[j] += x[j] < 0.999 ? 0.001 : -0.001;
            const sCIELab there = evalLab(xp);
            jacobian[0][j] = static_cast<float>((double(there.L) - here.L) / 0.001);
            jacobian[1][j] = static_cast<float>((double(there.a) - here.a) / 0.001);
            jacobian[2][j] = static_cast<float>((double(there.b) - here.b) / 0.001);
        }
        mat33real_t inverse;
        // A singular matrix gives no direction to move in, so the current point, already stored in
        // best, is the answer.
        if (!jacobian.InverseTo(inverse))
            break;
        // The difference is current minus goal, hence the step is subtracted below. Clamping then
        // keeps the next point within the device range.
        const vec3real_t residual{{here.L - goal.L, here.a - goal.a, here.b - goal.b}};
        const vec3real_t step = inverse * residual;
        for (int i = 0; i < 3; ++i) {
            x[i] -= step[i];
            x[i] = x[i] < 0.0 ? 0.0 : (x[i] > 1.0 ? 1.0 : x[i]);
        }
    }
    for (int i = 0; i < 3; ++i)
        result[i] = best[i];
    result[3] = k;
    return bestError;
}

// Overwrites the stored words of a node hit exactly by position. With TL1 present nothing is done,
// because input values are then not grid coordinates.
void cLUT::PatchLUT(const std::uint16_t* position, const std::uint16_t* values, int count, int inputs)
{
    if (m_Flags & eLUT_TL1)
        return;
    const int index = m_Ipol.PatchLUTIndex(position, inputs);
    if (index < 0 || count < 1)
        return;
    // The whole range must lie inside the grid, otherwise nothing is written.
    if (static_cast<std::size_t>(index) + static_cast<std::size_t>(count) > m_Grid.size())
        return;
    // Comes after all the checks, so a rejected patch keeps the tag bytes.
    Touch();
    for (int i = 0; i < count; ++i)
        m_Grid[index + i] = values[i];
}

} // namespace Tavno::CMM
