#pragma once

#include "colour/LinearIpol1D.h"
#include "colour/PixelFormatWord.h"

#include <cstdint>
#include <memory>

namespace Tavno::CMM {

class cXForm;

// A dedicated loop for transforms precalculated into a bare grid of three inputs
// (tetrahedral, with or without input curves) or four (tetrahedral on the last three, linear
// on the first), between plain 8- or 16-bit words without extra channels. It gives exactly
// what the dynamic processor gives, without its three indirect calls per pixel. For 8-bit
// input the grid position of every value of each axis, through the curves, is computed once;
// for 8-bit output the division by 65535 and the truncation to 8 bits are one division.
class cPrecalculatedRun {
public:
    // Null when the transform or the words do not fit.
    static std::unique_ptr<cPrecalculatedRun> Choose(const cXForm& transform, CMM_PF inputFormat, CMM_PF outputFormat);

    // Whether runs chosen from now on may use the processor's vector instructions (they give
    // the same bytes); returns the previous setting. For tests and benchmarks.
    static bool SetVectorKernels(bool allowed);

    void Run(const void* source, void* destination, int count) const
    {
        if (count > 0)
            m_Loop(*this, source, destination, count);
    }

private:
    using Loop = void (*)(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    // Where a value lies on one axis: the offset of the grid node below it, the step to the
    // node above (0 on the last node) and the 16-bit fraction between the two.
    struct sNode {
        std::int32_t low;
        std::int32_t step;
        std::int32_t frac;
        std::int32_t unused;
    };

    template <class TIn, class TOut, int NIn, int NOut, bool Curves>
    static void Kernel(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    template <class TOut, int NOut>
    static void VectorKernel(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    template <int NIn, bool Curves>
    static Loop Pick(bool in8, bool out8, int nOut);
    template <bool Curves>
    sNode Locate(int axis, std::uint16_t v) const;

    const std::uint16_t* m_Grid = nullptr;
    std::int32_t m_Domain = 0;
    std::int32_t m_Stride[4] = {};
    cLinearIpol1D m_CurveIpol;
    const std::uint16_t* m_Curves[3] = {};
    sNode m_Axis[4][256];
    // For the vector loop: each 8-bit value's 16.16 grid position, the top bit set on the
    // last node.
    std::int32_t m_Position[3][256] = {};
    Loop m_Loop = nullptr;
};

} // namespace Tavno::CMM
