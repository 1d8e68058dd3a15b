#pragma once

#include "widgets/WheelNotches.h"

#include <QObject>

class QWidget;

namespace Tavno::GUI {

// For a widget that takes one step for every wheel event whatever its delta, as Qt's combo
// box takes the next item: it hands the widget one notch of 120 for each notch that a
// touchpad's small deltas add up to, and keeps the small deltas from it. Notched wheels pass
// unchanged. GUI thread only.
class WheelNotchFilter : public QObject {
    Q_OBJECT

public:
    // Installs a filter owned by the widget; a widget that has one keeps it.
    static WheelNotchFilter* install(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelNotchFilter(QWidget* widget);

    QWidget* widget_;
    WheelNotches notches_;
    bool forwarding_ = false;
};

} // namespace Tavno::GUI
