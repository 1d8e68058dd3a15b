// The gradient slider: positions per pixel, the handle jumping to the pointer, orientation from
// the shape, the gradient's stops and colours converted to the screen's profile (LittleCMS is
// the reference for the conversion).
#include "FixedScreenProfile.h"
#include "WidgetsTestSupport.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ScreenProfileProvider.h"
#include "widgets/GeneralSlider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <memory>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::GeneralSlider;

// The conversion test opens this system profile twice over: as the screen's profile and, through
// LittleCMS, as the target of the reference transform. It must exist on the machine, or that test
// stops at its assertion.
const char kAdobe[] = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

// The member order matters: the application is built before the slider and destroyed after it, as
// a widget needs a living application.
struct ShownSlider {
    WithApplication app;
    GeneralSlider slider;
    ShownSlider(int w, int h)
    {
        slider.resize(w, h);
        EXPECT_TRUE(showAndWait(&slider));
        QCoreApplication::processEvents();
    }
    // The button is passed twice, as the one that changed and as the one now held. A release
    // instead names no held button, because the state in a Qt mouse event is the one after the
    // event.
    void press(int x, Qt::MouseButton b = Qt::LeftButton)
    {
        sendMouse(&slider, QEvent::MouseButtonPress, QPoint(x, slider.height() / 2), b, b);
    }
    void release(int x)
    {
        sendMouse(&slider, QEvent::MouseButtonRelease, QPoint(x, slider.height() / 2), Qt::LeftButton, Qt::NoButton);
    }
};

