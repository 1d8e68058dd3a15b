#include "engine/step2/MattecoreStep2.h"

#include "core/cursor/ChannelCursors.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "engine/common/ICalcThread.h"
#include "core/matrix/MatrixDynamic.h"
#include "engine/step2/ChannelBuffers.h"
#include "engine/step2/ClampAlphaValue.h"
#include "engine/step2/LevelTransfer.h"
#include "engine/step2/UniformTile.h"
#include "core/tasks/TaskScheduler.h"
#include "engine/common/PassCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

constexpr int kSweepsPerLevel = 20;
// Over-relaxation: a = 1.5 * (weighted mean) - 0.5 * a.
constexpr float kRelax = 1.5f;
constexpr float kKeep = -0.5f;

int levelCount(int width, int height)
{
    return std::max(width, height) > 8 ? 2 : 1;
}

bool cancelled()
{
    return MattecoreStep2::calcThread && MattecoreStep2::calcThread->isCancel();
}

} // namespace

int MattecoreStep2::TileEstimatePasses(const SizeT<int>& size)
{
    const int levels = levelCount(size.width, size.height);
    int w = size.width;
    int h = size.height;
    int first = 0;
    int total = 0;
    for (int i = 0; i < levels; ++i) {
        const int tiles = ((w + 63) / 64) * ((h + 63) / 64);
        if (i == 0)
            first = tiles;
        total += 22 * tiles;
        if (i + 1 < levels)
            total += 4 * tiles;
        w /= 2;
        h /= 2;
    }
    kol_passes = total;
    return first + 2 * total;
}

