/*
 * Fills a rectangle, an ellipse or a closed polygon into the mask as coverage from 0 to 255, blurs
 * the result and combines it with a raster. Each fill stores the box it covered in filledRect;
 * Feather starts from that box and widens it, so it has to follow a fill. Merge works on its
 * arguments alone and takes the box as one of them. Progress is optional, and a fill that stops on
 * a cancel leaves filledRect as it was.
 */
#include "tools/ShapeRasterizer.h"

#include "core/channels/Channel.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "processing/AlphaBlend.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"
#include "resample/TiledBoxBlur.h"
#include "tools/OutlineCells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace {

int nearestInt(float v)
{
    return int(std::lround(v));
}

// The outline's pixel box must stay far from int overflow; beyond this the lasso is refused.
constexpr double kCoordinateLimit = 1 << 29;
// An outline longer than this many cells is refused (its cells take 8 bytes each, and as
// much again for the runs between them).
constexpr std::uint64_t kMaxOutlineCells = std::uint64_t(1) << 24;

} // namespace

ShapeRasterizer::ShapeRasterizer(DS::DataChannel* mask) : mask_(mask) {}

bool ShapeRasterizer::cancelled() const
{
    return progress && progress->isCancelled();
}

void ShapeRasterizer::step() const
{
    if (progress)
        progress->incStep();
}

