#pragma once

// The keep and drop pencils and the stroke eraser on a masking session, with the tool's real
// job thread: strokes posted as the view posts them, each waited for until its job has
// reported everything.

#include "ToolTestSupport.h"

#include "tools/StrokeTool.h"

#include <QThread>

#include <vector>

namespace ToolTest {

using RunTest::Session;
using Tavno::Detail::PointT;

class Pencil : public Tavno::StrokeTool {
public:
    explicit Pencil(Session& s) : StrokeTool(nullptr)
    {
        setName(1, "PluginUIClass", "Drop Area Pencil");
        setIconName(1, ":/png/Resources/red_pen");
        setName(3, "PluginUIClass", "Keep Area Pencil");
        setIconName(3, ":/png/Resources/blue_pen");
        setName(4, "PluginUIClass", "Stroke Eraser");
        setIconName(4, "tools/erase");
        setDataProv(&s.du);
        InitJobContext(this, SLOT(SignalFromWorkThread(int,const void*)), false, QThread::LowPriority);
    }
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
    using StrokeTool::FillJobData;
    using StrokeTool::NodeInfo;
    using StrokeTool::WaitForPostedNodes;

    void post(int kind, double x, double y)
    {
        NodeInfo n;
        n.toolId = toolId;
        n.kind = kind;
        n.pos = {x, y};
        FillJobData(&n);
    }
    // A press, moves and a release, then the wait until the job has reported everything.
    void stroke(const std::vector<PointT<double>>& points)
    {
        post(1, points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i)
            post(2, points[i].x, points[i].y);
        post(3, points.back().x, points.back().y);
        WaitForPostedNodes();
    }
    // A stroke whose release never came (the window went away in the middle).
    void beginOnly(double x, double y)
    {
        post(1, x, y);
        currentPos = anchorPos = {x, y};
        drawing = true;
        WaitForPostedNodes();
    }
};

} // namespace ToolTest
