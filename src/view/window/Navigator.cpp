#include "view/window/Navigator.h"

#include "view/gpu/FastViewport.h"

#include <QVBoxLayout>

namespace Tavno::DataView {

Navigator::Navigator(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Navigator"));
    m_Viewport = new GPU::FastViewport(this);
    m_Viewport->setObjectName(QStringLiteral("NavigatorViewport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Viewport);
    setMinimumSize(155, 155);
}

Navigator::~Navigator()
{
    delete m_Viewport;
}

void Navigator::SetSyncViewport(MultiViewport* viewports)
{
    m_SyncViewport = viewports;
}

} // namespace Tavno::DataView
