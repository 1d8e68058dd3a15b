#include "widgets/ComboWheelNotches.h"

#include "widgets/WheelNotchFilter.h"

#include <QComboBox>
#include <QEvent>

namespace Tavno::GUI {

bool ComboWheelNotches::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        if (auto* box = qobject_cast<QComboBox*>(watched))
            WheelNotchFilter::install(box);
    }
    return false;
}

} // namespace Tavno::GUI
