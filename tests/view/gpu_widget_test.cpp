// The GPU widget's life: context on show, clean-up and loss on hide, a fresh context and
// initialisation on the next show, resizes, display-mode changes, and partial redraws that
// keep the last frame.
#include "EventWaits.h"
#include "GLTestSupport.h"
#include "ViewTestSupport.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QResizeEvent>

#include <vector>

using namespace Tavno::GPU;

namespace {

// A viewport that records its hooks.
class RecordingViewport : public FastViewport {
public:
    // The flag is stored before the base class runs, so a test sees every call in order, even if
    // the base implementation then changes the viewport's state.
    void OnInitializeGPU(bool flag) override
    {
        initFlags.push_back(flag);
        FastViewport::OnInitializeGPU(flag);
    }
    // The state is sampled before forwarding to the base class, so it shows which context was
    // current on entry to the hook, not what the clean-up left behind.
    void OnCleanupGPU(bool keep) override
    {
        ++cleanups;
        cleanupKeep = keep;
        cleanupWithOwnContext = Context() && QOpenGLContext::currentContext() == Context()->GLContext();
        FastViewport::OnCleanupGPU(keep);
    }
    void OnResizeGPU(int width, int height) override
    {
        resizes.push_back(QSize(width, height));
        FastViewport::OnResizeGPU(width, height);
    }
    // Unlike the other hooks, this one does not forward to the base class: a frame holds only what
    // paintBody draws, and with no body the paint is merely counted.
    void OnPaintGPU() override
    {
        ++paints;
        if (paintBody)
            paintBody();
    }

    std::vector<bool> initFlags;
    int cleanups = 0;
    // Starts at the opposite of the value the hide test expects, so that check cannot pass unless
    // the hook ran. cleanupWithOwnContext starts at false for the same reason.
    bool cleanupKeep = true;
    bool cleanupWithOwnContext = false;
    std::vector<QSize> resizes;
    int paints = 0;
    // A plain function pointer accepts only lambdas without captures, so a paint body has to keep
    // its state in static variables.
    void (*paintBody)() = nullptr;
};

// Returns whether the window was exposed in time; posted events are drained either way. True does
// not promise that a paint has happened, so tests that need one wait for it separately.
bool Settle(QWidget& w)
{
    const bool exposed = QTest::qWaitForWindowExposed(&w, TestSupport::kLongWaitMs);
    // The first paint, which makes the context, comes posted.
    TestSupport::drainPostedEvents();
    return exposed;
}

} // namespace

TEST(GPUWidget, hiding_releases_the_gl_objects_once_with_the_context_current_and_showing_makes_a_new_context)
{
    RecordingViewport v;
    v.resize(200, 150);
    v.show();
    ASSERT_TRUE(Settle(v));
    ASSERT_TRUE(v.IsValidGPU());
    // On a busy machine the first paint may come after the exposure's posted events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v.initFlags.empty(); }, TestSupport::kLongWaitMs));
    EXPECT_GE(v.paints, 1);
    ASSERT_EQ(v.initFlags.size(), 1u);
    EXPECT_FALSE(v.initFlags[0]) << "a fresh context initialises with false";
    EXPECT_EQ(v.Context()->InitState(), 0);

    v.hide();
    // No events are processed between hide() and these checks, so the clean-up has to finish
    // inside hide() itself.
    EXPECT_EQ(v.cleanups, 1);
    EXPECT_FALSE(v.cleanupKeep);
    EXPECT_TRUE(v.cleanupWithOwnContext);
    EXPECT_EQ(v.Context(), nullptr);
    EXPECT_TRUE(OGL::ContextStack().empty());

    v.show();
    ASSERT_TRUE(Settle(v));
    ASSERT_TRUE(v.IsValidGPU());
    // initFlags still holds the entry from the first show, so the second initialisation is the one
    // that takes the size from 1 to 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.initFlags.size() > 1; }, TestSupport::kLongWaitMs));
    EXPECT_EQ(v.initFlags.size(), 2u) << "the next paint initialises the new context";
    EXPECT_FALSE(v.initFlags.back());
    EXPECT_EQ(v.cleanups, 1);
}

TEST(GPUWidget, a_windowed_resize_sizes_the_back_buffer_and_repaints_at_once)
{
    RecordingViewport v;
    v.resize(300, 200);
    v.show();
    ASSERT_TRUE(Settle(v));
    ASSERT_TRUE(v.IsValidGPU());
    // Drops the sizes recorded while showing, so back() below can only come from the resize under
    // test.
    v.resizes.clear();
    const int paints = v.paints;
    v.resize(400, 250);
    EXPECT_EQ(v.DisplayModeGPU().width, 400);
    EXPECT_EQ(v.DisplayModeGPU().height, 250);
    ASSERT_FALSE(v.resizes.empty());
    EXPECT_EQ(v.resizes.back(), QSize(400, 250));
    EXPECT_EQ(v.paints, paints + 1) << "repainted before resize returned";
    EXPECT_EQ(v.Context()->Surface()->size(), QSize(400, 250));

    // The same size again: the hook runs, no paint.
    v.resizes.clear();
    // QWidget::resize() sends no event when the size is unchanged, so the event is built by hand
    // and delivered synchronously.
    QResizeEvent same(v.size(), v.size());
    QCoreApplication::sendEvent(&v, &same);
    ASSERT_EQ(v.resizes.size(), 1u);
    EXPECT_EQ(v.resizes[0], QSize(400, 250));
    EXPECT_EQ(v.paints, paints + 1);
}

