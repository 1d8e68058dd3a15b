// Step 1's graph search beside Boost's Boykov-Kolmogorov maximum flow on the same graph in the
// same run, and beside the kept reference search (the search as it first found an exact minimum
// cut, a benchmark- and test-only copy), on the region graphs of:
//   - the sample photographs with the pipeline test's strokes,
//   - the masking benchmark's photographic composite at 12 megapixels,
//   - the composites of ../shared/cases/composites-1mp (the three whose object and background
//     share every colour among them), as they are and scaled to 12 megapixels (the pictures
//     smoothly, the strokes to the nearest pixel), denoised as the run does.
// Ours runs on one thread and on every core (or --threads=N in MATTECORE_THREADS' place); the
// peers run on one, as they can. The time is the search's own: ours from the "step1.search"
// stage to "step1.copyback" (the reduction, the search and the trees, not the copies around
// them, whose time is the solve_ms counter; ours is given the regions' map, as the run gives it,
// and finds where the regions lie during the copy), Boost's the max-flow call on a graph built before,
// the reference's from its own stage marks. Every iteration starts from the same graph; the
// benchmark is refused when our sides are not the reference's or our cut's energy is not Boost's
// minimum.
//
//   mattecore_bench_engine_search [--benchmark_filter=...] [--benchmark_repetitions=R]
#include "CutReference.h"
#include "PhotoComposite.h"
#include "ReferenceSearch.h"
#include "SearchGraphs.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/EngineStages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

// The time from the search's stage to the next one.
class SearchTimer : public Tavno::IEngineStageObserver {
public:
    SearchTimer() { Tavno::SetEngineStageObserver(this); }
    ~SearchTimer() override { Tavno::SetEngineStageObserver(nullptr); }
    void stageBegins(const char* name) override
    {
        if (std::strcmp(name, "step1.search") == 0)
            begin_ = Clock::now();
        else if (std::strcmp(name, "step1.copyback") == 0)
            seconds = std::chrono::duration<double>(Clock::now() - begin_).count();
    }
    double seconds = 0.0;

private:
    Clock::time_point begin_;
};

