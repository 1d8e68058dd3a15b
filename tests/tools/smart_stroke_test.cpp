// The quick-selection brush on a masking document loaded from a PNG file, with its real job
// thread: each stroke is one history step that edits the document's selection; expected
// selections come from the flood and merge rules and the coverage rule on flat arrays.
#include "SmartTestSupport.h"
#include "PostedStrokes.h"
#include "ToolTestSupport.h"

#include "core/qimage/QImageBridge.h"
#include "document/Selection.h"
#include "document/commands/SelectionCommands.h"

#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace SmartTest;
using RunTest::Session;
namespace Doc = Tavno::Document;

class Quick : public ToolTest::PostedStrokes<SmartTool> {
public:
    explicit Quick(Session& s) : PostedStrokes(nullptr)
    {
        setName(5, "PluginUIClass", "Quick Selection");
        setIconName(5, "tools/smart_brush");
        toolId = 5;
        setDataProv(&s.du);
        InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), false, QThread::LowPriority);
    }
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}

    void waitForJob() { WaitForPostedNodes(); }
};

// The picture saved as a PNG file and read back through the Qt image bridge.
std::unique_ptr<Session> sessionFromPng(int w, int h, const std::function<QRgb(int, int)>& pixel)
{
    ToolTest::application();
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixel(x, y));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.png"));
    if (!image.save(file))
        return nullptr;
    QImage loaded(file);
    DS::PixelPlane plane;
    if (loaded.isNull() || !DS::QImage2DataStorage(plane, loaded, false, false))
        return nullptr;
    auto s = std::make_unique<Session>(plane);
    if (!s->made || !s->du.makeSrcLab(nullptr))
        return nullptr;
    return s;
}

// The active selection in document coordinates (0 where its raster does not reach).
Flat selectionOf(const Session& s)
{
    const Doc::DocumentData& doc = *s.ws.GetDocument();
    const int w = doc.GetSize().width, h = doc.GetSize().height;
    Flat out(std::size_t(w) * h, 0);
    const unsigned id = s.ws.ActiveSelection();
    const Doc::shared_ptr<Doc::Selection> sel = id ? doc.GetSelection(id, false) : Doc::shared_ptr<Doc::Selection>();
    if (!sel || !sel->Raster())
        return out;
    const Flat raster = flatOf(*sel->Raster());
    const int rw = sel->Raster()->width(), rh = sel->Raster()->height();
    for (int y = 0; y < rh; ++y)
        for (int x = 0; x < rw; ++x) {
            const int dx = x + sel->Offset().x, dy = y + sel->Offset().y;
            if (dx >= 0 && dy >= 0 && dx < w && dy < h)
                out[std::size_t(dy) * w + dx] = raster[std::size_t(y) * rw + x];
        }
    return out;
}

const QRgb kGrey = qRgb(190, 190, 190), kBlue = qRgb(30, 40, 160);

TEST(SmartStroke, FloodStrokeIsOneNamedStepThatSelectsTheFlatRegionAndUndoRedoRestoreIt)
{
    const int w = 200, h = 120;
    auto s = sessionFromPng(w, h, [](int x, int) { return x < 100 ? kGrey : kBlue; });
    ASSERT_TRUE(s);
    const auto stepsBefore = s->historyTexts().size();
    Quick tool(*s);
    tool.stroke({{40, 60}, {50, 60}});
    EXPECT_FALSE(tool.StrokeOpen());
    EXPECT_FALSE(s->ws.InTransaction());
    // The flood takes the grey half; the merge softens its edge inside the dirty tiles.
    Flat map(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 100; ++x)
            map[std::size_t(y) * w + x] = 255;
    const Flat expected = mergeFlat(map, Flat(map.size(), 0), w, false, RectT<int>(0, 0, 128, 120));
    EXPECT_EQ(selectionOf(*s), expected);
    const auto texts = s->historyTexts();
    ASSERT_EQ(texts.size(), stepsBefore + 1);
    EXPECT_EQ(texts.back(), "Quick Selection{TC}PluginUIClass");
    const Doc::UndoRedo* g = s->ws.History().ActiveGroup(s->ws.History().CurrentState());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Entries().back().infoText, QStringLiteral("tools/smart_brush"));
    // A committed Replace stroke leaves the tool adding.
    EXPECT_EQ(tool.Mode(), SmartTool::Add);
    s->ws.Undo();
    EXPECT_EQ(selectionOf(*s), Flat(map.size(), 0));
    s->ws.Redo();
    EXPECT_EQ(selectionOf(*s), expected);
}

