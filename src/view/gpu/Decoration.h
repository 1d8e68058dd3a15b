#pragma once

// A vector overlay that a fast viewport draws over its images (tool cursors, frames, guides,
// the viewport's title): a list of shapes addressed by owner-chosen ids, drawn through one
// affine transform from local coordinates to viewport pixels. The owner builds it between
// BeginConstruct and EndConstruct, connects it to a viewport, and changes shapes by id
// between BeginUpdate and EndUpdate. Each paint the viewport asks it which screen area must
// be repainted (where it was and where it is, snapped to 8 pixels), whether it meets the area
// being painted, and to paint itself. GUI thread only.

#include "core/geometry/AffineTransform.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "view/gpu/DrawItemGPU.h"
#include "view/gpu/ViewportTypes.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace Tavno::DataStorage {
class DataPyramid;
class PixelPlane;
} // namespace Tavno::DataStorage

using DAffineTransform = Tavno::tAffineTransform<double>;
Q_DECLARE_METATYPE(DAffineTransform)

namespace Tavno::GPU {

class cDecoShape;
class Decoration;

// One hit of a viewport's hit test: the decoration and the ids of its shapes that were hit.
struct sHitTestResult {
    const Decoration* decoration = nullptr;
    std::vector<int> ids;
};

class Decoration : public QObject, public DrawItemGPU {
    Q_OBJECT

public:
    // Draw order among a viewport's decorations, higher over lower.
    enum ePriority : int {
        ePriorityFrame = 0,
        ePriorityTitle = 1,
        ePriorityGuides = 2,
        ePriorityOutline = 3,
        ePriorityCursor = 4,
    };

    enum eHitTestType : int {
        eHitInside = 0,
        eHitOutline = 1,
    };

    enum eState : unsigned {
        kConnected = 0x1,
        kUnderConstruction = 0x2,
        kInUpdate = 0x4,
        kVisible = 0x8,
        kActuallyVisible = 0x10,
        kScreenBoundsStale = 0x20,
        kScreenCoordStale = 0x40,
    };

    Decoration();
    // Releases GPU resources left behind in the viewport that last painted it.
    ~Decoration() override;

    // ---- building ----
    void BeginConstruct(DataView::DrawEffect effect, float opacity, bool visible, ePriority priority);
    void SetDrawEffect(DataView::DrawEffect effect) { m_Pen.effect = effect; }
    void SetOpacity(float opacity) { m_Pen.opacity = opacity; }
    void SetLineStyle(DataView::LineStyle style) { m_Pen.style = style; }
    void SetLineColor(const QColor& colour) { m_Pen.colour = colour; }
    void SetLineWidth(double width) { m_Pen.width = width > 0.0 ? width : 1.0; }
    // Shapes take a copy of the current pen. The point kinds copy count points (none for a
    // null pointer); areas take inclusive right and bottom; pie angles are start and end.
    void DrawDots(const Detail::PointT<double>* points, unsigned long count, bool visible, int id);
    void DrawLines(const Detail::PointT<double>* points, unsigned long count, bool visible, int id);
    void DrawPolyline(const Detail::PointT<double>* points, unsigned long count, bool visible, int id);
    void DrawLine(double x0, double y0, double x1, double y1, bool visible, int id);
    void DrawArea(double left, double top, double right, double bottom, bool filled, bool visible, int id);
    void DrawPie(const Detail::PointT<double>& centre, double radius, double aspect, double startAngle,
                 double endAngle, bool filled, bool visible, int id);
    void DrawImage(const DataStorage::DataPyramid& source, const Detail::RectT<int>& rect,
                   const Detail::PointT<double>& origin, bool visible, int id);
    void DrawImage(const DataStorage::PixelPlane& source, const Detail::RectT<int>& rect,
                   const Detail::PointT<double>& origin, bool visible, int id);
    void EndConstruct();

    // ---- changing ----
    void BeginUpdate();
    // Emits Repaint when connected: full when the decoration has never been painted.
    void EndUpdate();
    void UpdateDots(int id, const Detail::PointT<double>* points, unsigned long count);
    void UpdateLines(int id, const Detail::PointT<double>* points, unsigned long count);
    void UpdatePolyline(int id, const Detail::PointT<double>* points, unsigned long count);
    void UpdateLine(int id, double x0, double y0, double x1, double y1);
    void UpdateArea(int id, double left, double top, double right, double bottom, bool filled);
    void UpdatePie(int id, const Detail::PointT<double>& centre, double radius, double aspect, double startAngle,
                   double endAngle, bool filled);
    void UpdateImage(int id, const DataStorage::DataPyramid& source, const Detail::RectT<int>& rect,
                     const Detail::PointT<double>& origin);
    void UpdateImage(int id, const DataStorage::PixelPlane& source, const Detail::RectT<int>& rect,
                     const Detail::PointT<double>& origin);
    void UpdateLineWidth(int id, double width);
    void UpdateVisible(int id, bool visible);
    void UpdateLineStyle(int id, DataView::LineStyle style);
    void UpdateLineColor(int id, const QColor& colour);
    void UpdateOpacity(int id, float opacity);
    void UpdateDrawEffect(int id, DataView::DrawEffect effect);

