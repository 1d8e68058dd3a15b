#include "view/window/Ruler.h"

#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/CornerWidget.h"
#include "view/window/ImageWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;

namespace {

struct StepRow {
    int step, first, second;
};

constexpr StepRow kPoints[] = {{1, 1, 1},    {3, 3, 1},    {6, 2, 3},     {12, 2, 2},    {36, 3, 4},
                               {72, 2, 3},   {144, 2, 2},  {360, 5, 2},   {720, 2, 5},   {1440, 2, 5}};
constexpr StepRow kPicas[] = {{1, 4, 3}, {3, 3, 4}, {6, 2, 3}, {12, 2, 2}, {30, 5, 2}, {60, 2, 5}, {120, 2, 5}};
constexpr StepRow kGeneral[] = {{1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {10, 2, 5}, {20, 2, 5}, {50, 5, 2}};

template <std::size_t N>
void PickRow(const StepRow (&rows)[N], long long n, long long& step, int& first, int& second)
{
    // The limit is ten times the step of the third row from the end.
    const long long limit = 10LL * rows[N - 3].step;
    long long multiplier = 1;
    while (n > limit) {
        n /= 10;
        multiplier *= 10;
    }
    long long chosen = 1;
    for (const StepRow& r : rows)
        if (r.step <= n) {
            chosen = r.step;
            first = r.first;
            second = r.second;
        }
    step = chosen * multiplier;
}

} // namespace

void GetSteps(int units, double p, long long& step, int& first, int& second)
{
    first = second = 1;
    step = 0;
    if (!std::isfinite(p) || !(p > 0.0))
        return;
    const double whole = std::trunc(70.0 / p);
    // Beyond this the multiplier times a table step would leave 64 bits, and a label spacing
    // that small would never be drawn to its end.
    if (!(whole < 1e17))
        return;
    const long long n = static_cast<long long>(whole);
    switch (units) {
    case Ruler::Points:
        PickRow(kPoints, n, step, first, second);
        break;
    case Ruler::Picas:
        PickRow(kPicas, n, step, first, second);
        break;
    default:
        PickRow(kGeneral, n, step, first, second);
        break;
    }
    if (step == 1) {
        switch (units) {
        case Ruler::Inches:
            first = 4;
            second = 4;
            break;
        case Ruler::Centimeters:
        case Ruler::Millimeters:
            first = 2;
            second = 5;
            break;
        case Ruler::Picas:
            first = 4;
            second = 3;
            break;
        default:
            break;
        }
    }
}

void PostToMasterViewport(ImageWindow* window, const QEvent* event)
{
    GPU::FastViewport* master = window ? window->MasterViewport() : nullptr;
    if (!master || !event)
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* e = static_cast<const QMouseEvent*>(event);
        const QPointF global = e->screenPos();
        const QPointF local = master->mapFromGlobal(global.toPoint()) + (global - global.toPoint());
        QCoreApplication::postEvent(master, new QMouseEvent(e->type(), local, local, global, e->button(), e->buttons(),
                                                            e->modifiers()));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* e = static_cast<const QKeyEvent*>(event);
        QCoreApplication::postEvent(master, new QKeyEvent(e->type(), e->key(), e->modifiers(), QString(), false, 1));
        break;
    }
    default:
        break;
    }
}

Ruler::Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent)
    : QWidget(parent), m_Orientation(orientation), m_Assistant(assistant)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorzRuler") : QStringLiteral("VertRuler"));
    using Slot = void (Ruler::*)();
    const Slot handlers[7] = {&Ruler::OnActionSetPixels_triggered,      &Ruler::OnActionSetInches_triggered,
                           &Ruler::OnActionSetCentimeters_triggered, &Ruler::OnActionSetMillimeters_triggered,
                           &Ruler::OnActionSetPoints_triggered,      &Ruler::OnActionSetPicas_triggered,
                           &Ruler::OnActionSetPercent_triggered};
    for (int i = 0; i < 7; ++i) {
        m_Units[i] = new QAction(this);
        m_Units[i]->setCheckable(true);
        connect(m_Units[i], &QAction::triggered, this, handlers[i]);
    }
    RetranslateActions();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Ruler::showContextMenu);
    // A pull whose release went elsewhere hears of it only by a move without the button, which
    // Qt drops before a widget that does not track.
    setMouseTracking(true);
    hide();
}

