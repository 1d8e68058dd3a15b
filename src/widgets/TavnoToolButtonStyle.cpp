/*
 * Paints tool buttons piece by piece in drawComplexControl and forwards other control elements,
 * primitives and complex controls. Each forward goes through appStyle, with QCommonStyle as the
 * fallback. The menu arrow of a tool button takes the same route through drawPrimitive, so it
 * looks as it does in the application style. The class adds no fields, so the result depends on
 * the option passed in and on the application style.
 */
#include "widgets/TavnoToolButtonStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {
// Null when this object is itself the application style: forwarding to it would call the same
// override again without end.
const QStyle* appStyle(const QStyle* self)
{
    const QStyle* style = QApplication::style();
    return style == self ? nullptr : style;
}
} // namespace

TavnoToolButtonStyle::TavnoToolButtonStyle() = default;

void TavnoToolButtonStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const
{
    if (const QStyle* style = appStyle(this))
        style->drawControl(element, option, painter, widget);
    else
        QCommonStyle::drawControl(element, option, painter, widget);
}

void TavnoToolButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                         const QWidget* widget) const
{
    if (const QStyle* style = appStyle(this))
        style->drawPrimitive(element, option, painter, widget);
    else
        QCommonStyle::drawPrimitive(element, option, painter, widget);
}

void TavnoToolButtonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ToolButton) {
        if (const QStyle* style = appStyle(this))
            style->drawComplexControl(control, option, painter, widget);
        else
            QCommonStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool)
        return;
    // subControlRect is not overridden here, so the arrow's place comes from QCommonStyle's
    // geometry.
    const QRect menuArea = subControlRect(control, tool, SC_ToolButtonMenu, widget);

    State buttonFlags = tool->state;
    if ((buttonFlags & State_AutoRaise) && !(buttonFlags & State_MouseOver) && !(buttonFlags & State_Enabled))
        buttonFlags &= ~State_Raised;
    State menuFlags = buttonFlags;
    if (tool->activeSubControls & SC_ToolButtonMenu)
        menuFlags |= State_Sunken;

    if (tool->subControls & SC_ToolButton) {
        // Disabled wins over hover. Active needs both hover and auto-raise, so a hovered button
        // without auto-raise keeps the Normal image.
        const QIcon::Mode mode = !(tool->state & State_Enabled) ? QIcon::Disabled
                                 : ((tool->state & State_MouseOver) && (tool->state & State_AutoRaise)) ? QIcon::Active
                                                                                                        : QIcon::Normal;
        const QIcon::State iconState = (tool->state & (State_On | State_Sunken)) ? QIcon::On : QIcon::Off;
        const QSize size = tool->iconSize.boundedTo(tool->rect.size());
        const QPixmap pixmap = tool->icon.pixmap(size, mode, iconState);
        if (!pixmap.isNull()) {
            // alignedRect works in logical units: a 64 pixel pixmap at ratio 2 is placed as 32.
            const QSize shown = pixmap.size() / pixmap.devicePixelRatio();
            painter->drawPixmap(QStyle::alignedRect(tool->direction, Qt::AlignCenter, shown, tool->rect), pixmap);
        }
    }
    if (tool->subControls & SC_ToolButtonMenu) {
        // A copy, so that rect and state can change for the arrow while the caller's option stays
        // as it is.
        QStyleOption menu = *tool;
        menu.rect = menuArea;
        menu.state = menuFlags;
        if (menuFlags & (State_Raised | State_Sunken | State_On))
            drawPrimitive(PE_IndicatorButtonDropDown, &menu, painter, widget);
        drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
    }
    if (!tool->text.isEmpty())
        drawItemText(painter, tool->rect, Qt::AlignCenter, tool->palette, tool->state & State_Enabled, tool->text,
                     QPalette::ButtonText);
}
