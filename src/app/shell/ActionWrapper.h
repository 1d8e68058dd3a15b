#pragma once

#include "app/shell/TActionWrapper.h"

namespace Tavno {

// The action type of the general action set: the application set's action, except that the
// visibility is handed to QAction only when it really changes (by setVisible and by the
// visibility step of Restore).
class ActionWrapper : public TActionWrapper {
    Q_OBJECT

public:
    ActionWrapper(const QString& text, QObject* parent);

    void SaveState() { saveState(); }
    // Enabled state first, then visibility; each only when saved, and then forgotten.
    void Restore() { restoreState(true); }

public slots:
    void setVisible(bool visible);
};

} // namespace Tavno
