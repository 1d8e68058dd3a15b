#pragma once

#include "core/cursor/ChannelCursors.h"
#include "core/matrix/MatrixDynamic.h"
#include "processing/PointProcessing.h"

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

// Applies the top-left 3 x 3 block of a matrix to the Red, Green and Blue float channels of a
// plane, in place: each output is the double sum of three products, rounded to float, nothing
// clamped. Each pixel's three inputs are read before any output is written, through the tile
// being written. Run: processRectImpl(rect, progress): one isolated stage, a step per tile,
// stops after a tile when cancelled; tiles run in parallel.
// Precondition: the plane holds the three float channels and the matrix is at least 3 x 3.
class ProcessingABC_RGB : public Tavno::DataStorage::SimplePointProcessingT<ProcessingABC_RGB,
                                                                            Tavno::DataStorage::ProgressIsolation> {
public:
    ProcessingABC_RGB(Tavno::DataStorage::PixelPlane& plane, const Tavno::MatrixDynamic<double>& m);
    ProcessingABC_RGB(const ProcessingABC_RGB& p, Tavno::DataStorage::BlockWorker);
    ~ProcessingABC_RGB();

    void prepareForProcessing(const Tavno::Detail::PointT<int>& tile);
    void processPoint(unsigned i)
    {
        const double r = red_[i];
        const double g = green_[i];
        const double b = blue_[i];
        red_[i] = float(k_[0] * r + k_[1] * g + k_[2] * b);
        green_[i] = float(k_[3] * r + k_[4] * g + k_[5] * b);
        blue_[i] = float(k_[6] * r + k_[7] * g + k_[8] * b);
    }

private:
    Tavno::DataStorage::RWDataChannelPositionHolder cursors_[3];
    float* red_ = nullptr;
    float* green_ = nullptr;
    float* blue_ = nullptr;
    double k_[9];
};

} // namespace Tavno::Document::FileFormat
