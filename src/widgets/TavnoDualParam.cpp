/*
 * Keeps two spin boxes and a two-thumb slider showing the same pair of limits. The slider holds
 * the values; the boxes write into it through MinValueChanged and MaxValueChanged, and it writes
 * back through setMinValue and setMaxValue. The circle ends because each side returns when it
 * already has the value. Moves that start at the slider raise sliderChanged, while the end of
 * editing in a box or on the slider goes through emitValueChanged, which compares with the last
 * known pair.
 */
#include "widgets/TavnoDualParam.h"

#include "ui_TavnoDualParam.h"

#include <QSignalBlocker>

TavnoDualParam::TavnoDualParam(QWidget* parent) : QWidget(parent), ui(new Ui_TavnoDualParamClass)
{
    ui->setupUi(this);
    TavnoDualSlider* slider = ui->MinMaxSlider;
    slider->setMinDelta(0.0);
    // The ranges are set before the connections below, so the signals they raise do not reach this
    // widget's slots.
    slider->setUserRange(ui->MinValue->minimum(), ui->MaxValue->maximum());
    slider->setRealRange(ui->MinValue->minimum(), ui->MaxValue->maximum());

    connect(ui->MinValue, qOverload<int>(&QSpinBox::valueChanged), this, &TavnoDualParam::MinValueChanged);
    connect(ui->MaxValue, qOverload<int>(&QSpinBox::valueChanged), this, &TavnoDualParam::MaxValueChanged);
    connect(slider, &TavnoDualSlider::leftUserValueChanged, this, &TavnoDualParam::setMinValue);
    connect(slider, &TavnoDualSlider::rightUserValueChanged, this, &TavnoDualParam::setMaxValue);
    connect(ui->MinValue, &QSpinBox::editingFinished, this, &TavnoDualParam::emitValueChanged);
    connect(ui->MaxValue, &QSpinBox::editingFinished, this, &TavnoDualParam::emitValueChanged);
    connect(slider, &TavnoDualSlider::editingFinished, this, &TavnoDualParam::emitValueChanged);
    // Values change on Return, loss of focus or an arrow step, not with every key.
    ui->MinValue->setKeyboardTracking(false);
    ui->MaxValue->setKeyboardTracking(false);
}

TavnoDualParam::~TavnoDualParam() { delete ui; }

QSpinBox* TavnoDualParam::lowerSpinBox() const { return ui->MinValue; }

QSpinBox* TavnoDualParam::upperSpinBox() const { return ui->MaxValue; }

TavnoDualSlider* TavnoDualParam::slider() const { return ui->MinMaxSlider; }

double TavnoDualParam::realDelta(int delta) const
{
    if (delta <= 0)
        return 0.0;
    const int min = ui->MinValue->minimum();
    return ui->MinMaxSlider->realValue(min + delta) - ui->MinMaxSlider->realValue(min);
}

void TavnoDualParam::setRange(int min, int max, double realMin, double realMax)
{
    const int d = m_MinDelta;
    // The boxes get their limits before the slider, whose signals write into them; old limits
    // could cut the new values. For 0..100 and a distance of 5 the lower box takes 0..95 and the
    // upper 5..100.
    ui->MinValue->setRange(min, max - d);
    ui->MaxValue->setRange(min + d, max);
    TavnoDualSlider* slider = ui->MinMaxSlider;
    slider->setUserRange(min, max);
    if (realMin == 0.0 && realMax == 0.0) {
        slider->setRealRange(min, max);
        slider->setMinDelta(d);
    } else {
        slider->setRealRange(realMin, realMax);
        slider->setMinDelta(realDelta(d));
    }
    // A pair outside the range matches nothing the slider can hold.
    m_LastLower = min - 1;
    m_LastUpper = max + 1;
}

void TavnoDualParam::getRange(int& min, int& max, double* realMin, double* realMax) const
{
    min = ui->MinValue->minimum();
    max = ui->MaxValue->maximum();
    if (realMin)
        *realMin = ui->MinMaxSlider->realValue(min);
    if (realMax)
        *realMax = ui->MinMaxSlider->realValue(max);
}

void TavnoDualParam::setValues(int lower, int upper)
{
    ui->MinMaxSlider->setUserValues(lower, upper);
    // Editing that ends on this same pair then reports nothing.
    m_LastLower = lower;
    m_LastUpper = upper;
}

void TavnoDualParam::setValues(double lower, double upper)
{
    ui->MinMaxSlider->setRealValues(lower, upper);
    getValues(m_LastLower, m_LastUpper);
}

void TavnoDualParam::getValues(int& lower, int& upper) const
{
    lower = ui->MinMaxSlider->leftUserValue();
    upper = ui->MinMaxSlider->rightUserValue();
}

void TavnoDualParam::getValues(double& lower, double& upper) const
{
    lower = ui->MinMaxSlider->leftRealValue();
    upper = ui->MinMaxSlider->rightRealValue();
}

