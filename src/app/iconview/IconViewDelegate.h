#pragma once

#include <QAbstractItemDelegate>
#include <QColor>
#include <QPixmap>
#include <QSize>

namespace Tavno {
namespace IconView {

// Colours of a cell: the background gradient, the frame, and the overlay of each cell state.
struct s_colorSet {
    QColor backgroundTop{230, 230, 230};
    QColor backgroundBottom{196, 196, 196};
    QColor frame{120, 120, 130};
    QColor plainOverlay{Qt::black};
    QColor hoverOverlay{Qt::white};
    QColor selectedOverlay{Qt::white};
    QColor currentOverlay{Qt::white};
    float plainOpacity = 0.45f;
    float hoverOpacity = 0.25f;
    float selectedOpacity = 0.5f;
    float currentOpacity = 0.75f;
};

// Paints a thumbnail cell: gradient background, state overlay, frame, the centred thumbnail
// and its outline (a three-line frame on the current cell).
class cDelegate : public QAbstractItemDelegate {
public:
    explicit cDelegate(QObject* parent = nullptr);

    void setCellSize(QSize size);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void drawBackground(QPainter* painter, const QRect& rect) const;
    void drawSelectFrame(QPainter* painter, const QRect& rect) const;

    QSize cellSize{110, 110};
    mutable QPixmap backgroundCache;
    s_colorSet colors;
};

} // namespace IconView
} // namespace Tavno
