#pragma once

// The item through which a viewport shows one connected pyramid with a draw effect. Each paint
// it works out which part of the pyramid is visible at which level, lets its texture grid
// bring the visible nodes up to date (nearest the focus first, asking for further paints while
// some wait), reports the screen area it covers and the nodes not yet drawn, and draws the
// nodes with its effect's drawing mode.

#include "view/gpu/DrawItemGPU.h"
#include "view/gpu/TextureGrid.h"

namespace Tavno::DataStorage {
class DataPyramid;
}

namespace Tavno::GPU {

class VirtualImage : public DrawItemWO {
public:
    // The main image (effect 0) keeps the offset (0, 0): another one is logged and dropped.
    VirtualImage(FastViewport* viewport, DataStorage::DataPyramid* pyramid, const Detail::PointT<double>& offset,
                 DataView::DrawEffect effect, float opacity);
    ~VirtualImage() override;

    bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const Detail::RectT<int>& viewRect,
                               bool tick, int& animationRequests) override;
    bool CanPaintGPU(const Detail::tRegion<int>& region) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* viewport) override;

    QObject* Object() const override;
    Detail::PointT<double> BaseOffset() const override { return m_Offset; }
    void SetBaseOffset(const Detail::PointT<double>& offset) override;
    DataView::DrawEffect DrawEffect() const override { return m_Effect; }
    void SetDrawEffect(DataView::DrawEffect effect) override;
    float Opacity() const override { return m_Opacity; }
    void SetOpacity(float opacity) override { m_Opacity = opacity; }
    bool IsVisible() const override { return m_Visible; }
    void SetVisible(bool visible) override { m_Visible = visible; }
    const DataStorage::ChannelSet& ChannelsFilter() const override { return m_Channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet& channels) override { m_Channels = channels; }
    bool DirectCopy() const override;
    void MarkFullDirty(int changeNumber) override;
    void MarkPartialDirty(int changeNumber) override;

    DataStorage::DataPyramid* Pyramid() const { return m_Pyramid; }
    const cTextureGrid& Grid() const { return m_Grid; }
    const Detail::RectT<int>& PaintedArea() const { return m_PaintedArea; }

private:
    void CheckBaseOffset();

    DataStorage::DataPyramid* m_Pyramid;
    DataStorage::ChannelSet m_Channels;
    Detail::PointT<double> m_Offset;
    DataView::DrawEffect m_Effect;
    float m_Opacity;
    cTextureGrid m_Grid;
    bool m_Visible = true;
    Detail::RectT<int> m_PaintedArea;
};

} // namespace Tavno::GPU
