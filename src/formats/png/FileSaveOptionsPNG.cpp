/*
 * Keeps the PNG save choices across saves: construction loads them from QSettings and destruction
 * writes them back. Bit depth and colour type are not stored; they are derived anew from the
 * channel type, the colour space and the alpha choice.
 */
#include "formats/png/FileSaveOptionsPNG.h"

#include "core/base/StoredSetting.h"
#include "formats/FormatUiHooks.h"

#include <QSettings>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

FileSaveOptionsPNG::FileSaveOptionsPNG(const FileFormatBase* format, ColorSpace colorSpace, int channelType,
                                       BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel)
    : FileSaveOptionsBase(format, features, lost), colorSpace(colorSpace)
{
    // The stored choices come first because UpdateColorType asks whether alpha is kept. The panel
    // is made last, when the fields it is given through this are filled.
    LoadOptions();
    bitDepth = channelType == CT_UInt16 ? 16 : 8;
    UpdateColorType();
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsPNG, this));
}

FileSaveOptionsPNG::~FileSaveOptionsPNG()
{
    // Runs for every options object that is destroyed, with or without a panel and whether or not
    // a save took place; the last one destroyed determines the stored values.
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

int FileSaveOptionsPNG::StoredCompression(QSettings& store)
{
    // zlib refuses levels below -1: a negative stored level gives the default.
    return StoredSetting::integerOrFallbackBelow(store, QStringLiteral("FileOptions/PNG/Compression"), 6, 0, 9);
}

void FileSaveOptionsPNG::LoadOptions()
{
    QSettings store;
    SetUsedAlpha(StoredSetting::boolean(store, QStringLiteral("FileOptions/PNG/UsedAlpha"), true));
    SetUsedProfile(StoredSetting::boolean(store, QStringLiteral("FileOptions/PNG/UsedProfile"), true));
    interlaced = StoredSetting::boolean(store, QStringLiteral("FileOptions/PNG/Interlaced"), false);
    resolution = StoredSetting::boolean(store, QStringLiteral("FileOptions/PNG/Resolution"), true);
    // The checked level lies in 0 to 9, so the cast to unsigned cannot wrap a negative number.
    compression = std::uint32_t(StoredCompression(store));
}

void FileSaveOptionsPNG::SaveOptions() const
{
    // The keys must match those in LoadOptions, or a choice would fall back to its default next
    // time.
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/PNG/UsedAlpha"), bool(usedOptions & eCapAlpha));
    store.setValue(QStringLiteral("FileOptions/PNG/UsedProfile"), bool(usedOptions & eCapProfile));
    store.setValue(QStringLiteral("FileOptions/PNG/Interlaced"), interlaced);
    store.setValue(QStringLiteral("FileOptions/PNG/Resolution"), resolution);
    store.setValue(QStringLiteral("FileOptions/PNG/Compression"), int(compression));
}

} // namespace Tavno::Document::FileFormat
