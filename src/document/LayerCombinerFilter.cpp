#include "document/LayerCombinerFilter.h"

#include <cstring>

namespace Tavno::Document {

namespace {

const std::uint8_t kDefaultRanges[LayerCombinerFilter::kRangeBytes] = {0, 0, 255, 255, 0, 0, 255, 255};

} // namespace

LayerCombinerFilter::LayerCombinerFilter()
{
    std::memcpy(ranges_, kDefaultRanges, sizeof(ranges_));
}

LayerCombinerFilter::LayerCombinerFilter(const LayerCombinerFilter& other)
    : QObject(nullptr), Tavno::RefCounted<Tavno::MultiThreadedLocks>()
{
    std::memcpy(ranges_, other.ranges_, sizeof(ranges_));
}

LayerCombinerFilter::~LayerCombinerFilter() = default;

void LayerCombinerFilter::SetRanges(const std::uint8_t* ranges)
{
    std::memcpy(ranges_, ranges, sizeof(ranges_));
}

bool LayerCombinerFilter::IsDefault() const
{
    return std::memcmp(ranges_, kDefaultRanges, sizeof(ranges_)) == 0;
}

const std::uint8_t* LayerCombinerFilter::DefaultRanges()
{
    return kDefaultRanges;
}

} // namespace Tavno::Document
