// The viewport's title (antialiased text over a soft dark shadow in a decoration of its own),
// its save-and-restore cursor stack, and the timer through which repaints are requested,
// coalesced and repeated for animated items.
#include "view/gpu/FastViewport.h"

#include "app/style/Skin.h"
#include "core/pixel/PixelPlane.h"
#include "core/qimage/QImageBridge.h"
#include "core/qimage/ScreenCursor.h"
#include "resample/FastGaussianBlur.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tavno::GPU {

namespace {

// Milliseconds since the first call, as the static timer starts then. Only differences between two
// readings carry meaning.
qint64 SteadyMilliseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// One clock shared by all viewports; SetAnimationClock swaps it, and it is never null.
FastViewport::Clock g_Clock = &SteadyMilliseconds;

// 16-bit fixed point: a product rounded to 16 bits.
inline int Mul16(int a, int b)
{
    // The product is formed in 64 bits because 65535 * 65535 overflows an int. 65535 acts as one:
    // Mul16(65535, x) gives x.
    return int((std::int64_t(a) * b + 32767) / 65535);
}

bool ApplicationWindowActive()
{
    return QApplication::activeWindow() != nullptr;
}

} // namespace

// ---- title ----------------------------------------------------------------------------------

DataView::TitleScheme FastViewport::DefaultTitleScheme()
{
    DataView::TitleScheme scheme;
    scheme.alignment = int(Qt::AlignHCenter | Qt::AlignTop);
    scheme.marginH = 10;
    scheme.marginV = 2;
    scheme.colour = Tavno::Style::Skin::getColor(Tavno::Style::Skin::ViewportTilteScheme, QColor(255, 255, 255, 160));
    QFont font(QStringLiteral("Verdana"));
    font.setWeight(75);
    font.setPixelSize(30);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferQuality));
    scheme.font = font;
    return scheme;
}

// Lays text of coverage t and colour ct over shadow of coverage s and colour cs. Inputs are
// 0..255; out receives the unpremultiplied colour and the return value is the joint alpha. White
// text over black shadow with t = s = 128 gives a16 = 49279, so colour 170 and alpha 192.
int FastViewport::CompositeTitlePixel(int t, int s, const int ct[3], const int cs[3], int out[3])
{
    // Multiplying by 257 maps 255 exactly to 65535.
    const int t16 = t * 257, s16 = s * 257;
    const int a16 = t16 + s16 - Mul16(t16, s16);
    for (int k = 0; k < 3; ++k) {
        // Nothing covers the pixel, and the division by a16 below would be by zero.
        if (a16 == 0) {
            out[k] = cs[k];
            continue;
        }
        const int numerator = Mul16(t16, ct[k] * 257) + Mul16(Mul16(65535 - t16, s16), cs[k] * 257);
        // Dividing by the alpha undoes the premultiplication. The separately rounded terms may add
        // up to slightly more than a16, hence the cap.
        const std::int64_t c16 = std::min<std::int64_t>(std::int64_t(numerator) * 65535 / a16, 65535);
        out[k] = int((c16 + 127) / 257);
    }
    return (a16 + 127) / 257;
}

// Returns a null image for a null title or one without extent, which UpdateTitleDecoration takes
// as the sign to hide the decoration.
QImage FastViewport::RenderTitleImage(const QString& title, const DataView::TitleScheme& scheme, double ratio)
{
    if (title.isNull())
        return QImage();
    const QFontMetrics metrics(scheme.font);
    const QSize text = metrics.size(0, title);
    // Two units on each side leave the blurred shadow room to spread past the glyphs.
    const QSize size = text + QSize(4, 4);
    if (text.isEmpty() || size.isEmpty())
        return QImage();
    const double k = ratio > 1.0 && ratio <= 16.0 ? ratio : 1.0;

    QColor textColour = scheme.colour;
    // The text is drawn opaque, so that a pixel's alpha is pure glyph coverage. The scheme's alpha
    // is applied later as the decoration's opacity, to text and shadow alike.
    textColour.setAlpha(255);
    // Metrics are in widget units and the image in screen pixels: text of 100 x 30 makes a box of
    // 104 x 34, at ratio 1.5 an image of 156 x 51.
    QImage image(int(std::lround(size.width() * k)), int(std::lround(size.height() * k)), QImage::Format_ARGB32);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.scale(k, k);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(textColour);
        painter.setFont(scheme.font);
        // The point given is the baseline, so the ascent is added to put the top of the text at
        // the margin.
        painter.drawText(QPoint(2, metrics.ascent() + 2), title);
    }

    const int w = image.width(), h = image.height();
    // The shadow starts as a copy of the text's alpha and is blurred in place, while the image
    // keeps the sharp coverage for compositing.
    std::vector<unsigned char> shadow(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            shadow[std::size_t(y) * std::size_t(w) + std::size_t(x)] = static_cast<unsigned char>(qAlpha(row[x]));
    }
    std::vector<float> work(std::size_t(w) * std::size_t(h));
    const bool blurred = true;
    // The blur grows with k, so the shadow looks equally wide at every ratio.
    Tavno::DataStorage::Bluring_fast<unsigned char, unsigned char, 1>(w, h, shadow.data(), w, shadow.data(), w,
                                                                      &blurred, work.data(), float(1.5 * k), nullptr,
                                                                      true);

    const int ct[3] = {textColour.red(), textColour.green(), textColour.blue()};
    const int cs[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int s = shadow[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            // Without shadow, compositing would give the text pixel back, so it stays as drawn.
            if (s == 0)
                continue;
            int c[3];
            const int a = CompositeTitlePixel(qAlpha(row[x]), s, ct, cs, c);
            row[x] = qRgba(c[0], c[1], c[2], a);
        }
    }
    return image;
}