Ruler::~Ruler() = default;

QAction* Ruler::UnitAction(int units) const
{
    return units >= 0 && units < 7 ? m_Units[units] : nullptr;
}

void Ruler::UpdateRuler(bool rebuild)
{
    m_Rebuild = rebuild;
    update();
}

void Ruler::SetMouse(const PointT<int>& globalPos)
{
    m_Pointer = globalPos;
    update();
}

void Ruler::RetranslateActions()
{
    m_Units[Pixels]->setText(QCoreApplication::translate("Rulers", "Pixels"));
    m_Units[Inches]->setText(QCoreApplication::translate("Rulers", "Inches"));
    m_Units[Centimeters]->setText(QCoreApplication::translate("Rulers", "Centimeters"));
    m_Units[Millimeters]->setText(QCoreApplication::translate("Rulers", "Millimeters"));
    m_Units[Points]->setText(QCoreApplication::translate("Rulers", "Points"));
    m_Units[Picas]->setText(QCoreApplication::translate("Rulers", "Picas"));
    m_Units[Percent]->setText(QCoreApplication::translate("Rulers", "Percent"));
}

// ---- units ----------------------------------------------------------------------------------

void Ruler::SetUnits(int units)
{
    // Both rulers follow the scheme.
    if (m_Assistant)
        m_Assistant->SetRulersUnits(eRulerUnits(units));
}

void Ruler::OnActionSetPixels_triggered()
{
    SetUnits(Pixels);
}
void Ruler::OnActionSetInches_triggered()
{
    SetUnits(Inches);
}
void Ruler::OnActionSetCentimeters_triggered()
{
    SetUnits(Centimeters);
}
void Ruler::OnActionSetMillimeters_triggered()
{
    SetUnits(Millimeters);
}
void Ruler::OnActionSetPoints_triggered()
{
    SetUnits(Points);
}
void Ruler::OnActionSetPicas_triggered()
{
    SetUnits(Picas);
}
void Ruler::OnActionSetPercent_triggered()
{
    SetUnits(Percent);
}

void Ruler::showContextMenu(const QPoint& globalPos)
{
    // The menu would take the pull's left release, and the guide would be lost with it.
    if (m_ImageWindow && m_Assistant && m_ImageWindow->LocalToolActive() &&
        m_ImageWindow->LocalTool() == m_Assistant->GuideTool())
        return;
    QMenu menu(this);
    const int units = m_Assistant ? m_Assistant->GetSchemeRulers().units : Pixels;
    for (int i = 0; i < 7; ++i) {
        m_Units[i]->setChecked(i == units);
        menu.addAction(m_Units[i]);
    }
    // The request comes in the ruler's own coordinates.
    menu.exec(mapToGlobal(globalPos));
}

// ---- mouse and keys -------------------------------------------------------------------------

bool Ruler::CanPullGuide() const
{
    return m_ImageWindow && m_Assistant && m_Assistant->GuidelinesEnabled() && m_Assistant->GuideTool();
}

void Ruler::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !CanPullGuide())
        return;
    if (m_ImageWindow->LocalToolActive() && m_Assistant->Corner() &&
        m_ImageWindow->LocalTool() == &m_Assistant->Corner()->OriginTool())
        // An origin drag whose release never came ends first; else this press would go on with it.
        m_ImageWindow->SetGuideTool(nullptr);
    m_Assistant->SetGuideOrient(m_Orientation);
    m_ImageWindow->SetGuideTool(m_Assistant->GuideTool());
    PostToMasterViewport(m_ImageWindow, e);
}

