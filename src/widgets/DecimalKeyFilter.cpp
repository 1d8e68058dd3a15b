#include "widgets/DecimalKeyFilter.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace Tavno::GUI {

namespace {

// The number box a key goes to: the box itself or its own line edit.
QDoubleSpinBox* numberBoxOf(QObject* watched)
{
    if (auto* box = qobject_cast<QDoubleSpinBox*>(watched))
        return box;
    if (qobject_cast<QLineEdit*>(watched))
        return qobject_cast<QDoubleSpinBox*>(watched->parent());
    return nullptr;
}

} // namespace

bool DecimalKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text() != QLatin1String("."))
        return false;
    // Ctrl+. and the like are commands, not text.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QDoubleSpinBox* box = numberBoxOf(watched);
    if (!box || box->decimals() <= 0 || box->isGroupSeparatorShown())
        return false;
    const QString mark = box->locale().decimalPoint();
    if (mark == QLatin1String("."))
        return false;
    // The same key with the box's own mark; this filter lets that one pass.
    const int code = mark == QLatin1String(",") ? int(Qt::Key_Comma) : key->key();
    QKeyEvent replaced(type, code, key->modifiers(), key->nativeScanCode(),
                       key->nativeVirtualKey(), key->nativeModifiers(), mark, key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &replaced);
    return true;
}

} // namespace Tavno::GUI
