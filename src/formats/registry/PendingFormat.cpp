/*
 * Stands in for a format that has a table row but no working class. It describes itself fully from
 * descriptor_ and takes its conversions and save options from the catalogue functions, while every
 * load and save is refused. The loading methods all go through CanLoadFile, so the refusal and its
 * text are set in one place; Save sets the same text itself.
 */
#include "formats/registry/PendingFormat.h"

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

PendingFormat::PendingFormat(const FormatDescriptor& descriptor) : descriptor_(descriptor)
{ }

PendingFormat::~PendingFormat() = default;

int PendingFormat::Priority() const
{
    return 0;
}

const char* PendingFormat::Extension() const
{
    return descriptor_.extension;
}

const char* PendingFormat::SupportedExtensions() const
{
    return descriptor_.filter;
}

// The device is neither read nor moved, so its state and even a null pointer make no difference.
// The text goes into lastError, where callers look after a false.
bool PendingFormat::CanLoadFile(QIODevice*) const
{
    lastError = FormatText("Bad File Format");
    return false;
}

BaseCapsFlags PendingFormat::BaseCaps() const
{
    // The table keeps plain unsigned numbers, and QFlag takes them into the flag type by way of
    // int. The largest value in the table, 2147483647, is also the largest a 32-bit int holds.
    return BaseCapsFlags(QFlag(int(descriptor_.caps)));
}

unsigned int PendingFormat::MaxImageDimension() const
{
    return descriptor_.maxDimension;
}

eFileType PendingFormat::FileFormatType() const
{
    return descriptor_.type;
}

ColorSpace PendingFormat::TrueColorSpace(ColorSpace space) const
{
    return TrueColorSpaceOf(descriptor_.type, space);
}

int PendingFormat::TrueChannelType(int type) const
{
    return TrueChannelTypeOf(descriptor_.type, type);
}

ChannelSet PendingFormat::TrueChannelSet(const ChannelSet& set) const
{
    return TrueChannelSetOf(descriptor_.type, set);
}

// The output arguments are left untouched, so callers must not read them after the false.
bool PendingFormat::LoadPlane(QIODevice* dev, PixelPlane&, ProfileRef&, MetaDataRef&, QImage*, ProgressData*) const
{
    return CanLoadFile(dev);
}

bool PendingFormat::LoadMetaInfo(QIODevice* dev, MetaDataRef&) const
{
    return CanLoadFile(dev);
}

bool PendingFormat::GetImageInfo(QIODevice* dev, ImageInfoStruct&) const
{
    return CanLoadFile(dev);
}

std::list<Tavno::Detail::SizeT<int>> PendingFormat::GetThumbnailSizes(QIODevice* dev) const
{
    // Called for its error text alone; the empty list is the answer itself.
    CanLoadFile(dev);
    return {};
}

bool PendingFormat::LoadThumbnail(QIODevice* dev, QImage&, unsigned int, ProgressData*) const
{
    return CanLoadFile(dev);
}

bool PendingFormat::LoadRawData(QIODevice* dev, PixelPlane&, ProfileRef&, MetaDataRef&, ProgressData*) const
{
    return CanLoadFile(dev);
}

FileSaveOptionsBase::ptr_t PendingFormat::CreateNativeSaveOptions(ColorSpace space, int type,
                                                                  const Tavno::Detail::SizeT<int>& size,
                                                                  BaseCapsFlags features, LostFeaturesFlags lost) const
{
    // Passes itself as the record's format. Types without a record, the RAW ones, give null here.
    return CreateSaveOptionsOf(descriptor_.type, this, space, type, size, features, lost, false);
}

FileSaveOptionsBase::ptr_t PendingFormat::CreateSaveOptions(ColorSpace space, int type,
                                                            const Tavno::Detail::SizeT<int>& size,
                                                            BaseCapsFlags features, LostFeaturesFlags lost) const
{
    // Same record as above, but with the panel flag set. Options can thus be made for a type whose
    // Save will refuse.
    return CreateSaveOptionsOf(descriptor_.type, this, space, type, size, features, lost, true);
}

bool PendingFormat::Save(const FileSaveOptionsBase::ptr_t&, ProgressData*) const
{
    // When the manager writes to a file, this false ends SaveToTemporary before its commit, and
    // the text set here goes into the message shown.
    lastError = FormatText("Bad File Format");
    return false;
}

} // namespace Tavno::Document::FileFormat
