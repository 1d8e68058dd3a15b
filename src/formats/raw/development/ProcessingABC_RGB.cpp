#include "formats/raw/development/ProcessingABC_RGB.h"

#include "core/pixel/PixelPlane.h"

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

ProcessingABC_RGB::ProcessingABC_RGB(PixelPlane& plane, const Tavno::MatrixDynamic<double>& m)
    : cursors_{RWDataChannelPositionHolder(plane.channelReadWrite(Red)),
               RWDataChannelPositionHolder(plane.channelReadWrite(Green)),
               RWDataChannelPositionHolder(plane.channelReadWrite(Blue))}
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            k_[r * 3 + c] = m.row(r)[c];
}

ProcessingABC_RGB::ProcessingABC_RGB(const ProcessingABC_RGB& p, BlockWorker)
    : cursors_{RWDataChannelPositionHolder(p.cursors_[0].channel()),
               RWDataChannelPositionHolder(p.cursors_[1].channel()),
               RWDataChannelPositionHolder(p.cursors_[2].channel())}
{
    for (int i = 0; i < 9; ++i)
        k_[i] = p.k_[i];
}

ProcessingABC_RGB::~ProcessingABC_RGB() = default;

void ProcessingABC_RGB::prepareForProcessing(const Tavno::Detail::PointT<int>& tile)
{
    for (RWDataChannelPositionHolder& c : cursors_)
        c.prepare(tile);
    red_ = static_cast<float*>(cursors_[0].data());
    green_ = static_cast<float*>(cursors_[1].data());
    blue_ = static_cast<float*>(cursors_[2].data());
}

} // namespace Tavno::Document::FileFormat
