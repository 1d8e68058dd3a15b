#include "widgets/TavnoParamDouble.h"

#include "widgets/WidgetMath.h"

#include "ui_TavnoParamDouble.h"

#include <QCursor>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {
int clampToSlider(const QSlider* slider, int value)
{
    return std::clamp(value, slider->minimum(), std::max(slider->minimum(), slider->maximum()));
}
} // namespace

TavnoParamDouble::TavnoParamDouble(QWidget* parent) : QFrame(parent), ui(new Ui_TavnoParamDoubleClass)
{
    ui->setupUi(this);
    m_Step = ui->ParamSlider->singleStep();
    m_LastReported = ui->ParamSlider->value();
    m_Timer.setSingleShot(true);
    m_Timer.setInterval(0);
    ui->ParamSlider->setRealRange(ui->ParamBox->minimum(), ui->ParamBox->maximum());

    connect(ui->ParamBox, qOverload<double>(&QDoubleSpinBox::valueChanged), ui->ParamSlider,
            &TavnoSlider::setDoubleValue);
    connect(ui->ParamSlider, &TavnoSlider::valueDoubleChanged, this, &TavnoParamDouble::sliderRealChanged);
    connect(ui->ParamBox, &QDoubleSpinBox::editingFinished, this, &TavnoParamDouble::ParamBoxEndEditing,
            Qt::DirectConnection);
    connect(ui->ParamSlider, &TavnoSlider::calculateNowSignal, this, &TavnoParamDouble::ParamBoxEndEditing);
    connect(ui->ParamSlider, &QSlider::valueChanged, this, &TavnoParamDouble::sliderValueChanged);
    connect(&m_Timer, &QTimer::timeout, this, &TavnoParamDouble::ParamBoxEndEditing);
}

TavnoParamDouble::~TavnoParamDouble() { delete ui; }

int TavnoParamDouble::intValue() const { return ui->ParamSlider->value(); }

double TavnoParamDouble::doubleValue() const { return ui->ParamSlider->doubleValue(); }

QDoubleSpinBox* TavnoParamDouble::spinBox() const { return ui->ParamBox; }

TavnoSlider* TavnoParamDouble::sliderBox() const { return ui->ParamSlider; }

