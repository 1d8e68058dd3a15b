/*
 * Builds the split-mode, swap and background controls in one of three hosts and keeps them in step
 * with an image window. Each MakePanel form stores the window and group first, has MakeMenuItems
 * create the menus with their checkable buttons, then adds host controls that borrow the checked
 * buttons' icons. User clicks arrive in setSplitMode, which finds the sender's position in the
 * button arrays and drives the window. Changes made by the window come back through followWindow,
 * which only moves the check and the icon. The button arrays are the shared state: a null first
 * mode button means that no controls exist.
 */
#include "widgets/splitview/SplitPanel.h"

#include "app/base/ShellServices.h"
#include "app/style/SkinHelpers.h"
#include "core/base/StoredSetting.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "widgets/docking/ToolPalette.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <functional>

namespace Tavno::GUI {

namespace DV = Tavno::DataView;

namespace {

// One split-mode button: its icon, what it asks of the window, and the number that stands for it
// in the settings.
struct ModeEntry {
    const char* icon;
    DV::eSplitMode mode;
    int direction; // -1: the window's current direction
    // Must stay the entry's position plus one: saveSettings writes this number, while loadSettings
    // finds the entry again at number - 1.
    int number;
};

// The position in this table is also the index into m_ModeButtons, the bit tested by
// SetVisibleButtons (entry 3 is 1 << 3, ButtonHorizontal1) and the result of modeIndexFor, so
// reordering the entries means changing all of them.
const ModeEntry kModes[SplitPanel::ModeButtons] = {
    {"splitmodes/split_tabs", DV::SplitTabbed, -1, 1},
    {"splitmodes/split_vert1", DV::SplitDivided, 0, 2},
    {"splitmodes/split_vert2", DV::SplitSideBySide, 0, 3},
    {"splitmodes/split_hor1", DV::SplitDivided, 1, 4},
    {"splitmodes/split_hor2", DV::SplitSideBySide, 1, 5},
};

// Same order as the White to Custom enum below, because the buttons are created from this list and
// looked up through the enum.
const char* const kColorIcons[SplitPanel::ColorButtons] = {
    "splitmodes/split_back_white", "splitmodes/split_back_gray", "splitmodes/split_back_black",
    "splitmodes/split_back_custom"};

// Indexes into m_ColorButtons. The settings hold the index plus one, so Black, 2, is stored as 3.
enum { White = 0, Gray = 1, Black = 2, Custom = 3 };

const QColor kDefaultGray(136, 136, 136);
const QColor kDefaultCustom(28, 12, 88);

// The split-mode button that shows a window's mode and direction.
int modeIndexFor(int mode, int direction)
{
    // The results are positions in kModes: SplitDivided with direction 1 gives 3, the split_hor1
    // entry. A direction other than 1 counts as 0.
    if (mode == DV::SplitDivided)
        return direction == 1 ? 3 : 1;
    if (mode == DV::SplitSideBySide)
        return direction == 1 ? 4 : 2;
    // Modes without an entry of their own, SplitNone among them, show as the tabbed button, so the
    // result is a valid index for any input.
    return 0;
}

// Null while there is no ShellServices instance; callers test for it and then skip reading or
// writing.
ISettings* appSettings()
{
    ShellServices* shell = ShellServices::instance();
    return shell ? &shell->settings() : nullptr;
}

} // namespace

SplitPanel::SplitPanel(QObject* parent) : QObject(parent) {}

SplitPanel::~SplitPanel() = default;

// Null for an index out of range, and also before a MakePanel call and after RemovePanel has
// cleared the array.
QToolButton* SplitPanel::modeButton(int k) const { return k >= 0 && k < ModeButtons ? m_ModeButtons[k] : nullptr; }
QToolButton* SplitPanel::colorButton(int k) const { return k >= 0 && k < ColorButtons ? m_ColorButtons[k] : nullptr; }

int SplitPanel::indexOf(QToolButton* const* buttons, int count, const QObject* object) const
{
    // The null test matters because unfilled slots are null too: without it, a null object would
    // match the first empty slot instead of giving -1. saveSettings relies on this when no button
    // is checked.
    for (int k = 0; k < count; ++k)
        if (object && buttons[k] == object)
            return k;
    return -1;
}

QToolButton* SplitPanel::checkedModeButton() const
{
    // The button group is exclusive, so the first checked button found is the only one.
    for (QToolButton* b : m_ModeButtons)
        if (b && b->isChecked())
            return b;
    return nullptr;
}

QToolButton* SplitPanel::checkedColorButton() const
{
    for (QToolButton* b : m_ColorButtons)
        if (b && b->isChecked())
            return b;
    return nullptr;
}

QToolButton* SplitPanel::addSplitModeButton(QLayout* layout, QButtonGroup* group, const char* iconName)
{
    auto* button = new QToolButton(layout->parentWidget());
    button->setAutoRaise(true);
    layout->addWidget(button);
    // The swap button comes without a group and stays uncheckable, so setSplitMode acts on every
    // click of it instead of testing a check state.
    if (group) {
        button->setCheckable(true);
        group->addButton(button);
    }
    if (iconName)
        Style::setStyleIcon(button, iconName, "None");
    // clicked is not emitted by setChecked, so checks set from code never reach setSplitMode; only
    // clicks by the user or through click() do.
    connect(button, &QToolButton::clicked, this, &SplitPanel::setSplitMode);
    return button;
}

// Creates both menus and fills the two button arrays. m_Window has to be set before the call,
// since the initial check and the connections to the window come from it.
void SplitPanel::MakeMenuItems(QWidget* parent, QButtonGroup*& modes, QButtonGroup*& colors)
{
    m_GrayColor = kDefaultGray;
    // The stored colour is a 32-bit ARGB value, read as 64 bits because an opaque colour exceeds a
    // signed int: gray 136 is 0xFF888888, or 4287137928.
    if (ISettings* settings = appSettings()) {
        const QString key = QStringLiteral("WorkSpace/Viewport/BgrColor");
        if (settings->contains(key))
            m_GrayColor = QColor::fromRgba(
                QRgb(StoredSetting::integer64(*settings, key, kDefaultGray.rgba(), 0, 0xFFFFFFFFll)));
    }
    // A colour given through SetCustomColor before the panel was built is kept; a
    // default-constructed QColor is invalid and takes the default.
    if (!m_CustomColor.isValid())
        m_CustomColor = kDefaultCustom;

    auto makeMenu = [&](QMenu*& menu, QButtonGroup*& group, QToolButton** buttons, int count,
                        const char* const* icons) {
        menu = new QMenu(parent);
        Style::setTavnoShape(menu, "ToolType");
        group = new QButtonGroup(menu);
        group->setExclusive(true);
        auto* row = new QWidget(menu);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(2, 2, 2, 2);
        rowLayout->setSpacing(2);
        for (int k = 0; k < count; ++k)
            buttons[k] = addSplitModeButton(rowLayout, group, icons[k]);
        // The action is a child of parent, not of the menu, so deleting the menu leaves it behind;
        // RemovePanel deletes it separately.
        auto* action = new QWidgetAction(parent);
        action->setDefaultWidget(row);
        menu->addAction(action);
    };

    const char* modeIcons[ModeButtons];
    for (int k = 0; k < ModeButtons; ++k)
        modeIcons[k] = kModes[k].icon;
    makeMenu(m_SplitMenu, modes, m_ModeButtons, ModeButtons, modeIcons);
    // Without a window the tabbed button, index 0, starts checked.
    const int current = m_Window ? modeIndexFor(m_Window->SplitMode(), m_Window->SplitDirection()) : 0;
    m_ModeButtons[current]->setChecked(true);
    if (m_Window) {
        connect(m_Window, &DV::ImageWindow::SplitModeChanged, this, &SplitPanel::splitModeChanged);
        connect(m_Window, &DV::ImageWindow::SplitDirectionChanged, this, &SplitPanel::splitDirectionChanged);
    }

    makeMenu(m_BackgroundMenu, colors, m_ColorButtons, ColorButtons, kColorIcons);
    // Only marks the button; the window's background is left as it is until loadSettings or a
    // click sets it.
    m_ColorButtons[Gray]->setChecked(true);
    QToolButton* custom = m_ColorButtons[Custom];
    QPalette palette = custom->palette();
    // Both roles get the colour, and with the auto-fill flag the button itself shows the chosen
    // colour. setColorIconFrom later copies palette and flag to the control in the host.
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(m_CustomColor));
    palette.setBrush(QPalette::All, QPalette::Button, QBrush(m_CustomColor));
    custom->setPalette(palette);
    custom->setAutoFillBackground(true);
}