// Left and top lose their fraction, right and bottom are rounded: (2.7, 3.2, 10.4, 10.5) becomes
// (2, 3, 10, 11). NaN gives 0, and the clamp precedes the cast because converting a double beyond
// int's range is undefined.
RectT<int> ShapeRasterizer::pixelRect(const RectT<double>& r)
{
    auto t = [](double v) {
        if (!(v == v))
            return 0;
        return int(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
    };
    return {t(r.left), t(r.top), t(r.right + 0.5), t(r.bottom + 0.5)};
}

void ShapeRasterizer::estimate(int n) const
{
    if (progress)
        progress->setEstimate(n);
}

// The weights FillPolylines passes, 0.1, 0.5, 0.05 and 0.35, add up to 1.
void ShapeRasterizer::stage(double weight, int n) const
{
    if (!progress)
        return;
    progress->setComplexity(weight);
    progress->setEstimate(n);
}

// A rectangle outside the mask keeps the old filledRect but still reports its one step.
void ShapeRasterizer::FillRect(const RectT<double>& r)
{
    estimate(1);
    const RectT<int> px = pixelRect(r) & mask_->rect();
    if (!px.isEmpty()) {
        const std::uint8_t full = 255;
        mask_->fillRect(px, &full);
        filledRect = px;
    }
    step();
}

// Copies one band out of the mask, raises pixels in the copy and writes it back if there was
// something to set. Higher values already in the mask stay, so overlapping shapes give the maximum
// of both.
void ShapeRasterizer::FillEllipse(const RectT<double>& r)
{
    const RectT<int> R = pixelRect(r) & mask_->rect();
    if (R.isEmpty()) {
        estimate(1);
        step();
        return;
    }
    // One step per tile of the 64 x 64 grid that R touches; a band of tile rows at a time.
    const int tileColumns = ((R.right - 1) >> 6) - (R.left >> 6) + 1;
    const int tileRows = ((R.bottom - 1) >> 6) - (R.top >> 6) + 1;
    estimate(tileColumns * tileRows);
    const float cx = float((r.left + r.right) / 2), cy = float((r.top + r.bottom) / 2);
    const float rx = float((r.right - r.left) / 2), ry = float((r.bottom - r.top) / 2);
    auto q = [&](float x, float y, float ax, float ay) {
        const float u = (x - cx) / ax, v = (y - cy) / ay;
        return u * u + v * v;
    };
    // Pixels between the ellipses shrunk and grown by d are sub-sampled; those inside the shrunk
    // one are full. 0.71 is just over half a pixel's diagonal, and the limit by rx and ry keeps
    // the shrunk axes from going negative.
    const float d = std::min({rx, ry, 0.71f});
    // The pixels [a, b) of R's columns on row centre py whose centres pass q <= 1 for the
    // semi-axes (ax, ay): an interval, since q is convex along a row. Estimated from the
    // ellipse equation, then settled by the pixel test itself at both ends.
    auto span = [&](float py, float ax, float ay) -> std::pair<int, int> {
        auto in = [&](int x) { return q(float(x) + 0.5f, py, ax, ay) <= 1.0f; };
        const float v = (py - cy) / ay;
        const float rest = 1.0f - v * v;
        // The centre column, moved to the nearest column of R when the mask's edge cuts it off.
        // The search for both ends starts from here, so this pixel has to be inside.
        int mid = std::clamp(int(std::floor(cx)), R.left, R.right - 1);
        if (!in(mid)) {
            // The row's inside, if any, lies within a pixel of the centre column.
            if (mid > R.left && in(mid - 1))
                --mid;
            else if (mid + 1 < R.right && in(mid + 1))
                ++mid;
            else
                return {0, 0};
        }
        const double half = rest > 0.0f && ax > 0.0f ? double(ax) * std::sqrt(double(rest)) : 0.0;
        // On the row through the centre with cx = 10 and ax = 3, a starts at 6 and b at 13. Pixel
        // 6 has its centre 3.5 away, so a moves on to 7 and the result is [7, 13).
        int a = std::clamp(int(std::floor(double(cx) - half - 0.5)), R.left, mid);
        int b = std::clamp(int(std::floor(double(cx) + half - 0.5)) + 1, mid + 1, R.right);
        while (a > R.left && in(a - 1))
            --a;
        while (a < mid && !in(a))
            ++a;
        while (b < R.right && in(b))
            ++b;
        while (b > mid + 1 && !in(b - 1))
            --b;
        return {a, b};
    };
    const int w = R.width();
    std::vector<std::uint8_t> band(std::size_t(w) * 64);
    bool any = false;
    // Bands of whole tile rows, so a cancel leaves each band either written or untouched.
    for (int top = R.top; top < R.bottom;) {
        if (cancelled())
            return;
        const int bottom = std::min(R.bottom, ((top >> 6) + 1) << 6);
        const RectT<int> piece{R.left, top, R.right, bottom};
        DS::getData(*mask_, piece, band.data(), unsigned(w));
        bool wrote = false;
        for (int y = top; y < bottom; ++y) {
            std::uint8_t* row = band.data() + std::size_t(y - top) * std::size_t(w);
            const float py = float(y) + 0.5f;
            if (!antialias) {
                const auto [a, b] = span(py, rx, ry);
                if (a < b) {
                    std::fill(row + (a - R.left), row + (b - R.left), std::uint8_t(255));
                    wrote = true;
                }
                continue;
            }
            const auto [oa, ob] = span(py, rx + d, ry + d);
            const auto [ia, ib] = span(py, rx - d, ry - d);
            for (int x = oa; x < ob; ++x) {
                std::uint8_t& e = row[x - R.left];
                if (e == 255)
                    continue;
                // An empty inner span is {0, 0}, for which this holds at every x, so a thin
                // ellipse is sub-sampled throughout.
                if (x < ia || x >= ib) {
                    // Sub-samples placed in eighteenths of a pixel from the centre, exactly: the
                    // mirror of a sample lands at the negated offset, so a pixel and its mirror
                    // get the same coverage also where a sample lies on the outline.
                    int inside = 0;
                    for (int j = 0; j < 9; ++j) {
                        const double v = (double(y) * 18.0 + double(2 * j + 1) - 18.0 * double(cy)) / (18.0 * double(ry));
                        for (int i = 0; i < 9; ++i) {
                            const double u =
                                (double(x) * 18.0 + double(2 * i + 1) - 18.0 * double(cx)) / (18.0 * double(rx));
                            if (u * u + v * v <= 1.0)
                                ++inside;
                        }
                    }
                    const int v = nearestInt(float(inside) / 81.0f * 255.0f);
                    if (v > e) {
                        e = std::uint8_t(v);
                        wrote = true;
                    }
                } else {
                    e = 255;
                    wrote = true;
                }
            }
        }
        if (wrote) {
            DS::setData(*mask_, piece, band.data(), unsigned(w));
            any = true;
        }
        // Counted also for bands without a write, so the steps reach the estimate.
        if (progress)
            progress->addStep(tileColumns);
        top = bottom;
    }
    // The whole clipped box, not the tight extent of the pixels written.
    if (any && !cancelled())
        filledRect = R;
}

// Traces the polygon, closed from the last point to the first, on a grid of cells, has the inside
// resolved, smooths the outline if asked and writes the mask in one go at the end. False means
// refused, for size or memory, with the mask untouched. True also covers no points, a box outside
// the mask and a cancel, so the return value alone doesn't say that something was drawn.
bool ShapeRasterizer::FillPolylines(const std::vector<PointT<double>>& points)
{
    if (points.empty()) {
        step();
        return true;
    }
    // The extra on the maxima makes the truncated right and bottom exclusive: x from 5 to 8 gives
    // L = 5 and R = int(8.00001 + 1) = 9.
    double minX = points[0].x, minY = points[0].y, maxX = points[0].x + 1.0, maxY = points[0].y + 1.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        minX = std::min(minX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxX = std::max(maxX, points[i].x + 1e-5);
        maxY = std::max(maxY, points[i].y + 1e-5);
    }
    if (!(std::abs(minX) < kCoordinateLimit && std::abs(minY) < kCoordinateLimit && std::abs(maxX) < kCoordinateLimit &&
          std::abs(maxY) < kCoordinateLimit))
        return false;
    const int L = int(minX), T = int(minY), R = int(maxX + 1.0), B = int(maxY + 1.0);
    const RectT<int> K = RectT<int>{L, T, R, B} & mask_->rect();
    if (K.isEmpty()) {
        estimate(1);
        step();
        return true;
    }
    // One spare cell on each side: with L = 5 and R = 9, W is 6, pixels 5 to 8 are cells 1 to 4,
    // and cells 0 and 5 are margin. The outside is thus joined all round the box, and a look one
    // cell past a vertex stays in the grid.
    const int W = R - L + 2, H = B - T + 2;
    const std::size_t n = points.size();
    std::vector<PointT<int>> c(n);
    for (std::size_t i = 0; i < n; ++i)
        c[i] = {int(points[i].x) - L + 1, int(points[i].y) - T + 1};

    auto sign = [](int v) { return v < 0 ? -1 : 1; };
    // Step k of the segment q -> p: the outline cell.
    auto segmentCell = [&](const PointT<int>& q, const PointT<int>& p, int k) -> PointT<int> {
        // One cell per step along the longer axis: from (1, 1) to (5, 3) the cells are (2, 2), (3,
        // 2), (4, 3) and (5, 3). The product is 64-bit because k times a length can exceed int.
        // Coinciding points must not come here, as the divisor would be 0.
        const int dx = p.x - q.x, dy = p.y - q.y, adx = std::abs(dx), ady = std::abs(dy);
        if (adx < ady)
            return {q.x + sign(dx) * nearestInt(float(std::int64_t(k) * adx) / float(ady)), q.y + sign(dy) * k};
        return {q.x + sign(dx) * k, q.y + sign(dy) * nearestInt(float(std::int64_t(k) * ady) / float(adx))};
    };
    // The start cell plus the steps of each segment, the closing one at i = 0 included. This
    // equals the number of addOutline calls below, so an outline too long is refused before memory
    // is taken.
    std::uint64_t length = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const PointT<int> q = c[i == 0 ? n - 1 : i - 1], p = c[i];
        length += std::uint64_t(std::max(std::abs(std::int64_t(p.x) - q.x), std::abs(std::int64_t(p.y) - q.y)));
    }
    if (length > kMaxOutlineCells)
        return false;

    // The box's cells are kept as bytes only where the image is; the rest follows the outline.
    const RectT<int> window = K.translated(1 - L, 1 - T);
    std::unique_ptr<OutlineCells> cells;
    try {
        cells = std::make_unique<OutlineCells>(W, H, window);
        cells->reserve(std::size_t(length));
    } catch (const std::bad_alloc&) {
        return false;
    }

    // The outline's parts report inside a stage of their own.
    const DS::ProgressStage nested(progress);
    stage(0.1, int(std::min<std::size_t>(n, std::numeric_limits<int>::max())));
    // Segments add their end but not their start, so the first start is added here; the last
    // segment ends on this same cell and closes the ring.
    cells->addOutline(c[n - 1].x, c[n - 1].y);
    for (std::size_t i = 0; i < n; ++i) {
        // Returning is enough on a cancel, since the mask is written only after the last check.
        if (cancelled())
            return true;
        const PointT<int> q = c[i == 0 ? n - 1 : i - 1], p = c[i];
        const int steps = std::max(std::abs(p.x - q.x), std::abs(p.y - q.y));
        for (int k = 1; k <= steps; ++k) {
            const PointT<int> s = segmentCell(q, p, k);
            cells->addOutline(s.x, s.y);
        }
        step();
    }

    // Everything the box's edge reaches without crossing the outline is outside; the rest,
    // the outline's own cells included, is inside.
    stage(0.5, 1);
    try {
        cells->resolve();
    } catch (const std::bad_alloc&) {
        return false;
    }
    step();
    if (cancelled())
        return true;
    stage(0.05, 1);
    step();

    if (antialias) {
        stage(0.35, int(std::min<std::size_t>(n + 1, std::numeric_limits<int>::max())));
        for (std::size_t i = 0; i < n; ++i) {
            if (cancelled())
                return true;
            const PointT<int> q = c[i == 0 ? n - 1 : i - 1], p = c[i];
            const int dx = p.x - q.x, dy = p.y - q.y;
            // Without a direction there is no line to smooth along, and the slope would divide by
            // 0.
            if (dx == 0 && dy == 0) {
                step();
                continue;
            }
            const bool yMajor = std::abs(dx) < std::abs(dy);
            const int steps = yMajor ? std::abs(dy) : std::abs(dx);
            // The line through the centres of the end cells, minor coordinate over major one.
            double slope, offset;
            // The line is minor = slope * major + offset. For q = (1, 1) and p = (5, 3) the slope
            // is 0.5 and the offset 0.75, so at 1.5 it gives 1.5, the centre of q.
            if (yMajor) {
                slope = double(dx) / dy;
                offset = ((q.x + 0.5) * (p.y + 0.5) - (p.x + 0.5) * (q.y + 0.5)) / dy;
            } else {
                slope = double(dy) / dx;
                offset = ((q.y + 0.5) * (p.x + 0.5) - (p.y + 0.5) * (q.x + 0.5)) / dx;
            }
            auto get = [&](int major, int minor) { return yMajor ? cells->get(minor, major) : cells->get(major, minor); };
            auto set = [&](int major, int minor, std::uint8_t v) {
                if (yMajor)
                    cells->set(minor, major, v);
                else
                    cells->set(major, minor, v);
            };
            for (int k = 1; k < steps; ++k) {
                const PointT<int> s = segmentCell(q, p, k);
                const int major = yMajor ? s.y : s.x, minor = yMajor ? s.x : s.y;
                const bool firstIn = get(major, minor - 1) >= 128, secondIn = get(major, minor + 1) >= 128;
                if (firstIn && secondIn)
                    continue;
                // The side that isn't inside is the one to fade towards; comparing its centre with
                // the line tells which samples count as outside.
                const int outsideMinor = firstIn ? minor + 1 : minor - 1;
                const double lineAtCentre = slope * (major + 0.5) + offset;
                const bool outsideAbove = (outsideMinor + 0.5) > lineAtCentre;
                // Three cells across the line are weighed, since a slanted line can cut the
                // neighbours too.
                for (int m = minor - 1; m <= minor + 1; ++m) {
                    int same = 0;
                    for (int a = 0; a < 9; ++a) {
                        const double sMajor = major + 1.0 / 18 + a / 9.0;
                        const double line = slope * sMajor + offset;
                        for (int b = 0; b < 9; ++b) {
                            const double sMinor = m + 1.0 / 18 + b / 9.0;
                            if (outsideAbove ? sMinor > line : sMinor < line)
                                ++same;
                        }
                    }
                    // 27 samples outside give (1 - 27 / 81) * 255 = 170. Cells are only lowered
                    // here: one at 0 stays 0, and one met by two segments keeps the lower value.
                    const int v = nearestInt((1.0f - float(same) / 81.0f) * 255.0f);
                    if (v < get(major, m))
                        set(major, m, std::uint8_t(v));
                }
            }
            // The loop leaves out both ends. The start vertex takes the mean of its neighbours
            // along the major axis, overwriting its value: 255 and 0 give 127. The end vertex gets
            // its turn as the start of the next segment.
            const int qMajor = yMajor ? q.y : q.x, qMinor = yMajor ? q.x : q.y;
            set(qMajor, qMinor, std::uint8_t((int(get(qMajor - 1, qMinor)) + int(get(qMajor + 1, qMinor))) / 2));
            step();
        }
        step();
    }
    if (cancelled())
        return true;
    // Replaces the whole box K, whereas FillEllipse keeps higher values already in the mask.
    DS::setData(*mask_, K, cells->windowBytes(), unsigned(window.width()));
    filledRect = K;
    return true;
}

