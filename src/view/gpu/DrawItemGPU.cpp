/*
 * Holds the interfaces' destructors and the default of no clipper.
 */
#include "view/gpu/DrawItemGPU.h"

namespace Tavno::GPU {

DrawItemGPU::~DrawItemGPU() = default;

ClipperItem* DrawItemGPU::ClipperItem() const
{
    return nullptr;
}

DrawItemWO::~DrawItemWO() = default;

} // namespace Tavno::GPU
