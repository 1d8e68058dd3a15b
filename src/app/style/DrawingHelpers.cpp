/*
 * Paints gradients, grips and bevelled frames from palette or fixed colours, and reworks brushes
 * for the callers' own painting. Both frame painters lay their body through drawGradient, inset by
 * one pixel, and then draw the border around it with cosmetic pens. drawGradient and the texture
 * branch of setBrushAlpha share QPixmapCache and skip it when skinUsePixmapCache is off, computing
 * the same result afresh. Cached pieces depend only on what their key holds, so a new input to a
 * drawing must also enter its key.
 */
#include "app/style/DrawingHelpers.h"

#include "app/style/SkinValues.h"
#include "app/style/TavnoStylePainting.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace Tavno {
namespace Style {

using Painting::cosmeticPen;
using Painting::edges;

namespace {

void paintGradient(QPainter* painter, const QRect& rect, const QColor& start, const QColor& stop)
{
    // The gradient runs straight down, so x only has to be equal at both ends. QRect::bottom() is
    // the last row inside, top + height - 1.
    const int x = (rect.left() + rect.right()) / 2;
    QLinearGradient gradient(x, rect.top(), x, rect.bottom());
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, stop);
    painter->fillRect(rect, gradient);
}

// A cached piece drawn at integer device pixels would land between pixels under any transform.
bool untransformed(const QPainter* painter)
{
    // deviceTransform() takes in everything between painter and device, so this catches more than
    // the world matrix tested below.
    if (painter->deviceTransform().type() != QTransform::TxNone)
        return false;
    const QTransform& world = painter->worldTransform();
    const double eps = 1e-12;
    return std::abs(world.m11() - 1) <= eps && std::abs(world.m22() - 1) <= eps && std::abs(world.m12()) <= eps &&
           std::abs(world.m21()) <= eps && std::abs(world.dx()) <= eps && std::abs(world.dy()) <= eps;
}

int channel(int a, int b, int factor)
{
    // Each product is divided on its own, so rounding losses add up: 255 mixed with 255 at 50
    // gives 127 + 127 = 254, not 255. The bound matters for factors outside 0..100, which would
    // push a channel out of range.
    return qBound(0, (a * factor) / 100 + (b * (100 - factor)) / 100, 255);
}

} // namespace

void drawGradient(QPainter* painter, const QRect& rect, const QColor& start, const QColor& stop)
{
    // An empty rectangle must stop here, as no pixmap of that size could be painted on.
    if (!painter || rect.width() <= 0 || rect.height() <= 0)
        return;
    if (!skinUsePixmapCache || !untransformed(painter)) {
        paintGradient(painter, rect, start, stop);
        return;
    }
    // The position is left out because the piece is painted at the origin; equal sizes and colours
    // share one pixmap wherever they are drawn. rgba() keeps the alpha in the key, so translucent
    // variants stay apart.
    const QString key =
        QString::asprintf("%dx%d-%x-%x", rect.width(), rect.height(), unsigned(start.rgba()), unsigned(stop.rgba()));
    QPixmap piece;
    if (QPixmapCache::find(key, &piece)) {
        painter->drawPixmap(rect, piece);
        return;
    }
    piece = QPixmap(rect.size());
    // A new pixmap has undefined content, and translucent gradient colours would blend with it.
    piece.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the pixmap is drawn and cached.
        QPainter piecePainter(&piece);
        paintGradient(&piecePainter, QRect(0, 0, rect.width(), rect.height()), start, stop);
    }
    painter->drawPixmap(rect, piece);
    QPixmapCache::insert(key, piece);
}

QColor mixColors(const QColor& a, const QColor& b, int factor)
{
    QColor mixed = a;
    mixed.setRgb(channel(a.red(), b.red(), factor), channel(a.green(), b.green(), factor),
                 channel(a.blue(), b.blue(), factor), a.alpha());
    return mixed;
}

