#include "widgets/TavnoSlider.h"

#include "app/base/AppVars.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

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
    Tavno::GUI::SkinnedSlider::wheelEvent(event);
    m_WheelTimer.start();
}

void TavnoSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    emit calculateNowSignal();
}
