// Documents of very many layers: 1,000, 3,000 and 10,000 (native files: 8,000) 64 x 64 RGBA layers on a 4000 x 3000
// canvas, a third with masks, a fifth hidden, every blend mode in turn, spread over a chain of
// 100 nested groups. Each is read and written as PSD and as a native document through the
// registry; beside it, psd-tools (Debian's python3) opens the same PSD and walks every layer
// as a process, and ImageMagick's identify reads its layer records. Peak memory: this
// process's resident peak after our work; each process's own as /usr/bin/time reports it.
#include "ChildProcess.h"
#include "BenchDocuments.h"
#include "FileBenchApplication.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/commands/LayerMergeCommands.h"
#include "document/workspace/DefaultProfile.h"
#include "document/workspace/WorkSpace.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <vector>

using namespace Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// The 64-pixel side makes one RGBA row 256 bytes long, and kDepth is the number of nested groups
// ManyLayers builds before it adds any raster layer.
constexpr int kWidth = 4000, kHeight = 3000, kSide = 64, kDepth = 100;
// A native file holds at most 8192 layers a state: its largest case stays below.
constexpr int kMostNative = 8000;
const ChannelSet kRGBA = ChannelSet::standardChannels(CS_RGB, true);
// Sixteen modes, handed out by layer index modulo the array's length: layer 17 gets entry 1,
// Dissolve. An entry added here joins the cycle by itself, because the length is taken with
// sizeof.
const Doc::LayerCombiner::eMode kModes[] = {
    Doc::LayerCombiner::Normal,     Doc::LayerCombiner::Dissolve,    Doc::LayerCombiner::Darken,
    Doc::LayerCombiner::Multiply,   Doc::LayerCombiner::ColorBurn,   Doc::LayerCombiner::Lighten,
    Doc::LayerCombiner::Screen,     Doc::LayerCombiner::ColorDodge,  Doc::LayerCombiner::LinearDodge,
    Doc::LayerCombiner::Overlay,    Doc::LayerCombiner::SoftLight,   Doc::LayerCombiner::HardLight,
    Doc::LayerCombiner::Difference, Doc::LayerCombiner::Exclusion,   Doc::LayerCombiner::Subtract,
    Doc::LayerCombiner::Divide};

// One directory for the whole process, made on first use. QTemporaryDir removes it with its files
// when the static is destroyed at normal exit, so paths from FileOf stay good for every benchmark
// of the run.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Reached from every ManyLayers call and from BM_MergeAll_Ours, so it runs many times in one
// process.
void Setup()
{
    BenchSupport::fileApplication("many_layers_bench");
}

