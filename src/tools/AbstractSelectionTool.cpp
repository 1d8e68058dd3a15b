/*
 * Builds the docked panel of a selection tool and its popup twin, and keeps the create mode in
 * step with both. Clicks in the panel go straight to PropertyUpdated, clicks in the popup go
 * through twin, and both end in SetCreateMode, which updates the state and the checked button. The
 * panel must exist before a popup can be made, since the popup copies its buttons and borrows its
 * command menu. The rest works on the active selection through the workspace: hiding and showing
 * its display around the drawing of a shape, and translating it inside one transaction.
 */
#include "tools/AbstractSelectionTool.h"

#include "app/style/SkinHelpers.h"
#include "document/DocumentData.h"
#include "document/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "tools/ContextPopup.h"
#include "tools/HotkeyLookup.h"
#include "view/window/ImageWindow.h"
#include "view/gpu/FastViewport.h"

#include <QButtonGroup>
#include <QPixmap>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavno {

using Detail::PointT;

namespace {

QFrame* sunkenLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

} // namespace

AbstractSelectionTool::AbstractSelectionTool(QObject* parent) : MyAbstractTool(parent)
{
    // The popup's signals enter the same virtual slots as the panel's buttons, so a subclass that
    // overrides a slot handles both sources at once.
    connect(&twin, &TwinPropertyUI::PropertyUpdated, this, &AbstractSelectionTool::PropertyUpdated);
    connect(&twin, &TwinPropertyUI::SetDefaults, this, &AbstractSelectionTool::SetDefaults);
}

// propertyUI is a QPointer and reads null once the panel has been deleted elsewhere, so the panel
// is not freed twice.
AbstractSelectionTool::~AbstractSelectionTool()
{
    // A docked panel without parent is ours to free; one placed in a dock belongs to the dock.
    if (propertyUI && !propertyUI->parent())
        propertyUI->deleteLater();
}

const QCursor& AbstractSelectionTool::MoveCursor() const
{
    if (!moveCursor)
        moveCursor = std::make_unique<QCursor>(QPixmap(QStringLiteral(":/cursors/Resources/move_select_16x16.png")), 1, 1);
    return *moveCursor;
}

const QCursor& AbstractSelectionTool::DisabledCursor() const
{
    if (!disabledCursor)
        disabledCursor = std::make_unique<QCursor>(QPixmap(QStringLiteral(":/cursors/Resources/disabled_tool.png")), 9, 9);
    return *disabledCursor;
}

AbstractSelectionTool::eCreateMode AbstractSelectionTool::CreateModeForKeyMod(Qt::KeyboardModifiers m) const
{
    // The pair is tested before the single keys, otherwise Shift+Alt would be taken for Shift
    // alone. Without either key the answer is chosenCreateMode, not createMode, which may still
    // hold a temporary mode.
    const bool shift = m & Qt::ShiftModifier, alt = m & Qt::AltModifier;
    if (shift && alt)
        return CreateIntersect;
    if (shift)
        return CreateInclude;
    if (alt)
        return CreateExclude;
    return chosenCreateMode;
}

void AbstractSelectionTool::SetCreateMode(eCreateMode mode, bool temporary)
{
    if (mode == createMode)
        return;
    createMode = mode;
    // A temporary mode, such as one held by a modifier key, leaves chosenCreateMode alone, so the
    // user's choice can be restored when the key is released.
    if (!temporary)
        chosenCreateMode = mode;
    // propertyUI is tested first because the buttons are raw pointers to children of the panel and
    // go away with it. setChecked does not emit clicked, so this does not run PropertyUpdated
    // again.
    if (propertyUI && modeButtons[mode])
        modeButtons[mode]->setChecked(true);
}

// MoveWithKeys calls this after an arrow key; a subclass overrides it to refresh what it holds
// about the selection.
void AbstractSelectionTool::CheckEnabled() {}

double AbstractSelectionTool::ViewZoom() const
{
    const GPU::FastViewport* v = supportViewport();
    return v ? v->ImageZoom() : 1.0;
}

