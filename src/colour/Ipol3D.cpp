/*
 * Interpolates in a multi-dimensional grid of 16-bit values, from one input or three to eight. The
 * constructor derives the strides from the grid's shape, CalcEvaluator picks the kernel for the
 * input count, and the kernel is then run per pixel with the grid passed in. Kernels for four or
 * more inputs split off one axis at a time until three remain, which the tetrahedral kernel
 * handles. The first input varies slowest in memory and the outputs of one node lie side by side.
 */
#include "colour/Ipol3D.h"

#include <QtGlobal>

#include <utility>

namespace Tavno::CMM {

namespace {

// Lower node index on an axis, and the distance to the next node in 1/65536 steps.
struct sPos {
    std::int32_t cell;
    std::int32_t frac;
};

// 16.16 position of a value on an axis of the given domain; 65535 lands exactly on it.
inline sPos Position(std::uint16_t v, std::int32_t domain)
{
    const std::int32_t x = static_cast<std::int32_t>(v) * domain;
    // Adding x / 65535, rounded, stretches the scale from 65535 to 65536 steps. With domain 32,
    // 65535 gives 2097120 + 32 = 32 << 16, so cell 32 and fraction 0. The arithmetic is 32-bit, so
    // the domain must stay below 32768.
    const std::int32_t p = x + (x + 32767) / 65535;
    return {p >> 16, p & 0xFFFF};
}

inline std::uint16_t Lerp(std::int64_t a, std::int64_t b, std::int64_t f)
{
    // The product can exceed 32 bits, hence the 64-bit operands. From 10 to 20 at f = 32768 the
    // result is 15; at f = 0 it is exactly a.
    return static_cast<std::uint16_t>(a + ((f * (b - a) + 32768) >> 16));
}

} // namespace

cIpol3D::cIpol3D(int gridPoints, int inputs, int outputs, bool tetrahedral)
    : nGridPoints(gridPoints)
    , nInputs(inputs)
    , nOutputs(outputs)
    , Domain(gridPoints > 0 ? gridPoints - 1 : 0)
    , Tetrahedral(tetrahedral)
{
    std::int64_t s = outputs;
    for (int k = 0; k < 8; ++k) {
        // Strides[k] is outputs * gridPoints^k, counted in words: 33 points and 3 outputs give 3,
        // 99, 3267, 107811 and so on. Once a stride would pass INT32_MAX, that entry and the later
        // ones are 0 and s stops growing, so it cannot overflow either.
        Strides[k] = s <= INT32_MAX ? static_cast<std::int32_t>(s) : 0;
        if (s <= INT32_MAX)
            s *= gridPoints;
    }
}

void cIpol3D::Set(int gridPoints, int inputs, int outputs, bool tetrahedral)
{
    // Building a new object and swapping keeps Domain and Strides in step with the new shape.
    cIpol3D fresh(gridPoints, inputs, outputs, tetrahedral);
    swap(fresh);
}

// Set depends on this covering every data member; one left out would keep its old value.
void cIpol3D::swap(cIpol3D& o)
{
    std::swap(nGridPoints, o.nGridPoints);
    std::swap(nInputs, o.nInputs);
    std::swap(nOutputs, o.nOutputs);
    std::swap(Domain, o.Domain);
    std::swap(Strides, o.Strides);
    std::swap(Tetrahedral, o.Tetrahedral);
}

cIpol3D::Kernel cIpol3D::CalcEvaluator() const
{
    switch (nInputs) {
    case 1:
        return &cIpol3D::Eval1Input;
    case 3:
        // The Tetrahedral flag matters for three inputs alone; higher counts end in the
        // tetrahedral kernel regardless.
        return Tetrahedral ? &cIpol3D::EvalTetrahedral16 : &cIpol3D::Eval3Inputs;
    case 4:
        return &cIpol3D::Eval4Inputs;
    case 5:
        return &cIpol3D::Eval5Inputs;
    case 6:
        return &cIpol3D::Eval6Inputs;
    case 7:
        return &cIpol3D::Eval7Inputs;
    case 8:
        return &cIpol3D::Eval8Inputs;
    default:
        // Reached for two inputs too. qFatal normally ends the process, so callers have to check
        // the count beforehand.
        qFatal("Unsupported restoration (%d channels)\n", nInputs);
        return nullptr;
    }
}

void cIpol3D::Eval1Input(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    const sPos p = Position(in[0], Domain);
    const std::int32_t x0 = p.cell * Strides[0];
    // 65535 lies on the last node, which has no upper neighbour; reusing x0 keeps the read inside
    // the grid.
    const std::int32_t x1 = in[0] == 65535 ? x0 : x0 + Strides[0];
    for (int o = 0; o < nOutputs; ++o)
        out[o] = Lerp(grid[x0 + o], grid[x1 + o], p.frac);
}

void cIpol3D::Eval3Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    const sPos px = Position(in[0], Domain), py = Position(in[1], Domain), pz = Position(in[2], Domain);
    const std::int32_t X0 = px.cell * Strides[2], X1 = in[0] == 65535 ? X0 : X0 + Strides[2];
    const std::int32_t Y0 = py.cell * Strides[1], Y1 = in[1] == 65535 ? Y0 : Y0 + Strides[1];
    const std::int32_t Z0 = pz.cell * Strides[0], Z1 = in[2] == 65535 ? Z0 : Z0 + Strides[0];
    // Trilinear: four interpolations along x, two along y, one along z, each rounded to 16 bits.
    // The input is fully read before the first write to out, so both may share storage.
    for (int o = 0; o < nOutputs; ++o) {
        const std::uint16_t* g = grid + o;
        const std::uint16_t dx00 = Lerp(g[X0 + Y0 + Z0], g[X1 + Y0 + Z0], px.frac);
        const std::uint16_t dx10 = Lerp(g[X0 + Y1 + Z0], g[X1 + Y1 + Z0], px.frac);
        const std::uint16_t dx01 = Lerp(g[X0 + Y0 + Z1], g[X1 + Y0 + Z1], px.frac);
        const std::uint16_t dx11 = Lerp(g[X0 + Y1 + Z1], g[X1 + Y1 + Z1], px.frac);
        const std::uint16_t dxy0 = Lerp(dx00, dx10, py.frac);
        const std::uint16_t dxy1 = Lerp(dx01, dx11, py.frac);
        out[o] = Lerp(dxy0, dxy1, pz.frac);
    }
}

