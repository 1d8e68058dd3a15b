/*
 * Extends QSlider with a real-valued range mapped linearly onto its integer positions. Values set
 * as doubles are rounded to a position, and changes are reported as doubles converted back from
 * that position.
 */
#include "widgets/SkinnedSlider.h"

#include "widgets/WidgetMath.h"

namespace Tavno::GUI {

SkinnedSlider::SkinnedSlider(QWidget* parent) : QSlider(parent) {}

SkinnedSlider::SkinnedSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void SkinnedSlider::setRealRange(double realMin, double realMax)
{
    m_RealMin = realMin;
    m_RealMax = realMax;
}

// With positions 0 to 100 and a real range of 0 to 2, position 25 gives 25 * 2 / 100 + 0 = 0.5. If
// either range is empty the position is returned as it is, which avoids dividing by zero.
double SkinnedSlider::convertIntToDouble(int position) const
{
    const int lo = minimum(), hi = maximum();
    if (hi == lo || m_RealMax == m_RealMin)
        return position;
    return double(position - lo) * (m_RealMax - m_RealMin) / double(hi - lo) + m_RealMin;
}

int SkinnedSlider::convertDoubleToInt(double value) const
{
    const int lo = minimum(), hi = maximum();
    if (hi != lo && m_RealMax != m_RealMin)
        return lo + roundHalfAway(double(hi - lo) * (value - m_RealMin) / (m_RealMax - m_RealMin));
    return roundHalfAway(value);
}

double SkinnedSlider::doubleValue() const { return hasRealRange() ? convertIntToDouble(value()) : 0.0; }

void SkinnedSlider::setValue(int v)
{
    if (v == value())
        return;
    QSlider::setValue(v);
    if (hasRealRange())
        emit valueDoubleChanged(convertIntToDouble(value()));
}

void SkinnedSlider::setDoubleValue(double d)
{
    if (!hasRealRange())
        return;
    const int position = convertDoubleToInt(d);
    // Compared after rounding, so a double that falls on the current position changes nothing and
    // emits nothing.
    if (position == value())
        return;
    QSlider::setValue(position);
    emit valueDoubleChanged(convertIntToDouble(value()));
}

void SkinnedSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change != SliderRangeChange)
        emit valueDoubleChanged(doubleValue());
}

} // namespace Tavno::GUI
