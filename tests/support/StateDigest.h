#pragma once

// A digest of what a document state shows, part by part (each layer's properties, blend, mask
// and channels by its place in the tree, the selections, the stored strokes), to tell states
// apart and name what differs between two of them.

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaDataSection.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "engine/StrokesMetaType.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

// The bytes of a channel, row-major.
inline std::vector<std::uint8_t> digestBytes(const DS::DataChannel& channel)
{
    std::vector<std::uint8_t> v(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    if (!v.empty())
        DS::getData(channel, channel.rect(), v.data(), unsigned(channel.width()) * channel.elementSize());
    return v;
}

// FNV-1a over what it is given.
struct StateDigest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void value(const T& v)
    {
        bytes(&v, sizeof v);
    }
    void text(const QString& s) { bytes(s.utf16(), std::size_t(s.size()) * 2); }
    void channel(const DS::DataChannel* c)
    {
        if (!c) {
            value(-1);
            return;
        }
        value(c->rect());
        const std::vector<std::uint8_t> v = digestBytes(*c);
        bytes(v.data(), v.size());
    }
};

using StateParts = std::vector<std::pair<std::string, std::uint64_t>>;

// Layers are named by their place: a file keeps the order, not the ids.
inline void layerInto(StateParts& parts, const Doc::Layer& layer, const std::string& place)
{
    const std::string at = "layer " + place + " ";
    StateDigest h;
    h.value(int(layer.LayerType()));
    h.text(layer.Name());
    h.value(layer.IsCommonVisible());
    h.value(layer.Offset());
    parts.emplace_back(at + "properties", h.h);
    StateDigest c;
    // A layer without a combiner draws nothing of its own.
    c.value(layer.Combiner() ? int(layer.Combiner()->Mode()) : 0);
    c.value(layer.Combiner() ? layer.Combiner()->OpacityCoeff() : 0.0f);
    parts.emplace_back(at + "combiner", c.h);
    StateDigest m;
    m.value(layer.MaskOffset());
    m.channel(layer.Mask().get());
    parts.emplace_back(at + "mask", m.h);
    if (const auto* group = dynamic_cast<const Doc::LayerGroup*>(&layer)) {
        int i = 0;
        for (const auto& child : group->Children())
            layerInto(parts, *child, place + "." + std::to_string(i++));
        return;
    }
    if (const auto* raster = dynamic_cast<const Doc::RasterLayer*>(&layer)) {
        const DS::PixelPlane& plane = raster->RasterPlane();
        for (int ch : plane.channelSet(DS::CF_Color | DS::CF_AlphaMask)) {
            StateDigest p;
            p.value(ch);
            p.channel(plane.channelReadOnly(ch));
            parts.emplace_back(at + "channel " + std::to_string(ch), p.h);
        }
    }
}

// What a state shows: its layers, masks, selections and stored strokes.
inline StateParts partsOf(const Doc::DocumentData& state)
{
    StateParts parts;
    StateDigest d;
    d.value(state.GetSize());
    d.value(int(state.GetChannelType()));
    parts.emplace_back("document", d.h);
    int i = 0;
    for (const auto& child : state.GetRootGroup()->Children())
        layerInto(parts, *child, std::to_string(i++));
    StateDigest s;
    for (const auto& sel : state.GetSelections()) {
        s.value(sel->Id() == state.GetActiveSelectionId());
        s.value(sel->Offset());
        s.channel(sel->Raster().get());
    }
    parts.emplace_back("selections", s.h);
    StateDigest k;
    const auto& section = state.MetaData_GetSection("/Mattecore");
    if (section && section->IsExistValue("Strokes"))
        k.channel(section->GetValue("Strokes").value<DS::DataChannel::shared_ptr_t>().get());
    parts.emplace_back("strokes", k.h);
    return parts;
}

inline std::uint64_t pictureOf(const Doc::DocumentData& state)
{
    StateDigest h;
    for (const auto& p : partsOf(state)) {
        h.bytes(p.first.data(), p.first.size());
        h.value(p.second);
    }
    return h.h;
}

inline std::string differences(const StateParts& a, const StateParts& b)
{
    std::string out;
    for (const auto& p : a) {
        auto it = std::find_if(b.begin(), b.end(), [&](const auto& q) { return q.first == p.first; });
        if (it == b.end())
            out += p.first + " missing, ";
        else if (it->second != p.second)
            out += p.first + " differs, ";
    }
    if (a.size() != b.size())
        out += "part counts " + std::to_string(a.size()) + "/" + std::to_string(b.size());
    return out;
}

} // namespace TestSupport
