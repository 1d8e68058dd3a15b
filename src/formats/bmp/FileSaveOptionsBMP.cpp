#include "formats/bmp/FileSaveOptionsBMP.h"

#include "core/base/StoredSetting.h"
#include "formats/FormatUiHooks.h"

#include <QSettings>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

FileSaveOptionsBMP::FileSaveOptionsBMP(const FileFormatBase* format, ColorSpace colorSpace, int, BaseCapsFlags features,
                                       LostFeaturesFlags lost, bool withPanel)
    : FileSaveOptionsBase(format, features, lost)
{
    LoadOptions();
    switch (colorSpace) {
    case CS_Gray:
        // Grey rows have no alpha: a transparency is lost, and so composited over white. The
        // stored choice stays for the next colour document.
        bitDepth = 8;
        grayOnly = true;
        storedAlpha_ = bool(usedOptions & eCapAlpha);
        SetUsedAlpha(false);
        break;
    case CS_RGB:
    case CS_CMYK:
    case CS_Lab:
    case CS_Indexed:
        bitDepth = Keeps(eCapAlpha) ? 32 : 24;
        grayOnly = false;
        compress = false;
        break;
    default:
        bitDepth = 0;
        grayOnly = false;
        compress = false;
        break;
    }
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsBMP, this));
}

FileSaveOptionsBMP::~FileSaveOptionsBMP()
{
    SaveOptions();
}

void FileSaveOptionsBMP::LoadOptions()
{
    QSettings store;
    SetUsedAlpha(StoredSetting::boolean(store, QStringLiteral("FileOptions/BMP/UsedAlpha"), true));
    compress = StoredSetting::boolean(store, QStringLiteral("FileOptions/BMP/Compress"), false);
    flipped = StoredSetting::boolean(store, QStringLiteral("FileOptions/BMP/Flipped"), false);
}

void FileSaveOptionsBMP::SaveOptions() const
{
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/BMP/UsedAlpha"),
                   grayOnly ? storedAlpha_ : bool(usedOptions & eCapAlpha));
    store.setValue(QStringLiteral("FileOptions/BMP/Compress"), compress);
    store.setValue(QStringLiteral("FileOptions/BMP/Flipped"), flipped);
}

} // namespace Tavno::Document::FileFormat
