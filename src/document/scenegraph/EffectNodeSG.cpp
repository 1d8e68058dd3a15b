#include "document/scenegraph/EffectNodeSG.h"

#include <utility>

namespace Tavno::Document::Detail {

cEffectNodeSG::~cEffectNodeSG() = default;

void cEffectNodeSG::SwapWithOld(cEffectNodeSG& other)
{
    cache.swap(other.cache);
    std::swap(disabled, other.disabled);
}

} // namespace Tavno::Document::Detail
