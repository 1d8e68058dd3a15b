#pragma once

// A decoration standing among a viewport's image sources: it forwards drawing to the
// decoration and keeps only a draw effect of its own. Deleting it leaves the decoration to its
// owner.

#include "view/gpu/DrawItemGPU.h"

namespace Tavno::GPU {

class Decoration;

class DecorationProxyDI : public DrawItemWO {
public:
    DecorationProxyDI(Decoration* decoration, DataView::DrawEffect effect);
    ~DecorationProxyDI() override;

    bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty, const Detail::RectT<int>& viewRect,
                               bool tick, int& animationRequests) override;
    bool CanPaintGPU(const Detail::tRegion<int>& region) const override;
    void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) override;
    bool IsResourcesGPU() const override;
    void CleanupGPU(FastViewport* viewport) override;
    Tavno::GPU::ClipperItem* ClipperItem() const override;

    QObject* Object() const override;
    Detail::PointT<double> BaseOffset() const override { return {0.0, 0.0}; }
    void SetBaseOffset(const Detail::PointT<double>&) override {}
    DataView::DrawEffect DrawEffect() const override { return m_Effect; }
    void SetDrawEffect(DataView::DrawEffect effect) override { m_Effect = effect; }
    float Opacity() const override { return 1.0f; }
    void SetOpacity(float) override {}
    // The decoration's own actual visibility.
    bool IsVisible() const override;
    void SetVisible(bool) override {}
    const DataStorage::ChannelSet& ChannelsFilter() const override { return m_Channels; }
    void SetChannelsFilter(const DataStorage::ChannelSet&) override {}
    bool DirectCopy() const override { return true; }
    void MarkFullDirty(int) override {}
    void MarkPartialDirty(int) override {}

    Decoration* WrappedDecoration() const { return m_Decoration; }

private:
    Decoration* m_Decoration;
    DataView::DrawEffect m_Effect;
    DataStorage::ChannelSet m_Channels;
};

} // namespace Tavno::GPU
