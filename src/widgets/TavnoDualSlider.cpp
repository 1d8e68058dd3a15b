/*
 * Draws and drives a slider with two thumbs and, optionally, a block between them that drags both.
 * The values are kept as real numbers, at least m_Delta apart; integer user values and pixel
 * positions are computed from them on demand. Mouse moves without a button let updateHover choose
 * a part, a press takes that part over as the dragged one, and further moves go through the value
 * setters, which clamp and emit. endDrag closes the drag and emits editingFinished if the values
 * moved.
 */
#include "widgets/TavnoDualSlider.h"

#include "app/base/AppVars.h"
#include "app/style/StyleManager.h"
#include "widgets/WidgetMath.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using Tavno::GUI::roundHalfAway;

namespace {

// Process-wide: the handle size of the skin last loaded by any instance.
int g_HandleWidth = 3;
int g_HandleHeight = 8;

// Painting on the copy leaves the source pixmap as it was. A null pixmap goes back untouched, as
// QPainter cannot paint on it. The colour covers the whole rectangle, transparent parts included.
QPixmap tintPixmap(const QPixmap& pixmap, Qt::GlobalColor colour, qreal opacity)
{
    QPixmap result = pixmap;
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setOpacity(opacity);
    painter.fillRect(result.rect(), colour);
    return result;
}

QPixmap skinPixmap(const char* name) { return Tavno::Style::StyleManager::pixmap(QLatin1String(name)); }

} // namespace

TavnoDualSlider::TavnoDualSlider(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // Without tracking, moves would arrive only with a button down, and a press would find no
    // hovered part to drag.
    setMouseTracking(true);
    updatePixmaps();
}

int TavnoDualSlider::sharedHandleWidth() { return g_HandleWidth; }

int TavnoDualSlider::sharedHandleHeight() { return g_HandleHeight; }

// Loads the pictures and then takes the measures from the handle, so it has to run again when the
// style changes. The tinted and mirrored variants are built from pictures loaded just before them,
// which fixes the order.
void TavnoDualSlider::updatePixmaps()
{
    if (Tavno::AppVars::usingTavnoStyle) {
        m_Inner = skinPixmap("skin/palette-dualslider-inner.png");
        m_Track = skinPixmap("skin/palette-slider-h-tint.png");
        m_RightEnd = skinPixmap("skin/palette-slider-h-right.png");
        m_LeftEnd = skinPixmap("skin/palette-slider-h-left.png");
        m_Handle = skinPixmap("skin/palette-slider-button.png");
        m_HandleDisabled = skinPixmap("skin/palette-slider-button-disabled.png");
        m_HandlePressed = skinPixmap("skin/palette-slider-button-clicked.png");
        m_HandleHover = skinPixmap("skin/palette-slider-button-hover.png");
        m_InnerDisabled = tintPixmap(m_Inner, Qt::white, 0.3);
        m_InnerHover = m_Track.isNull() ? QPixmap() : QPixmap::fromImage(m_Track.toImage().mirrored(false, true));
        m_InnerPressed = tintPixmap(m_InnerHover, Qt::black, 0.1);
    } else {
        m_Inner = QPixmap(QStringLiteral(":/png/Blue_brush.png"));
        m_Track = QPixmap(QStringLiteral(":/png/Grey_brush.png"));
        m_RightEnd = QPixmap(QStringLiteral(":/png/Right_brush.png"));
        m_LeftEnd = QPixmap(QStringLiteral(":/png/Left_brush.png"));
        m_Handle = QPixmap(QStringLiteral(":/png/Slider_brush.png"));
        m_InnerDisabled = tintPixmap(m_Inner, Qt::white, 0.3);
        m_InnerPressed = m_Track;
        m_InnerHover = m_Track;
        m_HandleDisabled = tintPixmap(m_Handle, Qt::white, 0.3);
        m_HandlePressed = m_Handle;
        m_HandleHover = m_Handle;
    }
    g_HandleWidth = m_Handle.width();
    g_HandleHeight = m_Handle.height();
    // A gap narrower than the handle becomes two thirds of its width: 6 for a handle of 10. A
    // wider gap is kept.
    if (m_Gap < g_HandleWidth)
        m_Gap = 2 * g_HandleWidth / 3;
    setMinimumHeight(g_HandleHeight);
}

QSize TavnoDualSlider::sizeHint() const { return QSize(100, g_HandleHeight); }

QSize TavnoDualSlider::minimumSizeHint() const { return QSize(2 * g_HandleWidth + m_Gap, sizeHint().height()); }

