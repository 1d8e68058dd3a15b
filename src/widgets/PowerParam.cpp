#include "widgets/PowerParam.h"

#include "widgets/WidgetMath.h"

#include "ui_PowerParam.h"

#include <QCursor>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

using Tavno::GUI::roundHalfAway;

PowerParam::PowerParam(QWidget* parent) : QFrame(parent), ui(new Ui_PowerParamClass)
{
    ui->setupUi(this);
    m_LastReported = ui->ParamBox->value();
    m_Timer.setSingleShot(true);
    m_Timer.setInterval(0);
    m_SliderLength = ui->ParamBox->maximum() - ui->ParamBox->minimum();
    ui->ParamSlider->setRange(0, m_SliderLength);
    ui->ParamSlider->setValue(sboxToSlider(ui->ParamBox->value()));

    connect(ui->ParamBox, qOverload<int>(&QSpinBox::valueChanged), this, &PowerParam::sboxChanged);
    connect(ui->ParamSlider, &QSlider::valueChanged, this, &PowerParam::lineChanged);
    connect(ui->ParamBox, &QSpinBox::editingFinished, this, &PowerParam::ParamBoxEndEditing);
    connect(ui->ParamSlider, &QSlider::sliderReleased, this, &PowerParam::ParamBoxEndEditing);
    connect(&m_Timer, &QTimer::timeout, this, &PowerParam::ParamBoxEndEditing);
}

PowerParam::~PowerParam() { delete ui; }

QSpinBox* PowerParam::spinBox() const { return ui->ParamBox; }

QSlider* PowerParam::sliderBox() const { return ui->ParamSlider; }

int PowerParam::intValue() const { return ui->ParamBox->value(); }

void PowerParam::setRepeatTime(int ms)
{
    m_RepeatTime = ms;
    m_Timer.setInterval(std::max(0, ms));
}

void PowerParam::setText(const QString& text) { ui->label->setText(text); }

QString PowerParam::getText() const { return ui->label->text(); }

void PowerParam::setFont(const QFont& font) { ui->label->setFont(font); }

// The stored scale computes in single precision; the products are rounded as doubles.
int PowerParam::sboxToSlider(int value) const
{
    const int d = value - ui->ParamBox->minimum();
    const int L = m_Linear;
    if (L <= 0)
        return d;
    if (d <= L)
        return 10 * d;
    const float fd = float(d);
    float a = float(L), seg = float(L), pos = float(L);
    do {
        a = 2.0f * a;
        seg = seg / 2.0f;
        pos = pos + seg;
    } while (fd > a);
    const float start = pos - seg;
    const float half = a / 2.0f;
    const float range = float(ui->ParamBox->maximum() - ui->ParamBox->minimum());
    if (a >= range) {
        pos = 2.0f * float(L);
        a = range;
    }
    const float product = ((pos - start) * (fd - half) / (a - half) + start) * 10.0f;
    return roundHalfAway(double(product));
}

int PowerParam::sliderToSbox(int position) const
{
    const int min = ui->ParamBox->minimum();
    const int L = m_Linear;
    if (L <= 0)
        return min + position;
    if (position <= 10 * L)
        return min + (position + 5) / 10;
    const float t = float(position) / 10.0f;
    const float r = float(ui->ParamBox->maximum() - min);
    float a = float(L), sum = float(L), seg = float(L);
    if (t > float(L) && r > float(L)) {
        do {
            seg = seg / 2.0f;
            sum = sum + seg;
            a = 2.0f * a;
        } while (t > sum && r > a);
    }
    const float start = sum - seg;
    const float half = a / 2.0f;
    if (a >= r) {
        sum = 2.0f * float(L);
        a = r;
    }
    const float value = (a - half) * (t - start) / (sum - start) + half;
    return min + roundHalfAway(double(value));
}

void PowerParam::setRange(int min, int max, int middle)
{
    m_Linear = middle - min;
    const int old = ui->ParamBox->value();
    const int value = std::clamp(old, min, std::max(min, max));
    const long long length = m_Linear > 0 ? 20LL * m_Linear : (long long)max - min;
    m_SliderLength = int(std::clamp<long long>(length, 0, INT_MAX));
    {
        const QSignalBlocker blockBox(ui->ParamBox);
        const QSignalBlocker blockSlider(ui->ParamSlider);
        ui->ParamBox->setRange(min, max);
        ui->ParamSlider->setRange(0, m_SliderLength);
        ui->ParamBox->setValue(value);
        // The position follows the value under the new scale, changed or not.
        ui->ParamSlider->setValue(sboxToSlider(value));
    }
    if (value != old)
        m_LastReported = min - 1;
}

void PowerParam::getRange(int& min, int& max, int& middle) const
{
    min = ui->ParamBox->minimum();
    max = ui->ParamBox->maximum();
    middle = min + m_Linear;
}

void PowerParam::startTimerIfTimed()
{
    if (m_RepeatTime > 100)
        m_Timer.start();
}

void PowerParam::setValue(int value)
{
    value = std::clamp(value, ui->ParamBox->minimum(), std::max(ui->ParamBox->minimum(), ui->ParamBox->maximum()));
    if (value == ui->ParamBox->value())
        return;
    {
        const QSignalBlocker blockBox(ui->ParamBox);
        const QSignalBlocker blockSlider(ui->ParamSlider);
        ui->ParamBox->setValue(value);
        ui->ParamSlider->setValue(sboxToSlider(value));
    }
    m_LastReported = value;
    if (isEnabled() && !signalsBlocked()) {
        startTimerIfTimed();
        emit sliderChanged(value);
    }
}

void PowerParam::sboxChanged(int value)
{
    {
        const QSignalBlocker block(ui->ParamSlider);
        ui->ParamSlider->setValue(sboxToSlider(value));
    }
    if (isEnabled() && !signalsBlocked()) {
        startTimerIfTimed();
        emit sliderChanged(ui->ParamBox->value());
    }
}

void PowerParam::lineChanged(int position)
{
    {
        const QSignalBlocker block(ui->ParamBox);
        ui->ParamBox->setValue(sliderToSbox(position));
    }
    if (!isEnabled() || signalsBlocked())
        return;
    startTimerIfTimed();
    emit sliderChanged(ui->ParamBox->value());
    QSlider* slider = ui->ParamSlider;
    if (isVisible() && !ui->ParamBox->hasFocus() && slider->rect().contains(slider->mapFromGlobal(QCursor::pos()))) {
        ui->ParamBox->setFocus(Qt::OtherFocusReason);
        ui->ParamBox->selectAll();
    }
}

void PowerParam::ParamBoxEndEditing()
{
    const int value = ui->ParamBox->value();
    if (value == m_LastReported)
        return;
    m_LastReported = value;
    if (isEnabled() && !signalsBlocked()) {
        if (m_Timer.isActive())
            m_Timer.stop();
        emit valueChanged(value);
    }
}

void PowerParam::emitValueChanged()
{
    if (m_Timer.isActive())
        m_Timer.stop();
    emit valueChanged(ui->ParamBox->value());
}

void PowerParam::emitSliderChanged()
{
    startTimerIfTimed();
    emit sliderChanged(ui->ParamBox->value());
}
