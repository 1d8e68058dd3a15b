#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SharedPtr.h"

#include <QObject>

namespace Tavno::Document {

// The Blend If ranges of a layer, held by a copy-on-write pointer (copied through the copy
// constructor, not Clone). Only the object itself is here: the ranges and their application
// are added with the compositor.
class LayerCombinerFilter : public QObject, public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = Tavno::SharedPtr<LayerCombinerFilter, Tavno::CloneViaCopyConstructor<LayerCombinerFilter>>;

    LayerCombinerFilter();
    // A new object without parent and with count 0.
    LayerCombinerFilter(const LayerCombinerFilter& other);
    LayerCombinerFilter& operator=(const LayerCombinerFilter&) = delete;
    ~LayerCombinerFilter() override;
};

} // namespace Tavno::Document
