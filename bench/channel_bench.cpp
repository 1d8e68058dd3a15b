// Data channel throughput against plain memory operations on the same bytes.
#include "core/channels/ChannelSet.h"
#include "core/convert/ConvertMemory.h"
#include "core/convert/SplitBytesToTiles.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/matrix/MatrixDynamic.h"
#include "core/tiles/TileDataAllocator.h"

#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using namespace Tavno::DataStorage;

namespace {

constexpr int kW = 6000, kH = 4000;

int typeOf(const benchmark::State& s)
{
    return s.range(0) == 1 ? CT_UInt8 : CT_Float;
}

std::vector<unsigned char> pattern(std::size_t n)
{
    std::vector<unsigned char> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    return v;
}

// The interleaved benchmarks' picture: a kW x kH RGBA 8-bit plane, its format, and an
// interleaved pattern of the plane's size (written into the plane with `filled`).
struct RgbaPicture {
    static constexpr Channel kChannels[] = {Red, Green, Blue, Alpha, ChannelListEnd};
    const PixelFormat format{kChannels, CT_UInt8};
    PixelPlane plane{ChannelSet(4u, Red, Green, Blue, Alpha), CT_UInt8, {kW, kH}};
    std::vector<unsigned char> pixels = pattern(std::size_t(kW) * kH * 4);

