/*
 * Pen nodes become discs and capsules that are tested tile by tile against the image to build a
 * selection. At tolerance 0 the brush paints soft coverage straight into selectionWork; at higher
 * tolerances it marks pixels and floods similar colours in floodMap, and Apply then merges that
 * map into selectionWork. Both paths collect what they touched in dirtyRegion.
 * SignalFromWorkThread frames the stroke: tag -1 opens a transaction and prepares the working
 * channels before drawing, -4 copies dirty areas to the document, and -2 or -3 ends the stroke.
 */
#include "tools/SmartTool.h"

#include "app/style/SkinHelpers.h"
#include "core/base/Locking.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/OpacityBounds.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/fill/FillOperations.h"
#include "tools/ByColorPotting.h"
#include "tools/FarSegment.h"
#include "tools/HotkeyLookup.h"
#include "tools/MarkAreas.h"
#include "tools/SelectionKernels.h"
#include "widgets/TavnoParam.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace Tavno {

using Detail::PointT;
using Detail::RectT;
namespace DS = DataStorage;

namespace {

// Tile edge in pixels, also used as the row stride inside tile data, so it has to agree with the
// tile layout of DataChannel.
constexpr int kTile = 64;
// Tiles are judged a little conservatively, so float rounding of the pixel tests never meets a
// tile that was classified by the double-precision geometry.
constexpr double kSlack = 1e-3;
// Areas of at most this many pixels minus one are holes.
constexpr int kHoleLimit = 400;

// Ties move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Plain floor(v + 0.5)
// would turn -2.5 into -2.
double roundHalfAway(double v)
{
    return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Squared distance, 0 for a point inside or on the edge. For the rectangle 0..10 by 0..10 and the
// point (13, 14), dx is 3, dy is 4 and the result is 25.
double dist2PointRect(double px, double py, double l, double t, double r, double b)
{
    const double dx = px < l ? l - px : (px > r ? px - r : 0.0);
    const double dy = py < t ? t - py : (py > b ? py - b : 0.0);
    return dx * dx + dy * dy;
}

// Projects the point on the line and clamps the parameter to 0..1, so points beyond an end measure
// to that end. A segment of zero length gets t = 0 and measures to A instead of dividing by zero.
double dist2PointSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0.0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return dx * dx + dy * dy;
}

// The segments meet when the ends of each lie on different sides of the other. A zero orientation
// differs from 1 or -1, so touching counts, but fully collinear segments give equal signs and
// return false; the caller catches those through its distance tests.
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

// The disc of radius r around c.
struct DiscShape {
    // Pixel tests run in float through dist2, while tile tests use the double lineDist2 overloads.
    // The radius is left out of both; callers compare it with the distance.
    float cx, cy, r;
    float dist2(float px, float py) const
    {
        const float dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy;
    }
    // Squared distance from the shape's centre line to a rectangle of points.
    double lineDist2(double l, double t, double rr, double b) const { return dist2PointRect(cx, cy, l, t, rr, b); }
    double lineDist2(double x, double y) const
    {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy);
    }
};

// Every point within r of the segment from A to B.
struct SegmentShape {
    // The ends must differ, since dist2 divides by the squared length; penStroke returns early for
    // equal ends.
    float ax, ay, bx, by, r;
    float dist2(float px, float py) const
    {
        const float vx = bx - ax, vy = by - ay;
        // A negative projection means the pixel lies before A, so the distance to A itself counts.
        // This and the matching test for B give the stroke its round ends.
        if ((px - ax) * vx + (py - ay) * vy < 0.0f)
            return (px - ax) * (px - ax) + (py - ay) * (py - ay);
        if ((bx - px) * vx + (by - py) * vy < 0.0f)
            return (px - bx) * (px - bx) + (py - by) * (py - by);
        // Between the ends, the squared cross product over the squared length is the squared
        // perpendicular distance. With A (0,0), B (10,0) and the point (4,3), cross is -30 and 900
        // / 100 gives 9.
        const float cross = (px - ax) * vy - (py - ay) * vx;
        return cross * cross / (vx * vx + vy * vy);
    }
    // If segment and rectangle don't meet, their shortest distance starts at a segment end or at a
    // rectangle corner, so testing both ends and four corners is enough. An end inside or a
    // crossed side gives 0.
    double lineDist2(double l, double t, double rr, double b) const
    {
        if ((ax >= l && ax <= rr && ay >= t && ay <= b) || (bx >= l && bx <= rr && by >= t && by <= b))
            return 0.0;
        // Corners run around the rectangle, so i and (i + 1) % 4 are always the two ends of one
        // side.
        const double cx[4] = {l, rr, rr, l}, cy[4] = {t, t, b, b};
        double best = std::min(dist2PointRect(ax, ay, l, t, rr, b), dist2PointRect(bx, by, l, t, rr, b));
        for (int i = 0; i < 4; ++i) {
            if (segmentsCross(ax, ay, bx, by, cx[i], cy[i], cx[(i + 1) % 4], cy[(i + 1) % 4]))
                return 0.0;
            best = std::min(best, dist2PointSegment(cx[i], cy[i], ax, ay, bx, by));
        }
        return best;
    }
    double lineDist2(double x, double y) const { return dist2PointSegment(x, y, ax, ay, bx, by); }
};

