// Tab-bar tabs of the skinned look: the flat triangular tabs in the program's tab colours, with
// their before and after edges and the cut corner, bold selected labels, and the bevelled tabs
// of the rounded shapes.
#include "PaintTestSupport.h"
#include "app/style/TavnoStyle.h"

#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Tavno::Style;
using StyleTest::at;
using StyleTest::canvas;

const QColor kHighlight(85, 85, 85); // TabLineHighlight
const QColor kShadow(153, 153, 153); // TabShadow
const QColor kBorder(255, 255, 255); // TabBorder

QStyleOptionTab tabOption(const QStyle& style, const QRect& rect, QTabBar::Shape shape,
                          QStyleOptionTab::TabPosition position, QStyleOptionTab::SelectedPosition selectedPosition,
                          bool selected)
{
    QStyleOptionTab tab;
    tab.rect = rect;
    tab.shape = shape;
    tab.position = position;
    tab.selectedPosition = selectedPosition;
    tab.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    tab.palette = style.standardPalette();
    return tab;
}

// Records the font and text the label of a tab is drawn with.
class LabelRecorder : public TavnoStyle {
public:
    mutable QList<int> weights;
    mutable QStringList texts;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override
    {
        if (element == CE_TabBarTabLabel) {
            weights.append(painter->font().weight());
            texts.append(static_cast<const QStyleOptionTab*>(option)->text);
        }
        TavnoStyle::drawControl(element, option, painter, widget);
    }
};

TEST(TriangularTabs, before_selected_and_after_tabs_draw_their_own_edges_in_paint_order)
{
    StyleTest::application();
    TavnoStyle style;
    QImage image = canvas(200, 30);
    QPainter painter(&image);
    const QStyleOptionTab tabs[] = {
        tabOption(style, QRect(0, 0, 60, 24), QTabBar::TriangularNorth, QStyleOptionTab::Beginning,
                  QStyleOptionTab::NextIsSelected, false),
        tabOption(style, QRect(60, 0, 60, 24), QTabBar::TriangularNorth, QStyleOptionTab::Middle,
                  QStyleOptionTab::NotAdjacent, true),
        tabOption(style, QRect(120, 0, 60, 24), QTabBar::TriangularNorth, QStyleOptionTab::End,
                  QStyleOptionTab::PreviousIsSelected, false),
    };
    for (int index : {0, 2, 1})
        style.drawControl(QStyle::CE_TabBarTabShape, &tabs[index], &painter, nullptr);
    painter.end();
    // B, the bottom edge line, is the rectangle's bottom - 1: row 22.
    // Tab 0, before: shadow-coloured leading edge and full top line, border-coloured trailing
    // edge, base line, no cut corner.
    EXPECT_EQ(at(image, 0, 10), kShadow);
    EXPECT_EQ(at(image, 1, 10), kBorder);
    EXPECT_EQ(at(image, 59, 0), kShadow);
    EXPECT_EQ(at(image, 59, 10), kBorder);
    EXPECT_EQ(at(image, 30, 22), kHighlight);
    // Tab 1, selected: highlight-coloured edges, gradient body, no base line, cut corner whose
    // corner pixel takes the shadow colour.
    EXPECT_EQ(at(image, 60, 10), kHighlight);
    EXPECT_EQ(at(image, 119, 10), kHighlight);
    EXPECT_NE(at(image, 90, 22), kHighlight);
    EXPECT_EQ(at(image, 119, 0), kShadow);
    EXPECT_EQ(at(image, 118, 0), kBorder);
    EXPECT_EQ(at(image, 115, 0), kHighlight);
    // Tab 2, after: border-coloured leading edge only, shadow-coloured trailing edge, base line,
    // and a cut corner whose tip is left transparent on the last tab.
    EXPECT_EQ(at(image, 120, 10), kBorder);
    EXPECT_EQ(at(image, 179, 10), kShadow);
    EXPECT_EQ(at(image, 150, 22), kHighlight);
    EXPECT_EQ(at(image, 179, 0).alpha(), 0);
    EXPECT_EQ(at(image, 178, 0).alpha(), 0);
    EXPECT_EQ(at(image, 175, 0), kShadow);
}