TEST(GeneralSlider, positions_are_pixels_and_a_press_jumps_to_the_pointer)
{
    WithApplication app;
    GeneralSlider slider;
    slider.SetIndent(5);
    slider.resize(120, 20);
    ASSERT_TRUE(showAndWait(&slider));
    EXPECT_EQ(slider.Indent(), 5);
    EXPECT_EQ(slider.minimum(), 0);
    // With 120 pixels and an indent of 5 on both sides, 110 pixels remain, numbered 0 to 109: one
    // value per pixel.
    EXPECT_EQ(slider.maximum(), 109);
    EXPECT_EQ(slider.WorkingWidth(), 110);
    struct Case {
        int x, value;
    };
    // The value is x less the indent, clamped to the range: 60 gives 55, 114 gives the last value
    // 109, and 200 and -30 stop at the ends.
    for (const Case& c : {Case{5, 0}, Case{114, 109}, Case{200, 109}, Case{60, 55}, Case{-30, 0}}) {
        sendMouse(&slider, QEvent::MouseButtonPress, QPoint(c.x, 10), Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(slider.value(), c.value) << c.x;
        EXPECT_TRUE(slider.Captured());
        sendMouse(&slider, QEvent::MouseButtonRelease, QPoint(c.x, 10), Qt::LeftButton, Qt::NoButton);
        EXPECT_FALSE(slider.Captured());
    }
    // Only the left button counts.
    slider.setValue(20);
    // A left press here would have given 90 - 5 = 85, so an unchanged 20 shows that the right
    // button was ignored.
    sendMouse(&slider, QEvent::MouseButtonPress, QPoint(90, 10), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(slider.value(), 20);
    EXPECT_FALSE(slider.Captured());
}

TEST(GeneralSlider, a_taller_shape_turns_it_vertical_without_reports)
{
    ShownSlider s(100, 20);
    const int i = s.slider.Indent();
    s.slider.setValue(40);
    QSignalSpy changed(&s.slider, &QSlider::valueChanged);
    QSignalSpy final(&s.slider, &GeneralSlider::finalizedValue);
    // Now the height is the longer side, so the range comes from it: 100 - 1 - 2 x indent.
    s.slider.resize(20, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.slider.orientation(), Qt::Vertical);
    EXPECT_EQ(s.slider.maximum(), 99 - 2 * i);
    s.slider.resize(30, 12);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.slider.orientation(), Qt::Horizontal);
    // At most 29 positions remain, so the earlier 40 has to be clamped. That happens without
    // valueChanged or finalizedValue, since the user edited nothing. The std::max keeps the
    // expected end at 0 when the indents use up the width.
    EXPECT_EQ(s.slider.maximum(), std::max(0, 29 - 2 * i)) << "a value clamped by the new range reports nothing";
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(final.count(), 0);

    // Vertical sliders grow downward.
    s.slider.resize(20, 100);
    QCoreApplication::processEvents();
    // The value counts from the top, so 30 pixels below the indent gives 30. A plain vertical
    // QSlider has its minimum at the bottom.
    sendMouse(&s.slider, QEvent::MouseButtonPress, QPoint(10, i + 30), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.slider.value(), 30);
    sendMouse(&s.slider, QEvent::MouseButtonRelease, QPoint(10, i + 30), Qt::LeftButton, Qt::NoButton);
}

TEST(GeneralSlider, the_indent_is_at_most_a_quarter_of_the_width)
{
    ShownSlider s(120, 20);
    // A quarter of 120 is 30, so 50 is cut down to that, while 7 fits and is kept.
    s.slider.SetIndent(50);
    EXPECT_EQ(s.slider.Indent(), 30);
    s.slider.SetIndent(7);
    EXPECT_EQ(s.slider.Indent(), 7);
}

TEST(GeneralSlider, a_drag_reports_every_step_and_its_end_once)
{
    ShownSlider s(120, 20);
    const int i = s.slider.Indent();
    QSignalSpy changed(&s.slider, &QSlider::valueChanged);
    QSignalSpy final(&s.slider, &GeneralSlider::finalizedValue);
    // The press itself moves the value from 0 to 10 and is the first of the six changes; the five
    // moves to 11 .. 15 make the rest.
    s.press(i + 10);
    for (int x = i + 11; x <= i + 15; ++x)
        dragTo(&s.slider, QPoint(x, 10));
    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(final.count(), 0);
    s.release(i + 15);
    ASSERT_EQ(final.count(), 1);
    EXPECT_EQ(final.at(0).at(0).toInt(), 15);

    // A key has no release to wait for, so one press raises both counts, with the value going from
    // 15 to 16.
    QTest::keyClick(&s.slider, Qt::Key_Right);
    EXPECT_EQ(changed.count(), 7);
    ASSERT_EQ(final.count(), 2) << "a key step is final at once";
    EXPECT_EQ(final.at(1).at(0).toInt(), 16);
}

TEST(GeneralSlider, a_drag_whose_release_went_elsewhere_ends_at_the_first_buttonless_move_where_it_was)
{
    ShownSlider s(120, 20);
    const int i = s.slider.Indent();
    s.press(i + 10);
    dragTo(&s.slider, QPoint(i + 20, 10));
    // The spies start after the drag has reached 20, so they count just what the hovering causes.
    QSignalSpy changed(&s.slider, &QSlider::valueChanged);
    QSignalSpy final(&s.slider, &GeneralSlider::finalizedValue);
    // The release never comes; the pointer hovers elsewhere along the slider.
    hover(&s.slider, QPoint(i + 60, 10));
    hover(&s.slider, QPoint(i + 80, 10));
    // A move with no button held shows that the release was missed. The capture ends, but the
    // value stays at 20 instead of following the pointer to 60 or 80. The second hover finds no
    // drag left to end and so adds no report.
    EXPECT_FALSE(s.slider.Captured());
    EXPECT_EQ(s.slider.value(), 20);
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(final.count(), 1) << "the edit's end is reported once";
    EXPECT_EQ(final.at(0).at(0).toInt(), 20);
    // The next drag is a drag of its own.
    s.press(i + 40);
    s.release(i + 40);
    EXPECT_EQ(s.slider.value(), 40);
    EXPECT_EQ(final.count(), 2);
}

TEST(GeneralSlider, colours_become_gradient_stops_across_the_working_width)
{
    ShownSlider s(120, 20);
    const int i = s.slider.Indent();
    s.slider.set3Colors(Qt::red, Qt::green, Qt::blue);
    const QGradient* g = s.slider.BackgroundBrush().gradient();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->type(), QGradient::LinearGradient);
    const QGradientStops stops = g->stops();
    // Stops are spread evenly from 0 to 1, so the middle one of three lies at 0.5.
    ASSERT_EQ(stops.size(), 3);
    EXPECT_EQ(stops[0].first, 0.0);
    EXPECT_EQ(stops[1].first, 0.5);
    EXPECT_EQ(stops[2].first, 1.0);
    // The cast is valid because the type was asserted to be a linear gradient above.
    const auto* linear = static_cast<const QLinearGradient*>(g);
    EXPECT_EQ(linear->start(), QPointF(i, 0));
    EXPECT_EQ(linear->finalStop(), QPointF(119 - 2 * i, 0));

    s.slider.setColor(Qt::yellow);
    const QGradientStops one = s.slider.BackgroundBrush().gradient()->stops();
    // A gradient runs between two ends, so a single colour is stored as two equal stops.
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[0].second, one[1].second) << "one colour fills the groove";
    s.slider.ClearColors();
    EXPECT_EQ(s.slider.BackgroundBrush().gradient(), nullptr);
    EXPECT_EQ(s.slider.BackgroundBrush().color().alpha(), 0);
    // A null pointer is accepted together with a count of 0 and leaves the list empty.
    s.slider.setColors(nullptr, 0);
    EXPECT_TRUE(s.slider.Colors().empty());
}

using FixedScreen = TestSupport::FixedScreenProfile;

