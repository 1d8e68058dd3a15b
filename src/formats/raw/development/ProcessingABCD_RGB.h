#pragma once

#include "core/cursor/ChannelCursors.h"
#include "core/matrix/MatrixDynamic.h"
#include "processing/PointProcessing.h"

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

// Applies the first three rows and four columns of a matrix to the Green, Cyan, Magenta and
// Yellow float channels of a source plane (in that column order), writing Red, Green and Blue
// of a destination plane of the same size: double sums rounded to float, nothing clamped. Run:
// processRectImpl(rect, progress) as ProcessingABC_RGB; tiles run in parallel.
// Precondition: both planes hold those float channels and the matrix is at least 3 x 4.
class ProcessingABCD_RGB : public Tavno::DataStorage::SimplePointProcessingT<ProcessingABCD_RGB,
                                                                             Tavno::DataStorage::ProgressIsolation> {
public:
    ProcessingABCD_RGB(Tavno::DataStorage::PixelPlane& destination, Tavno::DataStorage::PixelPlane& source,
                       const Tavno::MatrixDynamic<double>& m);
    ProcessingABCD_RGB(const ProcessingABCD_RGB& p, Tavno::DataStorage::BlockWorker);
    ~ProcessingABCD_RGB();

    void prepareForProcessing(const Tavno::Detail::PointT<int>& tile);
    void processPoint(unsigned i)
    {
        const double g = in_[0][i];
        const double c = in_[1][i];
        const double m = in_[2][i];
        const double y = in_[3][i];
        out_[0][i] = float(k_[0] * g + k_[1] * c + k_[2] * m + k_[3] * y);
        out_[1][i] = float(k_[4] * g + k_[5] * c + k_[6] * m + k_[7] * y);
        out_[2][i] = float(k_[8] * g + k_[9] * c + k_[10] * m + k_[11] * y);
    }

private:
    Tavno::DataStorage::RODataChannelPositionHolder sources_[4];
    Tavno::DataStorage::RWDataChannelPositionHolder targets_[3];
    const float* in_[4] = {};
    float* out_[3] = {};
    double k_[12];
};

} // namespace Tavno::Document::FileFormat
