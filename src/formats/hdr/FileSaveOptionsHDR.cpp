/*
 * Builds the Radiance HDR save options on the shared base, which receives the feature flags, and
 * creates a settings panel only when asked; colour space and channel type go unused.
 */
#include "formats/hdr/FileSaveOptionsHDR.h"

#include "formats/FormatUiHooks.h"

namespace Tavno::Document::FileFormat {

FileSaveOptionsHDR::FileSaveOptionsHDR(const FileFormatBase* format, Tavno::DataStorage::ColorSpace, int,
                                       BaseCapsFlags features, LostFeaturesFlags lost, bool withPanel)
    : FileSaveOptionsBase(format, features, lost)
{
    if (withPanel)
        SetPanel(CreateSaveOptionsPanel(eOptionsHDR, this));
}

FileSaveOptionsHDR::~FileSaveOptionsHDR() = default;

} // namespace Tavno::Document::FileFormat
