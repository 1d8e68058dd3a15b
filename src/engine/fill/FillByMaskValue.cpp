#include "engine/fill/FillByMaskValue.h"

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;
using Detail::RectT;

template <typename T, typename M>
cPP_FillByMaskValue<T, M>::cPP_FillByMaskValue(DS::DataChannel* target, const DS::DataChannel* mask, T value,
                                               M threshold)
    : target_(target), mask_(mask), value_(value), threshold_(threshold)
{
}

template <typename T, typename M>
cPP_FillByMaskValue<T, M>::~cPP_FillByMaskValue() = default;

template <typename T, typename M>
int cPP_FillByMaskValue<T, M>::checkTile(const PointT<int>& tile)
{
    const DS::DataChannel* mask = mask_.channel();
    DS::DataChannel* target = target_.channel();
    if (!mask || !target)
        return 0;
    const int maskTile = tile.y * mask->tilesAcross() + tile.x;
    if (!mask->isTileMonotone(maskTile))
        return 2;
    M m{};
    mask->getTileMonotoneValue(maskTile, &m);
    if (!(m <= threshold_))
        return 0;
    // Only the rectangle is filled: a uniform mask tile that reaches beyond it leaves the rest
    // of the target tile as it was.
    const int targetTile = tile.y * target->tilesAcross() + tile.x;
    const RectT<int> inChannel = target->tileRect(targetTile) & target->rect();
    const RectT<int> piece = inChannel & this->processedRect();
    if (piece == inChannel)
        target->tileFill(targetTile, &value_);
    else
        target->fillRect(piece, &value_);
    return 0;
}

template class cPP_FillByMaskValue<unsigned short, unsigned short>;
template class cPP_FillByMaskValue<float, float>;
template class cPP_FillByMaskValue<unsigned char, unsigned char>;
template class cPP_FillByMaskValue<unsigned short, unsigned char>;
template class cPP_FillByMaskValue<float, unsigned char>;

} // namespace Tavno
