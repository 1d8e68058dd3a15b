#pragma once

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace TestHelpers {

using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
namespace DS = Tavno::DataStorage;

inline Tavno::Document::Layer::ChannelPtr channel8(int w, int h)
{
    return Tavno::Document::Layer::ChannelPtr(new DS::DataChannel(SizeT<int>(w, h), DS::CT_UInt8));
}

inline void fill8(DS::DataChannel& c, const RectT<int>& r, std::uint8_t v)
{
    c.fillRect(r, &v);
}

inline std::uint8_t at8(const DS::DataChannel& c, int x, int y)
{
    std::uint8_t v = 0;
    DS::getData(c, RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

// An 8-bit RGBA plane, all zero.
// A layer of type L with the given id.
template <class L = Tavno::Document::RasterLayer>
Tavno::Document::shared_ptr<Tavno::Document::Layer> raster(unsigned id)
{
    Tavno::Document::shared_ptr<Tavno::Document::Layer> l(new L);
    l->SetId(id);
    return l;
}

// A group of type G with the given id holding children, top first.
template <class G = Tavno::Document::LayerGroup>
Tavno::Document::shared_ptr<Tavno::Document::Layer>
group(unsigned id, std::initializer_list<Tavno::Document::shared_ptr<Tavno::Document::Layer>> children)
{
    auto* g = new G;
    g->SetId(id);
    // Each insertion without reference goes to the top: insert from the bottom up.
    for (auto it = std::rbegin(children); it != std::rend(children); ++it)
        g->AddChild(*it, 0, Tavno::Document::IM_Above);
    return Tavno::Document::shared_ptr<Tavno::Document::Layer>(g);
}

inline DS::PixelPlane::ptr_t planeRGBA(int w, int h)
{
    return DS::PixelPlane::ptr_t(
        new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, SizeT<int>(w, h)));
}

inline void fillPlane8(DS::PixelPlane& p, int id, const RectT<int>& r, std::uint8_t v)
{
    p.channelReadWrite(id)->fillRect(r, &v);
}

inline QImage image(int w, int h, QRgb colour = qRgb(10, 200, 30))
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

// A layer kind of the tests' own: its bounds come from a channel it is given, and it counts
// how often it recomputes them.
class ProbeLayer : public Tavno::Document::Layer {
public:
    ProbeLayer() = default;
    ProbeLayer(const ProbeLayer& o) : Layer(o), channel(o.channel) {}
    Tavno::Document::Scriptable* Clone() const override { return new ProbeLayer(*this); }
    Tavno::Document::eLayerType LayerType() const override { return Tavno::Document::LT_Raster; }
    unsigned LayerCaps() const override { return 0; }
    void DoOpacityBounds(const RectT<int>* changed) const override
    {
        ++recomputes;
        Layer::DoOpacityBounds(channel.get(), changed);
    }
    void DoBoundsOver(const DS::DataChannel* c, const RectT<int>* changed) const { Layer::DoOpacityBounds(c, changed); }

    Tavno::Document::Layer::ChannelPtr channel;
    mutable std::atomic<int> recomputes{0};
};

} // namespace TestHelpers