// Comes last in each MakePanel, because Retranslate sets the tool tips only once all three
// controls of a form exist. The unique connection keeps a repeated call from translating twice per
// language change.
void SplitPanel::connectLanguage()
{
    Retranslate();
    if (ShellServices* shell = ShellServices::instance())
        connect(shell, &ShellServices::languageChanged, this, &SplitPanel::Retranslate, Qt::UniqueConnection);
}

void SplitPanel::MakePanel(QWidget* widget, DV::ImageWindow* window, const QString& group)
{
    m_Window = window;
    m_Group = group;
    QButtonGroup* modes = nullptr;
    QButtonGroup* colors = nullptr;
    MakeMenuItems(widget, modes, colors);

    // An existing layout is extended, so the controls follow whatever the widget already holds.
    QLayout* layout = widget->layout();
    if (!layout)
        layout = new QHBoxLayout(widget);
    // The icon is copied from the checked menu button, which therefore has to exist already. A
    // click opens the menu through menuExec, and the event filter lets a right press do the same.
    auto makeMenuButton = [&](QToolButton* iconFrom) {
        auto* button = new QToolButton(widget);
        button->setAutoRaise(true);
        layout->addWidget(button);
        Style::setTavnoShape(button, "None");
        button->setIcon(iconFrom ? iconFrom->icon() : QIcon());
        connect(button, &QToolButton::clicked, this, &SplitPanel::menuExec);
        button->installEventFilter(this);
        return button;
    };
    m_SplitButton = makeMenuButton(checkedModeButton());
    m_SwapButton = addSplitModeButton(layout, nullptr, "splitmodes/split_swap");
    m_BackgroundButton = makeMenuButton(checkedColorButton());
    m_Marker = nullptr;
    connectLanguage();
}

