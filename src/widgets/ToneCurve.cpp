/*
 * Edits a curve through control points in 0..1 and keeps its heights in m_Curve, one per pixel
 * column. Changed points go through rebuildCurve, which normalizes them and runs SplineFunc;
 * paintEvent then draws m_Curve, while GetCurve computes its tables from the points afresh. Mouse
 * handlers first call GetPos, which stores the position in curve coordinates for the hit tests.
 * IsNearPoint and CapturePoint leave the chosen index in m_Captured and its allowed columns in
 * m_RangeMin and m_RangeMax, which later moves clamp to. m_ChangedByMouse collects a change until
 * the gesture ends and ChangedByMouse is emitted.
 */
#include "widgets/ToneCurve.h"

#include "app/style/Skin.h"
#include "processing/SplineFunc.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tavno::GUI {

namespace {

float clampUnit(float v)
{
    // The test is negated because a comparison with NaN is false; v <= 0 would let NaN through.
    if (!(v > 0.0f))
        return 0.0f; // negative or NaN
    return std::min(v, 1.0f);
}

// Converting a double outside the int range is undefined, so the value is first limited to a
// billion either way; NaN and infinities give 0. Rounds toward zero: 2.9 gives 2, -2.9 gives -2.
int truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::trunc(std::max(-1e9, std::min(1e9, v))));
}

} // namespace

ToneCurve::ToneCurve(QWidget* parent) : QFrame(parent)
{
    m_Points = {Point(0.0f, 0.0f), Point(1.0f, 1.0f)};
    setFrameStyle(QFrame::StyledPanel);
    // Moves without a button set m_NearCurve, and a left press does nothing unless it is set.
    setMouseTracking(true);
    // Comes after setFrameStyle, which decides frameWidth(): a frame of 1 makes the widget 258
    // pixels wide for a curve area of 256.
    setFixedSize(256 + 2 * frameWidth(), 256 + 2 * frameWidth());
    rebuildCurve();
}

ToneCurve::~ToneCurve()
{
    // Override cursors form an application-wide stack; one left behind would stay over the other
    // widgets.
    if (m_OverrideCursor)
        QApplication::restoreOverrideCursor();
}

void ToneCurve::SetPoints(const std::vector<Point>& points)
{
    m_Points.clear();
    for (const Point& p : points)
        m_Points.emplace_back(clampUnit(p.x), clampUnit(p.y));
    // The index referred to the old points.
    m_Captured = -1;
    rebuildCurve();
    update();
}

void ToneCurve::GetCurve(std::vector<unsigned char>& table, unsigned int N)
{
    NormalizePoints();
    table.assign(N, 0);
    // The limit keeps the cast to int from turning negative for a huge N.
    SplineFunc(m_Points, table, int(std::min(N, 0x7fffffffu)), int(std::min(N, 0x7fffffffu)));
}

void ToneCurve::GetCurve(std::vector<unsigned short>& table, unsigned int N)
{
    NormalizePoints();
    table.assign(N, 0);
    SplineFunc(m_Points, table, int(std::min(N, 0x7fffffffu)), int(std::min(N, 0x7fffffffu)));
}

// Dividing by N rather than N - 1 keeps the values below 1: with N 256 a word of 255 becomes about
// 0.996. An N of 0 gives an empty table.
void ToneCurve::GetCurve(std::vector<float>& table, unsigned int N)
{
    std::vector<unsigned short> words;
    GetCurve(words, N);
    table.resize(N);
    for (unsigned int i = 0; i < N; ++i)
        table[i] = float(words[i]) / float(N);
}

// The new heights last until the next rebuildCurve, which computes them from the points again. The
// control points and the tables of GetCurve do not follow them.
bool ToneCurve::SetCurve(std::vector<unsigned int>& curve)
{
    if (int(curve.size()) != m_CurveWidth)
        return false;
    m_Curve.swap(curve);
    return true;
}