void Ruler::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) {
        // The pull's release went where the ruler never heard of it (a modal window took it,
        // the window was minimised): the ruler's look ends, and the guide tool cancels the
        // pull at this move as it does one in the viewport.
        if (m_Pulling) {
            setCursor(Qt::ArrowCursor);
            m_Pulling = false;
        }
        if (m_ImageWindow && m_Assistant && m_ImageWindow->LocalToolActive() &&
            m_ImageWindow->LocalTool() == m_Assistant->GuideTool())
            PostToMasterViewport(m_ImageWindow, e);
        return;
    }
    if (!CanPullGuide())
        return;
    PostToMasterViewport(m_ImageWindow, e);
    if (!m_Pulling) {
        setCursor(m_Orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
        m_Pulling = true;
    }
}

void Ruler::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_ImageWindow)
        return;
    if (m_Pulling) {
        setCursor(Qt::ArrowCursor);
        m_Pulling = false;
    }
    PostToMasterViewport(m_ImageWindow, e);
}

void Ruler::keyPressEvent(QKeyEvent* e)
{
    if (m_ImageWindow)
        PostToMasterViewport(m_ImageWindow, e);
}

void Ruler::keyReleaseEvent(QKeyEvent* e)
{
    if (m_ImageWindow)
        PostToMasterViewport(m_ImageWindow, e);
}

// ---- painting -------------------------------------------------------------------------------

void Ruler::PaintScale(QPainter& painter, Qt::Orientation orientation, const GPU::FastViewport& viewport, int offset,
                       const QSize& size, const Assistant& assistant)
{
    const bool horizontal = orientation == Qt::Horizontal;
    const RulersScheme scheme = assistant.GetSchemeRulers();
    const double z = viewport.ImageZoom();
    const Detail::SizeT<int> base = viewport.BaseImageSize();
    const RectT<double> image = viewport.Image2Viewport(RectT<double>(0.0, 0.0, base.width, base.height));
    const double o = horizontal ? assistant.Origin().x : assistant.Origin().y;
    const double extent = horizontal ? image.width() : image.height();
    const double dpi = horizontal ? assistant.GetRulersDPI().x : assistant.GetRulersDPI().y;
    const double p = GetZoom(z, scheme.units, dpi, extent);
    long long step = 0;
    int first = 1, second = 1;
    GetSteps(scheme.units, p, step, first, second);
    const double L = double(step) * p;
    if (!(L > 0.0) || !std::isfinite(L))
        return;

    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1));
    const double M = L / first, S = M / second;
    const int w = size.width(), h = size.height();
    const int length = horizontal ? viewport.width() : viewport.height();
    if (horizontal) {
        painter.setClipRect(QRect(offset, 0, length + 1, h));
        painter.fillRect(QRect(offset, 0, length + 1, h - 1), scheme.background);
    } else {
        painter.setClipRect(QRect(0, offset, w, length + 1));
        painter.fillRect(QRect(0, offset, w - 1, length + 1), scheme.background);
    }
    const double P = (horizontal ? image.left : image.top) + o * z;
    double v = -(std::trunc(P / p / double(step)) + 1.0) * double(step);
    double x = v * p + P + 1.0;
    const QFontMetrics metrics(font);
    // A scale of a huge resolution puts marks far off the ruler: kept in int's range, still off it.
    const auto pixel = [](double d) { return int(std::clamp(std::trunc(d), -1.0e9, 1.0e9)); };
    while (x < length + 1) {
        const double start = double(offset) + std::trunc(x);
        const int X = pixel(start);
        // A start at the origin itself is -0, which has no sign to show.
        const QString label = QString::number(scheme.signedLabels && v != 0.0 ? v : std::fabs(v), 'f', 0);
        if (horizontal) {
            painter.drawLine(X, 0, X, h - 1);
            painter.drawText(QPointF(X + 2, 8), label);
        } else {
            painter.drawLine(0, X, w - 1, X);
            painter.save();
            painter.translate(8.0, X + metrics.horizontalAdvance(label) + 2.5);
            painter.rotate(270.0);
            painter.drawText(QPointF(0.0, 0.0), label);
            painter.restore();
        }
        for (int i = 0; i < first; ++i) {
            const double m = start + i * M;
            if (i > 0) {
                const int at = pixel(m + 0.5);
                if (horizontal)
                    painter.drawLine(at, h - 4, at, h - 1);
                else
                    painter.drawLine(w - 4, at, w - 1, at);
            }
            if (S > 3.5)
                for (int j = 1; j < second; ++j) {
                    const int at = pixel(m + j * S + 0.5);
                    if (horizontal)
                        painter.drawLine(at, h - 3, at, h - 1);
                    else
                        painter.drawLine(w - 3, at, w - 1, at);
                }
        }
        v += double(step);
        // From the label, never a running sum: at a spacing far wider than the ruler a sum
        // drops the low bits of the marks' positions.
        x = v * p + P + 1.0;
    }

    painter.setClipping(false);
    if (offset == 0) {
        painter.setPen(QPen(scheme.foreground, 1));
        if (horizontal)
            painter.drawLine(0, h - 1, w - 1, h - 1);
        else
            painter.drawLine(w - 1, 0, w - 1, h - 1);
        QColor faint = scheme.foreground;
        faint.setAlpha(85);
        painter.setPen(QPen(faint, 1));
        if (horizontal)
            painter.drawLine(0, 0, 0, h - 2);
        else
            painter.drawLine(0, 0, w - 2, 0);
    } else if (horizontal) {
        // Blanks the divider between the two viewports.
        painter.fillRect(QRect(offset - 2, 0, 3, h - 1), scheme.background);
    } else {
        painter.fillRect(QRect(0, offset - 2, w - 1, 3), scheme.background);
    }
}

