// The converters into display texels: the 24 fixed-format ones against the pixel bridge's
// general processor for the same words.
#include "ViewTestSupport.h"

#include "colour/DefCMMProcessing.h"
#include "colour/GammaTable.h"
#include "colour/ProcessingCMM.h"
#include "colour/Profile.h"
#include "colour/XForm.h"
#include "view/gpu/TextureXForm.h"

#include <cmath>
#include <cstring>

using namespace Tavno::GPU;
using Tavno::CMM::cProcessing;
using Tavno::CMM::cProfile;
using Tavno::CMM::cXForm;

namespace {

cProfile::ptr_t ProfileOf(int space)
{
    static const cProfile::ptr_t lab = [] {
        Tavno::CMM::sCIExyY d50;
        d50.Set(Tavno::CMM::kD50XYZ);
        return cProfile::CreateLab(&d50);
    }();
    static const cProfile::ptr_t gray = [] {
        Tavno::CMM::sCIExyY d50;
        d50.Set(Tavno::CMM::kD50XYZ);
        Tavno::CMM::cGammaTable curve;
        const float g[Tavno::CMM::cGammaTable::kMaxParams] = {1.8f};
        curve.Build(256, 1, g);
        return cProfile::CreateGray(&d50, &curve);
    }();
    static const cProfile::ptr_t rgb = cProfile::Create_sRGB();
    static const cProfile::ptr_t cmyk = cProfile::Create_CMYK();
    switch (space) {
    case 4: return lab;
    case 5: return gray;
    case 6: return rgb;
    default: return cmyk;
    }
}

cXForm::ptr_t Transform(std::uint32_t in, std::uint32_t out)
{
    return cXForm::ptr_t(new cXForm(ProfileOf(int(in >> 16) & 31).get(), in, ProfileOf(6).get(), out,
                                    Tavno::CMM::icPerceptual, Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation),
                                    nullptr, Tavno::CMM::icPerceptual));
}

int SampleSize(std::uint32_t w)
{
    return (w & 7) == 0 ? 4 : int(w & 7);
}

// Samples of every kind: random integers, and floats within and beyond the unit range.
std::vector<std::uint8_t> Samples(std::uint32_t word, int count, std::uint64_t seed)
{
    const int n = int((word >> 3) & 15) + int((word >> 7) & 7);
    ViewTest::Random r(seed);
    std::vector<std::uint8_t> out(std::size_t(count * n * SampleSize(word)));
    if ((word & 7) != 0) {
        for (auto& b : out)
            b = r.Byte();
        return out;
    }
    for (std::size_t i = 0; i < out.size() / 4; ++i) {
        const float v = float(int(r.Next() % 2400) - 200) / 2000.0f;
        std::memcpy(&out[4 * i], &v, 4);
    }
    return out;
}

} // namespace

TEST(TextureConverters, each_standard_word_converts_like_the_general_processor)
{
    const std::uint32_t words[] = {262297, 262298, 262296, 262169, 262170, 262168, 327817, 327818,
                                   327816, 327689, 327690, 327688, 393369, 393370, 393368, 393241,
                                   393242, 393240, 524449, 524450, 524448, 524321, 524322, 524320};
    const int count = 3000;
    for (std::uint32_t in : words) {
        const bool alpha = ((in >> 7) & 7) == 1;
        const std::uint32_t out = alpha ? kTextureWordBGRA : kTextureWordBGR;
        const cXForm::ptr_t xf = Transform(in, out);
        ASSERT_TRUE(xf->IsValid()) << in;
        const Tavno::SmartPtr<cProcessing> ours = GetXFormForTextures(xf.get());
        ASSERT_TRUE(ours) << in;
        EXPECT_EQ(dynamic_cast<const Tavno::DataStorage::cDefCMMProcessing*>(ours.get()), nullptr)
            << in << " gets a fixed converter";
        const Tavno::SmartPtr<cProcessing> general(new Tavno::DataStorage::cDefCMMProcessing(xf.get()));
        const std::vector<std::uint8_t> src = Samples(in, count, in);
        const std::size_t outSize = std::size_t(count * (alpha ? 4 : 3));
        std::vector<std::uint8_t> a(outSize + 8, 0xA5), b(outSize + 8, 0xA5);
        ours->Do(src.data(), a.data(), count);
        general->Do(src.data(), b.data(), count);
        EXPECT_EQ(a, b) << "input word " << in;
    }
}

TEST(TextureConverters, blue_comes_first_and_alpha_is_carried)
{
    // sRGB to sRGB copies colours: the layout alone is under test.
    const cXForm::ptr_t xf(new cXForm(ProfileOf(6).get(), 393369, ProfileOf(6).get(), kTextureWordBGRA,
                                      Tavno::CMM::icPerceptual, Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation),
                                      nullptr, Tavno::CMM::icPerceptual));
    const Tavno::SmartPtr<cProcessing> p = GetXFormForTextures(xf.get());
    ASSERT_TRUE(p);
    const std::uint8_t rgba[8] = {200, 100, 10, 77, 0, 255, 0, 1};
    std::uint8_t bgra[8] = {};
    p->Do(rgba, bgra, 2);
    for (int px = 0; px < 2; ++px) {
        EXPECT_NEAR(bgra[4 * px + 0], rgba[4 * px + 2], 1);
        EXPECT_NEAR(bgra[4 * px + 1], rgba[4 * px + 1], 1);
        EXPECT_NEAR(bgra[4 * px + 2], rgba[4 * px + 0], 1);
        EXPECT_EQ(bgra[4 * px + 3], rgba[4 * px + 3]);
    }
}

TEST(TextureConverters, other_layouts_get_the_general_processor_and_invalid_transforms_none)
{
    // A palette's BGRA entries into BGRA.
    const cXForm::ptr_t bgra = Transform(kTextureWordBGRA, kTextureWordBGRA);
    const Tavno::SmartPtr<cProcessing> p = GetXFormForTextures(bgra.get());
    ASSERT_TRUE(p);
    EXPECT_NE(dynamic_cast<const Tavno::DataStorage::cDefCMMProcessing*>(p.get()), nullptr);
    EXPECT_FALSE(GetXFormForTextures(nullptr));
}
