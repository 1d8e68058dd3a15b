#pragma once

// Helpers of the image window tests on the X display: a shown, active window at a place of its
// own, a pointer position the window reads instead of the shared display's pointer, input
// events delivered as the platform delivers them (spontaneous, through the application's
// filters, keeping the application's button and modifier state), and a tool and a filter that
// record every call they get.

#include "ButtonChords.h"
#include "EventWaits.h"
#include "ViewportTestSupport.h"

#include "view/gpu/FastViewport.h"
#include "view/window/AbstractFilter.h"
#include "view/window/AbstractTool.h"
#include "view/window/ImageWindow.h"
#include "view/window/MultiViewport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace WindowTest {

using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
namespace DV = Tavno::DataView;

// The pixels of the area whose colour (without alpha) is the given one.
inline int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
    return n;
}

// ---- the pointer ----------------------------------------------------------------------------
// Tests of a run share one X display whose pointer other programs move: the window reads this
// position instead.
inline QPoint& FakePointer()
{
    static QPoint p(-5000, -5000);
    return p;
}

inline QPoint ReadFakePointer()
{
    return FakePointer();
}

// Puts the pointer at a point of the widget.
inline void PointerAt(const QWidget* w, QPoint local)
{
    FakePointer() = w->mapToGlobal(local);
}

inline void PointerAway()
{
    FakePointer() = QPoint(-5000, -5000);
}

// ---- events ---------------------------------------------------------------------------------

inline bool Deliver(QObject* target, QEvent* e)
{
    QSpontaneKeyEvent::setSpontaneous(e);
    return QApplication::instance()->notify(target, e);
}

inline void Mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, modifiers);
    Deliver(target, &e);
}

inline void Press(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(target, QEvent::MouseButtonPress, pos, button, QApplication::mouseButtons() | button, modifiers);
}

inline void Release(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(target, QEvent::MouseButtonRelease, pos, button, QApplication::mouseButtons() & ~button, modifiers);
}

inline void Move(QWidget* target, QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(target, QEvent::MouseMove, pos, Qt::NoButton, QApplication::mouseButtons(), modifiers);
}

inline void DoubleClick(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(target, QEvent::MouseButtonDblClick, pos, button, QApplication::mouseButtons() | button);
}

using TestSupport::Chord;
using TestSupport::chords;
using TestSupport::describe;

// The chord of ButtonChords.h delivered to the widget as the platform delivers it.
inline void PlayChord(QWidget* target, const Chord& c, QPoint at, QPoint to, QPoint end)
{
    TestSupport::playChordThrough([target](QEvent::Type type, QPoint pos, Qt::MouseButton button,
                                    Qt::MouseButtons buttons) { Mouse(target, type, pos, button, buttons); },
                           c, at, to, end);
}

inline void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                bool autoRepeat = false)
{
    QKeyEvent e(type, key, modifiers, QString(), autoRepeat);
    Deliver(target, &e);
}

// A notched wheel by default; a touchpad gives a phase and a pixel delta with its small steps.
inline void Wheel(QWidget* target, QPoint pos, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::ScrollPhase phase = Qt::NoScrollPhase, QPoint pixelDelta = QPoint())
{
    QWheelEvent e(QPointF(pos), QPointF(target->mapToGlobal(pos)), pixelDelta, angleDelta, QApplication::mouseButtons(),
                  modifiers, phase, false);
    Deliver(target, &e);
}

inline void Enter(QWidget* target, QPoint pos)
{
    PointerAt(target, pos);
    const QPointF local(pos);
    QEnterEvent e(local, local, QPointF(target->mapToGlobal(pos)));
    Deliver(target, &e);
}

inline void Leave(QWidget* target)
{
    QEvent e(QEvent::Leave);
    Deliver(target, &e);
}

// ---- the window -----------------------------------------------------------------------------

// Windows stand away from the screen's centre (where the display's pointer starts) and from
// the top-left corner (where other programs' windows appear).
inline std::unique_ptr<DV::ImageWindow> ShowWindow(int width, int height)
{
    std::unique_ptr<DV::ImageWindow> w(new DV::ImageWindow);
    w->resize(width, height);
    w->move(880, 520);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get(), TestSupport::kLongWaitMs));
    ViewportTest::Activate(*w);
    TestSupport::drainPostedEvents();
    return w;
}

// A shown window whose master viewport shows the picture around `pivot` at `zoom`, with the
// tool bound and the pointer inside the viewport: where the tool tests start.
inline std::unique_ptr<DV::ImageWindow> ShowToolWindow(const Tavno::DataStorage::DataPyramid* picture,
                                                       DV::AbstractTool* tool, PointT<double> pivot, double zoom = 1.0)
{
    std::unique_ptr<DV::ImageWindow> w = ShowWindow(420, 340);
    Tavno::GPU::FastViewport* master = w->MasterViewport();
    master->Connect(picture, PointT<double>(0, 0), Tavno::DataView::deMainPlane, 1.0f);
    w->SetImagePivotZoom(pivot, zoom, false);
    QCoreApplication::processEvents();
    w->SetTool(tool);
    Enter(master, QPoint(100, 100));
    return w;
}

