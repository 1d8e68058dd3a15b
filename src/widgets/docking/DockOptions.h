#pragma once

#include <QRect>

#include <boost/shared_ptr.hpp>

namespace Tavno::GUI {

// A drop zone offered by a dock, in the target dock's own coordinates. Docks derive their own
// records from it (side and line, position in a line).
class DockOptions {
public:
    DockOptions() = default;
    explicit DockOptions(QRect zone) : rect(zone) {}
    virtual ~DockOptions();

    QRect rect;
};

// Empty when the dock offers no zone.
using PDockOptions = boost::shared_ptr<DockOptions>;

} // namespace Tavno::GUI
