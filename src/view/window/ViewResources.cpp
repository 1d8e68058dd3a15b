#include "view/window/ViewResources.h"

#include <QtGlobal>

// The cursor resources live in this static library: they are registered on first use.
// Q_INIT_RESOURCE must be used outside any namespace.
static bool InitCursorResources()
{
    Q_INIT_RESOURCE(cursors);
    return true;
}

namespace Tavno::DataView {

void InitViewResources()
{
    static const bool done = InitCursorResources();
    (void)done;
}

} // namespace Tavno::DataView