QWidget* AbstractSelectionTool::MakePropertyUI() const
{
    // The panel is built once and then handed out again. The method is const, which is why the
    // widgets it stores are mutable members.
    if (propertyUI)
        return propertyUI;
    auto* panel = new QWidget();
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    auto* params = new QVBoxLayout();
    params->setObjectName(QStringLiteral("paramsLayout"));
    params->setContentsMargins(0, 0, 0, 0);
    params->setSpacing(2);
    auto* row = new QHBoxLayout();
    row->setSpacing(5);
    row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    modeGroup = new QButtonGroup(panel);
    modeGroup->setExclusive(true);
    static const char* const icons[4] = {"tools/new_select", "tools/add_select", "tools/sub_select", "tools/and_select"};
    // The index is at once the icon's place, the button's id in the group and the eCreateMode
    // value. PropertyUpdated casts the checked id back to the mode, so the order of icons must
    // follow the enum.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("bnCreate%1").arg(i));
        Style::setStyleIcon(b, icons[i], "None");
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->setChecked(int(createMode) == i);
        modeGroup->addButton(b, i);
        modeButtons[i] = b;
        // The mode buttons enter propertyWidgets before any other widget; MakeContextUI looks at
        // the front of the list to decide whether to build the mode row.
        propertyWidgets.push_back(b);
        connect(b, &QToolButton::clicked, this, &AbstractSelectionTool::PropertyUpdated);
        row->addWidget(b);
    }
    row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    commandMenu = new QMenu(panel);
    // Names for which findHotkey returns null are left out of the menu. QMenu does not take
    // ownership of an action added this way.
    for (const char* name : {"Clear select", "Clear out of select", "Inverse select", "Deselect"})
        if (QAction* action = findHotkey(name))
            commandMenu->addAction(action);
    commandButton = new QToolButton(panel);
    commandButton->setAutoRaise(true);
    Style::setStyleIcon(commandButton, "select/select_apply", "None");
    commandButton->setMenu(commandMenu);
    commandButton->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(commandButton);
    params->addLayout(row);
    params->addWidget(sunkenLine(panel));
    outer->addLayout(params);
    outer->addWidget(sunkenLine(panel));
    outer->addSpacing(5);
    defaultsButton = new QPushButton(QStringLiteral("Defaults"), panel);
    defaultsButton->setObjectName(QStringLiteral("Defaults"));
    connect(defaultsButton, &QPushButton::clicked, this, &AbstractSelectionTool::SetDefaults);
    outer->addWidget(defaultsButton);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    propertyUI = panel;
    return panel;
}

