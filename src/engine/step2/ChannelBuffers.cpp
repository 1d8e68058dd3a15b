/*
 * Moves a rectangle of pixels between a channel and a dense matrix, in either direction. Both
 * directions share one helper, which clips the rectangle to the channel and turns the part cut off
 * at the top and left into a byte offset in the matrix. The storage routines then get the clipped
 * rectangle, the shifted pointer and the matrix's row length in bytes. With a null channel or no
 * overlap, neither side is touched.
 */
#include "engine/step2/ChannelBuffers.h"

#include "core/datachannel/DataChannel.h"

#include <cstddef>

namespace Tavno {

namespace {

// Byte offset in m of the clipped rectangle's corner, and the clipped rectangle itself.
template <typename T>
bool placement(const DataStorage::DataChannel& channel, const Detail::RectT<int>& rect, const MatrixDynamic<T>& m,
               Detail::RectT<int>& clipped, std::size_t& offset)
{
    if (rect.isEmpty())
        return false;
    clipped = rect & channel.rect();
    if (clipped.isEmpty())
        return false;
    const std::size_t rowBytes = std::size_t(m.width()) * sizeof(T);
    // A row cut off at the top skips one matrix row, a column cut off at the left one channel
    // element, which may be larger than T. With rect's corner at (-3, -2), the channel's at (0,
    // 0), a float matrix 10 wide and 4-byte elements, the offset is 2 * 40 + 3 * 4 = 92.
    offset = std::size_t(clipped.top - rect.top) * rowBytes +
             std::size_t(clipped.left - rect.left) * std::size_t(channel.elementSize());
    return true;
}

} // namespace

template <typename T>
void ChannelToBuf(const DataStorage::DataChannel* channel, const Detail::RectT<int>& rect, MatrixDynamic<T>& m)
{
    Detail::RectT<int> clipped;
    std::size_t offset = 0;
    if (!channel || !placement(*channel, rect, m, clipped, offset))
        return;
    DataStorage::getData(*channel, clipped, reinterpret_cast<unsigned char*>(m.data()) + offset,
                         unsigned(std::size_t(m.width()) * sizeof(T)));
}

template <typename T>
void BufToChannel(DataStorage::DataChannel* channel, const Detail::RectT<int>& rect, const MatrixDynamic<T>& m)
{
    Detail::RectT<int> clipped;
    std::size_t offset = 0;
    if (!channel || !placement(*channel, rect, m, clipped, offset))
        return;
    DataStorage::setData(*channel, clipped, reinterpret_cast<const unsigned char*>(m.data()) + offset,
                         unsigned(std::size_t(m.width()) * sizeof(T)));
}

// The template bodies are in this source file, so another element type needs its own instantiation
// here to link.
template void ChannelToBuf<float>(const DataStorage::DataChannel*, const Detail::RectT<int>&, MatrixDynamic<float>&);
template void ChannelToBuf<unsigned char>(const DataStorage::DataChannel*, const Detail::RectT<int>&,
                                          MatrixDynamic<unsigned char>&);
template void BufToChannel<float>(DataStorage::DataChannel*, const Detail::RectT<int>&, const MatrixDynamic<float>&);
template void BufToChannel<unsigned char>(DataStorage::DataChannel*, const Detail::RectT<int>&,
                                          const MatrixDynamic<unsigned char>&);

} // namespace Tavno