// The split-mode, swap and background actions of the tool-bar and palette forms, each with the
// button the bar makes for it.
template <typename Bar>
void SplitPanel::addBarActions(Bar* bar)
{
    auto addMenuAction = [&](QToolButton* iconFrom, QMenu* menu) {
        auto* action = new QAction(bar);
        action->setCheckable(false);
        action->setIcon(iconFrom ? iconFrom->icon() : QIcon());
        // The menu first, so that the bar's button follows it from the start.
        action->setMenu(menu);
        bar->addAction(action);
        // The bar creates the button while adding the action, so it can be looked up only after
        // addAction. The popup mode opens the menu on press, without going through menuExec.
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            Style::setTavnoShape(button, "None");
            button->setIcon(action->icon());
            button->setPopupMode(QToolButton::InstantPopup);
            button->installEventFilter(this);
        }
        return action;
    };
    m_SplitAction = addMenuAction(checkedModeButton(), m_SplitMenu);

    m_SwapAction = new QAction(bar);
    m_SwapAction->setCheckable(false);
    bar->addAction(m_SwapAction);
    // Here the icon goes from button to action, the reverse of the menu actions: the style helper
    // sets it on the button, and the action takes it over.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_SwapAction))) {
        Style::setStyleIcon(button, "splitmodes/split_swap", "None");
        m_SwapAction->setIcon(button->icon());
    }
    // The sender is then a QAction rather than a button, which is why setSplitMode checks for both
    // kinds.
    connect(m_SwapAction, &QAction::triggered, this, &SplitPanel::setSplitMode);

    m_BackgroundAction = addMenuAction(checkedColorButton(), m_BackgroundMenu);
}

void SplitPanel::MakePanel(QToolBar* toolBar, DV::ImageWindow* window, const QString& group)
{
    m_Window = window;
    m_Group = group;
    QButtonGroup* modes = nullptr;
    QButtonGroup* colors = nullptr;
    MakeMenuItems(toolBar, modes, colors);

    // An invisible column with an expanding spacer in front of the actions; the tool bar takes
    // ownership of it through addWidget.
    m_Marker = new QWidget;
    auto* markerLayout = new QVBoxLayout(m_Marker);
    markerLayout->setContentsMargins(2, 2, 2, 2);
    markerLayout->setSpacing(2);
    markerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding));
    toolBar->addWidget(m_Marker);

    addBarActions(toolBar);
    connectLanguage();
}

