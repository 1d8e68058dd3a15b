// Colour transforms: the choice of routines, tags and stages, the rules of evaluation,
// copies, device links, proofing, black points and black preservation.
#include "colour/BlackPoint.h"
#include "colour/ColourSpaces.h"
#include "colour/IntentTags.h"
#include "colour/XForm.h"
#include "core/tasks/TaskScheduler.h"

#include "XFormTestSupport.h"

#include <QBuffer>
#include <QColor>

#include <cmath>
#include <cstdlib>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// Leaves out the precalculated grid, so that a transform runs its stages for each pixel. Tests
// that compare exact values or look at one stage use it, because a sampled grid would add
// interpolation error.
constexpr XFormFlags kStages = XFormFlags(eXForm_NoPrecalculation);

// The alarm colour as the program starts, before any test changes it.
const std::uint16_t g_StartAlarm = [] {
    // Three equal words come back as that word and unequal ones as 0, so the later comparison with
    // 0x8FFF checks both the value and the equality. The initialiser runs before main, hence
    // before a test can set other codes.
    std::uint16_t w[3];
    cXForm::AlarmWords(w);
    return std::uint16_t(w[0] == w[1] && w[1] == w[2] ? w[0] : 0);
}();

// Builds a transform without a proofing profile. Both profiles must be non-null because their
// colour spaces are read here; device links with a null output therefore call the constructor
// directly.
cXForm Make(const cProfile::ptr_t& in, const cProfile::ptr_t& out, icRenderingIntent intent, XFormFlags flags,
            CMM_PF inWord = 0, CMM_PF outWord = 0)
{
    // A word of 0 means "16-bit words for as many channels as the profile's colour space has", so
    // 0 itself cannot be handed on to the transform through this helper.
    const CMM_PF i = inWord ? inWord : PF::Words16(ChannelsOf(in->ColorSpace()));
    const CMM_PF o = outWord ? outWord : PF::Words16(ChannelsOf(out->ColorSpace()));
    return cXForm(in.get(), i, out.get(), o, intent, flags, nullptr, icAbsoluteColorimetric);
}

// Returns count * channels words, pixel after pixel. The same seed gives the same pixels, so a
// failing comparison can be repeated and two transforms can be fed identical input.
std::vector<std::uint16_t> RandomPixels(int count, int channels, std::uint64_t seed)
{
    Random r(seed);
    std::vector<std::uint16_t> p(std::size_t(count * channels));
    for (auto& v : p)
        v = r.Word();
    return p;
}

// Googletest builds a new object for each test, so changes a test makes to its own profile objects
// end with it. The member initialisers load the profiles during construction, which comes before
// SetUp and its RequireFixtures.
class Transforms : public ::testing::Test {
protected:
    void SetUp() override { RequireFixtures(); }
    cProfile::ptr_t srgb = LoadFixture("sRGB.icc");
    cProfile::ptr_t adobe = LoadFixture("colord/AdobeRGB1998.icc");
    cProfile::ptr_t cmyk = LoadFixture("ghostscript/default_cmyk.icc");
    cProfile::ptr_t psCmyk = LoadFixture("ghostscript/ps_cmyk.icc");
    cProfile::ptr_t lab = LabD50();
};

} // namespace

TEST_F(Transforms, routine_follows_profiles_intent_and_flags)
{
    // Neighbouring rows differ in as little as possible, so a wrong routine points at its cause.
    // Rows 1 and 2 differ only in the intent, rows 1 and 3 only in the compensation flag, and the
    // last two only in eXForm_NoPrelinearization, which turns DoPrecalc into DoPrecalc3Inputs for
    // Lab input.
    struct {
        const char* what;
        cProfile::ptr_t in, out;
        icRenderingIntent intent;
        XFormFlags flags;
        cXForm::Routine routine;
    } cases[] = {
        {"matrix-shaper pair", srgb, adobe, icPerceptual, kStages, &cXForm::DoMatrixShaper},
        {"absolute intent", srgb, adobe, icAbsoluteColorimetric, kStages, &cXForm::DoNormal},
        {"compensation", srgb, adobe, icPerceptual, kStages | eXForm_BlackPointCompensation, &cXForm::DoNormal},
        {"printer output", srgb, cmyk, icPerceptual, kStages, &cXForm::DoNormal},
        {"precalculated pair", srgb, adobe, icPerceptual, XFormFlags(eXForm_NoPrelinearization), &cXForm::DoPrecalcTetra16},
        {"precalculated lab", lab, cmyk, icPerceptual, XFormFlags(eXForm_NoPrelinearization), &cXForm::DoPrecalc3Inputs},
        {"lab prelinearized", lab, cmyk, icPerceptual, XFormFlags(), &cXForm::DoPrecalc},
    };
    for (const auto& c : cases) {
        const cXForm xf = Make(c.in, c.out, c.intent, c.flags);
        EXPECT_TRUE(xf.MainRoutine() == c.routine) << c.what;
    }
}

TEST_F(Transforms, a_connection_value_of_all_ffff_gives_the_output_white)
{
    // A Lab input four times as bright as D50 under absolute colorimetry: its white leaves
    // the connection stage saturated in all three XYZ components. The XYZ space has no
    // white end point, so the rule writes zeros where the output stage would copy 0xFFFF.
    const sCIExyY bright = {0.3457f, 0.3585f, 4.0f};
    // CreateLab takes the white point by address. The luminance of 4.0 is what pushes the scaled
    // white past the top of the 16-bit range; with an ordinary D50 Lab input the rule under test
    // would not be reached.
    const cProfile::ptr_t in = cProfile::CreateLab(&bright);
    const cProfile::ptr_t xyz = cProfile::CreateXYZ();
    const cXForm xf = Make(in, xyz, icAbsoluteColorimetric, kStages);
    ASSERT_TRUE(xf.IsValid());
    // The absolute scaling between the two white points happens in this conversion. If it were
    // absent, nothing would saturate and the zeros expected below would have another cause.
    ASSERT_TRUE(xf.FirstConversion().HasEvaluator());
    const std::vector<std::uint16_t> white = Eval(xf, {0xFF00, 0x8000, 0x8000});
    EXPECT_EQ(white[0], 0);
    EXPECT_EQ(white[1], 0);
    EXPECT_EQ(white[2], 0);
    // Below saturation the values pass the output stage.
    const std::vector<std::uint16_t> dark = Eval(xf, {0x2000, 0x8000, 0x8000});
    // Guards against a transform that writes zeros for every input: with L lowered from 0xFF00 to
    // 0x2000 the connection value stays below 0xFFFF and a real Y has to come out.
    EXPECT_GT(dark[1], 0);
    // An RGB output gets its white.
    const cXForm toRgb = Make(in, srgb, icAbsoluteColorimetric, kStages);
    EXPECT_EQ(Eval(toRgb, {0xFF00, 0x8000, 0x8000})[0], 65535);
}

