#include "document/LayerCombinerFilter.h"

namespace Tavno::Document {

LayerCombinerFilter::LayerCombinerFilter() = default;

LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter&)
    : QObject(nullptr), Tavno::RefCounted<Tavno::MultiThreadedLocks>()
{
}

LayerCombinerFilter::~LayerCombinerFilter() = default;

} // namespace Tavno::Document
