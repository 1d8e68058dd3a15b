#pragma once

#include "core/geometry/Rect.h"

namespace Tavno {

// A zoom factor of the image view (displayed size / image size) on the fixed ladder of zoom
// steps from 0.05 to 16: stepping in and out, and the navigator slider's position, whose lower
// half covers 0.05..1 (one sixteenth per step interval) and upper half 1..16 (one
// twenty-fourth per interval).
class ImageScale {
public:
    constexpr ImageScale() = default;
    constexpr explicit ImageScale(double scale) : m_Scale(scale) {}

    constexpr double value() const { return m_Scale; }
    constexpr operator double() const { return m_Scale; }

    static ImageScale MaxZoomOut();
    static ImageScale MaxZoomIn();

    // The next step above (below) the value; a value within 0.001 of a step counts as past it.
    ImageScale ZoomIn() const;
    ImageScale ZoomOut() const;
    // The step the zoom commands take: ZoomIn or ZoomOut, or the value itself where that step
    // would go the other way (beyond the ladder's ends, where a fit may leave the zoom).
    ImageScale Step(bool in) const;

    // Slider position 0..1 of the value, and the value of a position. Steps sit on exact marks.
    double AsPos() const;
    void SetByPos(double pos);

    // The scale that fits `inner` into `outer`. An inner rectangle without area gives 1.0.
    static double Fit(const Tavno::Detail::RectT<int>& outer, const Tavno::Detail::RectT<int>& inner);

private:
    double m_Scale = 1.0;
};

} // namespace Tavno
