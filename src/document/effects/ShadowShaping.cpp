#include "document/effects/ShadowShaping.h"

namespace Tavno::Document {

template <typename T>
DropShadow_PP<T>::DropShadow_PP(Tavno::DataStorage::DataChannel* scratch, float f, float t)
    : cursor_(scratch), f_(f), t_(t)
{
}

template <typename T>
DropShadow_PP<T>::DropShadow_PP(const DropShadow_PP& processor, Tavno::DataStorage::BlockWorker)
    : cursor_(processor.cursor_.channel()), f_(processor.f_), t_(processor.t_)
{
}

template class DropShadow_PP<float>;

} // namespace Tavno::Document
