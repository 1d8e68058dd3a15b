// Tool switching: which entry of the current tool list is active, its tool bound to the image
// window with its panel, the two working modes, pencils, eyedroppers and colour picking, pen
// sizes, the stroke overlay and the selection commands.

#include "app/HotkeyDefinitions.h"
#include "app/PluginUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "core/qimage/ScreenCursor.h"
#include "tools/ThreadTool.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/RollupBox.h"
#include "widgets/colorButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

// Gives the index of the first active entry, or -1 when none is. The callers pass -1 on to
// ToggleTool as "no tool", so they must test it before they index the entries. The scan stops at
// kSlots even if count is larger.
int activeIndex(const sToolList& list)
{
    for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j)
        if (list.entries[j].active)
            return j;
    return -1;
}

// Copies the tool's present settings back into the entry, so that they return when the entry is
// chosen again. An entry without a tool, or with an empty params list, stores nothing.
void fetchParams(sToolPanelEntry& e)
{
    if (e.tool && !e.params.empty()) {
        // One tool object can serve several entries; toolId tells it whose parameters are wanted,
        // so it is set before the call.
        e.tool->toolId = e.type;
        e.tool->getToolParameters(e.params);
    }
}

// Changes the text colour in a copy of the palette and sets that back, for the active, inactive
// and disabled states alike; the other palette roles stay as they were.
void setButtonTextColour(QAbstractButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::All, QPalette::ButtonText, colour);
    button->setPalette(palette);
}

} // namespace

// The common end of every tool switch: m picks the list (0 express, 1 manual), k the entry, or -1
// for none. The caller sets or clears the entry's active flag first; this method reads it to
// choose between binding the tool and switching off. Afterwards no entry of the list but k can be
// active.
void PluginUI::ToggleTool(int m, int k)
{
    sToolList& list = toolLists[m];
    const int n = std::min(list.count, sToolList::kSlots);
    // The outgoing entries are handled before the new one: where both use the same tool object,
    // its settings must be stored before the new entry's id and parameters overwrite them.
    for (int i = 0; i < n; ++i) {
        if (i == k)
            continue;
        sToolPanelEntry& e = list.entries[i];
        // The selection entries share one menu button, which stays checked among them.
        const bool sharesButton = k >= 0 && e.action && e.button == list.entries[k].button;
        if (e.button && e.button->isChecked() && !sharesButton)
            e.button->setChecked(false);
        if (e.active) {
            e.active = false;
            fetchParams(e);
        }
    }
    if (k >= 0 && list.entries[k].active) {
        sToolPanelEntry& e = list.entries[k];
        // The hot key shown after the name in a tool tip is not part of the title.
        boxToolParams->setText(makeHotkeyText(e.button ? e.button->toolTip() : QString(), {}));
        // Without a document the entry still becomes active and shows its panel, but no tool is
        // bound to the image window.
        bindViewTool(workSpace.GetDocument() ? e.viewTool : nullptr);
        QWidget* panel = nullptr;
        if (e.tool) {
            // The id is set before the panel is asked for, as the same tool may stand behind
            // several entries.
            e.tool->toolId = e.type;
            panel = e.tool->MakePropertyUI();
            if (!e.params.empty())
                e.tool->setToolParameters(e.params);
        }
        if (panel) {
            panel->setFixedHeight(panel->sizeHint().height());
            // A tool keeps its one panel for all its entries: a replaced panel is parked under
            // the window, hidden, instead of being deleted behind the tool's back.
            QWidget* previous = boxToolParams->content();
            boxToolParams->setContent(panel, false);
            // Two entries of one tool can return the same panel; it is then already in place and
            // must not be hidden.
            if (previous && previous != panel) {
                previous->setParent(this);
                previous->hide();
            }
            boxToolParams->show();
            line_15->show();
        } else {
            boxToolParams->hide();
            line_15->hide();
        }
        mainView->SetMouseAutoSwitchTabs(false);
    } else {
        // Entry k was passed over by the loop above, so its settings are stored here when it is
        // switched off. With k at -1 there is nothing to store.
        if (k >= 0) {
            list.entries[k].active = false;
            fetchParams(list.entries[k]);
        }
        mainView->SetTool(nullptr);
        boxToolParams->hide();
        line_15->hide();
        mainView->SetMouseAutoSwitchTabs(true);
    }
    // Comes last, because it looks at the active flags that the steps above have settled.
    updateNoToolSign();
}

// The no-tool cursor needs three things together: an open document, no modal mode, and no active
// entry in the current mode's list.
void PluginUI::updateNoToolSign()
{
    const bool noTool = workSpace.GetDocument() && !modalMode() && activeIndex(toolLists[isExpress ? 0 : 1]) < 0;
    mainView->SetNoToolCursor(noTool);
}

