#include "widgets/ColorDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace Tavno::GUI {

ColorDelegate::ColorDelegate(QObject* parent) : QItemDelegate(parent) {}

void ColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant decorationValue = index.model() ? index.data(Qt::DecorationRole) : QVariant();
    const int type = decorationValue.userType();
    if (!decorationValue.isValid() || (type != QMetaType::QColor && type != QMetaType::QIcon && type != QMetaType::QPixmap)) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = setOptions(index, option);
    const QPixmap pixmap = decoration(opt, decorationValue);
    QRect decorationRect(QPoint(0, 0), pixmap.size() / pixmap.devicePixelRatio());

    Qt::CheckState checkState = Qt::Unchecked;
    QRect checkRect;
    const QVariant checkValue = index.data(Qt::CheckStateRole);
    if (checkValue.isValid()) {
        checkState = static_cast<Qt::CheckState>(checkValue.toInt());
        checkRect = doCheck(opt, opt.rect, checkValue);
    }

    painter->save();
    QRect textRect;
    doLayout(opt, &checkRect, &decorationRect, &textRect, false);
    drawBackground(painter, opt, index);
    drawCheck(painter, opt, checkRect, checkState);
    drawDecoration(painter, opt, decorationRect, pixmap);
    if (opt.state & QStyle::State_HasFocus) {
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setPen(Qt::DotLine);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void ColorDelegate::drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                   const QPixmap& pixmap) const
{
    if (pixmap.isNull() || !rect.isValid()) {
        QItemDelegate::drawDecoration(painter, option, rect, pixmap);
        return;
    }
    // Drawn as it is: a colour swatch must not take the selection tint.
    const QSize size = pixmap.size() / pixmap.devicePixelRatio();
    const QPoint at = QStyle::alignedRect(option.direction, option.decorationAlignment, size, rect).topLeft();
    painter->drawPixmap(at, pixmap);
}

void ColorDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const
{
    if (!(option.state & QStyle::State_HasFocus))
        return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    if (rect.isValid())
        focus.rect = rect;
    focus.state |= QStyle::State_KeyboardFocusChange;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    focus.backgroundColor =
        option.palette.color(group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, nullptr);
}

} // namespace Tavno::GUI
