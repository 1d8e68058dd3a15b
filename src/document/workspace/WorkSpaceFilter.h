#pragma once

// The document-side base of a live filter that works on a work space's document and receives
// the image window's key and view notifications. It owns an adapter, made by the view, that
// implements the view's filter interface and forwards every call here; WorkSpace::SetFilter
// binds one filter to a work space (never together with a tool) and puts its adapter into the
// bound image window. GUI thread only.

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/geometry/Point.h"
#include "core/geometry/Size.h"
#include "document/scenegraph/SceneGraphTypes.h"

#include <QObject>
#include <QString>

class QWidget;

namespace Tavno {
class ISettings;
} // namespace Tavno

namespace Tavno::DataView {
class AbstractFilter;
class ImageWindow;
class Navigator;
} // namespace Tavno::DataView

namespace Tavno::Document {

class WorkSpace;
class WorkSpaceFilter;

namespace Detail {

// The view's side of a work space filter, seen from the document.
class FilterAdapter {
public:
    explicit FilterAdapter(WorkSpaceFilter* owner) : filter(owner) {}
    FilterAdapter(const FilterAdapter&) = delete;
    FilterAdapter& operator=(const FilterAdapter&) = delete;
    virtual ~FilterAdapter();

    virtual DataView::AbstractFilter* ViewFilter() = 0;
    virtual DataView::ImageWindow* Window() const = 0;
    virtual DataView::Navigator* Navigator() const = 0;
    virtual QObject* NavigatorViewport() const = 0;
    virtual QObject* ImageWindowViewport() const = 0;

    // Binds to a work space (null unbinds), moving the adapter into its image window.
    void SetWorkSpace(WorkSpace* ws);

    WorkSpace* workspace = nullptr;
    WorkSpaceFilter* filter;
};

} // namespace Detail

class WorkSpaceFilter : public QObject, public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = Tavno::SmartPtr<WorkSpaceFilter>;

    WorkSpaceFilter();
    ~WorkSpaceFilter() override;

    // "Work Space not defined", "Work Space in transaction", else empty (context
    // "DocumentFilters").
    virtual QString IncompatibilityText(const Tavno::Document::WorkSpace* workspace) const;
    virtual void SaveParameters(Tavno::ISettings& settings) const;
    virtual void RestoreParameters(Tavno::ISettings& settings);
    virtual void OnConnectWorkSpace();
    virtual void OnDisconnectWorkSpace();
    virtual void OnConnectImageWindow();
    virtual void OnDisconnectImageWindow();
    virtual void OnConnectNavigator();
    virtual void OnDisconnectNavigator();
    virtual int SupportedViewports() const;
    virtual bool IsNeedSplit() const;
    virtual void OnSplitModeChanged(int mode);
    virtual void OnSplitTabbedIndexChanged(int index);
    virtual void OnViewportDefferedUpdate();
    virtual void OnWorkSpaceChanges(int changes);
    virtual QWidget* MakePropertyUI() const;
    virtual QWidget* MakeShortPropertyUI() const;
    virtual QWidget* MakeToolPalette() const;
    virtual QWidget* MakePanelMenu() const;
    virtual bool CanDoHostMenuAction(int action, const void* data) const;
    virtual bool DoHostMenuAction(int action, const void* data);
    virtual void OnImageZoom(double zoom);
    virtual void OnViewportMove(const Tavno::Detail::PointT<double>& imagePivot);
    virtual void OnViewportSize(const Tavno::Detail::SizeT<int>& size);
    virtual void OnNavigatorSize(const Tavno::Detail::SizeT<int>& size);
    virtual void OnKeyPress(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                            unsigned long timeMs);
    virtual void OnKeyRelease(unsigned key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled,
                              unsigned long timeMs);

    const Tavno::Document::WorkSpace* WorkSpace() const;
    Tavno::Document::WorkSpace* rwWorkSpace() const;
    Tavno::DataView::ImageWindow* ImageWindow() const;
    Tavno::DataView::Navigator* Navigator() const;
    QObject* NavigatorViewport() const;
    QObject* ImageWindowViewport() const;
    void SetSilence(bool silent) { this->silent = silent; }
    bool IsSilent() const { return silent; }

    QString Name() const;
    QString Description() const;
    QString IconName() const;
    QString GroupName() const;

    Detail::FilterAdapter* Adapter() const { return proxy; }

signals:
    void MenuActionStateChanged(int action);

private:
    Detail::FilterAdapter* proxy = nullptr;
    bool silent = false;
};

} // namespace Tavno::Document
