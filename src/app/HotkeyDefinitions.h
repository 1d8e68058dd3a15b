#pragma once

// The window's keyboard commands: one process-wide list of definitions, the current hot-key
// context and the helpers the window's parts call. GUI thread only.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <list>

class QAction;
class QKeyEvent;
class QObject;
class QWidget;

// One keyboard command: what it stands for, its current and default keys, what the keys
// trigger and the working mode it belongs to. A plain value: copies own their lists.
struct s_actionDef {
    // A menu action that carries the keys: both lists start as its shortcuts now.
    s_actionDef(int group, QObject* object, const char* name, QAction* action, int context);
    // One key, nothing to call (a tool button is clicked by its keys).
    s_actionDef(int group, QObject* object, const char* name, const QKeySequence& key, int context);
    // One key calling `member` (SLOT() form) of `receiver`.
    s_actionDef(int group, QObject* object, const char* name, const QKeySequence& key, const QObject* receiver,
                const char* member, int context);
    s_actionDef(int group, QObject* object, const char* name, const QList<QKeySequence>& keys,
                const QObject* receiver, const char* member, int context);

    QObject* object = nullptr;      // the tool button or action the command stands for; not owned
    QAction* action = nullptr;      // the action carrying the keys; made at installation if not given
    const char* name = nullptr;     // static text: identity, storage key, source text ("HotkeysUI")
    QList<QKeySequence> shortcuts;  // current keys, in order of preference
    QList<QKeySequence> defaultShortcuts; // the keys it was built with; never changed
    const QObject* receiver = nullptr;
    const char* member = nullptr;
    int context = -1; // -1 both modes, 0 auto, 1 manual
    int group = 0;    // editor group 1..5
};

// The definitions in the order they were made. Filled by the main window's constructor.
extern std::list<s_actionDef> hotKeyList;

// The first definition of that name (exact bytes), or null.
s_actionDef* findHotkeyDef(const char* name);
// That definition's action, or null (no definition, or not installed yet).
QAction* findHotkey(const char* name);
// The current context (-1 until the first mode switch).
int currentHotkeyContext();
// Empties the list and forgets the context: the records point into a window that is going.
void resetHotkeys();

// Puts every definition's keys on one action added to `window` (see the .cpp for the rules).
// A key the window's own actions already use, or one held earlier in the list, is dropped.
void initApplicationHotkeys(QWidget* window);
// Drops the keys that initApplicationHotkeys would drop, from the records only.
void dropTakenHotkeys();
// True for a key the window keeps for an action no definition carries (the quit key).
bool isWindowOwnKey(const QKeySequence& key);
// Puts the definition's current keys live on what carries them (the editor's OK).
void applyHotkeyShortcuts(s_actionDef& definition);

// Makes `context` current (-1 both modes, 0 auto, 1 manual) and enables only the mode-bound
// actions of that context.
void switchHotkeysContext(int context);
// Gives back (true) or takes away (false) the keys of the commands active now; the named
// commands are left alone.
void setEnableHotkeys(bool enable, QStringList except);
// The text without an earlier key suffix, with the first key appended.
QString makeHotkeyText(const QString& text, const QList<QKeySequence>& keys);
// The keys a press stands for, with Shift, Ctrl, Alt and Meta only: the key it names and the
// keys Qt's shortcuts read in it (on a Cyrillic or Greek layout the Latin key at its place).
QList<QKeySequence> pressedHotkeys(const QKeyEvent& press);
// The live command whose key is the character typed with AltGr; null when none or when two
// are (Qt then triggers neither).
QAction* hotkeyBehindAltGr(const QKeyEvent& press);
// True when the press is a character typed with AltGr into the focused field that takes text
// (a line, a text box, an editable number box or list): Qt's shortcuts would read AltGr+E, the
// euro sign on German keyboards, as E, and the field does not claim such a press itself.
bool altGrTextForField(const QObject* receiver, const QKeyEvent& press);
// Refreshes every command's tooltip with its first key.
void initTooltipHotkeys();
// Refreshes the tooltip of the action's command; false when no command stands for it.
bool initTooltipHotkey(QAction* action);