// The tile's pixels judged by their centres, which span [l + 0.5, r - 0.5] x [t + 0.5, b - 0.5].
template <typename Shape>
bool tileMissed(const Shape& shape, const RectT<int>& tile, double reach)
{
    // A box between the outermost pixel centres, not the tile's outer edges, because pixels are
    // tested at their centres. The slack widens the reach, so a borderline tile goes on to the
    // pixel loop instead of being dropped.
    const double d2 = shape.lineDist2(tile.left + 0.5, tile.top + 0.5, tile.right - 0.5, tile.bottom - 0.5);
    return d2 > (reach + kSlack) * (reach + kSlack);
}

// Testing the four corner pixel centres is enough because discs and capsules are convex: if the
// corners lie inside, so does everything between them.
template <typename Shape>
bool tileCovered(const Shape& shape, const RectT<int>& tile, double reach)
{
    // Without this exit a reach below the slack would make a negative difference, whose square is
    // a positive limit that could pass a tile.
    if (reach <= kSlack)
        return false;
    const double lim = (reach - kSlack) * (reach - kSlack);
    const double xs[2] = {tile.left + 0.5, tile.right - 0.5}, ys[2] = {tile.top + 0.5, tile.bottom - 0.5};
    for (double y : ys)
        for (double x : xs)
            if (shape.lineDist2(x, y) > lim)
                return false;
    return true;
}

// Coverage of a pixel by the plain brush from its centre's squared distance: 255 within
// r - 0.5, 0 from r + 0.5 on, and (r + 0.5 - dist) * 255 rounded in the band between.
int plainCoverage(float d2, float r)
{
    // For radii under 0.5 inner is negative and its square would be positive, hence the sign check
    // before the comparison. Such a small pen has no fully covered core.
    const float inner = r - 0.5f;
    if (inner >= 0.0f && d2 <= inner * inner)
        return 255;
    const float outer = r + 0.5f;
    if (d2 >= outer * outer)
        return 0;
    // The square root is taken just in the one-pixel-wide fade band. With r = 10 and a distance of
    // 10, (10.5 - 10) * 255 is 127.5, which rounds to 128.
    const double c = roundHalfAway((double(outer) - std::sqrt(double(d2))) * 255.0);
    return int(std::max(0.0, std::min(255.0, c)));
}

// Grows the rectangle to whole tiles: 70..130 becomes 64..192. Integer division truncates toward
// zero, so the coordinates must not be negative for the left and top to round down. The result can
// pass the image edge, and addChanged clips it.
RectT<int> alignOut(const RectT<int>& r)
{
    return RectT<int>((r.left / kTile) * kTile, (r.top / kTile) * kTile, ((r.right + kTile - 1) / kTile) * kTile,
                      ((r.bottom + kTile - 1) / kTile) * kTile);
}

} // namespace

SmartTool::SmartTool(QObject* parent) : ThreadTool(parent) {}

SmartTool::SmartTool(bool slave, QObject* parent) : ThreadTool(slave, parent) {}

SmartTool::~SmartTool()
{
    // The job thread draws into the working channels: it stops before they go.
    StopJobContext();
}

// ---- settings ----

void SmartTool::setLambda(int x)
{
    // Ends the echo: setting a control can emit valueChanged, which calls this slot again with the
    // value just stored. That is also why the store comes before the controls are updated.
    if (x == lambda.load())
        return;
    lambda.store(x);
    for (TavnoParam* p : {ctxTolerance, propTolerance})
        if (p)
            p->setIntValue(x);
}

// Keeps the buttons of both panels in step with the mode. setChecked doesn't emit clicked, so this
// can't lead back into modeChanged.
void SmartTool::setMode(eToolMode m)
{
    if (m == mode)
        return;
    mode = m;
    for (QToolButton** buttons : {ctxModeButtons, propModeButtons})
        for (int i = 0; i < 3; ++i)
            if (buttons[i])
                buttons[i]->setChecked(int(m) == i);
}

// The clicked button is found through sender() and its index in either row is the mode value, so
// button order has to follow eToolMode. A direct call has no sender and changes nothing.
void SmartTool::modeChanged()
{
    QObject* s = sender();
    if (!s)
        return;
    for (int i = 0; i < 3; ++i)
        if (s == ctxModeButtons[i] || s == propModeButtons[i]) {
            setMode(eToolMode(i));
            return;
        }
}

