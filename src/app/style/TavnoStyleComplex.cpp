// Complex controls of the skinned style: spin boxes, combo boxes and sliders from stretched
// skin strips, scroll bars as pieces of control drawing, and tool buttons by their skin shape.
#include "app/style/DrawingHelpers.h"
#include "app/style/Skin.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleOptionGeneralSlider.h"
#include "app/style/TavnoStyle.h"
#include "app/style/TavnoStylePainting.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace Tavno {
namespace Style {

using namespace Painting;

namespace {

// A strip image's height centres the strip when the control is more than a pixel taller.
QRect centredStrip(const QRect& rect, int imageHeight)
{
    QRect strip = rect;
    // A control at most one pixel taller than the image, or shorter than it, keeps its full
    // height, and the images are stretched to fit. A control 30 pixels high with an image of 22
    // gets a strip 4 pixels below its top; at 25 pixels the offset is 3 / 2 = 1, leaving one pixel
    // above and two below.
    if (rect.height() - imageHeight > 1) {
        // setTop leaves the bottom edge where it is and so shortens the rectangle. setHeight has
        // to follow it; in the opposite order the offset would be taken off the final height.
        strip.setTop(rect.top() + (rect.height() - imageHeight) / 2);
        strip.setHeight(imageHeight);
    }
    return strip;
}

// The caps keep their own widths and take the strip's height, and the middle takes the width that
// is left. For a strip 100 wide at x = 10 with caps 4 and 20 wide, the left cap covers 10 to 13,
// the middle 14 to 89 and the right cap 90 to 109.
void drawStrip(QPainter* painter, const QRect& strip, const QPixmap& left, const QPixmap& middle, const QPixmap& right)
{
    stretch(painter, QRect(strip.left(), strip.top(), left.width(), strip.height()), left);
    stretch(
        painter,
        QRect(strip.left() + left.width(), strip.top(), strip.width() - left.width() - right.width(), strip.height()),
        middle);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 that ends the cap flush
    // with the strip.
    stretch(painter, QRect(strip.right() + 1 - right.width(), strip.top(), right.width(), strip.height()), right);
}

// The field strip goes first and the requested step buttons over it, because the strip spans the
// full width of the control and would hide buttons drawn earlier.
void drawSpinBox(const TavnoStyle& style, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget)
{
    const auto* spin = optionAs<QStyleOptionSpinBox>(option);
    if (!spin)
        return;
    const bool enabled = spin->state & QStyle::State_Enabled;
    // This state belongs to the whole control; activeSubControls decides below which button it
    // applies to.
    const bool pressed = spin->state & (QStyle::State_Sunken | QStyle::State_On);
    const QPixmap middle = skinImage(style, QStringLiteral("skin/palette-input-htint.png"));
    // The middle image alone sets the height of the strip, and the caps are stretched to match it.
    drawStrip(painter, centredStrip(spin->rect, middle.height()),
              skinImage(style, QStringLiteral("skin/palette-input-left.png")), middle,
              skinImage(style, QStringLiteral("skin/palette-input-right.png")));

    // Ties a button to the step flag it needs and to its image name without state suffix and
    // extension.
    struct Button {
        QStyle::SubControl control;
        QAbstractSpinBox::StepEnabledFlag step;
        const char* stem;
    };
    const Button buttons[] = {
        {QStyle::SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, "skin/palette-input-right-plus"},
        {QStyle::SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, "skin/palette-input-right-minus"}};
    for (const Button& button : buttons) {
        if (!(spin->subControls & button.control))
            continue;
        const bool active = spin->activeSubControls & button.control;
        QString name = QLatin1String(button.stem);
        // The order of the tests is the precedence of the looks: an impossible step beats a press,
        // and a press beats hovering. If only StepDownEnabled is set, the plus button takes its
        // "-disabled" image even while it is pressed, and the minus button still follows the
        // pointer.
        if (!(spin->stepEnabled & button.step) || !enabled)
            name += QStringLiteral("-disabled");
        else if (pressed && active)
            name += QStringLiteral("-clicked");
        else if (active && (spin->state & QStyle::State_MouseOver))
            name += QStringLiteral("-hover");
        stretch(painter, style.subControlRect(QStyle::CC_SpinBox, spin, button.control, widget),
                skinImage(style, name + QStringLiteral(".png")));
    }
}

// The arrow and its state show only through the choice of the right image, whose width also
// decides where the middle ends. The box's text is not drawn here.
void drawComboBox(const TavnoStyle& style, const QStyleOptionComplex* option, QPainter* painter)
{
    const auto* combo = optionAs<QStyleOptionComboBox>(option);
    if (!combo)
        return;
    const bool enabled = combo->state & QStyle::State_Enabled;
    const bool pressed = combo->state & (QStyle::State_Sunken | QStyle::State_On);
    const bool editable = combo->editable;
    // Only a non-editable box uses this suffix. An editable one takes the same left and middle
    // images whether enabled or not, and shows its disabled look through the arrow image.
    const QString disabled = enabled ? QString() : QStringLiteral("-disabled");
    const QPixmap left =
        skinImage(style, editable ? QStringLiteral("skin/palette-input-left.png")
                                  : QStringLiteral("skin/palette-dropbox-left") + disabled + QStringLiteral(".png"));
    const QPixmap middle =
        skinImage(style, editable ? QStringLiteral("skin/palette-input-htint.png")
                                  : QStringLiteral("skin/palette-dropbox-htint") + disabled + QStringLiteral(".png"));
    QString rightName;
    // Without the arrow among the requested parts the strip ends in a plain cap, which has no
    // pressed or hover variant.
    if (!(combo->subControls & QStyle::SC_ComboBoxArrow)) {
        rightName = editable ? QStringLiteral("skin/palette-input-right.png")
                             : QStringLiteral("skin/palette-dropbox-right") + disabled + QStringLiteral(".png");
    } else {
        // The whole of a non-editable box acts as its button.
        const bool active = (combo->activeSubControls & QStyle::SC_ComboBoxArrow) || !editable;
        // The suffix follows the order disabled, pressed, hovered. An enabled non-editable box
        // under the pointer ends up with "skin/palette-dropbox-right-hover.png"; an editable one
        // whose arrow is not the active part keeps "skin/palette-dropbox-arrow.png" even when
        // pressed.
        rightName =
            editable ? QStringLiteral("skin/palette-dropbox-arrow") : QStringLiteral("skin/palette-dropbox-right");
        if (!enabled)
            rightName += QStringLiteral("-disabled");
        else if (pressed && active)
            rightName += QStringLiteral("-clicked");
        else if (active && (combo->state & QStyle::State_MouseOver))
            rightName += QStringLiteral("-hover");
        rightName += QStringLiteral(".png");
    }
    drawStrip(painter, centredStrip(combo->rect, middle.height()), left, middle, skinImage(style, rightName));
}

// Paints nothing directly: each requested piece gets its rectangle from subControlRect and goes to
// drawControl as an option of its own.
void drawScrollBar(const TavnoStyle& style, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget)
{
    const auto* bar = optionAs<QStyleOptionSlider>(option);
    if (!bar)
        return;
    QStyle::State state = bar->state;
    // A bar that cannot scroll looks disabled.
    if (bar->minimum == bar->maximum)
        state &= ~QStyle::State_Enabled;
    struct Piece {
        QStyle::SubControl control;
        QStyle::ControlElement element;
    };
    // The slider stands last so that it is painted over whatever page area it touches.
    const Piece pieces[] = {{QStyle::SC_ScrollBarSubLine, QStyle::CE_ScrollBarSubLine},
                            {QStyle::SC_ScrollBarAddLine, QStyle::CE_ScrollBarAddLine},
                            {QStyle::SC_ScrollBarSubPage, QStyle::CE_ScrollBarSubPage},
                            {QStyle::SC_ScrollBarAddPage, QStyle::CE_ScrollBarAddPage},
                            {QStyle::SC_ScrollBarFirst, QStyle::CE_ScrollBarFirst},
                            {QStyle::SC_ScrollBarLast, QStyle::CE_ScrollBarLast},
                            {QStyle::SC_ScrollBarSlider, QStyle::CE_ScrollBarSlider}};
    QStyleOptionSlider piece = *bar;
    for (const Piece& p : pieces) {
        if (!(bar->subControls & p.control))
            continue;
        // One option object serves all the pieces, so rectangle and state are set back on each
        // round. subControlRect has to see the whole bar in the option; without the reset it would
        // get the previous piece's rectangle and lay out the next piece inside that.
        piece.rect = bar->rect;
        piece.state = state;
        piece.rect = style.subControlRect(QStyle::CC_ScrollBar, &piece, p.control, widget);
        if (!piece.rect.isValid())
            continue;
        // The state describes the bar as a whole. Taking these flags from the inactive pieces
        // keeps the pressed and hover looks to the one under the pointer.
        if (!(bar->activeSubControls & p.control))
            piece.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
        // The first and last pieces have no case in TavnoStyle::drawControl and pass through its
        // default branch to QWindowsStyle.
        style.drawControl(p.element, &piece, painter, widget);
    }
}

// Draws ticks that grow with the value: each starts 3 pixels off the groove and reaches T pixels
// off it at the maximum, shrinking to one pixel at the minimum. The first pass draws lines of
// whole pixels, the second softens their tips. drawSlider calls this only with a positive T.
void drawTickMarks(const TavnoStyle& style, QStyle::ComplexControl control, const QStyleOptionSlider& slider,
                   QPainter* painter, const QWidget* widget, const QRect& groove, int T)
{
    const int minimum = slider.minimum, maximum = slider.maximum;
    // One value has no ticks to lay out.
    if (maximum == minimum)
        return;
    Q_UNUSED(control);
    const int L = style.pixelMetric(QStyle::PM_SliderLength, &slider, widget);
    const int A = style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, widget);
    int interval = slider.tickInterval;
    // Without a tick interval the single step is tried, and the page step replaces it when the two
    // compared positions are less than 3 pixels apart. For a range of 0 to 100 over 200 pixels, a
    // single step of 1 gives a distance of 2, so the page step is used. An interval set in the
    // option is taken without this test.
    if (interval < 1) {
        interval = slider.singleStep;
        if (QStyle::sliderPositionFromValue(minimum, maximum, interval, A) -
                QStyle::sliderPositionFromValue(minimum, maximum, 0, A) <
            3)
            interval = slider.pageStep;
    }
    // The steps can be zero too, and the loop below would then never advance.
    if (interval < 1)
        interval = 1;