TEST(TriangularTabs, a_real_tab_bar_paints_the_same_edges)
{
    StyleTest::application();
    TavnoStyle style;
    QTabBar bar;
    bar.setStyle(&style);
    bar.setShape(QTabBar::TriangularNorth);
    bar.setDrawBase(false);
    for (const char* title : {"One", "Two", "Three"})
        bar.addTab(QLatin1String(title));
    bar.setCurrentIndex(1);
    bar.resize(bar.sizeHint());
    const QImage image = bar.grab().toImage();
    const QRect first = bar.tabRect(0), selected = bar.tabRect(1), last = bar.tabRect(2);
    const int middle = first.center().y();
    EXPECT_EQ(image.pixelColor(first.left(), middle), kShadow);
    EXPECT_EQ(image.pixelColor(selected.left(), middle), kHighlight);
    EXPECT_EQ(image.pixelColor(last.left(), middle), kBorder);
    EXPECT_EQ(image.pixelColor(last.right(), middle), kShadow);
    bar.setStyle(nullptr);
}

TEST(TriangularTabs, the_selected_label_is_bold_and_elided_to_its_text_rectangle)
{
    StyleTest::application();
    LabelRecorder style;
    QTabBar bar;
    bar.addTab(QStringLiteral("A title far too long for its little tab"));
    bar.addTab(QStringLiteral("B"));
    bar.setCurrentIndex(0);
    bar.setElideMode(Qt::ElideRight);
    QImage image = canvas(200, 30);
    QPainter painter(&image);
    const int normalWeight = painter.font().weight();
    QStyleOptionTab tab = tabOption(style, QRect(0, 0, 70, 24), QTabBar::TriangularNorth, QStyleOptionTab::Beginning,
                                    QStyleOptionTab::NotAdjacent, true);
    tab.text = QStringLiteral("unused");
    style.drawControl(QStyle::CE_TabBarTab, &tab, &painter, &bar);
    QFont bold = painter.font();
    bold.setWeight(75);
    const int width = style.subElementRect(QStyle::SE_TabBarTabText, &tab, &bar).width();
    ASSERT_EQ(style.texts.size(), 1);
    EXPECT_EQ(style.weights.first(), 75);
    EXPECT_EQ(style.texts.first(),
              QFontMetrics(bold).elidedText(bar.tabText(0), Qt::ElideRight, width, Qt::TextShowMnemonic));
    EXPECT_NE(style.texts.first(), bar.tabText(0));
    EXPECT_EQ(painter.font().weight(), normalWeight);

    // Without a tab bar the text stays; a rounded selected tab keeps the painter's font.
    QWidget other;
    style.drawControl(QStyle::CE_TabBarTab, &tab, &painter, &other);
    EXPECT_EQ(style.weights.last(), 75);
    EXPECT_EQ(style.texts.last(), QStringLiteral("unused"));
    tab.shape = QTabBar::RoundedNorth;
    style.drawControl(QStyle::CE_TabBarTab, &tab, &painter, &bar);
    EXPECT_EQ(style.weights.last(), normalWeight);
    EXPECT_EQ(style.texts.last(), QStringLiteral("unused"));
}

TEST(TabOptions, a_whole_tab_needs_a_version_three_option)
{
    StyleTest::application();
    TavnoStyle style;
    for (const int version : {1, 2, 3}) {
        for (QTabBar::Shape shape : {QTabBar::TriangularNorth, QTabBar::RoundedNorth}) {
            QStyleOptionTab tab = tabOption(style, QRect(0, 0, 60, 24), shape, QStyleOptionTab::Middle,
                                            QStyleOptionTab::NotAdjacent, false);
            tab.version = version;
            tab.text = QStringLiteral("Tab");
            QImage image = canvas(80, 30);
            QPainter painter(&image);
            style.drawControl(QStyle::CE_TabBarTab, &tab, &painter, nullptr);
            painter.end();
            if (version < 3)
                EXPECT_EQ(image, canvas(80, 30)) << version;
            else
                EXPECT_NE(image, canvas(80, 30));
            // The shape alone takes any version.
            QImage shapeOnly = canvas(80, 30);
            QPainter shapePainter(&shapeOnly);
            style.drawControl(QStyle::CE_TabBarTabShape, &tab, &shapePainter, nullptr);
            shapePainter.end();
            EXPECT_NE(shapeOnly, canvas(80, 30)) << version;
        }
    }
}

