#pragma once

#include "core/channels/Channel.h"
#include "core/geometry/Size.h"
#include "formats/FileSaveOptionsBase.h"

#include <cstdint>

namespace Tavno::Document::FileFormat {

// Save options of TIFF. Settings group "FileOptions/Tiff"; the division, tile size and rows
// per strip are written but never read (a new record starts from the rules below).
class FileSaveOptionsTiff : public FileSaveOptionsBase {
public:
    FileSaveOptionsTiff(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace, int channelType,
                        const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features, LostFeaturesFlags lost,
                        bool withPanel);
    ~FileSaveOptionsTiff() override;

    void LoadOptions();
    void SaveOptions() const;

    // The compressions offered for the image, with or without its transparency kept: JPEG only
    // for 8-bit samples without transparency, when libtiff can write them (JpegRefusal).
    std::uint8_t AllowedCompressions(bool alpha) const;

    // Why libtiff's JPEG codec cannot write such an image, as an untranslated message of the
    // context "FileFormat"; null when it can. It takes 8-bit samples of at most four
    // components (YCbCr none beside its three) in strips and tiles of at most 65500 pixels a
    // side.
    static const char* JpegRefusal(Tavno::DataStorage::ColorSpace space, int bitsPerSample, bool alpha,
                                   const Tavno::Detail::SizeT<int>& size, std::int32_t division,
                                   std::uint32_t rowsPerStrip, const Tavno::Detail::SizeT<int>& tile);
    // JPEG strips hold whole blocks of 16 rows: the nearest such count, at least 16.
    static std::uint32_t JpegRowsPerStrip(std::uint32_t rows);

    // JPEG quality 0 to 100 (JPEG compression only).
    std::uint32_t quality = 100;
    // The Compression tag: 1 none, 5 LZW, 7 JPEG, 8 Deflate, 32773 PackBits.
    std::uint16_t compression = 1;
    // The PlanarConfiguration tag: 1 interleaved, 2 one plane per channel.
    std::uint16_t planar = 1;
    Tavno::DataStorage::ColorSpace colorSpace;
    // Byte-order mark: 0x4949 or 0x4D4D.
    std::uint16_t format = 0x4949;
    // 0 one piece, 1 strips, 2 tiles.
    std::int32_t division = 0;
    std::uint32_t tileWidth = 64;
    std::uint32_t tileHeight = 64;
    std::uint32_t rowsPerStrip = 20;
    // Bit 0 none, 1 LZW, 2 PackBits, 3 Deflate, 4 JPEG.
    std::uint8_t allowedCompressions = 0x0F;
    // Below 5,000,000 pixels.
    bool smallImage = false;
    std::uint16_t bitsPerSample = 8;
    // At least one row fits the strip budget.
    bool stripsPossible = false;
    std::uint32_t minRowsPerStrip = 1;
    std::uint32_t maxRowsPerStrip = 0;
    // The document's size and element type, as the record was made for them.
    Tavno::Detail::SizeT<int> size;
    int channelType = 0;
};

} // namespace Tavno::Document::FileFormat
