#pragma once

// A decoration's image: a pyramid (a shared copy of the source, or a copy of part of it)
// shown as the textures of a texture grid through the decoration's transform, with one of the
// image draw effects; with the ants effect, the outline of the source's mask instead.

#include "core/pyramid/DataPyramid.h"
#include "view/gpu/DecoShape.h"
#include "view/gpu/TextureGrid.h"
#include "view/gpu/VectorSelection.h"

#include <cstdint>

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::GPU {

class cShapeImage : public cDecoShape {
public:
    cShapeImage(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen,
                const DataStorage::DataPyramid& source, const Detail::RectT<int>& rect,
                const Detail::PointT<double>& origin);
    cShapeImage(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen,
                const DataStorage::PixelPlane& source, const Detail::RectT<int>& rect,
                const Detail::PointT<double>& origin);
    ~cShapeImage() override;

    void Update(const DataStorage::DataPyramid& source, const Detail::RectT<int>& rect,
                const Detail::PointT<double>& origin);
    void Update(const DataStorage::PixelPlane& source, const Detail::RectT<int>& rect,
                const Detail::PointT<double>& origin);

    int Type() const override { return kImage; }
    Detail::RectT<double> LocalBounds() const override;
    void HitTest(const Detail::PointT<double>& point, Decoration::eHitTestType type,
                 std::vector<int>& hits) const override;
    void CalcScreenCoord() override {}
    // Brings the textures up to date for the viewport; true when texture work is pending.
    bool CalcScreenCoord(FastViewport* viewport, Detail::tRegion<int>& region, const Detail::RectT<int>& viewRect);
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
    bool MarkFullDirty() override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* viewport) override;

    const DataStorage::DataPyramid& Pyramid() const { return m_Pyramid; }
    bool NotReady() const { return m_NotReady; }
    const cTextureGrid& Grid() const { return m_Grid; }
    const cVectorSelection& Outline() const { return m_Outline; }

    // Numbers image contents for the grid's change stamps: never 0.
    static int NextTransactionId();

private:
    template <class Source>
    void SetContent(const Source& source, const Detail::RectT<int>& rect, const Detail::PointT<double>& origin,
                    bool update);

    DataStorage::DataPyramid m_Pyramid;
    bool m_NotReady = true;
    Detail::RectT<double> m_Bounds;
    cTextureGrid m_Grid;
    cVectorSelection m_Outline;
};

} // namespace Tavno::GPU
