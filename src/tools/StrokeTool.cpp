/*
 * Paints discs and round-capped segments into an 8-bit working channel and carries the result into
 * the document. On the job thread, DrawOne and DrawPair turn pen records into penCircle and
 * penStroke calls, which snap and clip the shape and hand it to paintTiles; that writes
 * workStrokes and notes the touched tiles in dirtyRegion. On the GUI side, SignalFromWorkThread
 * loads workStrokes when a stroke starts, copies dirtyRegion out while it runs and commits or
 * rolls back at its end. The pen methods therefore need a workStrokes filled beforehand, by the
 * start report or by the caller.
 */
#include "tools/StrokeTool.h"

#include "core/base/Locking.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "tools/FarSegment.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
namespace DS = DataStorage;

namespace {

// Must equal the channel's tile side: paintTiles derives tile indices, tile rectangles and the row
// stride inside a tile from it.
constexpr int kTile = 64;

// Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
double roundHalfAway(double v)
{
    return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// A radius of 2.5 gives 5 and one of 2.25 gives 4.5, rounded to 5; the parity of the result
// decides how snap() places the centre.
int diameterOf(float radius)
{
    return int(roundHalfAway(2.0 * double(radius)));
}

// Odd diameters snap to pixel centres, even ones to pixel corners.
PointT<float> snap(const PointT<float>& p, int d)
{
    // With x = 10.7, a diameter of 5 gives 10.5, the centre of pixel 10, and a diameter of 4 gives
    // 11, the edge between pixels 10 and 11.
    if (d % 2 != 0)
        return {float(std::floor(p.x) + 0.5), float(std::floor(p.y) + 0.5)};
    return {float(roundHalfAway(p.x)), float(roundHalfAway(p.y))};
}

double dist2ToPoint(double x, double y, double cx, double cy)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy);
}

double dist2ToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    // A segment of zero length takes t = 0 and measures to its start. Clamping t gives the round
    // caps: for (0,0)-(10,0) and the point (13,4), t = 1.3 becomes 1 and the result is 9 + 16 =
    // 25.
    double t = len2 > 0.0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return dist2ToPoint(px, py, ax + t * vx, ay + t * vy);
}

// Squared distance from a point to the rectangle [l, r] x [t, b].
double dist2PointRect(double px, double py, double l, double t, double r, double b)
{
    const double dx = px < l ? l - px : (px > r ? px - r : 0.0);
    const double dy = py < t ? t - py : (py > b ? py - b : 0.0);
    return dx * dx + dy * dy;
}

// Compares on which side of each segment the ends of the other lie. Overlapping collinear segments
// give four zeros and so false; reaches() still finds that case, because an end then lies on the
// rectangle or a corner lies on the segment.
bool segmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
        const double v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
        return (v > 0) - (v < 0);
    };
    const int o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
    const int o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
    return o1 != o2 && o3 != o4;
}

// The interface paintTiles expects of a shape: pixel() decides single pixels, cornerDist2()
// against r2 tells whether a tile is covered, reaches() rejects tiles. The covered test relies on
// the shape being convex: four corners inside then mean the whole tile is inside.
struct DiscShape {
    float cx, cy, r;
    double r2;
    // The pixel test, in single precision with the half-pixel shift.
    bool pixel(int x, int y) const
    {
        // The shift measures from the pixel's centre, x + 0.5, without adding 0.5 per pixel. With
        // cx = 10.5 and r = 1.5 the pixels 9, 10 and 11 pass, and 12, at distance 2, does not.
        const float dx = float(x) - (cx - 0.5f);
        const float dy = float(y) - (cy - 0.5f);
        return dx * dx + dy * dy <= r * r;
    }
    double cornerDist2(double x, double y) const { return dist2ToPoint(x, y, cx, cy); }
    bool reaches(double l, double t, double rr, double b) const { return dist2PointRect(cx, cy, l, t, rr, b) <= r2; }
};

