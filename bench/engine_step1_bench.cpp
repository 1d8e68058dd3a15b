// Step 1's stages on a 24-megapixel photograph-like image (6000 x 4000) with drawn strokes:
// the denoise (beside OpenCV's Gaussian blur of the same deviation, a benchmark-only
// reference), segmentation, edge gathering, fitting of the two stroke models (beside OpenCV's
// expectation-maximisation on the same samples, a benchmark-only reference), region energy, the
// graph solution with hole removal (the solve alone beside Boost's Boykov-Kolmogorov maximum
// flow on the same region graph, a benchmark-only reference), and drawing the smoothed mask. Every stage runs on one
// thread and on all (the last argument: 0 one, 1 all); region and pair counts are reported as
// counters.
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pixel/DataExchange.h"
#include "engine/common/ExactDenoise.h"
#include "engine/step1/CompactGraph.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"
#include "engine/step1/Step1Options.h"
#include "engine/step1/cluster/SigSet.h"
#include "engine/step1/cluster/Subcluster.h"

#include "core/tasks/TaskScheduler.h"
#include "CompetingLoad.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boykov_kolmogorov_max_flow.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Times the stages of the step 1 engine against one synthetic picture that is built on first use
// and shared by the benchmarks. Stages after segmentation also share one set of regions, map and
// edges, and the solve, gathering and energy stages write into it, so a benchmark that needs a
// known start resets that state first. Setup is kept outside the timed loop or between PauseTiming
// and ResumeTiming. Thread counts and engine options are process-wide, so they are put back when a
// benchmark ends. The OpenCV and Boost runs take their input from the same picture or regions,
// which makes their times comparable.
constexpr int W = 6000;
constexpr int H = 4000;

// Smooth light and shapes with soft edges, two textured areas and mild noise: what a
// denoised photograph looks like to the segmentation.
struct Scene {
    // The generator has a fixed seed and is drawn from in a fixed order, first for the blobs and
    // then once per channel per pixel. Adding, removing or reordering a draw changes the picture
    // after it, and with it the region counts and timings.
    Scene()
    {
        std::vector<std::uint8_t> r(std::size_t(W) * H), g(r.size()), b(r.size()), s(r.size(), 0);
        std::mt19937 rng(2024);
        struct Blob {
            double cx, cy, rx, ry;
            double r, g, b;
        };
        std::vector<Blob> blobs;
        std::uniform_real_distribution<double> u(0.0, 1.0);
        // The elements of a braced list are evaluated left to right, so each blob takes its seven
        // draws in the written order.
        for (int i = 0; i < 60; ++i)
            blobs.push_back({u(rng) * W, u(rng) * H, 80 + u(rng) * 700, 80 + u(rng) * 500, 30 + u(rng) * 200,
                             30 + u(rng) * 200, 30 + u(rng) * 200});
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                double cr = 90 + 100.0 * y / H, cg = 140 + 60.0 * x / W, cb = 200 - 80.0 * y / H;
                // Blobs are painted in list order, so a later one covers an earlier one where they
                // overlap.
                for (const Blob& bl : blobs) {
                    const double dx = (x - bl.cx) / bl.rx, dy = (y - bl.cy) / bl.ry;
                    const double d = dx * dx + dy * dy;
                    if (d < 1.2) {
                        // Opacity is full up to d = 0.95, then falls linearly to zero at d = 1.2;
                        // halfway, d = 1.075 gives (1.2 - 1.075) / 0.25 = 0.5. The soft rim keeps
                        // blob borders from being one-pixel steps.
                        const double a = d < 0.95 ? 1.0 : (1.2 - d) / 0.25;
                        cr += a * (bl.r - cr);
                        cg += a * (bl.g - cg);
                        cb += a * (bl.b - cb);
                    }
                }
                // The same offset goes to the three channels, so this texture changes brightness,
                // while the one below moves green alone.
                if (x > W / 2 && y > H / 2) { // fabric
                    const double t = 12.0 * std::sin(x * 0.21) * std::sin(y * 0.17);
                    cr += t;
                    cg += t;
                    cb += t;
                }
                if (x < W / 4 && y < H / 3) // foliage
                    cg += 18.0 * std::sin(x * 0.05 + std::sin(y * 0.07) * 3.0);
                const std::size_t i = std::size_t(y) * W + x;
                // Adds noise of -1, 0 or 1 before limiting to 0..255, so noise cannot wrap a dark
                // or bright value around. The remainder is cast to int first because the generator
                // returns an unsigned number, and 0 - 1 would otherwise become huge. The result is
                // truncated: 100.7 with noise -1 gives 99.
                const auto clamp = [&](double v) {
                    v += int(rng() % 3) - 1;
                    return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
                };
                r[i] = clamp(cr);
                g[i] = clamp(cg);
                b[i] = clamp(cb);
            }
        // Drop scribbles near the borders, keep scribbles over the middle, 12 pixels thick.
        const auto scribble = [&](double x0, double y0, double x1, double y1, std::uint8_t v) {
            const int steps = int(std::hypot(x1 - x0, y1 - y0));
            for (int k = 0; k <= steps; ++k) {
                const double t = double(k) / steps;
                const int cx = int(x0 + t * (x1 - x0) + 40 * std::sin(t * 9));
                const int cy = int(y0 + t * (y1 - y0) + 40 * std::cos(t * 7));
                // The offsets run from -6 to 5, which gives 12 pixels with the centre just past
                // the middle.
                for (int dy = -6; dy < 6; ++dy)
                    for (int dx = -6; dx < 6; ++dx) {
                        const int px = cx + dx, py = cy + dy;
                        if (px >= 0 && py >= 0 && px < W && py < H)
                            s[std::size_t(py) * W + px] = v;
                    }
            }
        };
        scribble(100, 100, W - 100, 150, 1);
        scribble(120, 200, 150, H - 120, 1);
        scribble(W - 150, 200, W - 120, H - 150, 1);
        scribble(200, H - 100, W - 200, H - 160, 1);
        scribble(W * 0.3, H * 0.3, W * 0.7, H * 0.7, 2);
        scribble(W * 0.3, H * 0.7, W * 0.7, H * 0.3, 2);
        scribble(W * 0.5, H * 0.25, W * 0.5, H * 0.75, 2);

