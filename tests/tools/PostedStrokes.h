#pragma once

// A tool of the tests given its nodes as the view gives them: a press, moves and a release
// posted to the tool's real job thread, then the wait until the job has reported everything;
// and a stroke whose release never came (the window went away in the middle).

#include "core/geometry/Point.h"

#include <vector>

namespace ToolTest {

template <class Tool>
class PostedStrokes : public Tool {
public:
    using Tool::Tool;
    using typename Tool::NodeInfo;
    using Tool::FillJobData;
    using Tool::WaitForPostedNodes;

    void post(int kind, double x, double y)
    {
        NodeInfo n;
        n.toolId = this->toolId;
        n.kind = kind;
        n.pos = {x, y};
        FillJobData(&n);
    }
    void stroke(const std::vector<Tavno::Detail::PointT<double>>& points)
    {
        post(1, points.front().x, points.front().y);
        for (std::size_t i = 1; i < points.size(); ++i)
            post(2, points[i].x, points[i].y);
        post(3, points.back().x, points.back().y);
        WaitForPostedNodes();
    }
    void beginOnly(double x, double y)
    {
        post(1, x, y);
        this->currentPos = this->anchorPos = {x, y};
        this->drawing = true;
        WaitForPostedNodes();
    }
};

} // namespace ToolTest
