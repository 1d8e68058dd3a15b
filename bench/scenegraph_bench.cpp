// The compositor on the masking workflow's layout: a 6000 x 4000 8-bit RGBA document with a
// hidden copy of the source, the foreground (the source with a soft mask) and a background.
// The same layout once more with an invert adjustment layer on top and a Blend If filter of
// two ranges on the foreground, composed the same ways, beside the plain layout.
// Composed in full (a new compositor, synchronous validation at level 0), and recomposed
// after one 64 x 64 tile of the mask changed; each on one thread and on all (argument 0:
// MATTECORE_THREADS, else every core).
//
// Then a group with a colour stroke over a layer with a drop shadow, recomposed after one
// 64 x 64 tile inside the layer changed: the counter composed_px says how much of the
// document that redraws (an effect's reach through the group, not all of it).
//
// Beside it in the same run, the peer: QPainter composing the same pixels in its own
// premultiplied format (the foreground through the mask with DestinationIn, then SourceOver
// onto a copy of the background), on one thread and in row bands over the same threads.
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/ActiveLayers.h"
#include "document/AdjustLayer.h"
#include "document/LayerCombinerFilter.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "core/tasks/TaskScheduler.h"
#include "document/scenegraph/SceneGraph.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

#include <cstdint>
#include <random>
#include <vector>

using namespace Tavno::Document;
namespace DS = Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "scenegraph_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Every element varies, as in a photograph, so no tile is uniform.
void fillNoise(DS::DataChannel& c, std::uint32_t seed, int lo, int hi)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> row(std::size_t(c.width()));
    for (int y = 0; y < c.height(); ++y) {
        for (auto& v : row)
            v = std::uint8_t(lo + int(rng() % unsigned(hi - lo + 1)));
        DS::setData(c, RectT<int>(0, y, c.width(), y + 1), row.data(), unsigned(row.size()));
    }
}

shared_ptr<RasterLayer> layer(unsigned id, const char* name, const DS::PixelPlane::ptr_t& plane)
{
    shared_ptr<RasterLayer> l(new RasterLayer);
    l->SetId(id);
    l->SetName(QString::fromLatin1(name));
    l->SetPlane(plane);
    l->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    l->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
    return l;
}

struct Workflow {
    Workflow()
    {
        application();
        const SizeT<int> size(kW, kH);
        const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
        DS::PixelPlane::ptr_t source(new DS::PixelPlane(rgba, DS::CT_UInt8, size));
        for (int c : {DS::Red, DS::Green, DS::Blue})
            fillNoise(*source->channelReadWrite(c), std::uint32_t(c), 0, 255);
        const std::uint8_t opaque = 255;
        source->channelReadWrite(DS::Alpha)->fillRect(source->rect(), &opaque);

        DS::PixelPlane::ptr_t backdrop(new DS::PixelPlane(rgba, DS::CT_UInt8, size));
        const std::uint8_t grey = 128;
        for (int c : {DS::Red, DS::Green, DS::Blue, DS::Alpha})
            backdrop->channelReadWrite(c)->fillRect(backdrop->rect(), c == DS::Alpha ? &opaque : &grey);

        auto original = layer(1, "[_TAVNO_Mattecore_Original_]", source);
        original->SetCommonVisible(false);
        foreground = layer(2, "[_TAVNO_Mattecore_Foreground_]", source);
        Layer::ChannelPtr mask(new DS::DataChannel(size, DS::CT_UInt8));
        fillNoise(*mask, 99, 0, 255);
        foreground->SetMask(mask);
        DS::ChannelSet blend = foreground->BlendChannels();
        blend.add(DS::Mask);
        foreground->SetBlendChannels(blend);
        auto background = layer(3, "[_TAVNO_Mattecore_Background_]", backdrop);

        doc = shared_ptr<DocumentData>(new DocumentData);
        doc->SetSize(size);
        for (const shared_ptr<Layer>& l : {shared_ptr<Layer>(background), shared_ptr<Layer>(foreground),
                                            shared_ptr<Layer>(original)})
            doc->rwRootGroup()->AddChild(l, 0, IM_Above);
        active.SetSingleActiveLayer(2);

        // The adjusted layout: the foreground filtered by both ranges, an invert above all.
        filtered = shared_ptr<RasterLayer>(static_cast<RasterLayer*>(foreground->Clone()));
        LayerCombinerFilter::ptr_t filter(new LayerCombinerFilter);
        filter->rwThisLayer() = {20, 60, 200, 240};
        filter->rwUnderlyingLayer() = {0, 0, 180, 230};
        filtered->SetCombinerFilter(filter);
        shared_ptr<AdjustLayer> invert(new AdjustLayer);
        invert->SetId(4);
        invert->SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Invert));
        invert->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
        invert->SetBlendChannels(DS::ChannelSet::standardChannels(DS::CS_RGB, true));
        adjusted = shared_ptr<DocumentData>(new DocumentData);
        adjusted->SetSize(size);
        for (const shared_ptr<Layer>& l : {shared_ptr<Layer>(background), shared_ptr<Layer>(filtered),
                                            shared_ptr<Layer>(original), shared_ptr<Layer>(invert)})
            adjusted->rwRootGroup()->AddChild(l, 0, IM_Above);
    }

    static Workflow& get()
    {
        static Workflow w;
        return w;
    }

    shared_ptr<RasterLayer> foreground;
    shared_ptr<DocumentData> doc;
    shared_ptr<RasterLayer> filtered;
    shared_ptr<DocumentData> adjusted;
    ActiveLayers active;
};

