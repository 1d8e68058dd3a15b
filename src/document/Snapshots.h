#pragma once

#include "document/ActiveLayers.h"
#include "document/ScriptablePtr.h"

#include <QString>

#include <vector>

namespace Tavno::Document {

class DocumentData;
class MetaData;

// A named document state.
struct SnapshotInfo {
    shared_ptr<DocumentData> document;
    QString name;

    SnapshotInfo();
    SnapshotInfo(const shared_ptr<DocumentData>& document, const QString& name);
    SnapshotInfo(const SnapshotInfo& other);
    SnapshotInfo& operator=(const SnapshotInfo& other);
    ~SnapshotInfo();

    // The state's active layers; a static empty set without a state.
    const Document::ActiveLayers& ActiveLayers() const;
    // Overwrites the state's active layers in place: the one write that bypasses the write
    // path, for readers on states they have just built and own alone. Needs a state.
    void SetActiveLayers(const Document::ActiveLayers& layers) const;
};

// What a file loads into and saves from: the states, the index of the current one (-1: the
// last) and metadata of the file as a whole.
struct snapshots_t {
    std::vector<SnapshotInfo> snapshots;
    int current = -1;
    // Declared last so that it is released first.
    shared_ptr<MetaData> fileMetaData;

    snapshots_t();
    ~snapshots_t();
    snapshots_t(const snapshots_t& other);
    snapshots_t& operator=(const snapshots_t& other);

    // Exchanges the lists and the current indices; each keeps its own file metadata.
    void swap(snapshots_t& other);
};

} // namespace Tavno::Document