void TavnoDualParam::setMinDelta(int delta)
{
    // The distance must be smaller than the whole range: for 0..10, 9 is accepted and 10 is
    // ignored.
    if (delta == m_MinDelta || ui->MaxValue->maximum() - ui->MinValue->minimum() <= delta)
        return;
    m_MinDelta = delta;
    ui->MinMaxSlider->setMinDelta(realDelta(delta));
}

void TavnoDualParam::setMaxInvert(bool invert)
{
    if (invert == m_MaxInvert)
        return;
    m_MaxInvert = invert;
    const int upper = ui->MinMaxSlider->rightUserValue();
    // Only the display changes, so listeners of the box hear nothing. With a maximum of 100, an
    // upper value of 80 is shown as 20.
    const QSignalBlocker block(ui->MaxValue);
    ui->MaxValue->setValue(invert ? ui->MaxValue->maximum() - upper : upper);
}

void TavnoDualParam::setText(const QString& lowerText, const QString& upperText, const QString* name)
{
    ui->MinValueText->setText(lowerText);
    ui->MaxValueText->setText(upperText);
    ui->NameText->setText(name ? *name : QString());
}

void TavnoDualParam::getText(QString& lowerText, QString& upperText, QString* name) const
{
    lowerText = ui->MinValueText->text();
    upperText = ui->MaxValueText->text();
    if (name)
        *name = ui->NameText->text();
}

void TavnoDualParam::setPrefix(const QString& prefix)
{
    ui->MinValue->setPrefix(prefix);
    ui->MaxValue->setPrefix(prefix);
}

void TavnoDualParam::setSuffix(const QString& suffix)
{
    ui->MinValue->setSuffix(suffix);
    ui->MaxValue->setSuffix(suffix);
}

// Cuts the lower value to keep the distance: with the upper at 50 and a distance of 5, 48 becomes
// 45. The box is corrected with its signals blocked, so this slot is not entered again.
void TavnoDualParam::MinValueChanged(int value)
{
    const int upper = ui->MinMaxSlider->rightUserValue();
    if (value > upper - m_MinDelta) {
        value = upper - m_MinDelta;
        const QSignalBlocker block(ui->MinValue);
        ui->MinValue->setValue(value);
    }
    ui->MinMaxSlider->setLeftUserValue(value);
}

// Compares in plain values and inverts again only for the box. Inverted with a maximum of 100, an
// entry of 70 means 30; with the lower at 40 and a distance of 5 it becomes 45, and the box shows
// 55.
void TavnoDualParam::MaxValueChanged(int value)
{
    const int maximum = ui->MaxValue->maximum();
    if (m_MaxInvert)
        value = maximum - value;
    const int lower = ui->MinMaxSlider->leftUserValue();
    if (value < lower + m_MinDelta) {
        value = lower + m_MinDelta;
        const QSignalBlocker block(ui->MaxValue);
        ui->MaxValue->setValue(m_MaxInvert ? maximum - value : value);
    }
    ui->MinMaxSlider->setRightUserValue(value);
}

void TavnoDualParam::giveFocus(QSpinBox* box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void TavnoDualParam::setMinValue(int value)
{
    if (ui->MinValue->value() == value)
        return;
    ui->MinValue->setValue(value);
    if (isEnabled() && !signalsBlocked())
        emitSliderChanged();
    // The focus follows the dragged part. The block between the thumbs moves both values, so the
    // lower box takes the focus then unless the upper one already has it.
    if (isVisible() && !ui->MinValue->hasFocus()) {
        const int pressed = ui->MinMaxSlider->pressedPart();
        if (pressed == TavnoDualSlider::LeftThumb || (pressed == TavnoDualSlider::Jumper && !ui->MaxValue->hasFocus()))
            giveFocus(ui->MinValue);
    }
}

void TavnoDualParam::setMaxValue(int value)
{
    const int shown = m_MaxInvert ? ui->MaxValue->maximum() - value : value;
    if (ui->MaxValue->value() == shown)
        return;
    ui->MaxValue->setValue(shown);
    if (isEnabled() && !signalsBlocked())
        emitSliderChanged();
    if (isVisible() && !ui->MaxValue->hasFocus() && ui->MinMaxSlider->pressedPart() == TavnoDualSlider::RightThumb)
        giveFocus(ui->MaxValue);
}

void TavnoDualParam::emitValueChanged()
{
    int lower = 0, upper = 0;
    getValues(lower, upper);
    // Return followed by loss of focus ends the editing twice; the second time the pair is
    // unchanged and stays silent.
    if (lower == m_LastLower && upper == m_LastUpper)
        return;
    m_LastLower = lower;
    m_LastUpper = upper;
    emit valueChanged(lower, upper);
}

void TavnoDualParam::emitSliderChanged()
{
    int lower = 0, upper = 0;
    getValues(lower, upper);
    emit sliderChanged(lower, upper);
}
