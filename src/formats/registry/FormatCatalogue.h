#pragma once

// The table of every file format of the system (registry constants and conversion targets),
// the save-options record each format creates, and the creators through which the registry
// builds its format objects. A format written in a library above this one (the RAW readers)
// registers its creator at start-up; a format with no creator is a pending placeholder that
// answers "Bad File Format" to every file.

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/Size.h"
#include "formats/FileFormatTypes.h"
#include "formats/FileSaveOptionsBase.h"

#include <QString>

class QIODevice;

namespace Tavno::Document::FileFormat {

class FileFormatBase;

// The registry's groups, in registration order.
enum eFormatGroup : int {
    eGroupNative,
    eGroupPSD,
    eGroupRAW,
    eGroupCommon,
    eGroupHDR,
};

struct FormatDescriptor {
    eFileType type;
    eFormatGroup group;
    const char* className;
    // SupportedExtensions(): the dialog filter text.
    const char* filter;
    // Extension(): the default extension.
    const char* extension;
    // BaseCaps().
    unsigned caps;
    // MaxImageDimension().
    unsigned maxDimension;
};

// Every format in registration order.
int FormatDescriptorCount();
const FormatDescriptor& FormatDescriptorAt(int index);
const FormatDescriptor& DescriptorOf(eFileType type);

// Builds a new format object; the caller owns it.
using FormatCreator = FileFormatBase* (*)();
// Registers a format's creator (once, at start-up, before registries are built); null goes
// back to the placeholder.
void SetFormatCreator(eFileType type, FormatCreator creator);
// The registered creator's object, or the placeholder.
FileFormatBase* CreateFormat(eFileType type);

// For a file that every format refused: the message when it holds the type's format under a
// name that the type's reader does not take (only TIFF ties its reader to the name), else empty.
QString NameRefusalOf(eFileType type, QIODevice* dev, const QString& fileName);

// What a save in a format makes of a colour space, element type and channel set. The channel
// set is the format's standard set of the target colour space; callers match its Alpha to the
// plane.
Tavno::DataStorage::ColorSpace TrueColorSpaceOf(eFileType type, Tavno::DataStorage::ColorSpace space);
int TrueChannelTypeOf(eFileType type, int channelType);
Tavno::DataStorage::ChannelSet TrueChannelSetOf(eFileType type, const Tavno::DataStorage::ChannelSet& set);

// The save-options record a format of the type creates (null for the RAW formats, which
// cannot save).
FileSaveOptionsBase::ptr_t CreateSaveOptionsOf(eFileType type, const FileFormatBase* format,
                                               Tavno::DataStorage::ColorSpace space, int channelType,
                                               const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                               LostFeaturesFlags lost, bool withPanel);

} // namespace Tavno::Document::FileFormat
