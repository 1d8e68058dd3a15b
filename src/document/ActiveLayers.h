#pragma once

#include <vector>

namespace Tavno::Document {

// Which layers (and which of their effects) are active in a document state. A plain value.
struct ActiveLayers {
    // In the order they were made active.
    std::vector<unsigned> layers;
    // Non-zero while the active layer's mask, not the layer, is the edit target.
    int maskTarget = 0;
    // Set when effects of the active layer are active rather than the layer itself.
    bool effectsActive = false;
    // Positions in the active layer's effect list.
    std::vector<int> effects;

    void SetSingleActiveLayer(unsigned id);
    void SetActiveEffect(unsigned layerId, int index);
    void SetActiveEffects(unsigned layerId, const std::vector<int>& indices);
    void SetActiveLayers(const ActiveLayers& other);
    void Clear();
    bool ExistLayer(unsigned id) const;
    bool ExistEffect(unsigned layerId, int index) const;
    // The one id of a set that holds exactly one, else 0.
    unsigned SingleLayer() const;

    bool operator==(const ActiveLayers& other) const;
    bool operator!=(const ActiveLayers& other) const { return !(*this == other); }
};

} // namespace Tavno::Document
