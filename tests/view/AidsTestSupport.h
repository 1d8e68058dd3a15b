#pragma once

// Helpers of the measuring-aid tests: an image window showing a solid image whose top-left
// corner stands at the master viewport's (0, 0), with or without rulers, and readers of the
// line sets that grid, guides, highlight and drag lines leave in their decorations.

#include "EventWaits.h"
#include "WindowTestSupport.h"

#include "view/gpu/DecoShape.h"
#include "view/gpu/VectorShapes.h"
#include "view/window/Assistant.h"
#include "view/window/CornerWidget.h"
#include "view/window/Ruler.h"

#include <cmath>

namespace AidsTest {

using namespace WindowTest;
using Tavno::GPU::Decoration;
using Tavno::GPU::FastViewport;
using Line = std::pair<PointT<double>, PointT<double>>;

// The pairs of points of a line set.
inline std::vector<Line> Lines(const Decoration& d, int id)
{
    std::vector<Line> out;
    const auto* s = static_cast<const Tavno::GPU::cShapePoints*>(d.FindShape(Tavno::GPU::cDecoShape::kLines, id));
    if (!s)
        return out;
    const std::vector<PointT<double>>& p = s->Points();
    for (std::size_t i = 0; i + 1 < p.size(); i += 2)
        out.emplace_back(p[i], p[i + 1]);
    return out;
}

// The positions of the horizontal lines (y) or the vertical ones (x) of a line set, in order.
inline std::vector<double> Positions(const Decoration& d, int id, bool horizontal)
{
    std::vector<double> out;
    for (const Line& l : Lines(d, id)) {
        const bool flat = l.first.y == l.second.y && l.first.x != l.second.x;
        const bool upright = l.first.x == l.second.x && l.first.y != l.second.y;
        if (horizontal ? flat : upright)
            out.push_back(horizontal ? l.first.y : l.first.x);
    }
    return out;
}

inline std::vector<double> Rows(const Decoration& d, int id)
{
    return Positions(d, id, true);
}

inline std::vector<double> Columns(const Decoration& d, int id)
{
    return Positions(d, id, false);
}

// The ends of a single-line shape (a drag line or a crosshair line).
inline Line SingleLine(const Decoration& d, int id)
{
    const auto* s = static_cast<const Tavno::GPU::cShapeLine*>(d.FindShape(Tavno::GPU::cDecoShape::kLine, id));
    if (!s)
        return {};
    return {s->Start(), s->End()};
}

struct AidsWindow {
    std::unique_ptr<DV::ImageWindow> window;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> image;
    FastViewport* master = nullptr;
    DV::Assistant* assistant = nullptr;

    explicit AidsWindow(bool rulers, int imageWidth = 1200, int imageHeight = 900)
    {
        window = ShowWindow(460, 360);
        master = window->MasterViewport();
        assistant = window->GetAssistantRW();
        image = Solid(imageWidth, imageHeight, {200, 200, 200, 255});
        master->Connect(image.get(), PointT<double>(0, 0), DV::deMainPlane, 1.0f);
        if (rulers) {
            assistant->SetRulersEnabled(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return assistant->HorizontalRuler()->isVisible(); },
                                        TestSupport::kLongWaitMs));
        }
        Place(1.0);
    }
    ~AidsWindow()
    {
        if (!window)
            return;
        window->SetTool(nullptr);
        master->DisconnectAll();
    }
    // The image's corner at the viewport's (0, 0) at the zoom (the image is larger than the view).
    void Place(double zoom)
    {
        window->SetImagePivotZoom(PointT<double>(0, 0), zoom, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(master->Image2Viewport(PointT<double>(0, 0)), PointT<double>(0, 0));
        EXPECT_EQ(master->ImageZoom(), zoom);
    }
    // Until posted events (the rulers hand theirs on through the event queue) are delivered.
    static void Flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace AidsTest
