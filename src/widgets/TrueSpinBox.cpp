#include "widgets/TrueSpinBox.h"

#include <QTimerEvent>

namespace Tavno::GUI {

namespace {
constexpr int kReleaseMs = 300;
}

TrueSpinBox::TrueSpinBox(QWidget* parent) : QSpinBox(parent)
{
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), this, &TrueSpinBox::onValueChanged);
}

void TrueSpinBox::mousePressEvent(QMouseEvent* event)
{
    m_Pressed = true;
    if (m_ReleaseTimer)
        killTimer(m_ReleaseTimer);
    m_ReleaseTimer = startTimer(kReleaseMs);
    QSpinBox::mousePressEvent(event);
}

void TrueSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    m_Pressed = false;
    QSpinBox::mouseReleaseEvent(event);
}

void TrueSpinBox::timerEvent(QTimerEvent* event)
{
    if (m_ReleaseTimer && event->timerId() == m_ReleaseTimer) {
        killTimer(m_ReleaseTimer);
        m_ReleaseTimer = 0;
        if (m_Pressed)
            m_ReleaseTimer = startTimer(kReleaseMs);
        else
            emit ButtonReleased(value());
    }
    // The arrows' auto-repeat runs on the base's own timers.
    QSpinBox::timerEvent(event);
}

void TrueSpinBox::onValueChanged(int v)
{
    if (!m_Pressed)
        emit ButtonReleased(v);
}

TrueSpinBoxDbl::TrueSpinBoxDbl(QWidget* parent) : QDoubleSpinBox(parent)
{
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &TrueSpinBoxDbl::onValueChanged);
}

void TrueSpinBoxDbl::mousePressEvent(QMouseEvent* event)
{
    m_Pressed = true;
    if (m_ReleaseTimer)
        killTimer(m_ReleaseTimer);
    m_ReleaseTimer = startTimer(kReleaseMs);
    QDoubleSpinBox::mousePressEvent(event);
}

void TrueSpinBoxDbl::mouseReleaseEvent(QMouseEvent* event)
{
    m_Pressed = false;
    QDoubleSpinBox::mouseReleaseEvent(event);
}

void TrueSpinBoxDbl::timerEvent(QTimerEvent* event)
{
    if (m_ReleaseTimer && event->timerId() == m_ReleaseTimer) {
        killTimer(m_ReleaseTimer);
        m_ReleaseTimer = 0;
        if (m_Pressed)
            m_ReleaseTimer = startTimer(kReleaseMs);
        else
            emit ButtonReleased(value());
    }
    QDoubleSpinBox::timerEvent(event);
}

void TrueSpinBoxDbl::onValueChanged(double v)
{
    if (!m_Pressed)
        emit ButtonReleased(v);
}

} // namespace Tavno::GUI
