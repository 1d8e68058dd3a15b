#pragma once

// The base of a decoration's shapes: geometry in the decoration's local coordinates, a copy of
// the pen current when the shape was added, and screen coordinates recomputed through the
// decoration's transform when the decoration asks.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "view/gpu/Decoration.h"
#include "view/gpu/ViewportTypes.h"

#include <QColor>

#include <vector>

namespace Tavno::GPU {

class FastViewport;

class cDecoShape {
public:
    enum eKind : int {
        kDots = 1,
        kLine = 2,
        kLines = 3,
        kPolyline = 4,
        kArea = 5,
        kPie = 6,
        kImage = 7,
    };

    cDecoShape(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen);
    virtual ~cDecoShape();
    cDecoShape(const cDecoShape&) = delete;
    cDecoShape& operator=(const cDecoShape&) = delete;

    virtual int Type() const = 0;
    // The empty rectangle while invisible.
    virtual Detail::RectT<double> LocalBounds() const = 0;
    // Appends the id once when hit; only a visible shape with a negative id is tested.
    virtual void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                         std::vector<int>& hits) const = 0;
    virtual void CalcScreenCoord() = 0;
    virtual void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) = 0;
    virtual bool MarkFullDirty();
    virtual bool IsResourcesGPU() const;
    virtual void CleanupGPU(FastViewport* viewport);

    int Id() const { return m_Id; }
    bool Visible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    const Decoration::sPen& Pen() const { return m_Pen; }
    Decoration::sPen& Pen() { return m_Pen; }

protected:
    const Decoration* m_Owner;
    int m_Id;
    bool m_Visible;
    Decoration::sPen m_Pen;
};

} // namespace Tavno::GPU