void drawToolBarHandle(QPainter* painter, const QStyleOption& option, const QRect& rect, Qt::Orientation orientation,
                       const QWidget* widget)
{
    const QColor border = option.palette.color(QPalette::Window).darker(178);
    QColor corner = mixColors(Painting::backgroundColor(option, widget), border, 50);
    corner.setAlpha(170);
    // The image is a copy of its own for this call, so recolouring it changes nothing for the next
    // caller.
    QImage grip = Painting::gripImage("skin/toolbar-handle-simple.png");
    Painting::recolourGrip(grip, corner, option.palette.color(QPalette::Light));
    if (grip.isNull())
        return;
    const int spacing = 2;
    if (orientation == Qt::Vertical) {
        // The step counts the gap after the last grip as well: a 4 pixel wide grip steps by 6, so
        // a rectangle 22 wide gets 22 / 6 = 3 grips. A rectangle narrower than one step gets none.
        const int step = grip.width() + spacing;
        const int n = rect.width() / step;
        for (int i = 0; i < n; ++i)
            painter->drawImage(QPoint(rect.left() + i * step, rect.top()), grip);
    } else {
        const int step = grip.height() + spacing;
        const int n = rect.height() / step;
        for (int i = 0; i < n; ++i)
            painter->drawImage(QPoint(rect.left(), rect.top() + i * step), grip);
    }
}

void drawTitleButtonFrame(QPainter* painter, const QStyleOptionTitleBar& option, const QRect& rect, bool hover,
                          bool sunken)
{
    if (rect.isNull())
        return;
    const bool active = option.titleBarState & QStyle::State_Active;
    // Hovered and pressed buttons share one set of colours.
    const bool lit = hover || sunken;
    QRgb start, stop, border;
    if (active) {
        start = lit ? 0x7D8BB1 : 0x55689A;
        stop = lit ? 0x939EBE : 0x7381AB;
        border = lit ? 0x627097 : 0x324577;
    } else {
        start = lit ? 0x9E9E9E : 0x818181;
        stop = lit ? 0xABABAB : 0x929292;
        border = lit ? 0x838383 : 0x5E5E5E;
    }
    // The colour constants carry no alpha byte; QColor made from a QRgb ignores alpha and is
    // opaque, so they can be used as they are.
    drawGradient(painter, rect.adjusted(1, 1, -1, -1), QColor(start), QColor(stop));
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter->setPen(cosmeticPen(QColor(border)));
    const QLine lines[] = {QLine(l + 2, t, r - 2, t), QLine(l + 2, b, r - 2, b), QLine(l, t + 2, l, b - 2),
                           QLine(r, t + 2, r, b - 2)};
    painter->drawLines(lines, 4);
    const QPoint points[] = {QPoint(l + 1, t + 1), QPoint(r - 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 1, b - 1)};
    painter->drawPoints(points, 4);
}

void drawBevelPanel(QPainter* painter, const QStyleOption& option, bool base, const QWidget* widget)
{
    const QPen saved = painter->pen();
    const QColor button = option.palette.color(QPalette::Button);
    const QColor window = option.palette.color(QPalette::Window);
    const QColor lightEdge = button.lighter(104);
    const QColor darkEdge = button.darker(105);
    const bool sunken = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const QRect& rect = option.rect;
    // Only a button that is both disabled and auto-raising goes without a body; its frame is still
    // drawn below. For a sunken or checked button the pressed colours win over base.
    if ((option.state & QStyle::State_Enabled) || !(option.state & QStyle::State_AutoRaise)) {
        if (sunken)
            drawGradient(painter, rect.adjusted(1, 1, -1, -1), button.darker(114), button.darker(106));
        else
            drawGradient(painter, rect.adjusted(1, 1, -1, -1), base ? window.lighter(105) : lightEdge,
                         base ? window.darker(102) : darkEdge);
    }
    const QColor border = window.darker(178);
    const QColor corner = mixColors(Painting::backgroundColor(option, widget), border, 50);
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();

    painter->setPen(cosmeticPen(border));
    // right() and bottom() are inclusive. For a 10x10 rectangle at the origin the top edge covers
    // x 2 to 7, the cut pixel is (1,1), the softened ones are (1,0) and (0,1), and (0,0) stays
    // untouched, which rounds the corner.
    const QLine frame[] = {QLine(l + 2, t, r - 2, t), QLine(l + 2, b, r - 2, b), QLine(l, t + 2, l, b - 2),
                           QLine(r, t + 2, r, b - 2)};
    painter->drawLines(frame, 4);
    const QPoint cut[] = {QPoint(l + 1, t + 1), QPoint(r - 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 1, b - 1)};
    painter->drawPoints(cut, 4);

    // The half-strength colour between background and border smooths the step between the straight
    // edges and the cut pixels.
    painter->setPen(cosmeticPen(corner));
    const QPoint soft[] = {QPoint(l + 1, t), QPoint(r - 1, t), QPoint(l + 1, b), QPoint(r - 1, b),
                           QPoint(l, t + 1), QPoint(r, t + 1), QPoint(l, b - 1), QPoint(r, b - 1)};
    painter->drawPoints(soft, 8);

    painter->setPen(cosmeticPen(sunken ? button.darker(118) : lightEdge));
    // The bevel lies one pixel inside the frame and starts two pixels in, so it does not paint
    // over the cut corner pixels set above.
    const QLine upperLeft[] = {QLine(l + 2, t + 1, r - 2, t + 1), QLine(l + 1, t + 2, l + 1, b - 2)};
    painter->drawLines(upperLeft, 2);
    painter->setPen(cosmeticPen(sunken ? button.darker(110) : darkEdge.darker(102)));
    const QLine lowerRight[] = {QLine(l + 2, b - 1, r - 2, b - 1), QLine(r - 1, t + 2, r - 1, b - 2)};
    painter->drawLines(lowerRight, 2);
    // The pen is put back for the caller; drawTitleButtonFrame does not do this.
    painter->setPen(saved);
}

