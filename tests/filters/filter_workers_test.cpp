// The two workers on masking documents, each start run to its end on its own thread: the smart
// blur against a double-precision guided filter, the stages a change reruns, and the refine
// edge's edge cases.
#include "FilterTestSupport.h"

#include "filters/ChromaKeyThread.h"
#include "filters/RefineEdgeThread.h"

#include "core/base/Locking.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

using namespace FilterTest;

namespace {

// One chroma-key start on the Foreground's mask type with the parameters, to its end.
struct ChromaRun {
    // One thread object serves every compute() of a run, so whatever a pass keeps is there for the
    // next one. Tests of reuse call compute() again on the same run; tests that need a first pass
    // make a new run.
    ns_ChromaKey::calcThread thread;

    // The worker holds only a pointer to the session's data utilities, so the session must outlive
    // the run. The result mask takes its size from the document and its type from the Foreground's
    // mask, which is why tests can read it as 8-bit values even in a session made with CT_Float.
    explicit ChromaRun(TestSupport::Session& s)
    {
        thread.dataUtils = &s.du;
        thread.resultMask = DS::DataChannel(s.ws.GetDocument()->GetSize(), s.foreground().Mask()->type());
        thread.state = 1;
    }
    // Waits at most two minutes (120000 ms) for the pass to end. A failed ASSERT_TRUE returns from
    // this function alone, so the function has to return void.
    void compute(const ns_ChromaKey::sParams& p)
    {
        {
            // The inner scope frees the lock before the start and the wait. The atColourStep hook
            // of a later test takes the same lock while compute() is waiting, and would not get it
            // if it were still held here.
            Tavno::MutexLocker lock(&thread.paramsLock);
            thread.requestParams = p;
        }
        thread.start();
        ASSERT_TRUE(thread.waitForEnd(120000));
    }
};

// Fills the second key slot and leaves the first at its default, so a pass has to look beyond slot
// 0. KeyedBackgroundIsTransparentAndTheDiscOpaque puts the same green in slot 0 with default
// threshold and transition.
ns_ChromaKey::sParams greenKey()
{
    ns_ChromaKey::sParams p;
    p.keyColors[1] = QColor(20, 190, 30);
    p.threshold = 5;
    p.transition = 60;
    return p;
}

// The guided filter in double precision: box means over the window part inside the image.
std::vector<double> guidedFilter(const std::vector<double>& p, const std::vector<double>& I, int w, int h, int r,
                                 double eps)
{
    // The window is cut at the image border and the sum divided by the samples really read. With r
    // = 1 a corner averages 4 values, an edge pixel 6 and an inner pixel 9. The centre pixel is in
    // its own window, so n is at least 1.
    auto mean = [&](const std::vector<double>& v) {
        std::vector<double> m(v.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                int n = 0;
                for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
                    for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) {
                        s += v[std::size_t(yy) * w + xx];
                        ++n;
                    }
                m[std::size_t(y) * w + x] = s / n;
            }
        return m;
    };
    std::vector<double> Ip(p.size()), II(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        Ip[i] = I[i] * p[i];
        II[i] = I[i] * I[i];
    }
    const std::vector<double> mP = mean(p), mI = mean(I), mIp = mean(Ip), mII = mean(II);
    std::vector<double> a(p.size()), b(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Rounding can push the variance of a flat window just below zero, so it is clamped before
        // eps is added, and the divisor stays positive. With variance 0.09, covariance 0.09 and
        // eps 0.01, a becomes 0.9; in a flat window a is about 0 and b about the mean of p.
        const double var = std::max(mII[i] - mI[i] * mI[i], 0.0) + eps;
        a[i] = (mIp[i] - mP[i] * mI[i]) / var;
        b[i] = mP[i] - a[i] * mI[i];
    }
    // A pixel lies in many windows, each with its own a and b, so the coefficients are averaged
    // before they are applied to that pixel's guide value.
    const std::vector<double> mA = mean(a), mB = mean(b);
    std::vector<double> q(p.size());
    // The linear model can overshoot the unit range, and the caller scales the result to 0..255.
    for (std::size_t i = 0; i < p.size(); ++i)
        q[i] = std::min(std::max(mA[i] * I[i] + mB[i], 0.0), 1.0);
    return q;
}

