#include "formats/raw/development/ProcessingABCD_RGB.h"

#include "core/pixel/PixelPlane.h"

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

ProcessingABCD_RGB::ProcessingABCD_RGB(PixelPlane& destination, PixelPlane& source,
                                       const Tavno::MatrixDynamic<double>& m)
    : sources_{RODataChannelPositionHolder(source.channelReadOnly(Green)),
               RODataChannelPositionHolder(source.channelReadOnly(Cyan)),
               RODataChannelPositionHolder(source.channelReadOnly(Magenta)),
               RODataChannelPositionHolder(source.channelReadOnly(Yellow))},
      targets_{RWDataChannelPositionHolder(destination.channelReadWrite(Red)),
               RWDataChannelPositionHolder(destination.channelReadWrite(Green)),
               RWDataChannelPositionHolder(destination.channelReadWrite(Blue))}
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            k_[r * 4 + c] = m.row(r)[c];
}

ProcessingABCD_RGB::ProcessingABCD_RGB(const ProcessingABCD_RGB& p, BlockWorker)
    : sources_{RODataChannelPositionHolder(p.sources_[0].channel()),
               RODataChannelPositionHolder(p.sources_[1].channel()),
               RODataChannelPositionHolder(p.sources_[2].channel()),
               RODataChannelPositionHolder(p.sources_[3].channel())},
      targets_{RWDataChannelPositionHolder(p.targets_[0].channel()),
               RWDataChannelPositionHolder(p.targets_[1].channel()),
               RWDataChannelPositionHolder(p.targets_[2].channel())}
{
    for (int i = 0; i < 12; ++i)
        k_[i] = p.k_[i];
}

ProcessingABCD_RGB::~ProcessingABCD_RGB() = default;

void ProcessingABCD_RGB::prepareForProcessing(const Tavno::Detail::PointT<int>& tile)
{
    for (int k = 0; k < 4; ++k) {
        sources_[k].prepare(tile);
        in_[k] = static_cast<const float*>(sources_[k].data());
    }
    for (int k = 0; k < 3; ++k) {
        targets_[k].prepare(tile);
        out_[k] = static_cast<float*>(targets_[k].data());
    }
}

} // namespace Tavno::Document::FileFormat
