// The bridge's processors against LittleCMS between two matrix-shaper profiles, in the
// interleaved layouts the system uses. LittleCMS runs unoptimised with adaptation state 0, as
// the engine does with flag 64.
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelFormat.h"

#include "BridgeTestSupport.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace BridgeTest;
using namespace Tavno::DataStorage;

namespace {

// PixelFormat receives a pointer without a length, so the channel list is closed with
// ChannelListEnd.
PixelFormat Format(std::initializer_list<Channel> ids, ChannelType type)
{
    std::vector<Channel> list(ids);
    list.push_back(ChannelListEnd);
    return PixelFormat(list.data(), type);
}

// Opens the same two files in both engines, sRGB as the source and AdobeRGB as the destination. A
// test sends the same pixels through Ours and Theirs, then compares codes directly or passes both
// results to WorstDeltaE.
class BridgeVersusLittleCMS : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColourTest::RequireFixtures();
        Tavno::CMM::initPixelColourManagement();
        // The adaptation state is global to LittleCMS, so the old value is kept and TearDown puts
        // it back; otherwise later tests in the process would run with 0.
        m_Previous = cmsSetAdaptationState(0.0);
        srgb = ColourTest::LoadFixture("sRGB.icc");
        adobe = ColourTest::LoadFixture("colord/AdobeRGB1998.icc");
        const QByteArray a = ColourTest::ReadFile(ColourTest::kIcc + "sRGB.icc");
        const QByteArray b = ColourTest::ReadFile(ColourTest::kIcc + "colord/AdobeRGB1998.icc");
        lcmsIn = cmsOpenProfileFromMem(a.constData(), cmsUInt32Number(a.size()));
        lcmsOut = cmsOpenProfileFromMem(b.constData(), cmsUInt32Number(b.size()));
        lab = cmsCreateLab4Profile(nullptr);
        // The measuring transform: AdobeRGB words to floating-point Lab. Both engines' results go
        // through it, so a difference in Lab comes from the words and not from two ways of
        // measuring them.
        toLab = cmsCreateTransform(lcmsOut, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                   cmsFLAGS_NOOPTIMIZE);
    }
    void TearDown() override
    {
        cmsDeleteTransform(toLab);
        cmsCloseProfile(lab);
        cmsCloseProfile(lcmsIn);
        cmsCloseProfile(lcmsOut);
        cmsSetAdaptationState(m_Previous);
    }

    // eXForm_NoPrecalculation is the counterpart of cmsFLAGS_NOOPTIMIZE in Theirs: neither side
    // may replace its calculation with a precalculated shortcut.
    Tavno::SmartPtr<cProcessing> Ours(const PixelFormat& in, const PixelFormat& out)
    {
        return GetProcessingCMM(in, srgb, out, adobe, Tavno::CMM::icPerceptual, Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
                                Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation));
    }

    // Runs LittleCMS from sRGB to the profile given, or to AdobeRGB when it is null. outPixel is
    // the size in bytes of one pixel of outType; a smaller value would let cmsDoTransform write
    // past the buffer. Without cmsFLAGS_COPY_ALPHA LittleCMS leaves extra channels unwritten, and
    // the alpha would stay 0.
    std::vector<std::uint8_t> Theirs(cmsUInt32Number inType, cmsUInt32Number outType, const void* in, int count,
                                     int outPixel, cmsHPROFILE to = nullptr)
    {
        cmsHTRANSFORM t = cmsCreateTransform(lcmsIn, inType, to ? to : lcmsOut, outType, INTENT_PERCEPTUAL,
                                             cmsFLAGS_NOOPTIMIZE | cmsFLAGS_COPY_ALPHA);
        EXPECT_NE(t, nullptr);
        std::vector<std::uint8_t> out(std::size_t(count * outPixel));
        // If the transform could not be made, the failure is already recorded and the result is
        // all zeros of the expected size, so callers can still index it.
        if (t) {
            cmsDoTransform(t, in, out.data(), cmsUInt32Number(count));
            cmsDeleteTransform(t);
        }
        return out;
    }

    // The largest colour difference of two AdobeRGB 16-bit RGB runs.
    double WorstDeltaE(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
    {
        // Three words per pixel in the order red, green, blue, whatever the layout under test. The
        // count comes from a alone, so b must be at least as long.
        const int n = int(a.size() / 3);
        std::vector<cmsCIELab> la(static_cast<std::size_t>(n)), lb(static_cast<std::size_t>(n));
        cmsDoTransform(toLab, a.data(), la.data(), cmsUInt32Number(n));
        cmsDoTransform(toLab, b.data(), lb.data(), cmsUInt32Number(n));
        double worst = 0;
        for (std::size_t i = 0; i < std::size_t(n); ++i)
            worst = std::max(worst, cmsDeltaE(&la[i], &lb[i]));
        return worst;
    }

    cProfile::ptr_t srgb, adobe;
    cmsHPROFILE lcmsIn = nullptr, lcmsOut = nullptr, lab = nullptr;
    cmsHTRANSFORM toLab = nullptr;

private:
    // The state to restore, as returned by cmsSetAdaptationState in SetUp.
    double m_Previous = 1.0;
};