// One sweep visits the tiles in the order rows of tiles, tiles left to right; a tile reads the
// 2-pixel margin around it before it starts (new values of the tiles before it, old values of
// the tiles after it) and writes only its own pixels. So sweep s of a tile may run once its own
// sweep s - 1, the sweep s of its neighbours before it and the sweep s - 1 of those after it
// have ended; those neighbours' next sweeps wait for it in turn. Every sweep of every tile runs
// as soon as these have ended, on any free thread: the same values as the sweeps one after the
// other in tile order, with the sweeps of one call overlapping.
void MattecoreStep2::TileSmoother(DataChannel& problem, const DataChannel& coefficients, const DataChannel& tags,
                                 int sweeps)
{
    const int W = problem.width();
    const int H = problem.height();
    const int r = new_window_size / 2;
    const int K = kol_weights;
    const int side = 64 + 2 * r;

    // Offsets of the record's entries, in record (raster) order, which is also the order the
    // terms are added in.
    std::vector<int> ox, oy;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx || dy) {
                ox.push_back(dx);
                oy.push_back(dy);
            }
    const int entries = std::min(K, int(ox.size()));

    const int tilesX = (W + 63) / 64;
    const int tilesY = (H + 63) / 64;
    if (tilesX <= 0 || tilesY <= 0 || sweeps <= 0)
        return;

    // Only the tiles with an unknown pixel take part; the others are neither read into nor
    // written, and only count their passes.
    std::vector<int> activeOf(std::size_t(tilesX) * std::size_t(tilesY), -1);
    std::vector<Tavno::Detail::PointT<int>> active;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            std::uint8_t v = 0;
            if (Tavno::Step2Estimation::uniformByte(tags, ty * tags.tilesAcross() + tx, v) && v == 0)
                continue;
            activeOf[std::size_t(ty) * std::size_t(tilesX) + std::size_t(tx)] = int(active.size());
            active.push_back({tx, ty});
        }
    const std::int64_t A = std::int64_t(active.size());
    const std::int64_t idle = std::int64_t(tilesX) * tilesY - A;
    Tavno::PassCounter passes(ProgressBarData());
    if (A == 0) {
        passes.add(idle * sweeps);
        passes.finish();
        return;
    }
    // The places below are ints: unknown tiles past that (two gigapixels, with tens of gigabytes
    // of records) are refused as work the memory cannot hold.
    if (A > std::int64_t(std::numeric_limits<int>::max() / 4096))
        throw std::bad_alloc();

    // A sweep changes only the unknown pixels of the active tiles. The values live in one array
    // for all the sweeps: each active tile's 64 x 64 block (its known pixels among them), then
    // the known pixels of other tiles that the windows reach. Each unknown pixel keeps its
    // record and its neighbours' places there (-1 outside the image, left out of the sum as
    // before), so a sweep of a tile reads and writes no channel: the copies in and out of the
    // tile and its margin were most of a sweep's time.
    struct TileWork {
        std::vector<int> self;      // the unknown pixels' places, in raster order
        std::vector<int> places;    // entries a pixel; -2 - j: the tile's known value j
        std::vector<float> weights; // entries a pixel
        std::vector<float> known;   // values of the other tiles' pixels it reads
    };
    std::vector<TileWork> work(static_cast<std::size_t>(A));
    std::vector<float> values(std::size_t(A) * 4096);
    Tavno::Tasks::parallelForEach(A, [&](std::int64_t a) {
        const int tx = active[std::size_t(a)].x, ty = active[std::size_t(a)].y;
        Tavno::MatrixDynamic<float> buf(SizeT<int>{side, side});
        const RectT<int> tile{tx * 64, ty * 64, std::min(tx * 64 + 64, W), std::min(ty * 64 + 64, H)};
        const RectT<int> R =
            RectT<int>{tile.left - r, tile.top - r, tile.right + r, tile.bottom + r} & RectT<int>{0, 0, W, H};
        Tavno::ChannelToBuf<float>(&problem, R, buf);
        Tavno::DataStorage::RODataChannelPositionHolder tagTile(&tags);
        tagTile.prepare({tx, ty});
        Tavno::DataStorage::RODataChannelPositionHolder coefTile(&coefficients);
        coefTile.prepare({tx, ty});
        const auto* t = static_cast<const std::uint8_t*>(tagTile.data());
        const auto* records = static_cast<const float*>(coefTile.data());
        const auto at = [&](int x, int y) { return std::size_t(y - R.top) * std::size_t(side) + std::size_t(x - R.left); };
        float* own = values.data() + std::size_t(a) * 4096;
        for (int y = tile.top; y < tile.bottom; ++y)
            for (int x = tile.left; x < tile.right; ++x)
                own[(y - tile.top) * 64 + (x - tile.left)] = buf.data()[at(x, y)];
        TileWork& tw = work[std::size_t(a)];
        const std::size_t unknown = std::size_t(std::count_if(t, t + 4096, [](std::uint8_t v) { return v != 0; }));
        tw.self.reserve(unknown);
        tw.places.reserve(unknown * std::size_t(entries));
        tw.weights.reserve(unknown * std::size_t(entries));
        std::vector<int> knownAt(std::size_t(side) * std::size_t(side), -1);
        for (int y = tile.top; y < tile.bottom; ++y)
            for (int x = tile.left; x < tile.right; ++x) {
                const int i = (y - tile.top) * 64 + (x - tile.left);
                if (!t[i])
                    continue;
                tw.self.push_back(int(a) * 4096 + i);
                const float* w = records + std::size_t(i) * std::size_t(K);
                tw.weights.insert(tw.weights.end(), w, w + entries);
                for (int k = 0; k < entries; ++k) {
                    const int nx = x + ox[std::size_t(k)];
                    const int ny = y + oy[std::size_t(k)];
                    if (nx < 0 || nx >= W || ny < 0 || ny >= H) {
                        tw.places.push_back(-1);
                        continue;
                    }
                    const int n = activeOf[std::size_t(ny / 64) * std::size_t(tilesX) + std::size_t(nx / 64)];
                    if (n >= 0) {
                        tw.places.push_back(n * 4096 + (ny % 64) * 64 + nx % 64);
                        continue;
                    }
                    int& j = knownAt[at(nx, ny)];
                    if (j < 0) {
                        j = int(tw.known.size());
                        tw.known.push_back(buf.data()[at(nx, ny)]);
                    }
                    tw.places.push_back(-2 - j);
                }
            }
    });
    {
        std::size_t end = values.size();
        std::vector<std::size_t> first(static_cast<std::size_t>(A));
        for (std::int64_t a = 0; a < A; ++a) {
            first[std::size_t(a)] = end;
            end += work[std::size_t(a)].known.size();
        }
        if (end > std::size_t(std::numeric_limits<int>::max()))
            throw std::bad_alloc();
        values.resize(end);
        Tavno::Tasks::parallelForEach(A, [&](std::int64_t a) {
            TileWork& tw = work[std::size_t(a)];
            std::copy(tw.known.begin(), tw.known.end(), values.begin() + std::ptrdiff_t(first[std::size_t(a)]));
            for (int& place : tw.places)
                if (place <= -2)
                    place = int(first[std::size_t(a)]) + (-2 - place);
            tw.known = std::vector<float>();
        });
    }

    const auto smoothTile = [&](std::int64_t a) {
        const TileWork& tw = work[std::size_t(a)];
        float* v = values.data();
        for (std::size_t j = 0; j < tw.self.size(); ++j) {
            const int* p = tw.places.data() + j * std::size_t(entries);
            const float* w = tw.weights.data() + j * std::size_t(entries);
            float s = 0.0f;
            for (int k = 0; k < entries; ++k)
                if (p[k] >= 0)
                    s += w[k] * v[p[k]];
            float& x = v[tw.self[j]];
            x = s * kRelax + x * kKeep;
        }
    };
    // The swept values back into their tiles, also after a cancel: what the sweeps that ran
    // gave. Known pixels keep theirs.
    const auto writeBack = [&] {
        Tavno::Tasks::parallelForEach(A, [&](std::int64_t a) {
            const TileWork& tw = work[std::size_t(a)];
            if (tw.self.empty())
                return;
            Tavno::DataStorage::RWDataChannelPositionHolder out(&problem);
            out.prepare(active[std::size_t(a)]);
            auto* d = static_cast<float*>(out.data());
            for (const int place : tw.self)
                d[place - int(a) * 4096] = values[std::size_t(place)];
        });
    };

    // The idle tiles' passes, spread over the active tiles of each sweep.
    const auto idleShare = [&](std::int64_t a) { return (a + 1) * idle / A - a * idle / A; };

    // One thread walks the sweeps one after the other in tile order, whose values the graph
    // below gives on many.
    if (Tavno::Tasks::threadCount() == 1) {
        for (int s = 0; s < sweeps && !passes.cancelled(); ++s)
            for (std::int64_t a = 0; a < A && !passes.cancelled(); ++a) {
                smoothTile(a);
                passes.add(1 + idleShare(a));
            }
        writeBack();
        passes.finish();
        return;
    }

    // The active neighbours before a tile in the walk (up-left, up, up-right, left) and after
    // it (right, down-left, down, down-right).
    const auto neighbour = [&](std::int64_t a, int dx, int dy) {
        const int x = active[std::size_t(a)].x + dx;
        const int y = active[std::size_t(a)].y + dy;
        if (x < 0 || y < 0 || x >= tilesX || y >= tilesY)
            return -1;
        return activeOf[std::size_t(y) * std::size_t(tilesX) + std::size_t(x)];
    };
    static const int kBeforeX[4] = {-1, 0, 1, -1}, kBeforeY[4] = {-1, -1, -1, 0};
    static const int kAfterX[4] = {1, -1, 0, 1}, kAfterY[4] = {0, 1, 1, 1};

    // The count of inputs each sweep of a tile still waits for; the last of them to end starts
    // it, so no thread waits for a whole wave of tiles. Task 0 starts the tiles that wait for
    // nothing; task 1 + s A + a is sweep s of active tile a.
    const std::int64_t tasks = A * sweeps;
    std::unique_ptr<std::atomic<int>[]> waiting(new std::atomic<int>[std::size_t(tasks)]);
    // The first sweeps that wait for nothing, picked before any runs: once the graph runs, a
    // count that reaches zero belongs to the task that ended last, which starts that sweep.
    std::vector<std::int64_t> ready;
    for (std::int64_t a = 0; a < A; ++a) {
        int before = 0, after = 0;
        for (int k = 0; k < 4; ++k) {
            before += neighbour(a, kBeforeX[k], kBeforeY[k]) >= 0;
            after += neighbour(a, kAfterX[k], kAfterY[k]) >= 0;
        }
        for (int s = 0; s < sweeps; ++s)
            waiting[std::size_t(s * A + a)].store(before + (s > 0 ? 1 + after : 0), std::memory_order_relaxed);
        if (before == 0)
            ready.push_back(a);
    }
    std::atomic<std::int64_t> ran{0};
    Tavno::Tasks::runTasks(1 + tasks, 1, [&](std::int64_t k, Tavno::Tasks::TaskStarter& starter) {
        const auto done = [&](std::int64_t task) {
            if (waiting[std::size_t(task)].fetch_sub(1, std::memory_order_acq_rel) == 1)
                starter.start(1 + task);
        };
        if (k == 0) {
            for (const std::int64_t a : ready)
                starter.start(1 + a);
            return;
        }
        // A cancel starts nothing more: the tasks running end, the rest never begin.
        if (passes.cancelled())
            return;
        const std::int64_t s = (k - 1) / A;
        const std::int64_t a = (k - 1) % A;
        smoothTile(a);
        ran.fetch_add(1, std::memory_order_relaxed);
        passes.add(1 + idleShare(a));
        if (s + 1 < sweeps)
            done((s + 1) * A + a);
        for (int j = 0; j < 4; ++j) {
            const int n = neighbour(a, kAfterX[j], kAfterY[j]);
            if (n >= 0)
                done(s * A + n);
            const int p = neighbour(a, kBeforeX[j], kBeforeY[j]);
            if (p >= 0 && s + 1 < sweeps)
                done((s + 1) * A + p);
        }
    });
    // Every sweep of every tile, unless cancelled.
    Q_ASSERT(ran.load() == tasks || passes.cancelled());
    writeBack();
    passes.finish();
}

