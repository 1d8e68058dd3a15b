/*
 * Works out what a save in this format would lose, fills the save record and converts its plane to
 * what the format can store. CollectFeatures compares the plane, profile and metadata with
 * BaseCaps and the True... methods; its overload for states adds snapshots and layers.
 * FinalizeSaveOptions must put the plane into the record before ConvertDataToCaps works on it. The
 * flags in the record then decide whether pixels are converted and whether transparency is
 * flattened, in that order.
 */
#include "formats/FileFormatBase.h"

#include "colour/ManagerCMM_Profile.h"
#include "colour/Profile.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pixel/ProcessingHook.h"
#include "core/tasks/TaskScheduler.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/Snapshots.h"
#include "formats/AlphaOpacity.h"
#include "formats/LayersCountVisitor.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

// The state a save takes: the current one, or the last for a negative index; null without.
const Tavno::Document::SnapshotInfo* currentState(const Tavno::Document::snapshots_t& states)
{
    if (states.snapshots.empty())
        return nullptr;
    const int n = int(states.snapshots.size());
    // With three states, current -1 gives index 2, 1 gives 1, and 7 is cut to 2, so the index
    // stays within the list.
    const int k = states.current < 0 ? n - 1 : std::min(states.current, n - 1);
    return &states.snapshots[std::size_t(k)];
}

bool sameName(const QByteArray& a, const char* b)
{
    // The comparison ignores case: a section called "exif" matches "EXIF".
    return qstricmp(a.constData(), b) == 0;
}

// Removes the names equal to one of the given ones (all occurrences, or only the first);
// true when any was there.
bool removeNames(std::vector<QByteArray>& names, std::initializer_list<const char*> which, bool firstOnly)
{
    bool found = false;
    for (const char* w : which) {
        for (auto it = names.begin(); it != names.end();) {
            if (sameName(*it, w)) {
                // erase already returns the element after the removed one, so the iterator
                // advances by itself only when nothing was removed.
                it = names.erase(it);
                found = true;
                if (firstOnly)
                    break;
            } else {
                ++it;
            }
        }
    }
    return found;
}

// Copies the rectangle of the plane band by band (64 rows each) on the task scheduler: every
// band writes its own tiles of the destination.
template <class F>
void inBands(const PixelPlane& plane, F&& copyBand)
{
    const int w = plane.width(), h = plane.height();
    if (w <= 0 || h <= 0)
        return;
    // Rounds up so that a partial last band is included: 130 rows give (130 + 63) / 64 = 3 bands,
    // the last covering rows 128 to 130.
    Tavno::Tasks::parallelFor(0, (h + 63) / 64, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const int top = int(k) * 64;
            copyBand(RectT<int>{0, top, w, std::min(top + 64, h)});
        }
    });
}

} // namespace

