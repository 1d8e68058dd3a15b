#include "widgets/RangeGradientSlider.h"

#include "app/style/Skin.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Tavno::GUI {

namespace {

constexpr int kTickMs = 32;
constexpr int kTicks = 4;
constexpr float kEqual = 0.0001f;

// The thumbs, 9 x 8: " " transparent, "!" the outline colour, "#" the fill colour.
const char* const kFull[] = {"9 8 3 1",   "  c None",  "! c #000000", "# c #FFFFFF", "    !    ", "   !#!   ",
                             "  !###!  ", " !#####! ", "!#######!", "!#######!", "!#######!", "!!!!!!!!!"};
const char* const kLeftHalf[] = {"9 8 3 1",   "  c None",  "! c #000000", "# c #FFFFFF", "    !    ", "   !!    ",
                                 "  !#!    ", " !##!    ", "!###!    ", "!###!    ", "!###!    ", "!!!!!    "};
const char* const kJoined[] = {"9 8 3 1",   "  c None",  "! c #000000", "# c #FFFFFF", "    !    ", "   !#!   ",
                               "  !###!  ", " !#####! ", "!#######!", "!###!###!", "!###!###!", "!!!!!!!!!"};
const char* const kRightHalf[] = {"9 8 3 1",   "  c None",  "! c #000000", "# c #FFFFFF", "    !    ", "    !!   ",
                                  "    !#!  ", "    !##! ", "    !###!", "    !###!", "    !###!", "    !!!!!"};
enum Shape { Full, LeftHalf, Joined, RightHalf };

// Half away from zero.
int roundAway(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::max(-1e9, std::min(1e9, v));
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

} // namespace

RangeGradientSlider::RangeGradientSlider(QWidget* parent) : QWidget(parent)
{
    setPointList({0.0f});
    setColors(0, Qt::white, Qt::black);
    // A drag whose release went elsewhere hears of it only by a move without the button,
    // which Qt drops before a widget that does not track.
    setMouseTracking(true);
}

RangeGradientSlider::~RangeGradientSlider() { stopDefferedTimer(); }

void RangeGradientSlider::setPointList(const std::vector<float>& positions)
{
    const std::size_t n = positions.size();
    m_Pos = positions;
    m_Order.resize(n);
    m_Fixed.assign(n, false);
    m_Fill.assign(n, QColor(Qt::white));
    m_Outline.assign(n, QColor(Qt::black));
    m_Images.assign(n, QPixmap());
    for (std::size_t i = 0; i < n; ++i)
        m_Order[i] = int(i);
}

void RangeGradientSlider::setColors(int thumb, const QColor& fill, const QColor& outline)
{
    if (thumb < 0 || thumb >= count())
        return;
    m_Fill[std::size_t(thumb)] = fill;
    m_Outline[std::size_t(thumb)] = outline;
    m_Images[std::size_t(thumb)] = QPixmap();
}

void RangeGradientSlider::setBrushColors(const QColor& c1, const QColor& c2)
{
    if (c1 == m_Gradient1 && c2 == m_Gradient2)
        return;
    m_Gradient1 = c1;
    m_Gradient2 = c2;
    m_BandWidth = -1;
}

void RangeGradientSlider::clearImages() { std::fill(m_Images.begin(), m_Images.end(), QPixmap()); }

void RangeGradientSlider::setGlueMode(bool on)
{
    if (on == m_Glue)
        return;
    m_Glue = on;
    clearImages();
}

void RangeGradientSlider::setCanOverlap(bool on)
{
    if (on == m_Overlap)
        return;
    m_Overlap = on;
    clearImages();
    if (!on)
        std::sort(m_Pos.begin(), m_Pos.end());
}

void RangeGradientSlider::setFixed(int thumb, bool fixed, float pos)
{
    if (thumb < 0 || thumb >= count())
        return;
    const bool place = pos >= 0.0f && pos <= 1.0f;
    m_Fixed[std::size_t(thumb)] = fixed;
    if (place) {
        m_Pos[std::size_t(thumb)] = pos;
        // A pair may join or part here: its images follow at the next paint.
        m_Images[std::size_t(thumb)] = QPixmap();
    }
    const int partner = glueSlider(thumb);
    if (partner >= 0) {
        m_Fixed[std::size_t(partner)] = fixed;
        if (place) {
            m_Pos[std::size_t(partner)] = pos;
            m_Images[std::size_t(partner)] = QPixmap();
        }
    }
}

int RangeGradientSlider::glueSlider(int thumb) const
{
    if (!m_Glue || thumb < 0)
        return -1;
    if (thumb % 2 == 1)
        return thumb - 1;
    return thumb + 1 < count() ? thumb + 1 : -1;
}

bool RangeGradientSlider::isEqualValue(int thumb, float value) const
{
    if (thumb >= 0) {
        if (thumb >= count())
            return false;
        return value < 0.0f || std::fabs(value - m_Pos[std::size_t(thumb)]) <= kEqual;
    }
    if (value < 0.0f)
        return false;
    return std::any_of(m_Pos.begin(), m_Pos.end(), [value](float p) { return std::fabs(value - p) <= kEqual; });
}

QRect RangeGradientSlider::bandRect() const { return QRect(QPoint(4, 1), QPoint(width() - 5, height() - 5)); }

QPixmap RangeGradientSlider::buildImage(int shape, int thumb) const
{
    const char* const* xpm = shape == Full ? kFull : shape == LeftHalf ? kLeftHalf : shape == Joined ? kJoined : kRightHalf;
    QImage image = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
    const QRgb outline = m_Outline[std::size_t(thumb)].rgba();
    const QRgb fill = m_Fill[std::size_t(thumb)].rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            line[x] = qRed(line[x]) == 0 ? outline : fill;
        }
    }
    return QPixmap::fromImage(image);
}

void RangeGradientSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(rect(), palette().brush(QPalette::Current, QPalette::Window));
    if (w - 5 >= 4 && h - 5 > 0) {
        painter.setPen(Style::Skin::getColor(Style::Skin::RangeGradientSlider1, QColor(135, 131, 126)));
        painter.drawLine(3, 0, w - 4, 0);
        painter.drawLine(3, 0, 3, h - 4);
        painter.setPen(Style::Skin::getColor(Style::Skin::RangeGradientSlider2, QColor(Qt::white)));
        painter.drawLine(w - 4, 0, w - 4, h - 4);
        painter.drawLine(3, h - 4, w - 4, h - 4);
        if (m_BandWidth != w - 8) {
            m_BandWidth = w - 8;
            // The gradient starts at x = 0, not at the band's left edge.
            QLinearGradient gradient(0, 0, w - 8, 0);
            gradient.setColorAt(0.0, m_Gradient1);
            gradient.setColorAt(1.0, m_Gradient2);
            m_Band = QBrush(gradient);
        }
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_Band);
        painter.drawRect(bandRect());
        painter.restore();
    }

    const int n = count();
    for (int i = 0; i < n; ++i) {
        if (!m_Images[std::size_t(i)].isNull())
            continue;
        if (!m_Glue) {
            if (i > 0 && m_Fill[std::size_t(i)] == m_Fill[std::size_t(i - 1)] &&
                m_Outline[std::size_t(i)] == m_Outline[std::size_t(i - 1)] && !m_Images[std::size_t(i - 1)].isNull())
                m_Images[std::size_t(i)] = m_Images[std::size_t(i - 1)];
            else
                m_Images[std::size_t(i)] = buildImage(Full, i);
        } else if (i % 2 == 1) {
            if (!isEqualValue(i - 1, m_Pos[std::size_t(i)]))
                m_Images[std::size_t(i)] = buildImage(RightHalf, i);
        } else if (i + 1 < n) {
            m_Images[std::size_t(i)] =
                buildImage(isEqualValue(i + 1, m_Pos[std::size_t(i)]) ? Joined : LeftHalf, i);
        } else {
            m_Images[std::size_t(i)] = buildImage(Joined, i);
        }
    }
    const int scale = w - 9;
    for (auto it = m_Order.rbegin(); it != m_Order.rend(); ++it) {
        const int i = *it;
        if (i < 0 || i >= n)
            continue;
        if (m_Glue && i % 2 == 1 && isEqualValue(i - 1, m_Pos[std::size_t(i)]))
            continue;
        painter.drawPixmap(roundAway(double(m_Pos[std::size_t(i)]) * scale), h - 8, m_Images[std::size_t(i)]);
    }
}

