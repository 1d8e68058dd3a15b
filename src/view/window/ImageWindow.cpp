// The image window: construction, binding of tools, filters and the navigator, the tool
// cursor counters and the temporary tool.
#include "view/window/ImageWindow.h"

#include "app/base/AppVars.h"
#include "app/base/ShellServices.h"
#include "document/workspace/WorkSpaceView.h"
#include "view/gpu/FastViewport.h"
#include "view/window/AbstractFilter.h"
#include "view/window/AbstractTool.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"
#include "view/window/Tablet2MouseCache.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>

#include <atomic>

#include <sys/time.h>
#include <time.h>

namespace Tavno::DataView {

using Detail::PointT;
using GPU::FastViewport;

// Wall-clock time, so it can jump when the system clock is set; 12 s and 345678 µs give 12345. A
// failed read gives 0.
unsigned long CurrentTimeMs()
{
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0)
        return 0;
    return static_cast<unsigned long>(tv.tv_sec) * 1000ul + static_cast<unsigned long>(tv.tv_usec) / 1000ul;
}

namespace {
// Added to the steady clock by tests, which step it instead of waiting for time to pass.
std::atomic<unsigned long long> g_SteadyAdvanceMs{0};
} // namespace

unsigned long long SteadyTimeMs()
{
    timespec ts{};
    // CLOCK_BOOTTIME also counts the time the machine sleeps; CLOCK_MONOTONIC, the fallback, does
    // not. When both fail the result is 0, without the tests' advance.
    if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0 && ::clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return 0;
    return static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
           static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull + g_SteadyAdvanceMs.load();
}

void AdvanceSteadyTimeForTests(unsigned long long ms)
{
    g_SteadyAdvanceMs += ms;
}

void ForceRepaintCursor(QWidget*) {}

namespace {

// One reader for all windows of the process; null means QCursor::pos().
ImageWindow::PointerReader g_PointerReader = nullptr;

// The window palette of the program's own style: the application's Light brush as Window.
QPalette LightWindowPalette()
{
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::All, QPalette::Window, palette.brush(QPalette::Light));
    return palette;
}

} // namespace

