#pragma once

#include "core/channels/Channel.h"
#include "formats/FileSaveOptionsBase.h"

#include <cstdint>

namespace Tavno::Document::FileFormat {

// Save options of BMP. Settings group "FileOptions/BMP": read when built, written back (with
// the corrections below) when the record dies.
class FileSaveOptionsBMP : public FileSaveOptionsBase {
public:
    FileSaveOptionsBMP(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace, int channelType,
                       BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel);
    ~FileSaveOptionsBMP() override;

    void LoadOptions();
    void SaveOptions() const;

    // 8 grey, 24 RGB, 32 RGB with kept alpha; 0 for an unknown colour space.
    std::int32_t bitDepth = 0;
    // Run-length compression of 8-bit rows: only a grey document keeps it.
    bool compress = false;
    // Rows stored top-down.
    bool flipped = false;
    // True only for a grey document; the panel offers Compress only then.
    bool grayOnly = false;

private:
    // The stored transparency choice, which a grey record cannot use but writes back.
    bool storedAlpha_ = true;
};

} // namespace Tavno::Document::FileFormat
