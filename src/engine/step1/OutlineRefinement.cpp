#include "engine/step1/OutlineRefinement.h"

#include "engine/step1/CutGraph.h"
#include "engine/step1/CutSearch.h"
#include "engine/step1/DirectionModels.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using Tavno::DataStorage::DataChannel;
using Tavno::DataStorage::PixelPlane;
using Tavno::Detail::RectT;

namespace {

constexpr unsigned char kDrop = 255;
constexpr unsigned char kKeep = 0;
constexpr std::uint8_t kFar = OutlineRefinement::kBand + 1;
// Capacities are the costs times this, in whole numbers.
constexpr double kScale = 1024.0;

// A unit vector along a side's stripes: across the gradient whose doubled angle the model's
// mean gives. Half-angle roots rather than an arc tangent, so that a mirrored or transposed
// model gives the mirrored or transposed vector exactly.
struct Along {
    double x = 0.0, y = 0.0;
    bool any = false;
};

Along alongOf(const DirectionModels::Model& m)
{
    const double a = m.a, b = m.b;
    const double c = std::hypot(a, b);
    if (!(c > 0.0))
        return {};
    const double cos2 = std::clamp(a / c, -1.0, 1.0);
    const double gx = std::sqrt(0.5 * (1.0 + cos2));
    const double gy = std::copysign(std::sqrt(0.5 * (1.0 - cos2)), b);
    return {-gy, gx, true};
}

} // namespace