// Shows the same text in both hint places. The font colour is replaced only where the tag matches
// to the letter; other markup passes unchanged.
void PluginUI::showHint(QString html)
{
    html.replace(QStringLiteral("<FONT COLOR=\"#18115A\">"), QStringLiteral("<FONT COLOR=\"white\">"));
    PLtextInfo->setHtml(html);
    PLtextInfo2->setHtml(html);
}

void PluginUI::OnPressWithoutTool()
{
    // The text is a key into the translations: without a translation for it, translate() returns
    // the key itself.
    showHint(QCoreApplication::translate("PluginUI", "NO_TOOL_HINT"));
}

void PluginUI::OnMagicBrushWithoutColours()
{
    showHint(QCoreApplication::translate("PluginUI", "MAGICBRUSH_NO_COLORS_HINT"));
    // The hint place follows the pointer's next widget; the status line keeps the reason.
    showNotice(QCoreApplication::translate("PluginUI", "The Magic Brush changed nothing: the keep and drop color lists "
                                                       "hold none of the colors it works with. Pick colors on the image "
                                                       "first."),
               false);
}

// Slot for the tool buttons: finds the entry behind the clicked button in the current mode's list
// and hands it on. A call with no button as sender does nothing.
void PluginUI::ToggleTool()
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button)
        return;
    const int m = isExpress ? 0 : 1;
    sToolList& list = toolLists[m];
    const int n = std::min(list.count, sToolList::kSlots);
    int found = -1;
    auto* toolButton = qobject_cast<QToolButton*>(button);
    // A button with a menu stands for several entries, so the button alone cannot tell which is
    // meant: the menu's default action carries the entry's type. Without a default action, or with
    // no data in it, the click is ignored.
    if (toolButton && toolButton->menu()) {
        QAction* action = toolButton->menu()->defaultAction();
        if (!action || !action->data().isValid())
            return;
        const int type = action->data().toInt();
        for (int j = 0; j < n && found < 0; ++j)
            if (list.entries[j].type == type)
                found = j;
    } else {
        for (int j = 0; j < n && found < 0; ++j)
            if (list.entries[j].button == button)
                found = j;
    }
    if (found < 0)
        return;
    // The click has already changed the button, so its checked state is the new state: a second
    // click on the same button clears the flag and switches the tool off.
    list.entries[found].active = button->isChecked();
    ToggleTool(m, found);
}

namespace {

// Makes the button stand for the action. The default action is what a later click on a menu button
// is resolved by, and the tool tip becomes the panel's title, so this has to run before
// ToggleTool(m, j).
void showAction(QAbstractButton* button, QAction* action)
{
    if (auto* toolButton = qobject_cast<QToolButton*>(button))
        if (toolButton->menu())
            toolButton->menu()->setDefaultAction(action);
    button->setIcon(action->icon());
    button->setToolTip(action->text());
}

} // namespace

// Chooses a tool from a menu action whose data holds the entry type. The first entry of that type
// in the current list is taken; a type that the list lacks changes nothing.
void PluginUI::ToggleTool(QAction* action)
{
    if (!action)
        return;
    const int m = isExpress ? 0 : 1;
    sToolList& list = toolLists[m];
    for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
        sToolPanelEntry& e = list.entries[j];
        if (e.type != action->data().toInt())
            continue;
        if (e.button) {
            showAction(e.button, action);
            e.button->setChecked(true);
        }
        // Set before the call, which would otherwise take the entry for one being switched off.
        e.active = true;
        ToggleTool(m, j);
        return;
    }
}

// Switches a tool on by its type, for hot keys and other code, whatever its button shows now; it
// never switches one off. Only the current mode's list is searched, so a type found only in the
// other list has no effect.
void PluginUI::ToggleToolForce(Tavno::DataUtils::eToolType type)
{
    const int m = isExpress ? 0 : 1;
    sToolList& list = toolLists[m];
    for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
        sToolPanelEntry& e = list.entries[j];
        if (e.type != int(type))
            continue;
        if (e.action) {
            e.action->setChecked(true);
            if (e.button)
                showAction(e.button, e.action);
        }
        if (e.button)
            e.button->setChecked(true);
        e.active = true;
        ToggleTool(m, j);
        return;
    }
}

