// The PSD and PSB save side: features, finalised options and the save itself.
#include "formats/psd/FileFormatPSD.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/DocumentValues.h"
#include "formats/MetaDataNodes.h"
#include "formats/ExifColorSpace.h"
#include "formats/io/SaveArrays.h"
#include "formats/TavnoSoftware.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerVisitor.h"

#include <QBuffer>
#include <QDateTime>
#include <QSettings>

#include <algorithm>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

namespace Doc = Tavno::Document;

// The state a save takes: the current one, or the last for a negative index.
const Doc::SnapshotInfo* currentState(const Doc::snapshots_t& states)
{
    // Gives null when there are no states. The index is clamped: with three states, -1 and 7 both
    // give the last one, index 2, and 1 gives index 1. The pointer refers into states.snapshots
    // and holds while that vector is unchanged.
    if (states.snapshots.empty())
        return nullptr;
    const int n = int(states.snapshots.size());
    const int k = states.current < 0 ? n - 1 : std::min(states.current, n - 1);
    return &states.snapshots[std::size_t(k)];
}

void removeExact(std::vector<QByteArray>& names, const char* name)
{
    names.erase(std::remove(names.begin(), names.end(), QByteArray(name)), names.end());
}

// A section of guides only: the file keeps guides, so it loses nothing.
bool onlyGuides(const Doc::shared_ptr<Doc::MetaDataSection>& section)
{
    // A missing section gives false, and so does one with subsections; a section with no values at
    // all passes, since nothing in it can be lost.
    if (!section || !section->Subsections().empty())
        return false;
    for (const Doc::MetaDataSection::Entry& e : section->Values())
        if (e.name != "GuidelinesHorz" && e.name != "GuidelinesVert")
            return false;
    return true;
}

// The first EXIF directory with its EXIF sub-directory.
PContainerNode exifDirectories(const MetaDataRef& meta, const DocumentValues& v, const PixelPlane& plane,
                               ColorSpace space)
{
    PContainerNode ifd0(QByteArrayLiteral("IFD0"));
    // The caller has checked meta for null. The stored tags go in first and the values known at
    // this save after them, so an old date or resolution does not describe the new file.
    MetaDataSectionToNodeContainer(ifd0, meta->GetSection("/TMP/IFD0"));
    // 1 is EXIF's upright orientation: the samples are written as the plane holds them, and a
    // rotation tag kept from the source would turn the picture again in a viewer.
    ifd0.AddNode(PDataNode(QByteArrayLiteral("Orientation"), 1));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("Software"), QByteArray(TavnoSoftware)));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("DateTime"), QDateTime::currentDateTime()));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("XResolution"), v.xResolution));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("YResolution"), v.yResolution));
    ifd0.AddNode(PDataNode(QByteArrayLiteral("ResolutionUnit"), unsigned(v.unit)));
    if (!v.author.isEmpty())
        ifd0.AddNode(PDataNode(QByteArrayLiteral("Artist"), v.author));
    if (!v.copyright.isEmpty())
        ifd0.AddNode(PDataNode(QByteArrayLiteral("Copyright"), v.copyright));

    PContainerNode exif(QByteArrayLiteral("EXIF"));
    MetaDataSectionToNodeContainer(exif, meta->GetSection("/EXIF"));
    // The fraction of the modification time replaced above.
    exif.RemoveDataNode(QByteArrayLiteral("SubSecTime"));
    // The version written, and the tags it requires of every file.
    exif.AddNode(PDataNode(QByteArrayLiteral("ExifVersion"), QByteArray("0220")));
    exif.AddNode(PDataNode(QByteArrayLiteral("FlashpixVersion"), QByteArray("0100")));
    exif.AddNode(PDataNode(QByteArrayLiteral("PixelXDimension"), plane.width()));
    exif.AddNode(PDataNode(QByteArrayLiteral("PixelYDimension"), plane.height()));
    exif.AddNode(PDataNode(QByteArrayLiteral("ColorSpace"), int(ExifColorSpace(plane, space))));
    if (v.created.isValid())
        exif.AddNode(PDataNode(QByteArrayLiteral("DateTimeOriginal"), v.created));
    ifd0.AddNode(exif);
    return ifd0;
}

// Gives the PSD header's colour mode numbers. 0 serves as the refusal: Save tests for it before it
// creates the writer.
unsigned short colorModeOf(ColorSpace space)
{
    switch (space) {
    case CS_Gray:
        return 1;
    case CS_RGB:
        return 3;
    case CS_CMYK:
        return 4;
    case CS_Lab:
        return 9;
    default:
        return 0;
    }
}

} // namespace

