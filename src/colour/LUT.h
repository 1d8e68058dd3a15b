#pragma once

#include "colour/GammaTable.h"
#include "colour/IccSignatures.h"
#include "colour/Ipol3D.h"
#include "colour/LinearIpol1D.h"
#include "colour/Matrix.h"
#include "colour/TypeTags.h"

#include <QByteArray>
#include <QFlags>

#include <cstdint>
#include <vector>

namespace Tavno::CMM {

struct sTagIO;
class cInternalProcessing;
class cProfile;

// Stages of a LUT pipeline, each present when its bit is set.
enum eLUT_Flags : std::uint32_t {
    eLUT_Matrix1 = 0x0001, // 3 x 3 matrix of "mft1"/"mft2"
    eLUT_TL1 = 0x0002,     // input-side curves
    eLUT_CLUT = 0x0004,    // the grid
    eLUT_TL2 = 0x0008,     // output-side curves
    eLUT_Matrix2 = 0x0400, // input-side matrix with offset ("mBA ")
    eLUT_TL3 = 0x0800,     // input-side curves after matrix 2
    eLUT_Matrix3 = 0x1000, // output-side matrix with offset ("mAB ")
    eLUT_TL4 = 0x2000,     // output-side curves before matrix 3
    eLUT_LabOutV2 = 0x4000, // last step: outputs from version 4 to version 2 Lab
    eLUT_LabInV4 = 0x8000,  // first step: inputs from version 2 to version 4 Lab
};
using LUTFlags = QFlags<eLUT_Flags>;

enum eSampler_Flags : std::uint32_t {
    eSampler_HasTL1 = 0x2,
    eSampler_HasTL2 = 0x8,
    eSampler_Inspect = 0x40000000,
};
using SamplerFlags = QFlags<eSampler_Flags>;

// The engine's lookup-table pipeline on 16-bit values: matrix 1, TL1 curves, matrix 2 with
// offset, TL3 curves, grid, TL4 curves, matrix 3 with offset, TL2 curves, with optional
// Lab re-encodings at both ends. Whenever the stages change, one evaluator that performs
// exactly the present stages is chosen. Valid once it has an evaluator and non-zero
// channel counts.
class cLUT {
public:
    using Evaluator = void (cLUT::*)(const std::uint16_t* in, std::uint16_t* out) const;
    // Returns 0 to stop the sampling.
    using SamplerCallback = int (*)(const std::uint16_t* in, std::uint16_t* out, void* context);
    static constexpr int kMaxChannels = 16;

    cLUT();
    cLUT(int gridPoints, int inputs, int outputs, bool tetrahedral);
    cLUT(const cLUT& o);
    cLUT& operator=(const cLUT& o);
    ~cLUT();
    void swap(cLUT& o);
    // Replaces the whole LUT by cLUT(gridPoints, inputs, outputs, tetrahedral).
    cLUT& Construct3DGrid(int gridPoints, int inputs, int outputs, bool tetrahedral);

    void SetFlags(LUTFlags flags);
    void SetMatrix(eLUT_Flags which, const mat33fixed_t& m, const vec3fixed_t& offset);
    void SetMatrix(eLUT_Flags which, const mat33real_t& m, const vec3real_t& offset);
    void SetMatrix(const mat33fixed_t& m);
    void SetMatrix(const mat33real_t& m);
    // Curve set 1..4 from consecutive curves (input or output count of them); the set's
    // sample count is that of the first curve, and curves of another count are resampled
    // to it so that no evaluation reads past a shorter curve.
    void SetLinearTable(int which, const cGammaTable* curves);
    void Set3DGrid(int gridPoints, int inputs, int outputs, bool tetrahedral);
    void SetTetrahedralCLUT(bool tetrahedral);
    void CalcEvaluators();

    bool IsValid() const { return m_Evaluator != nullptr && m_nInputs > 0 && m_nOutputs > 0; }
    Evaluator GetEvaluator() const { return m_Evaluator; }
    // One pixel: InputChannels() values in, OutputChannels() values out. Valid LUTs only.
    void Eval(const std::uint16_t* in, std::uint16_t* out) const { (this->*m_Evaluator)(in, out); }

    bool Sample3DGrid(SamplerCallback callback, void* context, SamplerFlags flags);
    // As Sample3DGrid, the nodes spread over the task scheduler's threads: for callbacks that
    // depend on their node alone and may run on many threads at once. The grid is the same as
    // Sample3DGrid's; after a callback stopped the sampling, the nodes are undefined.
    bool Sample3DGridConcurrently(SamplerCallback callback, void* context, SamplerFlags flags);
    // Device values (three, plus a fixed fourth) whose evaluation comes closest to a Lab
    // target; returns the remaining colour difference.
    float EvalReverse(const std::uint16_t* target, std::uint16_t* result, const std::uint16_t* hint) const;
    void PatchLUT(const std::uint16_t* position, const std::uint16_t* values, int count, int inputs);
    // Input curves that spend grid nodes where a chain of conversions bends most; installs
    // nothing unless every curve qualifies.
    void ComputePrelinearizationTables(const cInternalProcessing* const* stages, int count);
    // Soft-proof table (Lab to Lab through the proofing device) and gamut-check table (one
    // value, 0 inside the gamut); the empty LUT when a needed transform cannot be built.
    void ComputeSoftProof(const cProfile* proofing, icRenderingIntent intent, const cProfile* labProfile);
    void ComputeGamutWithInput(const cProfile* input, const cProfile* gamut, icRenderingIntent intent,
                               const cProfile* labProfile);

