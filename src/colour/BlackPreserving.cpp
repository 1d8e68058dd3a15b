// CMYK to CMYK transforms that keep the black channel.
#include "colour/GammaTable.h"
#include "colour/InternalProcessing.h"
#include "colour/IntentTags.h"
#include "colour/LinearIpol1D.h"
#include "colour/Profile.h"
#include "colour/Rounding.h"
#include "colour/XForm.h"

#include <memory>

namespace Tavno::CMM {

namespace {

constexpr int kWords = 32;

struct sPreserveData {
    const cInternalProcessing* normal;
    const cInternalProcessing* inputToLab;
    const cGammaTable* kCurve;
    cLinearIpol1D kIpol;
    const cLUT* outputTable;
    std::int32_t largestInk;
    const cInternalProcessing* outputRoundTrip;
};

// 65535 - L* of (0, 0, 0, K) for n values of K, through a stage-by-stage transform.
cGammaTable KToLightness(const cProfile* profile, const cProfile* labReference, icRenderingIntent intent,
                         XFormFlags flags, int n)
{
    cGammaTable curve;
    if (!profile || n < 2)
        return curve;
    const cXForm toLab(profile, kPF_CMYK16, labReference, kPF_Lab16, intent, flags | eXForm_NoPrecalculation, nullptr,
                       icAbsoluteColorimetric);
    if (!toLab.IsValid())
        return curve;
    const cInternalProcessing p(toLab);
    curve.Table().assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) * 65535.0f / static_cast<float>(n - 1);
        const std::uint16_t ink[4] = {0, 0, 0, Detail::ClampToWord(Detail::RoundHalfAway(k))};
        std::uint16_t lab[kWords] = {};
        p.Do(ink, lab, 1);
        curve.Table()[std::size_t(i)] = static_cast<std::uint16_t>(65535 - lab[0]);
    }
    return curve;
}

int MeasureInk(const std::uint16_t* in, std::uint16_t*, void* context)
{
    sPreserveData& d = *static_cast<sPreserveData*>(context);
    std::uint16_t ink[kWords] = {};
    d.outputRoundTrip->Do(in, ink, 1);
    const std::int32_t total = std::int32_t(ink[0]) + ink[1] + ink[2] + ink[3];
    if (total > d.largestInk)
        d.largestInk = total;
    return 1;
}

std::uint16_t KOut(const sPreserveData& d, std::uint16_t k)
{
    return d.kIpol.Eval016(k, d.kCurve->Table().data());
}

int PreserveBlackInk(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    const sPreserveData& d = *static_cast<const sPreserveData*>(context);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = KOut(d, in[3]);
        return 1;
    }
    std::uint16_t r[kWords] = {};
    d.normal->Do(in, r, 1);
    for (int k = 0; k < 4; ++k)
        out[k] = r[k];
    return 1;
}

int PreserveBlackPlane(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    const sPreserveData& d = *static_cast<const sPreserveData*>(context);
    const std::uint16_t kOut = KOut(d, in[3]);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = kOut;
        return 1;
    }
    std::uint16_t r[kWords] = {};
    d.normal->Do(in, r, 1);
    if (r[3] == kOut) {
        for (int k = 0; k < 4; ++k)
            out[k] = r[k];
        return 1;
    }
    std::uint16_t lab[kWords] = {};
    d.inputToLab->Do(in, lab, 1);
    const std::uint16_t target[4] = {lab[0], lab[1], lab[2], kOut};
    std::uint16_t result[4] = {0, 0, 0, 0};
    d.outputTable->EvalReverse(target, result, r);
    const double cmy = double(result[0]) + result[1] + result[2];
    const double total = cmy + result[3];
    if (total > d.largestInk) {
        const double f = cmy > 0.0 ? std::max(0.0, 1.0 - (total - d.largestInk) / cmy) : 0.0;
        for (int k = 0; k < 3; ++k)
            result[k] = Detail::ClampToWord(Detail::RoundHalfAway(result[k] * f));
    }
    for (int k = 0; k < 4; ++k)
        out[k] = result[k];
    return 1;
}

} // namespace

void cXForm::BuildKToneCurve(cGammaTable& result, const cProfile* input, const cProfile* output,
                             const cProfile* labReference, int points) const
{
    if (m_InputSpace != icSigCmykData || m_OutputSpace != icSigCmykData)
        return;
    const cGammaTable a = KToLightness(input, labReference, m_Intent, m_Flags, points);
    const cGammaTable b = KToLightness(output, labReference, m_Intent, m_Flags, points);
    if (a.Count() == 0 || b.Count() == 0) {
        result = cGammaTable();
        return;
    }
    result.Join(a, b);
    if (!result.IsMonotonic())
        result = cGammaTable();
}

void cXForm::PrecalculateBlackPreservingDeviceLink(cLUT& grid, const cProfile* input, const cProfile* output,
                                                   const cProfile* labReference, XFormFlags flags) const
{
    if (!input || !output || !labReference)
        return;
    XFormFlags sub = eXForm_NoPrecalculation;
    if (flags & eXForm_BlackPointCompensation)
        sub |= eXForm_BlackPointCompensation;
    const cLUT* stored = output->Tag<cLUT>(InputTagOfIntent(m_Intent));
    if (!stored || !stored->IsValid() || stored->InputChannels() != 4 || stored->OutputChannels() != 3)
        return;
    const cLUT outputTable(*stored);
    cGammaTable kCurve;
    BuildKToneCurve(kCurve, input, output, labReference, 256);
    if (kCurve.Count() == 0)
        return;

    const cXForm normal(input, kPF_CMYK16, output, kPF_CMYK16, m_Intent, sub, nullptr, icAbsoluteColorimetric);
    const cXForm toLab(input, kPF_CMYK16, labReference, kPF_Lab16, m_Intent, sub, nullptr, icAbsoluteColorimetric);
    const cXForm roundTrip(output, kPF_CMYK16, output, kPF_CMYK16, m_Intent, XFormFlags(eXForm_NoPrecalculation),
                           nullptr, icAbsoluteColorimetric);
    if (!normal.IsValid() || !toLab.IsValid() || !roundTrip.IsValid())
        return;
    const cInternalProcessing pNormal(normal), pToLab(toLab), pRoundTrip(roundTrip);
    sPreserveData data = {&pNormal, &pToLab, &kCurve, cLinearIpol1D(kCurve.Count()), &outputTable, 0, &pRoundTrip};

    grid.Construct3DGrid(ReasonableGridpointsByColorspace(m_InputSpace, flags), 4, 4, false);
    if (!grid.Sample3DGrid(&MeasureInk, &data, SamplerFlags())) {
        grid = cLUT();
        return;
    }
    const cLUT::SamplerCallback sampler =
        CMYKPreservationStrategy() == ePreserve_BlackInkOnly ? &PreserveBlackInk : &PreserveBlackPlane;
    if (!grid.Sample3DGrid(sampler, &data, SamplerFlags()))
        grid = cLUT();
}

} // namespace Tavno::CMM
