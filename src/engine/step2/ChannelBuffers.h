#pragma once

#include "core/geometry/Rect.h"
#include "core/matrix/MatrixDynamic.h"

namespace Tavno::DataStorage {
class DataChannel;
}

namespace Tavno {

// Copies between a channel and a dense matrix: the part of rect inside the channel goes to
// (from) the matrix at its offset from rect's top-left corner, so that matrix element (0, 0)
// always stands for rect's corner. Rows are the matrix's width times sizeof(T) bytes apart; a
// channel element may span several matrix elements (a weight record fills kol_weights floats
// per pixel). The matrix must be large enough for rect; an empty rect copies nothing.
// Instances for float and unsigned char.
template <typename T>
void ChannelToBuf(const DataStorage::DataChannel* channel, const Detail::RectT<int>& rect, MatrixDynamic<T>& m);
template <typename T>
void BufToChannel(DataStorage::DataChannel* channel, const Detail::RectT<int>& rect, const MatrixDynamic<T>& m);

} // namespace Tavno
