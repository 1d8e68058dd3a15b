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

template class SilhouetteShape_PP<float, false>;
template class SilhouetteShape_PP<float, true>;

} // namespace Tavno::Document