TEST_F(Transforms, missing_tags_fall_back_as_documented)
{
    // ITULab has "A2B0" and "B2A0" only: intent 1 reads them like intent 0.
    const cProfile::ptr_t itu = LoadFixture("ITULab.icc");
    const cXForm rel = Make(itu, srgb, icRelativeColorimetric, kStages);
    const cXForm per = Make(itu, srgb, icPerceptual, kStages);
    // The same fallback on the output side: intent 2 has no table of its own in this profile and
    // has to end at "B2A0". Only validity is checked for this direction.
    const cXForm sat = Make(srgb, itu, icSaturation, kStages);
    ASSERT_TRUE(rel.IsValid());
    ASSERT_TRUE(per.IsValid());
    ASSERT_TRUE(sat.IsValid());
    for (int i = 0; i < 50; ++i) {
        // The loop index is the seed, so each round has its own pixel and the failing one can be
        // rebuilt from the index alone.
        const std::vector<std::uint16_t> p = RandomPixels(1, 3, std::uint64_t(i));
        EXPECT_EQ(Eval(rel, p), Eval(per, p));
    }
    // An abstract output without "B2A0" is used through its "A2B0".
    const cProfile::ptr_t abstract = LoadFixture("CineLogCurve.icc");
    ASSERT_FALSE(abstract->HasTag(icSigBToA0Tag));
    const cXForm through = Make(lab, abstract, icPerceptual, kStages);
    ASSERT_TRUE(through.IsValid());
    const cLUT* a2b0 = abstract->Tag<cLUT>(icSigAToB0Tag);
    // The expected value is read straight from the profile's own table. Agreement shows that the
    // transform adds nothing of its own around "A2B0" when it stands in for the output table.
    for (int i = 0; i < 50; ++i) {
        std::vector<std::uint16_t> p = RandomPixels(1, 3, std::uint64_t(100 + i));
        // Keeps L at or below 0xFF00, the code for L = 100 in this 16-bit Lab encoding. Words
        // above it wrap to the bottom: 0xFFFF % 0xFF01 gives 0x00FE.
        p[0] = std::uint16_t(p[0] % 0xFF01);
        std::uint16_t expected[16] = {};
        a2b0->Eval(p.data(), expected);
        const std::vector<std::uint16_t> got = Eval(through, p);
        EXPECT_EQ(got[0], expected[0]);
        EXPECT_EQ(got[2], expected[2]);
    }
}

