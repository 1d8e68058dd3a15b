#pragma once

// The window's keyboard commands: one process-wide list of definitions, the current hot-key
// context and the helpers the window's parts call. GUI thread only.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

// Makes `context` current (-1 both modes, 0 auto, 1 manual) and enables only the mode-bound
// actions of that context.
void switchHotkeysContext(int context);
// Gives back (true) or takes away (false) the keys of the commands active now; the named
// commands are left alone.
void setEnableHotkeys(bool enable, QStringList except);
// The text without an earlier key suffix, with the first key appended.
QString makeHotkeyText(const QString& text, const QList<QKeySequence>& keys);
// Refreshes every command's tooltip with its first key.
void initTooltipHotkeys();
// Refreshes the tooltip of the action's command; false when no command stands for it.
bool initTooltipHotkey(QAction* action);
