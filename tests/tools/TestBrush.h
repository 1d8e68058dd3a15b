#pragma once

// The four brushes (magic, restore, erase opacity, blur) on a masking session, with the tool's
// real job thread: nodes posted as the view posts them, a stroke waited for node by node, and a
// cancel that can be made to come in the middle of the next segment.

#include "PostedStrokes.h"
#include "ToolTestSupport.h"

#include "tools/BrushTool.h"

#include <QThread>

#include <vector>

namespace ToolTest {

using RunTest::Session;
using Tavno::Detail::PointT;

class Brush : public PostedStrokes<Tavno::BrushTool> {
public:
    Brush(Session& s, int id) : PostedStrokes(nullptr)
    {
        setName(6, "PluginUIClass", "Magic Brush");
        setIconName(6, "tools/magic_brush");
        setName(7, "PluginUIClass", "Restore Brush");
        setIconName(7, "tools/history_brush");
        setName(8, "PluginUIClass", "Erase opacity Brush");
        setIconName(8, "tools/erase");
        setName(9, "PluginUIClass", "Blur Brush");
        setIconName(9, "tools/blur");
        setDataProv(&s.du);
        toolId = id;
        InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), false, QThread::LowPriority);
    }
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
    // Waited for node by node.
    void stroke(const std::vector<PointT<double>>& points)
    {
        post(1, points.front().x, points.front().y);
        WaitForPostedNodes();
        for (std::size_t i = 1; i < points.size(); ++i) {
            post(2, points[i].x, points[i].y);
            WaitForPostedNodes();
        }
        post(3, points.back().x, points.back().y);
        WaitForPostedNodes();
    }
    // Disables the job context in the middle of the next segment (as the tool does on a cancel).
    void DrawPair(const NodeInfo& a, const NodeInfo& b) override
    {
        BrushTool::DrawPair(a, b);
        if (cancelNext) {
            cancelNext = false;
            SetEnableJobContext(false);
        }
    }
    bool cancelNext = false;
};

} // namespace ToolTest