// The size is that of the curve area; sizeHint adds the frame. The resize that follows updates the
// curve's dimensions.
void ToneCurve::setSizeHint(QSize size)
{
    m_SizeHint = size;
    setFixedSize(sizeHint());
}

QSize ToneCurve::sizeHint() const { return m_SizeHint + QSize(2 * frameWidth(), 2 * frameWidth()); }

// Leaves at least two points. None becomes the diagonal; a single one gets (0,0) before it and
// (1,1) after it unless it already sits at that x, so (0.5, 0.8) ends up between both corners. Two
// or more are sorted by x and otherwise kept.
void ToneCurve::NormalizePoints()
{
    if (m_Points.empty()) {
        m_Points = {Point(0.0f, 0.0f), Point(1.0f, 1.0f)};
    } else if (m_Points.size() == 1) {
        if (std::fabs(m_Points.front().x) > 0.000001f)
            m_Points.insert(m_Points.begin(), Point(0.0f, 0.0f));
        if (std::fabs(m_Points.back().x - 1.0f) > 0.000001f)
            m_Points.emplace_back(1.0f, 1.0f);
    } else {
        // Stable, so that a dragged point keeps its index among equal x.
        std::stable_sort(m_Points.begin(), m_Points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    }
}

// Has to follow each change of the points or of the area, since hit tests and painting read
// m_Curve. It does not repaint; callers add update() where needed.
void ToneCurve::rebuildCurve()
{
    NormalizePoints();
    m_Curve.resize(std::size_t(std::max(0, m_CurveWidth)), 0u);
    SplineFunc(m_Points, m_Curve, m_CurveWidth, m_CurveHeight);
}

// Turns widget coordinates into curve coordinates, with the origin at the bottom left inside the
// frame. With height 258 and frame 1, an event at (1, 256) becomes (0, 0).
void ToneCurve::GetPos(QMouseEvent* event)
{
    const int x = event->pos().x() - frameWidth();
    const int y = (height() - 1 - event->pos().y()) - frameWidth();
    if (x != m_MouseX || y != m_MouseY) {
        m_MouseX = x;
        m_MouseY = y;
        emit MousePosChanged(QPoint(x, y));
    }
}

// Counts from 1 to the full width and height, so column 0 and row 0 are outside; an inner point
// dragged there is removed.
bool ToneCurve::IsInside() const
{
    return m_MouseX >= 1 && m_MouseX <= m_CurveWidth && m_MouseY >= 1 && m_MouseY <= m_CurveHeight;
}

// Looks at the columns up to 14 either side for a height at most 14 away, so steep parts are hit
// from the side too. At (100, 100) a height of 114 in column 86 matches, 115 does not.
bool ToneCurve::IsNearCurve() const
{
    for (int c = std::max(0, m_MouseX - 14); c < m_MouseX + 15 && c < int(m_Curve.size()); ++c) {
        const long v = long(m_Curve[std::size_t(c)]);
        if (m_MouseY - 15 < v && v < m_MouseY + 15)
            return true;
    }
    return false;
}

// Picks the point a press would grab and stores its index and column range, also when called for
// mere hovering. On false the earlier m_Captured stays. The range ends one pixel short of the
// neighbours: with width 256, a right neighbour at 0.5 gives a maximum of 127, a left one a
// minimum of 129.
bool ToneCurve::IsNearPoint()
{
    const float W = float(m_CurveWidth);
    const float H = float(m_CurveHeight);
    const int n = int(m_Points.size());
    const int x = m_MouseX, y = m_MouseY;
    if (n < 2)
        return false;
    // Left of the first point that point is taken at whatever height the mouse is; the next test
    // does the same right of the last.
    if (x >= 0 && m_Points[0].x * W > x) {
        m_Captured = 0;
        m_RangeMin = 0;
        m_RangeMax = truncated(W * m_Points[1].x - 1);
        return true;
    }
    if (m_Points[std::size_t(n - 1)].x * W < x && x < m_CurveWidth) {
        m_Captured = n - 1;
        m_RangeMin = truncated(W * m_Points[std::size_t(n - 2)].x + 1);
        m_RangeMax = m_CurveWidth - 1;
        return true;
    }
    auto distance = [&](int k) {
        const int dx = truncated(m_Points[std::size_t(k)].x * W - x);
        const int dy = truncated(m_Points[std::size_t(k)].y * H - y);
        return std::sqrt(double(dx) * dx + double(dy) * dy);
    };
    // Each pair is tried over its span widened by 3 pixels: points at 0.25 and 0.5 of width 256
    // cover columns 62 to 130.
    for (int k = 0; k + 1 < n; ++k) {
        if (!(truncated(m_Points[std::size_t(k)].x * W - 3) < x && x < truncated(m_Points[std::size_t(k + 1)].x * W + 3)))
            continue;
        const double d1 = distance(k), d2 = distance(k + 1);
        // The nearer point wins if it is less than 6 pixels away; at equal distance the right one
        // does.
        if (d2 > d1 && d1 < 6) {
            m_Captured = k;
            m_RangeMin = k > 0 ? truncated(m_Points[std::size_t(k - 1)].x * W + 1) : 0;
            m_RangeMax = truncated(W * m_Points[std::size_t(k + 1)].x - 1);
            return true;
        }
        if (d2 < 6) {
            m_Captured = k + 1;
            m_RangeMin = truncated(m_Points[std::size_t(k)].x * W + 1);
            m_RangeMax = k + 2 < n ? truncated(W * m_Points[std::size_t(k + 2)].x - 1) : m_CurveWidth - 1;
            return true;
        }
    }
    return false;
}

// True when an existing point was taken and moved to the mouse. False covers both an inserted
// point and no point at all, which the caller tells apart by m_Captured.
bool ToneCurve::CapturePoint()
{
    const float W = float(m_CurveWidth);
    const float nx = float(m_MouseX) / W;
    const float ny = float(m_MouseY) / float(m_CurveHeight);
    if (IsNearPoint()) {
        m_Points[std::size_t(m_Captured)] = Point(nx, ny);
        return true;
    }
    // Inserting before the first point further right keeps the order by x. With none further
    // right, nothing is inserted.
    const auto next = std::find_if(m_Points.begin(), m_Points.end(), [nx](const Point& p) { return p.x > nx; });
    if (next == m_Points.end())
        return false;
    // Both neighbours are read before the insert, which invalidates the iterators. Neighbours at
    // 0.25 and 0.75 of width 256 give the range 65 to 191.
    const float nextX = next->x;
    const bool hasPrevious = next != m_Points.begin();
    const float previousX = hasPrevious ? std::prev(next)->x : 0.0f;
    const auto inserted = m_Points.insert(next, Point(nx, ny));
    m_Captured = int(inserted - m_Points.begin());
    m_RangeMin = hasPrevious ? truncated(previousX * W + 1) : 0;
    m_RangeMax = truncated(nextX * W - 1);
    return false;
}

bool ToneCurve::capturedIsInner() const
{
    return m_Captured > 0 && m_Captured < int(m_Points.size()) - 1;
}

// Pushes one override cursor at most and afterwards changes it in place, so a single restore
// undoes it.
void ToneCurve::setCursorShape(Qt::CursorShape shape)
{
    if (!m_OverrideCursor) {
        QApplication::setOverrideCursor(QCursor(shape));
        m_OverrideCursor = true;
    } else {
        QApplication::changeOverrideCursor(QCursor(shape));
    }
}

void ToneCurve::mousePressEvent(QMouseEvent* event)
{
    if (!m_Editable)
        return;
    GetPos(event);
    if (event->button() == Qt::LeftButton) {
        m_ChangedByMouse = false;
        if (m_NearCurve) {
            // Hovering may have left an index here; cleared, a value of 0 or more afterwards means
            // that this press captured something.
            m_Captured = -1;
            if (!CapturePoint())
                m_ChangedByMouse = m_Captured >= 0;
            m_Dragging = m_Captured >= 0;
        }
    } else if (event->button() == Qt::RightButton && !m_Dragging) {
        // During a drag the right button removes nothing and keeps the drag's change for
        // its own end to report.
        m_ChangedByMouse = false;
        // The order matters: capturedIsInner reads the index IsNearPoint has just set. The removal
        // is reported on the button's release.
        if (IsNearPoint() && capturedIsInner()) {
            m_Points.erase(m_Points.begin() + m_Captured);
            m_Captured = -1;
            m_ChangedByMouse = true;
        }
    } else {
        return;
    }
    rebuildCurve();
    update();
}

void ToneCurve::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_Editable)
        return;
    GetPos(event);
    if (m_Dragging && !(event->buttons() & Qt::LeftButton)) {
        // The release went where the curve never heard of it (a modal window took it, the
        // window was minimised): the drag ends where the last move left the point, as a
        // release ends it, instead of the point following the hover.
        endDrag();
        return;
    }
    if (!m_Dragging) {
        if (IsInside() && IsNearCurve()) {
            setCursorShape(IsNearPoint() ? Qt::SizeAllCursor : Qt::CrossCursor);
            m_NearCurve = true;
        } else {
            setCursorShape(Qt::ArrowCursor);
            m_NearCurve = false;
        }
        return;
    }
    // SetPoints during a drag resets the index but not m_Dragging; further moves are then ignored
    // until the drag ends.
    if (m_Captured < 0 || m_Captured >= int(m_Points.size()))
        return;
    const float W = float(m_CurveWidth), H = float(m_CurveHeight);
    if (capturedIsInner()) {
        if (IsInside()) {
            // std::clamp needs low <= high. Neighbours in columns 100 and 101 give the range 101
            // to 100, which the inner max turns into 101 to 101.
            const int x = std::clamp(m_MouseX, m_RangeMin, std::max(m_RangeMin, m_RangeMax));
            m_Points[std::size_t(m_Captured)] = Point(float(x) / W, float(m_MouseY) / H);
        } else {
            m_Points.erase(m_Points.begin() + m_Captured);
            m_Captured = -1;
            m_Dragging = false;
        }
    } else {
        // An end point stops at the border where an inner one would be removed.
        const int x = std::clamp(m_MouseX, m_RangeMin, std::max(m_RangeMin, m_RangeMax));
        const int y = std::clamp(m_MouseY, 0, m_CurveHeight);
        m_Points[std::size_t(m_Captured)] = Point(float(x) / W, float(y) / H);
    }
    m_ChangedByMouse = true;
    rebuildCurve();
    update();
}

