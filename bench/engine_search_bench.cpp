// Step 1's graph search on one thread beside the kept reference search (the search as it first
// found an exact minimum cut, a benchmark- and test-only copy) in the same run, on the region
// graphs of the sample photographs with the pipeline test's strokes and of the masking
// benchmark's photographic composite at 12 megapixels. The time is that of the search alone
// (from the "step1.search" stage to "step1.copyback"); the whole solve, with the copies on
// either side, is a counter, and so is the search's time on its thread's own clock. Every iteration starts from the same graph, and the labels of both
// searches are checked equal before the timings are trusted.
#include "ReferenceSearch.h"
#include "SearchGraphs.h"
#include "PhotoComposite.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/EngineStages.h"
#include "engine/step1/CompactGraph.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

using namespace Step1Test;

namespace {

using Clock = std::chrono::steady_clock;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The time from the search's stage to the next one, on the clock and on the thread's own (which
// a shared machine's other work inflates less).
class SearchTimer : public Tavno::IEngineStageObserver {
public:
    SearchTimer() { Tavno::SetEngineStageObserver(this); }
    ~SearchTimer() override { Tavno::SetEngineStageObserver(nullptr); }
    void stageBegins(const char* name) override
    {
        if (std::strcmp(name, "step1.search") == 0) {
            begin_ = Clock::now();
            beginCpu_ = threadSeconds();
        } else if (std::strcmp(name, "step1.copyback") == 0) {
            seconds = std::chrono::duration<double>(Clock::now() - begin_).count();
            cpuSeconds = threadSeconds() - beginCpu_;
        }
    }
    double seconds = 0.0;
    double cpuSeconds = 0.0;

private:
    Clock::time_point begin_;
    double beginCpu_ = 0.0;
};

struct Prepared {
    std::unique_ptr<Step1Graph> graph;
    std::unique_ptr<SolveState> start;
    bool same = false; // both searches leave the same fields
};

Rgb rgbOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Rgb img(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            img.set(x, y, line[x] & 0xFFFFFFu);
    }
    return img;
}

// The graphs, made once on every thread; released before the scheduler ends.
std::map<std::string, Prepared>& graphs()
{
    static std::map<std::string, Prepared> all;
    return all;
}

Prepared& prepared(const std::string& name)
{
    Prepared& p = graphs()[name];
    if (p.graph)
        return p;
    if (name == "composite12") {
        const TestSupport::PhotoComposite c = TestSupport::makePhotoComposite(4000, 3000);
        if (!c.valid())
            return p;
        p.graph = std::make_unique<Step1Graph>(rgbOf(c.image), c.codes);
    } else {
        const Rgb img = loadPhoto(name + ".png");
        if (img.width == 0)
            return p;
        p.graph = std::make_unique<Step1Graph>(img, borderAndCrossStrokes(img.width, img.height));
    }
    if (!p.graph->ok)
        return p;
    p.start = std::make_unique<SolveState>(p.graph->regions);
    Tavno::Tasks::ScopedThreadCount one(1);
    MattecoreStep1::SolveSystem(p.graph->regions);
    SolveState ours = *p.start;
    ours.take();
    p.start->restore();
    ReferenceSearch::solveSystem(p.graph->regions);
    SolveState reference = *p.start;
    reference.take();
    p.start->restore();
    const std::string difference = ours.differenceTo(reference);
    p.same = difference.empty();
    if (!p.same)
        std::fprintf(stderr, "%s: the searches differ: %s\n", name.c_str(), difference.c_str());
    return p;
}

template <bool Reference>
void BM_Search(benchmark::State& state, const std::string& name)
{
    Prepared& p = prepared(name);
    if (!p.start || !p.same) {
        state.SkipWithError(p.start ? "the searches differ" : "the graph cannot be made");
        return;
    }
    Tavno::Tasks::ScopedThreadCount one(1);
    SearchTimer timer;
    double solveSeconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state) {
        p.start->restore();
        const Clock::time_point begin = Clock::now();
        if constexpr (Reference)
            benchmark::DoNotOptimize(ReferenceSearch::solveSystem(p.graph->regions));
        else
            benchmark::DoNotOptimize(MattecoreStep1::SolveSystem(p.graph->regions));
        solveSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(timer.seconds);
        cpuSeconds += timer.cpuSeconds;
    }
    p.start->restore();
    state.counters["regions"] = double(p.start->regionCount());
    state.counters["arcs"] = double(p.start->edgeCount());
    state.counters["solve_ms"] = benchmark::Counter(1e3 * solveSeconds / double(state.iterations()));
    state.counters["search_cpu_ms"] = benchmark::Counter(1e3 * cpuSeconds / double(state.iterations()));
}

// With --benchmark_repetitions: the least of the repetitions, the one the machine's other work
// disturbed least.
double least(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

void registerAll()
{
    for (const char* name : {"astronaut", "coffee", "chelsea", "composite12"}) {
        const int iterations = std::strcmp(name, "composite12") == 0 ? 10 : 50;
        benchmark::RegisterBenchmark((std::string("BM_Search/ours/") + name).c_str(),
                                     [n = std::string(name)](benchmark::State& s) { BM_Search<false>(s, n); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->ComputeStatistics("min", least);
        benchmark::RegisterBenchmark((std::string("BM_Search/reference/") + name).c_str(),
                                     [n = std::string(name)](benchmark::State& s) { BM_Search<true>(s, n); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations)
            ->ComputeStatistics("min", least);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    graphs().clear();
    return 0;
}
