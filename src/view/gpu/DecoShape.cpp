/*
 * Gives shapes that keep nothing on the GPU their defaults: nothing to drop, nothing held and
 * nothing to free.
 */
#include "view/gpu/DecoShape.h"

namespace Tavno::GPU {

cDecoShape::cDecoShape(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen)
    : m_Owner(owner), m_Id(id), m_Visible(visible), m_Pen(pen)
{
}

cDecoShape::~cDecoShape() = default;

bool cDecoShape::MarkFullDirty()
{
    return false;
}

bool cDecoShape::IsResourcesGPU() const
{
    return false;
}

void cDecoShape::CleanupGPU(FastViewport*) {}

} // namespace Tavno::GPU
