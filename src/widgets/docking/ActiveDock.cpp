/*
 * Passes a drag's drop target on to the overlay of the target dock.
 */
#include "widgets/docking/ActiveDock.h"

#include "widgets/docking/BaseDock.h"

namespace Tavno::GUI {

ActiveDock::ActiveDock(BaseDock* target, PDockOptions zone)
    : m_Target(new std::pair<BaseDock*, PDockOptions>(target, std::move(zone)))
{
}

void ActiveDock::reset()
{
    if (m_Target && m_Target->first)
        m_Target->first->clearRect();
    // Empties only this copy; other copies still hold the shared pair.
    m_Target.reset();
}

void ActiveDock::update()
{
    if (m_Target && m_Target->first) {
        // Without a zone the rectangle is invalid, and updateRect shows no overlay.
        QRect zone = m_Target->second ? m_Target->second->rect : QRect();
        m_Target->first->updateRect(zone);
    }
}

} // namespace Tavno::GUI
