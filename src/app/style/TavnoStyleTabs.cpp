// Tab-bar tabs of the skinned style: whole tabs with bold selected labels, and the flat
// triangular tab shape with its cut corner in the program's tab colours.
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

namespace Tavno {
namespace Style {
namespace Painting {

namespace {

// Whether the triangular tab being painted lies after the selected tab of its bar. The bar paints
// its tabs in index order and the selected one last, so the flag is set by the tab that follows
// the selected one and reset by the first tab.
bool s_AfterSelected = false;

bool isTriangular(QTabBar::Shape shape)
{
    return shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth || shape == QTabBar::TriangularWest ||
           shape == QTabBar::TriangularEast;
}

bool isRounded(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth || shape == QTabBar::RoundedWest ||
           shape == QTabBar::RoundedEast;
}

// Per channel, rounded as the corner's colours always were: in single precision.
QColor blend(const QColor& c, const QColor& t, float p)
{
    const auto mix = [p](int a, int b) { return int(float(a) * p + float(b) * (1.0f - p) + 0.5f); };
    return QColor(mix(c.red(), t.red()), mix(c.green(), t.green()), mix(c.blue(), t.blue()), 255);
}

// One line or point per shape, North, South, West and East.
struct PerShape {
    QLine n, s, w, e;
    QLine pick(QTabBar::Shape shape) const
    {
        switch (shape) {
        case QTabBar::TriangularSouth:
            return s;
        case QTabBar::TriangularWest:
            return w;
        case QTabBar::TriangularEast:
            return e;
        default:
            return n;
        }
    }
};

void drawTriangularShape(const TavnoStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget)
{
    const QTabBar::Shape shape = tab.shape;
    const bool selected = tab.state & QStyle::State_Selected;
    const bool first = tab.position == QStyleOptionTab::Beginning || tab.position == QStyleOptionTab::OnlyOneTab;
    const bool last = tab.position == QStyleOptionTab::End || tab.position == QStyleOptionTab::OnlyOneTab;
    const bool borderOver = parentShapeOf(widget) == QLatin1String(tavnoShapeBorderOver);

    const ExtendedPalette& colours = style.extendedPalette();
    const QColor highlight = colours.getColor(Skin::TabLineHighlight, tab.palette.color(QPalette::Dark));
    const QColor shadow = colours.getColor(Skin::TabShadow, highlight.lighter(180));
    const QColor border = colours.getColor(Skin::TabBorder, tab.palette.color(QPalette::Light));
    const QColor hs = selected ? highlight : shadow;

    QRect clip = tab.rect;
    const QTabWidget* tabWidget = qobject_cast<const QTabWidget*>(widget);
    if (!tabWidget && widget)
        tabWidget = qobject_cast<const QTabWidget*>(widget->parentWidget());
    if (tabWidget) {
        const QMargins margins = tabWidget->contentsMargins();
        clip.setTop(clip.top() + margins.top());
        if (first)
            clip.setLeft(clip.left() + margins.left());
    }
    painter->save();
    painter->setClipRect(clip, Qt::ReplaceClip);
    const int T = clip.top(), R = clip.right(), B = clip.bottom() - 1;
    const int L = borderOver && first ? clip.left() - 1 : clip.left();
    painter->setRenderHint(QPainter::Antialiasing, false);

    if (first)
        s_AfterSelected = false;
    if (tab.selectedPosition == QStyleOptionTab::PreviousIsSelected)
        s_AfterSelected = true;
    const bool after = !selected && s_AfterSelected;
    const bool before = !selected && !s_AfterSelected;

    QRect fill;
    switch (shape) {
    case QTabBar::TriangularSouth:
        fill = edges(L + 1, T - 1, R - 1, B - 2);
        break;
    case QTabBar::TriangularWest:
        fill = edges(L + 2, T + 1, R + 1, B - 1);
        break;
    case QTabBar::TriangularEast:
        fill = edges(L - 1, T + 1, R - 2, B - 1);
        break;
    default:
        fill = edges(L + 1, T + 2, R - 1, B + 1);
        break;
    }
    if (!selected) {
        painter->fillRect(fill, tab.palette.brush(QPalette::Window));
    } else {
        QLinearGradient gradient;
        switch (shape) {
        case QTabBar::TriangularSouth:
            gradient = QLinearGradient(fill.left(), fill.bottom(), fill.left(), fill.top());
            break;
        case QTabBar::TriangularWest:
            gradient = QLinearGradient(fill.left(), fill.bottom(), fill.right(), fill.bottom());
            break;
        case QTabBar::TriangularEast:
            gradient = QLinearGradient(fill.right(), fill.bottom(), fill.left(), fill.bottom());
            break;
        default:
            gradient = QLinearGradient(fill.left(), fill.top(), fill.left(), fill.bottom());
            break;
        }
        gradient.setColorAt(0, border);
        gradient.setColorAt(1, tab.palette.color(QPalette::Window));
        painter->fillRect(fill, gradient);
    }

    const auto line = [&](const QColor& colour, const PerShape& lines) {
        painter->setPen(cosmeticPen(colour));
        painter->drawLine(lines.pick(shape));
    };
    const PerShape a{{L, B, L, T}, {L, B, L, T}, {R, B, L, B}, {L, B, R, B}};
    const PerShape b{{L + 1, B, L + 1, T + 1}, {}, {R, B - 1, L + 1, B - 1}, {L, B + 1, R + 1, B + 1}};
    const PerShape b2{{L, B, L, T + 1}, {L, B, L, T}, {R, B, L + 1, B}, {L, B, R - 1, B}};
    const PerShape c{{L, T, R, T}, {L, B, R, B}, {L, B, L, T}, {R, T, R, B}};
    const PerShape c2{{L, T, R - 4, T}, {L, B, R - 4, B}, {L, B, L, T + 4}, {R, B, R, T + 4}};
    const PerShape d{
        {L + 1, T + 1, R, T + 1}, {L + 1, B - 1, R, B - 1}, {L + 1, B - 1, L + 1, T}, {R - 1, T + 1, R - 1, B}};
    const PerShape d2{{L + 1, T + 1, R - 4, T + 1},
                      {L + 1, B - 1, R - 4, B - 1},
                      {L + 1, B - 1, L + 1, T + 4},
                      {R - 1, B - 1, R - 1, T + 4}};
    const PerShape e{{R, B, R, T + 4}, {R, B, R, T}, {R, T, L + 4, T}, {L, T, R - 4, T}};
    const PerShape f{
        {R - 1, B, R - 1, T + 4}, {R - 1, B, R - 1, T}, {R, T + 1, L + 4, T + 1}, {L, T + 1, R - 4, T + 1}};
    const PerShape f2{{R, B, R, T + 1}, {R, B, R, T}, {R, T, L + 1, T}, {L, T, R - 1, T}};
    const PerShape g{{L, B, R, B}, {L, T, R, T}, {R, T, R, B}, {L, T, L, B}};

    if (selected || before) {
        line(hs, a);
        if (shape != QTabBar::TriangularSouth)
            line(border, b);
    }
    if (after)
        line(border, b2);
    if (before)
        line(hs, c);
    else
        line(hs, c2);
    if (before)
        line(border, d);
    else
        line(border, d2);
    if (!before) {
        line(hs, e);
        line(border, f);
    } else {
        line(border, f2);
    }
    if (!selected)
        line(highlight, g);
    if (before) {
        painter->restore();
        return;
    }

    const PerShape h{{R - 3, T, R, T + 3}, {R - 3, B, R, B - 3}, {L, T + 3, L + 3, T}, {R, T + 3, R - 3, T}};
    const PerShape i{{R - 3, T + 1, R - 1, T + 3},
                     {R - 3, B - 1, R - 1, B - 3},
                     {L + 1, T + 3, L + 3, T + 1},
                     {R - 1, T + 3, R - 3, T + 1}};
    const PerShape j{{R - 2, T, R, T + 2}, {R - 2, B, R, B - 2}, {L, T + 2, L + 2, T}, {R, T + 2, R - 2, T}};
    const PerShape k{{R - 1, T, R, T + 1}, {R - 1, B, R, B - 1}, {L, T + 1, L + 1, T}, {R, T + 1, R - 1, T}};
    const PerShape l{{R, T, R, T}, {R, B, R, B}, {L, T, L, T}, {R, T, R, T}};
    line(blend(hs, border, 0.9f), h);
    line(border, i);
    line(blend(hs, border, 0.5f), j);
    // A last tab leaves its very corner to whatever lies beneath.
    line(last ? QColor(Qt::transparent) : border, k);
    painter->setPen(cosmeticPen(last ? QColor(Qt::transparent) : shadow));
    painter->drawPoint(l.pick(shape).p1());
    painter->restore();
}

void drawWholeTab(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* tab = optionAs<QStyleOptionTab>(option, 3);
    if (!tab)
        return;
    if (!isTriangular(tab->shape) || !(tab->state & QStyle::State_Selected)) {
        style.drawControl(QStyle::CE_TabBarTabShape, tab, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, tab, painter, widget);
        return;
    }
    painter->save();
    QFont bold = painter->font();
    bold.setWeight(75);
    painter->setFont(bold);
    if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
        QStyleOptionTab copy = *tab;
        const int width = style.subElementRect(QStyle::SE_TabBarTabText, option, widget).width();
        copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(), width,
                                                  Qt::TextShowMnemonic);
        style.drawControl(QStyle::CE_TabBarTabShape, &copy, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, &copy, painter, widget);
    } else {
        style.drawControl(QStyle::CE_TabBarTabShape, tab, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, tab, painter, widget);
    }
    painter->restore();
}

} // namespace

void drawTabElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                    QPainter* painter, const QWidget* widget, const ControlColors& colors)
{
    if (element == QStyle::CE_TabBarTab) {
        drawWholeTab(style, option, painter, widget);
        return;
    }
    const auto* tab = optionAs<QStyleOptionTab>(option);
    if (!tab)
        return;
    if (isRounded(tab->shape))
        drawRoundedTabShape(style, *tab, painter, widget, colors);
    else if (isTriangular(tab->shape))
        drawTriangularShape(style, *tab, painter, widget);
}

} // namespace Painting
} // namespace Style
} // namespace Tavno