std::vector<std::uint8_t> Random8(int count, std::uint64_t seed)
{
    ColourTest::Random r(seed);
    std::vector<std::uint8_t> v(static_cast<std::size_t>(count));
    for (auto& b : v)
        b = std::uint8_t(r.Next());
    return v;
}

} // namespace

// Compares 8-bit codes channel by channel and requires the alpha to come through unchanged. Pixels
// that differ by more than one code are set aside: they must be few, dark in a differing channel,
// and close as colours.
TEST_F(BridgeVersusLittleCMS, eight_bit_layouts_with_alpha_agree_within_one_code)
{
    const struct {
        const char* name;
        std::initializer_list<Channel> ids;
        cmsUInt32Number lcms;
        int alphaAt;
    } layouts[] = {
        {"RGBA", {Red, Green, Blue, Alpha}, TYPE_RGBA_8, 3},
        {"BGRA", {Blue, Green, Red, Alpha}, TYPE_BGRA_8, 3},
        {"ARGB", {Alpha, Red, Green, Blue}, TYPE_ARGB_8, 0},
    };
    const int count = 20000;
    const std::vector<std::uint8_t> src = Random8(count * 4, 11);
    for (const auto& l : layouts) {
        // One format serves for input and output, so a channel has the same position in the
        // source, in our result and in theirs.
        const PixelFormat f = Format(l.ids, CT_UInt8);
        const Tavno::SmartPtr<cProcessing> p = Ours(f, f);
        ASSERT_TRUE(p) << l.name;
        const std::vector<std::uint8_t> ours = Convert(p, src, count, 4);
        const std::vector<std::uint8_t> theirs = Theirs(l.lcms, l.lcms, src.data(), count, 4);
        int worst = 0, toe = 0;
        std::vector<std::uint16_t> a, b;
        for (int i = 0; i < count; ++i) {
            int pixelWorst = 0, darkest = 255;
            std::vector<std::uint16_t> pa, pb;
            for (int k = 0; k < 4; ++k) {
                const std::size_t at = std::size_t(i * 4 + k);
                if (k == l.alphaAt) {
                    ASSERT_EQ(ours[at], src[at]) << l.name << " alpha of pixel " << i;
                    continue;
                }
                const int d = std::abs(int(ours[at]) - int(theirs[at]));
                pixelWorst = std::max(pixelWorst, d);
                // The lowest reference code among the channels that differ by more than one; it
                // stays 255 when there is none.
                if (d > 1)
                    darkest = std::min(darkest, int(theirs[at]));
                // Multiplying by 257 widens 8 bits to the full 16-bit range: 255 becomes 65535 and
                // 5 becomes 1285. The alpha was skipped above, so pa and pb hold three colour
                // words.
                pa.push_back(std::uint16_t(ours[at] * 257));
                pb.push_back(std::uint16_t(theirs[at] * 257));
            }
            // Looks at the first channel that is not alpha: index 1 for ARGB, 0 for the others. If
            // it is blue, the outer words are swapped, because WorstDeltaE expects red first.
            if (l.ids.begin()[l.alphaAt == 0 ? 1 : 0] == Blue) {
                std::swap(pa[0], pa[2]);
                std::swap(pb[0], pb[2]);
            }
            if (pixelWorst <= 1) {
                worst = std::max(worst, pixelWorst);
                continue;
            }
            // The engine's 16-bit inverse tone curve is coarser than LittleCMS's floats in the
            // first codes above black: there the colour difference is what must stay small (both
            // sides quantised to 8 bits, ours truncating, theirs rounding).
            ++toe;
            EXPECT_LE(darkest, 5) << l.name << " pixel " << i;
            a.insert(a.end(), pa.begin(), pa.end());
            b.insert(b.end(), pb.begin(), pb.end());
        }
        EXPECT_LE(worst, 1) << l.name;
        // At most 99 of the 20000 pixels may need the looser colour comparison, so a general drift
        // of more than one code cannot pass as a dark-end effect.
        EXPECT_LT(toe, count / 200) << l.name;
        if (!a.empty())
            EXPECT_LE(WorstDeltaE(a, b), 1.0) << l.name;
    }
}