    LUTFlags Flags() const { return m_Flags; }
    int InputChannels() const { return m_nInputs; }
    int OutputChannels() const { return m_nOutputs; }
    int GridPoints() const { return m_Ipol.GridPoints(); }
    const cIpol3D& Interpolator() const { return m_Ipol; }
    cIpol3D::Kernel GridKernel() const { return m_GridKernel; }
    bool IsTetrahedral() const { return m_Ipol.IsTetrahedral(); }
    const std::vector<std::uint16_t>& Grid() const { return m_Grid; }
    // Direct access for table builders; the LUT counts as changed.
    std::vector<std::uint16_t>& MutableGrid();
    // Curve set 1..4: its 16 curves and the shared sample count.
    const cGammaTable* Curves(int which) const;
    int CurveSamples(int which) const;
    // Matrix and offset of eLUT_Matrix1, eLUT_Matrix2 or eLUT_Matrix3.
    const mat33fixed_t& Matrix(eLUT_Flags which) const;
    const vec3fixed_t& Offset(eLUT_Flags which) const;
    bool LabMatrixShift() const { return m_LabMatrixShift; }
    void SetLabMatrixShift(bool on);
    icTagTypeSignature TagType() const { return m_TagType; }
    void SetTagType(icTagTypeSignature type) { m_TagType = type; }
    std::uint32_t Precision() const { return m_Precision; }
    void SetPrecision(std::uint32_t bytes) { m_Precision = bytes; }

    // ICC LUT tag types "mft1", "mft2", "mAB ", "mBA ".
    bool Load(sTagIO& io);
    bool Save(sTagIO& io) const;
    bool Load_8(sTagIO& io);
    bool Save_8(sTagIO& io) const;
    bool Load_16(sTagIO& io);
    bool Save_16(sTagIO& io) const;
    bool Load_AtoB_V4(sTagIO& io);
    bool Save_AtoB_V4(sTagIO& io) const;
    bool Load_BtoA_V4(sTagIO& io);
    bool Save_BtoA_V4(sTagIO& io) const;

    // The evaluators.
    void EvalLUT_Empty(const std::uint16_t* in, std::uint16_t* out) const;
    template <class C>
    void EvalLUT_Empty_XX(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalLUT_CLUT(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalLUT_TL1_CLUT(const std::uint16_t* in, std::uint16_t* out) const;
    template <class C>
    void EvalLUT_TL1_CLUT_XX(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalLUT_Full(const std::uint16_t* in, std::uint16_t* out) const;
    template <class C>
    void EvalLUT_Full_XX(const std::uint16_t* in, std::uint16_t* out) const;

private:
    // Sampling: whether there is a grid to sample, and its node count; node i through callback.
    bool sampledNodes(SamplerFlags flags, std::size_t& nodes);
    bool sampleNode(std::size_t i, SamplerCallback callback, void* context, SamplerFlags flags);
    struct sCurveSet {
        cLinearIpol1D ipol;
        cGammaTable curves[kMaxChannels];
    };

    sCurveSet* CurveSet(int which);
    const sCurveSet* CurveSet(int which) const;
    // Forgets the bytes of an "mft1" tag kept for writing it back unchanged.
    void Touch() { m_Mft1Bytes.clear(); }
    bool ReadCurveSet(sTagIO& io, int which, int channels);
    bool WriteCurveSet(sTagIO& io, int which, int channels) const;
    bool ReadMatrixElement(sTagIO& io, eLUT_Flags which);
    void WriteMatrixElement(sTagIO& io, eLUT_Flags which) const;
    bool ReadVersion4(sTagIO& io, bool aToB);
    bool WriteVersion4(sTagIO& io, bool aToB) const;
    void RepairLab8(sTagIO& io);

    LUTFlags m_Flags;
    bool m_LabMatrixShift = false;
    mat33fixed_t m_Matrix1;
    std::int32_t m_nInputs = 0;
    sCurveSet m_TL1;
    cIpol3D m_Ipol;
    std::vector<std::uint16_t> m_Grid;
    cIpol3D::Kernel m_GridKernel = nullptr;
    std::int32_t m_nOutputs = 0;
    sCurveSet m_TL2;
    mat33fixed_t m_Matrix2;
    vec3fixed_t m_Offset2;
    sCurveSet m_TL3;
    mat33fixed_t m_Matrix3;
    vec3fixed_t m_Offset3;
    sCurveSet m_TL4;
    icTagTypeSignature m_TagType = icSigLut16Type;
    std::uint32_t m_Precision = 2;
    Evaluator m_Evaluator = nullptr;
    // An "mft1" tag as read (after its type header): saving writes it back byte for byte
    // until the LUT is changed, since reading repairs its Lab data.
    QByteArray m_Mft1Bytes;
};

// Reads the grid element of a version 4 LUT at the given offset from the tag's start.
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, unsigned int offset);

} // namespace Tavno::CMM

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::CMM::LUTFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::CMM::SamplerFlags)
