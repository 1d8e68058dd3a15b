// The bevelled look of tabs of the rounded shapes. The geometry is told once for a North tab in
// a frame of four corners and four unit vectors; each shape and direction picks its frame.
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>
#include <QVarLengthArray>

namespace Tavno {
namespace Style {
namespace Painting {

namespace {

// Paints one tab of a tab bar: body, outline, softened corners, inner edges and the base beneath
// it. frameOf maps the tab's rectangle to named corners and one-pixel steps, and
// drawRoundedTabShape builds three lines from them (top, left and right) from which most other
// positions are derived. The steps run in a fixed order, because later ones paint over earlier
// ones and some reuse the pen set before them. Neighbouring tabs share edges: a tab leaves out a
// line that the next or the selected tab draws, so a change to one case usually needs a matching
// change in the other. The small helpers supply the brushes.
struct Frame {
    QPoint topLeft, topRight, bottomLeft, bottomRight;
    // One-pixel steps in the tab's own terms: `up` points to its outer edge and `down` to the
    // page. For a South tab `up` is therefore (0, 1) on the screen.
    QPoint up, down, left, right;
    // True when the frame's left is the right on the screen, as for North and South tabs in a
    // right-to-left layout.
    bool mirrored = false;
    bool innerBaseTopLeft = true; // the inner base line takes the top-left or the bottom-right brush
};

// Corners and steps have to agree: `right` must lead from topLeft towards topRight. For a North
// tab covering x 10 to 59 in a right-to-left layout, topLeft is at 59 and `right` is (-1, 0), so
// one step leads to 58, into the tab. The values are given by position, so the order of the fields
// in Frame must not change alone.
Frame frameOf(const QStyleOptionTab& tab)
{
    const QRect& r = tab.rect;
    const bool reverse = tab.direction == Qt::RightToLeft;
    Frame f;
    switch (tab.shape) {
    case QTabBar::RoundedSouth:
        if (reverse)
            f = {r.bottomRight(), r.bottomLeft(), r.topRight(), r.topLeft(), {0, 1},
                 {0, -1},         {1, 0},         {-1, 0},      true,        false};
        else
            f = {r.bottomLeft(), r.bottomRight(), r.topLeft(), r.topRight(), {0, 1},
                 {0, -1},        {-1, 0},         {1, 0},      false,        false};
        break;
    case QTabBar::RoundedWest:
        // The tab is turned on its side: the frame's left to right runs down the screen, and for
        // that reason the layout direction plays no part for West and East.
        f = {r.topLeft(), r.bottomLeft(), r.topRight(), r.bottomRight(), {-1, 0}, {1, 0}, {0, -1}, {0, 1}, false, true};
        break;
    case QTabBar::RoundedEast:
        f = {r.topRight(), r.bottomRight(), r.topLeft(), r.bottomLeft(), {1, 0},
             {-1, 0},      {0, -1},         {0, 1},      false,          false};
        break;
    // Takes RoundedNorth and also any shape not named above.
    default:
        if (reverse)
            f = {r.topRight(), r.topLeft(), r.bottomRight(), r.bottomLeft(), {0, -1},
                 {0, 1},       {1, 0},      {-1, 0},         true,           true};
        else
            f = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), {0, -1},
                 {0, 1},      {-1, 0},      {1, 0},         false,           true};
        break;
    }
    return f;
}

QBrush shadowBrush(const QStyleOptionTab& tab, qreal alpha)
{
    QBrush brush = tab.palette.brush(QPalette::Shadow);
    setBrushAlpha(brush, alpha);
    return brush;
}

// The brush made lighter (or darker) by `factor`: gradient stops, texture pixels (made opaque,
// kept in QPixmapCache while the cache is on) or its colour.
QBrush recolouredBrush(const QBrush& brush, int factor, bool lighter)
{
    const auto change = [factor, lighter](const QColor& c) { return lighter ? c.lighter(factor) : c.darker(factor); };
    if (const QGradient* gradient = brush.gradient()) {
        QGradientStops stops = gradient->stops();
        for (QGradientStop& stop : stops)
            stop.second = change(stop.second);
        // A gradient brush cannot have its stops changed in place, so a new brush is built from
        // the old gradient and the changed stops.
        return gradientBrushLike(*gradient, stops);
    }
    const QPixmap texture = brush.texture();
    if (!texture.isNull()) {
        // The key holds all that the result depends on: direction, factor and the texture's
        // cacheKey(), for example "qbrushtexture-light-105-42". A pixmap that has been altered
        // gets a new cacheKey() and so does not pick up an outdated entry.
        const QString key = QStringLiteral("qbrushtexture-%1-%2-%3")
                                .arg(lighter ? QStringLiteral("light") : QStringLiteral("dark"))
                                .arg(factor)
                                .arg(texture.cacheKey());
        QPixmap changed;
        if (!skinUsePixmapCache || !QPixmapCache::find(key, &changed)) {
            // Format_ARGB32 makes each pixel one plain QRgb value, which the cast of the scan line
            // below depends on.
            QImage image = texture.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    QColor colour;
                    colour.setRgb(line[x]);
                    line[x] = change(colour).rgba();
                }
            }
            changed = QPixmap::fromImage(image);
            if (skinUsePixmapCache)
                QPixmapCache::insert(key, changed);
        }
        // Starting from a copy keeps the brush's other settings, such as its transform.
        QBrush result = brush;
        result.setTexture(changed);
        return result;
    }
    QBrush result = brush;
    result.setColor(change(brush.color()));
    return result;
}