// Unbinds what ShowToolWindow bound, before the tool and the picture go.
inline void UnbindToolWindow(DV::ImageWindow* w)
{
    if (!w)
        return;
    w->SetTool(nullptr);
    w->MasterViewport()->DisconnectAll();
}

// Resizes the window until its master viewport has the size (scroll bars that come or go
// with a size may take a second round).
inline void SizeMaster(DV::ImageWindow& w, int width, int height)
{
    for (int k = 0; k < 3; ++k) {
        Tavno::GPU::FastViewport* m = w.MasterViewport();
        const int dx = width - m->width(), dy = height - m->height();
        if (dx == 0 && dy == 0)
            break;
        const QSize wanted(w.width() + dx, w.height() + dy);
        w.resize(wanted);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return w.size() == wanted; }));
        // The layout's request and the viewports' resizes.
        TestSupport::drainPostedEvents();
    }
}

// Until the pending timers of every image window have fired (the split synchronisation and
// the deferred update) and what they posted is delivered: nothing more comes unasked.
inline bool Rest()
{
    std::vector<QPointer<DV::ImageWindow>> windows;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* window = qobject_cast<DV::ImageWindow*>(widget))
            windows.emplace_back(window);
    const bool rested = TestSupport::waitUntil([&] {
        for (const QPointer<DV::ImageWindow>& window : windows) {
            if (!window)
                continue;
            if (!TestSupport::timerIntervals(window).isEmpty())
                return false;
            if (window->GetMultiViewport() && window->GetMultiViewport()->SyncPending())
                return false;
        }
        return true;
    });
    TestSupport::drainPostedEvents();
    return rested;
}

// The time callers once gave is not waited: the windows' timers are.
inline bool Rest(int)
{
    return Rest();
}

// ---- recorders ------------------------------------------------------------------------------

struct Call {
    std::string name;
    PointT<int> pos{0, 0};
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button = Qt::NoButton;
    int value = 0; // cursor mode, delta, key, split mode or index
    bool tablet = false;
    Tavno::TabletInfo info;
    Qt::Orientation orientation = Qt::Vertical;
};

class RecordingTool : public DV::AbstractTool {
public:
    std::vector<Call> calls;
    DV::SplitIndexFlags supported{QFlag(1)};
    bool internalInDragging = false;
    // Calls whose handled flag the tool sets.
    std::set<std::string> handles;

    void Clear() { calls.clear(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (const Call& c : calls)
            n.push_back(c.name);
        return n;
    }
    // The names without the given ones.
    std::vector<std::string> NamesWithout(std::initializer_list<const char*> skip) const
    {
        std::vector<std::string> n;
        for (const Call& c : calls)
            if (std::none_of(skip.begin(), skip.end(), [&](const char* s) { return c.name == s; }))
                n.push_back(c.name);
        return n;
    }
    int Count(const std::string& name) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
    }
    const Call* Last(const std::string& name) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    // The cursor modes in order.
    std::vector<int> CursorModes() const
    {
        std::vector<int> m;
        for (const Call& c : calls)
            if (c.name == "UpdateCursor")
                m.push_back(c.value);
        return m;
    }