    explicit RgbaPicture(bool filled)
    {
        if (filled)
            setData(plane, plane.rect(), pixels.data(), unsigned(kW * 4), format);
    }
};

// A block of at least `bytes` on large pages, or on 4 KiB pages with `small` (the advice is given
// before any page is touched); null when the memory is not there.
std::unique_ptr<unsigned char, void (*)(void*)> pagedBlock(std::size_t bytes, bool small)
{
    constexpr std::size_t kLarge = std::size_t(2) << 20;
    const std::size_t rounded = (bytes + kLarge - 1) & ~(kLarge - 1);
    std::unique_ptr<unsigned char, void (*)(void*)> block(static_cast<unsigned char*>(std::aligned_alloc(kLarge, rounded)),
                                                          std::free);
    if (block)
        ::madvise(block.get(), rounded, small ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
    return block;
}

// The peer and ours one after the other in every iteration, so that on a machine whose load
// changes from second to second each pair sees the same memory traffic; reported as each one's
// median time in ms (memcpy_ms, ours_ms) and the median of the pairs' ratios (ratio).
class PairedTimes {
public:
    template <class Peer, class Ours>
    void add(Peer&& peer, Ours&& ours)
    {
        const auto t0 = std::chrono::steady_clock::now();
        peer();
        const auto t1 = std::chrono::steady_clock::now();
        ours();
        const auto t2 = std::chrono::steady_clock::now();
        peer_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ours_.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        ratio_.push_back(ours_.back() / peer_.back());
    }
    void report(benchmark::State& state) const
    {
        state.counters["ours_ms"] = median(ours_);
        state.counters["memcpy_ms"] = median(peer_);
        state.counters["ratio"] = median(ratio_);
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
    std::vector<double> peer_, ours_, ratio_;
};

} // namespace

static void BM_ChannelSetData(benchmark::State& state)
{
    const int type = typeOf(state);
    const std::size_t e = std::size_t(state.range(0));
    DataChannel ch({kW, kH}, type);
    const auto buf = pattern(std::size_t(kW) * kH * e);
    for (auto _ : state)
        setData(ch, ch.rect(), buf.data(), unsigned(kW * e));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_ChannelSetData)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

static void BM_ChannelGetData(benchmark::State& state)
{
    const int type = typeOf(state);
    const std::size_t e = std::size_t(state.range(0));
    DataChannel ch({kW, kH}, type);
    auto buf = pattern(std::size_t(kW) * kH * e);
    setData(ch, ch.rect(), buf.data(), unsigned(kW * e));
    for (auto _ : state) {
        getData(ch, ch.rect(), buf.data(), unsigned(kW * e));
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_ChannelGetData)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

static void BM_PlainMemcpy(benchmark::State& state)
{
    const std::size_t n = std::size_t(kW) * kH * std::size_t(state.range(0));
    auto a = pattern(n);
    std::vector<unsigned char> b(n);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_PlainMemcpy)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// An interleaved 8-bit RGBA buffer (96 MB) into the four tiled channels of a plane, and back,
// as the readers store what a library decoded; beside BM_PlainMemcpy/4, the same bytes.
static void BM_PlaneSetDataInterleaved(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    RgbaPicture picture(false);
    PixelPlane& plane = picture.plane;
    const PixelFormat& format = picture.format;
    const std::vector<unsigned char>& buf = picture.pixels;
    for (auto _ : state)
        setData(plane, plane.rect(), buf.data(), unsigned(kW * 4), format);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_PlaneSetDataInterleaved)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same for an interleaved RGB buffer (72 MB), as most files hold; beside BM_PlainMemcpy/3.
static void BM_PlaneSetDataInterleavedRgb(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    const Channel rgb[] = {Red, Green, Blue, ChannelListEnd};
    const PixelFormat format(rgb, CT_UInt8);
    PixelPlane plane(ChannelSet(3u, Red, Green, Blue), CT_UInt8, {kW, kH});
    const auto buf = pattern(std::size_t(kW) * kH * 3);
    for (auto _ : state)
        setData(plane, plane.rect(), buf.data(), unsigned(kW * 3), format);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_PlaneSetDataInterleavedRgb)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The RGBA write above and memcpy of the same 96 MB, one after the other in every iteration, on
// one thread, as BM_PlaneGetDataBesideMemcpy pairs the read. Counters: each one's median time in
// ms and the median of the pairs' ratios.
static void BM_PlaneSetDataBesideMemcpy(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(1);
    RgbaPicture picture(true);
    PixelPlane& plane = picture.plane;
    const PixelFormat& format = picture.format;
    const std::vector<unsigned char>& source = picture.pixels;
    std::vector<unsigned char> copied(source.size());
    PairedTimes times;
    for (auto _ : state)
        times.add(
            [&] {
                std::memcpy(copied.data(), source.data(), source.size());
                benchmark::DoNotOptimize(copied.data());
            },
            [&] { setData(plane, plane.rect(), source.data(), unsigned(kW * 4), format); });
    times.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()) * 2);
}
BENCHMARK(BM_PlaneSetDataBesideMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the interleaved read pays besides its kernel: the tiles of four 24 MP 8-bit channels
// opened for reading in runs of 32, as the read opens them, and let go, without a byte of their
// data read; beside memcpy of the 96 MB in the same iteration, one thread. Counters: each one's
// median ms.
static void BM_OpenTileRunsBesideMemcpy(benchmark::State& state)
{
    constexpr int kPlanes = 4, kRun = 32;
    std::vector<std::unique_ptr<DataChannel>> channels;
    const auto source = pattern(std::size_t(kW) * kH);
    for (int c = 0; c < kPlanes; ++c) {
        channels.push_back(std::make_unique<DataChannel>(Tavno::Detail::SizeT<int>{kW, kH}, CT_UInt8));
        setData(*channels.back(), channels.back()->rect(), source.data() + c, unsigned(kW));
    }
    std::vector<unsigned char> from(std::size_t(kW) * kH * kPlanes), to(from.size());
    std::vector<std::vector<DataChannel::TileReadOnly>> runs(kPlanes);
    for (int c = 0; c < kPlanes; ++c)
        runs[std::size_t(c)].assign(kRun, DataChannel::TileReadOnly(channels[std::size_t(c)].get(), -1));
    unsigned char values[kRun];
    bool uniform[kRun];
    PairedTimes times;
    std::size_t opened = 0;
    for (auto _ : state)
        times.add(
            [&] {
                std::memcpy(to.data(), from.data(), from.size());
                benchmark::DoNotOptimize(to.data());
            },
            [&] {
                opened = 0;
                const int tiles = channels[0]->tileCount();
                for (int first = 0; first < tiles; first += kRun)
                    for (int c = 0; c < kPlanes; ++c) {
                        DataChannel::TileReadOnly* run = runs[std::size_t(c)].data();
                        const int count = std::min(kRun, tiles - first);
                        DataChannel::TileReadOnly::switchRunUnlessUniform(run, count, first, values, uniform);
                        for (int k = 0; k < count; ++k)
                            opened += run[k].valid();
                        DataChannel::TileReadOnly::closeRun(run, count);
                    }
                benchmark::DoNotOptimize(opened);
            });
    times.report(state);
    state.counters["tiles"] = double(opened);
}
BENCHMARK(BM_OpenTileRunsBesideMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The kernel of the RGBA write above alone, on one thread, into tile blocks made once: what the
// write costs without the opening and closing of its tiles, beside BM_PlainMemcpy/4. Argument
// "small": the blocks on 4 KiB pages, as tile memory keeps them (1), or on large pages (0): a
// band's row goes to 376 tiles, each its own page.
static void BM_SplitBytesToTiles(benchmark::State& state)
{
    constexpr int kSide = 64, kPlanes = 4;
    const int across = (kW + kSide - 1) / kSide, down = (kH + kSide - 1) / kSide;
    const std::size_t blocks = std::size_t(across) * down * kPlanes;
    const auto block = pagedBlock(blocks * kSide * kSide, state.range(0) != 0);
    if (!block) {
        state.SkipWithError("no memory for the tiles");
        return;
    }
    unsigned char* const tiles = block.get();
    std::memset(tiles, 0, blocks * kSide * kSide);
    const auto buf = pattern(std::size_t(kW) * kH * kPlanes);
    std::vector<unsigned char*> starts(std::size_t(across) * kPlanes);
    std::vector<unsigned char> references(starts.size()), differs(starts.size());
    for (auto _ : state)
        for (int ty = 0; ty < down; ++ty) {
            for (std::size_t k = 0; k < starts.size(); ++k)
                starts[k] = tiles + (std::size_t(ty) * starts.size() + k) * kSide * kSide;
            SplitBytesBand band;
            band.tileStarts = starts.data();
            band.rows = std::min(kSide, kH - ty * kSide);
            band.planeCount = kPlanes;
            band.source = buf.data() + std::size_t(ty) * kSide * kW * kPlanes;
            band.sourceStride = std::ptrdiff_t(kW) * kPlanes;
            band.width = kW;
            band.references = references.data();
            band.differs = differs.data();
            band.stream = true;
            splitBytesToTiles(band);
            finishStreaming();
        }
    benchmark::DoNotOptimize(tiles);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_SplitBytesToTiles)->ArgName("small")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The kernel of the RGBA read alone, on one thread, from tile blocks made once, tile after tile
// with the next tile requested as the read does, into a buffer whose rows start on a cache line
// (offset 0) or 16 bytes into one (16: the malloc offset of a large vector), with memcpy of the
// same bytes in every iteration beside it (counters as PairedTimes). What the read costs without
// opening and closing its tiles. "small": the blocks on 4 KiB pages, as tile memory keeps them
// (1), or on large pages (0).
static void BM_InterleaveTilePieces(benchmark::State& state)
{
    constexpr int kSide = 64, kPlanes = 4;
    const int across = kW / kSide, down = kH / kSide;
    const std::size_t blocks = std::size_t(across) * down * kPlanes;
    const std::size_t bytes = blocks * kSide * kSide;
    const auto block = pagedBlock(bytes, state.range(1) != 0);
    const std::unique_ptr<unsigned char, void (*)(void*)> outBlock(
        static_cast<unsigned char*>(std::aligned_alloc(64, bytes + 64)), std::free);
    const std::unique_ptr<unsigned char, void (*)(void*)> copiedBlock(
        static_cast<unsigned char*>(std::aligned_alloc(64, bytes + 64)), std::free);
    if (!block || !outBlock || !copiedBlock) {
        state.SkipWithError("no memory for the tiles and the buffers");
        return;
    }
    unsigned char* const tiles = block.get();
    unsigned char* const out = outBlock.get();
    unsigned char* const copied = copiedBlock.get();
    const auto fill = pattern(bytes);
    std::memcpy(tiles, fill.data(), fill.size());
    unsigned char* const to = out + state.range(0);
    const std::ptrdiff_t stride = std::ptrdiff_t(across) * kSide * kPlanes;
    auto plane = [&](int tx, int ty, int c) -> const unsigned char* {
        return tx < across && ty < down ? tiles + ((std::size_t(ty) * across + tx) * kPlanes + c) * kSide * kSide
                                        : nullptr;
    };
    const std::ptrdiff_t strides[kPlanes] = {kSide, kSide, kSide, kSide};
    PairedTimes times;
    for (auto _ : state)
        times.add(
            [&] {
                std::memcpy(copied + state.range(0), fill.data(), bytes);
                benchmark::DoNotOptimize(copied);
            },
            [&] {
                for (int ty = 0; ty < down; ++ty)
                    for (int tx = 0; tx < across; ++tx) {
                        const unsigned char* planes[kPlanes];
                        const unsigned char* ahead[kPlanes];
                        const int nx = tx + 1 < across ? tx + 1 : 0, ny = nx ? ty : ty + 1;
                        for (int c = 0; c < kPlanes; ++c) {
                            planes[c] = plane(tx, ty, c);
                            ahead[c] = plane(nx, ny, c);
                        }
                        interleaveBytes(to + std::size_t(ty) * kSide * stride + std::size_t(tx) * kSide * kPlanes,
                                        stride, planes, strides, kPlanes, kSide, kSide, ahead, true);
                    }
                finishStreaming();
                benchmark::DoNotOptimize(out);
            });
    times.report(state);
}
BENCHMARK(BM_InterleaveTilePieces)
    ->ArgNames({"offset", "small"})
    ->ArgsProduct({{0, 16}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_PlaneGetDataInterleaved(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    RgbaPicture picture(true);
    PixelPlane& plane = picture.plane;
    const PixelFormat& format = picture.format;
    std::vector<unsigned char>& buf = picture.pixels;
    for (auto _ : state) {
        getData(plane, plane.rect(), buf.data(), unsigned(kW * 4), format);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_PlaneGetDataInterleaved)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a buffer whose rows start on a cache line, beside BM_PlainMemcpy/4; the one
// above has the malloc offset of a large vector (16 bytes into a line).
static void BM_PlaneGetDataInterleavedLineAligned(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    RgbaPicture picture(true);
    PixelPlane& plane = picture.plane;
    const PixelFormat& format = picture.format;
    const std::vector<unsigned char>& source = picture.pixels;
    auto* buf = static_cast<unsigned char*>(std::aligned_alloc(64, source.size()));
    std::memcpy(buf, source.data(), source.size());
    for (auto _ : state) {
        getData(plane, plane.rect(), buf, unsigned(kW * 4), format);
        benchmark::DoNotOptimize(buf);
    }
    std::free(buf);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_PlaneGetDataInterleavedLineAligned)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

// The RGBA read above and memcpy of the same 96 MB, one after the other in every iteration, on
// one thread: on a machine whose load changes from second to second the pair sees the same
// memory traffic, and the median of the pairs' ratios (counter ratio) is steadier than two
// separate runs. Counters: each one's median time in ms. "pages": the caller's buffer as a large
// vector comes (0, its pages as the system gives them), on large pages (1) or on 4 KiB pages (2):
// a piece's rows are a row of the picture apart, each on a page of its own when pages are small.
static void BM_PlaneGetDataBesideMemcpy(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(1);
    RgbaPicture picture(true);
    PixelPlane& plane = picture.plane;
    const PixelFormat& format = picture.format;
    const std::vector<unsigned char>& source = picture.pixels;
    std::vector<unsigned char> out, copied(source.size() + 64);
    std::unique_ptr<unsigned char, void (*)(void*)> mapped(nullptr, std::free);
    unsigned char* base = nullptr;
    if (state.range(1) == 0) {
        out.resize(source.size() + 64);
        base = out.data();
    } else {
        mapped = pagedBlock(source.size() + 64, state.range(1) == 2);
        if (!mapped) {
            state.SkipWithError("no memory for the buffer");
            return;
        }
        base = mapped.get();
        std::memset(base, 0, source.size() + 64);
    }
    // "aligned" 1: the buffer's rows on a cache line; 0: 16 bytes into one, the malloc offset of
    // a large vector.
    const std::size_t line = (64 - reinterpret_cast<std::uintptr_t>(base) % 64) % 64;
    const std::size_t shift = state.range(0) ? line : (line + 16) % 64;
    unsigned char* buf = base + shift;
    PairedTimes times;
    for (auto _ : state)
        times.add(
            [&] {
                std::memcpy(copied.data() + shift, source.data(), source.size());
                benchmark::DoNotOptimize(copied.data());
            },
            [&] {
                getData(plane, plane.rect(), buf, unsigned(kW * 4), format);
                benchmark::DoNotOptimize(buf);
            });
    times.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()) * 2);
}
BENCHMARK(BM_PlaneGetDataBesideMemcpy)
    ->ArgNames({"aligned", "pages"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The machine's ceiling for the thread counts of a run: 256 blocks of pure private compute (a
// chain of integer multiplications in registers, nothing shared, no memory traffic) through the
// scheduler on 1, 8 and 16 threads; what the speed-up of any parallel work there can be held to.
static void BM_ReferenceComputeLoop(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    std::vector<std::uint64_t> results(256);
    for (auto _ : state) {
        Tavno::Tasks::parallelForEach(std::int64_t(results.size()), [&](std::int64_t k) {
            std::uint64_t x = std::uint64_t(k) + 1;
            for (int i = 0; i < (1 << 20); ++i)
                x = x * 6364136223846793005ull + 1442695040888963407ull;
            results[std::size_t(k)] = x;
        });
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
}
BENCHMARK(BM_ReferenceComputeLoop)->ArgName("threads")->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fill that is not on the tile grid: edge tiles are written, inner tiles shared.
static void BM_ChannelFillRect(benchmark::State& state)
{
    DataChannel ch({kW, kH}, typeOf(state));
    unsigned char value[4] = {1, 2, 3, 4};
    for (auto _ : state) {
        value[0] ^= 1;
        ch.fillRect({7, 9, kW - 5, kH - 3}, value);
    }
}
BENCHMARK(BM_ChannelFillRect)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

static void BM_PlainMemset(benchmark::State& state)
{
    const std::size_t n = std::size_t(kW) * kH * std::size_t(state.range(0));
    std::vector<unsigned char> b(n);
    int v = 0;
    for (auto _ : state) {
        std::memset(b.data(), ++v, n);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_PlainMemset)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Channel-to-channel copy off the tile grid (element by element) and on it (tiles shared).
static void BM_ChannelCopy(benchmark::State& state)
{
    const std::size_t e = std::size_t(state.range(0));
    DataChannel src({kW, kH}, typeOf(state));
    const auto buf = pattern(std::size_t(kW) * kH * e);
    setData(src, src.rect(), buf.data(), unsigned(kW * e));
    DataChannel dst({kW, kH}, typeOf(state));
    const int shift = int(state.range(1));
    for (auto _ : state)
        dst.copy(src, src.rect(), {shift, 0});
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_ChannelCopy)->Args({1, 1})->Args({4, 1})->Args({1, 64})->Args({4, 64})->Unit(benchmark::kMillisecond);

// Copy on write of a whole channel: the copy, then one write per tile.
static void BM_ChannelCopyOnWrite(benchmark::State& state)
{
    DataChannel src({kW, kH}, CT_UInt8);
    const auto buf = pattern(std::size_t(kW) * kH);
    setData(src, src.rect(), buf.data(), kW);
    for (auto _ : state) {
        DataChannel copy(src);
        if (state.range(0)) {
            const unsigned char one = 1;
            for (int y = 0; y < kH; y += 64)
                for (int x = 0; x < kW; x += 64)
                    setData(copy, {x, y, x + 1, y + 1}, &one, 1);
        }
        benchmark::DoNotOptimize(copy.tileCount());
    }
}
BENCHMARK(BM_ChannelCopyOnWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 100-megapixel uniform channel costs its slot references, not 100 MB.
static void BM_UniformChannelMemory(benchmark::State& state)
{
    for (auto _ : state) {
        DataChannel ch({10000, 10000}, CT_UInt8);
        const unsigned char v = 9;
        ch.fillRect(ch.rect(), &v);
        state.counters["tiles"] = ch.tileCount();
        state.counters["bytes"] = double(ch.tileCount()) * sizeof(void*) + 4096;
        state.counters["chunks"] = TileDataAllocator::chunkCount();
    }
}
BENCHMARK(BM_UniformChannelMemory)->Unit(benchmark::kMillisecond);

// Evicting and restoring a channel larger than the tile-memory limit, against writing and
// reading the same bytes with plain file calls.
static void BM_EvictAndRestore(benchmark::State& state)
{
    TileDataAllocator::setLimit(32);
    const int side = 4096; // 16 MiB per channel of bytes; two of them exceed 32 MiB
    std::vector<DataChannel> channels;
    const auto buf = pattern(std::size_t(side) * side);
    for (int i = 0; i < 3; ++i) {
        channels.emplace_back(Tavno::Detail::SizeT<int>{side, side}, CT_UInt8);
        setData(channels.back(), channels.back().rect(), buf.data(), side);
    }
    std::vector<unsigned char> out(buf.size());
    for (auto _ : state) {
        for (DataChannel& ch : channels) {
            getData(ch, ch.rect(), out.data(), side);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * int64_t(buf.size()));
    channels.clear();
    TileDataAllocator::setLimit(TileDataAllocator::kMaxChunks);
}
BENCHMARK(BM_EvictAndRestore)->Unit(benchmark::kMillisecond);

static void BM_PlainFileWriteRead(benchmark::State& state)
{
    const std::size_t n = std::size_t(4096) * 4096;
    const auto buf = pattern(n);
    std::vector<unsigned char> out(n);
    char name[] = "/tmp/mattecore-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            benchmark::DoNotOptimize(::pwrite(fd, buf.data(), n, off_t(i) * off_t(n)));
            benchmark::DoNotOptimize(::pread(fd, out.data(), n, off_t(i) * off_t(n)));
        }
    }
    ::close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * int64_t(n));
}
BENCHMARK(BM_PlainFileWriteRead)->Unit(benchmark::kMillisecond);

// Giving back three 24 MP float channels whose tiles all hold their own memory (as step 2's
// Lab plane at its end), against glibc's free of written buffers of the same bytes.
static void BM_ReleaseChannel(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    const auto buf = pattern(std::size_t(kW) * kH * 4);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DataChannel> channels, earlier;
        for (auto* set : {&earlier, &channels})
            for (int c = 0; c < 3; ++c) {
                set->emplace_back(Tavno::Detail::SizeT<int>{kW, kH}, CT_Float);
                setData(set->back(), set->back().rect(), buf.data(), unsigned(kW * 4));
            }
        // The megabytes kept for new tiles are full, as they are after the working planes
        // freed before: these go back to the system.
        earlier.clear();
        state.ResumeTiming();
        channels.clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * int64_t(buf.size()));
}
// Each iteration writes 576 MB first: a fixed count keeps the run short.
BENCHMARK(BM_ReleaseChannel)
    ->Apply(BenchThreads::oneAndAll)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_GlibcFree(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(kW) * kH * 4;
    for (auto _ : state) {
        state.PauseTiming();
        unsigned char* blocks[3];
        for (auto& b : blocks) {
            b = static_cast<unsigned char*>(std::malloc(bytes));
            std::memset(b, 1, bytes);
        }
        state.ResumeTiming();
        for (auto* b : blocks)
            std::free(b);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * int64_t(bytes));
}
BENCHMARK(BM_GlibcFree)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading a 24 MP mask into a matrix made for it, as step 2's smoothing does: the matrix's
// pages are first touched by the parallel read. Beside glibc's memcpy of the same bytes into
// fresh pages of the system (a calloc would reuse the last block's pages).
static void BM_ChannelGetDataFresh(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    DataChannel ch({kW, kH}, CT_UInt8);
    const auto buf = pattern(std::size_t(kW) * kH);
    setData(ch, ch.rect(), buf.data(), unsigned(kW));
    for (auto _ : state) {
        Tavno::MatrixDynamic<unsigned char> m(Tavno::Detail::SizeT<int>{kW, kH});
        getData(ch, ch.rect(), m.data(), unsigned(kW));
        benchmark::DoNotOptimize(m.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buf.size()));
}
BENCHMARK(BM_ChannelGetDataFresh)->Apply(BenchThreads::oneAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FreshPagesMemcpy(benchmark::State& state)
{
    const std::size_t n = std::size_t(kW) * kH;
    const auto buf = pattern(n);
    for (auto _ : state) {
        void* m = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        std::memcpy(m, buf.data(), n);
        benchmark::DoNotOptimize(m);
        ::munmap(m, n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_FreshPagesMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
