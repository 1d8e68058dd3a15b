#include "resample/ResampleInit.h"

#include "resample/ChannelScaling.h"

namespace Tavno::DataStorage {

void initResampling()
{
    registerScalingMethod(Bilinear, &scaleData<Bilinear>);
    registerScalingMethod(Bicubic, &scaleData<Bicubic>);
    registerScalingMethod(Boxed, &scaleData<Boxed>);
}

namespace {

// Static library objects are linked only when referenced: this one rides along with
// initResampling(), which every user of the dispatcher calls.
const bool g_registered = (initResampling(), true);

} // namespace

} // namespace Tavno::DataStorage
