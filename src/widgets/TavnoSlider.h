#pragma once

#include "widgets/SkinnedSlider.h"
#include "widgets/WheelNotches.h"

#include <QTimer>

// The parameter controls' slider: single and page step 1, so that a wheel notch moves one
// position, and a signal when the user has finished moving it (mouse release, or half a second
// after the last wheel step). GUI thread only.
class TavnoSlider : public Tavno::GUI::SkinnedSlider {
    Q_OBJECT

public:
    explicit TavnoSlider(QWidget* parent = nullptr);

    // Under the program's own style the slider's own hints; otherwise from the shared metrics.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Shared by all sliders and rewritten by every construction from the application style.
    static int sharedSliderLength();
    static int sharedSliderThickness();

signals:
    void calculateNowSignal();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The buttons pressed while the left was held: their releases end nothing.
    Qt::MouseButtons m_BesideLeft;
    QTimer m_WheelTimer;
    // What a touchpad's small deltas have turned short of a notch on each axis.
    Tavno::GUI::WheelNotches m_WheelDown;
    Tavno::GUI::WheelNotches m_WheelAcross;
};
