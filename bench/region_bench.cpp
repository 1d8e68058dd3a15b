#include "core/geometry/Region.h"

#include <benchmark/benchmark.h>

#include <random>

using Tavno::Detail::Rect;
using Tavno::Detail::Region;

// Dirty-region pattern of the storage layer: tile-aligned rectangles included one by one.
static void BM_RegionIncludeTiles(benchmark::State& state)
{
    const int tiles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Region r;
        for (int ty = 0; ty < tiles; ++ty)
            for (int tx = 0; tx < tiles; ++tx)
                r.Include(Rect{tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64});
        benchmark::DoNotOptimize(r.count());
    }
    state.SetItemsProcessed(state.iterations() * tiles * tiles);
}
BENCHMARK(BM_RegionIncludeTiles)->Arg(8)->Arg(32);

// Brush-stroke pattern: many small overlapping rectangles, then alignment to tiles.
static void BM_RegionStrokeAlign(benchmark::State& state)
{
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pos(0, 2000);
    for (auto _ : state) {
        Region r;
        int x = pos(rng), y = pos(rng);
        for (int k = 0; k < state.range(0); ++k) {
            x += int(rng() % 9) - 4;
            y += int(rng() % 9) - 4;
            r.Include(Rect{x - 12, y - 12, x + 12, y + 12});
        }
        r.AlignTo(64, false);
        benchmark::DoNotOptimize(r.count());
    }
}
BENCHMARK(BM_RegionStrokeAlign)->Arg(64)->Arg(512);