TEST(GPUWidget, the_context_reports_the_framebuffer_it_really_has)
{
    FastViewport& v = ViewTest::SharedViewport();
    ASSERT_TRUE(v.IsValidGPU());
    const sDisplayMode& mode = v.DisplayModeGPU();
    EXPECT_EQ(mode.depthBits, 24);
    EXPECT_EQ(mode.colorBits, 32);
    EXPECT_EQ(mode.alphaBits, 8);
    EXPECT_EQ(mode.redBits, 8);
    EXPECT_TRUE(mode.doubleBuffer);
    EXPECT_TRUE(mode.windowed);
    EXPECT_EQ(v.objectName(), QStringLiteral("SharedViewport"));
    // Never shown, so these checks cover what a viewport reports straight after construction.
    FastViewport fresh;
    EXPECT_EQ(fresh.objectName(), QStringLiteral("FastViewport"));
    EXPECT_EQ(fresh.DisplayModeGPU().depthBits, 24);
    EXPECT_TRUE(fresh.DisplayModeGPU().verticalSync);
}

TEST(GPUWidget, only_a_change_that_matters_replaces_the_context)
{
    RecordingViewport v;
    v.resize(160, 120);
    v.show();
    ASSERT_TRUE(Settle(v));
    // Kept for identity checks only. After a replacement it is no use, as a new context may land
    // at the same address; the clean-up count and InitState() show the change instead.
    OGL::cContext* before = v.Context();
    ASSERT_NE(before, nullptr);

    // The mode the widget holds: its size, the screen's 24 colour bits, depth 24, no stencil.
    sDisplayMode stored;
    stored.width = v.width();
    stored.height = v.height();
    stored.colorBits = 24;
    stored.depthBits = 24;
    v.SetDisplayModeGPU(stored);
    EXPECT_EQ(v.Context(), before);
    stored.redBits = 3;
    v.SetDisplayModeGPU(stored);
    EXPECT_EQ(v.Context(), before) << "component sizes are not compared";

    // Depth and stencil change together here, so the test shows that the pair forces a new
    // context, not which of them would do so alone.
    const int cleanups = v.cleanups;
    stored.depthBits = 16;
    stored.stencilBits = 8;
    v.SetDisplayModeGPU(stored);
    ASSERT_NE(v.Context(), nullptr);
    EXPECT_TRUE(v.IsValidGPU());
    EXPECT_EQ(v.cleanups, cleanups + 1) << "the old context's objects are released first";
    EXPECT_EQ(v.Context()->InitState(), 2);
    TestSupport::drainPostedEvents();
    v.UpdateGPU();
    EXPECT_EQ(v.Context()->InitState(), 0) << "the new context is initialised on its first paint";
}

TEST(GPUWidget, a_partial_redraw_draws_over_the_last_frame)
{
    // Static so that the captureless paint body can reach it. It outlives the test body, hence the
    // explicit resets.
    static int frame = 0;
    RecordingViewport v;
    v.resize(120, 80);
    v.paintBody = [] {
        // The old value is tested: frame 0 clears to blue and paints x 0 to 60 red, and every
        // later frame only paints x 60 to 120 green.
        if (frame++ == 0) {
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor4f(1, 0, 0, 1);
            glBegin(GL_QUADS);
            glVertex2f(0, 0);
            glVertex2f(60, 0);
            glVertex2f(60, 80);
            glVertex2f(0, 80);
            glEnd();
        } else {
            // Only the right half changes.
            glColor4f(0, 1, 0, 1);
            glBegin(GL_QUADS);
            glVertex2f(60, 0);
            glVertex2f(120, 0);
            glVertex2f(120, 80);
            glVertex2f(60, 80);
            glEnd();
        }
    };
    frame = 0;
    v.show();
    ASSERT_TRUE(Settle(v));
    ASSERT_TRUE(v.IsValidGPU());
    // Two frames (the first clears), however the display schedules them.
    frame = 0;
    const int before = v.paints;
    v.UpdateGPU();
    // The first paint must arrive before the second is requested, otherwise both requests could
    // merge into one paint and the green half would never be drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.paints > before; }, TestSupport::kLongWaitMs));
    v.UpdateGPU();
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.paints > before + 1; }, TestSupport::kLongWaitMs));
    QImage image = static_cast<QOpenGLWidget*>(v.Context()->Surface())->grabFramebuffer();
    image.save(QStringLiteral(MATTECORE_VIEW_SCREENSHOTS "/partial_redraw.png"));
    // The grab is in device pixels, so this holds at a pixel ratio of 1; it also guards the pixel
    // reads below.
    ASSERT_EQ(image.size(), QSize(120, 80));
    // The mask drops alpha. x = 20 is painted only by frame 0, so red here means the second frame
    // started from the first one's contents.
    EXPECT_EQ(image.pixel(20, 40) & 0xFFFFFFu, 0xFF0000u) << "the left half of the first frame is kept";
    EXPECT_EQ(image.pixel(100, 40) & 0xFFFFFFu, 0x00FF00u);
}
