#pragma once

// A work space holding the masking document of a loaded photograph, an image window and a
// navigator on the X display, bound through the view's link, and waiting for the compositor.

#include "EventWaits.h"
#include "LoadedDocument.h"
#include "WindowTestSupport.h"

#include "core/pixel/DataExchange.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaDataSection.h"
#include "document/Snapshots.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/workspace/WorkSpace.h"
#include "engine/WorkingLayers.h"
#include "view/window/Navigator.h"
#include "view/window/ProxyWorkSpaceTool.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QSignalSpy>

namespace BindingTest {

using namespace WindowTest;
namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

using Rgb = std::array<std::uint8_t, 3>;
using Tavno::GPU::FastViewport;

// Four solid quadrants: the colour at an image point is known without the program.
inline Rgb QuadrantColour(int x, int y, int w, int h)
{
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!right && !bottom)
        return {200, 40, 40};
    if (right && !bottom)
        return {40, 180, 60};
    if (!right)
        return {50, 60, 210};
    return {230, 220, 90};
}

// An opaque RGBA photograph of four quadrants.
inline DS::PixelPlane QuadrantPlane(int w, int h)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(w, h));
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = QuadrantColour(x, y, w, h);
            const std::size_t at = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            std::copy(c.begin(), c.end(), bytes.begin() + at);
            bytes[at + 3] = 255;
        }
    DS::setData(plane, plane.rect(), bytes.data(), unsigned(w * 4), plane.pixelFormat(DS::CF_Color | DS::CF_AlphaMask));
    return plane;
}

// The masking document of a plane, set into the work space as a fresh load.
inline void SetMaskingDocument(Doc::WorkSpace& ws, const DS::PixelPlane& plane, Tavno::WorkingLayers& layers,
                               const Tavno::Detail::PointT<double>* dpi = nullptr)
{
    Doc::shared_ptr<Doc::DocumentData> state = TestSupport::loadedState(plane);
    // The blending a loader gives every layer it makes.
    const unsigned loadedId = state->GetActiveLayers().layers.front();
    state->rwRootGroup()->rwGetChild(loadedId)->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
    EXPECT_TRUE(Tavno::MakeWorkingLayers(state, layers));
    if (dpi) {
        Doc::shared_ptr<Doc::MetaDataSection>& section = state->MetaData_rwGetSection("/STD");
        if (!section)
            section = Doc::shared_ptr<Doc::MetaDataSection>(new Doc::MetaDataSection);
        section->SetValue("XResolution", dpi->x);
        section->SetValue("YResolution", dpi->y);
        section->SetValue("ResolutionUnit", 2);
    }
    Doc::snapshots_t list;
    list.snapshots.emplace_back(state, QString());
    ws.SetDocuments(list, QStringLiteral("photo"), true);
}

// Until the compositor is valid and has reported it.
inline bool WaitValid(Doc::WorkSpace& ws, int ms = TestSupport::kLongWaitMs)
{
    return QTest::qWaitFor([&] { return ws.SceneGraph().State() == 4 && ws.DeferredViewWork() == 0; }, ms);
}

struct Bound {
    int width, height;
    std::unique_ptr<Doc::WorkSpace> ws;
    Tavno::WorkingLayers layers;
    std::unique_ptr<DV::ImageWindow> window;
    std::unique_ptr<DV::Navigator> navigator;
    FastViewport* master = nullptr;

    Bound(int w = 240, int h = 160, bool navigatorFirst = false, bool bind = true) : width(w), height(h)
    {
        DV::initWorkSpaceView();
        ws.reset(new Doc::WorkSpace);
        SetMaskingDocument(*ws, QuadrantPlane(w, h), layers);
        window = ShowWindow(420, 340);
        master = window->MasterViewport();
        navigator.reset(new DV::Navigator);
        navigator->resize(220, 260);
        navigator->move(300, 520);
        navigator->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(navigator.get(), TestSupport::kLongWaitMs));
        if (bind)
            Bind(navigatorFirst);
    }
    ~Bound()
    {
        ws->SetNavigator(nullptr);
        ws->SetImageWindow(nullptr);
    }
    void Bind(bool navigatorFirst)
    {
        if (navigatorFirst) {
            ws->SetNavigator(navigator.get());
            ws->SetImageWindow(window.get());
        } else {
            ws->SetImageWindow(window.get());
            ws->SetNavigator(navigator.get());
        }
        EXPECT_TRUE(WaitValid(*ws));
        Rest();
    }
    const DS::DataPyramid* Extra() const { return &ws->SceneGraph().ExtraPyramid(); }
    const DS::DataPyramid* Composite() const { return &ws->SceneGraph().CompositePyramid(); }
    const DS::DataPyramid* SelectionPyr() const { return &ws->SceneGraph().SelectionPyramid(); }
};

} // namespace BindingTest