struct Prepared {
    std::unique_ptr<Step1Graph> graph;
    std::unique_ptr<SolveState> start;
    std::unique_ptr<BoostCut> boost; // built once; each run starts from its capacities
    std::string refused;             // why the benchmark is refused, empty when it is not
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

const char* const kCases[] = {
    "astronaut-on-coffee-1mp",
    "chelsea-on-rocket-1mp",
    "coffee-on-hubble-1mp",
    "astronaut-on-astronaut-mirrored-1mp-hard",
    "chelsea-on-chelsea-mirrored-1mp-hard",
    "coffee-on-coffee-mirrored-1mp-hard",
};

std::string casesFolder()
{
    return std::string(MATTECORE_CASES_DIR) + "/composites-1mp/";
}

// The graphs, made once on every thread; released before the scheduler ends.
std::map<std::string, Prepared>& graphs()
{
    static std::map<std::string, Prepared> all;
    return all;
}

// A case composite at 12 megapixels: 4000 pixels wide, the height in proportion.
constexpr int kWide = 4000;

Prepared& prepared(const std::string& name)
{
    Prepared& p = graphs()[name];
    if (p.graph || !p.refused.empty())
        return p;
    p.refused = "the graph cannot be made";
    if (name == "composite12") {
        const TestSupport::PhotoComposite c = TestSupport::makePhotoComposite(4000, 3000);
        if (!c.valid())
            return p;
        p.graph = std::make_unique<Step1Graph>(rgbOf(c.image), c.codes);
    } else if (name.rfind("case:", 0) == 0) {
        const bool large = name.size() > 3 && name.compare(name.size() - 3, 3, ":12") == 0;
        const std::string folder = casesFolder() + name.substr(5, name.size() - 5 - (large ? 3 : 0));
        CaseComposite c = loadCaseComposite(folder);
        if (large && c.image.width > 0)
            c = loadCaseComposite(folder, kWide, int(std::lround(double(kWide) * c.image.height / c.image.width)));
        if (c.image.width == 0)
            return p;
        p.graph = std::make_unique<Step1Graph>(denoised(c.image), c.codes);
    } else {
        const Rgb img = loadPhoto(name + ".png");
        if (img.width == 0)
            return p;
        p.graph = std::make_unique<Step1Graph>(img, borderAndCrossStrokes(img.width, img.height));
    }
    if (!p.graph->ok)
        return p;
    p.start = std::make_unique<SolveState>(p.graph->regions);
    const CutProblem problem = captureCut(p.graph->regions);
    p.boost = std::make_unique<BoostCut>(problem);
    MattecoreStep1::SolveSystem(p.graph->regions, nullptr, nullptr, nullptr, &p.graph->map);
    SolveState ours = *p.start;
    ours.take();
    p.start->restore();
    {
        const Tavno::Tasks::ScopedThreadCount one(1);
        ReferenceSearch::solveSystem(p.graph->regions);
    }
    SolveState reference = *p.start;
    reference.take();
    p.start->restore();
    const std::vector<std::int32_t> sides = ours.trees();
    const double energy = solutionEnergy(problem, std::vector<int>(sides.begin(), sides.end()));
    p.refused.clear();
    if (sides != reference.trees())
        p.refused = "the sides are not the reference search's";
    else if (!(std::abs(energy - p.boost->flow()) <= 1e-6 * p.boost->flow()))
        p.refused = "the cut's energy is not Boost's minimum";
    if (!p.refused.empty())
        std::fprintf(stderr, "%s: %s\n", name.c_str(), p.refused.c_str());
    return p;
}

int manyThreads()
{
    return Tavno::Tasks::threadCount();
}

enum class Who { Ours, Reference, Boost };

void BM_Search(benchmark::State& state, const std::string& name, Who who, int threads)
{
    Prepared& p = prepared(name);
    if (!p.refused.empty()) {
        state.SkipWithError(p.refused.c_str());
        return;
    }
    const Tavno::Tasks::ScopedThreadCount count(threads);
    SearchTimer timer;
    double solveSeconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state) {
        p.start->restore();
        const Clock::time_point begin = Clock::now();
        const double cpu = threadSeconds();
        if (who == Who::Boost) {
            // The graph built before; Boost sets every residual to its capacity as it starts.
            benchmark::DoNotOptimize(p.boost->run());
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
            continue;
        }
        if (who == Who::Reference)
            benchmark::DoNotOptimize(ReferenceSearch::solveSystem(p.graph->regions));
        else
            benchmark::DoNotOptimize(MattecoreStep1::SolveSystem(p.graph->regions, nullptr, nullptr, nullptr, &p.graph->map));
        solveSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
        cpuSeconds += threadSeconds() - cpu;
        state.SetIterationTime(timer.seconds);
    }
    p.start->restore();
    state.counters["threads"] = double(who == Who::Ours ? threads : 1);
    state.counters["regions"] = double(p.start->regionCount());
    state.counters["arcs"] = double(p.start->edgeCount());
    if (who != Who::Boost)
        state.counters["solve_ms"] = benchmark::Counter(1e3 * solveSeconds / double(state.iterations()));
}

// With --benchmark_repetitions: the least of the repetitions, the one the machine's other work
// disturbed least.
double least(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

void registerOne(const std::string& label, const std::string& name, Who who, int threads, int iterations)
{
    benchmark::RegisterBenchmark(label.c_str(),
                                 [=](benchmark::State& s) { BM_Search(s, name, who, threads); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->ComputeStatistics("min", least);
}

void registerAll()
{
    std::vector<std::pair<std::string, std::string>> all; // label, graph
    for (const char* photo : {"astronaut", "coffee", "chelsea"})
        all.emplace_back(photo, photo);
    all.emplace_back("composite12", "composite12");
    for (const char* c : kCases) {
        all.emplace_back(std::string(c), std::string("case:") + c);
        all.emplace_back(std::string(c) + "@12mp", std::string("case:") + c + ":12");
    }
    const int many = manyThreads();
    for (const auto& [label, name] : all) {
        const bool large = label.find("12") != std::string::npos;
        const int iterations = large ? 5 : 20;
        registerOne("BM_Search/ours/1/" + label, name, Who::Ours, 1, iterations);
        if (many > 1)
            registerOne("BM_Search/ours/" + std::to_string(many) + "/" + label, name, Who::Ours, many, iterations);
        registerOne("BM_Search/boost/1/" + label, name, Who::Boost, 1, iterations);
        registerOne("BM_Search/reference/1/" + label, name, Who::Reference, 1, iterations);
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