void SmartTool::getToolParameters(ToolParameters& params) const
{
    // The keys written here are the ones setToolParameters looks up; the two must change together.
    ThreadTool::getToolParameters(params);
    params["mode"] = int(mode);
    params["lambda"] = lambda.load();
}

void SmartTool::setToolParameters(const ToolParameters& params)
{
    ThreadTool::setToolParameters(params);
    // A missing, invalid or unconvertible entry leaves the current mode as it is, so a partial map
    // is acceptable. The range check matters because the number is cast to the enum and compared
    // with button indices.
    auto it = params.find(QStringLiteral("mode"));
    if (it != params.end() && it->second.isValid()) {
        bool ok = false;
        const int m = it->second.toInt(&ok);
        if (ok && m >= Replace && m <= Subtract)
            setMode(eToolMode(m));
    }
    it = params.find(QStringLiteral("lambda"));
    if (it != params.end() && it->second.isValid()) {
        bool ok = false;
        // A negative number either fails the conversion or becomes a huge unsigned value, so the
        // single upper bound rejects it too.
        const unsigned v = it->second.toUInt(&ok);
        // Maps come from settings and project files: only the controls' range is taken.
        if (ok && v <= 100u)
            setLambda(int(v));
    }
}

void SmartTool::setDefaults()
{
    // Going through the setters also updates the controls of panels that already exist.
    setMode(Replace);
    setLambda(25);
    ThreadTool::setDefaults();
}

void SmartTool::AcceptContextUI(bool ok)
{
    // Cancelling puts back the values MakeContextUI saved when the panel was last requested;
    // changes had been applied live while it was open.
    if (!ok) {
        setLambda(savedLambda);
        setMode(savedMode);
    }
    ThreadTool::AcceptContextUI(ok);
}

// ---- panels ----

void SmartTool::buildPanelRow(QWidget* panel, QToolButton** modes, QToolButton*& command, TavnoParam*& tolerance,
                              int leftMargin) const
{
    // This is null when the panel's layout isn't a box layout. The controls are still created as
    // children of the panel, but they are not inserted into a layout.
    auto* box = qobject_cast<QBoxLayout*>(panel->layout());
    command = new QToolButton(panel);
    command->setAutoRaise(true);
    command->setMenu(commandMenu);
    command->setPopupMode(QToolButton::InstantPopup);
    for (int i = 0; i < 3; ++i) {
        modes[i] = new QToolButton(panel);
        modes[i]->setCheckable(true);
        modes[i]->setChecked(int(mode) == i);
        modes[i]->setAutoRaise(true);
        // The panel builders are const, so the cast is needed to reach the mode setter. Passing
        // this as context makes the tool the receiver, which lets modeChanged use sender().
        connect(modes[i], &QToolButton::clicked, this, [this] { const_cast<SmartTool*>(this)->modeChanged(); });
    }
    auto* row = new QHBoxLayout();
    row->setContentsMargins(leftMargin, 4, 0, 4);
    row->setSpacing(4);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < 3; ++i)
        row->addWidget(modes[i]);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(command);
    // The exclusive group lets one mode button be checked at a time. Its ids equal the mode
    // values, and it is deleted with the row that owns it.
    auto* group = new QButtonGroup(row);
    group->setExclusive(true);
    for (int i = 0; i < 3; ++i)
        group->addButton(modes[i], i);
    if (box)
        box->insertLayout(0, row);
    Style::setStyleIcon(modes[Replace], "tools/new_select", "None");
    Style::setStyleIcon(modes[Add], "tools/add_select", "None");
    Style::setStyleIcon(modes[Subtract], "tools/sub_select", "None");
    Style::setStyleIcon(command, "select/select_apply", "None");
    tolerance = new TavnoParam(panel);
    tolerance->setIntRange(0, 100);
    // Range and value are set before the signal is connected, so filling in the control doesn't
    // call setLambda.
    tolerance->setIntValue(lambda.load());
    connect(tolerance, qOverload<int>(&TavnoParam::valueChanged), this, &SmartTool::setLambda);
    // The slider goes just before the last item of the layout: with three items it gets index 2.
    // The lower bound of 0 keeps the index from becoming negative.
    if (box)
        box->insertWidget(std::max(0, box->count() - 1), tolerance);
}

QWidget* SmartTool::MakeContextUI() const
{
    // Read before the base call, so that a panel that already existed doesn't get a second row of
    // buttons.
    const bool made = contextUI;
    QWidget* w = ThreadTool::MakeContextUI();
    if (!w)
        return nullptr;
    if (!made) {
        buildPanelRow(w, ctxModeButtons, ctxCommand, ctxTolerance, 0);
        const_cast<SmartTool*>(this)->Retranslate();
    }
    // Saved on each request, not just when the panel is built, so that cancelling returns to the
    // state at this opening.
    savedLambda = lambda.load();
    savedMode = mode;
    return w;
}

