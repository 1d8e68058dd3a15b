#pragma once

// The item of a pyramid connected with the ants effect: the outline of its mask in marching
// ants. The mask is traced again after each change of the pyramid, during the next paint's
// dirty-background pass; the drawables follow zoom and scroll. While it draws, the item asks
// the viewport for the next animation tick.

#include "view/gpu/DrawItemGPU.h"
#include "view/gpu/VectorSelection.h"

namespace Tavno::DataStorage {
class DataPyramid;
}

namespace Tavno::GPU {

class SelectionDI : public DrawItemWO {
public:
    SelectionDI(FastViewport* viewport, DataStorage::DataPyramid* pyramid, const Detail::PointT<double>& offset);
    ~SelectionDI() override;

    bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const Detail::RectT<int>& viewRect,
                               bool tick, int& animationRequests) override;
    bool CanPaintGPU(const Detail::tRegion<int>& region) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
    bool IsResourcesGPU() const override { return false; }
    void CleanupGPU(FastViewport*) override {}

    QObject* Object() const override;
    Detail::PointT<double> BaseOffset() const override { return m_Offset; }
    void SetBaseOffset(const Detail::PointT<double>& offset) override { m_Offset = offset; }
    DataView::DrawEffect DrawEffect() const override { return DataView::deSelection; }
    void SetDrawEffect(DataView::DrawEffect) override {}
    // Outlines have no opacity.
    float Opacity() const override { return 1.0f; }
    void SetOpacity(float) override {}
    bool IsVisible() const override { return m_Visible; }
    void SetVisible(bool visible) override { m_Visible = visible; }
    const DataStorage::ChannelSet& ChannelsFilter() const override { return m_Channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet& channels) override { m_Channels = channels; }
    bool DirectCopy() const override { return true; }
    void MarkFullDirty(int changeNumber) override;
    void MarkPartialDirty(int changeNumber) override;

    // The outline's bounds in the pyramid's pixels (empty while a trace is pending).
    Detail::RectT<double> LocalBounds() const { return m_Outline.GroupsBounds(); }
    const cVectorSelection& Outline() const { return m_Outline; }

private:
    DataStorage::DataPyramid* m_Pyramid;
    DataStorage::ChannelSet m_Channels;
    Detail::PointT<double> m_Offset;
    bool m_Visible = true;
    bool m_NothingToPaint = true;
    cVectorSelection m_Outline;
};

} // namespace Tavno::GPU