void FileFormatBase::CollectFeatures(const PixelPlane& plane, const ProfileRef& profile, const MetaDataRef& metaData,
                                     BaseCapsFlags& features, LostFeaturesFlags& lost) const
{
    // Both results are reset here, so whatever a caller wants to add must be set after this call.
    features = BaseCapsFlags();
    lost = LostFeaturesFlags();
    const BaseCapsFlags caps = BaseCaps();
    const ColorSpace space = plane.channelSet(CF_Color | CF_AlphaMask).colorSpace();
    const int type = plane.colorChannelType();
    if (TrueColorSpace(space) != space)
        lost |= eLostColorSpace;
    if (TrueChannelType(type) != type)
        lost |= eLostBitDepth;

    // Once the colour space changes, the profile no longer fits the saved pixels, so its loss is
    // not reported separately. A CMYK profile counts as the document's own even when it is the
    // default object. Without a profile manager builtIn is null, and every profile that gets here
    // counts as own.
    if (profile && !(lost & eLostColorSpace)) {
        bool own = space == CS_CMYK;
        if (!own) {
            cManagerCMM_Profile* profiles = ManagerCMM_Profile();
            const Tavno::CMM::cProfile::ptr_t builtIn =
                profiles ? profiles->GetDefault(space) : Tavno::CMM::cProfile::ptr_t();
            // Identity of objects, not equality of contents.
            own = profile.get() != builtIn.get();
        }
        if (own) {
            features |= eCapProfile;
            if (!(caps & eCapProfile))
                lost |= eLostProfile;
        }
    }

    // An Alpha channel that is opaque everywhere holds no transparency to lose and is not counted
    // as a feature.
    if (const DataChannel* alpha = plane.channelReadOnly(Alpha)) {
        if (!IsUniformlyOpaque(*alpha)) {
            features |= eCapAlpha;
            if (!(caps & eCapAlpha))
                lost |= eLostAlpha;
        }
    }

    if (!metaData)
        return;
    const auto& root = metaData->Root();
    if (!root || (root->Values().empty() && root->Subsections().empty()))
        return;
    std::vector<QByteArray> names;
    for (const auto& section : root->Subsections())
        if (section)
            names.push_back(section->Name());
    // The names are sorted out by elimination: sections known here are removed, and what remains
    // counts as specific to the application. Sections EXIF, STD and "Foo" set exif, lose STD, and
    // leave "Foo" to raise eCapTavnoSpecific.
    bool exif = removeNames(names, {"EXIF", "IPTC", "XMP"}, false);
    removeNames(names, {"GPS", "TEXT"}, false);
    if (removeNames(names, {"STD"}, false) && !exif) {
        const auto& stdSection = metaData->GetSection("/STD");
        exif = stdSection && (stdSection->IsExistValue("Author") || stdSection->IsExistValue("Copyright"));
    }
    removeNames(names, {"TMP"}, true);
    if (!names.empty()) {
        features |= eCapTavnoSpecific;
        if (!(caps & eCapTavnoSpecific))
            lost |= eLostTavnoSpecific;
    }
    if (exif) {
        features |= eCapExif;
        if (!(caps & eCapExif))
            lost |= eLostExif;
    }
}

void FileFormatBase::CollectFeatures(const Tavno::Document::snapshots_t& states, const PixelPlane& plane,
                                     BaseCapsFlags& features, LostFeaturesFlags& lost) const
{
    const Tavno::Document::SnapshotInfo* state = currentState(states);
    const Tavno::Document::DocumentData* document = state ? state->document.get() : nullptr;
    // Has to come first, because it clears both flag words before the document's own features are
    // added. Without a state it gets a null profile and null metadata.
    CollectFeatures(plane, document ? Tavno::CMM::cProfile::fromBase(document->GetProfile()) : ProfileRef(),
                    document ? document->GetMetaData() : MetaDataRef(), features, lost);
    const BaseCapsFlags caps = BaseCaps();
    if (states.current >= 0) {
        features |= eCapSnapshots;
        if (!(caps & eCapSnapshots))
            lost |= eLostSnapshots;
    }
    // Placed after the snapshot check, so ignoring the layer tree does not hide snapshots.
    if ((loadCapabilities & IgnoreLayerTree) || !document || !document->GetRootGroup())
        return;
    LayersCountVisitor count;
    document->GetRootGroup()->Accept(&count);
    // One plain layer is no feature, since a flat image can hold it; a single artistic layer is
    // enough for the test below.
    if (count.layers >= 2) {
        features |= eCapLayers;
        if (!(caps & eCapLayers))
            lost |= eLostLayers;
    }
    if (count.artisticLayers >= 1) {
        features |= eCapTavnoSpecific;
        if (!(caps & eCapTavnoSpecific))
            lost |= eLostTavnoSpecific;
    }
}

void FileFormatBase::FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options, const PixelPlane& plane,
                                         const ProfileRef&, const MetaDataRef& metaData) const
{
    if (!options)
        return;
    options->plane = plane;
    options->metaData = metaData;
}