QWidget* SmartTool::MakePropertyUI() const
{
    // An existing panel is returned as it is; adding the row again would duplicate the controls
    // and overwrite the stored button pointers.
    if (propertyUI)
        return propertyUI;
    QWidget* w = ThreadTool::MakePropertyUI();
    if (!w)
        return nullptr;
    // The menu has to exist before buildPanelRow, which hands it to the command button. Commands
    // for which findHotkey returns no action are left out.
    commandMenu = new QMenu(w);
    for (const char* name : {"Clear select", "Clear out of select", "Inverse select", "Deselect"})
        if (QAction* action = findHotkey(name))
            commandMenu->addAction(action);
    buildPanelRow(w, propModeButtons, propCommand, propTolerance, 48);
    const_cast<SmartTool*>(this)->Retranslate();
    return w;
}

void SmartTool::Retranslate()
{
    ThreadTool::Retranslate();
    const QString tips[3] = {QCoreApplication::translate("Tools", "Replace"), QCoreApplication::translate("Tools", "Add"), QCoreApplication::translate("Tools", "Subtract")};
    const QString hints[3] = {QCoreApplication::translate("Tools", "SMART_MODE_REPLACE_HINT"), QCoreApplication::translate("Tools", "SMART_MODE_ADD_HINT"),
                              QCoreApplication::translate("Tools", "SMART_MODE_SUBTRACT_HINT")};
    // Either panel may not have been built yet, so buttons and controls are tested for null one by
    // one.
    auto texts = [&](QToolButton** modes, QToolButton* command, TavnoParam* tolerance) {
        for (int i = 0; i < 3; ++i)
            if (modes[i]) {
                modes[i]->setToolTip(tips[i]);
                modes[i]->setStatusTip(hints[i]);
            }
        if (tolerance) {
            tolerance->setText(QCoreApplication::translate("Tools", "Tolerance"));
            tolerance->setStatusTip(QCoreApplication::translate("Tools", "SMART_TOLERANCE_HINT"));
        }
        if (command)
            command->setStatusTip(QCoreApplication::translate("Tools", "SMART_COMMAND_MENU_HINT"));
    };
    texts(propModeButtons, propCommand, propTolerance);
    texts(ctxModeButtons, ctxCommand, ctxTolerance);
}

void SmartTool::OnDisconnectImageWindow()
{
    // Ends an open stroke and waits for the job; only then are the working channels idle.
    ThreadTool::OnDisconnectImageWindow();
    // Empty channels no longer match the document size, which makes the next stroke's start
    // allocate them again.
    selectionWork = DS::DataChannel();
    floodMap = DS::DataChannel();
    labPlane = DS::PixelPlane();
}

// ---- job side ----

void SmartTool::DoFillJobData(const void* data)
{
    if (!data) {
        ThreadTool::DoFillJobData(nullptr);
        return;
    }
    // Works on a copy so the caller's node stays unchanged. The current mode travels in toolId, so
    // a mode switch in the panel doesn't alter nodes that are already filled; the draw methods and
    // SignalFromWorkThread read it from there.
    NodeInfo node = *static_cast<const NodeInfo*>(data);
    node.toolId = int(mode);
    ThreadTool::DoFillJobData(&node);
}

void SmartTool::DrawOne(const NodeInfo& node)
{
    // penSize is a diameter, so a size of 25 gives a radius of 12.5.
    penCircle(node.toolId, PointT<float>(float(node.pos.x), float(node.pos.y)), float(penSize.load() * 0.5));
}

void SmartTool::DrawPair(const NodeInfo& from, const NodeInfo& to)
{
    // The mode comes from the newer node, whose position also serves as the colour reference in
    // floodStroke.
    penStroke(to.toolId, PointT<float>(float(from.pos.x), float(from.pos.y)),
              PointT<float>(float(to.pos.x), float(to.pos.y)), float(penSize.load() * 0.5));
}

// Records whole tiles, clipped to the image, in the region that tag -4 later copies to the
// document. The pixel-exact rectangle can therefore be much smaller than what is copied.
void SmartTool::addChanged(const RectT<int>& changed)
{
    if (changed.isEmpty())
        return;
    const RectT<int> aligned = alignOut(changed) & floodMap.rect();
    if (!aligned.isEmpty())
        dirtyRegion.Include(aligned);
}