void FastViewport::UpdateTitleDecoration()
{
    // At the screen's own pixels, drawn reduced by the ratio: on a scaled screen a title of the
    // widget's pixels is enlarged, its text blurred.
    m_TitleRatio = std::max(1.0, devicePixelRatioF());
    const QImage image = RenderTitleImage(m_Title, m_TitleScheme, m_TitleRatio);
    if (image.isNull()) {
        m_TitleDecoration.SetVisible(false);
        return;
    }
    Tavno::DataStorage::PixelPlane plane;
    Tavno::DataStorage::QImage2DataStorage(plane, image, false, true);
    m_TitleDecoration.BeginUpdate();
    // The factor is 1/255: an alpha of 160 becomes an opacity of about 0.627.
    m_TitleDecoration.UpdateOpacity(1, float(m_TitleScheme.colour.alpha()) * 0.003921569f);
    m_TitleDecoration.UpdateImage(1, plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()),
                                  Detail::PointT<double>(0.0, 0.0));
    m_TitleDecoration.EndUpdate();
    if (!IsConnected(&m_TitleDecoration))
        Connect(&m_TitleDecoration, eInsertAfter, nullptr);
    m_TitleDecoration.SetVisible(true);
}

// Must follow UpdateTitleDecoration, which sets the bounds, ratio and visibility read here.
// Without a left or right flag the title is centred across, without top or bottom down the height.
void FastViewport::AlignTitleDecoration()
{
    if (!m_TitleDecoration.IsVisible())
        return;
    const int W = width(), H = height();
    const Detail::RectT<double>& b = m_TitleDecoration.LocalBounds();
    // From image pixels to widget units: 312 pixels at ratio 1.5 are 208 wide, and centred in a
    // width of 800 they start at x = 296.
    const double w = b.width() / m_TitleRatio, h = b.height() / m_TitleRatio;
    const int align = m_TitleScheme.alignment;
    double x, y;
    if (align & Qt::AlignLeft)
        x = m_TitleScheme.marginH;
    else if (align & Qt::AlignRight)
        x = W - m_TitleScheme.marginH - w;
    else
        x = W / 2 - w / 2;
    if (align & Qt::AlignTop)
        y = m_TitleScheme.marginV;
    else if (align & Qt::AlignBottom)
        y = H - m_TitleScheme.marginV - h;
    else
        y = H / 2 - h / 2;
    Tavno::tAffineTransform<double> placement = Tavno::tAffineTransform<double>::translation(x, y);
    placement.m[0] = placement.m[4] = 1.0 / m_TitleRatio;
    m_TitleDecoration.SetTransform(placement);
}

void FastViewport::SetTitle(const QString& title)
{
    // QString compares null and empty as equal, so the null state is compared as well.
    if (title == m_Title && title.isNull() == m_Title.isNull())
        return;
    m_Title = title;
    UpdateTitleDecoration();
    AlignTitleDecoration();
}

void FastViewport::SetTitleScheme(const DataView::TitleScheme& scheme)
{
    if (scheme == m_TitleScheme)
        return;
    DataView::TitleScheme previous = m_TitleScheme;
    m_TitleScheme = scheme;
    // With the alignments made equal, the comparison below sees only the other differences.
    previous.alignment = scheme.alignment;
    if (!m_Title.isNull()) {
        // A change of alignment alone only moves the rendered title.
        if (previous != scheme)
            UpdateTitleDecoration();
        AlignTitleDecoration();
    }
}

// ---- cursors --------------------------------------------------------------------------------

void FastViewport::SetCursor(const QCursor& cursor)
{
    setCursor(DataStorage::ScreenCursor(cursor, devicePixelRatioF()));
}

