/*
 * Keeps one integer in step between a slider, its text label and the plus and minus buttons.
 * Setters and buttons change value_ first and push it out through Update(), while a slider move
 * comes back through OnSliderChanged() from the event loop. GetValue() reads the slider, not
 * value_.
 */
#include "filedialog/HeaderWidget.h"

#include "ui_HeaderWidget.h"

#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace Tavno::Document::FileFormat {

HeaderWidget::HeaderWidget(QWidget* parent) : QWidget(parent), form_(new Ui_HeaderWidgetClass)
{
    form_->setupUi(this);
    // Runs before the connections, so putting the starting value into the slider queues no
    // valueChanged.
    Update();
    connect(form_->buttonPlus, &QToolButton::clicked, this, &HeaderWidget::OnPlus);
    connect(form_->buttonMinus, &QToolButton::clicked, this, &HeaderWidget::OnMinus);
    connect(form_->slider, &QSlider::valueChanged, this, &HeaderWidget::OnSliderChanged, Qt::QueuedConnection);
    // Queued after OnSliderChanged for the same receiver, so value_ and the label are already
    // current when listeners hear of the change.
    connect(form_->slider, &QSlider::valueChanged, this, &HeaderWidget::valueChanged, Qt::QueuedConnection);
}

HeaderWidget::~HeaderWidget()
{
    delete form_;
}

int HeaderWidget::GetValue() const
{
    return form_->slider->value();
}

int HeaderWidget::GetMinimum() const
{
    return form_->slider->minimum();
}

int HeaderWidget::GetMaximum() const
{
    return form_->slider->maximum();
}

int HeaderWidget::clamped(int v) const
{
    return std::min(std::max(v, form_->slider->minimum()), form_->slider->maximum());
}

void HeaderWidget::SetValue(int v)
{
    value_ = clamped(v);
    Update();
}

void HeaderWidget::SetRange(int low, int high)
{
    if (high < low)
        return;
    form_->slider->setRange(std::max(low, 0), std::min(high, 1000));
    value_ = clamped(value_);
    Update();
}

void HeaderWidget::SetInterval(int step)
{
    // The step is capped by the range in force at this call: with 32 to 256, a step of 300 becomes
    // 224. A later SetRange() does not recompute it.
    form_->slider->setSingleStep(std::min(step, form_->slider->maximum() - form_->slider->minimum()));
}

void HeaderWidget::Update()
{
    form_->slider->setValue(value_);
    form_->label->setText(QString::number(value_));
}

void HeaderWidget::OnSliderChanged(int v)
{
    // Clamped again because the range may have changed while this call waited in the queue.
    value_ = clamped(v);
    form_->label->setText(QString::number(value_));
}

void HeaderWidget::OnPlus(bool)
{
    value_ = std::min(value_ + form_->slider->singleStep(), form_->slider->maximum());
    Update();
}

void HeaderWidget::OnMinus(bool)
{
    value_ = std::max(value_ - form_->slider->singleStep(), form_->slider->minimum());
    Update();
}

} // namespace Tavno::Document::FileFormat
