// Rectangles of the parts of controls and the hit test of the skinned style.
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"

#include <QAbstractSpinBox>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QVariant>

#include <climits>
#include <iterator>
#include <cmath>

namespace Tavno {
namespace Style {

namespace {

// Works out where the parts of skinned controls lie, from skin image sizes, pixel metrics and the
// option, and maps a point back to a part. Rectangles that must follow the layout direction are
// built in left-to-right terms first and reflected as the last step. subElementRect serves simple
// elements and gets tab text from tabLayout; subControlRect divides spin boxes, combo boxes,
// scroll bars, sliders and title bars. hitTestComplexControl asks subControlRect for scroll bar
// and slider parts, so clicks follow the same geometry. Cases not handled here go to QWindowsStyle
// or QCommonStyle, and nothing is stored between calls.
QString shapeOf(const QWidget* widget)
{
    return widget ? widget->property(tavnoShapeProperty).toString() : QString();
}

// East and west tabs run vertically: tabLayout swaps width and height for them, and the tab button
// case of subElementRect swaps the two shifts.
bool isVerticalTab(int shape)
{
    return shape == QTabBar::RoundedEast || shape == QTabBar::RoundedWest || shape == QTabBar::TriangularEast ||
           shape == QTabBar::TriangularWest;
}

// In tabLayout, rounded tabs take their side padding from PM_TabBarTabHSpace and drop the shift
// when selected; the triangular shapes get a fixed 2 pixels and keep the shift.
bool isRoundedTab(int shape)
{
    return shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth || shape == QTabBar::RoundedWest ||
           shape == QTabBar::RoundedEast;
}

// Reads a dynamic property, so a null widget or an unset property counts as false. When true,
// tabLayout lets the text run on under the right button, and subElementRect derives the button's
// side margin from its vertical gap.
bool overlaysRightTabButton(const QWidget* widget)
{
    return widget && widget->property("styleOverlayTabButtonRight").toBool();
}

// A rectangle given in left-to-right terms, reflected for right-to-left layouts.
QRect mirrored(const QStyleOption* option, const QRect& logical)
{
    // Left-to-right layouts get the rectangle back unchanged. Otherwise it is reflected within
    // option->rect: if that covers columns 0 to 99, columns 10 to 19 become 80 to 89.
    return QStyle::visualRect(option->direction, option->rect, logical);
}

// The base style's rectangle of an element, in left-to-right terms.
QRect logicalBase(const QStyleOption* option, const QRect& visual)
{
    // Reflection undoes itself, so the call that mirrors also turns a visual rectangle back:
    // columns 80 to 89 return to 10 to 19. Uneven adjustments belong between this step and
    // mirrored(), or an added column would land on the wrong side in right-to-left layouts.
    return QStyle::visualRect(option->direction, option->rect, visual);
}

} // namespace

// Places the icon at the leading end of the tab and gives the text what remains after padding,
// shift, tab buttons and icon. The steps narrow one rectangle, tr, in turn, so their order
// matters. Either output pointer may be null; without an icon, iconRect receives a null rectangle.
void TavnoStyle::tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                           QRect* iconRect) const
{
    QRect tr = option->rect;
    const bool vertical = isVerticalTab(option->shape);
    const bool rounded = isRoundedTab(option->shape);
    // A vertical tab is laid out as if it lay flat at the origin: a tab 30 wide and 100 high
    // becomes 100 by 30 at (0, 0). The results are in that turned system, not in the coordinates
    // of option->rect, which is why the mirroring below skips vertical tabs.
    if (vertical)
        tr.setRect(0, 0, tr.height(), tr.width());

    int verticalShift = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    const int horizontalShift = pixelMetric(PM_TabBarTabShiftHorizontal, option, widget);
    const int hpadding = rounded ? pixelMetric(PM_TabBarTabHSpace, option, widget) / 2 : 2;
    const int vpadding = pixelMetric(PM_TabBarTabVSpace, option, widget) / 2;
    // Tabs below the page shift the opposite way from tabs above it.
    if (option->shape == QTabBar::RoundedSouth || option->shape == QTabBar::TriangularSouth)
        verticalShift = -verticalShift;
    // The side padding narrows the rectangle, but the vertical padding enlarges it: rows 0 to 29
    // with a shift of 2 and a vpadding of 4 become -2 to 33.
    tr.adjust(hpadding, verticalShift - vpadding, horizontalShift - hpadding, vpadding);
    // Takes the shift back out, so a selected rounded tab sits unshifted among shifted neighbours.
    // In the example above the top goes from -2 to -4.
    if (rounded && (option->state & State_Selected)) {
        tr.setTop(tr.top() - verticalShift);
        tr.setRight(tr.right() - horizontalShift);
    }

    // Leaves 4 pixels between button and text. In the turned system of a vertical tab, the
    // button's height is what runs along the tab.
    if (!option->leftButtonSize.isEmpty())
        tr.setLeft(tr.left() + 4 + (vertical ? option->leftButtonSize.height() : option->leftButtonSize.width()));
    if (!option->rightButtonSize.isEmpty() && !overlaysRightTabButton(widget))
        tr.setRight(tr.right() - 4 - (vertical ? option->rightButtonSize.height() : option->rightButtonSize.width()));

    QRect icon;
    if (!option->icon.isNull()) {
        QSize iconSize = option->iconSize;
        // An option without a valid icon size falls back to the small icon metric, as a square.
        if (!iconSize.isValid()) {
            const int extent = pixelMetric(PM_SmallIconSize);
            iconSize = QSize(extent, extent);
        }
        // actualSize may be smaller than the requested size. Both the icon rectangle and the start
        // of the text use this real size, so a small icon leaves no wide gap.
        const QSize actual =
            option->icon.actualSize(iconSize, (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                    (option->state & State_Selected) ? QIcon::On : QIcon::Off);
        const int centre = (tr.top() + tr.bottom()) / 2;
        // The added 1 makes up for the rounded-down centre: for rows -2 to 33 the centre is 15,
        // and a 16-pixel icon takes rows 8 to 23, with ten free rows on either side.
        icon = QRect(tr.left(), centre - actual.height() / 2 + 1, actual.width(), actual.height());
        // The icon is reflected on its own while tr is still in left-to-right terms. Reflecting tr
        // first would make the next step cut the icon's width from the wrong end.
        if (!vertical)
            icon = visualRect(option->direction, option->rect, icon);
        tr.setLeft(tr.left() + actual.width() + 2);
    }
    if (!vertical)
        tr = visualRect(option->direction, option->rect, tr);
    if (textRect)
        *textRect = tr;
    if (iconRect)
        *iconRect = icon;
}

// Adjusts the QWindowsStyle rectangle for some elements and computes others from scratch. An
// option of the wrong type yields a null rectangle for tab text and tab buttons.
QRect TavnoStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_RadioButtonIndicator: {
        QRect r = logicalBase(option, QWindowsStyle::subElementRect(element, option, widget));
        // Adds one column on the right and one row at the bottom. The base rectangle has to be in
        // left-to-right terms here, so that the extra column ends up on the left when the layout
        // is reflected.
        r.adjust(0, 0, 1, 1);
        return mirrored(option, r);
    }
    // Groove, contents and label all share the full rectangle, so they overlap completely.
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        return option->rect;
    case SE_HeaderLabel: {
        QRect r = logicalBase(option, QWindowsStyle::subElementRect(element, option, widget));
        r.adjust(1, 0, -1, 0);
        return mirrored(option, r);
    }
    case SE_GroupBoxLayoutItem: {
        QRect r = option->rect;
        // The top moves down 2 pixels only if the box has a check box or a label; a bare frame
        // keeps its full height.
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option))
            if (box->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel))
                r.setTop(r.top() + 2);
        return mirrored(option, r);
    }
    case SE_TabBarTabText:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            QRect text;
            tabLayout(tab, widget, &text, nullptr);
            return text;
        }
        return QRect();
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // The button sizes read below belong to version 3 of the tab option, so an older option
        // gets no button rectangle.
        if (!tab || tab->version < 3)
            return QRect();
        const bool selected = tab->state & State_Selected;
        int verticalShift = pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
        int horizontalShift = pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
        // Unlike in tabLayout, the padding here is at least 4 pixels and applies to triangular
        // tabs as well.
        int hpadding = qMax(pixelMetric(PM_TabBarTabHSpace, option, widget) / 2, 4);
        const bool vertical = isVerticalTab(tab->shape);
        QRect tr = tab->rect;
        if (tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth)
            verticalShift = -verticalShift;
        // On a vertical tab the shift away from the page acts along x, so the two shifts trade
        // places and signs. West tabs then flip the horizontal one again, because they lie on the
        // opposite side of the page from east tabs.
        if (vertical) {
            qSwap(horizontalShift, verticalShift);
            horizontalShift = -horizontalShift;
            verticalShift = -verticalShift;
        }
        if (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest)
            horizontalShift = -horizontalShift;
        tr.adjust(0, 0, horizontalShift, verticalShift);
        // Cancels the shift just applied, so the button of a selected tab stays put, like the text
        // of a rounded tab in tabLayout.
        if (selected) {
            tr.setBottom(tr.bottom() - verticalShift);
            tr.setRight(tr.right() - horizontalShift);
        }
        const QSize size = element == SE_TabBarTabLeftButton ? tab->leftButtonSize : tab->rightButtonSize;
        const int w = size.width(), h = size.height();
        // Half pixels round up, so an odd remainder leaves the extra row above the button: a
        // height of 30 and a button of 15 give 8, not 7.
        const int midHeight = static_cast<int>(std::ceil(float(tr.height() - h) / 2));
        const int midWidth = (tr.width() - w) / 2;
        // Makes the free space at the right end match the space above the button. With a 30-pixel
        // tab and a 16-pixel button, midHeight is 7 and hpadding 6; the button then ends 7 columns
        // before the tab's right edge. The lower bound of 1 covers buttons about as high as the
        // tab.
        if (element == SE_TabBarTabRightButton && overlaysRightTabButton(widget))
            hpadding = qMax(midHeight - 1, 1);
        if (!vertical) {
            const QRect r = element == SE_TabBarTabLeftButton
                                ? QRect(tab->rect.x() + hpadding, midHeight, w, h)
                                : QRect(tab->rect.right() - w - hpadding, midHeight, w, h);
            return visualRect(tab->direction, tab->rect, r);
        }
        // Text on west tabs reads upwards and on east tabs downwards, so the lower end holds the
        // left button in the west and the right button in the east.
        const bool farEnd = (element == SE_TabBarTabLeftButton &&
                             (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest)) ||
                            (element == SE_TabBarTabRightButton &&
                             (tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast));
        if (farEnd)
            return QRect(midWidth, tr.y() + tab->rect.height() - hpadding - h, w, h);
        return QRect(midWidth, tr.y() + hpadding, w, h);
    }
    case SE_ToolBarHandle: {
        // A full tool bar option is left to the base style; the arithmetic below serves plain
        // options.
        if (qstyleoption_cast<const QStyleOptionToolBar*>(option))
            return QWindowsStyle::subElementRect(element, option, widget);
        if (!option || option->version < 1)
            return QRect();
        const int m = pixelMetric(PM_ToolBarFrameWidth);
        const int e = pixelMetric(PM_ToolBarHandleExtent);
        const int width = option->rect.width(), height = option->rect.height();
        // The handle is a strip inside the frame at the bar's leading end, counted from (0, 0) and
        // not reflected. With a frame of 1, an extent of 8 and a height of 30 it covers x 1 to 8
        // and y 1 to 28.
        if (option->state & State_Horizontal)
            return QRect(QPoint(m, m), QPoint(m + e - 1, height - m - 1));
        return QRect(QPoint(m, m), QPoint(width - m - 1, m + e - 1));
    }
    default:
        return QWindowsStyle::subElementRect(element, option, widget);
    }
}

