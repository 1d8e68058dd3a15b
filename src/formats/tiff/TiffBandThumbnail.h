#pragma once

// The thumbnail directory's image taken from the bands the pixel writer reads for the image:
// the nearest-neighbour reduction that ThumbnailToQImage makes of a large plane picks the same
// pixels from rows still in the caches, where it would otherwise open every tile of the plane
// again and wait on memory for each pick.

#include "core/pixel/PixelFormat.h"

#include <QImage>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
}

namespace Tavno::Document::FileFormat {

class TiffBandThumbnail {
public:
    // For a plane whose image is written as the 8-bit samples of written, as the plane keeps
    // them, a pixel's entries side by side; maxSize as ThumbnailToQImage's.
    TiffBandThumbnail(const Tavno::DataStorage::PixelPlane& plane, const Tavno::DataStorage::PixelFormat& written,
                      int maxSize);

    // Whether the bands hold what the thumbnail needs: every channel it shows among the written
    // ones, 8-bit, and a plane larger than twice maxSize (smaller ones are not reduced).
    bool usable() const { return usable_; }

    // Rows [top, top + rows) of the written samples, rowElements apart, column 0 first. Bands
    // of different rows may come from different threads at once.
    void take(const std::uint8_t* band, int top, int rows, std::size_t rowElements);

    // The thumbnail, as ThumbnailToQImage makes it of the plane; a null image unless every
    // row it picks was taken.
    QImage image() const;

private:
    const Tavno::DataStorage::PixelPlane& plane_;
    Tavno::DataStorage::PixelFormat written_;
    int maxSize_;
    bool usable_ = false;
    int width_ = 0, height_ = 0; // of the reduction
    std::size_t pixelBytes_ = 0;
    // The source column of each reduced column and row.
    std::vector<int> sx_, sy_;
    std::vector<std::uint8_t> reduced_;
    std::atomic<int> rowsTaken_{0};
};

} // namespace Tavno::Document::FileFormat