void FileFormatPSD::CollectFeatures(const PixelPlane& plane, const ProfileRef& profile, const MetaDataRef& metaData,
                                    BaseCapsFlags& features, LostFeaturesFlags& lost) const
{
    FileFormatBase::CollectFeatures(plane, profile, metaData, features, lost);
    // Without metadata, or with an empty root, the framework's answer stands; past this point the
    // two maker data flags are worked out afresh.
    if (!metaData)
        return;
    const Doc::shared_ptr<Doc::MetaDataSection>& root = metaData->Root();
    if (!root || (root->Values().empty() && root->Subsections().empty()))
        return;
    std::vector<QByteArray> names;
    for (const auto& section : root->Subsections())
        if (section)
            names.push_back(section->Name());
    // What this format writes itself; "TEXT" is not among it.
    for (const char* kept : {"EXIF", "IPTC", "XMP", "GPS", "STD", "TMP"})
        removeExact(names, kept);
    if (std::find(names.begin(), names.end(), QByteArray("TAVNO")) != names.end() &&
        onlyGuides(metaData->GetSection("/TAVNO")))
        removeExact(names, "TAVNO");
    // Both flags are cleared first because the framework may have counted sections this format
    // keeps. With EXIF, STD and a TAVNO section of guides, names is empty here and the flags stay
    // off; with TEXT as well they both go on.
    features &= ~BaseCapsFlags(eCapTavnoSpecific);
    lost &= ~LostFeaturesFlags(eLostTavnoSpecific);
    if (!names.empty()) {
        features |= eCapTavnoSpecific;
        if (!(BaseCaps() & eCapTavnoSpecific))
            lost |= eLostTavnoSpecific;
    }
}

void FileFormatPSD::FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const Doc::snapshots_t& states,
                                        const PixelPlane& plane) const
{
    const Doc::SnapshotInfo* state = currentState(states);
    const Doc::DocumentData* document = state ? state->document.get() : nullptr;
    // The framework's part runs first, even with no document: it then gets empty metadata. The
    // profile passed is empty in either case.
    FileFormatBase::FinalizeSaveOptions(options, plane, ProfileRef(),
                                        document ? document->GetMetaData() : MetaDataRef());
    auto* psd = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    if (!psd || !document || !document->GetRootGroup())
        return;
    if (!psd->Keeps(eCapLayers) && !psd->Keeps(eCapAlpha))
        return;
    const Doc::ActiveLayers active = state->ActiveLayers();
    const Tavno::Detail::SizeT<int> size = document->GetSize();
    // The visitor walks the tree from the root group and collects records and selected ids. The
    // rectangle starts at 0, 0 and spans the document, not the merged plane passed in.
    PsdLayerVisitor visitor(document->GetChannelSet(), Tavno::Detail::RectT<int>(0, 0, size.width, size.height),
                            active, document->GetChannelType(), (unsigned(loadCapabilities) & 2u) != 0);
    document->GetRootGroup()->Accept(&visitor);
    // The visitor is local, so its records are moved, not copied. assign drops records from an
    // earlier call, where the overload for a plane appends.
    psd->layers.assign(std::make_move_iterator(visitor.layers.begin()), std::make_move_iterator(visitor.layers.end()));
    psd->layerIds = std::move(visitor.selectedLayerIds);
}

void FileFormatPSD::FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const PixelPlane& plane,
                                        const ProfileRef& profile, const MetaDataRef& metaData) const
{
    FileFormatBase::FinalizeSaveOptions(options, plane, profile, metaData);
    auto* psd = dynamic_cast<FileSaveOptionsPSD*>(options.get());
    // Only the alpha flag counts here: a flat plane without alpha needs no record, as the merged
    // image holds all of it.
    if (!psd || !psd->Keeps(eCapAlpha))
        return;
    PSDLayerStruct record;
    PsdLayerVisitor::VisitPixelPlane(record, plane);
    psd->layers.push_back(std::move(record));
    psd->layerIds.insert(1u);
}

