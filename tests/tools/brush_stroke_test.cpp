// Brush strokes on masking documents made from pixels (8-bit, 16-bit and float planes) with
// the tool's real job thread: one named history step per stroke, none for a stroke that
// changes nothing or opens no edit, the busy mode of the open edit, cancellation restoring the
// document, the magic and sampling brushes against their colour rules, the blur brush against
// a brute-force Gaussian of the starting mask, and the dab spacing along segments.
#include "QueuedEvents.h"
#include "TestBrush.h"
#include "ToolTestSupport.h"
#include "Watchdog.h"

#include "core/base/Locking.h"
#include "resample/FastGaussianBlur.h"
#include "tools/BrushTool.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
using RunTest::DocumentPicture;
using RunTest::Session;
using Tavno::BrushTool;
using ToolTest::Brush;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

std::vector<std::uint8_t> maskOf(const Session& s)
{
    return RunTest::bytesOf(*s.foreground().Mask());
}

// The mask set to one value, or to another one right of column split, as one step.
void setMask(Session& s, std::uint8_t value, int split = -1, std::uint8_t right = 0)
{
    // Runs as an edit of its own and so adds a history step; a test that counts steps or compares
    // pictures has to read its starting state after this call. With split 70 and right 255 the
    // columns from 70 on are overwritten by the second fill.
    s.ws.BeginTransaction(QStringLiteral("Clear"), QString(), Tavno::Document::bmEdit);
    DS::DataChannel* mask = s.ws.rwLayerMask(s.layers.foregroundId);
    mask->fillRect(mask->rect(), &value);
    if (split >= 0)
        mask->fillRect(RectT<int>(split, 0, mask->width(), mask->height()), &right);
    s.ws.Commit();
}

RunTest::Image image(int w, int h, std::uint32_t argb)
{
    return RunTest::Image(w, h, argb);
}

const int kTypes[] = {DS::CT_UInt8, DS::CT_UInt16, DS::CT_Float};

TEST(BrushStroke, RestoreClickIsOneNamedStepThatBringsTheSourceAlphaBackUnderTheDab)
{
    for (int type : kTypes) {
        SCOPED_TRACE(type);
        ToolTest::application();
        Session s(RunTest::planeOf(image(140, 100, RunTest::rgba(30, 60, 90, 200)), DS::ChannelType(type)));
        ASSERT_TRUE(s.made);
        setMask(s, 0);
        const auto before = s.historyTexts();
        Brush b(s, 7);
        b.setPenSize(9);
        b.setPenHard(100);
        // Node kind 1 opens the stroke and 3 closes it; 2, used in other tests, is a point in
        // between. Waiting after each post makes the state read afterwards that of the finished
        // stroke.
        b.post(1, 70.5, 50.5);
        b.WaitForPostedNodes();
        b.post(3, 70.5, 50.5);
        b.WaitForPostedNodes();
        EXPECT_FALSE(s.ws.InTransaction());
        auto texts = s.historyTexts();
        ASSERT_EQ(texts.size(), before.size() + 1);
        EXPECT_EQ(texts.back(), "Restore Brush{TC}PluginUIClass");
        const auto mask = maskOf(s);
        // Full coverage at the dab's middle restores the source alpha; far away nothing moves.
        EXPECT_EQ(mask[50 * 140 + 70], 200);
        EXPECT_EQ(mask[50 * 140 + 90], 0);
        EXPECT_EQ(mask[10 * 140 + 10], 0);
        for (std::uint8_t v : mask)
            ASSERT_LE(v, 200);
        // A single undo must bring back the zero mask: the whole click belongs to the one step
        // counted above.
        s.ws.Undo();
        EXPECT_EQ(maskOf(s), std::vector<std::uint8_t>(140 * 100, 0));
    }
}

