/*
 * Spin boxes that hold back ButtonReleased while an arrow is held down. Mouse events pass through
 * a ButtonReleaseWatch, which decides whether the base class sees them and keeps the held flag and
 * the timer. While the flag is set, onValueChanged stays silent; the first tick after the release
 * emits the value reached by then. If the release went elsewhere, event or eventFilter notices and
 * replays one, so the hold cannot silence the box for good.
 */
#include "widgets/TrueSpinBox.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimerEvent>

namespace Tavno::GUI {

namespace {
constexpr int kReleaseMs = 300;
}

// A new press restarts the wait, so quick clicks merge: presses at 0 and 200 ms, both let go at
// once, give one report at 500 ms.
void ButtonReleaseWatch::pressed(QObject& box)
{
    m_Pressed = true;
    if (m_ReleaseTimer)
        box.killTimer(m_ReleaseTimer);
    m_ReleaseTimer = box.startTimer(kReleaseMs);
}

// Works as a one-shot timer that is started again while the button is down. A hold of 700 ms meets
// ticks at 300 and 600 and reports at 900. Ticks of other timers return false and leave the state
// alone.
bool ButtonReleaseWatch::due(QObject& box, QTimerEvent* event)
{
    if (!m_ReleaseTimer || event->timerId() != m_ReleaseTimer)
        return false;
    box.killTimer(m_ReleaseTimer);
    m_ReleaseTimer = 0;
    if (!m_Pressed)
        return true;
    m_ReleaseTimer = box.startTimer(kReleaseMs);
    return false;
}

bool ButtonReleaseWatch::besideHold(const QMouseEvent& event)
{
    // button() is the one that caused the event, buttons() those still down.
    return event.button() != Qt::LeftButton && (event.buttons() & Qt::LeftButton);
}

bool ButtonReleaseWatch::takePress(QObject& box, const QMouseEvent& event)
{
    if (besideHold(event))
        return false;
    // Only the left works the arrows.
    if (event.button() == Qt::LeftButton)
        pressed(box);
    return true;
}

bool ButtonReleaseWatch::takeRelease(const QMouseEvent& event)
{
    if (besideHold(event))
        return false;
    if (event.button() == Qt::LeftButton)
        released();
    return true;
}

bool ButtonReleaseWatch::refusesMenu(QEvent& event) const
{
    if (event.type() != QEvent::ContextMenu || !m_Pressed)
        return false;
    // Accepted, so that Qt does not offer the menu to the parent widget.
    event.accept();
    return true;
}

bool ButtonReleaseWatch::lostRelease(const QWidget& box, const QEvent& event) const
{
    if (!m_Pressed)
        return false;
    switch (event.type()) {
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A left press during a hold can only mean that the earlier release was missed.
        return !besideHold(static_cast<const QMouseEvent&>(event));
    case QEvent::ActivationChange:
        // The event also comes when the window becomes active, which ends nothing.
        return !box.isActiveWindow();
    default:
        return false;
    }
}

TrueSpinBox::TrueSpinBox(QWidget* parent) : QSpinBox(parent)
{
    // Moves without a button tell that a release went elsewhere; the text part has them already.
    setMouseTracking(true);
    // Mouse events over the text go to the line edit, not to the box, so lost releases there are
    // seen through the filter.
    lineEdit()->installEventFilter(this);
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &TrueSpinBox::onValueChanged);
}

void TrueSpinBox::mousePressEvent(QMouseEvent* event)
{
    // takePress sets the held flag before the base steps the value, so the first step is already
    // held back.
    if (m_Watch.takePress(*this, *event))
        QSpinBox::mousePressEvent(event);
}

void TrueSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_Watch.takeRelease(*event))
        QSpinBox::mouseReleaseEvent(event);
}

bool TrueSpinBox::event(QEvent* event)
{
    // Done before the base handles the event, so a new press starts from a finished hold.
    if (m_Watch.lostRelease(*this, *event))
        releaseLostButton();
    if (m_Watch.refusesMenu(*event))
        return true;
    return QSpinBox::event(event);
}

bool TrueSpinBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && m_Watch.lostRelease(*this, *event))
        releaseLostButton();
    return QSpinBox::eventFilter(watched, event);
}

void TrueSpinBox::releaseLostButton()
{
    // Through the base as well: its arrow stops repeating and takes a new press again.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // With no other button down it passes takeRelease, which clears the held flag; the running
    // timer then reports.
    mouseReleaseEvent(&release);
}

void TrueSpinBox::timerEvent(QTimerEvent* event)
{
    if (m_Watch.due(*this, event))
        emit ButtonReleased(value());
    // The arrows' auto-repeat runs on the base's own timers.
    QSpinBox::timerEvent(event);
}

// Typing, the wheel, keys and setValue arrive here without a hold and are reported at once.
void TrueSpinBox::onValueChanged(int v)
{
    if (!m_Watch.held())
        emit ButtonReleased(v);
}

// Mirrors TrueSpinBox on the other Qt base; moc does not support template classes, so a change to
// one has to be made in both.
TrueSpinBoxDbl::TrueSpinBoxDbl(QWidget* parent) : QDoubleSpinBox(parent)
{
    setMouseTracking(true);
    lineEdit()->installEventFilter(this);
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TrueSpinBoxDbl::onValueChanged);
}

void TrueSpinBoxDbl::mousePressEvent(QMouseEvent* event)
{
    if (m_Watch.takePress(*this, *event))
        QDoubleSpinBox::mousePressEvent(event);
}

void TrueSpinBoxDbl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_Watch.takeRelease(*event))
        QDoubleSpinBox::mouseReleaseEvent(event);
}

bool TrueSpinBoxDbl::event(QEvent* event)
{
    if (m_Watch.lostRelease(*this, *event))
        releaseLostButton();
    if (m_Watch.refusesMenu(*event))
        return true;
    return QDoubleSpinBox::event(event);
}

bool TrueSpinBoxDbl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && m_Watch.lostRelease(*this, *event))
        releaseLostButton();
    return QDoubleSpinBox::eventFilter(watched, event);
}

void TrueSpinBoxDbl::releaseLostButton()
{
    // Through the base as well: its arrow stops repeating and takes a new press again.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}

void TrueSpinBoxDbl::timerEvent(QTimerEvent* event)
{
    // Reports even when the value did not move, as for a click on an arrow at its limit.
    if (m_Watch.due(*this, event))
        emit ButtonReleased(value());
    QDoubleSpinBox::timerEvent(event);
}

void TrueSpinBoxDbl::onValueChanged(double v)
{
    if (!m_Watch.held())
        emit ButtonReleased(v);
}

} // namespace Tavno::GUI
