// Saving and loading a native document through the registry: 24 megapixels, three RGBA 8-bit
// layers, a history of ten states that each change one 512 x 512 patch of one layer (so most
// tiles are shared). Beside it, zlib alone (a benchmark-only reference here) doing the core of
// the same work in the same run: compress2 of every distinct tile once, and uncompress of those
// records. Ours runs at the scheduler's thread count (MATTECORE_THREADS, default all cores) and
// on one thread; zlib on one.
#include "BenchDocuments.h"
#include "FileBenchApplication.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "core/tiles/TileDescriptor.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/workspace/DefaultProfile.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include "BenchImages.h"
#include "CompetingLoad.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

using namespace Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Times saving and loading a ten-state document history through FileFormatManager, beside zlib
// compressing and expanding the same tile data. TheHistory builds the layers, the states and the
// list of distinct tiles once, and every benchmark works from that one object, directly or through
// SaveHistory and CompressTiles. The load benchmark first saves a file of its own, so it does not
// depend on the save benchmark having run. Each benchmark calls Setup before anything else and
// prepares its input ahead of the timed loop.
constexpr int kWidth = 6000, kHeight = 4000, kLayers = 3, kStates = 10, kPatch = 512;
const ChannelSet kRGBA = ChannelSet::standardChannels(CS_RGB, true);

// Created on first use and shared by the save and load benchmarks; the folder and its files are
// removed when the program exits normally.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void Setup()
{
    BenchSupport::fileApplication("tavno_bench");
}

// Gives each layer different content: seed 0 is an opaque photo, seed 1 a gradient, and seed 2 the
// same gradient with its first channel altered.
PixelPlane LayerPlane(int seed)
{
    std::vector<std::uint8_t> rgba;
    if (seed == 0) {
        const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kWidth, kHeight);
        rgba.resize(std::size_t(kWidth) * kHeight * 4);
        for (std::size_t p = 0; p < std::size_t(kWidth) * kHeight; ++p) {
            rgba[p * 4] = rgb[p * 3];
            rgba[p * 4 + 1] = rgb[p * 3 + 1];
            rgba[p * 4 + 2] = rgb[p * 3 + 2];
            rgba[p * 4 + 3] = 255;
        }
    } else {
        rgba = BenchImages::gradientRgba8(kWidth, kHeight);
        // Shift the second gradient so the two upper layers differ.
        if (seed == 2)
            for (std::size_t i = 0; i < rgba.size(); i += 4)
                rgba[i] = std::uint8_t(rgba[i] ^ 0x5A);
    }
    PixelPlane plane(kRGBA, CT_UInt8, SizeT<int>(kWidth, kHeight));
    // The source rows are tightly packed, four bytes per pixel, hence the stride of 24,000 bytes.
    setData(plane, plane.rect(), rgba.data(), kWidth * 4, PixelFormat(kRGBA, CT_UInt8));
    return plane;
}

// Wraps the current planes into a complete document, adding one raster layer for each plane in
// order.
Doc::shared_ptr<Doc::DocumentData> StateOf(const std::vector<PixelPlane>& planes)
{
    const Doc::shared_ptr<Doc::DocumentData> state = BenchSupport::emptyRgba8Document(SizeT<int>(kWidth, kHeight));
    for (std::size_t i = 0; i < planes.size(); ++i) {
        Doc::shared_ptr<Doc::Layer> layer(new Doc::RasterLayer);
        auto* raster = static_cast<Doc::RasterLayer*>(layer.get());
        raster->SetName(QStringLiteral("layer %1").arg(i));
        // The layer gets a PixelPlane of its own, not the caller's, because TheHistory goes on
        // painting into those planes for the following states.
        raster->SetPlane(PixelPlane::ptr_t(new PixelPlane(planes[i])));
        raster->SetBlendChannels(kRGBA);
        raster->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
        state->internalAddLayer(layer, 0, 0, Doc::IM_Above);
    }
    return state;
}