void ShapeRasterizer::Feather()
{
    if (cancelled() || filledRect.isEmpty() || feather < 1)
        return;
    // Three sigmas a side make room for the falloff: with feather 2, a box from 10 to 20 becomes 4
    // to 26.
    const int g = 3 * feather;
    const RectT<int> F = filledRect;
    const RectT<int> G{F.left - g, F.top - g, F.right + g, F.bottom + g};
    filledRect = G;
    const PointT<float> sigma{float(feather), float(feather)};
    if (G.left >= 0 && G.top >= 0 && G.right <= mask_->width() && G.bottom <= mask_->height()) {
        DS::Bluring_CLT<unsigned char>(mask_, mask_, sigma, G, progress, false);
        return;
    }
    // Where the widened box leaves the mask, the blur runs on a copy with the full margin. F
    // starting at 2 with feather 2 gives G.left = -4, so F lies at 6 in the copy, and only the
    // part over the mask is copied back.
    DS::DataChannel temp({G.width(), G.height()}, mask_->type());
    temp.copy(*mask_, F, {F.left - G.left, F.top - G.top});
    DS::Bluring_CLT<unsigned char>(&temp, &temp, sigma, temp.rect(), progress, false);
    const RectT<int> back = G & mask_->rect();
    mask_->copy(temp, back.translated(-G.left, -G.top), back.topLeft());
    filledRect = back;
}

