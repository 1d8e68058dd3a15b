#pragma once

#include "core/channels/Channel.h"
#include "formats/FileSaveOptionsBase.h"

#include <cstdint>

class QSettings;

namespace Tavno::Document::FileFormat {

// Save options of JPEG, which never keeps transparency. Settings group "FileOptions/Jpeg".
class FileSaveOptionsJpeg : public FileSaveOptionsBase {
public:
    FileSaveOptionsJpeg(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace, int channelType,
                        BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel);
    ~FileSaveOptionsJpeg() override;

    void LoadOptions();
    void SaveOptions() const;
    // The stored "FileOptions/Jpeg/Quality" of the store, checked (above 100 gives 100, what is
    // no number the default 90; set right in the store).
    static int StoredQuality(QSettings& store);

    // 0 to 100.
    std::uint32_t quality = 90;
    // The JPEG library's input colour space: 1 greyscale, 2 RGB, 4 CMYK.
    std::uint32_t jpegColorSpace = 2;
};

} // namespace Tavno::Document::FileFormat
