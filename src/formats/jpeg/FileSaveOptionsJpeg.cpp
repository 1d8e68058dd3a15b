/*
 * Keeps the JPEG save choices between saves: the constructor loads profile, EXIF and quality
 * settings from QSettings, and the destructor writes them back, so changes made during the
 * object's life become the next defaults.
 */
#include "formats/jpeg/FileSaveOptionsJpeg.h"

#include "core/base/StoredSetting.h"
#include "formats/FormatUiHooks.h"

#include <QSettings>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

FileSaveOptionsJpeg::FileSaveOptionsJpeg(const FileFormatBase* format, ColorSpace colorSpace, int,
                                         BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel)
    : FileSaveOptionsBase(format, features, lost)
{
    LoadOptions();
    // The numbers are libjpeg's JCS_GRAYSCALE (1), JCS_CMYK (4) and JCS_RGB (2), on which
    // FileFormatJpeg::Save switches. Any other space is saved as RGB.
    jpegColorSpace = colorSpace == CS_Gray ? 1 : colorSpace == CS_CMYK ? 4 : 2;
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsJpeg, this));
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg()
{
    SaveOptions();
}

int FileSaveOptionsJpeg::StoredQuality(QSettings& store)
{
    // Quality 90 is the default, with 0 to 100 as the range.
    return StoredSetting::integer(store, QStringLiteral("FileOptions/Jpeg/Quality"), 90, 0, 100);
}

void FileSaveOptionsJpeg::LoadOptions()
{
    // Alpha is off and never stored, as JPEG has no alpha channel.
    SetUsedAlpha(false);
    QSettings store;
    SetUsedProfile(StoredSetting::boolean(store, QStringLiteral("FileOptions/Jpeg/UsedProfile"), true));
    SetUsedExif(StoredSetting::boolean(store, QStringLiteral("FileOptions/Jpeg/UsedExif"), true));
    quality = unsigned(StoredQuality(store));
}

void FileSaveOptionsJpeg::SaveOptions() const
{
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/Jpeg/UsedProfile"), bool(usedOptions & eCapProfile));
    store.setValue(QStringLiteral("FileOptions/Jpeg/UsedExif"), bool(usedOptions & eCapExif));
    store.setValue(QStringLiteral("FileOptions/Jpeg/Quality"), quality);
}

} // namespace Tavno::Document::FileFormat
