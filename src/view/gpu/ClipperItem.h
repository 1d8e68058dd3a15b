#pragma once

// A clipper limits where a decoration is drawn: rectangles and pies in the owner's local
// coordinates, mapped to viewport pixels through an affine transform. Before the viewport
// paints an item whose clipper differs from the one in force, it lets the clipper draw its
// shapes into the depth buffer; the item is then drawn only inside them (inclusive) or only
// outside them (exclusive). GUI thread only.

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"

#include <QObject>

#include <memory>
#include <vector>

namespace Tavno::GPU {

class ClipperItem;
class FastViewport;

// One clip shape; it reads its clipper's transform.
class cClipShape {
public:
    explicit cClipShape(const ClipperItem* owner) : m_Owner(owner) {}
    virtual ~cClipShape();
    cClipShape(const cClipShape&) = delete;
    cClipShape& operator=(const cClipShape&) = delete;

    // 0 area, 1 pie.
    virtual int Type() const = 0;
    virtual Detail::RectT<double> LocalBounds() const = 0;
    virtual void CalcScreenCoord() = 0;
    virtual void PaintGPU(FastViewport* viewport) = 0;

protected:
    const ClipperItem* m_Owner;
};

class cClipShapeArea : public cClipShape {
public:
    // Right and bottom exclusive.
    cClipShapeArea(const ClipperItem* owner, double left, double top, double right, double bottom);
    int Type() const override { return 0; }
    Detail::RectT<double> LocalBounds() const override { return m_Rect; }
    void CalcScreenCoord() override;
    void PaintGPU(FastViewport* viewport) override;

    // The four mapped corners, rounded, and the first again.
    const Detail::PointT<float>* ScreenPoints() const { return m_Screen; }

private:
    Detail::RectT<double> m_Rect;
    Detail::PointT<float> m_Screen[5];
};

class cClipShapePie : public cClipShape {
public:
    static constexpr int kMaxPoints = 252;

    // Angles in radians; the vertical radius is radius x aspect.
    cClipShapePie(const ClipperItem* owner, const Detail::PointT<double>& centre, double radius, double aspect,
                  double startAngle, double endAngle);
    int Type() const override { return 1; }
    Detail::RectT<double> LocalBounds() const override;
    void CalcScreenCoord() override;
    void PaintGPU(FastViewport* viewport) override;

    // Segments of an arc of the screen radius r: round(sqrt(r / 600) x 250), from 6 to 250.
    static int SegmentCount(float screenRadius);

    const Detail::PointT<float>* ScreenPoints() const { return m_Screen; }
    int PointCount() const { return m_Count; }
    const Detail::PointT<float>& ScreenCentre() const { return m_ScreenCentre; }

private:
    Detail::PointT<double> m_Centre;
    double m_Radius;
    double m_Aspect;
    double m_Start;
    double m_End;
    Detail::PointT<float> m_ScreenCentre;
    Detail::PointT<float> m_Screen[kMaxPoints];
    int m_Count = 0;
};

class ClipperItem : public QObject {
    Q_OBJECT

public:
    enum eFlags : unsigned {
        kInclusive = 0x1,
        kUnderConstruction = 0x2,
        kScreenBoundsStale = 0x4,
        kScreenCoordStale = 0x8,
        // Set only on the viewport's partial-redraw masks: a clipper with it that follows
        // another with it adds to the depth mask instead of clearing it.
        kKeepMask = 0x400,
    };

    // Empty, exclusive, identity transform.
    ClipperItem();
    ~ClipperItem() override;

    void BeginConstruct(bool inclusive);
    // Right and bottom inclusive: the area covers left..right + 1, top..bottom + 1.
    void SetArea(double left, double top, double right, double bottom);
    void SetPie(const Detail::PointT<double>& centre, double radius, double aspect, double startAngle, double endAngle);
    // Emits Invalidate() once.
    void EndConstruct();
    // Emits Invalidate() unless under construction.
    void SetTransform(const Tavno::tAffineTransform<double>& transform);
    const Tavno::tAffineTransform<double>& Transform() const { return m_Transform; }

    unsigned Flags() const { return m_State; }
    bool IsInclusive() const { return (m_State & kInclusive) != 0; }
    const Detail::RectT<double>& LocalBounds() const { return m_LocalBounds; }
    // The local bounds mapped to viewport pixels, recomputed when stale.
    Detail::RectT<double> ScreenBounds() const;
    const std::vector<std::unique_ptr<cClipShape>>& Shapes() const { return m_Shapes; }

    // Widens rect by what the clipper affects: its snapped screen bounds (inclusive) or the
    // whole view rectangle (exclusive).
    virtual void GetDirtyBackground(Detail::RectT<int>& rect, const Detail::RectT<int>& viewRect);
    // Draws the clip shapes.
    virtual void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region);

signals:
    void Invalidate();

protected:
    void SetState(unsigned state) { m_State = state; }
    void SetBounds(const Detail::RectT<double>& local, const Detail::RectT<double>& screen);

private:
    mutable unsigned m_State;
    Detail::RectT<double> m_LocalBounds;
    mutable Detail::RectT<double> m_ScreenBounds;
    Tavno::tAffineTransform<double> m_Transform;
    std::vector<std::unique_ptr<cClipShape>> m_Shapes;
};

} // namespace Tavno::GPU
