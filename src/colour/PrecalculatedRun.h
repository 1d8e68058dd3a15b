#pragma once

#include "colour/LinearIpol1D.h"
#include "colour/PixelFormatWord.h"

#include <cstdint>
#include <memory>

namespace Tavno::CMM {

class cXForm;

// A dedicated loop for transforms precalculated into a tetrahedral 3-input grid (with or
// without input curves) between plain 8- or 16-bit words without extra channels. It gives
// exactly what the dynamic processor gives, without its three indirect calls per pixel;
// for 8-bit input the grid positions of all 256 values of each axis are computed once.
class cPrecalculatedRun {
public:
    // Null when the transform or the words do not fit.
    static std::unique_ptr<cPrecalculatedRun> Choose(const cXForm& transform, CMM_PF inputFormat, CMM_PF outputFormat);

    void Run(const void* source, void* destination, int count) const
    {
        if (count > 0)
            m_Loop(*this, source, destination, count);
    }

private:
    using Loop = void (*)(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    struct sAxis {
        std::int32_t low[256];
        std::int32_t high[256];
        std::int32_t frac[256];
    };

    template <class TIn, class TOut, int NOut, bool Curves>
    static void Kernel(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    template <bool Curves>
    void Locate(int axis, std::uint16_t v, std::int32_t& low, std::int32_t& high, std::int32_t& frac) const;

    const std::uint16_t* m_Grid = nullptr;
    std::int32_t m_Domain = 0;
    std::int32_t m_Stride[3] = {};
    cLinearIpol1D m_CurveIpol;
    const std::uint16_t* m_Curves[3] = {};
    sAxis m_Axis[3];
    Loop m_Loop = nullptr;
};

} // namespace Tavno::CMM
