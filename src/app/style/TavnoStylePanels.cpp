// Primitives of the skinned style painted from skin images: button panels, line edits, the
// status-bar plate and the check indicators.
#include "app/style/DrawingHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace Tavno {
namespace Style {
namespace Painting {

namespace {

QString stateSuffix(QStyle::State state)
{
    if (!(state & QStyle::State_Enabled))
        return QStringLiteral("-disabled");
    if (state & (QStyle::State_Sunken | QStyle::State_On))
        return QStringLiteral("-clicked");
    if (state & QStyle::State_MouseOver)
        return QStringLiteral("-hover");
    return QString();
}

void drawPushButtonPanel(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const QString shape = shapeOf(widget);
    const auto* button = optionAs<QStyleOptionButton>(option);
    if (!button)
        return;
    const QString suffix = stateSuffix(button->state) + QStringLiteral(".png");
    const QPixmap left = skinImage(style, QStringLiteral("skin/palette-button-left") + suffix);
    const QPixmap right = skinImage(style, QStringLiteral("skin/palette-button-right") + suffix);
    const QPixmap middle = skinImage(style, QStringLiteral("skin/palette-button-tint") + suffix);
    const bool enabled = button->state & QStyle::State_Enabled;
    const QColor separator = enabled ? style.extendedPalette().getColor(Skin::Button1, QColor(0x83, 0x83, 0x8D))
                                     : style.extendedPalette().getColor(Skin::Button2, QColor(0xA1, 0xA1, 0xAB));
    const QRect& r = button->rect;
    int y0 = r.top(), y1 = r.bottom();
    if (middle.height() < r.height()) {
        y0 = r.top() + (r.height() - middle.height()) / 2;
        y1 = y0 + middle.height() - 1;
    }
    const int h = y1 - y0 + 1;
    painter->save();
    if (h < middle.height())
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (shape == QLatin1String(tavnoShapeLeft)) {
        stretch(painter, QRect(r.left(), y0, left.width(), h), left);
        stretch(painter, QRect(r.left() + left.width(), y0, r.width() - left.width() - 1, h), middle);
        painter->setPen(cosmeticPen(separator));
        painter->drawLine(r.right(), y0, r.right(), y1 + 1);
    } else if (shape == QLatin1String(tavnoShapeRight)) {
        painter->setPen(cosmeticPen(separator));
        painter->drawLine(r.left(), y0, r.left(), y1 + 1);
        stretch(painter, QRect(r.left() + 1, y0, r.width() - 1 - right.width(), h), middle);
        stretch(painter, QRect(r.right() + 1 - right.width(), y0, right.width(), h), right);
    } else {
        threeSlice(painter, left, middle, right, r.left(), r.right(), y0, y1);
    }
    painter->restore();
}

void drawToolButtonPanel(const TavnoStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    QString shape = shapeOf(widget);
    if (shape.isEmpty())
        shape = parentShapeOf(widget);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const bool on = state & QStyle::State_On;
    if (shape == QLatin1String(tavnoShapeTool) || shape == QLatin1String(tavnoShapeToolBar)) {
        const bool hovered = enabled && (state & QStyle::State_MouseOver);
        if (hovered)
            stretch(painter, option.rect, skinImage(style, QStringLiteral("skin/tools-hovered-background.png")));
        if (on) {
            const QPixmap checked = skinImage(style, QStringLiteral("skin/tools-checked-background.png"));
            const qreal opacity = painter->opacity();
            painter->setOpacity(hovered ? 0.5 : 1.0);
            painter->drawPixmap(option.rect.left() + (option.rect.width() - checked.width()) / 2,
                                option.rect.top() + (option.rect.height() - checked.height()) / 2, checked);
            painter->setOpacity(opacity);
        }
        return;
    }
    if (shape == QLatin1String(tavnoShapeToolBtn)) {
        const bool sunken = state & QStyle::State_Sunken;
        const bool over = state & QStyle::State_MouseOver;
        QString name;
        if (!enabled)
            name = on ? QStringLiteral("checked-disabled") : QStringLiteral("normal-disabled");
        else if (sunken)
            name = on ? QStringLiteral("checked-clicked") : QStringLiteral("normal-clicked");
        else if (over)
            name = on ? QStringLiteral("checked-hovered") : QStringLiteral("normal-hovered");
        else
            name = on ? QStringLiteral("checked") : QStringLiteral("normal");
        stretch(painter, option.rect,
                skinImage(style, QStringLiteral("skin/tool-button-") + name + QStringLiteral(".png")));
        return;
    }
    if (enabled || !(state & QStyle::State_AutoRaise))
        drawBevelPanel(painter, option, true, widget);
}

void drawLineEditFrame(const TavnoStyle& style, const QStyleOption* option, QPainter* painter)
{
    if (!optionAs<QStyleOptionFrame>(option))
        return;
    const QPixmap left = skinImage(style, QStringLiteral("skin/palette-input-left.png"));
    const QPixmap right = skinImage(style, QStringLiteral("skin/palette-input-right.png"));
    const QPixmap middle = skinImage(style, QStringLiteral("skin/palette-input-htint.png"));
    const QRect& r = option->rect;
    int y0 = r.top(), y1 = r.bottom();
    // A field one pixel taller than the images keeps its full height.
    if (r.height() - middle.height() > 1) {
        y0 = r.top() + (r.height() - middle.height()) / 2;
        y1 = y0 + middle.height() - 1;
    }
    threeSlice(painter, left, middle, right, r.left(), r.right(), y0, y1);
}

void drawLineEditPanel(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    // Spin boxes and combo boxes draw their own field around the edit.
    if (widget &&
        (qobject_cast<const QComboBox*>(widget->parent()) || qobject_cast<const QAbstractSpinBox*>(widget->parent())))
        return;
    const auto* frame = optionAs<QStyleOptionFrame>(option);
    if (!frame)
        return;
    const int lw = frame->lineWidth;
    const QRect& r = frame->rect;
    const QRect inside = edges(r.left() + lw, r.top() + lw, r.right() - lw, r.bottom() - lw);
    if (inside.isValid())
        painter->fillRect(inside, frame->palette.brush(QPalette::Base));
    if (lw > 0)
        style.drawPrimitive(QStyle::PE_FrameLineEdit, option, painter, widget);
}

void drawStatusBarPlate(const TavnoStyle& style, const QStyleOption& option, QPainter* painter, const QWidget* widget)
{
    const QPixmap middle = skinImage(style, QStringLiteral("skin/statusbar-plate-htint.png"));
    const QRect& r = option.rect;
    // Without a widget there is no window to be maximised.
    if (widget && widget->window()->isMaximized()) {
        stretch(painter, r, middle);
        return;
    }
    threeSlice(painter, skinImage(style, QStringLiteral("skin/statusbar-plate-left.png")), middle,
               skinImage(style, QStringLiteral("skin/statusbar-plate-right.png")), r.left(), r.right(), r.top(),
               r.bottom());
}

void drawCheckBox(const TavnoStyle& style, const QStyleOption& option, QPainter* painter)
{
    const QStyle::State state = option.state;
    QString word;
    if (!(state & QStyle::State_Enabled))
        word = QStringLiteral("disabled");
    else if (state & QStyle::State_Sunken)
        word = QStringLiteral("clicked");
    else if (state & QStyle::State_MouseOver)
        word = QStringLiteral("hover");
    else
        word = QStringLiteral("normal");
    QString name = QStringLiteral("skin/checkbox-") + word;
    if (state & QStyle::State_NoChange)
        name += QStringLiteral("-partial");
    else if (state & QStyle::State_On)
        name += QStringLiteral("-checked");
    painter->drawPixmap(option.rect.topLeft(), skinImage(style, name + QStringLiteral(".png")));
}

void drawRadioButton(const TavnoStyle& style, const QStyleOption* option, QPainter* painter)
{
    const auto* button = optionAs<QStyleOptionButton>(option);
    if (!button)
        return;
    const QStyle::State state = button->state;
    QString word;
    if (!(state & QStyle::State_Enabled))
        word = QStringLiteral("disabled");
    else if (state & QStyle::State_Sunken)
        word = QStringLiteral("clicked");
    else if (state & QStyle::State_MouseOver)
        word = QStringLiteral("hover");
    else
        word = QStringLiteral("normal");
    QString name = QStringLiteral("skin/radiobutton-") + word;
    if (state & QStyle::State_On)
        name += QStringLiteral("-checked");
    painter->drawPixmap(button->rect.left(), button->rect.top() + 1, skinImage(style, name + QStringLiteral(".png")));
}

void drawMenuCheckMark(const TavnoStyle& style, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* item = optionAs<QStyleOptionMenuItem>(option);
    if (!item) {
        style.QWindowsStyle::drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, option, painter, widget);
        return;
    }
    if (!item->checked)
        return;
    if (!qobject_cast<const QComboBox*>(widget) && item->checkType != QStyleOptionMenuItem::Exclusive) {
        style.QWindowsStyle::drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, option, painter, widget);
        return;
    }
    const QPixmap dot =
        skinImage(style, (item->state & QStyle::State_MouseOver) ? QStringLiteral("skin/dropout-point-aktiv.png")
                                                                 : QStringLiteral("skin/dropout-point.png"));
    const QRect& r = item->rect;
    painter->drawPixmap(r.left() + (r.width() - dot.width()) / 2, r.top() + (r.height() - dot.height()) / 2, dot);
}

} // namespace

