#include "document/commands/ConstructThumbnail.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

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
    // An image made for a scaled screen keeps its pixels: the canvas has as many per unit, and
    // the checker and the frame are as large on screen as on an unscaled one.
    const qreal ratio = image.devicePixelRatio() > 1.0 ? image.devicePixelRatio() : 1.0;
    const int side = int(std::lround(size * ratio));
    const int line = std::max(1, int(std::lround(ratio)));
    QImage canvas(side, side, QImage::Format_ARGB32);
    // Transparent white, not transparent black: scaled or filtered later it does not darken.
    canvas.fill(QColor(255, 255, 255, 0));
    const int x = (side - image.width()) / 2;
    const int y = (side - image.height()) / 2;
    const int w = image.width(), h = image.height();
    {
        QPainter p(&canvas);
        QBrush checker{QImage(kCheckerXpm)};
        checker.setTransform(QTransform::fromScale(ratio, ratio));
        p.fillRect(QRect(x, y, w, h), checker);
        QImage pixels = image;
        pixels.setDevicePixelRatio(1.0);
        p.drawImage(x, y, pixels);
        const QColor frame(Qt::darkGray);
        p.fillRect(QRect(x, y, w, std::min(line, h)), frame);
        p.fillRect(QRect(x, y + h - std::min(line, h), w, std::min(line, h)), frame);
        p.fillRect(QRect(x, y, std::min(line, w), h), frame);
        p.fillRect(QRect(x + w - std::min(line, w), y, std::min(line, w), h), frame);
    }
    QPixmap out = QPixmap::fromImage(canvas);
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace Tavno::Document::UserCommands