void SmartTool::penStroke(int recMode, const PointT<float>& from, const PointT<float>& to, float radius)
{
    // Besides saving work, this protects SegmentShape from a zero length. Cutting or halving below
    // can also produce equal ends, and those calls stop here.
    if (from.x == to.x && from.y == to.y)
        return;
    // An end beyond any view's reach: only the part that can reach the image is drawn.
    PointT<float> a = from, b = to;
    if (!cutFarSegment(a, b, selectionWork.rect(), radius + 2.0f))
        return;
    // The box, the size test and the shape must be based on the shortened ends, so the stroke
    // starts over with them.
    if (a.x != from.x || a.y != from.y || b.x != to.x || b.y != to.y) {
        penStroke(recMode, a, b, radius);
        return;
    }
    // The box has to hold the half-pixel fade outside the radius. If the largest x plus radius is
    // 25.3, xe is 27 and the last column is 26; its centre at 26.5 already lies past the fade's
    // end at 25.8.
    const int xb = int(std::floor(std::min(from.x, to.x) - radius));
    const int yb = int(std::floor(std::min(from.y, to.y) - radius));
    const int xe = int(std::floor(std::max(from.x, to.x) + radius)) + 2;
    const int ye = int(std::floor(std::max(from.y, to.y) + radius)) + 2;
    // 64-bit, because the product of two box sides can exceed int. With w = h = 300 and d = 20,
    // half the area is 45000 and (w - d) * (h - d) is 78400, so the stroke is split. A flat 800 by
    // 22 box has 8800 against 1560 and is drawn whole.
    const long long w = xe - xb, h = ye - yb;
    const long long d = (long long)roundHalfAway(2.0 * double(radius));
    // A long diagonal's box is mostly empty: halve it until the pieces are small or covered.
    if (w * h >= 16385 && (w * h) / 2 < (w - d) * (h - d)) {
        const PointT<float> m((from.x + to.x) / 2, (from.y + to.y) / 2);
        // Drawn in pen order. Each piece passes its own end as reference, so with a tolerance the
        // first half is judged by the colour at m and the second by the colour at its own end.
        penStroke(recMode, from, m, radius);
        penStroke(recMode, m, to, radius);
        return;
    }
    drawShape(recMode, RectT<int>(xb, yb, xe, ye), SegmentShape{from.x, from.y, to.x, to.y, radius}, to);
}

// The range test is written in negated form so that a NaN coordinate fails it as well and returns
// before any conversion to int.
void SmartTool::penCircle(int recMode, const PointT<float>& c, float radius)
{
    // A disc that far out cannot reach the image, and its box would not fit in int.
    if (!(std::fabs(c.x) <= kFarSegmentCoordinate && std::fabs(c.y) <= kFarSegmentCoordinate))
        return;
    const int d = int(roundHalfAway(2.0 * double(radius)));
    // Starting from the floored corner, diameter plus 2 leaves room for the fraction and the fade.
    // For a centre of 10.5 and radius 2.5 the box runs from 8 to 15, exclusive.
    const int xb = int(std::floor(c.x - radius)), yb = int(std::floor(c.y - radius));
    drawShape(recMode, RectT<int>(xb, yb, xb + d + 2, yb + d + 2), DiscShape{c.x, c.y, radius}, c);
}

template <typename Shape>
void SmartTool::drawShape(int recMode, const RectT<int>& rawBox, const Shape& shape, const PointT<float>& ref)
{
    if (rawBox.isEmpty())
        return;
    const RectT<int> box = rawBox & selectionWork.rect();
    if (box.isEmpty())
        return;
    RectT<int> changed;
    // Read once, so that the choice of brush and the threshold agree even if the slider moves
    // meanwhile. A tolerance of 25 gives t = 100. The flood path takes no mode: it only marks
    // pixels, and Apply decides whether they are added or removed.
    const int t = 4 * lambda.load();
    if (t == 0)
        plainBrush(recMode, box, shape, changed);
    else
        floodStroke(t, box, shape, ref, changed);
    addChanged(changed);
}

