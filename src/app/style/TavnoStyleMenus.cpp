// Menu entries, menu-bar items and the menu bar's empty area of the skinned style.
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QMainWindow>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

#include <algorithm>

namespace Tavno {
namespace Style {
namespace Painting {

namespace {

QBrush menuTextBrush(const QPalette& palette)
{
    if (palette.resolve() & (1u << QPalette::ButtonText))
        return palette.brush(QPalette::ButtonText);
    return palette.brush(QPalette::WindowText);
}

bool isToolMenu(const QWidget* widget)
{
    const QString shape = shapeOf(widget);
    return shape == QLatin1String(tavnoShapeTool) || shape == QLatin1String(tavnoShapeToolBtn);
}

void drawSeparator(const TavnoStyle& style, const QStyleOptionMenuItem& item, QPainter* painter,
                   const ControlColors& colors)
{
    const QRect& r = item.rect;
    painter->fillRect(r, item.palette.color(QPalette::Window).lighter(103));
    int w = 0;
    if (!item.text.isEmpty()) {
        painter->setFont(item.font);
        style.drawItemText(painter, r.adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter, item.palette,
                           item.state & QStyle::State_Enabled, item.text, QPalette::Text);
        w = item.fontMetrics.horizontalAdvance(item.text) + 5;
    }
    painter->setPen(cosmeticPen(colors.corner));
    const int y = (r.top() + r.bottom()) / 2;
    if (item.direction == Qt::RightToLeft)
        painter->drawLine(r.left() + 5, y, r.right() - 5 - w, y);
    else
        painter->drawLine(r.left() + 5 + w, y, r.right() - 5, y);
}

void drawMenuItem(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget,
                  const ControlColors& colors)
{
    const auto* item = optionAs<QStyleOptionMenuItem>(option);
    if (!item)
        return;
    painter->save();
    const QBrush textBrush = menuTextBrush(item->palette);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        drawSeparator(style, *item, painter, colors);
        painter->restore();
        return;
    }
    const QRect& r = item->rect;
    const bool enabled = item->state & QStyle::State_Enabled;
    const bool selected = item->state & QStyle::State_Selected;
    const bool toolMenu = isToolMenu(widget);
    const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
    const auto visual = [&](const QRect& logical) { return QStyle::visualRect(item->direction, r, logical); };

    if (enabled && selected)
        stretch(painter, r, skinImage(style, QStringLiteral("skin/tools-htint-checked.png")));
    else
        painter->fillRect(r, item->palette.color(QPalette::Window).lighter(103));

    if (checkable) {
        if (item->icon.isNull()) {
            QStyleOptionMenuItem mark = *item;
            mark.rect = visual(QRect(r.left() + 2, (r.top() + r.bottom()) / 2 - 6, 13, 13));
            if (enabled && selected)
                mark.state |= QStyle::State_MouseOver;
            style.drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &mark, painter, widget);
        } else if (item->checked) {
            if (toolMenu) {
                const int s = std::max(item->maxIconWidth - 4, skinToolIconSize);
                const QRect square = visual(QRect(r.left(), r.top() + (r.height() - s) / 2, s, s));
                painter->drawPixmap(square.topLeft(),
                                    skinImage(style, selected
                                                         ? QStringLiteral("skin/tools-hovered-checked-background.png")
                                                         : QStringLiteral("skin/tools-checked-background.png")));
            } else {
                const int s = std::max(item->maxIconWidth, 20);
                QStyleOption plain;
                plain.state = item->state | QStyle::State_Sunken;
                plain.direction = item->direction;
                plain.palette = item->palette;
                plain.fontMetrics = item->fontMetrics;
                plain.rect = visual(QRect(r.left() + 1, r.top() + 1 + (r.height() - s) / 2, s, s));
                drawBevelPanel(painter, plain, false, widget);
            }
        }
    }

    const int checkcol =
        toolMenu ? std::max(item->maxIconWidth - 4, skinToolIconSize) : std::max(item->maxIconWidth, 12);
    const QRect checkRect = visual(QRect(r.left(), r.top(), checkcol, r.height()));

    if (!item->icon.isNull()) {
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        const QIcon::State state = checkable && item->checked ? QIcon::On : QIcon::Off;
        const int extent = style.pixelMetric(QStyle::PM_SmallIconSize, option, widget);
        const QPixmap pixmap = item->icon.pixmap(QSize(extent, extent), mode, state);
        QRect pixmapRect(QPoint(0, 0), pixmap.size() / pixmap.devicePixelRatioF());
        pixmapRect.moveCenter(checkRect.center());
        if (checkable && item->checked && !toolMenu) {
            painter->setPen(textBrush.color());
            painter->drawPixmap(pixmapRect.topLeft() + QPoint(1, 1), pixmap);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::NoBrush);
            painter->drawPixmap(pixmapRect.topLeft(), pixmap);
        }
    }

    const QColor disabledColor = textBrush.color();
    painter->setPen(selected ? item->palette.color(QPalette::HighlightedText) : textBrush.color());
    if (!enabled)
        painter->setPen(disabledColor);

