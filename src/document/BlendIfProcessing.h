#pragma once

#include "document/LayerCombinerFilter.h"
#include "processing/BaseDataProcessing.h"

namespace Tavno::Document::Detail {

// The Blend If factor for element type T (-1, -2, -3): input 1 is the factor, the rest the
// value channels; the result is the factor scaled by the range's ramp at the value. The range
// bytes are held on the element's scale (x 257 for 16-bit, / 255 for float).
template <int T>
class DP_BlendIf : public Tavno::DataStorage::BaseDataProcessing {
public:
    using Tavno::DataStorage::BaseDataProcessing::Do;
    using Tavno::DataStorage::BaseDataProcessing::MonotoneHint;

    explicit DP_BlendIf(const LayerCombinerFilter::sParam& range);

    int ArgumentType(int i) const override;
    int MonotoneHint(const void* f, const void* v) const override;
    void Do(void* dst, const void* f, const void* v, const Tavno::Detail::SizeT<int>& size, int tile) const override;

protected:
    // Number of arguments, the result included.
    virtual int ArgumentCount() const { return 3; }
    // 1 when the factor is uniformly 0 (keep it), -1 when every input is uniform, else 0.
    int hint(const void* const* values, int n) const;
    // The filtered factor of one element with brightness v (on the element's scale).
    template <typename E, typename V>
    E filter(E f, V v) const;

    using value_t = std::conditional_t<T == -3, float, std::uint32_t>;
    value_t a_, b_, c_, d_;
};

// Brightness (R + G + B) / 3.
template <int T>
class DP_BlendIf_RGB : public DP_BlendIf<T> {
public:
    using DP_BlendIf<T>::Do;
    using DP_BlendIf<T>::MonotoneHint;
    using DP_BlendIf<T>::DP_BlendIf;

    int MonotoneHint(const void* f, const void* r, const void* g, const void* b) const override;
    void Do(void* dst, const void* f, const void* r, const void* g, const void* b,
            const Tavno::Detail::SizeT<int>& size, int tile) const override;

protected:
    int ArgumentCount() const override { return 5; }
};

// Brightness K - (C + M + Y) / 3, not below 0.
template <int T>
class DP_BlendIf_CMYK : public DP_BlendIf<T> {
public:
    using DP_BlendIf<T>::Do;
    using DP_BlendIf<T>::MonotoneHint;
    using DP_BlendIf<T>::DP_BlendIf;

    int MonotoneHint(const void* f, const void* c, const void* m, const void* y, const void* k) const override;
    void Do(void* dst, const void* f, const void* c, const void* m, const void* y, const void* k,
            const Tavno::Detail::SizeT<int>& size, int tile) const override;

protected:
    int ArgumentCount() const override { return 6; }
};

extern template class DP_BlendIf<-1>;
extern template class DP_BlendIf<-2>;
extern template class DP_BlendIf<-3>;
extern template class DP_BlendIf_RGB<-1>;
extern template class DP_BlendIf_RGB<-2>;
extern template class DP_BlendIf_RGB<-3>;
extern template class DP_BlendIf_CMYK<-1>;
extern template class DP_BlendIf_CMYK<-2>;
extern template class DP_BlendIf_CMYK<-3>;

} // namespace Tavno::Document::Detail