void PluginUI::SetExpressMode(bool express)
{
    const bool old = isExpress;
    // Changed before the calls below: updateNoToolSign and ShowStroke1 read it to know the mode.
    isExpress = express;
    (express ? btnAuto : btnManual)->setChecked(true);
    setButtonTextColour(btnAuto, express ? QColor(Qt::white) : QColor(205, 205, 205, 255));
    setButtonTextColour(btnManual, express ? QColor(205, 205, 205, 255) : QColor(Qt::white));
    for (QWidget* widget : std::initializer_list<QWidget*>{btnShowStroke, btnRun, boxRunOptions, line_18, btnBluePen,
                                                           btnRedPen, btnGreenPen, btnErasePen, line_16})
        if (widget)
            widget->setVisible(express);
    for (QWidget* widget : std::initializer_list<QWidget*>{btnQuickBrush, btnSelectMenu, btnMagicBrush, btnRestoreBrush,
                                                           btnEraseBrush, btnBlurBrush, line, line_14})
        if (widget)
            widget->setVisible(!express);
    switchHotkeysContext(express ? 0 : 1);
    // The mode enables its own actions; there is still nothing to process without a document.
    if (!workSpace.GetDocument())
        m_Actions->runAction()->setEnabled(false);
    sToolList& oldList = toolLists[old ? 0 : 1];
    // ToggleTool stores settings only for the list it is given, so those of the mode being left
    // are fetched here. The entry stays active in its own list, which is how the tool comes back
    // on return to that mode.
    const int oldActive = activeIndex(oldList);
    if (oldActive >= 0)
        fetchParams(oldList.entries[oldActive]);
    const int m = express ? 0 : 1;
    // Binds the tool that was last active in the new mode; with none, the index is -1 and the
    // image window is left without a tool.
    ToggleTool(m, activeIndex(toolLists[m]));
    ShowStroke1(btnShowStroke->isChecked());
}

void PluginUI::my_btnAuto_clicked()
{
    SetExpressMode(true);
}

void PluginUI::my_btnManual_clicked()
{
    SetExpressMode(false);
}

// Steps through the pens: from the blue button to the drop pencil, from the red one to the
// transition pencil, and from any other state, no pen included, to the keep pencil.
void PluginUI::RotatePens1()
{
    using T = Tavno::DataUtils;
    if (btnBluePen->isChecked())
        ToggleToolForce(T::ToolDropPencil);
    else if (btnRedPen->isChecked())
        ToggleToolForce(T::ToolTransitionPencil);
    else
        ToggleToolForce(T::ToolKeepPencil);
}

// Steps through the selection tools of the manual mode. The enum values from rectangle to
// polylines must stay consecutive, since the next tool is id + 1; after the last it starts again
// at the rectangle. From another tool, the menu button is clicked instead.
void PluginUI::RotateSelectTool()
{
    if (isExpress)
        return;
    const sToolList& list = toolLists[1];
    const int k = activeIndex(list);
    const int id = k >= 0 && list.entries[k].tool ? list.entries[k].tool->toolId : 0;
    using T = Tavno::DataUtils;
    if (id >= T::ToolRectangleSelection && id <= T::ToolPolylinesSelection)
        ToggleToolForce(T::eToolType(id == T::ToolPolylinesSelection ? int(T::ToolRectangleSelection) : id + 1));
    else
        btnSelectMenu->click();
}

// Changes between the two eyedroppers. With neither checked, the Magic Brush is switched on first
// if need be, and the keep eyedropper follows.
void PluginUI::RotateDrops()
{
    if (btnEyeKeep->isChecked()) {
        btnEyeDrop->click();
    } else if (btnEyeDrop->isChecked()) {
        btnEyeKeep->click();
    } else {
        if (!btnMagicBrush->isChecked())
            ToggleToolForce(Tavno::DataUtils::ToolMagicBrush);
        btnEyeKeep->click();
    }
}

void PluginUI::pickerClicked()
{
    // The nested call is made directly from the slot, so sender() still names the clicked button
    // there.
    pickerClicked(nullptr);
}

