#pragma once

#include "colour/Matrix.h"

#include <cstdint>

namespace Tavno::CMM {

// Integer linear interpolation of a table of 16-bit samples spaced evenly over 0..65535.
// The table is passed to every call and must hold SampleCount() samples. Positions are
// computed in 64 bits, so tables of up to 65535 samples are exact. A table of one sample
// is constant and an empty table yields 0.
class cLinearIpol1D {
public:
    cLinearIpol1D() = default;
    explicit cLinearIpol1D(int sampleCount) { Set(sampleCount); }

    void Set(int sampleCount)
    {
        nSamples = sampleCount < 0 ? 0 : sampleCount;
        Domain = nSamples > 0 ? nSamples - 1 : 0;
    }
    int SampleCount() const { return nSamples; }
    int DomainSize() const { return Domain; }

    std::uint16_t Eval016(std::uint16_t v, const std::uint16_t* table) const;
    // The same interpolation, the sample read as a 15.16 fraction (65535 is 0.99998).
    fixed15_16_t Eval016To1516(std::uint16_t v, const std::uint16_t* table) const;
    // The input at which an increasing table reaches v.
    std::uint16_t EvalReverse016(std::uint16_t v, const std::uint16_t* table) const;

private:
    std::int32_t nSamples = 0;
    std::int32_t Domain = 0;
};

} // namespace Tavno::CMM
