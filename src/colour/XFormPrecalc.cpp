// Precalculated, proofing and device-link transforms.
#include "colour/ColourSpaces.h"
#include "colour/InternalProcessing.h"
#include "colour/IntentTags.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include <QtGlobal>

#include <memory>

namespace Tavno::CMM {

namespace {

// Builds and runs transforms whose work is done by one lookup table. PrecalculateDeviceLink fills
// such a table by sending its nodes through an existing transform, while CreateDeviceLinkTransform
// copies one stored in a profile into m_Precalc. SetPrecalculatedTransform then sets m_Routine,
// which makes the transform valid, to one of the DoPrecal routines, so the tables must be in place
// before it runs. CreateProof prepares the proofing and gamut tables.
int SampleThrough(const std::uint16_t* in, std::uint16_t* out, void* context)
{
    static_cast<const cInternalProcessing*>(context)->Do(in, out, 1);
    return 1;
}

// Grid input counts with an interpolation kernel: 1 and 3 to 8.
bool GridableInputs(int n)
{
    return n == 1 || (n >= 3 && n <= cIpol3D::kMaxInputs);
}

// Gives 1 for Lab and 0 for XYZ; any other space is reported and then treated as XYZ.
std::int32_t MarkerOfPCS(const cProfile& p)
{
    if (p.PCS() == icSigLabData)
        return 1;
    if (p.PCS() != icSigXYZData)
        qCritical("Invalid PCS\n");
    return 0;
}

} // namespace

// A grid has points^n nodes, so the count drops as channels are added: by default 33^3 = 35937
// nodes for three channels and 17^4 = 83521 for four. eXForm_HighResPrecalc wins when both
// resolution flags are set.
int ReasonableGridpointsByColorspace(icColorSpaceSignature space, XFormFlags flags)
{
    const int n = ChannelsOf(space);
    if (flags & eXForm_HighResPrecalc) {
        if (n <= 3)
            return 49;
        return n == 4 ? 23 : 7;
    }
    if (flags & eXForm_LowResPrecalc) {
        if (n == 1)
            return 33;
        if (n <= 3)
            return 17;
        return n == 4 ? 17 : 6;
    }
    if (n <= 3)
        return 33;
    return n == 4 ? 17 : 7;
}

void cXForm::PrecalculateDeviceLink(cLUT& grid, XFormFlags flags) const
{
    // Cleared first, so that each early return hands back an empty grid.
    grid = cLUT();
    const int nIn = ChannelsOf(m_InputSpace), nOut = ChannelsOf(m_OutputSpace);
    if (!IsValid() || !GridableInputs(nIn) || nOut < 1 || nOut > cLUT::kMaxChannels)
        return;
    // Sampling must never produce the alarm colour: without the gamut table on a copy,
    // so that this transform is not changed even for the duration.
    std::unique_ptr<cXForm> copy;
    const cXForm* source = this;
    if (m_PCSGamut.IsValid()) {
        copy.reset(new cXForm(*this));
        copy->m_PCSGamut = cLUT();
        source = copy.get();
    }
    const int points = ReasonableGridpointsByColorspace(m_InputSpace, flags);
    grid.Construct3DGrid(points, nIn, nOut, false);
    const cInternalProcessing processing(*source, PF::Words16(nIn), PF::Words16(nOut));
    if (!(flags & eXForm_NoPrelinearization)) {
        const cInternalProcessing* stages[1] = {&processing};
        grid.ComputePrelinearizationTables(stages, 1);
    }
    // Read after the prelinearization step, so that flags it changed on the grid are seen; only
    // the bits in the mask go on to the sampler.
    const SamplerFlags samplerFlags(std::uint32_t(grid.Flags()) & 0x000Au);
    // The cast only satisfies the untyped context parameter; SampleThrough restores the const and
    // keeps no state between nodes.
    if (!grid.Sample3DGridConcurrently(&SampleThrough, const_cast<cInternalProcessing*>(&processing), samplerFlags))
        grid = cLUT();
}

void cXForm::SetPrecalculatedTransform()
{
    if ((m_Flags & eXForm_GamutCheck) && m_InputGamut.IsValid()) {
        m_Routine = &cXForm::DoPrecalGamutCheck;
        return;
    }
    m_Routine = &cXForm::DoPrecalc;
    // The two direct routines skip the table's evaluator and read the grid alone, so they are
    // chosen only when that evaluator is EvalLUT_CLUT. Any other table stays with DoPrecalc.
    if (m_Precalc.GetEvaluator() == &cLUT::EvalLUT_CLUT) {
        if (m_Precalc.GridKernel() == &cIpol3D::Eval3Inputs)
            m_Routine = &cXForm::DoPrecalc3Inputs;
        else if (m_Precalc.GridKernel() == &cIpol3D::EvalTetrahedral16)
            m_Routine = &cXForm::DoPrecalcTetra16;
    }
}

void cXForm::DoPrecalc(const std::uint16_t* in, std::uint16_t* out) const
{
    m_Precalc.Eval(in, out);
}

void cXForm::DoPrecalc3Inputs(const std::uint16_t* in, std::uint16_t* out) const
{
    m_Precalc.Interpolator().Eval3Inputs(in, out, m_Precalc.Grid().data());
}

void cXForm::DoPrecalcTetra16(const std::uint16_t* in, std::uint16_t* out) const
{
    m_Precalc.Interpolator().EvalTetrahedral16(in, out, m_Precalc.Grid().data());
}

// Any nonzero first gamut output replaces the pixel with the three alarm words and a zero fourth
// word, so out needs room for four words even if the output space has fewer channels.
void cXForm::DoPrecalGamutCheck(const std::uint16_t* in, std::uint16_t* out) const
{
    std::uint16_t g[cLUT::kMaxChannels];
    m_InputGamut.Eval(in, g);
    if (g[0] != 0) {
        AlarmWords(out);
        out[3] = 0;
        return;
    }
    m_Precalc.Eval(in, out);
}

// With eXForm_SoftProofing set, proofing must not be null, because the fallback dereferences it.
void cXForm::CreateProof(const cProfile*& proofing, icTagSignature& outputTag, const cProfile* labReference)
{
    if (m_Flags & eXForm_SoftProofing) {
        outputTag = OutputTagOfIntent(m_ProofingIntent);
        m_ProofingPCS = 1;
        m_SoftProof.ComputeSoftProof(proofing, m_Intent, labReference);
        if (!m_SoftProof.IsValid()) {
            // A computed table is preferred; a stored preview serves only when that fails. An
            // intent other than perceptual whose own tag is absent falls back to icSigPreview0Tag.
            icTagSignature tag = PreviewTagOfIntent(m_Intent);
            if (!proofing->HasTag(tag) && m_Intent != icPerceptual)
                tag = icSigPreview0Tag;
            const cLUT* stored = proofing->Tag<cLUT>(tag);
            if (stored && stored->IsValid() && stored->InputChannels() == 3 && stored->OutputChannels() == 3) {
                m_SoftProof = *stored;
                // A stored table works in the profile's own PCS, so the marker set above for the
                // computed Lab table is replaced.
                m_ProofingPCS = MarkerOfPCS(*proofing);
            }
        }
        if (!m_SoftProof.IsValid()) {
            // Clears the caller's pointer too, which also skips the gamut step below.
            proofing = nullptr;
            qCritical("Sorry, the proof profile has not previewing capabilities\n");
        }
    }
    // Only for unprecalculated transforms; a precalculated one checks m_InputGamut instead.
    if ((m_Flags & eXForm_GamutCheck) && (m_Flags & eXForm_NoPrecalculation) && proofing) {
        m_ProofingPCS = 1;
        m_PCSGamut.ComputeGamutWithInput(nullptr, proofing, m_Intent, labReference);
        if (!m_PCSGamut.IsValid()) {
            const cLUT* stored = proofing->Tag<cLUT>(icSigGamutTag);
            if (stored && stored->IsValid() && stored->InputChannels() == 3)
                m_PCSGamut = *stored;
            else
                qCritical("Sorry, the proof profile has not gamut checking capabilities\n");
        }
    }
}

// Each early return leaves m_Routine unset. A format word with space code 0 matches any link, and
// a link's PCS field names its output space.
void cXForm::CreateDeviceLinkTransform(const cProfile& link, const cProfile* output, const cProfile* proofing)
{
    if (PF::SpaceCode(m_InputFormat) != 0 && PF::SpaceCode(m_InputFormat) != int(ColorSpace_ICC2CMM(link.ColorSpace()))) {
        qCritical("Device link is operating on wrong colorspace on input\n");
        return;
    }
    if (PF::SpaceCode(m_OutputFormat) != 0 && PF::SpaceCode(m_OutputFormat) != int(ColorSpace_ICC2CMM(link.PCS()))) {
        qCritical("Device link is operating on wrong colorspace on output\n");
        return;
    }
    if (proofing)
        qCritical("Proofing not supported on device link transforms\n");
    if (output)
        qCritical("Output Profile profile should be NULL, since this is a device-link transform\n");
    const cLUT* table = link.Tag<cLUT>(icSigAToB0Tag);
    if (!table || !table->IsValid() || table->InputChannels() != ChannelsOf(link.ColorSpace())
        || table->OutputChannels() != ChannelsOf(link.PCS())) {
        qCritical("Noncompliant device-link profile\n");
        return;
    }
    m_Precalc = *table;
    m_InputPCS = m_ProofingPCS = m_OutputPCS = -1;
    m_InputSpace = link.ColorSpace();
    m_OutputSpace = link.PCS();
    // Must precede SetPrecalculatedTransform, which picks the routine from the kernel the grid has
    // at that moment.
    if ((m_InputSpace == icSigRgbData || m_InputSpace == icSigCmyData) && m_Precalc.InputChannels() == 3)
        m_Precalc.SetTetrahedralCLUT(true);
    SetPrecalculatedTransform();
}

} // namespace Tavno::CMM
