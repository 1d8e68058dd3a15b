#include "app/HotkeyDefinitions.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <QtGui/private/qkeymapper_p.h>

#include <algorithm>
#include <cstring>

std::list<s_actionDef> hotKeyList;

namespace {

int g_context = -1;
// Set while setEnableHotkeys has taken the keys away (the modal mode), with the commands it
// spared: a key the editor changes meanwhile waits for the others' return.
bool g_resting = false;
QStringList g_spared;
// Keys of the window's own actions that no definition carries (the quit key).
QList<QKeySequence> g_windowKeys;

// The modifiers a command's key can hold.
constexpr int kHotkeyModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The key as the event names it, with those modifiers.
QKeySequence typedHotkey(const QKeyEvent& press)
{
    return QKeySequence(press.key() | (int(press.modifiers()) & kHotkeyModifiers));
}

QToolButton* asToolButton(QObject* object) { return qobject_cast<QToolButton*>(object); }
QAction* asAction(QObject* object) { return qobject_cast<QAction*>(object); }

// True for the native text of a key sequence, as makeHotkeyText writes it.
bool isKeyText(const QString& text)
{
    const QKeySequence key = QKeySequence::fromString(text, QKeySequence::NativeText);
    return !key.isEmpty() && key.toString(QKeySequence::NativeText) == text;
}

// The widget types that put typed characters into their text.
bool takesTypedText(const QObject* object)
{
    if (auto* line = qobject_cast<const QLineEdit*>(object))
        return !line->isReadOnly();
    if (auto* box = qobject_cast<const QAbstractSpinBox*>(object))
        return !box->isReadOnly();
    if (auto* list = qobject_cast<const QComboBox*>(object))
        return list->isEditable() && list->lineEdit() && !list->lineEdit()->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(object))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(object))
        return !plain->isReadOnly();
    return false;
}

bool scopesMeet(int a, int b) { return a == -1 || b == -1 || a == b; }

// Equal, or one begins with the other: Qt acts on the shorter at once and the longer is never
// reached.
bool keysMeet(const QKeySequence& a, const QKeySequence& b)
{
    return a.matches(b) != QKeySequence::NoMatch || b.matches(a) != QKeySequence::NoMatch;
}

bool heldIn(const QList<QKeySequence>& keys, const QKeySequence& key)
{
    // An empty sequence begins every other one: it holds nothing.
    for (const QKeySequence& held : keys)
        if (!held.isEmpty() && keysMeet(held, key))
            return true;
    return false;
}

// Two window actions on one key both stay silent (Qt calls the key ambiguous): a stored key
// that meets one the window keeps, or one that a definition earlier in the list holds in a
// mode this one is active in, is dropped here.
void dropTakenKeys()
{
    for (auto d = hotKeyList.begin(); d != hotKeyList.end(); ++d) {
        QList<QKeySequence> kept;
        for (const QKeySequence& key : d->shortcuts) {
            bool taken = key.isEmpty() || heldIn(g_windowKeys, key) || heldIn(kept, key);
            for (auto earlier = hotKeyList.begin(); !taken && earlier != d; ++earlier)
                taken = scopesMeet(earlier->context, d->context) && heldIn(earlier->shortcuts, key);
            if (!taken)
                kept.append(key);
        }
        if (kept.size() != d->shortcuts.size())
            d->shortcuts = kept;
    }
}

} // namespace

s_actionDef::s_actionDef(int group_, QObject* object_, const char* name_, QAction* action_, int context_)
    : object(object_), action(action_), name(name_), receiver(nullptr), member(nullptr), context(context_),
      group(group_)
{
    if (action) {
        shortcuts = action->shortcuts();
        defaultShortcuts = shortcuts;
    }
}

s_actionDef::s_actionDef(int group_, QObject* object_, const char* name_, const QKeySequence& key, int context_)
    : s_actionDef(group_, object_, name_, QList<QKeySequence>{key}, nullptr, nullptr, context_)
{
}

s_actionDef::s_actionDef(int group_, QObject* object_, const char* name_, const QKeySequence& key,
                         const QObject* receiver_, const char* member_, int context_)
    : s_actionDef(group_, object_, name_, QList<QKeySequence>{key}, receiver_, member_, context_)
{
}

