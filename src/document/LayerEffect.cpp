#include "document/LayerEffect.h"

namespace Tavno::Document {

LayerEffect::LayerEffect() = default;

LayerEffect::LayerEffect(const LayerEffect& other) : Scriptable(other), disabled_(other.disabled_) {}

LayerEffect::~LayerEffect() = default;

} // namespace Tavno::Document
