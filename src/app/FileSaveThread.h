#pragma once

#include "core/base/SmartPtr.h"

#include <QThread>

namespace Tavno {
namespace DataStorage {
class ProgressData;
}
namespace Document::FileFormat {
class FileFormatManager;
class FileSaveOptionsBase;
} // namespace Document::FileFormat
} // namespace Tavno

// Hands save options that the window prepared to the registry off the GUI thread. The registry
// puts the new file in the target's place only after a complete write (SafeSaveFile); a failure
// leaves saved false and the reason in the registry's last error text.
//
// Threads: as the load thread, inputs before start(), results after finished().
class FileSaveThread : public QThread {
public:
    explicit FileSaveThread(QObject* parent = nullptr);
    ~FileSaveThread() override;

    const Tavno::Document::FileFormat::FileFormatManager* manager = nullptr;
    Tavno::SmartPtr<Tavno::Document::FileFormat::FileSaveOptionsBase> options;
    Tavno::DataStorage::ProgressData* progress = nullptr;
    bool saved = false;

protected:
    void run() override;

private:
    void save();
};