s_actionDef::s_actionDef(int group_, QObject* object_, const char* name_, const QList<QKeySequence>& keys,
                         const QObject* receiver_, const char* member_, int context_)
    : object(object_), name(name_), shortcuts(keys), defaultShortcuts(keys), receiver(receiver_), member(member_),
      context(context_), group(group_)
{
    // Copies must not share a list that one of them changes later.
    shortcuts.detach();
    defaultShortcuts.detach();
}

s_actionDef* findHotkeyDef(const char* name)
{
    if (!name)
        return nullptr;
    for (s_actionDef& d : hotKeyList)
        if (d.name && std::strcmp(d.name, name) == 0)
            return &d;
    return nullptr;
}

QAction* findHotkey(const char* name)
{
    s_actionDef* d = findHotkeyDef(name);
    return d ? d->action : nullptr;
}

int currentHotkeyContext() { return g_context; }

void resetHotkeys()
{
    hotKeyList.clear();
    g_context = -1;
    g_resting = false;
    g_spared.clear();
    g_windowKeys.clear();
}

void dropTakenHotkeys() { dropTakenKeys(); }

bool isWindowOwnKey(const QKeySequence& key) { return !key.isEmpty() && heldIn(g_windowKeys, key); }

void initApplicationHotkeys(QWidget* window)
{
    g_windowKeys.clear();
    const auto carried = [](const QAction* action) {
        for (const s_actionDef& d : hotKeyList)
            if (d.action == action || d.object == action)
                return true;
        return false;
    };
    if (window) {
        for (const QAction* action : window->findChildren<QAction*>()) {
            const Qt::ShortcutContext reach = action->shortcutContext();
            if (reach == Qt::WindowShortcut || reach == Qt::ApplicationShortcut)
                if (!carried(action))
                    g_windowKeys += action->shortcuts();
        }
    }
    dropTakenKeys();
    for (s_actionDef& d : hotKeyList) {
        if (d.action) {
            // A menu action carries the keys: the button (or action) it stands for keeps none.
            if (QToolButton* button = asToolButton(d.object))
                button->setShortcut(QKeySequence());
            else if (QAction* own = asAction(d.object); own && own != d.action)
                own->setShortcuts(QList<QKeySequence>());
        } else {
            if (QAction* own = asAction(d.object)) {
                own->setShortcuts(QList<QKeySequence>());
                if (!d.receiver || !d.member) {
                    own->setShortcuts(d.shortcuts);
                    if (window)
                        window->addAction(own);
                    continue;
                }
            } else if (QToolButton* button = asToolButton(d.object)) {
                button->setShortcut(QKeySequence());
                if (!d.receiver && !d.member) {
                    d.receiver = button;
                    d.member = SLOT(click());
                }
            }
            d.action = new QAction(window);
            if (d.receiver && d.member)
                QObject::connect(d.action, SIGNAL(triggered()), d.receiver, d.member);
        }
        d.action->setShortcuts(d.shortcuts);
        if (window)
            window->addAction(d.action);
    }
}

void applyHotkeyShortcuts(s_actionDef& d)
{
    // The same records as setEnableHotkeys takes the keys from.
    const bool rests = g_resting && (d.context == -1 || d.context == g_context) &&
                       !g_spared.contains(QString::fromLatin1(d.name), Qt::CaseSensitive);
    const QList<QKeySequence> keys = rests ? QList<QKeySequence>() : d.shortcuts;
    if (d.action) {
        d.action->setShortcuts(keys);
    } else if (QToolButton* button = asToolButton(d.object)) {
        button->setShortcut(keys.isEmpty() ? QKeySequence() : keys.first());
    } else if (QAction* own = asAction(d.object)) {
        own->setShortcuts(keys);
    }
}

void switchHotkeysContext(int context)
{
    g_context = context;
    for (s_actionDef& d : hotKeyList) {
        if (d.action && d.context != -1)
            d.action->setEnabled(d.context == context);
    }
}