QImage roundedTab(const QStyle& style, QStyleOptionTab tab, const QColor& ground = Qt::white)
{
    QImage image = canvas(80, 30, ground);
    QPainter painter(&image);
    style.drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, nullptr);
    return image;
}

TEST(RoundedTabs, an_only_tab_looks_selected_without_a_gap_above_it)
{
    StyleTest::application();
    TavnoStyle style;
    const QStyleOptionTab only = tabOption(style, QRect(0, 0, 60, 24), QTabBar::RoundedNorth,
                                           QStyleOptionTab::OnlyOneTab, QStyleOptionTab::NotAdjacent, false);
    QStyleOptionTab selected = only;
    selected.state |= QStyle::State_Selected;
    const QImage image = roundedTab(style, only);
    EXPECT_EQ(image, roundedTab(style, selected));
    // The top line lies on the rectangle's top row, and the body is the window colour.
    EXPECT_NE(at(image, 30, 0), QColor(Qt::white));
    EXPECT_EQ(at(image, 30, 12), only.palette.color(QPalette::Window));

    // An unselected middle tab starts three rows lower.
    const QStyleOptionTab middle = tabOption(style, QRect(0, 0, 60, 24), QTabBar::RoundedNorth, QStyleOptionTab::Middle,
                                             QStyleOptionTab::NotAdjacent, false);
    const QImage lower = roundedTab(style, middle);
    EXPECT_EQ(at(lower, 30, 2), QColor(Qt::white));
    EXPECT_NE(at(lower, 30, 3), QColor(Qt::white));
}

TEST(RoundedTabs, a_disabled_tab_keeps_its_frame_but_has_no_body)
{
    StyleTest::application();
    TavnoStyle style;
    QStyleOptionTab tab = tabOption(style, QRect(0, 0, 60, 24), QTabBar::RoundedNorth, QStyleOptionTab::Middle,
                                    QStyleOptionTab::NotAdjacent, false);
    const QImage enabled = roundedTab(style, tab);
    tab.state &= ~QStyle::State_Enabled;
    const QImage disabled = roundedTab(style, tab);
    EXPECT_NE(at(enabled, 30, 12), QColor(Qt::white));
    EXPECT_EQ(at(disabled, 30, 12), QColor(Qt::white));
    EXPECT_NE(at(disabled, 30, 3), QColor(Qt::white));
}

// Whether one of the `count` pixels from column `from` in row `y` has the grey `value` (within 2).
bool hasGrey(const QImage& image, int from, int count, int y, double value)
{
    for (int x = from; x < from + count; ++x)
        if (std::abs(qGray(image.pixel(x, y)) - value) <= 2)
            return true;
    return false;
}

TEST(RoundedTabs, right_to_left_keeps_the_lighter_inner_edge_on_the_physical_left)
{
    StyleTest::application();
    TavnoStyle style;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QStyleOptionTab tab = tabOption(style, QRect(0, 0, 60, 24), QTabBar::RoundedNorth, QStyleOptionTab::OnlyOneTab,
                                        QStyleOptionTab::NotAdjacent, true);
        tab.direction = direction;
        // On the window colour only the frame lines stand out: the selected tab's inner edges are
        // the black shadow at 7.5 % (light) and at 23 % (dark).
        const double window = qGray(tab.palette.color(QPalette::Window).rgb());
        const double light = window * (1 - 0.075), dark = window * (1 - 0.23);
        const QImage image = roundedTab(style, tab, tab.palette.color(QPalette::Window));
        EXPECT_TRUE(hasGrey(image, 0, 4, 12, light)) << direction;
        EXPECT_FALSE(hasGrey(image, 0, 4, 12, dark)) << direction;
        EXPECT_TRUE(hasGrey(image, 56, 4, 12, dark)) << direction;
        EXPECT_FALSE(hasGrey(image, 56, 4, 12, light)) << direction;
    }
}

} // namespace