TEST_F(Transforms, unusable_profiles_are_refused_with_their_messages)
{
    // The log has to exist before the first transform is built in order to catch its messages. It
    // collects until Clear, so each check without a Clear before it needs a text that no earlier
    // call produced.
    MessageLog log;
    cProfile::ptr_t bare(new cProfile);
    bare->SetDeviceClass(icSigDisplayClass);
    EXPECT_FALSE(Make(bare, cmyk, icPerceptual, kStages).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Profile is unsuitable for input")));
    // The pair is the same as in the call after next, yet the message differs. Compensation rules
    // out joining two matrix-shapers, so the refusal comes from the search for an output stage;
    // without the flag it comes from building the shaper itself.
    EXPECT_FALSE(Make(srgb, bare, icPerceptual, XFormFlags(eXForm_NoPrecalculation | eXForm_BlackPointCompensation)).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Profile is unsuitable for output")));
    EXPECT_FALSE(Make(srgb, bare, icPerceptual, kStages).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Unable to smelt shaper-matrix, required tags missing")));
    // The flag demands a matrix-shaper on the input side, which a CMYK profile cannot supply. The
    // transform is refused rather than falling back to the profile's tables.
    EXPECT_FALSE(Make(cmyk, srgb, icPerceptual, kStages | eXForm_MatrixShaperInput).IsValid());
    log.Clear();
    // The word carries a colour space that does not match the RGB profile, and the call after it
    // does the same on the output side. The other end is 0 in both, so Make fills in a fitting
    // word and only one end can be at fault.
    EXPECT_FALSE(Make(srgb, cmyk, icPerceptual, kStages, 0x80022, 0).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Input profile is operating on wrong colorspace\n")));
    EXPECT_FALSE(Make(srgb, cmyk, icPerceptual, kStages, 0, 0x6001A).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Output profile is operating on wrong colorspace\n")));
    // A word without a colour space fits any profile.
    EXPECT_TRUE(Make(srgb, cmyk, icPerceptual, kStages, 0x1A, 0x22).IsValid());
}

TEST_F(Transforms, named_colour_profiles_are_refused)
{
    // A copy of sRGB in which only the device class changes, so the refusal can come from the
    // class alone. The fixture's own profile stays usable as the partner.
    cProfile::ptr_t named(new cProfile(*srgb));
    named->SetDeviceClass(icSigNamedColorClass);
    MessageLog log;
    EXPECT_FALSE(Make(named, srgb, icPerceptual, kStages).IsValid());
    EXPECT_EQ(log.Critical(), QStringList{QStringLiteral("Named color needs FMT_NAMED_COLOR_INDEX\n")});
    log.Clear();
    // The index format answers the complaint of the first message, but the transform is still
    // refused, this time without any critical message. Callers have to test IsValid and cannot
    // rely on the log.
    EXPECT_FALSE(Make(named, srgb, icPerceptual, kStages, FMT_NAMED_COLOR_INDEX).IsValid());
    EXPECT_TRUE(log.Critical().isEmpty());
    EXPECT_FALSE(Make(srgb, named, icPerceptual, kStages).IsValid());
    EXPECT_EQ(log.Critical(), QStringList{QStringLiteral("Named color profiles are not supported as output\n")});
}

// Googletest runs suites whose names end in DeathTest before the others, which matters because a
// death test forks the process and is best started before worker threads exist. It stands outside
// the Transforms fixture and needs only the built-in Lab profile.
TEST(TransformsDeathTest, intents_above_3_end_the_program)
{
    const cProfile::ptr_t lab = LabD50();
    EXPECT_DEATH(cXForm(lab.get(), 0x1A, lab.get(), 0x1A, icRenderingIntent(4), XFormFlags(), nullptr, icPerceptual),
                 "CreateTransform: intent mismatch\n");
    // The proofing intent is range-checked even though the proofing profile is null, so callers
    // must pass a legal value there as well.
    EXPECT_DEATH(cXForm(lab.get(), 0x1A, lab.get(), 0x1A, icPerceptual, XFormFlags(), nullptr, icRenderingIntent(9)),
                 "CreateTransform: intent mismatch\n");
    EXPECT_DEATH(cXForm(nullptr, 0x1A, lab.get(), 0x1A, icPerceptual, XFormFlags(), nullptr, icPerceptual),
                 "Input profile cannot be NULL!");
}

TEST_F(Transforms, the_white_node_is_forced_unless_curves_stand_before_the_grid)
{
    const std::uint16_t rgbWhite[3] = {65535, 65535, 65535};
    // A pair whose sampled white misses the output white by rounding.
    const cProfile::ptr_t bluish = LoadFixture("colord/Bluish.icc");
    const XFormFlags bare(eXForm_NoPrelinearization);
    const cXForm fixed = Make(bluish, srgb, icRelativeColorimetric, bare);
    const cXForm unfixed = Make(bluish, srgb, icRelativeColorimetric, bare | eXForm_NoWhiteFix);
    const cXForm stages = Make(bluish, srgb, icRelativeColorimetric, kStages);
    const std::vector<std::uint16_t> sampled = Eval(stages, {65535, 65535, 65535});
    // The sum equals 3 * 65535 = 196605 only if all three channels are full. In that case the
    // forced and the sampled white would agree and the comparisons below would prove nothing, so
    // the test stops here.
    ASSERT_NE(sampled[0] + sampled[1] + sampled[2], 3 * 65535) << "fixture no longer shows the fix";
    // Eval returns sixteen words whatever the output space is: three channels here, followed by
    // thirteen zeros.
    EXPECT_EQ(Eval(fixed, {65535, 65535, 65535}), (std::vector<std::uint16_t>{65535, 65535, 65535, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Without the fix the white node holds just what the stages give at white. As white falls
    // exactly on a grid node, no interpolation error enters and exact equality can be asked for.
    const std::vector<std::uint16_t> kept = Eval(unfixed, {65535, 65535, 65535});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(kept[std::size_t(k)], sampled[std::size_t(k)]);
    // With prelinearization curves grid nodes no longer stand for input values.
    const cProfile::ptr_t pro = LoadFixture("colord/ProPhotoRGB.icc"), colord = LoadFixture("colord/sRGB.icc");
    const cXForm curved = Make(pro, colord, icRelativeColorimetric, XFormFlags());
    // The rule matters only if this pair really gets curves in front of the grid. Without this
    // check the equal grids below could also mean that the fix had nothing to change.
    ASSERT_TRUE(curved.PrecalculatedTable().Flags() & eLUT_TL1);
    const cXForm curvedUnfixed = Make(pro, colord, icRelativeColorimetric, XFormFlags(eXForm_NoWhiteFix));
    EXPECT_EQ(curved.PrecalculatedTable().Grid(), curvedUnfixed.PrecalculatedTable().Grid());
    (void)rgbWhite;
}

TEST_F(Transforms, precalculated_grids_interpolate_tetrahedrally_only_for_rgb_and_cmy_input)
{
    EXPECT_TRUE(Make(srgb, cmyk, icPerceptual, XFormFlags()).PrecalculatedTable().IsTetrahedral());
    EXPECT_FALSE(Make(lab, cmyk, icPerceptual, XFormFlags()).PrecalculatedTable().IsTetrahedral());
    EXPECT_FALSE(Make(cmyk, srgb, icPerceptual, XFormFlags()).PrecalculatedTable().IsTetrahedral());
    // The points per axis fall as channels are added, because the node count is points to the
    // power of channels: 33^3 = 35937 for RGB and 17^4 = 83521 for CMYK, where 33^4 would be
    // 1185921. The last row shows that high resolution wins when both flags are set. Grey keeps 33
    // points under the low-resolution flag.
    struct { icColorSpaceSignature s; XFormFlags f; int points; } grids[] = {
        {icSigGrayData, XFormFlags(), 33}, {icSigRgbData, XFormFlags(), 33}, {icSigLabData, XFormFlags(), 33},
        {icSigCmykData, XFormFlags(), 17}, {icSig6colorData, XFormFlags(), 7},
        {icSigGrayData, eXForm_LowResPrecalc, 33}, {icSigRgbData, eXForm_LowResPrecalc, 17},
        {icSigCmykData, eXForm_LowResPrecalc, 17}, {icSig6colorData, eXForm_LowResPrecalc, 6},
        {icSigGrayData, eXForm_HighResPrecalc, 49}, {icSigRgbData, eXForm_HighResPrecalc, 49},
        {icSigCmykData, eXForm_HighResPrecalc, 23}, {icSig6colorData, eXForm_HighResPrecalc, 7},
        {icSigRgbData, eXForm_HighResPrecalc | eXForm_LowResPrecalc, 49},
    };
    for (const auto& g : grids)
        EXPECT_EQ(ReasonableGridpointsByColorspace(g.s, g.f), g.points) << std::hex << g.s << ' ' << int(g.f);
}

TEST_F(Transforms, copies_and_rebuilt_transforms_evaluate_exactly_alike)
{
    const std::vector<std::uint16_t> px = RandomPixels(500, 3, 3);
    // Both ways of evaluating are covered, as a precalculated transform depends on its grid and a
    // staged one on its stages and conversions. A pointer shared by mistake in either would show
    // up once the original is released.
    for (XFormFlags flags : {XFormFlags(), kStages}) {
        cXForm* original = new cXForm(srgb.get(), 0x1A, cmyk.get(), 0x22, icPerceptual, flags, nullptr, icPerceptual);
        cXForm::ptr_t hold(original);
        std::vector<std::uint16_t> expected(500 * 4);
        cInternalProcessing(*original).Do(px.data(), expected.data(), 500);
        const cXForm copy(*original);
        // Starts as a different transform, with other spaces, words and flags, so that Set has to
        // replace the whole state. Anything left over from the Lab pair would change the output.
        cXForm rebuilt(lab.get(), 0x1A, lab.get(), 0x1A, icPerceptual, kStages, nullptr, icPerceptual);
        rebuilt.Set(srgb.get(), 0x1A, cmyk.get(), 0x22, icPerceptual, flags, nullptr, icPerceptual);
        hold = nullptr; // the original is gone: nothing may point into it
        std::vector<std::uint16_t> a(500 * 4), b(500 * 4);
        cInternalProcessing(copy).Do(px.data(), a.data(), 500);
        cInternalProcessing(rebuilt).Do(px.data(), b.data(), 500);
        EXPECT_EQ(a, expected);
        EXPECT_EQ(b, expected);
    }
}

TEST_F(Transforms, precalculating_a_finished_transform_leaves_its_words)
{
    // The words are given explicitly and differ from the 16-bit ones Make would choose. If
    // sampling switched the transform to other formats and did not switch back, the two format
    // checks would fail.
    const cXForm xf = Make(srgb, cmyk, icPerceptual, kStages, 0x60019, 0x800A1);
    cLUT grid;
    xf.PrecalculateDeviceLink(grid, XFormFlags());
    EXPECT_EQ(xf.InputFormat(), 0x60019u);
    EXPECT_EQ(xf.OutputFormat(), 0x800A1u);
    EXPECT_TRUE(grid.IsValid());
    // 33 is the default for three input channels; the size follows the flags passed to the
    // sampling call, not those the transform was built with.
    EXPECT_EQ(grid.GridPoints(), 33);
    EXPECT_EQ(grid.InputChannels(), 3);
    EXPECT_EQ(grid.OutputChannels(), 4);
}

TEST_F(Transforms, device_links_record_the_transform)
{
    const cXForm labToInk = Make(lab, cmyk, icRelativeColorimetric, XFormFlags());
    // With the guess flag the result is an ordinary profile instead of a link. Lab to CMYK runs
    // from connection space to device, so it becomes an output profile with CMYK as its colour
    // space, and the grid is stored under "B2A0", not "A2B0".
    const cProfile::ptr_t printer = cProfile::CreateDeviceLink(*lab, cmyk.get(), labToInk, eXForm_GuessDeviceClass);
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->DeviceClass(), icSigOutputClass);
    EXPECT_EQ(printer->ColorSpace(), icSigCmykData);
    EXPECT_EQ(printer->PCS(), icSigLabData);
    EXPECT_TRUE(printer->HasTag(icSigBToA0Tag));
    EXPECT_FALSE(printer->HasTag(icSigAToB0Tag));
    EXPECT_EQ(printer->RenderingIntent(), icRelativeColorimetric);

    // RGB to CMYK: saved, read back and used as a device link it gives the same inks.
    const cXForm original(srgb.get(), 0x60019, cmyk.get(), 0x80021, icPerceptual, XFormFlags(), nullptr, icPerceptual);
    const cProfile::ptr_t link = cProfile::CreateDeviceLink(*srgb, cmyk.get(), original, 0);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->DeviceClass(), icSigLinkClass);
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    ASSERT_TRUE(link->Save(buffer));
    cProfile::ptr_t reread(new cProfile);
    ASSERT_TRUE(reread->Load(reinterpret_cast<const unsigned char*>(buffer.data().constData()),
                             static_cast<unsigned long>(buffer.data().size())));
    // The output profile is null because a link holds both ends of the conversion. The pixel words
    // are the same as for the original, so the two results can be compared byte by byte.
    const cXForm viaLink(reread.get(), 0x60019, nullptr, 0x80021, icPerceptual, XFormFlags(), nullptr, icPerceptual);
    ASSERT_TRUE(viaLink.IsValid());
    std::vector<std::uint8_t> px(3 * 4096);
    Random r(11);
    for (auto& v : px)
        v = std::uint8_t(r.Next());
    std::vector<std::uint8_t> a(4 * 4096), b(4 * 4096);
    cInternalProcessing(original).Do(px.data(), a.data(), 4096);
    cInternalProcessing(viaLink).Do(px.data(), b.data(), 4096);
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    // One 8-bit step of difference is allowed between the stored table and the transform it came
    // from. The worst case over 4096 pixels is tested, so a single bad pixel is enough to fail.
    EXPECT_LE(worst, 1);

    // A stage-by-stage transform is sampled for its link.
    const cProfile::ptr_t sampled = cProfile::CreateDeviceLink(*srgb, cmyk.get(), Make(srgb, cmyk, icPerceptual, kStages), 0);
    ASSERT_TRUE(sampled);
    EXPECT_TRUE(sampled->Tag<cLUT>(icSigAToB0Tag)->IsValid());
}

TEST_F(Transforms, device_link_transforms_check_their_spaces_and_tables)
{
    const cProfile::ptr_t link = CopyingLink(icSigRgbData, 3);
    MessageLog log;
    EXPECT_FALSE(cXForm(link.get(), 0x80022, nullptr, 0x6001A, icPerceptual, XFormFlags(), nullptr, icPerceptual).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Device link is operating on wrong colorspace on input\n")));
    EXPECT_FALSE(cXForm(link.get(), 0x6001A, nullptr, 0x80022, icPerceptual, XFormFlags(), nullptr, icPerceptual).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Device link is operating on wrong colorspace on output\n")));
    log.Clear();
    // Extra profiles are not fatal: the proofing and the output profile are each reported, and the
    // transform is still valid from the link alone. Only mismatched spaces, as above, or a missing
    // table, as below, refuse it.
    const cXForm withOutput(link.get(), 0x6001A, srgb.get(), 0x6001A, icPerceptual, XFormFlags(), srgb.get(), icPerceptual);
    EXPECT_TRUE(withOutput.IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Proofing not supported on device link transforms\n")));
    EXPECT_TRUE(log.Has(QStringLiteral("Output Profile profile should be NULL, since this is a device-link transform\n")));
    cProfile::ptr_t empty(new cProfile);
    empty->SetDeviceClass(icSigLinkClass);
    EXPECT_FALSE(cXForm(empty.get(), 0x1A, nullptr, 0x1A, icPerceptual, XFormFlags(), nullptr, icPerceptual).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Noncompliant device-link profile\n")));
}

TEST_F(Transforms, intents_supported_by_tables_shapers_and_links)
{
    // A matrix-shaper profile serves any intent in any direction. A table profile is judged by its
    // tags, so ps_cmyk as input offers only intent 0, although building a transform may still fall
    // back from a missing tag.
    for (int i = 0; i < 4; ++i) {
        const icRenderingIntent intent = icRenderingIntent(i);
        for (eUsedDirection d : {eUsedAsInput, eUsedAsOutput, eUsedAsProof})
            EXPECT_TRUE(srgb->IsIntentSupported(intent, d));
        EXPECT_TRUE(cmyk->IsIntentSupported(intent, eUsedAsInput));
        EXPECT_FALSE(cmyk->IsIntentSupported(intent, eUsedAsProof));
        EXPECT_EQ(psCmyk->IsIntentSupported(intent, eUsedAsInput), i == 0);
    }
    // A link is made for one intent, the one in its header. Saturation has the number 2, so only i
    // == 2 may answer yes.
    cProfile::ptr_t link = CopyingLink(icSigRgbData, 3);
    link->SetRenderingIntent(icSaturation);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(link->IsIntentSupported(icRenderingIntent(i), eUsedAsInput), i == 2);
    MessageLog log;
    EXPECT_FALSE(cmyk->IsIntentSupported(icPerceptual, eUsedDirection(7)));
    EXPECT_TRUE(log.Has(QStringLiteral("Unexpected direction (7)\n")));
}

TEST_F(Transforms, process_wide_settings)
{
    EXPECT_EQ(g_StartAlarm, 0x8FFF);
    // A negative value only queries the setting and returns the current state. NaN has to behave
    // the same way; it fails every ordered comparison, so a range test written the wrong way round
    // would let it through and store it.
    const float state = cXForm::SetAdaptationState(-1.0f);
    EXPECT_EQ(cXForm::SetAdaptationState(std::nanf("")), state);
    EXPECT_EQ(cXForm::GlobalAdaptationState(), state);
    EXPECT_EQ(state, 0.0f);
    int r, g, b;
    // Reading the codes takes the high byte of each word: 0x8FFF gives 0x8F = 143. The later
    // 0x8F8F gives the same number, so this also holds when the test is repeated in one process.
    cXForm::GetAlarmCodes(r, g, b);
    EXPECT_EQ(r, 143);
    EXPECT_EQ(b, 143);
    // Codes are cut to their low byte and then doubled into a word. 300 becomes 300 - 256 = 44 =
    // 0x2C, stored as 44 * 257 = 0x2C2C, while 255 fills the word to 0xFFFF.
    cXForm::SetAlarmCodes(255, 0, 300);
    std::uint16_t words[3];
    cXForm::AlarmWords(words);
    EXPECT_EQ(words[0], 0xFFFF);
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(words[2], 0x2C2C);
    unsigned packed = 0;
    cXForm::GetAlarmCodes(packed);
    // The packed form is Qt's ARGB order with full alpha: FF, then red FF, green 00 and blue 2C.
    EXPECT_EQ(packed, 0xFFFF002Cu);
    QColor colour;
    cXForm::GetAlarmCodes(colour);
    EXPECT_EQ(colour, QColor(255, 0, 44));
    cXForm::SetAlarmCodes(0x8F, 0x8F, 0x8F);
    cXForm::AlarmWords(words);
    EXPECT_EQ(words[1], 0x8F8F); // 143 * 257, the 0x8FFF of the start is not reachable again
}

TEST_F(Transforms, gamut_check_marks_colours_the_proofing_printer_cannot_make)
{
    // The alarm colour is shared by the whole process, and the settings test leaves 0x8F8F behind
    // instead of 0x8FFF. Reading it here keeps this test independent of the order in which tests
    // run.
    std::uint16_t startAlarm[3];
    cXForm::AlarmWords(startAlarm);
    const cXForm plain(srgb.get(), 0x1A, srgb.get(), 0x1A, icRelativeColorimetric, XFormFlags(), nullptr, icPerceptual);
    const cXForm checked(srgb.get(), 0x1A, srgb.get(), 0x1A, icRelativeColorimetric, XFormFlags(eXForm_GamutCheck),
                         cmyk.get(), icRelativeColorimetric);
    ASSERT_TRUE(checked.IsValid());
    EXPECT_TRUE(checked.MainRoutine() == &cXForm::DoPrecalGamutCheck);
    // In the precalculated form the gamut table is indexed by the input pixel itself, hence three
    // channels for RGB. The staged form further down uses a separate table on the connection
    // space.
    EXPECT_EQ(checked.InputGamutTable().InputChannels(), 3);
    const std::vector<std::uint16_t> blue = Eval(checked, {0, 0, 65535});
    EXPECT_EQ(blue[0], startAlarm[0]);
    EXPECT_EQ(blue[1], startAlarm[1]);
    EXPECT_EQ(blue[2], startAlarm[2]);
    // The alarm fills only the three words of the RGB output; the fourth keeps the zero it had.
    EXPECT_EQ(blue[3], 0);
    // In gamut: the precalculated result (sampled through the connection space here,
    // where the plain pair joins its two matrix-shapers directly).
    const std::vector<std::uint16_t> grey = {30000, 30000, 30000};
    const std::vector<std::uint16_t> a = Eval(checked, grey), b = Eval(plain, grey);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[std::size_t(k)], b[std::size_t(k)], 8);

    // Stage by stage the check runs on Lab and gives the same verdicts.
    const cXForm staged(srgb.get(), 0x1A, srgb.get(), 0x1A, icRelativeColorimetric,
                        kStages | eXForm_GamutCheck, cmyk.get(), icRelativeColorimetric);
    ASSERT_TRUE(staged.PCSGamutTable().IsValid());
    EXPECT_EQ(Eval(staged, {0, 0, 65535})[0], startAlarm[0]);
    // The grey of 30000 lies well away from either alarm word, 36863 (0x8FFF) or 36751 (0x8F8F),
    // so a transformed grey is not mistaken for the mark.
    EXPECT_NE(Eval(staged, grey)[0], startAlarm[0]);
}

TEST_F(Transforms, gamut_and_soft_proof_tables)
{
    cLUT gamut;
    // With a null input profile the table is indexed by Lab instead of device values, which is how
    // the helper below feeds it.
    gamut.ComputeGamutWithInput(nullptr, cmyk.get(), icRelativeColorimetric, lab.get());
    ASSERT_TRUE(gamut.IsValid());
    EXPECT_EQ(gamut.GridPoints(), 53);
    // Encodes one Lab colour and returns the table's verdict: 0 means the printer can make the
    // colour, anything greater means it lies outside.
    auto at = [&](float L, float a, float b) {
        std::uint16_t w[3], out[16] = {};
        sCIELab{L, a, b}.ToFixed(w);
        gamut.Eval(w, out);
        return out[0];
    };
    EXPECT_EQ(at(60.0f, 0.0f, 0.0f), 0);
    EXPECT_GT(at(50.0f, 120.0f, -120.0f), 0);

    cLUT relative, absolute;
    relative.ComputeSoftProof(cmyk.get(), icRelativeColorimetric, lab.get());
    absolute.ComputeSoftProof(cmyk.get(), icAbsoluteColorimetric, lab.get());
    ASSERT_TRUE(relative.IsValid());
    // Relative and absolute intent must give an identical proofing table, node for node.
    EXPECT_EQ(relative.Grid(), absolute.Grid());
    // A printable colour comes back close to itself.
    std::uint16_t w[3], out[16] = {};
    sCIELab{60.0f, 10.0f, 10.0f}.ToFixed(w);
    relative.Eval(w, out);
    sCIELab back;
    back.SetFromFixed(out);
    EXPECT_LT(back.DeltaE(sCIELab{60.0f, 10.0f, 10.0f}), 3.0f);

    // Without a Lab-to-device table there is nothing to proof with.
    cProfile::ptr_t inputOnly(new cProfile);
    inputOnly->SetDeviceClass(icSigOutputClass);
    inputOnly->SetColorSpace(icSigCmykData);
    inputOnly->SetPCS(icSigLabData);
    inputOnly->SetTag(icSigAToB0Tag, *cmyk->Tag<cLUT>(icSigAToB0Tag));
    cLUT none;
    none.ComputeSoftProof(inputOnly.get(), icRelativeColorimetric, lab.get());
    EXPECT_FALSE(none.IsValid());
}

TEST_F(Transforms, precalculated_gamut_and_soft_proof_tables_are_the_same_on_any_thread_count)
{
    struct Tables {
        std::vector<std::uint16_t> precalculated[3], gamut, proof;
    };
    auto build = [&](int threads) {
        // Holds for the whole of build, so all the tables below are computed under this thread
        // count, and ends on return, before the next build sets its own.
        Tavno::Tasks::ScopedThreadCount count(threads);
        Tables t;
        t.precalculated[0] = Make(srgb, cmyk, icPerceptual, XFormFlags()).PrecalculatedTable().Grid();
        t.precalculated[1] = Make(lab, srgb, icPerceptual, XFormFlags()).PrecalculatedTable().Grid();
        t.precalculated[2] = Make(cmyk, adobe, icRelativeColorimetric, XFormFlags()).PrecalculatedTable().Grid();
        cLUT gamut, proof;
        gamut.ComputeGamutWithInput(srgb.get(), cmyk.get(), icRelativeColorimetric, lab.get());
        proof.ComputeSoftProof(cmyk.get(), icRelativeColorimetric, lab.get());
        t.gamut = gamut.Grid();
        t.proof = proof.Grid();
        return t;
    };
    const Tables one = build(1);
    // Two empty grids would compare equal, so each table must first be shown to exist. After that,
    // equality means that a node's value depends on its position and not on how the work was
    // divided.
    for (const auto& g : one.precalculated)
        ASSERT_FALSE(g.empty());
    ASSERT_FALSE(one.gamut.empty());
    ASSERT_FALSE(one.proof.empty());
    const Tables many = build(16);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(many.precalculated[k], one.precalculated[k]) << k;
    EXPECT_EQ(many.gamut, one.gamut);
    EXPECT_EQ(many.proof, one.proof);
}

TEST_F(Transforms, soft_proofing_without_preview_reports_and_drops_the_proof)
{
    // A printer profile with its device-to-Lab table only.
    cProfile::ptr_t inputOnly(new cProfile);
    // Only the way from ink to Lab is present. A proof must first find the inks for a colour,
    // which takes the opposite table.
    inputOnly->SetDeviceClass(icSigOutputClass);
    inputOnly->SetColorSpace(icSigCmykData);
    inputOnly->SetPCS(icSigLabData);
    inputOnly->SetTag(icSigAToB0Tag, *cmyk->Tag<cLUT>(icSigAToB0Tag));
    MessageLog log;
    const cXForm xf(srgb.get(), 0x1A, adobe.get(), 0x1A, icRelativeColorimetric,
                    kStages | eXForm_SoftProofing, inputOnly.get(), icRelativeColorimetric);
    EXPECT_TRUE(xf.IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Sorry, the proof profile has not previewing capabilities\n"))) << log.Critical().join("|").toStdString();
    // The request for a proof is dropped and the transform carries on as a plain sRGB to Adobe RGB
    // conversion. Callers that need the simulation have to check this table, as IsValid says
    // nothing about it.
    EXPECT_FALSE(xf.SoftProofTable().IsValid());
}

TEST_F(Transforms, soft_proofing_simulates_the_printer)
{
    const cXForm proof(srgb.get(), 0x1A, srgb.get(), 0x1A, icRelativeColorimetric, kStages | eXForm_SoftProofing,
                       cmyk.get(), icRelativeColorimetric);
    ASSERT_TRUE(proof.SoftProofTable().IsValid());
    EXPECT_EQ(proof.ProofingPCS(), 1);
    // Saturated sRGB blue is duller on paper; grey stays grey.
    const std::vector<std::uint16_t> blue = Eval(proof, {0, 0, 65535});
    // The input has no red and no green. Without the detour through the printer both would stay
    // near 0, so a sum above 10000 shows that the blue was pulled into the ink gamut.
    EXPECT_GT(blue[0] + blue[1], 10000);
    const std::vector<std::uint16_t> grey = Eval(proof, {40000, 40000, 40000});
    EXPECT_LT(std::abs(int(grey[0]) - int(grey[2])), 2000);
}

TEST_F(Transforms, version_4_perceptual_always_compensates_black)
{
    const std::vector<std::uint16_t> px = RandomPixels(200, 3, 5);
    // Runs the same 200 pixels stage by stage, so that two results are equal only if the
    // transforms are. The relative pair is the control: it must differ, which proves that the flag
    // has an effect on these profiles. Absolute colorimetry ignores the flag.
    auto run = [&](icRenderingIntent intent, XFormFlags flags) {
        const cXForm xf = Make(adobe, cmyk, intent, kStages | flags);
        std::vector<std::uint16_t> out(200 * 4);
        cInternalProcessing(xf).Do(px.data(), out.data(), 200);
        return out;
    };
    EXPECT_EQ(run(icPerceptual, XFormFlags()), run(icPerceptual, eXForm_BlackPointCompensation));
    EXPECT_EQ(run(icSaturation, XFormFlags()), run(icSaturation, eXForm_BlackPointCompensation));
    EXPECT_NE(run(icRelativeColorimetric, XFormFlags()), run(icRelativeColorimetric, eXForm_BlackPointCompensation));
    EXPECT_EQ(run(icAbsoluteColorimetric, XFormFlags()), run(icAbsoluteColorimetric, eXForm_BlackPointCompensation));
}

TEST_F(Transforms, compensation_with_a_printer_maps_black_to_the_paper_black)
{
    // Properties instead of LittleCMS: the printer's black point is detected by a simple
    // round trip here. RGB black lands on the printer's detected black, RGB white on paper.
    sCIEXYZ printerBlack;
    ASSERT_TRUE(DetectBlackPoint(printerBlack, *cmyk, icRelativeColorimetric, true, lab.get()));
    const cXForm toInk = Make(srgb, cmyk, icRelativeColorimetric, kStages | eXForm_BlackPointCompensation);
    // Serves as the measuring instrument: it turns the inks chosen for RGB black back into Lab, so
    // they can be compared with the detected black point.
    const cXForm inkToLab = Make(cmyk, lab, icRelativeColorimetric, kStages);
    const std::vector<std::uint16_t> ink = Eval(toInk, {0, 0, 0});
    sCIELab measured;
    // The temporary vector returned by Eval lives until the end of the full statement, so the
    // pointer is valid while SetFromFixed reads it. It must not be stored for later use.
    measured.SetFromFixed(Eval(inkToLab, {ink[0], ink[1], ink[2], ink[3]}).data());
    sCIELab expected;
    expected.Set(printerBlack);
    EXPECT_NEAR(measured.L, expected.L, 2.5f);
    EXPECT_LT(std::fabs(measured.a) + std::fabs(measured.b), 6.0f);
    const std::vector<std::uint16_t> paper = Eval(toInk, {65535, 65535, 65535});
    // The limit is for the sum of four inks, 800 out of a possible 262140, so white is practically
    // bare paper even with compensation on.
    EXPECT_LT(paper[0] + paper[1] + paper[2] + paper[3], 800);
}

TEST_F(Transforms, black_points)
{
    sCIEXYZ b;
    // Version 4 table profile, perceptual, relative to D50: the reference black as is.
    ASSERT_TRUE(DetectBlackPoint(b, *psCmyk, icPerceptual, true, lab.get()));
    EXPECT_EQ(b.X, 0.00336f);
    EXPECT_EQ(b.Y, 0.0034731f);
    EXPECT_EQ(b.Z, 0.00287f);
    // RGB device black measured: a neutral of at most L 50.
    ASSERT_TRUE(DetectBlackPoint(b, *srgb, icRelativeColorimetric, true, lab.get()));
    sCIELab l;
    l.Set(b);
    EXPECT_LE(l.L, 50.0f);
    // The measured black is made neutral: whatever tint the device black has, a and b come out at
    // zero within rounding, and lightness is held to at most 50.
    EXPECT_NEAR(l.a, 0.0f, 0.01f);
    EXPECT_NEAR(l.b, 0.0f, 0.01f);
    // A space without end points has no black point.
    cProfile::ptr_t odd(new cProfile(*lab));
    odd->SetColorSpace(icSigYxyData);
    EXPECT_FALSE(DetectBlackPoint(b, *odd, icRelativeColorimetric, true, lab.get()));
    // On failure the result is zeroed as well, so a caller that ignores the return value works
    // with no black offset instead of an old one.
    EXPECT_EQ(b.X, 0.0f);
}

TEST_F(Transforms, black_ink_alone_stays_black_ink)
{
    const cXForm keep = Make(cmyk, psCmyk, icPerceptual, XFormFlags(eXForm_PreserveBlack));
    const cXForm normal = Make(cmyk, psCmyk, icPerceptual, kStages);
    ASSERT_TRUE(keep.IsValid());
    bool ordinaryHasColour = false;
    for (int k = 0; k <= 16; ++k) {
        // Seventeen even steps from no ink to full ink. The last would be 16 * 4096 = 65536, which
        // wraps to 0 in 16 bits, so one is subtracted to give 65535.
        const std::uint16_t K = std::uint16_t(k * 4096 - (k == 16));
        const std::vector<std::uint16_t> out = Eval(keep, {0, 0, 0, K});
        EXPECT_EQ(out[0], 0) << K;
        EXPECT_EQ(out[1], 0) << K;
        EXPECT_EQ(out[2], 0) << K;
        const std::vector<std::uint16_t> o = Eval(normal, {0, 0, 0, K});
        // The ordinary transform builds some greys from coloured inks. At least one step must show
        // this, otherwise the zeros above would hold without preservation too.
        ordinaryHasColour = ordinaryHasColour || o[0] + o[1] + o[2] > 0;
    }
    EXPECT_TRUE(ordinaryHasColour) << "the fixture pair no longer shows what preservation changes";
    // Colours with other inks follow the ordinary transform up to the grid.
    Random r(9);
    for (int i = 0; i < 100; ++i) {
        // Setting bit 8 keeps cyan at 256 or more, so the pixel never counts as black ink alone.
        // The wide tolerance of 2500, about 4 percent of the range, covers the difference between
        // a sampled grid and direct evaluation.
        const std::vector<std::uint16_t> p = {std::uint16_t(r.Word() | 0x100), r.Word(), r.Word(), r.Word()};
        const std::vector<std::uint16_t> a = Eval(keep, p), b = Eval(normal, p);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(a[std::size_t(k)], b[std::size_t(k)], 2500) << i;
    }
    // Intent 1 needs the output's "A2B1", which ps_cmyk lacks: ordinary transform.
    const cXForm fallback = Make(cmyk, psCmyk, icRelativeColorimetric, XFormFlags(eXForm_PreserveBlack));
    const cXForm ordinary = Make(cmyk, psCmyk, icRelativeColorimetric, XFormFlags());
    // Equal grids show that the request was dropped completely, not merely weakened, when the
    // table it needs is missing.
    EXPECT_EQ(fallback.PrecalculatedTable().Grid(), ordinary.PrecalculatedTable().Grid());
}

TEST_F(Transforms, tables_that_do_not_fit_the_profile_spaces_are_refused)
{
    // An RGB profile carrying a four-input table, and a printer whose output table has
    // three channels: evaluating either would read words that hold nothing.
    cProfile::ptr_t rgbWithInk(new cProfile);
    rgbWithInk->SetDeviceClass(icSigDisplayClass);
    rgbWithInk->SetColorSpace(icSigRgbData);
    rgbWithInk->SetPCS(icSigLabData);
    rgbWithInk->SetTag(icSigAToB0Tag, *cmyk->Tag<cLUT>(icSigAToB0Tag));
    rgbWithInk->SetTag(icSigBToA0Tag, *LoadFixture("ITULab.icc")->Tag<cLUT>(icSigBToA0Tag));
    MessageLog log;
    EXPECT_FALSE(Make(rgbWithInk, lab, icPerceptual, kStages).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Profile is unsuitable for input")));
    // A copy of the good printer profile in which only "B2A0" changes. The perceptual intent reads
    // exactly that tag, so the refusal must come from its channel count.
    cProfile::ptr_t shortPrinter(new cProfile(*cmyk));
    shortPrinter->SetTag(icSigBToA0Tag, *LoadFixture("ITULab.icc")->Tag<cLUT>(icSigBToA0Tag));
    EXPECT_FALSE(Make(lab, shortPrinter, icPerceptual, kStages).IsValid());
    EXPECT_TRUE(log.Has(QStringLiteral("Profile is unsuitable for output")));
}

TEST_F(Transforms, every_fixture_builds_or_refuses_cleanly_in_every_role)
{
    // Whatever a profile holds, building ends in a valid transform that evaluates or in an
    // invalid one; nothing else (the sanitizer runs of this test watch the memory).
    MessageLog quiet;
    const cProfile::ptr_t partners[] = {srgb, lab, cmyk};
    int built = 0;
    for (const QString& path : FixtureProfiles()) {
        cProfile::ptr_t p(new cProfile);
        // Files that do not load are skipped without failing the test; the count at the end keeps
        // that from hiding a broken fixture folder.
        if (!p->Load(path))
            continue;
        // Device and colour-space profiles with a usable input direction go to sRGB.
        const bool ordinary = p->DeviceClass() != icSigNamedColorClass && p->DeviceClass() != icSigLinkClass
            && p->DeviceClass() != icSigAbstractClass && p->IsIntentSupported(icPerceptual, eUsedAsInput);
        if (ordinary)
            EXPECT_TRUE(Make(p, srgb, icPerceptual, kStages).IsValid()) << qPrintable(path);
        for (const cProfile::ptr_t& other : partners)
            for (int intent = 0; intent < 4; ++intent)
                for (XFormFlags flags : {intent == 1 ? XFormFlags() : kStages, kStages | eXForm_BlackPointCompensation}) {
                    // Each pair is tried in both directions, so every profile acts once as source
                    // and once as destination. Only a link on the input side is left out, since it
                    // defines its own output and does not belong in a pair.
                    for (const auto& [in, out] : {std::make_pair(p, other), std::make_pair(other, p)}) {
                        if (in->DeviceClass() == icSigLinkClass)
                            continue;
                        const cXForm xf = Make(in, out, icRenderingIntent(intent), flags);
                        if (!xf.IsValid())
                            continue;
                        ++built;
                        // Each pixel gets sixteen words whatever the input space is, so profiles
                        // with many channels never read past the end of the vector. The results
                        // are not compared; it is enough that evaluation finishes.
                        const std::vector<std::uint16_t> px = RandomPixels(16, 16, std::uint64_t(intent));
                        for (int i = 0; i < 16; ++i)
                            Eval(xf, std::vector<std::uint16_t>(px.begin() + 16 * i, px.begin() + 16 * (i + 1)));
                    }
                }
    }
    // One profile adds at most 3 partners * 4 intents * 2 flag sets * 2 directions = 48, so
    // passing 1000 takes at least 21 profiles that load and build.
    EXPECT_GT(built, 1000);
}
