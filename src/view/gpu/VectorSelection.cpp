#include "view/gpu/VectorSelection.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/TransformRect2AABB.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "core/tasks/TaskScheduler.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Tavno::GPU {

using namespace Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;
using Vectorizer::sPolyPoint;

namespace {

constexpr unsigned char kThreshold = 127;

int RoundClamped(double v)
{
    if (!std::isfinite(v))
        return 0;
    return ViewMath::RoundHalfAway(std::clamp(v, -1e9, 1e9));
}

// The channel an outline is traced from: Gray when present; a single channel of the kinds the
// source offers; the first alpha-like channel when there are two or more of them; else the
// first channel of the kinds offered (0: none).
template <class Source>
int OutlineChannel(const Source& source, int kinds)
{
    if (source.hasChannel(Gray))
        return Gray;
    const ChannelSet offered = source.channelSet(kinds);
    if (source.channelCount() == 1)
        return offered.first();
    const ChannelSet alphaLike = source.channelSet(CF_AlphaMask);
    if (alphaLike.count() >= 2)
        return alphaLike.first();
    return offered.first();
}

// The shifted point of the placement rule: points that start a vertical edge with the area
// on their left move to the last screen pixel of their image pixel in x, those that start a
// horizontal edge with the area above in y; the following point keeps the shift.
class Placer {
public:
    Placer(const Tavno::tAffineTransform<double>& m, double d) : m_M(m), m_D(d) {}
    PointT<float> operator()(const sPolyPoint& p)
    {
        double x = p.x, y = p.y;
        const std::uint32_t f = p.flags;
        if (f & Vectorizer::InsideLeftOrAbove) {
            if (!(f & Vectorizer::Horizontal)) {
                x += m_D;
                if (m_Y)
                    y += m_D;
                m_X = true;
                m_Y = false;
            } else {
                if (m_X)
                    x += m_D;
                y += m_D;
                m_X = false;
                m_Y = true;
            }
        } else {
            if (m_X)
                x += m_D;
            if (m_Y)
                y += m_D;
            m_X = m_Y = false;
        }
        const PointT<double> q = ViewMath::MapPoint(m_M, x, y);
        return {float(RoundClamped(q.x)), float(RoundClamped(q.y))};
    }

private:
    const Tavno::tAffineTransform<double>& m_M;
    double m_D;
    bool m_X = false;
    bool m_Y = false;
};

// The box of the starts of a list of separate segments, kept while the list is made.
struct StartBox {
    float x0 = 0.0f, y0 = 0.0f, x1 = -1.0f, y1 = -1.0f;
    void add(const PointT<float>& a)
    {
        if (x1 < x0) {
            x0 = x1 = a.x;
            y0 = y1 = a.y;
            return;
        }
        x0 = std::min(x0, a.x);
        y0 = std::min(y0, a.y);
        x1 = std::max(x1, a.x);
        y1 = std::max(y1, a.y);
    }
};

// Drops from a list of separate segments short ones (one screen pixel or less in each
// direction, none at all among them) whose pixels the list draws anyway. Zoomed in or at 1
// (exact): a short segment that the list draws again later from the same point in the same
// direction; nothing between shows through, as the ants are drawn without blending, and what
// is drawn stays pixel for pixel as it was. Zoomed out (exact false), where a segment of one
// pixel or less lights the pixel it starts on: all but the last short segment starting on a
// pixel, one of some length where there is one. A zoomed-out outline of a noisy mask, millions
// of segments over the same pixels, comes down to about one segment a pixel.
// The walk back reads a table of each segment's start cell and direction, made in one pass
// forward: the points themselves, floats, cost most where they were compared there.
void DropRedrawnSegments(std::vector<PointT<float>>& segments, bool exact, const StartBox& box)
{
    const std::size_t pairs = segments.size() / 2;
    if (pairs == 0)
        return;
    // A table of the starts' box, only where the segments crowd it.
    const double width = double(box.x1) - box.x0 + 1.0, height = double(box.y1) - box.y0 + 1.0;
    if (width * height > 4.0 * double(pairs) + 4096.0 || width * height >= double(1u << 27))
        return;
    const std::uint32_t w = std::uint32_t(width);
    // Per segment its start's cell times 16 plus its direction (0 to 8), or kLong.
    constexpr std::uint32_t kLong = ~0u;
    constexpr std::uint32_t kStill = 4; // no direction: start and end the same
    std::vector<std::uint32_t> keys(pairs);
    // Exact: a bit a direction. Zoomed out: bit 0 a short segment of some length starts here,
    // bit 1 one is kept.
    std::vector<std::uint16_t> seen(std::size_t(width * height), 0);
    for (std::size_t k = 0; k < pairs; ++k) {
        const PointT<float> a = segments[2 * k], b = segments[2 * k + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        if (!(std::fabs(dx) <= 1.0f && std::fabs(dy) <= 1.0f)) {
            keys[k] = kLong;
            continue;
        }
        const std::uint32_t cell = std::uint32_t(a.y - box.y0) * w + std::uint32_t(a.x - box.x0);
        const std::uint32_t direction = std::uint32_t(int(dx) + 1) * 3 + std::uint32_t(int(dy) + 1);
        keys[k] = cell * 16 + direction;
        if (!exact && direction != kStill)
            seen[cell] |= 1;
    }
    // From the last to the first, the kept pairs packed toward the end.
    std::size_t kept = segments.size();
    for (std::size_t k = pairs; k-- > 0;) {
        const std::uint32_t key = keys[k];
        if (key != kLong) {
            std::uint16_t& c = seen[key >> 4];
            const std::uint32_t direction = key & 15;
            const std::uint16_t bit = exact ? std::uint16_t(1u << direction) : 2;
            if (c & bit)
                continue;
            if (!exact && (c & 1) && direction == kStill)
                continue;
            c |= bit;
        }
        segments[--kept] = segments[2 * k + 1];
        segments[--kept] = segments[2 * k];
    }
    // What is left is kept in a list of its size: the one made for all held several times as
    // much, as long as the geometry stayed, and went back on the window's thread.
    std::vector<PointT<float>>(segments.begin() + std::ptrdiff_t(kept), segments.end()).swap(segments);
}

} // namespace

void cVectorSelection::sGroup::Swap(sGroup& other) noexcept
{
    std::swap(start, other.start);
    std::swap(count, other.count);
    std::swap(bounds, other.bounds);
}

void cVectorSelection::sShape::Swap(sShape& other) noexcept
{
    std::swap(flags, other.flags);
    std::swap(screen, other.screen);
    segments.swap(other.segments);
    strip.swap(other.strip);
}

// ---- tracing --------------------------------------------------------------------------------

bool cVectorSelection::Init(const DataPyramid* pyramid)
{
    if (!m_NeedsRebuild)
        return true;
    const DataChannel* channel = nullptr;
    if (pyramid && pyramid->levelCount() > 0) {
        const int id = OutlineChannel(pyramid->level(0), CF_Color | CF_AlphaMask);
        if (id != 0)
            channel = pyramid->channelReadOnly(id);
    }
    return Init(channel);
}

bool cVectorSelection::Init(const PixelPlane* plane)
{
    if (!m_NeedsRebuild)
        return true;
    const DataChannel* channel = nullptr;
    if (plane) {
        const int id = OutlineChannel(*plane, CF_Color | CF_AlphaMask | CF_User);
        if (id != 0)
            channel = plane->channelReadOnly(id);
    }
    return Init(channel);
}

bool cVectorSelection::Init(const DataChannel* channel)
{
    if (!m_NeedsRebuild)
        return true;
    ClearPolyGroups();
    m_NeedsRebuild = false;
    if (!channel)
        return true;
    DataChannel converted;
    if (channel->type() != CT_UInt8) {
        DataChannel(*channel, CT_UInt8).swap(converted);
        channel = &converted;
    }
    std::vector<Vectorizer::sSegment> segments;
    Vectorizer::Make(*channel, RectT<int>(0, 0, channel->width(), channel->height()), kThreshold, segments);
    if (segments.empty())
        return false;
    m_PolylineCount = Vectorizer::PolylineSegments(segments, m_Points);
    FillGroups(m_Points, m_PolylineCount);
    return !m_Groups.empty();
}

void cVectorSelection::FillGroups(const std::vector<sPolyPoint>& list, int count)
{
    m_Shapes.clear();
    m_Groups.assign(std::size_t(std::max(count, 0)), sGroup());
    // The headers chain the polylines; a link that does not move forward ends the walk, and
    // the groups it did not reach stay empty.
    const int size = int(list.size());
    int pos = 0;
    for (sGroup& g : m_Groups) {
        if (pos >= size || list[std::size_t(pos)].x != Vectorizer::kHeaderX)
            break;
        const int next = list[std::size_t(pos)].y;
        if (next <= pos || next > size)
            break;
        g.start = pos + 1;
        g.count = next - pos - 1;
        pos = next;
    }
    Tasks::parallelFor(0, std::int64_t(m_Groups.size()), 256, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            sGroup& g = m_Groups[std::size_t(k)];
            int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN + 1, maxY = INT_MIN + 1;
            for (int i = 0; i < g.count; ++i) {
                const sPolyPoint& p = list[std::size_t(g.start + i)];
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
            g.bounds = g.count > 0 ? RectT<int>(minX, minY, maxX + 1, maxY + 1) : RectT<int>(1, 1, 0, 0);
        }
    });
}

