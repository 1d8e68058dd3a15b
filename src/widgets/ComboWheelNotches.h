#pragma once

#include <QObject>

namespace Tavno::GUI {

// Installed on the application: every combo box takes the next item for each wheel event
// whatever its delta, so a touchpad's small deltas ran through many items in one swipe. The
// first wheel event over a box gives it a WheelNotchFilter, which the event then meets (Qt
// calls the application's filters before the box's own). GUI thread only.
class ComboWheelNotches : public QObject {
    Q_OBJECT

public:
    explicit ComboWheelNotches(QObject* parent = nullptr) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Tavno::GUI