// Starts from the QCommonStyle rectangle and replaces it for the parts the skin lays out itself.
// An option of another type, or a part not treated here, leaves that starting value as the answer.
// hitTestComplexControl relies on these rectangles, so a change here also moves what a click hits.
QRect TavnoStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                 const QWidget* widget) const
{
    QRect result = QCommonStyle::subControlRect(control, option, subControl, widget);
    switch (control) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            const QSize button = skinSize("skin/palette-input-right-plus.png");
            const int w = button.width();
            int h = button.height();
            const QRect r = spin->rect;
            const int H = r.height();
            // Two buttons and one extra row. A control at least 2 pixels higher centres this band:
            // with H = 30 and h = 10 the band is 21 high and covers rows 4 to 24. If H is lower
            // than the band, the buttons shrink instead: H = 15 gives h = 7.
            const int bandHeight = 2 * h + 1;
            QRect band = r;
            if (H - bandHeight >= 2)
                band = QRect(r.left(), r.top() + (H - bandHeight) / 2, r.width(), bandHeight);
            else if (H < bandHeight)
                h = (H - 1) / 2;
            const bool noButtons = spin->buttonSymbols == QAbstractSpinBox::NoButtons;
            switch (subControl) {
            case SC_SpinBoxEditField:
                // The field keeps 1 pixel clear of the band's edges. With buttons it ends in the
                // column just before them; without buttons it runs to 1 pixel from the right edge.
                result = QRect(QPoint(band.left() + 1, band.top() + 1),
                               QPoint(noButtons ? r.right() - 1 : r.right() - w, band.bottom() - 1));
                break;
            case SC_SpinBoxUp:
                if (noButtons)
                    return QRect();
                result = QRect(QPoint(r.right() - w + 1, band.top()), QPoint(r.right(), band.top() + h - 1));
                break;
            case SC_SpinBoxDown:
                if (noButtons)
                    return QRect();
                // Reaches down to the row before the band's last one rather than counting h rows.
                // In the band of rows 4 to 24, up takes 4 to 13 and down 14 to 23; in a control
                // one pixel higher than the band, the down button absorbs the extra row.
                result = QRect(QPoint(r.right() - w + 1, band.top() + h), QPoint(r.right(), band.bottom() - 1));
                break;
            default:
                result = band;
                break;
            }
            return mirrored(spin, result);
        }
        break;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            // An editable box is built from different end images than a fixed one, so the widths
            // of both ends depend on that flag.
            const int rightEnd = skinSize(combo->editable ? "skin/palette-dropbox-arrow.png"
                                                          : "skin/palette-dropbox-right.png")
                                     .width();
            const QRect r = combo->rect;
            if (subControl == SC_ComboBoxEditField) {
                const int leftEnd = skinSize(combo->editable ? "skin/palette-input-left.png"
                                                             : "skin/palette-dropbox-left.png")
                                        .width();
                const int frame = pixelMetric(PM_DefaultFrameWidth);
                // Field and arrow meet without gap or overlap: with columns 0 to 99 and a right
                // end of 20, the field stops at 79 and the arrow takes 80 to 99.
                return mirrored(combo, QRect(QPoint(r.left() + leftEnd, r.top() + frame),
                                             QPoint(r.right() - rightEnd, r.bottom() - frame)));
            }
            if (subControl == SC_ComboBoxArrow)
                return mirrored(combo, QRect(QPoint(r.right() - rightEnd + 1, r.top()), QPoint(r.right(), r.bottom())));
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const QString shape = shapeOf(widget);
            QString folder = QStringLiteral("skin/");
            if (shape == QLatin1String(tavnoShapeScrollMini))
                folder = QStringLiteral("skin/mini/");
            else if (shape == QLatin1String(tavnoShapeScrollMidi))
                folder = QStringLiteral("skin/midi/");
            const bool horizontal = bar->orientation == Qt::Horizontal;
            // b is the length of an arrow button: the image's size along the bar minus the part
            // counted as cap.
            const int b = horizontal
                              ? skinSize(folder + QStringLiteral("scrollbars-h-left.png")).width() - skinScrollCapWidth
                              : skinSize(folder + QStringLiteral("scrollbars-v-up.png")).height() - skinScrollCapHeight;
            // For this shape the far arrow button and the end of the page area before it move 1
            // pixel towards the end, so the button reaches past the bar's rectangle.
            const int overlap = shape == QLatin1String(tavnoShapeScrollOver) ? 1 : 0;
            const QRect r = bar->rect;
            const int length = horizontal ? r.width() : r.height();
            const int maxlen = length - 2 * b;
            int sliderLength = maxlen;
            if (bar->maximum != bar->minimum) {
                // Widened to 64 bits first, because the distance between two int limits can exceed
                // an int, as can the product with maxlen.
                const qint64 range = qint64(bar->maximum) - bar->minimum;
                // The slider's share of the groove is the page's share of the whole. With maxlen
                // 200, a range of 300 and a page step of 100 it is 100 * 200 / 400 = 50. If
                // minimum equals maximum, the slider fills the groove.
                sliderLength = int(qint64(bar->pageStep) * maxlen / (range + bar->pageStep));
                const int sliderMin = pixelMetric(PM_ScrollBarSliderMin, bar, widget);
                // Short sliders are raised to the minimum, and huge ranges go straight to it. The
                // cap at maxlen comes afterwards, so on a tiny bar the available space wins over
                // the minimum.
                if (sliderLength < sliderMin || range > INT_MAX / 2)
                    sliderLength = sliderMin;
                if (sliderLength > maxlen)
                    sliderLength = maxlen;
            }
            const int start = b + sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                          maxlen - sliderLength, bar->upsideDown);
            const bool enabled = bar->state & State_Enabled;
            // The two page areas meet under the middle of the slider. With b = 16, a slider of 50
            // starting at 91 gives mid = 116, so on a bar of 232 pixels the areas cover 16 to 115
            // and 116 to 215. A disabled bar has no slider and splits at half its length.
            const int mid = enabled ? start + sliderLength / 2 : length / 2;
            const int first = horizontal ? r.left() : r.top();
            const int last = horizontal ? r.right() : r.bottom();
            // An empty span unless a case below sets it.
            int from = 0, to = -1;
            switch (subControl) {
            case SC_ScrollBarSubLine:
                from = first;
                to = first + b - 1;
                break;
            case SC_ScrollBarAddLine:
                from = last - b + 1 + overlap;
                to = last + overlap;
                break;
            case SC_ScrollBarSubPage:
                from = first + b;
                to = first + mid - 1;
                break;
            case SC_ScrollBarAddPage:
                from = first + mid;
                to = last - b + overlap;
                break;
            case SC_ScrollBarSlider:
                if (!enabled)
                    return QRect();
                from = first + start;
                to = first + start + sliderLength - 1;
                break;
            case SC_ScrollBarGroove:
                from = first + b;
                to = last - b;
                break;
            default:
                return result;
            }
            result = horizontal ? QRect(QPoint(from, r.top()), QPoint(to, r.bottom()))
                                : QRect(QPoint(r.left(), from), QPoint(r.right(), to));
            // Only a rectangle with at least one row and one column is reflected; an inverted one,
            // as on a bar too short for its buttons, is returned as it is.
            if (result.left() <= result.right() && result.top() <= result.bottom())
                return mirrored(bar, result);
            return result;
        }
        break;
    case CC_Slider:
    default:
        // The custom control numbered CC_CustomBase + 1 shares the slider's geometry if its option
        // is a slider option. hitTestComplexControl tests for the same pair, so both conditions
        // must change together.
        if (control == CC_Slider || control == ComplexControl(CC_CustomBase + 1)) {
            const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
            if (!slider)
                break;
            const int t = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
            const int c = pixelMetric(PM_SliderControlThickness, slider, widget);
            const int k = pixelMetric(PM_SliderThickness, slider, widget);
            // The margin that centres the groove across the thicker handle.
            const int g = (k - c) / 2;
            const bool horizontal = slider->orientation == Qt::Horizontal;
            QRect r = slider->rect;
            const QSize needed = sizeFromContents(CT_Slider, slider, r.size(), widget);
            // Spare room across the slider is split by moving only the near edge: height 40 with
            // 20 needed moves the top down by 10. The far edge can stay, since groove and handle
            // take their thickness from c and k.
            if (horizontal && r.height() - needed.height() > 1)
                r.setTop(r.top() + (r.height() - needed.height()) / 2);
            else if (!horizontal && r.width() - needed.width() > 1)
                r.setLeft(r.left() + (r.width() - needed.width()) / 2);
            if (subControl == SC_SliderGroove) {
                // Without a tick offset the handle starts at 0 and the groove is inset by g; with
                // one, the groove starts at t and the handle g before it. For k = 15 and c = 5, t
                // = 0 puts them at 0 and 5, and t = 8 at 3 and 8, so their centres coincide both
                // times.
                const int offset = t != 0 ? t : g;
                return horizontal ? QRect(r.left(), r.top() + offset, r.width(), c)
                                  : QRect(r.left() + offset, r.top(), c, r.height());
            }
            if (subControl == SC_SliderHandle) {
                const int len = pixelMetric(PM_SliderLength, slider, widget);
                const int span = horizontal ? r.width() : r.height();
                const int g2 = t > 0 ? g : 0;
                // The handle's start travels over the span less its own length, so it stays inside
                // at the maximum. Slider rectangles are not reflected; a reversed direction has to
                // arrive in upsideDown.
                const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                        span - len, slider->upsideDown);
                return horizontal ? QRect(r.left() + pos, r.top() + t - g2, len, k)
                                  : QRect(r.left() + t - g2, r.top() + pos, k, len);
            }
            break;
        }
        if (control == CC_TitleBar) {
            const auto* title = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
            if (!title)
                break;
            const QRect r = title->rect;
            const int H = r.height();
            // The space reserved for one button. Each button is H - 7 wide, which leaves 1 free
            // column between neighbours.
            const int d = H - 6;
            const Qt::WindowFlags flags = title->titleBarFlags;
            const bool minimized = title->titleBarState & Qt::WindowMinimized;
            const bool maximized = title->titleBarState & Qt::WindowMaximized;
            if (subControl == SC_TitleBarLabel) {
                if (!(flags & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint)))
                    return QRect();
                QRect label = r;
                // The system menu hint costs space at both ends: the menu on the left and the
                // close button on the right. Each further hint below takes one more slot on the
                // right.
                if (flags & Qt::WindowSystemMenuHint)
                    label.adjust(d, 0, -d, 0);
                for (Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                            Qt::WindowShadeButtonHint, Qt::WindowContextHelpButtonHint})
                    if (flags & hint)
                        label.setRight(label.right() - d);
                return mirrored(title, label);
            }
            if (subControl == SC_TitleBarSysMenu) {
                if (!(flags & Qt::WindowSystemMenuHint))
                    return QRect();
                return mirrored(title, QRect(QPoint(r.left() + 4, r.top() + 4), QPoint(r.left() + H - 4, r.top() + H - 4)));
            }
            // The buttons from the left in Qt's order; each shown one takes d pixels from the
            // right edge, counted from the asked button to the right end.
            struct Button {
                SubControl control;
                bool shown;
            };
            // The order of this table is the order on screen, and summing the widths depends on
            // it. The normal button stands in for the minimize button of a minimized window and
            // for the maximize button of a maximized one.
            const Button buttons[] = {
                {SC_TitleBarContextHelpButton, bool(flags & Qt::WindowContextHelpButtonHint)},
                {SC_TitleBarMinButton, !minimized && (flags & Qt::WindowMinimizeButtonHint)},
                {SC_TitleBarNormalButton, (minimized && (flags & Qt::WindowMinimizeButtonHint)) ||
                                              (maximized && (flags & Qt::WindowMaximizeButtonHint))},
                {SC_TitleBarMaxButton, !maximized && (flags & Qt::WindowMaximizeButtonHint)},
                {SC_TitleBarShadeButton, !minimized && (flags & Qt::WindowShadeButtonHint)},
                {SC_TitleBarUnshadeButton, minimized && (flags & Qt::WindowShadeButtonHint)},
                {SC_TitleBarCloseButton, bool(flags & Qt::WindowSystemMenuHint)},
            };
            int asked = -1;
            for (int i = 0; i < int(std::size(buttons)); ++i)
                if (buttons[i].control == subControl)
                    asked = i;
            // A part outside the table keeps the QCommonStyle rectangle, whereas a listed button
            // that is not shown gets a null one.
            if (asked < 0)
                break;
            if (!buttons[asked].shown)
                return QRect();
            int offset = 0;
            for (int i = asked; i < int(std::size(buttons)); ++i)
                if (buttons[i].shown)
                    offset += d;
            // With columns 0 to 199 and H = 26, d is 20: the close button has offset 20 and covers
            // 176 to 194, and a maximize button before it has offset 40 and covers 156 to 174.
            const int left = r.right() - 3 - offset;
            return mirrored(title, QRect(QPoint(left, r.top() + 4), QPoint(left + H - 8, r.top() + H - 4)));
        }
        break;
    }
    return result;
}