// Reads four corners of the cell instead of eight. The order of the fractions selects one of six
// tetrahedra, walking from the lower corner to the upper one along the axis with the largest
// fraction first; c1, c2 and c3 are the steps taken along x, y and z.
void cIpol3D::EvalTetrahedral16(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    const sPos px = Position(in[0], Domain), py = Position(in[1], Domain), pz = Position(in[2], Domain);
    const std::int32_t X0 = px.cell * Strides[2], X1 = in[0] == 65535 ? X0 : X0 + Strides[2];
    const std::int32_t Y0 = py.cell * Strides[1], Y1 = in[1] == 65535 ? Y0 : Y0 + Strides[1];
    const std::int32_t Z0 = pz.cell * Strides[0], Z1 = in[2] == 65535 ? Z0 : Z0 + Strides[0];
    const std::int64_t rx = px.frac, ry = py.frac, rz = pz.frac;
    for (int o = 0; o < nOutputs; ++o) {
        const std::uint16_t* g = grid + o;
        const std::int64_t c000 = g[X0 + Y0 + Z0];
        std::int64_t c1, c2, c3;
        // The path here is 000, 100, 110, 111. Equal fractions may match several branches, which
        // agree on the value, so testing with >= is enough.
        if (rx >= ry && ry >= rz) {
            c1 = g[X1 + Y0 + Z0] - c000;
            c2 = g[X1 + Y1 + Z0] - g[X1 + Y0 + Z0];
            c3 = g[X1 + Y1 + Z1] - g[X1 + Y1 + Z0];
        } else if (rx >= rz && rz >= ry) {
            c1 = g[X1 + Y0 + Z0] - c000;
            c2 = g[X1 + Y1 + Z1] - g[X1 + Y0 + Z1];
            c3 = g[X1 + Y0 + Z1] - g[X1 + Y0 + Z0];
        } else if (rz >= rx && rx >= ry) {
            c1 = g[X1 + Y0 + Z1] - g[X0 + Y0 + Z1];
            c2 = g[X1 + Y1 + Z1] - g[X1 + Y0 + Z1];
            c3 = g[X0 + Y0 + Z1] - c000;
        } else if (ry >= rx && rx >= rz) {
            c1 = g[X1 + Y1 + Z0] - g[X0 + Y1 + Z0];
            c2 = g[X0 + Y1 + Z0] - c000;
            c3 = g[X1 + Y1 + Z1] - g[X1 + Y1 + Z0];
        } else if (ry >= rz && rz >= rx) {
            c1 = g[X1 + Y1 + Z1] - g[X0 + Y1 + Z1];
            c2 = g[X0 + Y1 + Z0] - c000;
            c3 = g[X0 + Y1 + Z1] - g[X0 + Y1 + Z0];
        } else {
            // The one order left is rz >= ry >= rx.
            c1 = g[X1 + Y1 + Z1] - g[X0 + Y1 + Z1];
            c2 = g[X0 + Y1 + Z1] - g[X0 + Y0 + Z1];
            c3 = g[X0 + Y0 + Z1] - c000;
        }
        // Truncation toward zero, so the rounding is not symmetric around 0.
        const std::int64_t rest = c1 * rx + c2 * ry + c3 * rz;
        // A step of 100 at rx = 32768 adds (3276800 + 32767) / 65535 = 50.
        const std::int64_t v = c000 + (rest + 32767) / 65535;
        out[o] = static_cast<std::uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
    }
}