        plane = PixelPlane(ChannelSet(3, Red, Green, Blue), CT_UInt8, SizeT<int>{W, H});
        const RectT<int> rect{0, 0, W, H};
        // The last argument is the row length in bytes, which equals W because a sample is one
        // byte.
        setData(*plane.channelReadWrite(Red), rect, r.data(), W);
        setData(*plane.channelReadWrite(Green), rect, g.data(), W);
        setData(*plane.channelReadWrite(Blue), rect, b.data(), W);
        strokes = DataChannel(SizeT<int>{W, H}, CT_UInt8);
        setData(strokes, rect, s.data(), W);
        // Stroke value 1 goes to samples[0] and value 2 to samples[1]. Colours are stored blue,
        // green, red, unlike the plane's channel order, and both model-fitting benchmarks read
        // them in that order.
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == 1 || s[i] == 2)
                samples[s[i] - 1].push_back({double(b[i]), double(g[i]), double(r[i])});
    }

    PixelPlane plane;
    DataChannel strokes;
    std::vector<std::array<double, 3>> samples[2]; // drop, keep (scan order)
};

Scene& scene()
{
    // Built on the first call, which the benchmarks make before their timed loop, so painting the
    // picture is not measured.
    static Scene s;
    return s;
}

// The regions and edges of the scene, made once.
struct Prepared {
    // Options is global, so it is set to defaults before the stages run. Segmentation must come
    // first, since it fills the map that edge gathering reads. The three members have to live
    // together: the regions hold chains of edges.
    Prepared()
    {
        MattecoreStep1::Options.SetDefaults();
        MattecoreStep1::Segmentation(regions, map, scene().plane, nullptr);
        MattecoreStep1::GatherSegmentEdges(edges, map, nullptr);
    }
    MattecoreStep1::RegionList regions;
    MattecoreStep1::RegionMap map;
    MattecoreStep1::EdgeList edges;
};

Prepared& prepared()
{
    static Prepared p;
    return p;
}

// The index says which benchmark argument holds the thread switch: 0 in most benchmarks, 1 where
// another argument comes first. hardware_concurrency may return 0 when the count is unknown, hence
// the lower bound of 1.
int threadsOf(const benchmark::State& state, int index)
{
    return state.range(index) ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
}

void counters(benchmark::State& state)
{
    state.counters["regions"] = double(prepared().regions.size());
    // Two neighbouring regions are linked by one edge in each direction, so 10 edges are reported
    // as 5 pairs.
    state.counters["pairs"] = double(prepared().edges.size() / 2);
}