    void OnConnectImageWindow(DV::ImageWindow* window) override
    {
        Record("OnConnectImageWindow");
        AbstractTool::OnConnectImageWindow(window);
    }
    void OnDisconnectImageWindow() override
    {
        Record("OnDisconnectImageWindow");
        AbstractTool::OnDisconnectImageWindow();
    }
    void OnConnectNavigator(DV::Navigator* n) override
    {
        Record("OnConnectNavigator");
        AbstractTool::OnConnectNavigator(n);
    }
    void OnDisconnectNavigator() override
    {
        Record("OnDisconnectNavigator");
        AbstractTool::OnDisconnectNavigator();
    }
    DV::SplitIndexFlags SupportedViewports() const override { return supported; }
    bool CanInternalToolInDragging() const override { return internalInDragging; }
    void UpdateCursor(DV::eCursorUpdateMode mode) override { Record("UpdateCursor").value = mode; }
    void OnSplitModeChanged(DV::eSplitMode mode) override { Record("OnSplitModeChanged").value = mode; }
    void OnSplitTabbedIndexChanged(DV::eSplitIndex index) override { Record("OnSplitTabbedIndexChanged").value = index; }
    void OnViewportDefferedUpdate() override { Record("OnViewportDefferedUpdate"); }
    void OnImageZoom(double) override { Record("OnImageZoom"); }
    void OnViewportMove(const PointT<double>&) override { Record("OnViewportMove"); }
    void OnViewportSize(const SizeT<int>&) override { Record("OnViewportSize"); }
    void OnNavigatorSize(const SizeT<int>&) override { Record("OnNavigatorSize"); }
    void OnEnterEvent(const PointT<int>& pos) override
    {
        Record("OnEnterEvent").pos = pos;
        AbstractTool::OnEnterEvent(pos);
    }
    void OnLeaveEvent(const PointT<int>& pos) override
    {
        Record("OnLeaveEvent").pos = pos;
        AbstractTool::OnLeaveEvent(pos);
    }
    void OnMousePress(const PointT<int>& pos, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                      bool& handled, unsigned long, const Tavno::TabletInfo* t) override
    {
        Mouse("OnMousePress", pos, b, m, button, handled, t);
    }
    void OnMouseRelease(const PointT<int>& pos, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                        bool& handled, unsigned long, const Tavno::TabletInfo* t) override
    {
        Mouse("OnMouseRelease", pos, b, m, button, handled, t);
    }
    void OnMouseDblClick(const PointT<int>& pos, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                         bool& handled, unsigned long, const Tavno::TabletInfo* t) override
    {
        Mouse("OnMouseDblClick", pos, b, m, button, handled, t);
    }
    void OnMouseMove(const PointT<int>& pos, Qt::MouseButtons b, Qt::KeyboardModifiers m, bool& handled, unsigned long,
                     const Tavno::TabletInfo* t) override
    {
        Mouse("OnMouseMove", pos, b, m, Qt::NoButton, handled, t);
    }
    void OnMouseWheel(const PointT<int>& pos, Qt::MouseButtons b, Qt::KeyboardModifiers m, int delta,
                      Qt::Orientation o, bool& handled, unsigned long) override
    {
        Call& c = Mouse("OnMouseWheel", pos, b, m, Qt::NoButton, handled, nullptr);
        c.value = delta;
        c.orientation = o;
    }
    void OnKeyPress(unsigned int key, Qt::KeyboardModifiers m, bool, bool& handled, unsigned long) override
    {
        Keyed("OnKeyPress", key, m, handled);
    }
    void OnKeyRelease(unsigned int key, Qt::KeyboardModifiers m, bool, bool& handled, unsigned long) override
    {
        Keyed("OnKeyRelease", key, m, handled);
    }

    // The snapping state, for tests of the shift rules.
    void SetSnapAxes(int x, int y) { snapAxes = {x, y}; }
    void SetSnapShift(double x, double y) { snapShift = {x, y}; }

private:
    Call& Record(const char* name)
    {
        calls.push_back(Call());
        calls.back().name = name;
        return calls.back();
    }
    Call& Mouse(const char* name, const PointT<int>& pos, Qt::MouseButtons b, Qt::KeyboardModifiers m,
                Qt::MouseButton button, bool& handled, const Tavno::TabletInfo* t)
    {
        Call& c = Record(name);
        c.pos = pos;
        c.buttons = b;
        c.modifiers = m;
        c.button = button;
        c.tablet = t != nullptr;
        if (t)
            c.info = *t;
        if (handles.count(name))
            handled = true;
        return c;
    }
    void Keyed(const char* name, unsigned key, Qt::KeyboardModifiers m, bool& handled)
    {
        Call& c = Record(name);
        c.value = int(key);
        c.modifiers = m;
        if (handles.count(name))
            handled = true;
    }
};

class RecordingFilter : public DV::AbstractFilter {
public:
    std::vector<std::string> calls;
    DV::SplitIndexFlags supported{QFlag(1)};

    int Count(const std::string& name) const { return int(std::count(calls.begin(), calls.end(), name)); }
    void OnConnectImageWindow(DV::ImageWindow* window) override
    {
        calls.push_back("OnConnectImageWindow");
        AbstractFilter::OnConnectImageWindow(window);
    }
    void OnDisconnectImageWindow() override
    {
        calls.push_back("OnDisconnectImageWindow");
        AbstractFilter::OnDisconnectImageWindow();
    }
    DV::SplitIndexFlags SupportedViewports() const override { return supported; }
    void OnViewportDefferedUpdate() override { calls.push_back("OnViewportDefferedUpdate"); }
    void OnKeyPress(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) override
    {
        calls.push_back("OnKeyPress");
    }
    void OnKeyRelease(unsigned int, Qt::KeyboardModifiers, bool, bool&, unsigned long) override
    {
        calls.push_back("OnKeyRelease");
    }
};

// Every window test reads the fake pointer, which starts far away.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PointerAway();
        m_Previous = DV::ImageWindow::SetPointerReader(&ReadFakePointer);
    }
    void TearDown() override
    {
        DV::ImageWindow::SetPointerReader(m_Previous);
        // No button or modifier stays down for the next test.
        if (QApplication::mouseButtons() != Qt::NoButton || QApplication::keyboardModifiers() != Qt::NoModifier) {
            QWidget sink;
            for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                if (QApplication::mouseButtons() & b)
                    Release(&sink, QPoint(0, 0), b);
            Key(&sink, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        }
    }

private:
    DV::ImageWindow::PointerReader m_Previous = nullptr;
};

// A pyramid of one colour.
inline std::unique_ptr<Tavno::DataStorage::DataPyramid> Solid(int width, int height, ViewportTest::Rgba c)
{
    return ViewportTest::RgbaPyramid(width, height, [c](int, int) { return c; });
}

} // namespace WindowTest