QWidget* AbstractSelectionTool::MakeContextUI() const
{
    // The popup is made from the docked widgets, so MakePropertyUI must have run before.
    if (!propertyUI || !imageWindow)
        return nullptr;
    // A popup that twin already has is returned as it is instead of building a second one.
    if (QWidget* open = twin.ContextUI())
        return open;
    QWidget* parent = imageWindow;
    auto* popup = new QWidget(parent, Qt::Popup | Qt::FramelessWindowHint);
    popup->setMinimumWidth(200);
    popup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(popup);
    layout->setObjectName(QStringLiteral("paramsLayout"));
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    // Pairs each docked mode button with the copy made here; twin receives the pairs together with
    // the full widget list.
    std::map<QWidget*, QWidget*> premade;
    // The mode row is copied only while the list still starts with the first mode button. With
    // another front widget the popup gets neither this row nor the command button.
    if (!propertyWidgets.empty() && propertyWidgets.front() == modeButtons[0]) {
        auto* row = new QHBoxLayout();
        row->setSpacing(5);
        row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* group = new QButtonGroup(popup);
        group->setExclusive(true);
        for (int i = 0; i < 4; ++i) {
            QToolButton* docked = modeButtons[i];
            auto* copy = new QToolButton(popup);
            copy->setObjectName(docked->objectName());
            copy->setToolTip(docked->toolTip());
            copy->setStatusTip(docked->statusTip());
            const QByteArray icon = docked->property("tavnoIcon").toByteArray();
            if (!icon.isEmpty())
                Style::setStyleIcon(copy, icon.constData(), "None");
            copy->setCheckable(true);
            copy->setFocusPolicy(Qt::NoFocus);
            // The state is copied before the connection below is made, and setChecked would not
            // emit clicked anyway, so filling the popup reports no change to twin.
            copy->setChecked(docked->isChecked());
            group->addButton(copy, i);
            connect(copy, &QToolButton::clicked, &twin, &TwinPropertyUI::ChangeContextUI);
            row->addWidget(copy);
            premade[docked] = copy;
        }
        row->addItem(new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* command = new QToolButton(popup);
        command->setAutoRaise(true);
        Style::setStyleIcon(command, "select/select_apply", "None");
        // The menu is shared with the panel, not copied. setMenu leaves ownership where it was, so
        // the menu outlives the popup.
        command->setMenu(commandMenu);
        command->setPopupMode(QToolButton::InstantPopup);
        row->addWidget(command);
        layout->addLayout(row);
        layout->addWidget(sunkenLine(popup));
    }
    return twin.MakeContextUI(propertyWidgets, parent, popup, premade);
}

void AbstractSelectionTool::ExecContextUI()
{
    ExecContextUIPopup(MakeContextUI());
}

void AbstractSelectionTool::PropertyUpdated()
{
    // checkedId is -1 when no button is checked, and the mode then stays as it is. A click counts
    // as a lasting choice, hence temporary is false.
    if (modeGroup && modeGroup->checkedId() >= 0)
        SetCreateMode(eCreateMode(modeGroup->checkedId()), false);
}

void AbstractSelectionTool::SetDefaults()
{
    // Without a panel this does nothing, and the mode is kept.
    if (propertyUI)
        SetCreateMode(CreateNew, false);
}

void AbstractSelectionTool::Retranslate()
{
    if (!propertyUI)
        return;
    // The order is that of eCreateMode, like the buttons. MakePropertyUI sets no tips itself;
    // MakeContextUI copies them from the docked buttons, so this has to run before a popup can
    // show them.
    const QString tips[4] = {QCoreApplication::translate("Brushes", "New selection", "SelectionTool"),
                             QCoreApplication::translate("Brushes", "Include to selection", "SelectionTool"),
                             QCoreApplication::translate("Brushes", "Exclude from selection", "SelectionTool"),
                             QCoreApplication::translate("Brushes", "Intersect with selection", "SelectionTool")};
    const QString hints[4] = {QCoreApplication::translate("Brushes", "HINT_Selection_MODE_New"),
                              QCoreApplication::translate("Brushes", "HINT_Selection_MODE_Include"),
                              QCoreApplication::translate("Brushes", "HINT_Selection_MODE_Exclude"),
                              QCoreApplication::translate("Brushes", "HINT_Selection_MODE_Intersect")};
    for (int i = 0; i < 4; ++i)
        if (modeButtons[i]) {
            modeButtons[i]->setToolTip(tips[i]);
            modeButtons[i]->setStatusTip(hints[i]);
        }
    if (commandButton)
        commandButton->setStatusTip(QCoreApplication::translate("Tools", "SMART_COMMAND_MENU_HINT"));
    if (defaultsButton) {
        defaultsButton->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
        defaultsButton->setText(QCoreApplication::translate("Tools", "Set Defaults"));
    }
}

bool AbstractSelectionTool::CanOpenContextUI(const PointT<int>& viewportPos) const
{
    const GPU::FastViewport* v = supportViewport();
    if (!enabled || !v || !dataProvider || !dataProvider->workSpace)
        return false;
    const auto doc = dataProvider->workSpace->GetDocument();
    if (!doc || doc->GetSize().width < 1 || doc->GetSize().height < 1)
        return false;
    // The test is made in image pixels, not viewport ones. The upper bounds are exclusive: an
    // image 100 wide accepts x from 0 to 99.
    const PointT<int> p = v->Viewport2Image(viewportPos);
    return p.x >= 0 && p.y >= 0 && p.x < doc->GetSize().width && p.y < doc->GetSize().height;
}

PointT<int> AbstractSelectionTool::PointerPos() const
{
    const GPU::FastViewport* v = supportViewport();
    // The origin is only a placeholder here; CanOpenContextUI refuses by itself when there is no
    // viewport.
    if (!v)
        return {0, 0};
    const QPoint local = v->mapFromGlobal(DataView::ImageWindow::GlobalPointer());
    return {local.x(), local.y()};
}

void AbstractSelectionTool::OnKeyPress(unsigned int key, Qt::KeyboardModifiers modifiers, bool, bool& handled,
                                       unsigned long)
{
    // Both the Menu key and Shift+F10 ask for the popup. If it may not open, handled is left
    // untouched.
    const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier));
    if (!menuKey || !CanOpenContextUI(PointerPos()))
        return;
    handled = true;
    // Opened from the event loop, after the key event has been answered.
    QTimer::singleShot(0, this, &AbstractSelectionTool::ExecContextUI);
}

