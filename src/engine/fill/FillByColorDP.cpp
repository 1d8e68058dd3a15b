#include "engine/fill/FillByColorDP.h"

#include <cstdint>

namespace Tavno {

template <int T>
FillByColor_DP<T>::~FillByColor_DP() = default;

template <int T>
int FillByColor_DP<T>::ArgumentType(int i) const
{
    return i >= 0 && i <= 2 ? T : 0;
}

template <int T>
typename FillByColor_DP<T>::Element FillByColor_DP<T>::compose(Element c, Element a) const
{
    const Element b = background_;
    if constexpr (T == -3) {
        const float t = c < b ? b - (b - c) * a : b + (c - b) * a;
        return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    } else {
        // Unsigned 32-bit product and quotient: the result rounds towards the background.
        constexpr std::uint32_t full = T == -1 ? 255u : 65535u;
        std::uint32_t r;
        if (b > c)
            r = std::uint32_t(b) - (std::uint32_t(b - c) * std::uint32_t(a)) / full;
        else
            r = std::uint32_t(b) + (std::uint32_t(c - b) * std::uint32_t(a)) / full;
        return Element(r > full ? full : r);
    }
}

template <int T>
int FillByColor_DP<T>::MonotoneHint(const void* colour, const void* alpha) const
{
    constexpr Element full = T == -1 ? Element(255) : T == -2 ? Element(65535) : Element(1);
    if (alpha && *static_cast<const Element*>(alpha) == full)
        return 1;
    return colour && alpha ? -1 : 0;
}

template <int T>
void FillByColor_DP<T>::Do(void* dst, const void* colour, const void* alpha, const Detail::SizeT<int>& size,
                           int) const
{
    auto* r = static_cast<Element*>(dst);
    const auto* c = static_cast<const Element*>(colour);
    const auto* a = static_cast<const Element*>(alpha);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const int i = y * 64 + x;
            r[i] = compose(c[i], a[i]);
        }
}

template class FillByColor_DP<-1>;
template class FillByColor_DP<-2>;
template class FillByColor_DP<-3>;

} // namespace Tavno
