// The tool interface as the image window serves it: the shift away from a snapped guide, what
// an unbound tool answers, the cursor a tool leaves behind, the navigator's binding, the
// names other parts find the window's parts by, the event clock and the language relay.
#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "app/base/ShellServices.h"
#include "view/window/Assistant.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/Navigator.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

using namespace WindowTest;
using Tavno::GPU::FastViewport;

using ToolInterface = WindowFixture;

// One wheel step on a tool: the axes snapped at that moment, the shift held before it, the wheel
// delta (120 to a notch) and the flag that chooses the axis when both are snapped.
struct ShiftCase {
    int axisX, axisY;
    PointT<double> start;
    int delta;
    bool shift;
    PointT<double> expected;
};

class SnapShift : public ::testing::TestWithParam<ShiftCase> {};

// The tool is bound to no window here. SetSnapAxes puts it straight into the snapped state, so the
// arithmetic of CreateSnapShift is tested without any guide to snap to.
TEST_P(SnapShift, a_wheel_step_moves_the_snapped_axis_one_image_unit_per_notch_within_five)
{
    const ShiftCase c = GetParam();
    RecordingTool tool;
    tool.SetSnapAxes(c.axisX, c.axisY);
    tool.SetSnapShift(c.start.x, c.start.y);
    tool.CreateSnapShift(c.delta, c.shift);
    EXPECT_EQ(tool.SnapShift(), c.expected);
}

// A delta of 600 is five notches and gives 5; one more notch from 5 stays at 5, and twelve notches
// down from 5 would reach -7 but stop at -5. A delta of 60 moves half a unit. With both axes
// snapped the flag picks x and its absence y; with one axis snapped that axis moves whatever the
// flag says, and with none the old shift stays.
INSTANTIATE_TEST_SUITE_P(ToolInterface, SnapShift,
                         ::testing::Values(ShiftCase{0, 1, {0, 0}, 600, false, {0, 5}},
                                           ShiftCase{0, 1, {0, 5}, 120, false, {0, 5}},
                                           ShiftCase{0, 1, {0, 5}, -1440, false, {0, -5}},
                                           ShiftCase{0, 1, {0, 0}, 120, true, {0, 1}},
                                           ShiftCase{1, 1, {0, 0}, 120, true, {1, 0}},
                                           ShiftCase{1, 1, {0, 0}, 120, false, {0, 1}},
                                           ShiftCase{1, 0, {0, 0}, -240, false, {-2, 0}},
                                           ShiftCase{0, 0, {1, 1}, 120, true, {1, 1}},
                                           ShiftCase{1, 0, {0, 0}, 60, false, {0.5, 0}}));

// SnapToGuides answers with the offset that carries the input onto a guide, not with the snapped
// position, so (0, 0) means that nothing snapped. Unbound, it returns early enough to leave the
// shift alone; bound, it decides both axes anew and clears the shift of an axis that found no
// line.
TEST_F(ToolInterface, an_unbound_tool_snaps_nothing_and_keeps_its_shift_and_a_bound_one_loses_the_shift_of_an_unsnapped_axis)
{
    RecordingTool tool;
    tool.SetSnapAxes(1, 1);
    tool.SetSnapShift(2, -3);
    EXPECT_EQ(tool.SnapToGuides(PointT<double>(10, 10)), PointT<double>(0, 0));
    EXPECT_EQ(tool.SnapToGuides(RectT<double>(0, 0, 10, 10)), PointT<double>(0, 0));
    EXPECT_EQ(tool.SnapShift(), PointT<double>(2, -3));
    EXPECT_FALSE(tool.CanSnap());
    EXPECT_EQ(int(tool.GetSnapMode()), 15);

    auto w = ShowWindow(300, 200);
    w->SetTool(&tool);
    // Both are set again so that the calls below start from a known state, whatever binding the
    // tool has done to them.
    tool.SetSnapAxes(1, 1);
    tool.SetSnapShift(2, -3);
    // Nothing lies within 5 pixels: both axes drop out, and so does their shift.
    EXPECT_EQ(tool.SnapToGuides(PointT<double>(10, 10)), PointT<double>(0, 0));
    EXPECT_EQ(tool.SnapAxes(), PointT<int>(0, 0));
    EXPECT_EQ(tool.SnapShift(), PointT<double>(0, 0));
    // Without an image and a selection their bounds are (0, 0, 0, 0): the lines x = 0 and
    // y = 0, which the nearer point of the set reaches.
    EXPECT_EQ(tool.SnapToGuides(std::vector<PointT<double>>{{2, 2}, {1, 1}}), PointT<double>(-1, -1));
    EXPECT_EQ(tool.SnapAxes(), PointT<int>(1, 1));
    tool.BeginSnapping();
    EXPECT_EQ(tool.SnapShift(), PointT<double>(0, 0));
    // The points given to the tool have to arrive at the assistant of the window it is bound to,
    // which is where they are read back.
    tool.SetSnapPoints({{5, 5}});
    EXPECT_EQ(w->GetAssistant()->SnapPoints().size(), 1u);
    tool.EndSnapping();
    EXPECT_FALSE(w->GetAssistant()->SnapHighlight().IsVisible());
    w->SetTool(nullptr);
}

