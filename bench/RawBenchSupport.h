#pragma once

// Shared by the camera-format benchmarks: the timed load of a fresh format per iteration and
// the two loads measured, the LibRaw peer, the thread-count argument and main.

#include "colour/Profile.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/FileFormatBase.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <libraw/libraw.h>

#include <cstddef>
#include <cstdint>

namespace RawBench {

namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// once() untimed, then in every timed iteration; false when a call fails (once marks the run).
// The first loads of a process also pay for memory the system hands out for the first time (on
// some machines a third of the load): untimed, they no longer go to whichever benchmark runs
// first.
template <class Once>
bool AfterOneUntimed(benchmark::State& state, Once once)
{
    if (!once())
        return false;
    for (auto _ : state)
        if (!once())
            return false;
    return true;
}

// Loads data through a fresh Format in every iteration, after one load that is not timed;
// false (the run marked skipped with the format's error) when a load fails.
template <class Format, class Load>
bool LoadEachIteration(benchmark::State& state, QByteArray& data, Load load)
{
    auto once = [&] {
        QBuffer buffer(&data);
        Format format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        if (!load(format, buffer, plane, profile, meta)) {
            state.SkipWithError(format.lastError.toLocal8Bit().constData());
            return false;
        }
        benchmark::DoNotOptimize(plane.width());
        return true;
    };
    return AfterOneUntimed(state, once);
}

struct LoadRawData {
    template <class Format>
    bool operator()(Format& f, QBuffer& b, DS::PixelPlane& p, FF::ProfileRef& pr, FF::MetaDataRef& m) const
    {
        return f.LoadRawData(&b, p, pr, m, nullptr);
    }
};

struct LoadPlane {
    template <class Format>
    bool operator()(Format& f, QBuffer& b, DS::PixelPlane& p, FF::ProfileRef& pr, FF::MetaDataRef& m) const
    {
        return f.LoadPlane(&b, p, pr, m, nullptr, nullptr);
    }
};

// The peer: LibRaw opens and unpacks the bytes in every iteration and, with process, develops
// them (16-bit output, AHD, its sRGB, the camera's white balance, no automatic brightening);
// false (the run marked skipped with refusal) when it cannot.
inline bool LibRawEachIteration(benchmark::State& state, void* data, std::size_t size, bool process,
                                const char* refusal)
{
    auto once = [&] {
        LibRaw raw;
        if (raw.open_buffer(data, size) != LIBRAW_SUCCESS || raw.unpack() != LIBRAW_SUCCESS) {
            state.SkipWithError(refusal);
            return false;
        }
        if (process) {
            raw.imgdata.params.user_qual = 3;
            raw.imgdata.params.output_bps = 16;
            raw.imgdata.params.output_color = 1;
            raw.imgdata.params.use_camera_wb = 1;
            raw.imgdata.params.no_auto_bright = 1;
            if (raw.dcraw_process() != LIBRAW_SUCCESS) {
                state.SkipWithError("dcraw_process failed");
                return false;
            }
        }
        benchmark::DoNotOptimize(raw.imgdata.rawdata.raw_image);
        return true;
    };
    return AfterOneUntimed(state, once);
}

// The thread count argument arg asks for (0: the scheduler's count), shown as "threads".
inline int ThreadsArg(benchmark::State& state, int arg)
{
    const int n = state.range(arg) == 0 ? Tavno::Tasks::threadCount() : int(state.range(arg));
    state.counters["threads"] = n;
    return n;
}

// Ours: a fresh Format loads data in every iteration on the threads argument threadArg asks
// for; pixels per iteration count as items.
template <class Format, class Load>
void RunOurs(benchmark::State& state, QByteArray data, Load load, std::int64_t pixels, int threadArg = 0)
{
    Tavno::Tasks::ScopedThreadCount threads(ThreadsArg(state, threadArg));
    if (!LoadEachIteration<Format>(state, data, load))
        return;
    state.SetItemsProcessed(state.iterations() * pixels);
}

// The peer on the same bytes; argument processArg says whether LibRaw develops them too.
inline void RunLibRaw(benchmark::State& state, void* data, std::size_t size, std::int64_t pixels,
                      const char* refusal, int processArg = 0)
{
    const bool process = state.range(processArg) != 0;
    if (!LibRawEachIteration(state, data, size, process, refusal))
        return;
    state.counters["dcraw_process"] = process ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * pixels);
}

inline int Main(int argc, char** argv)
{
    Tavno::CMM::initPixelColourManagement();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace RawBench
