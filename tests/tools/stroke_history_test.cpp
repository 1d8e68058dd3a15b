// The stroke tool on a masking document with its real job thread: each stroke is one history
// step named after the pencil, shown in the stroke pyramid and stored in the document; undo and
// redo bring the stored strokes back; a stroke that changes nothing leaves no step. Expected
// pixels come from the disc and capsule rules on a flat array.
#include "TestPencil.h"
#include "ToolTestSupport.h"

#include "core/base/Locking.h"
#include "tools/StrokeTool.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using RunTest::DocumentPicture;
using RunTest::Session;
using ToolTest::Pencil;
using Tavno::StrokeTool;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

std::vector<std::uint8_t> strokesOf(const Session& s)
{
    return RunTest::bytesOf(*s.du.strokesPyramid.channelReadOnly(Tavno::DataStorage::Indexed));
}

// Pixels of a round-capped segment by the capsule rule (odd diameter: snapped to centres).
void paintCapsule(std::vector<std::uint8_t>& v, int w, int h, PointT<double> a, PointT<double> b, double r,
                  std::uint8_t value)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double vx = b.x - a.x, vy = b.y - a.y;
            const double len2 = vx * vx + vy * vy;
            double t = len2 > 0 ? ((px - a.x) * vx + (py - a.y) * vy) / len2 : 0.0;
            t = std::max(0.0, std::min(1.0, t));
            const double dx = px - (a.x + t * vx), dy = py - (a.y + t * vy);
            if (dx * dx + dy * dy <= r * r)
                v[std::size_t(y) * w + x] = value;
        }
}

RunTest::Image photo(int w, int h)
{
    RunTest::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = RunTest::rgba((x * 7) & 255, (y * 5) & 255, 90);
    return img;
}

TEST(StrokeHistory, KeepStrokeIsOneNamedStepShownAndStoredAndUndoRedoRestoreIt)
{
    ToolTest::application();
    Session s(RunTest::planeOf(photo(160, 120)));
    ASSERT_TRUE(s.made);
    const std::vector<std::uint8_t> before = strokesOf(s);
    const auto historyBefore = s.historyTexts();
    Pencil pen(s);
    pen.toolId = 3;
    pen.setPenSize(7);
    pen.stroke({{20.5, 30.5}, {60.5, 30.5}, {60.5, 80.5}});
    EXPECT_FALSE(pen.StrokeOpen());
    EXPECT_FALSE(s.ws.InTransaction());

    std::vector<std::uint8_t> expected(before);
    paintCapsule(expected, 160, 120, {20.5, 30.5}, {60.5, 30.5}, 3.5, 2);
    paintCapsule(expected, 160, 120, {60.5, 30.5}, {60.5, 80.5}, 3.5, 2);
    EXPECT_EQ(strokesOf(s), expected);

    auto texts = s.historyTexts();
    ASSERT_EQ(texts.size(), historyBefore.size() + 1);
    EXPECT_EQ(texts.back(), "Keep Area Pencil{TC}PluginUIClass");
    const Tavno::Document::UndoRedo* g = s.ws.History().ActiveGroup(s.ws.History().CurrentState());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Entries().back().infoText, QStringLiteral(":/png/Resources/blue_pen"));

    s.ws.Undo();
    EXPECT_EQ(strokesOf(s), before);
    s.ws.Redo();
    EXPECT_EQ(strokesOf(s), expected);
}

TEST(StrokeHistory, ErasingNothingAndPaintingOutsideLeaveNoStepAndTheDocumentUnchanged)
{
    ToolTest::application();
    Session s(RunTest::planeOf(photo(100, 80)));
    const DocumentPicture picture(s);
    const std::vector<std::uint8_t> before = strokesOf(s);
    Pencil pen(s);
    pen.toolId = 4;
    pen.setPenSize(9);
    pen.stroke({{10, 10}, {50, 40}});
    pen.toolId = 3;
    pen.stroke({{-40, -40}, {-20, -35}, {-30, 200}});
    EXPECT_TRUE(DocumentPicture(s) == picture);
    EXPECT_EQ(strokesOf(s), before);
    EXPECT_FALSE(s.ws.InTransaction());
}

TEST(StrokeHistory, UniformTileUnderALargePenReachesPyramidAndDocumentWhenTheRestAlreadyHeldTheValue)
{
    ToolTest::application();
    Session s(RunTest::planeOf(photo(192, 192)));
    // Everything but tile (1, 1) already holds the drop value.
    std::vector<std::uint8_t> codes(192 * 192, 1);
    for (int y = 64; y < 128; ++y)
        for (int x = 64; x < 128; ++x)
            codes[std::size_t(y) * 192 + x] = 0;
    s.paintStrokes(codes, RectT<int>(0, 0, 192, 192));
    const auto stepsBefore = s.historyTexts().size();
    Pencil pen(s);
    pen.toolId = 1;
    pen.setPenSize(400);
    pen.stroke({{96.0, 96.0}});
    EXPECT_EQ(strokesOf(s), std::vector<std::uint8_t>(192 * 192, 1));
    EXPECT_EQ(s.historyTexts().size(), stepsBefore + 1);
    // The document holds the stroke: undo and redo go through the stored strokes.
    s.ws.Undo();
    EXPECT_EQ(strokesOf(s), codes);
    s.ws.Redo();
    EXPECT_EQ(strokesOf(s), std::vector<std::uint8_t>(192 * 192, 1));
}

TEST(StrokeHistory, DisconnectingInTheMiddleOfAStrokeCommitsItAndLeavesNoEditOpen)
{
    ToolTest::application();
    Session s(RunTest::planeOf(photo(100, 80)));
    const auto stepsBefore = s.historyTexts().size();
    Pencil pen(s);
    pen.toolId = 3;
    pen.setPenSize(5);
    pen.beginOnly(40.5, 40.5);
    EXPECT_TRUE(s.ws.InTransaction());
    // An open stroke holds the work space in the painting tool's busy mode.
    EXPECT_EQ(int(s.ws.BusyMode()), 6);
    pen.OnDisconnectImageWindow();
    EXPECT_FALSE(pen.StrokeOpen());
    EXPECT_FALSE(s.ws.InTransaction());
    EXPECT_EQ(s.historyTexts().size(), stepsBefore + 1);
    EXPECT_EQ(strokesOf(s)[40 * 100 + 40], 2);
}

} // namespace
