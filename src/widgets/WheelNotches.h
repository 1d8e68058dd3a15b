#pragma once

namespace Tavno::GUI {

// Gathers the small deltas of a touchpad or a precise wheel (eighths of a degree) into the
// whole steps that a notched wheel's deltas of 120 take, so that the same turn goes as far.
class WheelNotches {
public:
    // step: the delta of one step, 120 for a step a notch; at least 1.
    explicit WheelNotches(int step = 120);

    // Adds a delta and answers the whole steps completed, signed; the rest is kept for the
    // next delta. A turn the other way drops the rest first.
    int add(int delta);
    void clear() { rest_ = 0; }
    int rest() const { return rest_; }

private:
    int step_;
    int rest_ = 0;
};

} // namespace Tavno::GUI
