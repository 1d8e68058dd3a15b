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
#include <cstdint>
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
// the tiles after it) and writes only its own pixels. Tile (tx, ty) therefore needs the tiles
// (tx + 1, ty - 1) and (tx - 1, ty) done and (tx + 1, ty), (tx - 1, ty + 1) not yet started:
// with the wave number tx + 2 ty, every tile needs exactly the waves before its own, and the
// tiles of one wave neither read nor write each other's pixels. Neighbouring tiles differ by
// at most 3 in their wave numbers, so the sweeps of one call run together in the waves
// tx + 2 ty + 4 s: sweep s of a tile comes after sweep s - 1 of every neighbour (at most
// 3 - 4 waves from its own) and before their sweep s + 1 (at least 4 - 3 waves after), and
// no two tiles of one wave are neighbours. The waves run in order, the tiles of a wave in
// parallel: the same values as the sweeps one after the other in tile order, with a wave of
// many tiles where one sweep alone has a few.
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
    std::vector<int> rel(ox.size());
    for (std::size_t k = 0; k < ox.size(); ++k)
        rel[k] = oy[k] * side + ox[k];

    const int tilesX = (W + 63) / 64;
    const int tilesY = (H + 63) / 64;
    if (tilesX <= 0 || tilesY <= 0 || sweeps <= 0)
        return;

    auto smoothTile = [&](int tx, int ty) {
        Tavno::MatrixDynamic<float> buf(SizeT<int>{side, side});
        const RectT<int> tile{tx * 64, ty * 64, std::min(tx * 64 + 64, W), std::min(ty * 64 + 64, H)};
        const RectT<int> R =
            RectT<int>{tile.left - r, tile.top - r, tile.right + r, tile.bottom + r} & RectT<int>{0, 0, W, H};
        // The margin holds the new values of earlier tiles and the old of later ones.
        Tavno::ChannelToBuf<float>(&problem, R, buf);
        Tavno::DataStorage::RODataChannelPositionHolder tagTile(&tags);
        tagTile.prepare({tx, ty});
        Tavno::DataStorage::RODataChannelPositionHolder coefTile(&coefficients);
        coefTile.prepare({tx, ty});
        const auto* t = static_cast<const std::uint8_t*>(tagTile.data());
        const auto* records = static_cast<const float*>(coefTile.data());
        bool updated = false;
        for (int y = tile.top; y < tile.bottom; ++y) {
            const bool rowsInside = y - r >= 0 && y + r < H;
            for (int x = tile.left; x < tile.right; ++x) {
                const int i = (y - tile.top) * 64 + (x - tile.left);
                if (!t[i])
                    continue;
                const float* w = records + std::size_t(i) * std::size_t(K);
                float* a = buf.data() + std::size_t(y - R.top) * std::size_t(side) + std::size_t(x - R.left);
                float s = 0.0f;
                if (rowsInside && x - r >= 0 && x + r < W) {
                    for (int k = 0; k < entries; ++k)
                        s += w[k] * a[rel[std::size_t(k)]];
                } else {
                    // Neighbours outside the image are left out of the sum.
                    for (int k = 0; k < entries; ++k) {
                        const int nx = x + ox[std::size_t(k)];
                        const int ny = y + oy[std::size_t(k)];
                        if (nx >= 0 && nx < W && ny >= 0 && ny < H)
                            s += w[k] * a[rel[std::size_t(k)]];
                    }
                }
                *a = s * kRelax + *a * kKeep;
                updated = true;
            }
        }
        if (updated) {
            const float* from =
                buf.data() + std::size_t(tile.top - R.top) * std::size_t(side) + std::size_t(tile.left - R.left);
            Tavno::DataStorage::setData(problem, tile, from, unsigned(side) * sizeof(float));
        }
    };

    // The tiles of each wave of one sweep that hold an unknown pixel (the others are neither
    // read into nor written, and only count their pass).
    const int waveCount = tilesX + 2 * (tilesY - 1);
    std::vector<std::vector<Tavno::Detail::PointT<int>>> active(static_cast<std::size_t>(waveCount));
    std::vector<int> size(static_cast<std::size_t>(waveCount), 0);
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const std::size_t wave = std::size_t(tx + 2 * ty);
            ++size[wave];
            std::uint8_t v = 0;
            if (!(Tavno::Step2Estimation::uniformByte(tags, ty * tags.tilesAcross() + tx, v) && v == 0))
                active[wave].push_back({tx, ty});
        }

    // One pass per tile and sweep; a cancel stops the sweeps within a tile per thread.
    Tavno::PassCounter passes(ProgressBarData());
    std::vector<Tavno::Detail::PointT<int>> tiles;
    const int joint = waveCount + 4 * (sweeps - 1);
    for (int g = 0; g < joint && !passes.cancelled(); ++g) {
        // Wave g - 4 s of each sweep s that has it.
        tiles.clear();
        int idle = 0;
        for (int s = std::max(0, (g - waveCount + 4) / 4); s < sweeps && g - 4 * s >= 0; ++s) {
            const std::size_t wave = std::size_t(g - 4 * s);
            tiles.insert(tiles.end(), active[wave].begin(), active[wave].end());
            idle += size[wave] - int(active[wave].size());
        }
        Tavno::Tasks::parallelForEach(std::int64_t(tiles.size()), [&](std::int64_t k) {
            if (passes.cancelled())
                return;
            smoothTile(tiles[std::size_t(k)].x, tiles[std::size_t(k)].y);
            passes.add(1);
        });
        passes.add(idle);
    }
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

    TileCalculateCoef(coefficient[0], image, tags[0]);
    if (cancelled())
        return;
    if (L == 2) {
        TileRestrictTags(tags[1], tags[0]);
        if (cancelled())
            return;
        TileRestrictProblem(problem[1], problem[0], tags[0]);
        if (cancelled())
            return;
        Tavno::DataStorage::coarsenPyramidLevel(working, image);
        if (cancelled())
            return;
        TileCalculateCoef(coefficient[1], working, tags[1]);
        if (cancelled())
            return;
    }

    const std::size_t top = std::size_t(L - 1);
    TileGetEstimationsForForeAndBackground(L == 2 ? working : image, tags[top], problem[top]);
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