// The cursor is remembered at SetTool, so the cross has to be set before it. The wait cursor set
// while the tool is bound must not outlast the binding.
TEST_F(ToolInterface, disconnecting_a_tool_restores_the_cursor_its_connection_remembered_on_the_master)
{
    auto w = ShowWindow(300, 200);
    FastViewport* master = w->MasterViewport();
    master->setCursor(Qt::CrossCursor);
    RecordingTool tool;
    w->SetTool(&tool);
    EXPECT_EQ(tool.ConnectedImageWindow(), w.get());
    EXPECT_EQ(tool.ImageWindowMasterViewport(), master);
    // Without a split the active viewport is the master itself.
    EXPECT_EQ(tool.ImageWindowActiveViewport(), master);
    master->SetCursor(QCursor(Qt::WaitCursor));
    // The tool is declared after the window and so is destroyed first; unbinding it here also
    // keeps the window from holding a pointer to a dead tool.
    w->SetTool(nullptr);
    EXPECT_EQ(master->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(tool.ConnectedImageWindow(), nullptr);
    EXPECT_EQ(tool.ImageWindowActiveViewport(), nullptr);
}

TEST_F(ToolInterface, a_shown_navigator_is_connected_to_the_tool_and_filter_and_hiding_or_destroying_it_disconnects)
{
    auto w = ShowWindow(300, 200);
    RecordingTool tool;
    RecordingFilter filter;
    w->SetFilter(&filter);
    w->SetTool(&tool);
    // Held by a plain pointer because the test itself destroys the navigator midway, while it is
    // still shown and connected.
    auto* navigator = new DV::Navigator;
    navigator->resize(160, 160);
    navigator->move(500, 520);
    navigator->show();
    // SetNavigator connects a shown navigator, so the test waits for the exposure before handing
    // it over.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator, TestSupport::kLongWaitMs));
    w->SetNavigator(navigator);
    EXPECT_EQ(navigator->SyncViewport(), w->GetMultiViewport());
    EXPECT_EQ(w->Navigator(), navigator);
    EXPECT_EQ(tool.ConnectedNavigator(), navigator);
    EXPECT_EQ(filter.ConnectedNavigator(), navigator);
    EXPECT_EQ(tool.NavigatorViewport(), navigator->Viewport());
    EXPECT_EQ(navigator->Viewport()->objectName(), QStringLiteral("NavigatorViewport"));

    // Hiding makes the window answer null for its navigator, yet the later show() connects it
    // again without another SetNavigator: the window still follows a hidden navigator.
    navigator->hide();
    EXPECT_EQ(tool.ConnectedNavigator(), nullptr);
    EXPECT_EQ(filter.ConnectedNavigator(), nullptr);
    EXPECT_EQ(w->Navigator(), nullptr);
    navigator->show();
    EXPECT_EQ(tool.ConnectedNavigator(), navigator);
    // One connection came from SetNavigator and one from the second show().
    EXPECT_EQ(tool.Count("OnConnectNavigator"), 2);

    // A tool bound later meets the shown navigator at once.
    RecordingTool second;
    w->SetTool(&second);
    EXPECT_EQ(tool.ConnectedNavigator(), nullptr) << "unbinding tells the old tool first";
    EXPECT_EQ(second.ConnectedNavigator(), navigator);

    // Destruction has to reach the tool, the filter and the window alike, or each would keep a
    // dangling pointer.
    delete navigator;
    EXPECT_EQ(second.ConnectedNavigator(), nullptr);
    EXPECT_EQ(filter.ConnectedNavigator(), nullptr);
    EXPECT_EQ(w->Navigator(), nullptr);
    // Tool and filter were declared after the window and end before it, so both are unbound first.
    w->SetTool(nullptr);
    w->SetFilter(nullptr);
}

// These names are looked up as strings at run time, so a renamed part still compiles and simply is
// not found. They are compared letter for letter, spelling included.
TEST_F(ToolInterface, the_parts_carry_the_names_other_parts_find_them_by)
{
    auto w = ShowWindow(300, 200);
    EXPECT_EQ(w->objectName(), QStringLiteral("ImageWindow"));
    EXPECT_EQ(w->GetMultiViewport()->objectName(), QStringLiteral("ImageWindowMuliViewport"));
    EXPECT_EQ(w->MasterViewport()->objectName(), QStringLiteral("ImageWindowMasterViewport"));
    EXPECT_NE(w->findChild<QScrollBar*>(QStringLiteral("VertScroll")), nullptr);
    EXPECT_NE(w->findChild<QScrollBar*>(QStringLiteral("HorzScroll")), nullptr);
    EXPECT_NE(w->findChild<QFrame*>(QStringLiteral("SplitterLine")), nullptr);
    EXPECT_NE(w->findChild<QWidget*>(QStringLiteral("ScrollBarsJoint")), nullptr);
    EXPECT_EQ(w->InfoBarLayout()->objectName(), QStringLiteral("InfoBarLayout"));
    EXPECT_EQ(w->WindowLayout()->HorzScroll()->property("tavnoShape").toString(), QStringLiteral("ScrollOver"));
    const QMetaObject* m = w->metaObject();
    // indexOfSlot takes the normalized signature, without spaces or parameter names, and returns
    // -1 when there is none. The two forms of onTabClicked are separate entries, and each has to
    // exist.
    for (const char* slot : {"NavigatorDestoryed(QObject*)", "onTabClicked(int,bool)", "onTabClicked(int)",
                             "ViewportSized(ISize)", "ViewportMoved(DPoint)", "FitRect2Viewport(IRect,bool)",
                             "OnMenuSplitDivider(QAction*)", "Retranslate()"})
        EXPECT_GE(m->indexOfSlot(slot), 0) << slot;
    for (const char* signal : {"DefferedUpdate()", "SplitModeChanged(int)", "SplitDirectionChanged(int)",
                               "SplitTabbedIndexChanged(int)"})
        EXPECT_GE(m->indexOfSignal(signal), 0) << signal;
    EXPECT_TRUE(w->IsCompativeActiveForTool());
    EXPECT_TRUE(w->IsCompativeActiveForFilter());

    // The slave viewport is examined only after a split mode is set, and has to show the same
    // background as the master.
    w->SetSplitMode(DV::SplitTabbed, DV::SplitHorizontal);
    EXPECT_EQ(w->SlaveViewport()->objectName(), QStringLiteral("ImageWindowSlaveViewport"));
    EXPECT_EQ(w->SlaveViewport()->BgrColor(), w->MasterViewport()->BgrColor());
}

// The tested reading is bracketed by two readings of Qt's wall clock, with a millisecond of slack
// on either side for rounding between the clocks.
TEST(ToolInterfaceClock, event_times_are_wall_clock_milliseconds)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const unsigned long now = DV::CurrentTimeMs();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_GE(qint64(now), before - 1);
    EXPECT_LE(qint64(now), after + 1);
}