void SplitPanel::MakePanel(ToolPalette* palette, DV::ImageWindow* window, const QString& group)
{
    // Leaves before any member is changed, so a null palette keeps the panel's earlier state.
    if (!palette)
        return;
    m_Window = window;
    m_Group = group;
    QButtonGroup* modes = nullptr;
    QButtonGroup* colors = nullptr;
    MakeMenuItems(palette, modes, colors);

    // Besides making the gap, this pointer tells RemovePanel that the palette form is present.
    m_PaletteMarker = palette->addSpacer();

    addBarActions(palette);
    connectLanguage();
}

void SplitPanel::RemovePanel(ToolPalette* palette)
{
    // Has to run before anything is taken down: it reads the checked buttons and the window's swap
    // state. It also runs for the other forms, for which the function then returns at the marker
    // test.
    saveSettings();
    if (!m_PaletteMarker)
        return;
    if (ShellServices* shell = ShellServices::instance()) {
        disconnect(shell, nullptr, this, nullptr);
        disconnect(this, nullptr, shell, nullptr);
    }
    if (QCoreApplication* application = QCoreApplication::instance()) {
        disconnect(application, nullptr, this, nullptr);
        disconnect(this, nullptr, application, nullptr);
    }
    // The window is cut off before the buttons go, so the mode change at the end does not come
    // back to this panel.
    if (m_Window) {
        disconnect(m_Window, nullptr, this, nullptr);
        disconnect(this, nullptr, m_Window, nullptr);
    }
    // The references let the loop null the members themselves. Each action leaves the palette
    // before it is deleted.
    for (QAction*& action : {std::ref(m_PaletteMarker), std::ref(m_SplitAction), std::ref(m_SwapAction),
                             std::ref(m_BackgroundAction)}) {
        if (palette && action)
            palette->removeAction(action);
        delete action;
        action = nullptr;
    }
    for (QMenu*& menu : {std::ref(m_SplitMenu), std::ref(m_BackgroundMenu)}) {
        if (menu) {
            // The menu's row of buttons goes with it; its widget action belongs to the palette.
            const QList<QAction*> rows = menu->actions();
            delete menu;
            qDeleteAll(rows);
        }
        menu = nullptr;
    }
    // The buttons were deleted with the menus. The null first entry also makes loadSettings,
    // saveSettings and the window slots return early from now on.
    for (QToolButton*& b : m_ModeButtons)
        b = nullptr;
    for (QToolButton*& b : m_ColorButtons)
        b = nullptr;
    // Last of all, so that the settings saved above keep the user's mode and not SplitNone.
    if (m_Window && m_Window->SplitMode() != DV::SplitNone)
        m_Window->SetSplitMode(DV::SplitNone, m_Window->SplitDirection());
}

void SplitPanel::SetVisibleButtons(eButton mask)
{
    // Only bits that differ from the previous mask touch a button. Going from 255 to 33 changes
    // 222, so the tabbed and swap buttons are left alone while the other modes and the background
    // button are hidden.
    const int changed = int(mask) ^ int(m_Visible);
    for (int k = 0; k < ModeButtons; ++k)
        if ((changed & (1 << k)) && m_ModeButtons[k])
            m_ModeButtons[k]->setVisible(mask & (1 << k));
    // The swap and background bits have buttons in the widget form only.
    if ((changed & ButtonSwap) && m_SwapButton)
        m_SwapButton->setVisible(mask & ButtonSwap);
    if ((changed & ButtonBackground) && m_BackgroundButton)
        m_BackgroundButton->setVisible(mask & ButtonBackground);
    m_Visible = mask;
}

void SplitPanel::SetCustomColor(QColor color)
{
    m_CustomColor = color;
    // The button shows the new colour in either case, but the window takes it only while the
    // custom button is checked.
    setCustomButtonColor();
    if (m_Window && m_ColorButtons[Custom] && m_ColorButtons[Custom]->isChecked())
        m_Window->SetBgrColor(m_CustomColor);
}