// A call taken from the queue hands a click to the tool and queues its unbinding; before it
// returns, the job thread's report of the new stroke is queued behind the unbinding. The event
// loop then takes the unbinding with that report already waiting, which it does not announce
// again: the unbinding's wait must take the tool's reports itself, or it waits for ever while
// the thread waits in its report.
TEST(BrushStroke, UnbindingTakenWithTheThreadsReportAlreadyQueuedWaitsForTheStroke)
{
    // A failure here is a hang and not a wrong value, so the watchdog is set up before anything
    // that can block.
    const TestSupport::Watchdog watchdog("the brush's unbinding takes the report queued behind it");
    ToolTest::application();
    Session s(RunTest::planeOf(image(140, 100, RunTest::rgba(30, 60, 90, 200))));
    ASSERT_TRUE(s.made);
    setMask(s, 0);
    const auto before = s.historyTexts();
    Brush b(s, 7);
    b.setPenSize(9);
    b.setPenHard(100);
    bool held = false;
    ASSERT_TRUE(TestSupport::unbindWithReportQueuedBehind(
        b, [&] { b.OnDisconnectImageWindow(); },
        [&] {
            b.post(1, 70.5, 50.5);
            b.post(3, 70.5, 50.5);
        },
        held));
    // Confirms that the queue order described above was reached; without it the checks below would
    // pass without testing the wait.
    EXPECT_TRUE(held);
    // Unbinding lets the stroke finish instead of dropping it: the edit is closed, one step is
    // added and the dab's middle is restored to 200.
    EXPECT_FALSE(s.ws.InTransaction());
    const auto texts = s.historyTexts();
    ASSERT_EQ(texts.size(), before.size() + 1);
    EXPECT_EQ(texts.back(), "Restore Brush{TC}PluginUIClass");
    EXPECT_EQ(maskOf(s)[50 * 140 + 70], 200);
}

TEST(BrushStroke, StrokeOutsideTheImageAndMagicWithoutColoursLeaveNoStep)
{
    ToolTest::application();
    Session s(RunTest::planeOf(image(100, 80, RunTest::rgba(30, 60, 90, 255))));
    setMask(s, 0);
    const DocumentPicture picture(s);
    Brush b(s, 7);
    b.setPenSize(5);
    // All points have negative coordinates, farther outside than a pen of size 5 reaches, so the
    // stroke touches no pixel and must add no step.
    b.stroke({{-40, -40}, {-20, -35}, {-30, -10}});
    EXPECT_TRUE(DocumentPicture(s) == picture);
    EXPECT_TRUE(b.StrokeRegion().isEmpty());
    // This test gives the session no drop or keep colours, so the magic brush has nothing to work
    // on and must not open an edit; the unbinding afterwards has to cope with a stroke that did
    // not start.
    b.toolId = 6;
    b.beginOnly(50, 40);
    EXPECT_FALSE(s.ws.InTransaction());
    EXPECT_FALSE(b.StrokeOpen());
    b.OnDisconnectImageWindow();
    EXPECT_TRUE(DocumentPicture(s) == picture);
}

TEST(BrushStroke, OpenStrokeHoldsTheComputationBusyModeForMagicAndTheToolModeOtherwise)
{
    ToolTest::application();
    Session s(RunTest::planeOf(image(100, 80, RunTest::rgba(30, 60, 90, 255))));
    s.du.dropColors = {QColor(30, 60, 90)};
    struct Case {
        int id, busy;
    };
    for (const Case c : {Case{6, 10}, Case{7, 6}, Case{8, 6}, Case{9, 6}}) {
        Brush b(s, c.id);
        b.beginOnly(50, 40);
        ASSERT_TRUE(s.ws.InTransaction()) << c.id;
        EXPECT_EQ(int(s.ws.BusyMode()), c.busy) << c.id;
        b.OnDisconnectImageWindow();
        EXPECT_FALSE(s.ws.InTransaction());
    }
}