    std::vector<int> values;
    // The counter is 64 bits wide so that stepping past a maximum near INT_MAX cannot wrap round
    // and keep the loop going.
    for (qint64 v = minimum;; v += interval) {
        // A step that overshoots the maximum by exactly one still yields a tick, pulled back onto
        // the maximum: 0 to 9 in steps of 5 visits 0, 5 and 10 and gives ticks at 0, 5 and 9. With
        // a step of 1 it is dropped, since the maximum already has its tick.
        if (v > qint64(maximum) + 1 || (v == qint64(maximum) + 1 && interval < 2))
            break;
        values.push_back(int(std::min<qint64>(v, maximum)));
        if (v + interval > qint64(INT_MAX))
            break;
    }

    painter->save();
    const QColor tick = Skin::getColor(Skin::NavigatorTicks, QColor(179, 179, 179));
    painter->setPen(cosmeticPen(tick));
    const bool horizontal = slider.orientation == Qt::Horizontal;
    // Widened before the subtraction, because a range from a large negative to a large positive
    // int does not fit an int.
    const qint64 range = qint64(maximum) - minimum;
    // The slider position is an offset within the space the handle can travel; adding half the
    // handle length puts the tick at the middle of the handle rather than at its edge.
    const auto position = [&](int value) {
        return QStyle::sliderPositionFromValue(minimum, maximum, value, A) + L / 2 +
               (horizontal ? groove.left() : groove.top());
    };
    const bool before = slider.tickPosition & QSlider::TicksAbove; // also left of a vertical slider
    const bool after = slider.tickPosition & QSlider::TicksBelow;  // also right of a vertical slider
    for (int value : values) {
        // The number of pixels the tick falls short of its full length. With T = 11 and a range of
        // 0 to 100, value 100 gives 0 and a line from 3 to 11 pixels off the groove, value 25
        // gives 75 * 8 / 100 = 6 and a line from 3 to 5, and value 0 gives 8, a single pixel.
        const int t = int(((qint64(maximum) - value) * (T - 3)) / range);
        const int p = position(value);
        if (horizontal) {
            if (before)
                painter->drawLine(p, groove.top() - 3, p, groove.top() - T + t);
            if (after)
                painter->drawLine(p, groove.bottom() + 3, p, groove.bottom() + T - t);
        } else {
            if (before)
                painter->drawLine(groove.left() - 3, p, groove.left() - T + t, p);
            if (after)
                painter->drawLine(groove.right() + 3, p, groove.right() + T - t, p);
        }
    }
    // The tip pixel blends with the window as far as the exact length leaves it uncovered.
    const QColor window = slider.palette.color(QPalette::Window);
    // This has to run after the lines, because it repaints their end pixels.
    for (int value : values) {
        // The whole part equals the t of the first pass, so the point lands on the end of the
        // line, and the fraction becomes the share for the mix. With T = 11 and a range of 0 to
        // 16, value 1 gives 15 * 8 / 16 = 7.5, so t is 7 and mixColors gets 50.
        const double exact = double((qint64(maximum) - value) * (T - 3)) / double(range);
        const double whole = std::floor(exact);
        const int t = int(whole);
        painter->setPen(cosmeticPen(mixColors(window, tick, int((exact - whole) * 100))));
        const int p = position(value);
        if (horizontal) {
            if (before)
                painter->drawPoint(p, groove.top() - T + t);
            if (after)
                painter->drawPoint(p, groove.bottom() + T - t);
        } else {
            if (before)
                painter->drawPoint(groove.left() - T + t, p);
            if (after)
                painter->drawPoint(groove.right() + T - t, p);
        }
    }
    painter->restore();
}

// Serves CC_Slider and the custom control that drawComplexControl sends here; the id is handed on
// to subControlRect so that each gets its own layout. Painting runs from back to front: ticks,
// groove, background brush, handle.
void drawSlider(const TavnoStyle& style, QStyle::ComplexControl control, const QStyleOptionComplex* option,
                QPainter* painter, const QWidget* widget)
{
    const auto* slider = optionAs<QStyleOptionSlider>(option);
    if (!slider)
        return;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const QPixmap start = skinImage(style, horizontal ? QStringLiteral("skin/palette-slider-h-left.png")
                                                      : QStringLiteral("skin/palette-slider-v-left.png"));
    const QPixmap end = skinImage(style, horizontal ? QStringLiteral("skin/palette-slider-h-right.png")
                                                    : QStringLiteral("skin/palette-slider-v-right.png"));
    const QPixmap tint = skinImage(style, horizontal ? QStringLiteral("skin/palette-slider-h-tint.png")
                                                     : QStringLiteral("skin/palette-slider-v-tint.png"));
    // The state flags cover the whole slider, so the pressed and hover images also need the handle
    // to be the active part. A press on the groove leaves the handle in its normal image.
    const bool handleActive = slider->activeSubControls & QStyle::SC_SliderHandle;
    QString handleName = QStringLiteral("skin/palette-slider-button");
    if (!(slider->state & QStyle::State_Enabled))
        handleName += QStringLiteral("-disabled");
    else if ((slider->state & (QStyle::State_Sunken | QStyle::State_On)) && handleActive)
        handleName += QStringLiteral("-clicked");
    else if (handleActive && (slider->state & QStyle::State_MouseOver))
        handleName += QStringLiteral("-hover");

    const QRect g = style.subControlRect(control, slider, QStyle::SC_SliderGroove, widget);
    const int T = style.pixelMetric(QStyle::PM_SliderTickmarkOffset, slider, widget);
    if (T > 0 && (slider->subControls & QStyle::SC_SliderTickmarks))
        drawTickMarks(style, control, *slider, painter, widget, g, T);

    if (slider->subControls & QStyle::SC_SliderGroove) {
        // The end images keep their own size and only the tint between them is stretched. On a
        // vertical slider the "left" image sits at the top and the "right" one at the bottom.
        if (horizontal) {
            painter->drawPixmap(g.left(), g.top(), start);
            painter->drawPixmap(g.right() + 1 - end.width(), g.top(), end);
            stretch(painter,
                    QRect(g.left() + start.width(), g.top(), g.width() - start.width() - end.width(), g.height()),
                    tint);
        } else {
            painter->drawPixmap(g.left(), g.top(), start);
            painter->drawPixmap(g.left(), g.bottom() + 1 - end.height(), end);
            stretch(painter,
                    QRect(g.left(), g.top() + start.height(), g.width(), g.height() - start.height() - end.height()),
                    tint);
        }
        // QStyleOptionSlider itself has version 1, so a higher version is taken as the mark of
        // GUI::StyleOptionGeneralSlider, and the cast below depends on it. Another option type
        // derived from QStyleOptionSlider must not reach this point with version 2 or above.
        if (slider->version >= 2) {
            // Two pixels on each side leave the groove's border visible around the brush. A groove
            // 4 pixels high has nothing left inside and is not filled; one of 5 pixels gets a
            // single row.
            const QRect inside = g.adjusted(2, 2, -2, -2);
            if (inside.isValid())
                painter->fillRect(inside, static_cast<const GUI::StyleOptionGeneralSlider*>(slider)->backgroundBrush);
        }
    }
    if (slider->subControls & QStyle::SC_SliderHandle)
        stretch(painter, style.subControlRect(control, slider, QStyle::SC_SliderHandle, widget),
                skinImage(style, handleName + QStringLiteral(".png")));
}

// The white glow behind the glyphs of a text-only tool button under the pointer: strongest three
// pixels from the glyph edges, fading in and out.
QImage textHalo(const TavnoStyle& style, const QStyleOptionToolButton& button)
{
    const QSize size = button.rect.size();
    QImage halo(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The loop below skips the glyph pixels, so they rely on
    // this fill to stay transparent.
    halo.fill(Qt::transparent);
    QImage glyphs(size, QImage::Format_ARGB32);
    glyphs.fill(Qt::transparent);
    {
        // The painter has a block of its own so that it has finished before the pixels are read.
        QPainter p(&glyphs);
        p.setFont(button.font);
        style.drawItemText(&p, glyphs.rect().translated(0, 1), Qt::AlignHCenter | Qt::AlignVCenter, button.palette,
                           true, button.text, QPalette::ButtonText);
    }
    const int w = size.width(), h = size.height();
    // One flag per pixel, row by row. Only an alpha above 20 counts as ink, so the faintest
    // antialiased edge pixels are treated as background and can take glow.
    std::vector<unsigned char> ink(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(glyphs.constScanLine(y));
        for (int x = 0; x < w; ++x)
            ink[size_t(y) * w + x] = qAlpha(line[x]) > 20;
    }
    static const int kAlphaByDistance[] = {0, 50, 100, 200, 100, 50, 25};
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(halo.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (ink[size_t(y) * w + x])
                continue;
            // The squared distance to the nearest ink, searched in a window of 11 by 11 pixels
            // that is cut at the image edges. Where the window holds no ink the start value
            // remains; its root, 1000, lies beyond the table and gives alpha 0.
            int best = 1000000;
            for (int dy = -5; dy <= 5; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= h)
                    continue;
                for (int dx = -5; dx <= 5; ++dx) {
                    const int xx = x + dx;
                    if ((dx == 0 && dy == 0) || xx < 0 || xx >= w || !ink[size_t(yy) * w + xx])
                        continue;
                    best = std::min(best, dx * dx + dy * dy);
                }
            }
            // Nearest ink at dx = 2, dy = 2 gives sqrt(8) = 2.83, rounded to 3 and so alpha 200.
            // At dx = 5, dy = 5 the root is 7.07, rounded to 7, and the pixel stays clear.
            const int d = int(std::lround(std::sqrt(double(best))));
            const int alpha = d >= 1 && d <= 6 ? kAlphaByDistance[d] : 0;
            // Format_ARGB32 keeps colour and alpha apart, so white can be written in full; a
            // premultiplied format would need the channels scaled by alpha.
            out[x] = qRgba(255, 255, 255, alpha);
        }
    }
    return halo;
}

