// The brush tool in a real image window over a masking document, with spontaneous events: a
// click of the restore brush is one history step that brings the source alpha back under the
// pointer, and cancelling the context panel restores the current brush's values only.
#include "WindowTestSupport.h"

#include "WorkSpaceBindingSupport.h"
#include "core/pixel/DataExchange.h"
#include "document/scenegraph/SceneGraph.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"
#include "tools/BrushTool.h"
#include "widgets/TavnoParam.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace WindowTest;
using Tavno::BrushTool;
using Tavno::GPU::FastViewport;
namespace DS = Tavno::DataStorage;

namespace {

// A plane of one colour whose alpha, 210, is neither 0 nor 255, so a restored mask can be told
// from a cleared or a filled one.
DS::PixelPlane translucent(int w, int h)
{
    DS::PixelPlane plane(DS::ChannelSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha), DS::CT_UInt8, SizeT<int>{w, h});
    const unsigned char v[4] = {60, 120, 180, 210};
    const DS::Channel order[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    // Fills one channel at a time from a single sample; v and order have to keep the same
    // sequence.
    for (int c = 0; c < 4; ++c)
        plane.channelReadWrite(order[c])->fillRect(RectT<int>(0, 0, w, h), &v[c]);
    return plane;
}

class WindowBrush : public BrushTool {
public:
    WindowBrush() : BrushTool(nullptr)
    {
        // These two strings reappear in the history entry's text, joined as "Restore
        // Brush{TC}PluginUIClass", which the first test compares.
        setName(7, "PluginUIClass", "Restore Brush");
        setIconName(7, "tools/history_brush");
    }
    using BrushTool::AcceptContextUI;
    using BrushTool::WaitForPostedNodes;
};

// Member order matters: the data provider is built from the workspace pointer, and destruction
// runs backwards, with the tool first and the workspace last.
struct Painting {
    std::unique_ptr<Tavno::Document::WorkSpace> ws{new Tavno::Document::WorkSpace};
    Tavno::WorkingLayers layers;
    Tavno::DataUtils du{ws.get()};
    std::unique_ptr<DV::ImageWindow> window;
    FastViewport* master = nullptr;
    WindowBrush tool;

    Painting()
    {
        DV::initWorkSpaceView();
        // Fills in the layer ids, so it must run before they are copied to the data provider
        // below.
        BindingTest::SetMaskingDocument(*ws, translucent(300, 200), layers);
        du.idOriginal = layers.originalId;
        du.idForeground = layers.foregroundId;
        du.idBackground = layers.backgroundId;
        du.srcPyramid = ws->GetDocument()->GetLayer(layers.originalId)->RasterPlane();
        du.srcPyramid.setProfile(ws->GetDocument()->GetProfile());
        du.Resize(ws->GetDocument()->GetSize());
        window = ShowWindow(420, 340);
        master = window->MasterViewport();
        ws->SetImageWindow(window.get());
        // A constructor cannot use the ASSERT macros, so a failed wait is reported but the setup
        // goes on.
        EXPECT_TRUE(BindingTest::WaitValid(*ws));
        // At zoom 1.0 one viewport pixel is one image pixel, so pen sizes and pointer offsets can
        // be compared directly.
        window->SetImagePivotZoom(PointT<double>(150, 100), 1.0, false);
        Rest();
        // The tool gets its data before the window gets the tool, and only then do pointer events
        // arrive.
        tool.setDataProv(&du);
        window->SetTool(&tool);
        PointerAt(master, QPoint(150, 120));
        Enter(master, QPoint(150, 120));
        Move(master, QPoint(150, 120));
    }
    ~Painting()
    {
        // The destructor body runs before the members go, so window and workspace drop their raw
        // pointers while everything they point to still exists.
        window->SetTool(nullptr);
        ws->SetImageWindow(nullptr);
    }
    // Copies the foreground layer's mask row by row without padding: pixel (x, y) is at y * width
    // + x.
    std::vector<std::uint8_t> mask() const
    {
        const DS::DataChannel& m = *ws->GetDocument()->GetLayer(layers.foregroundId)->Mask();
        std::vector<std::uint8_t> v(std::size_t(m.width()) * m.height());
        DS::getData(m, m.rect(), v.data(), unsigned(m.width()));
        return v;
    }
};

} // namespace

using BrushWindow = WindowFixture;

TEST_F(BrushWindow, RestoreClickUnderThePointerIsOneStepWithTheSourceAlphaBack)
{
    Painting p;
    // The clearing is committed as a step of its own before the steps are counted, so the click
    // alone accounts for the difference.
    p.ws->BeginTransaction(QStringLiteral("Clear"), QString(), Tavno::Document::bmEdit);
    const std::uint8_t zero = 0;
    DS::DataChannel* m = p.ws->rwLayerMask(p.layers.foregroundId);
    m->fillRect(m->rect(), &zero);
    p.ws->Commit();
    const std::size_t steps = p.ws->History().ActiveGroup(p.ws->History().CurrentState())->Entries().size();
    p.tool.toolId = 7;
    p.tool.setPenSize(11);
    p.tool.setPenHard(100);
    Press(p.master, QPoint(150, 120));
    Release(p.master, QPoint(150, 120));
    // The stroke's posted nodes have to finish before the history and the mask are read.
    p.tool.WaitForPostedNodes();
    // Fetched again because the stroke changes the history; from before it only the count is kept.
    const auto* group = p.ws->History().ActiveGroup(p.ws->History().CurrentState());
    ASSERT_EQ(group->Entries().size(), steps + 1);
    EXPECT_EQ(group->Entries().back().undoText, QStringLiteral("Restore Brush{TC}PluginUIClass"));
    // Converts the pointer to image coordinates, as the image does not start at the viewport's
    // corner. The 300 below is the document's width.
    const PointT<double> q = p.window->Viewport2Image(PointT<double>(150, 120));
    const auto mask = p.mask();
    EXPECT_EQ(mask[std::size_t(int(q.y)) * 300 + std::size_t(int(q.x))], 210);
    // 30 pixels to the right is well beyond a pen of size 11, so the cleared value must remain.
    EXPECT_EQ(mask[std::size_t(int(q.y)) * 300 + std::size_t(int(q.x) + 30)], 0);
}

TEST_F(BrushWindow, CancellingTheContextPanelRestoresTheCurrentBrushsValuesOnly)
{
    Painting p;
    p.tool.toolId = 8;
    QWidget* panel = p.tool.MakeContextUI();
    ASSERT_NE(panel, nullptr);
    // Changed after the panel was made, so cancelling has something to undo: 70 goes back to 20,
    // in the parameters and in the panel's control.
    p.tool.setTolerance(70);
    p.tool.AcceptContextUI(false);
    EXPECT_EQ(p.tool.parameters().tolerance, 20);
    TavnoParam* tolerance = nullptr;
    for (TavnoParam* t : panel->findChildren<TavnoParam*>())
        if (t->getText().contains(QStringLiteral("Tolerance")))
            tolerance = t;
    ASSERT_NE(tolerance, nullptr);
    EXPECT_EQ(tolerance->intValue(), 20);
    p.tool.toolId = 6;
    p.tool.MakeContextUI();
    // Tolerance and opacity are not among the values of brush 6, so cancelling its panel leaves
    // both as set here.
    p.tool.setTolerance(70);
    p.tool.setPenOpacity(40);
    p.tool.AcceptContextUI(false);
    EXPECT_EQ(p.tool.parameters().tolerance, 70);
    EXPECT_EQ(p.tool.parameters().penOpacity, 40);
}