void PluginUI::pickerClicked(QAbstractButton* button)
{
    if (!button)
        button = qobject_cast<QAbstractButton*>(sender());
    if (!button)
        return;
    auto* asColour = qobject_cast<colorButton*>(button);
    // There is no image to pick from: the check mark that the click has just set is taken back.
    if (!workSpace.GetDocument()) {
        if (button->isCheckable() && button->isChecked())
            button->setChecked(false);
        if (asColour)
            asColour->setSelected(false);
        return;
    }
    // A second click on the button that is already picking ends the picking.
    if (button == pickerButton) {
        pickerReset();
        return;
    }
    // Only one button picks at a time, so the previous one loses its cursor, check mark and
    // selection before the new one takes over.
    if (pickerButton) {
        pickerButton->unsetCursor();
        if (pickerButton->isCheckable() && pickerButton->isChecked())
            pickerButton->setChecked(false);
        if (auto* old = qobject_cast<colorButton*>(pickerButton))
            old->setSelected(false);
        pickerButton = nullptr;
    }
    // The keep and drop eyedroppers work for the Magic Brush, so its entry is made active first; a
    // colour button leaves the current tool alone. This comes before the eyedropper is bound, so
    // the tool remembered below is the one in place after the switch.
    if (!asColour) {
        const sToolList& list = toolLists[isExpress ? 0 : 1];
        const int k = activeIndex(list);
        if (k < 0 || list.entries[k].type != Tavno::DataUtils::ToolMagicBrush)
            ToggleToolForce(Tavno::DataUtils::ToolMagicBrush);
    }
    pickerButton = button;
    button->setCursor(Tavno::DataStorage::ScreenCursor(eyeDropperTool.PickCursor(), button->devicePixelRatioF()));
    if (button->isCheckable() && !button->isChecked())
        button->setChecked(true);
    if (asColour) {
        eyeDropperTool.toolId = Tavno::DataUtils::ToolColorButtonPicker;
        asColour->setSelected(true);
    } else {
        eyeDropperTool.toolId =
            button == btnEyeKeep ? Tavno::DataUtils::ToolKeepEyeDropper : Tavno::DataUtils::ToolDropEyeDropper;
    }
    // When picking moves from one button to another the eyedropper is already bound; storing it
    // again would make it the tool to return to, and the real one would be lost.
    if (mainView->Tool() != &eyeDropperTool && jobState.admits(DocumentJobState::BindTool)) {
        toolBeforePicker = mainView->Tool();
        mainView->SetTool(&eyeDropperTool);
    }
}

// Changes the pen size of the active tool by step, and does nothing for a tool that is not a
// ThreadTool. A zero step must be turned away, as it is the divisor below.
void PluginUI::updateBrushSize(int step)
{
    const sToolList& list = toolLists[isExpress ? 0 : 1];
    const int k = activeIndex(list);
    if (k < 0)
        return;
    auto* tool = dynamic_cast<Tavno::ThreadTool*>(list.entries[k].tool);
    if (!tool || step == 0)
        return;
    // The size is held between 0 and MaxSize, then rounded down to a multiple of the step. With a
    // maximum of 100, size 12 goes to 17 and so 15 for +5, and to 7 and so 5 for -5; size 3 with
    // -5 stops at 0.
    int size = std::max(0, std::min(tool->PenSize() + step, tool->MaxSize()));
    size -= size % std::abs(step);
    tool->setPenSize(size);
}

void PluginUI::hotBrushInc()
{
    updateBrushSize(5);
}

void PluginUI::hotBrushDec()
{
    updateBrushSize(-5);
}

// Strokes show only in express mode, whatever the button says, in the main view and the navigator
// alike. Either viewport may be null and is then passed over.
void PluginUI::ShowStroke1(bool show)
{
    const bool visible = show && isExpress;
    if (Tavno::GPU::FastViewport* master = mainView->MasterViewport())
        master->SetVisible(&dataUtils.strokesPyramid, visible, true);
    if (Tavno::GPU::FastViewport* navigator = mainNavigator->Viewport())
        navigator->SetVisible(&dataUtils.strokesPyramid, visible, true);
}

void PluginUI::my_StrokeTool_drawed()
{
    // Drawing with the stroke tool while strokes are hidden turns them on. click() also emits
    // clicked(), which setChecked() would not.
    if (sender() == &strokeTool && !btnShowStroke->isChecked())
        btnShowStroke->click();
}

void PluginUI::DeSelect()
{
    // The document is tested first, so admitCommand is not asked when there is nothing to edit.
    // The other selection commands below keep the same order.
    if (workSpace.GetDocument() && admitCommand(DocumentJobState::EditDocument))
        dataUtils.doSelectAction(Tavno::Deselect);
}

void PluginUI::AllSelect()
{
    if (workSpace.GetDocument() && admitCommand(DocumentJobState::EditDocument))
        dataUtils.doSelectAction(Tavno::SelectAll);
}

void PluginUI::InverseSelect()
{
    if (workSpace.GetDocument() && admitCommand(DocumentJobState::EditDocument))
        dataUtils.doSelectAction(Tavno::SelectInverse);
}

void PluginUI::delInnerSelect()
{
    if (workSpace.GetDocument() && admitCommand(DocumentJobState::EditDocument))
        dataUtils.doSelectAction(Tavno::ClearInside);
}

void PluginUI::delOuterSelect()
{
    if (workSpace.GetDocument() && admitCommand(DocumentJobState::EditDocument))
        dataUtils.doSelectAction(Tavno::ClearOutside);
}
