// Primitive drawing of the skinned style: the element dispatch and the frames drawn from lines.
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QPainter>
#include <QRegion>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

namespace Tavno {
namespace Style {

using namespace Painting;

namespace {

// Paints the primitive elements of the style, with drawPrimitive as the way in: it turns away
// empty calls, works out the shared colours and switches on the element. Plain frames are drawn by
// the helpers above it, line by line with cosmetic pens. Skinned panels go on to drawSkinPanel,
// indicators to drawIndicator, and elements not listed to QWindowsStyle. The drawing helpers keep
// nothing between calls and leave the painter as they found it, either by putting back the pen or
// through save and restore. Within a helper the order of drawing matters, since later points and
// lines cover parts of earlier outlines.
bool isRounded(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth || shape == QTabBar::RoundedWest ||
           shape == QTabBar::RoundedEast;
}

bool isTriangular(QTabBar::Shape shape)
{
    return shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth || shape == QTabBar::TriangularWest ||
           shape == QTabBar::TriangularEast;
}

// Changes the alpha on a local copy, so the option's palette keeps its own Shadow brush. The
// frames below get all their shades from this one brush at different strengths.
QBrush shadowBrush(const QStyleOption& option, qreal alpha)
{
    QBrush brush = option.palette.brush(QPalette::Shadow);
    setBrushAlpha(brush, alpha);
    return brush;
}

// Draws a Dark outline on the rectangle's edge and a Light one a pixel further in. The painter's
// brush is left as the caller set it, and drawRect fills with that brush.
void drawDoubleOutline(const QStyleOption& option, QPainter* painter)
{
    const QPen kept = painter->pen();
    const QRect& r = option.rect;
    painter->setPen(cosmeticPen(option.palette.color(QPalette::Dark)));
    // The right and bottom are given one pixel short because drawRect with a thin pen strokes one
    // pixel past the rectangle's own size. For a rectangle covering 0 to 9, passing 8 puts the
    // line on pixel 9; passing 9 would put it outside.
    painter->drawRect(edges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
    painter->setPen(cosmeticPen(option.palette.color(QPalette::Light)));
    painter->drawRect(edges(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2));
    painter->setPen(kept);
}

void drawStatusBarItemFrame(const QStyleOption& option, QPainter* painter, const PrimitiveColors& colors)
{
    const QPen kept = painter->pen();
    const QRect& r = option.rect;
    painter->setPen(cosmeticPen(colors.border));
    painter->drawRect(edges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
    painter->setPen(cosmeticPen(colors.corner));
    // The corner pixels are repainted after the outline, which would otherwise cover them with the
    // border colour.
    const QPoint corners[] = {r.topLeft(), r.bottomLeft(), r.topRight(), r.bottomRight()};
    painter->drawPoints(corners, 4);
    painter->setPen(kept);
}

// Draws two nested outlines that fade from a lightened Dark towards the window colour, then blends
// their corners. With AverageColor giving the midpoint, a channel of 100 in c0 and 200 in the
// window gives 150 for c1, 125 for c2 and 175 for c3.
void drawDockWidgetFrame(const QStyleOption& option, QPainter* painter)
{
    const QPen kept = painter->pen();
    const QRect& r = option.rect;
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    const QColor window = option.palette.color(QPalette::Window);
    const QColor c0 = option.palette.color(QPalette::Dark).lighter(150);
    painter->setPen(cosmeticPen(c0));
    painter->drawRect(edges(l, t, rt - 1, b - 1));
    const QColor c1 = AverageColor(c0, window);
    painter->setPen(cosmeticPen(c1));
    painter->drawRect(edges(l + 1, t + 1, rt - 2, b - 2));
    const QColor c2 = AverageColor(c0, c1);
    painter->setPen(cosmeticPen(c2));
    // These are the corner pixels of the second outline. They take c2, which lies nearer to the
    // outer colour, so that the corner looks thicker, and they must be drawn after that outline to
    // show.
    const QPoint outer[] = {QPoint(l + 1, t + 1), QPoint(l + 1, b - 1), QPoint(rt - 1, t + 1), QPoint(rt - 1, b - 1)};
    painter->drawPoints(outer, 4);
    const QColor c3 = AverageColor(c1, window);
    painter->setPen(cosmeticPen(c3));
    // One step further in, c3 is closer to the window colour and eases the corner into the
    // background.
    const QPoint inner[] = {QPoint(l + 2, t + 2), QPoint(l + 2, b - 2), QPoint(rt - 2, t + 2), QPoint(rt - 2, b - 2)};
    painter->drawPoints(inner, 4);
    painter->setPen(kept);
}

// Draws the left, right and bottom edges of a window. The sides start at titleStop and there is no
// top line, so the height of the title bar is left untouched.
void drawWindowFrame(const TavnoStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    painter->save();
    const bool active = option.state & QStyle::State_Active;
    const QRect& r = option.rect;
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    const int titleStop = t + style.pixelMetric(QStyle::PM_TitleBarHeight, &option, widget);
    QPalette palette = option.palette;
    // An inactive window takes its highlight and window colours from the Disabled group. The
    // change is made on a copy of the option's palette.
    if (!active)
        palette.setCurrentColorGroup(QPalette::Disabled);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor window = palette.color(QPalette::Window);

    painter->setPen(cosmeticPen(mixColors(highlight, Qt::black, 50)));
    // The bottom line stops one pixel short on each side and the side lines end one pixel above
    // it. The two lowest corner pixels therefore stay unpainted and the corners look cut.
    const QLine outer[] = {QLine(l + 1, b, rt - 1, b), QLine(l, titleStop, l, b - 1), QLine(rt, titleStop, rt, b - 1)};
    painter->drawLines(outer, 3);
    const QPoint outerCorners[] = {QPoint(l + 1, b - 1), QPoint(rt - 1, b - 1)};
    painter->drawPoints(outerCorners, 2);

    painter->setPen(cosmeticPen(mixColors(highlight, window, 55)));
    const QPoint soft[] = {QPoint(l + 2, b - 1), QPoint(l + 1, b - 2), QPoint(rt - 2, b - 1), QPoint(rt - 1, b - 2)};
    painter->drawPoints(soft, 4);

    // The inner lines of an active window mix in the highlight colour, while those of an inactive
    // one are just darker shades of the window colour.
    painter->setPen(cosmeticPen(active ? mixColors(highlight, window, 50) : window.darker(120)));
    painter->drawLine(l + 1, titleStop, l + 1, b - 2);

    painter->setPen(cosmeticPen(active ? mixColors(highlight, window, 57) : window.darker(130)));
    const QLine inner[] = {QLine(rt - 1, titleStop, rt - 1, b - 2), QLine(l + 1, b - 1, rt - 1, b - 1)};
    painter->drawLines(inner, 2);
    painter->restore();
}

// Takes the bare option because the cast may fail: an option of another type, or a shape that is
// not rounded, draws nothing.
void drawTabBarBase(const QStyleOption* option, QPainter* painter)
{
    const auto* base = optionAs<QStyleOptionTabBarBase>(option);
    if (!base || !isRounded(base->shape))
        return;
    painter->save();
    // Taking the tab bar's own rectangle out of the clip keeps the base line from running beneath
    // the tabs. ReplaceClip drops the clip the caller had set, and restore() brings it back.
    painter->setClipRegion(QRegion(base->rect) - QRegion(base->tabBarRect), Qt::ReplaceClip);
    const QRect& r = base->rect;
    const bool south = base->shape == QTabBar::RoundedSouth;
    // The two lines lie on the last two rows of the rectangle. For a South bar the stronger one is
    // the lower (0.25 above 0.4); for the other rounded shapes it is the upper (0.4 above 0.075).
    painter->setPen(cosmeticPen(shadowBrush(*base, south ? 0.25 : 0.4)));
    painter->drawLine(r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
    painter->setPen(cosmeticPen(shadowBrush(*base, south ? 0.4 : 0.075)));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
}

// Draws the page frame with a gap where the tab bar touches it, so that the selected tab can run
// into the page without a line between them.
void drawRoundedTabWidgetFrame(const TavnoStyle& style, const QStyleOptionTabWidgetFrame& frame, QPainter* painter,
                               const QWidget* widget)
{
    const int thickness = style.pixelMetric(QStyle::PM_TabBarBaseOverlap, &frame, widget);
    const bool reverse = frame.direction == Qt::RightToLeft;
    const QRect& r = frame.rect;
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    painter->save();
    // The background is filled before the clip is set, so it also covers the gap left for the
    // tabs. Filling later would leave that strip unpainted.
    painter->fillRect(edges(l + 1, t + 1, rt - 1, b - 1), frame.palette.brush(QPalette::Window));

    QRect band;
    const int barWidth = frame.tabBarSize.width(), barHeight = frame.tabBarSize.height();
    // The bar begins after the left corner widget, which sits on the right in a right-to-left
    // layout. With a frame from 0 to 199, a corner widget 20 wide and a bar 100 wide, the start is
    // 20 left to right and 199 - 20 - 100 + 1 = 80 right to left, which leaves pixels 180 to 199
    // to the widget.
    const int horizontalStart =
        reverse ? rt - frame.leftCornerWidgetSize.width() - barWidth + 1 : l + frame.leftCornerWidgetSize.width();
    switch (frame.shape) {
    case QTabBar::RoundedNorth:
        band = QRect(horizontalStart, t, barWidth, thickness);
        break;
    case QTabBar::RoundedSouth:
        // The + 1 is needed because bottom() is the last row inside the rectangle: with b = 99 and
        // a thickness of 2 the band covers rows 98 and 99. The East case does the same with
        // columns.
        band = QRect(horizontalStart, b - thickness + 1, barWidth, thickness);
        break;
    case QTabBar::RoundedWest:
        band = QRect(l, t + frame.leftCornerWidgetSize.height(), thickness, barHeight);
        break;
    case QTabBar::RoundedEast:
        band = QRect(rt - thickness + 1, t + frame.leftCornerWidgetSize.height(), thickness, barHeight);
        break;
    default:
        break;
    }
    painter->setClipRegion(QRegion(r) - QRegion(band), Qt::ReplaceClip);

    painter->setPen(cosmeticPen(shadowBrush(frame, 0.4)));
    // The pens from here on are translucent, so a pixel painted twice would come out darker. The
    // lines stop two pixels before the corners, and the points below fill the places in between
    // without overlapping them.
    const QLine outer[] = {QLine(l + 2, t, rt - 2, t), QLine(l, t + 2, l, b - 2), QLine(rt, t + 2, rt, b - 2),
                           QLine(l + 2, b, rt - 2, b)};
    painter->drawLines(outer, 4);
    // One pixel diagonally inside each corner joins the ends of the straight lines, which gives a
    // cut corner. The outermost corner pixels stay empty.
    const QPoint cut[] = {QPoint(l + 1, b - 1), QPoint(rt - 1, b - 1), QPoint(rt - 1, t + 1), QPoint(l + 1, t + 1)};
    painter->drawPoints(cut, 4);

    painter->setPen(cosmeticPen(shadowBrush(frame, 0.075)));
    const QLine light[] = {QLine(l + 1, t + 2, l + 1, b - 2), QLine(l + 2, t + 1, rt - 2, t + 1)};
    painter->drawLines(light, 2);
    painter->setPen(cosmeticPen(shadowBrush(frame, 0.23)));
    const QLine dark[] = {QLine(rt - 1, t + 2, rt - 1, b - 2), QLine(l + 2, b - 1, rt - 2, b - 1)};
    painter->drawLines(dark, 2);
    painter->setPen(cosmeticPen(shadowBrush(frame, 0.25)));
    // These weaker pixels lie between the line ends and the diagonal ones and smooth the step.
    const QPoint corners[] = {QPoint(l, b - 1),  QPoint(l + 1, b),  QPoint(rt, b - 1), QPoint(rt - 1, b),
                              QPoint(rt, t + 1), QPoint(rt - 1, t), QPoint(l, t + 1),  QPoint(l + 1, t)};
    painter->drawPoints(corners, 8);
    painter->restore();
}

// Draws the same rectangle twice, the second time one pixel higher in the other colour. The second
// covers most of the sides, so the two colours show side by side along the horizontal edges.
void drawTriangularTabWidgetFrame(const TavnoStyle& style, const QStyleOptionTabWidgetFrame& frame, QPainter* painter,
                                  const QWidget* widget)
{
    QRect r = frame.rect;
    // Without a widget there are no margins to take off.
    if (widget) {
        const QMargins margins = widget->contentsMargins();
        r.adjust(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    }
    painter->fillRect(r, frame.palette.brush(QPalette::Window));
    const QColor shadowLine =
        style.extendedPalette().getColor(Skin::TabLineShadow, frame.palette.color(QPalette::Light));
    const QColor highlightLine =
        style.extendedPalette().getColor(Skin::TabLineHighlight, frame.palette.color(QPalette::Dark));

    painter->save();
    painter->setPen(cosmeticPen(shadowLine));
    // With antialiasing on, a thin line at whole coordinates would spread over two rows of pixels
    // and blur.
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The clip is set from the rectangle before it is adjusted, and the cases below rely on that:
    // an edge pushed outside it disappears.
    painter->setClipRect(r, Qt::ReplaceClip);
    if (shapeOf(widget) == QLatin1String(tavnoShapeBorderOver) && frame.shape == QTabBar::TriangularNorth) {
        // Both sides land one pixel outside the clip, so just horizontal lines are left. For a
        // rectangle 100 wide starting at 0 the sides would fall on columns -1 and 100.
        r.adjust(-1, 1, 0, 0);
    } else {
        switch (frame.shape) {
        case QTabBar::TriangularNorth:
            // For a rectangle 50 high starting at 0, the shadow's top falls on row 1 and the
            // highlight's on row 0. At the bottom the shadow would fall on row 50 and is clipped,
            // while the highlight lies on row 49.
            r.adjust(0, 1, -1, 0);
            break;
        case QTabBar::TriangularSouth:
            r.adjust(0, 0, -1, -2);
            break;
        case QTabBar::TriangularWest:
            r.adjust(1, 0, -1, -1);
            break;
        case QTabBar::TriangularEast:
            r.adjust(0, 0, -2, -1);
            break;
        default:
            break;
        }
    }
    painter->drawRect(r);
    painter->setPen(cosmeticPen(highlightLine));
    r.translate(0, -1);
    painter->drawRect(r);
    painter->restore();
}

} // namespace

void TavnoStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    // Every element reads the option's palette; without an option or painter, or with an empty
    // rectangle, there is nothing to draw.
    if (!option || !painter || option->rect.isEmpty())
        return;
    const PrimitiveColors colors = primitiveColors(*option, widget);
    switch (element) {
    case PE_Frame:
    case PE_FrameMenu:
        drawDoubleOutline(*option, painter);
        return;
    case PE_FrameDefaultButton:
    // Returning here, rather than falling to the default case, keeps QWindowsStyle from drawing
    // its own focus rectangle or default-button frame.
    case PE_FrameFocusRect:
        return;
    case PE_FrameDockWidget:
        drawDockWidgetFrame(*option, painter);
        return;
    case PE_FrameGroupBox:
        if (const auto* frame = optionAs<QStyleOptionFrame>(option)) {
            // The option is const, so the state flags are cleared on a copy, which then goes
            // through the dispatch again as a PE_Frame.
            QStyleOptionFrame copy = *frame;
            if (copy.features & QStyleOptionFrame::Flat) {
                const QPen kept = painter->pen();
                painter->setPen(cosmeticPen(colors.border));
                // A flat group box gets a single line along its top edge instead of the full
                // frame.
                painter->drawLine(copy.rect.left(), copy.rect.top(), copy.rect.right(), copy.rect.top());
                painter->setPen(kept);
            } else {
                copy.state &= ~(State_Sunken | State_HasFocus);
                drawPrimitive(PE_Frame, &copy, painter, widget);
            }
        }
        return;
    case PE_FrameStatusBarItem:
        drawStatusBarItemFrame(*option, painter, colors);
        return;
    case PE_FrameTabWidget:
        // An option of another type draws nothing at all; it does not reach the base class.
        if (const auto* frame = optionAs<QStyleOptionTabWidgetFrame>(option)) {
            if (isRounded(frame->shape))
                drawRoundedTabWidgetFrame(*this, *frame, painter, widget);
            else if (isTriangular(frame->shape))
                drawTriangularTabWidgetFrame(*this, *frame, painter, widget);
            else
                QWindowsStyle::drawPrimitive(element, option, painter, widget);
        }
        return;
    case PE_FrameWindow:
        drawWindowFrame(*this, *option, painter, widget);
        return;
    case PE_FrameTabBarBase:
        drawTabBarBase(option, painter);
        return;
    case PE_IndicatorButtonDropDown:
        // Goes back through the virtual drawPrimitive, so the drop-down part of a button gets the
        // same panel as a tool button.
        drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        return;
    case PE_FrameLineEdit:
    case PE_PanelLineEdit:
    case PE_PanelButtonCommand:
    case PE_PanelButtonTool:
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorRadioButton:
    case PE_IndicatorMenuCheckMark:
    case PE_PanelStatusBar:
        drawSkinPanel(*this, element, option, painter, widget, colors);
        return;
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorHeaderArrow:
    case PE_IndicatorBranch:
    case PE_PanelMenuBar:
    case PE_IndicatorToolBarHandle:
    case PE_IndicatorToolBarSeparator:
    case PE_IndicatorDockWidgetResizeHandle:
        drawIndicator(*this, element, option, painter, widget, colors);
        return;
    default:
        QWindowsStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

} // namespace Style
} // namespace Tavno
