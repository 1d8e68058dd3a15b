#include "publish/SaveThread.h"

#include "core/base/Locking.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"

#include <QSettings>

#include <exception>

namespace Tavno {
namespace Publish {

SaveThread::SaveThread(QIODevice* device, const QString& format, const DataStorage::PixelPlane& image,
                       const Document::shared_ptr<Document::MetaData>& metaData)
{
    progress.setBarRange(0, 10000);
    formatManager = new Document::FileFormat::FileFormatManager(nullptr);
    formatManager->SetSilentMode(true);
    if (format == QLatin1String("png")) {
        settingKey = QStringLiteral("FileOptions/PNG/Compression");
        uploadValue = 6;
    } else {
        settingKey = QStringLiteral("FileOptions/Jpeg/Quality");
        uploadValue = 90;
    }
    {
        QSettings store;
        hadValue = store.contains(settingKey);
        savedValue = format == QLatin1String("png") ? Document::FileFormat::FileSaveOptionsPNG::StoredCompression(store)
                                                    : Document::FileFormat::FileSaveOptionsJpeg::StoredQuality(store);
        if (savedValue != uploadValue)
            store.setValue(settingKey, uploadValue);
    }
    saveOptions = formatManager->GetNativeSaveOptions(device, format, image, metaData);
}

SaveThread::~SaveThread()
{
    // The owner has waited for the end (or never started the thread): everything the run did
    // comes before what goes next.
    Tavno::tsanAcquire(this);
    // The options write their values back when released; they refer to the registry's format.
    saveOptions = nullptr;
    delete formatManager;
    QSettings store;
    if (!hadValue)
        store.remove(settingKey);
    else if (savedValue != uploadValue)
        store.setValue(settingKey, savedValue);
}

void SaveThread::run()
{
    try {
        saved = formatManager->Save(saveOptions, &progress);
    } catch (const std::exception&) {
        saved = false;
    }
    // Qt's end of a thread is invisible to the thread sanitizer: whoever sees this thread ended
    // takes its writes through ended().
    Tavno::tsanRelease(this);
}

void SaveThread::ended() const
{
    Tavno::tsanAcquire(this);
}

} // namespace Publish
} // namespace Tavno
