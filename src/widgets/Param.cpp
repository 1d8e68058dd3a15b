#include "widgets/Param.h"

#include "widgets/ParamScales.h"
#include "widgets/WidgetMath.h"

#include "ui_Param.h"

#include <QTimerEvent>

namespace Tavno::GUI {

namespace {
constexpr int kDeferredTickMs = 32;
constexpr int kDeferredTicks = 4;
} // namespace

Param::DrawingScaleBase::DrawingScaleBase(int width, int min, int max) : w(width), c(max - min + 1), m(min) {}

void Param::DrawingScaleBase::setSliderRange(int min, int max)
{
    c = max - min + 1;
    m = min;
}

int Param::DrawingScaleBase::toSliderValue(int value) { return ScaleMath::linearPosition(value, m, c, w); }

int Param::DrawingScaleBase::fromSliderValue(int position)
{
    return roundUpTruncated(double(roundUpTruncated(ScaleMath::linearOffset(position, c, w))) + m);
}

NonLinear::NonLinear(int width, int min, int max, int mid) : DrawingScaleBase(width, min, max)
{
    g = ScaleMath::exponentFor(c, m, mid);
}

int NonLinear::toSliderValue(int value) { return ScaleMath::nonLinearPosition(value, m, c, w, g); }

int NonLinear::fromSliderValue(int position)
{
    return roundUpTruncated(double(roundUpTruncated(ScaleMath::nonLinearOffset(position, c, w, g))) + m);
}

Param::Param(QWidget* parent) : QWidget(parent), ui(new Ui_ParamClass), m_Scale(new DrawingScaleBase)
{
    ui->setupUi(this);
    ui->spinBox->setKeyboardTracking(false);
    connect(ui->spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &Param::OnSpinBoxChanged);
    connect(ui->spinBox, &TrueSpinBox::ButtonReleased, this, &Param::finalizedValue);
    connect(ui->spinBox, &QSpinBox::editingFinished, this, &Param::OnSpinBoxEditingFinished);
    connect(ui->slider, &QSlider::valueChanged, this, &Param::OnSliderChanged);
    connect(ui->slider, &GeneralSlider::finalizedValue, this, &Param::OnSliderFinalized);
    connect(this, &Param::resized, this, &Param::OnResized, Qt::QueuedConnection);
}

Param::~Param()
{
    if (m_Timer)
        killTimer(m_Timer);
    // The children outlive this part of the object: a spin box losing its focus on the way
    // out must not reach the slots here.
    disconnect(ui->spinBox, nullptr, this, nullptr);
    disconnect(ui->slider, nullptr, this, nullptr);
    delete ui;
    delete m_Scale;
}

TrueSpinBox* Param::spinBox() const { return ui->spinBox; }
GeneralSlider* Param::slider() const { return ui->slider; }

void Param::setRange(int min, int max)
{
    delete m_Scale;
    m_Scale = new DrawingScaleBase(ui->slider->WorkingWidth(), min, max);
    ui->spinBox->setRange(min, max);
}

void Param::setRange(int min, int max, int mid)
{
    delete m_Scale;
    m_Scale = new NonLinear(ui->slider->WorkingWidth(), min, max, mid);
    ui->spinBox->setRange(min, max);
}

void Param::setValue(int value) { ui->spinBox->setValue(value); }
int Param::value() const { return ui->spinBox->value(); }
int Param::minimum() const { return ui->spinBox->minimum(); }
int Param::maximum() const { return ui->spinBox->maximum(); }
void Param::setText(QString text) { ui->label->setText(text); }
void Param::setColors(const QColor* colors, int count) { ui->slider->setColors(colors, count); }
void Param::set2Colors(const QColor& c0, const QColor& c1) { ui->slider->set2Colors(c0, c1); }
void Param::set3Colors(const QColor& c0, const QColor& c1, const QColor& c2) { ui->slider->set3Colors(c0, c1, c2); }
void Param::setColor(const QColor& c) { ui->slider->setColor(c); }
bool Param::Captured() const { return ui->slider->Captured(); }

void Param::startDefferedTimer()
{
    m_Ticks = 0;
    if (!m_Timer)
        m_Timer = startTimer(kDeferredTickMs);
}

void Param::stopDefferedTimer()
{
    if (m_Timer)
        killTimer(m_Timer);
    m_Timer = 0;
}

void Param::OnSliderChanged(int position)
{
    const int v = m_Scale->fromSliderValue(position);
    const bool blocked = ui->spinBox->blockSignals(true);
    ui->spinBox->setValue(v);
    if (ui->slider->Captured() && m_Deferred)
        startDefferedTimer();
    ui->spinBox->blockSignals(blocked);
    emit valueChanged(ui->spinBox->value());
}

void Param::OnSliderFinalized(int)
{
    // A key or wheel step reports before the spin box has followed the slider: report the
    // value of the slider's new position then.
    int v = ui->spinBox->value();
    if (m_Scale->toSliderValue(v) != ui->slider->value())
        v = qBound(minimum(), m_Scale->fromSliderValue(ui->slider->value()), maximum());
    emit finalizedValue(v);
}

void Param::OnSpinBoxChanged(int v)
{
    const int s = m_Scale->toSliderValue(v);
    if (ui->slider->value() == s)
        return;
    const bool blocked = ui->slider->blockSignals(true);
    ui->slider->setValue(s);
    ui->slider->blockSignals(blocked);
    if (ui->slider->Captured())
        return;
    emit valueChanged(v);
    if (m_Deferred) {
        m_Ticks = 0;
        if (v != m_LastDeferred) {
            m_LastDeferred = v;
            emit defferedValueChanged(v);
        }
    }
}

void Param::OnSpinBoxEditingFinished()
{
    const int v = ui->spinBox->value();
    if (m_Deferred) {
        stopDefferedTimer();
        // The remembered value stays as it is on this path.
        if (v != m_LastDeferred)
            emit defferedValueChanged(v);
    }
    emit finalizedValue(v);
}

void Param::timerEvent(QTimerEvent* event)
{
    if (!m_Timer || event->timerId() != m_Timer) {
        QWidget::timerEvent(event);
        return;
    }
    if (++m_Ticks < kDeferredTicks)
        return;
    m_Ticks = 0;
    const int v = ui->spinBox->value();
    if (v == m_LastDeferred)
        return;
    m_LastDeferred = v;
    emit defferedValueChanged(v);
}

void Param::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void Param::OnResized()
{
    const int w = ui->slider->WorkingWidth();
    m_Scale->setSliderWidth(w);
    const int s = m_Scale->toSliderValue(ui->spinBox->value());
    const bool blocked = ui->slider->blockSignals(true);
    ui->slider->setRange(0, w - 1);
    ui->slider->setValue(s);
    ui->slider->blockSignals(blocked);
}

} // namespace Tavno::GUI
