#pragma once

#include "colour/LinearIpol1D.h"
#include "colour/Matrix.h"
#include "colour/TypeTags.h"

#include <QFlags>

#include <cstdint>
#include <vector>

namespace Tavno::CMM {

class cGammaTable;
class cProfile;

enum eMtxShaper_Flags : std::uint32_t {
    eMtxShaper_Matrix = 1,       // the matrix differs from the unit matrix
    eMtxShaper_Curves = 2,       // the shaper curves are present
    eMtxShaper_InputCurves = 4,  // the input curves are present
    eMtxShaper_DeviceIn = 8,     // the input side is device values
    eMtxShaper_DeviceOut = 16,   // the output side is device values
};
using MtxShaperFlags = QFlags<eMtxShaper_Flags>;

// Three tone curves and a 3 x 3 matrix, device to XYZ, XYZ to device or device to device,
// on three 16-bit channels in fixed point. Identity parts are dropped when built and one
// evaluator doing exactly the rest is chosen. XYZ is the 1.15 encoding of ICC profiles.
class cMatrixShaper {
public:
    using Evaluator = void (cMatrixShaper::*)(const std::uint16_t* in, std::uint16_t* out) const;

    cMatrixShaper();
    // Device to device: input curves before the matrix, shaper curves after it; each
    // pointer addresses three consecutive curves or is null.
    cMatrixShaper(const mat33real_t& m, const cGammaTable* inputCurves, const cGammaTable* curves, MtxShaperFlags flags);
    // One profile: shaper curves (or null) and the direction flag.
    cMatrixShaper(const mat33real_t& m, const cGammaTable* curves, MtxShaperFlags flags);
    cMatrixShaper(const cMatrixShaper&) = default;
    cMatrixShaper& operator=(const cMatrixShaper& o);
    ~cMatrixShaper() = default;
    void swap(cMatrixShaper& o);

    // Fatal for input curves without both direction bits.
    void CalcEvaluator();
    bool IsValid() const { return m_Evaluator != nullptr; }
    Evaluator GetEvaluator() const { return m_Evaluator; }
    void Eval(const std::uint16_t* in, std::uint16_t* out) const { (this->*m_Evaluator)(in, out); }
    MtxShaperFlags Flags() const { return m_Flags; }
    const mat33fixed_t& Matrix() const { return m_Matrix; }

    template <class N>
    void Eval_NonePCS(const std::uint16_t* in, std::uint16_t* out) const;
    template <class N>
    void Eval_ToPCS(const std::uint16_t* in, std::uint16_t* out) const;
    template <class N>
    void Eval_FromPCS(const std::uint16_t* in, std::uint16_t* out) const;

    // Builders from profiles: the shaper is replaced by a built one, or by an empty one
    // when the profile cannot serve.
    static cMatrixShaper& BuildToPCS(const cProfile& profile, cMatrixShaper& out);
    static cMatrixShaper& BuildFromPCS(const cProfile& profile, cMatrixShaper& out);
    static cMatrixShaper& BuildGrayToPCS(const cProfile& profile, cMatrixShaper& out);
    static cMatrixShaper& BuildGrayFromPCS(const cProfile& profile, cMatrixShaper& out);
    static cMatrixShaper& BuildNonePCS(const cProfile& input, const cProfile& output, cMatrixShaper& out);

private:
    // A side of three curves. Each curve keeps its own sample count, so curves of
    // different lengths are each read within their own samples.
    struct sCurves {
        cLinearIpol1D ipol[3];
        std::vector<std::uint16_t> samples[3];
    };

    void SetMatrix(const mat33real_t& m);
    // True when the curves were kept (not all identity).
    static bool TakeCurves(sCurves& side, const cGammaTable* curves);

    MtxShaperFlags m_Flags;
    mat33fixed_t m_Matrix;
    sCurves m_Curves;
    sCurves m_InputCurves;
    Evaluator m_Evaluator = nullptr;
};

} // namespace Tavno::CMM

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::CMM::MtxShaperFlags)
