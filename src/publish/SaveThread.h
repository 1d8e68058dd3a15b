#pragma once

#include "core/base/SmartPtr.h"
#include "core/progress/ProgressData.h"
#include "document/ScriptablePtr.h"

#include <QString>
#include <QThread>

#include <atomic>

class QIODevice;

namespace Tavno {
namespace DataStorage {
class PixelPlane;
}
namespace Document {
class MetaData;
namespace FileFormat {
class FileFormatManager;
class FileSaveOptionsBase;
} // namespace FileFormat
} // namespace Document

namespace Publish {

// Encodes the upload image into the dialog's buffer on a thread of its own, through a silent
// format registry of its own. While it exists, the application store's JPEG quality (90) or PNG
// compression (6) is the upload's; the user's value is put back (or the key removed again, when
// there was none) by the destructor. Constructed and destroyed on the GUI thread.
class SaveThread : public QThread {
public:
    SaveThread(QIODevice* device, const QString& format, const DataStorage::PixelPlane& image,
               const Document::shared_ptr<Document::MetaData>& metaData);
    ~SaveThread() override;

    DataStorage::ProgressData progress;
    // True once run has written the image without failure.
    bool succeeded() const { return saved.load(); }
    // Called once the thread is seen finished (after wait), before the buffer or the options
    // are used: orders the run's writes before the caller's reads for the thread sanitizer.
    void ended() const;

protected:
    void run() override;

private:
    int savedValue = 0;
    int uploadValue = 0;
    QString settingKey;
    Document::FileFormat::FileFormatManager* formatManager = nullptr;
    Tavno::SmartPtr<Document::FileFormat::FileSaveOptionsBase> saveOptions;
    bool hadValue = false;
    std::atomic<bool> saved{false};
};

} // namespace Publish
} // namespace Tavno
