#pragma once

#include "colour/LinearIpol1D.h"
#include "colour/PixelFormatWord.h"

#include <cstdint>
#include <memory>

namespace Tavno::CMM {

class cXForm;

// A dedicated loop for transforms precalculated into a bare grid of three inputs
// (tetrahedral, with or without input curves) or four (tetrahedral on the last three, linear
// on the first). It gives exactly the bytes the general processor gives under the same sample
// rules, without its indirect calls per pixel: colour samples of 8-bit, 16-bit or float words
// in, a word of any element type out, in any layout, extra channels carried as the general
// loop carries them. For 8-bit input the grid position of every value of each axis, through
// the curves, is computed once. The scalar loop writes plain 8- and 16-bit colours itself (for
// 8 bits the division by 65535 and the truncation to 8 bits are one division) and packs every
// other word from a block of the transform's 16-bit results. Where the processor has AVX2,
// three colours of 8 bits, or of 16 bits without curves, go eight pixels at a time through the
// transform's widened grid, colours in the standard order written directly in every rule.
class cPrecalculatedRun {
public:
    // Whose sample rules the words follow: the engine's (integer Lab words plain, float Lab
    // words in CIE units) or the pixel bridge's (the colours of Lab words by the bridge's Lab
    // rule of their element type).
    enum eRules { eEngineRules, eBridgeRules };
    // How the colours of an output word leave the 16-bit words: the plain rule of the element
    // type, the bridge's Lab rule, or the engine's float CIE Lab (L* from word 0, a* b* after).
    enum eOutRule { ePlainRule, eLabRule, eCieLabRule };

    // Null when the transform or the words do not fit.
    static std::unique_ptr<cPrecalculatedRun> Choose(const cXForm& transform, CMM_PF inputFormat, CMM_PF outputFormat,
                                                     eRules rules = eEngineRules);

    // Whether runs chosen from now on may use the processor's vector instructions (they give
    // the same bytes); returns the previous setting. For tests and benchmarks.
    static bool SetVectorKernels(bool allowed);

    // Converts count pixels; false, converting nothing, when the transform has been rebuilt
    // since the run was chosen (its tables are gone). Each pixel is read before it is written,
    // so source and destination may be one buffer when an output pixel is no larger than an
    // input pixel. The transform must live.
    bool Run(const void* source, void* destination, int count) const;

    // Whether the run uses the vector instructions.
    bool IsVector() const { return m_Vector; }

    // What the vector loop reads besides the grid: for 8-bit samples, each value's 16.16 grid
    // position with the top bit set on the last node, and the byte shuffle gathering each
    // colour of four pixels; for 16-bit samples, the four shuffles gathering colours 0 and 1,
    // then colour 2, of four pixels from their first 16 bytes and the rest.
    struct sVectorTables {
        alignas(16) std::uint8_t split[4][16];
        std::int32_t position[3][256];
        std::int32_t domain;
    };

private:
    // Pixels per block of 16-bit results.
    static constexpr int kBlock = 256;
    // Destination bytes asked for ahead of a run.
    static constexpr std::size_t kPrefetchBytes = 4096;
    // Grid results: of count pixels into 16-bit words, or the output itself when m_Pack is null.
    using Loop = void (*)(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    // The block's results, with the source pixels for their extras, into the output pixels.
    using Pack = void (*)(const cPrecalculatedRun& self, const std::uint16_t* words, const void* source,
                          void* destination, int count);
    // Where a value lies on one axis: the offset of the grid node below it, the step to the
    // node above (0 on the last node) and the 16-bit fraction between the two.
    struct sNode {
        std::int32_t low;
        std::int32_t step;
        std::int32_t frac;
        std::int32_t unused;
    };

    void RunBlocks(Loop toWords, Pack pack, const void* source, void* destination, int count) const;
    // The scalar loops alone, as when the vector loop cannot have its wide grid.
    void RunScalar(const void* source, void* destination, int count) const;

    template <class TIn, class TOut, int NIn, int NOut, bool Curves>
    static void Kernel(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    template <class In, class Store, int NOut>
    static void VectorKernel(const cPrecalculatedRun& self, const void* source, void* destination, int count);
    template <class TIn, class TOut, int Rule>
    static void PackAny(const cPrecalculatedRun& self, const std::uint16_t* words, const void* source,
                        void* destination, int count);
    template <class TOut, int Rule>
    static void PackDense(const cPrecalculatedRun& self, const std::uint16_t* words, const void* source,
                          void* destination, int count);
    template <int Rule>
    static void PackDenseFloatVector(const cPrecalculatedRun& self, const std::uint16_t* words, const void* source,
                                     void* destination, int count);
    template <class TIn, class TOut, int NIn, bool Curves>
    static Loop PickKernel(int nOut);
    template <class TIn>
    static Loop PickScalar(bool out8, bool words, int nIn, int nOut, bool curves);
    // The vector loop of 8- or 16-bit input, stride samples a pixel, writing dense colours of
    // the element type under the rule (16-bit plain ones for a block of words).
    static Loop PickVector(int inType, int stride, int outType, int rule, int nOut);
    template <template <int, int> class Store, int Rule>
    static Loop PickStore(bool words, int stride, int nOut);
    static Pack PickVectorPack(int rule);
    template <class TIn>
    static Pack PickPack(int outType, int rule, bool dense, bool vector);
    template <bool Curves>
    sNode Locate(int axis, std::uint16_t v) const;

    const cXForm* m_Transform = nullptr;
    std::uint64_t m_Serial = 0;
    const std::uint16_t* m_Grid = nullptr;
    std::int32_t m_Domain = 0;
    std::int32_t m_Stride[4] = {};
    // For the vector loop: the axes' strides in nodes of the wide grid.
    std::int32_t m_NodeStride[3] = {};
    cLinearIpol1D m_CurveIpol;
    const std::uint16_t* m_Curves[3] = {};
    // Samples per pixel and the place of each sample of the standard order (colours, then
    // extras) in the pixel, on both sides; bytes per pixel.
    std::int32_t m_InSamples = 0;
    std::int32_t m_InExtras = 0;
    std::int32_t m_InBytes = 0;
    std::int32_t m_OutColours = 0;
    std::int32_t m_OutExtras = 0;
    std::int32_t m_OutSamples = 0;
    std::int32_t m_OutBytes = 0;
    std::uint8_t m_InPlace[16] = {};
    std::uint8_t m_OutPlace[16] = {};
    sNode m_Axis[4][256];
    sVectorTables m_Tables = {};
    Loop m_Words = nullptr;
    Pack m_Pack = nullptr;
    // 16-bit words by the scalar kernel and their packing, for RunScalar.
    Loop m_ScalarWords = nullptr;
    Pack m_ScalarPack = nullptr;
    bool m_Vector = false;
};

} // namespace Tavno::CMM
