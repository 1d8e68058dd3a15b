// The eyedropper in a real image window over a masking document, with spontaneous events: a
// click picks the pixel under the pointer, a double click picks too, and Control freezes the
// ring so that its lightness scale can be clicked. Expected colours are the document's pixels.
#include "WindowTestSupport.h"

#include "WorkSpaceBindingSupport.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"
#include "tools/EyeDropperTool.h"
#include "document/scenegraph/SceneGraph.h"

#include <QSignalSpy>
#include "core/pixel/DataExchange.h"
#include <cstdio>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace WindowTest;
using Tavno::EyeDropperTool;
using Tavno::GPU::FastViewport;
namespace DS = Tavno::DataStorage;

namespace {

// An opaque plane of one colour: every pixel gives the same expected value, so the tests do not
// depend on the exact pixel hit.
DS::PixelPlane uniform(int w, int h, int r, int g, int b)
{
    const DS::ChannelSet rgba(4, DS::Red, DS::Green, DS::Blue, DS::Alpha);
    DS::PixelPlane plane(rgba, DS::CT_UInt8, SizeT<int>{w, h});
    // The casts are needed because a braced list does not allow narrowing an int variable to
    // unsigned char.
    const unsigned char v[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                static_cast<unsigned char>(b), 255};
    const DS::Channel order[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    for (int c = 0; c < 4; ++c)
        plane.channelReadWrite(order[c])->fillRect(RectT<int>(0, 0, w, h), &v[c]);
    return plane;
}

// The masking document bound to a shown window, as the main window has it after a load.
struct Picking {
    std::unique_ptr<Tavno::Document::WorkSpace> ws{new Tavno::Document::WorkSpace};
    Tavno::WorkingLayers layers;
    // Built from the workspace pointer, so it has to stay below that member.
    Tavno::DataUtils du{ws.get()};
    std::unique_ptr<DV::ImageWindow> window;
    // Not owned: it belongs to the window and is valid only as long as the window is.
    FastViewport* master = nullptr;
    EyeDropperTool tool{nullptr};

    Picking()
    {
        DV::initWorkSpaceView();
        // Sets the layer ids that the following lines hand to the data provider.
        BindingTest::SetMaskingDocument(*ws, uniform(300, 200, 200, 40, 30), layers);
        du.idOriginal = layers.originalId;
        du.idForeground = layers.foregroundId;
        du.idBackground = layers.backgroundId;
        du.srcPyramid = ws->GetDocument()->GetLayer(layers.originalId)->RasterPlane();
        du.srcPyramid.setProfile(ws->GetDocument()->GetProfile());
        du.Resize(ws->GetDocument()->GetSize());
        window = ShowWindow(420, 340);
        master = window->MasterViewport();
        ws->SetImageWindow(window.get());
        // The workspace must be bound to the window before this wait; a failure is only recorded,
        // since ASSERT cannot be used in a constructor.
        EXPECT_TRUE(BindingTest::WaitValid(*ws));
        window->SetImagePivotZoom(PointT<double>(150, 100), 1.0, false);
        Rest();
        tool.setDataProv(&du);
        window->SetTool(&tool);
        PointerAt(master, QPoint(150, 120));
        Enter(master, QPoint(150, 120));
        // Leaves the tool with a sampled point, which the first test requires before it clicks.
        Move(master, QPoint(150, 120));
    }
    ~Picking()
    {
        // Both links are cut here, before the members are destroyed, so neither side keeps a
        // pointer to a destroyed object.
        window->SetTool(nullptr);
        ws->SetImageWindow(nullptr);
    }
};

// Compares each channel on its own and ignores alpha; with the tolerance of 2, a red of 198 to 202
// matches 200.
bool near(const QColor& a, const QColor& b, int tol = 2)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

} // namespace

using EyeDropperWindow = WindowFixture;

TEST_F(EyeDropperWindow, ClickAndDoubleClickPickThePixelUnderThePointer)
{
    Picking p;
    // Made after the setup, so it counts only what the clicks below emit.
    QSignalSpy spy(&p.tool, &EyeDropperTool::colorSelected);
    ASSERT_TRUE(EyeDropperTool::IsColor(p.tool.PointColor()));
    Press(p.master, QPoint(150, 120));
    Release(p.master, QPoint(150, 120));
    ASSERT_EQ(spy.count(), 1);
    const QColor picked = spy.at(0).at(0).value<QColor>();
    EXPECT_TRUE(near(picked, QColor(200, 40, 30))) << picked.name().toStdString();
    DoubleClick(p.master, QPoint(150, 120));
    Release(p.master, QPoint(150, 120));
    // A lower bound: the double click has to add at least one signal, and the exact number is left
    // open.
    EXPECT_GE(spy.count(), 2);
    EXPECT_TRUE(near(p.tool.SelectedColor().GetQColor(nullptr), QColor(200, 40, 30)));
}

TEST_F(EyeDropperWindow, ControlFreezesTheRingAndAClickOnTheScaleRightEndPicksALighterColour)
{
    Picking p;
    QSignalSpy spy(&p.tool, &EyeDropperTool::colorSelected);
    // Pressed with the pointer resting at (150, 120), so the ring freezes around that point and
    // the offsets below count from there.
    Key(p.master, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(p.tool.Frozen());
    const DAffineTransform placed = p.tool.Cursor().Transform();
    // The offset is (54, -1), and 54 * 54 + 1 = 2917 lies within the outer ring, between 48 and 60
    // pixels from the centre. One pixel above the axis is where the scale has its light end.
    Mouse(p.master, QEvent::MouseMove, QPoint(150 + 54, 119), Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    // The ring has to stay where it was, or the click below would land on another part of it.
    EXPECT_EQ(p.tool.Cursor().Transform().m[6], placed.m[6]);
    EXPECT_EQ(p.tool.Cursor().Transform().m[7], placed.m[7]);
    // Each event carries the Control modifier itself, as it would while the key is held.
    Press(p.master, QPoint(150 + 54, 119), Qt::LeftButton, Qt::ControlModifier);
    Release(p.master, QPoint(150 + 54, 119), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(spy.count(), 1);
    const QColor picked = spy.at(0).at(0).value<QColor>();
    // The base colour has lightness (200 + 30) / 2 = 115, so the picked one must exceed 125.
    EXPECT_GT(picked.lightness(), QColor(200, 40, 30).lightness() + 10);
    // The scale is rebuilt around the picked colour.
    EXPECT_TRUE(near(p.tool.BaseColor().GetQColor(nullptr), picked));
    // A click inside radius 34 picks nothing.
    Press(p.master, QPoint(150 + 10, 120), Qt::LeftButton, Qt::ControlModifier);
    Release(p.master, QPoint(150 + 10, 120), Qt::LeftButton, Qt::ControlModifier);
    // Still the one signal from the scale: 10 pixels from the centre is in the ring's open middle.
    EXPECT_EQ(spy.count(), 1);
    // The release event already carries no modifier, and the ring is free again after it.
    Key(p.master, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(p.tool.Frozen());
}