ImageWindow::ImageWindow(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ImageWindow"));
    qRegisterMetaType<IRect>("IRect");
    m_TabletCache = new Tablet2MouseCache;
    m_MultiViewport = new MultiViewport(nullptr);
    // The spelling is part of the interface: other parts find the object by it.
    m_MultiViewport->setObjectName(QStringLiteral("ImageWindowMuliViewport"));

    auto* master = new FastViewport(this);
    master->setObjectName(QStringLiteral("ImageWindowMasterViewport"));
    master->setFocus(Qt::OtherFocusReason);
    // Tracking is still off here. The setMouseTracking(true) further down sends a
    // MouseTrackingChange, which event() passes on to the multi-viewport, so that call must come
    // after m_MultiViewport is set.
    master->setMouseTracking(hasMouseTracking());
    m_MultiViewport->SetViewport(SplitMaster, master);

    m_WindowLayout = new ImageWindowLayout(this, m_MultiViewport);
    m_Assistant = new Assistant(this);
    m_WindowLayout->SetAssistant(m_Assistant);

    if (Tavno::AppVars::usingTavnoStyle) {
        setPalette(LightWindowPalette());
        setAutoFillBackground(true);
    }
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(master);

    m_TabGroup = new QButtonGroup(this);
    // The ids are the tab indices that idClicked hands to onTabClicked(int).
    m_TabGroup->addButton(m_WindowLayout->TabButton(1), 1);
    m_TabGroup->addButton(m_WindowLayout->TabButton(0), 0);
    m_WindowLayout->RetranslateTabs();
    connect(m_TabGroup, &QButtonGroup::idClicked, this, qOverload<int>(&ImageWindow::onTabClicked));

    // Runs before the bars are connected, so a value it changes does not come back through
    // UpdateViewport.
    UpdateScrolls();
    for (QScrollBar* bar : {m_WindowLayout->HorzScroll(), m_WindowLayout->VertScroll()}) {
        connect(bar, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewport);
        connect(bar, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
        connect(bar, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    }
    connect(m_MultiViewport, &MultiViewport::SetBaseImage, this, &ImageWindow::UpdateScrolls);
    connect(m_MultiViewport, &MultiViewport::ImageZoomed, this, &ImageWindow::ImageZoomed);
    connect(m_MultiViewport, &MultiViewport::ViewportSized, this, &ImageWindow::ViewportSized);
    connect(m_MultiViewport, &MultiViewport::ViewportMoved, this, &ImageWindow::ViewportMoved);

    // From here on events of the whole application pass through eventFilter(), so the parts made
    // above must exist by now.
    qApp->installEventFilter(this);
    // The language relay of the shell; a plain application has none.
    if (Tavno::ShellServices* shell = Tavno::ShellServices::instance())
        connect(shell, &Tavno::ShellServices::languageChanged, this, &ImageWindow::Retranslate);
}

ImageWindow::~ImageWindow()
{
    // A work space still bound lets the window go first.
    Tavno::Document::WorkSpaceView::ObjectGoing(this);
    // A guide or origin drag still under way ends while its viewport and decorations exist.
    if (m_LocalToolActive && m_LocalTool) {
        // The members are cleared before the call, unlike in SetLocalTool: should the tool ask the
        // window to end it while it disconnects, SetLocalTool finds nothing active and returns.
        AbstractTool* local = m_LocalTool;
        m_LocalToolActive = false;
        m_LocalTool = nullptr;
        local->OnDisconnectImageWindow();
    }
    // Taken out before the parts are deleted, since eventFilter() would otherwise still be called
    // for events sent during the deletions.
    qApp->removeEventFilter(this);
    delete m_Assistant;
    m_Assistant = nullptr;
    m_WindowLayout->SetAssistant(nullptr);
    if (m_DeferredTimerId) {
        killTimer(m_DeferredTimerId);
        m_DeferredTimerId = 0;
    }
    // Must precede the deletion of the multi-viewport, which the navigator holds as its sync
    // viewport. A tool or filter still linked to the navigator is unlinked from it here.
    SetNavigator(nullptr);
    delete m_MultiViewport;
    m_MultiViewport = nullptr;
    delete m_TabletCache;
    m_TabletCache = nullptr;
}

// ---- binding --------------------------------------------------------------------------------

void ImageWindow::SetTool(AbstractTool* tool)
{
    // Done even when the same tool is set again, so SetTool(Tool()) still ends a running hand or
    // guide drag.
    SetLocalTool(0);
    if (tool == m_Tool)
        return;
    if (m_Tool) {
        // Unbinding goes in the reverse order of binding: the navigator first, then the window.
        if (m_Tool->ConnectedNavigator())
            m_Tool->OnDisconnectNavigator();
        m_Tool->OnDisconnectImageWindow();
    }
    m_Tool = tool;
    if (m_Tool) {
        // The tool keeps the cursor it finds and gives it back when it goes.
        ShowNoToolCursor(false);
        m_Tool->OnConnectImageWindow(this);
        // A hidden navigator is not connected; the tool then starts without one.
        if (m_Navigator && m_Navigator->isVisible())
            m_Tool->OnConnectNavigator(m_Navigator);
    } else {
        ShowNoToolCursor(m_NoToolCursor && !m_Filter);
    }
}

void ImageWindow::SetFilter(AbstractFilter* filter)
{
    // Ends a temporary tool as well, through SetTool, and does so even when the filter stays the
    // same.
    SetTool(nullptr);
    if (filter == m_Filter)
        return;
    if (m_Filter) {
        if (m_Filter->ConnectedNavigator())
            m_Filter->OnDisconnectNavigator();
        m_Filter->OnDisconnectImageWindow();
    }
    m_Filter = filter;
    if (m_Filter) {
        ShowNoToolCursor(false);
        m_Filter->OnConnectImageWindow(this);
        if (m_Navigator && m_Navigator->isVisible())
            m_Filter->OnConnectNavigator(m_Navigator);
    } else {
        ShowNoToolCursor(m_NoToolCursor && !m_Tool);
    }
}

void ImageWindow::SetNoToolCursor(bool on)
{
    m_NoToolCursor = on;
    ShowNoToolCursor(on && !m_Tool && !m_Filter);
}

void ImageWindow::ShowNoToolCursor(bool show)
{
    // Needed for more than speed: an unsetCursor() with nothing to take off would drop the cursor
    // that a bound tool has put on the viewport.
    if (show == m_NoToolCursorShown)
        return;
    m_NoToolCursorShown = show;
    for (FastViewport* viewport : {MasterViewport(), SlaveViewport()}) {
        if (!viewport)
            continue;
        if (show)
            viewport->setCursor(Qt::ForbiddenCursor);
        else
            viewport->unsetCursor();
    }
}

void ImageWindow::SetGuideTool(AbstractTool* guideTool)
{
    // A tool passed while another temporary tool runs is ignored, not queued. Null ends whichever
    // temporary tool is active, the hand included.
    if (guideTool && !m_LocalToolActive)
        StartTemporaryTool(guideTool);
    else if (!guideTool)
        SetLocalTool(0);
}

void ImageWindow::SetNavigator(DataView::Navigator* navigator)
{
    if (navigator == m_Navigator)
        return;
    if (m_Navigator) {
        // Tool and filter let go of the old navigator before its signals and sync viewport are
        // cut. The window does not delete it.
        if (m_Tool && m_Tool->ConnectedNavigator())
            m_Tool->OnDisconnectNavigator();
        if (m_Filter && m_Filter->ConnectedNavigator())
            m_Filter->OnDisconnectNavigator();
        disconnect(m_Navigator, nullptr, this, nullptr);
        if (m_Navigator->Viewport())
            disconnect(m_Navigator->Viewport(), nullptr, this, nullptr);
        m_Navigator->SetSyncViewport(nullptr);
    }
    m_Navigator = navigator;
    if (!m_Navigator)
        return;
    connect(m_Navigator, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    if (m_Navigator->Viewport())
        connect(m_Navigator->Viewport(), &FastViewport::ViewportSized, this, &ImageWindow::NavigatorSized);
    m_Navigator->SetSyncViewport(m_MultiViewport);
    // The ConnectedNavigator() checks keep a tool or filter that is already linked from being
    // connected twice.
    if (m_Navigator->isVisible()) {
        if (m_Filter && !m_Filter->ConnectedNavigator())
            m_Filter->OnConnectNavigator(m_Navigator);
        if (m_Tool && !m_Tool->ConnectedNavigator())
            m_Tool->OnConnectNavigator(m_Navigator);
    }
}

void ImageWindow::NavigatorDestoryed(QObject* object)
{
    // QObject's destructor emits destroyed(), when the navigator's own part is already gone. So
    // the pointer is only compared and cleared here, and SetSyncViewport is not called as it is in
    // SetNavigator.
    if (!object || object != m_Navigator)
        return;
    if (m_Tool && m_Tool->ConnectedNavigator())
        m_Tool->OnDisconnectNavigator();
    if (m_Filter && m_Filter->ConnectedNavigator())
        m_Filter->OnDisconnectNavigator();
    m_Navigator = nullptr;
}

DataView::Navigator* ImageWindow::Navigator() const
{
    return m_Navigator && m_Navigator->isVisible() ? m_Navigator : nullptr;
}

bool ImageWindow::SupportsActive(const AbstractTool* tool) const
{
    // Null gives false here, while EventSupported() and IsCompativeActiveForFilter() treat
    // "nothing bound" as supported.
    return tool && SupportsIndex(tool->SupportedViewports(), m_MultiViewport->ActiveIndex());
}

bool ImageWindow::SupportsActive(const AbstractFilter* filter) const
{
    return filter && SupportsIndex(filter->SupportedViewports(), m_MultiViewport->ActiveIndex());
}

bool ImageWindow::EventSupported() const
{
    const AbstractTool* t = EffectiveTool();
    return !t || SupportsActive(t);
}

bool ImageWindow::IsCompativeActiveForTool() const
{
    return EventSupported();
}

bool ImageWindow::IsCompativeActiveForFilter() const
{
    return !m_Filter || SupportsActive(m_Filter);
}

Qt::MouseButtons ImageWindow::ToolButtons(Qt::MouseButtons buttons) const
{
    // Masked wins over kept. With left kept, right masked and only right really down, (right |
    // left) & ~right leaves left: the tool sees the button it knew and not the one pressed
    // meanwhile.
    return (buttons | m_KeptButtons) & ~m_MaskedButtons;
}

Qt::KeyboardModifiers ImageWindow::ToolModifiers(Qt::KeyboardModifiers modifiers) const
{
    return (modifiers | m_KeptModifiers) & ~m_MaskedModifiers;
}

ImageWindow::PointerReader ImageWindow::SetPointerReader(PointerReader reader)
{
    const PointerReader previous = g_PointerReader;
    g_PointerReader = reader;
    return previous;
}

QPoint ImageWindow::GlobalPointer()
{
    return g_PointerReader ? g_PointerReader() : QCursor::pos();
}

PointT<int> ImageWindow::CurrentMousePosition() const
{
    const QWidget* w = ActiveViewport();
    if (!w)
        w = this;
    // The result is relative to the widget and is not clipped: a pointer left of or above it gives
    // negative coordinates.
    const QPoint p = w->mapFromGlobal(GlobalPointer());
    return {p.x(), p.y()};
}

// ---- cursor counters ------------------------------------------------------------------------

bool ImageWindow::IsToolCursorVisible(const AbstractTool* tool) const
{
    if (!tool)
        return false;
    // The bound tool needs both counters at 1 or more. The temporary tool needs only the general
    // one, because its own start lowers the tool counter.
    if (tool == m_Tool)
        return m_CursorShown >= 1 && m_ToolCursorShown >= 1;
    if (m_LocalToolActive && tool == m_LocalTool)
        return m_CursorShown >= 1;
    return false;
}

// Both counters start at 1, and hides nest: 1 to 0 sends CursorHide, 0 to -1 nothing, and only the
// step back from 0 to 1 shows the cursor again. Each hide therefore needs its matching show.
void ImageWindow::SetToolCursorVisible(bool visible, bool local)
{
    int& counter = local ? m_ToolCursorShown : m_CursorShown;
    const int other = local ? m_CursorShown : m_ToolCursorShown;
    counter += visible ? 1 : -1;
    // The counter has changed by now even if nobody is told. While the other counter is below 1
    // the cursor is hidden anyway, so a call would change nothing visible or show it too early.
    if (!m_Tool || other < 1)
        return;
    if (!visible && counter == 0)
        m_Tool->UpdateCursor(CursorHide);
    else if (visible && counter == 1)
        m_Tool->UpdateCursor(local ? CursorShow : CursorRefresh);
}

// ---- temporary tool -------------------------------------------------------------------------

void ImageWindow::StartTemporaryTool(AbstractTool* tool)
{
    if (m_LocalToolActive || !tool)
        return;
    // Hides the bound tool's cursor before the temporary tool connects; SetLocalTool raises the
    // counter again on each of its ways out once a temporary tool was active.
    SetToolCursorVisible(false, true);
    m_LocalToolActive = true;
    m_LocalTool = tool;
    m_LocalEnterBalance = 0;
    // Position, modifiers and buttons at the start are what SetLocalTool compares with at the end,
    // to find what changed while the bound tool was not in charge.
    m_LocalStartPos = CurrentMousePosition();
    m_KeptModifiers = QApplication::keyboardModifiers();
    m_KeptButtons = QApplication::mouseButtons();
    m_LocalTool->OnConnectImageWindow(this);
}

void ImageWindow::SetLocalTool(int mode)
{
    if (mode >= 1) {
        StartTemporaryTool(&m_Hand);
        return;
    }
    if (!m_LocalToolActive)
        return;
    if (mode == 0) {
        // After a tool change nothing may carry over: with the kept and masked sets empty,
        // ToolButtons() and ToolModifiers() return the real state.
        m_LocalEnterBalance = 0;
        m_KeptModifiers = {};
        m_MaskedModifiers = {};
        m_KeptButtons = {};
        m_MaskedButtons = {};
        m_LastViewport = nullptr;
    }
    // Disconnected while it is still the effective tool; the members are cleared only afterwards.
    m_LocalTool->OnDisconnectImageWindow();
    m_LocalToolActive = false;
    m_LocalTool = nullptr;
    if (m_Tool && !SupportsActive(m_Tool)) {
        // The counter lowered at the start comes back without a cursor call: the tool shows its
        // cursor at the next enter of a viewport it supports.
        ++m_ToolCursorShown;
        return;
    }
    // With no tool bound this only restores the counter. A bound filter alone goes on below, where
    // each call is guarded by m_Tool.
    if (!m_Tool && !m_Filter) {
        SetToolCursorVisible(true, true);
        return;
    }
    const Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
    const Qt::MouseButtons b = QApplication::mouseButtons();
    if (mode < 0) {
        // What was held at the start and is released now stays held for the tool; what was
        // pressed meanwhile stays hidden.
        m_MaskedModifiers = m & ~m_KeptModifiers;
        m_MaskedButtons = b & ~m_KeptButtons;
        m_KeptModifiers &= ~m;
        m_KeptButtons &= ~b;
    }
    const PointT<int> p = CurrentMousePosition();
    FastViewport* active = ActiveViewport();
    // The tool gets an enter only if the pointer is really over the active viewport;
    // m_LastViewport records that viewport as the one entered.
    if (m_Tool && active && active->rect().contains(p.x, p.y)) {
        m_LastViewport = active;
        m_Tool->OnEnterEvent(p);
    }
    SetToolCursorVisible(true, true);
    // The tool missed the moves made under the temporary tool, so one move without tablet data
    // brings it to the present position. An unmoved pointer sends none.
    if (p != m_LocalStartPos && m_Tool) {
        bool handled = false;
        m_Tool->OnMouseMove(p, ToolButtons(b), ToolModifiers(m), handled, CurrentTimeMs(), nullptr);
    }
    // A negative balance is settled last, so the leave follows the enter and move above. Mode 0
    // has already zeroed it.
    if (m_LocalEnterBalance < 0) {
        m_LocalEnterBalance = 0;
        if (m_Tool)
            m_Tool->OnLeaveEvent(p);
    }
}

// ---- language -------------------------------------------------------------------------------

void ImageWindow::Retranslate()
{
    m_WindowLayout->RetranslateTabs();
    if (m_Assistant)
        m_Assistant->RetranslateActions();
}

bool ImageWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseTrackingChange:
        // The multi-viewport is null early in the constructor and late in the destructor, when
        // events can still arrive.
        if (m_MultiViewport)
            m_MultiViewport->setMouseTracking(hasMouseTracking());
        break;
    case QEvent::ContextMenu:
        // A request from the mouse is kept from QFrame; being ignored, it is offered by Qt to the
        // parent widget. The keyboard's request takes the usual way.
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) {
            e->ignore();
            return true;
        }
        break;
    case QEvent::Paint:
        // The layout does the whole painting; QFrame's own frame drawing is not reached.
        m_WindowLayout->OnPaint(static_cast<QPaintEvent*>(e));
        return true;
    default:
        break;
    }
    return QFrame::event(e);
}

} // namespace Tavno::DataView
