#pragma once

#include <boost/shared_ptr.hpp>

namespace Tavno::GUI {

// The options of one side of a dock main window for its lines of panel groups: the largest and
// smallest thickness (0: none) and whether their scroll bar is always shown.
struct DockSideData {
    DockSideData() = default;
    DockSideData(int maximum, int minimum, bool scrollBarAlwaysVisible)
        : maximum(maximum), minimum(minimum), scrollBarAlwaysVisible(scrollBarAlwaysVisible)
    {
    }

    int maximum = 0;
    int minimum = 0;
    bool scrollBarAlwaysVisible = false;
};

// A handle on one shared DockSideData: copies share the record, so a value set through the
// main window's handle of a side reaches every line of that side.
class DockSideOptions {
public:
    DockSideOptions();
    DockSideOptions(int maximum, int minimum, bool scrollBarAlwaysVisible);

    int maximum() const { return m_Data->maximum; }
    int minimum() const { return m_Data->minimum; }
    // The spelling is the interface's.
    bool SBAllwaysVisible() const { return m_Data->scrollBarAlwaysVisible; }
    void setMaximum(int value) { m_Data->maximum = value; }
    void setMinimum(int value) { m_Data->minimum = value; }
    void setSBAllwaysVisible(bool on) { m_Data->scrollBarAlwaysVisible = on; }

private:
    boost::shared_ptr<DockSideData> m_Data;
};

} // namespace Tavno::GUI
