#pragma once

// The frame in which the document is shown and edited: one or two OpenGL viewports (through
// the multi-viewport) with scroll bars, tab buttons, divider, rulers and a built-in hand. Its
// central job is the dispatch: installed as the application's event filter, it turns mouse,
// tablet, wheel, key, enter and leave events of its viewports into calls of the bound tool or
// filter, in pixels of the receiving viewport, keeping buttons and modifiers consistent across
// the temporary hand of the space bar, pairing tablet data with mouse events, scrolling and
// zooming by the wheel, hiding the tool cursor under pop-ups and switching tabbed views while a
// button is held. It announces through DefferedUpdate() that the view has come to rest. GUI
// thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "view/gpu/ViewportTypes.h"
#include "view/window/MoveTool.h"
#include "view/window/WindowTypes.h"
#include "widgets/WheelNotches.h"

#include <QCursor>
#include <QFrame>
#include <QPoint>

class QAction;
class QButtonGroup;
class QHBoxLayout;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class AbstractFilter;
class AbstractTool;
class Assistant;
class ImageWindowLayout;
class MultiViewport;
class Navigator;
class Tablet2MouseCache;

// Makes the platform draw the cursor anew over the widget; nothing is needed on X11.
void ForceRepaintCursor(QWidget* widget);

class ImageWindow : public QFrame {
    Q_OBJECT

public:
    explicit ImageWindow(QWidget* parent = nullptr);
    // Bound tools and filters are not told; a temporary tool is disconnected.
    ~ImageWindow() override;

    // ---- binding ----
    // Ends a temporary tool first.
    void SetTool(AbstractTool* tool);
    // Unbinds the tool first: a tool and a filter are never bound together.
    void SetFilter(AbstractFilter* filter);
    // Starts a guide or origin tool as the temporary tool; null ends it.
    void SetGuideTool(AbstractTool* guideTool);
    void SetNavigator(DataView::Navigator* navigator);
    AbstractTool* Tool() const { return m_Tool; }
    AbstractFilter* Filter() const { return m_Filter; }
    // The bound navigator while its widget is visible.
    DataView::Navigator* Navigator() const;
    const Assistant* GetAssistant() const { return m_Assistant; }
    Assistant* GetAssistantRW() { return m_Assistant; }
    void SetIgnoreKeyEvents(bool ignore) { m_IgnoreKeyEvents = ignore; }
    bool IgnoreKeyEvents() const { return m_IgnoreKeyEvents; }
    void SetMouseAutoSwitchTabs(bool on) { m_MouseAutoSwitchTabs = on; }
    bool IsMouseAutoSwitchTabs() const { return m_MouseAutoSwitchTabs; }
    // While on and nothing is bound (no tool, no filter), the viewports show Qt's forbidden
    // cursor and a left press emits PressWithoutTool(): the owner's way of saying that the
    // user chose no tool. A tool or filter bound meanwhile finds the viewports' own cursors.
    void SetNoToolCursor(bool on);
    bool NoToolCursorShown() const { return m_NoToolCursorShown; }
    bool IsCompativeActiveForTool() const;
    bool IsCompativeActiveForFilter() const;
    // The pointer in the active viewport (in the window without one).
    Detail::PointT<int> CurrentMousePosition() const;
    // The pointer's global position as the window reads it: QCursor::pos() unless a reader
    // replaces it (null restores it); returns the previous reader.
    using PointerReader = QPoint (*)();
    static PointerReader SetPointerReader(PointerReader reader);
    static QPoint GlobalPointer();
    bool IsToolCursorVisible(const AbstractTool* tool) const;
    // Changes the tool counter (local) or the general one and tells the bound tool.
    void SetToolCursorVisible(bool visible, bool local);
    // 1 or more starts the hand as temporary tool; 0 ends it as a tool change does, -1 as the
    // space bar's release does.
    void SetLocalTool(int mode);