void FileFormatBase::FinalizeSaveOptions(FileSaveOptionsBase::ptr_t& options,
                                         const Tavno::Document::snapshots_t& states, const PixelPlane& plane) const
{
    const Tavno::Document::SnapshotInfo* state = currentState(states);
    const Tavno::Document::DocumentData* document = state ? state->document.get() : nullptr;
    FinalizeSaveOptions(options, plane,
                        document ? Tavno::CMM::cProfile::fromBase(document->GetProfile()) : ProfileRef(),
                        document ? document->GetMetaData() : MetaDataRef());
}

void FileFormatBase::ConvertDataToCaps(const FileSaveOptionsBase::ptr_t& options) const
{
    if (!options)
        return;
    FileSaveOptionsBase& o = *options;
    const bool profileKept = (o.docFeatures & eCapProfile) && (o.usedOptions & eCapProfile);
    // Conversion is also needed when nothing is marked lost but the profile was switched off:
    // docFeatures 4 with usedOptions 0 gives profileKept false and convert true. A lost Alpha
    // alone does not convert; the last step handles it.
    const bool convert = (o.lostFeatures & (eLostProfile | eLostColorSpace | eLostBitDepth)) ||
        ((o.docFeatures & eCapProfile) && !profileKept);
    if (convert) {
        PixelPlane& source = o.plane;
        const ChannelSet sourceSet = source.channelSet(CF_Color | CF_AlphaMask);
        // Alpha follows the source and not the format's answer. If the format cannot store it, it
        // must still survive the conversion, because UniteWithWhite needs it to composite.
        ChannelSet targetSet = TrueChannelSet(sourceSet);
        if (source.hasChannel(Alpha))
            targetSet.add(Alpha);
        else
            targetSet.remove(Alpha);
        const int targetType = TrueChannelType(source.colorChannelType());
        PixelPlane target(targetSet, targetType, source.size());

        cManagerCMM_Profile* profiles = ManagerCMM_Profile();
        const ColorSpace sourceSpace = sourceSet.colorSpace();
        const ColorSpace targetSpace = targetSet.colorSpace();
        Tavno::CMM::ProfilePtr sourceProfile = source.profile();
        // Pixels without a profile are read as being in the default profile of their colour space.
        if (!sourceProfile && profiles)
            sourceProfile = profiles->GetDefault(sourceSpace);
        Tavno::CMM::ProfilePtr targetProfile;
        if (profiles)
            targetProfile = profiles->GetDefault(targetSpace);
        const Tavno::SmartPtr<Tavno::CMM::cProcessing> proc =
            GetProcessingCMM(source.pixelFormat(CF_Color), sourceProfile, target.pixelFormat(CF_Color), targetProfile,
                             -1, -1, 0xFFFFFFFFu);
        // A kept profile means the colour values must stay as they are, even if the element type
        // changes: 16-bit RGB saved to 8 bits with its profile takes the second branch.
        if (proc && !profileKept) {
            const ChannelSet alphaOnly = ChannelSet(1, Alpha) & targetSet;
            inBands(source, [&](const RectT<int>& band) {
                copy(target, source, proc.get(), band, PointT<int>{band.left, band.top});
                // The processing is set up for the colour channels alone, so Alpha is copied
                // separately. The set is empty when the source has no Alpha.
                if (!alphaOnly.isEmpty())
                    copy(target, source, alphaOnly, band, PointT<int>{band.left, band.top});
            });
        } else {
            // The channels as they are, element types converted; the profile goes along.
            inBands(source, [&](const RectT<int>& band) {
                copy(target, source, sourceSet, band, PointT<int>{band.left, band.top});
            });
            target.setProfile(source.profile());
        }
        // Swapped in only after the copying, so an exception before this point leaves the record's
        // plane unchanged.
        o.plane.swap(target);
    }
    // Comes last so that compositing works on the converted pixels, or on the original ones if no
    // conversion was needed.
    if (o.lostFeatures & eLostAlpha)
        UniteWithWhite(o.plane);
}

} // namespace Tavno::Document::FileFormat
