#include "widgets/docking/DockSideOptions.h"

namespace Tavno::GUI {

DockSideOptions::DockSideOptions() : m_Data(new DockSideData) {}

DockSideOptions::DockSideOptions(int maximum, int minimum, bool scrollBarAlwaysVisible)
    : m_Data(new DockSideData(maximum, minimum, scrollBarAlwaysVisible))
{
}

} // namespace Tavno::GUI
