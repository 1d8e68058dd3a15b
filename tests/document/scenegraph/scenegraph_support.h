#pragma once

// Shared by the compositor tests: documents built from solid layers, pixel reads, a fake
// viewport, a compositor that records what its jobs compose, and an independent model of
// normal compositing to compare against.

#include "../jobs/test_support.h"

#include "EventWaits.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "core/pyramid/DataPyramid.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/VectorLayer.h"
#include "document/scenegraph/ImageViewport.h"
#include "document/scenegraph/SceneGraph.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace SGTest {

namespace DS = Tavno::DataStorage;
using JobsTest::Gate;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Detail::tRegion;
using Tavno::Document::DocumentData;
using Tavno::Document::Layer;
using Tavno::Document::LayerCombiner;
using Tavno::Document::LayerGroup;
using Tavno::Document::RasterLayer;
using Tavno::Document::shared_ptr;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline const DS::ChannelSet& rgba()
{
    static const DS::ChannelSet s = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    return s;
}

inline DS::ChannelSet rgb()
{
    return rgba().filter(DS::CF_Color);
}

// An 8-bit RGBA plane of the size, zero everywhere but the colour over area.
inline DS::PixelPlane::ptr_t solidPlane(SizeT<int> size, RectT<int> area, Rgba c)
{
    DS::PixelPlane::ptr_t p(new DS::PixelPlane(rgba(), DS::CT_UInt8, size));
    const std::uint8_t v[4] = {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)};
    const int ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    for (int k = 0; k < 4; ++k)
        p->channelReadWrite(ids[k])->fillRect(area, &v[k]);
    return p;
}

inline void paint(DS::PixelPlane& p, RectT<int> area, Rgba c)
{
    const std::uint8_t v[4] = {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)};
    const int ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    for (int k = 0; k < 4; ++k)
        p.channelReadWrite(ids[k])->fillRect(area, &v[k]);
}

inline shared_ptr<LayerCombiner> combiner(LayerCombiner::eMode mode, float opacity = 1.0f)
{
    shared_ptr<LayerCombiner> c(new LayerCombiner);
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return c;
}

// A raster layer over the whole plane at the offset, blending the RGBA channels (plus Mask
// when it gets a mask) with the mode and opacity.
inline shared_ptr<RasterLayer> rasterLayer(unsigned id, const DS::PixelPlane::ptr_t& plane,
                                           LayerCombiner::eMode mode = LayerCombiner::Normal, float opacity = 1.0f,
                                           PointT<int> offset = {0, 0})
{
    shared_ptr<RasterLayer> l(new RasterLayer);
    l->SetId(id);
    l->SetPlane(plane);
    l->SetOffset(offset);
    l->SetCombiner(combiner(mode, opacity));
    l->SetBlendChannels(rgba());
    return l;
}

// An 8-bit mask of the size filled with value, at the offset, taking part in blending.
inline void giveMask(Layer& layer, SizeT<int> size, std::uint8_t value, PointT<int> offset = {0, 0})
{
    Layer::ChannelPtr mask(new DS::DataChannel(size, DS::CT_UInt8));
    mask->fillRect(mask->rect(), &value);
    layer.SetMask(mask);
    layer.SetMaskOffset(offset);
    DS::ChannelSet blend = layer.BlendChannels();
    blend.add(DS::Mask);
    layer.SetBlendChannels(blend);
}

inline shared_ptr<LayerGroup> group(unsigned id, LayerCombiner::eMode mode, float opacity,
                                    std::initializer_list<shared_ptr<Layer>> topFirst)
{
    shared_ptr<LayerGroup> g(new LayerGroup);
    g->SetId(id);
    g->SetCombiner(combiner(mode, opacity));
    g->SetBlendChannels(rgba());
    for (auto it = std::rbegin(topFirst); it != std::rend(topFirst); ++it)
        g->AddChild(*it, 0, Tavno::Document::IM_Above);
    return g;
}