TEST(SmartStroke, OpenStrokeHoldsTheWorkSpaceInTheComputationBusyMode)
{
    auto s = sessionFromPng(100, 80, [](int, int) { return kGrey; });
    ASSERT_TRUE(s);
    Quick tool(*s);
    tool.beginOnly(30.5, 30.5);
    EXPECT_TRUE(s->ws.InTransaction());
    EXPECT_EQ(int(s->ws.BusyMode()), 10);
    tool.OnDisconnectImageWindow();
    EXPECT_FALSE(s->ws.InTransaction());
    EXPECT_FALSE(tool.StrokeOpen());
}

TEST(SmartStroke, ReplaceKeepsOnlyThePensPixelsAndThenAddExtendsThem)
{
    const int w = 160, h = 100;
    auto s = sessionFromPng(w, h, [](int x, int y) { return qRgb((x * 7) & 255, (y * 5) & 255, 90); });
    ASSERT_TRUE(s);
    Doc::UserCommands::SelectAll(&s->ws);
    ASSERT_EQ(selectionOf(*s), Flat(std::size_t(w) * h, 255));
    Quick tool(*s);
    tool.setLambda(0);
    tool.setPenSize(9);
    // A click: one dab.
    tool.stroke({{40.3, 50.6}});
    Flat expected = brushFlat(Flat(std::size_t(w) * h, 0), w, h, {{40.3, 50.6}}, 4.5f, false);
    EXPECT_EQ(selectionOf(*s), expected);
    EXPECT_EQ(tool.Mode(), SmartTool::Add);
    const std::vector<PointT<double>> second = {{100, 20}, {120, 70}, {90, 90}};
    tool.stroke(second);
    expected = brushFlat(expected, w, h, second, 4.5f, false);
    EXPECT_EQ(selectionOf(*s), expected);
    // Subtract cuts a path through it.
    tool.setMode(SmartTool::Subtract);
    const std::vector<PointT<double>> third = {{30, 50}, {130, 50}};
    tool.stroke(third);
    expected = brushFlat(expected, w, h, third, 4.5f, true);
    EXPECT_EQ(selectionOf(*s), expected);
}

TEST(SmartStroke, ReplaceStrokeOutsideTheImageLeavesNoStepAndStaysReplace)
{
    const int w = 120, h = 90;
    auto s = sessionFromPng(w, h, [](int, int) { return kGrey; });
    ASSERT_TRUE(s);
    Doc::UserCommands::SelectAll(&s->ws);
    const Flat before = selectionOf(*s);
    const auto steps = s->historyTexts();
    Quick tool(*s);
    for (int lambda : {0, 25}) {
        tool.setLambda(lambda);
        tool.stroke({{-50, -40}, {-20, -60}, {-30, 200}});
        EXPECT_EQ(tool.Mode(), SmartTool::Replace);
        EXPECT_EQ(s->historyTexts(), steps);
        EXPECT_EQ(selectionOf(*s), before);
        EXPECT_FALSE(s->ws.InTransaction());
    }
}

TEST(SmartStroke, ContinueRecordsEndedAtTheLastPositionReachTheCommittedSelection)
{
    const int w = 150, h = 110;
    auto s = sessionFromPng(w, h, [](int, int) { return kBlue; });
    ASSERT_TRUE(s);
    Quick tool(*s);
    tool.setLambda(0);
    tool.setPenSize(7);
    const std::vector<PointT<double>> path = {{10, 10}, {40, 30}, {80, 30}, {120, 90}};
    // Press, continues and an end record at the last continue's position, posted at once.
    tool.post(1, path[0].x, path[0].y);
    for (std::size_t i = 1; i < path.size(); ++i)
        tool.post(2, path[i].x, path[i].y);
    tool.post(3, path.back().x, path.back().y);
    tool.waitForJob();
    const Flat expected = brushFlat(Flat(std::size_t(w) * h, 0), w, h, path, 3.5f, false);
    EXPECT_EQ(selectionOf(*s), expected);
    // The committed step holds it: undo and redo go through the history.
    s->ws.Undo();
    EXPECT_EQ(selectionOf(*s), Flat(expected.size(), 0));
    s->ws.Redo();
    EXPECT_EQ(selectionOf(*s), expected);
}

