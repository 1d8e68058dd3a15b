#pragma once

// Point processors of the brushes, run tile by tile over a rectangle:
// restoreProcessing moves alpha and colours from a base state towards a target state in
// proportion to the 16-bit stroke coverage (colours blended premultiplied); mode 1 only where
// that lowers the alpha, mode 2 only where it raises it, any other mode everywhere.
// maskCompare marks, in a caller's byte map over a rectangle, where two 16-bit channels differ.
// Tiles whose coverage is uniformly 0 are skipped; so is every pixel with coverage 0.

#include "core/cursor/ChannelCursors.h"
#include "core/pixel/PixelPlane.h"
#include "processing/PointProcessing.h"

#include <cstdint>
#include <vector>

namespace Tavno {

template <typename M, typename C, typename A>
class restoreProcessing
    : public DataStorage::SimplePointProcessingT<restoreProcessing<M, C, A>, DataStorage::ProgressIsolation> {
public:
    restoreProcessing(const DataStorage::DataChannel* mask, const DataStorage::DataChannel* baseAlpha,
                      const DataStorage::DataChannel* targetAlpha, DataStorage::DataChannel* resultAlpha,
                      const DataStorage::PixelPlane& base, const DataStorage::PixelPlane& target,
                      DataStorage::PixelPlane& result, int mode);
    ~restoreProcessing();

    int checkTile(const Detail::PointT<int>& tile);
    void prepareForProcessing(const Detail::PointT<int>& tile);
    bool checkPoint(unsigned i) const { return maskData_[i] != 0; }
    void processPoint(unsigned i);

private:
    DataStorage::RODataChannelPositionHolder mask_;
    DataStorage::RODataChannelPositionHolder baseAlpha_;
    DataStorage::RODataChannelPositionHolder targetAlpha_;
    DataStorage::RWDataChannelPositionHolder resultAlpha_;
    std::vector<DataStorage::RODataChannelPositionHolder> baseColours_;
    std::vector<DataStorage::RODataChannelPositionHolder> targetColours_;
    std::vector<DataStorage::RWDataChannelPositionHolder> resultColours_;
    int mode_;
    int colourCount_;
    const M* maskData_ = nullptr;
};

template <typename T>
class maskCompare : public DataStorage::SimplePointProcessingT<maskCompare<T>, DataStorage::ProgressIsolation> {
public:
    maskCompare(const DataStorage::DataChannel* a, const DataStorage::DataChannel* b, const Detail::RectT<int>& rect,
                std::uint8_t* out);

    void prepareForProcessing(const Detail::PointT<int>& tile);
    void processPoint(unsigned i);

private:
    DataStorage::RODataChannelPositionHolder a_;
    DataStorage::RODataChannelPositionHolder b_;
    Detail::RectT<int> rect_;
    std::uint8_t* out_;
    Detail::PointT<int> tile_{0, 0};
};

extern template class restoreProcessing<std::uint16_t, std::uint8_t, std::uint8_t>;
extern template class restoreProcessing<std::uint16_t, std::uint16_t, std::uint16_t>;
extern template class restoreProcessing<std::uint16_t, std::uint16_t, std::uint8_t>;
extern template class restoreProcessing<std::uint16_t, float, float>;
extern template class restoreProcessing<std::uint16_t, float, std::uint8_t>;
extern template class maskCompare<std::uint16_t>;

} // namespace Tavno
