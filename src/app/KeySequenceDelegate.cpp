#include "app/KeySequenceDelegate.h"

#include "app/HotkeyDefinitions.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
           key == Qt::Key_Shift;
}

int modifierBits(Qt::KeyboardModifiers modifiers) { return int(modifiers & ~Qt::KeypadModifier); }

// The key to record for a press: on a Cyrillic or Greek layout Qt's shortcuts read a letter as
// the Latin letter at its place too, and that is what the clash check must see (one command on
// the native letter and one on the Latin letter share the press, and Qt triggers neither).
// A character typed with AltGr stays as typed: the window triggers commands by that character.
int shortcutKey(const QKeyEvent& event)
{
    const int key = event.key();
    if (key <= 0xff || key >= Qt::Key_Escape || (event.modifiers() & Qt::GroupSwitchModifier))
        return key;
    const int modifiers =
        int(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    for (const QKeySequence& read : pressedHotkeys(event)) {
        const int latin = read[0] & ~int(Qt::KeyboardModifierMask);
        if (latin >= Qt::Key_A && latin <= Qt::Key_Z && (read[0] & int(Qt::KeyboardModifierMask)) == modifiers)
            return latin;
    }
    return key;
}

QSize keyCellSize(const QFont& font)
{
    const QFontMetrics metrics(font);
    return QSize(metrics.averageCharWidth() * 10, metrics.height());
}

} // namespace

KeySequenceEditor::KeySequenceEditor(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

KeySequenceEditor::~KeySequenceEditor() = default;

QSize KeySequenceEditor::sizeHint() const { return keyCellSize(font()); }

void KeySequenceEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    const int key = shortcutKey(*event);
    if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock || key == Qt::Key_unknown)
        return;
    const int modifiers = modifierBits(event->modifiers());
    if (modifiers == 0 && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Not captured, and not passed on either: the dialog's default button must not fire.
        event->accept();
        return;
    }
    const QKeySequence pressed = isModifierKey(key) ? QKeySequence(modifiers) : QKeySequence(modifiers | key);
    // The window's own key (quit) stays its own: on a command too, neither would act. The
    // cell keeps what it held, not the modifiers captured on the way.
    if (isWindowOwnKey(pressed)) {
        keySequence_ = loaded_;
        changed_ = false;
        update();
        event->accept();
        return;
    }
    keySequence_ = pressed;
    changed_ = true;
    update();
}

void KeySequenceEditor::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() || !isModifierKey(event->key()))
        return;
    // A real key captured stays; a modifier-only capture follows what is still held.
    if (!keySequence_.isEmpty() && (keySequence_[0] & ~int(Qt::KeyboardModifierMask)) != 0)
        return;
    keySequence_ = QKeySequence(modifierBits(event->modifiers()));
    update();
}

void KeySequenceEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    style()->drawItemText(&painter, rect(), int(alignment_), palette(), isEnabled(),
                          keySequence_.toString(QKeySequence::NativeText), foregroundRole());
}

KeySequenceDelegate::~KeySequenceDelegate() = default;

bool KeySequenceDelegate::isKeyCell(const QModelIndex& index)
{
    return index.isValid() && index.data(Qt::EditRole).userType() == qMetaTypeId<QKeySequence>();
}

QSize KeySequenceDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (isKeyCell(index))
        return keyCellSize(option.font);
    return QItemDelegate::sizeHint(option, index);
}

QWidget* KeySequenceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return isKeyCell(index) ? new KeySequenceEditor(parent) : nullptr;
}

void KeySequenceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* keys = qobject_cast<KeySequenceEditor*>(editor);
    if (!keys || !isKeyCell(index))
        return;
    keys->keySequence_ = index.data(Qt::EditRole).value<QKeySequence>();
    keys->loaded_ = keys->keySequence_;
    keys->changed_ = false;
    keys->group_ = index.data(Qt::UserRole).toInt();
    keys->cell_ = QPoint(index.column(), index.row());
    keys->update();
}

void KeySequenceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* keys = qobject_cast<KeySequenceEditor*>(editor);
    if (!keys || !isKeyCell(index))
        return;
    model->setData(index, QVariant::fromValue(keys->keySequence_), Qt::EditRole);
}