// Works from back to front: panel, then icon and text, then the menu arrow. Both ways of showing a
// menu use the same arrow primitive but place it differently.
void drawSkinnedToolButton(const TavnoStyle& style, const QStyleOptionToolButton& button, QPainter* painter,
                           const QWidget* widget, const QString& shape)
{
    const QRect& r = button.rect;
    const QStyle::State state = button.state;
    const bool enabled = state & QStyle::State_Enabled;
    const bool hovered = state & QStyle::State_MouseOver;
    const bool sunken = state & QStyle::State_Sunken;

    // This shape gets no panel, whatever the button's state; its background is painted only when
    // the widget asks for an automatic fill.
    if (shape == QLatin1String(tavnoShapeNone)) {
        if (widget && widget->autoFillBackground())
            painter->fillRect(r, widget->palette().brush(QPalette::Window));
    } else {
        style.drawPrimitive(QStyle::PE_PanelButtonTool, &button, painter, widget);
    }

    const auto drawText = [&]() {
        if (button.text.isEmpty())
            return;
        painter->save();
        painter->setFont(button.font);
        style.drawItemText(painter, r,
                           button.toolButtonStyle == Qt::ToolButtonTextUnderIcon
                               ? int(Qt::AlignBottom)
                               : int(Qt::AlignHCenter | Qt::AlignVCenter),
                           button.palette, enabled, button.text, QPalette::ButtonText);
        painter->restore();
    };
    if (button.toolButtonStyle == Qt::ToolButtonTextOnly) {
        // The halo goes under the text and is therefore painted first. It is built anew on each
        // paint of a hovered button, and textHalo needs a rectangle that has pixels.
        if (enabled && hovered && !button.text.isEmpty() && !r.isEmpty())
            painter->drawImage(r.topLeft(), textHalo(style, button));
        drawText();
    } else if (!button.icon.isNull()) {
        QIcon::State iconState = (state & QStyle::State_On) ? QIcon::On : QIcon::Off;
        QIcon::Mode mode = QIcon::Normal;
        if (!enabled) {
            mode = QIcon::Disabled;
        } else if (hovered && !sunken) {
            mode = QIcon::Active;
        } else if (hovered && sunken) {
            const auto* asButton = qobject_cast<const QAbstractButton*>(widget);
            // A checkable button uses On and Off to show whether it is checked, so a press
            // switches the mode to Selected and leaves that state readable. Other widgets take the
            // On image of the Active mode as the pressed look.
            if (asButton && asButton->isCheckable()) {
                mode = QIcon::Selected;
            } else {
                mode = QIcon::Active;
                iconState = QIcon::On;
            }
        }
        button.icon.paint(painter, r, Qt::AlignHCenter | Qt::AlignVCenter, mode, iconState);
        if (button.toolButtonStyle != Qt::ToolButtonIconOnly)
            drawText();
    } else if (button.toolButtonStyle != Qt::ToolButtonIconOnly) {
        drawText();
    }

    if (!(button.features & QStyleOptionToolButton::HasMenu))
        return;
    QStyle::State menuState = state;
    // An auto-raise button lies flat until the pointer is over it, so its menu part must not get a
    // raised panel either.
    if ((state & QStyle::State_AutoRaise) && !hovered)
        menuState &= ~QStyle::State_Raised;
    if (button.activeSubControls & QStyle::SC_ToolButtonMenu)
        menuState |= QStyle::State_Sunken;
    // The menu is not a separate part here, so a small arrow in the bottom right corner hints at
    // it. For a button of 24 by 24 pixels at the origin and an indicator metric of 12, the
    // rectangle runs from 18 to 23 in both directions.
    if (!(button.subControls & QStyle::SC_ToolButtonMenu) && shape != QLatin1String(tavnoShapeNone)) {
        const int m = style.pixelMetric(QStyle::PM_MenuButtonIndicator, &button, widget);
        const int h = r.height();
        QStyleOptionToolButton arrow = button;
        arrow.rect = edges(r.right() + 7 - m, h + 6 - m, r.right(), h - 1);
        style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    }
    if (button.subControls & QStyle::SC_ToolButtonMenu) {
        QStyleOption menu;
        menu.palette = button.palette;
        menu.rect = style.subControlRect(QStyle::CC_ToolButton, &button, QStyle::SC_ToolButtonMenu, widget);
        menu.state = menuState;
        // A flat menu part shows just its arrow. The panel, when there is one, has to come before
        // the arrow or it would cover it.
        if (menuState & (QStyle::State_Sunken | QStyle::State_On | QStyle::State_Raised))
            style.drawPrimitive(QStyle::PE_PanelButtonTool, &menu, painter, widget);
        style.drawPrimitive(QStyle::PE_IndicatorArrowDown, &menu, painter, widget);
    }
}

