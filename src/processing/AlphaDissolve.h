#pragma once

#include "processing/BaseDataProcessing.h"

#include "processing/ElementType.h"

#include <cstdint>

namespace Tavno::DataStorage {

// The seed shared by every element type of the dissolve (set by its factory).
class AlphaDissolveBase : public BaseDataProcessing {
public:
    std::int32_t seed = 0;
};

// Dissolve: each result element is fully on (the result type's maximum) or 0, on with a
// probability given by the input alpha scaled by the master coefficient. The pattern is a
// fixed function of the element's place in the piece, the result tile and the seed.
template <int R, int A>
class DataProcessing_alpha_dissolve : public AlphaDissolveBase {
public:
    using level_t = Elements::elem_t<A>;
    using BaseDataProcessing::Do;
    using BaseDataProcessing::MonotoneHint;

    // Stores c and sets level to c clamped to [0, 1] on the input's scale.
    void SetMasterCoeff(float c) override;
    int ArgumentType(int i) const override;
    bool ForceMonotoneHint() const override;
    int MonotoneHint(const void* a) const override;
    void Do(void* dst, const void* a, const Detail::SizeT<int>& size, int tile) const override;

    level_t level = 0;
};

// The 16-bit threshold against which the scaled alpha of element (x, y) of a piece of height
// h in result tile t is compared (y counted from the piece's last row: h - r).
std::uint16_t dissolveThreshold(std::int32_t seed, int tile, int x, int y);

// Null with "( %d, %d ) unsupported parameters type\n" for unsupported codes; a non-zero seed
// is stored in the new operation.
Tavno::SmartPtr<BaseDataProcessing> GetDataProcessing_alpha_dissolve(int resultType, int inputType, int seed);

} // namespace Tavno::DataStorage
