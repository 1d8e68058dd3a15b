#pragma once

// The values the assistant keeps for rulers, grid, guides and snapping.

#include "view/gpu/ViewportTypes.h"
#include "view/window/Ruler.h"

#include <QColor>
#include <Qt>

namespace Tavno::DataView {

// One guide: y of a horizontal guide (a line across the image), x of a vertical one.
struct Guideline {
    double position = 0.0;
    Qt::Orientation orientation = Qt::Horizontal;

    bool operator==(const Guideline& o) const { return position == o.position && orientation == o.orientation; }
};

// A snap target or a highlight: a segment in image coordinates and, on highlight records, the
// best distances per axis at the moment it won.
struct SnapEdge {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double distanceX = -1.0, distanceY = -1.0;
};

struct GridScheme {
    QColor colour{Qt::gray};
    // In grid units.
    double spacing = 100.0;
    int subdivisions = 1;
    int units = Ruler::Pixels;
    LineStyle major{0x17777u};
    LineStyle minor{0x15555u};
};

struct GuidelinesScheme {
    QColor colour{0, 255, 255, 255};
    LineStyle style{0x1FFFFu};
};

struct RulersScheme {
    // The rulers' and the corner's ground.
    QColor background{Qt::white};
    // The rulers' border lines; numbers and ticks are always black.
    QColor foreground{Qt::black};
    // The pointer marker.
    QColor marker{Qt::darkGray};
    int units = Ruler::Pixels;
    // Numbers left of and above the origin keep their minus sign (where the rulers measure
    // from a corner, as on the print page); otherwise they are shown without sign.
    bool signedLabels = false;
};

} // namespace Tavno::DataView