    const QRect textRect(r.left() + checkcol + 5, r.top() + 2, r.width() - checkcol - item->tabWidth - 19,
                         r.height() - 4);
    const QRect vTextRect = visual(textRect);
    if (!item->text.isEmpty()) {
        painter->save();
        QString text = item->text;
        const int tab = text.indexOf(QLatin1Char('\t'));
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        if (!style.styleHint(QStyle::SH_UnderlineShortcut, option, widget))
            flags |= Qt::TextHideMnemonic;
        const bool etch = !enabled && !selected && style.styleHint(QStyle::SH_EtchDisabledText, option, widget);
        if (tab >= 0) {
            const QRect shortcutRect = visual(QRect(textRect.topRight(), QPoint(r.right(), textRect.bottom())));
            const QString shortcut = text.mid(tab + 1);
            if (etch) {
                painter->setPen(item->palette.color(QPalette::Light));
                painter->drawText(shortcutRect.translated(1, 1), flags, shortcut);
                painter->setPen(disabledColor);
            }
            painter->drawText(shortcutRect, flags, shortcut);
            text = text.left(tab);
        }
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(75);
        painter->setFont(font);
        if (etch) {
            painter->setPen(item->palette.color(QPalette::Light));
            painter->drawText(vTextRect.translated(1, 1), flags, text);
            painter->setPen(disabledColor);
        }
        painter->drawText(vTextRect, flags, text);
        painter->restore();
    }

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int dim = (r.height() - 4) / 2;
        const int x = r.right() - 7 - dim;
        const int y = r.top() + r.height() / 2 - (r.height() - 4) / 4;
        QStyleOptionMenuItem arrow = *item;
        arrow.rect = visual(QRect(x, y, dim, dim));
        style.drawPrimitive(item->direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                               : QStyle::PE_IndicatorArrowRight,
                            &arrow, painter, widget);
    }
    painter->restore();
}

QPixmap menuBarPlate(const QStyleOption& option, const ControlColors& colors)
{
    const int w = option.rect.width(), h = option.rect.height();
    QPixmap plate(option.rect.size());
    plate.fill(Qt::white);
    QPainter p(&plate);
    const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const QColor button = option.palette.color(QPalette::Button);
    const QColor window = option.palette.color(QPalette::Window);
    drawGradient(&p, edges(1, 1, w - 2, h - 2), pressed ? button.darker(114) : window.lighter(105),
                 pressed ? button.darker(106) : window.darker(102));
    p.setPen(cosmeticPen(colors.border));
    p.drawRect(edges(0, 0, w - 2, h - 2));
    p.setPen(cosmeticPen(colors.corner));
    const QPoint corners[] = {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)};
    p.drawPoints(corners, 4);
    p.setPen(cosmeticPen(pressed ? button.darker(118) : colors.gradientStart));
    const QLine light[] = {QLine(1, 1, w - 2, 1), QLine(1, 2, 1, h - 3)};
    p.drawLines(light, 2);
    p.setPen(cosmeticPen(pressed ? button.darker(114) : colors.gradientStop.darker(102)));
    const QLine dark[] = {QLine(1, h - 2, w - 2, h - 2), QLine(w - 2, 1, w - 2, h - 3)};
    p.drawLines(dark, 2);
    return plate;
}

void drawMenuBarItem(const TavnoStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget,
                     const ControlColors& colors)
{
    const bool lit = (option.state & QStyle::State_Selected) && (option.state & QStyle::State_Enabled);
    if (!lit) {
        painter->fillRect(option.rect, option.palette.brush(QPalette::Window));
    } else if (option.rect.width() > 0 && option.rect.height() > 0) {
        const QString key = pixmapCacheKey(QStringLiteral("menubaritem"), option, option.rect.size());
        QPixmap plate;
        if (!skinUsePixmapCache || !QPixmapCache::find(key, &plate)) {
            plate = menuBarPlate(option, colors);
            if (skinUsePixmapCache)
                QPixmapCache::insert(key, plate);
        }
        painter->drawPixmap(option.rect.topLeft(), plate);
    }
    if (const auto* item = optionAs<QStyleOptionMenuItem>(&option)) {
        QStyleOptionMenuItem label = *item;
        if (!(label.palette.resolve() & (1u << QPalette::ButtonText)))
            label.palette.setBrush(QPalette::ButtonText, QBrush(label.palette.color(QPalette::WindowText)));
        style.QCommonStyle::drawControl(QStyle::CE_MenuBarItem, &label, painter, widget);
    }
}

void drawMenuBarEmptyArea(const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    if (!widget || !qobject_cast<const QMainWindow*>(widget->parent()))
        return;
    painter->fillRect(option.rect, option.palette.brush(QPalette::Window));
    const QPen kept = painter->pen();
    painter->setPen(cosmeticPen(option.palette.color(QPalette::Dark)));
    painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    painter->setPen(kept);
}

} // namespace

void drawMenuElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                     QPainter* painter, const QWidget* widget, const ControlColors& colors)
{
    switch (element) {
    case QStyle::CE_MenuItem:
        drawMenuItem(style, option, painter, widget, colors);
        break;
    case QStyle::CE_MenuBarItem:
        drawMenuBarItem(style, *option, painter, widget, colors);
        break;
    case QStyle::CE_MenuBarEmptyArea:
        drawMenuBarEmptyArea(*option, painter, widget);
        break;
    default:
        break;
    }
}

} // namespace Painting
} // namespace Style
} // namespace Tavno
