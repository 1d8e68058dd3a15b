// The compositor on the masking workflow's layout: a 6000 x 4000 8-bit RGBA document with a
// hidden copy of the source, the foreground (the source with a soft mask) and a background.
// Composed in full (a new compositor, synchronous validation at level 0), and recomposed
// after one 64 x 64 tile of the mask changed.
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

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
    }

    static Workflow& get()
    {
        static Workflow w;
        return w;
    }

    shared_ptr<RasterLayer> foreground;
    shared_ptr<DocumentData> doc;
    ActiveLayers active;
};

void BM_ComposeFull(benchmark::State& state)
{
    Workflow& w = Workflow::get();
    for (auto _ : state) {
        Detail::cSceneGraph sg;
        sg.BuildTree(w.doc, 0, w.active, Detail::SGBM_Rebuild);
        sg.Validate(false);
        benchmark::DoNotOptimize(sg.CompositePyramid().levelCount());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kW) * kH);
}
BENCHMARK(BM_ComposeFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeAfterOneMaskTile(benchmark::State& state)
{
    Workflow& w = Workflow::get();
    Detail::cSceneGraph sg;
    sg.BuildTree(w.doc, 0, w.active, Detail::SGBM_Rebuild);
    sg.Validate(false);
    const RectT<int> tile(2944, 1984, 3008, 2048);
    const DS::ChannelSet mask(1, DS::Mask);
    std::uint8_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.foreground->rwMask()->fillRect(tile, &value);
        value = std::uint8_t(value + 37);
        state.ResumeTiming();
        sg.InvalidateLayer(2, mask, tile);
        sg.Validate(false);
        benchmark::DoNotOptimize(sg.State());
    }
}
BENCHMARK(BM_ComposeAfterOneMaskTile)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
