#include "app/iconview/IconViewDelegate.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <cmath>

namespace Tavno {
namespace IconView {

namespace {

// Nearest pixel, halves up.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

QPixmap decorationPixmap(const QVariant& decoration, int extent)
{
    switch (decoration.userType()) {
    case QMetaType::QIcon:
        return decoration.value<QIcon>().pixmap(QSize(extent, extent), QIcon::Normal, QIcon::Off);
    case QMetaType::QImage:
        return QPixmap::fromImage(decoration.value<QImage>());
    case QMetaType::QPixmap:
        return decoration.value<QPixmap>();
    default:
        return QPixmap();
    }
}

} // namespace

cDelegate::cDelegate(QObject* parent) : QAbstractItemDelegate(parent) {}

void cDelegate::setCellSize(QSize size)
{
    cellSize = size;
}

QSize cDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return cellSize;
}

void cDelegate::drawBackground(QPainter* painter, const QRect& rect) const
{
    backgroundCache = QPixmap(rect.size());
    QLinearGradient gradient(0, 0, 0, rect.height());
    gradient.setColorAt(0.0, colors.backgroundTop);
    gradient.setColorAt(0.3, colors.backgroundTop);
    gradient.setColorAt(1.0, colors.backgroundBottom);
    QPainter cache(&backgroundCache);
    cache.fillRect(QRect(QPoint(0, 0), rect.size()), gradient);
    cache.end();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawPixmap(rect.topLeft(), backgroundCache);
}

void cDelegate::drawSelectFrame(QPainter* painter, const QRect& rect) const
{
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::darkGray, 1));
    painter->drawRect(rect.adjusted(-3, -3, 2, 2));
    painter->setPen(QPen(Qt::white, 1));
    painter->drawRect(rect.adjusted(-2, -2, 1, 1));
    painter->setPen(QPen(Qt::black, 1));
    painter->drawRect(rect.adjusted(-1, -1, 0, 0));
}

void cDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const QRect cell = option.rect;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool current = view && view->currentIndex() == index;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool selected = option.state & QStyle::State_Selected;

    painter->save();
    drawBackground(painter, cell);
    if (current || selected || hovered) {
        painter->setCompositionMode(QPainter::CompositionMode_Overlay);
        const qreal before = painter->opacity();
        if (current) {
            painter->setOpacity(colors.currentOpacity);
            painter->fillRect(cell, colors.currentOverlay);
        } else if (selected) {
            painter->setOpacity(colors.selectedOpacity);
            painter->fillRect(cell, colors.selectedOverlay);
        } else {
            painter->setOpacity(colors.hoverOpacity);
            painter->fillRect(cell, colors.hoverOverlay);
        }
        painter->setOpacity(before);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(colors.frame, 1));
    painter->drawRect(cell.adjusted(0, 0, -1, -1));

    const QPixmap pixmap = decorationPixmap(index.data(Qt::DecorationRole), 2 * qMax(cell.width(), cell.height()));
    if (!pixmap.isNull()) {
        const QRect area = cell.adjusted(5, 5, -5, -5);
        QSize fit = area.size();
        const int longer = qMax(pixmap.width(), pixmap.height());
        // Nearly square thumbnails in roomy cells get a little more air around them.
        if (cell.width() >= 81 && 10 * qAbs(pixmap.width() - pixmap.height()) <= longer)
            fit -= QSize(6, 6);
        const QSize scaled = pixmap.size().scaled(fit, Qt::KeepAspectRatio);
        const QRect target(area.left() + roundHalfUp((area.width() - scaled.width()) / 2.0),
                           area.top() + roundHalfUp((area.height() - scaled.height()) / 2.0), scaled.width(),
                           scaled.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawPixmap(target, pixmap);
        if (current) {
            drawSelectFrame(painter, target);
        } else {
            // Just outside the top and left edges, on the right and bottom ones.
            painter->setPen(QPen(Qt::black, 1));
            painter->drawRect(target.adjusted(-1, -1, -1, -1));
        }
    }
    painter->restore();
}

} // namespace IconView
} // namespace Tavno