bool FileFormatPSD::Save(const FileSaveOptionsBase::ptr_t& options, ProgressData* progress) const
{
    const auto* o = dynamic_cast<const FileSaveOptionsPSD*>(options.get());
    if (!o || !o->device) {
        lastError = FormatText("Write error!");
        return false;
    }
    const bool alpha = o->Keeps(eCapAlpha);
    const bool layered = o->Keeps(eCapLayers);
    const ColorSpace space = o->plane.channelSet(CF_Color).colorSpace();
    const unsigned short mode = colorModeOf(space);
    if (mode == 0) {
        // Refused before a byte is written, unlogged, with its own reason rather than the last.
        lastError = FormatText("Unsupported color space!");
        return false;
    }
    return Guarded("FileFormatPSD", "Save", [&] {
        // 64-bit samples have no writer of their own: the file holds them as 32-bit floats.
        const unsigned short depth = o->bitsPerSample == 8 || o->bitsPerSample == 16 ? o->bitsPerSample : 32;
        const int type = depth == 8 ? CT_UInt8 : depth == 16 ? CT_UInt16 : CT_Float;
        // Conversion is applied to this local plane, and the options keep theirs. A 64-bit plane
        // has depth 32 and type CT_Float here, so it is converted; an 8-bit plane that already is
        // CT_UInt8 is left alone.
        PixelPlane plane(o->plane);
        if (plane.colorChannelType() != type)
            plane.setDataType(type, true);
        const ChannelSet set = plane.channelSet(alpha ? (CF_Color | CF_AlphaMask) : CF_Color);

        PsdFileStruct psd(o->device, o->version);
        // The count covers the mask when alpha is kept: RGB gives 3 channels without it and 4 with
        // it. WriteImage gets the same alpha flag below, and the two must agree.
        psd.channelCount = static_cast<unsigned short>(set.count());
        // A negative side would wrap to a huge unsigned value (-1 to 4294967295), so it becomes 0.
        psd.width = std::uint32_t(std::max(plane.width(), 0));
        psd.height = std::uint32_t(std::max(plane.height(), 0));
        psd.bitDepth = depth;
        psd.colorSpace = space;
        psd.colorMode = mode;
        psd.WriteHeader();
        psd.WriteColorModeData();

        const DocumentValues values = DocumentValues::Of(o->metaData);
        psd.xResolution = values.xResolution;
        psd.yResolution = values.yResolution;
        psd.resolutionUnit = values.unit;

        PContainerNode exif(QByteArray(""));
        if (o->metaData && o->Keeps(eCapExif))
            exif = exifDirectories(o->metaData, values, plane, space);

        // A dropped profile and a plane without one both lead to the default of the colour space;
        // iccProfile stays empty when there is no manager or it has no default.
        ProfileRef profile = o->Keeps(eCapProfile) ? Tavno::CMM::cProfile::fromBase(plane.profile()) : ProfileRef();
        if (!profile)
            if (cManagerCMM_Profile* profiles = ManagerCMM_Profile())
                profile = profiles->GetDefault(space);
        if (profile) {
            QBuffer buffer(&psd.iccProfile);
            buffer.open(QIODevice::WriteOnly);
            profile->Save(buffer);
        }
        psd.MakeThumbnail(plane);

        if (alpha || layered) {
            // The options are const, so the records are copied and the depth change below works on
            // the copies. A channel of another type gets a new DataChannel, and the options' own
            // is not altered.
            psd.layers.assign(o->layers.begin(), o->layers.end());
            psd.selectedLayerIds = o->layerIds;
            // Layer samples at the file's depth (64-bit layers at 32 bits): the records' blocks
            // and their readers go by the header's depth.
            for (PSDLayerStruct& record : psd.layers)
                for (ChannelStruct& c : record.channels)
                    if (c.data && c.data->type() != type)
                        c.data = DataChannel::shared_ptr_t(new DataChannel(*c.data, type));
        }
        if (alpha) {
            psd.alphaIdentifiers = {0u};
            psd.mergedTransparency = true;
        }
        // What the resources draw on, such as resolution, profile, thumbnail, selected ids and
        // alpha identifiers, has to be set in psd by now. An empty exif container is passed when
        // EXIF is not kept.
        psd.WriteImageResources(o->metaData, exif, alpha || layered);
        psd.WriteLayerAndMaskInfo();

        const bool cmyk = space == CS_CMYK;
        // 32-bit samples go out raw, 8 and 16 bits run-length encoded. At those two depths CMYK
        // uses the inverting writers, since the format stores ink the other way round: 0 is full
        // ink.
        switch (depth) {
        case 32:
            psd.WriteImage<float, SaveArrayFloat>(plane, alpha, ePSDRaw, progress);
            break;
        case 16:
            if (cmyk)
                psd.WriteImage<std::uint16_t, SaveArray16Inv>(plane, alpha, ePSDRle, progress);
            else
                psd.WriteImage<std::uint16_t, SaveArray16>(plane, alpha, ePSDRle, progress);
            break;
        default:
            if (cmyk)
                psd.WriteImage<std::uint8_t, SaveArray8Inv>(plane, alpha, ePSDRle, progress);
            else
                psd.WriteImage<std::uint8_t, SaveArray8>(plane, alpha, ePSDRle, progress);
            break;
        }
        return true;
    });
}

} // namespace Tavno::Document::FileFormat