TEST(BrushStroke, CancelInTheMiddleOfAStrokeLeavesTheDocumentAsItWas)
{
    for (int id : {6, 7, 8, 9}) {
        SCOPED_TRACE(id);
        ToolTest::application();
        RunTest::Image img(160, 120);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                img.at(x, y) = x < 80 ? RunTest::rgba(200, 30, 30, 255) : RunTest::rgba(30, 30, 200, 180);
        Session s(RunTest::planeOf(img, DS::CT_UInt16));
        s.du.dropColors = {QColor(30, 30, 200)};
        s.du.keepColors = {QColor(200, 30, 30)};
        // The path from x = 40 to 120 crosses the colour change at column 80 and the mask's step
        // from 90 to 255 at column 70, so each of the four brushes finds something to change.
        setMask(s, 90, 70, 255);
        const DocumentPicture picture(s);
        Brush b(s, id);
        b.setPenSize(30);
        b.setPenOpacity(100);
        b.setDecont(true);
        b.post(1, 40, 60);
        b.WaitForPostedNodes();
        b.post(2, 120, 60);
        b.WaitForPostedNodes();
        // The stroke has reached the document inside its open edit.
        ASSERT_TRUE(s.ws.InTransaction());
        // Makes sure there is something to take back; a stroke that had changed nothing would pass
        // the comparison after the cancellation as well.
        EXPECT_NE(maskOf(s), picture.mask);
        // The flag is set before the post so that the next node meets the cancellation. The job
        // thread acts on it later, hence the wait for the stroke to close.
        b.cancelNext = true;
        b.post(2, 120, 100);
        ASSERT_TRUE(ToolTest::processEventsUntil([&] { return !b.StrokeOpen(); }));
        b.WaitForPostedNodes();
        EXPECT_FALSE(s.ws.InTransaction());
        EXPECT_TRUE(DocumentPicture(s) == picture);
        EXPECT_FALSE(s.ws.CanRedo());
    }
}

// Stripes eight pixels wide alternate between the drop colour, on the odd ones, and another
// colour, and the stroke runs across them all. From a starting mask of 255, coverage 13107, a
// fifth of the range, leaves 255 * 0.8 = 204 on a drop stripe and 255 on the others.
TEST(BrushStroke, MagicCleanLowersTheMaskOnlyWhereTheSourceIsTheDropColourOnEveryPlaneType)
{
    for (int type : kTypes) {
        SCOPED_TRACE(type);
        ToolTest::application();
        RunTest::Image img(128, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                img.at(x, y) = (x / 8) % 2 ? RunTest::rgba(20, 200, 20, 255) : RunTest::rgba(200, 20, 200, 255);
        Session s(RunTest::planeOf(img, DS::ChannelType(type)));
        s.du.dropColors = {QColor(20, 200, 20)};
        Brush b(s, 6);
        b.setMode(BrushTool::Clean);
        b.setPenSize(40);
        b.setPenHard(100);
        const auto before = s.historyTexts();
        b.stroke({{10, 32}, {118, 32}});
        ASSERT_EQ(s.historyTexts().size(), before.size() + 1);
        EXPECT_EQ(s.historyTexts().back(), "Magic Brush{TC}PluginUIClass");
        const auto mask = maskOf(s);
        const auto coverage = RunTest::bytesOf(b.Coverage());
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                const std::size_t i = std::size_t(y) * 128 + x;
                std::uint16_t c;
                std::memcpy(&c, &coverage[i * 2], 2);
                const bool drop = (x / 8) % 2 == 1;
                // Pixels the pen missed are held to the same value as those of the other colour,
                // so any spill outside the coverage is caught.
                if (!drop || c == 0)
                    ASSERT_EQ(mask[i], 255) << x << "," << y;
                else
                    // The mask falls towards 0 in proportion to the coverage.
                    ASSERT_NEAR(mask[i], 255.0 * (1.0 - c / 65535.0), 0.51) << x << "," << y;
            }
    }
}