// The parameter is the radius, given both to the worker's smartBlur and to the reference filter.
class SmartBlur : public ::testing::TestWithParam<int> {};

} // namespace

// A plain pass supplies the unfiltered alpha and the lightness that guides the filter. A second
// run on a new thread makes the blurred mask, which must lie within one level of the reference
// computed from the first run's data.
TEST_P(SmartBlur, MatchesADoublePrecisionGuidedFilterWithinOneLevel)
{
    application();
    const int r = GetParam();
    PngSession s(150, 110, DS::CT_UInt8);
    ChromaRun plain(*s);
    plain.compute(greenKey());
    ASSERT_TRUE(plain.thread.resultReady);
    const std::vector<std::uint8_t> alpha = valuesOf<std::uint8_t>(plain.thread.resultMask);
    // Lightness is 16-bit although the session is 8-bit, hence the division by 65535 below. The
    // plane is read after compute(), once the pass has filled it.
    const std::vector<std::uint16_t> L = valuesOf<std::uint16_t>(*plain.thread.labPlane.channelReadOnly(DS::L));

    ChromaRun smart(*s);
    ns_ChromaKey::sParams p = greenKey();
    p.smartBlur = r;
    smart.compute(p);
    ASSERT_TRUE(smart.thread.resultReady);
    EXPECT_EQ(smart.thread.stages, (std::vector<char>{'A', 'S'}));

    std::vector<double> pd(alpha.size()), Id(alpha.size());
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        // Input and guide both go to 0..1, the scale on which the eps of 0.01 is meant.
        pd[i] = alpha[i] / 255.0;
        Id[i] = L[i] / 65535.0;
    }
    const std::vector<double> q = guidedFilter(pd, Id, 150, 110, r, 0.01);
    const std::vector<std::uint8_t> got = valuesOf<std::uint8_t>(smart.thread.resultMask);
    int differing = 0;
    for (std::size_t i = 0; i < q.size(); ++i) {
        // Rounds halves up: 0.5 becomes 127.5, then 128.
        const int expected = int(std::floor(q[i] * 255.0 + 0.5));
        ASSERT_LE(std::abs(int(got[i]) - expected), 1) << i;
        differing += got[i] != alpha[i];
    }
    // Without this count, a worker that returned the alpha untouched could pass wherever the
    // filter moves values by one level or less.
    EXPECT_GT(differing, 0) << "the filter changed the alpha";
}

// The windows are 3, 7 and 11 pixels wide.
INSTANTIATE_TEST_SUITE_P(Radii, SmartBlur, ::testing::Values(1, 3, 5));

// Threshold, transition and blur are set away from their defaults to show that they have no effect
// on the mask while there is no colour to key.
TEST(ChromaWorker, NoKeyColourGivesAnOpaqueMaskWhateverTheOtherValues)
{
    application();
    PngSession s(100, 80, DS::CT_UInt8);
    ChromaRun run(*s);
    ns_ChromaKey::sParams p;
    p.threshold = 50;
    p.transition = 90;
    p.blurRadius = 40;
    run.compute(p);
    ASSERT_TRUE(run.thread.resultReady);
    for (std::uint8_t v : valuesOf<std::uint8_t>(run.thread.resultMask))
        ASSERT_EQ(v, 255);
}

TEST(ChromaWorker, KeyedBackgroundIsTransparentAndTheDiscOpaque)
{
    application();
    PngSession s(120, 100, DS::CT_Float);
    ChromaRun run(*s);
    ns_ChromaKey::sParams p;
    p.keyColors[0] = QColor(20, 190, 30);
    run.compute(p);
    const std::vector<std::uint8_t> a = valuesOf<std::uint8_t>(run.thread.resultMask);
    EXPECT_EQ(a[0], 0);
    // Index 6060 is pixel (60, 50), the middle of the image; index 0 is the top left corner.
    EXPECT_EQ(a[50 * 120 + 60], 255);
}

