#include "formats/raw/development/CameraSensor.h"

#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "formats/FileFormatError.h"
#include "formats/raw/development/ProcessingLinearize.h"
#include "processing/DataProcessing.h"

#include <cstdint>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Whether count samples reach 1/256 of share; the product is formed in 64 bits so that it
// cannot wrap.
bool reaches(unsigned int count, unsigned int share)
{
    return std::uint64_t(count) * 256u >= share;
}

// Camera curves longer than any stored sample could index are refused: they come from files.
constexpr std::size_t kMaxCurveEntries = 65536;

} // namespace

unsigned int CameraSensor::GetMinimum(const std::vector<unsigned int>& histogram, unsigned int share)
{
    unsigned int count = 0;
    for (std::size_t v = 0; v < histogram.size(); ++v) {
        count += histogram[v];
        if (reaches(count, share))
            return unsigned(v);
    }
    return 0;
}

unsigned int CameraSensor::GetMaximum(const std::vector<unsigned int>& histogram, unsigned int share)
{
    if (share == 0 || histogram.size() < 3)
        return 0;
    unsigned int count = 0;
    for (std::size_t v = histogram.size() - 1; v >= 2; --v) {
        count += histogram[v];
        if (reaches(count, share))
            return unsigned(v);
    }
    return unsigned(histogram.size() - 1);
}

void CameraSensor::BuildLinearizationTable()
{
    if (WhiteLevel == 0)
        ThrowFormatError("Damaged file!");
    if (CameraCurve.size() > kMaxCurveEntries)
        ThrowFormatError("Damaged file!");
    const unsigned n = unsigned(WhiteLevel) + 1u;
    LinearizationTable.resize(n);
    const float top = float(n - 1);
    for (unsigned i = 0; i < n; ++i)
        LinearizationTable[i] = float(i) / top;
    // A camera curve that ends in 0 scales nothing: the default curve serves instead.
    if (!CameraCurve.empty() && CameraCurve.back() != 0) {
        const double last = CameraCurve.back();
        ToneCurve.resize(CameraCurve.size());
        for (std::size_t i = 0; i < CameraCurve.size(); ++i)
            ToneCurve[i] = float(double(CameraCurve[i]) / last);
    } else {
        BuildToneCurve(ToneCurve);
    }
}

void CameraSensor::Linearize(PixelPlane& plane, ProgressData* progress)
{
    const ChannelSet colours = plane.channelSet(CF_Color);
    if (WhiteLevel == 0 || LinearizationTable.empty() || BlackLevel.size() < std::size_t(colours.count()))
        ThrowFormatError("Damaged file!");
    for (int id : colours)
        if (plane.channelType(id) != CT_UInt16)
            ThrowFormatError("Damaged file!");

    PixelPlane linear(plane.channelSet(CF_Color | CF_AlphaMask | CF_User), CT_Float, plane.size());
    {
        ProgressStage stage(progress);
        int k = 0;
        for (int id : colours) {
            const ProcessingLinearize op(LinearizationTable, float(BlackLevel[std::size_t(k)]) / float(WhiteLevel));
            stage.share(1.0 / colours.count());
            DataProcessingResult result;
            result.channel = linear.channelWriteOnly(id);
            result.region = plane.rect();
            DataProcessingArgument input;
            input.channel = plane.channelReadOnly(id);
            DataProcessing(op, result, input, progress);
            ++k;
        }
    }
    plane.swap(linear);
}

} // namespace Tavno::Document::FileFormat
