#pragma once

#include <QSlider>

namespace Tavno::GUI {

// A slider whose integer positions can stand for real numbers: with a real range set (its two
// ends differ) position min maps linearly onto rMin and max onto rMax. The skinned look comes
// from the application style. GUI thread only.
class SkinnedSlider : public QSlider {
    Q_OBJECT

public:
    explicit SkinnedSlider(QWidget* parent = nullptr);
    SkinnedSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Stored as given, without signals; rMin == rMax switches the real mapping off.
    void setRealRange(double realMin, double realMax);
    double realMinimum() const { return m_RealMin; }
    double realMaximum() const { return m_RealMax; }
    bool hasRealRange() const { return m_RealMin != m_RealMax; }

    // The position itself when either range is empty.
    double convertIntToDouble(int position) const;
    int convertDoubleToInt(double value) const;
    // The real value of the current position, 0.0 without a real range.
    double doubleValue() const;

public slots:
    // Nothing when the position is v already; else moves and, with a real range, reports the
    // real value once more after the base notification.
    void setValue(int v);
    // Nothing without a real range or when the nearest position is the current one.
    void setDoubleValue(double d);

signals:
    void valueDoubleChanged(double value);

protected:
    // Every change except a range change reports the real value (0.0 without a real range).
    void sliderChange(SliderChange change) override;

private:
    double m_RealMin = 0.0;
    double m_RealMax = 0.0;
};

} // namespace Tavno::GUI