void drawSkinPanel(const TavnoStyle& style, QStyle::PrimitiveElement element, const QStyleOption* option,
                   QPainter* painter, const QWidget* widget, const PrimitiveColors&)
{
    switch (element) {
    case QStyle::PE_PanelButtonCommand:
        drawPushButtonPanel(style, option, painter, widget);
        break;
    case QStyle::PE_PanelButtonTool:
        drawToolButtonPanel(style, *option, painter, widget);
        break;
    case QStyle::PE_FrameLineEdit:
        drawLineEditFrame(style, option, painter);
        break;
    case QStyle::PE_PanelLineEdit:
        drawLineEditPanel(style, option, painter, widget);
        break;
    case QStyle::PE_PanelStatusBar:
        drawStatusBarPlate(style, *option, painter, widget);
        break;
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorItemViewItemCheck:
        if (option->version < 1)
            style.QWindowsStyle::drawPrimitive(element, option, painter, widget);
        else
            drawCheckBox(style, *option, painter);
        break;
    case QStyle::PE_IndicatorRadioButton:
        drawRadioButton(style, option, painter);
        break;
    case QStyle::PE_IndicatorMenuCheckMark:
        drawMenuCheckMark(style, option, painter, widget);
        break;
    default:
        break;
    }
}

} // namespace Painting
} // namespace Style
} // namespace Tavno
