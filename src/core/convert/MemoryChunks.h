#pragma once

// How the raw-buffer conversions spread a large buffer over the task scheduler: runs are cut
// into fixed chunks of samples, blocks into fixed bands of rows, so the partition depends on
// the buffer alone. Small calls (the per-tile calls of pixel storage and the drivers) run on
// the calling thread as one piece, with no scheduling at all.

#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cstdint>

namespace Tavno::DataStorage::MemoryChunks {

// 64 Ki samples per chunk; only buffers of four chunks or more are split.
constexpr std::int64_t kChunk = std::int64_t(1) << 16;
constexpr std::int64_t kParallelMin = 4 * kChunk;

// f(begin, end) over [0, count): at once for a small count, else chunk by chunk in parallel.
template <class F>
void forRun(std::int64_t count, F&& f)
{
    if (count < kParallelMin) {
        f(std::int64_t(0), count);
        return;
    }
    Tasks::parallelFor(0, count, kChunk, f);
}

// f(firstRow, endRow) over [0, height) for rows of width samples, in bands of about a chunk.
template <class F>
void forRows(std::int64_t width, std::int64_t height, F&& f)
{
    if (width * height < kParallelMin) {
        f(std::int64_t(0), height);
        return;
    }
    Tasks::parallelFor(0, height, std::max<std::int64_t>(1, kChunk / std::max<std::int64_t>(1, width)), f);
}

} // namespace Tavno::DataStorage::MemoryChunks
