// The viewport's title (the shadow arithmetic against a float reference, the rendered image
// against an independent text-only rendering, placement and re-rendering rules), the cursor
// stack and the repaint timer's coalescing, ticks and animation pace.
#include "ViewportTestSupport.h"

#include "view/gpu/ShapeImage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>

using namespace Tavno::GPU;
using Tavno::Detail::PointT;
namespace DV = Tavno::DataView;

namespace {

// An equal change stamp before and after a call shows that the title's picture was kept, and a
// different one that it was rendered again. Without an image shape numbered 1 the result is -1.
int ShapeStamp(const FastViewport& v)
{
    const cDecoShape* s = v.TitleDecoration().FindShape(cDecoShape::kImage, 1);
    return s ? static_cast<const cShapeImage*>(s)->Grid().ChangeStamp() : -1;
}

// Milliseconds that the tick test moves by hand, so that its counts do not depend on how fast the
// machine runs.
qint64 g_Now = 0;
qint64 TestClock()
{
    return g_Now;
}

} // namespace

// ---- shadow arithmetic ----------------------------------------------------------------------

TEST(ViewportTitle, text_over_shadow_matches_the_float_composite_within_one_step)
{
    const int shadowColour[3] = {0, 0, 0};
    const int texts[][3] = {{255, 255, 255}, {255, 128, 0}, {12, 200, 90}};
    for (const auto& text : texts)
        for (int t : {0, 1, 64, 128, 200, 254, 255})
            for (int s : {1, 2, 50, 128, 199, 255}) {
                // The shadow alphas start at 1 because A would be 0 with both alphas 0, and the
                // colour below is divided by A.
                int out[3];
                const int a = FastViewport::CompositeTitlePixel(t, s, text, shadowColour, out);
                // With t and s both 128, T and S are about 0.502 and A is about 0.752, which makes
                // an alpha of 192. A white text channel then gives 0.502 / 0.752 * 255, about 170.
                const double T = t / 255.0, S = s / 255.0, A = T + S - T * S;
                EXPECT_NEAR(a, std::lround(A * 255.0), 1) << t << " " << s;
                for (int k = 0; k < 3; ++k) {
                    const double c = (T * text[k] / 255.0 + (1.0 - T) * S * shadowColour[k] / 255.0) / A;
                    EXPECT_NEAR(out[k], std::lround(c * 255.0), 1) << t << " " << s << " channel " << k;
                }
            }
}

// At text alpha 255 the shadow's weight, (1 - T) * S, is 0; at text alpha 0 only the shadow is
// left and its alpha passes through. Both ends must be exact, without the one step of tolerance
// allowed above.
TEST(ViewportTitle, opaque_text_keeps_its_colour_and_bare_shadow_is_the_shadow_colour)
{
    const int text[3] = {255, 128, 0}, grey[3] = {40, 40, 40};
    int out[3];
    EXPECT_EQ(FastViewport::CompositeTitlePixel(255, 37, text, grey, out), 255);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(FastViewport::CompositeTitlePixel(0, 77, text, grey, out), 77);
    EXPECT_EQ(out[0], 40);
    EXPECT_EQ(out[2], 40);
}

// ---- rendering and placement ----------------------------------------------------------------

