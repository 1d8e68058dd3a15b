#pragma once

#include "core/channels/Channel.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/psd/PSDLayerStruct.h"

#include <cstdint>
#include <list>
#include <set>

namespace Tavno::Document::FileFormat {

// Save options of PSD and PSB (one settings group, "FileOptions/PSD").
class FileSaveOptionsPSD : public FileSaveOptionsBase {
public:
    FileSaveOptionsPSD(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace, int channelType,
                       BaseCapsFlags features, LostFeaturesFlags lost, unsigned short version, bool withPanel);
    ~FileSaveOptionsPSD() override;

    void LoadOptions();
    void SaveOptions() const;

    Tavno::DataStorage::ColorSpace colorSpace;
    std::uint16_t bitsPerSample = 0;
    // Filled by the PSD finaliser, read by the PSD writer.
    std::list<PSDLayerStruct> layers;
    std::set<std::uint32_t> layerIds;
    // The file header's version: 1 PSD, 2 PSB.
    std::uint16_t version = 1;
};

} // namespace Tavno::Document::FileFormat