    // The release hook of the view-switching press (see catch_mouse_release).
    static void mouse_release(void* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- view control ----
    Detail::PointT<double> ImagePivot() const;
    double ImageZoom() const;
    Detail::PointT<double> ImageScale() const;
    Detail::SizeT<double> VirtImageSize() const;
    Detail::RectT<double> VirtImageRect() const;
    bool BaseImageExist() const;
    Detail::SizeT<int> BaseImageSize() const;
    Detail::RectT<int> BaseImageRect() const;
    Detail::RectT<double> ImageViewRect(bool clip) const;
    bool ImageLargerViewport() const;
    eSplitMode SplitMode() const;
    eSplitDirection SplitDirection() const;
    bool SplitSwapped() const;
    GPU::FastViewport* ActiveViewport() const;
    eSplitIndex ActiveViewportIndex() const;
    GPU::FastViewport* MasterViewport() const;
    GPU::FastViewport* SlaveViewport() const;
    GPU::FastViewport* VisibleMasterViewport() const;
    Detail::PointT<double> Viewport2Active(const Detail::PointT<double>& p, eSplitIndex i) const;
    Detail::PointT<double> Active2Viewport(const Detail::PointT<double>& p, eSplitIndex i) const;
    Detail::PointT<double> Viewport2Image(const Detail::PointT<double>& p) const;
    Detail::PointT<double> Image2Viewport(const Detail::PointT<double>& p) const;
    Detail::PointT<int> Viewport2Image(const Detail::PointT<int>& p) const;
    Detail::PointT<int> Image2Viewport(const Detail::PointT<int>& p) const;
    Detail::RectT<double> Viewport2Image(const Detail::RectT<double>& r) const;
    Detail::RectT<double> Image2Viewport(const Detail::RectT<double>& r) const;
    Detail::RectT<int> Viewport2Image(const Detail::RectT<int>& r) const;
    Detail::RectT<int> Image2Viewport(const Detail::RectT<int>& r) const;

    // Asks for the deferred update: 100 ms after a click, 30 ms otherwise.
    void EmitDefferedUpdate(bool clickOperation);
    bool HasDefferedUpdate() const;

    // ---- split ----
    // Refused while a temporary tool is active.
    void SetSplitMode(eSplitMode mode, eSplitDirection dir);
    void SetSplitDirection(eSplitDirection dir);
    void SetSplitSwapped(bool swapped);
    void SetSplitTitles(eSplitIndex index, const QString& title);
    void SetSplitTabbedIndex(eSplitIndex index, bool emitSignal);
    eSplitIndex SplitTabbedIndex() const;

    // ---- progress, add-on and info bar ----
    void SetProgressWidget(QWidget* w, int delayMs);
    QWidget* ProgressWidget() const;
    QWidget* AddonWidget() const;
    void SetAddonWidget(QWidget* w);
    QHBoxLayout* InfoBarLayout() const;

    // ---- display schemes (both viewports) ----
    void SetSchemeTransparent(const SpecialScheme& scheme);
    void SetSchemeProtect(const SpecialScheme& scheme);
    void SetSchemeAnts(const SpecialScheme& scheme);
    void SetSchemeMaskColor(const QColor& colour);
    void SetBgrColor(const QColor& colour);
    void GetSchemeTransparent(SpecialScheme& scheme) const;
    void GetSchemeProtect(SpecialScheme& scheme) const;
    void GetSchemeAnts(SpecialScheme& scheme) const;
    QColor BgrColor() const;
    // The viewports offer no query of the mask colour.
    QColor SchemeMaskColor() const { return QColor(Qt::red); }

    // ---- parts and state ----
    MultiViewport* GetMultiViewport() const { return m_MultiViewport; }
    ImageWindowLayout* WindowLayout() const { return m_WindowLayout; }
    MoveTool& Hand() { return m_Hand; }
    bool LocalToolActive() const { return m_LocalToolActive; }
    AbstractTool* LocalTool() const { return m_LocalTool; }
    AbstractTool* EffectiveTool() const { return m_LocalToolActive ? m_LocalTool : m_Tool; }
    Qt::KeyboardModifiers KeptModifiers() const { return m_KeptModifiers; }
    Qt::KeyboardModifiers MaskedModifiers() const { return m_MaskedModifiers; }
    Qt::MouseButtons KeptButtons() const { return m_KeptButtons; }
    Qt::MouseButtons MaskedButtons() const { return m_MaskedButtons; }
    int PopupCount() const { return m_PopupCount; }
    int CursorShown() const { return m_CursorShown; }
    int ToolCursorShown() const { return m_ToolCursorShown; }
    bool CursorRefreshPending() const { return m_CursorRefreshPending; }
    int DeferredState() const { return m_DeferredState; }
    int AutoSwitchState() const { return m_AutoSwitchState; }
    bool LeftDragInViewport() const { return m_LeftDragInViewport; }
    Tablet2MouseCache* TabletCache() const { return m_TabletCache; }

signals:
    void DefferedUpdate();
    // A left press on a viewport with the no-tool cursor on (see SetNoToolCursor).
    void PressWithoutTool();
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int dir);
    void SplitTabbedIndexChanged(int tabIndex);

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

private slots:
    void Retranslate();
    void UpdateViewport();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void NavigatorDestoryed(QObject* object);
    void ShowProgressWidget();
    void onTabClicked(int index, bool emitSignal);
    void onTabClicked(int index);
    void ImageZoomed(double zoom);
    void ViewportMoved(DPoint pivot);
    void ViewportSized(ISize size);
    void NavigatorSized(ISize size);
    void OnMenuSplitDivider(QAction* action);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    bool SupportsActive(const AbstractTool* tool) const;
    bool SupportsActive(const AbstractFilter* filter) const;
    // No effective tool, or it supports the active viewport.
    bool EventSupported() const;
    Qt::MouseButtons ToolButtons(Qt::MouseButtons buttons) const;
    Qt::KeyboardModifiers ToolModifiers(Qt::KeyboardModifiers modifiers) const;
    void StartTemporaryTool(AbstractTool* tool);
    // Puts the no-tool cursor on both viewports or takes it off again.
    void ShowNoToolCursor(bool show);
    void RequestDeferredUpdate(int ms);
    void SwitchTabbedView();