// Shared slot of the menu buttons, the swap button and the swap action; sender() tells them apart,
// so a direct call without a signal does nothing.
void SplitPanel::setSplitMode()
{
    QObject* source = sender();
    auto* button = qobject_cast<QToolButton*>(source);
    auto* action = qobject_cast<QAction*>(source);
    if (!button && !action)
        return;
    if (button && button->isCheckable() && !button->isChecked())
        return;
    if (action && action->isCheckable() && !action->isChecked())
        return;

    // At most one of the two indexes is 0 or more; for the swap control both are -1.
    const int mode = indexOf(m_ModeButtons, ModeButtons, source);
    const int color = indexOf(m_ColorButtons, ColorButtons, source);
    if (m_Window) {
        if (mode >= 0) {
            const ModeEntry& e = kModes[mode];
            // Tabbed has direction -1 and passes the window's own direction on, so choosing tabs
            // does not lose it.
            const int direction = e.direction < 0 ? int(m_Window->SplitDirection()) : e.direction;
            m_Window->SetSplitMode(e.mode, DV::eSplitDirection(direction));
        } else if ((button && button == m_SwapButton) || (action && action == m_SwapAction)) {
            if (m_Window->SplitMode() != DV::SplitNone)
                m_Window->SetSplitSwapped(!m_Window->SplitSwapped());
        } else if (color == White) {
            m_Window->SetBgrColor(Qt::white);
        } else if (color == Gray) {
            m_Window->SetBgrColor(m_GrayColor);
        } else if (color == Black) {
            m_Window->SetBgrColor(Qt::black);
        } else if (color == Custom) {
            // Blocks until the dialog closes. The click has already checked the custom button, so
            // a cancel has to undo that.
            const QColor chosen = QColorDialog::getColor(m_CustomColor, m_Window,
                                                         QCoreApplication::translate("ColorDialog", "Select Color"));
            if (!chosen.isValid()) {
                // Cancelled: the check goes back to the colour the window shows.
                const QColor shown = m_Window->MasterViewport() ? m_Window->MasterViewport()->BgrColor() : QColor();
                QToolButton* back = nullptr;
                if (shown == QColor(Qt::white))
                    back = m_ColorButtons[White];
                else if (shown == m_GrayColor)
                    back = m_ColorButtons[Gray];
                else if (shown == QColor(Qt::black))
                    back = m_ColorButtons[Black];
                // If the window shows none of the three fixed colours, the custom button stays
                // checked.
                if (back)
                    back->setChecked(true);
                return;
            }
            m_CustomColor = chosen;
            setCustomButtonColor();
            if (m_ColorButtons[Custom]->isChecked())
                m_Window->SetBgrColor(m_CustomColor);
        }
    }
    // Icon and menu are updated without a window too, so the host control still follows the click.
    if (mode >= 0) {
        setModesIconFrom(m_ModeButtons[mode]);
        if (m_SplitMenu)
            m_SplitMenu->hide();
    } else if (color >= 0) {
        setColorIconFrom(m_ColorButtons[color]);
        if (m_BackgroundMenu)
            m_BackgroundMenu->hide();
    }
}

// Moves the check to match the window without emitting clicked, so nothing is sent back to it.
// After a user's click the button is already checked and this does nothing; setSplitMode sets the
// icon then.
void SplitPanel::followWindow(int mode, int direction)
{
    QToolButton* button = m_ModeButtons[modeIndexFor(mode, direction)];
    if (button && !button->isChecked()) {
        button->setChecked(true);
        setModesIconFrom(button);
    }
}

void SplitPanel::splitModeChanged(int)
{
    // Mode and direction are read together, since the button depends on both. With
    // SplitSideBySide, direction 0 selects button 2 and direction 1 selects button 4.
    if (m_Window && m_ModeButtons[0])
        followWindow(m_Window->SplitMode(), m_Window->SplitDirection());
}

void SplitPanel::splitDirectionChanged(int direction)
{
    if (m_Window && m_ModeButtons[0])
        followWindow(m_Window->SplitMode(), direction);
}

void SplitPanel::setModesIconFrom(QToolButton* button)
{
    if (!button)
        return;
    // Bar forms have the action and the widget form has the button, so each is tested on its own.
    if (m_SplitAction)
        m_SplitAction->setIcon(button->icon());
    if (m_SplitButton)
        m_SplitButton->setIcon(button->icon());
}