// The thread count of a benchmark's argument, named in its label.
struct Threads {
    explicit Threads(benchmark::State& state) : guard(int(state.range(0)))
    {
        state.SetLabel(std::to_string(Tavno::Tasks::threadCount()) + " threads");
    }
    Tavno::Tasks::ScopedThreadCount guard;
};

// The compositor's caches are dropped inside the timing (as the peer frees its images); the
// compositor object itself goes outside it, since stopping its job thread polls the event
// loop every 10 ms, which is no part of composing.
void composeFull(benchmark::State& state, bool withAdjustments)
{
    Workflow& w = Workflow::get();
    const Threads threads(state);
    for (auto _ : state) {
        auto sg = std::make_unique<Detail::cSceneGraph>();
        sg->BuildTree(withAdjustments ? w.adjusted : w.doc, 0, w.active, Detail::SGBM_Rebuild);
        sg->Validate(false);
        benchmark::DoNotOptimize(sg->CompositePyramid().levelCount());
        sg->Clear();
        state.PauseTiming();
        sg.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kW) * kH);
}

void BM_ComposeFull(benchmark::State& state)
{
    composeFull(state, false);
}
BENCHMARK(BM_ComposeFull)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeFullInvertBlendIf(benchmark::State& state)
{
    composeFull(state, true);
}
BENCHMARK(BM_ComposeFullInvertBlendIf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void composeAfterOneMaskTile(benchmark::State& state, bool withAdjustments)
{
    Workflow& w = Workflow::get();
    const Threads threads(state);
    Detail::cSceneGraph sg;
    sg.BuildTree(withAdjustments ? w.adjusted : w.doc, 0, w.active, Detail::SGBM_Rebuild);
    sg.Validate(false);
    const RectT<int> tile(2944, 1984, 3008, 2048);
    const DS::ChannelSet mask(1, DS::Mask);
    RasterLayer& edited = withAdjustments ? *w.filtered : *w.foreground;
    std::uint8_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edited.rwMask()->fillRect(tile, &value);
        value = std::uint8_t(value + 37);
        state.ResumeTiming();
        sg.InvalidateLayer(2, mask, tile);
        sg.Validate(false);
        benchmark::DoNotOptimize(sg.State());
    }
}

void BM_ComposeAfterOneMaskTile(benchmark::State& state)
{
    composeAfterOneMaskTile(state, false);
}
BENCHMARK(BM_ComposeAfterOneMaskTile)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ComposeAfterOneMaskTileInvertBlendIf(benchmark::State& state)
{
    composeAfterOneMaskTile(state, true);
}
BENCHMARK(BM_ComposeAfterOneMaskTileInvertBlendIf)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Adds up what each composition hands to the view.
class CountingSceneGraph : public Detail::cSceneGraph {
public:
    void SignalFromWorkThread(int code, const void* userData) override
    {
        if (const auto* work = static_cast<const DS::ChannelsDirty*>(userData))
            for (const RectT<int>& r : work->TotalDirty())
                composed += std::int64_t(r.width()) * r.height();
        Detail::cSceneGraph::SignalFromWorkThread(code, userData);
    }
    std::int64_t composed = 0;
};