// Here the results are judged by colour difference rather than by code, with a limit of 0.5 for
// both word orders and for floats. The float input is the 16-bit input divided by 65535, so it
// covers the same colours within 0 to 1.
TEST_F(BridgeVersusLittleCMS, sixteen_bit_and_float_layouts_agree_as_colours)
{
    const int count = 20000;
    ColourTest::Random r(12);
    std::vector<std::uint16_t> words(std::size_t(count * 4));
    for (auto& w : words)
        w = r.Word();
    std::vector<float> floats(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        floats[i] = words[i] / 65535.0f;

    for (bool bgra : {false, true}) {
        const PixelFormat f16 = bgra ? Format({Blue, Green, Red, Alpha}, CT_UInt16) : Format({Red, Green, Blue, Alpha}, CT_UInt16);
        // Convert takes bytes, so the words are copied in the machine's own byte order; a pixel is
        // 4 × 2 = 8 bytes.
        const std::vector<std::uint8_t> in(reinterpret_cast<const std::uint8_t*>(words.data()),
                                           reinterpret_cast<const std::uint8_t*>(words.data() + words.size()));
        const std::vector<std::uint8_t> ours = Convert(Ours(f16, f16), in, count, 8);
        const std::vector<std::uint8_t> theirs =
            Theirs(bgra ? TYPE_BGRA_16 : TYPE_RGBA_16, bgra ? TYPE_BGRA_16 : TYPE_RGBA_16, words.data(), count, 8);
        std::vector<std::uint16_t> a, b;
        for (int i = 0; i < count; ++i) {
            // Positions of red, green and blue within the pixel: 2, 1, 0 for BGRA and 0, 1, 2 for
            // RGBA. Both therefore reach WorstDeltaE as RGB.
            const int order[3] = {bgra ? 2 : 0, 1, bgra ? 0 : 2};
            for (int c : order) {
                a.push_back(SampleAt<std::uint16_t>(ours, std::size_t(i * 4 + c)));
                b.push_back(SampleAt<std::uint16_t>(theirs, std::size_t(i * 4 + c)));
            }
            ASSERT_EQ(SampleAt<std::uint16_t>(ours, std::size_t(i * 4 + 3)), words[std::size_t(i * 4 + 3)]);
        }
        EXPECT_LE(WorstDeltaE(a, b), 0.5) << (bgra ? "BGRA 16" : "RGBA 16");
    }

    const PixelFormat fF = Format({Red, Green, Blue, Alpha}, CT_Float);
    const std::vector<std::uint8_t> in(reinterpret_cast<const std::uint8_t*>(floats.data()),
                                       reinterpret_cast<const std::uint8_t*>(floats.data() + floats.size()));
    const std::vector<std::uint8_t> ours = Convert(Ours(fF, fF), in, count, 16);
    const std::vector<std::uint8_t> theirs = Theirs(TYPE_RGBA_FLT, TYPE_RGBA_FLT, floats.data(), count, 16);
    std::vector<std::uint16_t> a, b;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Float results may fall slightly outside 0 to 1, and converting such a value straight
            // to 16 bits would wrap or be undefined, so it is clamped first. 0.5 gives 32767.5,
            // rounded to 32768.
            auto word = [](float v) { return std::uint16_t(std::lround(std::min(1.0f, std::max(0.0f, v)) * 65535.0f)); };
            a.push_back(word(SampleAt<float>(ours, std::size_t(i * 4 + c))));
            b.push_back(word(SampleAt<float>(theirs, std::size_t(i * 4 + c))));
        }
        // The alpha passes through the 16-bit words: quantised to 1/65535.
        ASSERT_NEAR(SampleAt<float>(ours, std::size_t(i * 4 + 3)), floats[std::size_t(i * 4 + 3)], 0.5f / 65535.0f);
    }
    EXPECT_LE(WorstDeltaE(a, b), 0.5) << "RGBA float";
}

