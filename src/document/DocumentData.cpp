/*
 * Holds one document state and manages its selection list and thumbnails. Copying a state copies
 * pointers, so the root group, selections and metadata stay shared until a writer makes its own
 * copy through ExclusiveData. Selection calls search the list by id, and thumbnail calls pick a
 * layer, the root or a selection and pass the work on to it. Generated tags combine the state's
 * address with the object's address and id.
 */
#include "document/DocumentData.h"

#include "document/MetaData.h"
#include "document/Selection.h"

#include <algorithm>
#include <utility>

namespace Tavno::Document {

using Tavno::DataStorage::ChannelSet;

DocumentData::DocumentData()
    : channels_(ChannelSet::standardChannels(Tavno::DataStorage::CS_RGB, true)), root_(new LayerGroup)
{
    setObjectName(QStringLiteral("DocumentData"));
}

// The selection list itself is copied, so adding or removing entries in one state leaves the other
// alone; the selections it points to are shared.
DocumentData::DocumentData(const DocumentData& other)
    : Scriptable(other), channels_(other.channels_), channelType_(other.channelType_), profile_(other.profile_),
      size_(other.size_), metaData_(other.metaData_), root_(other.root_), activeLayers_(other.activeLayers_),
      selections_(other.selections_), activeSelection_(other.activeSelection_)
{
}

DocumentData::~DocumentData() = default;

Scriptable* DocumentData::Clone() const
{
    return new DocumentData(*this);
}

void DocumentData::swap(DocumentData& other)
{
    // Exchanges the members declared in this class; what the Scriptable base holds, such as the
    // object name, stays with each object.
    std::swap(channels_, other.channels_);
    std::swap(channelType_, other.channelType_);
    profile_.swap(other.profile_);
    std::swap(size_, other.size_);
    metaData_.swap(other.metaData_);
    root_.swap(other.root_);
    std::swap(activeLayers_, other.activeLayers_);
    selections_.swap(other.selections_);
    std::swap(activeSelection_, other.activeSelection_);
}

shared_ptr<LayerGroup>& DocumentData::rwRootGroup()
{
    // Detaches the root from other states before the caller writes. Groups and layers below it can
    // still be shared and need the same step.
    root_.ExclusiveData();
    return root_;
}

void DocumentData::SetMetaData(const shared_ptr<MetaData>& metaData)
{
    metaData_ = metaData;
}

void DocumentData::SetChannelSet(const ChannelSet& channels)
{
    channels_ = channels.filter(Tavno::DataStorage::CF_Color | Tavno::DataStorage::CF_AlphaMask);
}

unsigned DocumentData::MakeSelectionId() const
{
    if (selections_.empty())
        return 1;
    if (selections_.size() == 1) {
        // A lone selection needs no search: id 0 gives 1, 1 gives 2, and a larger id gives the one
        // below it, so 5 gives 4.
        const unsigned e = selections_.front() ? selections_.front()->Id() : 0;
        return e <= 1 ? e + 1 : e - 1;
    }
    std::vector<unsigned> ids;
    for (const shared_ptr<Selection>& s : selections_)
        if (s)
            ids.push_back(s->Id());
    std::sort(ids.begin(), ids.end());
    // Finds the first gap in the sorted ids: 1, 2, 4 moves c to 2, then 3, and stops at 4 with 3
    // free. Duplicates and zeros fall below c and are passed over.
    unsigned c = 1;
    for (unsigned id : ids) {
        if (id > c)
            break;
        if (id == c)
            c = id + 1;
    }
    return c;
}

unsigned DocumentData::AddSelection(shared_ptr<Selection>& selection, unsigned refId, eInsertMode mode)
{
    if (!selection)
        return 0;
    if (selection->Id() == 0) {
        const unsigned id = MakeSelectionId();
        // Made exclusive before the id is written, or every other holder of this object would see
        // its id change. The caller's pointer is replaced too, so it refers to the object that
        // goes into the list.
        selection.ExclusiveData();
        selection->SetId(id);
    }
    // Stays 0, the front of the list, when refId is 0 or not found.
    std::size_t pos = 0;
    if (refId != 0) {
        for (std::size_t i = 0; i < selections_.size(); ++i) {
            if (selections_[i] && selections_[i]->Id() == refId) {
                // Above means a lower index: next to a reference at index 1, the new entry goes to
                // 1, otherwise to 2.
                pos = mode == IM_Above ? i : i + 1;
                break;
            }
        }
    }
    selections_.insert(selections_.begin() + std::ptrdiff_t(pos), selection);
    return selection->Id();
}

shared_ptr<Selection> DocumentData::UnlinkSelection(unsigned id)
{
    for (auto it = selections_.begin(); it != selections_.end(); ++it) {
        if (*it && (*it)->Id() == id) {
            // Taken out of the slot first, because erase destroys it. Returning at once also
            // avoids using the iterator that erase invalidates.
            shared_ptr<Selection> s = std::move(*it);
            selections_.erase(it);
            return s;
        }
    }
    return shared_ptr<Selection>();
}

void DocumentData::SetActiveSelection(unsigned id)
{
    // An id that is not listed leaves the current choice as it was.
    for (const shared_ptr<Selection>& s : selections_) {
        if (s && s->Id() == id) {
            activeSelection_ = id;
            return;
        }
    }
}

const shared_ptr<Selection>& DocumentData::GetSelection(unsigned id, bool nonEmptyOnly) const
{
    // Lets the function return a reference when nothing matches. A reference to a found entry
    // points into the list itself, so copy the pointer before adding or removing selections.
    static const shared_ptr<Selection> empty;
    if (id == 0)
        return empty;
    for (const shared_ptr<Selection>& s : selections_) {
        if (!s || s->Id() != id)
            continue;
        // The raster is tested first, so bounds are requested only when there is one.
        if (nonEmptyOnly && (!s->Raster() || s->OpacityBounds().isEmpty()))
            return empty;
        return s;
    }
    return empty;
}

const shared_ptr<Layer>& DocumentData::thumbnailLayer(unsigned id) const
{
    if (id == 0)
        return scriptable_ptr_cast<Layer>(root_);
    return GetLayer(id);
}

void DocumentData::UpdateThumbnail(eThumbnailType type, unsigned id, const QImage& image, QString tag) const
{
    if (type == TT_Layer || type == TT_Mask) {
        const shared_ptr<Layer>& layer = thumbnailLayer(id);
        if (!layer)
            return;
        // A layer's content and its mask get the same generated tag, since both use the layer's
        // address and id.
        if (tag.isEmpty())
            tag = genThumbnailTag(this, layer.get());
        // The layer is not made exclusive here, so other states sharing it get the new thumbnail
        // as well.
        layer->UpdateThumbnail(image, type == TT_Mask, tag);
    } else if (type == TT_Selection) {
        const shared_ptr<Selection>& s = GetSelection(id, false);
        if (!s)
            return;
        if (tag.isEmpty())
            tag = genThumbnailTag(this, s.get());
        s->UpdateThumbnail(image, tag);
    }
}

bool DocumentData::GetThumbnail(eThumbnailType type, unsigned id, QImage& out, int size) const
{
    if (type == TT_Layer || type == TT_Mask) {
        const shared_ptr<Layer>& layer = thumbnailLayer(id);
        // When the layer is not found, the result is false and out is left untouched.
        return layer ? layer->GetThumbnail(out, type == TT_Mask, size) : false;
    }
    if (type == TT_Selection) {
        const shared_ptr<Selection>& s = GetSelection(id, false);
        return s ? s->GetThumbnail(out, size) : false;
    }
    return false;
}

QString DocumentData::GetThumbnailTag(eThumbnailType type, unsigned id) const
{
    if (type == TT_Layer || type == TT_Mask) {
        const shared_ptr<Layer>& layer = thumbnailLayer(id);
        return layer ? layer->GetThumbnailTag(type == TT_Mask) : QString();
    }
    if (type == TT_Selection) {
        const shared_ptr<Selection>& s = GetSelection(id, false);
        return s ? s->GetThumbnailTag() : QString();
    }
    return QString();
}

QString genThumbnailTag(const DocumentData* document, const Layer* layer)
{
    // The casts are needed because %p expects a void pointer. The id is written in hexadecimal, so
    // 26 appears as 1a, and a null layer gives 0.
    return QString::asprintf("%p:%p:%x", static_cast<const void*>(document), static_cast<const void*>(layer),
                             layer ? layer->Id() : 0u);
}

QString genThumbnailTag(const DocumentData* document, const Selection* selection)
{
    return QString::asprintf("%p:%p:%x", static_cast<const void*>(document), static_cast<const void*>(selection),
                             selection ? selection->Id() : 0u);
}

} // namespace Tavno::Document