// An 8-bit RGBA document whose root holds the layers (top first).
inline shared_ptr<DocumentData> document(SizeT<int> size, std::initializer_list<shared_ptr<Layer>> topFirst)
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->SetSize(size);
    for (auto it = std::rbegin(topFirst); it != std::rend(topFirst); ++it)
        d->rwRootGroup()->AddChild(*it, 0, Tavno::Document::IM_Above);
    return d;
}

inline Rgba pixelOf(const DS::PixelPlane& p, int x, int y)
{
    std::uint8_t v[4] = {};
    DS::getData(p, RectT<int>(x, y, x + 1, y + 1), v, 4, DS::PixelFormat(rgba(), DS::CT_UInt8));
    return {v[0], v[1], v[2], v[3]};
}

// A pixel of the composite's level 0 (brought up to date from the base level).
inline Rgba pixelOf(Tavno::Document::Detail::cSceneGraph& sg, int x, int y)
{
    const DS::PixelPlane level0(sg.CompositePyramid().level(0));
    return pixelOf(level0, x, y);
}

inline std::uint8_t valueOf(const DS::DataChannel& c, int x, int y)
{
    std::uint8_t v = 0;
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

inline long long areaOf(const tRegion<int>& r)
{
    long long a = 0;
    for (const RectT<int>& e : r)
        a += (long long)e.width() * e.height();
    return a;
}

// The rectangle widened outward to whole 64-pixel tiles.
inline RectT<int> tiles(RectT<int> r)
{
    return {r.left / 64 * 64, r.top / 64 * 64, (r.right + 63) / 64 * 64, (r.bottom + 63) / 64 * 64};
}

// Source-over of a top colour c with alpha a (opacity k) on a base colour b with alpha ab,
// values 0..255, in double precision: the reference the composite is compared with.
struct Px {
    double r, g, b, a; // colour 0..255, alpha 0..1
};
inline Px over(Px base, Px top, double k)
{
    const double as = top.a * k;
    const double u = base.a + as - base.a * as;
    if (u <= 0.0)
        return base;
    auto mix = [&](double cb, double cs) { return ((1.0 - as) * base.a * cb + as * cs) / u; };
    return {mix(base.r, top.r), mix(base.g, top.g), mix(base.b, top.b), u};
}
inline Px px(Rgba c)
{
    return {double(c.r), double(c.g), double(c.b), c.a / 255.0};
}
inline Rgba rounded(Px p)
{
    return {int(std::lround(p.r)), int(std::lround(p.g)), int(std::lround(p.b)), int(std::lround(p.a * 255.0))};
}
inline bool near(Rgba a, Rgba b, int tolerance = 1)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

class FakeViewport : public Tavno::Document::ImageViewport {
public:
    double ImageZoom() const override { return zoom; }
    double zoom = 1.0;
};

// Records the passes of the compositor's jobs: where each ran and what it composed.
class ProbeSceneGraph : public Tavno::Document::Detail::cSceneGraph {
public:
    struct Delivery {
        int code;
        long long area;
        bool withData;
    };

    ~ProbeSceneGraph() override
    {
        // A failed test may leave the worker at the gate. The job is stopped here, while
        // this part of the object still exists for the worker's overrides.
        if (Gate* g = gate.load())
            g->open();
        StopJobContext();
    }

    void SignalFromWorkThread(int code, const void* userData) override
    {
        const auto* work = static_cast<const DS::ChannelsDirty*>(userData);
        {
            std::lock_guard<std::mutex> lock(mutex);
            deliveries.push_back({code, work ? areaOf(work->TotalDirty()) : 0, work != nullptr});
            events.push_back("signal");
        }
        cSceneGraph::SignalFromWorkThread(code, userData);
    }

    long long composedArea()
    {
        std::lock_guard<std::mutex> lock(mutex);
        long long a = 0;
        for (const Delivery& d : deliveries)
            a += d.area;
        return a;
    }
    void forget()
    {
        std::lock_guard<std::mutex> lock(mutex);
        deliveries.clear();
        events.clear();
        evaluations = 0;
        evaluationsOffGui = 0;
    }
    std::vector<std::string> eventLog()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    void note(const char* what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(what);
    }

    std::mutex mutex;
    std::vector<Delivery> deliveries;
    std::vector<std::string> events;
    std::atomic<int> evaluations{0};
    std::atomic<int> evaluationsOffGui{0};
    // When set, a job evaluated on the worker announces itself and waits here first.
    std::atomic<Gate*> gate{nullptr};
    std::atomic<bool> entered{false};
    // Run once on the GUI thread before a composition there, as an event served meanwhile is.
    std::function<void()> beforeGuiEval;

protected:
    void EvalJob() override
    {
        const bool offGui = QThread::currentThread() != qApp->thread();
        ++evaluations;
        if (offGui)
            ++evaluationsOffGui;
        note("eval");
        if (!offGui && beforeGuiEval) {
            const std::function<void()> once = std::move(beforeGuiEval);
            beforeGuiEval = nullptr;
            once();
        }
        Gate* g = gate.load();
        if (offGui && g) {
            entered = true;
            g->wait();
        }
        cSceneGraph::EvalJob();
    }
};

// Processes events until the condition holds or the limit passes.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(TestSupport::kLongWaitMs))
{
    return TestSupport::waitUntil(condition, int(limit.count()));
}

// Until the compositor rests: what is posted is delivered, nothing is left to compose and its
// job is parked. What it did by then is all it does unasked.
inline bool settle(const Tavno::Document::Detail::cSceneGraph& sg)
{
    const auto resting = [&] { return sg.State() != 3 && !sg.JobInProcessing(); };
    // A delivered request may start more work: a compositor that never rests is a fault.
    for (int round = 0; round < 100; ++round) {
        if (!TestSupport::waitUntil(resting))
            return false;
        TestSupport::drainPostedEvents();
        if (resting())
            return true;
    }
    return false;
}

inline Tavno::Document::ActiveLayers active(unsigned id)
{
    Tavno::Document::ActiveLayers a;
    a.SetSingleActiveLayer(id);
    return a;
}

using Bytes = std::vector<std::uint8_t>;

// Every element of area drawn from [lo, hi] by a generator seeded with seed.
inline void fillNoise(DS::DataChannel& c, RectT<int> area, std::uint32_t seed, int lo, int hi)
{
    std::mt19937 rng(seed);
    area = area & c.rect();
    std::vector<std::uint8_t> row(std::size_t(std::max(area.width(), 0)));
    for (int y = area.top; y < area.bottom; ++y) {
        for (auto& v : row)
            v = std::uint8_t(lo + int(rng() % unsigned(hi - lo + 1)));
        DS::setData(c, RectT<int>(area.left, y, area.right, y + 1), row.data(), unsigned(row.size()));
    }
}

// The composed level as RGBA bytes, exactly as the compositor left it.
inline Bytes levelBytes(const Tavno::Document::Detail::cSceneGraph& sg, int level = 0)
{
    const DS::PixelPlane& plane = sg.ResultCache().levels[std::size_t(level)].plane;
    Bytes bytes(std::size_t(plane.width()) * std::size_t(plane.height()) * 4u);
    DS::getData(plane, plane.rect(), bytes.data(), unsigned(plane.width() * 4), DS::PixelFormat(rgba(), DS::CT_UInt8));
    return bytes;
}

// Where two composites of the given width first differ, for the failure message.
inline std::string firstDifference(const Bytes& a, const Bytes& b, int width)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "first at (" + std::to_string(int(i / 4) % width) + ", " + std::to_string(int(i / 4) / width) +
                   ") channel " + std::to_string(i % 4) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    return "none";
}

} // namespace SGTest