void AbstractSelectionTool::HideExistSelection()
{
    // The other modes combine the new shape with the existing selection, which therefore stays on
    // display.
    if (createMode != CreateNew || !dataProvider || !dataProvider->workSpace)
        return;
    Document::WorkSpace& ws = *dataProvider->workSpace;
    const auto doc = ws.GetDocument();
    const unsigned id = ws.ActiveSelection();
    if (!doc || !id || !doc->GetSelection(id, true))
        return;
    DataStorage::DataPyramid* pyramid = &ws.SG_SelectionPyramid();
    // Something is already hidden, so only the pointer is brought up to date and the visibility is
    // not switched again.
    if (hiddenSelection) {
        hiddenSelection = pyramid;
        return;
    }
    GPU::FastViewport* v = supportViewport();
    // Recorded only if it was visible, so that ShowExistSelection does not turn on a display that
    // was already off before the shape.
    if (v && v->IsVisible(pyramid)) {
        v->SetVisible(pyramid, false);
        hiddenSelection = pyramid;
    }
}

void AbstractSelectionTool::ShowExistSelection()
{
    GPU::FastViewport* v = supportViewport();
    if (hiddenSelection && v && dataProvider && dataProvider->workSpace)
        v->SetVisible(hiddenSelection, true);
    // Cleared in every case, so a second call changes nothing and the next hide starts afresh.
    hiddenSelection = nullptr;
}

bool AbstractSelectionTool::MoveSelection(const PointT<int>& offset)
{
    // All refusals come before BeginTransaction, so returning false leaves no transaction open.
    if (!dataProvider || !dataProvider->workSpace || !dataProvider->workSpace->GetDocument())
        return false;
    Document::WorkSpace& ws = *dataProvider->workSpace;
    const unsigned id = ws.ActiveSelection();
    if (!id || !ws.GetDocument()->GetSelection(id, true))
        return false;
    ws.BeginTransaction(QStringLiteral("Move Selection"), QString(), Document::bmEdit);
    ws.TranslateSelection(id, offset);
    ws.SG_SelectionPyramid();
    ws.Commit();
    return true;
}

void AbstractSelectionTool::MoveWithKeys(unsigned int key, Qt::KeyboardModifiers modifiers)
{
    if (!selectionRaster)
        return;
    int step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    const double zoom = ViewZoom();
    // Keeps the move visible on a reduced view: at zoom 0.25 a step of 1 becomes 4 and a step of
    // 10 becomes 40; at 0.3 a step of 1 becomes 3 after truncation. Dividing by less than 1 cannot
    // shrink the step to 0, and a zoom of 0 is kept out of the division.
    if (zoom < 1.0 && zoom > 0.0)
        step = int(step / zoom);
    PointT<int> offset{0, 0};
    switch (key) {
    case Qt::Key_Left: offset.x = -step; break;
    case Qt::Key_Up: offset.y = -step; break;
    case Qt::Key_Right: offset.x = step; break;
    case Qt::Key_Down: offset.y = step; break;
    // Other keys leave before MoveSelection, so they add no empty history step.
    default: return;
    }
    MoveSelection(offset);
    // Runs whether or not MoveSelection moved anything, as its result is not looked at.
    CheckEnabled();
}

} // namespace Tavno
