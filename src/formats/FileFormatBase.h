#pragma once

#include "core/base/SmartPtr.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Size.h"
#include "document/ScriptablePtr.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatTypes.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/ImageInfoStruct.h"

#include <QString>

#include <list>

class QIODevice;
class QImage;

namespace Tavno::CMM {
class cProfile;
}
namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage
namespace Tavno::Document {
class MetaData;
struct snapshots_t;
} // namespace Tavno::Document

namespace Tavno::Document::FileFormat {

using ProfileRef = Tavno::SmartPtr<Tavno::CMM::cProfile>;
using MetaDataRef = Tavno::Document::shared_ptr<Tavno::Document::MetaData>;

// One file format: detection, capabilities, loading of documents, planes, metadata,
// thumbnails, masks and raw sensor data, save options, conversion to what the format stores,
// and saving. The registry owns one object per format and talks to it only through this
// interface. A format object keeps no state between calls but its last error, and serves one
// thread at a time; readers and writers live on the stack of an entry point.
//
// Conventions every format keeps: CanLoadFile leaves the last error "Bad File Format" when
// the device holds another format, and the readers ask it first, so a registry can tell a
// file of another format from a broken file of this one. Every entry point catches the
// exceptions of its readers and writers (Guarded): none leaves a format object.
class FileFormatBase {
public:
    FileFormatBase();
    virtual ~FileFormatBase();
    FileFormatBase(const FileFormatBase&) = delete;
    FileFormatBase& operator=(const FileFormatBase&) = delete;

