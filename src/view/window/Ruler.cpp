#include "view/window/Ruler.h"

namespace Tavno::DataView {

Ruler::Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent)
    : QWidget(parent), m_Orientation(orientation), m_Assistant(assistant)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("HorzRuler") : QStringLiteral("VertRuler"));
    hide();
}

Ruler::~Ruler() = default;

void Ruler::UpdateRuler(bool rebuild)
{
    m_Rebuild = rebuild;
    update();
}

void Ruler::SetMouse(const Detail::PointT<int>&) {}

void Ruler::RetranslateActions() {}

} // namespace Tavno::DataView
