#include "view/window/Tablet2MouseCache.h"

#include <QMouseEvent>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

namespace {

// A stored entry is handed to its mouse event within this time; a double click takes the
// press entry within the shorter one.
constexpr std::uint64_t kMouseWindowMs = 150;
constexpr std::uint64_t kDoubleClickWindowMs = 60;

// Drivers report what they like: a value outside the range a tool is promised is held to it,
// and one that is no number at all becomes 0, as in a record without pen data.
float Bounded(double v, double low, double high)
{
    return std::isnan(v) ? 0.0f : float(std::min(std::max(v, low), high));
}

// An angle in degrees, brought to -180..180; none when it is no finite number.
float Degrees(double v)
{
    return std::isfinite(v) ? float(std::remainder(v, 360.0)) : 0.0f;
}

} // namespace

void Tablet2MouseCache::Store(const QTabletEvent* event, std::uint64_t now)
{
    int kind;
    switch (event->type()) {
    case QEvent::TabletPress:
        kind = KindPress;
        break;
    case QEvent::TabletRelease:
        kind = KindRelease;
        break;
    case QEvent::TabletMove:
        kind = KindMove;
        break;
    default:
        return;
    }
    sEntry& e = m_Entries[kind];
    e.time = now;
    e.state = StateStored;
    e.info.z = event->z();
    e.info.pressure = Bounded(event->pressure(), 0.0, 1.0);
    e.info.tangentialPressure = Bounded(event->tangentialPressure(), -1.0, 1.0);
    e.info.xTilt = event->xTilt();
    e.info.yTilt = event->yTilt();
    e.info.rotation = Degrees(event->rotation());
    e.info.device = int(event->deviceType());
    e.info.pointerType = int(event->pointerType());
}

Qt::MouseButtons Tablet2MouseCache::PenLeft()
{
    const Qt::MouseButtons held = m_PressedButtons;
    m_PressedButtons = Qt::NoButton;
    return held;
}

const TabletInfo* Tablet2MouseCache::Find(const QMouseEvent* event, std::uint64_t now)
{
    const std::uint64_t t = now;
    if (event->type() == QEvent::MouseButtonDblClick) {
        const sEntry& press = m_Entries[KindPress];
        return press.state == StateTaken && press.time + kDoubleClickWindowMs > t ? &press.info : nullptr;
    }
    const int kind = event->type() == QEvent::MouseButtonPress     ? KindPress
                     : event->type() == QEvent::MouseButtonRelease ? KindRelease
                                                                   : KindMove;
    sEntry& e = m_Entries[kind];
    if (e.state == StateStored && e.time + kMouseWindowMs > t) {
        e.state = StateTaken;
        if (kind == KindRelease)
            m_PressedButtons &= ~event->button();
        else if (kind == KindPress)
            m_PressedButtons = event->buttons();
        return &e.info;
    }
    if (kind == KindRelease && (m_PressedButtons & event->button())) {
        // The pen went up without a release of its own: the latest pen data of the stroke.
        m_PressedButtons &= ~event->button();
        const sEntry& press = m_Entries[KindPress];
        const sEntry& move = m_Entries[KindMove];
        return press.time > move.time ? &press.info : &move.info;
    }
    return nullptr;
}

} // namespace Tavno::DataView
