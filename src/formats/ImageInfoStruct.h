#pragma once

#include <cstdint>
#include <memory>

namespace Tavno::Document::FileFormat {

// The facts of an image that GetImageInfo reports, without decoding it.
struct ImageInfoStruct {
    std::uint32_t width = 0;
    // JPEG swaps width and height when its EXIF orientation is 5 to 8.
    std::uint32_t height = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t samplesPerPixel = 0;
    // A ColorSpace value; 0 when the reader cannot tell.
    std::uint32_t colorSpace = 0;
    // A ChannelType code (-1 to -4) from the native reader; 0 from the others.
    std::int32_t channelType = 0;
};

// A shared record of image facts; the default handle owns a new record of zeros.
class PImageInfoStruct : public std::shared_ptr<ImageInfoStruct> {
public:
    PImageInfoStruct() : std::shared_ptr<ImageInfoStruct>(new ImageInfoStruct) { }
    // Takes ownership of the record.
    explicit PImageInfoStruct(ImageInfoStruct* record) : std::shared_ptr<ImageInfoStruct>(record) { }
};

} // namespace Tavno::Document::FileFormat
