// The range gradient slider: thumbs kept in order, glued pairs drawn joined and dragged as one
// or split with Control, commits only for real changes, and the thumb shapes checked pixel by
// pixel against the thumb shapes written out here.
#include "WidgetsTestSupport.h"
#include "widgets/RangeGradientSlider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace WidgetsTest;
using Tavno::GUI::RangeGradientSlider;

// Widget 209 wide: positions map onto 200 pixels, a thumb's left edge at round(pos x 200).
struct Slider {
    // Members are built in the order they are declared and destroyed in reverse, so app is there
    // before the widget and outlives it.
    WithApplication app;
    RangeGradientSlider s;
    Slider()
    {
        s.resize(209, 24);
        EXPECT_TRUE(showAndWait(&s));
    }
    // A thumb is 9 pixels wide, so its tip lies 4 pixels right of its left edge: 0.5 gives 100 + 4
    // = 104.
    int tipX(float pos) const { return int(std::lround(pos * 200.0)) + 4; }
    // With a height of 24 the 8 thumb rows start at y = 16, so y = 20 is row 4, where the full
    // shape is at its widest. A press 3 pixels beside the tip still hits the thumb there.
    void press(int x, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        sendMouse(&s, QEvent::MouseButtonPress, QPoint(x, 20), Qt::LeftButton, Qt::LeftButton, m);
    }
    // A move has no button of its own but must list the left one as held. Without that the slider
    // takes the move as the end of the drag.
    void move(int x, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        sendMouse(&s, QEvent::MouseMove, QPoint(x, 20), Qt::NoButton, Qt::LeftButton, m);
    }
    void release(int x, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        sendMouse(&s, QEvent::MouseButtonRelease, QPoint(x, 20), Qt::LeftButton, Qt::NoButton, m);
    }
    QImage picture() { return s.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST(RangeGradientSlider, a_new_slider_has_one_thumb_at_zero)
{
    Slider t;
    std::vector<float> p;
    t.s.getPointList(p);
    EXPECT_EQ(p, std::vector<float>{0.0f});
    // The band runs from the tip of a thumb at 0 (x = 4) to the tip of one at 1 (x = 204). QRect
    // counts both corners as inside, so the band is 201 pixels wide.
    EXPECT_EQ(t.s.bandRect(), QRect(QPoint(4, 1), QPoint(204, 19)));
}

TEST(RangeGradientSlider, without_overlap_a_thumb_stops_at_its_neighbours)
{
    Slider t;
    t.s.setPointList({0.2f, 0.5f, 0.8f});
    QSignalSpy moved(&t.s, &RangeGradientSlider::valueChanged);
    t.press(t.tipX(0.5f));
    // Goes in steps of 10 pixels up to x = 204, the place of 1.0 and well past the neighbour's tip
    // at 164, so the limit has to hold over several moves.
    for (int x = t.tipX(0.5f) + 10; x <= 205; x += 10)
        t.move(x);
    t.release(205);
    EXPECT_FLOAT_EQ(t.s.getPos(1), 0.8f);
    EXPECT_FLOAT_EQ(t.s.getPos(2), 0.8f) << "the neighbour is not pushed";
    ASSERT_GT(moved.count(), 0);
    EXPECT_EQ(moved.last().at(0).toInt(), 1);

    t.s.setCanOverlap(true);
    // Thumbs 1 and 2 both stand at 0.8 now, and the press may take either. The sum below holds for
    // both choices.
    t.press(t.tipX(0.8f));
    t.move(t.tipX(0.95f));
    t.release(t.tipX(0.95f));
    EXPECT_NEAR(t.s.getPos(0) + t.s.getPos(1) + t.s.getPos(2), 0.2f + 0.8f + 0.95f, 1e-5) << "one of them moved past";

    // Switching overlap off sorts the positions.
    t.s.setPointList({0.7f, 0.1f, 0.4f});
    t.s.setCanOverlap(false);
    std::vector<float> p;
    t.s.getPointList(p);
    EXPECT_EQ(p, (std::vector<float>{0.1f, 0.4f, 0.7f}));
}

TEST(RangeGradientSlider, a_release_without_change_commits_nothing)
{
    Slider t;
    t.s.setPointList({0.3f, 0.6f});
    t.s.setUsedDefferedValueChanged(true);
    QSignalSpy commit(&t.s, &RangeGradientSlider::valueCommit);
    QSignalSpy later(&t.s, &RangeGradientSlider::defferedValueChanged);
    t.press(t.tipX(0.3f));
    t.release(t.tipX(0.3f));
    EXPECT_EQ(commit.count(), 0);
    EXPECT_EQ(later.count(), 0);

    t.press(t.tipX(0.3f));
    t.move(t.tipX(0.35f));
    t.release(t.tipX(0.35f));
    EXPECT_EQ(commit.count(), 1);
    EXPECT_EQ(later.count(), 1);
    // One pixel is 1 / 200 = 0.005, so a tolerance of 0.003 accepts the right pixel and rejects
    // the ones beside it.
    EXPECT_NEAR(t.s.getPos(0), 0.35f, 0.003f);
}

TEST(RangeGradientSlider, a_drag_whose_release_went_elsewhere_ends_at_the_first_buttonless_move_or_the_next_press)
{
    for (const bool hoverFirst : {true, false}) {
        SCOPED_TRACE(hoverFirst ? "a buttonless move" : "a press without a move");
        // Built anew in each round, so neither positions nor an open drag carry over into the
        // second case.
        Slider t;
        t.s.setPointList({0.3f, 0.6f});
        t.s.setUsedDefferedValueChanged(true);
        QSignalSpy commit(&t.s, &RangeGradientSlider::valueCommit);
        QSignalSpy later(&t.s, &RangeGradientSlider::defferedValueChanged);
        t.press(t.tipX(0.3f));
        t.move(t.tipX(0.35f));
        // The release never comes.
        if (hoverFirst) {
            // The pointer is at 0.5 here, but the thumb has to stay at 0.35: this move ends the
            // drag and does not continue it.
            hover(&t.s, QPoint(t.tipX(0.5f), 20));
            EXPECT_EQ(commit.count(), 1);
            EXPECT_EQ(later.count(), 1);
        }
        EXPECT_NEAR(t.s.getPos(0), 0.35f, 0.003f);
        // The next drag takes the thumb under its own press.
        t.press(t.tipX(0.6f));
        // In the round without the hover it is this press that commits the lost drag. After a
        // hover that commit has already happened and the press must not add a second one, so the
        // count is 1 in both rounds.
        EXPECT_EQ(commit.count(), 1);
        t.move(t.tipX(0.7f));
        t.release(t.tipX(0.7f));
        EXPECT_NEAR(t.s.getPos(0), 0.35f, 0.003f);
        EXPECT_NEAR(t.s.getPos(1), 0.7f, 0.003f);
        EXPECT_EQ(commit.count(), 2);
        EXPECT_EQ(later.count(), 2);
    }
}

TEST(RangeGradientSlider, a_glued_pair_moves_together_and_control_splits_it)
{
    Slider t;
    t.s.setPointList({0.5f, 0.5f});
    t.s.setGlueMode(true);
    EXPECT_EQ(t.s.glueSlider(0), 1);
    EXPECT_EQ(t.s.glueSlider(1), 0);
    const int x = t.tipX(0.5f);

    // Without Control the joined pair moves as one.
    t.press(x);
    // 20 pixels are 20 / 200 = 0.1 of the scale.
    t.move(x - 20);
    t.release(x - 20);
    EXPECT_NEAR(t.s.getPos(0), 0.4f, 0.003f);
    EXPECT_FLOAT_EQ(t.s.getPos(0), t.s.getPos(1));

    // With Control the left half pulls the left thumb away, the right half the right thumb.
    const int y = t.tipX(t.s.getPos(0));
    // The tip is at 84, so 81 lies on the left half. The drag keeps the 3 pixels between pointer
    // and tip: ending at 61 puts the tip at 64, which is 0.3. A thumb that jumped to the pointer
    // would end at 0.285 and fail the check.
    t.press(y - 3, Qt::ControlModifier);
    t.move(y - 23, Qt::ControlModifier);
    t.release(y - 23, Qt::ControlModifier);
    EXPECT_NEAR(t.s.getPos(0), 0.3f, 0.003f);
    EXPECT_NEAR(t.s.getPos(1), 0.4f, 0.003f);
    t.press(y + 3, Qt::ControlModifier);
    t.move(y + 23, Qt::ControlModifier);
    t.release(y + 23, Qt::ControlModifier);
    EXPECT_NEAR(t.s.getPos(1), 0.5f, 0.003f);
    EXPECT_NEAR(t.s.getPos(0), 0.3f, 0.003f);

    // Dragging the left thumb onto its partner pushes it along.
    const int left = t.tipX(t.s.getPos(0));
    // Split from its partner, the left thumb is drawn only up to its tip, so the press goes left
    // of it. The 60 pixels take it from 0.3 to 0.6, past the partner at 0.5.
    t.press(left - 3);
    t.move(left - 3 + 60);
    t.release(left - 3 + 60);
    EXPECT_NEAR(t.s.getPos(0), 0.6f, 0.003f);
    EXPECT_FLOAT_EQ(t.s.getPos(1), t.s.getPos(0));
}

TEST(RangeGradientSlider, a_glued_pair_is_bounded_by_the_next_pair)
{
    Slider t;
    // Glue mode pairs neighbours by index, here 0 with 1 and 2 with 3.
    t.s.setPointList({0.2f, 0.3f, 0.6f, 0.7f});
    t.s.setGlueMode(true);
    const int x = t.tipX(0.3f);
    // Right of the tip is the half that belongs to thumb 1. The 148 pixels of travel would carry
    // it to 0.3 + 0.74 = 1.04, so only thumb 2 can be what stops it at 0.6.
    t.press(x + 2);
    t.move(x + 150);
    t.release(x + 150);
    EXPECT_FLOAT_EQ(t.s.getPos(1), 0.6f);
    EXPECT_FLOAT_EQ(t.s.getPos(2), 0.6f) << "the outer neighbour bounds the pair";
}

// The thumb shapes, row by row: "!" outline, "#" fill, " " the ground.
const char* const kFullRows[] = {"    !    ", "   !#!   ", "  !###!  ", " !#####! ",
                                 "!#######!", "!#######!", "!#######!", "!!!!!!!!!"};
// Differs from the full shape only in rows 5 and 6, where a line in the tip column parts the two
// halves.
const char* const kJoinedRows[] = {"    !    ", "   !#!   ", "  !###!  ", " !#####! ",
                                   "!#######!", "!###!###!", "!###!###!", "!!!!!!!!!"};
// Each half keeps the tip column 4 and is 5 pixels wide, so the tip stays in place when a thumb
// changes between full and half.
const char* const kLeftRows[] = {"    !    ", "   !!    ", "  !#!    ", " !##!    ",
                                 "!###!    ", "!###!    ", "!###!    ", "!!!!!    "};
const char* const kRightRows[] = {"    !    ", "    !!   ", "    !#!  ", "    !##! ",
                                  "    !###!", "    !###!", "    !###!", "    !!!!!"};

void expectShape(const QImage& image, int left, int top, const char* const rows[], QRgb outline, QRgb fill,
                 const char* what)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            const char c = rows[y][x];
            // The ground shows whatever lies behind the thumb, so its colour is not compared.
            if (c == ' ')
                continue;
            EXPECT_EQ(image.pixel(left + x, top + y), c == '!' ? outline : fill)
                << what << " at " << x << "," << y;
        }
}