TEST(ChromaWorker, ChangingOnlyTheCorrectionRunsOnlyTheColourStep)
{
    application();
    PngSession s(120, 100, DS::CT_UInt8);
    ChromaRun run(*s);
    ns_ChromaKey::sParams p = greenKey();
    // The blur makes the kept mask the product of two stages, so the passes below must reuse the
    // blurred mask and not just the alpha.
    p.blurRadius = 15;
    run.compute(p);
    EXPECT_EQ(run.thread.stages, (std::vector<char>{'A', 'B'}));
    const std::vector<std::uint8_t> mask = valuesOf<std::uint8_t>(run.thread.resultMask);
    // Decontamination alone, then both corrections, then desaturation alone: each pair differs
    // from the one before, so each pass has something to do.
    for (const auto& [decontame, desaturate] : {std::pair<int, int>{40, 0}, std::pair<int, int>{40, 70}, std::pair<int, int>{0, 70}}) {
        p.decontame = decontame;
        p.desaturate = desaturate;
        run.compute(p);
        ASSERT_TRUE(run.thread.resultReady);
        EXPECT_EQ(run.thread.stages, (std::vector<char>{'K'}));
        EXPECT_EQ(valuesOf<std::uint8_t>(run.thread.resultMask), mask);
    }
    // Switching the correction off puts the source colours back.
    p.decontame = 0;
    p.desaturate = 0;
    run.compute(p);
    // With both corrections at zero the pass still gives a result, but needs neither a mask stage
    // nor the colour step.
    EXPECT_TRUE(run.thread.stages.empty());
    const DS::PixelPlane source(s->du.srcPyramid);
    EXPECT_EQ(TestSupport::bytesOf(*run.thread.resultPlane.channelReadOnly(DS::Red)),
              TestSupport::bytesOf(*source.channelReadOnly(DS::Red)));
}

// The last finished pass has the narrow keys, while the stopped pass has already made a wide mask.
// A worker that compared the new request only with the last finished parameters would see a mere
// change of correction and run the colour step over the wide mask.
TEST(ChromaWorker, AColourStepStoppedAfterANewMaskDoesNotLeaveThatMaskForTheNextPass)
{
    application();
    PngSession s(120, 100, DS::CT_UInt8);
    ChromaRun run(*s);
    const ns_ChromaKey::sParams narrow = greenKey();
    ns_ChromaKey::sParams wide = greenKey();
    wide.threshold = 40;
    wide.transition = 90;
    run.compute(wide);
    const std::vector<std::uint8_t> wideMask = valuesOf<std::uint8_t>(run.thread.resultMask);
    // The narrow pass has to come second, so that narrow parameters are those of the last finished
    // result when the wide pass is stopped.
    run.compute(narrow);
    ASSERT_TRUE(run.thread.resultReady);
    const std::vector<std::uint8_t> narrowMask = valuesOf<std::uint8_t>(run.thread.resultMask);
    // If both masks were equal, the final comparison could not tell which one was kept.
    ASSERT_NE(wideMask, narrowMask);

    // A pass for wide keys with decontamination makes its mask; during its colour step the
    // user goes back to the narrow keys with the same decontamination.
    ns_ChromaKey::sParams wideCorrected = wide;
    wideCorrected.decontame = 40;
    ns_ChromaKey::sParams narrowCorrected = narrow;
    narrowCorrected.decontame = 40;
    int colourSteps = 0;
    // Acts on the first colour step alone. The second belongs to the pass that follows the cancel
    // and must run to its end.
    run.thread.atColourStep = [&] {
        if (colourSteps++ > 0)
            return;
        // The new request is stored before the cancel, so the pass that takes over finds the
        // narrow parameters.
        Tavno::MutexLocker lock(&run.thread.paramsLock);
        run.thread.requestParams = narrowCorrected;
        run.thread.progress.cancel();
    };
    run.compute(wideCorrected);
    ASSERT_TRUE(run.thread.resultReady);
    // Both steps fall within one compute(): the stopped one and that of the pass that replaced it.
    EXPECT_EQ(colourSteps, 2);
    {
        Tavno::MutexLocker lock(&run.thread.paramsLock);
        ASSERT_TRUE(run.thread.resultParams == narrowCorrected);
    }
    // Decontamination leaves the alpha alone: the result's mask is the narrow keys' mask.
    const std::vector<std::uint8_t> got = valuesOf<std::uint8_t>(run.thread.resultMask);
    // Counting keeps a failure readable: one number out of 12000 pixels instead of two printed
    // vectors.
    int differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        differing += got[i] != narrowMask[i];
    EXPECT_EQ(differing, 0) << "of " << got.size() << " pixels";
}

