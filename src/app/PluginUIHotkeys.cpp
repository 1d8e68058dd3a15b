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

// Fills the shared command table, lets the stored keys change it, then installs it on the window.
// The records copy raw pointers to the buttons and to m_Actions' actions, so those must exist
// before this runs. A record holds group, button or null, name, then an action or default keys
// with an optional receiver and slot, and last the mode: -1 for both, 0 for auto, 1 for manual.
void PluginUI::buildHotkeys()
{
    // A window built after another one (tests) starts from a fresh list.
    resetHotkeys();

    // The index is the first number of the records below. QT_TRANSLATE_NOOP only marks the text
    // for translation, so what is stored is the English source.
    HotkeysUI::groupNames_[1] = QStringLiteral(QT_TRANSLATE_NOOP("HotkeysUI", "Control Panel"));
    HotkeysUI::groupNames_[2] = QStringLiteral(QT_TRANSLATE_NOOP("HotkeysUI", "Other Tools"));
    HotkeysUI::groupNames_[3] = QStringLiteral(QT_TRANSLATE_NOOP("HotkeysUI", "Commands"));
    HotkeysUI::groupNames_[4] = QStringLiteral(QT_TRANSLATE_NOOP("HotkeysUI", "Auto Mode"));
    HotkeysUI::groupNames_[5] = QStringLiteral(QT_TRANSLATE_NOOP("HotkeysUI", "Manual Mode"));

    using K = QKeySequence;
    // Or-ed with a key it gives one chord: ctrl | Qt::Key_Z is Ctrl+Z, not two keys in a row.
    const int ctrl = Qt::CTRL;
    // No capture is needed because the list belongs to no single window; hence the reset above and
    // the owner check below.
    auto add = [](s_actionDef d) { hotKeyList.push_back(std::move(d)); };
    TActionSet* menu = m_Actions;
    // Commands of both modes.
    add({1, btnFileLoad, QT_TRANSLATE_NOOP("HotkeysUI", "Open Image"), menu->fileLoadAction(), -1});
    add({1, btnFileSave, QT_TRANSLATE_NOOP("HotkeysUI", "Save Image"), menu->fileSaveAction(), -1});
    add({1, btnPrint, QT_TRANSLATE_NOOP("HotkeysUI", "Print Image"), menu->printAction(), -1});
    // No default key and no slot: the record starts with its button alone.
    add({1, btnTavnoLoad, QT_TRANSLATE_NOOP("HotkeysUI", "Open Project"), QList<K>(), nullptr, nullptr, -1});
    add({1, btnTavnoSave, QT_TRANSLATE_NOOP("HotkeysUI", "Save Project"), QList<K>(), nullptr, nullptr, -1});
    add({1, btnShowStroke, QT_TRANSLATE_NOOP("HotkeysUI", "Show Stroke"), QList<K>(), nullptr, nullptr, -1});
    add({1, btnUndo, QT_TRANSLATE_NOOP("HotkeysUI", "Undo"), K(ctrl | Qt::Key_Z), -1});
    add({1, btnRedo, QT_TRANSLATE_NOOP("HotkeysUI", "Redo"), K(ctrl | Qt::Key_Y), -1});
    // turnModalMode passes this name, like Help, Zoom In and Zoom Out, to setEnableHotkeys as a
    // literal, so a renaming has to be made in both places.
    add({1, btnInfo, QT_TRANSLATE_NOOP("HotkeysUI", "About"), menu->showAboutAction(), -1});
    add({1, btnHelp, QT_TRANSLATE_NOOP("HotkeysUI", "Help"), menu->showHelpAction(), -1});
    add({1, btnOption, QT_TRANSLATE_NOOP("HotkeysUI", "Preferences"), menu->showOptionsAction(), -1});
    add({2, btnHandTool, QT_TRANSLATE_NOOP("HotkeysUI", "Hand Tool"), K(Qt::Key_H), -1});
    add({2, btnZoomTool, QT_TRANSLATE_NOOP("HotkeysUI", "Zoom Tool"), K(Qt::Key_Z), -1});
    // Plus and equals share a key on many layouts, so zooming in works with or without Shift;
    // minus and underscore do the same below.
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Zoom In"),
         QList<K>{K(Qt::Key_Plus), K(ctrl | Qt::Key_Plus), K(Qt::Key_Equal), K(ctrl | Qt::Key_Equal)}, this,
         SLOT(zoomIn()), -1});
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Zoom Out"),
         QList<K>{K(Qt::Key_Minus), K(ctrl | Qt::Key_Minus), K(Qt::Key_Underscore), K(ctrl | Qt::Key_Underscore)}, this,
         SLOT(zoomOut()), -1});
    // SLOT makes a string that the compiler does not check: a renamed slot still builds but no
    // longer connects.
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Brush Size Decrement"), K(Qt::Key_BracketLeft), this, SLOT(hotBrushDec()), -1});
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Brush Size Increment"), K(Qt::Key_BracketRight), this, SLOT(hotBrushInc()), -1});
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Clear select"), K(Qt::Key_Delete), this, SLOT(delInnerSelect()), -1});
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Clear out of select"), K(ctrl | Qt::Key_Delete), this, SLOT(delOuterSelect()), -1});
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Deselect"), K(ctrl | Qt::Key_D), this, SLOT(DeSelect()), -1});
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "All select"), K(ctrl | Qt::Key_A), this, SLOT(AllSelect()), -1});
    add({3, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Inverse select"), K(ctrl | Qt::Key_I), this, SLOT(InverseSelect()), -1});
    // The auto mode.
    add({4, btnRun, QT_TRANSLATE_NOOP("HotkeysUI", "Run"), menu->runAction(), 0});
    add({4, btnBluePen, QT_TRANSLATE_NOOP("HotkeysUI", "BluePen"), K(Qt::Key_I), 0});
    add({4, btnRedPen, QT_TRANSLATE_NOOP("HotkeysUI", "RedPen"), K(Qt::Key_O), 0});
    add({4, btnGreenPen, QT_TRANSLATE_NOOP("HotkeysUI", "GreenPen"), K(Qt::Key_P), 0});
    add({4, btnErasePen, QT_TRANSLATE_NOOP("HotkeysUI", "ErasePen"), K(Qt::Key_E), 0});
    add({4, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Next Pen"), K(Qt::Key_B), this, SLOT(RotatePens1()), 0});
    // The manual mode.
    add({5, btnQuickBrush, QT_TRANSLATE_NOOP("HotkeysUI", "Quick Selection"), K(Qt::Key_Q), 1});
    add({5, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Next Selection Tool"), K(Qt::Key_V), this, SLOT(RotateSelectTool()), 1});
    add({5, btnMagicBrush, QT_TRANSLATE_NOOP("HotkeysUI", "Magic Brush"), K(Qt::Key_W), 1});
    add({5, btnRestoreBrush, QT_TRANSLATE_NOOP("HotkeysUI", "Restore Brush"), K(Qt::Key_R), 1});
    add({5, btnEraseBrush, QT_TRANSLATE_NOOP("HotkeysUI", "Erase Brush"), K(Qt::Key_E), 1});
    add({5, btnBlurBrush, QT_TRANSLATE_NOOP("HotkeysUI", "Blur Brush"), K(Qt::Key_B), 1});
    add({5, btnEyeKeep, QT_TRANSLATE_NOOP("HotkeysUI", "Keep Eyedropper"), K(Qt::Key_K), 1});
    add({5, btnEyeDrop, QT_TRANSLATE_NOOP("HotkeysUI", "Drop Eyedropper"), K(Qt::Key_D), 1});
    add({5, nullptr, QT_TRANSLATE_NOOP("HotkeysUI", "Switch Eyedropper"), K(Qt::Key_I), this, SLOT(RotateDrops()), 1});

    // Has to follow the last add and precede the installation, or a command would miss its stored
    // key or be installed with the default one.
    HotkeysUI::loadHotkeys();
    initApplicationHotkeys(this);
    // Slot commands get their names now; the language switch refreshes them with the tooltips.
    initTooltipHotkeys();

    // The tools' command menus take the installed actions; the records die with this window.
    Tavno::setHotkeyLookup(&findHotkey);
    g_hotkeyOwner = this;
    // Kept only to be compared: when destroyed is emitted the PluginUI part of the object is
    // already gone, so nothing may be called through it.
    const void* self = this;
    connect(this, &QObject::destroyed, [self] {
        // If window B was built after A, the owner is B; A's end then leaves B's records and
        // lookup alone.
        if (g_hotkeyOwner != self)
            return;
        g_hotkeyOwner = nullptr;
        // A lookup that someone else has set since then stays in place.
        if (Tavno::hotkeyLookup() == &findHotkey)
            Tavno::setHotkeyLookup(nullptr);
        resetHotkeys();
    });
}
