/*
 * Stretches through its size policy alone: Expanding along the palette, Maximum across it, so the
 * size hint caps its thickness; setOrientation swaps the two.
 */
#include "widgets/docking/ToolPaletteSpacer.h"

namespace Tavno::GUI {

ToolPaletteSpacer::ToolPaletteSpacer(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setOrientation(Qt::Horizontal);
}

void ToolPaletteSpacer::setOrientation(Qt::Orientation orientation)
{
    m_Orientation = orientation;
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    else
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
}

} // namespace Tavno::GUI