void cVectorSelection::ClearPolyGroups()
{
    for (const sShape& s : m_Shapes)
        if (!s.screen.isEmpty())
            m_LastRegion.Include(s.screen);
    m_KeyRect = RectT<int>();
    m_Shapes.clear();
    m_Groups.clear();
    m_Points.clear();
    m_SimplifiedPoints.clear();
    m_Simplified = 0;
    m_PolylineCount = 0;
    m_SimplifiedCount = 0;
}

void cVectorSelection::MarkFullDirty(int)
{
    m_NeedsRebuild = true;
    ClearPolyGroups();
}

void cVectorSelection::MarkPartialDirty(int, const DataPyramid*)
{
    m_NeedsRebuild = true;
    ClearPolyGroups();
}

// ---- screen geometry ------------------------------------------------------------------------

void cVectorSelection::Transform(const RectT<int>& imageRect, const RectT<int>&,
                                 const Tavno::tAffineTransform<double>& m)
{
    const double* a = m.m;
    const double sx = std::sqrt(a[0] * a[0] + a[1] * a[1]);
    const double sy = std::sqrt(a[3] * a[3] + a[4] * a[4]);
    const int tx = RoundClamped(a[6]);
    const int ty = RoundClamped(a[7]);
    if (imageRect == m_KeyRect && std::fabs(sx - m_KeySx) <= 1e-6 && std::fabs(sy - m_KeySy) <= 1e-6 &&
        tx == m_KeyTx && ty == m_KeyTy)
        return;
    m_KeyRect = imageRect;
    m_KeySx = sx;
    m_KeySy = sy;
    m_KeyTx = tx;
    m_KeyTy = ty;
    ++m_GeometryBuilds;

    const double s = std::max(std::fabs(sx), std::fabs(sy));
    const double d = 1.0 - 1.0 / s;
    m_LastShift = d;
    if (s >= 0.5 && m_Simplified) {
        m_Simplified = 0;
        FillGroups(m_Points, m_PolylineCount);
    } else if (s < 0.5 && !m_Simplified) {
        m_Simplified = 1;
        if (m_SimplifiedPoints.empty())
            m_SimplifiedCount = Vectorizer::Simplify(m_SimplifiedPoints, m_Points, m_PolylineCount);
        FillGroups(m_SimplifiedPoints, m_SimplifiedCount);
    }

    const int n = int(m_Groups.size());
    const bool packed = n >= kMaxShapes;
    m_Shapes.assign(std::size_t(packed ? kMaxShapes : n), sShape());
    // A matrix that collapses the image leaves nothing to draw.
    if (!(s > 0.0) || !std::isfinite(d))
        return;
    const std::vector<sPolyPoint>& list = ListInUse();
    const int perShape = packed ? (n + kMaxShapes - 1) / kMaxShapes : 1;
    Tasks::parallelForEach(std::int64_t(m_Shapes.size()), [&](std::int64_t k) {
        sShape& shape = m_Shapes[std::size_t(k)];
        const int first = int(k) * perShape;
        const int last = std::min(n, first + perShape);
        StartBox starts;
        for (int gi = first; gi < last; ++gi) {
            const sGroup& g = m_Groups[std::size_t(gi)];
            if (g.count < 2)
                continue;
            const RectT<int> clipped = ViewMath::Intersect(g.bounds, imageRect);
            if (clipped.isEmpty())
                continue;
            Placer place(m, d);
            const sPolyPoint* p = list.data() + g.start;
            if (!packed) {
                shape.strip.reserve(std::size_t(g.count));
                for (int i = 0; i < g.count; ++i)
                    shape.strip.push_back(place(p[i]));
                shape.flags = kHasLines;
                shape.screen = Tavno::TransformRect2AABB(m, clipped);
            } else {
                // Growing by push_back: reserving each group's exact share reallocated the
                // whole pack once per group, quadratic in the groups a pack holds.
                // A segment the same as the one before it draws what that one drew: the
                // four of an island of one pixel seen at zoom 1 or less are one.
                PointT<float> previous = place(p[0]);
                for (int i = 1; i < g.count; ++i) {
                    const PointT<float> q = place(p[i]);
                    const std::size_t size = shape.segments.size();
                    if (size < 2 || !(shape.segments[size - 2] == previous) || !(shape.segments[size - 1] == q)) {
                        shape.segments.push_back(previous);
                        shape.segments.push_back(q);
                        starts.add(previous);
                    }
                    previous = q;
                }
                shape.screen |= Tavno::TransformRect2AABB(m, clipped);
            }
        }
        if (packed)
            DropRedrawnSegments(shape.segments, s >= 1.0, starts);
        if (packed && !shape.segments.empty())
            shape.flags = kHasLines;
    });
}

