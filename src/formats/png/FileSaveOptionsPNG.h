#pragma once

#include "core/channels/Channel.h"
#include "formats/FileSaveOptionsBase.h"

#include <cstdint>

class QSettings;

namespace Tavno::Document::FileFormat {

// Save options of PNG. Settings group "FileOptions/PNG".
class FileSaveOptionsPNG : public FileSaveOptionsBase {
public:
    FileSaveOptionsPNG(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace, int channelType,
                       BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel);
    ~FileSaveOptionsPNG() override;

    void LoadOptions();
    void SaveOptions() const;
    // The stored "FileOptions/PNG/Compression" of the store, checked (10 and above gives 9,
    // what is below 0 or no number the default 6; set right in the store).
    static int StoredCompression(QSettings& store);
    // Indexed 3; Grey 4 with kept alpha, else 0; any other 6 with kept alpha, else 2.
    void UpdateColorType();

    // 16 for 16-bit channels, 8 for every other type.
    std::uint32_t bitDepth = 8;
    // The deflate level 0 to 9.
    std::uint32_t compression = 6;
    bool interlaced = false;
    // Write the physical pixel size.
    bool resolution = true;
    // For the panel's label; the writer derives its own from the plane.
    std::uint8_t colorType = 2;
    Tavno::DataStorage::ColorSpace colorSpace;
};

} // namespace Tavno::Document::FileFormat
