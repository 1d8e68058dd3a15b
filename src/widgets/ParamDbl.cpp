#include "widgets/ParamDbl.h"

#include "widgets/ParamScales.h"

#include "ui_ParamDbl.h"

#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Tavno::GUI {

namespace {
constexpr int kDeferredTickMs = 32;
constexpr int kDeferredTicks = 4;
} // namespace

ParamDbl::DrawingScaleBase::DrawingScaleBase(int width, double min, double max)
    : w(width), c(max - min + 1.0), m(min)
{
}

void ParamDbl::DrawingScaleBase::setSliderRange(double min, double max)
{
    c = max - min + 1.0;
    m = min;
}

int ParamDbl::DrawingScaleBase::toSliderValue(double value) { return ScaleMath::linearPosition(value, m, c, w); }

double ParamDbl::DrawingScaleBase::fromSliderValue(int position)
{
    return ScaleMath::linearOffset(position, c, w) + m;
}

NonLinearDbl::NonLinearDbl(int width, double min, double max, double mid) : DrawingScaleBase(width, min, max)
{
    g = ScaleMath::exponentFor(c, m, mid);
}

int NonLinearDbl::toSliderValue(double value) { return ScaleMath::nonLinearPosition(value, m, c, w, g); }

double NonLinearDbl::fromSliderValue(int position)
{
    return ScaleMath::nonLinearOffset(position, c, w, g) + m;
}

ParamDbl::ParamDbl(QWidget* parent) : QWidget(parent), ui(new Ui_ParamDblClass), m_Scale(new DrawingScaleBase)
{
    ui->setupUi(this);
    ui->spinBox->setKeyboardTracking(false);
    connect(ui->spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &ParamDbl::OnSpinBoxChanged);
    connect(ui->spinBox, &TrueSpinBoxDbl::ButtonReleased, this, &ParamDbl::finalizedValue);
    connect(ui->spinBox, &QDoubleSpinBox::editingFinished, this, &ParamDbl::OnSpinBoxEditingFinished);
    connect(ui->slider, &QSlider::valueChanged, this, &ParamDbl::OnSliderChanged);
    // Queued: the spin box has followed the slider by the time the end of the edit is reported.
    connect(ui->slider, &GeneralSlider::finalizedValue, this, &ParamDbl::OnSliderFinalized, Qt::QueuedConnection);
    connect(this, &ParamDbl::resized, this, &ParamDbl::OnResized, Qt::QueuedConnection);
}

ParamDbl::~ParamDbl()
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

TrueSpinBoxDbl* ParamDbl::spinBox() const { return ui->spinBox; }
GeneralSlider* ParamDbl::slider() const { return ui->slider; }

void ParamDbl::setRange(double min, double max)
{
    delete m_Scale;
    m_Scale = new DrawingScaleBase(ui->slider->WorkingWidth(), min, max);
    ui->spinBox->setRange(min, max);
}

void ParamDbl::setRange(double min, double max, double mid)
{
    delete m_Scale;
    m_Scale = new NonLinearDbl(ui->slider->WorkingWidth(), min, max, mid);
    ui->spinBox->setRange(min, max);
}

void ParamDbl::setValue(double value) { ui->spinBox->setValue(value); }
double ParamDbl::value() const { return ui->spinBox->value(); }
double ParamDbl::minimum() const { return ui->spinBox->minimum(); }
double ParamDbl::maximum() const { return ui->spinBox->maximum(); }

void ParamDbl::setPrecision(int p)
{
    p = std::clamp(p, 0, 16);
    ui->spinBox->setDecimals(p);
    ui->spinBox->setSingleStep(std::pow(10.0, -p));
}

void ParamDbl::setText(QString text) { ui->label->setText(text); }
void ParamDbl::setColors(const QColor* colors, int count) { ui->slider->setColors(colors, count); }
void ParamDbl::set2Colors(const QColor& c0, const QColor& c1) { ui->slider->set2Colors(c0, c1); }
void ParamDbl::set3Colors(const QColor& c0, const QColor& c1, const QColor& c2) { ui->slider->set3Colors(c0, c1, c2); }
void ParamDbl::setColor(const QColor& c) { ui->slider->setColor(c); }
bool ParamDbl::Captured() const { return ui->slider->Captured(); }

void ParamDbl::startDefferedTimer()
{
    m_Ticks = 0;
    if (!m_Timer)
        m_Timer = startTimer(kDeferredTickMs);
}

void ParamDbl::stopDefferedTimer()
{
    if (m_Timer)
        killTimer(m_Timer);
    m_Timer = 0;
}

void ParamDbl::OnSliderChanged(int position)
{
    const double v = m_Scale->fromSliderValue(position);
    const bool blocked = ui->spinBox->blockSignals(true);
    ui->spinBox->setValue(v);
    if (ui->slider->Captured() && m_Deferred)
        startDefferedTimer();
    ui->spinBox->blockSignals(blocked);
    emit valueChanged(ui->spinBox->value());
}

void ParamDbl::OnSliderFinalized(int) { emit finalizedValue(ui->spinBox->value()); }

void ParamDbl::OnSpinBoxChanged(double v)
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

void ParamDbl::OnSpinBoxEditingFinished()
{
    const double v = ui->spinBox->value();
    if (m_Deferred) {
        stopDefferedTimer();
        if (v != m_LastDeferred)
            emit defferedValueChanged(v);
    }
    emit finalizedValue(v);
}

void ParamDbl::timerEvent(QTimerEvent* event)
{
    if (!m_Timer || event->timerId() != m_Timer) {
        QWidget::timerEvent(event);
        return;
    }
    if (++m_Ticks < kDeferredTicks)
        return;
    m_Ticks = 0;
    const double v = ui->spinBox->value();
    if (v == m_LastDeferred)
        return;
    m_LastDeferred = v;
    emit defferedValueChanged(v);
}

void ParamDbl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void ParamDbl::OnResized()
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
