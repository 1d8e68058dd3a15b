#pragma once

// What the skinned style's painting files share among themselves: the option test of Qt 4's
// cast, the colours worked out on entry of each drawing operation, and the element groups that
// each file paints. Not for code outside the style.

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOption>

class QPainter;
class QWidget;

namespace Tavno {
namespace Style {

class TavnoStyle;

namespace Painting {

// The option as kind T when its type is T's and its version at least `minVersion` (1 unless a
// later version's fields are read). Qt 5's qstyleoption_cast demands the newest version and
// would refuse options that older callers build.
template <typename T> const T* optionAs(const QStyleOption* option, int minVersion = 1)
{
    if (option && option->version >= minVersion && option->type == int(T::Type))
        return static_cast<const T*>(option);
    return nullptr;
}

// The widget's "tavnoShape" text; empty without a widget or property.
QString shapeOf(const QWidget* widget);
// The same property of the widget's parent object.
QString parentShapeOf(const QWidget* widget);

// One-pixel pens that stay one pixel under any transform, as the look's outlines need.
inline QPen cosmeticPen(const QColor& color)
{
    return QPen(color, 0);
}
inline QPen cosmeticPen(const QBrush& brush)
{
    return QPen(brush, 0);
}
// A rectangle by its inclusive edges.
inline QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The palette colour of the widget's background role, Window without a widget.
QColor backgroundColor(const QStyleOption& option, const QWidget* widget);

// A grip image of the theme in force ("skin/..."), else the built-in one; may be null.
QImage gripImage(const char* name);
// Colour-table entries 1 to 3 of a grip: `corner` (with its alpha), its mix with `light`, and
// `light`. Images that are not indexed keep their colours.
void recolourGrip(QImage& image, const QColor& corner, const QColor& light);

// A skin image of the style through its cache; null when missing.
QPixmap skinImage(const TavnoStyle& style, const QString& name);

// The whole image stretched into `target`; nothing for a null image or an empty target (a
// negative width would mirror it).
void stretch(QPainter* painter, const QRect& target, const QPixmap& image);
// Left cap, stretched middle and right cap across `left`..`right`, rows `top`..`bottom`; the caps
// keep their widths.
void threeSlice(QPainter* painter, const QPixmap& left, const QPixmap& middle, const QPixmap& right, int x0, int x1,
                int y0, int y1);

// A brush of the same kind of gradient as `source` (conical, radial, else linear) with its
// geometry, spread and modes and the given stops.
QBrush gradientBrushLike(const QGradient& source, const QGradientStops& stops);

// Worked out on entry of every control drawing.
struct ControlColors {
    QColor border;
    QColor corner;
    QColor gradientStart;
    QColor gradientStop;
    QColor lightShadowStart;
    QColor lightShadowStop;
    QColor highlightInnerDark;
    QColor highlightInnerLight;
};
ControlColors controlColors(const QStyleOption& option, const QWidget* widget);

// Worked out on entry of every primitive drawing.
struct PrimitiveColors {
    QColor border;
    QColor corner;
    QColor baseGradientStart;
    QColor baseGradientStop;
    QColor faintText;
};
PrimitiveColors primitiveColors(const QStyleOption& option, const QWidget* widget);

// Push and tool-button panels, line edits, the status-bar plate, check boxes, radio buttons
// and menu check marks.
void drawSkinPanel(const TavnoStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
                   QPainter* painter, const QWidget* widget, const PrimitiveColors& colors);
// Arrows, the header arrow, tree branches, menu-bar lines, tool-bar handles and separators and
// the dock separator grip.
void drawIndicator(const TavnoStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
                   QPainter* painter, const QWidget* widget, const PrimitiveColors& colors);

// CE_TabBarTab and CE_TabBarTabShape.
void drawTabElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                    QPainter* painter, const QWidget* widget, const ControlColors& colors);
// The bevelled shape of a tab of a rounded shape.
void drawRoundedTabShape(const TavnoStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget,
                         const ControlColors& colors);
// CE_MenuItem, CE_MenuBarItem and CE_MenuBarEmptyArea.
void drawMenuElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                     QPainter* painter, const QWidget* widget, const ControlColors& colors);
// The scroll-bar pieces and the size grip.
void drawScrollBarElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                          QPainter* painter, const QWidget* widget);
// Tool bars, dock titles, tool-box tab shapes, splitters, combo-box labels and item-view items.
void drawToolBarElement(const TavnoStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                        QPainter* painter, const QWidget* widget, const ControlColors& colors);
// A sub-window title bar.
void drawTitleBar(const TavnoStyle& style, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget);

} // namespace Painting
} // namespace Style
} // namespace Tavno