TEST(ViewportTitle, the_title_image_is_the_text_size_plus_four_with_text_kept_and_a_black_shadow_around)
{
    const DV::TitleScheme scheme = FastViewport::DefaultTitleScheme();
    // The value is Qt::AlignHCenter (4) plus Qt::AlignTop (32).
    EXPECT_EQ(scheme.alignment, 36);
    EXPECT_EQ(scheme.marginH, 10);
    EXPECT_EQ(scheme.marginV, 2);
    EXPECT_EQ(scheme.colour, QColor(255, 255, 255, 160)) << "the default colour outside the program's style";
    EXPECT_EQ(scheme.font.pixelSize(), 30);
    EXPECT_EQ(scheme.font.weight(), 75);

    EXPECT_TRUE(FastViewport::RenderTitleImage(QString(), scheme).isNull());
    const QString text = QStringLiteral("Before");
    const QImage image = FastViewport::RenderTitleImage(text, scheme);
    const QFontMetrics metrics(scheme.font);
    // The four extra pixels are two on each side, which is why the reference text below starts at
    // x = 2 with its baseline at ascent + 2.
    ASSERT_EQ(image.size(), metrics.size(0, text) + QSize(4, 4));

    // The text alone, drawn the same way.
    QImage bare(image.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, places the text never touches could
    // pass for text.
    bare.fill(0);
    {
        // The block ends the painter before the pixels are read. The hints and the font must match
        // the title's own rendering, or the two images would differ along the glyph edges.
        QPainter p(&bare);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QColor(255, 255, 255));
        p.setFont(scheme.font);
        p.drawText(QPoint(2, metrics.ascent() + 2), text);
    }
    int solid = 0, shadow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb got = image.pixel(x, y), t = bare.pixel(x, y);
            EXPECT_GE(qAlpha(got), qAlpha(t));
            if (qAlpha(t) == 255) {
                ++solid;
                // The text is fully opaque here although the scheme's colour has alpha 160: that
                // alpha is not in the image but becomes the decoration's opacity, as the next test
                // checks.
                EXPECT_EQ(got, qRgba(255, 255, 255, 255));
            } else if (qAlpha(t) == 0 && qAlpha(got) > 0) {
                ++shadow;
                EXPECT_EQ(got & 0xFFFFFFu, 0u) << "shadow alone is black";
            }
        }
    // Both counts must be above zero, or the checks in the loop could pass without having met any
    // solid text or bare shadow.
    EXPECT_GT(solid, 0);
    EXPECT_GT(shadow, 0);
}

TEST(ViewportTitle, a_title_shows_centred_two_pixels_below_the_top_and_a_null_title_hides_it)
{
    auto v = ViewportTest::ShowViewport(401, 300);
    const Decoration& title = v->TitleDecoration();
    EXPECT_FALSE(title.IsVisible());
    EXPECT_FALSE(v->IsConnected(&title));
    v->SetTitle(QStringLiteral("A"));
    EXPECT_TRUE(title.IsVisible());
    EXPECT_TRUE(v->IsConnected(&title));
    const QSize size = QFontMetrics(FastViewport::DefaultTitleScheme().font).size(0, QStringLiteral("A")) + QSize(4, 4);
    EXPECT_EQ(title.LocalBounds().width(), size.width());
    EXPECT_EQ(title.LocalBounds().height(), size.height());
    // The view's half is an integer division, 401 / 2 = 200, while the title's half keeps its
    // fraction: a title 25 wide would start at 187.5.
    EXPECT_EQ(title.Transform().m[6], 401 / 2 - size.width() / 2.0);
    EXPECT_EQ(title.Transform().m[7], 2.0);
    EXPECT_NEAR(title.Opacity(1), 160.0 / 255.0, 1e-6);
    const Tavno::DataStorage::DataPyramid* plane = title.internalGetPyramid(1);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->size(), (Tavno::Detail::SizeT<int>(size.width(), size.height())));
    EXPECT_TRUE(plane->level(0).hasChannel(Tavno::DataStorage::Alpha));

    // On screen: something in the title's area (its screen bounds and a pixel of rounding), the
    // background everywhere else.
    const QImage f = ViewportTest::SettledFrame(*v);
    ViewportTest::Save(f, "title.png");
    const Tavno::Detail::RectT<double> b = title.ScreenBounds();
    // QRect built from two points includes both corners, so the rounded-up right and bottom
    // already add a pixel there, while left and top need the explicit -1.
    const QRect area(QPoint(int(std::floor(b.left)) - 1, int(std::floor(b.top)) - 1),
                     QPoint(int(std::ceil(b.right)), int(std::ceil(b.bottom))));
    int inside = 0, outside = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 401; ++x) {
            // The mask drops the alpha byte, so only the colour is compared with the background
            // grey, 136 in each channel.
            const bool differs = (f.pixel(x, y) & 0xFFFFFFu) != 0x888888u;
            (area.contains(x, y) ? inside : outside) += differs;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);

    v->SetTitle(QString());
    EXPECT_FALSE(title.IsVisible());
    const QImage g = ViewportTest::SettledFrame(*v);
    EXPECT_EQ(ViewportTest::RGB(g, area.center().x(), area.center().y()), (std::array<int, 3>{136, 136, 136}));
}