void SplitPanel::setColorIconFrom(QToolButton* button)
{
    if (!button)
        return;
    QWidget* target = nullptr;
    // The bar is the action's parent, which is how the button it made is found again. In the
    // widget form there is no action and the button below becomes the target.
    if (m_BackgroundAction) {
        m_BackgroundAction->setIcon(button->icon());
        if (auto* bar = qobject_cast<QToolBar*>(m_BackgroundAction->parent()))
            target = bar->widgetForAction(m_BackgroundAction);
        else if (auto* palette = qobject_cast<ToolPalette*>(m_BackgroundAction->parent()))
            target = palette->widgetForAction(m_BackgroundAction);
    }
    if (m_BackgroundButton) {
        m_BackgroundButton->setIcon(button->icon());
        target = m_BackgroundButton;
    }
    if (target) {
        // Copied for every colour, not just the custom one, so that switching to white, gray or
        // black also removes the custom fill.
        target->setPalette(button->palette());
        target->setAutoFillBackground(button->autoFillBackground());
    }
}

void SplitPanel::setCustomButtonColor()
{
    QToolButton* custom = m_ColorButtons[Custom];
    if (!custom)
        return;
    QPalette palette = custom->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(m_CustomColor));
    palette.setBrush(QPalette::All, QPalette::Button, QBrush(m_CustomColor));
    custom->setPalette(palette);
    // An unchecked custom button changes only itself; the host control goes on showing the colour
    // in use.
    if (custom->isChecked())
        setColorIconFrom(custom);
}

void SplitPanel::menuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    // A sender that is neither of the two menu buttons opens nothing.
    QMenu* menu = button == m_SplitButton ? m_SplitMenu : button == m_BackgroundButton ? m_BackgroundMenu : nullptr;
    // Opens the menu beside the button: for a width of 24 the x offset is 23 + 2 = 25, one pixel
    // clear of the last column, 23.
    if (menu)
        menu->exec(button->mapToGlobal(QPoint(button->width() - 1, 0)) + QPoint(2, 0));
}

