#pragma once

// The panel beside the image window that shows the whole image in a viewport of its own and
// follows the window's split viewports. So far it holds its viewport and the viewports it is
// bound to; the frame, the shade and the zoom controls come later. GUI thread only.

#include <QFrame>

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class MultiViewport;

class Navigator : public QFrame {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator's own viewport (object name "NavigatorViewport").
    GPU::FastViewport* Viewport() const { return m_Viewport; }
    // Binds to the image window's viewports (null unbinds).
    void SetSyncViewport(MultiViewport* viewports);
    MultiViewport* SyncViewport() const { return m_SyncViewport; }

private:
    GPU::FastViewport* m_Viewport = nullptr;
    MultiViewport* m_SyncViewport = nullptr;
};

} // namespace Tavno::DataView
