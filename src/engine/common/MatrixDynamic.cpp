#include "engine/common/MatrixDynamic.h"

namespace Tavno {

template class MatrixDynamic<int>;
template class MatrixDynamic<unsigned char>;
template class MatrixDynamic<float>;

} // namespace Tavno
