/*
 * Carries the choices for one native save between the persistent settings and the usedOptions
 * flags. Construction loads the stored choices, derives the bit depth and then, on request, builds
 * the panel; destruction stores the flags as they stand by then, so the next record starts from
 * them.
 */
#include "formats/native/FileSaveOptionsTavno.h"

#include "core/base/StoredSetting.h"
#include "document/MetaData.h"
#include "formats/FormatUiHooks.h"

#include <QSettings>

namespace Tavno::Document::FileFormat {

FileSaveOptionsTavno::FileSaveOptionsTavno(const FileFormatBase* format, Tavno::DataStorage::ColorSpace colorSpace,
                                           int channelType, BaseCapsFlags features, LostFeaturesFlags lost,
                                           bool withPanel)
    : FileSaveOptionsBase(format, features, lost), colorSpace(colorSpace)
{
    LoadOptions();
    // elementSize gives bytes per sample, so a 2-byte channel type yields 16.
    bitsPerSample = std::uint16_t(8 * Tavno::DataStorage::elementSize(channelType));
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsTavno, this));
}

FileSaveOptionsTavno::~FileSaveOptionsTavno()
{
    SaveOptions();
}

void FileSaveOptionsTavno::LoadOptions()
{
    // A store of its own on the calling thread: the same settings, and no object shared
    // between the GUI and the save thread.
    QSettings store;
    SetUsedProfile(StoredSetting::boolean(store, QStringLiteral("FileOptions/Tavno/UsedProfile"), true));
    SetUsedExif(StoredSetting::boolean(store, QStringLiteral("FileOptions/Tavno/UsedExif"), true));
    // These three do not come from the store: each load turns them on, whatever was set before,
    // and SaveOptions writes no key for them.
    SetUsedLayers(true);
    SetUsedTavnoSpecific(true);
    SetUsedAlpha(true);
}

void FileSaveOptionsTavno::SaveOptions() const
{
    QSettings store;
    store.setValue(QStringLiteral("FileOptions/Tavno/UsedProfile"), bool(usedOptions & eCapProfile));
    store.setValue(QStringLiteral("FileOptions/Tavno/UsedExif"), bool(usedOptions & eCapExif));
}

} // namespace Tavno::Document::FileFormat