TEST(SmartStroke, MovedSelectionIsEditedAtItsDocumentPosition)
{
    const int w = 140, h = 100;
    auto s = sessionFromPng(w, h, [](int, int) { return kGrey; });
    ASSERT_TRUE(s);
    // A selection whose raster starts at (16, 8), all selected.
    s->ws.BeginTransaction(QStringLiteral("Place"), QString(), 0);
    Doc::shared_ptr<Doc::Selection> created;
    s->ws.CreateSelectionRaster(created, true, false);
    ASSERT_TRUE(created);
    Doc::shared_ptr<Doc::Selection>& sel = s->ws.rwGetSelection(s->ws.rwDocument(), created->Id(), 0);
    DS::DataChannel raster(SizeT<int>{w - 16, h - 8}, DS::CT_UInt8);
    const std::uint8_t full = 255;
    raster.fillRect(raster.rect(), &full);
    sel->SetRaster(DS::DataChannel::shared_ptr_t(new DS::DataChannel(raster)));
    sel->SetOffset(PointT<int>(16, 8));
    s->ws.Commit();
    const Flat before = selectionOf(*s);
    Quick tool(*s);
    tool.setLambda(0);
    tool.setPenSize(11);
    tool.setMode(SmartTool::Subtract);
    const std::vector<PointT<double>> path = {{50, 40}, {90, 60}};
    tool.stroke(path);
    const unsigned id = s->ws.ActiveSelection();
    const Doc::shared_ptr<Doc::Selection> now = s->ws.GetDocument()->GetSelection(id, false);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->Offset(), PointT<int>(16, 8));
    EXPECT_EQ(selectionOf(*s), brushFlat(before, w, h, path, 5.5f, true));
}

class SmartStrokeMask : public ::testing::TestWithParam<int> {};

// 8-bit documents come from a PNG file, 16-bit ones straight from pixels.
TEST_P(SmartStrokeMask, AreasWithoutMaskCountAsWhiteForTheFlood)
{
    const int w = 180, h = 100;
    const auto colour = [](int x, int) { return x < 90 ? qRgb(255, 255, 255) : kBlue; };
    std::unique_ptr<Session> s;
    if (GetParam() == DS::CT_UInt8) {
        s = sessionFromPng(w, h, colour);
    } else {
        ToolTest::application();
        RunTest::Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.at(x, y) = colour(x, y) | 0xFF000000u;
        s = std::make_unique<Session>(RunTest::planeOf(image, DS::ChannelType(GetParam())));
        ASSERT_TRUE(s->made && s->du.makeSrcLab(nullptr));
    }
    ASSERT_TRUE(s);
    // The right half's colour is cut away by the Foreground mask.
    s->ws.BeginTransaction(QStringLiteral("Cut"), QString(), 0);
    DS::DataChannel* mask = s->ws.rwLayerMask(s->du.idForeground);
    ASSERT_NE(mask, nullptr);
    const std::uint64_t zero = 0;
    mask->fillRect(RectT<int>(90, 0, w, h), &zero);
    s->ws.Commit();
    Quick tool(*s);
    tool.stroke({{20, 20}});
    // The whole image floods; the merge leaves it fully selected.
    EXPECT_EQ(selectionOf(*s), Flat(std::size_t(w) * h, 255));
    // Without the cut the blue half stays out.
    s->ws.Undo();
    s->ws.Undo();
    tool.setMode(SmartTool::Replace);
    tool.stroke({{20, 20}});
    const Flat sel = selectionOf(*s);
    EXPECT_EQ(sel[std::size_t(50) * w + 150], 0);
    EXPECT_EQ(sel[std::size_t(50) * w + 20], 255);
}

INSTANTIATE_TEST_SUITE_P(Depths, SmartStrokeMask, ::testing::Values(int(DS::CT_UInt8), int(DS::CT_UInt16)));

TEST(SmartStroke, ToleranceRaisedDuringAStrokeFloodsWithoutTheMarksOfAnEarlierStroke)
{
    const int w = 200, h = 120;
    auto s = sessionFromPng(w, h, [](int x, int) { return x < 100 ? kGrey : kBlue; });
    ASSERT_TRUE(s);
    Quick tool(*s);
    // An earlier stroke flooded the grey half; it is undone.
    tool.stroke({{40, 60}});
    s->ws.Undo();
    tool.setMode(SmartTool::Replace);
    // A stroke begun at tolerance 0 on the blue half; the tolerance goes up before it moves on.
    tool.setLambda(0);
    tool.beginOnly(150, 60);
    tool.setLambda(25);
    tool.post(2, 160, 60);
    tool.post(3, 160, 60);
    tool.waitForJob();
    ASSERT_FALSE(s->ws.InTransaction());
    const Flat dab = brushFlat(Flat(std::size_t(w) * h, 0), w, h, {{150, 60}}, 5.f, false);
    Flat map(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 100; x < w; ++x)
            map[std::size_t(y) * w + x] = 255;
    EXPECT_EQ(selectionOf(*s), mergeFlat(map, dab, w, false, RectT<int>(64, 0, 200, 120)));
}

} // namespace