// Tests the parts through subControlRect and returns the first one that contains the point. Other
// controls, and points that hit none of the listed parts, are left to QCommonStyle.
QStyle::SubControl TavnoStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                     const QPoint& pos, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // The slider has to come first because both page areas reach under it up to its
            // middle; tested later, it would lose its own clicks to them.
            for (SubControl part : {SC_ScrollBarSlider, SC_ScrollBarAddLine, SC_ScrollBarSubPage, SC_ScrollBarAddPage,
                                    SC_ScrollBarSubLine}) {
                const QRect r = subControlRect(control, bar, part, widget);
                // Hidden parts come back as null rectangles, such as the slider of a disabled bar,
                // and isValid skips them.
                if (r.isValid() && r.contains(pos))
                    return part;
            }
        }
    } else if (control == CC_Slider || control == ComplexControl(CC_CustomBase + 1)) {
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // The handle lies across the groove, so it is tested first; otherwise the groove would
            // claim the clicks where they overlap.
            for (SubControl part : {SC_SliderHandle, SC_SliderGroove}) {
                const QRect r = subControlRect(control, slider, part, widget);
                if (r.isValid() && r.contains(pos))
                    return part;
            }
        }
    }
    return QCommonStyle::hitTestComplexControl(control, option, pos, widget);
}

} // namespace Style
} // namespace Tavno