TEST(ViewportTitle, an_alignment_change_moves_the_title_without_rendering_it_again)
{
    auto v = ViewportTest::ShowViewport(300, 200);
    v->SetTitle(QStringLiteral("Left"));
    const int stamp = ShapeStamp(*v);
    DV::TitleScheme scheme;
    // Starting from the scheme in use leaves the alignment as the only difference; another font or
    // colour could call for a new image.
    v->GetTitleScheme(scheme);
    scheme.alignment = int(Qt::AlignLeft | Qt::AlignBottom);
    v->SetTitleScheme(scheme);
    EXPECT_EQ(ShapeStamp(*v), stamp);
    const Decoration& title = v->TitleDecoration();
    // Left alignment puts the title at marginH, 10. At the bottom, marginV and the title's height
    // are taken from the view's 200.
    EXPECT_EQ(title.Transform().m[6], 10.0);
    EXPECT_EQ(title.Transform().m[7], 200 - 2 - title.LocalBounds().height());

    scheme.colour = QColor(255, 0, 0, 255);
    v->SetTitleScheme(scheme);
    EXPECT_NE(ShapeStamp(*v), stamp) << "a new colour renders again";
    EXPECT_EQ(title.Opacity(1), 1.0f);

    // Everything else goes; the title stays connected and shown.
    v->DisconnectAll();
    EXPECT_TRUE(v->IsConnected(&title));
    EXPECT_TRUE(title.IsVisible());
}

// ---- cursors --------------------------------------------------------------------------------

TEST(ViewportCursor, nested_remember_and_restore_bring_back_the_first_cursor_after_the_outermost_restore)
{
    FastViewport v;
    v.SetCursor(QCursor(Qt::CrossCursor));
    v.RememberCursor();
    v.RememberCursor();
    v.SetBlankCursor();
    EXPECT_TRUE(v.IsBlankCursor());
    // Only the restore that matches the first RememberCursor brings the cursor back. The inner one
    // leaves the blank cursor in place, although the cross was the cursor at both calls.
    v.RestoreCursor();
    EXPECT_TRUE(v.IsBlankCursor());
    v.RestoreCursor();
    EXPECT_FALSE(v.IsBlankCursor());
    EXPECT_EQ(v.cursor().shape(), Qt::CrossCursor);

    // A widget without a cursor of its own shows its parent's, so restoring has to unset the
    // cursor; setting a copy of the old one would cut that link.
    QWidget parent;
    FastViewport w(&parent);
    w.RememberCursor();
    w.SetBlankCursor();
    w.RestoreCursor();
    EXPECT_FALSE(w.testAttribute(Qt::WA_SetCursor)) << "no own cursor before: none after";
}

// ---- repaint timer --------------------------------------------------------------------------

TEST(ViewportTimer, a_fast_request_replaces_a_slow_timer_and_a_slow_one_leaves_a_fast_timer)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    ViewportTest::Settle(*v);
    // The window has to be active, since short requests bypass the timer without an active window.
    ASSERT_TRUE(ViewportTest::Activate(*v));
    v->Repaint(500);
    const int slow = v->AnimationTimerId();
    EXPECT_NE(slow, 0);
    EXPECT_EQ(v->AnimationInterval(), 500);
    v->Repaint(1);
    EXPECT_EQ(v->AnimationInterval(), 1);
    // Qt may give a freed timer id out again, so the new id is only checked for being non-zero,
    // not for differing from the slow one.
    EXPECT_NE(v->AnimationTimerId(), 0);
    const int fast = v->AnimationTimerId();
    v->Repaint(500);
    EXPECT_EQ(v->AnimationTimerId(), fast);
    EXPECT_EQ(v->AnimationInterval(), 1);
    // The request that left the timer alone counts as well.
    EXPECT_EQ(v->AnimationRequests(), 3);
}

