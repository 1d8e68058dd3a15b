#include "document/LayerCombiner.h"

namespace Tavno::Document {

LayerCombiner::LayerCombiner() = default;

LayerCombiner::LayerCombiner(const LayerCombiner& other) : Scriptable(other) {}

LayerCombiner::~LayerCombiner() = default;

Scriptable* LayerCombiner::Clone() const
{
    return new LayerCombiner(*this);
}

} // namespace Tavno::Document