TEST(RangeGradientSlider, thumbs_are_drawn_full_halved_or_joined)
{
    Slider t;
    const QRgb red = qRgb(220, 0, 0), blue = qRgb(0, 0, 200), green = qRgb(0, 160, 0), yellow = qRgb(230, 220, 0);
    t.s.setPointList({0.25f, 0.75f});
    t.s.setColors(0, QColor(red), QColor(blue));
    t.s.setColors(1, QColor(green), QColor(yellow));
    QImage img = t.picture();
    const int top = t.s.height() - 8;
    // The left edges are 0.25 x 200 = 50 and 0.75 x 200 = 150. setColors takes the fill first and
    // the outline second, the reverse of expectShape.
    expectShape(img, 50, top, kFullRows, blue, red, "full 0");
    expectShape(img, 150, top, kFullRows, yellow, green, "full 1");

    t.s.setGlueMode(true);
    t.s.update();
    img = t.picture();
    expectShape(img, 50, top, kLeftRows, blue, red, "left half");
    expectShape(img, 150, top, kRightRows, yellow, green, "right half");

    t.s.setFixed(0, false, 0.5f); // moves the glued partner along
    t.s.update();
    img = t.picture();
    // Both thumbs now have their left edge at 0.5 x 200 = 100, and the joined shape takes the
    // colours of thumb 0.
    expectShape(img, 100, top, kJoinedRows, blue, red, "joined");
}