void BM_Denoise(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    const PixelPlane& source = scene().plane;
    for (auto _ : state) {
        // A new copy per pass means the denoise starts from the unfiltered picture instead of its
        // own last result. The copy is made with the clock running and is part of the time.
        PixelPlane plane = source;
        benchmark::DoNotOptimize(Tavno::exactDenoise(plane, nullptr));
    }
}
// The iteration count is fixed, so the library does not choose one from the measured time. Compare
// thread counts by the wall time: the library's CPU time covers the calling thread by default, not
// the workers.
BENCHMARK(BM_Denoise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same blur by OpenCV: a 7-tap Gaussian of deviation 1 on the interleaved picture, edges
// repeated.
void BM_OpenCVGaussianBlur(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    state.counters["threads"] = threads;
    // OpenCV keeps its thread count globally, so the old value is saved here and restored after
    // the loop.
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    cv::Mat image(H, W, CV_8UC3);
    {
        std::vector<std::uint8_t> c(std::size_t(W) * H);
        const RectT<int> rect{0, 0, W, H};
        // k is the position within an interleaved pixel, so the image is stored red, green, blue.
        // OpenCV usually expects blue first, but a blur treats the channels alike. The enclosing
        // block frees the copy buffer before timing begins.
        int k = 0;
        for (int id : {Red, Green, Blue}) {
            getData(*scene().plane.channelReadOnly(id), rect, c.data(), unsigned(W));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    image.ptr<std::uint8_t>(y)[3 * x + k] = c[std::size_t(y) * W + std::size_t(x)];
            ++k;
        }
    }
    // Declared outside the loop so that OpenCV allocates it on the first pass and reuses it on
    // later ones.
    cv::Mat out;
    for (auto _ : state) {
        cv::GaussianBlur(image, out, cv::Size(7, 7), 1.0, 1.0, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
    cv::setNumThreads(previous);
}
BENCHMARK(BM_OpenCVGaussianBlur)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Segmentation(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    Scene& s = scene();
    for (auto _ : state) {
        MattecoreStep1::RegionList regions;
        MattecoreStep1::RegionMap map;
        benchmark::DoNotOptimize(MattecoreStep1::Segmentation(regions, map, s.plane, nullptr));
        // The regions are counted and emptied with the clock stopped, so freeing them is not
        // charged to segmentation. The count comes from this pass's own list, which avoids
        // building the shared regions just for a counter.
        state.PauseTiming();
        state.counters["regions"] = double(regions.size());
        regions.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Segmentation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GatherSegmentEdges(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    Prepared& p = prepared();
    for (auto _ : state) {
        // Gathering into this local list also relinks the shared regions' chains to its edges.
        // Those links do not outlive the list, which is why the chains are gathered again into
        // p.edges after the loop.
        MattecoreStep1::EdgeList edges;
        benchmark::DoNotOptimize(MattecoreStep1::GatherSegmentEdges(edges, p.map, nullptr));
        state.PauseTiming();
        edges.clear();
        state.ResumeTiming();
    }
    // Leave the prepared chains intact for the later stages.
    MattecoreStep1::GatherSegmentEdges(p.edges, p.map, nullptr);
    counters(state);
}
BENCHMARK(BM_GatherSegmentEdges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both stroke models, as the energy fits them (five subclasses, full covariance).
void BM_FitStrokeModels(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    Scene& s = scene();
    for (auto _ : state) {
        // Both models are fitted within one iteration, so the reported time is their sum, drop
        // first and then keep.
        for (int v = 0; v < 2; ++v) {
            // The set is built with the clock stopped. The bands, the class and its five
            // subclasses are set up before the sample storage is allocated, and that storage must
            // exist before the loop below fills it.
            state.PauseTiming();
            Tavno::Cluster::SigSet set;
            Tavno::Cluster::I_InitSigSet(&set);
            Tavno::Cluster::I_SigSetNBands(&set, 3);
            Tavno::Cluster::I_NewClassSig(&set);
            for (int k = 0; k < 5; ++k)
                Tavno::Cluster::I_NewSubSig(&set, &set.classes[0]);
            Tavno::Cluster::I_AllocClassData(&set, &set.classes[0], int(s.samples[v].size()));
            for (std::size_t i = 0; i < s.samples[v].size(); ++i)
                for (int b = 0; b < 3; ++b)
                    set.classes[0].samples[i][b] = s.samples[v][i][std::size_t(b)];
            state.ResumeTiming();
            int supported = 0;
            benchmark::DoNotOptimize(Tavno::Cluster::subcluster(&set, 0, 5, 1, 0.1, &supported));
            state.PauseTiming();
            // Each pass makes its own set, so it is released here, again with the clock stopped.
            Tavno::Cluster::I_TermSigSet(&set);
            state.ResumeTiming();
        }
    }
    state.counters["drop_samples"] = double(s.samples[0].size());
    state.counters["keep_samples"] = double(s.samples[1].size());
}
BENCHMARK(BM_FitStrokeModels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// OpenCV's expectation-maximisation of five full-covariance Gaussians on the same samples,
// started from the same evenly spaced samples, until its own default tolerance.
void BM_OpenCVEM(benchmark::State& state)
{
    Scene& s = scene();
    const int threads = threadsOf(state, 0);
    const int previous = cv::getNumThreads();
    cv::setNumThreads(threads);
    for (auto _ : state) {
        for (int v = 0; v < 2; ++v) {
            state.PauseTiming();
            const int n = int(s.samples[v].size());
            cv::Mat data(n, 3, CV_64F);
            for (int i = 0; i < n; ++i)
                for (int b = 0; b < 3; ++b)
                    data.at<double>(i, b) = s.samples[v][std::size_t(i)][std::size_t(b)];
            cv::Mat means(5, 3, CV_64F);
            // Picks rows from the first sample to the last at equal steps: with n = 1001 these are
            // 0, 250, 500, 750 and 1000. means.row(k) is a header onto the same memory, so copyTo
            // writes into means itself.
            for (int k = 0; k < 5; ++k)
                data.row(int(k * double(n - 1) / 4.0)).copyTo(means.row(k));
            // A new model per pass keeps an earlier fit from carrying over. The covariance type
            // has to be set because OpenCV's default is diagonal, which would be a simpler model
            // than the engine's.
            cv::Ptr<cv::ml::EM> em = cv::ml::EM::create();
            em->setClustersNumber(5);
            em->setCovarianceMatrixType(cv::ml::EM::COV_MAT_GENERIC);
            state.ResumeTiming();
            benchmark::DoNotOptimize(em->trainE(data, means));
        }
    }
    cv::setNumThreads(previous);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_OpenCVEM)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CalculateEnergy(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    Prepared& p = prepared();
    // The energy is written into the shared regions, so later benchmarks that depend on it call
    // freshEnergy instead of relying on what this loop leaves.
    for (auto _ : state)
        benchmark::DoNotOptimize(MattecoreStep1::CalculateEnergy(p.regions, scene().plane, scene().strokes));
    counters(state);
}
BENCHMARK(BM_CalculateEnergy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The solve's own marks cleared, then the energy computed again.
void freshEnergy(Prepared& p)
{
    // Clears what a previous solve left, so the next search does not start from old parent links.
    // Callers run MarkPersistent after this function, because marks set earlier would be wiped
    // here.
    for (MattecoreStep1::SegmentNode& n : p.regions) {
        n.persistent = 0;
        n.parentKind = 0;
        n.parentEdge = nullptr;
    }
    MattecoreStep1::CalculateEnergy(p.regions, scene().plane, scene().strokes);
}

// Marking the stroked regions, the search and hole removal, from fresh energy each time; hole
// removal works on the solve's copy, as in the run.
void BM_SolveAndRemoveHoles(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    Prepared& p = prepared();
    for (auto _ : state) {
        state.PauseTiming();
        freshEnergy(p);
        state.ResumeTiming();
        // Marking is inside the timed part here, whereas BM_SolveSystem does it with the clock
        // stopped; the two times therefore differ by more than hole removal.
        MattecoreStep1::MarkPersistent(p.map, scene().strokes);
        // SolveSystem hands its graph over through this pointer. EliminateHoles only borrows it,
        // so the owner must stay alive until that call returns.
        std::unique_ptr<CompactGraph> solved;
        MattecoreStep1::SolveSystem(p.regions, nullptr, &solved);
        benchmark::DoNotOptimize(MattecoreStep1::EliminateHoles(p.regions, nullptr, solved.get()));
    }
    counters(state);
}
BENCHMARK(BM_SolveAndRemoveHoles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The solve alone, from fresh energy and stroke marks each time.
void BM_SolveSystem(benchmark::State& state)
{
    const int threads = threadsOf(state, 0);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    Prepared& p = prepared();
    for (auto _ : state) {
        state.PauseTiming();
        freshEnergy(p);
        MattecoreStep1::MarkPersistent(p.map, scene().strokes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(MattecoreStep1::SolveSystem(p.regions));
    }
    counters(state);
}
BENCHMARK(BM_SolveSystem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Boost's Boykov-Kolmogorov maximum flow (one thread) on the same regions, links and edges as
// the solve above starts from: the drop terminal as source, the keep terminal as sink.
void BM_BoostBoykovKolmogorov(benchmark::State& state)
{
    using Traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
    using FlowGraph = boost::adjacency_list<
        boost::vecS, boost::vecS, boost::directedS,
        boost::property<boost::vertex_index_t, long,
                        boost::property<boost::vertex_color_t, boost::default_color_type,
                                        boost::property<boost::vertex_distance_t, long,
                                                        boost::property<boost::vertex_predecessor_t, Traits::edge_descriptor>>>>,
        boost::property<boost::edge_capacity_t, float,
                        boost::property<boost::edge_residual_capacity_t, float,
                                        boost::property<boost::edge_reverse_t, Traits::edge_descriptor>>>>;
    Prepared& p = prepared();
    freshEnergy(p);
    MattecoreStep1::MarkPersistent(p.map, scene().strokes);

    // Regions take the vertices 0 to count - 1 and the two terminals follow: with 1000 regions the
    // source is 1000 and the sink 1001.
    const long count = long(p.regions.size());
    FlowGraph g(std::size_t(count + 2));
    const long source = count, sink = count + 1;
    auto capacity = boost::get(boost::edge_capacity, g);
    auto reverse = boost::get(boost::edge_reverse, g);
    // The algorithm needs a reverse edge for each edge, with the two pointing at each other, so
    // edges are added in pairs. Passing 0 as the last argument makes a one-way link.
    auto join = [&](long a, long b, float c, float back) {
        const auto e = boost::add_edge(std::size_t(a), std::size_t(b), g).first;
        const auto r = boost::add_edge(std::size_t(b), std::size_t(a), g).first;
        capacity[e] = c;
        capacity[r] = back;
        reverse[e] = r;
        reverse[r] = e;
    };
    // Numbers the regions in list order; the size is read before the insertion, so the first gets
    // 0. The map is completed before edges are added, because a region may link to one further
    // down the list.
    std::map<const MattecoreStep1::SegmentNode*, long> index;
    for (const MattecoreStep1::SegmentNode& n : p.regions)
        index.emplace(&n, long(index.size()));
    // Terminal 1 is tied to the source and terminal 2 to the sink, and a region with another value
    // gets no terminal link. Neighbours appear in both regions' chains, so the address comparison
    // takes each pair once. An edge of capacity 3.5 becomes two opposite edges of 3.5; without the
    // comparison the pair would be joined twice and its capacity doubled.
    for (const MattecoreStep1::SegmentNode& n : p.regions) {
        const long i = index.at(&n);
        if (n.terminal == 1)
            join(source, i, n.terminalCapacity, 0.0f);
        else if (n.terminal == 2)
            join(i, sink, n.terminalCapacity, 0.0f);
        for (const MattecoreStep1::SegmentEdge* e = n.edges; e; e = e->nextEdge)
            if (e->node && &n < e->node)
                join(i, index.at(e->node), e->capacity, e->capacity);
    }
    // Building the graph and the index map is finished before this loop, so the flow computation
    // alone is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::boykov_kolmogorov_max_flow(g, std::size_t(source), std::size_t(sink)));
    state.counters["threads"] = 1;
    counters(state);
}
BENCHMARK(BM_BoostBoykovKolmogorov)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawMask(benchmark::State& state)
{
    // Argument 0 is the blur here, so the thread switch is argument 1.
    const int threads = threadsOf(state, 1);
    Tavno::Tasks::ScopedThreadCount count(threads);
    state.counters["threads"] = threads;
    // This call must come before alphaBlur is set: on first use it builds the shared data, and
    // that constructor resets Options to defaults, which would discard the blur. No solve is run
    // here, so the mask is drawn from the regions as Prepared or earlier benchmarks left them.
    Prepared& p = prepared();
    MattecoreStep1::Options.SetDefaults();
    MattecoreStep1::Options.alphaBlur = int(state.range(0));
    DataChannel mask(SizeT<int>{W, H}, CT_UInt8);
    for (auto _ : state)
        benchmark::DoNotOptimize(MattecoreStep1::DrawMask(mask, p.map));
    // Puts the global options back, so the blur chosen here does not reach a later benchmark.
    MattecoreStep1::Options.SetDefaults();
    counters(state);
}
// The product gives six runs, each of the three blur values on one thread and on all; {15, 1} is
// blur 15 on all threads.
BENCHMARK(BM_DrawMask)->ArgsProduct({{0, 2, 15}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
