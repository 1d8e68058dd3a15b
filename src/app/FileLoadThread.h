#pragma once

#include "app/ClassifyLayers.h"
#include "document/Snapshots.h"

#include <QString>
#include <QThread>

namespace Tavno {
class DataUtils;
namespace DataStorage {
class ProgressData;
}
namespace Document::FileFormat {
class FileFormatManager;
}
} // namespace Tavno

// Reads an image or a project off the GUI thread: the registry reads the file into document
// states, a project is recognised by its three working layers, any other layered file is
// reduced to one raster layer, and the data provider gets its Lab working copy of the source.
//
// Threads: the GUI thread writes the input fields before start() and reads the results only
// after finished() (connected queued); no lock guards the fields. While the thread runs it alone
// uses the data provider, so the caller leaves the provider (and the registry) alone until then.
class FileLoadThread : public QThread {
public:
    explicit FileLoadThread(QObject* parent = nullptr);
    ~FileLoadThread() override;

    // ---- input (GUI thread, before start) ----
    QString fileName;
    // The image registry, or the project registry when a project is asked for.
    const Tavno::Document::FileFormat::FileFormatManager* manager = nullptr;
    // Receives the Lab working copy of the source layer.
    Tavno::DataUtils* dataUtils = nullptr;
    // ---- result ----
    // The states read (after a merge: one state, the file's own metadata kept).
    Tavno::Document::snapshots_t snapshots;
    // ---- input ----
    // Progress and cancel flag; may be null.
    Tavno::DataStorage::ProgressData* progress = nullptr;
    // ---- results ----
    // The ids of the working layers (meaningful when isProject is set).
    ClassifyLayers classifier;
    // A native file that holds all three working layers.
    bool isProject = false;
    // The data provider's Lab working copy was built.
    bool labReady = false;
    // The reader kept what it could of a file that ends before its image does.
    bool incomplete = false;
    // The registry's message of a failed read (or why no source layer was found); empty after a
    // success or a cancel.
    QString errorText;

protected:
    void run() override;

private:
    void load();
};
