#include "document/commands/ConstructThumbnail.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace Tavno::Document::UserCommands {

namespace {

// Light grey 2 × 2 squares at the top left and bottom right of each 4 × 4 tile.
const char* const kCheckerXpm[] = {
    "4 4 2 1",
    " \tc #C0C0C0",
    ".\tc #FFFFFF",
    "  ..",
    "  ..",
    "..  ",
    "..  ",
};

} // namespace

QPixmap ConstructThumbnail(const QImage& image, int size)
{
    QImage canvas(size, size, QImage::Format_ARGB32);
    // Transparent white, not transparent black: scaled or filtered later it does not darken.
    canvas.fill(QColor(255, 255, 255, 0));
    const int x = (size - image.width()) / 2;
    const int y = (size - image.height()) / 2;
    {
        QPainter p(&canvas);
        p.fillRect(QRect(x, y, image.width(), image.height()), QBrush(QImage(kCheckerXpm)));
        p.drawImage(x, y, image);
        p.setPen(QPen(QColor(Qt::darkGray), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(x, y, image.width() - 1, image.height() - 1);
    }
    return QPixmap::fromImage(canvas);
}

} // namespace Tavno::Document::UserCommands
