#include "resample/ResampleInit.h"

#include "core/tiles/MemoryBudget.h"
#include "resample/BlurScratch.h"
#include "resample/ChannelScaling.h"

namespace Tavno::DataStorage {

void initResampling()
{
    registerScalingMethod(Bilinear, &scaleData<Bilinear>);
    registerScalingMethod(Bicubic, &scaleData<Bicubic>);
    registerScalingMethod(Boxed, &scaleData<Boxed>);
    // The blurs' kept scratch goes when a document's memory is handed back.
    MemoryBudget::addReleaser(&BlurScratch::releaseKept);
}

namespace {

// Static library objects are linked only when referenced: this one rides along with
// initResampling(), which every user of the dispatcher calls.
const bool g_registered = (initResampling(), true);

} // namespace

} // namespace Tavno::DataStorage
