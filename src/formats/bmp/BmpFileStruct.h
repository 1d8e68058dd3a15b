#pragma once

#include "colour/Profile.h"
#include "core/channels/Channel.h"
#include "formats/io/BaseReadWrite.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

namespace Private {
// One colour-table entry as stored.
struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};
} // namespace Private

struct BandTarget;

// The Windows bitmap reader and header writer, little-endian ("II"). Reading: constructor,
// GetFileHeader, GetInfoHeader, then LoadICCProfile and one image read in either order (each
// seeks where it needs). The image reads decode into 8-bit planes of Gray or RGB plus Alpha, at
// full size, reduced by a whole factor, or full size with a reduced copy in one pass.
//
// Every size and offset read from the file is checked before it allocates or reads: the info
// header is at least 40 bytes, the width positive and the height neither 0 nor -2^31; the
// colour table and the embedded profile lie within the file; a row's size fits 32 bits; the
// rows of an uncompressed image but the last are present; and no image larger than 2^22 pixels
// (its rows rounded up to whole tiles of 64) is decoded unless its pixel data holds at least
// one byte per 256 of those pixels (the densest coding of the run-length forms is 255 pixels
// in two bytes).
//
// One object serves one device and one read on one thread; it does not own the device.
class BmpFileStruct : public BaseReadWrite {
public:
    explicit BmpFileStruct(QIODevice* device);
    ~BmpFileStruct() override;

    void GetFileHeader();
    // The info header, the colour table and the decoded colour space. "Bad File Format" for a
    // header under 40 bytes or a width or height no image can have.
    void GetInfoHeader();
    void GetPalette();
    // At least 256 entries, each with blue = green = red.
    bool IsGray() const;
    Tavno::DataStorage::ColorSpace GetColorSpace(unsigned short = 0) const;
    Tavno::DataStorage::ChannelType GetChannelType(unsigned short = 0) const;
    // Bytes of one decoded row: the stored row padded to 4 bytes, doubled for 16 bits (the
    // bit-field codec makes four bytes of each two). Computed in 64 bits.
    std::uint64_t ScanlineSize() const;
    void SetCodec(unsigned compression, unsigned bitCount);
    // sRGB (the default RGB profile carrying the file's intent) or the embedded profile of a
    // 124-byte header; false for anything else, never throws.
    bool LoadICCProfile(Tavno::CMM::cProfile::ptr_t& profile);

    void ReadScaledImage(Tavno::DataStorage::PixelPlane& plane, unsigned scale,
                         Tavno::DataStorage::ProgressData* progress);
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The full image and a copy reduced by the largest of 8, 4, 2 that keeps a side at
    // thumbnailSize or more (else 1), from the same rows.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane& thumbnail,
                   unsigned thumbnailSize, Tavno::DataStorage::ProgressData* progress);

    // The decoding loops over a sample accessor (LoadArray1pixel, LoadArray4pixel, LoadArray8):
    // into one plane reduced by factor, or into a full plane and a reduced copy.
    template <class Acc>
    void Processing(Tavno::DataStorage::PixelPlane& plane, unsigned factor, bool hasAlpha,
                    Tavno::DataStorage::ProgressData* progress);
    template <class Acc>
    void Processing(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane& thumbnail, unsigned factor,
                    bool hasAlpha, Tavno::DataStorage::ProgressData* progress);

    // The file header and the info header (with the fields of 108 and 124 bytes when
    // headerSize says so) at the current position.
    void WriteHeader();

    // The largest of 8, 4 and 2 for which a side divided by it stays at size or more, else 1.
    static unsigned ReductionFactor(std::uint32_t width, std::uint32_t height, unsigned size);

    Tavno::DataStorage::ColorSpace colorSpace = Tavno::DataStorage::CS_None;
    Tavno::DataStorage::ChannelType channelType = Tavno::DataStorage::ChannelType(0);

    std::uint16_t fileType = 0;
    std::uint32_t fileSize = 0;
    std::uint16_t fileReserved1 = 0;
    std::uint16_t fileReserved2 = 0;
    std::uint32_t pixelOffset = 0;

    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t xPelsPerMeter = 0;
    std::uint32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;

    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    std::uint32_t colorSpaceType = 0;
    std::uint32_t endpoints[9] = {};
    std::uint32_t gammaRed = 0;
    std::uint32_t gammaGreen = 0;
    std::uint32_t gammaBlue = 0;

    std::uint32_t intent = 0;
    std::uint32_t profileData = 0;
    std::uint32_t profileSize = 0;
    std::uint32_t headerReserved = 0;

    std::vector<Private::RGBQUAD> palette;

    // The absolute height.
    std::uint32_t Rows() const;

private:
    // "Unsupported color space!" for a bit count the reader has no loop for; "Bad File Format"
    // for a row that does not fit 32 bits; "Read error!" when the pixel data is too short for
    // the image.
    void CheckImageData();
    // Whether the decoded rows carry alpha (16 and 32 bits), after the bit-count check.
    bool DecodedAlpha() const;
    template <class Acc>
    void ReadRows(BandTarget* targets, int count, std::int64_t storedRows, bool twoPlanes, bool hasAlpha,
                  Tavno::DataStorage::ProgressData* progress);
    void MakePlane(Tavno::DataStorage::PixelPlane& plane, unsigned factor) const;
};

} // namespace Tavno::Document::FileFormat