TEST(BrushStroke, SamplingEraserRemovesOnlyTheColourUnderTheFirstPoint)
{
    ToolTest::application();
    RunTest::Image img(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            img.at(x, y) = (x / 8) % 2 ? RunTest::rgba(20, 200, 20, 255) : RunTest::rgba(200, 20, 200, 255);
    Session s(RunTest::planeOf(img));
    Brush b(s, 8);
    b.setSampling(true);
    // The two colours differ by 180 in each of the three channels, far more than the tolerance of
    // 20, so the sample at x = 12 decides clearly between the stripes.
    b.setTolerance(20);
    b.setPenOpacity(100);
    b.setPenSize(40);
    b.setPenHard(100);
    b.stroke({{12, 32}, {116, 32}}); // starts on the green stripe 8..15
    ASSERT_TRUE(b.eraseOptions().sampling);
    const auto mask = maskOf(s);
    const auto coverage = RunTest::bytesOf(b.Coverage());
    int erased = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::size_t i = std::size_t(y) * 128 + x;
            std::uint16_t c;
            std::memcpy(&c, &coverage[i * 2], 2);
            const bool sampled = (x / 8) % 2 == 1;
            // Full opacity acts as strength 255, so t is the coverage itself. The division
            // truncates: coverage 1 already gives 255 * 65534 / 65535 = 254.
            const unsigned t = c * 255u / 255u;
            const unsigned expected = sampled ? 255u * (65535u - t) / 65535u : 255u;
            ASSERT_EQ(mask[i], expected) << x << "," << y;
            // Counts fully erased pixels, which takes a coverage of at least 65279. Without the
            // final check an empty stroke would satisfy the loop.
            erased += mask[i] == 0;
        }
    EXPECT_GT(erased, 100);
}

TEST(BrushStroke, BlurPassesOverAPixelRecomputeItFromTheStartingMaskAtItsFinalLevel)
{
    ToolTest::application();
    const int W = 200, H = 160;
    Session s(RunTest::planeOf(image(W, H, RunTest::rgba(90, 90, 90, 255))));
    // A sharp edge in the mask: left half kept.
    s.ws.BeginTransaction(QStringLiteral("Edge"), QString(), Tavno::Document::bmEdit);
    DS::DataChannel* m = s.ws.rwLayerMask(s.layers.foregroundId);
    const std::uint8_t zero = 0, full = 255;
    m->fillRect(RectT<int>(0, 0, W, H), &zero);
    m->fillRect(RectT<int>(0, 0, 100, H), &full);
    s.ws.Commit();
    // Copied before the stroke because the expected values are computed from it. Had the second
    // pass blurred the result of the first, pixels covered twice would come out softer than this
    // reference.
    const auto start = maskOf(s);
    Brush b(s, 9);
    b.setBlurRadius(4.0);
    b.setPenSize(40);
    b.setPenHard(0);
    // Over the edge, away and back: the second pass raises the coverage of the first's pixels.
    b.stroke({{100, 80}, {100, 60}, {100, 80}, {100, 100}, {100, 80}});
    const auto result = maskOf(s);
    const auto coverage = RunTest::bytesOf(b.Coverage());
    int blurred = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            std::uint16_t c;
            std::memcpy(&c, &coverage[i * 2], 2);
            const unsigned L = c * 255u / 65535u;
            if (L == 0) {
                ASSERT_EQ(result[i], start[i]) << x << "," << y;
                continue;
            }
            std::vector<float> k;
            // The kernel's width grows with the level: 255 uses the full 4.0 and 64 about 1.0. The
            // final coverage decides, not the number of passes.
            DS::ns_FastBlur::BuildGaussKernel1D(k, float(L) * 4.0f / 255.0f, 30);
            const int h = int(k.size()) / 2;
            double S = 0, Wt = 0;
            for (int v = y - h; v <= y + h; ++v)
                for (int u = x - h; u <= x + h; ++u) {
                    if (u < 0 || v < 0 || u >= W || v >= H)
                        continue;
                    const double w = double(k[std::size_t(v - y + h)]) * k[std::size_t(u - x + h)];
                    Wt += w;
                    S += w * start[std::size_t(v) * W + u];
                }
            ASSERT_NEAR(result[i], S / Wt, 0.51) << x << "," << y << " level " << L;
            blurred += result[i] != start[i];
        }
    EXPECT_GT(blurred, 200);
}

// Records where dabs are laid through the spray callback.
std::vector<PointT<float>> g_dabs;
// Takes the place of painting a dab. The signature has no room for a test object, so the centres
// go into a global that must be cleared before each case.
void recordDab(Tavno::DataView::AbstractTool*, BrushTool::MaskRecord*, const Tavno::Detail::SizeT<int>&,
               const PointT<float>& p)
{
    g_dabs.push_back(p);
}

struct SpacingCase {
    int size, hard;
    PointT<double> a, b;
    double spacing;
};

