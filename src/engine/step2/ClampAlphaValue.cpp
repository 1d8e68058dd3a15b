/*
 * Brings alpha values into [0, 1] and applies an exponent, settling a uniform tile with at most
 * one fill and leaving other tiles to the per-point loop.
 */
#include "engine/step2/ClampAlphaValue.h"

#include <cmath>
#include <cstring>

namespace Tavno::DataStorage {

template <typename T>
ClampAlphaValue<T>::ClampAlphaValue(DataChannel* channel, float g) : cursor_(channel), g_(g)
{
}

template <typename T>
ClampAlphaValue<T>::~ClampAlphaValue() = default;

template <typename T>
T ClampAlphaValue<T>::clamp(T v) const
{
    if (v <= T(0))
        return T(0);
    if (v >= T(1))
        return T(1);
    // With g_ = 2, 0.5 becomes 0.25.
    if (g_ != 1.0f)
        return T(std::pow(float(v), g_));
    return v;
}

template <typename T>
int ClampAlphaValue<T>::checkTile(const Detail::PointT<int>& tile)
{
    DataChannel* channel = cursor_.channel();
    if (!channel)
        return 0;
    const int number = tile.y * channel->tilesAcross() + tile.x;
    const Detail::RectT<int> whole = channel->tileRect(number) & channel->rect();
    // A fill changes the tile as a whole, so a tile reaching beyond the processed rectangle goes
    // point by point.
    if ((whole & this->processedRect()) != whole || !channel->isTileMonotone(number))
        return 1;
    T v{};
    channel->getTileMonotoneValue(number, &v);
    const T c = clamp(v);
    // Bits are compared, not values: -0 equals 0 but is still rewritten as +0.
    if (std::memcmp(&c, &v, sizeof(T)) != 0)
        channel->tileFill(number, &c);
    return 0;
}

template class ClampAlphaValue<float>;

} // namespace Tavno::DataStorage