// The history, its composite (the top layer stands in for it), and the distinct tiles of its
// channels as flat 4096-byte arrays for the zlib reference.
struct History {
    Doc::snapshots_t states;
    PixelPlane composite;
    std::vector<std::vector<std::uint8_t>> tiles;
};

// Built on the first call and kept until the process ends. Building it is slow, so callers must
// trigger it before their timed loops.
History& TheHistory()
{
    static History* h = [] {
        auto* out = new History;
        std::vector<PixelPlane> planes;
        for (int i = 0; i < kLayers; ++i)
            planes.push_back(LayerPlane(i));
        // Tiles are told apart by the address of their descriptor, not by content: a tile shared
        // between states is listed once, while two separate tiles with equal bytes are both
        // listed.
        std::set<const TileDescriptor*> seen;
        for (int k = 0; k < kStates; ++k) {
            // State 0 holds the layers as generated; the painting starts with state 1.
            if (k > 0) {
                // One patch of one layer per state: its tiles are new, the rest shared.
                PixelPlane& p = planes[std::size_t(k % kLayers)];
                // The layers take turns: state 1 paints layer 1, state 2 layer 2 and state 3 layer
                // 0. The value reaches 225 at state 9, so it stays within a byte and differs from
                // state to state.
                const std::uint8_t v = std::uint8_t(25 * k);
                // The remainders keep the patch inside the image. State 1 paints at (541, 353) and
                // state 9 at (4869, 3177), below the limits of 5488 and 3488.
                const int x = (k * 541) % (kWidth - kPatch), y = (k * 353) % (kHeight - kPatch);
                for (int c : kRGBA)
                    if (c != Alpha)
                        p.channelReadWrite(c)->fillRect(RectT<int>(x, y, x + kPatch, y + kPatch), &v);
            }
            // The state is taken after the painting, so it includes its own patch and all earlier
            // ones.
            out->states.snapshots.emplace_back(StateOf(planes), QStringLiteral("state %1").arg(k));
            for (const PixelPlane& p : planes)
                for (int c : kRGBA) {
                    const DataChannel* ch = p.channelReadOnly(c);
                    for (int t = 0; t < ch->tileCount(); ++t) {
                        // insert reports false for a descriptor that is already in the set, and
                        // that tile is skipped.
                        if (!seen.insert(ch->pointer_by_number(t)).second)
                            continue;
                        // Always a full tile in size and filled with zeros, so where tileRect is
                        // smaller than a full tile the remainder stays zero and all records have
                        // the same length.
                        std::vector<std::uint8_t> tile(std::size_t(TileDescriptor::kElements), 0);
                        const RectT<int> r = ch->tileRect(t);
                        getData(*ch, r, tile.data(), unsigned(TileDescriptor::kSide));
                        out->tiles.push_back(std::move(tile));
                    }
                }
        }
        out->states.current = kStates - 1;
        out->composite = planes.back();
        return out;
    }();
    return *h;
}

// A different name from the one BM_TavnoSave writes, so the two benchmarks do not overwrite each
// other's file.
QString SavedPath()
{
    return Folder().filePath(QStringLiteral("history.tavno"));
}

// Returns false both when no save options could be made and when the save itself fails. The
// registry is created on each call, so its construction is part of the save time.
bool SaveHistory(const QString& path)
{
    History& h = TheHistory();
    FF::FileFormatManager registry(true, false, false, false, false);
    registry.SetSilentMode(true);
    FF::FileSaveOptionsBase::ptr_t options = registry.GetNativeSaveOptions(path, h.states, h.composite);
    return options && registry.Save(options, nullptr);
}