template <typename Shape>
void SmartTool::plainBrush(int recMode, const RectT<int>& box, const Shape& shape, RectT<int>& changed)
{
    if (selectionWork.type() != DS::CT_UInt8)
        return;
    const bool subtract = recMode == Subtract;
    // The value this mode drives pixels toward. Pixels or uniform tiles already there can't change
    // and are skipped.
    const std::uint8_t v = subtract ? 0 : 255;
    const float r = shape.r;
    const int W = selectionWork.width(), H = selectionWork.height();
    // Index -1 holds no tile. The probe goes back to it after each look, so it isn't holding a
    // tile when that tile is filled or opened for writing.
    DS::DataChannel::TileReadOnly probe(&selectionWork, -1);
    // Right and bottom are exclusive, hence the -1: a box ending at 128 stops at tile 1 and
    // doesn't enter tile 2.
    for (int ty = box.top / kTile; ty <= (box.bottom - 1) / kTile; ++ty) {
        for (int tx = box.left / kTile; tx <= (box.right - 1) / kTile; ++tx) {
            const int tile = ty * selectionWork.tilesAcross() + tx;
            const RectT<int> tileRect(tx * kTile, ty * kTile, std::min(tx * kTile + kTile, W),
                                      std::min(ty * kTile + kTile, H));
            // The outer reach includes the half-pixel fade, while the full-cover test below uses r
            // - 0.5, where coverage is 255.
            if (tileMissed(shape, tileRect, double(r) + 0.5))
                continue;
            std::uint8_t uniform = 0;
            const bool isUniform = probe.switchToUnlessUniform(tile, &uniform);
            probe.switchTo(-1);
            if (isUniform && uniform == v)
                continue;
            // A uniform tile wholly inside the core is filled in one step. A covered tile with
            // mixed values still goes through the pixel loop.
            if (isUniform && tileCovered(shape, tileRect, double(r) - 0.5)) {
                selectionWork.tileFill(tile, &v);
                changed |= tileRect;
                continue;
            }
            const RectT<int> area = tileRect & box;
            DS::DataChannel::TileReadWrite write(&selectionWork, tile);
            auto* data = static_cast<std::uint8_t*>(write.data());
            for (int y = area.top; y < area.bottom; ++y) {
                // The pointer is shifted back by the tile's left edge so that row can be indexed
                // with the image x. Rows are kTile apart even in tiles cut off by the image edge.
                std::uint8_t* row = data + std::size_t(y - tileRect.top) * kTile - tileRect.left;
                for (int x = area.left; x < area.right; ++x) {
                    std::uint8_t& p = row[x];
                    if (p == v)
                        continue;
                    const int c = plainCoverage(shape.dist2(float(x) + 0.5f, float(y) + 0.5f), r);
                    if (c == 0)
                        continue;
                    // Coverage acts as a floor when adding and a ceiling when subtracting, so
                    // overlapping dabs don't build up. With c = 128 and p = 200, adding leaves
                    // 200, while subtracting writes 127.
                    const std::uint8_t value = std::uint8_t(subtract ? 255 - c : c);
                    if (subtract ? value < p : value > p) {
                        p = value;
                        changed |= RectT<int>(x, y, x + 1, y + 1);
                    }
                }
            }
            write.done();
        }
    }
}

template <typename Shape>
void SmartTool::floodStroke(int t, const RectT<int>& box, const Shape& shape, const PointT<float>& refPoint,
                            RectT<int>& changed)
{
    // Both channels must match because box was clipped to selectionWork but is used here to index
    // floodMap.
    if (floodMap.type() != DS::CT_UInt8 || floodMap.size() != selectionWork.size())
        return;
    std::vector<const DS::DataChannel*> lab;
    std::vector<int> weights;
    for (int id : labPlane.channelSet(DS::CF_Color)) {
        const DS::DataChannel* c = labPlane.channelReadOnly(id);
        // A Lab copy that does not match the image floods nothing.
        if (!c || c->type() != DS::CT_UInt8 || c->size() != floodMap.size())
            return;
        lab.push_back(c);
        // DS::L weighs 13 and the other colour channels 1, so a difference there dominates the
        // comparison with the reference.
        weights.push_back(id == DS::L ? 13 : 1);
    }
    // The limit of 16 matches the fixed arrays reference and pixel below; raising one means
    // raising the others.
    if (lab.empty() || lab.size() > 16)
        return;
    const int n = int(lab.size());
    const int W = floodMap.width(), H = floodMap.height();
    // The reference: the newest pen position, truncated toward zero and clamped to the image.
    const int rx = std::max(0, std::min(int(refPoint.x), W - 1));
    const int ry = std::max(0, std::min(int(refPoint.y), H - 1));
    int reference[16];
    for (int i = 0; i < n; ++i) {
        std::uint8_t v = 0;
        DS::getData(*lab[std::size_t(i)], RectT<int>(rx, ry, rx + 1, ry + 1), &v, 1);
        reference[i] = v;
    }
    cByColorPotting<unsigned char> wave(&floodMap, labPlane, t);
    wave.setMarks(0, 255, 1);
    const float r = shape.r;
    const float r2 = r * r;
    // One reader per colour channel, moved along with the map tile, so that a single offset
    // addresses the same pixel in the map and in each channel.
    std::vector<DS::DataChannel::TileReadOnly> readers;
    for (const DS::DataChannel* c : lab)
        readers.emplace_back(c, -1);
    std::vector<const std::uint8_t*> colour(std::size_t(n), nullptr);
    int pixel[16];
    for (int ty = box.top / kTile; ty <= (box.bottom - 1) / kTile; ++ty) {
        for (int tx = box.left / kTile; tx <= (box.right - 1) / kTile; ++tx) {
            const int tile = ty * floodMap.tilesAcross() + tx;
            const RectT<int> tileRect(tx * kTile, ty * kTile, std::min(tx * kTile + kTile, W),
                                      std::min(ty * kTile + kTile, H));
            // Unlike the plain brush there is no fade here: a pixel centre is either within r or
            // ignored, so the reach has no extra half pixel.
            if (tileMissed(shape, tileRect, double(r)))
                continue;
            // A tile already marked throughout has nothing left to seed, so neither its colours
            // nor its pixels are read.
            if (floodMap.isTileMonotone(tile)) {
                std::uint8_t v = 0;
                floodMap.getTileMonotoneValue(tile, &v);
                if (v == 255)
                    continue;
            }
            for (int i = 0; i < n; ++i) {
                readers[std::size_t(i)].switchTo(tile);
                colour[std::size_t(i)] = static_cast<const std::uint8_t*>(readers[std::size_t(i)].data());
            }
            const RectT<int> area = tileRect & box;
            DS::DataChannel::TileReadWrite map(&floodMap, tile);
            auto* data = static_cast<std::uint8_t*>(map.data());
            for (int y = area.top; y < area.bottom; ++y) {
                for (int x = area.left; x < area.right; ++x) {
                    const unsigned o = unsigned((y - tileRect.top) * kTile + (x - tileRect.left));
                    // Covers marks from earlier dabs and from floods started a moment ago in this
                    // loop, so one run over an even area spares its other pixels a run of their
                    // own.
                    if (data[o] == 255)
                        continue;
                    if (shape.dist2(float(x) + 0.5f, float(y) + 0.5f) > r2)
                        continue;
                    for (int i = 0; i < n; ++i)
                        pixel[i] = colour[std::size_t(i)][o];
                    // The threshold itself counts as different. With t = 100, a pixel at distance
                    // 100 is marked alone, while one at 99 becomes the seed of a flood that may
                    // spread beyond the pen.
                    if (weightedColourDistance(pixel, reference, weights.data(), n) >= t) {
                        // The pen takes its whole footprint, whatever the colour.
                        data[o] = 255;
                        changed |= RectT<int>(x, y, x + 1, y + 1);
                        continue;
                    }
                    // The run writes the map itself: this view lets the tile go, and the tile is
                    // read anew afterwards (the run may have replaced it).
                    map.switchTo(-1);
                    assert(floodMap.rect().contains(x, y));
                    wave.processSeed(PointT<int>(x, y));
                    if (!wave.waveBounds.isEmpty())
                        changed |= wave.waveBounds;
                    map.switchTo(tile);
                    data = static_cast<std::uint8_t*>(map.data());
                }
            }
            map.done();
        }
    }
}