TEST(BrushStroke, DabsAreEvenlySpacedByPenSizeAndHardnessAcrossSegmentJoints)
{
    ToolTest::application();
    Session s(RunTest::planeOf(image(400, 360, RunTest::rgba(90, 90, 90, 255))));
    // For size 20 the spacing runs from a tenth of the pen at hardness 100 to a fifth at hardness
    // 0. A pen of size 1 would fall below the lower limit of half a pixel along the longer axis,
    // which on a 45-degree line is 0.5 * sqrt(2) = 0.707.
    const SpacingCase cases[] = {
        {20, 100, {10.25, 30}, {60.25, 30}, 2.0},
        {20, 0, {10.25, 30}, {60.25, 30}, 4.0},
        {20, 50, {30, 10}, {30, 70}, 3.0},
        {1, 100, {10, 30}, {20, 30}, 0.5},
        {1, 0, {10, 30}, {20, 40}, 0.5 * std::sqrt(2.0)},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.hard);
        Brush b(s, 7);
        b.SetEnableJobContext(true);
        b.setPenSize(c.size);
        b.setPenHard(c.hard);
        b.prepareStroke(7, c.a);
        b.maskRecord().buildMaskForSpray(1.5f);
        b.maskRecord().fillSpray = &recordDab;
        g_dabs.clear();
        BrushTool::NodeInfo na, nb, nc;
        na.pos = c.a;
        nb.pos = c.b;
        // A third point continues in the same direction for the same length.
        nc.pos = {2 * c.b.x - c.a.x, 2 * c.b.y - c.a.y};
        // DrawOne lays the first dab; the track calls add only the ones that follow it.
        b.DrawOne(na);
        ASSERT_TRUE(b.step1_makeMaskTrack(na, nb));
        // A segment of no length reports false and must not disturb the distance left over from
        // the one before.
        EXPECT_FALSE(b.step1_makeMaskTrack(nb, nb));
        // The leftover distance carries over the joint. In the second case the first segment is 50
        // long with spacing 4: its last dab is 48 along, so the next lies 2 into the second
        // segment, at x = 62.25.
        ASSERT_TRUE(b.step1_makeMaskTrack(nb, nc));
        const double len = std::hypot(c.b.x - c.a.x, c.b.y - c.a.y);
        const std::size_t count = std::size_t(std::floor(2 * len / c.spacing + 1e-6)) + 1;
        ASSERT_EQ(g_dabs.size(), count);
        for (std::size_t k = 0; k < count; ++k) {
            const double t = k * c.spacing / len;
            EXPECT_NEAR(g_dabs[k].x, c.a.x + t * (c.b.x - c.a.x), 2e-3 * (k + 1)) << k;
            EXPECT_NEAR(g_dabs[k].y, c.a.y + t * (c.b.y - c.a.y), 2e-3 * (k + 1)) << k;
        }
        b.SetEnableJobContext(false);
    }
}

TEST(BrushStroke, ASplitLongDiagonalLaysItsDabsWhereTheWholeSegmentWould)
{
    ToolTest::application();
    Session s(RunTest::planeOf(image(400, 360, RunTest::rgba(90, 90, 90, 255))));
    Brush b(s, 7);
    b.SetEnableJobContext(true);
    b.setPenSize(3);
    b.setPenHard(100);
    b.prepareStroke(7, {5, 5});
    b.maskRecord().buildMaskForSpray(1.5f);
    b.maskRecord().fillSpray = &recordDab;
    g_dabs.clear();
    BrushTool::NodeInfo na, nb;
    na.pos = {5.5, 5.25};
    nb.pos = {390.5, 340.75};
    b.DrawOne(na);
    ASSERT_TRUE(b.step1_makeMaskTrack(na, nb));
    const double dx = nb.pos.x - na.pos.x, dy = nb.pos.y - na.pos.y, len = std::hypot(dx, dy);
    const double theta = std::atan2(dy, dx);
    // Half a pixel along the longer axis gives about 0.663 here and wins over a tenth of the pen,
    // 0.3. The quotient len / spacing is then 385 / 0.5 = 770, right at an integer, where rounding
    // can tip the count, hence the margin of 2 below.
    const double spacing = std::max(0.5 / std::max(std::fabs(std::sin(theta)), std::fabs(std::cos(theta))), 0.1 * 3);
    const std::size_t count = std::size_t(std::floor(len / spacing)) + 1;
    ASSERT_NEAR(double(g_dabs.size()), double(count), 2.0);
    for (std::size_t k = 0; k < g_dabs.size(); ++k) {
        const double t = k * spacing / len;
        // This tolerance does not grow with k: if a join between the parts restarted the spacing
        // or lost some of it, the dabs after it could be off by far more than this.
        ASSERT_NEAR(g_dabs[k].x, na.pos.x + t * dx, 0.05) << k;
        ASSERT_NEAR(g_dabs[k].y, na.pos.y + t * dy, 0.05) << k;
    }
    b.SetEnableJobContext(false);
}

