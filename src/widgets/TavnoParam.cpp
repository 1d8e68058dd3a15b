#include "widgets/TavnoParam.h"

#include "widgets/WidgetMath.h"

#include "ui_TavnoParam.h"

#include <QCursor>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

TavnoParam::TavnoParam(QWidget* parent) : QFrame(parent), ui(new Ui_TavnoParamClass)
{
    ui->setupUi(this);
    m_Step = ui->ParamSlider->singleStep();
    m_LastReported = ui->ParamSlider->value();
    m_Timer.setSingleShot(true);
    m_Timer.setInterval(0);

    connect(ui->ParamBox, qOverload<int>(&QSpinBox::valueChanged), ui->ParamSlider, &TavnoSlider::setValue);
    connect(ui->ParamSlider, &QSlider::valueChanged, ui->ParamBox, &QSpinBox::setValue);
    connect(ui->ParamBox, &QSpinBox::editingFinished, this, &TavnoParam::ParamBoxEndEditing, Qt::DirectConnection);
    connect(ui->ParamSlider, &TavnoSlider::calculateNowSignal, this, &TavnoParam::ParamBoxEndEditing);
    // After the spin box's own connection, so it already shows the new value here.
    connect(ui->ParamSlider, &QSlider::valueChanged, this, &TavnoParam::sliderValueChanged);
    connect(&m_Timer, &QTimer::timeout, this, &TavnoParam::ParamBoxEndEditing);
}

TavnoParam::~TavnoParam() { delete ui; }

int TavnoParam::intValue() const { return ui->ParamSlider->value(); }

double TavnoParam::doubleValue() const { return ui->ParamSlider->doubleValue(); }

QSpinBox* TavnoParam::spinBox() const { return ui->ParamBox; }

TavnoSlider* TavnoParam::sliderBox() const { return ui->ParamSlider; }

void TavnoParam::setIntValue(int value)
{
    TavnoSlider* slider = ui->ParamSlider;
    value = std::clamp(value, slider->minimum(), std::max(slider->minimum(), slider->maximum()));
    {
        const QSignalBlocker block(ui->ParamBox);
        ui->ParamBox->setValue(value);
    }
    if (slider->value() != value) {
        {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
        m_LastReported = value;
        if (!signalsBlocked())
            emit sliderChanged(value);
    }
}

void TavnoParam::setDoubleValue(double value) { setIntValue(ui->ParamSlider->convertDoubleToInt(value)); }

void TavnoParam::setIntRange(int min, int max)
{
    TavnoSlider* slider = ui->ParamSlider;
    const int position = slider->value();
    {
        // A clamp by the new range must not start the end-of-editing timer: setters never
        // report a final value.
        const QSignalBlocker blockBox(ui->ParamBox);
        const QSignalBlocker blockSlider(slider);
        ui->ParamBox->setRange(min, max);
        slider->setRange(min, max);
    }
    const int value = std::clamp(position, slider->minimum(), std::max(slider->minimum(), slider->maximum()));
    {
        const QSignalBlocker blockBox(ui->ParamBox);
        const QSignalBlocker blockSlider(slider);
        ui->ParamBox->setValue(value);
        slider->setValue(value);
    }
    if (value != position && !signalsBlocked())
        emit sliderChanged(value);
    m_LastReported = slider->minimum() - 1;
}

void TavnoParam::setDoubleRange(double realMin, double realMax)
{
    ui->ParamSlider->setRealRange(realMin, realMax);
    m_LastReported = ui->ParamSlider->minimum() - 1;
}

void TavnoParam::setRange(int min, int max, double realMin, double realMax)
{
    setIntRange(min, max);
    if (realMin != 0.0 || realMax != 0.0)
        setDoubleRange(realMin, realMax);
}

void TavnoParam::setRepeatTime(int ms)
{
    m_RepeatTime = ms;
    m_Timer.setInterval(std::max(0, ms));
}

void TavnoParam::setSteps(int step)
{
    m_Step = step;
    ui->ParamBox->setSingleStep(step);
    ui->ParamSlider->setSingleStep(step);
}

void TavnoParam::setText(QString text) { ui->label->setText(text); }

QString TavnoParam::getText() const { return ui->label->text(); }

QFont TavnoParam::font() const { return ui->label->font(); }

void TavnoParam::setFont(const QFont&) {}

void TavnoParam::setPrefix(const QString& prefix) { ui->ParamBox->setPrefix(prefix); }

void TavnoParam::setSuffix(const QString& suffix) { ui->ParamBox->setSuffix(suffix); }

void TavnoParam::setSpinBoxFixedWidth(int width) { ui->ParamBox->setFixedWidth(width); }

void TavnoParam::setLineEditFixedWidth(int width)
{
    if (auto* edit = ui->ParamBox->findChild<QLineEdit*>())
        edit->setFixedWidth(width);
}

void TavnoParam::sliderValueChanged(int value)
{
    if (!isEnabled() || signalsBlocked())
        return;
    emit sliderChanged(value);
    // Typing after a drag goes into the spin box, and leaving it ends the editing.
    TavnoSlider* slider = ui->ParamSlider;
    if (isVisible() && !ui->ParamBox->hasFocus() && slider->rect().contains(slider->mapFromGlobal(QCursor::pos()))) {
        ui->ParamBox->setFocus(Qt::OtherFocusReason);
        ui->ParamBox->selectAll();
    }
    if (m_RepeatTime >= 2)
        m_Timer.start();
    else if (m_RepeatTime == 1)
        ParamBoxEndEditing();
}

void TavnoParam::ParamBoxEndEditing()
{
    int position = ui->ParamBox->value();
    if (position == m_LastReported)
        return;
    if (m_Step > 0) {
        // The quotient in single precision, as the stored step rule has it.
        const float quotient = float(position) / float(m_Step);
        position = m_Step * Tavno::GUI::roundHalfAway(double(quotient));
        // A step beyond the end stops at the end, where the slider has to stand anyway.
        TavnoSlider* slider = ui->ParamSlider;
        position = std::clamp(position, slider->minimum(), std::max(slider->minimum(), slider->maximum()));
    }
    m_LastReported = position;
    ui->ParamSlider->setValue(position);
    if (signalsBlocked())
        ui->ParamBox->setValue(position);
    calculateNowSignal();
}

void TavnoParam::calculateNowSignal()
{
    if (m_Timer.isActive())
        m_Timer.stop();
    if (!isEnabled() || signalsBlocked())
        return;
    const int position = ui->ParamSlider->value();
    emit valueChanged(ui->ParamSlider->doubleValue());
    emit valueChanged(position);
    emit valueChanged(QString::number(position));
}
