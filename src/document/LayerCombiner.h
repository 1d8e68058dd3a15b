#pragma once

#include "document/Scriptable.h"

namespace Tavno::Document {

// How a layer is laid over what lies beneath it. Layers hold one by a shared pointer, copied
// by sharing. Only the object itself is here: blend mode, opacity and the combine function
// are added with the compositor.
class LayerCombiner : public Scriptable {
    Q_OBJECT

public:
    LayerCombiner();
    LayerCombiner(const LayerCombiner& other);
    ~LayerCombiner() override;

    Scriptable* Clone() const override;
};

} // namespace Tavno::Document
