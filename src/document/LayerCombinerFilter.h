#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SharedPtr.h"

#include <QObject>

#include <cstdint>

namespace Tavno::Document {

// The Blend If ranges of a layer, held by a copy-on-write pointer (copied through the copy
// constructor, not Clone): eight bytes, black start, black end, white start and white end for
// this layer, then the same four for the layers beneath. The ranges are plain data here; the
// compositor does not apply them yet.
class LayerCombinerFilter : public QObject, public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = Tavno::SharedPtr<LayerCombinerFilter, Tavno::CloneViaCopyConstructor<LayerCombinerFilter>>;
    static constexpr int kRangeBytes = 8;

    // 0, 0, 255, 255 for both: every level passes.
    LayerCombinerFilter();
    // A new object without parent and with count 0, holding the same ranges.
    LayerCombinerFilter(const LayerCombinerFilter& other);
    LayerCombinerFilter& operator=(const LayerCombinerFilter&) = delete;
    ~LayerCombinerFilter() override;

    const std::uint8_t* Ranges() const { return ranges_; }
    // Copies kRangeBytes bytes.
    void SetRanges(const std::uint8_t* ranges);
    // Whether the ranges are those of a new filter.
    bool IsDefault() const;
    static const std::uint8_t* DefaultRanges();

private:
    std::uint8_t ranges_[kRangeBytes];
};

} // namespace Tavno::Document
