#pragma once

#include "core/base/SmartPtr.h"
#include "core/channels/ChannelSet.h"
#include "document/ScriptablePtr.h"
#include "formats/native/TavnoLayerStruct.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Tavno::CMM {
class cProfile;
}
namespace Tavno::Document {
class MetaData;
class Selection;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

// The native writer's record of one document state, filled by the native format's finaliser.
// Copies share the objects.
struct SnapshotStruct {
    SnapshotStruct();
    SnapshotStruct(const SnapshotStruct& other);
    SnapshotStruct& operator=(const SnapshotStruct& other);
    ~SnapshotStruct();

    QString name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Tavno::DataStorage::ChannelSet channels;
    int channelType = -1;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> metaData;
    Tavno::SmartPtr<Tavno::CMM::cProfile> profile;
    PTavnoLayerStruct rootLayer;
    // The id of the state's active selection (0: none).
    std::uint32_t activeSelection = 0;
    std::vector<Tavno::Document::shared_ptr<Tavno::Document::Selection>> selections;
};

} // namespace Tavno::Document::FileFormat
