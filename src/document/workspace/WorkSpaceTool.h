#pragma once

// The document-side base of an interactive tool that works on a work space's document and
// receives the image window's input. It owns an adapter, made by the view, that implements the
// view's tool interface and forwards every call here; WorkSpace::SetTool binds one tool to a
// work space and puts its adapter into the bound image window. GUI thread only.

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Size.h"
#include "document/scenegraph/SceneGraphTypes.h"

#include <QObject>
#include <QString>

#include <vector>

class QWidget;

namespace Tavno {
class ISettings;
struct TabletInfo;
} // namespace Tavno

namespace Tavno::DataView {
class AbstractTool;
class ImageWindow;
class Navigator;
} // namespace Tavno::DataView

namespace Tavno::Document {

class WorkSpace;
class WorkSpaceTool;

namespace Detail {

// The view's side of a work space tool, seen from the document: the adapter that the image
// window holds, and what it knows of the window.
class ToolAdapter {
public:
    explicit ToolAdapter(WorkSpaceTool* owner) : tool(owner) {}
    ToolAdapter(const ToolAdapter&) = delete;
    ToolAdapter& operator=(const ToolAdapter&) = delete;
    virtual ~ToolAdapter();

    virtual DataView::AbstractTool* ViewTool() = 0;
    virtual DataView::ImageWindow* Window() const = 0;
    virtual DataView::Navigator* Navigator() const = 0;
    virtual QObject* NavigatorViewport() const = 0;
    virtual QObject* ImageWindowActiveViewport() const = 0;
    virtual QObject* ImageWindowMasterViewport() const = 0;
    virtual bool IsToolCursorVisible() const = 0;
    virtual void BeginSnapping() = 0;
    virtual void EndSnapping() = 0;
    virtual void SetSnapPoints(const std::vector<Tavno::Detail::PointT<double>>& points) = 0;
    virtual void CreateSnapShift(int delta, bool shift) = 0;
    virtual void ResetSnapShift() = 0;
    virtual Tavno::Detail::PointT<double> SnapToGuides(const std::vector<Tavno::Detail::PointT<double>>& p) const = 0;
    virtual Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::RectT<double>& r) const = 0;
    virtual Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::PointT<double>& p) const = 0;
    // The view's own rule, not the tool's.
    virtual bool CanSnap() const = 0;

    // The bound work space (null when unbound) and the owner (never null while it exists).
    WorkSpace* workspace = nullptr;
    WorkSpaceTool* tool;
};

} // namespace Detail

class WorkSpaceTool : public QObject, public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = Tavno::SmartPtr<WorkSpaceTool>;

    // The adapter comes from the registered view; without one the tool stays unbindable.
    WorkSpaceTool();
    ~WorkSpaceTool() override;

    // No implementation in the system and no caller: what the tool would answer on a
    // document it cannot work on.
    virtual QString IncompatibilityText(const WorkSpace* workspace) const = 0;
    virtual void SaveParameters(Tavno::ISettings& settings) const;
    virtual void RestoreParameters(Tavno::ISettings& settings);
    virtual void OnConnectImageWindow();
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator();
    virtual void OnDisconnectNavigator();
    // 1: the master viewport.
    virtual int SupportedViewports() const;
    virtual bool CanInternalToolInDragging() const;
    // Selects the change flags the tool is told of.
    virtual bool WorkOnlyWithSingleLayer() const;
    virtual void OnWorkSpaceChanges(int changes);
    virtual QWidget* MakePropertyUI() const;
    virtual QWidget* MakeShortPropertyUI() const;
    virtual bool NeedsExtraModeInToolParams() const;
    // Modes as the view's: 0 refresh, 1 show, 2 hide.
    virtual void UpdateCursor(int mode) = 0;
    virtual void OnSplitModeChanged(int mode);
    virtual void OnSplitTabbedIndexChanged(int index);
    virtual void OnViewportDefferedUpdate();
    virtual void OnImageZoom(double zoom);
    virtual void OnViewportMove(const Tavno::Detail::PointT<double>& imagePivot);
    virtual void OnViewportSize(const Tavno::Detail::SizeT<int>& size);
    virtual void OnNavigatorSize(const Tavno::Detail::SizeT<int>& size);
    // Refresh (leave: hide) the cursor.
    virtual void OnEnterEvent(const Tavno::Detail::PointT<int>& pos);
    virtual void OnLeaveEvent(const Tavno::Detail::PointT<int>& pos);
    virtual void OnMousePress(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                              unsigned long timeMs, const Tavno::TabletInfo* tablet);
    virtual void OnMouseRelease(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                unsigned long timeMs, const Tavno::TabletInfo* tablet);
    virtual void OnMouseDblClick(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                                 Qt::KeyboardModifiers modifiers, Qt::MouseButton button, bool& handled,
                                 unsigned long timeMs, const Tavno::TabletInfo* tablet);
    virtual void OnMouseMove(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, bool& handled, unsigned long timeMs,
                             const Tavno::TabletInfo* tablet);
    virtual void OnMouseWheel(const Tavno::Detail::PointT<int>& pos, Qt::MouseButtons buttons,
                              Qt::KeyboardModifiers modifiers, int delta, Qt::Orientation orientation, bool& handled,
                              unsigned long timeMs);
    virtual void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                            unsigned long timeMs);
    virtual void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                              unsigned long timeMs);
    virtual bool CanSnap() const;
    // 47: image, grid, selection bounds, guides and layer rectangles.
    virtual int GetSnapMode() const;

    // ---- accessors (null, 0 or false without adapter) ----
    const Tavno::Document::WorkSpace* WorkSpace() const;
    Tavno::Document::WorkSpace* rwWorkSpace() const;
    Tavno::DataView::ImageWindow* ImageWindow() const;
    Tavno::DataView::Navigator* Navigator() const;
    QObject* NavigatorViewport() const;
    QObject* ImageWindowActiveViewport() const;
    QObject* ImageWindowMasterViewport() const;
    bool IsToolCursorVisible() const;
    void BeginSnapping();
    void EndSnapping();
    void SetSnapPoints(const std::vector<Tavno::Detail::PointT<double>>& points);
    void CreateSnapShift(int delta, bool shift);
    void ResetSnapShift();
    Tavno::Detail::PointT<double> SnapToGuides(const std::vector<Tavno::Detail::PointT<double>>& points) const;
    Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::RectT<double>& rect) const;
    Tavno::Detail::PointT<double> SnapToGuides(const Tavno::Detail::PointT<double>& point) const;

    // Texts from the class information of the most derived class.
    QString Name() const;
    QString Description() const;
    QString IconName() const;
    QString GroupName() const;

    Detail::ToolAdapter* Adapter() const { return proxy; }

private:
    Detail::ToolAdapter* proxy = nullptr;
};

} // namespace Tavno::Document
