#pragma once

#include "colour/ColourValues.h"
#include "colour/Matrix.h"

#include <cstdint>

namespace Tavno::CMM {

// The connection stage of a transform: joins one profile's PCS (XYZ 1.15 or version 2 Lab)
// to the next one's and applies, in XYZ, the matrix and offset of absolute colorimetry or
// black point compensation. A stage that would change nothing has no evaluator.
class cConversion {
public:
    enum eMode : std::int32_t { eXYZ = 0, eLab = 1 };
    using Evaluator = void (cConversion::*)(const std::uint16_t* in, std::uint16_t* out) const;

    // One side of a stage: its black point (detected when compensating), media white,
    // illuminant and chromatic adaptation matrix.
    struct sSide {
        sCIEXYZ black;
        sCIEXYZ white;
        sCIEXYZ illuminant;
        mat33real_t adaptation;
    };

    cConversion();

    // Chooses the evaluator and sets matrix and offset. False when the absolute matrix
    // cannot be formed (a singular input adaptation matrix or a zero white component):
    // the stage is then empty and the caller refuses the transform. An input mode other
    // than 0 or 1 is fatal.
    bool CalcEvaluator(bool absolute, int inMode, const sSide& in, int outMode, const sSide& out, bool bpc,
                       float adaptationState);

    // Evaluator, floating-point matrix and offset for a Lab or an XYZ input; false as above.
    bool FromLabRelLUT(bool absolute, const sSide& in, int outMode, const sSide& out, bool bpc, float adaptationState,
                       mat33real_t& m, vec3real_t& offset);
    bool FromXYZRelLUT(bool absolute, const sSide& in, int outMode, const sSide& out, bool bpc, float adaptationState,
                       mat33real_t& m, vec3real_t& offset);

    void Lab2XYZ(const std::uint16_t* in, std::uint16_t* out) const;
    void XYZ2XYZ(const std::uint16_t* in, std::uint16_t* out) const;
    void Lab2XYZ2Lab(const std::uint16_t* in, std::uint16_t* out) const;
    void XYZ2Lab(const std::uint16_t* in, std::uint16_t* out) const;

    bool HasEvaluator() const { return m_Evaluator != nullptr; }
    Evaluator GetEvaluator() const { return m_Evaluator; }
    void Eval(const std::uint16_t* in, std::uint16_t* out) const { (this->*m_Evaluator)(in, out); }
    const mat33fixed_t& Matrix() const { return m_Matrix; }
    const vec3fixed_t& Offset() const { return m_Offset; }
    void swap(cConversion& o);

    // The absolute colorimetric matrix (offset 0); false when it cannot be formed.
    static bool AbsoluteMatrix(const sSide& in, const sSide& out, float adaptationState, mat33real_t& m);
    // Linear black point compensation in XYZ; false when a black point equals the
    // illuminant in a component (nothing to compensate against).
    static bool CompensationMatrix(const sSide& in, const sSide& out, mat33real_t& m, vec3real_t& offset);

private:
    bool Choose(bool absolute, const sSide& in, const sSide& out, bool bpc, float adaptationState, mat33real_t& m,
                vec3real_t& offset, bool& changes);
    // For an input in PCS inMode: across is the evaluator when the output's PCS differs,
    // within the one when it is the same and the matrix or offset changes something.
    bool FromRelLUT(bool absolute, int inMode, const sSide& in, int outMode, const sSide& out, bool bpc,
                    float adaptationState, mat33real_t& m, vec3real_t& offset, Evaluator across, Evaluator within);
    void ApplyXYZ(const std::uint16_t* xyz, std::uint16_t* out) const;

    Evaluator m_Evaluator = nullptr;
    mat33fixed_t m_Matrix;
    vec3fixed_t m_Offset;
};

} // namespace Tavno::CMM