void setEnableHotkeys(bool enable, QStringList except)
{
    if (g_context < 0)
        return;
    g_resting = !enable;
    g_spared = enable ? QStringList() : except;
    for (s_actionDef& d : hotKeyList) {
        if (d.context != -1 && d.context != g_context)
            continue;
        if (except.contains(QString::fromLatin1(d.name), Qt::CaseSensitive))
            continue;
        QAction* target = d.action ? d.action : asAction(d.object);
        if (!target)
            continue;
        target->setShortcuts(enable ? d.shortcuts : QList<QKeySequence>());
    }
}

QList<QKeySequence> pressedHotkeys(const QKeyEvent& press)
{
    QList<QKeySequence> keys{typedHotkey(press)};
    // The mapper is what Qt's shortcut map asks; it does not change the event.
    for (const int key : QKeyMapper::possibleKeys(const_cast<QKeyEvent*>(&press))) {
        const QKeySequence sequence((key & ~int(Qt::KeyboardModifierMask)) | (key & kHotkeyModifiers));
        if (!keys.contains(sequence))
            keys.append(sequence);
    }
    return keys;
}

QAction* hotkeyBehindAltGr(const QKeyEvent& press)
{
    // Qt's shortcut map reads AltGr+8 as 8: the character typed is the key here.
    if (!(press.modifiers() & Qt::GroupSwitchModifier))
        return nullptr;
    const QKeySequence typed = typedHotkey(press);
    QAction* found = nullptr;
    for (const s_actionDef& d : hotKeyList) {
        QAction* target = d.action ? d.action : asAction(d.object);
        // Its shortcuts are what is live: the other mode and the modal mode take them away.
        if (!target || !target->isEnabled() || target == found || !target->shortcuts().contains(typed))
            continue;
        if (found)
            return nullptr;
        found = target;
    }
    return found;
}

bool altGrTextForField(const QObject* receiver, const QKeyEvent& press)
{
    // With Ctrl, Alt or Meta as well it is a command, as the field itself reads it.
    const Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!(press.modifiers() & Qt::GroupSwitchModifier) || (press.modifiers() & commandModifiers))
        return false;
    const QString text = press.text();
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    // Only the field the key goes to: a press that comes up from a widget inside it is not text.
    return receiver && receiver == QApplication::focusWidget() && takesTypedText(receiver);
}

QString makeHotkeyText(const QString& text, const QList<QKeySequence>& keys)
{
    QString result = text;
    const int open = result.lastIndexOf(QLatin1String(" ("));
    if (open > 0) {
        const int close = result.lastIndexOf(QLatin1Char(')'));
        const int plus = result.lastIndexOf(QLatin1Char('+'));
        // An earlier key suffix: short, or holding a modifier's "+".
        if (close > open && (close - open < 7 || (plus > open && plus < close)))
            result.truncate(open);
        // or the name of a key without modifiers (Space, PgDown, Media Play), which the two
        // tests miss: the tip would grow by one suffix at each refresh.
        else if (close == result.size() - 1 && isKeyText(result.mid(open + 2, close - open - 2)))
            result.truncate(open);
    }
    if (keys.isEmpty())
        return result;
    return result + QStringLiteral(" (%1").arg(keys.first().toString(QKeySequence::NativeText)) +
           QLatin1Char(')');
}

void initTooltipHotkeys()
{
    for (s_actionDef& d : hotKeyList) {
        if (!d.object) {
            if (d.action)
                d.action->setText(QCoreApplication::translate("HotkeysUI", d.name));
        } else if (QToolButton* button = asToolButton(d.object)) {
            const QString tip = makeHotkeyText(button->toolTip(), d.shortcuts);
            button->setToolTip(tip);
            if (d.action) {
                const QString status = button->statusTip();
                d.action->setToolTip(tip);
                d.action->setStatusTip(status);
            }
        } else if (QAction* own = asAction(d.object)) {
            own->setToolTip(makeHotkeyText(own->text(), d.shortcuts));
        }
    }
}

bool initTooltipHotkey(QAction* action)
{
    if (!action)
        return false;
    for (s_actionDef& d : hotKeyList) {
        if (d.object != action)
            continue;
        action->setToolTip(makeHotkeyText(action->text(), d.shortcuts));
        return true;
    }
    return false;
}
