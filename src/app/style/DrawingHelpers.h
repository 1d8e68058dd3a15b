#pragma once

#include <QBrush>
#include <QColor>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <Qt>

class QPainter;
class QStyleOption;
class QStyleOptionTitleBar;
class QWidget;

namespace Tavno {
namespace Style {

// The drawn (not skin-image) pieces of the skinned look, shared by all of its painting code.
// GUI thread only: they paint with QPainter and some keep their results in QPixmapCache.

// A vertical two-colour gradient over `rect`, kept in QPixmapCache under
// "<w>x<h>-<start argb>-<stop argb>" while the style's pixmap cache is on and the painter is
// untransformed (a transformed painter always paints directly).
void drawGradient(QPainter* painter, const QRect& rect, const QColor& start, const QColor& stop);

// Red, green and blue of `a` weighted by `factor` percent against `b`, each quotient truncated on
// its own; the alpha stays `a`'s.
QColor mixColors(const QColor& a, const QColor& b, int factor);

// The dotted grip of splitters and dock separators from "skin/toolbar-handle-simple.png",
// recoloured from the palette. Vertical lines the grips up to the right, any other orientation
// stacks them downwards; 2 pixels apart.
void drawToolBarHandle(QPainter* painter, const QStyleOption& option, const QRect& rect, Qt::Orientation orientation,
                       const QWidget* widget);

// The gradient body and cut-corner frame of a window-title button. Leaves the border pen set.
void drawTitleButtonFrame(QPainter* painter, const QStyleOptionTitleBar& option, const QRect& rect, bool hover,
                          bool sunken);

// A bevelled button body with its frame over the option's rectangle; `base` takes the body from
// the window colours instead of the button colours.
void drawBevelPanel(QPainter* painter, const QStyleOption& option, bool base, const QWidget* widget);

// A gradient brush re-laid as a vertical linear gradient over `rect` (stops only); other brushes
// come back unchanged.
QBrush brushForRect(const QBrush& brush, const QRectF& rect);

// Multiplies the brush's alpha by `alpha` (0..1): every gradient stop, every texture pixel (the
// faded texture kept in QPixmapCache while the cache is on), or its colour.
void setBrushAlpha(QBrush& brush, qreal alpha);

// "<key>-<state>-<direction>-<active sub-controls>-<palette cache key>-<w>x<h>": a cache key
// that differs whenever any of these inputs of a drawn piece differs.
QString pixmapCacheKey(const QString& key, const QStyleOption& option, const QSize& size);

} // namespace Style
} // namespace Tavno