void ToneCurve::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_Editable)
        return;
    GetPos(event);
    if (event->button() == Qt::LeftButton)
        endDrag();
    // Another button released during the drag must not report the drag's change early.
    if (m_Dragging)
        return;
    // Reports removals by right click or by dragging out, which leave no drag for endDrag to
    // finish. After endDrag has reported, the flag is already cleared.
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) && m_ChangedByMouse) {
        m_ChangedByMouse = false;
        emit ChangedByMouse();
    }
}

void ToneCurve::endDrag()
{
    if (!m_Dragging)
        return;
    // An inner point squeezed onto a neighbour's x is dropped, so that the drag does not leave two
    // heights at one x.
    if (capturedIsInner()) {
        const float x = m_Points[std::size_t(m_Captured)].x;
        if (x >= m_Points[std::size_t(m_Captured + 1)].x || m_Points[std::size_t(m_Captured - 1)].x >= x)
            m_Points.erase(m_Points.begin() + m_Captured);
    }
    // The drag state is settled before the signal, so a slot may set or read points.
    m_Captured = -1;
    m_Dragging = false;
    rebuildCurve();
    update();
    if (m_ChangedByMouse) {
        m_ChangedByMouse = false;
        emit ChangedByMouse();
    }
}

// Takes a dragged inner point as dragged out, returns the cursor and reports a pending change, so
// that no gesture state outlives the mouse's stay.
void ToneCurve::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    if (m_Dragging && capturedIsInner()) {
        m_Points.erase(m_Points.begin() + m_Captured);
        m_Captured = -1;
        rebuildCurve();
        update();
    }
    if (m_OverrideCursor) {
        QApplication::restoreOverrideCursor();
        m_OverrideCursor = false;
    }
    m_NearCurve = false;
    m_Dragging = false;
    if (m_ChangedByMouse) {
        m_ChangedByMouse = false;
        emit ChangedByMouse();
    }
}

