#pragma once

#include "colour/Conversion.h"
#include "colour/IccSignatures.h"
#include "colour/LUT.h"
#include "colour/MatrixShaper.h"
#include "colour/PixelFormatWord.h"
#include "colour/PrecalculatedRun.h"
#include "colour/MadeOnce.h"
#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"

#include <QFlags>

#include <cstdint>
#include <vector>

class QColor;

namespace Tavno::CMM {

class cGammaTable;
class cProfile;

enum eXForm_Flags : std::uint32_t {
    eXForm_GamutCheck = 0x001,
    eXForm_SoftProofing = 0x002,
    eXForm_BlackPointCompensation = 0x004,
    eXForm_PreserveBlack = 0x008,
    eXForm_MatrixShaperInput = 0x010,
    eXForm_MatrixShaperOutput = 0x020,
    eXForm_NoPrecalculation = 0x040,
    eXForm_HighResPrecalc = 0x080,
    eXForm_LowResPrecalc = 0x100,
    eXForm_NoWhiteFix = 0x200,
    eXForm_NoPrelinearization = 0x400,
    eXForm_GuessDeviceClass = 0x800,
};
using XFormFlags = QFlags<eXForm_Flags>;

// Grid points per input axis of a precalculated table for a colour space.
int ReasonableGridpointsByColorspace(icColorSpaceSignature space, XFormFlags flags);

// A colour transform from an input profile and pixel-format word to an output profile and
// word under a rendering intent, optionally simulating or gamut-checking a proofing
// profile. Everything is decided while it is built; afterwards it never changes and one
// routine converts one pixel of 16-bit words, so any number of threads may evaluate it.
// Valid exactly when that routine is set. Every routine refers to member functions and
// static data only, so a copy evaluates exactly like its source.
//
// Building reads the profiles only while the constructor runs. The transform cache builds
// transforms under the global colour lock (ColourLock.h); the engine takes no lock itself.
class cXForm : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SmartPtr<cXForm>;
    using Routine = void (cXForm::*)(const std::uint16_t* in, std::uint16_t* out) const;

    enum ePreserveStrategy : std::int32_t {
        ePreserve_BlackInkOnly = 0,
        ePreserve_BlackChannel = 1,
    };

    cXForm();
    // Fatal for an intent above 3 and for a missing input or (unless the input is a device
    // link) output profile; any other failure leaves an invalid transform after a critical
    // message.
    cXForm(const cProfile* input, CMM_PF inputFormat, const cProfile* output, CMM_PF outputFormat,
           icRenderingIntent intent, XFormFlags flags, const cProfile* proofing, icRenderingIntent proofingIntent);
    cXForm(const cXForm& o);
    cXForm& operator=(const cXForm&) = delete;
    ~cXForm() override;
    // Builds a new transform from the arguments and swaps it in.
    cXForm& Set(const cProfile* input, CMM_PF inputFormat, const cProfile* output, CMM_PF outputFormat,
                icRenderingIntent intent, XFormFlags flags, const cProfile* proofing, icRenderingIntent proofingIntent);
    // Exchanges every field but the reference count.
    void swap(cXForm& o);

    bool IsValid() const { return m_Routine != nullptr; }
    // A number of its own for every build (construction, copy, Set), so that whatever was
    // derived from the transform's tables can tell that they were replaced.
    std::uint64_t BuildSerial() const { return m_Serial.value; }
    // The precalculated grid with each node's outputs as four 32-bit values (unused ones 0), as
    // the vector loops read it: made on first use; null without a grid of at most four outputs
    // or without the memory.
    const std::uint32_t* WidePrecalculatedGrid() const;
    // The dedicated loop of the transform's own two words under the engine's or the pixel
    // bridge's sample rules, made on first use and shared by every processor of the
    // transform; null where none fits.
    const cPrecalculatedRun* OwnPrecalculatedRun(cPrecalculatedRun::eRules rules) const;
    Routine MainRoutine() const { return m_Routine; }
    // One pixel: the input's colour words in, at least four output words. Valid only.
    void Eval(const std::uint16_t* in, std::uint16_t* out) const { (this->*m_Routine)(in, out); }

    XFormFlags Flags() const { return m_Flags; }
    CMM_PF InputFormat() const { return m_InputFormat; }
    CMM_PF OutputFormat() const { return m_OutputFormat; }
    bool InputIsV4() const { return m_InputV4; }
    bool OutputIsV4() const { return m_OutputV4; }
    icRenderingIntent Intent() const { return m_Intent; }
    icRenderingIntent ProofingIntent() const { return m_ProofingIntent; }
    icColorSpaceSignature InputSpace() const { return m_InputSpace; }
    icColorSpaceSignature OutputSpace() const { return m_OutputSpace; }
    const std::uint16_t* OutputWhite() const { return m_OutputWhite; }
    const cConversion& FirstConversion() const { return m_Conversion1; }
    const cConversion& SecondConversion() const { return m_Conversion2; }
    const cLUT& InputLUT() const { return m_InputLUT; }
    const cLUT& OutputLUT() const { return m_OutputLUT; }
    const cLUT& PCSGamutTable() const { return m_PCSGamut; }
    const cLUT& SoftProofTable() const { return m_SoftProof; }
    const cLUT& PrecalculatedTable() const { return m_Precalc; }
    const cLUT& InputGamutTable() const { return m_InputGamut; }
    std::int32_t InputPCS() const { return m_InputPCS; }
    std::int32_t ProofingPCS() const { return m_ProofingPCS; }
    std::int32_t OutputPCS() const { return m_OutputPCS; }
    float AdaptationState() const { return m_AdaptationState; }