// A raster position is the mask position minus rasterOffset: with offset (10, 20), mask pixel (15,
// 25) is raster pixel (5, 5). filled and oldBounds are given in mask coordinates.
void ShapeRasterizer::Merge(DS::DataChannel& raster, const PointT<int>& rasterOffset, const DS::DataChannel& mask,
                            const RectT<int>& filled, int mode, bool combine, const RectT<int>& oldBounds)
{
    if (filled.isEmpty())
        return;
    const RectT<int> r = filled.translated(-rasterOffset.x, -rasterOffset.y) & raster.rect();
    if (r.isEmpty())
        return;
    if (!combine || mode == 0) {
        raster.copy(mask, r.translated(rasterOffset), r.topLeft());
        return;
    }
    Tavno::SmartPtr<DS::BaseDataProcessing> op;
    if (mode == 1) {
        op = DS::GetDataProcessing_alpha_blend(raster.type(), raster.type(), mask.type());
    } else if (mode == 2) {
        op = DS::GetDataProcessing_invert_mul(raster.type(), raster.type(), mask.type());
    } else {
        // The old selection outside the shape's rectangle goes.
        const RectT<int> old = oldBounds.translated(-rasterOffset.x, -rasterOffset.y) & raster.rect();
        // The minimum below runs over r alone, so old pixels outside r are zeroed here, in up to
        // four strips. r itself is left out because the minimum needs its old values.
        if (!old.isEmpty()) {
            RectT<int> parts[4];
            const int count = old.subtract(r, parts);
            std::vector<std::uint8_t> zero(std::size_t(DS::elementSize(raster.type())), 0);
            for (int i = 0; i < count; ++i)
                raster.fillRect(parts[i], zero.data());
        }
        op = DS::GetDataProcessing_min(raster.type(), raster.type(), mask.type());
    }
    if (!op)
        return;
    DS::DataProcessingResult result;
    // The raster is both the first operand and the result; the mask gets the negated offset so
    // that its pixels line up with r.
    result.channel = &raster;
    result.region = Detail::tRegion<int>(r);
    DS::DataProcessing(*op, result, DS::DataProcessingArgument{&raster, PointT<int>(0, 0)},
                       DS::DataProcessingArgument{&mask, PointT<int>(-rasterOffset.x, -rasterOffset.y)});
}

} // namespace Tavno