    // Nothing decides anything by it: every format returns 0.
    virtual int Priority() const = 0;
    // The default extension without dot ("jpg").
    virtual const char* Extension() const = 0;
    // The dialog filter: name and patterns in parentheses ("Joint Photographic Experts Group
    // (*.jpg *.jpeg)").
    virtual const char* SupportedExtensions() const = 0;
    virtual bool CanLoadFile(QIODevice* dev) const = 0;
    virtual BaseCapsFlags BaseCaps() const = 0;
    // The largest width or height a save can take.
    virtual unsigned int MaxImageDimension() const;
    virtual eFileType FileFormatType() const = 0;
    // What a save produces from a colour space, element type and channel set.
    virtual Tavno::DataStorage::ColorSpace TrueColorSpace(Tavno::DataStorage::ColorSpace space) const;
    virtual int TrueChannelType(int type) const;
    virtual Tavno::DataStorage::ChannelSet TrueChannelSet(const Tavno::DataStorage::ChannelSet& set) const;
    // The features a document uses and a save in this format would lose.
    virtual void CollectFeatures(const Tavno::Document::snapshots_t& states,
                                 const Tavno::DataStorage::PixelPlane& plane, BaseCapsFlags& features,
                                 LostFeaturesFlags& lost) const;
    virtual void CollectFeatures(const Tavno::DataStorage::PixelPlane& plane, const ProfileRef& profile,
                                 const MetaDataRef& metaData, BaseCapsFlags& features, LostFeaturesFlags& lost) const;
    // Appends the file's document states. The default wraps LoadPlane as one state with one
    // raster layer; the list is untouched on failure.
    virtual bool LoadData(QIODevice* dev, Tavno::Document::snapshots_t& states,
                          Tavno::DataStorage::ProgressData* progress) const;
    // The merged image with its profile and metadata, and a preview when asked.
    virtual bool LoadPlane(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile,
                           MetaDataRef& metaData, QImage* thumbnail,
                           Tavno::DataStorage::ProgressData* progress) const = 0;
    virtual bool LoadMetaInfo(QIODevice* dev, MetaDataRef& metaData) const = 0;
    // False here.
    virtual bool GetImageInfo(QIODevice* dev, ImageInfoStruct& info) const;
    // Sizes of the previews the file holds; none here.
    virtual std::list<Tavno::Detail::SizeT<int>> GetThumbnailSizes(QIODevice* dev) const;
    // Here: last error "Bad File Format", false.
    virtual bool LoadThumbnail(QIODevice* dev, QImage& image, unsigned int size,
                               Tavno::DataStorage::ProgressData* progress) const;
    // Fills an 8-bit channel of the image's size with a layer mask; false here.
    virtual bool LoadMask(QIODevice* dev, Tavno::DataStorage::DataChannel::shared_ptr_t& mask) const;
    // Undeveloped sensor data; false here.
    virtual bool LoadRawData(QIODevice* dev, Tavno::DataStorage::PixelPlane& plane, ProfileRef& profile,
                             MetaDataRef& metaData, Tavno::DataStorage::ProgressData* progress) const;
    // A save-options record without, and with, its options panel.
    virtual FileSaveOptionsBase::ptr_t CreateNativeSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                               const Tavno::Detail::SizeT<int>& size,
                                                               BaseCapsFlags features,
                                                               LostFeaturesFlags lost) const = 0;
    virtual FileSaveOptionsBase::ptr_t CreateSaveOptions(Tavno::DataStorage::ColorSpace space, int type,
                                                         const Tavno::Detail::SizeT<int>& size, BaseCapsFlags features,
                                                         LostFeaturesFlags lost) const = 0;
    // Completes a record before a save: the current state's plane profile and metadata.
    virtual void FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Tavno::Document::snapshots_t& states,
                                     const Tavno::DataStorage::PixelPlane& plane) const;
    // Stores the plane (which carries its profile; the profile argument is not used) and the
    // metadata.
    virtual void FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Tavno::DataStorage::PixelPlane& plane,
                                     const ProfileRef& profile, const MetaDataRef& metaData) const;
    // Converts the record's plane to what this format stores (elements, colour space and
    // profile, transparency). Exceptions of the pixel storage pass to the caller.
    virtual void ConvertDataToCaps(const FileSaveOptionsBase::ptr_t& options) const;
    // Writes the record into its device.
    virtual bool Save(const FileSaveOptionsBase::ptr_t& options, Tavno::DataStorage::ProgressData* progress) const = 0;

    // Replaces an embedded profile that must not be kept (a copy of a built-in profile, an
    // sRGB profile, one of another colour space) by the default profile object of the
    // colour space, so that save-time feature checks, which compare by identity, see no
    // profile of the document's own.
    static void VerificationProfile(ProfileRef& profile, Tavno::DataStorage::ColorSpace space);
    // Replaces a profile of another colour space than the data's (Gray to Lab), one without
    // the tags that read the data, or a device link, by the default profile of the data's colour
    // space: it cannot convert the data, and a file written with it would describe its pixels
    // wrongly.
    static void ReplaceForeignProfile(ProfileRef& profile, Tavno::DataStorage::ColorSpace space);
    // Composites the plane over white by its Alpha channel and drops the Alpha channel.
    static void UniteWithWhite(Tavno::DataStorage::PixelPlane& plane);

    // Copied in by the registry; no format of the system reads it.
    eDemosaicMode demosaicMode = eDemosaicDefault;
    LoadCapabilityFlags loadCapabilities;
    // The message of the last failed call; successful calls leave it.
    mutable QString lastError;

protected:
    // Runs an entry point's body: a FileFormatError becomes a critical message
    // "<cls>::<op>() : exception caught <message>" and the last error; any other exception the
    // same without the message and the last error "Unknown exception". False then.
    template <class F>
    bool Guarded(const char* cls, const char* op, F&& body) const
    {
        try {
            return body();
        } catch (const FileFormatError& e) {
            ReportFailure(cls, op, &e);
        } catch (...) {
            ReportFailure(cls, op, nullptr);
        }
        return false;
    }
    // Runs a body that logs nothing: the message of a FileFormatError (else "Unknown
    // exception") becomes the last error. False then.
    template <class F>
    bool Quiet(F&& body) const
    {
        try {
            return body();
        } catch (const FileFormatError& e) {
            lastError = e.message;
        } catch (...) {
            lastError = FormatText("Unknown exception");
        }
        return false;
    }
    // The device open for reading, opened again read-only when it is not ("Can not open file"
    // when that fails); false without a device.
    bool OpenForReading(QIODevice* dev) const;

private:
    void ReportFailure(const char* cls, const char* op, const FileFormatError* error) const;
};

} // namespace Tavno::Document::FileFormat