// Checks the Lab encoding in both directions: sRGB to Lab against LittleCMS, then LittleCMS's Lab
// words back to sRGB. The Lab side gets an empty profile pointer each time, so only the pixel
// format says that it is Lab.
TEST_F(BridgeVersusLittleCMS, sixteen_bit_lab_pixels_are_version_4_lab)
{
    const int count = 5000;
    ColourTest::Random r(13);
    std::vector<std::uint16_t> rgb(std::size_t(count * 3));
    for (auto& w : rgb)
        w = r.Word();
    const PixelFormat rgb16 = Format({Red, Green, Blue}, CT_UInt16);
    const PixelFormat lab16 = Format({L, A, B}, CT_UInt16);
    const Tavno::SmartPtr<cProcessing> p =
        GetProcessingCMM(rgb16, srgb, lab16, cProfile::ptr_t(), Tavno::CMM::icPerceptual, Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
                         Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation));
    ASSERT_TRUE(p);
    const std::vector<std::uint8_t> in(reinterpret_cast<const std::uint8_t*>(rgb.data()),
                                       reinterpret_cast<const std::uint8_t*>(rgb.data() + rgb.size()));
    const std::vector<std::uint8_t> ours = Convert(p, in, count, 6);
    // TYPE_Lab_16 is LittleCMS's version 4 encoding.
    const std::vector<std::uint8_t> theirs = Theirs(TYPE_RGB_16, TYPE_Lab_16, rgb.data(), count, 6, lab);
    double worst = 0;
    for (int i = 0; i < count; ++i) {
        cmsUInt16Number wa[3], wb[3];
        for (int c = 0; c < 3; ++c) {
            wa[c] = SampleAt<std::uint16_t>(ours, std::size_t(i * 3 + c));
            wb[c] = SampleAt<std::uint16_t>(theirs, std::size_t(i * 3 + c));
        }
        cmsCIELab la, lb;
        // Both results are decoded as version 4, where 65535 is L* 100 and 0x8080 is zero for a*
        // and b*. Version 2 words would show up: their white, 0xFF00 0x8000 0x8000, decodes to
        // about 99.61, -0.50, -0.50, a difference of 0.81 and above the limit.
        cmsLabEncoded2Float(&la, wa);
        cmsLabEncoded2Float(&lb, wb);
        worst = std::max(worst, cmsDeltaE(&la, &lb));
    }
    EXPECT_LE(worst, 0.5);

    // And back: version 4 Lab words in, sRGB out.
    const Tavno::SmartPtr<cProcessing> back =
        GetProcessingCMM(lab16, cProfile::ptr_t(), rgb16, srgb, Tavno::CMM::icPerceptual, Tavno::CMM::icRenderingIntent(0xFFFFFFFFu),
                         Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation));
    ASSERT_TRUE(back);
    // Starts from their Lab words rather than ours, so both engines get identical input and errors
    // of the first direction do not enter the second.
    const std::vector<std::uint8_t> rgbBack = Convert(back, theirs, count, 6);
    // Made directly because Theirs has sRGB fixed as its source, while here it is the destination.
    cmsHTRANSFORM t = cmsCreateTransform(lab, TYPE_Lab_16, lcmsIn, TYPE_RGB_16, INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    std::vector<std::uint16_t> ref(std::size_t(count * 3));
    cmsDoTransform(t, theirs.data(), ref.data(), cmsUInt32Number(count));
    cmsDeleteTransform(t);
    int worstCode = 0;
    // Compares codes because toLab reads its input as AdobeRGB and these words are sRGB. The limit
    // of 160 is 160 / 65535, or 0.24 %, which is about 0.6 of an 8-bit code.
    for (std::size_t i = 0; i < ref.size(); ++i)
        worstCode = std::max(worstCode, std::abs(int(SampleAt<std::uint16_t>(rgbBack, i)) - int(ref[i])));
    EXPECT_LE(worstCode, 160) << "16-bit codes (about 0.25 %)";
}