// For such brushes color() says nothing about how they look, so callers must not build a shaded
// gradient from it.
bool isPatterned(const QBrush& brush)
{
    return brush.gradient() || !brush.texture().isNull();
}

// In mirrored or turned frames the second point may lie left of or above the first. Normalizing
// gives a rectangle that can be filled in these cases too.
QRect spanned(const QPoint& a, const QPoint& b)
{
    return QRect(a, b).normalized();
}

using Lines = QVarLengthArray<QLine, 3>;
using Points = QVarLengthArray<QPoint, 7>;

} // namespace

void drawRoundedTabShape(const TavnoStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget,
                         const ControlColors& colors)
{
    painter->save();
    const QStyle::State state = tab.state;
    // A lone tab is drawn as selected even without the state flag.
    const bool selected = (state & QStyle::State_Selected) || tab.position == QStyleOptionTab::OnlyOneTab;
    const bool mouseOver = (state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled) && !selected;
    const bool previousSelected = tab.selectedPosition == QStyleOptionTab::PreviousIsSelected;
    const bool nextSelected = tab.selectedPosition == QStyleOptionTab::NextIsSelected;
    const bool leftCornerWidget = tab.cornerWidgets & QStyleOptionTab::LeftCornerWidget;
    const bool atEnd = tab.position == QStyleOptionTab::End || tab.position == QStyleOptionTab::OnlyOneTab;
    const bool startsBar = tab.position == QStyleOptionTab::Beginning || tab.position == QStyleOptionTab::OnlyOneTab;
    const bool atBeginning = startsBar && !leftCornerWidget;
    // Unselected tabs start three pixels lower, so the selected one stands out above them.
    const int lowerTop = selected ? 0 : 3;
    const int borderThickness = style.pixelMetric(QStyle::PM_TabBarBaseOverlap, &tab, widget);
    // One pixel of room on the left for an unselected first tab with no corner widget beside it,
    // or for a selected first tab that does have one.
    const int marginLeft = ((atBeginning && !selected) || (selected && leftCornerWidget && startsBar)) ? 1 : 0;

    const QBrush outline = shadowBrush(tab, 0.4);
    const QBrush innerTopLeft = shadowBrush(tab, 0.075);
    const QBrush innerBottomRight = shadowBrush(tab, 0.23);
    const QBrush softening = shadowBrush(tab, 0.25);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    const auto pen = [](const QBrush& brush) { return QPen(brush, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); };

    Frame f = frameOf(tab);
    // The last tab gives up its final pixel column; the base line further down adds f.right again
    // to reach it.
    if (atEnd) {
        f.topRight += f.left;
        f.bottomRight += f.left;
    }

    // For a North tab of 80 x 30 at (0, 0) in the middle of the bar, the selected top runs from
    // (2, 0) to (77, 0), leaving two pixels at each end for the corner. Unselected, it runs from
    // (1, 3) to (79, 3), or from (0, 3) when the previous tab is selected.
    QLine top(f.topLeft + (marginLeft + (previousSelected ? 0 : 1)) * f.right + lowerTop * f.down +
                  ((atBeginning || selected) ? f.right : QPoint()),
              f.topRight + lowerTop * f.down + ((atEnd || selected) ? 2 * f.left : QPoint()));
    QPoint leftEnd = f.bottomLeft + marginLeft * f.right + borderThickness * f.up;
    // A selected first tab has its left line run down to the bottom corner, cancelling the
    // overlap. Any other selected tab stops one pixel higher than an unselected one, because its
    // foot turns outwards there.
    if (atBeginning && selected)
        leftEnd += borderThickness * f.down;
    else if (selected)
        leftEnd += f.up;
    QLine leftLine(f.topLeft + marginLeft * f.right + (lowerTop + 1) * f.down +
                       ((atBeginning || selected) ? f.down : QPoint()),
                   leftEnd);
    QLine rightLine(f.topRight + (lowerTop + 2) * f.down,
                    f.bottomRight + borderThickness * f.up + (selected ? f.up : QPoint()));

    // A disabled tab gets no body, so whatever lies behind it shows through.
    if (state & QStyle::State_Enabled) {
        const QPoint start = top.p1() + f.down + f.left + (mouseOver ? f.down : QPoint());
        const QPoint end = rightLine.p2();
        const QRect fill = spanned(start, end);
        if (!fill.isEmpty()) {
            if (selected) {
                // The fill goes three pixels below the right line's end, over the place of the
                // base line, so the selected tab opens into the page.
                painter->fillRect(spanned(start, end + f.left + 3 * f.down), tab.palette.brush(QPalette::Window));
                painter->setPen(pen(tab.palette.brush(QPalette::Window)));
                Points join;
                // These pixels widen the opening at its foot, and the last lies one pixel outside
                // the tab's rectangle. The painter's clip must allow for that. A first tab has no
                // neighbour on its left and skips that side.
                join << rightLine.p2() + f.down << rightLine.p2() + 2 * f.down << rightLine.p2() + 2 * f.down + f.right;
                if (tab.position != QStyleOptionTab::Beginning)
                    join << leftLine.p2() + f.down << leftLine.p2() + 2 * f.down << leftLine.p2() + 2 * f.down + f.left;
                painter->drawPoints(join.constData(), join.size());
            } else {
                const QBrush body = brushForRect(tab.palette.brush(QPalette::Button), QRectF(fill));
                if (isPatterned(body)) {
                    painter->fillRect(fill, body);
                } else {
                    // A plain colour gets a light vertical shading from the top of the screen
                    // rectangle to its bottom, whatever the tab's shape.
                    QLinearGradient gradient(fill.topLeft(), fill.bottomLeft());
                    gradient.setColorAt(0, body.color().lighter(104));
                    gradient.setColorAt(1, body.color().darker(110));
                    painter->fillRect(fill, gradient);
                }
            }
        }
    }

    // The outer frame.
    painter->setPen(pen(outline));
    Lines lines;
    Points points;
    if (mouseOver) {
        // Under the mouse the top edge has three rows: the outline on row 3, the dark highlight on
        // row 4, drawn later as the inner top edge, and the light highlight on row 5. The outline
        // pen must be set again afterwards for the lines that follow.
        painter->drawLine(top);
        painter->setPen(cosmeticPen(colors.highlightInnerLight));
        painter->drawLine(top.p1() + 2 * f.down + f.left, top.p2() + 2 * f.down + f.right);
        painter->setPen(pen(outline));
    } else {
        lines << top;
    }
    // A selected previous tab has already drawn its right line at this border.
    if (!previousSelected)
        lines << leftLine;
    // Other tabs draw no right line, since the left line of the next tab separates the two.
    if (atEnd || selected) {
        lines << rightLine;
        // In the 80 x 30 example this is (78, 1) for a selected tab, the diagonal pixel between
        // the top ending at 77 and the right line starting on row 2.
        points << f.topRight + f.left + (lowerTop + 1) * f.down;
    }
    if (atBeginning || selected)
        points << f.topLeft + (marginLeft + 1) * f.right + (lowerTop + 1) * f.down;
    // These two pixels lie just outside the tab, where the feet of the selected tab bend into the
    // base line.
    const QPoint bottomRightCorner = rightLine.p2() + f.right + f.down;
    const QPoint bottomLeftCorner = leftLine.p2() + f.left + f.down;
    if (selected)
        points << bottomRightCorner << bottomLeftCorner;
    if (!lines.isEmpty())
        painter->drawLines(lines.constData(), lines.size());
    if (!points.isEmpty())
        painter->drawPoints(points.constData(), points.size());

    // Softened corners.
    points.clear();
    if (atBeginning || selected)
        points << top.p1() + f.left;
    if (!previousSelected)
        points << leftLine.p1() + f.up;
    if (atEnd || selected)
        points << top.p2() + f.right << rightLine.p1() + f.up;
    if (selected) {
        points << bottomRightCorner + f.left;
        if (!atBeginning) {
            points << bottomLeftCorner + f.right;
            if (startsBar && leftCornerWidget)
                points << bottomLeftCorner + f.down;
        }
    }
    if (!points.isEmpty()) {
        painter->setPen(pen(softening));
        painter->drawPoints(points.constData(), points.size());
    }

    // The inner top edge.
    const QLine innerTop = top.translated(f.down);
    if (!selected) {
        if (mouseOver) {
            painter->setPen(QPen(QBrush(colors.highlightInnerDark), 1));
        } else {
            QLinearGradient gradient(innerTop.p1(), innerTop.p2());
            gradient.setColorAt(0, colors.lightShadowStart);
            gradient.setColorAt(1, colors.lightShadowStop);
            painter->setPen(QPen(QBrush(gradient), 1));
        }
    } else {
        painter->setPen(pen(innerTopLeft));
    }
    painter->drawLine(innerTop);

    QLine innerLeft(leftLine.p1() + f.right + f.down, leftLine.p2() + f.right);
    QLine innerRight(rightLine.p1() + f.left + f.down, rightLine.p2() + f.left);
    if (selected) {
        // The sides of a selected tab start higher inside the corner, so the inner edges move up
        // by one pixel as well.
        innerLeft.setP1(innerLeft.p1() + f.up);
        innerRight.setP1(innerRight.p1() + f.up);
    }

    // The lighter inner edge stays on the physical left, the darker on the right, in either
    // direction.
    if (selected || atBeginning) {
        // A selected tab sets no pen here and draws with innerTopLeft, still set from the inner
        // top edge. Another pen set in between would change this line.
        if (!selected) {
            const QRect r = spanned(innerLeft.p1(), innerLeft.p2());
            const QBrush b = brushForRect(tab.palette.brush(QPalette::Button), QRectF(r));
            if (isPatterned(b)) {
                // A gradient or texture is recoloured as a whole, because shading it from a single
                // colour would lose its pattern.
                painter->setPen(pen(recolouredBrush(b, 105, true)));
            } else {
                QLinearGradient gradient(r.topLeft(), r.bottomLeft());
                gradient.setColorAt(0, b.color().lighter(105));
                gradient.setColorAt(1, b.color());
                painter->setPen(pen(QBrush(gradient)));
            }
        }
        painter->drawLine(f.mirrored ? innerRight : innerLeft);
    }
    if (atEnd || selected) {
        if (selected) {
            painter->setPen(pen(innerBottomRight));
        } else {
            const QRect r = spanned(innerRight.p1(), innerRight.p2());
            const QBrush b = brushForRect(tab.palette.brush(QPalette::Button), QRectF(r));
            if (isPatterned(b)) {
                painter->setPen(pen(recolouredBrush(b, 105, false)));
            } else {
                QLinearGradient gradient(r.topLeft(), r.bottomLeft());
                gradient.setColorAt(0, b.color());
                gradient.setColorAt(1, b.color().darker(110));
                painter->setPen(pen(QBrush(gradient)));
            }
        }
        painter->drawLine(f.mirrored ? innerLeft : innerRight);
    }

    // The base under unselected tabs.
    QPoint baseStart = f.bottomLeft + 2 * marginLeft * f.right;
    QPoint baseEnd = f.bottomRight;
    if (atEnd && !selected)
        baseEnd += f.right;
    // A selected neighbour paints one pixel into this tab's rectangle, so the inner base line
    // stays one pixel away on that side.
    if (nextSelected)
        baseEnd += f.left;
    if (previousSelected)
        baseStart += f.right;
    painter->setPen(pen(f.innerBaseTopLeft ? innerTopLeft : innerBottomRight));
    // The selected tab draws no base line, which keeps it open to the page.
    if (!selected)
        painter->drawLine(baseStart, baseEnd);
    if (atEnd && !selected)
        painter->drawPoint(baseEnd + f.right);
    const QPoint e = f.bottomRight + f.up;
    painter->setPen(pen(outline));
    if (!selected)
        painter->drawLine(f.bottomLeft + f.up + ((atBeginning && !selected) ? f.right : QPoint()), baseEnd + f.up);
    if (atEnd && !selected)
        painter->drawPoint(e);
    if (atBeginning && !selected)
        painter->drawPoint(baseStart + f.left);
    painter->setPen(pen(softening));
    // The softened pixel marks where the base meets the selected tab's foot: the last column when
    // the next tab is selected, one column further on for the selected tab itself.
    if (nextSelected)
        painter->drawPoint(e);
    else if (selected)
        painter->drawPoint(e + f.right);
    if (atBeginning && !selected)
        painter->drawPoint(baseStart + 2 * f.left);
    painter->restore();
}

} // namespace Painting
} // namespace Style
} // namespace Tavno