struct SegmentShape {
    float ax, ay, bx, by, r;
    double r2;
    bool pixel(int x, int y) const
    {
        const float Ax = ax - 0.5f, Ay = ay - 0.5f, Bx = bx - 0.5f, By = by - 0.5f;
        const float px = float(x), py = float(y);
        const float vx = Bx - Ax, vy = By - Ay;
        float d2;
        // A negative projection means the pixel lies before A, so the distance to A counts; the
        // next branch does the same beyond B. Together they form the caps.
        if ((px - Ax) * vx + (py - Ay) * vy < 0.0f) {
            d2 = (px - Ax) * (px - Ax) + (py - Ay) * (py - Ay);
        } else if ((Bx - px) * vx + (By - py) * vy < 0.0f) {
            d2 = (px - Bx) * (px - Bx) + (py - By) * (py - By);
        } else {
            // Between the ends the distance to the line counts, as the squared cross product over
            // the squared length. Coinciding ends would divide by zero here, which is why
            // penStroke drops such segments.
            const float cross = (px - Ax) * vy - (py - Ay) * vx;
            d2 = cross * cross / (vx * vx + vy * vy);
        }
        return d2 <= r * r;
    }
    double cornerDist2(double x, double y) const { return dist2ToSegment(x, y, ax, ay, bx, by); }
    // Conservative: whether any point of the rectangle lies within r of the segment.
    bool reaches(double l, double t, double rr, double b) const
    {
        if (dist2PointRect(ax, ay, l, t, rr, b) <= r2 || dist2PointRect(bx, by, l, t, rr, b) <= r2)
            return true;
        const double cx[4] = {l, rr, rr, l}, cy[4] = {t, t, b, b};
        for (int i = 0; i < 4; ++i) {
            // Catches an edge of the tile that passes near the segment at a corner. The crossing
            // test below is needed for a thin stroke that runs right through a tile while both its
            // ends and the four corners are farther away than r.
            if (dist2ToSegment(cx[i], cy[i], ax, ay, bx, by) <= r2)
                return true;
            if (segmentsCross(ax, ay, bx, by, cx[i], cy[i], cx[(i + 1) % 4], cy[(i + 1) % 4]))
                return true;
        }
        return false;
    }
};

} // namespace

StrokeTool::StrokeTool(QObject* parent) : ThreadTool(parent) {}

StrokeTool::StrokeTool(bool slave, QObject* parent) : ThreadTool(slave, parent) {}

StrokeTool::~StrokeTool()
{
    // The job thread draws into workStrokes: it stops before they go.
    StopJobContext();
}

int StrokeTool::StrokeValue(int toolId)
{
    // The eraser's 0 is a real paint value, so callers must test for a negative result and not for
    // zero.
    switch (toolId) {
    case DataUtils::ToolDropPencil:
        return 1;
    case DataUtils::ToolTransitionPencil:
        return 3;
    case DataUtils::ToolKeepPencil:
        return 2;
    case DataUtils::ToolStrokeEraser:
        return 0;
    default:
        return -1;
    }
}

// Sorts tiles into three cases: untouched ones are skipped, uniform covered ones are filled in one
// call, the others are tested pixel by pixel. The box must be non-empty and already clipped to the
// channel, since the tile divisions below truncate and would misplace negative coordinates.
template <typename Shape>
void StrokeTool::paintTiles(int value, const RectT<int>& box, const Shape& shape)
{
    const std::uint8_t v = std::uint8_t(value);
    const int W = workStrokes.width(), H = workStrokes.height();
    RectT<int> changed;
    // The right edge is exclusive, hence the - 1: a box from 60 to 128 covers tiles 0 and 1, not
    // 2.
    const int tx0 = box.left / kTile, tx1 = (box.right - 1) / kTile;
    const int ty0 = box.top / kTile, ty1 = (box.bottom - 1) / kTile;
    DS::DataChannel::TileReadOnly probe(&workStrokes, -1);
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int tile = ty * workStrokes.tilesAcross() + tx;
            const int l = tx * kTile, t = ty * kTile;
            // Border tiles are cut at the image edge, so the corner test judges the part that
            // exists: at width 100 the second tile runs from 64 to 100.
            const int r = std::min(l + kTile, W), b = std::min(t + kTile, H);
            const double cornersX[4] = {double(l), double(r), double(r), double(l)};
            const double cornersY[4] = {double(t), double(t), double(b), double(b)};
            int inside = 0;
            for (int i = 0; i < 4; ++i)
                inside += shape.cornerDist2(cornersX[i], cornersY[i]) <= shape.r2 ? 1 : 0;
            if (inside == 0 && !shape.reaches(l, t, r, b))
                continue;
            const bool covered = inside == 4;
            std::uint8_t uniform = 0;
            const bool isUniform = probe.switchToUnlessUniform(tile, &uniform);
            // A tile that already holds the value stays out of the changed area. Erasing where
            // nothing was painted thus leaves strokeRegion empty, and the stroke ends without a
            // history step.
            if (isUniform && uniform == v)
                continue;
            const RectT<int> tileRect(l, t, r, b);
            // Every pixel of such a tile differs from v, so the whole tile counts as changed. A
            // covered tile with mixed values takes the pixel loop instead, which records just the
            // pixels that really change.
            if (isUniform && covered) {
                workStrokes.tileFill(tile, &v);
                changed |= tileRect;
                continue;
            }
            const RectT<int> area = tileRect & box;
            if (area.isEmpty())
                continue;
            // Only the read probe of this tile may be open while it is written.
            probe.switchTo(-1);
            DS::DataChannel::TileReadWrite write(&workStrokes, tile);
            auto* data = static_cast<std::uint8_t*>(write.data());
            RectT<int> hit;
            for (int y = area.top; y < area.bottom; ++y) {
                std::uint8_t* row = data + std::size_t(y - t) * kTile;
                for (int x = area.left; x < area.right; ++x) {
                    // The cheap value test comes first: pixels that already hold v need no
                    // distance test and do not widen the changed area.
                    if (row[x - l] != v && shape.pixel(x, y)) {
                        row[x - l] = v;
                        hit |= RectT<int>(x, y, x + 1, y + 1);
                    }
                }
            }
            write.done();
            changed |= hit;
        }
    }
    if (!changed.isEmpty()) {
        // Widens outwards to tile borders, then clips: a change from 70 to 130 becomes 64 to 192,
        // or 64 to 150 in an image 150 wide.
        RectT<int> aligned((changed.left / kTile) * kTile, (changed.top / kTile) * kTile,
                           ((changed.right + kTile - 1) / kTile) * kTile,
                           ((changed.bottom + kTile - 1) / kTile) * kTile);
        aligned = aligned & workStrokes.rect();
        dirtyRegion.Include(aligned);
    }
}

