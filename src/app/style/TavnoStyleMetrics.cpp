// Sizes, behaviour switches and layout spacing of the skinned style, mostly read from the skin.
#include "app/style/SkinValues.h"
#include "app/style/TavnoStyle.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QStyleOption>
#include <QVariant>

#include <algorithm>

namespace Tavno {
namespace Style {

namespace {

QString shapeOf(const QWidget* widget)
{
    return widget ? widget->property(tavnoShapeProperty).toString() : QString();
}

// The folder of the scroll-bar images for a widget: small, middle or plain bars.
QString scrollBarFolder(const QWidget* widget)
{
    const QString shape = shapeOf(widget);
    if (shape == QLatin1String(tavnoShapeScrollMini))
        return QStringLiteral("skin/mini/");
    if (shape == QLatin1String(tavnoShapeScrollMidi))
        return QStringLiteral("skin/midi/");
    return QStringLiteral("skin/");
}

bool isRoundedTab(int shape)
{
    return shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth || shape == QTabBar::RoundedWest ||
           shape == QTabBar::RoundedEast;
}

bool hasTicks(const QStyleOptionSlider* slider)
{
    return slider && (slider->tickPosition & QSlider::TicksBothSides) != 0;
}

} // namespace

int TavnoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ButtonDefaultIndicator:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_DockWidgetFrameWidth:
    case PM_MenuBarPanelWidth:
        return 1;
    case PM_ProgressBarChunkWidth:
    case PM_MenuPanelWidth:
    case PM_MenuBarVMargin:
    case PM_ToolBarItemSpacing:
    case PM_ToolBarSeparatorExtent:
    case PM_DockWidgetTitleMargin:
        return 2;
    case PM_MenuBarItemSpacing:
    case PM_HeaderMargin:
        return 3;
    case PM_SplitterWidth:
    case PM_MdiSubWindowFrameWidth:
        return 4;
    case PM_DefaultFrameWidth:
        return qobject_cast<const QMenu*>(widget) ? 1 : 2;
    case PM_MaximumDragDistance:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return -1;
    case PM_ScrollBarExtent:
        return skinSize(scrollBarFolder(widget) + QStringLiteral("scrollbars-h-left.png")).height();
    case PM_ScrollBarSliderMin:
        return 18;
    case PM_SliderThickness:
        return skinSize("skin/palette-slider-button.png").height();
    case PM_SliderControlThickness:
        return skinSize("skin/palette-slider-h-tint.png").height();
    case PM_SliderLength:
        return skinSize("skin/palette-slider-button.png").width();
    case PM_SliderTickmarkOffset:
        return hasTicks(qstyleoption_cast<const QStyleOptionSlider*>(option)) ? 12 : 0;
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int along = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
            return along - pixelMetric(PM_SliderLength, option, widget);
        }
        return 0;
    case PM_DockWidgetSeparatorExtent:
        return 6;
    case PM_DockWidgetHandleExtent:
        return 20;
    case PM_TabBarTabOverlap:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option))
            return isRoundedTab(tab->shape) ? 2 : 1;
        return 3;
    case PM_TabBarTabVSpace:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option))
            return isRoundedTab(tab->shape) ? 6 : 5;
        return 2;
    case PM_TitleBarHeight: {
        int spacing = 0;
        if (widget)
            spacing = widget->fontMetrics().lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        return std::max(30, spacing);
    }
    case PM_IndicatorWidth:
        return skinSize("skin/checkbox-normal.png").width();
    case PM_IndicatorHeight:
        return skinSize("skin/checkbox-normal.png").height();
    case PM_ExclusiveIndicatorWidth:
        return skinSize("skin/radiobutton-normal.png").width();
    case PM_ExclusiveIndicatorHeight:
        return skinSize("skin/radiobutton-normal.png").height();
    case PM_ToolBarFrameWidth:
        return shapeOf(widget) == QLatin1String(tavnoShapeTopBar) ? 0 : 2;
    case PM_ToolBarHandleExtent:
        return 9;
    case PM_ToolBarExtensionExtent:
        return 11;
    case PM_ToolBarIconSize:
        return 27;
    case PM_SmallIconSize: {
        if (!widget)
            break;
        const QString shape = shapeOf(widget);
        if (shape == QLatin1String(tavnoIconMenu))
            return skinMenuIconSize;
        if (shape == QLatin1String(tavnoShapeTool) || shape == QLatin1String(tavnoShapeToolBtn))
            return skinToolIconSize;
        break;
    }
    case PM_TabBarIconSize:
        return 12;
    case PM_SizeGripSize:
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
        return skinSize("skin/statusbar-resizeico.png").height() - 5;
    default:
        if (metric == PM_CustomBase + 1)
            return 17;
        break;
    }
    return QWindowsStyle::pixelMetric(metric, option, widget);
}

int TavnoStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_TitleBar_NoBorder:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
        return 1;
    case SH_MainWindow_SpaceBelowMenuBar:
        return 0;
    case SH_ComboBox_Popup:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return combo->editable ? 0 : 1;
        return 0;
    case SH_LineEdit_PasswordCharacter:
        return QCommonStyle::styleHint(hint, option, widget, returnData);
    case SH_ToolButton_PopupDelay:
        return 400;
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
        return Qt::LeftButton;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::KdeLayout;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutWrapPolicy:
        return QFormLayout::DontWrapRows;
    case SH_FormLayoutFieldGrowthPolicy:
        return QFormLayout::ExpandingFieldsGrow;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_WindowFrame_Mask: {
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (mask && option) {
            // Rounded top corners; a minimised title bar is rounded below as well.
            const QRect r = option->rect;
            const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
            QRegion region(r);
            region -= QRegion(l, t, 2, 1);
            region -= QRegion(rt - 1, t, 2, 1);
            region -= QRegion(l, t + 1, 1, 1);
            region -= QRegion(rt, t + 1, 1, 1);
            const auto* title = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
            if (title && (title->titleBarState & Qt::WindowMinimized)) {
                region -= QRegion(l, b, 2, 1);
                region -= QRegion(rt - 1, b, 2, 1);
                region -= QRegion(l, b - 1, 1, 1);
                region -= QRegion(rt, b - 1, 1, 1);
            } else {
                region -= QRegion(l, b, 1, 1);
                region -= QRegion(rt, b, 1, 1);
            }
            mask->region = region;
        }
        return 1;
    }
    default:
        return QWindowsStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize TavnoStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    QSize size = QWindowsStyle::sizeFromContents(type, option, contentsSize, widget);
    const QString shape = shapeOf(widget);
    switch (type) {
    case CT_PushButton: {
        int width = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            width += 10;
        width += shape == QLatin1String(tavnoShapeLeft) ? 1 : skinSize("skin/palette-button-left.png").width();
        width += shape == QLatin1String(tavnoShapeRight) ? 1 : skinSize("skin/palette-button-right.png").width();
        return QSize(width, skinSize("skin/palette-button-tint.png").height());
    }
    case CT_ToolButton:
        if (shape == QLatin1String(tavnoShapeNone) || shape == QLatin1String(tavnoShapeTool) ||
            shape == QLatin1String(tavnoShapeToolBtn)) {
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
                if (!button->icon().isNull())
                    return button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
                if (button->text().isEmpty())
                    return button->iconSize();
            }
        }
        return size;
    case CT_ComboBox:
        return QSize(size.width(), skinSize("skin/palette-dropbox-htint.png").height());
    case CT_ProgressBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            if (bar->version >= 2) {
                if (bar->orientation == Qt::Horizontal)
                    size.setHeight(skinProgressHeight + 4);
                else
                    size.setWidth(skinProgressHeight + 4);
            }
        }
        return size;
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (shape == QLatin1String(tavnoIconMenu))
                size.setWidth(size.width() - 24);
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                size.setHeight(item->text.isEmpty() ? 2 : item->fontMetrics.lineSpacing());
        }
        return size;
    case CT_MenuBarItem:
        return QSize(size.width(), size.height() + 2);
    case CT_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
            int thickness = pixelMetric(PM_SliderThickness, option, widget);
            if (slider->tickPosition & QSlider::TicksAbove)
                thickness += offset;
            if (slider->tickPosition & QSlider::TicksBelow)
                thickness += offset;
            if (slider->orientation == Qt::Horizontal)
                size.setHeight(thickness);
            else
                size.setWidth(thickness);
        }
        return size;
    case CT_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const QString folder = scrollBarFolder(widget);
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const int cap = horizontal
                                ? skinSize(folder + QStringLiteral("scrollbars-h-left.png")).width() - skinScrollCapWidth
                                : skinSize(folder + QStringLiteral("scrollbars-v-up.png")).height() - skinScrollCapHeight;
            const int length = pixelMetric(PM_ScrollBarSliderMin, option, widget) + 2 * cap;
            const int thickness = pixelMetric(PM_ScrollBarExtent, option, widget);
            return horizontal ? QSize(length, thickness) : QSize(thickness, length);
        }
        return size;
    case CT_SpinBox:
        return QSize(size.width(), skinSize("skin/palette-input-htint.png").height());
    case CT_SizeGrip: {
        const QSize grip = skinSize("skin/statusbar-resizeico.png");
        return QSize(grip.width(), grip.height() - 5);
    }
    case CT_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QStyleOptionHeader withoutIcon = *header;
            withoutIcon.icon = QIcon();
            return QWindowsStyle::sizeFromContents(type, &withoutIcon, contentsSize, widget);
        }
        return size;
    default:
        return size;
    }
}

