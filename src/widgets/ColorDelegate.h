#pragma once

#include <QItemDelegate>

namespace Tavno::GUI {

// Paints list items whose decoration is a colour, an icon or a pixmap as a plain swatch with
// its check box and no text, never tinted as selected; other items as the base class does.
class ColorDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit ColorDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                        const QPixmap& pixmap) const override;
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override;
};

} // namespace Tavno::GUI
