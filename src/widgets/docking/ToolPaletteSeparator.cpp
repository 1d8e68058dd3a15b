/*
 * Draws a sunken QFrame line whose shape runs crosswise to the stored orientation; construction
 * starts it as horizontal, and each later setOrientation call replaces the shape.
 */
#include "widgets/docking/ToolPaletteSeparator.h"

namespace Tavno::GUI {

ToolPaletteSeparator::ToolPaletteSeparator(QWidget* parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setOrientation(Qt::Horizontal);
}

void ToolPaletteSeparator::setOrientation(Qt::Orientation orientation)
{
    m_Orientation = orientation;
    setFrameShape(orientation == Qt::Horizontal ? QFrame::VLine : QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

} // namespace Tavno::GUI
