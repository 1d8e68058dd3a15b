// Control drawing of the skinned style: the element dispatch, progress bars, header sections and
// the tool-palette frame.
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTextOption>

#include <algorithm>
#include <climits>

namespace Tavno {
namespace Style {

using namespace Painting;

namespace {

// Width in pixels of the block that travels along a busy bar. It is also the distance the block
// starts before the visible area.
constexpr int kBusyBlock = 82;

void drawToolPaletteFrame(const QStyleOption& option, QPainter* painter)
{
    painter->save();
    // ReplaceClip drops any clip the caller had set, so the frame is cut only at its own
    // rectangle; restore brings the former clip back.
    painter->setClipRect(option.rect, Qt::ReplaceClip);
    painter->setPen(cosmeticPen(option.palette.color(QPalette::Light)));
    const QRect& r = option.rect;
    // With a one pixel pen, drawRect covers one pixel more than the rectangle's width and height,
    // so the edges are pulled in by one to keep the frame inside option.rect.
    painter->drawRect(edges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
    painter->restore();
}

void drawProgressGroove(const TavnoStyle& style, const QStyleOption* option, QPainter* painter)
{
    const auto* bar = optionAs<QStyleOptionProgressBar>(option);
    if (!bar)
        return;
    painter->save();
    QRect r = bar->rect;
    // A vertical bar is drawn as a horizontal one in turned coordinates: a bar of 20 by 200 at the
    // origin becomes a local rectangle of 200 by 20 whose x axis runs down the widget. The code
    // below then needs no vertical case.
    if (bar->version >= 2 && bar->orientation == Qt::Vertical) {
        painter->translate(bar->rect.width(), 0);
        painter->rotate(90);
        r = QRect(r.left(), r.top(), r.height(), r.width());
    }
    // The strip has a fixed height and is centred. This offset, the margin of 2 pixels and the cap
    // widths must agree with drawProgressContents, or the fill would not sit in the groove.
    const int y = r.top() + (r.height() - skinProgressHeight) / 2;
    painter->drawPixmap(r.left() + 2, y, skinImage(style, QStringLiteral("skin/palette-progressbar-left.png")));
    painter->drawPixmap(r.left() + r.width() - 2 - skinProgressRightWidth, y,
                        skinImage(style, QStringLiteral("skin/palette-progressbar-right.png")));
    const int middle = std::max(0, r.width() - 4 - skinProgressLeftWidth - skinProgressRightWidth);
    if (middle > 0)
        stretch(painter, QRect(r.left() + 2 + skinProgressLeftWidth, y, middle, skinProgressHeight),
                skinImage(style, QStringLiteral("skin/palette-progressbar-no-bar.png")));
    painter->restore();
}

void drawProgressContents(const TavnoStyle& style, const QStyleOption* option, QPainter* painter)
{
    const auto* bar = optionAs<QStyleOptionProgressBar>(option);
    if (!bar)
        return;
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    if (!busy && bar->progress == -1)
        return;
    // A range of one value and no busy bar: nothing to fill.
    if (!busy && bar->maximum == bar->minimum)
        return;
    const bool v2 = bar->version >= 2;
    const bool horizontal = !v2 || bar->orientation != Qt::Vertical;
    const bool notInverted = !v2 || !bar->invertedAppearance;
    // True when the fill must run against the unturned direction. A left-to-right horizontal bar
    // gives true != true, no flip; right-to-left or inverted appearance alone gives a flip, and
    // both together cancel out. A vertical bar that is not inverted gives false != true, so it
    // flips and fills from the bottom up.
    const bool flip = ((bar->direction != Qt::RightToLeft) && horizontal) != notInverted;

    painter->save();
    QRect r = bar->rect;
    if (!horizontal) {
        r = QRect(r.left(), r.top(), r.height(), r.width());
        if (flip) {
            painter->translate(0, bar->rect.height());
            painter->rotate(-90);
        } else {
            painter->translate(bar->rect.width(), 0);
            painter->rotate(90);
        }
    } else if (flip) {
        painter->translate(r.width(), r.height());
        painter->rotate(180);
    }
    const int y0 = r.top() + (r.height() - skinProgressHeight) / 2;
    const int avail = std::max(0, r.width() - 4 - skinProgressLeftWidth - skinProgressRightWidth);
    const int x0 = r.left() + 2 + skinProgressLeftWidth;
    // Set after the rotation, so it is in the bar's local coordinates. It hides the parts of the
    // busy block that lie before or beyond the space between the caps.
    painter->setClipRect(QRect(x0, y0, avail, skinProgressHeight), Qt::ReplaceClip);

    int start = x0;
    int length = kBusyBlock;
    if (busy) {
        // The block moves one pixel per step and starts wholly hidden. With 118 pixels available
        // the cycle is 200 steps: step 0 is out of sight, step 82 touches the left end, step 199
        // shows the last pixel at the right. The divisor is at least kBusyBlock, so it cannot be
        // zero.
        start = x0 - kBusyBlock + (style.busyStep() % (avail + kBusyBlock));
    } else {
        // The 64-bit product keeps a large progress times the width from overflowing, and the
        // division rounds down: 25 of 100 over 150 pixels fills 37. The divisor is not zero
        // because equal limits have returned above. A progress below the minimum gives a negative
        // length, which draws nothing.
        const qint64 filled = (qint64(bar->progress) - bar->minimum) * avail / (qint64(bar->maximum) - bar->minimum);
        length = int(std::min<qint64>(filled, INT_MAX / 2));
    }
    const QPixmap image = skinImage(style, QStringLiteral("skin/palette-progressbar-bar.png"));
    if (length > 0 && !image.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(image));
        // The image is tiled as a brush. Moving its origin with the start makes the pattern travel
        // with the busy block instead of standing still behind it.
        painter->setBrushOrigin(start, y0);
        painter->drawRect(QRect(start, y0, length, skinProgressHeight));
    }
    painter->restore();
}

void drawProgressLabel(const QStyleOption* option, QPainter* painter)
{
    const auto* bar = optionAs<QStyleOptionProgressBar>(option);
    // A busy bar has no meaningful value, so no text is drawn for it.
    if (!bar || (bar->minimum == 0 && bar->maximum == 0))
        return;
    painter->save();
    // A default QFont is the application's font, so a font set on the bar or on the painter has no
    // effect on the label.
    QFont font;
    font.setWeight(75);
    painter->setFont(font);
    painter->setPen(bar->palette.color(QPalette::Text));
    const bool v2 = bar->version >= 2;
    const bool vertical = v2 && bar->orientation == Qt::Vertical;
    // The reading direction of a vertical label depends on this flag alone, not on the direction
    // in which the bar fills.
    const bool bottomToTop = v2 && bar->bottomToTop;
    QRect r = bar->rect;
    if (vertical) {
        r = QRect(r.left(), r.top(), r.height(), r.width());
        if (bottomToTop) {
            painter->translate(0, bar->rect.height());
            painter->rotate(-90);
        } else {
            painter->translate(bar->rect.width(), 0);
            painter->rotate(90);
        }
    }
    painter->drawText(QRectF(r), bar->text, QTextOption(Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter));
    painter->restore();
}

void drawHeaderSection(const QStyleOption* option, QPainter* painter, const ControlColors& colors)
{
    const auto* header = optionAs<QStyleOptionHeader>(option);
    if (!header || header->rect.width() <= 0 || header->rect.height() <= 0)
        return;
    // The section is painted at the origin, so sections that differ only in place can share a
    // pixmap. Whatever else changes the drawing must be part of the key, or a cached pixmap with
    // the old look would be shown.
    const QString key = pixmapCacheKey(QStringLiteral("headersection"), *header, header->rect.size()) +
                        QStringLiteral("-%1-%2").arg(int(header->position)).arg(int(header->orientation));
    QPixmap section;
    if (!skinUsePixmapCache || !QPixmapCache::find(key, &section)) {
        const int w = header->rect.width(), h = header->rect.height();
        section = QPixmap(header->rect.size());
        section.fill(Qt::white);
        QPainter p(&section);
        // A disabled section ignores the sunken flag and keeps the normal gradient.
        const bool sunken = (header->state & QStyle::State_Enabled) && (header->state & QStyle::State_Sunken);
        const QColor window = header->palette.color(QPalette::Window);
        const QColor first = sunken ? window.darker(114) : colors.gradientStart;
        const QColor second = sunken ? window.darker(106) : colors.gradientStop;
        const QColor light = sunken ? window.darker(118) : colors.gradientStart;
        const QColor dark = sunken ? window.darker(110) : colors.gradientStop.darker(105);
        drawGradient(&p, QRect(0, 0, w, h), first, second);
        p.setPen(cosmeticPen(colors.border));
        p.drawRect(edges(0, 0, w - 2, h - 2));
        // The corner pixels are painted over the finished border, which makes the frame look
        // rounded.
        p.setPen(cosmeticPen(colors.corner));
        const QPoint corners[] = {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)};
        p.drawPoints(corners, 4);
        p.setPen(cosmeticPen(light));
        // The bevel lies one pixel inside the border and stops short of the corners. In a section
        // of 100 by 20 the light lines run along y = 1 and x = 1, the dark ones along y = 18 and x
        // = 98.
        const QLine lightLines[] = {QLine(2, 1, w - 3, 1), QLine(1, 2, 1, h - 3)};
        p.drawLines(lightLines, 2);
        p.setPen(cosmeticPen(dark));
        const QLine darkLines[] = {QLine(2, h - 2, w - 3, h - 2), QLine(w - 2, h - 3, w - 2, 2)};
        p.drawLines(darkLines, 2);
        // Painting has to end before the pixmap is put into the cache and drawn.
        p.end();
        if (skinUsePixmapCache)
            QPixmapCache::insert(key, section);
    }
    painter->drawPixmap(header->rect.topLeft(), section);
}

} // namespace

void TavnoStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    // The entry colours read the option's palette: without an option nothing can be drawn, nor
    // into an empty rectangle.
    if (!option || !painter || option->rect.isEmpty())
        return;
    // Worked out once, ahead of the dispatch, and passed to the helpers that need it, so these
    // elements share one set of colours.
    const ControlColors colors = controlColors(*option, widget);
    switch (element) {
    case CE_TabBarTab:
    case CE_TabBarTabShape:
        drawTabElement(*this, element, option, painter, widget, colors);
        return;
    case CE_ProgressBarGroove:
        drawProgressGroove(*this, option, painter);
        return;
    case CE_ProgressBarContents:
        drawProgressContents(*this, option, painter);
        return;
    case CE_ProgressBarLabel:
        drawProgressLabel(option, painter);
        return;
    case CE_MenuItem:
    case CE_MenuBarItem:
    case CE_MenuBarEmptyArea:
        drawMenuElement(*this, element, option, painter, widget, colors);
        return;
    case CE_HeaderSection:
        drawHeaderSection(option, painter, colors);
        return;
    // drawScrollBar in the complex controls calls back into drawControl once per piece, and the
    // line, page and slider pieces arrive here with their own rectangle and state.
    case CE_SizeGrip:
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
    case CE_ScrollBarSlider:
        drawScrollBarElement(*this, element, option, painter, widget);
        return;
    case CE_Splitter:
    case CE_DockWidgetTitle:
    case CE_ComboBoxLabel:
    case CE_ToolBar:
    case CE_ToolBoxTabShape:
    case CE_ItemViewItem:
        drawToolBarElement(*this, element, option, painter, widget, colors);
        return;
    default:
        // The custom element next to CE_CustomBase stands for the tool-palette frame. Other
        // elements go to QWindowsStyle by a qualified call, which does not lead back into this
        // override.
        if (element == ControlElement(CE_CustomBase + 1))
            drawToolPaletteFrame(*option, painter);
        else
            QWindowsStyle::drawControl(element, option, painter, widget);
        return;
    }
}

} // namespace Style
} // namespace Tavno
