/*
 * Blends and compares tiled channels one pixel at a time. For a blend, checkTile opens the
 * coverage and keeps its pointer, prepareForProcessing brings the other channels to the same tile,
 * and processPoint then reads and writes them all at one index, so it depends on both having run
 * for that tile. The comparison has no coverage to test and turns the index back into image
 * coordinates to find its output byte.
 */
#include "tools/RestoreProcessing.h"

#include <type_traits>

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;

namespace {

template <typename T>
constexpr float fullOf()
{
    // The stored value that means 1.0; floating-point channels already use that scale.
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return 255.0f;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return 65535.0f;
    else
        return 1.0f;
}

// Integers round half away from zero (the values here are never negative) and stay in range.
template <typename T>
T store(float v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return v;
    } else {
        // Written as a negated test so that NaN becomes 0 too.
        if (!(v > 0.0f))
            return T(0);
        const float r = v + 0.5f;
        // The limit is applied before the cast, because converting an out-of-range float to an
        // integer is undefined. For 8 bits, 127.5 gives 128 and 254.6 gives 255.
        return r >= fullOf<T>() ? T(fullOf<T>()) : T(r);
    }
}

} // namespace

template <typename M, typename C, typename A>
restoreProcessing<M, C, A>::restoreProcessing(const DS::DataChannel* mask, const DS::DataChannel* baseAlpha,
                                              const DS::DataChannel* targetAlpha, DS::DataChannel* resultAlpha,
                                              const DS::PixelPlane& base, const DS::PixelPlane& target,
                                              DS::PixelPlane& result, int mode)
    : mask_(mask), baseAlpha_(baseAlpha), targetAlpha_(targetAlpha), resultAlpha_(resultAlpha), mode_(mode)
{
    colourCount_ = base.channelSet(DS::CF_Color).count();
    const DS::ChannelSet ids = target.channelSet(DS::CF_Color);
    baseColours_.reserve(std::size_t(ids.count()));
    targetColours_.reserve(std::size_t(ids.count()));
    resultColours_.reserve(std::size_t(ids.count()));
    // A colour is blended only if target, base and result all have it. The three lists grow
    // together, so index k means the same channel in each.
    for (int id : ids) {
        if (!base.hasChannel(id) || !result.hasChannel(id))
            continue;
        baseColours_.emplace_back(base.channelReadOnly(id));
        targetColours_.emplace_back(target.channelReadOnly(id));
        resultColours_.emplace_back(result.channelReadWrite(id));
    }
}

template <typename M, typename C, typename A>
restoreProcessing<M, C, A>::~restoreProcessing() = default;

template <typename M, typename C, typename A>
int restoreProcessing<M, C, A>::checkTile(const PointT<int>& tile)
{
    const DS::DataChannel* mask = mask_.channel();
    const int number = tile.y * mask->tilesAcross() + tile.x;
    // Only uniform zero coverage rules a tile out here; a uniform non-zero tile is still blended
    // pixel by pixel.
    if (mask->isTileMonotone(number)) {
        M v{};
        mask->getTileMonotoneValue(number, &v);
        if (v == M(0))
            return 0;
    }
    mask_.prepare(tile);
    maskData_ = static_cast<const M*>(mask_.data());
    return 2;
}

template <typename M, typename C, typename A>
void restoreProcessing<M, C, A>::prepareForProcessing(const PointT<int>& tile)
{
    // The coverage is left out because checkTile has already moved it to this tile.
    baseAlpha_.prepare(tile);
    targetAlpha_.prepare(tile);
    resultAlpha_.prepare(tile);
    for (std::size_t k = 0; k < baseColours_.size(); ++k) {
        baseColours_[k].prepare(tile);
        targetColours_[k].prepare(tile);
        resultColours_[k].prepare(tile);
    }
}

template <typename M, typename C, typename A>
void restoreProcessing<M, C, A>::processPoint(unsigned i)
{
    const A a0 = static_cast<const A*>(baseAlpha_.data())[i];
    const A a1 = static_cast<const A*>(targetAlpha_.data())[i];
    // Equal alphas return in both modes, so such a pixel keeps its result colours even where the
    // target's colours differ.
    if ((mode_ == 1 && a1 >= a0) || (mode_ == 2 && a1 <= a0))
        return;
    const float fa = fullOf<A>();
    const float al0 = float(a0) / fa;
    const float al1 = float(a1) / fa;
    const float m = float(maskData_[i]) / 65535.0f;
    const float al = al0 + (al1 - al0) * m;
    static_cast<A*>(resultAlpha_.data())[i] = store<A>(al * fa);
    // With no alpha left there is no colour to recover, and the division below would be by zero.
    // The result's colours stay as they were.
    if (al == 0.0f)
        return;
    for (std::size_t k = 0; k < baseColours_.size(); ++k) {
        // Weighting by alpha keeps a transparent side's colour out. Base 200 at alpha 1, target
        // 100 at alpha 0 and m = 0.5 give (200 + (0 - 200) * 0.5) / 0.5 = 200, not 150.
        const float c0 = float(static_cast<const C*>(baseColours_[k].data())[i]) * al0;
        const float c1 = float(static_cast<const C*>(targetColours_[k].data())[i]) * al1;
        static_cast<C*>(resultColours_[k].data())[i] = store<C>((c0 + (c1 - c0) * m) / al);
    }
}

template <typename T>
maskCompare<T>::maskCompare(const DS::DataChannel* a, const DS::DataChannel* b, const Detail::RectT<int>& rect,
                            std::uint8_t* out)
    : a_(a), b_(b), rect_(rect), out_(out)
{
}

template <typename T>
void maskCompare<T>::prepareForProcessing(const PointT<int>& tile)
{
    a_.prepare(tile);
    b_.prepare(tile);
    tile_ = tile;
}

template <typename T>
void maskCompare<T>::processPoint(unsigned i)
{
    // The index runs row by row through a 64 x 64 tile: i = 130 in tile (1, 0) is column 2 of row
    // 2, so x = 66 and y = 2.
    const int x = tile_.x * 64 + int(i & 63u);
    const int y = tile_.y * 64 + int(i >> 6);
    if (x < rect_.left || x >= rect_.right || y < rect_.top || y >= rect_.bottom)
        return;
    const T va = static_cast<const T*>(a_.data())[i];
    const T vb = static_cast<const T*>(b_.data())[i];
    // Equal pixels write 0, so the bytes visited need no clearing beforehand.
    out_[std::size_t(x - rect_.left) + std::size_t(y - rect_.top) * std::size_t(rect_.width())] = va != vb ? 1 : 0;
}

// The member definitions live in this file, so another combination of types needs its own line
// here and in the header.
template class restoreProcessing<std::uint16_t, std::uint8_t, std::uint8_t>;
template class restoreProcessing<std::uint16_t, std::uint16_t, std::uint16_t>;
template class restoreProcessing<std::uint16_t, std::uint16_t, std::uint8_t>;
template class restoreProcessing<std::uint16_t, float, float>;
template class restoreProcessing<std::uint16_t, float, std::uint8_t>;
template class maskCompare<std::uint16_t>;

} // namespace Tavno
