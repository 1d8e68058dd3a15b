#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/PyramidPP.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/ScriptablePtr.h"

#include <vector>

namespace Tavno::Document::Detail {

// One layer effect of a compositor node: the effect's drawing per pyramid level, in
// document coordinates, with the effect and its result combiner while it is enabled.
class cEffectNodeSG : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SmartPtr<cEffectNodeSG>;
    // 11: not set yet.
    static constexpr unsigned kNoType = 11;

    cEffectNodeSG(unsigned type, bool disabled) : effectType(type), disabled(disabled) {}
    ~cEffectNodeSG() override;
    cEffectNodeSG(const cEffectNodeSG&) = delete;
    cEffectNodeSG& operator=(const cEffectNodeSG&) = delete;

    // Exchanges the caches (with the alpha kept for a stroke) and the disabled flags.
    void SwapWithOld(cEffectNodeSG& other);

    unsigned effectType = kNoType;
    Tavno::DataStorage::PyramidPP cache;
    bool disabled = false;
    // How far (in level-0 pixels) the effect's drawing reaches from a changed pixel, as its
    // own changed-area evaluation says; 0 for effects that draw only where the change is.
    int spread = 0;
    // A colour stroke raises the node level's alpha in place, and the level keeps that where it
    // is not built again: per level, the alpha as the stroke found it, which the effects up to
    // the stroke read (empty for other effects).
    std::vector<Tavno::DataStorage::PixelPlane> alphaBefore;
    // Both null while the effect is disabled.
    shared_ptr<LayerEffect> effect;
    shared_ptr<LayerCombiner> combiner;
};

} // namespace Tavno::Document::Detail
