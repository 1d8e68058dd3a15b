// The flow layout: rows that wrap at the right edge, the aligned block of rows, the sizes it
// asks for, and the automatic spacing taken from the program's style.
#include "WidgetsTestSupport.h"
#include "widgets/FlowLayout.h"

#include <QPushButton>
#include <QSpacerItem>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;

// The Fixed policy makes the size hint, minimum and maximum all w x h, so the geometries below can
// be exact numbers. The spacer is a bare new: a layout that takes it in owns it, and otherwise the
// caller must delete it.
QSpacerItem* box(int w, int h) { return new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Fixed); }

TEST(FlowLayout, items_fill_rows_and_wrap_at_the_right_edge)
{
    application();
    FlowLayout layout(0, 1, 1);
    for (int i = 0; i < 3; ++i)
        layout.addItem(box(30, 20));
    // The returned size is that of the laid-out block, not of the rectangle: 30 + 1 + 30 = 61 wide
    // and 20 + 1 + 20 = 41 high. The third item would end at 92, past 70, and so opens a second
    // row.
    EXPECT_EQ(layout.doLayout(QRect(0, 0, 70, 100), true), QSize(61, 41));
    layout.setGeometry(QRect(0, 0, 70, 100));
    EXPECT_EQ(layout.itemAt(0)->geometry(), QRect(0, 0, 30, 20));
    EXPECT_EQ(layout.itemAt(1)->geometry(), QRect(31, 0, 30, 20));
    EXPECT_EQ(layout.itemAt(2)->geometry(), QRect(0, 21, 30, 20));
    EXPECT_EQ(layout.heightForWidth(70), 41);
    // All three need 3 x 30 + 2 x 1 = 92 pixels, so at 100 they share one row.
    EXPECT_EQ(layout.heightForWidth(100), 20);
    EXPECT_TRUE(layout.hasHeightForWidth());
    EXPECT_EQ(layout.expandingDirections(), Qt::Orientations());
}

TEST(FlowLayout, wide_item_stands_alone_at_the_start_of_a_row_without_an_empty_row)
{
    application();
    FlowLayout layout(0, 1, 1);
    layout.addItem(box(100, 10));
    layout.addItem(box(30, 20));
    layout.addItem(box(100, 10));
    // An item wider than the row stays where it is if it is already the first in that row.
    // Wrapping it regardless would leave an empty row above it. The tops follow from the heights:
    // 0, then 10 + 1 = 11, then 11 + 20 + 1 = 32.
    layout.setGeometry(QRect(0, 0, 70, 100));
    EXPECT_EQ(layout.itemAt(0)->geometry(), QRect(0, 0, 100, 10));
    EXPECT_EQ(layout.itemAt(1)->geometry(), QRect(0, 11, 30, 20));
    EXPECT_EQ(layout.itemAt(2)->geometry(), QRect(0, 32, 100, 10));
}

TEST(FlowLayout, block_of_rows_is_aligned_inside_the_rectangle)
{
    application();
    struct Case {
        Qt::Alignment alignment;
        QRect first, second;
    };
    // The block is 61 x 20 inside 200 x 40, which leaves 139 spare across and 20 down. Right gives
    // x = 139, centred gives 139 / 2 = 69 (halves are dropped), bottom gives y = 20 and the
    // vertical centre y = 10.
    for (const Case& c : {Case{Qt::AlignRight | Qt::AlignVCenter, QRect(139, 10, 30, 20), QRect(170, 10, 30, 20)},
                          Case{Qt::AlignLeft | Qt::AlignTop, QRect(0, 0, 30, 20), QRect(31, 0, 30, 20)},
                          Case{Qt::AlignHCenter | Qt::AlignBottom, QRect(69, 20, 30, 20), QRect(100, 20, 30, 20)}}) {
        FlowLayout layout(0, 1, 1);
        layout.blockAlignment = c.alignment;
        layout.addItem(box(30, 20));
        layout.addItem(box(30, 20));
        layout.setGeometry(QRect(0, 0, 200, 40));
        EXPECT_EQ(layout.itemAt(0)->geometry(), c.first) << int(c.alignment);
        EXPECT_EQ(layout.itemAt(1)->geometry(), c.second) << int(c.alignment);
    }
}

