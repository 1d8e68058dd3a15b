#pragma once

// The one or two OpenGL viewports of the image window, kept consistent in the four split
// modes: one view; two views in tabs; one view divided by a movable divider into two halves
// that show the two images side by side as one picture; two full views side by side showing
// the same region. Callers read and set zoom, pivot and fit through it without knowing the
// split mode: the "current" viewport (the active one in tabbed mode, else the master) answers
// every image question. The viewports' own signals pass through it; a change of one viewport
// reaches the other in the next pass of the event loop, the master taking precedence and the
// other's echoes dropped. The geometry of the split is the layout's business. GUI thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "view/window/WindowTypes.h"

#include <QObject>
#include <QTimer>

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class MultiViewport : public QObject {
    Q_OBJECT

public:
    explicit MultiViewport(QObject* parent = nullptr);
    // Stops the synchronisation and deletes both viewports later.
    ~MultiViewport() override;

    // ---- plain state (the layout does the work of a change) ----
    eSplitMode SplitMode() const { return m_SplitMode; }
    void SetSplitMode(eSplitMode mode) { m_SplitMode = mode; }
    eSplitDirection SplitDirection() const { return m_SplitDirection; }
    void SetSplitDirection(eSplitDirection dir) { m_SplitDirection = dir; }
    bool SplitSwapped() const { return m_SplitSwapped; }
    void SetSplitSwapped(bool swapped) { m_SplitSwapped = swapped; }
    eSplitIndex ActiveIndex() const { return m_ActiveIndex; }
    void SetActiveIndex(eSplitIndex index) { m_ActiveIndex = index; }
    // The master's share of the divided area in the current direction.
    double DivideFactor() const { return m_DivideFactor[m_SplitDirection == SplitVertical ? 1 : 0]; }
    void SetDivideFactor(double f) { m_DivideFactor[m_SplitDirection == SplitVertical ? 1 : 0] = f; }
    void LockSignalPropagation() { ++m_SignalLock; }
    void UnlockSignalPropagation() { --m_SignalLock; }
    int SignalLock() const { return m_SignalLock; }
    eSplitIndex SyncSource() const { return m_SyncSource; }
    Detail::PointT<double> UnitPivot() const { return m_UnitPivot; }

    // ---- viewports ----
    GPU::FastViewport* Viewport(eSplitIndex index) const;
    GPU::FastViewport* ActiveViewport() const { return Viewport(m_ActiveIndex); }
    // 0 or 1 for the viewports, else 2 (also for null).
    eSplitIndex FindIndexByObject(const QObject* object) const;
    eSplitIndex VisibleMasterIndex() const { return m_SplitMode == SplitTabbed ? m_ActiveIndex : SplitMaster; }
    // The old viewport is disconnected and deleted later.
    void SetViewport(eSplitIndex index, GPU::FastViewport* viewport);
    eSplitIndex ActiveNotEmptyIndex() const;
    bool BaseImageExist() const { return ActiveNotEmptyIndex() != SplitNoIndex; }

    // ---- what the current viewport shows ----
    Detail::SizeT<int> BaseImageSize() const;
    Detail::RectT<int> BaseImageRect() const;
    // Tabbed: the active viewport's size; divided: the divided area; else the master's.
    Detail::SizeT<int> size() const;
    Detail::PointT<double> ImageScale() const;
    double ImageZoom() const;
    Detail::PointT<double> ImagePivot() const;
    Detail::SizeT<double> VirtImageSize() const;
    Detail::RectT<double> VirtImageRect() const;
    Detail::RectT<double> ImageViewRect(bool clip) const;
    bool hasMouseTracking() const;
    void setMouseTracking(bool enable);
    void RefreshDefferedImageTransform();
    void UpdateGPU();

    // ---- the divided area ----
    // The divided area in the pixels of viewport i.
    Detail::RectT<double> vmrect(eSplitIndex i, const Detail::SizeT<int>& viewportSize,
                                 const Detail::SizeT<int>& areaSize) const;
    Detail::RectT<double> vmrect(eSplitIndex i) const;
    Detail::PointT<double> CalcUnitSplitFactor(eSplitIndex i) const;
    Detail::PointT<double> LocalPivot2Unit(const Detail::SizeT<int>& viewportSize, const Detail::RectT<double>& rect,
                                           const Detail::PointT<double>& localPivot,
                                           const Detail::PointT<double>& scale) const;
    Detail::PointT<double> LocalPivot2Unit(eSplitIndex i, const Detail::PointT<double>& localPivot,
                                           const Detail::PointT<double>& scale) const;
    Detail::PointT<double> UnitPivot2Local(const Detail::SizeT<int>& viewportSize, const Detail::RectT<double>& rect,
                                           const Detail::PointT<double>& unitPivot,
                                           const Detail::PointT<double>& scale) const;
    Detail::PointT<double> UnitPivot2Local(eSplitIndex i, const Detail::PointT<double>& unitPivot,
                                           const Detail::PointT<double>& scale) const;
    void SetUnitPivot(eSplitIndex i);
    void ResetUnitPivot();
    void RefreshFutureUnitPivot(eSplitIndex i, const Detail::SizeT<int>& newSize, const Detail::RectT<double>& newRect);

    // ---- coordinates ----
    // Between the pixels of the receiving viewport i and those of the active viewport.
    Detail::PointT<double> Viewport2Active(const Detail::PointT<double>& p, eSplitIndex i) const;
    Detail::PointT<double> Active2Viewport(const Detail::PointT<double>& p, eSplitIndex i) const;
    // active: p lies in the active viewport's pixels; otherwise, when divided, in the divided
    // area's.
    Detail::PointT<double> Viewport2Image(const Detail::PointT<double>& p, bool active) const;
    Detail::RectT<double> Viewport2Image(const Detail::RectT<double>& r, bool active) const;
    Detail::PointT<double> Image2Viewport(const Detail::PointT<double>& p, bool active) const;
    Detail::RectT<double> Image2Viewport(const Detail::RectT<double>& r, bool active) const;

    // ---- synchronisation ----
    void SyncViewports(eSplitIndex i);
    void DefferedSyncViewports(eSplitIndex from, eSplitIndex to);
    // Runs a pending synchronisation at once.
    void OnSyncSyncViewportsManual();
    bool SyncPending() const { return m_PendingSource != SplitNoIndex; }

    void emitSetBaseImage();
    void emitViewportMoved();

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(DPoint imagePivot);
    void ViewportSized(ISize viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Reset();
    void FitRect2Viewport(IRect rect, bool test = true);
    void Fit2Viewport(bool test = false);
    void FitWidth2Viewport(bool test = false);
    void FitHeight2Viewport(bool test = false);
    void FitFilled2Viewport(bool test = false);
    void SetImagePivot(DPoint pivot, bool test = true);
    void SetImageZoom(double zoom, bool test = true);
    void SetImagePivotZoom(DPoint pivot, double zoom, bool test = true);
    void SetImageScale(DPoint scale, bool test = true);
    void SetImagePivotScale(DPoint pivot, DPoint scale, bool test = true);
    // Starts or restarts the image window's deferred-update timer.
    void EmitDefferedUpdate(bool clickOperation);
    void Repaint(int deferMS);
    void Repaint();

protected slots:
    void OnSetBaseImage();
    void OnImageZoomed(double zoom);
    void OnViewportMoved(DPoint pivot);
    void OnViewportSized(ISize size);
    void OnEffectSchemeChanged(int effect);
    void OnSyncSyncViewportsTimer();

private:
    GPU::FastViewport* Current() const;
    bool PositiveImage(const GPU::FastViewport* v) const;
    bool SyncViewportsOnSignals(eSplitIndex sender, eSyncVpSignals flags);
    void InternalSyncViewports(eSplitIndex from, eSplitIndex to, bool deferred);
    // The image rectangle's zoom for a fit, in range or to three decimals with test, else cut
    // to six decimals.
    static double FitZoom(double zoom, bool test);
    // The shift from the pixels of the receiving viewport (or the divided area) to those of
    // the current viewport.
    Detail::PointT<double> ToCurrent(bool active) const;

    eSplitMode m_SplitMode = SplitNone;
    eSplitDirection m_SplitDirection = SplitHorizontal;
    bool m_SplitSwapped = false;
    eSplitIndex m_ActiveIndex = SplitMaster;
    eSplitIndex m_SyncSource = SplitNoIndex;
    int m_SignalLock = 0;
    double m_DivideFactor[2] = {0.5, 0.5};
    Detail::PointT<double> m_UnitPivot{0.0, 0.0};
    QTimer m_SyncTimer;
    eSyncVpSignals m_PendingSignals;
    eSplitIndex m_PendingSource = SplitNoIndex;
    GPU::FastViewport* m_Viewports[2] = {nullptr, nullptr};
};

} // namespace Tavno::DataView
