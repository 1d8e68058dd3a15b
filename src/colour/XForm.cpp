/*
 * Builds a colour transform from an input and an output profile, with an optional proofing
 * profile, and evaluates it stage by stage. Build checks the spaces, chooses a table or a matrix
 * shaper for each end, sets up the conversions between the connection spaces and, unless told not
 * to, replaces the chain by a precalculated grid. The order matters: choosing the stages can
 * change the connection space markers that the conversions are calculated from, and the white fix
 * needs the finished grid. A failure after the routine has been chosen sets it back to null.
 * Adaptation state, black preservation strategy and alarm colour are shared by the whole process.
 */
#include "colour/XForm.h"

#include "colour/BlackPoint.h"
#include "colour/ColourSpaces.h"
#include "colour/IntentTags.h"
#include "colour/Profile.h"

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

namespace Tavno::CMM {

namespace {

// Process-wide settings: plain values in the engine's design, atomics here so that a
// setting changed while other threads evaluate is never a data race.
std::atomic<float> g_AdaptationState{0.0f};
std::atomic<std::int32_t> g_PreserveStrategy{cXForm::ePreserve_BlackInkOnly};
// The starting word 0x8FFF is no multiple of 257: GetAlarmCodes reports it as 143, and setting 143
// again stores 0x8F8F.
std::atomic<std::uint16_t> g_Alarm[3] = {{0x8FFF}, {0x8FFF}, {0x8FFF}};

constexpr icTagSignature kNoTag = icTagSignature(0);

// An unknown connection space is only reported; the build goes on as if it were XYZ.
std::int32_t PCSMarker(const cProfile& p)
{
    if (p.PCS() == icSigXYZData)
        return cConversion::eXYZ;
    if (p.PCS() == icSigLabData)
        return cConversion::eLab;
    qCritical("Invalid PCS\n");
    return cConversion::eXYZ;
}

// A format word with space code 0 names no space and so matches any profile.
bool SpaceMatches(CMM_PF word, icColorSpaceSignature space)
{
    const int code = PF::SpaceCode(word);
    return code == 0 || code == int(ColorSpace_ICC2CMM(space));
}

// The black point set here is the profile's media black; TakeConversionRoutines replaces it with a
// detected one when compensation needs it.
cConversion::sSide SideOf(const cProfile& p)
{
    cConversion::sSide s;
    s.black = p.MediaBlackPoint();
    s.white = p.MediaWhitePoint();
    s.illuminant = p.Illuminant();
    p.ChromaticAdaptationMatrix(s.adaptation);
    return s;
}

bool SameXYZ(const sCIEXYZ& a, const sCIEXYZ& b)
{
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

inline bool AllFFFF(const std::uint16_t* v)
{
    return v[0] == 0xFFFF && v[1] == 0xFFFF && v[2] == 0xFFFF;
}

} // namespace

// --- construction ---

cXForm::cXForm()
    : m_AdaptationState(GlobalAdaptationState())
{
}

// The adaptation state is read once, here, so a later SetAdaptationState does not alter a
// transform that already exists.
cXForm::cXForm(const cProfile* input, CMM_PF inputFormat, const cProfile* output, CMM_PF outputFormat,
               icRenderingIntent intent, XFormFlags flags, const cProfile* proofing, icRenderingIntent proofingIntent)
    : m_Flags(flags)
    , m_InputFormat(inputFormat)
    , m_OutputFormat(outputFormat)
    , m_Intent(intent)
    , m_ProofingIntent(proofingIntent)
    , m_AdaptationState(GlobalAdaptationState())
{
    // The unsigned comparison refuses negative values too, since they turn into very large ones.
    // Both intents are checked, even when there is no proofing profile.
    if (unsigned(intent) > 3u || unsigned(proofingIntent) > 3u)
        qFatal("CreateTransform: intent mismatch\n");
    if (!input)
        qFatal("Input profile cannot be NULL!\n");
    Build(input, output, proofing);
}

cXForm::cXForm(const cXForm& o) = default;

cXForm::~cXForm()
{
    m_Routine = nullptr;
}

cXForm& cXForm::Set(const cProfile* input, CMM_PF inputFormat, const cProfile* output, CMM_PF outputFormat,
                    icRenderingIntent intent, XFormFlags flags, const cProfile* proofing,
                    icRenderingIntent proofingIntent)
{
    // The new transform is built completely before this one is touched, and the old contents go
    // away with the local object. A build that fails without ending the process is swapped in as
    // well, so the previous transform is not kept in that case.
    cXForm fresh(input, inputFormat, output, outputFormat, intent, flags, proofing, proofingIntent);
    swap(fresh);
    return *this;
}

std::uint64_t cXForm::sSerial::Next()
{
    // Relaxed order is enough: the numbers only have to differ, and no other data is published
    // through the counter.
    static std::atomic<std::uint64_t> s_Next{1};
    return s_Next.fetch_add(1, std::memory_order_relaxed);
}

// Set moves a fresh build into place through this function, so a member that is left out here
// would keep its old value beside new ones. The serial travels with the contents it belongs to.
// The routine and stage pointers can be exchanged as they are, because they are member pointers
// and not bound to an object.
void cXForm::swap(cXForm& o)
{
    std::swap(m_Serial.value, o.m_Serial.value);
    std::swap(m_Flags, o.m_Flags);
    std::swap(m_InputFormat, o.m_InputFormat);
    std::swap(m_OutputFormat, o.m_OutputFormat);
    std::swap(m_InputV4, o.m_InputV4);
    std::swap(m_OutputV4, o.m_OutputV4);
    std::swap(m_Intent, o.m_Intent);
    std::swap(m_ProofingIntent, o.m_ProofingIntent);
    std::swap(m_OutputWhite, o.m_OutputWhite);
    std::swap(m_InputSpace, o.m_InputSpace);
    std::swap(m_OutputSpace, o.m_OutputSpace);
    std::swap(m_Routine, o.m_Routine);
    std::swap(m_InputStage, o.m_InputStage);
    m_Conversion1.swap(o.m_Conversion1);
    m_Conversion2.swap(o.m_Conversion2);
    std::swap(m_OutputStage, o.m_OutputStage);
    m_InputLUT.swap(o.m_InputLUT);
    m_OutputLUT.swap(o.m_OutputLUT);
    m_PCSGamut.swap(o.m_PCSGamut);
    m_SoftProof.swap(o.m_SoftProof);
    m_Precalc.swap(o.m_Precalc);
    m_InputGamut.swap(o.m_InputGamut);
    m_InputShaper.swap(o.m_InputShaper);
    m_OutputShaper.swap(o.m_OutputShaper);
    m_CombinedShaper.swap(o.m_CombinedShaper);
    std::swap(m_InputPCS, o.m_InputPCS);
    std::swap(m_ProofingPCS, o.m_ProofingPCS);
    std::swap(m_OutputPCS, o.m_OutputPCS);
    std::swap(m_AdaptationState, o.m_AdaptationState);
    m_WideGrid.swap(o.m_WideGrid);
    m_OwnRuns[0].swap(o.m_OwnRuns[0]);
    m_OwnRuns[1].swap(o.m_OwnRuns[1]);
}

void cXForm::Build(const cProfile* input, const cProfile* output, const cProfile* proofing)
{
    if (input->DeviceClass() == icSigLinkClass) {
        CreateDeviceLinkTransform(*input, output, proofing);
        return;
    }
    // A named colour input ends the build here whatever its format; a wrong format is only
    // reported.
    if (input->DeviceClass() == icSigNamedColorClass) {
        if (m_InputFormat != FMT_NAMED_COLOR_INDEX)
            qCritical("Named color needs FMT_NAMED_COLOR_INDEX\n");
        return;
    }
    if (!SpaceMatches(m_InputFormat, input->ColorSpace())) {
        qCritical("Input profile is operating on wrong colorspace\n");
        return;
    }
    m_InputSpace = input->ColorSpace();

    // Device links and named colours have already returned, so from here on an output profile is
    // required.
    if (!output)
        qFatal("Output profile cannot be NULL!\n");
    if (output->DeviceClass() == icSigNamedColorClass) {
        qCritical("Named color profiles are not supported as output\n");
        return;
    }
    if (!SpaceMatches(m_OutputFormat, output->ColorSpace())) {
        qCritical("Output profile is operating on wrong colorspace\n");
        return;
    }
    m_OutputSpace = output->ColorSpace();
    // Four words are always filled, with 0 after the space's own channels, because DoNormal copies
    // all four. An RGB output keeps its three white words and one 0.
    const std::uint16_t* white = nullptr;
    const int whiteCount = EndPointsBySpace(m_OutputSpace, &white, nullptr);
    for (int k = 0; k < 4; ++k)
        m_OutputWhite[k] = k < whiteCount ? white[k] : 0;

    // The major version sits in the top byte, so this is true from version 4 on: 4.2 is
    // 0x04200000, while 2.4 is 0x02400000.
    m_InputV4 = input->FormatVersion() > 0x03FFFFFFu;
    m_OutputV4 = output->FormatVersion() > 0x03FFFFFFu;
    m_InputPCS = PCSMarker(*input);
    m_OutputPCS = PCSMarker(*output);

    icTagSignature inputTag = InputTagOfIntent(m_Intent);
    // A missing tag for the intent falls back to AToB0. If that is missing too, kNoTag makes
    // PickTransformRoutine use the matrix shaper.
    if (!input->HasTag(inputTag))
        inputTag = m_Intent != icPerceptual && input->HasTag(icSigAToB0Tag) ? icSigAToB0Tag : kNoTag;
    icTagSignature outputTag = OutputTagOfIntent(m_Intent);

    sCIExyY d50;
    d50.Set(kD50XYZ);
    const cProfile::ptr_t labReference = cProfile::CreateLab(&d50);

    if (proofing)
        CreateProof(proofing, outputTag, labReference.get());

    // These flags choose the matrix shaper even when the profile has a table. For the output, the
    // flag also skips the search for a fallback tag.
    if (m_Flags & eXForm_MatrixShaperInput)
        inputTag = kNoTag;
    if (m_Flags & eXForm_MatrixShaperOutput) {
        outputTag = kNoTag;
    } else if (!output->HasTag(outputTag)) {
        // BToA0 is the fallback for a missing intent tag. An abstract profile maps connection
        // space to connection space and carries its table as AToB0, so that tag is tried last for
        // this class.
        outputTag = icSigBToA0Tag;
        if (!output->HasTag(outputTag) && output->DeviceClass() == icSigAbstractClass)
            outputTag = icSigAToB0Tag;
        if (!output->HasTag(outputTag))
            outputTag = kNoTag;
    }

    // The general routine is set first, because PickTransformRoutine only overwrites it when the
    // combined shaper applies.
    m_Routine = &cXForm::DoNormal;
    if (!PickTransformRoutine(*input, inputTag, *output, outputTag, proofing, labReference.get())) {
        m_Routine = nullptr;
        return;
    }
    // Has to follow PickTransformRoutine, which sets the connection space to XYZ on each side that
    // uses a shaper. Earlier, a Lab profile with a shaper would get a conversion for the wrong
    // encoding.
    if (!TakeConversionRoutines(*input, *output, proofing, labReference.get(),
                                m_Flags.testFlag(eXForm_BlackPointCompensation))) {
        m_Routine = nullptr;
        return;
    }
    // Without a grid, the routine chosen above stays in place and the stages run for each colour.
    if (m_Flags & eXForm_NoPrecalculation)
        return;

    // Black preservation applies only from CMYK to CMYK and when its flag is set. If it is not
    // tried, or leaves no valid grid, the ordinary device link is calculated instead.
    cLUT grid;
    if (m_InputSpace == icSigCmykData && m_OutputSpace == icSigCmykData && (m_Flags & eXForm_PreserveBlack))
        PrecalculateBlackPreservingDeviceLink(grid, input, output, labReference.get(), m_Flags);
    if (!grid.IsValid())
        PrecalculateDeviceLink(grid, m_Flags);
    if (proofing && (m_Flags & eXForm_GamutCheck))
        m_InputGamut.ComputeGamutWithInput(input, proofing, m_Intent, labReference.get());
    if (!grid.IsValid()) {
        m_Routine = nullptr;
        qCritical("Cannot precalculate %d->%d channels transform!\n", PF::Colours(m_InputFormat),
                  PF::Colours(m_OutputFormat));
        return;
    }
    // In RGB and CMY the greys run along the diagonal of the cube, which tetrahedral interpolation
    // keeps as an edge, so a grey is mixed from grey nodes only.
    if (m_InputSpace == icSigRgbData || m_InputSpace == icSigCmyData)
        grid.SetTetrahedralCLUT(true);
    m_Precalc.swap(grid);
    // Runs after the swap because it patches m_Precalc, and before the precalculated routine is
    // put in place.
    if (m_Intent != icAbsoluteColorimetric && !(m_Flags & eXForm_NoWhiteFix))
        FixWhiteMisalignment(proofing);
    SetPrecalculatedTransform();
}

// A single version 4 profile on either side is enough: perceptual from a version 2 to a version 4
// profile compensates even without the flag.
bool cXForm::ForcedCompensation() const
{
    return (m_Intent == icPerceptual || m_Intent == icSaturation) && (m_InputV4 || m_OutputV4);
}

// A side whose black point cannot be detected keeps the value the caller passed in. The result
// tells whether the two blacks differ, that is, whether compensation would change anything.
bool cXForm::DetectBlackPoints(const cProfile& input, const cProfile& output, const cProfile* labReference,
                               sCIEXYZ& inBlack, sCIEXYZ& outBlack) const
{
    sCIEXYZ black;
    if (DetectBlackPoint(black, input, m_Intent, false, labReference))
        inBlack = black;
    if (DetectBlackPoint(black, output, m_Intent, false, labReference))
        outBlack = black;
    return !SameXYZ(inBlack, outBlack);
}

// Selects the routine and the stages, and copies the tables or builds the shapers they use. On
// false, some members may already be set; Build then clears the routine.
bool cXForm::PickTransformRoutine(const cProfile& input, icTagSignature inputTag, const cProfile& output,
                                  icTagSignature outputTag, const cProfile* proofing, const cProfile* labReference)
{
    if (input.DeviceClass() == icSigNamedColorClass) {
        m_InputStage = nullptr;
        return false;
    }
    // One combined shaper can stand for the whole chain only from RGB to RGB, with no table on
    // either side, no proofing, no absolute intent and no requested compensation.
    bool combined = !proofing && inputTag == kNoTag && outputTag == kNoTag && m_Intent != icAbsoluteColorimetric
        && m_InputSpace == icSigRgbData && m_OutputSpace == icSigRgbData
        && !m_Flags.testFlag(eXForm_BlackPointCompensation);
    // The combined shaper has no offset, so it cannot compensate black points: where the
    // compensation is forced and moves the black, the general routine compensates.
    if (combined && ForcedCompensation()) {
        sCIEXYZ inBlack = input.MediaBlackPoint(), outBlack = output.MediaBlackPoint();
        combined = !DetectBlackPoints(input, output, labReference, inBlack, outBlack);
    }
    if (combined) {
        m_Routine = &cXForm::DoMatrixShaper;
        cMatrixShaper::BuildNonePCS(input, output, m_CombinedShaper);
        if (m_CombinedShaper.IsValid()) {
            // Both markers are set alike, so that TakeConversionRoutines, which still runs, sees
            // the same space on both sides.
            m_InputPCS = m_OutputPCS = cConversion::eXYZ;
            return true;
        }
        // No line end: the message is kept as it has always read.
        qCritical("Unable to smelt shaper-matrix, required tags missing");
        return false;
    }

    // Tables whose channel counts do not fit the profile's spaces are refused: they would
    // be evaluated on words that do not hold what they expect.
    if (inputTag != kNoTag) {
        const cLUT* t = input.Tag<cLUT>(inputTag);
        // A CMYK input, for example, needs a table with four inputs and three outputs.
        if (!t || !t->IsValid() || t->InputChannels() != ChannelsOf(m_InputSpace) || t->OutputChannels() != 3) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
        m_InputLUT = *t;
        m_InputStage = &cXForm::LUTtoPCS;
    } else {
        cMatrixShaper::BuildToPCS(input, m_InputShaper);
        if (!m_InputShaper.IsValid()) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
        m_InputStage = &cXForm::ShaperMatrixToPCS;
        // The shaper delivers XYZ whatever connection space the profile names, so the marker taken
        // from the profile is overridden.
        m_InputPCS = cConversion::eXYZ;
    }

    if (outputTag != kNoTag) {
        const cLUT* t = output.Tag<cLUT>(outputTag);
        // The mirror of the input check: three connection space channels in and, for a CMYK
        // output, four out.
        if (!t || !t->IsValid() || t->InputChannels() != 3 || t->OutputChannels() != ChannelsOf(m_OutputSpace)) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
        m_OutputLUT = *t;
        m_OutputStage = &cXForm::PCStoLUT;
    } else {
        cMatrixShaper::BuildFromPCS(output, m_OutputShaper);
        if (!m_OutputShaper.IsValid()) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
        m_OutputStage = &cXForm::PCStoShaperMatrix;
        m_OutputPCS = cConversion::eXYZ;
    }
    return true;
}

// Calculates the one or two conversions that DoNormal runs between its stages. The flag bpc is the
// caller's wish; it can be forced on or dropped here before it reaches CalcEvaluator.
bool cXForm::TakeConversionRoutines(const cProfile& input, const cProfile& output, const cProfile* proofing,
                                    const cProfile* labReference, bool bpc)
{
    cConversion::sSide in = SideOf(input), out = SideOf(output);
    auto detect = [&](const cProfile& p, cConversion::sSide& side) {
        sCIEXYZ black;
        if (DetectBlackPoint(black, p, m_Intent, false, labReference))
            side.black = black;
    };
    bool ok;
    // Two conversions are needed only if a proofing or gamut table was really made. Otherwise the
    // input side is converted straight to the output side, even when a proofing profile was given.
    if (proofing && (m_SoftProof.IsValid() || m_PCSGamut.IsValid())) {
        cConversion::sSide proof = SideOf(*proofing);
        if (bpc) {
            detect(*proofing, proof);
            detect(input, in);
            detect(output, out);
            // With equal blacks there is nothing to compensate. The check compares input and
            // proofing device, since only the first conversion compensates; the second always runs
            // without it.
            if (SameXYZ(in.black, proof.black))
                bpc = false;
        }
        ok = m_Conversion1.CalcEvaluator(m_Intent == icAbsoluteColorimetric, m_InputPCS, in, m_ProofingPCS, proof,
                                         bpc, m_AdaptationState)
            && m_Conversion2.CalcEvaluator(m_ProofingIntent == icAbsoluteColorimetric, m_ProofingPCS, proof,
                                           m_OutputPCS, out, false, 0.0f);
    } else {
        // Forcing comes before the tests below, so it can still be dropped for a device link or
        // for equal blacks.
        if (ForcedCompensation())
            bpc = true;
        if (m_Intent == icAbsoluteColorimetric || input.DeviceClass() == icSigLinkClass
            || output.DeviceClass() == icSigLinkClass) {
            bpc = false;
        } else if (bpc) {
            // Compensation stays on only if the detected blacks differ; the same call writes them
            // into both sides for CalcEvaluator.
            bpc = DetectBlackPoints(input, output, labReference, in.black, out.black);
        }
        ok = m_Conversion1.CalcEvaluator(m_Intent == icAbsoluteColorimetric, m_InputPCS, in, m_OutputPCS, out, bpc,
                                         m_AdaptationState);
    }
    if (!ok)
        qCritical("Absolute colorimetric conversion needs invertible adaptation matrices and media whites\n");
    return ok;
}

// Ties the input space's white to the output space's white in the grid, so that rounding and
// interpolation do not tint it. Absolute intents are left out, the proofing one included, because
// there the difference between the whites is meant to show.
bool cXForm::FixWhiteMisalignment(const cProfile* proofing)
{
    if (!m_Precalc.IsValid() || m_Intent == icAbsoluteColorimetric
        || (proofing && m_ProofingIntent == icAbsoluteColorimetric))
        return false;
    const std::uint16_t* inWhite = nullptr;
    const std::uint16_t* outWhite = nullptr;
    const int nIn = EndPointsBySpace(m_InputSpace, &inWhite, nullptr);
    const int nOut = EndPointsBySpace(m_OutputSpace, &outWhite, nullptr);
    // Spaces without known end points are skipped, as are grids whose channels do not fit them.
    // From RGB to CMYK, nIn is 3 and nOut is 4.
    if (nIn == 0 || nOut == 0 || nIn != m_Precalc.InputChannels() || nOut > m_Precalc.OutputChannels())
        return false;
    m_Precalc.PatchLUT(inWhite, outWhite, nOut, nIn);
    return true;
}

// --- tables derived on first use ---

const std::uint32_t* cXForm::WidePrecalculatedGrid() const
{
    // The function passed in makes the widened grid when the holder has none. Null stands for a
    // grid that cannot be widened, so callers have to be ready for it.
    const std::vector<std::uint32_t>* wide = m_WideGrid.Get([this]() -> std::unique_ptr<std::vector<std::uint32_t>> {
        const int outputs = m_Precalc.OutputChannels();
        const std::vector<std::uint16_t>& grid = m_Precalc.Grid();
        if (!m_Precalc.IsValid() || outputs > 4 || grid.empty())
            return nullptr;
        const std::size_t nodes = grid.size() / std::size_t(outputs);
        std::unique_ptr<std::vector<std::uint32_t>> made(new (std::nothrow) std::vector<std::uint32_t>);
        if (!made)
            return nullptr;
        // Lack of memory becomes a null result here instead of an exception that would leave an
        // evaluation.
        try {
            made->assign(nodes * 4, 0u);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // With three outputs, node 5 reads grid[15..17] into elements 20 to 22; element 23 keeps
        // the 0 from assign.
        for (std::size_t n = 0; n < nodes; ++n)
            for (int o = 0; o < outputs; ++o)
                (*made)[4 * n + std::size_t(o)] = grid[std::size_t(outputs) * n + std::size_t(o)];
        return made;
    });
    return wide ? wide->data() : nullptr;
}

const cPrecalculatedRun* cXForm::OwnPrecalculatedRun(cPrecalculatedRun::eRules rules) const
{
    // Each set of rules has its own slot, because the rules take part in choosing the run and one
    // choice must not be returned for the other.
    return m_OwnRuns[rules == cPrecalculatedRun::eBridgeRules ? 1 : 0].Get(
        [this, rules] { return cPrecalculatedRun::Choose(*this, m_InputFormat, m_OutputFormat, rules); });
}

// --- stage-by-stage evaluation ---

void cXForm::DoNormal(const std::uint16_t* in, std::uint16_t* out) const
{
    // Each buffer holds the result of one step, and v points at the latest valid one. A conversion
    // without an evaluator is skipped without copying. The caller's out needs room for four words
    // even for three channels, since the white and alarm exits write four.
    std::uint16_t p1[cLUT::kMaxChannels];
    std::uint16_t p2[cLUT::kMaxChannels];
    std::uint16_t p3[cLUT::kMaxChannels];
    (this->*m_InputStage)(in, p1);
    const std::uint16_t* v = p1;
    if (m_Conversion1.HasEvaluator()) {
        m_Conversion1.Eval(p1, p2);
        // Full white after the first conversion goes straight to the stored output white, past the
        // gamut check, the proof and the output stage.
        if (AllFFFF(p2)) {
            std::copy(m_OutputWhite, m_OutputWhite + 4, out);
            return;
        }
        v = p2;
    }
    if (m_PCSGamut.IsValid()) {
        std::uint16_t g[cLUT::kMaxChannels];
        m_PCSGamut.Eval(v, g);
        // A nonzero first word marks a colour outside the gamut. The alarm colour fills three
        // words, so the fourth is cleared separately.
        if (g[0] != 0) {
            AlarmWords(out);
            out[3] = 0;
            return;
        }
    }
    if (m_SoftProof.IsValid()) {
        std::uint16_t s[cLUT::kMaxChannels];
        m_SoftProof.Eval(v, s);
        // The result is copied to p2 because s ends with this block while v is still read
        // afterwards. Overwriting p2 is fine even if v pointed there, since Eval has finished
        // reading it.
        std::copy(s, s + 3, p2);
        v = p2;
    }
    if (m_Conversion2.HasEvaluator()) {
        m_Conversion2.Eval(v, p3);
        if (AllFFFF(v)) {
            std::copy(m_OutputWhite, m_OutputWhite + 4, out);
            return;
        }
        v = p3;
    }
    (this->*m_OutputStage)(v, out);
}

void cXForm::DoMatrixShaper(const std::uint16_t* in, std::uint16_t* out) const
{
    // The combined shaper covers both profiles, so neither the conversions nor the stage pointers
    // are used on this path.
    m_CombinedShaper.Eval(in, out);
}

void cXForm::LUTtoPCS(const std::uint16_t* in, std::uint16_t* out) const
{
    m_InputLUT.Eval(in, out);
}

void cXForm::PCStoLUT(const std::uint16_t* in, std::uint16_t* out) const
{
    m_OutputLUT.Eval(in, out);
}

void cXForm::ShaperMatrixToPCS(const std::uint16_t* in, std::uint16_t* out) const
{
    m_InputShaper.Eval(in, out);
}

void cXForm::PCStoShaperMatrix(const std::uint16_t* in, std::uint16_t* out) const
{
    m_OutputShaper.Eval(in, out);
}

// --- process-wide settings ---

float cXForm::SetAdaptationState(float state)
{
    const float previous = g_AdaptationState.load();
    // A negative state changes nothing, which lets a caller read the current value.
    if (state >= 0.0f)
        g_AdaptationState.store(state);
    return previous;
}

float cXForm::GlobalAdaptationState()
{
    return g_AdaptationState.load();
}

cXForm::ePreserveStrategy cXForm::SetCMYKPreservationStrategy(ePreserveStrategy strategy)
{
    return ePreserveStrategy(g_PreserveStrategy.exchange(strategy));
}

cXForm::ePreserveStrategy cXForm::CMYKPreservationStrategy()
{
    return ePreserveStrategy(g_PreserveStrategy.load());
}

void cXForm::SetAlarmCodes(int red, int green, int blue)
{
    // Multiplying by 257 repeats the byte in both halves of the word: 255 becomes 0xFFFF and 128
    // becomes 0x8080. Only the low eight bits count, so 256 acts as 0.
    g_Alarm[0].store(std::uint16_t((red & 255) * 257));
    g_Alarm[1].store(std::uint16_t((green & 255) * 257));
    g_Alarm[2].store(std::uint16_t((blue & 255) * 257));
}

void cXForm::GetAlarmCodes(int& red, int& green, int& blue)
{
    red = g_Alarm[0].load() / 257;
    green = g_Alarm[1].load() / 257;
    blue = g_Alarm[2].load() / 257;
}

void cXForm::GetAlarmCodes(unsigned int& rgb)
{
    int r, g, b;
    GetAlarmCodes(r, g, b);
    // Packs opaque 0xAARRGGBB; the starting alarm colour gives 0xFF8F8F8F.
    rgb = 0xFF000000u | (unsigned(r) << 16) | (unsigned(g) << 8) | unsigned(b);
}

void cXForm::GetAlarmCodes(QColor& colour)
{
    int r, g, b;
    GetAlarmCodes(r, g, b);
    colour.setRgb(r, g, b, 255);
}

// Writes three words only; a caller with a fourth channel has to set it itself, as DoNormal does.
void cXForm::AlarmWords(std::uint16_t* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = g_Alarm[k].load(std::memory_order_relaxed);
}

} // namespace Tavno::CMM
