/*
 * Sets an action's visibility, first dropping the saved one so that a later Restore cannot bring
 * it back.
 */
#include "app/shell/ActionWrapper.h"

namespace Tavno {

ActionWrapper::ActionWrapper(const QString& text, QObject* parent) : TActionWrapper(text, parent) {}

void ActionWrapper::setVisible(bool visible)
{
    forgetSavedVisibility();
    if (isVisible() != visible)
        QAction::setVisible(visible);
}

} // namespace Tavno