int TavnoDualSlider::userValue(double real) const
{
    if (m_RealMin >= m_RealMax || real <= m_RealMin)
        return m_UserMin;
    if (real >= m_RealMax)
        return m_UserMax;
    return m_UserMin + roundHalfAway(double(m_UserMax - m_UserMin) * (real - m_RealMin) / (m_RealMax - m_RealMin));
}

// The reverse of userValue. The ends return the stored limits themselves, free of rounding errors.
double TavnoDualSlider::realValue(int user) const
{
    if (m_UserMax <= m_UserMin || user <= m_UserMin)
        return m_RealMin;
    if (user >= m_UserMax)
        return m_RealMax;
    return (m_RealMax - m_RealMin) * double(user - m_UserMin) / double(m_UserMax - m_UserMin) + m_RealMin;
}

// Half a handle is kept free at both ends, and the right thumb sits m_Gap further on, so equal
// values still leave two thumbs to grab. Width 101, handle 10 and gap 6 leave a length of 84: the
// middle of the range puts the left thumb at 5 + 42 = 47 and the right one at 53.
int TavnoDualSlider::real2mouse(double real, bool right) const
{
    const int half = g_HandleWidth / 2;
    const int length = (width() - 1) - 2 * half - m_Gap;
    const int shift = right ? m_Gap : 0;
    // An empty real range is the caller's fault; the thumbs then stay at the start.
    if (!(m_RealMax != m_RealMin))
        return half + shift;
    const double offset = std::trunc((real - m_RealMin) * length / (m_RealMax - m_RealMin));
    return half + roundHalfAway(offset) + shift;
}

// Undoes real2mouse with the same shift: in its example, 47 for the left thumb and 53 for the
// right both give the middle. The result is not clamped; the callers' conversions and setters do
// that.
double TavnoDualSlider::mouse2real(int x, bool right) const
{
    const int half = g_HandleWidth / 2;
    const int length = (width() - 1) - 2 * half - m_Gap;
    // A widget too narrow for handles and gap has no length to divide by.
    if (length <= 0)
        return m_RealMin;
    return double(x - half - (right ? m_Gap : 0)) * (m_RealMax - m_RealMin) / length + m_RealMin;
}

// Call this only after the new values are stored, since it reads the members. The user signal
// follows each real change, even when the integer comes out the same.
void TavnoDualSlider::emitChanges(bool leftChanged, bool rightChanged)
{
    if (leftChanged) {
        emit leftRealValueChanged(m_Left);
        emit leftUserValueChanged(userValue(m_Left));
    }
    if (rightChanged) {
        emit rightRealValueChanged(m_Right);
        emit rightUserValueChanged(userValue(m_Right));
    }
}

void TavnoDualSlider::setLeftRealValue(double value)
{
    // The left thumb stops m_Delta before the right one: with the right at 10 and a distance of 3,
    // 9 becomes 7. The lower end of the range is applied last and wins.
    value = std::max(std::min(value, m_Right - m_Delta), m_RealMin);
    if (value == m_Left)
        return;
    m_Left = value;
    emitChanges(true, false);
    update();
}

void TavnoDualSlider::setRightRealValue(double value)
{
    value = std::max(std::min(value, m_RealMax), m_Left + m_Delta);
    if (value == m_Right)
        return;
    m_Right = value;
    emitChanges(false, true);
    update();
}

void TavnoDualSlider::setLeftUserValue(int value)
{
    // Compared as integers, so writing back the number already shown keeps the finer real value:
    // 0.254 shown as 25 stays 0.254 and is not pulled to 0.25.
    if (userValue(m_Left) == value)
        return;
    setLeftRealValue(realValue(value));
}

void TavnoDualSlider::setRightUserValue(int value)
{
    if (userValue(m_Right) == value)
        return;
    setRightRealValue(realValue(value));
}

// Clamps the left value first and fits the right one to it: in 0..100 with a distance of 10, 95
// and 97 become 90 and 100.
void TavnoDualSlider::setRealValues(double left, double right)
{
    const double l = std::max(std::min(left, m_RealMax - m_Delta), m_RealMin);
    const double r = std::max(l + m_Delta, std::max(std::min(right, m_RealMax), m_RealMin + m_Delta));
    const bool leftChanged = l != m_Left;
    const bool rightChanged = r != m_Right;
    // Both are stored before any signal goes out. Moving 10 and 20 to 50 and 60 one by one would
    // let a receiver of the left value still read 20 on the right and cut it, as
    // TavnoDualParam::MinValueChanged would.
    m_Left = l;
    m_Right = r;
    if (leftChanged || rightChanged) {
        update();
        emitChanges(leftChanged, rightChanged);
    }
}

