#pragma once

#include "widgets/docking/DockOptions.h"

#include <boost/shared_ptr.hpp>

#include <utility>

namespace Tavno::GUI {

class BaseDock;

// The drop target shown during a drag: a target dock and its zone, shared by copies; empty
// when there is no target.
class ActiveDock {
public:
    ActiveDock() = default;
    ActiveDock(BaseDock* target, PDockOptions zone);

    bool isSet() const { return bool(m_Target); }
    BaseDock* dock() const { return m_Target ? m_Target->first : nullptr; }
    PDockOptions zone() const { return m_Target ? m_Target->second : PDockOptions(); }

    // Hides the target's overlay, then empties the target.
    void reset();
    // Shows the zone on the target's overlay.
    void update();

private:
    boost::shared_ptr<std::pair<BaseDock*, PDockOptions>> m_Target;
};

} // namespace Tavno::GUI
