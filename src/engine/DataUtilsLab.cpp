// The Lab working plane of the data provider.
#include "engine/DataUtils.h"

#include "core/channels/Channel.h"
#include "core/pixel/DataExchange.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "engine/MegatileProcessing.h"
#include "engine/common/EngineStages.h"

namespace Tavno {

namespace DS = DataStorage;
using Detail::PointT;

bool DataUtils::makeSrcLab(const DS::PixelPlane& source, DS::ProgressData* progress)
{
    const DS::ProgressStage stage(progress);
    auto cancelled = [progress] { return progress && progress->isCancelled(); };

    stage.share(0.1);
    if (progress)
        progress->setEstimate(1);
    EngineStage("lab.rgb");
    DS::PixelPlane rgb(DS::ChannelSet(3, DS::Red, DS::Green, DS::Blue), DS::CT_UInt8, source.size());
    DS::copy(rgb, source, source.rect(), PointT<int>(0, 0));
    if (progress)
        progress->incStep();
    if (cancelled())
        return false;

    EngineStage("lab.filter");
    const DS::ChannelSet colours = rgb.channelSet(DS::CF_Color);
    stage.share(0.8);
    {
        DS::PixelPlane filtered(rgb);
        Transcate_PP<unsigned char, 75> filter(&rgb, &filtered, colours);
        filter.process(rgb.rect(), progress);
        if (cancelled())
            return false;
        rgb.swap(filtered);
    }

    EngineStage("lab.convert");
    stage.share(0.1);
    if (progress)
        progress->setEstimate(1);
    DS::PixelPlane lab(DS::ChannelSet(3, DS::L, DS::A, DS::B), DS::CT_UInt8, rgb.size());
    DS::copy(lab, rgb, rgb.rect(), PointT<int>(0, 0));
    if (progress)
        progress->incStep();
    EngineStage("lab.end");
    // Only a finished plane takes the place of the one in use: a cancel or a failure on the
    // way (memory that runs out, a load that stops) leaves the open document's plane as it was.
    if (cancelled())
        return false;
    srcLab.swap(lab);
    return true;
}

bool DataUtils::makeSrcLab(DS::ProgressData* progress)
{
    const DS::PixelPlane source(srcPyramid);
    return makeSrcLab(source, progress);
}

} // namespace Tavno
