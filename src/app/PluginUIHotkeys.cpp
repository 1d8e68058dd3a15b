// The window's keyboard commands: the group names and the definition table, the stored keys
// and their installation on the window, and the tools' way to the installed actions.

#include "app/HotkeyDefinitions.h"
#include "app/HotkeysUI.h"
#include "app/PluginUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "tools/HotkeyLookup.h"

#include <QAction>
#include <QToolButton>

namespace {
// The window whose records the list holds.
const void* g_hotkeyOwner = nullptr;
} // namespace

void PluginUI::buildHotkeys()
{
    // A window built after another one (tests) starts from a fresh list.
    resetHotkeys();

    HotkeysUI::groupNames_[1] = QStringLiteral("Control Panel");
    HotkeysUI::groupNames_[2] = QStringLiteral("Other Tools");
    HotkeysUI::groupNames_[3] = QStringLiteral("Commands");
    HotkeysUI::groupNames_[4] = QStringLiteral("Auto Mode");
    HotkeysUI::groupNames_[5] = QStringLiteral("Manual Mode");

    using K = QKeySequence;
    const int ctrl = Qt::CTRL;
    auto add = [](s_actionDef d) { hotKeyList.push_back(std::move(d)); };
    TActionSet* menu = m_Actions;
    // Commands of both modes.
    add({1, btnFileLoad, "Open Image", menu->fileLoadAction(), -1});
    add({1, btnFileSave, "Save Image", menu->fileSaveAction(), -1});
    add({1, btnPrint, "Print Image", menu->printAction(), -1});
    add({1, btnTavnoLoad, "Open Project", QList<K>(), nullptr, nullptr, -1});
    add({1, btnTavnoSave, "Save Project", QList<K>(), nullptr, nullptr, -1});
    add({1, btnShowStroke, "Show Stroke", QList<K>(), nullptr, nullptr, -1});
    add({1, btnUndo, "Undo", K(ctrl | Qt::Key_Z), -1});
    add({1, btnRedo, "Redo", K(ctrl | Qt::Key_Y), -1});
    add({1, btnInfo, "About", menu->showAboutAction(), -1});
    add({1, btnHelp, "Help", menu->showHelpAction(), -1});
    add({1, btnOption, "Preferences", menu->showOptionsAction(), -1});
    add({2, btnHandTool, "Hand Tool", K(Qt::Key_H), -1});
    add({2, btnZoomTool, "Zoom Tool", K(Qt::Key_Z), -1});
    add({3, nullptr, "Zoom In",
         QList<K>{K(Qt::Key_Plus), K(ctrl | Qt::Key_Plus), K(Qt::Key_Equal), K(ctrl | Qt::Key_Equal)}, this,
         SLOT(zoomIn()), -1});
    add({3, nullptr, "Zoom Out",
         QList<K>{K(Qt::Key_Minus), K(ctrl | Qt::Key_Minus), K(Qt::Key_Underscore), K(ctrl | Qt::Key_Underscore)}, this,
         SLOT(zoomOut()), -1});
    add({3, nullptr, "Brush Size Decrement", K(Qt::Key_BracketLeft), this, SLOT(hotBrushDec()), -1});
    add({3, nullptr, "Brush Size Increment", K(Qt::Key_BracketRight), this, SLOT(hotBrushInc()), -1});
    add({3, nullptr, "Clear select", K(Qt::Key_Delete), this, SLOT(delInnerSelect()), -1});
    add({3, nullptr, "Clear out of select", K(ctrl | Qt::Key_Delete), this, SLOT(delOuterSelect()), -1});
    add({3, nullptr, "Deselect", K(ctrl | Qt::Key_D), this, SLOT(DeSelect()), -1});
    add({3, nullptr, "All select", K(ctrl | Qt::Key_A), this, SLOT(AllSelect()), -1});
    add({3, nullptr, "Inverse select", K(ctrl | Qt::Key_I), this, SLOT(InverseSelect()), -1});
    // The auto mode.
    add({4, btnRun, "Run", menu->runAction(), 0});
    add({4, btnBluePen, "BluePen", K(Qt::Key_I), 0});
    add({4, btnRedPen, "RedPen", K(Qt::Key_O), 0});
    add({4, btnGreenPen, "GreenPen", K(Qt::Key_P), 0});
    add({4, btnErasePen, "ErasePen", K(Qt::Key_E), 0});
    add({4, nullptr, "Next Pen", K(Qt::Key_B), this, SLOT(RotatePens1()), 0});
    // The manual mode.
    add({5, btnQuickBrush, "Quick Selection", K(Qt::Key_Q), 1});
    add({5, nullptr, "Next Selection Tool", K(Qt::Key_V), this, SLOT(RotateSelectTool()), 1});
    add({5, btnMagicBrush, "Magic Brush", K(Qt::Key_W), 1});
    add({5, btnRestoreBrush, "Restore Brush", K(Qt::Key_R), 1});
    add({5, btnEraseBrush, "Erase Brush", K(Qt::Key_E), 1});
    add({5, btnBlurBrush, "Blur Brush", K(Qt::Key_B), 1});
    add({5, btnEyeKeep, "Keep Eyedropper", K(Qt::Key_K), 1});
    add({5, btnEyeDrop, "Drop Eyedropper", K(Qt::Key_D), 1});
    add({5, nullptr, "Switch Eyedropper", K(Qt::Key_I), this, SLOT(RotateDrops()), 1});

    HotkeysUI::loadHotkeys();
    initApplicationHotkeys(this);
    // Slot commands get their names now; the language switch refreshes them with the tooltips.
    initTooltipHotkeys();

    // The tools' command menus take the installed actions; the records die with this window.
    Tavno::setHotkeyLookup(&findHotkey);
    g_hotkeyOwner = this;
    const void* self = this;
    connect(this, &QObject::destroyed, [self] {
        if (g_hotkeyOwner != self)
            return;
        g_hotkeyOwner = nullptr;
        if (Tavno::hotkeyLookup() == &findHotkey)
            Tavno::setHotkeyLookup(nullptr);
        resetHotkeys();
    });
}