void MattecoreStep2::TileBuildPyramidAndGetAlpha(const PixelPlane& image, DataChannel& tagsArg, DataChannel& problemArg)
{
    const int L = levelCount(image.width(), image.height());
    const std::size_t levels = std::size_t(L);
    std::vector<DataChannel> coefficient(levels);
    std::vector<DataChannel> tags(levels);
    std::vector<DataChannel> problem(levels);
    PixelPlane working;

    // The level arrays own the data from here on; a cancel leaves the given channels empty.
    tags[0].swap(tagsArg);
    problem[0].swap(problemArg);

    // The operations of each group read only what the groups before made and write apart, so
    // they run side by side: the halvings are mostly the faulting in of new pages and the
    // estimate has stretches on few threads, which the others' loops fill. Each stops at its
    // next tile on a cancel, as it would alone.
    const std::size_t top = std::size_t(L - 1);
    auto together = [](std::initializer_list<Tavno::FunctionRef<void()>> work) {
        Tavno::Tasks::parallelForEach(std::int64_t(work.size()), [&](std::int64_t k) { work.begin()[k](); });
    };
    if (L == 2) {
        // The coarse image only where the coarse level reads it: around its unknown pixels.
        const std::vector<std::uint8_t> near = Tavno::DataStorage::coarseTilesNearUnknown(tags[0]);
        together({[&] { TileRestrictTags(tags[1], tags[0]); },
                  [&] { TileRestrictProblem(problem[1], problem[0], tags[0]); },
                  [&] { Tavno::DataStorage::coarsenPyramidLevel(working, image, &near); }});
        if (cancelled())
            return;
        together({[&] { TileCalculateCoef(coefficient[0], image, tags[0]); },
                  [&] { TileCalculateCoef(coefficient[1], working, tags[1]); },
                  [&] { TileGetEstimationsForForeAndBackground(working, tags[top], problem[top]); }});
    } else {
        together({[&] { TileCalculateCoef(coefficient[0], image, tags[0]); },
                  [&] { TileGetEstimationsForForeAndBackground(image, tags[top], problem[top]); }});
    }
    working = PixelPlane();
    if (cancelled())
        return;

    for (int k = L - 1; k >= 0; --k) {
        const std::size_t lk = std::size_t(k);
        // A fixed count, no convergence test.
        TileSmoother(problem[lk], coefficient[lk], tags[lk], kSweepsPerLevel);
        if (cancelled())
            return;
        {
            Tavno::DataStorage::ClampAlphaValue<float> clamp(&problem[lk], 1.0f);
            clamp.processRectImpl(problem[lk].rect(), nullptr);
        }
        coefficient[lk] = DataChannel();
        if (k > 0) {
            TileProlongateProblem(problem[lk - 1], tags[lk - 1], problem[lk]);
            problem[lk] = DataChannel();
            tags[lk] = DataChannel();
            if (cancelled())
                return;
        }
    }

    tagsArg.swap(tags[0]);
    problemArg.swap(problem[0]);
}
