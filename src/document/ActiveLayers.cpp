/*
 * Keeps a document state's active-layer selection consistent. The setters that take a layer id
 * begin with a full reset through SetSingleActiveLayer, so a mask target or an effect list never
 * carries over from the layer before. Id 0 means no layer and leaves the state empty.
 */
#include "document/ActiveLayers.h"

#include <algorithm>

namespace Tavno::Document {

void ActiveLayers::SetSingleActiveLayer(unsigned id)
{
    maskTarget = 0;
    effectsActive = false;
    effects.clear();
    layers.clear();
    if (id != 0)
        layers.push_back(id);
}

void ActiveLayers::SetActiveEffect(unsigned layerId, int index)
{
    SetSingleActiveLayer(layerId);
    if (layerId == 0)
        return;
    // A negative index still leaves effect mode on, with an empty list: layer 7 with index -1
    // gives effectsActive true and no effects.
    effectsActive = true;
    if (index >= 0)
        effects.push_back(index);
}

void ActiveLayers::SetActiveEffects(unsigned layerId, const std::vector<int>& indices)
{
    SetSingleActiveLayer(layerId);
    if (layerId == 0)
        return;
    effectsActive = true;
    effects = indices;
}

void ActiveLayers::SetActiveLayers(const ActiveLayers& other)
{
    *this = other;
}

void ActiveLayers::Clear()
{
    layers.clear();
    effects.clear();
    maskTarget = 0;
    effectsActive = false;
}

bool ActiveLayers::ExistLayer(unsigned id) const
{
    return std::find(layers.begin(), layers.end(), id) != layers.end();
}

bool ActiveLayers::ExistEffect(unsigned layerId, int index) const
{
    return effectsActive && ExistLayer(layerId) && std::find(effects.begin(), effects.end(), index) != effects.end();
}

unsigned ActiveLayers::SingleLayer() const
{
    return layers.size() == 1 ? layers.front() : 0;
}

bool ActiveLayers::operator==(const ActiveLayers& o) const
{
    // The vectors compare in order, so layers {1, 2} and {2, 1} are unequal.
    return maskTarget == o.maskTarget && layers == o.layers && effectsActive == o.effectsActive &&
           effects == o.effects;
}

} // namespace Tavno::Document