void BM_TavnoSave(benchmark::State& state)
{
    Setup();
    // Builds the history now, as otherwise the first timed save would include it.
    TheHistory();
    const int threads = int(state.range(0));
    // Argument 0 keeps the scheduler's current thread count and 1 forces a single thread. The
    // guard lives to the end of the function, so the counter below reports the count really used.
    Tavno::Tasks::ScopedThreadCount guard(threads ? threads : Tavno::Tasks::threadCount());
    const QString path = Folder().filePath(QStringLiteral("save.tavno"));
    for (auto _ : state)
        if (!SaveHistory(path))
            state.SkipWithError("save failed");
    state.counters["threads"] = double(Tavno::Tasks::threadCount());
    state.counters["bytes_out"] = double(QFile(path).size());
    state.counters["tiles"] = double(TheHistory().tiles.size());
}
// Wall-clock time is used because the work may run on several threads, which the CPU time of the
// calling thread would not show.
BENCHMARK(BM_TavnoSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TavnoLoad(benchmark::State& state)
{
    Setup();
    // Saved once for both thread counts, outside the timing. A failure is remembered too, so each
    // later run reports it and stops.
    static const bool saved = SaveHistory(SavedPath());
    if (!saved) {
        state.SkipWithError("save failed");
        return;
    }
    const int threads = int(state.range(0));
    Tavno::Tasks::ScopedThreadCount guard(threads ? threads : Tavno::Tasks::threadCount());
    FF::FileFormatManager registry(true, false, false, false, false);
    registry.SetSilentMode(true);
    for (auto _ : state) {
        Doc::snapshots_t loaded;
        if (!registry.LoadData(SavedPath(), loaded, nullptr) || loaded.snapshots.size() != std::size_t(kStates))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
        // Frees the loaded document while the clock is stopped; left to the end of the scope, its
        // destruction would count as load time.
        state.PauseTiming();
        loaded = Doc::snapshots_t();
        state.ResumeTiming();
    }
    state.counters["threads"] = double(Tavno::Tasks::threadCount());
}
BENCHMARK(BM_TavnoLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Compresses each distinct tile into a record of its own and sets total to the sum of the
// compressed sizes.
std::vector<std::vector<Bytef>> CompressTiles(uLongf* total)
{
    const History& h = TheHistory();
    std::vector<std::vector<Bytef>> out(h.tiles.size());
    *total = 0;
    for (std::size_t i = 0; i < h.tiles.size(); ++i) {
        out[i].resize(compressBound(uLong(h.tiles[i].size())));
        // Goes in as the capacity of the buffer and comes back as the number of bytes written. The
        // buffer has the size compressBound gives for the worst case and is cut to the real length
        // afterwards.
        uLongf length = uLongf(out[i].size());
        compress2(out[i].data(), &length, h.tiles[i].data(), uLong(h.tiles[i].size()), Z_DEFAULT_COMPRESSION);
        out[i].resize(length);
        *total += length;
    }
    return out;
}

void BM_Compress2_zlib_tiles(benchmark::State& state)
{
    Setup();
    TheHistory();
    uLongf total = 0;
    for (auto _ : state) {
        // total restarts from zero in each call, so bytes_out is the size of one pass however many
        // iterations run.
        std::vector<std::vector<Bytef>> records = CompressTiles(&total);
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["bytes_out"] = double(total);
    state.counters["tiles"] = double(TheHistory().tiles.size());
}
BENCHMARK(BM_Compress2_zlib_tiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Uncompress_zlib_tiles(benchmark::State& state)
{
    Setup();
    uLongf total = 0;
    // Compressed once, before the loop, so only the expansion is timed.
    static const std::vector<std::vector<Bytef>> records = CompressTiles(&total);
    std::vector<Bytef> tile(static_cast<std::size_t>(TileDescriptor::kElements));
    for (auto _ : state) {
        for (const std::vector<Bytef>& r : records) {
            // Set again for every record, because uncompress reads it as the room available and
            // overwrites it with the size produced.
            uLongf length = uLongf(tile.size());
            uncompress(tile.data(), &length, r.data(), uLong(r.size()));
        }
        benchmark::DoNotOptimize(tile.data());
    }
}
BENCHMARK(BM_Uncompress_zlib_tiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
