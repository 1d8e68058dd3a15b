#include "view/gpu/SelectionDI.h"

#include "core/pyramid/DataPyramid.h"

namespace Tavno::GPU {

SelectionDI::SelectionDI(FastViewport*, DataStorage::DataPyramid* pyramid, const Detail::PointT<double>& offset)
    : m_Pyramid(pyramid), m_Offset(offset)
{
}

SelectionDI::~SelectionDI() = default;

bool SelectionDI::AddDirtyBackgroundGPU(FastViewport*, Detail::tRegion<int>&, const Detail::RectT<int>&, bool, int&)
{
    return false;
}

bool SelectionDI::CanPaintGPU(const Detail::tRegion<int>&) const
{
    return false;
}

void SelectionDI::PaintGPU(FastViewport*, const Detail::tRegion<int>&) {}

QObject* SelectionDI::Object() const
{
    return m_Pyramid;
}

} // namespace Tavno::GPU