    bool FilterSplitter(QObject* watched, QEvent* event);
    bool FilterForeign(QObject* watched, QEvent* event);
    bool FilterViewport(eSplitIndex index, QObject* watched, QEvent* event);
    bool OnPress(eSplitIndex index, QObject* watched, QMouseEvent* e, unsigned long now);
    bool OnRelease(QObject* watched, QMouseEvent* e, unsigned long now);
    bool OnDoubleClick(QMouseEvent* e, unsigned long now);
    bool OnMove(QObject* watched, QMouseEvent* e, unsigned long now);
    void OnPenLeft(unsigned long now);
    bool OnWheel(QWheelEvent* e, unsigned long now);
    bool OnKey(QKeyEvent* e, unsigned long now);
    void OnEnter(eSplitIndex index, QObject* watched);
    void OnLeave(QObject* watched);
    void DividerMenu(const QPoint& globalPos);

    MultiViewport* m_MultiViewport = nullptr;
    ImageWindowLayout* m_WindowLayout = nullptr;
    AbstractTool* m_Tool = nullptr;
    AbstractFilter* m_Filter = nullptr;
    DataView::Navigator* m_Navigator = nullptr;
    int m_PopupCount = 0;
    bool m_TrackUnderPopup = false;
    bool m_CursorRefreshPending = false;
    QObject* m_LastViewport = nullptr;
    int m_CursorShown = 1;
    int m_ToolCursorShown = 1;
    bool m_LocalToolActive = false;
    AbstractTool* m_LocalTool = nullptr;
    MoveTool m_Hand;
    Assistant* m_Assistant = nullptr;
    Qt::KeyboardModifiers m_KeptModifiers;
    Qt::KeyboardModifiers m_MaskedModifiers;
    Qt::MouseButtons m_KeptButtons;
    Qt::MouseButtons m_MaskedButtons;
    Detail::PointT<int> m_LocalStartPos{0, 0};
    int m_LocalEnterBalance = 0;
    Tablet2MouseCache* m_TabletCache = nullptr;
    int m_DeferredTimerId = 0;
    int m_DeferredState = 0;
    bool m_DraggingScrolls = false;
    // Scroll-bar units per viewport pixel on each axis: hundredths unless the image is too long.
    Detail::PointT<double> m_ScrollUnits{100.0, 100.0};
    // The view at the last deferred update.
    GPU::FastViewport* m_LastUpdateViewport = nullptr;
    Detail::PointT<double> m_LastUpdateScale{0.0, 0.0};
    Detail::RectT<double> m_LastUpdateRect{0.0, 0.0, 0.0, 0.0};
    bool m_IgnoreKeyEvents = false;
    bool m_MouseAutoSwitchTabs = false;
    int m_AutoSwitchState = 0;
    unsigned long long m_AutoSwitchTime = 0; // SteadyTimeMs of the last switching press
    bool m_LeftDragInViewport = false;
    bool m_CursorSaved = false;
    bool m_NoToolCursor = false;
    bool m_NoToolCursorShown = false;
    QPoint m_LastDragPos;
    QCursor m_SavedCursor;
    QButtonGroup* m_TabGroup = nullptr;
    // What a touchpad's small deltas have turned short of a zoom step and of a scrolled pixel
    // down and across (20 pixels a notch).
    GUI::WheelNotches m_WheelZoom;
    GUI::WheelNotches m_WheelScroll{6};
    GUI::WheelNotches m_WheelScrollAcross{6};
};

} // namespace Tavno::DataView
