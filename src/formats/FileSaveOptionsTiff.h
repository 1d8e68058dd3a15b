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
};

} // namespace Tavno::Document::FileFormat
