/*
 * Sits in front of a widget as an event filter and turns small wheel deltas into whole notches,
 * which it sends to the widget as new wheel events.
 */
#include "widgets/WheelNotchFilter.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <QWidget>

namespace Tavno::GUI {

WheelNotchFilter* WheelNotchFilter::install(QWidget* widget)
{
    // A second one would count every delta twice.
    if (auto* existing = widget->findChild<WheelNotchFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* filter = new WheelNotchFilter(widget);
    widget->installEventFilter(filter);
    return filter;
}

WheelNotchFilter::WheelNotchFilter(QWidget* widget) : QObject(widget), widget_(widget) {}

bool WheelNotchFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The event sent below passes through this filter again; forwarding_ lets it through
    // uncounted.
    if (watched != widget_ || event->type() != QEvent::Wheel || forwarding_)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Qt's combo box steps on the vertical delta only.
    const int delta = wheel->angleDelta().y();
    const int notches = notches_.add(delta);
    // A delta of 120 gives one notch and passes untouched. Deltas of 50, 50 and 50 are all held
    // back; the third completes a notch, sends 120 and leaves 30.
    if (notches * 120 == delta)
        return false;
    wheel->accept();
    if (notches != 0) {
        QWheelEvent whole(wheel->position(), wheel->globalPosition(), QPoint(), QPoint(0, notches * 120),
                          wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        const QScopedValueRollback<bool> forwarding(forwarding_, true);
        QCoreApplication::sendEvent(widget_, &whole);
    }
    return true;
}

} // namespace Tavno::GUI
