#pragma once

#include <cstdint>

namespace Tavno::CMM {

// Integer interpolation of a colour grid of 16-bit samples with 1 or 3 to 8 inputs and up
// to 16 outputs. The grid is passed to every call; nodes are ordered with the first input
// varying slowest, the outputs of a node stored together.
class cIpol3D {
public:
    using Kernel = void (cIpol3D::*)(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    static constexpr int kMaxOutputs = 16;
    static constexpr int kMaxInputs = 8;

    cIpol3D() = default;
    cIpol3D(int gridPoints, int inputs, int outputs, bool tetrahedral);
    void Set(int gridPoints, int inputs, int outputs, bool tetrahedral);
    void swap(cIpol3D& o);

    // The kernel for this grid; fatal for an input count without one (0, 2, above 8).
    Kernel CalcEvaluator() const;
    // Array index of the node exactly at the input values, or -1.
    int PatchLUTIndex(const std::uint16_t* in, int count) const;

    int GridPoints() const { return nGridPoints; }
    int Inputs() const { return nInputs; }
    int Outputs() const { return nOutputs; }
    bool IsTetrahedral() const { return Tetrahedral; }
    void SetTetrahedral(bool t) { Tetrahedral = t; }
    int Stride(int k) const { return Strides[k]; }

    void Eval1Input(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void Eval3Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void EvalTetrahedral16(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void Eval4Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void Eval5Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void Eval6Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void Eval7Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;
    void Eval8Inputs(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;

private:
    template <int N>
    void EvalRecursive(const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid) const;

    std::int32_t nGridPoints = 0;
    std::int32_t nInputs = 0;
    std::int32_t nOutputs = 0;
    std::int32_t Domain = 0;
    std::int32_t Strides[8] = {};
    bool Tetrahedral = false;
};

} // namespace Tavno::CMM
