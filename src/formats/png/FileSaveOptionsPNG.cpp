#include "formats/png/FileSaveOptionsPNG.h"

#include "formats/FormatUiHooks.h"

#include <QSettings>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

FileSaveOptionsPNG::FileSaveOptionsPNG(const FileFormatBase* format, ColorSpace colorSpace, int channelType,
                                       BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel)
    : FileSaveOptionsBase(format, features, lost), colorSpace(colorSpace)
{
    LoadOptions();
    bitDepth = channelType == CT_UInt16 ? 16 : 8;
    UpdateColorType();
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsPNG, this));
}

FileSaveOptionsPNG::~FileSaveOptionsPNG()
{
    SaveOptions();
}

void FileSaveOptionsPNG::UpdateColorType()
{
    const bool alpha = Keeps(eCapAlpha);
    if (colorSpace == CS_Indexed)
        colorType = 3;
    else if (colorSpace == CS_Gray)
        colorType = alpha ? 4 : 0;
    else
        colorType = alpha ? 6 : 2;
}

void FileSaveOptionsPNG::LoadOptions()
{
    QSettings store;
    SetUsedAlpha(store.value(QStringLiteral("FileOptions/PNG/UsedAlpha"), true).toBool());
    SetUsedProfile(store.value(QStringLiteral("FileOptions/PNG/UsedProfile"), true).toBool());
    interlaced = store.value(QStringLiteral("FileOptions/PNG/Interlaced"), false).toBool();
    resolution = store.value(QStringLiteral("FileOptions/PNG/Resolution"), true).toBool();
    const int level = store.value(QStringLiteral("FileOptions/PNG/Compression"), 6).toInt();
    // zlib refuses levels below -1: a negative stored level falls back to the default.
    compression = level < 0 ? 6u : level >= 10 ? 9u : std::uint32_t(level);
}

void FileSaveOptionsPNG::SaveOptions() const
{
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/PNG/UsedAlpha"), bool(usedOptions & eCapAlpha));
    store.setValue(QStringLiteral("FileOptions/PNG/UsedProfile"), bool(usedOptions & eCapProfile));
    store.setValue(QStringLiteral("FileOptions/PNG/Interlaced"), interlaced);
    store.setValue(QStringLiteral("FileOptions/PNG/Resolution"), resolution);
    store.setValue(QStringLiteral("FileOptions/PNG/Compression"), int(compression));
}

} // namespace Tavno::Document::FileFormat