TEST(GeneralSlider, colours_are_stored_in_the_screen_profile_and_opaque)
{
    using namespace Tavno::DataStorage;
    ShownSlider s(120, 20);
    // The alphas 100, 255 and 0 differ on purpose: whatever comes in, the stored colours must have
    // 255.
    const QColor given[] = {QColor(200, 30, 40, 100), QColor(20, 180, 60), QColor(90, 90, 240, 0)};

    // Under sRGB nothing needs converting.
    auto previous = SetScreenProfileProvider(std::make_unique<FixedScreen>(QString()));
    // After a provider is swapped, the profile manager has to be told. The colours are then set
    // again, so that the check reads a conversion made with the new profile.
    ManagerCMM_Profile()->NotifyDisplayChanged();
    s.slider.setColors(given, 3);
    // QColor::rgb() reports an opaque alpha, so the alphas given above play no part in this
    // comparison.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s.slider.Colors()[std::size_t(k)].rgb(), given[k].rgb());

    SetScreenProfileProvider(std::make_unique<FixedScreen>(QString::fromLatin1(kAdobe)));
    ManagerCMM_Profile()->NotifyDisplayChanged();
    s.slider.setColors(given, 3);

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE adobe = cmsOpenProfileFromFile(kAdobe, "r");
    ASSERT_NE(adobe, nullptr);
    // The reference goes from sRGB to the screen's profile in 8 bits per channel, without using
    // the slider's own conversion path.
    cmsHTRANSFORM reference = cmsCreateTransform(srgb, TYPE_RGB_8, adobe, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(reference, nullptr);
    for (int k = 0; k < 3; ++k) {
        const unsigned char in[3] = {(unsigned char)given[k].red(), (unsigned char)given[k].green(),
                                     (unsigned char)given[k].blue()};
        unsigned char out[3];
        cmsDoTransform(reference, in, out, 1);
        const QColor stored = s.slider.Colors()[std::size_t(k)];
        // The tolerance of 2 leaves room for rounding between the two ways of converting.
        EXPECT_NEAR(stored.red(), out[0], 2) << k;
        EXPECT_NEAR(stored.green(), out[1], 2) << k;
        EXPECT_NEAR(stored.blue(), out[2], 2) << k;
        EXPECT_EQ(stored.alpha(), 255) << k;
    }
    // Without this check, a slider that stored its colours unconverted could pass wherever the two
    // profiles nearly agree.
    EXPECT_NE(s.slider.Colors()[0].rgb(), given[0].rgb()) << "the conversion changed something";
    cmsDeleteTransform(reference);
    cmsCloseProfile(adobe);
    cmsCloseProfile(srgb);

    // The provider is shared by the whole process, so the one saved at the start goes back,
    // followed by the same notification. Otherwise later tests would convert to the Adobe profile.
    SetScreenProfileProvider(std::move(previous));
    ManagerCMM_Profile()->NotifyDisplayChanged();
}

} // namespace

namespace {

TEST(GeneralSlider, the_program_style_fills_the_groove_with_the_gradient)
{
    ProgramStyle style;
    GeneralSlider slider;
    EXPECT_EQ(slider.Indent(), 6) << "half the 13-pixel handle";
    slider.resize(160, 24);
    ASSERT_TRUE(showAndWait(&slider));
    // The sampled pixel at x = 120 must not be covered by the handle.
    slider.setValue(0); // the handle stays at the left end
    slider.setColor(QColor(255, 0, 0));
    const QImage picture = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    picture.save(picturePath(QStringLiteral("general_slider_red.png")));
    // Right of the handle, in the middle of the groove.
    EXPECT_EQ(picture.pixel(120, slider.height() / 2), qRgb(255, 0, 0));

    // The same pixel without colours must not be red, which shows that the red came from the
    // gradient and not from the style.
    slider.ClearColors();
    const QImage plain = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(plain.pixel(120, slider.height() / 2), qRgb(255, 0, 0));
}

} // namespace

namespace {

TEST(ColorSliderNew, a_thin_gradient_bar_inside_its_indent_with_a_thumb_at_the_value)
{
    WithApplication app;
    Tavno::GUI::ColorSliderNew slider;
    slider.resize(120, 14);
    ASSERT_TRUE(showAndWait(&slider));
    EXPECT_EQ(slider.Indent(), 4);
    EXPECT_EQ(slider.maximum(), 119 - 8);
    slider.setColor(QColor(0, 0, 255));
    // At 80 the thumb is well clear of the pixels sampled near x = 20.
    slider.setValue(80);
    const QImage picture = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = slider.contentsRect();
    // Bar rows 3..7 from x = left + 4: filled inside, the dark gray outline around it.
    EXPECT_EQ(picture.pixel(r.left() + 20, r.top() + 5), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(r.left() + 3, r.top() + 4), QColor(Qt::darkGray).rgb());
    EXPECT_EQ(picture.pixel(r.left() + 20, r.top() + 2), QColor(Qt::darkGray).rgb());
    // The thumb image sits at (value, 5).
    const QImage thumb(QStringLiteral(":/png/ColorSliderThumb.png"));
    ASSERT_FALSE(thumb.isNull());
    picture.save(picturePath(QStringLiteral("color_slider_new.png")));
    int opaque = 0;
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x) {
            // Partly transparent thumb pixels blend with what lies beneath them, so just the fully
            // opaque ones can be compared exactly.
            if (qAlpha(thumb.pixel(x, y)) != 255)
                continue;
            ++opaque;
            EXPECT_EQ(picture.pixel(80 + x, 5 + y), thumb.pixel(x, y)) << x << "," << y;
        }
    // A thumb without opaque pixels would pass the loop without a single comparison.
    EXPECT_GT(opaque, 0);
}

} // namespace
