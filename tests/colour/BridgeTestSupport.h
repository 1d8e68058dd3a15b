#pragma once

// Helpers of the pixel-bridge tests: profiles per colour space, copying transforms, and the
// two kinds of processor for one transform.
#include "colour/DefCMMProcessing.h"
#include "colour/FixedProcessing.h"
#include "colour/GammaTable.h"
#include "colour/ProcessingCMM.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include "TestSupport.h"
#include "XFormTestSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace BridgeTest {

using Tavno::CMM::cProcessing;
using Tavno::CMM::cProfile;
using Tavno::CMM::cXForm;
using Tavno::CMM::CMM_PF;

// One profile of each colour space, made once.
inline cProfile::ptr_t ProfileOf(int spaceCode)
{
    static const cProfile::ptr_t lab = ColourTest::LabD50();
    static const cProfile::ptr_t gray = [] {
        Tavno::CMM::sCIExyY d50;
        d50.Set(Tavno::CMM::kD50XYZ);
        Tavno::CMM::cGammaTable curve;
        const float g[Tavno::CMM::cGammaTable::kMaxParams] = {2.2f};
        curve.Build(256, 1, g);
        return cProfile::CreateGray(&d50, &curve);
    }();
    static const cProfile::ptr_t rgb = cProfile::Create_sRGB();
    static const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    switch (spaceCode) {
    case 4: return lab;
    case 5: return gray;
    case 6: return rgb;
    default: return cmyk;
    }
}

// A transform between two words of the profiles of their spaces, on the heap (processors hold
// references on their transforms).
inline cXForm::ptr_t Transform(CMM_PF in, CMM_PF out, Tavno::CMM::XFormFlags flags = Tavno::CMM::eXForm_NoPrecalculation)
{
    return cXForm::ptr_t(new cXForm(ProfileOf(Tavno::CMM::PF::SpaceCode(in)).get(), in,
                                    ProfileOf(Tavno::CMM::PF::SpaceCode(out)).get(), out, Tavno::CMM::icPerceptual,
                                    flags, nullptr, Tavno::CMM::icPerceptual));
}

// A transform whose routine copies its words: a device link with identity curves.
inline cXForm::ptr_t Copying(CMM_PF in, CMM_PF out)
{
    const int space = Tavno::CMM::PF::SpaceCode(in);
    const Tavno::CMM::icColorSpaceSignature sig = space == 4   ? Tavno::CMM::icSigLabData
                                                  : space == 5 ? Tavno::CMM::icSigGrayData
                                                  : space == 6 ? Tavno::CMM::icSigRgbData
                                                               : Tavno::CMM::icSigCmykData;
    static std::vector<cProfile::ptr_t> links(9);
    cProfile::ptr_t& link = links[std::size_t(space)];
    if (!link)
        link = ColourTest::CopyingLink(sig, Tavno::CMM::PF::Colours(in));
    return cXForm::ptr_t(new cXForm(link.get(), in, nullptr, out, Tavno::CMM::icPerceptual, Tavno::CMM::XFormFlags(),
                                    nullptr, Tavno::CMM::icPerceptual));
}

struct sKind {
    const char* name;
    Tavno::SmartPtr<cProcessing> processor;
};

// The bridge's general loop alone, pixel by pixel through the transform's routine, without the
// dedicated loops of precalculated transforms: what every processor must give.
class GeneralLoop : public cProcessing {
public:
    explicit GeneralLoop(const cXForm::ptr_t& xf) : m_Transform(xf), m_Loop(xf->InputFormat(), xf->OutputFormat()) {}

    void Do(const void* source, void* destination, int count) const override
    {
        m_Loop._Do(source, destination, count, m_Transform.get());
    }
    std::uint32_t inputFormat() const override { return m_Transform->InputFormat(); }
    std::uint32_t outputFormat() const override { return m_Transform->OutputFormat(); }

private:
    const cXForm::ptr_t m_Transform;
    const Tavno::CMM::tDynamicProcessor<Tavno::DataStorage::Detail::sInputConv, Tavno::DataStorage::Detail::sOutputConv>
        m_Loop;
};

// The selected processor of a transform, the dynamic one and the general loop, which must
// agree; the general loop last.
inline std::vector<sKind> AllKinds(const cXForm::ptr_t& xf)
{
    return {{"selected", Tavno::DataStorage::GetXFormProcessing(xf.get())},
            {"dynamic", Tavno::SmartPtr<cProcessing>(new Tavno::DataStorage::cDefCMMProcessing(xf.get()))},
            {"general", Tavno::SmartPtr<cProcessing>(new GeneralLoop(xf))}};
}

inline bool IsDynamic(const Tavno::SmartPtr<cProcessing>& p)
{
    return dynamic_cast<const Tavno::DataStorage::cDefCMMProcessing*>(p.get()) != nullptr;
}

inline int SampleSize(CMM_PF w)
{
    return Tavno::CMM::PF::ElementType(w) == 0 ? 4 : Tavno::CMM::PF::ElementType(w);
}

inline int PixelSize(CMM_PF w)
{
    return (Tavno::CMM::PF::Colours(w) + Tavno::CMM::PF::Extras(w)) * SampleSize(w);
}

template <class T>
std::vector<std::uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<std::uint8_t> b(values.size() * sizeof(T));
    std::size_t i = 0;
    for (T v : values)
        std::memcpy(&b[sizeof(T) * i++], &v, sizeof(T));
    return b;
}

template <class T>
T SampleAt(const std::vector<std::uint8_t>& b, std::size_t i)
{
    T v;
    std::memcpy(&v, &b[sizeof(T) * i], sizeof(T));
    return v;
}

// Runs count pixels through a processor into a buffer with guard bytes after the output, and
// checks that the guard is untouched.
inline std::vector<std::uint8_t> Convert(const Tavno::SmartPtr<cProcessing>& p, const std::vector<std::uint8_t>& in, int count,
                                     int outPixelSize)
{
    std::vector<std::uint8_t> out(std::size_t(count * outPixelSize) + 16, 0xA5);
    p->Do(in.data(), out.data(), count);
    for (std::size_t k = std::size_t(count * outPixelSize); k < out.size(); ++k)
        EXPECT_EQ(out[k], 0xA5) << "written past the output";
    out.resize(std::size_t(count * outPixelSize));
    return out;
}

} // namespace BridgeTest