void Ruler::RebuildCache()
{
    // At the screen's own pixels: a cache of the widget's size would be enlarged on a scaled
    // screen, its numbers and ticks blurred.
    const qreal ratio = devicePixelRatioF();
    m_Cache = QPixmap(size() * ratio);
    m_Cache.setDevicePixelRatio(ratio);
    m_Cache.fill(m_Assistant ? m_Assistant->GetSchemeRulers().background : QColor(Qt::white));
    m_Rebuild = false;
    if (!m_Assistant)
        return;
    const eSplitMode mode = m_ImageWindow->SplitMode();
    GPU::FastViewport* master = m_ImageWindow->MasterViewport();
    GPU::FastViewport* slave = m_ImageWindow->SlaveViewport();
    GPU::FastViewport* shown = master;
    GPU::FastViewport* other = nullptr;
    if (mode == SplitTabbed) {
        shown = m_ImageWindow->VisibleMasterViewport();
    } else if (mode == SplitDivided || mode == SplitSideBySide) {
        const bool swapped = m_ImageWindow->SplitSwapped();
        shown = swapped ? master : slave;
        other = swapped ? slave : master;
        const eSplitDirection dir = m_ImageWindow->SplitDirection();
        const bool along = (dir == SplitHorizontal && m_Orientation == Qt::Horizontal) ||
                           (dir == SplitVertical && m_Orientation == Qt::Vertical);
        if (!along)
            other = nullptr;
    }
    if (!shown)
        return;
    QPainter painter(&m_Cache);
    PaintScale(painter, m_Orientation, *shown, 0, size(), *m_Assistant);
    if (other) {
        const int offset = (m_Orientation == Qt::Horizontal ? shown->width() : shown->height()) + 3;
        PaintScale(painter, m_Orientation, *other, offset, size(), *m_Assistant);
    }
}

void Ruler::paintEvent(QPaintEvent*)
{
    if (!m_ImageWindow)
        return;
    const qreal ratio = devicePixelRatioF();
    if (m_Rebuild || m_Cache.size() != size() * ratio || m_Cache.devicePixelRatioF() != ratio)
        RebuildCache();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_Cache);
    if (!m_Assistant)
        return;
    const QPoint at = mapFromGlobal(QPoint(m_Pointer.x, m_Pointer.y));
    painter.setPen(QPen(m_Assistant->GetSchemeRulers().marker, 1));
    if (m_Orientation == Qt::Horizontal && m_Pointer.x != 0)
        painter.drawLine(at.x(), 0, at.x(), height() - 1);
    else if (m_Orientation == Qt::Vertical && m_Pointer.y != 0)
        painter.drawLine(0, at.y(), width() - 1, at.y());
}

} // namespace Tavno::DataView
