#pragma once

#include "core/cursor/ChannelCursors.h"
#include "processing/PointProcessing.h"

#include <cstdint>

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno {

// The problem preparation of step 2: from the stroke codes and step 1's mask, the tags (1
// unknown: under a transition stroke, or a mask value strictly between 0 and 255) and the
// problem (1.0 where the mask is 255, else 0.0), counting the three kinds of pixels. Tiles
// uniform in what decides are filled without visiting their pixels. The four channels share
// one origin. Tiles run in parallel, their counts added in block order. Instance for float.
template <typename T>
class tilePP_InitAlg : public DataStorage::SimplePointProcessingT<tilePP_InitAlg<T>, DataStorage::ProgressOnlyStep> {
public:
    tilePP_InitAlg(const DataStorage::DataChannel* strokes, const DataStorage::DataChannel* mask,
                   DataStorage::DataChannel* tags, DataStorage::DataChannel* problem);
    tilePP_InitAlg(const tilePP_InitAlg& p, DataStorage::BlockWorker);
    ~tilePP_InitAlg();
    void mergeBlock(tilePP_InitAlg& worker);

    int checkTile(const Detail::PointT<int>& tile);
    void prepareForProcessing(const Detail::PointT<int>& tile);
    void processPoint(unsigned i);

    // Pixels of the picture: 64-bit, a picture may hold more than an int counts.
    std::int64_t foregroundCount = 0;
    std::int64_t backgroundCount = 0;
    std::int64_t unknownCount = 0;

private:
    DataStorage::RODataChannelPositionHolder strokes_;
    DataStorage::RODataChannelPositionHolder mask_;
    DataStorage::RWDataChannelPositionHolder tags_;
    DataStorage::RWDataChannelPositionHolder problem_;
    const std::uint8_t* strokeData_ = nullptr;
    const std::uint8_t* maskData_ = nullptr;
    std::uint8_t* tagData_ = nullptr;
    T* problemData_ = nullptr;
};

// The result image: the unknown pixels (tag non-zero) of the destination plane's L, A, B take
// the source plane's. Tiles run in parallel. Instance for float.
template <typename T>
class tilePP_MakeResultImage
    : public DataStorage::SimplePointProcessingT<tilePP_MakeResultImage<T>, DataStorage::ProgressOnlyStep> {
public:
    tilePP_MakeResultImage(DataStorage::PixelPlane* destination, const DataStorage::PixelPlane* source,
                           const DataStorage::DataChannel* tags);
    tilePP_MakeResultImage(const tilePP_MakeResultImage& p, DataStorage::BlockWorker);
    ~tilePP_MakeResultImage();

    int checkTile(const Detail::PointT<int>& tile);
    void prepareForProcessing(const Detail::PointT<int>& tile);
    bool checkPoint(unsigned i) const { return tagData_[i] != 0; }
    void processPoint(unsigned i);

private:
    static constexpr int kChannels = 3;
    DataStorage::DataChannel* dstChannels_[kChannels];
    const DataStorage::DataChannel* srcChannels_[kChannels];
    DataStorage::RWDataChannelPositionHolder dst_[kChannels];
    DataStorage::RODataChannelPositionHolder src_[kChannels];
    DataStorage::RODataChannelPositionHolder tags_;
    T* dstData_[kChannels] = {};
    const T* srcData_[kChannels] = {};
    const std::uint8_t* tagData_ = nullptr;
};

// The known pixels (tag 0) of the destination channel take the source channel's values,
// element by element (whole tiles are shared). Tiles run in parallel. Instances for unsigned
// char, unsigned short and float.
template <typename T>
class tilePP_restore : public DataStorage::SimplePointProcessingT<tilePP_restore<T>, DataStorage::ProgressOnlyStep> {
public:
    tilePP_restore(DataStorage::DataChannel* destination, const DataStorage::DataChannel* source,
                   const DataStorage::DataChannel* tags);
    tilePP_restore(const tilePP_restore& p, DataStorage::BlockWorker);
    ~tilePP_restore();

    int checkTile(const Detail::PointT<int>& tile);
    void prepareForProcessing(const Detail::PointT<int>& tile);
    bool checkPoint(unsigned i) const { return tagData_[i] == 0; }
    void processPoint(unsigned i) { dstData_[i] = srcData_[i]; }

private:
    DataStorage::RWDataChannelPositionHolder dst_;
    DataStorage::RODataChannelPositionHolder src_;
    DataStorage::RODataChannelPositionHolder tags_;
    T* dstData_ = nullptr;
    const T* srcData_ = nullptr;
    const std::uint8_t* tagData_ = nullptr;
};

extern template class tilePP_InitAlg<float>;
extern template class tilePP_MakeResultImage<float>;
extern template class tilePP_restore<unsigned char>;
extern template class tilePP_restore<unsigned short>;
extern template class tilePP_restore<float>;

} // namespace Tavno
