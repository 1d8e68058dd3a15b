#include "formats/raw/development/CameraSensor.h"

#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "formats/FileFormatError.h"
#include "formats/raw/development/ProcessingWhiteBalance.h"
#include "processing/DataProcessing.h"

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

std::vector<double> CameraSensor::GetAutoWhiteBalance(const std::vector<std::vector<unsigned int>>& histograms,
                                                      const std::vector<unsigned short>& blacks)
{
    if (blacks.size() < histograms.size())
        ThrowFormatError("Damaged file!");
    std::vector<double> levels(histograms.size(), 0.0);
    double largest = 0.0;
    for (std::size_t c = 0; c < histograms.size(); ++c) {
        const std::vector<unsigned int>& h = histograms[c];
        unsigned int total = 0;
        for (unsigned int n : h)
            total += n;
        const unsigned int maximum = total == 0 || h.size() < 3 ? 0u : GetMaximum(h, total);
        // A maximum under its black level has no level above black.
        const double level = maximum > blacks[c] ? double(maximum - blacks[c]) : 0.0;
        levels[c] = level;
        if (level > largest)
            largest = level;
    }
    // A frame whose samples all sit at their black levels has no white to balance by.
    if (largest == 0.0)
        return {};
    for (double& level : levels)
        level = level / largest;
    return levels;
}

void CameraSensor::SetWhiteBalance(PixelPlane& plane, const float* gains, ProgressData* progress)
{
    const ChannelSet colours = plane.channelSet(CF_Color);
    if (colours.count() >= 5 || colours.isEmpty() || !gains)
        return;
    for (int id : colours)
        if (plane.channelType(id) != CT_Float)
            ThrowFormatError("Damaged file!");
    ProgressStage stage(progress);
    int k = 0;
    for (int id : colours) {
        const ProcessingWhiteBalance op(gains[k++]);
        stage.share(1.0 / colours.count());
        DataProcessingResult result;
        result.channel = plane.channelReadWrite(id);
        result.region = plane.rect();
        DataProcessingArgument input;
        input.channel = result.channel;
        DataProcessing(op, result, input, progress);
    }
}

} // namespace Tavno::Document::FileFormat
