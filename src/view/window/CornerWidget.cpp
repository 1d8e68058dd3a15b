#include "view/window/CornerWidget.h"

namespace Tavno::DataView {

CornerWidget::CornerWidget(Assistant* assistant, QWidget* parent) : QWidget(parent), m_Assistant(assistant)
{
    setObjectName(QStringLiteral("RulersCorner"));
    hide();
}

CornerWidget::~CornerWidget() = default;

} // namespace Tavno::DataView
