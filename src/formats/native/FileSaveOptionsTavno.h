#pragma once

#include "core/channels/Channel.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/native/SnapshotStruct.h"

#include <cstdint>
#include <list>

namespace Tavno::Document::FileFormat {

// Save options of the native layered format. Settings group "FileOptions/Tavno": read when
// the record is built, written back when it dies (whether or not a save took place).
class FileSaveOptionsTavno : public FileSaveOptionsBase {
public:
    FileSaveOptionsTavno(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace, int channelType,
                         BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel);
    ~FileSaveOptionsTavno() override;

    void LoadOptions();
    void SaveOptions() const;

    Tavno::DataStorage::ColorSpace colorSpace;
    std::uint16_t bitsPerSample = 0;
    std::list<SnapshotStruct> snapshots;
    std::uint32_t currentSnapshot = 0;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> snapshotsMetaData;
    // The tile store's codec: always the predicting deflate codec (2).
    std::uint32_t tileCodec = 2;
    bool thumbnail = true;
};

} // namespace Tavno::Document::FileFormat
