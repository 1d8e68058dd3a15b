#pragma once

#include "core/channels/Channel.h"
#include "formats/FileSaveOptionsBase.h"

namespace Tavno::Document::FileFormat {

// Save options of Radiance HDR: keeps no feature and stores no settings.
class FileSaveOptionsHDR : public FileSaveOptionsBase {
public:
    FileSaveOptionsHDR(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace, int channelType,
                       BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel);
    ~FileSaveOptionsHDR() override;
};

} // namespace Tavno::Document::FileFormat
