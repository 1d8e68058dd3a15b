// Tool bars, dock titles, tool-box tab shapes, splitters, combo-box labels and item-view items
// of the skinned style.
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace Tavno {
namespace Style {
namespace Painting {

namespace {

void drawDoubleFrameToolBar(const QStyleOptionToolBar& bar, QPainter* painter)
{
    painter->save();
    painter->setClipRect(bar.rect, Qt::ReplaceClip);
    int l = bar.rect.left(), t = bar.rect.top(), r = bar.rect.right(), b = bar.rect.bottom();
    // The frame runs off the edge that faces the window's middle, so neighbours share one line.
    switch (bar.toolBarArea) {
    case Qt::TopToolBarArea:
        t -= 1, r -= 1, b -= 1;
        break;
    case Qt::LeftToolBarArea:
    case Qt::RightToolBarArea:
        t -= 1, r -= 1;
        break;
    case Qt::BottomToolBarArea:
        r -= 1;
        break;
    default:
        break;
    }
    painter->setPen(cosmeticPen(bar.palette.color(QPalette::Dark)));
    painter->drawRect(edges(l, t, r, b));
    painter->setPen(cosmeticPen(bar.palette.color(QPalette::Light)));
    painter->drawRect(edges(l + 1, t + 1, r - 1, b - 1));
    painter->restore();
}

void drawClassicToolBar(const QStyleOptionToolBar& bar, QPainter* painter, const ControlColors& colors)
{
    const QPen kept = painter->pen();
    const QColor light = bar.palette.color(QPalette::Window).lighter(104);
    const QColor corner = colors.corner;
    const int l = bar.rect.left(), t = bar.rect.top(), r = bar.rect.right(), b = bar.rect.bottom();
    const auto line = [painter](const QColor& colour, int x1, int y1, int x2, int y2) {
        painter->setPen(cosmeticPen(colour));
        painter->drawLine(x1, y1, x2, y2);
    };
    const auto position = bar.positionOfLine;
    const bool beginning = position == QStyleOptionToolBar::Beginning;
    const bool middle = position == QStyleOptionToolBar::Middle;
    const bool end = position == QStyleOptionToolBar::End;
    const bool onlyOne = position == QStyleOptionToolBar::OnlyOne;
    switch (bar.toolBarArea) {
    case Qt::TopToolBarArea:
        if (end || onlyOne) {
            line(light, l, b, r, b);
            line(corner, l, b - 1, r, b - 1);
        } else {
            line(corner, l, b, r, b);
        }
        line(light, l, t, r, t);
        break;
    case Qt::BottomToolBarArea:
        if (middle || end)
            line(corner, l, b, r, b);
        if (beginning || onlyOne) {
            line(corner, l, b - 1, r, b - 1);
            line(light, l, b, r, b);
        }
        if (end) {
            line(corner, l, t, r, t);
            line(light, l, t + 1, r, t + 1);
        } else {
            line(light, l, t, r, t);
        }
        break;
    case Qt::LeftToolBarArea:
        if (middle || end)
            line(light, l, t, l, b);
        if (end) {
            line(corner, r - 1, t, r - 1, b);
            line(light, r, t, r, b);
        } else {
            line(corner, r, t, r, b);
        }
        break;
    case Qt::RightToolBarArea:
        if (middle || end)
            line(corner, r, t, r, b);
        if (end || onlyOne) {
            line(corner, l, t, l, b);
            line(light, l + 1, t, l + 1, b);
        } else {
            line(light, l, t, l, b);
        }
        break;
    default:
        break;
    }
    painter->setPen(kept);
}

void drawToolBar(const QStyleOption* option, QPainter* painter, const QWidget* widget, const ControlColors& colors)
{
    const auto* bar = optionAs<QStyleOptionToolBar>(option);
    if (!bar)
        return;
    const QString shape = shapeOf(widget);
    if (widget && shape == QLatin1String(tavnoShapeTopBar))
        return;
    if (bar->lineWidth == 0)
        return;
    if (widget && shape == QLatin1String(tavnoShapeToolBar))
        drawDoubleFrameToolBar(*bar, painter);
    else
        drawClassicToolBar(*bar, painter, colors);
}

// The title with characters taken out of its middle, alternately left and right of the cut,
// until it is narrower than `width`; unchanged when one half runs out first.
QString elideMiddle(const QString& title, const QFontMetrics& metrics, int width)
{
    const QString dots = QStringLiteral("...");
    QString left = title.left(title.length() / 2);
    QString right = title.mid(left.length() + 1);
    while (!left.isEmpty() && !right.isEmpty()) {
        left.chop(1);
        if (metrics.horizontalAdvance(left + dots + right) < width)
            return left + dots + right;
        right.remove(0, 1);
        if (metrics.horizontalAdvance(left + dots + right) < width)
            return left + dots + right;
    }
    return title;
}

void drawDockTitle(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget,
                   const ControlColors& colors)
{
    const auto* dock = optionAs<QStyleOptionDockWidget>(option);
    if (!dock)
        return;
    painter->save();
    const bool vertical = dock->version >= 2 && dock->verticalTitleBar;
    const QFontMetrics& metrics = dock->fontMetrics;
    const int textWidth = metrics.horizontalAdvance(dock->title);
    QRect title = style.subElementRect(QStyle::SE_DockWidgetTitleBarText, option, widget);
    const QRect& r = dock->rect;
    if (vertical) {
        title = QRect(r.left() + r.bottom() - title.bottom(), r.top() + title.left() - r.left(), title.height(),
                      title.width());
        painter->translate(r.left(), r.top() + r.height());
        painter->rotate(-90);
        painter->translate(-r.left(), -r.top());
    }
    QString text = dock->title;
    if (textWidth > title.width())
        text = elideMiddle(text, metrics, title.width());

    QImage grip = gripImage("skin/toolbar-handle.png");
    QColor corner = colors.corner;
    corner.setAlpha(170);
    recolourGrip(grip, corner, dock->palette.color(QPalette::Light));
    const int iw = grip.width(), ih = grip.height();
    // Without any grip image there are no grips to lay out.
    if (!grip.isNull() && iw > 0) {
        const int y = (2 * title.top() + title.bottom() - 1) / 2 - ih / 2;
        if (dock->title.isEmpty()) {
            const int n = title.width() / iw - 1;
            const int indent = (title.width() - n * iw) / 2;
            for (int i = 0; i < n; ++i)
                painter->drawImage(QPoint(title.left() + indent + i * iw, y), grip);
        } else {
            const int leftWidth = title.width() / 2 - textWidth / 2 - 4;
            const int leftCount = leftWidth / iw;
            const int leftIndent = (leftWidth - leftCount * iw) / 2;
            for (int i = 0; i < leftCount; ++i)
                painter->drawImage(QPoint(title.left() + leftIndent + i * iw, y), grip);
            const int xr = title.left() + title.width() / 2 + textWidth / 2 + 4;
            const int rightWidth = title.right() + 1 - xr;
            const int rightCount = rightWidth / iw;
            const int rightIndent = (rightWidth - rightCount * iw) / 2;
            const int yr = (title.top() + title.bottom()) / 2 - ih / 2;
            for (int i = 0; i < rightCount; ++i)
                painter->drawImage(QPoint(xr + rightIndent + i * iw, yr), grip);
        }
    }

    QFont font = painter->font();
    // Fonts sized in pixels (the small widget fonts) shrink by a pixel instead.
    if (font.pointSizeF() > 1)
        font.setPointSizeF(font.pointSizeF() - 1);
    else if (font.pixelSize() > 1)
        font.setPixelSize(font.pixelSize() - 1);
    painter->setFont(font);
    painter->setPen(dock->palette.color(QPalette::WindowText));
    painter->drawText(title, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, text);
    painter->restore();
}

void drawToolBoxTabShape(const QStyleOption* option, QPainter* painter, const ControlColors& colors)
{
    const auto* box = optionAs<QStyleOptionToolBox>(option);
    if (!box)
        return;
    const QRect& r = box->rect;
    const int d = r.width() / 10;
    const int diag = r.height() - 2;
    QPoint p1, p2, p3, p4;
    int step;
    if (box->direction == Qt::RightToLeft) {
        p1 = QPoint(r.left(), r.bottom() - 2);
        p2 = QPoint(r.left() + d, r.bottom() - 2);
        p3 = QPoint(r.left() + d + diag, r.top());
        p4 = QPoint(r.right(), r.top());
        step = 1;
    } else {
        p1 = QPoint(r.right(), r.bottom() - 2);
        p2 = QPoint(r.right() - d, r.bottom() - 2);
        p3 = QPoint(r.right() - d - diag, r.top());
        p4 = QPoint(r.left(), r.top());
        step = -1;
    }
    painter->save();
    const QPoint down(0, 1);
    const QLine outline[] = {QLine(p1, p2), QLine(QPoint(p2.x() + step, p2.y()), p3),
                             QLine(QPoint(p3.x() + step, p3.y()), p4)};
    painter->setPen(cosmeticPen(colors.border));
    painter->drawLines(outline, 3);
    painter->setPen(cosmeticPen(box->palette.color(QPalette::Base)));
    const QLine lower[] = {outline[0].translated(down), outline[1].translated(down), outline[2].translated(down)};
    painter->drawLines(lower, 3);
    painter->restore();
}

void drawSplitter(const TavnoStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const QRect& r = option.rect;
    if ((option.state & QStyle::State_Enabled) && (option.state & QStyle::State_MouseOver))
        painter->fillRect(r, style.extendedPalette().getColor(Skin::Splitter1, QColor(255, 255, 255, 128)));
    if (option.state & QStyle::State_Horizontal) {
        const QRect grip(r.left() + (r.width() - 3) / 2, (r.top() + r.bottom()) / 2 - r.height() / 6, 3,
                         r.height() / 3);
        drawToolBarHandle(painter, option, grip, Qt::Horizontal, widget);
    } else {
        const QRect grip((r.left() + r.right()) / 2 - r.width() / 6, r.top() + (r.height() - 3) / 2, r.width() / 3, 3);
        drawToolBarHandle(painter, option, grip, Qt::Vertical, widget);
    }
}

void drawComboBoxLabel(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* combo = optionAs<QStyleOptionComboBox>(option);
    if (!combo)
        return;
    painter->save();
    if (!combo->editable) {
        painter->setPen(
            QPen(combo->palette.brush(QPalette::ButtonText), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The base style writes a focused box's text in the highlight's text colour, as if on a
        // highlighted field; the skinned box keeps its light face when focused, so the text
        // keeps its button colour.
        QStyleOptionComboBox copy(*combo);
        copy.palette.setBrush(QPalette::HighlightedText, combo->palette.brush(QPalette::ButtonText));
        style.QWindowsStyle::drawControl(QStyle::CE_ComboBoxLabel, &copy, painter, widget);
    } else if (combo->currentIcon.isNull()) {
        style.QWindowsStyle::drawControl(QStyle::CE_ComboBoxLabel, option, painter, widget);
    } else {
        // The line edit shows the text: only the icon is drawn, on the field's colour.
        QRect field = style.subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxEditField, widget);
        if (combo->direction == Qt::RightToLeft)
            field.adjust(0, 2, -2, -2);
        else
            field.adjust(2, 2, 0, -2);
        painter->save();
        painter->setClipRect(field, Qt::ReplaceClip);
        const QPixmap icon = combo->currentIcon.pixmap(
            combo->iconSize, (combo->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        const QSize logical = icon.size() / icon.devicePixelRatioF();
        const QRect iconRect = QStyle::alignedRect(QApplication::layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(logical.width() + 5, field.height()), field);
        painter->fillRect(iconRect, combo->palette.brush(QPalette::Base));
        style.drawItemPixmap(painter, iconRect, Qt::AlignCenter, icon);
        painter->restore();
    }
    painter->restore();
}

void drawItemViewItem(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* item = optionAs<QStyleOptionViewItem>(option, 4);
    if (!item || item->icon.isNull()) {
        style.QWindowsStyle::drawControl(QStyle::CE_ItemViewItem, option, painter, widget);
        return;
    }
    // Selected items show their icons as they are instead of tinted.
    QStyleOptionViewItem copy = *item;
    for (const QSize& size : copy.icon.availableSizes(QIcon::Normal, QIcon::Off))
        copy.icon.addPixmap(copy.icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
    style.QWindowsStyle::drawControl(QStyle::CE_ItemViewItem, &copy, painter, widget);
}

} // namespace

void drawToolBarElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                        QPainter* painter, const QWidget* widget, const ControlColors& colors)
{
    switch (element) {
    case QStyle::CE_ToolBar:
        drawToolBar(option, painter, widget, colors);
        break;
    case QStyle::CE_DockWidgetTitle:
        drawDockTitle(style, option, painter, widget, colors);
        break;
    case QStyle::CE_ToolBoxTabShape:
        drawToolBoxTabShape(option, painter, colors);
        break;
    case QStyle::CE_Splitter:
        drawSplitter(style, *option, painter, widget);
        break;
    case QStyle::CE_ComboBoxLabel:
        drawComboBoxLabel(style, option, painter, widget);
        break;
    case QStyle::CE_ItemViewItem:
        drawItemViewItem(style, option, painter, widget);
        break;
    default:
        break;
    }
}

} // namespace Painting
} // namespace Style
} // namespace Tavno