void ToneCurve::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_CurveWidth = width() - 2 * frameWidth();
    m_CurveHeight = height() - 2 * frameWidth();
    m_Clip = QRegion(QRect(0, -1, m_CurveWidth, m_CurveHeight));
    const QSize area(std::max(0, m_CurveWidth), std::max(0, m_CurveHeight));
    if (!m_BackgroundImage.isNull()) {
        // Scaled from the stored image each time, not from the last pixmap, so repeated resizing
        // does not add blur.
        m_Background = QPixmap::fromImage(
            m_BackgroundImage.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        m_Background = QPixmap(area);
        m_Background.fill(Qt::white);
    }
    rebuildCurve();
    emit Resized();
}

void ToneCurve::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.save();
    // Flips the y axis so that drawing uses the coordinates of GetPos: with height 258 and frame
    // 1, (0, 0) lands on widget pixel (1, 256).
    painter.scale(1, -1);
    painter.translate(frameWidth(), frameWidth() - (height() - 1));
    painter.setClipRegion(m_Clip);
    painter.drawPixmap(0, -1, m_Background);
    // Asked for at each paint, so a changed skin colour shows with the next repaint.
    m_CurvePen = QPen(Style::Skin::getColor(Style::Skin::ChartPen, QColor(Qt::black)));
    m_GridPen = QPen(Style::Skin::getColor(Style::Skin::ChartGrid, QColor(187, 187, 187)));
    painter.setPen(m_GridPen);
    DrawGrid(painter);
    painter.setPen(m_CurvePen);
    if (!m_Curve.empty()) {
        painter.drawLine(0, 0, 0, int(m_Curve[0]));
        for (std::size_t i = 1; i < m_Curve.size(); ++i)
            painter.drawLine(int(i - 1), int(m_Curve[i - 1]), int(i), int(m_Curve[i]));
    }
    for (const Point& p : m_Points)
        DrawPoint(painter, truncated(double(m_CurveWidth) * p.x), truncated(double(m_CurveHeight) * p.y));
    painter.restore();
}