// The second start also has to clear resultReady, which the first pass left true.
TEST(ChromaWorker, TheSameParametersAgainEndWithoutAResult)
{
    application();
    PngSession s(64, 64, DS::CT_UInt8);
    ChromaRun run(*s);
    run.compute(greenKey());
    ASSERT_TRUE(run.thread.resultReady);
    run.compute(greenKey());
    EXPECT_FALSE(run.thread.resultReady);
}

namespace {

// One refine-edge start on a copy of the Foreground's mask (or another target), to its end.
struct RefineRun {
    ns_RefineEdge::calcThread thread;

    // Source and result both begin as the target, so a test can feed in a channel that is not in
    // the document. The Foreground layer supplies just the colours.
    RefineRun(TestSupport::Session& s, const DS::DataChannel& target)
    {
        thread.srcPlane = *s.ws.RasterLayerPlane(s.du.idForeground);
        thread.srcMask = target;
        thread.resultMask = target;
    }
    void compute(const ns_RefineEdge::sParams& p)
    {
        {
            Tavno::MutexLocker lock(&thread.paramsLock);
            thread.requestParams = p;
        }
        thread.start();
        ASSERT_TRUE(thread.waitForEnd(120000));
    }
};

} // namespace

// The feathered pass comes first to change the result mask. Without it the mask would still be the
// copy set by the constructor, and the comparison would hold even if the worker did nothing.
TEST(RefineWorker, AllZeroLeavesTheTargetAndColoursUnchanged)
{
    application();
    PngSession s(100, 90, DS::CT_UInt8);
    paintSoftMask(*s);
    RefineRun run(*s, *s->foreground().Mask());
    ns_RefineEdge::sParams p;
    p.feather = 20;
    p.useMask = true;
    run.compute(p);
    p.feather = 0;
    run.compute(p);
    ASSERT_TRUE(run.thread.resultReady);
    EXPECT_TRUE(run.thread.stages.empty());
    EXPECT_EQ(TestSupport::bytesOf(run.thread.resultMask), TestSupport::bytesOf(*s->foreground().Mask()));
}

// A blur cannot change a flat mask, so even a feather of 300 must not add the B stage, and the
// tone table alone runs.
TEST(RefineWorker, AUniformMaskIsNotBlurredAndGoesThroughTheToneTableWhole)
{
    application();
    PngSession s(130, 70, DS::CT_UInt8);
    DS::DataChannel flat(SizeT<int>{130, 70}, DS::CT_UInt8);
    const std::uint8_t v = 100;
    flat.fillRect(flat.rect(), &v);
    RefineRun run(*s, flat);
    ns_RefineEdge::sParams p;
    p.feather = 300;
    p.contrast = 50;
    p.useMask = true;
    run.compute(p);
    EXPECT_EQ(run.thread.stages, (std::vector<char>{'T'}));
    for (std::uint8_t x : valuesOf<std::uint8_t>(run.thread.resultMask))
        ASSERT_EQ(x, 18); // the stated table value of 100 at Contrast 50
    // The result must still be marked uniform, not merely hold equal values.
    EXPECT_TRUE(run.thread.resultMask.isMonotone(nullptr));
}

// Contrast has to be applied to the blurred mask and not to an already toned result, or repeated
// changes would add up. The rerun shows C in place of B, and a new thread given the final
// parameters must arrive at the same bytes.
TEST(RefineWorker, ContrastAfterFeatherReusesTheBlurAndGivesTheSameMask)
{
    application();
    PngSession s(140, 100, DS::CT_UInt8);
    paintSoftMask(*s);
    RefineRun run(*s, *s->foreground().Mask());
    ns_RefineEdge::sParams p;
    p.feather = 35;
    p.useMask = true;
    run.compute(p);
    EXPECT_EQ(run.thread.stages, (std::vector<char>{'B'}));
    p.contrast = 40;
    run.compute(p);
    EXPECT_EQ(run.thread.stages, (std::vector<char>{'C', 'T'}));
    RefineRun fresh(*s, *s->foreground().Mask());
    fresh.compute(p);
    EXPECT_EQ(fresh.thread.stages, (std::vector<char>{'B', 'T'}));
    EXPECT_EQ(TestSupport::bytesOf(run.thread.resultMask), TestSupport::bytesOf(fresh.thread.resultMask));
}

