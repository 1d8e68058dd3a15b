// Gamut-check and soft-proof tables of a proofing profile.
#include "colour/ColourSpaces.h"
#include "colour/GammaTable.h"
#include "colour/InternalProcessing.h"
#include "colour/LUT.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include <cmath>
#include <memory>

namespace Tavno::CMM {

namespace {

// Given to every transform built here: each serves a single sampling run and is then dropped.
constexpr XFormFlags kTemporary = XFormFlags(eXForm_NoPrecalculation);
// Capacity of one pixel in 16-bit words; the samplers' stack buffers must hold all channels of the
// device format.
constexpr int kWords = 32;

// Context for SampleSoftProof. The pointers are borrowed from locals of ComputeSoftProof, so the
// struct must not outlive that call.
struct sSoftProofChain {
    const cInternalProcessing* input; // not read
    const cInternalProcessing* forward;
    const cInternalProcessing* reverse;
};

// Borrowed context for SampleGamut; threshold is in the units DeltaE returns.
struct sGamutChain {
    const cInternalProcessing* input; // may be null: the node is Lab
    const cInternalProcessing* forward;
    const cInternalProcessing* reverse;
    float threshold;
};

// Takes one Lab node through the proofing device and back, so the grid stores the colour the
// device reproduces. Buffers live on the stack and the context is only read, because nodes are
// sampled concurrently.
int SampleSoftProof(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    const sSoftProofChain& c = *static_cast<const sSoftProofChain*>(context);
    std::uint16_t device[kWords] = {};
    c.forward->Do(in, device, 1);
    c.reverse->Do(device, out, 1);
    return 1;
}

// A value on the 16-bit scale, halves up; values beyond the scale saturate.
std::uint16_t Measure(double v)
{
    // 2.5 becomes 3; NaN fails both comparisons and becomes 0.
    const double r = v + 0.5;
    return r >= 65535.0 ? 65535 : (r > 0.0 ? static_cast<std::uint16_t>(r) : 0);
}

// Runs the colour through the gamut device twice. The first trip's error dE1 mixes gamut clipping
// with the profile's own inaccuracy; the second starts from a colour the device has already
// produced, so dE2 shows mainly that inaccuracy.
int SampleGamut(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    const sGamutChain& c = *static_cast<const sGamutChain*>(context);
    std::uint16_t a[kWords] = {}, d1[kWords] = {}, c1[kWords] = {}, d2[kWords] = {}, c2[kWords] = {};
    if (c.input)
        c.input->Do(in, a, 1);
    else
        a[0] = in[0], a[1] = in[1], a[2] = in[2];
    c.forward->Do(a, d1, 1);
    c.reverse->Do(d1, c1, 1);
    c.forward->Do(c1, d2, 1);
    c.reverse->Do(d2, c2, 1);
    // A first result with all words at full scale gets a fixed non-zero value and skips the
    // distances.
    if (c1[0] == 0xFFFF && c1[1] == 0xFFFF && c1[2] == 0xFFFF) {
        out[0] = 0xFF00;
        return 1;
    }
    sCIELab la, lc1, lc2;
    la.SetFromFixed(a);
    lc1.SetFromFixed(c1);
    lc2.SetFromFixed(c2);
    const float dE1 = la.DeltaE(lc1), dE2 = lc1.DeltaE(lc2);
    const float t = c.threshold;
    if (dE1 < t && dE2 < t) {
        out[0] = 0;
    } else if (dE1 < t && dE2 > t) {
        out[0] = 0;
    } else if (dE1 > t && dE2 < t) {
        // Stores the excess over the threshold: with t = 5, dE1 = 12 and dE2 = 2 give 7.
        out[0] = Measure(double(dE1) - t);
    } else {
        // Both errors are large, or one equals the threshold, so their ratio decides: with t = 5,
        // 60 / 6 = 10 stores 5, while 12 / 8 = 1.5 stores 0. The bound on dE2 avoids dividing by
        // zero.
        const double ratio = std::fabs(double(dE2)) > 0.000001 ? double(dE1) / dE2 : double(dE1);
        out[0] = ratio > t ? Measure(ratio - t) : 0;
    }
    return 1;
}

// There is one curve per Lab channel, so this fits only tables with Lab input. Both callers
// install them after constructing the grid and before sampling it.
void InstallLabPrelinearization(cLUT& lut)
{
    cGammaTable curves[3];
    cGammaTable::CreateLabPrelinearization(curves);
    lut.SetLinearTable(1, curves);
}

// Two inputs are refused because cIpol3D::CalcEvaluator has no kernel for them and ends in qFatal.
bool GridableInputs(int n)
{
    return n == 1 || (n >= 3 && n <= cIpol3D::kMaxInputs);
}

} // namespace

void cLUT::ComputeSoftProof(const cProfile* proofing, icRenderingIntent intent, const cProfile* labProfile)
{
    if (!proofing || !labProfile) {
        *this = cLUT();
        return;
    }
    // The caller's intent shapes only the way into the device; the way back is always relative
    // colorimetric.
    const icRenderingIntent forwardIntent = intent == icAbsoluteColorimetric ? icRelativeColorimetric : intent;
    const cXForm forward(labProfile, kPF_Lab16, proofing, PF::Words16(4), forwardIntent, kTemporary, nullptr,
                         icAbsoluteColorimetric);
    const cXForm reverse(proofing, PF::Words16(4), labProfile, kPF_Lab16, icRelativeColorimetric, kTemporary, nullptr,
                         icAbsoluteColorimetric);
    if (!forward.IsValid() || !reverse.IsValid()) {
        *this = cLUT();
        return;
    }
    Construct3DGrid(33, 3, 3, false);
    InstallLabPrelinearization(*this);
    // The processors keep pointers to the transforms, which therefore have to be declared first
    // and destroyed last.
    const cInternalProcessing f(forward), r(reverse);
    sSoftProofChain chain = {nullptr, &f, &r};
    Sample3DGridConcurrently(&SampleSoftProof, &chain, SamplerFlags(std::uint32_t(m_Flags) & 0x000Au));
}

void cLUT::ComputeGamutWithInput(const cProfile* input, const cProfile* gamut, icRenderingIntent intent,
                                 const cProfile* labProfile)
{
    if (!gamut || !labProfile) {
        *this = cLUT();
        return;
    }
    const int nGamut = ChannelsOf(gamut->ColorSpace());
    const CMM_PF device = PF::Words16(nGamut);
    int points = 53, inputs = 3;
    std::unique_ptr<cXForm> toLab;
    if (input) {
        // The table is evaluated with the transform's input values: its input side takes
        // the input profile's channel count (the same grid as the gamut profile's when
        // the counts agree).
        inputs = ChannelsOf(input->ColorSpace());
        points = ReasonableGridpointsByColorspace(input->ColorSpace(), eXForm_HighResPrecalc);
        toLab.reset(new cXForm(input, PF::Words16(inputs), labProfile, kPF_Lab16, intent, kTemporary, nullptr,
                               icAbsoluteColorimetric));
    }
    const cXForm forward(labProfile, kPF_Lab16, gamut, device, icRelativeColorimetric, kTemporary, nullptr,
                         icAbsoluteColorimetric);
    const cXForm reverse(gamut, device, labProfile, kPF_Lab16, icRelativeColorimetric, kTemporary, nullptr,
                         icAbsoluteColorimetric);
    if (!forward.IsValid() || !reverse.IsValid() || !GridableInputs(inputs)) {
        *this = cLUT();
        return;
    }
    Construct3DGrid(points, inputs, 1, false);
    if (!input)
        InstallLabPrelinearization(*this);
    const cInternalProcessing f(forward), r(reverse);
    std::unique_ptr<cInternalProcessing> in;
    if (toLab && toLab->IsValid())
        in.reset(new cInternalProcessing(*toLab));
    // The intent also sets the tolerance: errors dE1 = 3 and dE2 = 0.5 store 0 at threshold 5 but
    // 2 at threshold 1.
    const bool supported =
        gamut->IsIntentSupported(intent, eUsedAsInput) || gamut->IsIntentSupported(intent, eUsedAsOutput);
    sGamutChain chain = {in.get(), &f, &r, supported ? 5.0f : 1.0f};
    Sample3DGridConcurrently(&SampleGamut, &chain, SamplerFlags(std::uint32_t(m_Flags) & 0x000Au));
}

} // namespace Tavno::CMM