// The range test below is written as a negated <= so that a NaN coordinate, for which every
// comparison is false, is turned away as well.
void StrokeTool::penCircle(int toolId, const PointT<float>& centre, float radius)
{
    const int value = StrokeValue(toolId);
    if (value < 0)
        return;
    // A disc that far out cannot reach the image, and its box would not fit in int.
    if (!(std::fabs(centre.x) <= kFarSegmentCoordinate && std::fabs(centre.y) <= kFarSegmentCoordinate))
        return;
    const int d = diameterOf(radius);
    // The box is built from the unsnapped centre; the two spare pixels leave room for the snap.
    // Centre 10.7 with radius 2.5 gives 8 to 15, while the disc, snapped to 10.5, paints pixels 8
    // to 12.
    const int x0 = int(std::floor(centre.x - radius)), y0 = int(std::floor(centre.y - radius));
    RectT<int> box(x0, y0, x0 + d + 2, y0 + d + 2);
    box = box & workStrokes.rect();
    if (box.isEmpty())
        return;
    const PointT<float> c = snap(centre, d);
    paintTiles(value, box, DiscShape{c.x, c.y, radius, double(radius) * radius});
}

// Pass snapped as true when the ends are already snapped. The recursion below does so, since
// snapping the midpoint again would bend the line.
void StrokeTool::penStroke(int toolId, const PointT<float>& from, const PointT<float>& to, float radius, bool snapped)
{
    const int value = StrokeValue(toolId);
    if (value < 0)
        return;
    // Nothing is missing here: the disc of the press or the end cap of the previous segment
    // already covers this point.
    if (from.x == to.x && from.y == to.y)
        return;
    const int d = diameterOf(radius);
    PointT<float> a = from, b = to;
    if (!snapped) {
        a = snap(from, d);
        b = snap(to, d);
        // Distinct positions can snap together, as 10.2 and 10.8 both become 10.5 for an odd
        // diameter. A disc replaces the zero-length segment.
        if (a.x == b.x && a.y == b.y) {
            penCircle(toolId, a, radius);
            return;
        }
    }
    if (!cutFarSegment(a, b, workStrokes.rect(), radius + 2.0f) || (a.x == b.x && a.y == b.y))
        return;
    const int x0 = int(std::floor(std::min(a.x, b.x) - radius));
    const int x1 = int(std::floor(std::max(a.x, b.x) + radius)) + 2;
    const int y0 = int(std::floor(std::min(a.y, b.y) - radius));
    const int y1 = int(std::floor(std::max(a.y, b.y) + radius)) + 2;
    // 64-bit, because the product of two large sides would overflow int.
    const long long w = x1 - x0, h = y1 - y0;
    // Long diagonals are halved so that no box holds much more empty than covered area.
    if (w * h >= 16385 && w * h / 2 < (w - d) * (h - d)) {
        // A 400 x 400 box with diameter 20 is split, as 80000 < 380 * 380; a level stroke of that
        // diameter is not, as h - d is about 2. Both halves have a round cap at m, so no gap opens
        // between them.
        const PointT<float> m((a.x + b.x) / 2, (a.y + b.y) / 2);
        penStroke(toolId, a, m, radius, true);
        penStroke(toolId, m, b, radius, true);
        return;
    }
    RectT<int> box(x0, y0, x1, y1);
    box = box & workStrokes.rect();
    if (box.isEmpty())
        return;
    paintTiles(value, box, SegmentShape{a.x, a.y, b.x, b.y, radius, double(radius) * radius});
}