// Draws inner lines only: width 256 with 4 cells gives columns 64, 128 and 192. The diagonal marks
// the curve that changes nothing.
void ToneCurve::DrawGrid(QPainter& painter)
{
    const int W = m_CurveWidth, H = m_CurveHeight;
    const float stepX = float(W) / float(m_GridX);
    const float stepY = float(H) / float(m_GridY);
    for (int j = 1; float(j) * stepX < float(W - 1); ++j) {
        const int c = int(float(j) * stepX);
        painter.drawLine(c, 0, c, H - 1);
    }
    for (int j = 1; float(j) * stepY < float(H - 1); ++j) {
        const int r = int(float(j) * stepY);
        painter.drawLine(0, r, W - 1, r);
    }
    painter.drawLine(0, 0, W - 1, H - 1);
}

void ToneCurve::DrawPoint(QPainter& painter, int x, int y)
{
    // Both corners are inclusive, so the box is 4 pixels wide: x 10 covers 8 to 11. Style 0, the
    // initial one, draws no marker.
    const QRect box(QPoint(x - 2, y - 2), QPoint(x + 1, y + 1));
    switch (m_PointStyle) {
    case 1:
        painter.drawEllipse(box);
        break;
    case 2:
        painter.drawRect(box);
        break;
    case 3:
        painter.drawLine(x - 4, y, x + 4, y);
        painter.drawLine(x, y - 4, x, y + 4);
        break;
    default:
        break;
    }
}

} // namespace Tavno::GUI