void FastViewport::RememberCursor()
{
    // Calls nest, and only the outermost saves; an inner one would otherwise store a temporary
    // cursor over the original.
    if (++m_CursorNesting != 1)
        return;
    // Without a cursor of its own the widget shows its parent's. That state is remembered too, so
    // RestoreCursor can unset the cursor instead of fixing the inherited one on the widget.
    m_OwnCursor = testAttribute(Qt::WA_SetCursor);
    if (m_OwnCursor)
        m_RememberedCursor = cursor();
}

void FastViewport::RestoreCursor()
{
    if (--m_CursorNesting > 0)
        return;
    // Brings a count below zero back, so the next RememberCursor is the outermost again.
    m_CursorNesting = 0;
    if (m_OwnCursor)
        setCursor(m_RememberedCursor);
    else
        unsetCursor();
}

void FastViewport::SetBlankCursor()
{
    setCursor(Qt::BlankCursor);
}

bool FastViewport::IsBlankCursor() const
{
    // A blank cursor inherited from the parent does not count.
    return testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::BlankCursor;
}

// ---- repaint timer --------------------------------------------------------------------------

FastViewport::Clock FastViewport::SetAnimationClock(Clock clock)
{
    const Clock previous = g_Clock;
    // A null clock selects the default one again.
    g_Clock = clock ? clock : &SteadyMilliseconds;
    return previous;
}

qint64 FastViewport::ClockElapsed() const
{
    return g_Clock() - m_ClockStart;
}

void FastViewport::RestartClock()
{
    m_ClockStart = g_Clock();
}

void FastViewport::Repaint()
{
    Repaint(0);
}

// Requests a repaint in about deferMS. Requests made while a timer runs are merged into it unless
// they are much more urgent: with an interval of 32, a request for 20 is absorbed (40 >= 32),
// while one for 10 replaces the timer. A hidden widget ignores the request.
void FastViewport::Repaint(int deferMS)
{
    if (!isVisible())
        return;
    // The timer repaints only while a window of the application is active.
    if (IsValidGPU() && !ApplicationWindowActive() && deferMS < 32) {
        Invalidate();
        return;
    }
    ++m_AnimationRequests;
    if (m_TimerId != 0) {
        // A running timer at most twice as slow goes on.
        if (2 * deferMS >= m_AnimationInterval)
            return;
        killTimer(m_TimerId);
        m_TimerId = 0;
    } else {
        // Only a fresh timer restarts the clock. A replaced one keeps the time already waited,
        // which counts towards the new interval.
        RestartClock();
    }
    StartAnimationTimer(deferMS);
}

// Overwrites m_TimerId, so a running timer must be killed first. It fires at half the interval and
// timerEvent checks the clock, which limits how late a repaint comes: an interval of 32 is polled
// every 16 ms.
int FastViewport::StartAnimationTimer(int ms)
{
    m_AnimationInterval = ms;
    m_TimerId = startTimer(std::max(0, ms / 2));
    return m_TimerId;
}

void FastViewport::StopAnimationTimer()
{
    if (m_TimerId != 0)
        killTimer(m_TimerId);
    m_TimerId = 0;
}

void FastViewport::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_TimerId || m_TimerId == 0) {
        GPUWidget::timerEvent(e);
        return;
    }
    const qint64 elapsed = ClockElapsed();
    // Fired before the interval is over; the timer keeps running and a later event will do.
    if (elapsed < m_AnimationInterval)
        return;
    const qint64 ticks = elapsed / 32;
    // Advances by whole ticks of 32 ms and keeps the remainder, so the animation does not drift:
    // 70 ms count as 2 ticks, and 6 ms stay on the clock.
    m_ClockStart += ticks * 32;
    m_AnimationTicks += std::uint64_t(ticks);
    m_TickFlag = true;
    // Ticks are counted even while no window is active; only the repaint is held back.
    if (IsValidGPU() && ApplicationWindowActive())
        Invalidate();
}

// Keeps the timer going at an interval of 32 while requests are counted, and stops it when there
// are none.
void FastViewport::TestAndRunAnimations()
{
    m_TickFlag = false;
    if (m_AnimationRequests != 0) {
        // Intervals below 32 are raised to 96 so that they fail the test below: a timer started by
        // Repaint(0) is replaced by the steady one, while those from 32 to 64 go on.
        const int interval = m_AnimationInterval < 32 ? 96 : m_AnimationInterval;
        // A timer already at the animation pace goes on.
        if (m_TimerId != 0 && interval < 65)
            return;
        if (m_TimerId != 0) {
            killTimer(m_TimerId);
            m_TimerId = 0;
        } else {
            // With no timer running the clock may be long out of date, and the idle time would be
            // counted as ticks.
            RestartClock();
        }
        StartAnimationTimer(32);
        return;
    }
    StopAnimationTimer();
}

} // namespace Tavno::GPU