void StrokeTool::DrawOne(const NodeInfo& node)
{
    // The size is read at each call, so a change during a stroke takes effect from the next record
    // on. A size of 5 gives the radius 2.5.
    penCircle(node.toolId, PointT<float>(float(node.pos.x), float(node.pos.y)), float(penSize.load() * 0.5));
}

void StrokeTool::DrawPair(const NodeInfo& from, const NodeInfo& to)
{
    penStroke(to.toolId, PointT<float>(float(from.pos.x), float(from.pos.y)),
              PointT<float>(float(to.pos.x), float(to.pos.y)), float(penSize.load() * 0.5), false);
}

QWidget* StrokeTool::MakeContextUI() const
{
    // Read before the base call, which creates the panel. The base leaves the labels empty, so
    // they are set once, right after creation.
    const bool made = contextUI;
    QWidget* w = ThreadTool::MakeContextUI();
    if (w && !made)
        const_cast<StrokeTool*>(this)->Retranslate();
    return w;
}

QWidget* StrokeTool::MakePropertyUI() const
{
    if (propertyUI)
        return propertyUI;
    QWidget* w = ThreadTool::MakePropertyUI();
    const_cast<StrokeTool*>(this)->Retranslate();
    return w;
}

void StrokeTool::OnDisconnectImageWindow()
{
    // Ends an open stroke and waits for the job; only then is the working copy idle.
    ThreadTool::OnDisconnectImageWindow();
    // The next stroke's -1 report loads the channel again, so nothing is lost by emptying it.
    workStrokes = DS::DataChannel();
}

// Handles the reports that EvalJob sends: -1 opens a stroke, -4 may follow several times to
// publish what was drawn, and -2 or -3 closes it. The job waits meanwhile, so workStrokes and the
// regions can be used here without a lock.
void StrokeTool::SignalFromWorkThread(int tag, const void* userData)
{
    tsanAcquire(userData);
    // A destructor does the release so that the early return below is covered too.
    struct ReleaseOnReturn {
        const void* p;
        ~ReleaseOnReturn() { tsanRelease(p); }
    } release{userData};

    if (!dataProv || !dataProv->workSpace || !dataProv->workSpace->GetDocument())
        return;
    Document::WorkSpace& ws = *dataProv->workSpace;
    switch (tag) {
    case -1: {
        // Loaded anew for each stroke; an older copy would write back strokes that were changed in
        // between, for example by an undo.
        const DS::DataChannel* strokes = dataProv->strokesPyramid.channelReadOnly(DS::Indexed);
        workStrokes = strokes ? *strokes : DS::DataChannel();
        const QString text = QString(NameText()) + QLatin1String("{TC}") + QString(NameContext());
        ws.BeginTransaction(text, QString(IconName()), Document::bmToolEdit);
        strokeOpen.store(true);
        dirtyRegion.clear();
        strokeRegion.clear();
        break;
    }
    case -4:
        if (!dirtyRegion.isEmpty()) {
            for (const RectT<int>& r : dirtyRegion) {
                if (DS::DataChannel* target = dataProv->strokesPyramid.channelReadWrite(r, DS::Indexed))
                    target->copy(workStrokes, r, r.topLeft());
            }
            dataProv->strokesPyramid.NotifyChanges();
            // Must come before the clear: strokeRegion gathers the area of the whole stroke for
            // -2, while dirtyRegion restarts so that the next -4 copies just the new tiles.
            strokeRegion.Include(dirtyRegion);
            dirtyRegion.clear();
        }
        break;
    case -2:
        if (ws.InTransaction()) {
            // Nothing changed, so the transaction is dropped instead of leaving an empty history
            // step.
            if (strokeRegion.isEmpty()) {
                ws.Rollback();
            } else {
                // Saved before the commit so that the metadata belongs to the same step as the
                // strokes.
                dataProv->SaveStrokesToMeta(strokeRegion);
                ws.Commit();
            }
        }
        strokeOpen.store(false);
        break;
    case -3:
        // EvalJob sends this when the job was disabled with a stroke still open: the transaction
        // is abandoned, not committed.
        if (ws.InTransaction())
            ws.Rollback();
        strokeOpen.store(false);
        break;
    default:
        break;
    }
}

} // namespace Tavno