void OutlineRefinement::refine(Tavno::MatrixDynamic<unsigned char>& sides, const PixelPlane& plane,
                               const DataChannel& strokes, const DirectionModels& directions)
{
    if (!directions.apart)
        return;
    const int W = std::min(sides.width(), plane.width()), H = std::min(sides.height(), plane.height());
    if (W < 2 || H < 2)
        return;
    const DataChannel* channel[3] = {plane.channelReadOnly(Tavno::DataStorage::Red),
                                     plane.channelReadOnly(Tavno::DataStorage::Green),
                                     plane.channelReadOnly(Tavno::DataStorage::Blue)};
    for (int c = 0; c < 3; ++c)
        if (!channel[c] || plane.channelType(c == 0   ? Tavno::DataStorage::Red
                                             : c == 1 ? Tavno::DataStorage::Green
                                                      : Tavno::DataStorage::Blue) != Tavno::DataStorage::CT_UInt8)
            return;
    const std::size_t w = std::size_t(W);

    // The strokes decide their pixels first: they are sure of their side. The picture-sized
    // tables are left unset and filled by rows on the threads: read or cleared on one, they
    // took most of this stage.
    const std::unique_ptr<std::uint8_t[]> codes(new std::uint8_t[w * std::size_t(H)]);
    Tavno::Tasks::parallelFor(0, H, 16, [&](std::int64_t b, std::int64_t e) {
        Tavno::DataStorage::getData(strokes, RectT<int>{0, int(b), W, int(e)}, codes.get() + std::size_t(b) * w,
                                    unsigned(W));
        for (std::int64_t y = b; y < e; ++y) {
            unsigned char* row = sides.row(int(y));
            const std::uint8_t* code = &codes[std::size_t(y) * w];
            for (std::size_t x = 0; x < w; ++x)
                if (code[x] == 1 || code[x] == 2)
                    row[x] = code[x] == 1 ? kDrop : kKeep;
        }
    });

    // Every pixel's distance to the outline (a pixel with a 4-neighbour of another value), up to
    // kFar.
    const std::unique_ptr<std::uint8_t[]> dist(new std::uint8_t[w * std::size_t(H)]);
    auto rowOutline = std::vector<std::vector<std::uint32_t>>(std::size_t(H));
    Tavno::Tasks::parallelFor(0, H, 16, [&](std::int64_t b, std::int64_t e) {
        std::fill(dist.get() + std::size_t(b) * w, dist.get() + std::size_t(e) * w, kFar);
        for (std::int64_t yy = b; yy < e; ++yy) {
            const int y = int(yy);
            const unsigned char* row = sides.row(y);
            const unsigned char* up = y > 0 ? sides.row(y - 1) : nullptr;
            const unsigned char* down = y + 1 < H ? sides.row(y + 1) : nullptr;
            for (int x = 0; x < W; ++x) {
                const unsigned char v = row[x];
                if ((x > 0 && row[x - 1] != v) || (x + 1 < W && row[x + 1] != v) || (up && up[x] != v) ||
                    (down && down[x] != v)) {
                    dist[std::size_t(y) * w + std::size_t(x)] = 0;
                    rowOutline[std::size_t(y)].push_back(std::uint32_t(std::size_t(y) * w + std::size_t(x)));
                }
            }
        }
    });
    std::vector<std::uint32_t> frontier;
    for (const auto& r : rowOutline)
        frontier.insert(frontier.end(), r.begin(), r.end());
    rowOutline.clear();
    rowOutline.shrink_to_fit();
    if (frontier.empty())
        return;
    for (std::uint8_t d = 1; d <= kBand && !frontier.empty(); ++d) {
        std::vector<std::uint32_t> next;
        for (const std::uint32_t i : frontier) {
            const int x = int(i % w), y = int(i / w);
            auto reach = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= W || ny >= H)
                    return;
                const std::size_t j = std::size_t(ny) * w + std::size_t(nx);
                if (dist[j] == kFar) {
                    dist[j] = d;
                    next.push_back(std::uint32_t(j));
                }
            };
            reach(x - 1, y);
            reach(x + 1, y);
            reach(x, y - 1);
            reach(x, y + 1);
        }
        frontier.swap(next);
    }

    // The band's pixels that may change, in raster order, and where each row's pixels begin:
    // counted by rows, then written by rows.
    auto changes = [&](std::size_t i) { return dist[i] <= kBand && codes[i] != 1 && codes[i] != 2; };
    std::vector<std::size_t> rowStart(std::size_t(H) + 1, 0);
    Tavno::Tasks::parallelFor(0, H, 16, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t y = b; y < e; ++y) {
            std::size_t count = 0;
            for (std::size_t x = 0; x < w; ++x)
                count += changes(std::size_t(y) * w + x);
            rowStart[std::size_t(y) + 1] = count;
        }
    });
    for (int y = 0; y < H; ++y)
        rowStart[std::size_t(y) + 1] += rowStart[std::size_t(y)];
    if (rowStart[std::size_t(H)] == 0)
        return;
    std::vector<std::uint32_t> band(rowStart[std::size_t(H)]);
    Tavno::Tasks::parallelFor(0, H, 16, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t y = b; y < e; ++y) {
            std::size_t k = rowStart[std::size_t(y)];
            for (std::size_t x = 0; x < w; ++x)
                if (changes(std::size_t(y) * w + x))
                    band[k++] = std::uint32_t(std::size_t(y) * w + x);
        }
    });
    const std::uint32_t n = std::uint32_t(band.size());
    auto nodeOf = [&](int x, int y) -> std::int64_t {
        if (x < 0 || y < 0 || x >= W || y >= H)
            return -1;
        const std::uint32_t i = std::uint32_t(std::size_t(y) * w + std::size_t(x));
        const auto b = band.begin() + std::ptrdiff_t(rowStart[std::size_t(y)]);
        const auto e = band.begin() + std::ptrdiff_t(rowStart[std::size_t(y) + 1]);
        const auto it = std::lower_bound(b, e, i);
        return it != e && *it == i ? std::int64_t(it - band.begin()) : -1;
    };

    // The colours of the rows the walks may reach.
    const int top = std::max(0, int(band.front() / w) - kReach - 1);
    const int bottom = std::min(H, int(band.back() / w) + kReach + 2);
    std::unique_ptr<std::uint8_t[]> colour[3];
    for (int c = 0; c < 3; ++c)
        colour[c].reset(new std::uint8_t[w * std::size_t(bottom - top)]);
    Tavno::Tasks::parallelFor(0, std::int64_t(bottom - top) * 3, 16, [&](std::int64_t b, std::int64_t e) {
        // Blocks of rows of one channel at a time.
        const int rows = bottom - top;
        for (std::int64_t k = b; k < e;) {
            const int c = int(k / rows), from = int(k % rows);
            const int to = int(std::min<std::int64_t>(e - std::int64_t(c) * rows, rows));
            Tavno::DataStorage::getData(*channel[c], RectT<int>{0, top + from, W, top + to},
                                        colour[c].get() + std::size_t(from) * w, unsigned(W));
            k += to - from;
        }
    });
    auto at = [&](int c, int x, int y) { return double(colour[c][std::size_t(y - top) * w + std::size_t(x)]); };

    const Along along[2] = {alongOf(directions.models[0]), alongOf(directions.models[1])};
    const unsigned char value[2] = {kDrop, kKeep};
    const double most = 3.0 * kLevels * kLevels;
    // The walks' steps, the same from every pixel: the nearest pixel and the four about the
    // point, as offsets, so that a mirrored walk steps to the mirrored pixels.
    struct Step {
        int nearX, nearY, baseX, baseY;
        double fracX, fracY;
    };
    std::vector<Step> steps[2][2];
    for (int s = 0; s < 2; ++s)
        for (int d = 0; d < 2 && along[s].any; ++d)
            for (int step = 1; step <= kReach; ++step) {
                const double sign = d == 0 ? -1.0 : 1.0;
                const double dx = sign * double(step) * along[s].x, dy = sign * double(step) * along[s].y;
                const double bx = std::floor(dx), by = std::floor(dy);
                steps[s][d].push_back(
                    {int(std::lround(dx)), int(std::lround(dy)), int(bx), int(by), dx - bx, dy - by});
            }
    // Each node's cost of either side: how far its colour lies from that side's stripe continued.
    std::vector<double> cost(std::size_t(n) * 2);
    Tavno::Tasks::parallelFor(0, n, 256, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const std::uint32_t i = band[std::size_t(k)];
            const int px = int(i % w), py = int(i / w);
            const double own[3] = {at(0, px, py), at(1, px, py), at(2, px, py)};
            for (int s = 0; s < 2; ++s) {
                double best = -1.0;
                for (int d = 0; d < 2; ++d)
                    for (const Step& st : steps[s][d]) {
                        const int nx = px + st.nearX, ny = py + st.nearY;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H || ny < top || ny >= bottom)
                            break;
                        const std::size_t j = std::size_t(ny) * w + std::size_t(nx);
                        if (dist[j] <= kBand)
                            continue;
                        if (sides.row(ny)[nx] != value[s])
                            break;
                        // Within the sure part: the continued stripe's colour between its four pixels.
                        int x0 = px + st.baseX, y0 = py + st.baseY;
                        double ux = st.fracX, uy = st.fracY;
                        if (x0 < 0 || x0 > W - 2) {
                            x0 = std::clamp(x0, 0, W - 2);
                            ux = x0 == 0 ? 0.0 : 1.0;
                        }
                        const int lowY = std::max(0, top), highY = std::min(H, bottom) - 2;
                        if (y0 < lowY || y0 > highY) {
                            y0 = std::clamp(y0, lowY, highY);
                            uy = y0 == lowY ? 0.0 : 1.0;
                        }
                        double dd = 0.0;
                        for (int c = 0; c < 3; ++c) {
                            const double v = (1.0 - uy) * ((1.0 - ux) * at(c, x0, y0) + ux * at(c, x0 + 1, y0)) +
                                             uy * ((1.0 - ux) * at(c, x0, y0 + 1) + ux * at(c, x0 + 1, y0 + 1));
                            dd += (own[c] - v) * (own[c] - v);
                        }
                        if (best < 0.0 || dd < best)
                            best = dd;
                        break;
                    }
                cost[std::size_t(k) * 2 + std::size_t(s)] = best;
            }
        }
    });
    // The noise: a pixel's distance from the stripe of its own side, the nearer of the two, at
    // the median of the pixels both stripes reach. The say of a distance is against the noise.
    std::vector<double> nearer;
    for (std::uint32_t k = 0; k < n; ++k)
        if (cost[std::size_t(k) * 2] >= 0.0 && cost[std::size_t(k) * 2 + 1] >= 0.0)
            nearer.push_back(std::min(cost[std::size_t(k) * 2], cost[std::size_t(k) * 2 + 1]));
    double noise = 0.0;
    if (!nearer.empty()) {
        std::nth_element(nearer.begin(), nearer.begin() + std::ptrdiff_t(nearer.size() / 2), nearer.end());
        noise = nearer[nearer.size() / 2];
    }
    const double scale = std::max(most, kNoise * noise);
    for (double& c : cost)
        c = c < 0.0 ? kUnreached : std::min(c, scale) / scale;

    // The cut: every node linked by its costs, to its 8-neighbours in the band and, through the
    // pairs, to the sides of its neighbours outside it.
    static const int kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    const std::int64_t straight = std::llround(kSmoothness * kScale);
    const std::int64_t diagonal = std::llround(kSmoothness * kScale / std::sqrt(2.0));
    const std::int64_t stay = std::llround(kStay * kScale);
    CutGraph g;
    std::vector<std::uint32_t> degree(std::size_t(n) + 1, 0);
    std::vector<std::int64_t> terminal(n, 0);
    // Each node's neighbours in the band (-1: none) and which of the eight they are, a bit each.
    std::vector<std::int32_t> neighbour(std::size_t(n) * 8);
    std::vector<std::uint8_t> present(n, 0);
    Tavno::Tasks::parallelFor(0, n, 1024, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const std::uint32_t i = band[std::size_t(k)];
            const int px = int(i % w), py = int(i / w);
            // Positive toward the drop side: what keeping it would cost, less what dropping it would.
            std::int64_t t = std::llround((cost[std::size_t(k) * 2 + 1] - cost[std::size_t(k) * 2]) * kScale);
            const unsigned char drawn = sides.row(py)[px];
            if (drawn == kDrop)
                t += stay;
            else if (drawn == kKeep)
                t -= stay;
            std::uint32_t arcs = 0;
            for (int o = 0; o < 8; ++o) {
                const int nx = px + kOffsets[o][0], ny = py + kOffsets[o][1];
                const std::int64_t other = nodeOf(nx, ny);
                neighbour[std::size_t(k) * 8 + std::size_t(o)] = std::int32_t(other);
                if (nx < 0 || ny < 0 || nx >= W || ny >= H)
                    continue;
                const std::int64_t weight = (o == 1 || o == 3 || o == 4 || o == 6) ? straight : diagonal;
                if (other >= 0) {
                    ++arcs;
                    present[std::size_t(k)] |= std::uint8_t(1u << o);
                    continue;
                }
                const unsigned char v = sides.row(ny)[nx];
                if (v == kDrop)
                    t += weight;
                else if (v == kKeep)
                    t -= weight;
            }
            terminal[std::size_t(k)] = t;
            degree[std::size_t(k)] = arcs;
        }
    });
    std::uint64_t arcCount = 0;
    for (std::uint32_t k = 0; k < n; ++k)
        arcCount += degree[k];
    g.allocate(n, arcCount);
    std::uint32_t position = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        g.first[k] = position;
        g.terminal[k] = terminal[k];
        position += degree[k];
    }
    g.first[n] = position;
    // A node's arcs lie in the order of the eight offsets; the opposite of offset o is 7 - o.
    auto slot = [&](std::uint32_t k, int o) {
        return g.first[k] + std::uint32_t(__builtin_popcount(unsigned(present[k]) & ((1u << o) - 1u)));
    };
    Tavno::Tasks::parallelFor(0, n, 1024, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t kk = b; kk < e; ++kk) {
            const std::uint32_t k = std::uint32_t(kk);
            for (int o = 0; o < 8; ++o) {
                const std::int32_t j = neighbour[std::size_t(k) * 8 + std::size_t(o)];
                if (j < 0)
                    continue;
                const std::int64_t weight = (o == 1 || o == 3 || o == 4 || o == 6) ? straight : diagonal;
                g.arc[slot(k, o)] = {weight, std::uint32_t(j), slot(std::uint32_t(j), 7 - o)};
            }
        }
    });
    const std::vector<CutUnit> units{{0, n, n > kLeafNodes}};
    const std::unique_ptr<Side[]> side = CutSearch::solve(g, units);
    Tavno::Tasks::parallelFor(0, n, 4096, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const std::uint32_t i = band[std::size_t(k)];
            if (side[k] == Side::Drop)
                sides.row(int(i / w))[i % w] = kDrop;
            else if (side[k] == Side::Keep)
                sides.row(int(i / w))[i % w] = kKeep;
        }
    });
}
