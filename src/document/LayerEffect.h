#pragma once

#include "document/Scriptable.h"

namespace Tavno::Document {

// Abstract base of the layer effects. Layers keep an ordered list of them, shared between
// states and copied on write through Clone. Here are only the disabled flag and the priority
// class that layers count; the rendering interface is added with the effects.
class LayerEffect : public Scriptable {
    Q_OBJECT

public:
    // Where the compositor lays an effect's output: under the layer, on it, over it.
    // PR_All is accepted by Layer::EffectsCount as every class.
    enum ePriority : int {
        PR_Under = 0,
        PR_OnLayer = 1,
        PR_Over = 2,
        PR_All = 3,
    };

    LayerEffect();
    LayerEffect(const LayerEffect& other);
    ~LayerEffect() override;

    virtual ePriority Priority() const = 0;

    bool IsDisabled() const { return disabled_; }
    void SetDisabled(bool disabled) { disabled_ = disabled; }

private:
    bool disabled_ = false;
};

} // namespace Tavno::Document
