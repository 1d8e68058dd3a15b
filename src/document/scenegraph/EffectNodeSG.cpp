/*
 * Hands one effect node's drawn levels to another by swapping; type, spread, effect and combiner
 * stay put.
 */
#include "document/scenegraph/EffectNodeSG.h"

#include <utility>

namespace Tavno::Document::Detail {

cEffectNodeSG::~cEffectNodeSG() = default;

void cEffectNodeSG::SwapWithOld(cEffectNodeSG& other)
{
    cache.swap(other.cache);
    alphaBefore.swap(other.alphaBefore);
    std::swap(disabled, other.disabled);
}

} // namespace Tavno::Document::Detail