    // ---- per-shape queries (defaults for id 0 or no such shape) ----
    double LineWidth(int id) const;
    DataView::LineStyle LineStyle(int id) const;
    QColor LineColor(int id) const;
    float Opacity(int id) const;
    DataView::DrawEffect DrawEffect(int id) const;
    bool IsVisible(int id) const;

    // ---- whole decoration ----
    void SetVisible(bool visible);
    bool IsVisible() const { return (m_State & kVisible) != 0; }
    bool IsActuallyVisible() const { return (m_State & kActuallyVisible) != 0; }
    const Tavno::tAffineTransform<double>& Transform() const { return m_Transform; }
    void SetClipperItem(Tavno::GPU::ClipperItem* clipper);
    void SetMagnificationFiltering(bool on) { m_Magnification = on; }
    bool IsMagnificationFiltering() const { return m_Magnification; }
    // Only the viewport calls it.
    void SetConnected(bool connected);
    bool IsConnectedFlag() const { return (m_State & kConnected) != 0; }
    unsigned State() const { return m_State; }
    ePriority Priority() const { return m_Priority; }
    const Detail::RectT<double>& LocalBounds() const { return m_LocalBounds; }
    Detail::RectT<double> ScreenBounds() const;
    const Detail::RectT<int>& LastPaintedArea() const { return m_LastPainted; }
    std::vector<int> HitTest(const Detail::PointT<double>& point, eHitTestType type) const;
    // Image shapes drop their uploaded data; true when one did.
    bool MarkFullDirty();
    // The first shape with the id (of the kind, when the kind is not 0); null for id 0.
    cDecoShape* FindShape(int kind, int id) const;
    const DataStorage::DataPyramid* internalGetPyramid(int id) const;
    const std::vector<std::unique_ptr<cDecoShape>>& Shapes() const { return m_Shapes; }

    // ---- draw item ----
    bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const Detail::RectT<int>& viewRect,
                               bool tick, int& animationRequests) override;
    bool CanPaintGPU(const Detail::tRegion<int>& region) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* viewport) override;
    Tavno::GPU::ClipperItem* ClipperItem() const override { return m_Clipper; }

    // The pen shapes take a copy of.
    struct sPen {
        DataView::DrawEffect effect = DataView::deOverlay;
        float opacity = 1.0f;
        QColor colour{Qt::black};
        DataView::LineStyle style;
        double width = 1.0;
    };

signals:
    void Repaint(bool full);

public slots:
    // Emits Repaint(false) when actually visible, connected and not in an update batch.
    void SetTransform(const DAffineTransform& transform);

private slots:
    void ClipperDestroyed(QObject* pObject);
    void ClipperItemUpdated();

private:
    void CalcLocalBounds();
    void RecomputeActuallyVisible();
    bool CanEmit() const { return (m_State & kConnected) && !(m_State & (kUnderConstruction | kInUpdate)); }
    void AppendShape(cDecoShape* shape);
    void MarkStale() { m_State |= kScreenBoundsStale | kScreenCoordStale; }

    // Mutable: the screen bounds are a cache, recomputed on reading when stale.
    mutable unsigned m_State = kVisible | kScreenBoundsStale | kScreenCoordStale;
    ePriority m_Priority = ePriorityFrame;
    Detail::RectT<double> m_LocalBounds;
    mutable Detail::RectT<double> m_ScreenBounds;
    Tavno::tAffineTransform<double> m_Transform;
    std::vector<std::unique_ptr<cDecoShape>> m_Shapes;
    sPen m_Pen;
    bool m_Magnification = false;
    Detail::RectT<int> m_LastPainted;
    Tavno::GPU::ClipperItem* m_Clipper = nullptr;
    // The viewport that last asked for the dirty background: GPU resources belong to its
    // context.
    QPointer<FastViewport> m_Viewport;
};

} // namespace Tavno::GPU