void TavnoDualSlider::setUserValues(int left, int right) { setRealValues(realValue(left), realValue(right)); }

// The distance is in real units. The right thumb gives way first and the left one only when the
// range ends: in 0..100 with 85 and 90, a distance of 20 moves the right to 100 and then the left
// to 80.
void TavnoDualSlider::setMinDelta(double delta)
{
    m_Delta = delta;
    bool leftChanged = false, rightChanged = false;
    if (m_Left + delta > m_Right) {
        const double r = std::max(std::min(m_Left + delta, m_RealMax), m_RealMin);
        rightChanged = r != m_Right;
        m_Right = r;
    }
    if (m_Left > m_Right - delta) {
        const double l = std::max(std::min(m_Right - delta, m_RealMax), m_RealMin);
        leftChanged = l != m_Left;
        m_Left = l;
    }
    if (leftChanged || rightChanged) {
        update();
        emitChanges(leftChanged, rightChanged);
    }
}

void TavnoDualSlider::setRealRange(double min, double max)
{
    if (min == m_RealMin && max == m_RealMax)
        return;
    // Copied before realRangeChanged, whose receivers could move the thumbs. The values are
    // clamped into the new range, not scaled to it.
    const double oldLeft = m_Left, oldRight = m_Right;
    m_RealMin = min;
    m_RealMax = max;
    emit realRangeChanged(min, max);
    setLeftRealValue(std::min(std::max(oldLeft, min), max));
    setRightRealValue(std::min(std::max(oldRight, min), max));
    update();
}

void TavnoDualSlider::setUserRange(int min, int max)
{
    if (min == m_UserMin && max == m_UserMax)
        return;
    m_UserMin = min;
    m_UserMax = max;
    emit userRangeChanged(min, max);
    // The real values stay, but their integers may differ on the new scale: the middle is 50 in
    // 0..100 and 5 in 0..10.
    emit leftUserValueChanged(userValue(m_Left));
    emit rightUserValueChanged(userValue(m_Right));
    update();
}

void TavnoDualSlider::setUseJumper(bool use)
{
    if (use == m_UseJumper)
        return;
    m_UseJumper = use;
    update();
}

bool TavnoDualSlider::event(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        updatePixmaps();
    return QWidget::event(event);
}

// Finds the part under the cursor, which the next press will drag. While the thumbs are further
// apart than a handle is wide, the space between them belongs to the block, if it is in use.
void TavnoDualSlider::updateHover(int x)
{
    const int half = g_HandleWidth / 2;
    const int tolerance = g_HandleWidth > 11 ? half : 5;
    const int xl = real2mouse(m_Left, false);
    const int xr = real2mouse(m_Right, true);
    int part = NoPart;
    if (xr - xl > g_HandleWidth) {
        if (std::abs(x - xl) < tolerance)
            part = LeftThumb;
        else if (std::abs(x - xr) < tolerance)
            part = RightThumb;
        else if (xl < x && x < xr)
            part = m_UseJumper ? Jumper : NoPart;
    } else {
        // Close thumbs share the area, split at the middle: at 47 and 53 with a tolerance of 5,
        // 42..50 takes the left and 51..58 the right. The block cannot be grabbed here.
        const int mid = (xl + xr) / 2;
        if (xl - tolerance <= x && x <= mid)
            part = LeftThumb;
        else if (mid < x && x <= xr + tolerance)
            part = RightThumb;
    }
    if (part != m_Hover) {
        m_Hover = part;
        update();
    }
}

void TavnoDualSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_Pressed != NoPart) {
        // Another button pressed during a drag joins it: restarting would lose what it moved.
        if (event->button() != m_DragButton)
            return;
        // The drag's own button again: its release went elsewhere.
        endDrag();
    }
    if (m_Hover == NoPart)
        return;
    m_Pressed = m_Hover;
    m_DragButton = event->button();
    update();
    // endDrag compares against this sum to see whether the drag moved anything.
    m_DragSum = m_Left + m_Right;
    m_LastX = event->x();
}