int TavnoStyle::layoutSpacing(QSizePolicy::ControlType c1, QSizePolicy::ControlType c2, Qt::Orientation orientation,
                              const QStyleOption*, const QWidget*) const
{
    const bool horizontal = orientation == Qt::Horizontal;
    if (c2 == QSizePolicy::ButtonBox)
        return 11;
    if (c1 == QSizePolicy::ButtonBox || c1 == QSizePolicy::PushButton || c2 == QSizePolicy::PushButton)
        return horizontal ? 10 : 9;
    const bool check1 = c1 == QSizePolicy::CheckBox, check2 = c2 == QSizePolicy::CheckBox;
    const bool radio1 = c1 == QSizePolicy::RadioButton, radio2 = c2 == QSizePolicy::RadioButton;
    if ((check1 && check2) || (check1 && radio2) || (radio1 && check2))
        return horizontal ? 8 : 2;
    if (radio1 && radio2)
        return horizontal ? 8 : 1;
    if (c1 == QSizePolicy::Label) {
        switch (c2) {
        case QSizePolicy::DefaultType:
        case QSizePolicy::CheckBox:
        case QSizePolicy::ComboBox:
        case QSizePolicy::Label:
        case QSizePolicy::LineEdit:
        case QSizePolicy::RadioButton:
        case QSizePolicy::Slider:
        case QSizePolicy::SpinBox:
        case QSizePolicy::ToolButton:
            return 5;
        default:
            break;
        }
    }
    if (horizontal && (check2 || radio2))
        return 8;
    const auto boxed = [](QSizePolicy::ControlType c) {
        return c == QSizePolicy::Frame || c == QSizePolicy::GroupBox || c == QSizePolicy::TabWidget;
    };
    if (!boxed(c1) && !boxed(c2)) {
        const auto field = [](QSizePolicy::ControlType c) {
            return c == QSizePolicy::ComboBox || c == QSizePolicy::Line || c == QSizePolicy::LineEdit ||
                   c == QSizePolicy::Slider || c == QSizePolicy::SpinBox;
        };
        return field(c1) || field(c2) ? 7 : 6;
    }
    return 11;
}

} // namespace Style
} // namespace Tavno