TEST(RefineWorker, DesaturationRecoloursOnlyPartialPixelsAndNeverTheSelection)
{
    application();
    PngSession s(140, 100, DS::CT_UInt16);
    paintSoftMask(*s);
    const DS::DataChannel& mask = *s->foreground().Mask();
    RefineRun run(*s, mask);
    ns_RefineEdge::sParams p;
    p.desaturate = 80;
    p.useMask = true;
    run.compute(p);
    EXPECT_EQ(run.thread.stages, (std::vector<char>{'L', 'K'}));
    // The input mask can sort the pixels because no blur or tone stage ran in this pass.
    const std::vector<std::uint8_t> m = valuesOf<std::uint8_t>(mask);
    const DS::PixelPlane& src = run.thread.srcPlane;
    int recoloured = 0;
    for (int c : {DS::Red, DS::Green, DS::Blue}) {
        const std::vector<std::uint16_t> before = valuesOf<std::uint16_t>(*src.channelReadOnly(c));
        const std::vector<std::uint16_t> after = valuesOf<std::uint16_t>(*run.thread.resultPlane.channelReadOnly(c));
        for (std::size_t i = 0; i < m.size(); ++i) {
            // Fully transparent and fully opaque pixels must keep their exact source values.
            // Partial ones are counted, not asserted one by one, since a grey pixel has no colour
            // to lose.
            if (m[i] == 0 || m[i] == 255)
                ASSERT_EQ(after[i], before[i]) << i;
            else
                recoloured += after[i] != before[i];
        }
    }
    EXPECT_GT(recoloured, 0);
    RefineRun selection(*s, mask);
    // Desaturation is still 80 here, yet no colour stage may run without useMask. The shift gives
    // the pass a tone stage to do.
    p.useMask = false;
    p.shift = 10;
    selection.compute(p);
    ASSERT_TRUE(selection.thread.resultReady);
    EXPECT_EQ(selection.thread.stages, (std::vector<char>{'T'}));
}

TEST(RefineWorker, FeatheringAFloatMaskWithNonFiniteOrHugeValuesBlursThemAsTheUnitRangeEnds)
{
    application();
    PngSession s(150, 130, DS::CT_Float);
    const float inf = std::numeric_limits<float>::infinity();
    // Each odd value and the unit-range value it stands for.
    const std::vector<std::pair<float, float>> odd = {{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                                      {inf, 1.0f},
                                                      {-inf, 0.0f},
                                                      {1e30f, 1.0f},
                                                      {-1e30f, 0.0f},
                                                      {1e10f, 1.0f}};
    const int w = 150, h = 130;
    // Three flat bands with edges at x = 60 and x = 100 give the feather something to blur.
    std::vector<float> plain(std::size_t(w) * h), damaged;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plain[std::size_t(y) * w + x] = x < 60 ? 0.25f : (x < 100 ? 0.75f : 1.0f);
    damaged = plain;
    for (std::size_t k = 0; k < odd.size(); ++k) {
        // Steps of 17 rows and 19 columns put the values from (30, 20) to (125, 105), all inside
        // the 150 by 130 mask.
        const std::size_t i = std::size_t(20 + 17 * int(k)) * w + std::size_t(30 + 19 * int(k));
        damaged[i] = odd[k].first;
        plain[i] = odd[k].second;
    }
    auto channelOf = [&](const std::vector<float>& v) {
        DS::DataChannel c(SizeT<int>{w, h}, DS::CT_Float);
        DS::setData(c, c.rect(), v.data(), unsigned(w) * 4u);
        return c;
    };
    ns_RefineEdge::sParams p;
    p.feather = 40;
    p.useMask = true;
    RefineRun run(*s, channelOf(damaged));
    run.compute(p);
    ASSERT_TRUE(run.thread.resultReady);
    EXPECT_EQ(run.thread.stages, (std::vector<char>{'B'}));
    RefineRun expected(*s, channelOf(plain));
    expected.compute(p);
    const std::vector<float> got = valuesOf<float>(run.thread.resultMask);
    // NaN fails both comparisons, so this catches it too.
    for (float v : got)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    EXPECT_EQ(TestSupport::bytesOf(run.thread.resultMask), TestSupport::bytesOf(expected.thread.resultMask));
}