// The document of count layers: group k of the chain holds every layer whose index is k
// modulo the chain's length plus one (0: the root).
Doc::shared_ptr<Doc::DocumentData> ManyLayers(int count)
{
    Setup();
    const Doc::shared_ptr<Doc::DocumentData> state = BenchSupport::emptyRgba8Document(SizeT<int>(kWidth, kHeight));
    // Parent ids by depth: entry 0 is the root, entry d the id returned for group d, 101 entries
    // in all. Layer 100 therefore lands in the innermost group and layer 101 is back at the root.
    std::vector<unsigned> chain{0};
    // Ids start at 1 because 0 stands for the root as a parent. Groups and raster layers draw on
    // the same counter, so the groups take 1 to 100 and the first raster layer gets 101.
    unsigned next = 1;
    for (int d = 1; d <= kDepth; ++d) {
        Doc::shared_ptr<Doc::Layer> group(new Doc::LayerGroup);
        group->SetId(next++);
        group->SetName(QStringLiteral("group %1").arg(d));
        group->SetBlendChannels(kRGBA);
        group->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
        // Adding under chain.back() is what nests the groups: each becomes a child of the one
        // before it. The loop has to finish before layers are added, since their parent is picked
        // from the complete chain.
        chain.push_back(state->internalAddLayer(group, chain.back(), 0, Doc::IM_Above));
    }
    std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
    for (int i = 0; i < count; ++i) {
        // Bytes wrap modulo 256. A step of 7 repeats after 256 bytes, exactly one row, so all rows
        // of a layer are equal, which matters when packed sizes or times are judged. Alpha follows
        // the same pattern: the first pixel of layer 0 has alpha 3 * 7 = 21. Layers 256 apart have
        // equal pixels.
        for (std::size_t p = 0; p < rgba.size(); ++p)
            rgba[p] = std::uint8_t(p * 7 + std::size_t(i) * 13);
        PixelPlane::ptr_t plane(new PixelPlane(kRGBA, CT_UInt8, SizeT<int>(kSide, kSide)));
        setData(*plane, plane->rect(), rgba.data(), kSide * 4, PixelFormat(kRGBA, CT_UInt8));
        Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
        auto* raster = static_cast<Doc::RasterLayer*>(layer.get());
        raster->SetId(next++);
        raster->SetName(QStringLiteral("layer %1").arg(i));
        raster->SetPlane(plane);
        // The modulus leaves room for the layer's side, so every layer lies wholly on the canvas:
        // offsets reach at most 3935 and 2935. Layer 200 goes to 7400 % 3936 = 3464 and 10600 %
        // 2936 = 1792.
        raster->SetOffset(PointT<int>((i * 37) % (kWidth - kSide), (i * 53) % (kHeight - kSide)));
        raster->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
        raster->rwCombiner()->SetMode(kModes[std::size_t(i) % (sizeof kModes / sizeof kModes[0])]);
        // A copy for this layer alone; the Mask channel is added only where a mask is set, and
        // kRGBA stays as it is for the others.
        ChannelSet blend = kRGBA;
        if (i % 3 == 0) {
            DataChannel::shared_ptr_t mask(new DataChannel(SizeT<int>(kSide, kSide), CT_UInt8));
            const std::uint8_t half = 128;
            mask->fillRect(RectT<int>(0, 0, kSide, kSide), &half);
            raster->SetMask(mask);
            // Reads the offset back from the layer, so it must follow SetOffset; the mask then
            // covers exactly the layer's pixels.
            raster->SetMaskOffset(raster->Offset());
            blend.add(Mask);
        }
        raster->SetBlendChannels(blend);
        // Layers 0, 5, 10 and so on are hidden. The cycles of 3 and 5 overlap, so layer 15 is both
        // masked and hidden.
        raster->SetCommonVisible(i % 5 != 0);
        state->internalAddLayer(layer, chain[std::size_t(i) % chain.size()], 0, Doc::IM_Above);
    }
    return state;
}

// The document saved once per count and extension.
const QString& FileOf(int count, const QString& ext)
{
    // An empty entry means not written yet or failed, so a failed save is tried again on the next
    // call. The returned reference stays valid because std::map does not move its nodes when
    // others are inserted.
    static std::map<std::pair<int, QString>, QString> files;
    QString& path = files[{count, ext}];
    if (!path.isEmpty())
        return path;
    Doc::snapshots_t states;
    states.snapshots.emplace_back(ManyLayers(count), QStringLiteral("state"));
    states.current = 0;
    // A canvas-sized plane for the merged image that the save options ask for; no layer is drawn
    // into it here.
    PixelPlane merged(kRGBA, CT_UInt8, SizeT<int>(kWidth, kHeight));
    FF::FileFormatManager registry(true, true, false, false, false);
    registry.SetSilentMode(true);
    const QString target = Folder().filePath(QStringLiteral("layers_%1.%2").arg(count).arg(ext));
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(target, states, merged);
    if (options && registry.Save(options, nullptr))
        path = target;
    return path;
}