TEST(ViewportTimer, a_timer_event_100_ms_on_adds_three_ticks_and_keeps_the_remaining_4_ms)
{
    // The clock is set by a static call, so the previous one is put back at the end; otherwise
    // later tests would read the hand-moved time.
    FastViewport::Clock previous = FastViewport::SetAnimationClock(&TestClock);
    auto v = ViewportTest::ShowViewport(100, 100);
    ViewportTest::Settle(*v);
    ASSERT_TRUE(ViewportTest::Activate(*v));
    g_Now = 10000;
    v->Repaint(40);
    ASSERT_NE(v->AnimationTimerId(), 0);
    const std::uint64_t ticks = v->AnimationTicks();
    g_Now = 10100;
    QTimerEvent tick(v->AnimationTimerId());
    // sendEvent delivers the event before it returns and the event loop does not run here, so no
    // real timer event adds ticks in between.
    QCoreApplication::sendEvent(v.get(), &tick);
    // A tick lasts 32 ms: 100 ms hold three, 96 ms, and the other 4 ms count towards the next
    // event.
    EXPECT_EQ(v->AnimationTicks() - ticks, 3u);
    EXPECT_TRUE(v->TickFlag());
    // The clock stands at 10096: 36 ms later is below the interval of 40.
    g_Now = 10132;
    QCoreApplication::sendEvent(v.get(), &tick);
    EXPECT_EQ(v->AnimationTicks() - ticks, 3u);
    // Now 40 ms have passed since 10096, which reaches the interval and holds one more whole tick.
    g_Now = 10136;
    QCoreApplication::sendEvent(v.get(), &tick);
    EXPECT_EQ(v->AnimationTicks() - ticks, 4u);
    v->StopAnimationTimer();
    FastViewport::SetAnimationClock(previous);
}

TEST(ViewportTimer, after_a_paint_animation_requests_run_the_timer_at_32_ms_and_none_stop_it)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    ViewportTest::Settle(*v);
    ASSERT_TRUE(ViewportTest::Activate(*v));
    v->Repaint(1);
    ASSERT_EQ(v->AnimationInterval(), 1);
    v->TestAndRunAnimations();
    EXPECT_EQ(v->AnimationInterval(), 32) << "a 1 ms timer is not the animation pace";
    EXPECT_NE(v->AnimationTimerId(), 0);
    // The slower request leaves the 32 ms timer as it is, but it is still a request, so the next
    // TestAndRunAnimations keeps the timer running.
    v->Repaint(40);
    v->TestAndRunAnimations();
    EXPECT_EQ(v->AnimationInterval(), 32) << "already at the pace";
    EXPECT_NE(v->AnimationTimerId(), 0);
    // No Repaint follows the sync, so the next run finds nothing that asks for animation and stops
    // the timer.
    v->SyncAnimationTicks();
    v->TestAndRunAnimations();
    EXPECT_EQ(v->AnimationTimerId(), 0);
}

TEST(ViewportTimer, without_an_active_window_short_requests_paint_at_once_and_hidden_ones_not_at_all)
{
    auto v = ViewportTest::ShowViewport(100, 100);
    ViewportTest::Settle(*v);
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    v->Repaint(1);
    EXPECT_EQ(v->AnimationTimerId(), 0);
    // The short request is not counted either, because it never reaches the timer.
    EXPECT_EQ(v->AnimationRequests(), 0);
    v->Repaint(40);
    EXPECT_NE(v->AnimationTimerId(), 0) << "longer requests still go through the timer";
    v->hide();
    EXPECT_EQ(v->AnimationTimerId(), 0) << "hiding stops the timer";
    // Neither the direct path of short requests nor the timer path of longer ones may start a
    // timer while the widget is hidden.
    v->Repaint(1);
    v->Repaint(40);
    EXPECT_EQ(v->AnimationTimerId(), 0);
}
