// Primitives of the skinned style drawn from shapes: arrows (rendered once into the pixmap
// cache), tree branches, menu-bar lines, tool-bar grips and separators, dock separators.
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QMainWindow>
#include <QPainter>
#include <QPixmapCache>
#include <QPolygon>
#include <QStyleOption>
#include <QWidget>

namespace Tavno {
namespace Style {
namespace Painting {

namespace {

// Draws small indicator elements from polygons, lines and tiled grips in palette and skin colours.
// drawIndicator is the entry point and picks one helper per primitive element. Arrows and tool bar
// grips are first composed in a picture of their own and then drawn, with QPixmapCache as the
// state shared between calls; the other helpers paint straight onto the target. What influences a
// cached picture has to be part of its key, so arrowFlags reduces the widget's surroundings to
// bits that both steer renderArrow and join the key.
enum ArrowFlag { InToolBar = 1, ToolButtonShape = 2, ToolShape = 4 };

// ToolShape goes with both tool shapes, ToolButtonShape with only one. A widget of shape
// tavnoShapeToolBtn inside a tool bar therefore yields 1 + 2 + 4 = 7, and one of shape
// tavnoShapeTool outside it yields 4.
int arrowFlags(const QWidget* widget)
{
    int flags = 0;
    if (parentShapeOf(widget) == QLatin1String(tavnoShapeToolBar))
        flags |= InToolBar;
    const QString shape = shapeOf(widget);
    if (shape == QLatin1String(tavnoShapeToolBtn))
        flags |= ToolButtonShape;
    if (shape == QLatin1String(tavnoShapeTool) || shape == QLatin1String(tavnoShapeToolBtn))
        flags |= ToolShape;
    return flags;
}

// Builds the arrow on a transparent square image, moves it to the centre and colours it by state.
// It has no access to the widget; whatever depends on it must come in through flags, which are
// part of the cache key.
QPixmap renderArrow(const TavnoStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option, int size,
                    int flags)
{
    const int b = size / 5;
    // Rounds down to an even side so that m is an exact half: size 17 gives s = 16, m = 8 and a
    // margin b of 3.
    const int s = 2 * (size / 2);
    const int m = s / 2;
    QImage image(s, s, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);

    QPolygon triangle;
    switch (element) {
    case QStyle::PE_IndicatorArrowUp:
        triangle << QPoint(b, m) << QPoint(m, b) << QPoint(s - b, m);
        break;
    case QStyle::PE_IndicatorArrowDown:
        // Tool shapes get a right-angled triangle filling the lower right corner instead of a
        // downward arrow. Its first two points form the slanted edge that is redrawn at the end.
        if (flags & ToolShape)
            triangle << QPoint(b, s - b) << QPoint(s - b, b) << QPoint(s - b, s - b);
        else
            triangle << QPoint(b, m) << QPoint(m, s - b) << QPoint(s - b, m);
        break;
    case QStyle::PE_IndicatorArrowRight:
        triangle << QPoint(s - b, m) << QPoint(m, b) << QPoint(m, s - b);
        break;
    default:
        triangle << QPoint(b, m) << QPoint(m, b) << QPoint(m, s - b);
        break;
    }
    const QRect bounds = triangle.boundingRect();
    // Centres the triangle's bounds on (m - 1, m - 1). For size 16 the up arrow spans x 3 to 13
    // and y 3 to 8, so it moves by (-1, 2) and ends at x 2 to 12 and y 5 to 10.
    painter.translate((m - 1) - (bounds.left() + bounds.right()) / 2, (m - 1) - (bounds.top() + bounds.bottom()) / 2);

    const ExtendedPalette& colours = style.extendedPalette();
    const QPalette& palette = option.palette;
    const QStyle::State state = option.state;
    // Inside a tool bar, hovering is enough for the highlight colour; elsewhere only selection
    // counts.
    const bool normal = (flags & InToolBar) ? !(state & (QStyle::State_MouseOver | QStyle::State_Selected))
                                            : !(state & QStyle::State_Selected);
    const bool enabled = state & QStyle::State_Enabled;
    const QColor fill = normal
                            ? colours.getColor(Skin::IndicatorArrowBase, palette.color(QPalette::Dark))
                            : colours.getColor(Skin::IndicatorArrowHidhlight, palette.color(QPalette::HighlightedText));
    // The outline has the colour of the fill, so the border pixels belong to the shape.
    painter.setPen(cosmeticPen(fill));
    painter.setBrush(fill);
    if (!enabled) {
        const QColor disabled =
            colours.getColor(Skin::IndicatorArrowDisabled, palette.color(QPalette::HighlightedText));
        // The shadow has to be painted before the arrow, which then covers all but its lower right
        // rim. The translation is undone so that the arrow itself stays centred.
        if (!(flags & ToolButtonShape)) {
            // An embossed shadow one pixel down and right.
            painter.translate(1, 1);
            painter.setPen(cosmeticPen(disabled.lighter(150)));
            painter.setBrush(disabled.lighter(150));
            painter.drawPolygon(triangle, Qt::OddEvenFill);
            painter.translate(-1, -1);
        }
        painter.setPen(cosmeticPen(disabled));
        painter.setBrush(disabled);
    }
    painter.drawPolygon(triangle, Qt::OddEvenFill);
    // Only normal, enabled arrows of a tool shape get this edge. Points 0 and 1 are the slanted
    // side of the corner triangle, or the first side of the other arrows.
    if (normal && enabled && (flags & ToolShape)) {
        const QColor edge = colours.getColor(Skin::IndicatorArrowShadow, palette.color(QPalette::Dark));
        painter.setPen(cosmeticPen(edge));
        painter.setBrush(edge);
        painter.drawLine(triangle.point(0), triangle.point(1));
    }
    // Painting has to be finished before the image is converted.
    painter.end();
    return QPixmap::fromImage(image);
}

// Draws the arrow centred in the option's rectangle and renders it only when the cache has no
// match. Whatever new input renderArrow comes to depend on must be added to the key, or an arrow
// made for other conditions would be reused.
void drawArrow(const TavnoStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option, QPainter* painter,
               const QWidget* widget)
{
    const QRect& r = option.rect;
    // With a side of 1, renderArrow would round its image down to 0 pixels.
    if (r.width() < 2 || r.height() < 2)
        return;
    const int size = qMin(r.width(), r.height());
    const int flags = arrowFlags(widget);
    // The last two fields run together, as the keys of earlier releases did.
    const QString key =
        QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$tavno_ia", style.metaObject()->className(), int(option.state),
                          int(element), size, static_cast<long long>(option.palette.cacheKey()), flags);
    // Arrows are cached whatever the pixmap-cache switch says.
    QPixmap arrow;
    if (!QPixmapCache::find(key, &arrow)) {
        arrow = renderArrow(style, element, option, size, flags);
        QPixmapCache::insert(key, arrow);
    }
    painter->drawPixmap(r.left() + (r.width() - size) / 2, r.top() + (r.height() - size) / 2, arrow);
}

// Draws the dotted connecting lines of a tree cell, then the expander box over their crossing if
// the item has children. The lines are separate halves, so each state bit adds its own piece.
void drawBranch(const QStyleOption& option, QPainter* painter, const PrimitiveColors& colors)
{
    const QRect& r = option.rect;
    const QStyle::State state = option.state;
    const QBrush line(option.palette.color(QPalette::Dark), Qt::Dense4Pattern);
    const int midH = r.left() + r.width() / 2;
    const int midV = r.top() + r.height() / 2;
    if (state & QStyle::State_Item) {
        // The line to the item runs from the centre towards the text, which lies on the left in
        // right-to-left layouts.
        if (option.direction == Qt::RightToLeft)
            painter->fillRect(edges(r.left(), midV, midH - 1, midV), line);
        else
            painter->fillRect(edges(midH, midV, r.right(), midV), line);
    }
    // The lower half is drawn only if another sibling follows, so the line ends at the last item.
    // The upper half below links to the row above and needs any one of four states.
    if (state & QStyle::State_Sibling)
        painter->fillRect(edges(midH, midV, midH, r.bottom()), line);
    if (state & (QStyle::State_Open | QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling))
        painter->fillRect(edges(midH, r.top(), midH, midV - 1), line);
    // Returning before save() keeps save and restore paired.
    if (!(state & QStyle::State_Children))
        return;
    painter->save();
    const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    painter->setPen(cosmeticPen(colors.border));
    // Four sides of a 9 by 9 box that stop short of the corners. The corner pixels follow in their
    // own colour, and the gradient fills the 7 by 7 inside, hiding the branch lines there.
    const QLine box[] = {QLine(cx - 3, cy - 4, cx + 3, cy - 4), QLine(cx - 3, cy + 4, cx + 3, cy + 4),
                         QLine(cx - 4, cy - 3, cx - 4, cy + 3), QLine(cx + 4, cy - 3, cx + 4, cy + 3)};
    painter->drawLines(box, 4);
    painter->setPen(cosmeticPen(colors.corner));
    const QPoint corners[] = {QPoint(cx - 4, cy - 4), QPoint(cx + 4, cy - 4), QPoint(cx - 4, cy + 4),
                              QPoint(cx + 4, cy + 4)};
    painter->drawPoints(corners, 4);
    drawGradient(painter, edges(cx - 3, cy - 3, cx + 3, cy + 3), colors.baseGradientStart, colors.baseGradientStop);
    painter->setPen(cosmeticPen(colors.faintText));
    painter->drawLine(cx - 2, cy, cx + 2, cy);
    // The horizontal stroke alone is a minus; a closed node gets the vertical stroke too and shows
    // a plus.
    if (!(state & QStyle::State_Open))
        painter->drawLine(cx, cy - 2, cx, cy + 2);
    painter->restore();
}

// Draws a line along the bottom and a slightly brighter one along the top, only for a menu bar
// whose direct parent is a QMainWindow. A null widget draws nothing, and the caller's pen is put
// back.
void drawMenuBarLines(const QStyleOption& option, QPainter* painter, const QWidget* widget,
                      const PrimitiveColors& colors)
{
    if (!widget || !qobject_cast<const QMainWindow*>(widget->parent()))
        return;
    const QPen kept = painter->pen();
    const QRect& r = option.rect;
    painter->setPen(cosmeticPen(colors.corner));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->setPen(cosmeticPen(option.palette.color(QPalette::Window).lighter(104)));
    painter->drawLine(r.left(), r.top(), r.right(), r.top());
    painter->setPen(kept);
}

// Two parallel lines in different colours on opposite edges of the rectangle. In a horizontal bar
// they stand upright and stop short of the ends: for rows 0 to 19 they cover 1 to 17.
void drawToolBarSeparator(const QStyleOption& option, QPainter* painter, const PrimitiveColors& colors)
{
    const QPen kept = painter->pen();
    const QRect& r = option.rect;
    const QColor base = option.palette.color(QPalette::Base);
    painter->setPen(cosmeticPen(colors.corner));
    if (option.state & QStyle::State_Horizontal) {
        painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
        painter->setPen(cosmeticPen(base));
        painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
    } else {
        painter->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
        painter->setPen(cosmeticPen(base));
        painter->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
    }
    painter->setPen(kept);
}

// Composes background and grips in a pixmap with its own origin, so the result can be cached by
// size and drawn wherever the handle sits.
void drawToolBarGrip(const QStyleOption& option, QPainter* painter, const QWidget* widget,
                     const PrimitiveColors& colors)
{
    const QRect& r = option.rect;
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const int offset = shapeOf(widget) == QLatin1String(tavnoShapeToolBar) ? 1 : 3;
    // Without a widget the window role supplies the background.
    const QPalette::ColorRole role = widget ? widget->backgroundRole() : QPalette::Window;
    // The grip's offset and ground depend on the widget, not on the option: both join the key so
    // that tool bars of different kinds never share a grip.
    const QString key = pixmapCacheKey(QStringLiteral("toolbarhandle"), option, r.size()) +
                        QStringLiteral("-%1-%2").arg(offset).arg(int(role));
    QPixmap composed;
    // With the cache switched off, the lookup and the later insert are both skipped and the grip
    // is composed on each call.
    if (!skinUsePixmapCache || !QPixmapCache::find(key, &composed)) {
        composed = QPixmap(r.size());
        composed.fill(Qt::transparent);
        QPainter grips(&composed);
        grips.fillRect(edges(0, 0, r.width() - 1, r.height() - 1), option.palette.brush(role));
        QImage grip = gripImage("skin/toolbar-handle.png");
        QColor corner = colors.corner;
        // Lets the corner colour act at 170 of 255, about two thirds.
        corner.setAlpha(170);
        recolourGrip(grip, corner, option.palette.color(QPalette::Light));
        // A null grip image tiles nothing: only the background shows.
        if (!grip.isNull()) {
            // Only whole grips are tiled and the rest is split between the ends: height 30 with a
            // grip 7 high gives n = 4, indent 1 and grips at 1, 8, 15 and 22. A handle shorter
            // than one grip gets n = 0 and shows just the background. The null check above also
            // keeps a size of 0 out of the division.
            if (!(option.state & QStyle::State_Horizontal)) {
                const int n = r.width() / grip.width();
                const int indent = (r.width() - n * grip.width()) / 2;
                for (int i = 0; i < n; ++i)
                    grips.drawImage(QPoint(indent + i * grip.width(), offset), grip);
            } else {
                const int n = r.height() / grip.height();
                const int indent = (r.height() - n * grip.height()) / 2;
                for (int i = 0; i < n; ++i)
                    grips.drawImage(QPoint(offset, indent + i * grip.height()), grip);
            }
        }
        grips.end();
        if (skinUsePixmapCache)
            QPixmapCache::insert(key, composed);
    }
    painter->drawPixmap(r.topLeft(), composed);
}

// Lightens the separator under the mouse if it is enabled, then puts a grip 3 pixels thick and
// about a third of its length in the middle.
void drawDockSeparator(const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const QRect& r = option.rect;
    if ((option.state & QStyle::State_Enabled) && (option.state & QStyle::State_MouseOver))
        painter->fillRect(r, QColor(255, 255, 255, 128));
    if (!(option.state & QStyle::State_Horizontal)) {
        // Starting a sixth before the middle centres a grip of one third: rows 0 to 59 give y1 =
        // 29 - 10 = 19, and the grip covers 19 to 38.
        const int y1 = (r.top() + r.bottom()) / 2 - r.height() / 6;
        const QRect grip =
            edges(r.left() + r.width() / 2 - 1, y1, r.left() + r.width() / 2 + 1, y1 + r.height() / 3 - 1);
        // The orientation passed is across the grip's long side: the upright grip here goes with
        // Qt::Horizontal, the flat one below with Qt::Vertical.
        drawToolBarHandle(painter, option, grip, Qt::Horizontal, widget);
    } else {
        const int x1 = (r.left() + r.right()) / 2 - r.width() / 6;
        const QRect grip =
            edges(x1, r.top() + r.height() / 2 - 1, x1 + r.width() / 3 - 1, r.top() + r.height() / 2 + 1);
        drawToolBarHandle(painter, option, grip, Qt::Vertical, widget);
    }
}

} // namespace

// Chooses the helper for an element; elements not listed draw nothing. Except for the header
// arrow, the listed cases dereference option, so it must not be null there.
void drawIndicator(const TavnoStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
                   QPainter* painter, const QWidget* widget, const PrimitiveColors& colors)
{
    switch (element) {
    case QStyle::PE_IndicatorArrowUp:
    case QStyle::PE_IndicatorArrowDown:
    case QStyle::PE_IndicatorArrowLeft:
    case QStyle::PE_IndicatorArrowRight:
        drawArrow(style, element, *option, painter, widget);
        break;
    case QStyle::PE_IndicatorHeaderArrow:
        // Turns smoothing on for the header arrow and off again afterwards, but only if it was
        // off, so the caller's render hint survives. The qualified call goes straight to
        // QWindowsStyle without virtual dispatch, so an override in the style cannot lead back
        // here.
        if (!(painter->renderHints() & QPainter::Antialiasing)) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            style.QWindowsStyle::drawPrimitive(element, option, painter, widget);
            painter->setRenderHint(QPainter::Antialiasing, false);
        } else {
            style.QWindowsStyle::drawPrimitive(element, option, painter, widget);
        }
        break;
    case QStyle::PE_IndicatorBranch:
        drawBranch(*option, painter, colors);
        break;
    case QStyle::PE_PanelMenuBar:
        drawMenuBarLines(*option, painter, widget, colors);
        break;
    case QStyle::PE_IndicatorToolBarHandle:
        drawToolBarGrip(*option, painter, widget, colors);
        break;
    case QStyle::PE_IndicatorToolBarSeparator:
        drawToolBarSeparator(*option, painter, colors);
        break;
    case QStyle::PE_IndicatorDockWidgetResizeHandle:
        drawDockSeparator(*option, painter, widget);
        break;
    default:
        break;
    }
}

} // namespace Painting
} // namespace Style
} // namespace Tavno