bool SplitPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* button = qobject_cast<QToolButton*>(watched);
        // buttons() equals RightButton only when no other button is held. The press is turned into
        // a click and consumed; all other events go on to the base class.
        if (button && static_cast<QMouseEvent*>(event)->buttons() == Qt::RightButton) {
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SplitPanel::customColorMenuExec(QPoint globalPos)
{
    QMenu menu;
    QAction* run = menu.addAction(QCoreApplication::translate("SplitPanel", "Choose the custom color..."));
    QAction* set = menu.addAction(QCoreApplication::translate("SplitPanel", "Use the custom color"));
    QAction* reset = menu.addAction(QCoreApplication::translate("SplitPanel", "Reset the custom color"));
    QToolButton* custom = m_ColorButtons[Custom];
    // Going through click() runs setSplitMode with its colour dialog, as if the user had pressed
    // the button.
    connect(run, &QAction::triggered, this, [custom] {
        if (custom)
            custom->click();
    });
    connect(set, &QAction::triggered, this, [this, custom] {
        if (!custom)
            return;
        // setChecked does not emit clicked, so no dialog appears; the window colour and the menu
        // therefore have to be handled here.
        custom->setChecked(true);
        setCustomButtonColor();
        if (m_Window && custom->isChecked())
            m_Window->SetBgrColor(m_CustomColor);
        if (m_BackgroundMenu)
            m_BackgroundMenu->hide();
    });
    connect(reset, &QAction::triggered, this, [this, custom] {
        m_CustomColor = kDefaultCustom;
        setCustomButtonColor();
        if (m_Window && custom && custom->isChecked())
            m_Window->SetBgrColor(m_CustomColor);
    });
    menu.exec(globalPos);
}

void SplitPanel::Retranslate()
{
    const QString split =
        QCoreApplication::translate("SplitPanel", "Show the original and the result as tabs or side by side");
    const QString swap = QCoreApplication::translate("SplitPanel", "Swap the two views");
    const QString background = QCoreApplication::translate("SplitPanel", "Choose the background color of the views");
    // A form's tips are set only when its three controls all exist, so the slot does nothing for a
    // form that is absent.
    if (m_SplitAction && m_SwapAction && m_BackgroundAction) {
        m_SplitAction->setToolTip(split);
        m_SwapAction->setToolTip(swap);
        m_BackgroundAction->setToolTip(background);
    }
    if (m_SplitButton && m_SwapButton && m_BackgroundButton) {
        m_SplitButton->setToolTip(split);
        m_SwapButton->setToolTip(swap);
        m_BackgroundButton->setToolTip(background);
    }
}

// Needs the buttons, so it has to follow MakePanel; without them or without settings it leaves
// everything unchanged.
void SplitPanel::loadSettings()
{
    ISettings* settings = appSettings();
    if (!settings || !m_ModeButtons[0])
        return;
    if (!m_Group.isEmpty())
        settings->beginGroup(m_Group);
    // The settings numbers of the buttons, -1 for none checked.
    const int modeNumber = StoredSetting::choice(*settings, QStringLiteral("splitModeNum"), 1, {-1, 1, 2, 3, 4, 5});
    const bool swapped = StoredSetting::boolean(*settings, QStringLiteral("splitSwapped"), false);
    const int colorNumber = StoredSetting::choice(*settings, QStringLiteral("splitColored"), 2, {-1, 1, 2, 3, 4});
    const auto custom = QRgb(
        StoredSetting::integer64(*settings, QStringLiteral("splitCustomColor"), kDefaultCustom.rgba(), 0, 0xFFFFFFFFll));
    // All keys are read before the group is closed, so the window calls below do not run inside
    // it.
    if (!m_Group.isEmpty())
        settings->endGroup();

    m_CustomColor = QColor::fromRgba(custom);
    setCustomButtonColor();
    if (m_Window) {
        // Number 4 gives kModes[3], SplitDivided with direction 1. Numbers 1 and -1 fall to the
        // tabbed mode, which keeps the window's direction. The check itself follows through the
        // window's signals.
        if (modeNumber >= 2 && modeNumber <= 5) {
            const ModeEntry& e = kModes[modeNumber - 1];
            m_Window->SetSplitMode(e.mode, DV::eSplitDirection(e.direction));
        } else {
            m_Window->SetSplitMode(DV::SplitTabbed, m_Window->SplitDirection());
        }
        if (m_Window->SplitSwapped() != swapped)
            m_Window->SetSplitSwapped(swapped);
    }
    auto apply = [this](int k, const QColor& c) {
        m_ColorButtons[k]->setChecked(true);
        if (m_Window)
            m_Window->SetBgrColor(c);
        setColorIconFrom(m_ColorButtons[k]);
    };
    switch (colorNumber) {
    case 2:
        apply(Gray, m_GrayColor);
        break;
    case 3:
        apply(Black, QColor(Qt::black));
        break;
    case 4:
        // The check has to come first, because SetCustomColor passes the colour to the window and
        // to the host control only while this button is checked.
        m_ColorButtons[Custom]->setChecked(true);
        SetCustomColor(m_CustomColor);
        break;
    // Reached by 1, white, and by -1, stored when no colour was checked.
    default:
        m_ColorButtons[White]->setChecked(true);
        if (m_Window)
            m_Window->SetBgrColor(Qt::white);
        break;
    }
}

void SplitPanel::saveSettings()
{
    ISettings* settings = appSettings();
    if (!settings || !m_ModeButtons[0])
        return;
    QToolButton* mode = checkedModeButton();
    QToolButton* color = checkedColorButton();
    // With no button checked the argument is null, the index is -1, and -1 is what gets stored.
    const int modeIndex = indexOf(m_ModeButtons, ModeButtons, mode);
    const int colorIndex = indexOf(m_ColorButtons, ColorButtons, color);
    if (!m_Group.isEmpty())
        settings->beginGroup(m_Group);
    settings->setValue(QStringLiteral("splitModeNum"), modeIndex >= 0 ? kModes[modeIndex].number : -1);
    settings->setValue(QStringLiteral("splitSwapped"), m_Window ? m_Window->SplitSwapped() : false);
    settings->setValue(QStringLiteral("splitColored"), colorIndex >= 0 ? colorIndex + 1 : -1);
    // Written as unsigned, so the alpha byte of an opaque colour does not turn the number
    // negative; loadSettings reads it within 0 to 0xFFFFFFFF.
    settings->setValue(QStringLiteral("splitCustomColor"), uint(m_CustomColor.rgba()));
    if (!m_Group.isEmpty())
        settings->endGroup();
}

} // namespace Tavno::GUI