TEST(RangeGradientSlider, fixed_thumbs_cannot_be_grabbed_and_small_widgets_ignore_presses)
{
    Slider t;
    t.s.setPointList({0.5f});
    // The negative position leaves the thumb at 0.5; only the fixed flag changes.
    t.s.setFixed(0, true, -1.0f);
    t.press(t.tipX(0.5f));
    t.move(t.tipX(0.8f));
    t.release(t.tipX(0.8f));
    EXPECT_FLOAT_EQ(t.s.getPos(0), 0.5f);

    RangeGradientSlider tiny;
    // One pixel narrower than a thumb, so there is no travel left to map a position onto: 8 - 9 =
    // -1.
    tiny.resize(8, 24);
    ASSERT_TRUE(showAndWait(&tiny));
    QSignalSpy moved(&tiny, &RangeGradientSlider::valueChanged);
    sendMouse(&tiny, QEvent::MouseButtonPress, QPoint(3, 20), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&tiny, QEvent::MouseMove, QPoint(6, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(moved.count(), 0);
}

TEST(RangeGradientSlider, equality_is_within_a_ten_thousandth)
{
    Slider t;
    t.s.setPointList({0.25f, 0.5f});
    // 0.25009 is 0.00009 away and counts as equal; 0.2502 is 0.0002 away and does not.
    EXPECT_TRUE(t.s.isEqualValue(0, 0.25009f));
    EXPECT_FALSE(t.s.isEqualValue(0, 0.2502f));
    EXPECT_TRUE(t.s.isEqualValue(1, -1.0f)) << "a negative value counts as equal";
    // There is no thumb 5, so the answer is false even though thumb 1 stands at 0.5.
    EXPECT_FALSE(t.s.isEqualValue(5, 0.5f));
    EXPECT_TRUE(t.s.isEqualValue(-1, 0.50005f)) << "any thumb";
    EXPECT_FALSE(t.s.isEqualValue(-1, 0.4f));
}

} // namespace