QBrush brushForRect(const QBrush& brush, const QRectF& rect)
{
    const QGradient* gradient = brush.gradient();
    if (!gradient)
        return brush;
    const qreal x = rect.x() + rect.width() * 0.5;
    QLinearGradient vertical(x, rect.y(), x, rect.y() + rect.height());
    // Only the stops carry over; the old direction, shape and coordinate mode are dropped. The new
    // end points are in the coordinates of rect, so the brush suits that rectangle alone.
    vertical.setStops(gradient->stops());
    return QBrush(vertical);
}

void setBrushAlpha(QBrush& brush, qreal alpha)
{
    if (const QGradient* gradient = brush.gradient()) {
        // The stops are a copy, and the new brush is built before the assignment, because the
        // gradient pointer belongs to the brush being replaced.
        QGradientStops stops = gradient->stops();
        for (QGradientStop& stop : stops)
            stop.second.setAlphaF(stop.second.alphaF() * alpha);
        brush = Painting::gradientBrushLike(*gradient, stops);
        return;
    }
    const QPixmap texture = brush.texture();
    if (!texture.isNull()) {
        // The pixmap's cacheKey identifies its content, so the same texture faded by the same
        // alpha is found again.
        const QString key = QStringLiteral("qbrushtexture-alpha-%1-%2").arg(alpha).arg(texture.cacheKey());
        QPixmap faded;
        if (!skinUsePixmapCache || !QPixmapCache::find(key, &faded)) {
            // ARGB32 is not premultiplied, so scaling the alpha alone is right and red, green and
            // blue stay as they are. An alpha of 255 at 0.5 becomes 127, the fraction being cut
            // off.
            QImage image = texture.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const int a = qBound(0, int(qAlpha(line[x]) * alpha), 255);
                    line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a);
                }
            }
            faded = QPixmap::fromImage(image);
            if (skinUsePixmapCache)
                QPixmapCache::insert(key, faded);
        }
        brush.setTexture(faded);
        return;
    }
    QColor color = brush.color();
    color.setAlphaF(qBound<qreal>(0, color.alphaF() * alpha, 1));
    brush.setColor(color);
}

QString pixmapCacheKey(const QString& key, const QStyleOption& option, const QSize& size)
{
    // Complex option types are numbered from SO_Complex upwards, and only those may be cast to
    // read activeSubControls; simple options put 0 in the key.
    int active = 0;
    if (option.version >= 1 && option.type >= QStyleOption::SO_Complex)
        active = int(static_cast<const QStyleOptionComplex&>(option).activeSubControls);
    // The palette's cache key stands for all its colours: two palettes built separately may have
    // equal colours and different keys, which costs a repeated drawing but never returns a wrong
    // one.
    return QString::asprintf("%s-%d-%d-%d-%lld-%dx%d", key.toLatin1().constData(), int(option.state),
                             int(option.direction), active, static_cast<long long>(option.palette.cacheKey()),
                             size.width(), size.height());
}

} // namespace Style
} // namespace Tavno