void TavnoDualSlider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_Pressed != NoPart ? !(event->buttons() & m_DragButton) : event->buttons() == Qt::NoButton) {
        // A drag still pressed lost its release (a modal window took it, the window was
        // minimised): it ends here as the release would have ended it.
        endDrag();
        updateHover(event->x());
        return;
    }
    const int half = g_HandleWidth / 2;
    const int low = half, high = width() - 1 - half;
    int x = event->x();
    // The cursor is held to the handle centres' travel, 5..95 for a width of 101 and a handle of
    // 10. If it was already at or beyond that end, there is nothing left to move.
    if (x < low) {
        x = low;
        if (m_LastX <= low)
            return;
    } else if (x > high) {
        x = high;
        if (m_LastX >= high)
            return;
    }
    if (m_Pressed == Jumper) {
        const double distance = mouse2real(x, false) - mouse2real(m_LastX, false);
        const double span = m_Right - m_Left;
        // The leading side moves first and the other follows at the old span, so the block stops
        // at the end without shrinking: 20 and 90 in 0..100, pushed by 15, become 30 and 100.
        if (x >= m_LastX) {
            setRightRealValue(m_Right + distance);
            setLeftRealValue(m_Right - span);
        } else {
            setLeftRealValue(m_Left + distance);
            setRightRealValue(m_Left + span);
        }
    } else if (m_Pressed == RightThumb) {
        // Going through the user value makes a single thumb move in whole user steps.
        setRightUserValue(userValue(mouse2real(x, true)));
    } else if (m_Pressed == LeftThumb) {
        setLeftUserValue(userValue(mouse2real(x, false)));
    }
    m_LastX = x;
}

void TavnoDualSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == m_DragButton)
        endDrag();
}

void TavnoDualSlider::endDrag()
{
    if (m_Pressed == NoPart)
        return;
    // The block was dragged in real units, so it is now set to whole user values. m_Pressed is
    // still Jumper here, because receivers of the signals may ask for the pressed part.
    if (m_Pressed == Jumper)
        setUserValues(userValue(m_Left), userValue(m_Right));
    m_Pressed = NoPart;
    m_DragButton = Qt::NoButton;
    update();
    // The state is already reset when editingFinished goes out, and a click that moved nothing
    // stays silent.
    if (m_Left + m_Right != m_DragSum) {
        m_DragSum = m_Left + m_Right;
        emit editingFinished();
    }
}

void TavnoDualSlider::leaveEvent(QEvent* event)
{
    // Only the hover ends; a drag in progress goes on outside the widget.
    if (m_Hover != NoPart) {
        m_Hover = NoPart;
        update();
    }
    QWidget::leaveEvent(event);
}

void TavnoDualSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int y0 = (height() - m_LeftEnd.height()) / 2;
    painter.drawPixmap(0, y0, m_LeftEnd);
    painter.drawPixmap(w - m_RightEnd.width(), y0, m_RightEnd);
    const QRect trackRect(m_LeftEnd.width(), y0, w - m_RightEnd.width() - m_LeftEnd.width(), m_LeftEnd.height());
    if (trackRect.isValid() && !m_Track.isNull())
        painter.drawPixmap(trackRect, m_Track);

    const bool enabled = isEnabled();
    const QPixmap& leftThumb = !enabled                  ? m_HandleDisabled
                               : m_Pressed == LeftThumb  ? m_HandlePressed
                               : m_Hover == LeftThumb    ? m_HandleHover
                                                         : m_Handle;
    const QPixmap& rightThumb = !enabled                  ? m_HandleDisabled
                                : m_Pressed == RightThumb ? m_HandlePressed
                                : m_Hover == RightThumb   ? m_HandleHover
                                                          : m_Handle;

    const int xl = real2mouse(m_Left, false);
    const int xr = real2mouse(m_Right, true);
    if (m_UseJumper && xl <= xr && m_LeftEnd.height() >= 1) {
        const QPixmap& inner = !enabled               ? m_InnerDisabled
                               : m_Pressed == Jumper  ? m_InnerPressed
                               : m_Hover == Jumper    ? m_InnerHover
                                                      : m_Inner;
        if (!inner.isNull())
            painter.drawPixmap(QRect(xl, y0, xr - xl + 1, m_LeftEnd.height()), inner);
    }

    const int offset = m_Handle.width() / 2;
    // Thumbs may overlap, so the left one is painted last while it is hovered or dragged;
    // otherwise the right one lies on top.
    const bool leftOnTop = m_Pressed == LeftThumb || m_Hover == LeftThumb;
    if (leftOnTop) {
        painter.drawPixmap(xr - offset, 0, rightThumb);
        painter.drawPixmap(xl - offset, 0, leftThumb);
    } else {
        painter.drawPixmap(xl - offset, 0, leftThumb);
        painter.drawPixmap(xr - offset, 0, rightThumb);
    }
}
