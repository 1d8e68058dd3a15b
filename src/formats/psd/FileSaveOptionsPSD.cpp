#include "formats/psd/FileSaveOptionsPSD.h"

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
    SetUsedAlpha(store.value(QStringLiteral("FileOptions/PSD/UsedAlpha"), true).toBool());
    SetUsedProfile(store.value(QStringLiteral("FileOptions/PSD/UsedProfile"), true).toBool());
    SetUsedExif(store.value(QStringLiteral("FileOptions/PSD/UsedExif"), true).toBool());
    SetUsedLayers(store.value(QStringLiteral("FileOptions/PSD/UsedLayers"), true).toBool());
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
