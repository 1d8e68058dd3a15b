#pragma once

#include "processing/BaseDataProcessing.h"

#include <cstdint>
#include <type_traits>

namespace Tavno {

// The pixel operation of fillBackgroundByColor: result = the colour (input 1) composited by
// its alpha (input 2) over a uniform background value, b + (c - b) * a / full. 8-bit and
// 16-bit results are rounded towards the background; float results are limited to [0, 1].
// A template over the element type code (-1, -2, -3).
template <int T>
class FillByColor_DP : public DataStorage::BaseDataProcessing {
public:
    using Element = std::conditional_t<T == -1, std::uint8_t, std::conditional_t<T == -2, std::uint16_t, float>>;
    using DataStorage::BaseDataProcessing::Do;
    using DataStorage::BaseDataProcessing::MonotoneHint;

    explicit FillByColor_DP(Element background) : background_(background) {}
    ~FillByColor_DP() override;

    int ArgumentType(int i) const override;
    // Opaque pieces are copies of input 1; uniform pieces one computed pixel; the rest Do.
    int MonotoneHint(const void* colour, const void* alpha) const override;
    void Do(void* dst, const void* colour, const void* alpha, const Detail::SizeT<int>& size,
            int tile) const override;

    Element compose(Element c, Element a) const;

private:
    Element background_;
};

extern template class FillByColor_DP<-1>;
extern template class FillByColor_DP<-2>;
extern template class FillByColor_DP<-3>;

} // namespace Tavno