// Looks for areas whose pixels differ from value and fills the small ones with it. An area of 399
// pixels is filled and one of 400 stays. The result is true on every path, so changed is what
// tells whether anything was filled.
bool SmartTool::DeleteSmallHoles(RectT<int>& changed, int value)
{
    DS::DataChannel labels;
    std::vector<DS::MarkedArea> areas;
    if (!DS::markAreas(labels, areas, &floodMap, value, DS::MarkedArea::NotEqual, DS::MarkedArea::StatBounds))
        return true;
    std::set<int> holes;
    RectT<int> bounds;
    for (const DS::MarkedArea& a : areas)
        if (a.pixelCount < kHoleLimit) {
            holes.insert(a.label);
            bounds |= a.bounds;
        }
    if (holes.empty())
        return true;
    fillByLabelList(floodMap, labels, holes, kHoleLimit, std::uint8_t(value), bounds);
    // An empty rectangle is replaced rather than united, so its coordinates can't stretch the
    // result.
    changed = changed.isEmpty() ? bounds : (changed | bounds);
    return true;
}

void SmartTool::Apply(int recMode)
{
    // At tolerance 0 the plain brush has already written selectionWork, so there is no map to
    // merge.
    if (dirtyRegion.isEmpty() || lambda.load() == 0)
        return;
    if (floodMap.size() != selectionWork.size() || floodMap.type() != DS::CT_UInt8)
        return;
    RectT<int> filled;
    // Holes are filled and recorded before the merge, so that the bounds passed to applySelect
    // include them. Those bounds are one box around the whole dirty region and can span tiles that
    // were not touched.
    DeleteSmallHoles(filled, 255);
    addChanged(filled);
    applySelect(selectionWork, floodMap, recMode == Subtract, dirtyRegion.BoundsBox());
}

// ---- GUI side ----

