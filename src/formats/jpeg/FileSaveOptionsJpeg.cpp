#include "formats/jpeg/FileSaveOptionsJpeg.h"

#include "formats/FormatUiHooks.h"

#include <QSettings>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

FileSaveOptionsJpeg::FileSaveOptionsJpeg(const FileFormatBase* format, ColorSpace colorSpace, int,
                                         BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel)
    : FileSaveOptionsBase(format, features, lost)
{
    LoadOptions();
    jpegColorSpace = colorSpace == CS_Gray ? 1 : colorSpace == CS_CMYK ? 4 : 2;
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsJpeg, this));
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg()
{
    SaveOptions();
}

void FileSaveOptionsJpeg::LoadOptions()
{
    SetUsedAlpha(false);
    QSettings store;
    SetUsedProfile(store.value(QStringLiteral("FileOptions/Jpeg/UsedProfile"), true).toBool());
    SetUsedExif(store.value(QStringLiteral("FileOptions/Jpeg/UsedExif"), true).toBool());
    quality = store.value(QStringLiteral("FileOptions/Jpeg/Quality"), 90u).toUInt();
    if (quality > 100)
        quality = 100;
}

void FileSaveOptionsJpeg::SaveOptions() const
{
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/Jpeg/UsedProfile"), bool(usedOptions & eCapProfile));
    store.setValue(QStringLiteral("FileOptions/Jpeg/UsedExif"), bool(usedOptions & eCapExif));
    store.setValue(QStringLiteral("FileOptions/Jpeg/Quality"), quality);
}

} // namespace Tavno::Document::FileFormat