TEST(FlowLayout, margins_offset_the_rows_and_count_in_the_sizes)
{
    application();
    FlowLayout layout(5, 2, 3);
    for (int i = 0; i < 3; ++i)
        layout.addItem(box(30, 20));
    // Inside 5 .. 74: two items (5..35, 37..67), the third wraps.
    layout.setGeometry(QRect(0, 0, 80, 100));
    EXPECT_EQ(layout.itemAt(1)->geometry(), QRect(37, 5, 30, 20));
    EXPECT_EQ(layout.itemAt(2)->geometry(), QRect(5, 28, 30, 20));
    // Both margins count: 5 + 62 + 5 = 72 and 5 + 20 + 3 + 20 + 5 = 53.
    EXPECT_EQ(layout.doLayout(QRect(0, 0, 80, 100), true), QSize(72, 53));
    // The minimum is one item plus the margins, since rows can wrap down to a single item.
    EXPECT_EQ(layout.minimumSize(), QSize(40, 30));
    EXPECT_EQ(layout.sizeHint(), QSize(90 + 3 * 2 + 10, 30));
}

TEST(FlowLayout, size_hint_is_all_items_in_one_row_with_one_gap_per_item)
{
    application();
    FlowLayout layout(0, 1, 1);
    for (int i = 0; i < 3; ++i)
        layout.addItem(box(30, 20));
    // The last item brings its gap too: 3 x (30 + 1) = 93, one more than the 92 the row really
    // covers.
    EXPECT_EQ(layout.sizeHint(), QSize(93, 20));
    EXPECT_EQ(layout.maximumSize(), QSize(93, 20));
}

TEST(FlowLayout, bad_indexes_answer_null_and_taken_items_leave_the_layout)
{
    application();
    FlowLayout layout(0, 1, 1);
    QSpacerItem* first = box(1, 1);
    layout.addItem(first);
    layout.addItem(box(2, 2));
    EXPECT_EQ(layout.itemAt(-1), nullptr);
    EXPECT_EQ(layout.itemAt(2), nullptr);
    EXPECT_EQ(layout.takeAt(5), nullptr);
    // Taking an item hands it back to the caller, hence the delete at the end.
    EXPECT_EQ(layout.takeAt(0), first);
    EXPECT_EQ(layout.count(), 1);
    delete first;
}

TEST(FlowLayout, automatic_spacing_under_the_program_style_is_the_push_button_spacing)
{
    ProgramStyle style;
    QWidget panel;
    auto* layout = new FlowLayout(&panel, 0, -1, -1);
    // With -1 from the style as well, the gaps must come from the spacing between the controls
    // themselves.
    EXPECT_EQ(layout->horizontalSpacing(), -1) << "the program's style leaves layout spacing to the controls";
    QList<QPushButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QStringLiteral("B%1").arg(i), &panel);
        button->setFixedSize(30, 20);
        layout->addWidget(button);
        buttons.append(button);
    }
    const int hGap = panel.style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    const int vGap = panel.style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
    // The rectangles below are built on these two numbers, so another style answer stops the test
    // here.
    ASSERT_EQ(hGap, 10);
    ASSERT_EQ(vGap, 9);
    // Two buttons need 30 + 10 + 30 = 70 of the 75 pixels; the third wraps to y = 20 + 9 = 29.
    layout->setGeometry(QRect(0, 0, 75, 100));
    EXPECT_EQ(buttons[0]->geometry(), QRect(0, 0, 30, 20));
    EXPECT_EQ(buttons[1]->geometry(), QRect(40, 0, 30, 20));
    EXPECT_EQ(buttons[2]->geometry(), QRect(0, 29, 30, 20));
}

TEST(FlowLayout, negative_spacing_in_a_parent_layout_takes_that_layouts_spacing)
{
    application();
    QWidget panel;
    auto* outer = new QVBoxLayout(&panel);
    outer->setSpacing(7);
    auto* flow = new FlowLayout(0, -1, -1);
    outer->addLayout(flow);
    EXPECT_EQ(flow->horizontalSpacing(), 7);
    EXPECT_EQ(flow->verticalSpacing(), 7);
    // Without a parent there is nothing to ask, so -1 comes back, while an explicit 4 is returned
    // as given.
    FlowLayout orphan(0, -1, 4);
    EXPECT_EQ(orphan.horizontalSpacing(), -1);
    EXPECT_EQ(orphan.verticalSpacing(), 4);
}

} // namespace