// The widget's shape decides the route: three shapes are painted by drawSkinnedToolButton, the
// others by QWindowsStyle, in some cases with a changed palette.
void drawToolButton(const TavnoStyle& style, const QStyleOptionComplex* option, QPainter* painter,
                    const QWidget* widget)
{
    const QString shape = shapeOf(widget);
    const auto* button = optionAs<QStyleOptionToolButton>(option);
    if (button && (shape == QLatin1String(tavnoShapeNone) || shape == QLatin1String(tavnoShapeTool) ||
                   shape == QLatin1String(tavnoShapeToolBtn))) {
        drawSkinnedToolButton(style, *button, painter, widget, shape);
        return;
    }
    const QString parentShape = parentShapeOf(widget);
    if (button && (button->features & QStyleOptionToolButton::HasMenu) &&
        (parentShape == QLatin1String(tavnoShapeTopBar) ||
         (parentShape == QLatin1String(tavnoShapeToolBar) && (button->state & QStyle::State_MouseOver)))) {
        // The menu arrow is drawn in the Dark role: light on a top bar, and under the pointer.
        QStyleOptionToolButton copy = *button;
        copy.palette.setBrush(QPalette::Dark, button->palette.brush(QPalette::HighlightedText));
        // The qualified name skips the virtual call. A plain style.drawComplexControl would come
        // back to this function without end.
        style.QWindowsStyle::drawComplexControl(QStyle::CC_ToolButton, &copy, painter, widget);
        return;
    }
    style.QWindowsStyle::drawComplexControl(QStyle::CC_ToolButton, option, painter, widget);
}

} // namespace

// The test for null and empty input stands here once, so the helpers read option and painter
// without checking again; they check only the option's type.
void TavnoStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (!option || !painter || option->rect.isEmpty())
        return;
    switch (control) {
    case CC_SpinBox:
        drawSpinBox(*this, option, painter, widget);
        return;
    case CC_ComboBox:
        drawComboBox(*this, option, painter);
        return;
    case CC_ScrollBar:
        drawScrollBar(*this, option, painter, widget);
        return;
    case CC_Slider:
        drawSlider(*this, control, option, painter, widget);
        return;
    case CC_ToolButton:
        drawToolButton(*this, option, painter, widget);
        return;
    case CC_TitleBar:
        drawTitleBar(*this, option, painter, widget);
        return;
    default:
        if (control == ComplexControl(CC_CustomBase + 1))
            drawSlider(*this, control, option, painter, widget);
        else
            QWindowsStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
}

} // namespace Style
} // namespace Tavno