    // Main routines.
    void DoNormal(const std::uint16_t* in, std::uint16_t* out) const;
    void DoMatrixShaper(const std::uint16_t* in, std::uint16_t* out) const;
    void DoPrecalc(const std::uint16_t* in, std::uint16_t* out) const;
    void DoPrecalc3Inputs(const std::uint16_t* in, std::uint16_t* out) const;
    void DoPrecalcTetra16(const std::uint16_t* in, std::uint16_t* out) const;
    void DoPrecalGamutCheck(const std::uint16_t* in, std::uint16_t* out) const;
    // Stage routines.
    void LUTtoPCS(const std::uint16_t* in, std::uint16_t* out) const;
    void PCStoLUT(const std::uint16_t* in, std::uint16_t* out) const;
    void ShaperMatrixToPCS(const std::uint16_t* in, std::uint16_t* out) const;
    void PCStoShaperMatrix(const std::uint16_t* in, std::uint16_t* out) const;

    // Process-wide settings, read when transforms are built or evaluated.
    static float SetAdaptationState(float state);
    static float GlobalAdaptationState();
    static ePreserveStrategy SetCMYKPreservationStrategy(ePreserveStrategy strategy);
    static ePreserveStrategy CMYKPreservationStrategy();
    static void SetAlarmCodes(int red, int green, int blue);
    static void GetAlarmCodes(int& red, int& green, int& blue);
    static void GetAlarmCodes(unsigned int& rgb);
    static void GetAlarmCodes(QColor& colour);
    // The three 16-bit alarm words.
    static void AlarmWords(std::uint16_t* out);

    // Samples this transform into a fresh grid of internal 16-bit words (empty when the
    // sampling fails). Leaves the transform itself untouched.
    void PrecalculateDeviceLink(cLUT& grid, XFormFlags flags) const;
    // CMYK to CMYK keeping the black channel; leaves the grid empty when it cannot.
    void PrecalculateBlackPreservingDeviceLink(cLUT& grid, const cProfile* input, const cProfile* output,
                                               const cProfile* labReference, XFormFlags flags) const;
    // Output K for input K at equal lightness; untouched unless both spaces are CMYK.
    void BuildKToneCurve(cGammaTable& result, const cProfile* input, const cProfile* output,
                         const cProfile* labReference, int points) const;

private:
    void Build(const cProfile* input, const cProfile* output, const cProfile* proofing);
    bool PickTransformRoutine(const cProfile& input, icTagSignature inputTag, const cProfile& output,
                              icTagSignature outputTag, const cProfile* proofing, const cProfile* labReference);
    // Perceptual or saturation with a version 4 profile: a one-stage transform compensates
    // black points whatever its flags say.
    bool ForcedCompensation() const;
    // Replaces each black point by the detected one where detection succeeds; true when the
    // two then differ, so that compensation changes something.
    bool DetectBlackPoints(const cProfile& input, const cProfile& output, const cProfile* labReference,
                           sCIEXYZ& inBlack, sCIEXYZ& outBlack) const;
    bool TakeConversionRoutines(const cProfile& input, const cProfile& output, const cProfile* proofing,
                                const cProfile* labReference, bool bpc);
    bool FixWhiteMisalignment(const cProfile* proofing);
    void CreateProof(const cProfile*& proofing, icTagSignature& outputTag, const cProfile* labReference);
    void CreateDeviceLinkTransform(const cProfile& link, const cProfile* output, const cProfile* proofing);
    void SetPrecalculatedTransform();

    struct sSerial {
        sSerial() : value(Next()) {}
        sSerial(const sSerial&) : value(Next()) {}
        sSerial& operator=(const sSerial&) = delete;
        static std::uint64_t Next();
        std::uint64_t value;
    };

    sSerial m_Serial;
    XFormFlags m_Flags;
    CMM_PF m_InputFormat = 0;
    CMM_PF m_OutputFormat = 0;
    bool m_InputV4 = false;
    bool m_OutputV4 = false;
    icRenderingIntent m_Intent = icMaxEnumIntent;
    icRenderingIntent m_ProofingIntent = icMaxEnumIntent;
    // The output space's white end point (zeros without one), for the super-white rule.
    std::uint16_t m_OutputWhite[4] = {0, 0, 0, 0};
    icColorSpaceSignature m_InputSpace = icMaxEnumData;
    icColorSpaceSignature m_OutputSpace = icMaxEnumData;
    Routine m_Routine = nullptr;
    Routine m_InputStage = nullptr;
    cConversion m_Conversion1;
    cConversion m_Conversion2;
    Routine m_OutputStage = nullptr;
    cLUT m_InputLUT;
    cLUT m_OutputLUT;
    cLUT m_PCSGamut;
    cLUT m_SoftProof;
    cLUT m_Precalc;
    cLUT m_InputGamut;
    cMatrixShaper m_InputShaper;
    cMatrixShaper m_OutputShaper;
    cMatrixShaper m_CombinedShaper;
    std::int32_t m_InputPCS = -1;
    std::int32_t m_ProofingPCS = -1;
    std::int32_t m_OutputPCS = -1;
    float m_AdaptationState = 0.0f;
    // Derived from the tables on first use; a rebuild drops them.
    tMadeOnce<std::vector<std::uint32_t>> m_WideGrid;
    tMadeOnce<cPrecalculatedRun> m_OwnRuns[2];
};

} // namespace Tavno::CMM

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::CMM::XFormFlags)