void BM_ComposeAfterOneTileInGroupWithEffects(benchmark::State& state)
{
    application();
    const Threads threads(state);
    const SizeT<int> size(kW, kH);
    const DS::ChannelSet rgba = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    DS::PixelPlane::ptr_t shape(new DS::PixelPlane(rgba, DS::CT_UInt8, size));
    const RectT<int> area(1000, 700, 5100, 3300);
    for (int c : {DS::Red, DS::Green, DS::Blue}) {
        const std::uint8_t v = std::uint8_t(60 * c);
        shape->channelReadWrite(c)->fillRect(area, &v);
    }
    const std::uint8_t opaque = 255;
    shape->channelReadWrite(DS::Alpha)->fillRect(area, &opaque);
    DS::PixelPlane::ptr_t backdrop(new DS::PixelPlane(rgba, DS::CT_UInt8, size));
    for (int c : {DS::Red, DS::Green, DS::Blue, DS::Alpha})
        backdrop->channelReadWrite(c)->fillRect(backdrop->rect(), &opaque);
    shared_ptr<RasterLayer> child = layer(3, "shape", shape);
    shared_ptr<DropShadow> shadow(new DropShadow);
    shadow->rwParams().Size = 9;
    child->AddEffect(shadow, 0);
    shared_ptr<LayerGroup> group(new LayerGroup);
    group->SetId(2);
    group->SetCombiner(shared_ptr<LayerCombiner>(new LayerCombiner));
    group->SetBlendChannels(rgba);
    group->AddChild(child, 0, IM_Above);
    group->AddEffect(shared_ptr<ColorStroke>(new ColorStroke), 0);
    shared_ptr<DocumentData> doc(new DocumentData);
    doc->SetSize(size);
    doc->rwRootGroup()->AddChild(layer(1, "backdrop", backdrop), 0, IM_Above);
    doc->rwRootGroup()->AddChild(group, 1, IM_Above);
    ActiveLayers active;
    active.SetSingleActiveLayer(3);

    CountingSceneGraph sg;
    sg.BuildTree(doc, 0, active, Detail::SGBM_Rebuild);
    sg.Validate(false);
    const RectT<int> tile(2944, 1984, 3008, 2048);
    std::uint8_t value = 0;
    sg.composed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        child->rwPlane()->channelReadWrite(DS::Red)->fillRect(tile, &value);
        value = std::uint8_t(value + 37);
        state.ResumeTiming();
        sg.InvalidateLayer(3, rgba, tile);
        sg.Validate(false);
        benchmark::DoNotOptimize(sg.State());
    }
    state.counters["composed_px"] = benchmark::Counter(double(sg.composed) / double(std::max<std::int64_t>(state.iterations(), 1)));
    state.counters["document_px"] = benchmark::Counter(double(kW) * kH);
}
BENCHMARK(BM_ComposeAfterOneTileInGroupWithEffects)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer's inputs, in its formats: the same foreground, mask and background pixels.
struct PainterInputs {
    PainterInputs()
    {
        Workflow& w = Workflow::get();
        const DS::PixelPlane& source = w.foreground->RasterPlane();
        foreground = QImage(kW, kH, QImage::Format_ARGB32_Premultiplied);
        std::vector<std::uint8_t> r(kW), g(kW), b(kW);
        for (int y = 0; y < kH; ++y) {
            const RectT<int> row(0, y, kW, y + 1);
            DS::getData(*source.channelReadOnly(DS::Red), row, r.data(), kW);
            DS::getData(*source.channelReadOnly(DS::Green), row, g.data(), kW);
            DS::getData(*source.channelReadOnly(DS::Blue), row, b.data(), kW);
            auto* line = reinterpret_cast<QRgb*>(foreground.scanLine(y));
            for (int x = 0; x < kW; ++x)
                line[x] = qRgb(r[std::size_t(x)], g[std::size_t(x)], b[std::size_t(x)]);
        }
        mask = QImage(kW, kH, QImage::Format_Alpha8);
        for (int y = 0; y < kH; ++y)
            DS::getData(*w.foreground->Mask(), RectT<int>(0, y, kW, y + 1), mask.scanLine(y), kW);
        background = QImage(kW, kH, QImage::Format_ARGB32_Premultiplied);
        background.fill(qRgb(128, 128, 128));
    }

    static PainterInputs& get()
    {
        static PainterInputs p;
        return p;
    }

    QImage foreground;
    QImage mask;
    QImage background;
};

// Rows [top, top + height) of an image, sharing its memory.
QImage rows(QImage& image, int top, int height)
{
    return QImage(image.scanLine(top), image.width(), height, image.bytesPerLine(), image.format());
}

QImage rows(const QImage& image, int top, int height)
{
    return QImage(image.constScanLine(top), image.width(), height, image.bytesPerLine(), image.format());
}

// The composition of rows [top, top + height) into result, with layer as the foreground's
// scratch copy.
void paintBand(QImage& result, QImage& layer, const PainterInputs& in, int top, int height)
{
    QImage out = rows(result, top, height);
    QImage fg = rows(layer, top, height);
    {
        QPainter p(&fg);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, rows(in.foreground, top, height));
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, rows(in.mask, top, height));
    }
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, rows(in.background, top, height));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, fg);
}

// Argument 1: one QPainter on the calling thread. Argument 0: one QPainter per band of 64 rows,
// the bands spread over the scheduler's threads.
void BM_QPainterComposeFull(benchmark::State& state)
{
    application();
    const PainterInputs& in = PainterInputs::get();
    const Threads threads(state);
    const bool banded = state.range(0) != 1;
    constexpr int kBand = 64;
    for (auto _ : state) {
        QImage result(kW, kH, QImage::Format_ARGB32_Premultiplied);
        QImage layer(kW, kH, QImage::Format_ARGB32_Premultiplied);
        if (!banded) {
            paintBand(result, layer, in, 0, kH);
        } else {
            Tavno::Tasks::parallelFor(0, kH, kBand, [&](std::int64_t b, std::int64_t e) {
                paintBand(result, layer, in, int(b), int(e - b));
            });
        }
        benchmark::DoNotOptimize(result.constBits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kW) * kH);
}
BENCHMARK(BM_QPainterComposeFull)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