// Building and writing the file happens in FileOf before the loop, so only reading is timed.
void Load(benchmark::State& state, const QString& ext)
{
    const QString& path = FileOf(int(state.range(0)), ext);
    if (path.isEmpty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    FF::FileFormatManager registry(true, true, false, false, false);
    registry.SetSilentMode(true);
    for (auto _ : state) {
        // Declared inside the loop so that each load starts from an empty set; freeing the loaded
        // layers is therefore part of the timed work.
        Doc::snapshots_t states;
        if (!registry.LoadData(path, states, nullptr) || states.snapshots.empty())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(states);
    }
    state.counters["peak_MiB"] = BenchMemory::peakMiB();
}

// The document is built once, ahead of the timing. Fetching the save options is timed together
// with the write, and each pass overwrites the same target.
void Save(benchmark::State& state, const QString& ext)
{
    Doc::snapshots_t states;
    states.snapshots.emplace_back(ManyLayers(int(state.range(0))), QStringLiteral("state"));
    states.current = 0;
    PixelPlane merged(kRGBA, CT_UInt8, SizeT<int>(kWidth, kHeight));
    FF::FileFormatManager registry(true, true, false, false, false);
    registry.SetSilentMode(true);
    const QString target = Folder().filePath(QStringLiteral("saved.%1").arg(ext));
    for (auto _ : state) {
        FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(target, states, merged);
        if (!options || !registry.Save(options, nullptr))
            state.SkipWithError("save failed");
    }
    state.counters["peak_MiB"] = BenchMemory::peakMiB();
}

void BM_Build(benchmark::State& state)
{
    // The temporary document dies at the end of the statement, so its destruction is timed along
    // with its construction.
    for (auto _ : state)
        benchmark::DoNotOptimize(ManyLayers(int(state.range(0))));
}

// Wrappers that fix the extension, since BENCHMARK registers functions taking only the state.
void BM_LoadPsd_Ours(benchmark::State& state) { Load(state, QStringLiteral("psd")); }
void BM_LoadTavno_Ours(benchmark::State& state) { Load(state, QStringLiteral("tavno")); }
void BM_SavePsd_Ours(benchmark::State& state) { Save(state, QStringLiteral("psd")); }
void BM_SaveTavno_Ours(benchmark::State& state) { Save(state, QStringLiteral("tavno")); }

// What the program's load does with a layered file: a work space takes the states and merges
// every layer into one.
void BM_MergeAll_Ours(benchmark::State& state)
{
    Setup();
    for (auto _ : state) {
        // Only building the document is kept out of the time; filling the work space, merging, and
        // tearing both down are counted.
        state.PauseTiming();
        Doc::snapshots_t states;
        states.snapshots.emplace_back(ManyLayers(int(state.range(0))), QStringLiteral("state"));
        states.current = 0;
        state.ResumeTiming();
        Doc::WorkSpace workspace;
        workspace.SetGenerateThumbnail(false);
        workspace.SetDocuments(states, QString(), true);
        Doc::UserCommands::MergeLayer(&workspace, workspace.GetActiveLayers(), Doc::UserCommands::lmAll);
        // A complete merge leaves exactly one child under the root group, whatever the nesting was
        // before.
        if (!workspace.GetDocument() || workspace.GetDocument()->GetRootGroup()->Children().size() != 1)
            state.SkipWithError("merge failed");
    }
    state.counters["peak_MiB"] = BenchMemory::peakMiB();
}

// psd-tools opening the file and reading every layer's name, bounds and pixels.
void BM_LoadPsd_PsdTools(benchmark::State& state)
{
    const QString& path = FileOf(int(state.range(0)), QStringLiteral("psd"));
    // Summing name lengths and left edges makes the script touch each record, and topil decodes
    // the pixels. Groups are walked but have no pixels of their own to decode.
    const QString script = QStringLiteral("import sys\nfrom psd_tools import PSDImage\n"
                                          "n = 0\n"
                                          "for l in PSDImage.open(sys.argv[1]).descendants():\n"
                                          "    n += len(l.name) + l.bbox[0]\n"
                                          "    if not l.is_group(): l.topil()\n");
    double peak = 0;
    // A negative peak marks a failed process. The time covers the whole child process, with
    // interpreter start and imports, and the counter keeps the last run's peak.
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path})) < 0)
            state.SkipWithError("psd-tools failed");
    state.counters["peak_MiB"] = peak;
}

// ImageMagick's identify reading every layer record and its pixels.
void BM_LoadPsd_ImageMagick(benchmark::State& state)
{
    const QString& path = FileOf(int(state.range(0)), QStringLiteral("psd"));
    double peak = 0;
    for (auto _ : state)
        if ((peak = BenchChild::peakUnderTime(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w"), path})) < 0)
            state.SkipWithError("identify failed");
    state.counters["peak_MiB"] = peak;
}

} // namespace

// One iteration a case, as a single pass over thousands of layers is long enough to time. The
// native cases end at kMostNative instead of 10,000.
BENCHMARK(BM_Build)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadPsd_Ours)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadPsd_PsdTools)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadPsd_ImageMagick)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MergeAll_Ours)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadTavno_Ours)->Arg(1000)->Arg(3000)->Arg(kMostNative)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SavePsd_Ours)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveTavno_Ours)->Arg(1000)->Arg(3000)->Arg(kMostNative)->Unit(benchmark::kMillisecond)->Iterations(1);
