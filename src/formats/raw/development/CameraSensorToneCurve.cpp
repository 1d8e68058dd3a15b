#include "formats/raw/development/CameraSensor.h"

#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "formats/FileFormatError.h"
#include "formats/raw/development/ExposureFunctions.h"
#include "formats/raw/development/ProcessingToneCurve.h"
#include "processing/DataProcessing.h"

#include <algorithm>
#include <cmath>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

void CameraSensor::BuildToneCurve(std::vector<float>& curve)
{
    if (WhiteLevel == 0)
        ThrowFormatError("Damaged file!");
    const double exposure = BaselineExposure - std::log(ExposureGain) / std::log(2.0);
    const double white = 1.0 / std::pow(2.0, std::max(exposure, 0.0));
    const double black = std::min(0.99 * white, Shadows * ShadowScale * ExposureGain * 0.001);
    const FunctionExposureRamp ramp(white, black, black);
    const FunctionExposureTone tone(exposure, ColorimetricReference);
    const double encoding = 1.0 / Gamma;

    const unsigned n = unsigned(WhiteLevel) + 1u;
    curve.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        const double t = double(i) / double(n - 1);
        curve[i] = float(std::pow(tone.Evaluate(ramp.Evaluate(t)), encoding));
    }
}

void CameraSensor::SetToneCurve(PixelPlane& plane, const std::vector<float>& curve, ProgressData* progress)
{
    const ChannelSet colours = plane.channelSet(CF_Color);
    if (curve.empty())
        ThrowFormatError("Damaged file!");
    for (int id : colours)
        if (plane.channelType(id) != CT_Float)
            ThrowFormatError("Damaged file!");

    PixelPlane toned(plane.channelSet(CF_Color | CF_AlphaMask | CF_User), CT_UInt16, plane.size());
    {
        ProgressStage stage(progress);
        const ProcessingToneCurve op(curve);
        for (int id : colours) {
            stage.share(1.0 / colours.count());
            DataProcessingResult result;
            result.channel = toned.channelWriteOnly(id);
            result.region = plane.rect();
            DataProcessingArgument input;
            input.channel = plane.channelReadOnly(id);
            DataProcessing(op, result, input, progress);
        }
        if (toned.hasChannel(Alpha)) {
            const unsigned short opaque = 65535;
            toned.channelWriteOnly(Alpha)->fillRect(toned.rect(), &opaque);
        }
        plane.swap(toned);
    }
}

} // namespace Tavno::Document::FileFormat