void SmartTool::SignalFromWorkThread(int tag, const void* userData)
{
    tsanAcquire(userData);
    // Releases userData on every way out of the function, including the early return below, to
    // pair with the acquire above.
    struct ReleaseOnReturn {
        const void* p;
        ~ReleaseOnReturn() { tsanRelease(p); }
    } release{userData};

    if (!dataProv || !dataProv->workSpace || !dataProv->workSpace->GetDocument())
        return;
    Document::WorkSpace& ws = *dataProv->workSpace;
    const auto* node = static_cast<const NodeInfo*>(userData);
    // A node carries the mode it was filled with; without one, the current panel mode is used.
    const int recMode = node ? node->toolId : int(mode);
    switch (tag) {
    case -1: {
        const QString text = QString(NameText()) + QLatin1String("{TC}") + QString(NameContext());
        ws.BeginTransaction(text, QString(IconName()), Document::bmComputation);
        const Document::shared_ptr<Document::DocumentData> doc = ws.GetDocument();
        // The existing selection is carried over just for Add and Subtract, and only if there is
        // one.
        const bool keep = recMode != Replace && doc->GetSelection(ws.ActiveSelection(), true);
        Document::shared_ptr<Document::Selection> sel;
        DS::DataChannel* raster = ws.CreateSelectionRaster(sel, true, keep);
        // Position of the selection raster within the image. It is kept for the whole stroke
        // because tag -4 needs it to copy back.
        selectionOffset = sel ? sel->Offset() : PointT<int>(0, 0);
        selectionId = sel ? sel->Id() : 0;
        ws.SendWorkSpaceChanges(Document::wscRebuildNow);
        const Detail::SizeT<int> size = ws.GetDocument()->GetSize();
        if (selectionWork.size() != size || floodMap.size() != size) {
            selectionWork = DS::DataChannel(size, raster ? raster->type() : DS::CT_UInt8);
            floodMap = DS::DataChannel(size, DS::CT_UInt8);
        }
        // A new channel keeps marks of the previous stroke out; the raster is then copied in,
        // shifted to image coordinates.
        selectionWork = DS::DataChannel(size, selectionWork.type());
        if (raster)
            selectionWork.copy(*raster, raster->rect(), selectionOffset);
        labPlane = dataProv->srcLab;
        // Removed areas count as white for the flood; a Foreground without a mask removes
        // nothing.
        if (const Document::Layer* fg = ws.GetDocument()->GetLayer(dataProv->idForeground).get())
            if (const DS::DataChannel* mask = fg->Mask().get())
                if (labPlane.size() == size && mask->size() == size) {
                    const RectT<int> all(0, 0, size.width, size.height);
                    // The fill gets an 8-bit mask, so a mask of another type is converted to a
                    // temporary one first.
                    if (mask->type() == DS::CT_UInt8)
                        fillZeroMaskByColor(labPlane, all, *mask);
                    else
                        fillZeroMaskByColor(labPlane, all, DS::DataChannel(*mask, DS::CT_UInt8));
                }
        strokeOpen.store(true);
        // dirtyRegion holds changes not yet copied to the document, strokeRegion everything copied
        // during this stroke. Both start empty.
        dirtyRegion.clear();
        strokeRegion.clear();
        // The flood map is made ready also at tolerance 0: the tolerance is read live, and a
        // stroke that turns it up midway must not merge the marks of an earlier stroke.
        const RectT<int> whole(0, 0, size.width, size.height);
        if (recMode == Replace) {
            // When old content is dropped, the whole image becomes dirty, so that the next -4 also
            // clears the document raster where the pen never goes.
            if (!DS::opacityBounds(selectionWork, whole).isEmpty()) {
                dirtyRegion.Include(whole);
                selectionWork = DS::DataChannel(size, selectionWork.type());
            }
            floodMap = DS::DataChannel(size, DS::CT_UInt8);
        } else {
            // Add and Subtract start from a map derived from the current selection instead of an
            // empty one, with 255 or 0 telling them apart.
            makeBinaryMap(floodMap, selectionWork, recMode == Add ? 255 : 0, whole);
        }
        break;
    }
    case -4:
        if (!dirtyRegion.isEmpty()) {
            // Must come before the clear below, since tag -2 uses strokeRegion to decide between
            // commit and rollback.
            strokeRegion.Include(dirtyRegion);
            // The negated offset reverses the copy made at the start: with an offset of (10, 20),
            // image pixel (74, 84) lands at (64, 64) in the raster.
            if (DS::DataChannel* raster = ws.rwSelectionRaster(selectionId))
                DS::copy(*raster, selectionWork, dirtyRegion, PointT<int>(-selectionOffset.x, -selectionOffset.y));
            ws.InvalidateSelection(selectionId, dirtyRegion, true);
            dirtyRegion.clear();
        }
        break;
    case -2:
        if (ws.InTransaction()) {
            // A stroke that published nothing is rolled back, so it leaves no empty step behind.
            // Changes count only after a -4, which therefore has to come before this tag.
            if (strokeRegion.isEmpty()) {
                ws.Rollback();
            } else {
                ws.Commit();
                // After a committed Replace stroke the next one extends the selection instead of
                // wiping it.
                if (recMode == Replace)
                    setMode(Add);
            }
        }
        strokeOpen.store(false);
        break;
    case -3:
        // The stroke is dropped: whatever -4 wrote within the transaction is rolled back, and the
        // mode stays as it was.
        if (ws.InTransaction())
            ws.Rollback();
        strokeOpen.store(false);
        break;
    default:
        break;
    }
}

} // namespace Tavno