void RangeGradientSlider::bringToPlace(int thumb, std::size_t place, bool& changed)
{
    const auto it = std::find(m_Order.begin(), m_Order.end(), thumb);
    if (it == m_Order.end() || place >= m_Order.size())
        return;
    const std::size_t from = std::size_t(it - m_Order.begin());
    if (from == place)
        return;
    if (from > place)
        std::rotate(m_Order.begin() + long(place), it, it + 1);
    else
        std::rotate(it, it + 1, m_Order.begin() + long(place) + 1);
    changed = true;
}

void RangeGradientSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_Pos.empty())
        return;
    // A drag still under way lost its release: it ends first, or this press would carry it on.
    endDrag();
    m_Active = m_Partner = -1;
    m_Offset = 0;
    m_FirstMove = false;
    const int w = width(), h = height();
    if (w - 5 < 4 || h - 5 <= 0)
        return;
    const int scale = w - 9;
    const int mx = std::clamp(event->pos().x() - 4, 0, scale);
    const bool control = event->modifiers() & Qt::ControlModifier;

    for (const int idx : m_Order) {
        if (m_Fixed[std::size_t(idx)])
            continue;
        const int px = roundAway(double(m_Pos[std::size_t(idx)]) * scale);
        const int p = glueSlider(idx);
        const bool joined = p >= 0 && isEqualValue(p, m_Pos[std::size_t(idx)]);
        if (!m_Glue || p < 0 || (!control && joined)) {
            if (px - 5 <= mx && mx <= px + 5) {
                m_Active = idx;
                m_ActiveStart = m_PartnerStart = m_Pos[std::size_t(idx)];
                m_Offset = px - mx;
                break;
            }
            continue;
        }
        const int qx = roundAway(double(m_Pos[std::size_t(p)]) * scale);
        const bool even = idx % 2 == 0;
        const int ownLo = even ? px - 5 : px, ownHi = even ? px : px + 5;
        const int partnerLo = even ? qx : qx - 5, partnerHi = even ? qx + 5 : qx;
        if (ownLo <= mx && mx <= ownHi) {
            m_Active = idx;
            m_Partner = p;
            m_Offset = px - mx;
        } else if (partnerLo <= mx && mx <= partnerHi) {
            m_Active = p;
            m_Partner = idx;
            m_Offset = qx - mx;
        } else {
            continue;
        }
        m_ActiveStart = m_Pos[std::size_t(m_Active)];
        m_PartnerStart = m_Pos[std::size_t(m_Partner)];
        break;
    }
    if (m_Active < 0)
        return;
    m_FirstMove = true;

    // A pair stacked on another at either end: take the outer thumb alone, or the pair could
    // never leave the end.
    if (m_Glue && m_Partner >= 0) {
        const int a = m_Active;
        const float pa = m_Pos[std::size_t(a)];
        int alone = -1;
        if (a % 2 == 0 && a > 0 && pa == 1.0f && m_Pos[std::size_t(a - 1)] == pa && !m_Fixed[std::size_t(a - 1)])
            alone = a - 1;
        else if (a % 2 == 1 && std::fabs(pa) <= 0.000001f && a + 1 < count() && m_Pos[std::size_t(a + 1)] == pa &&
                 !m_Fixed[std::size_t(a + 1)])
            alone = a + 1;
        if (alone >= 0) {
            m_Active = alone;
            m_Partner = -1;
            m_FirstMove = false;
            m_ActiveStart = m_PartnerStart = m_Pos[std::size_t(alone)];
            m_Offset = roundAway(double(scale) * m_Pos[std::size_t(alone)]) - mx;
        }
    }

    bool changed = false;
    bringToPlace(m_Active, 0, changed);
    if (m_Glue) {
        const int p = glueSlider(m_Active);
        if (p >= 0)
            bringToPlace(p, 1, changed);
    }
    if (changed)
        update();
    if (m_Deferred)
        startDefferedTimer();
}

void RangeGradientSlider::calsSliderPos(int x, bool control)
{
    const int scale = width() - 9;
    if (scale <= 0)
        return;
    updSlider(m_Active, float(double(x + m_Offset - 4) / double(scale)), control);
}

void RangeGradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_Active < 0 || m_Active >= count())
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        // The release went where the slider never heard of it (a modal window took it, the
        // window was minimised): the drag ends where the last move left it.
        endDrag();
        return;
    }
    calsSliderPos(event->pos().x(), event->modifiers() & Qt::ControlModifier);
}

void RangeGradientSlider::updSlider(int i, float v, bool control)
{
    if (i < 0 || i >= count() || !std::isfinite(v))
        return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (isEqualValue(i, v))
        return;
    if (!m_Overlap) {
        const int n = count();
        const int p = glueSlider(i);
        float lo, hi;
        if (p < 0) {
            lo = i > 0 ? m_Pos[std::size_t(i - 1)] : 0.0f;
            hi = i + 1 < n ? m_Pos[std::size_t(i + 1)] : 1.0f;
        } else if (i % 2 == 1) {
            lo = i >= 2 ? m_Pos[std::size_t(i - 2)] : 0.0f;
            hi = i + 1 < n ? m_Pos[std::size_t(i + 1)] : 1.0f;
        } else {
            lo = i > 0 ? m_Pos[std::size_t(i - 1)] : 0.0f;
            hi = i + 2 < n ? m_Pos[std::size_t(i + 2)] : 1.0f;
        }
        v = std::min(hi, std::max(lo, v));
        if (isEqualValue(i, v))
            return;
        if (p >= 0) {
            const float q = m_Pos[std::size_t(p)];
            const bool joined = isEqualValue(i, q);
            auto swapRoles = [this] {
                std::swap(m_Active, m_Partner);
                std::swap(m_ActiveStart, m_PartnerStart);
            };
            if (!isEqualValue(p, v)) {
                if (i % 2 == 0) {
                    if (q <= v) {
                        if (joined && m_FirstMove && control)
                            swapRoles();
                        else
                            m_Pos[std::size_t(p)] = v;
                    }
                    if (v < q && joined && !control)
                        m_Pos[std::size_t(p)] = v;
                } else {
                    if (q < v && joined && !control)
                        m_Pos[std::size_t(p)] = v;
                    if (v <= q) {
                        if (joined && m_FirstMove && control)
                            swapRoles();
                        else
                            m_Pos[std::size_t(p)] = v;
                    }
                }
            }
            const bool joinedAfter = isEqualValue(p, v);
            if (joinedAfter != joined) {
                m_Images[std::size_t(i)] = QPixmap();
                m_Images[std::size_t(p)] = QPixmap();
            }
        }
        m_FirstMove = false;
    }
    m_Pos[std::size_t(i)] = v;
    update();
    if (m_Deferred && m_Active >= 0)
        m_Ticks = 0;
    emit valueChanged(i, v);
}

void RangeGradientSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_Active < 0)
        return;
    calsSliderPos(event->pos().x(), event->modifiers() & Qt::ControlModifier);
    endDrag();
}

void RangeGradientSlider::endDrag()
{
    if (m_Active < 0)
        return;
    if (m_Deferred)
        stopDefferedTimer();
    bool changed = m_Active < count() && m_Pos[std::size_t(m_Active)] != m_ActiveStart;
    if (!changed && m_Partner >= 0 && m_Partner < count())
        changed = m_Pos[std::size_t(m_Partner)] != m_PartnerStart;
    if (changed) {
        if (m_Deferred)
            emit defferedValueChanged();
        emit valueCommit();
    }
    m_Active = m_Partner = -1;
}

void RangeGradientSlider::startDefferedTimer()
{
    m_Ticks = 0;
    if (!m_Timer)
        m_Timer = startTimer(kTickMs);
}

void RangeGradientSlider::stopDefferedTimer()
{
    if (m_Timer)
        killTimer(m_Timer);
    m_Timer = 0;
}

void RangeGradientSlider::timerEvent(QTimerEvent* event)
{
    if (!m_Timer || event->timerId() != m_Timer) {
        QWidget::timerEvent(event);
        return;
    }
    if (++m_Ticks >= kTicks) {
        m_Ticks = 0;
        emit defferedValueChanged();
    }
}

} // namespace Tavno::GUI
