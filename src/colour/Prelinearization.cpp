// Prelinearization curves of a precalculated table.
#include "colour/GammaTable.h"
#include "colour/InternalProcessing.h"
#include "colour/LUT.h"
#include "colour/Rounding.h"

#include <cstdlib>

namespace Tavno::CMM {

namespace {

// Ramp divides by kSamples - 1, so the last index, 4095, lands exactly on 65535.
constexpr int kSamples = 4096;
constexpr int kMax = cLUT::kMaxChannels;

bool GrayOrRGB(icColorSpaceSignature s)
{
    return s == icSigGrayData || s == icSigRgbData;
}

// With 4096 samples one step is about 16.004, so j = 5 gives 80.02, rounded to 80.
std::int64_t Ramp(int j)
{
    return Detail::RoundHalfAway(static_cast<double>(j) * 65535.0 / (kSamples - 1));
}

// A curve worth installing bends away from the straight ramp and can be inverted.
bool Qualifies(const cGammaTable& c)
{
    const std::vector<std::uint16_t>& t = c.Table();
    bool bends = false;
    // The first five entries are not compared. Widening to a signed 64-bit value before
    // subtracting lets the difference go negative, and the search stops at the first entry more
    // than 768 off the ramp.
    for (int j = 5; j < kSamples && !bends; ++j)
        bends = std::llabs(static_cast<std::int64_t>(t[j]) - Ramp(j)) > 768;
    return bends && c.IsMonotonic() && c.HasProperEndpoints();
}

} // namespace

void cLUT::ComputePrelinearizationTables(const cInternalProcessing* const* stages, int count)
{
    if (count < 1 || !stages || !stages[0] || !stages[count - 1] || !stages[0]->Transform()
        || !stages[count - 1]->Transform())
        return;
    const icColorSpaceSignature in = stages[0]->Transform()->InputSpace();
    const icColorSpaceSignature out = stages[count - 1]->Transform()->OutputSpace();

    // Pairs that fit neither branch, such as Lab to Lab, leave the table without new curves.
    if (GrayOrRGB(in) && GrayOrRGB(out)) {
        const int n = m_nInputs < kMax ? m_nInputs : kMax;
        if (n < 1)
            return;
        cGammaTable curves[kMax];
        for (int k = 0; k < n; ++k)
            curves[k].Table().assign(kSamples, 0);
        for (int i = 0; i < kSamples; ++i) {
            const float ramp = static_cast<float>(i) * 65535.0f / static_cast<float>(kSamples - 1);
            const std::uint16_t v = Detail::ClampToWord(Detail::RoundHalfAway(ramp));
            // Equal values in every channel walk the gray axis, so curve k records how the whole
            // chain answers in channel k.
            std::uint16_t pixel[kMax];
            for (int k = 0; k < kMax; ++k)
                pixel[k] = v;
            std::uint16_t buffer[kMax] = {};
            // The first stage reads pixel; the later ones work in place on buffer, so they must
            // run in order.
            stages[0]->Do(pixel, buffer, 1);
            for (int s = 1; s < count; ++s)
                stages[s]->Do(buffer, buffer, 1);
            for (int k = 0; k < n; ++k)
                curves[k].Table()[i] = buffer[k];
        }
        // All or nothing: one curve that fails leaves the table as it was. The test comes before
        // SlopeLimiting, which alters the curves.
        for (int k = 0; k < n; ++k)
            if (!Qualifies(curves[k]))
                return;
        for (int k = 0; k < n; ++k)
            curves[k].SlopeLimiting();
        SetLinearTable(1, curves);
    } else if (in == icSigLabData && out != icSigLabData) {
        cGammaTable curves[3];
        cGammaTable::CreateLabPrelinearization(curves);
        SetLinearTable(1, curves);
    }
}

} // namespace Tavno::CMM
