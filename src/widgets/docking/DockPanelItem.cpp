#include "widgets/docking/DockPanelItem.h"

#include "widgets/docking/DockPanel.h"

namespace Tavno::GUI {

DockPanelItem::~DockPanelItem() = default;

QSize DockPanelItem::sizeHint() const { return m_Panel->sizeHint(); }

QSize DockPanelItem::minimumSize() const { return m_Panel->minimumSize(); }

QSize DockPanelItem::maximumSize() const { return m_Panel->maximumSize(); }

Qt::Orientations DockPanelItem::expandingDirections() const { return Qt::Vertical; }

void DockPanelItem::setGeometry(const QRect& rect) { m_Panel->setGeometry(rect); }

QRect DockPanelItem::geometry() const { return m_Panel->geometry(); }

bool DockPanelItem::isEmpty() const { return !m_Panel->widget(); }

QWidget* DockPanelItem::widget() { return m_Panel->widget(); }

} // namespace Tavno::GUI