// Interpolates between two grids of N - 1 inputs, found at k0 and k1. Each level doubles the work:
// 4 inputs cost 2 tetrahedral evaluations, 8 inputs cost 32. The temporaries limit nOutputs to
// kMaxOutputs.
template <int N>
void cIpol3D::EvalRecursive(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    const sPos p = Position(in[0], Domain);
    const std::int32_t k0 = p.cell * Strides[N - 1];
    const std::int32_t k1 = in[0] == 65535 ? k0 : k0 + Strides[N - 1];
    std::uint16_t t1[kMaxOutputs], t2[kMaxOutputs];
    if constexpr (N == 4) {
        EvalTetrahedral16(in + 1, t1, grid + k0);
        EvalTetrahedral16(in + 1, t2, grid + k1);
    } else {
        EvalRecursive<N - 1>(in + 1, t1, grid + k0);
        EvalRecursive<N - 1>(in + 1, t2, grid + k1);
    }
    for (int o = 0; o < nOutputs; ++o)
        out[o] = Lerp(t1[o], t2[o], p.frac);
}

void cIpol3D::Eval4Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    EvalRecursive<4>(in, out, grid);
}

void cIpol3D::Eval5Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    EvalRecursive<5>(in, out, grid);
}

void cIpol3D::Eval6Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    EvalRecursive<6>(in, out, grid);
}

void cIpol3D::Eval7Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    EvalRecursive<7>(in, out, grid);
}

void cIpol3D::Eval8Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const
{
    EvalRecursive<8>(in, out, grid);
}

// Word offset of the node a colour falls on exactly, or -1 when it lies between nodes. With 33
// points and 3 outputs, three inputs of 65535 give 32 * (3267 + 99 + 3) = 107808, the last node.
// An unsupported count also gives -1, but is logged.
int cIpol3D::PatchLUTIndex(const std::uint16_t* in, int count) const
{
    if (count != 1 && count != 3 && count != 4) {
        qCritical("(internal) %d Channels are not supported on PatchLUT\n", count);
        return -1;
    }
    const float factor = static_cast<float>(Domain) * (1.0f / 65535.0f);
    int index = 0;
    for (int k = 0; k < count; ++k) {
        const float pos = static_cast<float>(in[k]) * factor;
        const int node = static_cast<int>(pos);
        // Exact comparison is intended: a colour merely close to a node must not select it.
        if (static_cast<float>(node) != pos)
            return -1;
        // Strides are chosen by count, so count has to equal the grid's number of inputs.
        index += node * Strides[count - 1 - k];
    }
    return index;
}

} // namespace Tavno::CMM
