/*
 * Instantiates the dense matrix for the element types its header declares extern.
 */
#include "core/matrix/MatrixDynamic.h"

namespace Tavno {

template class MatrixDynamic<int>;
template class MatrixDynamic<unsigned char>;
template class MatrixDynamic<float>;
template class MatrixDynamic<double>;

} // namespace Tavno
