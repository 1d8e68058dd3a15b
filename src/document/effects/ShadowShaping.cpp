#include "document/effects/ShadowShaping.h"

namespace Tavno::Document {

template <typename T, bool Invert>
SilhouetteShape_PP<T, Invert>::SilhouetteShape_PP(Tavno::DataStorage::DataChannel* scratch, float f, float t)
    : cursor_(scratch), f_(f), t_(t)
{
}

template <typename T, bool Invert>
SilhouetteShape_PP<T, Invert>::SilhouetteShape_PP(const SilhouetteShape_PP& processor,
                                                  Tavno::DataStorage::BlockWorker)
    : cursor_(processor.cursor_.channel()), f_(processor.f_), t_(processor.t_)
{
}

template <typename T>
Satin_PP<T>::Satin_PP(Tavno::DataStorage::DataChannel* backward, const Tavno::DataStorage::DataChannel* forward,
                      bool invert)
    : backward_(backward), forward_(forward), invert_(invert)
{
}

template <typename T>
Satin_PP<T>::Satin_PP(const Satin_PP& processor, Tavno::DataStorage::BlockWorker)
    : backward_(processor.backward_.channel()), forward_(processor.forward_.channel()), invert_(processor.invert_)
{
}

template class Satin_PP<unsigned char>;
template class Satin_PP<unsigned short>;
template class Satin_PP<float>;

template class SilhouetteShape_PP<float, false>;
template class SilhouetteShape_PP<float, true>;

} // namespace Tavno::Document