TEST(BrushStroke, ASegmentFromFarOutsideLaysEvenlySpacedDabsAcrossTheImageAndEnds)
{
    // Segments of 2^25 pixels and more through a 100 x 80 image: far longer than a view reaches,
    // long enough that a spacing of half a pixel is below the last bit of the length in single
    // precision.
    ToolTest::application();
    Session s(RunTest::planeOf(image(100, 80, RunTest::rgba(90, 90, 90, 255))));
    const double far = 16777216.0;
    struct Case {
        int size, hard;
        PointT<double> a, b;
        double spacing;
    };
    const Case cases[] = {
        {1, 100, {-far, 40.25}, {far, 40.25}, 0.5},
        {1, 100, {far, 40.25}, {-far, 40.25}, 0.5},
        {20, 0, {30.5, -far}, {30.5, far}, 4.0},
        // Ends beyond what int holds.
        {1, 100, {-1e10, 40.25}, {1e10, 40.25}, 0.5},
        {20, 0, {30.5, 4e9}, {30.5, -4e9}, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y);
        Brush b(s, 7);
        b.SetEnableJobContext(true);
        b.setPenSize(c.size);
        b.setPenHard(c.hard);
        b.prepareStroke(7, {50, 40});
        b.maskRecord().buildMaskForSpray(1.5f);
        b.maskRecord().fillSpray = &recordDab;
        g_dabs.clear();
        BrushTool::NodeInfo na, nb;
        na.pos = c.a;
        nb.pos = c.b;
        // The first case is 2^26 = 67108864 spacings long, so the dabs have to be limited to the
        // stretch near the image while still being counted from the segment's far start.
        ASSERT_TRUE(b.step1_makeMaskTrack(na, nb));
        ASSERT_GE(g_dabs.size(), 2u);
        const bool across = c.a.y == c.b.y;
        const double extent = across ? 100 : 80;
        double lo = 1e300, hi = -1e300;
        for (std::size_t k = 0; k < g_dabs.size(); ++k) {
            const double along = across ? g_dabs[k].x : g_dabs[k].y;
            const double from = across ? c.a.x : c.a.y;
            // Holds exactly because 40.25 and 30.5 have exact single-precision values.
            EXPECT_EQ(across ? g_dabs[k].y : g_dabs[k].x, float(across ? c.a.y : c.a.x));
            // On the segment's own spacing grid, one spacing after the last.
            const double steps = std::fabs(along - from) / c.spacing;
            // An exact comparison works because positions and spacings are multiples of 0.5: from
            // -16777216 a dab at 0.5 is step 33554433.
            EXPECT_EQ(steps, std::round(steps)) << k;
            if (k > 0)
                EXPECT_EQ(std::fabs(along - double(across ? g_dabs[k - 1].x : g_dabs[k - 1].y)), c.spacing) << k;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
        }
        // Every pixel along the line got dabs, and none was laid far from the image.
        EXPECT_LE(lo, 0.5);
        EXPECT_GE(hi, extent - 0.5);
        // Outside the image the dabs may start or end at most the pen size plus 3 pixels away, 23
        // for a pen of 20.
        EXPECT_GE(lo, -double(c.size) - 3);
        EXPECT_LE(hi, extent + c.size + 3);
        b.SetEnableJobContext(false);
    }
}

} // namespace
