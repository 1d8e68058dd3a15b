#include "widgets/TavnoSlider.h"

#include "app/base/AppVars.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cstdlib>

namespace {
// Process-wide, as every slider's size hints read them; written on the GUI thread only.
int g_SliderLength = 3;
int g_SliderThickness = 8;
} // namespace

TavnoSlider::TavnoSlider(QWidget* parent) : Tavno::GUI::SkinnedSlider(parent)
{
    setSingleStep(1);
    setPageStep(1);
    QStyle* style = QApplication::style();
    style->polish(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    g_SliderLength = style->pixelMetric(QStyle::PM_SliderLength, &option, this);
    g_SliderThickness = style->pixelMetric(QStyle::PM_SliderThickness, &option, this);
    m_WheelTimer.setSingleShot(true);
    m_WheelTimer.setInterval(500);
    connect(&m_WheelTimer, &QTimer::timeout, this, &TavnoSlider::calculateNowSignal);
}

int TavnoSlider::sharedSliderLength() { return g_SliderLength; }

int TavnoSlider::sharedSliderThickness() { return g_SliderThickness; }

QSize TavnoSlider::sizeHint() const
{
    if (Tavno::AppVars::usingTavnoStyle)
        return QSlider::sizeHint();
    return orientation() == Qt::Horizontal ? QSize(100, g_SliderThickness) : QSize(g_SliderThickness, 100);
}

QSize TavnoSlider::minimumSizeHint() const
{
    if (Tavno::AppVars::usingTavnoStyle)
        return QSlider::minimumSizeHint();
    const QSize hint = sizeHint();
    return orientation() == Qt::Horizontal ? QSize(3 * g_SliderLength, hint.height())
                                           : QSize(hint.width(), 3 * g_SliderLength);
}

void TavnoSlider::wheelEvent(QWheelEvent* event)
{
    // Qt moves a slider by up to a page an event, a page being one position here: a notch moves
    // one, but a touchpad's many small deltas moved one each. They are gathered into notches.
    const QPoint angle = event->angleDelta();
    const bool horizontal = std::abs(angle.x()) > std::abs(angle.y());
    const int delta = horizontal ? angle.x() : angle.y();
    const int notches = (horizontal ? m_WheelAcross : m_WheelDown).add(delta);
    if (notches == 0) {
        // Kept while the slider can still move that way, as Qt keeps its own part of a step.
        int forward = horizontal ? -delta : delta;
        if (event->inverted())
            forward = -forward;
        if (invertedControls())
            forward = -forward;
        event->setAccepted((forward > 0 && value() < maximum()) || (forward < 0 && value() > minimum()));
        return;
    }
    if (notches * 120 == delta) {
        Tavno::GUI::SkinnedSlider::wheelEvent(event);
    } else {
        const QPoint turned = horizontal ? QPoint(notches * 120, 0) : QPoint(0, notches * 120);
        QWheelEvent whole(event->position(), event->globalPosition(), QPoint(), turned, event->buttons(),
                          event->modifiers(), event->phase(), event->inverted(), event->source());
        Tavno::GUI::SkinnedSlider::wheelEvent(&whole);
        event->setAccepted(whole.isAccepted());
    }
    m_WheelTimer.start();
}

void TavnoSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && (event->buttons() & Qt::LeftButton))
        m_BesideLeft |= event->button();
    else
        m_BesideLeft &= ~event->button();
    Tavno::GUI::SkinnedSlider::mousePressEvent(event);
}

void TavnoSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_BesideLeft & event->button()) {
        m_BesideLeft &= ~event->button();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && event->buttons() != Qt::NoButton) {
        // The base ends a drag only when no button is left held, and would go on following the
        // pointer after the left's release.
        QMouseEvent alone(event->type(), event->localPos(), event->windowPos(), event->screenPos(), Qt::LeftButton,
                          Qt::NoButton, event->modifiers());
        Tavno::GUI::SkinnedSlider::mouseReleaseEvent(&alone);
        event->setAccepted(alone.isAccepted());
    } else {
        Tavno::GUI::SkinnedSlider::mouseReleaseEvent(event);
    }
    emit calculateNowSignal();
}