void TavnoParamDouble::setIntValue(int value)
{
    TavnoSlider* slider = ui->ParamSlider;
    value = clampToSlider(slider, value);
    if (slider->value() != value) {
        {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
        {
            const QSignalBlocker block(ui->ParamBox);
            ui->ParamBox->setValue(slider->doubleValue());
        }
        m_LastReported = value;
        if (!signalsBlocked())
            emit sliderChanged(value);
    } else {
        const QSignalBlocker block(ui->ParamBox);
        ui->ParamBox->setValue(slider->doubleValue());
    }
}

void TavnoParamDouble::setDoubleValue(double value) { setIntValue(ui->ParamSlider->convertDoubleToInt(value)); }

void TavnoParamDouble::setIntRange(int min, int max)
{
    TavnoSlider* slider = ui->ParamSlider;
    const int position = slider->value();
    {
        // A clamp by the new range must not start the end-of-editing timer.
        const QSignalBlocker block(slider);
        slider->setRange(min, max);
    }
    const int value = clampToSlider(slider, position);
    {
        const QSignalBlocker blockSlider(slider);
        const QSignalBlocker blockBox(ui->ParamBox);
        slider->setValue(value);
        ui->ParamBox->setValue(slider->doubleValue());
    }
    if (value != position && !signalsBlocked())
        emit sliderChanged(value);
    m_LastReported = slider->minimum() - 1;
    updateSteps();
}

void TavnoParamDouble::setDoubleRange(double realMin, double realMax, int decimals)
{
    TavnoSlider* slider = ui->ParamSlider;
    {
        // The position is the value; the spin box shows it under the new range.
        const QSignalBlocker block(ui->ParamBox);
        if (decimals > 0)
            ui->ParamBox->setDecimals(decimals);
        ui->ParamBox->setRange(realMin, realMax);
        slider->setRealRange(realMin, realMax);
        ui->ParamBox->setValue(slider->doubleValue());
    }
    updateSteps();
    m_LastReported = slider->minimum() - 1;
}

void TavnoParamDouble::setRange(int min, int max, double realMin, double realMax)
{
    setIntRange(min, max);
    if (realMin != 0.0 || realMax != 0.0)
        setDoubleRange(realMin, realMax, -1);
}

void TavnoParamDouble::updateSteps()
{
    const TavnoSlider* slider = ui->ParamSlider;
    const int positions = slider->maximum() - slider->minimum();
    if (positions == 0)
        return;
    const int step = m_Step < 1 ? 1 : m_Step;
    ui->ParamBox->setSingleStep((ui->ParamBox->maximum() - ui->ParamBox->minimum()) * step / positions);
}

void TavnoParamDouble::setRepeatTime(int ms)
{
    m_RepeatTime = ms;
    m_Timer.setInterval(std::max(0, ms));
}

void TavnoParamDouble::setSteps(int step)
{
    m_Step = step;
    ui->ParamSlider->setSingleStep(step);
    updateSteps();
}

void TavnoParamDouble::setText(QString text) { ui->label->setText(text); }

QString TavnoParamDouble::getText() const { return ui->label->text(); }

QFont TavnoParamDouble::font() const { return ui->label->font(); }

void TavnoParamDouble::setFont(const QFont& font)
{
    QFont caption;
    // Single-precision product, truncated.
    const int points = int(float(font.pointSize()) * 1.4f);
    if (points > 0)
        caption.setPointSize(points);
    caption.setWeight(font.weight());
    ui->label->setFont(caption);
    ui->label->setAttribute(Qt::WA_MacMiniSize);
    ui->ParamBox->setAttribute(Qt::WA_MacMiniSize);
}

void TavnoParamDouble::setPrefix(const QString& prefix) { ui->ParamBox->setPrefix(prefix); }

void TavnoParamDouble::setSuffix(const QString& suffix) { ui->ParamBox->setSuffix(suffix); }

void TavnoParamDouble::setSpinBoxFixedWidth(int width) { ui->ParamBox->setFixedWidth(width); }

void TavnoParamDouble::setLineEditFixedWidth(int width)
{
    if (auto* edit = ui->ParamBox->findChild<QLineEdit*>())
        edit->setFixedWidth(width);
}

void TavnoParamDouble::sliderValueChanged(int value)
{
    if (!isEnabled() || signalsBlocked())
        return;
    emit sliderChanged(value);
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

void TavnoParamDouble::sliderRealChanged(double value)
{
    // A value being typed that already stands for the slider's position keeps its text: the
    // reformatted echo ("0.3" shown as "0.30") would swallow the next digit.
    if (ui->ParamSlider->convertDoubleToInt(ui->ParamBox->value()) == ui->ParamSlider->value())
        return;
    ui->ParamBox->setValue(value);
}

void TavnoParamDouble::ParamBoxEndEditing()
{
    TavnoSlider* slider = ui->ParamSlider;
    int position = slider->convertDoubleToInt(ui->ParamBox->value());
    if (position == m_LastReported)
        return;
    if (m_Step > 0) {
        const float quotient = float(position) / float(m_Step);
        position = m_Step * Tavno::GUI::roundHalfAway(double(quotient));
        position = clampToSlider(slider, position);
    }
    m_LastReported = position;
    slider->setValue(position);
    if (signalsBlocked())
        ui->ParamBox->setValue(slider->doubleValue());
    calculateNowSignal();
}

void TavnoParamDouble::calculateNowSignal()
{
    if (m_Timer.isActive())
        m_Timer.stop();
    if (!isEnabled() || signalsBlocked())
        return;
    const double real = ui->ParamSlider->doubleValue();
    emit valueChanged(ui->ParamSlider->value());
    emit valueChanged(real);
    emit valueChanged(QStringLiteral("%1").arg(real, 0, 'g'));
}