namespace {

// A translator that answers from code instead of a loaded file. It knows two texts of one context
// and returns a null string for everything else, which sends the lookup on to the next translator
// and at last to the source text.
class GermanTabs : public QTranslator {
public:
    // A QTranslator without a loaded file reports itself empty, and installTranslator returns
    // false for an empty one without announcing a language change.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "ImageWindow")
            return QString();
        if (QByteArray(source) == "After")
            return QStringLiteral("Nachher");
        if (QByteArray(source) == "Before")
            return QStringLiteral("Vorher");
        return QString();
    }
};

// Collects every message logged while it lives.
class AllMessages {
public:
    AllMessages()
    {
        // Qt's handler is a plain function without an object, so it reaches the collector through
        // this static pointer. The pointer is set before the handler is installed, so that the
        // first message already finds its list.
        s_current = this;
        m_previous = qInstallMessageHandler(&Handler);
    }
    ~AllMessages()
    {
        // The reverse order of the constructor: the former handler is back before the pointer
        // goes. One collector can live at a time.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList messages;

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& m)
    {
        if (s_current)
            s_current->messages << m;
    }
    static inline AllMessages* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST_F(ToolInterface, the_tabs_follow_the_shells_language_relay_and_a_plain_application_makes_no_connection_warning)
{
    {
        // Declared before the window so that it hears everything its construction logs. The
        // messages are kept here and not passed on to the former handler.
        AllMessages log;
        DV::ImageWindow plain;
        for (const QString& m : log.messages)
            EXPECT_FALSE(m.contains(QStringLiteral("Object::connect"))) << m.toStdString();
    }
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    Tavno::ShellServices shell(&store);
    // The instance is in place before the window below is made, so the window can find the relay
    // from the start.
    Tavno::ShellServices::setInstance(&shell);
    {
        // The block ends the window before the shell's instance is cleared and the shell itself
        // goes.
        auto w = ShowWindow(400, 200);
        GermanTabs german;
        QCoreApplication::installTranslator(&german);
        shell.announceLanguage(QStringLiteral("de"));
        EXPECT_EQ(w->WindowLayout()->TabButton(0)->text(), QStringLiteral("Nachher"));
        EXPECT_EQ(w->WindowLayout()->TabButton(1)->text(), QStringLiteral("Vorher"));
        // Removed before the next announcement, so that the tabs fall back to their source texts
        // when they ask again.
        QCoreApplication::removeTranslator(&german);
        shell.announceLanguage(QStringLiteral("en"));
        EXPECT_EQ(w->WindowLayout()->TabButton(0)->text(), QStringLiteral("After"));
    }
    Tavno::ShellServices::setInstance(nullptr);
}
