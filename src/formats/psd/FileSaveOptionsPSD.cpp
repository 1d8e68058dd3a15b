#include "formats/psd/FileSaveOptionsPSD.h"

#include "core/base/StoredSetting.h"
#include "formats/FormatUiHooks.h"

#include <QSettings>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

FileSaveOptionsPSD::FileSaveOptionsPSD(const FileFormatBase* format, ColorSpace colorSpace, int channelType,
                                       BaseCapsFlags features, LostFeaturesFlags lost, unsigned short version,
                                       bool withPanel)
    : FileSaveOptionsBase(format, features, lost), colorSpace(colorSpace), version(version)
{
    LoadOptions();
    bitsPerSample = std::uint16_t(8 * elementSize(channelType));
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsPSD, this));
}

FileSaveOptionsPSD::~FileSaveOptionsPSD()
{
    SaveOptions();
}

void FileSaveOptionsPSD::LoadOptions()
{
    QSettings store;
    SetUsedAlpha(StoredSetting::boolean(store, QStringLiteral("FileOptions/PSD/UsedAlpha"), true));
    SetUsedProfile(StoredSetting::boolean(store, QStringLiteral("FileOptions/PSD/UsedProfile"), true));
    SetUsedExif(StoredSetting::boolean(store, QStringLiteral("FileOptions/PSD/UsedExif"), true));
    SetUsedLayers(StoredSetting::boolean(store, QStringLiteral("FileOptions/PSD/UsedLayers"), true));
}

void FileSaveOptionsPSD::SaveOptions() const
{
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/PSD/UsedAlpha"), bool(usedOptions & eCapAlpha));
    store.setValue(QStringLiteral("FileOptions/PSD/UsedProfile"), bool(usedOptions & eCapProfile));
    store.setValue(QStringLiteral("FileOptions/PSD/UsedExif"), bool(usedOptions & eCapExif));
    store.setValue(QStringLiteral("FileOptions/PSD/UsedLayers"), bool(usedOptions & eCapLayers));
}

} // namespace Tavno::Document::FileFormat