// ---- repaint areas --------------------------------------------------------------------------

bool cVectorSelection::AddLastDirtyBackground(tRegion<int>& region, const RectT<int>& viewRect)
{
    if (m_LastRegion.isEmpty())
        return false;
    tRegion<int> clipped = m_LastRegion;
    clipped.ClipTo(viewRect);
    if (clipped.isEmpty())
        return false;
    region.Include(clipped);
    m_LastRegion.clear();
    return true;
}

bool cVectorSelection::AddDirtyBackground(tRegion<int>& region, const RectT<int>& viewRect, bool)
{
    bool changed = AddLastDirtyBackground(region, viewRect);
    for (const sShape& s : m_Shapes) {
        if (s.screen.isEmpty())
            continue;
        const RectT<int> clipped = ViewMath::Intersect(s.screen, viewRect);
        if (clipped.isEmpty())
            continue;
        region.Include(clipped);
        changed = true;
    }
    return changed;
}

RectT<double> cVectorSelection::GroupsBounds() const
{
    if (m_NeedsRebuild)
        return {};
    RectT<int> out;
    for (const sGroup& g : m_Groups)
        if (g.count >= 2 && !g.bounds.isEmpty())
            out |= g.bounds;
    return {double(out.left), double(out.top), double(out.right), double(out.bottom)};
}

void cVectorSelection::Paint(FastViewport* viewport, const tRegion<int>& region)
{
    for (sShape& s : m_Shapes) {
        if (!(s.flags & kHasLines) || !region.intersects(s.screen))
            continue;
        if (!s.segments.empty())
            viewport->Draw_LineAnts(s.segments.data(), s.segments.size(), false, QColor(Qt::white));
        if (!s.strip.empty())
            viewport->Draw_LineAnts(s.strip.data(), s.strip.size(), true, QColor(Qt::white));
        s.flags |= kDrawn;
    }
}

} // namespace Tavno::GPU
