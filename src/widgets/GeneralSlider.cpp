#include "widgets/GeneralSlider.h"

#include "app/style/StyleOptionGeneralSlider.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "core/pixel/PixelFormat.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>
#include <cstdint>

namespace Tavno::GUI {

GeneralSlider::GeneralSlider(QWidget* parent) : QSlider(parent)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_Indent = style()->pixelMetric(QStyle::PM_SliderLength, &option, this) / 2;
    setMouseTracking(true);
    setTracking(false);
    connect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
}

void GeneralSlider::SetIndent(int indent) { m_Indent = std::min(width() / 4, indent); }

void GeneralSlider::setColors(const QColor* colors, int count)
{
    m_Colors.clear();
    for (int k = 0; colors && k < count; ++k)
        m_Colors.push_back(colors[k]);
    colorsChanged();
}

void GeneralSlider::set2Colors(const QColor& c0, const QColor& c1)
{
    const QColor c[] = {c0, c1};
    setColors(c, 2);
}

void GeneralSlider::set3Colors(const QColor& c0, const QColor& c1, const QColor& c2)
{
    const QColor c[] = {c0, c1, c2};
    setColors(c, 3);
}

void GeneralSlider::setColor(const QColor& c) { setColors(&c, 1); }

void GeneralSlider::ClearColors()
{
    m_Colors.clear();
    SetBackgroundBrush();
    update();
}

void GeneralSlider::colorsChanged()
{
    ConvertColors();
    SetBackgroundBrush();
    update();
}

void GeneralSlider::ConvertColors()
{
    using namespace Tavno::DataStorage;
    if (m_Colors.empty())
        return;
    cManagerCMM_Profile* profiles = ManagerCMM_Profile();
    if (!profiles)
        return;
    const PixelFormat format = PixelFormat::qrgbaFormat();
    const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc =
        GetProcessingCMM(format, nullptr, format, profiles->Get(this), Tavno::CMM::icRenderingIntent(-1),
                         Tavno::CMM::icRenderingIntent(-1), Tavno::CMM::XFormFlags(Tavno::CMM::eXForm_NoPrecalculation));
    if (!proc)
        return;
    for (QColor& c : m_Colors) {
        std::uint32_t pixel = c.rgba();
        proc->Do(&pixel, &pixel, 1);
        c.setRgb(QRgb(pixel));
    }
}

void GeneralSlider::SetBackgroundBrush()
{
    const int i = m_Indent;
    QLinearGradient gradient = orientation() == Qt::Horizontal
                                   ? QLinearGradient(i, 0, width() - 1 - 2 * i, 0)
                                   : QLinearGradient(0, i, 0, height() - 1 - 2 * i);
    gradient.setSpread(QGradient::PadSpread);
    const std::size_t n = m_Colors.size();
    if (n == 0) {
        m_Background = QBrush(Qt::transparent, Qt::SolidPattern);
        return;
    }
    if (n == 1) {
        gradient.setColorAt(0.0, m_Colors[0]);
        gradient.setColorAt(1.0, m_Colors[0]);
    } else {
        for (std::size_t k = 0; k < n; ++k)
            gradient.setColorAt(double(k) / double(n - 1), m_Colors[k]);
    }
    m_Background = QBrush(gradient);
}

void GeneralSlider::setValueFromPointer(const QPoint& pos)
{
    const int p = (orientation() == Qt::Horizontal ? pos.x() : pos.y()) - m_Indent;
    const int extent = orientation() == Qt::Horizontal ? width() - 1 : height() - 1;
    const int L = extent - 2 * m_Indent;
    if (L <= 0) {
        setValue(minimum());
        return;
    }
    const double v = double(minimum()) + double(std::int64_t(p) * (std::int64_t(maximum()) - minimum())) / double(L);
    // Clamped before the cast; setValue clamps into the range again.
    const double clamped = std::max(double(minimum()), std::min(double(maximum()), v));
    setValue(int(std::trunc(clamped)));
}

void GeneralSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_Captured = true;
    m_Hover = false;
    setValueFromPointer(event->pos());
    update();
}

void GeneralSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_Captured && !(event->buttons() & Qt::LeftButton)) {
        // The release went where the slider never heard of it (a modal window took it, the
        // window was minimised): the edit ends where the last move left it, as a release ends
        // it, instead of the value following the hover.
        m_Captured = false;
        emit finalizedValue(value());
        update();
    }
    if (m_Captured) {
        setValueFromPointer(event->pos());
        if (hasTracking())
            emit finalizedValue(value());
        update();
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool hover = handle.contains(event->pos());
    if (hover != m_Hover) {
        m_Hover = hover;
        update();
    }
}

void GeneralSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setValueFromPointer(event->pos());
    m_Captured = false;
    m_Hover = true;
    emit finalizedValue(value());
    update();
}

void GeneralSlider::OnValueChanged(int)
{
    if (!m_Captured)
        emit finalizedValue(value());
}

void GeneralSlider::paintEvent(QPaintEvent*)
{
    StyleOptionGeneralSlider option;
    initStyleOption(&option);
    option.version = StyleOptionGeneralSlider::Version;
    option.backgroundBrush = m_Background;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.activeSubControls = (m_Captured || m_Hover) ? QStyle::SC_SliderHandle : QStyle::SC_None;
    if (m_Captured)
        option.state |= QStyle::State_Sunken;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void GeneralSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    const bool vertical = width() < height();
    const bool blocked = blockSignals(true);
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    const int extent = vertical ? height() - 1 : width() - 1;
    setRange(0, std::max(0, extent - 2 * m_Indent));
    blockSignals(blocked);
    SetBackgroundBrush();
}

ColorSliderNew::ColorSliderNew(QWidget* parent)
    : GeneralSlider(parent), m_Thumb(QStringLiteral(":/png/ColorSliderThumb.png"))
{
    setIndentUnchecked(4);
}

void ColorSliderNew::paintEvent(QPaintEvent*)
{
    const QRect r = contentsRect();
    const int i = Indent();
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(r.left() + i, r.top() + 3), QPoint(r.right() - i, r.top() + 7)), BackgroundBrush());
    painter.setPen(QPen(Qt::darkGray));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(r.left() + i - 1, r.top() + 2), QPoint(r.right() - i, r.top() + 7)));
    if (!m_Thumb.isNull())
        painter.drawPixmap(QPoint(value(), 5), m_Thumb);
}

} // namespace Tavno::GUI
